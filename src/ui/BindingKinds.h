#pragma once
// The entity choices (entityType) and colour sources (colorSource) of a
// widget, one row per value in number order, with the name menu files use.
// The UIEntity and UIColorSource name tables are filled from these rows.
// The rows live with the bindings (UIWidgetBindings.cpp).
#include "ui/UIEnums.h"

class CovenantBase;
class EntityClient;
class UIWidget;

struct EntityBindingKind {
    int number;
    const char* name;
    EntityClient* (*entity)(const UIWidget& widget);
    int (*covenantIndex)(const UIWidget& widget);
    // Null for the kinds whose covenant is the bound entity's.
    CovenantBase* (*covenant)(const UIWidget& widget);
};

struct ColorSourceKind {
    int number;
    const char* name;
    // Leaves the colour as it is when there is nothing to take it from.
    void (*apply)(UIWidget& widget);
};

int getEntityBindingKindCount();
const EntityBindingKind& getEntityBindingKind(int index);
int getColorSourceKindCount();
const ColorSourceKind& getColorSourceKind(int index);
