#pragma once
// The text sources a widget's text is built from, one row per source in
// number order: its number, its name in menu files, what parameter follows
// it on a textSource line, and the function that gives its text. The
// UITextSource name table is filled from these rows, so each name exists
// once.
//
// The rules themselves are in TextSourceRules.h, one file per family.
#include "core/String.h"
#include "ui/UIEnums.h"

class UIWidget;

// What a source reads after its name. Number and None both take a number
// when the next token starts like one (menu lines may give one to any
// source); Text always takes the next token.
enum class TextSourceParam { None, Number, Text };

using TextSourceFunction = String (*)(UIWidget& widget, int intParam, const String& stringParam);

struct TextSourceKind {
    int number;
    const char* name;
    TextSourceParam param;
    TextSourceFunction text;
};

int getTextSourceKindCount();
// Null outside the table.
const TextSourceKind* findTextSourceKind(UITextSource source);
const TextSourceKind& getTextSourceKind(int index);

// The text of one source for a widget; "" for None and values outside the
// table.
String getTextSourceText(UIWidget& widget, UITextSource source, int intParam, const String& stringParam);
