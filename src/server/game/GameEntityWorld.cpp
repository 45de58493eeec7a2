// The world as entities see it: the EntityWorld operations that are not
// already Game operations of the same name hand on to the parts and hooks.
#include "core/PackedData.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Gate.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"

bool Game::readEntityRefFor(SafeClass* owner, PackedData& data, SafePtr<Entity>& pointer)
{
    // The scope has to stand before the read and last until it returns, so that owner applies to
    // this one reference only.
    EntityRefOwnerScope scope(entityReferences, owner);
    return readEntityRef(data, pointer);
}

int Game::getEntityCapacity() const { return MaxGameEntities; }

void Game::giveDiscoveryChest(Entity& receiver, DatabaseEntry& chest, const Position& near, int monsterLevel)
{
    // With the hook unset no loot is made, and the caller can't tell, since nothing is returned.
    if (giveChestNear)
        giveChestNear(receiver, chest, near, monsterLevel);
}

void Game::placeGatesBetween(const Position& from, const Position& to, int gateType)
{
    if (placeConnectionGates)
        placeConnectionGates(from, to, gateType);
}

Entity* Game::placeGroundTrapAt(int level, const Position& position)
{
    // Null means either that no hook is installed or that the hook placed no trap, so callers must
    // check the result.
    return placeRandomGroundTrap ? placeRandomGroundTrap(level, position) : nullptr;
}

void Game::sendEntityNow(Entity& entity)
{
    if (addEntityToSend)
        addEntityToSend(entity);
}

void Game::dropItemsOfProjectile(Entity& projectile, float chance)
{
    // The hook wins over the spawn system, so one call never drops the items through both.
    if (dropProjectileItems)
        dropProjectileItems(projectile, chance);
    else if (gSpawnSystem)
        gSpawnSystem->dropProjectileItems(projectile, chance);
}

bool Game::hasQuestSolvedBit(int worldNumber) const
{
    // Only -1 counts as no bit: a quest that answers 0 makes the result true. The board may hold
    // null entries.
    for (const Quest* quest : questBoard.quests)
        if (quest && quest->getQuestSolvedBit(worldNumber) != -1)
            return true;
    return false;
}

bool Game::settleRandomTimedQuestByNpc(float minTimeLeft, Entity* npc, float success, float failure,
                                       float nothing)
{
    Quest* quest = pickRandomTimedQuest(minTimeLeft);
    if (!quest)
        return false;
    // True tells the caller that a quest was picked and handed over, not that the npc succeeded.
    quest->settleByNpc(npc, success, failure, nothing);
    return true;
}

void Game::solveQuestIfDone(Entity* solver, int index)
{
    // A quest marked both completed and failed is not solved here.
    if (Quest* quest = getQuest(index))
        if (quest->completed && !quest->failed)
            solveQuest(solver, index);
}

// Points at the town's own array, so a caller's changes to it change the town.
Array<SafePtr<Actor>>* Game::getTownNpcs() { return &town.townNpcs; }

int Game::getCovenantStatBonus(const Covenant* covenant, const Entity* entity, int stat)
{
    return covenant ? covenant->getLifestoneStatBonus(entity, stat) : 0;
}

int Game::getCovenantStance(const Covenant* covenant, const Entity* other)
{
    return covenant ? covenant->getStanceToward(other) : 0;
}

bool Game::broadcastMessage(const String& text, int type, bool quiet, int category, int covenantA, int covenantB)
{
    return news.broadcastMessage(text, type, quiet, category, covenantA, covenantB);
}

bool Game::sendMessageToPlayer(Player* player, const String& text, int type, bool quiet, int category,
                               int covenantA, int covenantB)
{
    return news.sendMessageToPlayer(player, text, type, quiet, category, covenantA, covenantB);
}

void Game::sendLineToPlayer(Player* player, const String& line) { news.sendToPlayer(player, line); }

bool Game::mayTravel(const Position& from, const Position& to, String& refusal)
{
    // An installed hook replaces the gate check entirely and gets the full start position; the
    // gate check sees only the start's level.
    if (canTravel)
        return canTravel(from, to, refusal);
    return isGatePassageAllowed(from.level, to, &refusal);
}

void Game::raiseTownNpcsToLevel(const Player* player) { town.raiseTownNpcsToLevel(player); }

int Game::getMaxRaidGroupSize() const { return settings.maxRaidGroupSize; }

int Game::getMaxAdventureGroupSize() const { return settings.maxAdventureGroupSize; }

float Game::getXpDebtPerDeath() const { return settings.xpDebtPerDeath; }

float Game::getSoulStoneXpReduction() const { return settings.soulStoneXpReduction; }

Gate* Game::getMainGate() { return town.mainGate; }

void Game::onGateCreated()
{
    // A function already installed is kept, so later gates change nothing.
    if (!gateTypeOf)
        gateTypeOf = &Gate::gateTypeOf;
}

void Game::fireTrigger(Entity* activator, Entity* source, const String& name)
{
    // A slot is read when its turn comes: a trap going off may add entities.
    const Array<GameEntityData>& slots = entityTable.getSlots();
    // The size is read again on each turn. If the entity in slot 10 adds one in slot 40, that one
    // is triggered too; one added in slot 3 is missed until the next call.
    for (int slot = 0; slot < MaxGameEntities && slot < static_cast<int>(slots.size()); ++slot)
        if (Entity* entity = slots[slot].entity)
            entity->trigger(activator, name);
    // Quests hear last, after the entities have reacted, and only they are told the source.
    if (tellQuestsOfTrigger)
        tellQuestsOfTrigger(activator, source, name);
}
