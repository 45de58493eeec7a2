// The world's own settings from the "GameSystem" entry, and the number of
// quests a new world starts with.
#include <algorithm>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/LogSystem.h"
#include "core/Tokenizer.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "server/game/Game.h"

namespace {

// Loop counts and group sizes are bounded where read; data is outside input.
const IntRange groupSizeRange{0, 256, OutOfRange::Clamp};
const IntRange triesRange{0, 1000, OutOfRange::Clamp};
const IntRange spawnStepsRange{0, 64, OutOfRange::Clamp};
const FloatRange secondsRange{0.0f, 1.0e7f};
const FloatRange fractionRange{0.0f, 1.0f};

void readTimer(const DatabaseEntry* entry, const char* minKey, const char* maxKey, Timer& timer)
{
    timer.setMinMaxTime(readBoundedFloat(entry, minKey, 0.0f, secondsRange),
                        readBoundedFloat(entry, maxKey, 0.0f, secondsRange));
}

// Up to the first timer pair, in reading order.
const EntryField<Game> groupAndQuestFields[] = {
    field::integer("MaxRaidGroupSize", &Game::maxRaidGroupSize, 0, groupSizeRange),
    field::integer("MaxAdventureGroupSize", &Game::maxAdventureGroupSize, 0, groupSizeRange),
    field::real("PotentialRecruitArriveTime", &Game::potentialRecruitArriveTime),
    field::real("PotentialRecruitArriveChance", &Game::potentialRecruitArriveChance),
    field::real("XpDebtPerDeath", &Game::xpDebtPerDeath),
    field::real("SoulStoneXpReduction", &Game::soulStoneXpReduction),
    field::integer("MinInitialQuests", &Game::minInitialQuests, 0, triesRange),
    field::integer("MaxInitialQuests", &Game::maxInitialQuests, 0, triesRange),
    field::integer("CreateQuestTries", &Game::createQuestTries, 0, triesRange),
    field::list("BeginningQuest", &Game::beginningQuests),
    field::list("QuestThreshold", &Game::questThresholds),
    field::list("QuestChance", &Game::questChances),
    field::integer("InitialQuestsMinLevelOffset", &Game::initialQuestsMinLevelOffset),
    field::integer("InitialQuestsMaxLevelOffset", &Game::initialQuestsMaxLevelOffset),
    field::real("EventChance", &Game::eventChance),
};

const EntryField<Game> oldQuestFields[] = {
    field::integer("DeleteOldQuestsThreshold", &Game::deleteOldQuestsThreshold),
    field::integer("DeleteOldQuestsLevelDiff", &Game::deleteOldQuestsLevelDiff),
    field::integer("EasyQuestLevelDiff", &Game::easyQuestLevelDiff),
    field::integer("HardQuestLevelDiff", &Game::hardQuestLevelDiff),
    field::integer("MinLevelForHardQuests", &Game::minLevelForHardQuests),
    field::real("DeleteOldQuestsTime", &Game::deleteOldQuestsTime, 0.0f, secondsRange),
};

const EntryField<Town> townFields[] = {
    field::list("NpcType", &Town::townNpcTypes),
    field::list("NpcChance", &Town::townNpcChances),
    field::list("NpcNeedsHouse", &Town::townNpcNeedsHouse),
};

// Read right after the town's.
const EntryField<Game> timeFields[] = {
    field::integer("SpawnSteps", &Game::spawnSteps, 0, spawnStepsRange),
    field::real("SpawnStepDistance", &Game::spawnStepDistance),
    field::real("MinIdentifyTime", &Game::minIdentifyTime),
    field::real("BaseIdentifyTime", &Game::baseIdentifyTime),
    field::real("IdentifyTimeIncreasePerLevel", &Game::identifyTimeIncreasePerLevel),
    field::real("IdentifyTimeDecreasePerLevel", &Game::identifyTimeDecreasePerLevel),
    field::real("MinChestOpenTime", &Game::minChestOpenTime),
    field::real("BaseChestOpenTime", &Game::baseChestOpenTime),
    field::real("ChestOpenTimeIncreasePerLevel", &Game::chestOpenTimeIncreasePerLevel),
    field::real("ChestOpenTimeDecreasePerLevel", &Game::chestOpenTimeDecreasePerLevel),
    field::real("MinPlanetScanTime", &Game::minPlanetScanTime),
    field::real("BasePlanetScanTime", &Game::basePlanetScanTime),
    field::real("PlanetScanTimeIncreasePerLevel", &Game::planetScanTimeIncreasePerLevel),
    field::real("PlanetScanTimeDecreasePerLevel", &Game::planetScanTimeDecreasePerLevel),
    field::real("DynamicChatChance", &Game::dynamicChatChance),
    field::real("RelationshipChatChance", &Game::relationshipChatChance),
};

// A level's size in world units from the rules; 0 without rules.
Vector2 levelSize()
{
    if (!gGameRules)
        return Vector2();
    return Vector2(gGameRules->levelTileWidth * gGameRules->tileSize,
                   gGameRules->levelTileHeight * gGameRules->tileSize);
}

DatabaseEntry* findGameSystemEntry()
{
    return gDatabase ? gDatabase->findEntry("GameSystem") : nullptr;
}

} // namespace

void Game::loadSettings()
{
    // The archetypes' stacks do not depend on the world's own settings.
    loadBehaviorStacks();
    DatabaseEntry* entry = findGameSystemEntry();
    if (!entry) {
        logError("GameSystem database entry not found!\n");
        return;
    }

    Array<String> texts;
    entry->getStringList("CovenantPosition", texts);
    DatabaseEntry* baseWorld = gDatabase->findEntry("BaseWorld");
    const float galaxyWidth = baseWorld ? baseWorld->getFloat("GalaxyWidth", 0.0f) : 0.0f;
    const Vector2 level = levelSize();
    covenantStartPositions.clear();
    for (const String& text : texts) {
        Vector2 point = parseVector2(text);
        if (galaxyWidth > 0.0f) {
            point.x *= galaxyWidth;
            point.y *= galaxyWidth;
        } else {
            point.x *= level.x;
            point.y *= level.y;
        }
        covenantStartPositions.push_back(point);
    }
    remainingStartPositions = covenantStartPositions;
    remainingStartCount = static_cast<int>(remainingStartPositions.size());

    entry->getStringList("PedestalOffset", texts);
    pedestalOffsets.clear();
    for (const String& text : texts)
        pedestalOffsets.push_back(parseVector2(text));

    readEntryFields(entry, *this, groupAndQuestFields);
    readTimer(entry, "NewQuestMinTime", "NewQuestMaxTime", newQuestTimer);
    entry->getIntList("LeadershipQuestThreshold", leadershipQuestThresholds);
    entry->getFloatList("LeadershipQuestChance", leadershipQuestChances);
    readTimer(entry, "NewLeadershipQuestMinTime", "NewLeadershipQuestMaxTime", newLeadershipQuestTimer);
    readTimer(entry, "NewEventMinTime", "NewEventMaxTime", newEventTimer);
    readEntryFields(entry, *this, oldQuestFields);
    oldQuestTimer.setMinMaxTime(deleteOldQuestsTime, deleteOldQuestsTime);

    readEntryFields(entry, town, townFields);
    readEntryFields(entry, *this, timeFields);
    buildCovenantBehaviorStacks();
    const float purgeTime = readBoundedFloat(entry, "PurgeEntitiesTime", 0.0f, secondsRange);
    purgeTimer.setMinMaxTime(purgeTime, purgeTime);
    // The share of the table in use from which the timed purge runs.
    purgeThreshold = readBoundedFloat(entry, "PurgeEntitiesThreshold", 0.0f, fractionRange);

    itemEffects.read(*entry);
}

namespace {

// The count for level from the parallel "InitialQuestsMaxLevel" and
// countKey lists (ignored when their lengths differ), else fallback.
int initialQuestsFor(int level, const char* countKey, int fallback)
{
    DatabaseEntry* entry = findGameSystemEntry();
    if (!entry)
        return fallback;
    Array<int> maxLevels;
    Array<int> counts;
    entry->getIntList("InitialQuestsMaxLevel", maxLevels);
    entry->getIntList(countKey, counts);
    if (maxLevels.size() != counts.size())
        return fallback;
    for (size_t i = 0; i < maxLevels.size(); ++i) {
        if (maxLevels[i] >= level)
            return counts[i];
    }
    return fallback;
}

int perCovenant(Game& game, int count)
{
    DatabaseEntry* entry = findGameSystemEntry();
    if (entry && entry->getBool("InitialQuestsPerCovenant"))
        return std::max(0, count * (game.countSurvivingCovenants(true) - 1));
    return count;
}

} // namespace

int Game::getMinInitialQuests(int level)
{
    return perCovenant(*this, initialQuestsFor(level, "MinInitialQuests", minInitialQuests));
}

int Game::getMaxInitialQuests(int level)
{
    return perCovenant(*this, initialQuestsFor(level, "MaxInitialQuests", maxInitialQuests));
}

Vector2 Game::getPedestalOffset(int index) const
{
    if (index < 0 || index >= static_cast<int>(pedestalOffsets.size()))
        return Vector2();
    return pedestalOffsets[index];
}
