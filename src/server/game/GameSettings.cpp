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
// Bounds the initial quest counts as well as the tries, all of which default to 0.
const IntRange triesRange{0, 1000, OutOfRange::Clamp};
const IntRange spawnStepsRange{0, 64, OutOfRange::Clamp};
const FloatRange secondsRange{0.0f, 1.0e7f};
const FloatRange fractionRange{0.0f, 1.0f};

// Both ends of the timer default to 0 and go through the same range of seconds before the timer
// sees them.
void readTimer(const DatabaseEntry* entry, const char* minKey, const char* maxKey, Timer& timer)
{
    timer.setMinMaxTime(readBoundedFloat(entry, minKey, 0.0f, secondsRange),
                        readBoundedFloat(entry, maxKey, 0.0f, secondsRange));
}

// Up to the first timer pair, in reading order.
const EntryField<GameSettings> groupAndQuestFields[] = {
    field::integer("MaxRaidGroupSize", &GameSettings::maxRaidGroupSize, 0, groupSizeRange),
    field::integer("MaxAdventureGroupSize", &GameSettings::maxAdventureGroupSize, 0, groupSizeRange),
    field::real("PotentialRecruitArriveTime", &GameSettings::potentialRecruitArriveTime),
    field::real("PotentialRecruitArriveChance", &GameSettings::potentialRecruitArriveChance),
    field::real("XpDebtPerDeath", &GameSettings::xpDebtPerDeath),
    field::real("SoulStoneXpReduction", &GameSettings::soulStoneXpReduction),
    field::integer("MinInitialQuests", &GameSettings::minInitialQuests, 0, triesRange),
    field::integer("MaxInitialQuests", &GameSettings::maxInitialQuests, 0, triesRange),
    field::integer("CreateQuestTries", &GameSettings::createQuestTries, 0, triesRange),
    field::list("BeginningQuest", &GameSettings::beginningQuests),
    field::list("QuestThreshold", &GameSettings::questThresholds),
    field::list("QuestChance", &GameSettings::questChances),
    field::integer("InitialQuestsMinLevelOffset", &GameSettings::initialQuestsMinLevelOffset),
    field::integer("InitialQuestsMaxLevelOffset", &GameSettings::initialQuestsMaxLevelOffset),
    field::real("EventChance", &GameSettings::eventChance),
};

// Has to be read before loadSettings sets oldQuestTimer, which takes its interval from
// deleteOldQuestsTime.
const EntryField<GameSettings> oldQuestFields[] = {
    field::integer("DeleteOldQuestsThreshold", &GameSettings::deleteOldQuestsThreshold),
    field::integer("DeleteOldQuestsLevelDiff", &GameSettings::deleteOldQuestsLevelDiff),
    field::integer("EasyQuestLevelDiff", &GameSettings::easyQuestLevelDiff),
    field::integer("HardQuestLevelDiff", &GameSettings::hardQuestLevelDiff),
    field::integer("MinLevelForHardQuests", &GameSettings::minLevelForHardQuests),
    field::real("DeleteOldQuestsTime", &GameSettings::deleteOldQuestsTime, 0.0f, secondsRange),
};

const EntryField<Town> townFields[] = {
    field::list("NpcType", &Town::townNpcTypes),
    field::list("NpcChance", &Town::townNpcChances),
    field::list("NpcNeedsHouse", &Town::townNpcNeedsHouse),
};

// Read right after the town's.
const EntryField<GameSettings> timeFields[] = {
    field::integer("SpawnSteps", &GameSettings::spawnSteps, 0, spawnStepsRange),
    field::real("SpawnStepDistance", &GameSettings::spawnStepDistance),
    field::real("MinIdentifyTime", &GameSettings::minIdentifyTime),
    field::real("BaseIdentifyTime", &GameSettings::baseIdentifyTime),
    field::real("IdentifyTimeIncreasePerLevel", &GameSettings::identifyTimeIncreasePerLevel),
    field::real("IdentifyTimeDecreasePerLevel", &GameSettings::identifyTimeDecreasePerLevel),
    field::real("MinChestOpenTime", &GameSettings::minChestOpenTime),
    field::real("BaseChestOpenTime", &GameSettings::baseChestOpenTime),
    field::real("ChestOpenTimeIncreasePerLevel", &GameSettings::chestOpenTimeIncreasePerLevel),
    field::real("ChestOpenTimeDecreasePerLevel", &GameSettings::chestOpenTimeDecreasePerLevel),
    field::real("MinPlanetScanTime", &GameSettings::minPlanetScanTime),
    field::real("BasePlanetScanTime", &GameSettings::basePlanetScanTime),
    field::real("PlanetScanTimeIncreasePerLevel", &GameSettings::planetScanTimeIncreasePerLevel),
    field::real("PlanetScanTimeDecreasePerLevel", &GameSettings::planetScanTimeDecreasePerLevel),
    field::real("DynamicChatChance", &GameSettings::dynamicChatChance),
    field::real("RelationshipChatChance", &GameSettings::relationshipChatChance),
};

// A level's size in world units from the rules; 0 without rules.
Vector2 levelSize()
{
    // loadSettings multiplies start positions by this size when no galaxy width is given, so
    // without rules they would all come out at the origin.
    if (!gGameRules)
        return Vector2();
    return Vector2(gGameRules->levelTileWidth * gGameRules->tileSize,
                   gGameRules->levelTileHeight * gGameRules->tileSize);
}

DatabaseEntry* findGameSystemEntry()
{
    // A world without a database looks the same to callers as one without the entry: they get null
    // and use their fallbacks.
    return gDatabase ? gDatabase->findEntry("GameSystem") : nullptr;
}

} // namespace

void Game::loadSettings()
{
    // The archetypes' stacks do not depend on the world's own settings.
    loadBehaviorStacks();
    DatabaseEntry* entry = findGameSystemEntry();
    if (!entry) {
        // The settings, timers and start positions keep the values they had; just the behavior
        // stacks have been loaded by now.
        logError("GameSystem database entry not found!\n");
        return;
    }

    Array<String> texts;
    entry->getStringList("CovenantPosition", texts);
    // gDatabase needs no check here, because finding the entry above already went through it.
    DatabaseEntry* baseWorld = gDatabase->findEntry("BaseWorld");
    const float galaxyWidth = baseWorld ? baseWorld->getFloat("GalaxyWidth", 0.0f) : 0.0f;
    const Vector2 level = levelSize();
    // Emptied before filling, so loading the settings again replaces the positions instead of
    // adding to them.
    settings.covenantStartPositions.clear();
    for (const String& text : texts) {
        Vector2 point = parseVector2(text);
        // Positions are given as fractions. With a galaxy width of 4000 the text for 0.5, 0.25
        // becomes 2000, 1000; both axes use the width. Without a width the level's own width and
        // height scale them.
        if (galaxyWidth > 0.0f) {
            point.x *= galaxyWidth;
            point.y *= galaxyWidth;
        } else {
            point.x *= level.x;
            point.y *= level.y;
        }
        settings.covenantStartPositions.push_back(point);
    }
    // Start positions are used up from this copy while the settings keep the full list. Loading
    // again makes all of them available once more, and the count is set along with the list.
    worldState.remainingStartPositions = settings.covenantStartPositions;
    worldState.remainingStartCount = static_cast<int>(worldState.remainingStartPositions.size());

    entry->getStringList("PedestalOffset", texts);
    settings.pedestalOffsets.clear();
    for (const String& text : texts)
        settings.pedestalOffsets.push_back(parseVector2(text));

    readEntryFields(entry, settings, groupAndQuestFields);
    readTimer(entry, "NewQuestMinTime", "NewQuestMaxTime", questBoard.newQuestTimer);
    entry->getIntList("LeadershipQuestThreshold", settings.leadershipQuestThresholds);
    entry->getFloatList("LeadershipQuestChance", settings.leadershipQuestChances);
    readTimer(entry, "NewLeadershipQuestMinTime", "NewLeadershipQuestMaxTime",
              questBoard.newLeadershipQuestTimer);
    readTimer(entry, "NewEventMinTime", "NewEventMaxTime", questBoard.newEventTimer);
    readEntryFields(entry, settings, oldQuestFields);
    // Minimum and maximum are equal, which makes the interval fixed rather than random. The value
    // comes from oldQuestFields, read on the line before.
    questBoard.oldQuestTimer.setMinMaxTime(settings.deleteOldQuestsTime, settings.deleteOldQuestsTime);

    readEntryFields(entry, town, townFields);
    readEntryFields(entry, settings, timeFields);
    buildCovenantBehaviorStacks();
    const float purgeTime = readBoundedFloat(entry, "PurgeEntitiesTime", 0.0f, secondsRange);
    // A fixed interval again, with the same value for both ends.
    entityTable.getPurgeTimer().setMinMaxTime(purgeTime, purgeTime);
    // The share of the table in use from which the timed purge runs.
    settings.purgeThreshold = readBoundedFloat(entry, "PurgeEntitiesThreshold", 0.0f, fractionRange);

    itemEffects.read(*entry);
}

namespace {

// The count for level from the parallel "InitialQuestsMaxLevel" and
// countKey lists (ignored when their lengths differ), else fallback.
int initialQuestsFor(int level, const char* countKey, int fallback)
{
    // Looked up on each call and not kept in the settings, so the level lists follow the entry as
    // it is at that moment.
    DatabaseEntry* entry = findGameSystemEntry();
    if (!entry)
        return fallback;
    Array<int> maxLevels;
    Array<int> counts;
    entry->getIntList("InitialQuestsMaxLevel", maxLevels);
    entry->getIntList(countKey, counts);
    // The lists are matched by index, so with different lengths a level could be paired with no
    // count. Two empty lists pass this test and reach the fallback after the loop.
    if (maxLevels.size() != counts.size())
        return fallback;
    for (size_t i = 0; i < maxLevels.size(); ++i) {
        // The first limit that reaches the level wins, so the limits must be in rising order. With
        // limits 10, 20, 30 and counts 2, 4, 6, level 15 gives 4, level 20 also gives 4, and level
        // 35 gets the fallback.
        if (maxLevels[i] >= level)
            return counts[i];
    }
    return fallback;
}

// With "InitialQuestsPerCovenant", count for each surviving covenant but one.
int perCovenant(int count, int survivingCovenants)
{
    DatabaseEntry* entry = findGameSystemEntry();
    if (entry && entry->getBool("InitialQuestsPerCovenant"))
        return std::max(0, count * (survivingCovenants - 1));
    return count;
}

} // namespace

int GameSettings::getMinInitialQuests(int level, int survivingCovenants) const
{
    // The key names the per-level list here, while the field of the same name, read by
    // loadSettings, is the fallback. The covenant factor is applied last and so covers both.
    return perCovenant(initialQuestsFor(level, "MinInitialQuests", minInitialQuests), survivingCovenants);
}

int GameSettings::getMaxInitialQuests(int level, int survivingCovenants) const
{
    // Worked out apart from the minimum, with its own list and fallback but the same level limits
    // and covenant factor.
    return perCovenant(initialQuestsFor(level, "MaxInitialQuests", maxInitialQuests), survivingCovenants);
}

Vector2 GameSettings::getPedestalOffset(int index) const
{
    // An index outside the list gives a zero offset, so callers may ask for more pedestals than
    // the entry names. The sign is tested before the index is used on the list.
    if (index < 0 || index >= static_cast<int>(pedestalOffsets.size()))
        return Vector2();
    return pedestalOffsets[index];
}
