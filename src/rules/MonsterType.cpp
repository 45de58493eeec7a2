#include "rules/MonsterType.h"

#include <cmath>
#include <set>

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "core/SystemPointer.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/StatNames.h"

WorldDifficultySource* gWorldDifficultySource = nullptr;

void setWorldDifficultySource(WorldDifficultySource* source) { gWorldDifficultySource = source; }

namespace {

// base + (level - 1) x growth above level 1, truncated toward zero. Built in
// double so that a huge value from the data saturates instead of overflowing.
int leveledValue(float base, float growth, int level)
{
    double value = base;
    if (level > 1)
        value += static_cast<double>(level - 1) * growth;
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

} // namespace

// ---- MonsterBaseInfo ----

MonsterBaseInfo::MonsterBaseInfo() : baseAttributes(attributeCount, 0), attributeGrowth(attributeCount, 0.0f) {}

void MonsterBaseInfo::load(const String& className)
{
    if (!gDatabase)
        return;
    DatabaseEntry* source = gDatabase->findEntry("MonsterAttributes" + className);
    if (!source)
        source = gDatabase->findEntry("MonsterAttributesNpcBase");
    if (!source)
        return;
    for (int i = 0; i < attributeCount; ++i) {
        const String attribute = characterStatNumToName(StatStrength + i, false);
        baseAttributes[i] = source->getInt("Base" + attribute, 0);
        attributeGrowth[i] = source->getFloat(attribute + "PerLevel", 0.0f);
    }
    minDamage = source->getFloat("MinDamage", 0.0f);
    maxDamage = source->getFloat("MaxDamage", 0.0f);
    minDamagePerLevel = source->getFloat("MinDamagePerLevel", 0.0f);
    maxDamagePerLevel = source->getFloat("MaxDamagePerLevel", 0.0f);
    baseArmor = source->getFloat("BaseArmor", 0.0f);
    armorPerLevel = source->getFloat("ArmorPerLevel", 0.0f);
    baseResistance = source->getFloat("BaseResistance", 0.0f);
    resistancePerLevel = source->getFloat("ResistancePerLevel", 0.0f);
    includePhysicalResistance = source->getBool("IncludePhysicalResistance");
}

int MonsterBaseInfo::getMinDamage(int level) const
{
    return leveledValue(minDamage, minDamagePerLevel, level);
}

int MonsterBaseInfo::getMaxDamage(int level) const
{
    return leveledValue(maxDamage, maxDamagePerLevel, level);
}

int MonsterBaseInfo::getArmor(int level) const
{
    return leveledValue(baseArmor, armorPerLevel, level);
}

int MonsterBaseInfo::getResistance(int stat, int level) const
{
    if (stat == StatResistancePhysical && !includePhysicalResistance)
        return 0;
    return leveledValue(baseResistance, resistancePerLevel, level);
}

int MonsterBaseInfo::getAttribute(int attribute, int level) const
{
    if (attribute < 0 || attribute >= attributeCount)
        return 0;
    if (level <= 1)
        return baseAttributes[attribute];
    // Only the growth is truncated; the base is already whole.
    return baseAttributes[attribute] + leveledValue(0.0f, attributeGrowth[attribute], level);
}

// ---- MonsterType ----

bool MonsterType::load(DatabaseEntry* source)
{
    entry = nullptr;
    if (!source)
        return false;
    name = source->getString("Name");
    pluralName = source->getString("PluralName");

    int level = source->getInt("Level", 0);
    if (level > 0) {
        minLevel = maxLevel = level;
    } else {
        minLevel = source->getInt("MinLevel", 0);
        maxLevel = source->getInt("MaxLevel", 0);
    }
    minReputationLevel = source->getInt("MinReputationLevel", 0);
    maxReputationLevel = source->getInt("MaxReputationLevel", 0);
    difficultyLevel = source->getInt("DifficultyLevel", 0);
    source->getStringList("UniqueVersion", uniqueVersionNames);
    legendVersionName = source->getString("LegendVersion");
    nonQuestVersionName = source->getString("NonQuestVersion");
    rarity = static_cast<MonsterRarity>(monsterRarityNameToNum(source->getString("Rarity")));

    ordinaryName.clear();
    bool special = rarity == MonsterRarityUnique || rarity == MonsterRarityLegend || rarity == MonsterRarityBoss;
    if (special && source->getBase())
        ordinaryName = source->getBase()->getString("Name");

    deathSkill = source->getString("DeathSkill");
    modelName = source->getString("ModelName");
    source->getStringList("RandomModelName", randomModelName, true, true);
    source->getStringList("BuildingModelName", buildingModelName, true, true);
    stageBuildTime = source->getFloat("StageBuildTime", 0.0f);
    source->getStringList("Enhancement", enhancement);
    source->getStringList("RandomEnhancement", randomEnhancement);
    source->getStringList("Skill", skill);
    for (int type = 0; type < DamageTypeCount; ++type) {
        const String damage = damageTypeNumToName(type);
        baseResistance[type] = source->getInt("BaseResistance" + damage, 0);
        damagePercent[type] = source->getFloat("DamagePercent" + damage, 0.0f);
    }
    parentName = source->getString("ParentMonsterType");
    childName = source->getString("ChildMonsterType");
    baseTypeName = source->getString("BaseMonsterType");

    const String archetypeKey = source->getString("Archetype");
    archetype = gGameRules ? gGameRules->findMonsterArchetype(archetypeKey) : nullptr;
    if (!archetype) {
        // Every creature reads its archetype: a type without one cannot be
        // used, but the rest of the pack still can.
        logError(formatString("Missing monster archetype %s in %s!\n", archetypeKey.c_str(),
                              source->getName().c_str()));
        return false;
    }
    archetype->addMonsterType(this);
    readRemainingKeys(source);
    entry = source;
    return true;
}

void MonsterType::readRemainingKeys(DatabaseEntry* source)
{
    Array<String> names;
    attachment.clear();
    source->getStringList("Attachment", names);
    for (const String& value : names)
        if (Attachment* found = gGameRules->findAttachment(value))
            attachment.push_back(found);
    lightIntensity = source->getFloat("LightIntensity", 0.0f);
    lightColor = getColorByName(source->getString("LightColor"));
    source->getIntList("HideSurface", hideSurface);
    source->getStringList("precache", precache);
    triggerName = source->getString("TriggerName");
    triggerOnDeath = source->getString("TriggerOnDeath");
    introText = source->getString("IntroText");
    npcChat.clear();
    source->getStringList("NpcChat", names);
    for (const String& value : names)
        if (NpcChat* found = gGameRules->findNpcChat(value))
            npcChat.push_back(found);
    scale = source->getFloat("Scale", 0.0f);
    factionName = source->getString("FactionName");
    vendor = source->getBool("Vendor");
    secretMonster = source->getBool("SecretMonster");
    textFile = source->getString("TextFile");
    music = findMusicEntry(source->getString("Music"));
    countAsKill = source->getBool("CountAsKill");
    moraleBase = source->getFloat("MoraleBase", 0.0f);
    spawnChance = source->getFloat("SpawnChance", 0.0f);
    npcTitle = source->getString("NpcTitle");
    source->getStringList("PersonalityName", personalityName);
    minPersonalities = source->getInt("MinPersonalities", 0);
    maxPersonalities = source->getInt("MaxPersonalities", 0);
    planetType = gGameRules->findPlanetType(source->getString("PlanetType"));
    planetSize = source->getInt("PlanetSize", 0);
    source->getStringList("AutoBuildHeavyItem", autoBuildHeavyItem);
    source->getStringList("AutoBuildMediumItem", autoBuildMediumItem);
    source->getStringList("AutoBuildLightItem", autoBuildLightItem);
    savedRelationMult = source->getFloat("SavedRelationMult", 0.0f);
}

void MonsterType::link()
{
    if (!gGameRules)
        return;
    uniqueVersions.clear();
    for (const String& versionName : uniqueVersionNames) {
        if (MonsterType* version = gGameRules->findMonsterType(versionName))
            uniqueVersions.push_back(version);
        else
            logError(formatString("Unknown monster type %s!\n", versionName.c_str()));
    }
    auto find = [](const String& typeName) -> MonsterType* {
        return typeName.empty() ? nullptr : gGameRules->findMonsterType(typeName);
    };
    legendVersion = find(legendVersionName);
    nonQuestVersion = find(nonQuestVersionName);
    parent = find(parentName);
    child = find(childName);
    baseType = find(baseTypeName);
}

namespace {

int getDifficultyLevelStart(int difficulty)
{
    if (!gGameRules || difficulty < 0 || difficulty >= WorldDifficultyLevelCount)
        return 0;
    return gGameRules->difficultyMonsterLevelStart[difficulty];
}

// The stored bound raised for the world's difficulty.
int applyWorldDifficulty(int level)
{
    int difficulty = gWorldDifficultySource ? gWorldDifficultySource->getWorldDifficulty() : 0;
    if (difficulty == WorldDifficultyLevelNormal)
        return level;
    int offset = gWorldDifficultySource->getMonsterLevelOffset();
    if (difficulty == WorldDifficultyLevelUltimate && offset > 24) {
        if (offset >= 75)
            return level + 174;
        if (offset >= 50)
            return level + 149;
        return level + 124;
    }
    return level + getDifficultyLevelStart(difficulty) - 1;
}

} // namespace

int MonsterType::getMinLevel(bool applyDifficulty) const
{
    return applyDifficulty ? applyWorldDifficulty(minLevel) : minLevel;
}

int MonsterType::getMaxLevel() const
{
    return applyWorldDifficulty(maxLevel);
}

float MonsterType::getSpawnChance() const
{
    if (spawnChance > 0.0f)
        return spawnChance;
    if (archetype && archetype->spawnChance > 0.0f)
        return archetype->spawnChance;
    return 0.0f;
}

float MonsterType::getInitChance() const
{
    return archetype ? archetype->initChance : 0.0f;
}

float MonsterType::getXpMult() const
{
    return archetype ? archetype->xpMult : 0.0f;
}

String MonsterType::getFactionName() const
{
    if (!factionName.empty() || !archetype)
        return factionName;
    return archetype->factionName;
}

bool MonsterType::hasQuestItemName() const
{
    return archetype && archetype->hasQuestItemName();
}

MonsterType* MonsterType::getRandomUniqueVersion() const
{
    if (uniqueVersions.empty())
        return nullptr;
    return uniqueVersions[randomInt(static_cast<int>(uniqueVersions.size()), 0)];
}

MonsterType* MonsterType::getOrdinaryType()
{
    if (!isUnique() && !isLegend())
        return this;
    if (!entry || !entry->getBase() || !gGameRules)
        return nullptr;
    return gGameRules->findMonsterTypeByEntry(entry->getBase()->getId());
}

String MonsterType::getRandomEnhancement() const
{
    if (randomEnhancement.empty())
        return String();
    return randomEnhancement[randomInt(static_cast<int>(randomEnhancement.size()), 0)];
}

String MonsterType::getAutoBuildItem(int slotType, int index) const
{
    const Array<String>* list = nullptr;
    if (slotType == ItemSlotTypeHeavy)
        list = &autoBuildHeavyItem;
    else if (slotType == ItemSlotTypeMedium)
        list = &autoBuildMediumItem;
    else if (slotType == ItemSlotTypeLight)
        list = &autoBuildLightItem;
    if (!list || index < 0 || index >= static_cast<int>(list->size()))
        return String();
    return (*list)[index];
}

String MonsterType::getEntryName() const
{
    return entry ? entry->getName() : String();
}

namespace {

struct LinkKind {
    const char* key;
    MonsterType* MonsterType::*link;
};

const LinkKind chainLinks[] = {
    {"ParentMonsterType", &MonsterType::parent},
    {"ChildMonsterType", &MonsterType::child},
    {"BaseMonsterType", &MonsterType::baseType},
};

} // namespace

void breakMonsterTypeLinkCycles(const Array<MonsterType*>& types)
{
    for (const LinkKind& kind : chainLinks) {
        for (MonsterType* start : types) {
            std::set<const MonsterType*> seen;
            for (MonsterType* at = start; at; at = at->*kind.link) {
                seen.insert(at);
                MonsterType* next = at->*kind.link;
                if (next && seen.count(next)) {
                    logError(formatString("Monster type %s: %s %s leads back to itself; link removed\n",
                                          at->getEntryName().c_str(), kind.key, next->getEntryName().c_str()));
                    at->*kind.link = nullptr;
                    break;
                }
            }
        }
    }
}
