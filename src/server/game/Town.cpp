/*
 * Keeps the town's NPC slots and spreads the consequences when an actor is lost. A slot index ties
 * together the NPC, its type name, its need for a house and its place in the world, so the lookups
 * all work by slot. Losses enter through onActorLost, which informs the quests first, then the
 * computer-run covenants, and then changes the happiness of the town NPCs or the victory points.
 * Quests, covenants, entities and victory state are reached through links, whose pointers are
 * tested before use because they may be null.
 */
#include "server/game/Town.h"

#include <algorithm>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/FactionSystem.h"
#include "server/game/EntityTable.h"
#include "server/game/QuestBoard.h"
#include "server/game/VictoryState.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

namespace {

const int killedNpcFate = 1;
const int removedNpcReason = 2;

float planeDistance(const Position& a, const Position& b)
{
    return Vector2(a.x - b.x, a.y - b.y).length();
}

} // namespace

// ---- Slots ----

Actor* Town::getTownNpc(int slot) const
{
    // The NPC array can be shorter than the slot count until the first setTownNpc, so a valid slot
    // beyond its end reads as empty.
    return slot < 0 || slot >= static_cast<int>(townNpcs.size()) ? nullptr : townNpcs[slot].get();
}

int Town::getTownNpcSlotOfType(NpcType type) const
{
    // Types are stored as names and converted on every search. The lowest matching slot wins even
    // when it is empty, so getTownNpcOfType can return null while a later slot of that type is
    // filled.
    for (int slot = 0; slot < getNumTownNpcSlots(); ++slot)
        if (gNpcTypeNames.nameToNum(townNpcTypes[slot], true) == type)
            return slot;
    return -1;
}

Actor* Town::getTownNpcOfType(NpcType type) const
{
    return getTownNpc(getTownNpcSlotOfType(type));
}

int Town::getTownNpcSlot(const Entity* entity) const
{
    if (!entity)
        return -1;
    for (int slot = 0; slot < static_cast<int>(townNpcs.size()); ++slot)
        if (townNpcs[slot].get() == entity)
            return slot;
    return -1;
}

void Town::setTownNpc(Actor* npc, int slot)
{
    if (!npc || slot < 0 || slot >= getNumTownNpcSlots())
        return;
    // Grown to the full slot count at once, so later assignments leave the array's size alone.
    if (static_cast<int>(townNpcs.size()) < getNumTownNpcSlots())
        townNpcs.resize(getNumTownNpcSlots());
    townNpcs[slot] = npc;
    if (gWorld)
        npc->setHomePosition(gWorld->getNpcPosition(slot));
}

void Town::clearTownNpc(const Entity* entity)
{
    int slot = getTownNpcSlot(entity);
    if (slot != -1)
        townNpcs[slot] = nullptr;
}

bool Town::isTownNpcSlotUsable(int slot) const
{
    // Without a world no slot is usable, since both its place and its house are looked up there.
    if (slot < 0 || slot >= static_cast<int>(townNpcNeedsHouse.size()) || !gWorld)
        return false;
    Position place = gWorld->getNpcPosition(slot);
    if (place.level == -1 || place.x < 0.0f || place.y < 0.0f)
        return false;
    // A slot that needs a house becomes usable only once the block flag at its place is set; other
    // slots need just a valid place.
    if (townNpcNeedsHouse[slot])
        return gWorld->getBlockFlagAt(place);
    return true;
}

bool Town::hasUsableTownNpcSlot(NpcType type) const
{
    for (int slot = 0; slot < getNumTownNpcSlots(); ++slot)
        if (gNpcTypeNames.nameToNum(townNpcTypes[slot], true) == type && isTownNpcSlotUsable(slot))
            return true;
    return false;
}

int Town::findReplaceableTownNpc(NpcType type) const
{
    for (int slot = 0; slot < getNumTownNpcSlots(); ++slot) {
        if (gNpcTypeNames.nameToNum(townNpcTypes[slot], true) != type)
            continue;
        Actor* npc = getTownNpc(slot);
        // A dead NPC still held by its slot counts as replaceable, exactly like an empty slot.
        if ((!npc || !npc->isAlive()) && isTownNpcSlotUsable(slot))
            return slot;
    }
    return -1;
}

int Town::findTownNpcSlotAt(const Entity* entity) const
{
    if (!entity || !gWorld)
        return -1;
    int level = -1, cell = -1;
    gWorld->getGridCell(entity->getPosition(), level, cell);
    for (int slot = 0; slot < getNumTownNpcSlots(); ++slot) {
        // The entity's own slot is skipped, so an NPC standing at home does not find itself; the
        // result is another slot sharing its grid cell, or -1.
        if (getTownNpc(slot) == entity)
            continue;
        int slotLevel = -1, slotCell = -1;
        gWorld->getGridCell(gWorld->getNpcPosition(slot), slotLevel, slotCell);
        if (slotLevel == level && slotCell == cell)
            return slot;
    }
    return -1;
}

Actor* Town::findTownNpc(bool flag, int value, NpcType type) const
{
    for (const SafePtr<Actor>& slot : townNpcs) {
        Actor* npc = slot.get();
        if (npc && npc->townFlag == flag && npc->townTag == value && npc->getNpcType() == type)
            return npc;
    }
    return nullptr;
}

int Town::countLivingTownNpcs() const
{
    int count = 0;
    for (const SafePtr<Actor>& slot : townNpcs)
        if (slot && slot->isAlive())
            ++count;
    return count;
}

Actor* Town::getRandomLivingTownNpc() const
{
    const int count = countLivingTownNpcs();
    if (count == 0)
        return nullptr;
    int n = randomInt(count, 0);
    // The countdown moves only on living NPCs, because the tests before it short-circuit. With
    // three living and n = 1, the first lowers n to 0 and the second is returned; empty and dead
    // slots use up no step.
    for (const SafePtr<Actor>& slot : townNpcs)
        if (slot && slot->isAlive() && n-- == 0)
            return slot.get();
    return nullptr;
}

Actor* Town::getRandomTownNpc(NpcType type)
{
    Array<Actor*> candidates;
    for (const SafePtr<Actor>& slot : townNpcs) {
        Actor* npc = slot.get();
        // Without a quest board every living NPC of the type is a candidate; with one, those it
        // does not report free are left out.
        if (npc && npc->isAlive() && npc->getNpcType() == type && (!links.quests || links.quests->isFreeForQuest(npc)))
            candidates.push_back(npc);
    }
    if (candidates.empty())
        return nullptr;
    return candidates[randomInt(static_cast<int>(candidates.size()), 0)];
}

void Town::raiseTownNpcsToLevel(const Player* player)
{
    if (!player)
        return;
    for (const SafePtr<Actor>& slot : townNpcs)
        if (Actor* npc = slot.get())
            npc->raiseToLevel(player->getStat(StatLevel));
}

void Town::noteTownFocus(const Position& position)
{
    if (position.level != 0)
        return;
    if (townFocusPosition.level == 0 && gWorld) {
        const Position& centre = gWorld->townCenterPosition;
        // The focus only moves closer to the town centre, and a tie keeps the old one. With the
        // stored focus 12 away, a position at 5 replaces it and one at 12 does not. A stored focus
        // on another level is replaced outright.
        if (!(planeDistance(townFocusPosition, centre) > planeDistance(position, centre)))
            return;
    }
    townFocusPosition = position;
}

// ---- Deaths and departures ----

void Town::applyTownReaction(Actor* subject, float familyChange, float friendsFactor, float inViewChange)
{
    if (!subject)
        return;
    // Without game rules the view distance is 0, and as no distance is below 0, the in-view change
    // is then never applied.
    const float defaultValue = gGameRules ? gGameRules->defaultNpcReputation : 0.0f;
    const float inViewDistance = gGameRules ? gGameRules->npcInViewDistance : 0.0f;
    for (const SafePtr<Actor>& slot : townNpcs) {
        Actor* npc = slot.get();
        if (!npc || npc == subject)
            continue;
        int kind = 0;
        float value = defaultValue;
        if (gFactionSystem)
            gFactionSystem->getNpcRelationship(npc, subject, kind, value);
        if (kind == 1)
            npc->changeHappiness(familyChange);
        // Only the part of the relationship value above 50 counts: 80 with a factor of -0.5
        // changes happiness by -15, while 50 or less changes nothing. The family, friends and
        // in-view changes add up for one NPC.
        npc->changeHappiness(std::max(0.0f, value - 50.0f) * friendsFactor);
        if (npc->getPosition().getDistanceTo(subject->getPosition()) < inViewDistance)
            npc->changeHappiness(inViewChange);
    }
}

void Town::onNpcRemoved(Entity* sentient, int reason)
{
    const auto* actor = dynamic_cast<const Actor*>(sentient);
    if (!actor || !actor->isNpc() || !links.quests)
        return;
    const MonsterType* type = actor->getMonsterType();
    if (!type || !type->archetype || !type->archetype->givesQuests)
        return;
    // Only quest-giving NPCs of the normal type or of none are reported here; NPCs with a special
    // town role are left out.
    if (actor->getNpcType() != NpcTypeNormal && actor->getNpcType() != NpcTypeNone)
        return;
    // Re-read the size each step: a quest may add or remove others.
    for (size_t i = 0; i < links.quests->quests.size(); ++i)
        if (Quest* quest = links.quests->quests[i])
            quest->onNpcDied(sentient, reason);
}

void Town::onActorLost(Actor* actor, Entity* killer)
{
    if (!actor)
        return;
    // Runs before the kill notices, so a quest hears of the NPC's removal before it hears of the
    // kill.
    onNpcRemoved(actor, removedNpcReason);
    if (links.quests)
        for (size_t i = 0; i < links.quests->quests.size(); ++i)
            if (Quest* quest = links.quests->quests[i])
                quest->onActorKilled(actor, killer);
    if (links.covenants)
        for (Covenant* covenant : *links.covenants)
            if (covenant && covenant->isComputerRun())
                covenant->onQuestEntityKilled(actor, killer);
    Covenant* covenant = actor->getCovenant();
    // NPCs that belong to a covenant cause no town reaction and get no fate recorded.
    if (actor->isNpc() && !covenant && gGameRules) {
        applyTownReaction(actor, gGameRules->npcKilledHappinessChangeFamily,
                          gGameRules->npcKilledHappinessChangeFriendsMult,
                          gGameRules->npcKilledHappinessChangeInView);
        if (gFactionSystem)
            gFactionSystem->setNpcFate(actor, killedNpcFate);
    }
    // Fear and legend points change only when a player-controlled killer destroys a covenant's
    // planet; the covenant's home planet uses its own fear setting.
    if (actor->isPlanet() && covenant && links.world && links.world->isPlayerControlled(killer) &&
        gGameRules && links.victory) {
        links.victory->fearPoints += covenant->getHomePlanet() == actor
                                         ? gGameRules->fearChangeHomePlanetDestroyed
                                         : gGameRules->fearChangePlanetDestroyed;
        if (covenant->definition)
            links.victory->legendPoints += covenant->definition->legendChangePlanetDestroyed;
    }
}

void Town::applyHardcoreDeath(Player* player)
{
    if (!player)
        return;
    // The covenant's health is its life stone.
    if (Covenant* covenant = player->getCovenant()) {
        covenant->setStat(CovenantStatLifeStone, 0);
        covenant->destroyed = true;
    }
    if (!gGameRules || !gGameRules->loseConditionMainNpcsDead)
        return;
    // Only the first slot of each type is looked up, and a type whose first slot is empty is
    // passed over.
    for (NpcType type : {NpcTypeWarmaster, NpcTypeApothecary, NpcTypeSteward})
        if (Actor* npc = getTownNpcOfType(type))
            npc->clearHealth();
}

bool Town::isTownDefenseRewardTaken(const Quest* quest) const
{
    if (!quest || quest->townDefenseReward.empty() || !gDatabase || !links.quests || !links.entities)
        return false;
    DatabaseEntry* reward = gDatabase->findEntry(quest->townDefenseReward);
    if (!reward)
        return false;
    // A reward is taken if another quest promises it, compared by name without regard to case, or
    // if an entity made from the same database entry is already on level 0. The quest asking is
    // skipped, or it would block its own reward.
    for (Quest* other : links.quests->quests)
        if (other && other != quest && other->townDefenseReward.compareNoCase(quest->townDefenseReward) == 0)
            return true;
    for (const GameEntityData& slot : links.entities->getSlots())
        if (slot.entity && slot.entity->getPosition().level == 0 && slot.entity->getDatabaseEntry() == reward)
            return true;
    return false;
}
