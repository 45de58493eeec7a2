#include "rules/MagicModifier.h"

#include <climits>
#include <cmath>

#include "assets/Database.h"

namespace {

float leveled(const Array<float>& base, const Array<float>& perLevel, int index, int level)
{
    if (index < 0 || index >= static_cast<int>(base.size()))
        return 0.0f;
    return base[index] + static_cast<float>(level) * perLevel[index];
}

// Converting a float outside int's range is undefined; data may hold one.
int floorToInt(float value)
{
    double floored = std::floor(static_cast<double>(value));
    if (!(floored == floored))
        return 0;
    if (floored <= -2147483648.0)
        return INT_MIN;
    if (floored >= 2147483647.0)
        return INT_MAX;
    return static_cast<int>(floored);
}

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
    for (Array<float>* values : {&statChangeBase, &statChangePerLevel, &statMultBase, &statMultPerLevel})
        values->assign(statCount, 0.0f);
    for (Array<float>* values : {&dynamicStatChangeBase, &dynamicStatChangePerLevel, &dynamicStatMultBase,
                                 &dynamicStatMultPerLevel})
        values->assign(dynamicStatCount, 0.0f);
    if (!entry)
        return;

    for (int stat = 0; stat < statCount; ++stat) {
        const String name = characterStatNumToName(stat, false);
        statChangeBase[stat] = entry->getFloat("StatChange" + name + "Base", 0.0f);
        statChangePerLevel[stat] = entry->getFloat("StatChange" + name + "PerLevel", 0.0f);
        statMultBase[stat] = entry->getFloat("StatMult" + name + "Base", 0.0f);
        statMultPerLevel[stat] = entry->getFloat("StatMult" + name + "PerLevel", 0.0f);
    }
    for (int stat = 0; stat < dynamicStatCount; ++stat) {
        const String name = dynamicCharacterStatNumToName(stat, false);
        dynamicStatChangeBase[stat] = entry->getFloat("DynamicStatChange" + name + "Base", 0.0f);
        dynamicStatChangePerLevel[stat] = entry->getFloat("DynamicStatChange" + name + "PerLevel", 0.0f);
        dynamicStatMultBase[stat] = entry->getFloat("DynamicStatMult" + name + "Base", 0.0f);
        dynamicStatMultPerLevel[stat] = entry->getFloat("DynamicStatMult" + name + "PerLevel", 0.0f);
    }
}

int MagicModifier::getStatChange(int stat, int level) const
{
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
