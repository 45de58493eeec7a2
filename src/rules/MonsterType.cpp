/*
 * Fills monster types and the per-class base statistics from database entries through tables of
 * field readers, then answers level, chance and link queries from the stored values. A type loads
 * in two passes with the archetype lookup between them, and a type whose archetype is unknown
 * stops after the first. References to other types are kept as names until link turns them into
 * pointers, which needs the named types to be known to the game rules; breakMonsterTypeLinkCycles
 * then cuts loops in the resulting chains. Level bounds stay as read and are raised for the world
 * difficulty at each query.
 */
#include "rules/MonsterType.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "core/SystemPointer.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/StatNames.h"

// The level queries ask this source on every call, so replacing it changes their results at once,
// without reloading types.
void setWorldDifficultySource(WorldDifficultySource* source) { gWorldDifficultySource = source; }

namespace {

int saturatedInt(long long value)
{
    // The template arguments are spelled out because the value is long long while INT_MIN and
    // INT_MAX are int, and min and max need one common type.
    return static_cast<int>(std::min<long long>(std::max<long long>(value, INT_MIN), INT_MAX));
}

// base + (level - 1) x growth above level 1, truncated toward zero. Built in
// double so that a huge value from the data saturates instead of overflowing.
int leveledValue(float base, float growth, int level)
{
    double value = base;
    // Levels of 1 and below get the base alone. With base 10, growth 2.5 and level 4 the value is
    // 10 + 3 x 2.5 = 17.5, returned as 17.
    if (level > 1)
        value += static_cast<double>(level - 1) * growth;
    // Only NaN differs from itself. It would slip through both range tests below, and casting it
    // to int is undefined.
    if (!(value == value))
        return 0;
    // Both range tests must come before the cast, since converting a double outside int's range is
    // undefined.
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

// ---- MonsterBaseInfo ----

// "Base" + attribute name and attribute name + "PerLevel" for each of the
// six attributes.
void readAttributeCurves(MonsterBaseInfo& info, const DatabaseEntry* entry, const char* prefix)
{
    // Index i stands for the stat StatStrength + i, so the six attribute stats must stay
    // consecutive and in the same order as the two arrays.
    for (int i = 0; i < MonsterBaseInfo::attributeCount; ++i) {
        const String attribute = characterStatNumToName(StatStrength + i, false);
        info.baseAttributes[i] = entry ? entry->getInt(prefix + attribute, 0) : 0;
        info.attributeGrowth[i] = entry ? entry->getFloat(attribute + "PerLevel", 0.0f) : 0.0f;
    }
}

// For the custom row the text is not a full key but the prefix handed to readAttributeCurves; the
// growth keys it reads do not use that prefix.
const EntryField<MonsterBaseInfo> baseInfoFields[] = {
    field::custom<MonsterBaseInfo>("Base", readAttributeCurves),
    field::real("MinDamage", &MonsterBaseInfo::minDamage),
    field::real("MaxDamage", &MonsterBaseInfo::maxDamage),
    field::real("MinDamagePerLevel", &MonsterBaseInfo::minDamagePerLevel),
    field::real("MaxDamagePerLevel", &MonsterBaseInfo::maxDamagePerLevel),
    field::real("BaseArmor", &MonsterBaseInfo::baseArmor),
    field::real("ArmorPerLevel", &MonsterBaseInfo::armorPerLevel),
    field::real("BaseResistance", &MonsterBaseInfo::baseResistance),
    field::real("ResistancePerLevel", &MonsterBaseInfo::resistancePerLevel),
    field::flag("IncludePhysicalResistance", &MonsterBaseInfo::includePhysicalResistance),
};

// ---- MonsterType ----

// "Level" above 0 fixes both bounds; otherwise "MinLevel" and "MaxLevel".
void readLevels(MonsterType& type, const DatabaseEntry* entry, const char* key)
{
    // A "Level" of 5 gives 5 to 5 even when "MinLevel" and "MaxLevel" are present. Zero, negative
    // or absent falls back to that pair, which is stored as read, without checking that the
    // minimum is the smaller.
    int level = entry ? entry->getInt(key, 0) : 0;
    if (level > 0) {
        type.minLevel = type.maxLevel = level;
    } else {
        type.minLevel = entry ? entry->getInt("MinLevel", 0) : 0;
        type.maxLevel = entry ? entry->getInt("MaxLevel", 0) : 0;
    }
}

void readRarity(MonsterType& type, const DatabaseEntry* entry, const char* key)
{
    type.rarity =
        static_cast<MonsterRarity>(monsterRarityNameToNum(entry ? entry->getString(key) : String()));
}

// A unique, legend or boss version is named after its Base entry too; read
// after the rarity.
void readOrdinaryName(MonsterType& type, const DatabaseEntry* entry, const char* key)
{
    // Cleared first, so a type read again as an ordinary one does not keep the name from its
    // earlier rarity.
    type.ordinaryName.clear();
    const bool special = type.rarity == MonsterRarityUnique || type.rarity == MonsterRarityLegend ||
                         type.rarity == MonsterRarityBoss;
    // The key is the same "Name" that fills the type's own name, read here from the Base entry
    // instead. Without a Base entry the ordinary name stays empty.
    if (entry && special && entry->getBase())
        type.ordinaryName = entry->getBase()->getString(key);
}

// Key families: prefix + damage type name.
void readBaseResistances(MonsterType& type, const DatabaseEntry* entry, const char* prefix)
{
    for (int damage = 0; damage < DamageTypeCount; ++damage)
        type.baseResistance[damage] = entry ? entry->getInt(prefix + damageTypeNumToName(damage), 0) : 0;
}

void readDamagePercents(MonsterType& type, const DatabaseEntry* entry, const char* prefix)
{
    for (int damage = 0; damage < DamageTypeCount; ++damage)
        type.damagePercent[damage] =
            entry ? entry->getFloat(prefix + damageTypeNumToName(damage), 0.0f) : 0.0f;
}

// Names the rules do not know are dropped.
void readAttachments(MonsterType& type, const DatabaseEntry* entry, const char* key)
{
    // Emptied before the early return, so reading again replaces the list rather than extending
    // it, and a missing entry or missing rules leave it empty.
    type.attachment.clear();
    if (!entry || !gGameRules)
        return;
    Array<String> names;
    entry->getStringList(key, names);
    // Order and duplicates follow the data, but positions may shift: of three names with the
    // second unknown, the third ends up at index 1.
    for (const String& value : names)
        if (Attachment* found = gGameRules->findAttachment(value))
            type.attachment.push_back(found);
}

void readNpcChats(MonsterType& type, const DatabaseEntry* entry, const char* key)
{
    type.npcChat.clear();
    if (!entry || !gGameRules)
        return;
    Array<String> names;
    entry->getStringList(key, names);
    // As with attachments, an unknown name leaves no gap, so an index here need not match the
    // position in the data.
    for (const String& value : names)
        if (NpcChat* found = gGameRules->findNpcChat(value))
            type.npcChat.push_back(found);
}

void readLightColor(MonsterType& type, const DatabaseEntry* entry, const char* key)
{
    type.lightColor = getColorByName(entry ? entry->getString(key) : String());
}

void readPlanetType(MonsterType& type, const DatabaseEntry* entry, const char* key)
{
    type.planetType = entry && gGameRules ? gGameRules->findPlanetType(entry->getString(key)) : nullptr;
}

// Read before the archetype is looked up; a type without one keeps only these.
const EntryField<MonsterType> typeFields[] = {
    field::text("Name", &MonsterType::name),
    field::text("PluralName", &MonsterType::pluralName),
    field::custom<MonsterType>("Level", readLevels),
    field::integer("MinReputationLevel", &MonsterType::minReputationLevel),
    field::integer("MaxReputationLevel", &MonsterType::maxReputationLevel),
    field::integer("DifficultyLevel", &MonsterType::difficultyLevel),
    field::list("UniqueVersion", &MonsterType::uniqueVersionNames),
    field::text("LegendVersion", &MonsterType::legendVersionName),
    field::text("NonQuestVersion", &MonsterType::nonQuestVersionName),
    field::custom<MonsterType>("Rarity", readRarity),
    field::custom<MonsterType>("Name", readOrdinaryName),
    field::text("DeathSkill", &MonsterType::deathSkill),
    field::text("ModelName", &MonsterType::modelName),
    field::list("RandomModelName", &MonsterType::randomModelName, true),
    field::list("BuildingModelName", &MonsterType::buildingModelName, true),
    field::real("StageBuildTime", &MonsterType::stageBuildTime),
    field::list("Enhancement", &MonsterType::enhancement),
    field::list("RandomEnhancement", &MonsterType::randomEnhancement),
    field::list("Skill", &MonsterType::skill),
    field::custom<MonsterType>("BaseResistance", readBaseResistances),
    field::custom<MonsterType>("DamagePercent", readDamagePercents),
    field::text("ParentMonsterType", &MonsterType::parentName),
    field::text("ChildMonsterType", &MonsterType::childName),
    field::text("BaseMonsterType", &MonsterType::baseTypeName),
};

// Read once the type has its archetype.
const EntryField<MonsterType> linkedTypeFields[] = {
    field::custom<MonsterType>("Attachment", readAttachments),
    field::real("LightIntensity", &MonsterType::lightIntensity),
    field::custom<MonsterType>("LightColor", readLightColor),
    field::list("HideSurface", &MonsterType::hideSurface),
    field::list("precache", &MonsterType::precache),
    field::text("TriggerName", &MonsterType::triggerName),
    field::text("TriggerOnDeath", &MonsterType::triggerOnDeath),
    field::text("IntroText", &MonsterType::introText),
    field::custom<MonsterType>("NpcChat", readNpcChats),
    field::real("Scale", &MonsterType::scale),
    field::text("FactionName", &MonsterType::factionName),
    field::flag("Vendor", &MonsterType::vendor),
    field::flag("SecretMonster", &MonsterType::secretMonster),
    field::text("TextFile", &MonsterType::textFile),
    // Only a Music entry; the type alone would just pick among entries
    // sharing the name.
    field::entry("Music", &MonsterType::music, DbTypeMusic, true),
    field::flag("CountAsKill", &MonsterType::countAsKill),
    field::real("MoraleBase", &MonsterType::moraleBase),
    field::real("SpawnChance", &MonsterType::spawnChance),
    field::text("NpcTitle", &MonsterType::npcTitle),
    field::list("PersonalityName", &MonsterType::personalityName),
    field::integer("MinPersonalities", &MonsterType::minPersonalities),
    field::integer("MaxPersonalities", &MonsterType::maxPersonalities),
    field::custom<MonsterType>("PlanetType", readPlanetType),
    field::integer("PlanetSize", &MonsterType::planetSize),
    field::list("AutoBuildHeavyItem", &MonsterType::autoBuildHeavyItem),
    field::list("AutoBuildMediumItem", &MonsterType::autoBuildMediumItem),
    field::list("AutoBuildLightItem", &MonsterType::autoBuildLightItem),
    field::real("SavedRelationMult", &MonsterType::savedRelationMult),
};

} // namespace

// ---- MonsterBaseInfo ----

MonsterBaseInfo::MonsterBaseInfo() : baseAttributes(attributeCount, 0), attributeGrowth(attributeCount, 0.0f) {}

// Prefers the entry for the class and falls back to the shared NPC one. With no database, or with
// neither entry found, the fields keep the values they had.
void MonsterBaseInfo::load(const String& className)
{
    if (!gDatabase)
        return;
    DatabaseEntry* source = gDatabase->findEntry("MonsterAttributes" + className);
    if (!source)
        source = gDatabase->findEntry("MonsterAttributesNpcBase");
    if (!source)
        return;
    readEntryFields(source, *this, baseInfoFields);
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
    // This is the only place the stat matters; every other value of it gets the one shared
    // resistance curve.
    if (stat == StatResistancePhysical && !includePhysicalResistance)
        return 0;
    return leveledValue(baseResistance, resistancePerLevel, level);
}

int MonsterBaseInfo::getAttribute(int attribute, int level) const
{
    // The attribute is an index counted from strength, as readAttributeCurves stores it, not a
    // stat number.
    if (attribute < 0 || attribute >= attributeCount)
        return 0;
    // With base 20 and growth 1.5, level 4 gives 20 + 4 = 24, the 4.5 being cut to 4. Truncating
    // the growth by itself matters when it is negative: growth -0.5 at level 2 leaves 20, where
    // truncating the whole sum would give 19.
    if (level <= 1)
        return baseAttributes[attribute];
    // Only the growth is truncated; the base is already whole.
    return saturatedInt(static_cast<long long>(baseAttributes[attribute]) +
                        leveledValue(0.0f, attributeGrowth[attribute], level));
}

// ---- MonsterType ----

bool MonsterType::load(DatabaseEntry* source)
{
    // Stays null until the last step, so a type whose load failed has no entry and getEntryName
    // returns an empty string for it.
    entry = nullptr;
    if (!source)
        return false;
    readEntryFields(source, *this, typeFields);

    const String archetypeKey = source->getString("Archetype");
    // Archetypes must already be known to the rules here. The pointer is overwritten even on
    // failure, which is why the getters below test it for null.
    archetype = gGameRules ? gGameRules->findMonsterArchetype(archetypeKey) : nullptr;
    if (!archetype) {
        // Every creature reads its archetype: a type without one cannot be
        // used, but the rest of the pack still can.
        logError(formatString("Missing monster archetype %s in %s!\n", archetypeKey.c_str(),
                              source->getName().c_str()));
        return false;
    }
    // Must follow the first pass: the archetype keeps only ordinary types, and the rarity that
    // decides this was read there.
    archetype->addMonsterType(this);
    readEntryFields(source, *this, linkedTypeFields);
    entry = source;
    return true;
}

// Can be run again, since the list is rebuilt and the other links are overwritten. The names are
// kept, so running it after breakMonsterTypeLinkCycles brings the removed links back.
void MonsterType::link()
{
    if (!gGameRules)
        return;
    uniqueVersions.clear();
    // Unknown names are logged and skipped, so uniqueVersions may be shorter than
    // uniqueVersionNames and the two must not be indexed together.
    for (const String& versionName : uniqueVersionNames) {
        if (MonsterType* version = gGameRules->findMonsterType(versionName))
            uniqueVersions.push_back(version);
        else
            logError(formatString("Unknown monster type %s!\n", versionName.c_str()));
    }
    // An empty name means no link and is not looked up. Unlike the unique versions, a failed
    // lookup of these single links is not logged.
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
    // Guards the array index, since the difficulty comes from the world and not from this code.
    if (!gGameRules || difficulty < 0 || difficulty >= WorldDifficultyLevelCount)
        return 0;
    return gGameRules->difficultyMonsterLevelStart[difficulty];
}

// The stored bound raised for the world's difficulty. Both the bound and the
// tier's start come from data, so the sum saturates instead of overflowing:
// a bound written as int's end keeps meaning "every level".
int applyWorldDifficulty(int level)
{
    int difficulty = gWorldDifficultySource ? gWorldDifficultySource->getWorldDifficulty() : 0;
    if (difficulty == WorldDifficultyLevelNormal)
        return level;
    int offset = gWorldDifficultySource->getMonsterLevelOffset();
    // Less 1 because levels count from 1: with a tier start of 51, level 1 becomes 51 and level 10
    // becomes 60.
    long long raise = static_cast<long long>(getDifficultyLevelStart(difficulty)) - 1;
    // On the ultimate tier an offset above 24 replaces the raise taken from the table instead of
    // adding to it: 25 to 49 gives 124, 50 to 74 gives 149, and 75 or more gives 174. With offset
    // 60, level 10 becomes 159.
    if (difficulty == WorldDifficultyLevelUltimate && offset > 24)
        raise = offset >= 75 ? 174 : offset >= 50 ? 149 : 124;
    return saturatedInt(level + raise);
}

} // namespace

// Passing false returns the bound as stored. Compare it with getMaxLevel only when passing true,
// because that one applies the difficulty every time.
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
    // Zero or less counts as not given, so a type cannot use 0 to switch off a chance its
    // archetype sets.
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
    // The type's own faction wins. Without an archetype the empty name is returned as it is.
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
    // The draw needs at least one candidate. A version listed twice in the data holds two places
    // in it.
    if (uniqueVersions.empty())
        return nullptr;
    return uniqueVersions[randomInt(static_cast<int>(uniqueVersions.size()), 0)];
}

MonsterType* MonsterType::getOrdinaryType()
{
    // A boss counts as its own ordinary type here, although readOrdinaryName also gives it a name
    // from its Base entry.
    if (!isUnique() && !isLegend())
        return this;
    if (!entry || !entry->getBase() || !gGameRules)
        return nullptr;
    // Goes by the Base entry's id rather than its name. The result is null when the type has no
    // entry, no Base entry or there are no rules.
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
    // Another slot type, a negative index or one past the end gives an empty string, so callers
    // need not know the list's length.
    if (!list || index < 0 || index >= static_cast<int>(list->size()))
        return String();
    return (*list)[index];
}

String MonsterType::getEntryName() const
{
    return entry ? entry->getName() : String();
}

namespace {

// The member pointer lets one loop walk all three kinds of link; the key only names the link in
// the log.
struct LinkKind {
    const char* key;
    MonsterType* MonsterType::*link;
};

// Each kind is followed separately. A parent and a child that point at each other through
// different links are therefore not a loop.
const LinkKind chainLinks[] = {
    {"ParentMonsterType", &MonsterType::parent},
    {"ChildMonsterType", &MonsterType::child},
    {"BaseMonsterType", &MonsterType::baseType},
};

} // namespace

// Run after link, which sets the pointers. Afterwards, following one kind of link from any type in
// the list ends at null.
void breakMonsterTypeLinkCycles(const Array<MonsterType*>& types)
{
    for (const LinkKind& kind : chainLinks) {
        // The order of the list decides which link goes: for A to B to A, starting at A removes
        // B's link, and starting at B removes A's.
        for (MonsterType* start : types) {
            std::set<const MonsterType*> seen;
            for (MonsterType* at = start; at; at = at->*kind.link) {
                // Inserted before the test so that a type linking to itself is caught on the first
                // step.
                seen.insert(at);
                MonsterType* next = at->*kind.link;
                // For A to B to C to B, the walk reaches C, finds B already seen and clears C's
                // link, leaving A to B to C. The link that closes the loop is cut, and the path
                // leading into it stays.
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
