#pragma once
// The widget kinds and menu types as records: one row each, with the name a
// menu file writes (matched ignoring case), how to make one and, for the
// widget kinds, how to clone one. A kind whose class has not been written
// yet makes a plain UIWidget (a plain UIMenu for a menu type), so its files
// still read in step; its issue fills the row.
#include "core/String.h"

class UIMenu;
class UIWidget;

struct WidgetKind {
    const char* typeName;
    UIWidget* (*create)();
    // A copy of source when source is of this kind (or derives from it);
    // null otherwise. Null for kinds cloned as a plain UIWidget.
    UIWidget* (*clone)(const UIWidget& source);
};

struct MenuKind {
    const char* typeName;
    UIMenu* (*create)();
};

// Null for a name of no row.
const WidgetKind* findWidgetKind(const String& typeName);
const MenuKind* findMenuKind(const String& typeName);
// The first row, in the table's order, whose kind source is; a plain
// UIWidget with the base copied when none is. Null for null.
UIWidget* cloneWidgetByKind(const UIWidget* source);
