/*
 * Reads a modifier's base and per-level tables from its database entry and works out the bonus for
 * a statistic at a given level. One template reads the four key families, each into its own pair
 * of equally long arrays. The four getters share one formula, and only getStatChange turns the
 * result into a whole number.
 */
#include "rules/MagicModifier.h"

#include <climits>
#include <cmath>

#include "assets/Database.h"
#include "assets/EntryFields.h"

namespace {

// Base 2.5 with 0.5 per level gives 4.0 at level 3. Only the size of base is checked, so perLevel
// must be at least as long; the constructor and readStatFamily give both the same size.
float leveled(const Array<float>& base, const Array<float>& perLevel, int index, int level)
{
    if (index < 0 || index >= static_cast<int>(base.size()))
        return 0.0f;
    return base[index] + static_cast<float>(level) * perLevel[index];
}

// Converting a float outside int's range is undefined; data may hold one.
int floorToInt(float value)
{
    // Double holds both limits of int exactly, while float would round 2147483647 up to
    // 2147483648. Flooring goes towards minus infinity, so -0.5 becomes -1.
    double floored = std::floor(static_cast<double>(value));
    // NaN is the one value that differs from itself; it would pass both range tests below and
    // reach the cast.
    if (!(floored == floored))
        return 0;
    if (floored <= -2147483648.0)
        return INT_MIN;
    if (floored >= 2147483647.0)
        return INT_MAX;
    return static_cast<int>(floored);
}

// A key family: prefix + statistic name + "Base" / "PerLevel" for every
// statistic of the table.
template <Array<float> MagicModifier::*base, Array<float> MagicModifier::*perLevel, int count,
          String (*statName)(int, bool)>
void readStatFamily(MagicModifier& modifier, const DatabaseEntry* entry, const char* prefix)
{
    (modifier.*base).assign(count, 0.0f);
    (modifier.*perLevel).assign(count, 0.0f);
    // The tables are already zeroed here, so a null entry leaves a modifier that changes nothing.
    if (!entry)
        return;
    for (int stat = 0; stat < count; ++stat) {
        // The prefix and statistic name are shared by both keys; only the ending differs.
        const String name = prefix + statName(stat, false);
        (modifier.*base)[stat] = entry->getFloat(name + "Base", 0.0f);
        (modifier.*perLevel)[stat] = entry->getFloat(name + "PerLevel", 0.0f);
    }
}

const EntryField<MagicModifier> modifierFields[] = {
    field::custom<MagicModifier>(
        "StatChange", readStatFamily<&MagicModifier::statChangeBase, &MagicModifier::statChangePerLevel,
                                     MagicModifier::statCount, characterStatNumToName>),
    field::custom<MagicModifier>(
        "StatMult", readStatFamily<&MagicModifier::statMultBase, &MagicModifier::statMultPerLevel,
                                   MagicModifier::statCount, characterStatNumToName>),
    field::custom<MagicModifier>(
        "DynamicStatChange",
        readStatFamily<&MagicModifier::dynamicStatChangeBase, &MagicModifier::dynamicStatChangePerLevel,
                       MagicModifier::dynamicStatCount, dynamicCharacterStatNumToName>),
    field::custom<MagicModifier>(
        "DynamicStatMult",
        readStatFamily<&MagicModifier::dynamicStatMultBase, &MagicModifier::dynamicStatMultPerLevel,
                       MagicModifier::dynamicStatCount, dynamicCharacterStatNumToName>),
};

} // namespace

MagicModifier::MagicModifier()
    : statChangeBase(statCount, 0.0f), statChangePerLevel(statCount, 0.0f), statMultBase(statCount, 0.0f),
      statMultPerLevel(statCount, 0.0f), dynamicStatChangeBase(dynamicStatCount, 0.0f),
      dynamicStatChangePerLevel(dynamicStatCount, 0.0f), dynamicStatMultBase(dynamicStatCount, 0.0f),
      dynamicStatMultPerLevel(dynamicStatCount, 0.0f)
{
}

void MagicModifier::processDatabaseEntry(DatabaseEntry* entry)
{
    readEntryFields(entry, *this, modifierFields);
}

int MagicModifier::getStatChange(int stat, int level) const
{
    // Base and level part are added before flooring, so fractions can build up: 0.5 per level
    // gives 0 at level 1 and 1 at level 2.
    return floorToInt(leveled(statChangeBase, statChangePerLevel, stat, level));
}

float MagicModifier::getStatMult(int stat, int level) const
{
    return leveled(statMultBase, statMultPerLevel, stat, level);
}

float MagicModifier::getDynamicStatChange(int stat, int level) const
{
    return leveled(dynamicStatChangeBase, dynamicStatChangePerLevel, stat, level);
}

float MagicModifier::getDynamicStatMult(int stat, int level) const
{
    return leveled(dynamicStatMultBase, dynamicStatMultPerLevel, stat, level);
}
