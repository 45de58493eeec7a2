#pragma once
// The binding conditions a widget shows, hides, glows, blinks or selects
// by, one row per condition in number order: its number, its name in menu
// files, what it reads, the test on what was read, and the answer when the
// reader finds nothing. The UICondition name table is filled from these
// rows, so each name exists once; the tests live in ui/conditions/, one
// file per family.
#include "ui/UIEnums.h"

class CovenantBase;
class EntityClient;
class GameClient;
class PlayerClient;
class UIWidget;
class UserProfile;

// What a row reads before its test runs.
enum class ConditionReader {
    Nothing,       // the test reads what it needs itself
    Player,        // the local PlayerClient
    Target,        // the player's current target, else the last one
    WidgetEntity,  // UIWidget::getEntityClient
    Covenant,      // UIWidget::getCovenant with fallback through the entity
    CovenantOnly,  // UIWidget::getCovenant without fallback
    UserVar,       // the widget's bound user variable
    UserVarText,   // the same, a secret variable counting as unbound
    UserProfile,   // the client game's current user profile
    Game,          // the client game
    ParentWidget,  // the widget's parent widget
};

// What the reader found; a test uses the field its reader fills.
struct ConditionInput {
    UIWidget& widget;
    PlayerClient* player = nullptr;
    EntityClient* entity = nullptr;
    CovenantBase* covenant = nullptr;
    GameClient* game = nullptr;
    UIWidget* parent = nullptr;
    const UserProfile* profile = nullptr;
};

using ConditionTest = bool (*)(const ConditionInput& input);

struct ConditionKind {
    int number;
    const char* name;
    ConditionReader reader;
    ConditionTest test;
    // The answer when the reader finds nothing.
    bool whenMissing;
};

int getConditionKindCount();
// Null outside the table.
const ConditionKind* findConditionKind(UICondition condition);
const ConditionKind& getConditionKind(int index);

// False for None and for values outside the table.
bool evaluateConditionKind(UIWidget& widget, UICondition condition);
