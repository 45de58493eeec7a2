// The modifier list of an item: which MagicModifier entries it accepts, the
// prefix and suffix words, and the rarity that follows from the number of
// modifiers beyond the definition's own. Nothing here changes the item's
// numbers; applying the modifiers does (ItemModifierApply.cpp).
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "shared/items/ItemBase.h"
#include "shared/items/ItemReading.h"

namespace {

const int PlayStream = 0;

// A modifier's type is its Base entry: all level variants share it. An
// entry without a Base is a type of its own, not one with every other such.
const DatabaseEntry* typeOf(const DatabaseEntry* modifier)
{
    // Two null entries would compare as the same type, so canAddModifierType sorts nulls out
    // before it compares.
    if (!modifier)
        return nullptr;
    return modifier->getBase() ? modifier->getBase() : modifier;
}

// Enemy and friend names go into one list, so a name that is an enemy in one modifier and a friend
// in another also counts as shared. out is emptied once here because both reads fill it.
void enemiesAndFriends(const DatabaseEntry* modifier, Array<String>& out)
{
    out.clear();
    modifier->getStringList("EnemyType", out, false);
    modifier->getStringList("FriendType", out, false);
}

// The 0 for an unknown rarity matches nothing in recomputeRarity, which gets that far only with at
// least one extra modifier.
int randomModifierCount(int rarity)
{
    if (!gGameRules || rarity < 0 || rarity >= ItemRarityCount)
        return 0;
    return gGameRules->getItemRandomMagicModifiers(rarity);
}

} // namespace

// Only the Base part of the durability multiplier is looked at. A modifier that lowers durability,
// or has just a PerLevel part, does not count as one.
bool ItemBase::isDurabilityModifier(const DatabaseEntry* modifier)
{
    return modifier &&
           (modifier->getBool("Unbreakable") || modifier->getFloat("DurabilityMultBase", 0.0f) > 0.0f);
}

bool ItemBase::meetsMagicRequirement(int value) const
{
    if (value == MagicRequirementNone)
        return true;
    // Any item with durability meets this requirement without listing it; every other requirement
    // has to stand in magicRequirements.
    if (value == MagicRequirementDurability && maxDurability > 0)
        return true;
    return std::find(magicRequirements.begin(), magicRequirements.end(), value) != magicRequirements.end();
}

bool ItemBase::acceptsMagicRequirementOf(const DatabaseEntry* modifier) const
{
    if (!modifier)
        return false;
    const String requirementName = modifier->getString("MagicRequirement");
    return meetsMagicRequirement(requirementName.empty() ? MagicRequirementNone
                                                         : magicRequirementNameToNum(requirementName));
}

// Keeps two variants of one type off the same item: the level 5 and level 10 entries of one Base
// exclude each other. The permission to repeat comes from the rules or from the new modifier; a
// flag on the one already held is not asked. That permission lifts the durability rule below as
// well.
bool ItemBase::canAddModifierType(DatabaseEntry* modifier) const
{
    if (!modifier)
        return false;
    const bool durable = isDurabilityModifier(modifier);
    if ((gGameRules && gGameRules->allowDuplicateMagicModifierTypes) || modifier->getBool("AllowDuplicates"))
        return true;
    for (const ItemModifier& held : modifiers) {
        if (!held.entry)
            continue;
        if (typeOf(held.entry) == typeOf(modifier))
            return false;
        // Two durability modifiers exclude each other even when their types differ.
        if (durable && isDurabilityModifier(held.entry))
            return false;
    }
    return true;
}

// Decides whether the modifier may join the list, without changing the item. force leaves out only
// the block of suitability rules; the null, socket, archetype and skill checks hold in either
// case.
bool ItemBase::canAcceptModifier(DatabaseEntry* modifier, bool force) const
{
    if (!modifier)
        return false;
    if (fitsIntoSocket && modifier->getBool("AddsSocket"))
        return false;
    if (!force) {
        if (!modifiersAllowed || !acceptsMagicRequirementOf(modifier))
            return false;
        const String typeName = modifier->getString("ItemTypeRequirement");
        // ItemTypeOther stands for no restriction here, so a modifier without the key fits every
        // item type.
        const int wanted = typeName.empty() ? ItemTypeOther : itemTypeNameToNum(typeName);
        if (wanted != ItemTypeOther && wanted != itemType)
            return false;
        // An item whose durability is its armor plating cannot be made unbreakable.
        if (durabilityTiedToStat == StatArmorPlating && modifier->getBool("Unbreakable"))
            return false;
        if (!canAddModifierType(modifier))
            return false;
    }
    Array<String> incoming;
    enemiesAndFriends(modifier, incoming);
    if (!incoming.empty()) {
        Array<String> held;
        for (const ItemModifier& present : modifiers) {
            if (!present.entry)
                continue;
            // held is emptied by each call, so the comparison sees one present modifier at a time.
            enemiesAndFriends(present.entry, held);
            for (const String& heldName : held)
                if (std::find(incoming.begin(), incoming.end(), heldName) != incoming.end())
                    return false;
        }
    }
    // At most one on-hit, one when-hit and one on-use skill, from the
    // definition or from one modifier.
    const std::pair<const char*, const String*> skills[] = {{"OnHitSkill", &onHitSkillName},
                                                            {"WhenHitSkill", &whenHitSkillName},
                                                            {"OnUseSkill", &onUseSkillName}};
    // The name fields cover the definition's skill and modifiers already applied. The loop over
    // the list is needed for modifiers added but not yet applied, as when setFromRecord adds the
    // whole list first.
    for (const auto& skill : skills) {
        if (modifier->getString(skill.first).empty())
            continue;
        if (!skill.second->empty())
            return false;
        for (const ItemModifier& present : modifiers)
            if (present.entry && !present.entry->getString(skill.first).empty())
                return false;
    }
    return true;
}

// Puts the modifier on the list and updates what depends on the list alone: the words, the rarity,
// the cached prices and, for set and unique items, the level requirement. False means that nothing
// was changed.
bool ItemBase::addModifier(DatabaseEntry* modifier, float quality, bool force)
{
    if (!canAcceptModifier(modifier, force))
        return false;
    // A negative quality asks for a draw. The drawn value is what the list stores, so later
    // applications give the same numbers.
    if (quality < 0.0f)
        quality = randomModifierQuality();
    // A later prefix replaces the word of an earlier one, and suffixes do the same; the counts
    // still include both.
    if (modifier->getBool("Prefix")) {
        ++prefixCount;
        prefixName = modifier->getString("Name");
    } else {
        ++suffixCount;
        suffixName = modifier->getString("Name");
    }
    // Three or more modifiers show neither word.
    if (prefixCount + suffixCount > 2) {
        prefixName.clear();
        suffixName.clear();
    }
    modifiers.push_back({modifier, quality});
    // -1 marks both caches as not computed, which makes getValue and computeGuardTax work them out
    // at the next request.
    cachedValue = cachedGuardTax = -1;
    // Has to follow the push, because the rarity is read from the length of the list.
    recomputeRarity();
    if (isSetOrUnique()) {
        // Requirements only ever rise here. With modifierLevelRequirement at 0.75 a modifier of
        // ItemLevel 20 asks for level 15. This happens before the modifiers are applied in
        // setFromRecord, so the final step scales the raised number.
        levelRequirement = std::max(levelRequirement, modifier->getInt("MinLevel", 0));
        levelRequirement = std::max(levelRequirement, itemreading::floorInt(modifier->getInt("ItemLevel", 0) *
                                                                            modifierLevelRequirement));
    }
    return true;
}

// The first draw picks the half and the second the place in it, so about two in three qualities
// fall below 0.5. A first draw of 0.7 and a second of 0.2 give 0.7. Either path takes two draws
// from the stream.
float ItemBase::randomModifierQuality()
{
    if (randomFloat(1.0f, PlayStream) >= 0.66f)
        return 0.5f + randomFloat(0.5f, PlayStream);
    return randomFloat(0.5f, PlayStream);
}

void ItemBase::recomputeRarity()
{
    // Tomes and food keep their rarity however many modifiers they carry.
    if (itemType == ItemTypeTome || itemType == ItemTypeFood)
        return;
    int own = 0;
    if (entry) {
        Array<String> names;
        entry->getStringList("MagicModifier", names);
        own = static_cast<int>(names.size());
    }
    // With 2 modifiers in the definition and 5 on the item, extra is 3, and the loop looks for a
    // rarity whose count of random modifiers is 3. If none matches, the rarity stays.
    const int extra = static_cast<int>(modifiers.size()) - own;
    if (extra <= 0)
        return;
    // Each step tests the rarity as it is then: a Normal to VeryRare item
    // ends at the lowest rarity whose count matches, a Set or better item is
    // only ever raised.
    for (int r = ItemRarityLegendary; r >= ItemRarityNormal; --r)
        if (extra == randomModifierCount(r) && (!isSetOrUnique() || rarity < r))
            rarity = r;
}

// Takes one modifier off the list. Later modifiers move down by one, so indexes held by a caller
// are stale afterwards.
void ItemBase::removeModifier(int index)
{
    if (index < 0 || index >= static_cast<int>(modifiers.size()))
        return;
    if (const DatabaseEntry* modifier = modifiers[index].entry) {
        if (modifier->getBool("Prefix"))
            --prefixCount;
        else
            --suffixCount;
        // Takes back the socket that applyModifier counted. The other numbers it accumulated are
        // not reversed here.
        if (modifier->getBool("AddsSocket"))
            --emptySocketCount;
    }
    modifiers.erase(modifiers.begin() + index);
    recomputeRarity();
}

// Matches the same entry pointer and exactly the same quality, so the caller must pass the stored
// float and not a recomputed one. Among equal duplicates the first index is returned.
int ItemBase::findModifier(const DatabaseEntry* modifier, float quality) const
{
    for (size_t i = 0; i < modifiers.size(); ++i)
        if (modifiers[i].entry == modifier && modifiers[i].quality == quality)
            return static_cast<int>(i);
    return -1;
}

// -1 means that none is held, while 0 is a real answer for a held modifier without an ItemLevel;
// the first match in the list wins.
int ItemBase::getModifierLevelDerivedFrom(const DatabaseEntry* base) const
{
    for (const ItemModifier& held : modifiers)
        if (held.entry && held.entry->isDerivedFrom(base))
            return held.entry->getInt("ItemLevel", 0);
    return -1;
}

// Walks the ids after the type entry and keeps the last variant not above itemLevel. With variants
// at 5, 10 and 15, an item level of 12 gives the one at 10 and a level of 4 gives null.
DatabaseEntry* ItemBase::getRequiredModifierForLevel(int itemLevel) const
{
    if (!requiredMagicModifierType || !gDatabase)
        return nullptr;
    // The level variants follow their type entry directly, in rising level.
    DatabaseEntry* answer = nullptr;
    const int typeId = requiredMagicModifierType->getId();
    for (int id = typeId + 1;; ++id) {
        DatabaseEntry* variant = gDatabase->getEntry(id);
        // A gap in the ids or an entry with another Base ends the walk, so variants stored behind
        // either are not found.
        if (!variant || variant->getBase() != requiredMagicModifierType)
            break;
        if (variant->getInt("ItemLevel", 0) > itemLevel)
            break;
        answer = variant;
    }
    return answer;
}

// A straight line in the level: a Base of 10 with 2 PerLevel gives 20 at level 5. Each key falls
// back to its own default, and a null modifier uses both.
float ItemBase::getLeveledValue(const DatabaseEntry* modifier, const String& key, int modifierLevel,
                                float defaultBase, float defaultPerLevel)
{
    if (!modifier)
        return defaultBase + modifierLevel * defaultPerLevel;
    return modifier->getFloat(key + "Base", defaultBase) +
           modifierLevel * modifier->getFloat(key + "PerLevel", defaultPerLevel);
}

// Turns quality into a whole number within 20 % of value, each step equally wide. For 10 at
// quality 0.5 the range is 8 to 12, five steps, so the result is 8 + floor(2.5) = 10.
int ItemBase::rollModifierInteger(int value, float quality)
{
    if (value == 0)
        return 0;
    const double s = std::fabs(value / 5.0); // 20 %, exact for multiples of 5
    // Rounding outwards gives small values some spread too: 3 ranges from 2 to 4.
    const int low = itemreading::floorInt(value - s);
    const int high = itemreading::ceilInt(value + s);
    // In double: near the ends of the int range the sum must not wrap.
    double r = low + std::floor((static_cast<double>(high) - low + 1) * quality);
    // A change keeps its sign and does not vanish: 1 ranges from 0 to 2, and the 0 at the lowest
    // quality becomes 1.
    if (value > 0 && r <= 0)
        r = 1;
    if (value < 0 && r >= 0)
        r = -1;
    // A quality of exactly 1 lands one step past the top, 13 for a value of 10, and the clamp
    // brings it back to 12.
    return itemreading::toInt(std::min(std::max(r, static_cast<double>(low)), static_cast<double>(high)));
}

// Spreads a positive value evenly over 20 % to each side: 10 at quality 0.25 gives 8 + 4 * 0.25 =
// 9. Unlike the integer roll, negative values pass through without a spread.
float ItemBase::rollModifierFloat(float value, float quality)
{
    // Written as a negation so that NaN is also returned here.
    if (!(value > 0.0f))
        return value;
    const float low = std::max(0.0f, value - 0.2f * value);
    return low + (1.2f * value - low) * quality;
}
