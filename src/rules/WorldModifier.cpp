/*
 * Reads world modifiers from database entries, cleans their values, and applies them to numbers
 * and chances on request. A field table drives the read; then parallel lists are checked for equal
 * length and their values for range. The methods that apply chances rely on this, since they index
 * two lists with one counter. New modifiers are copied from the record the rules hold, when there
 * is one. Before one is added, a temporary candidate is compared with the modifiers already
 * present at its level index.
 */
#include "rules/WorldModifier.h"

#include <cmath>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/LogSystem.h"
#include "rules/GameRules.h"

namespace {

// Indexed by ModifiedNumberType, so the order must follow the enum: a swapped pair would load each
// value into the other's slot. Each name also ends a data key. A new enum value without a name
// here would leave a null pointer at the end.
const char* const numberTypeNames[ModifiedNumberCount] = {
    "WeatherFront",
    "MonsterIdleSound",
    "GroundTraps",
    "Quests",
    "Events",
    "TownAttack",
    "Gargoyles",
    "ObjectTraps",
    "Locks",
    "Money",
    "Technology",
    "Chests",
    "Objects",
    "Lightning",
    "Tornado",
    "EntityLighting",
    "WorldLighting",
    "CursedItemTries",
    "QuestEventTime",
    "RespawnTime",
    "Experience",
    "Monsters",
    "MonsterRarity",
    "StartingQuests",
    "NpcKilledReputationChange",
    "QuestFailedReputationChange",
    "BaseAggressionRange",
    "NpcMoney",
    "CovenantMoney",
    "BanishReputation",
    "AmbientObjectChance",
    "PositiveReputationChange",
    "ReputationFight",
    "ActivityTime",
    "LeadershipQuests",
};

// Factors and changes come from data: NaN and infinities are refused (0,
// no change) rather than spread through every modified number.
void readNumberArray(float (&values)[ModifiedNumberCount], const DatabaseEntry* entry, const char* stem)
{
    for (int i = 0; i < ModifiedNumberCount; ++i) {
        // Reset first, so a null entry leaves the whole array at no change. Otherwise the key is
        // the stem plus the name: index 3 with "ModifiedNumberMult" reads
        // "ModifiedNumberMultQuests".
        values[i] = 0.0f;
        if (entry)
            values[i] =
                readBoundedFloat(entry, (String(stem) + numberTypeNames[i]).c_str(), 0.0f, FloatRange{});
    }
}

void readNumberFactors(WorldModifier& modifier, const DatabaseEntry* entry, const char* key)
{
    // The key from the field table serves as a stem here, not as a complete key.
    readNumberArray(modifier.numberFactors, entry, key);
}

void readNumberChanges(WorldModifier& modifier, const DatabaseEntry* entry, const char* key)
{
    readNumberArray(modifier.numberChanges, entry, key);
}

// One element per name, null when no entry matches (of typeOnly when set).
void readEntryNames(Array<DatabaseEntry*>& out, const DatabaseEntry* entry, const char* key,
                    DatabaseEntryType type)
{
    out.clear();
    if (!entry)
        return;
    Array<String> names;
    entry->getStringList(key, names);
    for (const String& name : names) {
        DatabaseEntry* found = nullptr;
        if (gDatabase && !name.empty()) {
            found = gDatabase->findEntry(name, String(), type);
            // The type of the result is checked again, because the name may belong to an entry of
            // another type. DbTypeNone accepts whatever was found.
            if (found && type != DbTypeNone && gDatabase->getEntryType(found) != type)
                found = nullptr;
        }
        // A null is pushed too, so this list keeps step with its chance list. Dropping it would
        // make the lengths differ, and checkPair would then empty both.
        out.push_back(found);
    }
}

void readActivities(WorldModifier& modifier, const DatabaseEntry* entry, const char* key)
{
    readEntryNames(modifier.activities, entry, key, DbTypeActivity);
}

void readAmbientObjects(WorldModifier& modifier, const DatabaseEntry* entry, const char* key)
{
    readEntryNames(modifier.ambientObjectTypes, entry, key, DbTypeNone);
}

void readNpcTypes(WorldModifier& modifier, const DatabaseEntry* entry, const char* key)
{
    // Cleared before the null check, so reading again neither adds to old values nor keeps them.
    modifier.disallowedNpcTypesOnStart.clear();
    if (!entry)
        return;
    Array<String> names;
    entry->getStringList(key, names);
    for (const String& name : names)
        modifier.disallowedNpcTypesOnStart.push_back(gNpcTypeNames.nameToNum(name));
}

// Plain factors scale weights and prices and are divided out again when the
// modifier goes: they must be 0 (no change) or positive, with a finite
// reciprocal.
constexpr float minFactor = 1.0e-6f;
// The reciprocal of minFactor, so dividing by an accepted nonzero factor scales by at most a
// million, just as multiplying does.
constexpr float maxFactor = 1.0e6f;
const FloatRange factorRange{0.0f, maxFactor};

bool isUsableFactor(float value)
{
    // NaN fails each of these comparisons, so it is refused without a test of its own.
    return value == 0.0f || (value >= minFactor && value <= maxFactor);
}

// A factor list element that is negative, not finite or too small to divide
// by becomes 0 (skipped, or a zero weight) with one warning.
void checkFactors(Array<float>& factors, const char* key, const DatabaseEntry* entry)
{
    for (float& factor : factors) {
        if (isUsableFactor(factor))
            continue;
        logWarning(formatString("%s %s: factor %g refused\n", entry->getName().c_str(), key,
                                static_cast<double>(factor)));
        factor = 0.0f;
    }
}

// A signed bonus must be finite; otherwise it counts as no bonus.
void checkBonuses(Array<float>& bonuses, const char* key, const DatabaseEntry* entry)
{
    for (float& bonus : bonuses) {
        // The size limit matters as well as finiteness: bonusToFactor turns 1e6 into about 1e6 and
        // -1e6 into about 1e-6, so the resulting multiplier stays within reach of the plain factor
        // limits.
        if (std::isfinite(bonus) && std::fabs(bonus) <= maxFactor)
            continue;
        logWarning(formatString("%s %s: bonus refused\n", entry->getName().c_str(), key));
        bonus = 0.0f;
    }
}

// Each row ties a data key to a member or to one of the readers above. Rows for parallel lists
// know nothing of each other, so their lengths can be compared only after the whole table has run.
const EntryField<WorldModifier> modifierFields[] = {
    field::integer("MaxCopiesOfSelf", &WorldModifier::maxCopies),
    field::list("IncompatibleModifier", &WorldModifier::incompatibleModifiers),
    field::integer("MinPlayerLevel", &WorldModifier::minPlayerLevel),
    // Added to a count of picks still to make; a selection never draws more
    // than 100 times, so larger values change nothing but could overflow.
    field::integer("NumModifiersChange", &WorldModifier::modifierCountChange, 0,
                   IntRange{-100, 100, OutOfRange::Clamp}),
    field::custom<WorldModifier>("ModifiedNumberMult", readNumberFactors),
    field::custom<WorldModifier>("ModifiedNumberChange", readNumberChanges),
    field::custom<WorldModifier>("ModifiedActivityName", readActivities),
    field::list("ModifiedActivityChanceMult", &WorldModifier::activityChanceBonuses),
    field::list("MonsterArchetype", &WorldModifier::monsterArchetypes),
    field::list("MonsterChanceMult", &WorldModifier::monsterChanceFactors),
    field::list("ObjectType", &WorldModifier::objectTypes),
    field::list("ObjectChanceMult", &WorldModifier::objectChanceFactors),
    field::custom<WorldModifier>("AmbientObjectType", readAmbientObjects),
    field::list("AmbientObjectChanceMult", &WorldModifier::ambientObjectChanceBonuses),
    field::list("EnhancementType", &WorldModifier::enhancementTypes),
    field::list("EnhancementChanceMult", &WorldModifier::enhancementChanceFactors),
    field::list("QuestType", &WorldModifier::questTypes),
    field::list("QuestExtraChance", &WorldModifier::questExtraChances),
    field::list("EventType", &WorldModifier::eventTypes),
    field::list("EventExtraChance", &WorldModifier::eventExtraChances),
    field::flag("Secret", &WorldModifier::secret),
    // A negative price factor would turn prices negative: refused (0 keeps
    // prices as they are).
    field::real("FoodPriceMult", &WorldModifier::foodPriceFactor, 0.0f, factorRange),
    field::real("DrinkPriceMult", &WorldModifier::drinkPriceFactor, 0.0f, factorRange),
    field::real("ItemPriceMult", &WorldModifier::itemPriceFactor, 0.0f, factorRange),
    field::custom<WorldModifier>("DisallowNpcTypeOnStart", readNpcTypes),
    field::flag("PreventsHighStressQuests", &WorldModifier::preventsHighStressQuests),
    field::flag("World", &WorldModifier::forWorld),
    field::flag("Level", &WorldModifier::forLevel),
    field::real("SpawnChance", &WorldModifier::spawnChance, 0.0f, FloatRange{}),
};

// Parallel lists of unequal length are both emptied: no element may be
// paired with the wrong chance.
template <class A, class B>
void checkPair(A& names, B& values, const char* message, const DatabaseEntry* entry)
{
    // Lengths 3 and 2 lose all five elements. Two absent lists are equal at zero and pass without
    // a message.
    if (names.size() == values.size())
        return;
    logPrint(formatString(message, entry->getName().c_str()));
    names.clear();
    values.clear();
}

// Looks in one direction only, so isCompatible calls it once for each side.
bool listsName(const WorldModifier& modifier, const String& name)
{
    for (const String& listed : modifier.incompatibleModifiers)
        if (listed.size() == name.size() && listed.compareNoCase(name) == 0)
            return true;
    return false;
}

// Makes a positive multiplier of a signed bonus: 0.25 gives 1.25, and -0.25 gives 1 / 1.25 = 0.8,
// so the two cancel out. In the negative branch the divisor is above 1, so it cannot reach zero.
float bonusToFactor(float bonus)
{
    return bonus >= 0.0f ? 1.0f + bonus : 1.0f / (1.0f - bonus);
}

} // namespace

const EnumNames<ModifiedNumberType>& getModifiedNumberTypeNames()
{
    // The lambda runs once, and later calls return the same table by reference.
    static const EnumNames<ModifiedNumberType> names = [] {
        EnumNames<ModifiedNumberType> table;
        table.setup("ModifiedChanceType", ModifiedNumberCount, ModifiedNumberWeatherFront);
        for (int i = 0; i < ModifiedNumberCount; ++i)
            table.set(static_cast<ModifiedNumberType>(i), numberTypeNames[i]);
        return table;
    }();
    return names;
}

DatabaseEntry* WorldModifier::findEntry(const String& name)
{
    if (!gDatabase || name.empty())
        return nullptr;
    DatabaseEntry* entry = gDatabase->findEntry(name, String(), DbTypeWorldModifier);
    if (!entry || gDatabase->getEntryType(entry) != DbTypeWorldModifier)
        return nullptr;
    return entry;
}

std::unique_ptr<WorldModifier> WorldModifier::create(DatabaseEntry* entry)
{
    // Accepting null here lets canAdd pass on the result of findEntry without a test.
    if (!entry || !gDatabase || gDatabase->getEntryType(entry) != DbTypeWorldModifier)
        return nullptr;
    std::unique_ptr<WorldModifier> modifier;
    if (const WorldModifier* loaded = gGameRules ? gGameRules->worldModifiers.findByEntry(entry) : nullptr) {
        // The copy carries values that were already read and checked, and later changes to it
        // leave the shared record alone.
        modifier = std::make_unique<WorldModifier>(*loaded);
    } else {
        modifier = std::make_unique<WorldModifier>();
        modifier->setDatabaseEntry(entry);
    }
    // No data key sets this, so it is set here for both branches. For a modifier of one level, the
    // index must be assigned after this call.
    modifier->levelIndex = -1;
    return modifier;
}

void WorldModifier::processDatabaseEntry(DatabaseEntry* entry)
{
    readEntryFields(entry, *this, modifierFields);
    // The checks below put the entry's name in their messages and so cannot run without one.
    if (!entry)
        return;
    checkPair(activities, activityChanceBonuses,
              "Activity name count doesn't match activity chance mult in %s", entry);
    checkPair(monsterArchetypes, monsterChanceFactors,
              "Mismatched MonsterArchetype and MonsterChanceMult list size in %s", entry);
    checkPair(objectTypes, objectChanceFactors, "Mismatched ObjectType and ObjectChanceMult list size in %s",
              entry);
    checkPair(ambientObjectTypes, ambientObjectChanceBonuses,
              "Mismatched AmbientObjectType and AmbientObjectChanceMult list size in %s", entry);
    checkPair(enhancementTypes, enhancementChanceFactors,
              "Mismatched EnhancementType and EnhancementChanceMult list size in %s", entry);
    checkPair(questTypes, questExtraChances, "Mismatched QuestType and QuestExtraChance list size in %s",
              entry);
    checkPair(eventTypes, eventExtraChances, "Mismatched EventType and EventExtraChance list size in %s",
              entry);
    // The first three lists are plain factors and the next four are signed bonuses, so the two
    // checks must not be exchanged: checkFactors would zero a valid bonus of -0.5.
    checkFactors(monsterChanceFactors, "MonsterChanceMult", entry);
    checkFactors(objectChanceFactors, "ObjectChanceMult", entry);
    checkFactors(enhancementChanceFactors, "EnhancementChanceMult", entry);
    checkBonuses(activityChanceBonuses, "ModifiedActivityChanceMult", entry);
    checkBonuses(ambientObjectChanceBonuses, "AmbientObjectChanceMult", entry);
    checkBonuses(questExtraChances, "QuestExtraChance", entry);
    checkBonuses(eventExtraChances, "EventExtraChance", entry);
}

// Changes value in place, multiplying before adding. A value of 10 with factor 0.5 and change 2
// becomes 10 * 1.5 + 2 = 17; the other order would give 18.
void WorldModifier::modifyNumber(ModifiedNumberType type, int level, float& value) const
{
    // The range test guards the two arrays indexed below; ModifiedNumberCount itself is refused.
    if (type < 0 || type >= ModifiedNumberCount || !actsOn(level))
        return;
    if (numberFactors[type] != 0.0f)
        value *= bonusToFactor(numberFactors[type]);
    if (numberChanges[type] != 0.0f)
        value += numberChanges[type];
}

void WorldModifier::modifyAmbientObjectChance(const DatabaseEntry* entry, int level, float& chance) const
{
    if (!entry || !actsOn(level))
        return;
    for (size_t i = 0; i < ambientObjectTypes.size(); ++i)
        if (ambientObjectTypes[i] == entry)
            chance *= bonusToFactor(ambientObjectChanceBonuses[i]);
}

void WorldModifier::modifyActivityChance(const DatabaseEntry* activity, int level, float& chance) const
{
    if (!activity || !actsOn(level))
        return;
    for (size_t i = 0; i < activities.size(); ++i) {
        const DatabaseEntry* listed = activities[i];
        // The derivation test starts from the listed activity: asking about a base activity picks
        // up listed ones derived from it, but asking about a derived one does not pick up its
        // listed base. Unmatched names left nulls in the list, hence the first test.
        if (listed && (listed == activity || listed->isDerivedFrom(activity)))
            chance *= bonusToFactor(activityChanceBonuses[i]);
    }
}

// Takes no level and does not consult actsOn, so a caller that cares about the level must ask
// separately.
bool WorldModifier::isNpcTypeDisallowedOnStart(NpcType type) const
{
    for (NpcType listed : disallowedNpcTypesOnStart)
        if (listed == type)
            return true;
    return false;
}

// Here level is a player level; the level index to compare comes from the candidate.
bool WorldModifier::isCompatible(const WorldModifier& candidate, const Array<WorldModifier*>& list, int level)
{
    if (level < candidate.minPlayerLevel)
        return false;
    const DatabaseEntry* entry = candidate.getDatabaseEntry();
    const String name = candidate.getName();
    // Starts at one to count the candidate itself. With maxCopies 2, one copy in the list makes
    // two and passes, while two copies make three and fail.
    int copies = 1;
    for (const WorldModifier* other : list) {
        // A candidate for one level is not compared with whole-world modifiers, nor with those of
        // other levels.
        if (!other || other->levelIndex != candidate.levelIndex)
            continue;
        // Copies are recognised by their shared entry, not by name. They skip the name lists, so a
        // modifier that lists itself as incompatible is still limited by its copy count alone.
        if (other->getDatabaseEntry() != entry) {
            if (listsName(candidate, other->getName()) || listsName(*other, name))
                return false;
        } else if (++copies > (candidate.maxCopies < 1 ? 1 : candidate.maxCopies)) {
            return false; // 0 and 1 both allow one copy
        }
    }
    return true;
}

bool WorldModifier::canAdd(const String& name, const Array<WorldModifier*>& list, int level)
{
    // The candidate lives only for this call. As create gives it level index -1, only modifiers in
    // the list whose index is also -1 can stand in its way.
    std::unique_ptr<WorldModifier> candidate = create(findEntry(name));
    return candidate && isCompatible(*candidate, list, level);
}

void loadWorldModifierList(DefinitionList<WorldModifier>& list)
{
    list.load(gDatabase, DbTypeWorldModifier, [](WorldModifier& modifier, DatabaseEntry* entry, int) {
        modifier.setDatabaseEntry(entry);
        // No entry is turned away here, whatever its contents.
        return true;
    });
}
