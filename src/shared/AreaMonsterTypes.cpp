// The monster types a level of an Area may use.
#include <algorithm>
#include <utility>

#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "shared/Area.h"

void Area::collectMonsterTypes(int baseLevel, Array<MonsterType*>& out) const
{
    const int low = getMinMonsterLevel(baseLevel);
    const int high = getMaxMonsterLevel(baseLevel);
    const int desiredLow = offsetMonsterLevel(baseLevel, minDesiredMonsterLevelOffset);
    const int desiredHigh = offsetMonsterLevel(baseLevel, maxDesiredMonsterLevelOffset);

    // The types come out as if every monster level from the low bound up
    // were asked in turn: a type first shows at the lowest level of the
    // range it is allowed at, ties in the archetype's order. Working from
    // each type's own range keeps the work independent of how wide the
    // data makes the range.
    Array<std::pair<int, MonsterType*>> found;
    for (const MonsterArchetype* archetype : monsterSpawn) {
        if (!archetype)
            continue;
        const bool isDesired = isDesiredArchetype(archetype);
        const int from = isDesired ? desiredLow : low;
        const int to = isDesired ? desiredHigh : high;
        found.clear();
        for (MonsterType* type : archetype->getMonsterTypeList()) {
            if (!type)
                continue;
            const int first = std::max(from, type->getMinLevel(true));
            const int last = std::min(to, type->getMaxLevel());
            if (first <= last)
                found.push_back(std::make_pair(first, type));
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const std::pair<int, MonsterType*>& a, const std::pair<int, MonsterType*>& b) {
                             return a.first < b.first;
                         });
        for (const auto& entry : found) {
            MonsterType* type = entry.second;
            if (type->rarity != MonsterRarityNormal)
                continue;
            out.push_backUnique(type->parent ? type->parent : type);
        }
    }
}
