// Look-ups of the game rules' definition lists, the weighted picks over
// them, and the display texts and picks built from the GameSystem lists.
#include "rules/GameRulesLookups.h"

#include <algorithm>
#include <cstdlib>

#include "assets/Database.h"
#include "core/Color.h"
#include "core/RandomGenerator.h"
#include "rules/Attachment.h"
#include "rules/BackgroundDefinition.h"
#include "rules/CharacterClass.h"
#include "rules/CovenantDefinition.h"
#include "rules/Crime.h"
#include "rules/GameRules.h"
#include "rules/Hull.h"
#include "rules/MagicModifier.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "rules/Personality.h"
#include "rules/QuestDefinition.h"
#include "rules/SkillDefinition.h"
#include "rules/SkillTree.h"

namespace {

// Play draws: quests, events, personalities and texts.
constexpr int playStream = 0;
// "Pop": back to the colour before the last code.
constexpr int popColor = 145;

// Bounds-checked access for the index getters below. A negative index or one past the end gives
// null, so a "not found" index of -1 can be handed straight in. The slot itself may also hold
// null, so callers test the result either way.
template <class T> T* at(const Array<T*>& list, int index)
{
    if (index < 0 || index >= static_cast<int>(list.size()))
        return nullptr;
    return list[index];
}

template <class T> T* findByEntry(const Array<T*>& list, const DatabaseEntry* entry)
{
    if (!entry)
        return nullptr;
    for (T* record : list)
        if (record && record->getDatabaseEntry() == entry)
            return record;
    return nullptr;
}

// Hashes first, text only when they agree.
bool entryNameIs(const DatabaseEntry* entry, const String& name, int nameHash)
{
    // The caller computes nameHash once with hashStringNoCase and passes it for each entry, so
    // most mismatches cost one integer comparison. The text comparison is still needed because two
    // different names can share a hash. A null entry matches nothing.
    return entry && entry->getNameHash() == nameHash && entry->getName().compareNoCase(name) == 0;
}

String randomElement(const Array<String>& list)
{
    // Answered before the draw, so randomInt is not asked to choose among zero elements.
    if (list.empty())
        return String();
    return list[randomInt(static_cast<int>(list.size()), playStream)];
}

// A name drawn by weight among the positions that take part (all of them
// when `part` is empty); "" when the weights of those add up to nothing.
String pickWeightedName(const Array<String>& names, const Array<float>& weights, const Array<bool>& part)
{
    // A name without a weight, or a weight without a name, takes no part; cutting to the shorter
    // list keeps both reads below in range.
    size_t count = std::min(names.size(), weights.size());
    // Positions left out keep weight 0 instead of being removed, so the drawn index still fits
    // `names`. With weights 2, 3, 5 and the middle one left out, `used` is 2, 0, 5 and the sum 7;
    // a draw of 2 passes the first two totals (2 and 2) and lands on index 2.
    Array<float> used(count, 0.0f);
    float sum = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        // An empty `part` switches the filter off; a `part` shorter than the names leaves out the
        // positions it doesn't reach.
        if (!part.empty() && (i >= part.size() || !part[i]))
            continue;
        used[i] = weights[i];
        sum += weights[i];
    }
    // Written as a negated comparison so that a NaN sum is turned away as well as zero or a
    // negative one.
    if (!(sum > 0.0f))
        return String();
    int index = findWeightedIndex(used, randomFloat(sum, playStream));
    // If the draw isn't below the running total at any position, the index is -1 and must not
    // reach `names`.
    return index < 0 ? String() : names[index];
}

String coloredName(int color, const String& name)
{
    // The pop code after the name keeps the colour from running on into text that is appended
    // later.
    return getColorCode(color) + name + getColorCode(popColor);
}

// The type must not be null; spawnsAtLevel checks that before calling. A filter value outside the
// three cases admits every rarity.
bool admitsRarity(const MonsterType* type, int filter)
{
    switch (filter) {
    case MonsterRarityNormal:
        return !type->isUnique() && !type->isLegend();
    case MonsterRarityUnique:
        return type->isUnique();
    case MonsterRarityLegend:
        return type->isLegend();
    default:
        return true;
    }
}

// The single test behind countMonsterTypesForLevel and getMonsterTypeForLevel. Both must keep
// using it, or the count and the n-th pick would disagree about which types belong to a level.
bool spawnsAtLevel(const MonsterType* type, int level, int filter)
{
    if (!type || !admitsRarity(type, filter))
        return false;
    const MonsterArchetype* archetype = type->archetype;
    // A type without an archetype, an NPC, or one whose init or spawn chance isn't above zero
    // doesn't spawn by level. The negated comparisons also drop a NaN chance.
    if (!archetype || archetype->npc || !(archetype->initChance > 0.0f) || !(archetype->spawnChance > 0.0f))
        return false;
    // Both ends are inclusive: a type with levels 5 to 10 qualifies at 5 and at 10, but not at 11.
    return type->getMinLevel(true) <= level && type->getMaxLevel() >= level;
}

} // namespace

int findWeightedIndex(const Array<float>& weights, float r)
{
    float total = 0.0f;
    for (size_t i = 0; i < weights.size(); ++i) {
        total += weights[i];
        // The strict comparison gives each entry the range from the total before it up to, but not
        // including, the total after it. With weights 1, 3, 2 and r = 1, the total 1 is not above
        // 1, then 4 is, so index 1 is returned. For r of zero or more, an entry of weight 0 can't
        // be the one that stops the loop.
        if (total > r)
            return static_cast<int>(i);
    }
    return -1;
}

// ---- By index ----

SkillDefinition* GameRules::getSkillDefinition(int index) const { return at(skillDefinitions, index); }
SkillTree* GameRules::getSkillTree(int index) const { return at(skillTrees, index); }
CharacterClass* GameRules::getCharacterClass(int index) const { return at(characterClasses, index); }
int GameRules::getNumCharacterClasses() const { return static_cast<int>(characterClasses.size()); }
CovenantDefinition* GameRules::getCovenantDefinition(int index) const { return at(covenantDefinitions, index); }
int GameRules::getNumCovenantDefinitions() const { return static_cast<int>(covenantDefinitions.size()); }
CovenantTrait* GameRules::getCovenantTrait(int index) const { return at(covenantTraits, index); }
int GameRules::getNumCovenantTraits() const { return static_cast<int>(covenantTraits.size()); }
MonsterBaseInfo* GameRules::getMonsterBaseInfo(int classIndex) const { return at(monsterBaseInfos, classIndex); }
Hull* GameRules::getHull(int index) const { return at(hulls, index); }
MonsterArchetype* GameRules::getMonsterArchetype(int index) const { return at(monsterArchetypes, index); }
int GameRules::getNumMonsterArchetypes() const { return static_cast<int>(monsterArchetypes.size()); }

String GameRules::getFontName(int font) const
{
    // An unknown font falls back to font 0 instead of failing.
    if (font < 0 || font >= FontTypeCount)
        font = 0;
    // The bound is checked again because the list can be shorter than FontTypeCount; if it is
    // empty, even font 0 gives "".
    return font < static_cast<int>(fontNames.size()) ? fontNames[font] : String();
}

// ---- By database entry ----

CovenantDefinition* GameRules::findCovenantDefinition(const DatabaseEntry* entry) const
{
    return covenantDefinitions.findByEntry(entry);
}

Crime* GameRules::findCrime(const DatabaseEntry* entry) const { return crimes.findByEntry(entry); }
BackgroundDefinition* GameRules::findBackground(const DatabaseEntry* entry) const { return backgrounds.findByEntry(entry); }
MagicModifier* GameRules::findMagicModifier(const DatabaseEntry* entry) const { return magicModifiers.findByEntry(entry); }
QuestDefinition* GameRules::findQuestDefinition(const DatabaseEntry* entry) const
{
    return questDefinitions.findByEntry(entry);
}

int GameRules::findHullIndex(const DatabaseEntry* entry) const { return hulls.indexOfEntry(entry); }

// Goes through the bounds check of getHull, so an index outside the list comes back as null.
Hull* GameRules::findHull(const DatabaseEntry* entry) const { return getHull(findHullIndex(entry)); }

MonsterType* GameRules::findMonsterTypeByEntry(int entryId) const
{
    // While there is no database, the look-up goes on with a null entry instead of dereferencing
    // gDatabase.
    return monsterTypes.findByEntry(gDatabase ? gDatabase->getEntry(entryId) : nullptr);
}

// ---- By entry name, exact ----

Attachment* GameRules::findAttachment(const String& name) const { return attachments.findByName(name); }
SkillTree* GameRules::findSkillTree(const String& name) const { return findByName(skillTrees, name); }

// ---- By name, ignoring case ----

MonsterType* GameRules::findMonsterType(const String& name) const
{
    return monsterTypes.findByName(name);
}

int GameRules::getSkillDefinitionIndex(const String& name) const
{
    // Hashed once ahead of the loop; entryNameIs compares this value with each entry's own hash.
    int hash = hashStringNoCase(name);
    for (size_t i = 0; i < skillDefinitions.size(); ++i)
        if (skillDefinitions[i] && entryNameIs(skillDefinitions[i]->getDatabaseEntry(), name, hash))
            return static_cast<int>(i);
    // -1 is distinct from every valid index, and findSkillDefinition relies on getSkillDefinition
    // turning it into null.
    return -1;
}

SkillDefinition* GameRules::findSkillDefinition(const String& name) const
{
    return getSkillDefinition(getSkillDefinitionIndex(name));
}

CharacterClass* GameRules::findCharacterClass(const String& name) const
{
    return characterClasses.findByName(name);
}

int GameRules::getCharacterClassIndex(const String& name) const
{
    const CharacterClass* characterClass = findCharacterClass(name);
    // An unknown name gives 0, which is also a valid class index. A caller that must tell the two
    // apart should use findCharacterClass and test for null.
    return characterClass ? characterClass->index : 0;
}

// Builds the full title of each class until one matches, so it costs far more than a look-up by
// name. The comparison is against the title with its key markers still in, the form getClassTitle
// returns when `strip` is false.
CharacterClass* GameRules::findCharacterClassByTitle(const String& title) const
{
    for (CharacterClass* characterClass : characterClasses)
        if (characterClass && characterClass->getNameWithSkillTrees(nullptr, -1, -1).compareNoCase(title) == 0)
            return characterClass;
    return nullptr;
}

int GameRules::getCharacterClassIndexByTitle(const String& title) const
{
    const CharacterClass* characterClass = findCharacterClassByTitle(title);
    // As with the look-up by name, an unknown title can't be told from class 0 here.
    return characterClass ? characterClass->index : 0;
}

// Compares the archetypeName field, not the name of the database entry. If several archetypes
// share that name, the first in list order is returned.
MonsterArchetype* GameRules::findMonsterArchetypeByArchetypeName(const String& name) const
{
    for (MonsterArchetype* archetype : monsterArchetypes)
        if (archetype && archetype->archetypeName.compareNoCase(name) == 0)
            return archetype;
    return nullptr;
}

Personality* GameRules::findPersonality(const String& name) const
{
    return personalities.findByName(name);
}

// Several definitions may carry the same type; the first in list order wins.
QuestDefinition* GameRules::findQuestDefinitionByType(QuestType type) const
{
    for (QuestDefinition* quest : questDefinitions)
        if (quest && quest->questType == type)
            return quest;
    return nullptr;
}

// ---- Monster types for a level ----

int GameRules::countMonsterTypesForLevel(int level, int filter) const
{
    int count = 0;
    for (const MonsterType* type : monsterTypes)
        if (spawnsAtLevel(type, level, filter))
            ++count;
    return count;
}

// `n` counts from 0 among the types that countMonsterTypesForLevel counts for the same level and
// filter, so values from 0 to count - 1 give a type and larger ones give null.
MonsterType* GameRules::getMonsterTypeForLevel(int level, int n, int filter) const
{
    if (n < 0)
        return nullptr;
    // The && stops at a type that doesn't fit, so `n` goes down only on a match. With n = 2, the
    // first two matches lower it to 0 and the third is returned.
    for (MonsterType* type : monsterTypes)
        if (spawnsAtLevel(type, level, filter) && n-- == 0)
            return type;
    return nullptr;
}

// Here `filter` is a set of bits that must all be satisfied, unlike the single rarity value of the
// two methods above; 0 applies none of the bit tests. NPC archetypes and spawn chances are not
// looked at.
void GameRules::collectMonsterTypes(int filter, Array<MonsterType*>& out, int minLevel, int maxLevel) const
{
    out.clear();
    for (MonsterType* type : monsterTypes) {
        // Keeps types whose level range overlaps the asked one: levels 5 to 10 pass for 8 to 12,
        // but not for 11 to 12.
        if (type->getMaxLevel() < minLevel || type->getMinLevel(true) > maxLevel)
            continue;
        const MonsterArchetype* archetype = type->archetype;
        const bool special = type->isUnique() || type->isLegend();
        // The guard bit rules out uniques and legends, so combining it with the unique or legend
        // bits yields an empty list.
        if ((filter & MonsterTypeGuard) && (!archetype || !archetype->canBeGuard || special))
            continue;
        if ((filter & MonsterTypeUnique) && !type->isUnique())
            continue;
        if ((filter & MonsterTypeLegend) && !type->isLegend())
            continue;
        if ((filter & MonsterTypeUniqueOrLegend) && !special)
            continue;
        if ((filter & MonsterTypeBoss) && (!archetype || !archetype->canBeBoss))
            continue;
        out.push_back(type);
    }
}

// ---- Fill pairs ----

DatabaseEntry* GameRules::findFillTarget(const DatabaseEntry* source, int itemLevel, float& removeChance) const
{
    if (!source)
        return nullptr;
    // The three lists are read side by side, so only positions present in all of them are
    // considered.
    size_t count = std::min(fillSource.size(), std::min(fillTarget.size(), fillTargetItemLevel.size()));
    int chosen = -1;
    int chosenDifference = 0;
    for (size_t i = 0; i < count; ++i) {
        if (fillSource[i] != source)
            continue;
        // The distance counts both ways, so a target above the wanted level is as good as one
        // equally far below. For level 20 and targets of 10, 25 and 15 the differences are 10, 5
        // and 5, and the second pair is kept.
        int difference = std::abs(fillTargetItemLevel[i] - itemLevel);
        // A tie keeps the earlier pair.
        if (chosen < 0 || difference < chosenDifference || !fillTarget[chosen]) {
            // Besides a smaller difference, a null target in the pair held so far is enough for a
            // later pair of the same source to replace it.
            chosen = static_cast<int>(i);
            chosenDifference = difference;
        }
    }
    if (chosen < 0)
        return nullptr;
    // removeChance is written only when a pair was chosen and has a chance; otherwise the caller's
    // value stays, so it must be initialised before the call.
    if (chosen < static_cast<int>(fillRemoveChance.size()))
        removeChance = fillRemoveChance[chosen];
    return fillTarget[chosen];
}

bool GameRules::isFillSource(const DatabaseEntry* source) const
{
    // Needed only to satisfy the signature; its value is dropped and the answer rests on the
    // returned target alone.
    float removeChance = 0.0f;
    return findFillTarget(source, 0, removeChance) != nullptr;
}

// ---- Random quests, events, variants and personalities ----

namespace {

// One draw covers two groups laid end to end: first the caller's extra entries, then the quest
// list. The member pointer says which chance counts, so quests and events share this code. With
// extraWeight 3 and total 7, a draw of 5 falls past the extras and becomes 2; quest chances 1 and
// 4 give totals 1 and 5, so the second quest is taken.
DatabaseEntry* pickQuestOrEvent(const Array<QuestDefinition*>& quests, float QuestDefinition::*chance,
                                float total, const Array<DatabaseEntry*>& extraEntries,
                                const Array<float>& extraWeights, float extraWeight)
{
    float r = randomFloat(extraWeight + total, playStream);
    if (r < extraWeight) {
        size_t count = std::min(extraEntries.size(), extraWeights.size());
        float running = 0.0f;
        for (size_t i = 0; i < count; ++i) {
            running += extraWeights[i];
            if (running > r)
                return extraEntries[i];
        }
        // extraWeight should be the sum of extraWeights. If the list adds up to less, a draw in
        // the gap ends here with null and does not go on to the quests.
        return nullptr;
    }
    // Shifts the draw so that the quest totals can start from 0.
    r -= extraWeight;
    float running = 0.0f;
    for (const QuestDefinition* quest : quests) {
        if (!quest)
            continue;
        running += quest->*chance;
        if (running > r)
            return quest->getDatabaseEntry();
    }
    return nullptr;
}

} // namespace

DatabaseEntry* GameRules::pickRandomQuest(const Array<DatabaseEntry*>& extraEntries,
                                          const Array<float>& extraWeights, float extraWeight) const
{
    // The total passed here has to equal the sum of randomQuestChance over the list: a larger one
    // makes some draws return null, a smaller one puts the last quests out of reach.
    return pickQuestOrEvent(questDefinitions, &QuestDefinition::randomQuestChance, totalRandomQuestChance,
                            extraEntries, extraWeights, extraWeight);
}

DatabaseEntry* GameRules::pickRandomEvent(const Array<DatabaseEntry*>& extraEntries,
                                          const Array<float>& extraWeights, float extraWeight) const
{
    return pickQuestOrEvent(questDefinitions, &QuestDefinition::randomEventChance, totalRandomEventChance,
                            extraEntries, extraWeights, extraWeight);
}

DatabaseEntry* GameRules::pickQuestVariant(const DatabaseEntry* baseQuest, int level) const
{
    // The base must itself have a quest definition; otherwise there is no variant to pick.
    const QuestDefinition* base = findQuestDefinition(baseQuest);
    if (!base)
        return nullptr;
    Array<const QuestDefinition*> candidates;
    Array<float> weights;
    for (const QuestDefinition* quest : questDefinitions) {
        if (!quest || quest == base || !quest->getDatabaseEntry())
            continue;
        // Only entries whose immediate base is this quest count; a variant derived from another
        // variant is not followed up the chain.
        if (quest->getDatabaseEntry()->getBase() != baseQuest)
            continue;
        if (!(quest->variantChance > 0.0f) || quest->minLevel > level)
            continue;
        candidates.push_back(quest);
        weights.push_back(quest->variantChance);
    }
    // Past this point each weight is above zero, so the sum is too.
    if (candidates.empty())
        return nullptr;
    float sum = 0.0f;
    for (float weight : weights)
        sum += weight;
    int index = findWeightedIndex(weights, randomFloat(sum, playStream));
    return index < 0 ? nullptr : candidates[index]->getDatabaseEntry();
}

Personality* GameRules::pickPersonality(const Array<Personality*>& avoid) const
{
    if (personalities.empty())
        return nullptr;
    // Each attempt draws afresh from all personalities, and the limit keeps the loop finite when
    // `avoid` rules out most or all of them. Null can therefore be returned although a compatible
    // personality exists, so callers must handle it.
    constexpr int tries = 10;
    for (int attempt = 0; attempt < tries; ++attempt) {
        float r = randomFloat(totalPersonalitySpawnChance, playStream);
        Personality* taken = nullptr;
        float running = 0.0f;
        for (Personality* personality : personalities) {
            if (!personality)
                continue;
            running += personality->spawnChance;
            if (running > r) {
                taken = personality;
                break;
            }
        }
        // A draw that lands on no personality uses up one of the tries.
        if (!taken)
            continue;
        bool compatible = true;
        for (const Personality* other : avoid)
            if (Personality::areIncompatible(taken, other)) {
                compatible = false;
                break;
            }
        if (compatible)
            return taken;
    }
    return nullptr;
}

// ---- Texts and picks from the GameSystem lists ----

String GameRules::getCovenantDefinitionNameText(const CovenantDefinition* definition) const
{
    return definition ? coloredName(definition->color, definition->name) : String();
}

String GameRules::getCovenantNameText(const CovenantBase* covenant) const
{
    if (!covenant)
        return String();
    // The hooks are optional. Without them the colour is 0 and the name empty, and the result
    // still carries both colour codes, so only a null covenant gives a truly empty text.
    int color = gCovenantTextHooks.getColor ? gCovenantTextHooks.getColor(covenant) : 0;
    String name = gCovenantTextHooks.getName ? gCovenantTextHooks.getName(covenant) : String();
    return coloredName(color, name);
}

String GameRules::getCovenantShortNameText(const CovenantBase* covenant) const
{
    if (!covenant)
        return String();
    int color = gCovenantTextHooks.getColor ? gCovenantTextHooks.getColor(covenant) : 0;
    String name = gCovenantTextHooks.getShortName ? gCovenantTextHooks.getShortName(covenant) : String();
    return coloredName(color, name);
}

String GameRules::getRandomStartGameText() const { return randomElement(startGameText); }
String GameRules::getRandomWonGameText() const { return randomElement(wonGameText); }
String GameRules::getRandomLostGameText() const { return randomElement(lostGameText); }
String GameRules::getRandomLowHealthStatusEffect() const { return randomElement(lowHealthStatusEffectName); }

String GameRules::pickEarthquakeWeaknessHazard(int hazardLevel) const
{
    // An entry missing its level or its weight takes no part.
    Array<bool> part(earthquakeWeaknessHazardName.size(), false);
    // Sized by the names, with one flag per name. For levels 1, 2, 1 and chances 5, 9, 3, hazard
    // level 1 leaves the weights 5, 0, 3 and a sum of 8.
    for (size_t i = 0; i < part.size(); ++i)
        part[i] = i < earthquakeWeaknessHazardLevel.size() && i < earthquakeWeaknessHazardChance.size() &&
                  earthquakeWeaknessHazardLevel[i] == hazardLevel;
    // pickWeightedName reads an empty `part` as "everything takes part", so an empty name list is
    // answered here first.
    if (part.empty())
        return String();
    return pickWeightedName(earthquakeWeaknessHazardName, earthquakeWeaknessHazardChance, part);
}

String GameRules::pickKarmaNegativeQuest() const
{
    // The empty list switches the filter off, so each name that has a weight can be drawn.
    return pickWeightedName(karmaNegativeQuestName, karmaNegativeQuestChance, Array<bool>());
}

String GameRules::pickKarmaPositiveQuest() const
{
    return pickWeightedName(karmaPositiveQuestName, karmaPositiveQuestChance, Array<bool>());
}
