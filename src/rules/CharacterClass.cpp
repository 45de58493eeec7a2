/*
 * Loads a character class and answers what it grants: stats from attributes, skill trees,
 * equipment slots and a text comparing it with another class. Loading fills the plain fields from
 * a table, then resolves names to indices or pointers through the database and the game rules, so
 * whatever a class refers to must be loaded before it. The queries work on that stored data. Those
 * that need a live creature or an item go through the function pointers in gCharacterClassHooks
 * and have a fixed answer for when a hook is unset.
 */
#include "rules/CharacterClass.h"

#include <cmath>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "core/Stats.h"
#include "rules/GameRules.h"
#include "rules/SkillTree.h"
#include "rules/StatNames.h"

namespace {

// CharacterStat of the first base attribute (Strength) and of the first
// chosen skill tree ("SkillTree1").
constexpr int firstAttributeStat = 6;
constexpr int firstChosenTreeStat = 118;
// Limits how many leading tree positions getSkillTree may take from a creature's stats, whatever
// playerChosenSkillTrees says.
constexpr int chosenTreeSlots = 2;

// Rounds down for negative values as well: 5.25 gives 5, and -2.5 gives -3 where a bare cast would
// give -2.
int floorToInt(float value)
{
    return static_cast<int>(std::floor(value));
}

// Turns a 0-based attribute index into its stat name: index 0 is stat 6. The same name ends the
// "Base..." keys, so the stat names and the data keys have to agree.
String attributeName(int i)
{
    return characterStatNumToName(firstAttributeStat + i, false);
}

DatabaseEntry* findTypedEntry(const String& name, DatabaseEntryType type)
{
    if (name.empty() || !gDatabase)
        return nullptr;
    return gDatabase->findEntry(name, String(), type);
}

// Gives -1 for an empty or unmatched name and when there are no game rules, so users of the hull
// fields must expect it.
int findHull(const String& name)
{
    DatabaseEntry* entry = findTypedEntry(name, DbTypeHull);
    return entry && gGameRules ? gGameRules->findHullIndex(entry) : -1;
}

// The data gives the strength bonus in percent.
void readDamageMultPerStr(CharacterClass& characterClass, const DatabaseEntry* entry, const char* key)
{
    // A key value of 2 is stored as 0.02. getBonusText divides the other class's value in the same
    // way before it compares the two.
    characterClass.damageMultPerStr = entry ? entry->getFloat(key, 0.0f) / 100.0f : 0.0f;
}

// "" gives palette black.
template <Color CharacterClass::*member>
void readColor(CharacterClass& characterClass, const DatabaseEntry* entry, const char* key)
{
    // The member is a template argument, so each colour gets a function of its own with the
    // signature a table row expects.
    characterClass.*member = getColorByName(entry ? entry->getString(key) : String());
}

// Plain keys: one row per key, the field it fills.
const EntryField<CharacterClass> classFields[] = {
    field::text("Name", &CharacterClass::name),
    field::text("Desc", &CharacterClass::desc),
    field::custom<CharacterClass>("DamageMultPerStr", readDamageMultPerStr),
    field::custom<CharacterClass>("PowerColor", readColor<&CharacterClass::powerColor>),
    field::custom<CharacterClass>("DecreasingPowerColor", readColor<&CharacterClass::decreasingPowerColor>),
    field::entry("Covenant", &CharacterClass::covenantEntry, DbTypeCovenant),
    field::real("CrushingBlowPerStr", &CharacterClass::crushingBlowPerStr),
    field::real("AttackPerDex", &CharacterClass::attackPerDex),
    field::real("DeepWoundsPerDex", &CharacterClass::deepWoundsPerDex),
    field::real("MagicCrushingBlowPerDex", &CharacterClass::magicCrushingBlowPerDex),
    field::real("StaminaPerVit", &CharacterClass::staminaPerVit),
    field::real("CriticalPerInt", &CharacterClass::criticalPerInt),
    field::real("PerceptionPerInt", &CharacterClass::perceptionPerInt),
    field::real("HealthRegenPerSpr", &CharacterClass::healthRegenPerSpr),
    field::real("ResistancePerSpr", &CharacterClass::resistancePerSpr),
    field::real("AttackPerSpr", &CharacterClass::attackPerSpr),
    field::real("DefensePerDex", &CharacterClass::defensePerDex),
    field::real("HealthPerVit", &CharacterClass::healthPerVit),
    field::real("HealthRegenPerVit", &CharacterClass::healthRegenPerVit),
    field::real("PowerPerInt", &CharacterClass::powerPerInt),
    field::real("PowerRegenPerInt", &CharacterClass::powerRegenPerInt),
    field::real("PowerPerSpr", &CharacterClass::powerPerSpr),
    field::real("PowerRegenPerSpr", &CharacterClass::powerRegenPerSpr),
    field::real("PowerRegenFromUnusedPowerLoad", &CharacterClass::powerRegenFromUnusedPowerLoad),
    field::real("PowerGainOnHit", &CharacterClass::powerGainOnHit),
    field::real("PowerGainOnCriticalHit", &CharacterClass::powerGainOnCriticalHit),
    field::real("PowerGainOnCrushingBlow", &CharacterClass::powerGainOnCrushingBlow),
    field::real("PowerGainOnDeepWounds", &CharacterClass::powerGainOnDeepWounds),
    field::real("PowerGainOnDamage", &CharacterClass::powerGainOnDamage),
    field::real("PowerGainOnBlockOrParry", &CharacterClass::powerGainOnBlockOrParry),
    field::real("PowerGainOnKill", &CharacterClass::powerGainOnKill),
    field::real("PowerRegenOutsideCombat", &CharacterClass::powerRegenOutsideCombat),
    field::flag("CanRegenPower", &CharacterClass::canRegenPower),
    field::flag("CanDrainPower", &CharacterClass::canDrainPower),
    field::flag("MaxPowerOnLevelUp", &CharacterClass::maxPowerOnLevelUp),
    field::integer("MaxPower", &CharacterClass::maxPower),
    field::integer("BasePower", &CharacterClass::basePower),
    field::integer("PowerStart", &CharacterClass::powerStart),
    field::integer("PowerRegen", &CharacterClass::powerRegen),
    field::integer("StrengthPerLevel", &CharacterClass::strengthPerLevel),
    field::integer("DexterityPerLevel", &CharacterClass::dexterityPerLevel),
    field::integer("VitalityPerLevel", &CharacterClass::vitalityPerLevel),
    field::integer("IntelligencePerLevel", &CharacterClass::intelligencePerLevel),
    field::integer("SpiritPerLevel", &CharacterClass::spiritPerLevel),
    field::text("PowerName", &CharacterClass::powerName),
    field::flag("PowerDirection", &CharacterClass::powerDirection),
    field::real("PowerTimer", &CharacterClass::powerTimer),
    field::real("PowerDecay", &CharacterClass::powerDecay),
    field::real("SpecificMissTypePercent", &CharacterClass::specificMissTypePercent),
    field::real("CombatPowerRegenMultiplier", &CharacterClass::combatPowerRegenMultiplier),
    field::real("CombatHealthRegenMultiplier", &CharacterClass::combatHealthRegenMultiplier),
    field::real("CombatShieldsRegenMultiplier", &CharacterClass::combatShieldsRegenMultiplier),
    field::real("BasePowerRegen", &CharacterClass::basePowerRegen),
    field::real("BaseShieldsRegen", &CharacterClass::baseShieldsRegen),
    field::integer("HealthPerLevel", &CharacterClass::healthPerLevel),
    field::text("ModelName", &CharacterClass::modelName),
    field::real("Radius", &CharacterClass::radius),
    field::real("Scale", &CharacterClass::scale),
    field::flag("Male", &CharacterClass::male),
    field::integer("PlayerChosenSkillTrees", &CharacterClass::playerChosenSkillTrees),
    field::integer("StaminaBase", &CharacterClass::staminaBase),
    field::real("StaminaDrain", &CharacterClass::staminaDrain),
    field::real("StaminaRegen", &CharacterClass::staminaRegen),
    field::real("StaminaPauseTime", &CharacterClass::staminaPauseTime),
    field::text("PainSound", &CharacterClass::painSound),
    field::text("RandomNameFile", &CharacterClass::randomNameFile),
};

} // namespace

CharacterClass::CharacterClass()
{
    // Gives the list its full length from the start, so getBaseStat answers 0 for each attribute
    // before an entry is read.
    baseAttributes.assign(attributeCount, 0);
}

void CharacterClass::processDatabaseEntry(DatabaseEntry* entry)
{
    // Returns before anything is reset, so a null entry leaves the earlier values in place.
    if (!entry)
        return;
    readEntryFields(entry, *this, classFields);

    // Reset first, so a reload without a usable base does not keep the old one. The base is found
    // in two steps: the named class entry, then the loaded class whose title is that entry's
    // "Name". If either step fails the index stays -1 and getBaseClassIndex falls back to the
    // class itself.
    baseClassIndex = -1;
    DatabaseEntry* baseEntry = findTypedEntry(entry->getString("BaseClass"), DbTypeClass);
    if (baseEntry && gGameRules) {
        // The registry holds only the classes loaded before this one.
        CharacterClass* base = gGameRules->findCharacterClassByTitle(baseEntry->getString("Name"));
        if (base)
            baseClassIndex = base->index;
    }

    // The skin slot each body location draws on.
    for (int i = 0; i < EquipedLocationCount; ++i)
        surface[i] = entry->getInt("Surface" + equipedLocationNumToName(i), 0);

    // Unknown trees are dropped and the later ones move up: if the second of three names is
    // unknown, the third tree ends at position 1, which is the position getSkillTree uses.
    skillTrees.clear();
    Array<String> names;
    entry->getStringList("SkillTree", names);
    for (const String& treeName : names) {
        SkillTree* tree = gGameRules ? gGameRules->findSkillTree(treeName) : nullptr;
        if (tree)
            skillTrees.push_back(tree);
    }

    // Kept as numbers, which is the form allowsItemRequirement searches for.
    itemRequirements.clear();
    entry->getStringList("ItemRequirement", names);
    for (const String& requirement : names)
        itemRequirements.push_back(itemRequirementNameToNum(requirement));

    // One text per attack sound type, under a key that ends in the type's name. getCombatEffect
    // uses the same number as its index.
    for (int v = 0; v < AttackSoundTypeCount; ++v)
        combatEffect[v] = entry->getString("CombatEffect" + gAttackSoundTypeNames.numToName(static_cast<AttackSoundType>(v)));

    baseAttributes.assign(attributeCount, 0);
    for (int i = 0; i < attributeCount; ++i)
        baseAttributes[i] = entry->getInt("Base" + attributeName(i), 0);

    startingHull = findHull(entry->getString("StartingHull"));
    endingHull = findHull(entry->getString("EndingHull"));

    // Three parallel lists: position j in each describes the same rule, as slot index,
    // availability and required entry name.
    Array<int> slotIndices;
    Array<bool> slotAvailable;
    Array<String> slotTypes;
    entry->getIntList("RaceSpecificEquipSlotIndex", slotIndices);
    entry->getBoolList("RaceSpecificEquipSlotAvailable", slotAvailable);
    entry->getStringList("RaceSpecificEquipSlotType", slotTypes);
    // With unequal lengths there is no telling which values belong together, so all three are
    // dropped and the class loads without slot rules.
    if (slotIndices.size() != slotAvailable.size() || slotIndices.size() != slotTypes.size()) {
        logPrint("RaceSpecificEquipSlot stuff doesn't match\n");
        slotIndices.clear();
        slotAvailable.clear();
        slotTypes.clear();
    }
    equipSlotAvailable.clear();
    raceSpecificEquipEntries.clear();
    // The two arrays are either both empty or both EquipedLocationCount long. Other methods check
    // a slot against one and index the other, so they must be sized together. Slots that no rule
    // names stay available with no required entry.
    if (!slotIndices.empty()) {
        equipSlotAvailable.assign(EquipedLocationCount, true);
        raceSpecificEquipEntries.assign(EquipedLocationCount, nullptr);
    }
    for (size_t j = 0; j < slotIndices.size(); ++j) {
        int slot = slotIndices[j];
        // Skips a slot outside the arrays but keeps the other rules. If a slot is listed twice,
        // the later rule overwrites the earlier one.
        if (slot < 0 || slot >= EquipedLocationCount)
            continue;
        equipSlotAvailable[slot] = slotAvailable[j];
        // An empty or unmatched name stores null, which canUseEquipSlot takes as no demand on the
        // item.
        raceSpecificEquipEntries[slot] = findTypedEntry(slotTypes[j], DbTypeNone);
    }

}

float CharacterClass::getDamageMultFromStrength(int x, float bonus) const
{
    return x * (bonus + damageMultPerStr);
}

// Floors the finished product, not the rate: 7 dexterity at 0.5 + 0.25 per point is 5.25 and gives
// 5. The other methods here that return int round in the same way.
int CharacterClass::getDefenseFromDexterity(int x, float bonus) const
{
    return floorToInt(x * (bonus + defensePerDex));
}

int CharacterClass::getAttackFromDexterity(int x, float bonus) const
{
    return floorToInt(x * (bonus + attackPerDex));
}

int CharacterClass::getHealthFromVitality(int x, float bonus) const
{
    return floorToInt(x * (bonus + healthPerVit));
}

// Takes no bonus, unlike its neighbours; only the class's own rate counts.
float CharacterClass::getHealthRegenFromVitality(int x) const
{
    return x * healthRegenPerVit;
}

int CharacterClass::getPowerFromIntelligence(int x, float bonus) const
{
    return floorToInt(x * (bonus + powerPerInt));
}

float CharacterClass::getPowerRegenFromIntelligence(int x, float bonus) const
{
    return x * (bonus + powerRegenPerInt);
}

int CharacterClass::getPowerFromSpirit(int x, float bonus) const
{
    return floorToInt(x * (bonus + powerPerSpr));
}

float CharacterClass::getPowerRegenFromSpirit(int x, float bonus) const
{
    return x * (bonus + powerRegenPerSpr);
}

float CharacterClass::getResistanceFromSpirit(int x, float bonus) const
{
    return x * (bonus + resistancePerSpr);
}

int CharacterClass::getAttackFromSpirit(int x, float bonus) const
{
    return floorToInt(x * (bonus + attackPerSpr));
}

// An index outside the list reads as 0 instead of failing.
int CharacterClass::getBaseStat(int i) const
{
    return i >= 0 && i < static_cast<int>(baseAttributes.size()) ? baseAttributes[i] : 0;
}

int CharacterClass::getSurface(int i) const
{
    return i >= 0 && i < EquipedLocationCount ? surface[i] : 0;
}

// A class without a base counts as its own base. Only one step is taken: if the base has a base
// too, that one is not followed.
int CharacterClass::getBaseClassIndex() const
{
    return baseClassIndex == -1 ? index : baseClassIndex;
}

const Color& CharacterClass::getPowerColor(bool increasing) const
{
    return increasing ? powerColor : decreasingPowerColor;
}

void CharacterClass::getCombatEffect(int i, String& out) const
{
    if (i < 0 || i >= AttackSoundTypeCount) {
        // Cleared so that a bad index does not leave the caller with text from an earlier call.
        out.clear();
        return;
    }
    out = combatEffect[i];
}

SkillTree* CharacterClass::getSkillTree(int i, const EntityBase* creature) const
{
    // Player-chosen positions come first and need a creature to read the choice from. With one
    // chosen tree, position 0 is looked up through the creature's stat 118 and position 1 comes
    // from the class's own list. A chosen position returns whatever the lookup gives, even null,
    // and does not fall back to that list. Without a creature the class's list answers.
    if (i < chosenTreeSlots && i < playerChosenSkillTrees && creature) {
        int tree = gCharacterClassHooks.getEntityStat
                       ? gCharacterClassHooks.getEntityStat(creature, firstChosenTreeStat + i)
                       : 0;
        return gGameRules ? gGameRules->getSkillTree(tree) : nullptr;
    }
    if (i < 0 || i >= static_cast<int>(skillTrees.size()))
        return nullptr;
    return skillTrees[i];
}

String CharacterClass::getNameWithSkillTrees(const Stats* statistics, int tree1, int tree2) const
{
    if (playerChosenSkillTrees <= 0)
        return name;
    String title;
    for (int i = 0; i < playerChosenSkillTrees; ++i) {
        // The separator stands even when this position's tree is unknown.
        if (i > 0)
            title += " / ";
        // Sources in order: the tree passed by the caller, where -1 means not given, then the
        // stats if they reach that far. The arguments cover only the first two positions; later
        // ones depend on the stats.
        int tree = -1;
        if (i == 0 && tree1 != -1)
            tree = tree1;
        else if (i == 1 && tree2 != -1)
            tree = tree2;
        else if (statistics && firstChosenTreeStat + i < statistics->getSize())
            tree = statistics->get(firstChosenTreeStat + i);
        const SkillTree* skillTree = gGameRules ? gGameRules->getSkillTree(tree) : nullptr;
        if (skillTree)
            title += skillTree->name;
    }
    // With two or more positions the separator alone makes the title non-empty, so the class name
    // comes back here only when a single position yielded no text.
    return title.empty() ? name : title;
}

// An item without a requirement suits any class; otherwise the class must list it. find answers -1
// for a value it does not hold.
bool CharacterClass::allowsItemRequirement(int requirement) const
{
    return requirement == ItemRequirementNone || itemRequirements.find(requirement) != -1;
}

DatabaseEntry* CharacterClass::getRaceSpecificEquipEntry(int group, int slot) const
{
    // A class without slot rules has empty arrays, so any slot ends here with null.
    if (group != equipmentGroup || slot < 0 || slot >= static_cast<int>(equipSlotAvailable.size()))
        return nullptr;
    return raceSpecificEquipEntries[slot];
}

// The checks run from general to specific: equipment group, slot number, whether the class may use
// the item at all, whether the slot is open, and last the entry that the slot demands.
bool CharacterClass::canUseEquipSlot(int group, int slot, const ItemBase* item) const
{
    if (group != equipmentGroup)
        return true;
    if (slot < 0)
        return false;
    // Stands before the array bounds test, so it also applies to classes without slot rules. With
    // no item or no hook it is passed over.
    if (item && gCharacterClassHooks.isItemUsableByClass &&
        !gCharacterClassHooks.isItemUsableByClass(item, getDatabaseEntry()))
        return false;
    // Slots the arrays do not cover are unrestricted, which for a class without slot rules means
    // all of them.
    if (slot >= static_cast<int>(equipSlotAvailable.size()))
        return true;
    if (!equipSlotAvailable[slot])
        return false;
    const DatabaseEntry* required = raceSpecificEquipEntries[slot];
    // Without an item the question is only whether the slot is open, and that is settled by now.
    if (!required || !item)
        return true;
    const DatabaseEntry* itemEntry =
        gCharacterClassHooks.getItemEntry ? gCharacterClassHooks.getItemEntry(item) : nullptr;
    // Accepts the required entry itself or one derived from it. An item whose entry cannot be
    // found, for instance because the hook is unset, is refused.
    return itemEntry && (itemEntry == required || itemEntry->isDerivedFrom(required));
}

// Picks evenly among the filled slots, not among distinct entries: an entry demanded by two slots
// is twice as likely. With none filled it returns null and draws nothing.
DatabaseEntry* CharacterClass::pickRaceSpecificEquipEntry() const
{
    Array<DatabaseEntry*> candidates;
    for (DatabaseEntry* entry : raceSpecificEquipEntries)
        if (entry)
            candidates.push_back(entry);
    if (candidates.empty())
        return nullptr;
    return candidates[randomInt(static_cast<int>(candidates.size()), 0)];
}

String CharacterClass::getBonusText(const DatabaseEntry* base) const
{
    const String heading = "$$ClassBonus$$\n";
    String text = heading;
    if (base) {
        for (int i = 0; i < attributeCount; ++i) {
            String stat = attributeName(i);
            // Attributes are compared as plain differences: 12 here against 10 in the base gives
            // "+2". Equal values add no line.
            int difference = getBaseStat(i) - base->getInt("Base" + stat, 0);
            if (difference != 0)
                text += formatString("  %+d $$%s$$\n", difference, stat.c_str());
        }
        // The key serves twice, for reading the base entry's value and as the label in the text.
        struct Factor {
            const char* key;
            float value;
            bool hundredths; // stored divided by 100, like the class's own value
        };
        const Factor factors[] = {
            {"DamageMultPerStr", damageMultPerStr, true},
            {"DefensePerDex", defensePerDex, false},
            {"HealthPerVit", healthPerVit, false},
            {"PowerPerInt", powerPerInt, false},
            {"PowerRegenPerInt", powerRegenPerInt, false},
            {"AttackPerSpr", attackPerSpr, false},
        };
        for (const Factor& factor : factors) {
            float b = base->getFloat(factor.key, 0.0f);
            if (factor.hundredths)
                b /= 100.0f;
            // Rates are compared as a ratio: 5 against a base of 4 gives "+25%". A base rate of 0
            // or less is left out, since the division needs a positive one. The exact comparison
            // works because both sides were read and scaled in the same way.
            if (b > 0.0f && factor.value != b)
                text += formatString("  %+.0f%% $$%s$$\n", (factor.value / b - 1.0f) * 100.0f, factor.key);
        }
    }
    // These lines do not depend on base, so they appear even when it is null.
    for (const DatabaseEntry* entry : raceSpecificEquipEntries)
        if (entry)
            text += "  $$" + entry->getName() + "Bonus$$\n";
    // Text still equal to the heading means that nothing was added above, so a line saying so
    // follows it.
    if (text == heading)
        text += "$$ClassBonusNone$$";
    return text;
}
