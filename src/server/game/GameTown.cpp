// The town's NPC slots and the world's reaction to a death: the town NPCs'
// happiness, the quests, the covenants and the scores. Also the dynamic
// chat queries and the covenants' behaviour stacks that town and covenant
// actors take. Slots are visited in slot order.
#include <cmath>

#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorStack.h"
#include "server/creatures/Player.h"
#include "server/entities/FactionSystem.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

namespace {

const int killedNpcFate = 1;
const int removedNpcReason = 2;

DatabaseEntry* definitionEntryOf(const Covenant* covenant)
{
    return covenant ? covenant->getDefinitionEntry() : nullptr;
}

} // namespace

// ---- Deaths and departures ----

void Game::applyTownReaction(Actor* subject, float familyChange, float friendsFactor, float inViewChange)
{
    // Up to three changes add up for one NPC: the family change for relationship kind 1, a share
    // of the relationship value above 50, and the in-view change. The subject itself and empty
    // slots are passed over.
    if (!subject)
        return;
    const float defaultValue = gGameRules ? gGameRules->defaultNpcReputation : 0.0f;
    const float inViewDistance = gGameRules ? gGameRules->npcInViewDistance : 0.0f;
    for (const SafePtr<Actor>& slot : town.townNpcs) {
        Actor* npc = slot.get();
        if (!npc || npc == subject)
            continue;
        // Without a faction system the kind stays 0 and the value stays at the rules' default, so
        // the family change is left out but the other two can still apply.
        int kind = 0;
        float value = defaultValue;
        if (gFactionSystem)
            gFactionSystem->getNpcRelationship(npc, subject, kind, value);
        if (kind == 1)
            npc->changeHappiness(familyChange);
        // Values of 50 or less give nothing. With a value of 80 and a factor of -0.2 the change is
        // 30 * -0.2 = -6.
        npc->changeHappiness(std::max(0.0f, value - 50.0f) * friendsFactor);
        if (npc->getPosition().getDistanceTo(subject->getPosition()) < inViewDistance)
            npc->changeHappiness(inViewChange);
    }
}

void Game::onNpcRemoved(Entity* sentient, int reason)
{
    const auto* actor = dynamic_cast<const Actor*>(sentient);
    if (!actor || !actor->isNpc())
        return;
    const MonsterType* type = actor->getMonsterType();
    // Quests hear of this only for NPCs whose archetype gives quests; a missing type or archetype
    // ends it here as well.
    if (!type || !type->archetype || !type->archetype->givesQuests)
        return;
    if (actor->getNpcType() != NpcTypeNormal && actor->getNpcType() != NpcTypeNone)
        return;
    // Re-read the size each step: a quest may add or remove others.
    for (size_t i = 0; i < questBoard.quests.size(); ++i)
        if (Quest* quest = questBoard.quests[i])
            quest->onNpcDied(sentient, reason);
}

void Game::onActorLost(Actor* actor, Entity* killer)
{
    if (!actor)
        return;
    // Quests get onNpcDied for a quest-giving NPC before the onActorKilled that follows for every
    // lost actor, so a quest can receive both calls for one death.
    onNpcRemoved(actor, removedNpcReason);
    for (size_t i = 0; i < questBoard.quests.size(); ++i)
        if (Quest* quest = questBoard.quests[i])
            quest->onActorKilled(actor, killer);
    for (Covenant* covenant : covenants)
        if (covenant && covenant->isComputerRun())
            covenant->onQuestEntityKilled(actor, killer);
    Covenant* covenant = actor->getCovenant();
    // Only an NPC without a covenant stirs the town; one that belongs to a covenant skips both the
    // happiness changes and the recorded fate.
    if (actor->isNpc() && !covenant && gGameRules) {
        applyTownReaction(actor, gGameRules->npcKilledHappinessChangeFamily,
                          gGameRules->npcKilledHappinessChangeFriendsMult, gGameRules->npcKilledHappinessChangeInView);
        if (gFactionSystem)
            gFactionSystem->setNpcFate(actor, killedNpcFate);
    }
    // Fear and legend points need a covenant's planet and a killer under player control. The
    // legend change comes from the definition of the covenant that lost the planet, not the
    // killer's.
    if (actor->isPlanet() && covenant && isPlayerControlled(killer) && gGameRules) {
        victory.fearPoints += covenant->getHomePlanet() == actor ? gGameRules->fearChangeHomePlanetDestroyed
                                                         : gGameRules->fearChangePlanetDestroyed;
        if (covenant->definition)
            victory.legendPoints += covenant->definition->legendChangePlanetDestroyed;
    }
}

void Game::applyHardcoreDeath(Player* player)
{
    if (!player)
        return;
    // The covenant's health is its life stone.
    if (Covenant* covenant = player->getCovenant()) {
        // From here on the covenant no longer counts as standing, so setTreaty refuses any further
        // treaty change with it.
        covenant->setStat(CovenantStatLifeStone, 0);
        covenant->destroyed = true;
    }
    // The covenant's loss above does not depend on the rules; the deaths of the three main NPCs
    // do, and happen only under this lose condition.
    if (!gGameRules || !gGameRules->loseConditionMainNpcsDead)
        return;
    for (NpcType type : {NpcTypeWarmaster, NpcTypeApothecary, NpcTypeSteward})
        if (Actor* npc = town.getTownNpcOfType(type))
            npc->clearHealth();
}

// ---- Dynamic chats and behaviour stacks ----

bool Game::hasDynamicChat(const Entity* subject, const Covenant* covenant, NpcType type,
                          const String& excludedText) const
{
    // A null covenant is matched as a null definition entry. The first active chat that fits ends
    // the search.
    for (const DynamicNpcChat& chat : dynamicChats)
        if (chat.isActive() && chat.matches(subject, definitionEntryOf(covenant), type, excludedText))
            return true;
    return false;
}

void Game::updateDynamicChats(float seconds)
{
    for (DynamicNpcChat& chat : dynamicChats)
        if (chat.isActive())
            chat.update(seconds);
}

void Game::applyCovenantBehaviorStack(const CovenantDefinition* definition, Actor* actor,
                                      Array<BehaviorBase*>& behaviors)
{
    if (!definition)
        return;
    // The first stack made for the definition is cloned into the caller's list. With no match, or
    // a null definition, the list is left as it was.
    for (const CovenantBehaviorStack& made : covenantBehaviorStacks) {
        if (made.definition == definition) {
            made.stack->cloneInto(actor, behaviors);
            return;
        }
    }
}

// ---- Quest subjects ----

Quest* QuestBoard::findQuestOfTypeFor(const Entity* entity, QuestType type, int flag) const
{
    // With several fitting quests the earliest on the board is returned; the flag goes unchanged
    // to the quest's own subject test.
    for (Quest* quest : quests)
        if (quest && quest->type == type && quest->isSubject(entity, flag))
            return quest;
    return nullptr;
}

bool QuestBoard::isFreeForQuest(const Entity* entity) const
{
    // A null or dead entity is never free. Only kidnapping and petrify quests hold an entity back;
    // being the subject of another quest type does not.
    return entity && !entity->isDead() && !findQuestOfTypeFor(entity, QuestTypeKidnapping, 0) &&
           !findQuestOfTypeFor(entity, QuestTypePetrify, 0);
}
