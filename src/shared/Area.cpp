#include "shared/Area.h"

#include <cmath>

#include "assets/Database.h"
#include "assets/NameGeneratorSystem.h"
#include "assets/Skin.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "core/Tokenizer.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"

namespace {

const int generationStream = 1;
const int colorStream = 2;
const int playStream = 0;

const char* const rarityNames[Area::rarityCount] = {"Normal", "Common",   "Uncommon", "Rare",
                                                    "VeryRare", "Unique", "Legend",   "Boss"};

AreaAmbientChanceHook ambientChanceHook = nullptr;

EnumNames<RandomLevelGenerator>& generatorTable()
{
    static EnumNames<RandomLevelGenerator> table;
    return table;
}

// A chance succeeds when it is positive and beats a draw in [0, 1).
bool rollChance(float chance)
{
    return chance > 0.0f && chance > randomFloat(1.0f, playStream);
}

} // namespace

void fillRandomLevelGeneratorNames()
{
    EnumNames<RandomLevelGenerator>& table = generatorTable();
    table.setup("RandomGenerator", RandomLevelGeneratorCount, RandomLevelGeneratorNormal);
    table.set(RandomLevelGeneratorNormal, "Normal");
    table.set(RandomLevelGeneratorCave, "Cave");
    table.set(RandomLevelGeneratorDungeon, "Dungeon");
}

EnumNames<RandomLevelGenerator>& getRandomLevelGeneratorNames()
{
    if (generatorTable().getCount() == 0)
        fillRandomLevelGeneratorNames();
    return generatorTable();
}

void setAreaAmbientChanceHook(AreaAmbientChanceHook hook)
{
    ambientChanceHook = hook;
}

const char* getAreaRarityName(int rarity)
{
    if (rarity < 0 || rarity >= Area::rarityCount)
        return "";
    return rarityNames[rarity];
}

Area::Area() = default;

// The shader handles release themselves.
Area::~Area() = default;

// ---- Loading ----

void Area::load(DatabaseEntry* areaEntry)
{
    entry = areaEntry;
    if (!entry)
        return;
    const DatabaseEntry& e = *entry;
    Database* database = gDatabase;

    name = e.getString("Name");
    randomNameFile = e.getString("RandomNameFile");
    randomNamePrefixFile = e.getString("RandomNamePrefixFile");
    randomNameSuffixFile = e.getString("RandomNameSuffixFile");
    areaFileName = e.getString("AreaFileName");
    soundFileName = e.getString("SoundFileName");

    minWidth = e.getInt("MinWidth", 0);
    maxWidth = e.getInt("MaxWidth", 0);
    minHeight = e.getInt("MinHeight", 0);
    maxHeight = e.getInt("MaxHeight", 0);
    minDepth = e.getInt("MinDepth", 0);
    maxDepth = e.getInt("MaxDepth", 0);
    maxBlockWidth = e.getInt("MaxBlockWidth", 0);
    maxBlockHeight = e.getInt("MaxBlockHeight", 0);
    minBlocks = e.getInt("MinBlocks", 0);

    monsterChancePerBlock = e.getFloat("MonsterChancePerBlock", 0.0f);
    minMonstersPerBlock = e.getInt("MinMonstersPerBlock", 0);
    maxMonstersPerBlock = e.getInt("MaxMonstersPerBlock", 0);
    minChestsPerBlock = e.getInt("MinChestsPerBlock", 0);
    maxChestsPerBlock = e.getInt("MaxChestsPerBlock", 0);
    chestChancePerBlock = e.getFloat("ChestChancePerBlock", 0.0f);
    minTrapsPerBlock = e.getInt("MinTrapsPerBlock", 0);
    maxTrapsPerBlock = e.getInt("MaxTrapsPerBlock", 0);
    trapChancePerBlock = e.getFloat("TrapChancePerBlock", 0.0f);
    objectChancePerBlock = e.getFloat("ObjectChancePerBlock", 0.0f);
    minObjectsPerBlock = e.getInt("MinObjectsPerBlock", 0);
    maxObjectsPerBlock = e.getInt("MaxObjectsPerBlock", 0);
    additionalObjectPerBlockChance = e.getFloat("AdditionalObjectPerBlockChance", 0.0f);
    // A certain further object would add objects for ever.
    if (additionalObjectPerBlockChance >= 1.0f)
        additionalObjectPerBlockChance = 0.0f;
    questItemChancePerBlock = e.getFloat("QuestItemChancePerBlock", 0.0f);
    maxQuestItemsPerBlock = e.getInt("MaxQuestItemsPerBlock", 0);

    String firstQuestItem = e.getString("QuestItem");
    questItemEntry = (!firstQuestItem.empty() && database) ? database->findEntry(firstQuestItem) : nullptr;

    numMonsterTypesToUse = e.getInt("NumMonsterTypesToUse", 0);
    minMonsterLevelOffset = e.getInt("MinMonsterLevelOffset", 0);
    maxMonsterLevelOffset = e.getInt("MaxMonsterLevelOffset", 0);
    minDesiredMonsterLevelOffset = e.getInt("MinDesiredMonsterLevelOffset", 0);
    maxDesiredMonsterLevelOffset = e.getInt("MaxDesiredMonsterLevelOffset", 0);
    npcSpawnChance = e.getFloat("NpcSpawnChance", 0.0f);
    dungeonChance = e.getFloat("DungeonChance", 0.0f);
    spawnGate = e.getBool("SpawnGate");
    spawnChance = e.getFloat("SpawnChance", 0.0f);

    daySunColor = getColorByName(e.getString("DaySunColor")) * e.getFloat("DaySunIntensity", 0.0f);
    nightSunColor = getColorByName(e.getString("NightSunColor")) * e.getFloat("NightSunIntensity", 0.0f);
    colorVariation = getColorByName(e.getString("ColorVariation"));
    colorIntensityVariation = e.getFloat("ColorIntensityVariation", 0.0f);
    colorTransitionTime = e.getFloat("ColorTransitionTime", 0.0f);
    dayAndNightSameColor = e.getBool("DayAndNightSameColor");

    loadArchetypes("MonsterSpawn", monsterSpawn);
    loadArchetypes("DesiredMonsterSpawn", desiredMonsterSpawn);
    desiredChanceMult = e.getFloat("DesiredChanceMult", 0.0f);

    for (int rarity = 0; rarity < rarityCount; ++rarity) {
        String suffix = rarityNames[rarity];
        monsterChance[rarity] = e.getFloat("MonsterChance" + suffix, 0.0f);
        monsterNightChance[rarity] = e.getFloat("MonsterNightChance" + suffix, 0.0f);
        planetChance[rarity] = e.getFloat("PlanetChance" + suffix, 0.0f);
    }

    randomLevelGenerator = getRandomLevelGeneratorNames().nameToNum(e.getString("RandomLevelGenerator"));
    loadModelShader(e.getString("DefaultShader"), defaultShader, ShaderUsageMap);
    entranceGateName = e.getString("EntranceGateName");
    downGateName = e.getString("DownGateName");
    upGateName = e.getString("UpGateName");
    treasureMapChestName = e.getString("TreasureMapChestName");
    weatherIntensityMult = e.getFloat("WeatherIntensityMult", 0.0f);
    maxBlockFailures = e.getInt("MaxBlockFailures", 0);
    maxLevelFailures = e.getInt("MaxLevelFailures", 0);
    playerCanCreateGate = e.getBool("PlayerCanCreateGate");
    uniqueMonstersAllowed = e.getBool("UniqueMonstersAllowed");
    secretLevel = e.getBool("SecretLevel");
    textFile = e.getString("TextFile");
    startPosition = parseVector2(e.getString("StartPosition"));
    downPosition = parseVector2(e.getString("DownPosition"));
    upPosition = parseVector2(e.getString("UpPosition"));
    areaDown = e.getString("AreaDown");
    areaNorth = e.getString("AreaNorth");
    areaSouth = e.getString("AreaSouth");
    areaWest = e.getString("AreaWest");
    areaEast = e.getString("AreaEast");
    canBePurged = e.getBool("CanBePurged");
    autoMap = e.getBool("AutoMap");
    trapsAllowed = e.getBool("TrapsAllowed");
    musicName = e.getString("MusicName");

    questItems.clear();
    Array<String> questItemNames;
    e.getStringList("QuestItem", questItemNames);
    for (const String& itemName : questItemNames) {
        DatabaseEntry* item = database ? database->findEntry(itemName) : nullptr;
        if (item)
            questItems.push_back(item);
    }

    loadModelShader(e.getString("DefaultMapShader"), defaultMapShader, ShaderUsageMap);
    minPlanets = e.getInt("MinPlanets", 0);
    maxPlanets = e.getInt("MaxPlanets", 0);
    canSpawnAmbientObjects = e.getBool("CanSpawnAmbientObjects");

    loadAmbientObjects();
}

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
        if (archetype && archetype->initChance > 0.0f)
            out.push_back(archetype);
    }
}

void Area::loadAmbientObjects()
{
    const DatabaseEntry& e = *entry;
    e.getStringList("AmbientObject", ambientObjects);
    e.getFloatList("AmbientObjectChance", ambientObjectChance);
    e.getFloatList("AmbientObjectDamageBase", ambientObjectDamageBase);
    e.getFloatList("AmbientObjectDamagePerLevel", ambientObjectDamagePerLevel);
    e.getFloatList("AmbientObjectMinDist", ambientObjectMinDist);
    e.getFloatList("AmbientObjectMaxDist", ambientObjectMaxDist);
    e.getIntList("AmbientObjectMinCount", ambientObjectMinCount);
    e.getIntList("AmbientObjectMaxCount", ambientObjectMaxCount);
    e.getFloatList("AmbientObjectScaleRangePercent", ambientObjectScaleRangePercent);

    const size_t count = ambientObjects.size();
    const size_t lengths[] = {ambientObjectChance.size(),         ambientObjectDamageBase.size(),
                              ambientObjectDamagePerLevel.size(), ambientObjectMinDist.size(),
                              ambientObjectMaxDist.size(),        ambientObjectMinCount.size(),
                              ambientObjectMaxCount.size(),       ambientObjectScaleRangePercent.size()};
    for (size_t length : lengths) {
        if (length == count)
            continue;
        logPrint("AmbientObject parms don't match\n");
        logDeveloper(formatString("  in Area entry %s\n", e.getName().c_str()));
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

    ambientObjectEntries.assign(ambientObjects.size(), nullptr);
    for (size_t i = 0; i < ambientObjects.size(); ++i)
        ambientObjectEntries[i] = gDatabase ? gDatabase->findEntry(ambientObjects[i]) : nullptr;
}

// ---- World generation ----

void Area::getRandomSize(int& width, int& height) const
{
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

bool Area::canLinkTo(const Area* other) const
{
    if (!other || isLinkedTo(other))
        return false;
    return other->section == section || crossSection;
}

void Area::addLinkedArea(Area* other)
{
    linkedAreas.push_back(other);
}

// ---- Levels of this Area ----

Color Area::variedSunColor(const Color& stored) const
{
    Color color = stored;
    for (int channel = 0; channel < 3; ++channel)
        color[channel] = randomRange(stored[channel] - colorVariation[channel],
                                     stored[channel] + colorVariation[channel], colorStream);
    color *= randomRange(1.0f - colorIntensityVariation, 1.0f + colorIntensityVariation, colorStream);
    float largest = std::max(color.r, std::max(color.g, color.b));
    // Dividing by the largest channel keeps the hue.
    if (largest >= 1.0f)
        color *= 1.0f / largest;
    color.clamp(true, false);
    return color;
}

Color Area::getDaySunColor() const
{
    return variedSunColor(daySunColor);
}

Color Area::getNightSunColor() const
{
    return variedSunColor(nightSunColor);
}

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
    if (offset > 0 && baseLevel < threshold)
        return baseLevel;
    int level = baseLevel + offset;
    return level <= 0 ? 1 : level;
}

int Area::getMinMonsterLevel(int baseLevel) const
{
    return offsetMonsterLevel(baseLevel, minMonsterLevelOffset);
}

int Area::getMaxMonsterLevel(int baseLevel) const
{
    return offsetMonsterLevel(baseLevel, maxMonsterLevelOffset);
}

bool Area::isDesiredArchetype(const MonsterArchetype* archetype) const
{
    for (const MonsterArchetype* desired : desiredMonsterSpawn)
        if (desired == archetype)
            return true;
    return false;
}

int Area::getNumMonsters(bool always, float multiplier) const
{
    if (!always && !rollChance(monsterChancePerBlock))
        return 0;
    int count = randomIntRange(minMonstersPerBlock, maxMonstersPerBlock, playStream);
    return randomRound(static_cast<float>(count) * multiplier);
}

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
    while (rollChance(additionalObjectPerBlockChance))
        ++count;
    return count;
}

DatabaseEntry* Area::getRandomQuestItem() const
{
    if (questItems.empty())
        return nullptr;
    return questItems[randomInt(static_cast<int>(questItems.size()), playStream)];
}

void Area::rollAmbientObject(float chanceMultiplier, int monsterLevel, Game* game, int levelIndex,
                             AmbientObjectRoll& out) const
{
    if (ambientObjects.empty() || !canSpawnAmbientObjects)
        return;
    int i = randomInt(static_cast<int>(ambientObjects.size()), playStream);
    float chance = chanceMultiplier * ambientObjectChance[i];
    if (game && ambientChanceHook)
        chance = ambientChanceHook(game, chance, ambientObjectEntries[i], levelIndex);
    if (!rollChance(chance))
        return;
    out.name = ambientObjects[i];
    float base = ambientObjectDamageBase[i];
    if (monsterLevel >= 2)
        base += static_cast<float>(monsterLevel - 1) * ambientObjectDamagePerLevel[i];
    out.damage = static_cast<int>(std::ceil(randomVariance(base, 0.1f)));
    out.minDistance = ambientObjectMinDist[i];
    out.maxDistance = ambientObjectMaxDist[i];
    out.count = randomIntRange(ambientObjectMinCount[i], ambientObjectMaxCount[i], playStream);
    out.scalePercent = ambientObjectScaleRangePercent[i];
}
