#pragma once
// The binding conditions a widget shows, hides, glows, blinks or selects
// by, one row per condition in number order: its number, its name in menu
// files and its evaluator. The UICondition name table is filled from these
// rows, so each name exists once.
//
// Conditions that read game state are false until their evaluators are
// written; None is false and AlwaysTrue true.
#include "ui/UIEnums.h"

class UIWidget;

using ConditionEvaluator = bool (*)(UIWidget& widget);

struct ConditionKind {
    int number;
    const char* name;
    ConditionEvaluator evaluate;
};

int getConditionKindCount();
// Null outside the table.
const ConditionKind* findConditionKind(UICondition condition);
const ConditionKind& getConditionKind(int index);

// False for None and for values outside the table.
bool evaluateConditionKind(UIWidget& widget, UICondition condition);
