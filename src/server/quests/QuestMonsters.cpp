// The quest's monsters and vendors: the goal-0 monster spawned as npc2, a
// random boss type for a quest without target, the vendor a quest may use
// and the subrace name test.
#include "assets/Database.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/game/QuestBoard.h"
#include "server/game/SpawnSystem.h"
#include "server/game/Town.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

namespace {

const int playStream = 0;

} // namespace

void Quest::spawnTargetMonster()
{
    MonsterType* type = getTargetMonsterType(0);
    if (!type || !gSpawnSystem)
        return;
    // Only an Escort works out a second level; the others spawn on their
    // own level, and a quest with neither has nowhere to put it.
    int levelIndex = getSecondLevelIndex(false);
    if (levelIndex < 0)
        levelIndex = getLevelIndex(false);
    if (levelIndex < 0) {
        const DatabaseEntry* entry = definition ? definition->getDatabaseEntry() : nullptr;
        logWarning("Quest \"" + (entry ? entry->getName() : String()) + "\" has no level for its monster\n");
        refused = true;
        return;
    }
    Actor* monster =
        gSpawnSystem->createMonster(type, MonsterRarityBoss, questLevel, false, false, false, levelIndex);
    if (!monster) {
        refused = true;
        return;
    }
    const Position position = gSpawnSystem->getRandomSpawnPosition(levelIndex, true);
    if (!gSpawnSystem->placeMonster(monster, position, nullptr, false)) {
        delete monster;
        refused = true;
        return;
    }
    npc2 = monster;
}

void Quest::pickRandomMonsterType()
{
    if (getTargetMonsterType(0) || !questBoard() || !gWorld)
        return;
    Array<MonsterType*> types;
    questBoard()->collectQuestMonsterTypes(QuestTypeLevelQuestItem, gWorld->getMinMonsterLevel(),
                                    gWorld->getMaxMonsterLevel(), types);
    if (types.empty())
        return;
    MonsterType* chosen = types[randomInt(static_cast<int>(types.size()), playStream)];
    // Kinds that count per goal keep their target in goal 0.
    setTargetMonsterType(chosen);
    if (getTargetMonsterType(0) != chosen && !goals.empty())
        goals[0].monsterType = chosen;
}

bool Quest::isUsableVendor(int slot) const
{
    auto* vendor = dynamic_cast<Vendor*>(gameTown() && questBoard() ? gameTown()->getTownNpc(slot) : nullptr);
    // The vendor's random stock is what a quest can take from it.
    return vendor && questBoard()->isFreeForQuest(vendor) && vendor->hasRandomStock();
}

bool Quest::isSubraceName(const Entity* entity) const
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    if (!actor || !definition || !(definition->subraceSplitChance > 0.0f))
        return false;
    const MonsterType* type = actor->getMonsterType();
    const DatabaseEntry* entry = type ? type->getDatabaseEntry() : nullptr;
    return entry && entry->getName().compareNoCase(definition->subraceName) == 0;
}
