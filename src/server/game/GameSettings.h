#pragma once
// GameSettings: the world's own settings, read once from the "GameSystem"
// entry (GameSettings.cpp) and kept across resets. The Game owns the one
// copy and hands it out read-only; code that only reads a setting includes
// this header and reaches it through gameSettings().
#include "core/Containers.h"
#include "core/String.h"
#include "core/Vector2.h"

struct GameSettings {
    // Covenant home points in world units; the Game hands them out from a
    // working copy.
    Array<Vector2> covenantStartPositions;
    Array<Vector2> pedestalOffsets;
    int maxRaidGroupSize = 0;
    int maxAdventureGroupSize = 0;
    float potentialRecruitArriveTime = 0.0f;
    float potentialRecruitArriveChance = 0.0f;
    float xpDebtPerDeath = 0.0f;
    float soulStoneXpReduction = 0.0f;

    // ---- Quests and events ----
    int minInitialQuests = 0;
    int maxInitialQuests = 0;
    int createQuestTries = 0;
    Array<String> beginningQuests;
    Array<int> questThresholds;
    Array<float> questChances;
    int initialQuestsMinLevelOffset = 0;
    int initialQuestsMaxLevelOffset = 0;
    float eventChance = 0.0f;
    Array<int> leadershipQuestThresholds;
    Array<float> leadershipQuestChances;
    int deleteOldQuestsThreshold = 0;
    int deleteOldQuestsLevelDiff = 0;
    int easyQuestLevelDiff = 0;
    int hardQuestLevelDiff = 0;
    int minLevelForHardQuests = 0;
    float deleteOldQuestsTime = 0.0f;
    // The tries a covenant gets to draw a starting quest it gives.
    int startingQuestTriesPerCovenant = 20;
    // Whether the quest and event timers may make random quests and events.
    bool questsAllowed = true;
    bool eventsAllowed = true;

    // ---- Spawning, purging, durations, chat ----
    int spawnSteps = 0;
    float spawnStepDistance = 0.0f;
    // The share of the entity table in use from which the timed purge runs.
    float purgeThreshold = 0.0f;
    float minIdentifyTime = 0.0f, baseIdentifyTime = 0.0f;
    float identifyTimeIncreasePerLevel = 0.0f, identifyTimeDecreasePerLevel = 0.0f;
    float minChestOpenTime = 0.0f, baseChestOpenTime = 0.0f;
    float chestOpenTimeIncreasePerLevel = 0.0f, chestOpenTimeDecreasePerLevel = 0.0f;
    float minPlanetScanTime = 0.0f, basePlanetScanTime = 0.0f;
    float planetScanTimeIncreasePerLevel = 0.0f, planetScanTimeDecreasePerLevel = 0.0f;
    float dynamicChatChance = 0.0f;
    float relationshipChatChance = 0.0f;

    // A zero offset for an index outside the list.
    Vector2 getPedestalOffset(int index) const;
    // Quests a new world starts with for its lowest monster level, from the
    // "GameSystem" entry's level table; survivingCovenants counts the
    // players' covenant too.
    int getMinInitialQuests(int level, int survivingCovenants) const;
    int getMaxInitialQuests(int level, int survivingCovenants) const;
};

// The running world's settings; null while no server world runs.
const GameSettings* gameSettings();
