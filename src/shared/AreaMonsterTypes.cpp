// The monster types a level of an Area may use.
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "shared/Area.h"

void Area::collectMonsterTypes(int baseLevel, Array<MonsterType*>& out) const
{
    const int low = getMinMonsterLevel(baseLevel);
    const int high = getMaxMonsterLevel(baseLevel);
    const int desiredLow = offsetMonsterLevel(baseLevel, minDesiredMonsterLevelOffset);
    const int desiredHigh = offsetMonsterLevel(baseLevel, maxDesiredMonsterLevelOffset);

    Array<MonsterType*> types;
    for (const MonsterArchetype* archetype : monsterSpawn) {
        if (!archetype)
            continue;
        const bool isDesired = isDesiredArchetype(archetype);
        const int from = isDesired ? desiredLow : low;
        const int to = isDesired ? desiredHigh : high;
        for (int level = from; level <= to; ++level) {
            types.clear();
            archetype->getMonsterTypesForLevel(level, types);
            for (MonsterType* type : types) {
                if (!type || type->rarity != MonsterRarityNormal)
                    continue;
                out.push_backUnique(type->parent ? type->parent : type);
            }
        }
    }
}
