#pragma once
// The vocabularies that bind widgets to the game by name: conditions, the
// entity a widget shows, text sources, colour sources and the interface's
// mode. Values are positions in the name lists of UIEnums.cpp; only the
// values code names are spelled out here.
#include "core/EnumNames.h"

enum class UICondition : int { None = 0, AlwaysTrue = 99 };
enum class UIEntity : int {
    PlayerServer = 0,
    PlayerClient = 1,
    Selected = 2,
    SelectedRecruit = 3,
    PartyMember = 4,
    PlayerCovenant = 5,
    PlayerCovenantServer = 6,
    EnemyCovenant = 7,
    SortedCovenantByPower = 8,
    Client = 9,
    SelectedCovenant = 10,
};
enum class UITextSource : int { None = 0, UserVar = 18, SpecifiedUserVar = 19, AreaName = 25, Text = 71 };
enum class UIColorSource : int { None = 0, EntityClass = 1, Covenant = 2 };
enum class UIMode : int { Normal = 0, IncreaseSkill = 1 };

// The five tables (four from their kinds' rows), made on first use.
const EnumNames<UICondition>& getUIConditionNames();
const EnumNames<UIEntity>& getUIEntityNames();
const EnumNames<UITextSource>& getUITextSourceNames();
const EnumNames<UIColorSource>& getUIColorSourceNames();
const EnumNames<UIMode>& getUIModeNames();
