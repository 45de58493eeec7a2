#pragma once
// The statistic widgets' kinds as records: the twelve kinds of statistic
// (the table their names are looked up in and where each entity type reads
// them), the fifteen conversions of a value into text, and the tool-tip
// pages of the statistics. Adding a kind is adding a row.
#include "core/String.h"

class CharacterClass;
class CovenantBase;
class EntityClient;
class PlayerClient;
class RecruitClient;
class UIStatValue;

enum StatConversionType : int {
    StatConversionNone = 0,
    StatConversionMoney = 1,
    StatConversionMoneyShort = 2,
    StatConversionCovenantMoney = 3,
    StatConversionFloat = 4,
    StatConversionFloat2 = 5,
    StatConversionLargeFloat = 6,
    StatConversionTimeInTwoStats = 7,
    StatConversionMonsterType = 8,
    StatConversionMonsterTypeAtPlayerLevel = 9,
    StatConversionPercent = 10,
    StatConversionFloatPercent = 11,
    StatConversionLevel = 12,
    StatConversionLargeNumber = 13,
    StatConversionSimplePlusAndPercent = 14,
    StatConversionCount = 15
};

struct StatKind {
    const char* name;
    // The statistic's index in the kind's name table (its default, with a
    // log line, for an unknown name).
    int (*nameToIndex)(const String& name);
    // Each source null when the kind reads nothing from it; a missing
    // object gives 0 before any of them is asked.
    int (*fromPlayer)(PlayerClient& player, int index);
    // False lets the next source answer.
    bool (*fromCovenant)(CovenantBase& covenant, int index, int& value);
    int (*fromRecruit)(RecruitClient& recruit, int index);
    int (*fromEntity)(EntityClient& entity, int index);
    // The multiplayer player slots (entity type Client).
    int (*fromSlot)(int slot, int index);
};

struct StatConversion {
    const char* name;
    String (*convert)(const UIStatValue& widget);
};

// One tool-tip page: statistics first..last of a kind. The page writes the
// whole text; false refuses the tool-tip.
struct StatPageContext {
    UIStatValue& widget;
    PlayerClient& player;
    // The widget entity's class (null for the kinds that do not need it).
    const CharacterClass* characterClass;
    int value;
    int playerLevel;
    String& text;
};

struct StatPage {
    int kind;
    int first;
    int last;
    bool (*write)(StatPageContext& context);
};

namespace stat_kinds {

// Null outside 0..11.
const StatKind* getStatKind(int kind);
// Ignoring case; an unknown name logs "Unknown StatType name ..." and gives
// Normal.
int statTypeNameToNum(const String& name);
const StatConversion* getConversion(int conversion);
// Ignoring case; an unknown name logs "Unknown StatConversionType name ..."
// and gives None.
int statConversionTypeNameToNum(const String& name);
// The first page of the kind that holds the statistic; null when none
// does (the start of the tool-tip stays).
const StatPage* findPage(int kind, int statistic);
int getStatKindCount();
int getConversionCount();

} // namespace stat_kinds
