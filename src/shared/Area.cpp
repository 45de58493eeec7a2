/*
 * Reads an area's definition from its database entry and answers the questions level generation
 * and play ask of it, mostly by random draws. load fills the members through a table that ties
 * database keys to fields, then handles what the table cannot: rarity keys, shaders, and names
 * resolved to archetypes, quest items and ambient objects. The query methods change no member and
 * work from those values, so load has to come first. Generation, colours and play pass different
 * stream numbers to the random generator.
 */
#include "shared/Area.h"

#include <climits>
#include <cmath>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "assets/NameGeneratorSystem.h"
#include "assets/Skin.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "core/Tokenizer.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "shared/Systems.h"

namespace {

// Size draws, sun colour draws and play rolls each name their own stream. Moving a draw to another
// stream changes the sequence that the other users of both streams see.
const int generationStream = 1;
const int colorStream = 2;
const int playStream = 0;

// Indexed by rarity number and also used by load as the ending of database keys, so changing a
// string or the order changes which data is read.
const char* const rarityNames[Area::rarityCount] = {"Normal", "Common",   "Uncommon", "Rare",
                                                    "VeryRare", "Unique", "Legend",   "Boss"};

// A chance succeeds when it is positive and beats a draw in [0, 1).
bool rollChance(float chance)
{
    // The first test also skips the draw, so a chance of zero uses up no random number. A chance
    // of 1 or more always succeeds, as the draw stays below 1.
    return chance > 0.0f && chance > randomFloat(1.0f, playStream);
}

} // namespace

const EnumNames<RandomLevelGenerator>& getRandomLevelGeneratorNames()
{
    // Built once, on the first call, and shared by reference afterwards.
    static const EnumNames<RandomLevelGenerator> names = [] {
        EnumNames<RandomLevelGenerator> table;
        table.setup("RandomGenerator", RandomLevelGeneratorCount, RandomLevelGeneratorNormal);
        table.set(RandomLevelGeneratorNormal, "Normal");
        table.set(RandomLevelGeneratorCave, "Cave");
        table.set(RandomLevelGeneratorDungeon, "Dungeon");
        return table;
    }();
    return names;
}

void setAreaAmbientChanceHook(AreaAmbientChanceHook hook)
{
    // rollAmbientObject is the user of this hook; with none set, the chance is rolled as the area
    // computed it.
    gSharedSystems.areaAmbientChanceHook = hook;
}

const char* getAreaRarityName(int rarity)
{
    // A rarity out of range gives an empty string and not null, so the result can be used as text
    // without a test.
    if (rarity < 0 || rarity >= Area::rarityCount)
        return "";
    return rarityNames[rarity];
}

Area::Area() = default;

// The shader handles release themselves.
Area::~Area() = default;

// ---- Loading ----

namespace {

// Sizes and counts that drive world generation's loops and allocations;
// real packs stay in single or low double digits.
constexpr IntRange areaCellsRange{0, 64, OutOfRange::Clamp};
// Also limits how often the per block counts can make a caller loop, whatever the data says.
constexpr IntRange perLevelCountRange{0, 1000, OutOfRange::Clamp};
constexpr IntRange retryRange{0, 10000, OutOfRange::Clamp};
// Added to monster levels: kept far from overflowing them.
constexpr IntRange levelOffsetRange{-1000, 1000, OutOfRange::Clamp};

// The sun colours come already times their intensity.
void readDaySun(Area& area, const DatabaseEntry* entry, const char* key)
{
    // Colour and intensity are separate keys, so one custom reader joins them into the single
    // stored value. A missing intensity counts as 0 and stores black.
    area.daySunColor = getColorByName(entry->getString(key)) * entry->getFloat("DaySunIntensity", 0.0f);
}

void readNightSun(Area& area, const DatabaseEntry* entry, const char* key)
{
    area.nightSunColor = getColorByName(entry->getString(key)) * entry->getFloat("NightSunIntensity", 0.0f);
}

// Ties a database key to the member it fills; load hands the whole table to readEntryFields. A new
// plain setting needs just a line here, while the custom readers cover values that must be
// converted. Integers that steer loops or sizes should carry a range like their neighbours. The
// ambient object lists are read separately here and checked against each other in
// loadAmbientObjects.
const EntryField<Area> areaFields[] = {
    field::text("Name", &Area::name),
    field::text("RandomNameFile", &Area::randomNameFile),
    field::text("RandomNamePrefixFile", &Area::randomNamePrefixFile),
    field::text("RandomNameSuffixFile", &Area::randomNameSuffixFile),
    field::text("AreaFileName", &Area::areaFileName),
    field::text("SoundFileName", &Area::soundFileName),
    field::integer("MinWidth", &Area::minWidth, 0, areaCellsRange),
    field::integer("MaxWidth", &Area::maxWidth, 0, areaCellsRange),
    field::integer("MinHeight", &Area::minHeight, 0, areaCellsRange),
    field::integer("MaxHeight", &Area::maxHeight, 0, areaCellsRange),
    field::integer("MinDepth", &Area::minDepth, 0, areaCellsRange),
    field::integer("MaxDepth", &Area::maxDepth, 0, areaCellsRange),
    field::integer("MaxBlockWidth", &Area::maxBlockWidth, 0, areaCellsRange),
    field::integer("MaxBlockHeight", &Area::maxBlockHeight, 0, areaCellsRange),
    field::integer("MinBlocks", &Area::minBlocks, 0, perLevelCountRange),
    field::real("MonsterChancePerBlock", &Area::monsterChancePerBlock),
    field::integer("MinMonstersPerBlock", &Area::minMonstersPerBlock, 0, perLevelCountRange),
    field::integer("MaxMonstersPerBlock", &Area::maxMonstersPerBlock, 0, perLevelCountRange),
    field::integer("MinChestsPerBlock", &Area::minChestsPerBlock, 0, perLevelCountRange),
    field::integer("MaxChestsPerBlock", &Area::maxChestsPerBlock, 0, perLevelCountRange),
    field::real("ChestChancePerBlock", &Area::chestChancePerBlock),
    field::integer("MinTrapsPerBlock", &Area::minTrapsPerBlock, 0, perLevelCountRange),
    field::integer("MaxTrapsPerBlock", &Area::maxTrapsPerBlock, 0, perLevelCountRange),
    field::real("TrapChancePerBlock", &Area::trapChancePerBlock),
    field::real("ObjectChancePerBlock", &Area::objectChancePerBlock),
    field::integer("MinObjectsPerBlock", &Area::minObjectsPerBlock, 0, perLevelCountRange),
    field::integer("MaxObjectsPerBlock", &Area::maxObjectsPerBlock, 0, perLevelCountRange),
    field::real("AdditionalObjectPerBlockChance", &Area::additionalObjectPerBlockChance),
    field::real("QuestItemChancePerBlock", &Area::questItemChancePerBlock),
    field::integer("MaxQuestItemsPerBlock", &Area::maxQuestItemsPerBlock, 0, perLevelCountRange),
    field::integer("NumMonsterTypesToUse", &Area::numMonsterTypesToUse, 0, perLevelCountRange),
    field::integer("MinMonsterLevelOffset", &Area::minMonsterLevelOffset, 0, levelOffsetRange),
    field::integer("MaxMonsterLevelOffset", &Area::maxMonsterLevelOffset, 0, levelOffsetRange),
    field::integer("MinDesiredMonsterLevelOffset", &Area::minDesiredMonsterLevelOffset, 0, levelOffsetRange),
    field::integer("MaxDesiredMonsterLevelOffset", &Area::maxDesiredMonsterLevelOffset, 0, levelOffsetRange),
    field::real("NpcSpawnChance", &Area::npcSpawnChance),
    field::real("DungeonChance", &Area::dungeonChance),
    field::flag("SpawnGate", &Area::spawnGate),
    field::real("SpawnChance", &Area::spawnChance),
    field::real("ColorIntensityVariation", &Area::colorIntensityVariation),
    field::real("ColorTransitionTime", &Area::colorTransitionTime),
    field::flag("DayAndNightSameColor", &Area::dayAndNightSameColor),
    field::real("DesiredChanceMult", &Area::desiredChanceMult),
    field::text("EntranceGateName", &Area::entranceGateName),
    field::text("DownGateName", &Area::downGateName),
    field::text("UpGateName", &Area::upGateName),
    field::text("TreasureMapChestName", &Area::treasureMapChestName),
    field::real("WeatherIntensityMult", &Area::weatherIntensityMult),
    field::integer("MaxBlockFailures", &Area::maxBlockFailures, 0, retryRange),
    field::integer("MaxLevelFailures", &Area::maxLevelFailures, 0, retryRange),
    field::flag("PlayerCanCreateGate", &Area::playerCanCreateGate),
    field::flag("UniqueMonstersAllowed", &Area::uniqueMonstersAllowed),
    field::flag("SecretLevel", &Area::secretLevel),
    field::text("TextFile", &Area::textFile),
    field::vector("StartPosition", &Area::startPosition),
    field::vector("DownPosition", &Area::downPosition),
    field::vector("UpPosition", &Area::upPosition),
    field::text("AreaDown", &Area::areaDown),
    field::text("AreaNorth", &Area::areaNorth),
    field::text("AreaSouth", &Area::areaSouth),
    field::text("AreaWest", &Area::areaWest),
    field::text("AreaEast", &Area::areaEast),
    field::flag("CanBePurged", &Area::canBePurged),
    field::flag("AutoMap", &Area::autoMap),
    field::flag("TrapsAllowed", &Area::trapsAllowed),
    field::text("MusicName", &Area::musicName),
    field::integer("MinPlanets", &Area::minPlanets, 0, perLevelCountRange),
    field::integer("MaxPlanets", &Area::maxPlanets, 0, perLevelCountRange),
    field::flag("CanSpawnAmbientObjects", &Area::canSpawnAmbientObjects),
    field::entry("QuestItem", &Area::questItemEntry),
    field::custom<Area>("DaySunColor", readDaySun),
    field::custom<Area>("NightSunColor", readNightSun),
    field::custom<Area>("ColorVariation",
                        [](Area& area, const DatabaseEntry* entry, const char* key) {
                            area.colorVariation = getColorByName(entry->getString(key));
                        }),
    field::custom<Area>("RandomLevelGenerator",
                        [](Area& area, const DatabaseEntry* entry, const char* key) {
                            area.randomLevelGenerator = getRandomLevelGeneratorNames().nameToNum(entry->getString(key));
                        }),
    field::list("AmbientObject", &Area::ambientObjects),
    field::list("AmbientObjectChance", &Area::ambientObjectChance),
    field::list("AmbientObjectDamageBase", &Area::ambientObjectDamageBase),
    field::list("AmbientObjectDamagePerLevel", &Area::ambientObjectDamagePerLevel),
    field::list("AmbientObjectMinDist", &Area::ambientObjectMinDist),
    field::list("AmbientObjectMaxDist", &Area::ambientObjectMaxDist),
    field::list("AmbientObjectMinCount", &Area::ambientObjectMinCount),
    field::list("AmbientObjectMaxCount", &Area::ambientObjectMaxCount),
    field::list("AmbientObjectScaleRangePercent", &Area::ambientObjectScaleRangePercent),
};

} // namespace

// The entry is kept and read again later by getStartPosition, so it must outlive the area. A null
// entry is stored, but the other members keep their values.
void Area::load(DatabaseEntry* areaEntry)
{
    entry = areaEntry;
    if (!entry)
        return;
    const DatabaseEntry& e = *entry;
    Database* database = gDatabase;
    // Comes before the steps below, which correct or resolve what it has read: the further object
    // chance and the ambient object lists.
    readEntryFields(entry, *this, areaFields);

    // A certain further object would add objects for ever.
    if (additionalObjectPerBlockChance >= 1.0f)
        additionalObjectPerBlockChance = 0.0f;

    loadArchetypes("MonsterSpawn", monsterSpawn);
    loadArchetypes("DesiredMonsterSpawn", desiredMonsterSpawn);

    for (int rarity = 0; rarity < rarityCount; ++rarity) {
        // The rarity name ends the key, as in MonsterChanceVeryRare or PlanetChanceBoss. A missing
        // key leaves that chance at 0.
        String suffix = rarityNames[rarity];
        monsterChance[rarity] = e.getFloat("MonsterChance" + suffix, 0.0f);
        monsterNightChance[rarity] = e.getFloat("MonsterNightChance" + suffix, 0.0f);
        planetChance[rarity] = e.getFloat("PlanetChance" + suffix, 0.0f);
    }

    loadModelShader(e.getString("DefaultShader"), defaultShader, ShaderUsageMap);

    // The same key was read above as a single entry; here its full list is resolved. Names without
    // an entry are dropped, so getRandomQuestItem never hands out null from a filled list.
    questItems.clear();
    Array<String> questItemNames;
    e.getStringList("QuestItem", questItemNames);
    for (const String& itemName : questItemNames) {
        DatabaseEntry* item = database ? database->findEntry(itemName) : nullptr;
        if (item)
            questItems.push_back(item);
    }

    loadModelShader(e.getString("DefaultMapShader"), defaultMapShader, ShaderUsageMap);

    loadAmbientObjects();
}

// Needs entry to be set, which load ensures. The list is emptied first, so without a database or
// rules it ends up empty instead of keeping old pointers. The archetypes belong to the rules; only
// pointers are stored.
void Area::loadArchetypes(const String& key, Array<MonsterArchetype*>& out) const
{
    out.clear();
    if (!gDatabase || !gGameRules)
        return;
    Array<String> names;
    entry->getStringList(key, names);
    for (const String& archetypeName : names) {
        DatabaseEntry* found = gDatabase->findEntry(archetypeName);
        if (!found)
            continue;
        MonsterArchetype* archetype = gGameRules->findMonsterArchetype(found->getName());
        // An archetype whose initChance is not above zero is left out here, so the spawn lists
        // hold only those that can be chosen.
        if (archetype && archetype->initChance > 0.0f)
            out.push_back(archetype);
    }
}

void Area::loadAmbientObjects()
{
    // The lists were read with the other keys; they pair by position.
    const size_t count = ambientObjects.size();
    const size_t lengths[] = {ambientObjectChance.size(),         ambientObjectDamageBase.size(),
                              ambientObjectDamagePerLevel.size(), ambientObjectMinDist.size(),
                              ambientObjectMaxDist.size(),        ambientObjectMinCount.size(),
                              ambientObjectMaxCount.size(),       ambientObjectScaleRangePercent.size()};
    // A single list of the wrong length empties all of them, because rollAmbientObject uses one
    // index for every list and would read past the end of a shorter one. Three objects with only
    // two chances therefore leave the area without ambient objects.
    for (size_t length : lengths) {
        if (length == count)
            continue;
        logPrint("AmbientObject parms don't match\n");
        logDeveloper(formatString("  in Area entry %s\n", entry->getName().c_str()));
        ambientObjects.clear();
        ambientObjectChance.clear();
        ambientObjectDamageBase.clear();
        ambientObjectDamagePerLevel.clear();
        ambientObjectMinDist.clear();
        ambientObjectMaxDist.clear();
        ambientObjectMinCount.clear();
        ambientObjectMaxCount.clear();
        ambientObjectScaleRangePercent.clear();
        break;
    }

    // Kept as long as ambientObjects, with null where a name has no entry. Skipping unknown names
    // would shift the later ones away from their settings.
    ambientObjectEntries.assign(ambientObjects.size(), nullptr);
    for (size_t i = 0; i < ambientObjects.size(); ++i)
        ambientObjectEntries[i] = gDatabase ? gDatabase->findEntry(ambientObjects[i]) : nullptr;
}

// ---- World generation ----

void Area::getRandomSize(int& width, int& height) const
{
    // Width is drawn before height; swapping the two would give other sizes from the same
    // generator state.
    width = randomIntRange(minWidth, maxWidth, generationStream);
    height = randomIntRange(minHeight, maxHeight, generationStream);
}

bool Area::isLinkedTo(const Area* other) const
{
    for (const Area* linked : linkedAreas)
        if (linked == other)
            return true;
    return false;
}

// Refuses null and areas already linked. Across sections only this area's crossSection flag
// counts, so the answer may differ when asked from the other side.
bool Area::canLinkTo(const Area* other) const
{
    if (!other || isLinkedTo(other))
        return false;
    return other->section == section || crossSection;
}

// Records the link on this side only and checks nothing: a two-way link needs a call on both
// areas, and canLinkTo is the test to make beforehand.
void Area::addLinkedArea(Area* other)
{
    linkedAreas.push_back(other);
}

// ---- Levels of this Area ----

Color Area::variedSunColor(const Color& stored) const
{
    Color color = stored;
    // The channels are drawn independently, so this step can shift the hue as well as the
    // brightness. A stored 0.8 with variation 0.1 lands between 0.7 and 0.9.
    for (int channel = 0; channel < 3; ++channel)
        color[channel] = randomRange(stored[channel] - colorVariation[channel],
                                     stored[channel] + colorVariation[channel], colorStream);
    // One factor for the whole colour, so this step changes brightness and not hue.
    color *= randomRange(1.0f - colorIntensityVariation, 1.0f + colorIntensityVariation, colorStream);
    // Needed because the stored colour already includes the intensity and may exceed 1: (2.0, 1.0,
    // 0.5) becomes (1.0, 0.5, 0.25). Clamping the channels singly would give (1.0, 1.0, 0.5),
    // another hue.
    float largest = std::max(color.r, std::max(color.g, color.b));
    // Dividing by the largest channel keeps the hue.
    if (largest >= 1.0f)
        color *= 1.0f / largest;
    color.clamp(true, false);
    return color;
}

// Makes new draws on each call, so two calls can differ; a caller that wants a steady colour has
// to keep the result.
Color Area::getDaySunColor() const
{
    return variedSunColor(daySunColor);
}

Color Area::getNightSunColor() const
{
    return variedSunColor(nightSunColor);
}

// Day and night are separate sets of chances: a rarity with no night key has a night chance of 0
// and does not fall back to the day value.
float Area::getMonsterChance(int rarity, bool night) const
{
    if (rarity < 0 || rarity >= rarityCount)
        return 0.0f;
    return night ? monsterNightChance[rarity] : monsterChance[rarity];
}

float Area::getPlanetChance(int rarity) const
{
    if (rarity < 0 || rarity >= rarityCount)
        return 0.0f;
    return planetChance[rarity];
}

// Tries the single name file first, then the prefix and suffix files, where one of the two is
// enough, and last the area's plain name. That name is also the answer when there is no name
// generator. A negative seed wraps when cast, so -1 becomes 4294967295.
String Area::generateLevelName(int seed) const
{
    if (gNameGeneratorSystem) {
        if (!randomNameFile.empty())
            return gNameGeneratorSystem->generateName(randomNameFile, static_cast<uint32_t>(seed));
        if (!randomNamePrefixFile.empty() || !randomNameSuffixFile.empty())
            return gNameGeneratorSystem->makeCompoundName(randomNamePrefixFile, randomNameSuffixFile,
                                                          static_cast<uint32_t>(seed), false);
    }
    return name;
}

// A suffix reads its own key from the entry at the time of the call, such as StartPosition2 for
// suffix 2, while the plain position was read by load.
Vector2 Area::getStartPosition(const String& suffix) const
{
    if (!suffix.empty() && entry)
        return parseVector2(entry->getString("StartPosition" + suffix));
    return startPosition;
}

// Levels below the rules' threshold never get higher-level monsters; a
// result below 1 becomes 1.
int Area::offsetMonsterLevel(int baseLevel, int offset)
{
    int threshold = gGameRules ? gGameRules->minLevelForHigherLevelMonsters : 0;
    // Only raising is held back; lowering works at any level. With threshold 10, base 5 and offset
    // 3 stay at 5, while offset -3 gives 2. Base 12 and offset 3 give 15.
    if (offset > 0 && baseLevel < threshold)
        return baseLevel;
    // Both come from data: summed wide, kept inside the int range.
    const long long level = static_cast<long long>(baseLevel) + offset;
    if (level <= 0)
        return 1;
    return level > INT_MAX ? INT_MAX : static_cast<int>(level);
}

int Area::getMinMonsterLevel(int baseLevel) const
{
    return offsetMonsterLevel(baseLevel, minMonsterLevelOffset);
}

int Area::getMaxMonsterLevel(int baseLevel) const
{
    return offsetMonsterLevel(baseLevel, maxMonsterLevelOffset);
}

// Compares pointers and not names, so the argument has to be the very object that
// findMonsterArchetype returned during loading.
bool Area::isDesiredArchetype(const MonsterArchetype* archetype) const
{
    for (const MonsterArchetype* desired : desiredMonsterSpawn)
        if (desired == archetype)
            return true;
    return false;
}

// The multiplier scales the count here, where the chest, trap and object counts apply it to the
// chance. A count of 3 with multiplier 1.5 passes 4.5 to randomRound. With always set, the chance
// is not drawn at all.
int Area::getNumMonsters(bool always, float multiplier) const
{
    if (!always && !rollChance(monsterChancePerBlock))
        return 0;
    int count = randomIntRange(minMonstersPerBlock, maxMonstersPerBlock, playStream);
    return randomRound(static_cast<float>(count) * multiplier);
}

// The multiplier makes chests more likely, not more numerous: a chance of 0.25 with multiplier 2
// is rolled as 0.5, and the count still comes from the same range.
int Area::getNumChests(bool always, float multiplier) const
{
    if (!always && !rollChance(multiplier * chestChancePerBlock))
        return 0;
    return randomIntRange(minChestsPerBlock, maxChestsPerBlock, playStream);
}

int Area::getNumTraps(float multiplier) const
{
    if (!rollChance(multiplier * trapChancePerBlock))
        return 0;
    return randomIntRange(minTrapsPerBlock, maxTrapsPerBlock, playStream);
}

int Area::getNumObjects(float multiplier) const
{
    if (!rollChance(multiplier * objectChancePerBlock))
        return 0;
    int count = randomIntRange(minObjectsPerBlock, maxObjectsPerBlock, playStream);
    // Each success earns another roll, so the count can pass maxObjectsPerBlock; a chance of 0.5
    // adds one object on average. The loop ends because load sets chances of 1 or more to 0.
    while (rollChance(additionalObjectPerBlockChance))
        ++count;
    return count;
}

// Null means the area has no quest items. An item that stands twice in the list is twice as
// likely.
DatabaseEntry* Area::getRandomQuestItem() const
{
    if (questItems.empty())
        return nullptr;
    return questItems[randomInt(static_cast<int>(questItems.size()), playStream)];
}

// When nothing appears, out is left untouched, so the caller has to pass a fresh one to tell the
// cases apart.
void Area::rollAmbientObject(float chanceMultiplier, int monsterLevel, Game* game, int levelIndex,
                             AmbientObjectRoll& out) const
{
    if (ambientObjects.empty() || !canSpawnAmbientObjects)
        return;
    // The kind is chosen first, with equal shares, and only then is its own chance rolled. Of two
    // kinds with chances 0.4 and 0.2, the first appears in 0.2 of the calls and the second in 0.1,
    // given a multiplier of 1 and no hook.
    int i = randomInt(static_cast<int>(ambientObjects.size()), playStream);
    float chance = chanceMultiplier * ambientObjectChance[i];
    // The hook sees the chance after the multiplier and its answer replaces it. The entry passed
    // along is null when the object's name was not found in the database.
    if (game && gSharedSystems.areaAmbientChanceHook)
        chance = gSharedSystems.areaAmbientChanceHook(game, chance, ambientObjectEntries[i], levelIndex);
    if (!rollChance(chance))
        return;
    out.name = ambientObjects[i];
    float base = ambientObjectDamageBase[i];
    // Level 1 deals the base damage and higher levels add to it: base 10 with 2 per level gives 10
    // + 4 * 2 = 18 at monster level 5.
    if (monsterLevel >= 2)
        base += static_cast<float>(monsterLevel - 1) * ambientObjectDamagePerLevel[i];
    // The variance is applied before rounding, and fractions go up, so 18.2 becomes 19 and a small
    // positive damage does not drop to 0.
    out.damage = static_cast<int>(std::ceil(randomVariance(base, 0.1f)));
    out.minDistance = ambientObjectMinDist[i];
    out.maxDistance = ambientObjectMaxDist[i];
    out.count = randomIntRange(ambientObjectMinCount[i], ambientObjectMaxCount[i], playStream);
    out.scalePercent = ambientObjectScaleRangePercent[i];
}
