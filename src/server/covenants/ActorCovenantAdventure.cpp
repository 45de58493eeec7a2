// The computer-run covenant's adventures: the state machine of turn step 9,
// the end of an adventure, adventuring together with another covenant, the
// passes of simulated battles, chests nobody opens in the world, the
// recruiting test of turn step 11 and the planet knowledge of a level.
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "server/Systems.h"
#include "server/combat/CombatSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "server/entities/EntityWorld.h"
#include "server/game/EntityTable.h"
#include "server/game/LevelState.h"
#include "server/game/QuestBoard.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

const char* const teleportEffectModel = "Models/Effects/teleport.mdl";
const float teleportEffectSeconds = 5.0f;
// The stream of the world's play.
const int generalStream = 0;

} // namespace

// Runs the adventure state machine once per call, and not at all during a raid. The type is worked
// out afresh each time and decides whether the present state goes on: state 3 lasts while the type
// is 1, state 1 while it is 2, state 2 while it is 3. Ending one leaves state 4, from where the
// next call can start something else, so a change of type takes two calls.
void ActorCovenant::updateAdventure(float)
{
    if (isRaiding())
        return;
    const int type = updateAdventureType();
    switch (adventureState) {
    case 0:
        if (type == 1)
            startBattleAdventure();
        else if (type == 2)
            startTownAttackAdventure();
        else if (type == 3)
            startSiegeAdventure();
        break;
    case 1:
        if (type != 2) {
            endAdventure(true);
            // endAdventure(true) makes the recruits of the party choose a level, so this has to
            // follow it to have the last word.
            setRecruitAdventureLevels(-1);
        }
        break;
    case 2:
        if (type != 3) {
            endAdventure(true);
            setRecruitAdventureLevels(-1);
        }
        break;
    case 3:
        // The adventure's own timer is tested before the battle timer: when both have run out, the
        // adventure ends without another pass of battles.
        if (type != 1 || adventureTimer.isDone())
            endAdventure(true);
        else if (simulatedBattleTimer.isDone())
            simulateAdventureBattles();
        break;
    case 4:
        if (type == 1)
            startGoalAdventure();
        else if (type == 2)
            startTownAttackAdventure();
        else if (type == 3)
            startSiegeAdventure();
        break;
    case 5:
        // Types 2 and 3 cut the cooldown short; with type 1 the covenant has to wait until the
        // timer lets it back to state 0.
        if (type == 2)
            startTownAttackAdventure();
        else if (type == 3)
            startSiegeAdventure();
        else if (adventureCooldownTimer.isDone())
            adventureState = 0;
        break;
    case 6:
        if (type != 1)
            stopAdventureTogether(this);
        break;
    default:
        break;
    }
}

void ActorCovenant::endAdventure(bool giveNewLevels)
{
    adventureCooldownTimer.start();
    simulatedBattleTimer.stop();
    adventureTimer.stop();
    adventureState = 4;
    hasAdventureGoal = false;
    for (const std::unique_ptr<Recruit>& recruit : recruits) {
        Actor* creature = recruit ? recruit->getActor() : nullptr;
        if (!creature)
            continue;
        if (recruit->inParty) {
            // Shown before the warp, while getPosition() still gives the place being left; the
            // second effect marks the arrival.
            if (gEntityWorld)
                gEntityWorld->spawnEffect(teleportEffectModel, creature->getPosition(), teleportEffectSeconds);
            creature->warp(position, false);
            if (gEntityWorld)
                gEntityWorld->spawnEffect(teleportEffectModel, creature->getPosition(), teleportEffectSeconds);
            recruit->inParty = false;
            if (giveNewLevels)
                recruit->chooseAdventureLevel(1);
        }
        // Outside the party test, so recruits that stayed at home lose their leader too.
        creature->setLeader(nullptr);
    }
}

void ActorCovenant::startAdventureTogether(Covenant* other)
{
    if (!other)
        return;
    endAdventure(true);
    // endAdventure leaves state 4 behind, so state 6 can only be set after it. The partner is kept
    // as an index and looked up again when the adventure stops.
    adventureState = 6;
    adventurePartnerIndex = other->covenantIndex;
}

// Passing this covenant itself means that it breaks off and must tell the partner; passing another
// means the partner already has. As endAdventure moves the state away from 6, a repeated call
// returns at once.
void ActorCovenant::stopAdventureTogether(Covenant* other)
{
    if (adventureState != 6)
        return;
    endAdventure(false);
    if (other == this && gEntityWorld && adventurePartnerIndex != -1) {
        // Cleared first so that the partner's call back finds no partner.
        Covenant* partner = gEntityWorld->getCovenant(adventurePartnerIndex);
        adventurePartnerIndex = -1;
        if (partner && partner != this)
            partner->stopAdventureTogether(this);
    }
    adventurePartnerIndex = -1;
}

void ActorCovenant::simulateAdventureBattles()
{
    // A town attack calls the adventure off without new levels. The return skips the restart
    // below, so the battle timer stays stopped.
    if (questBoard() && questBoard()->isQuestTypeActive(QuestTypeTownAttack)) {
        endAdventure(false);
        return;
    }
    for (const std::unique_ptr<Recruit>& recruit : recruits) {
        Actor* creature = recruit && recruit->inParty ? recruit->getActor() : nullptr;
        if (!creature)
            continue;
        // Near a player the creature fights for real.
        const int here = creature->getPosition().level;
        if (here > 0 && gameLevels() && gameLevels()->isLevelActivated(here) && creature->isActive())
            continue;
        // False means the monster joined instead of fighting, and such an encounter earns neither
        // quest nor chest.
        if (!simulateBattle(recruit.get()))
            continue;
        const int level = recruit->getAdventureLevel(true);
        if (!definition)
            continue;
        const float questChance = definition->questChancePerBattle;
        // With a chance of 0.25 a draw of 0.2 earns the experience and one of 0.3 does not. A
        // chance of 0 draws nothing from the stream.
        if (questChance > 0.0f && questChance > randomFloat(1.0f, generalStream))
            creature->awardKillExperience(gWorld ? gWorld->getLevelMonsterLevel(level) : 1, 2,
                                          definition->getRandomQuestXpMult());
        const float chestChance = definition->chestChancePerBattle;
        if (chestChance > 0.0f && chestChance > randomFloat(1.0f, generalStream) && gWorld && gSpawnSystem) {
            // One passed roll opens as many chests as the level's block is counted to hold, not a
            // single one.
            const int chests = gWorld->getNumChestsInBlock(level, -1, 1.0f);
            for (int i = 0; i < chests; ++i) {
                Chest* chest = gSpawnSystem->createChest(level, nullptr, 0);
                openSimulatedChest(chest, creature, level);
                delete chest;
            }
        }
    }
    simulatedBattleTimer.start();
}

// Returns false only when the monster was recruited. A lost fight, or no fight for want of a
// creature or monster, gives true, so the caller still makes its quest and chest rolls.
bool ActorCovenant::simulateBattle(Recruit* recruit)
{
    Actor* creature = recruit ? recruit->getActor() : nullptr;
    if (!creature || !gSpawnSystem || !gWorld)
        return true;
    const int level = recruit->getAdventureLevel(true);
    const float recruitChance =
        gWorld->getNpcSpawnChance(level) * getCovenantMultiplier(CovenantMultiplierTypeRecruiting);
    const bool potentialRecruit = recruitChance > 0.0f && recruitChance > randomFloat(1.0f, generalStream);
    // A potential recruit comes from the same spawn list; the thinning by the
    // NPC chance is the world's, not the battle's.
    Actor* monster = gSpawnSystem->createRandomMonsterForLevel(level, 0.0f, false, MonsterRarityNormal,
                                                               MonsterRarityBoss);
    if (!monster)
        return true;
    if (potentialRecruit && tryRecruit(monster, false, nullptr)) {
        delete monster;
        return false;
    }
    // Loot is made and taken only after a win, and before the monster is deleted below.
    if (gCombatSystem && gCombatSystem->resolveRecruitFight(recruit, monster)) {
        creature->handleSuccessfulKill(monster, true, nullptr);
        // Its purse would land in the world at a place it never stood.
        monster->setStat(StatMoney, 0);
        monster->dropLoot(false, true, 0);
        takeLoot(monster);
    }
    delete monster;
    return true;
}

// Opens a chest for an entity, or for the leader when none is given, whose stats affect the number
// and the magic of the items. The result is the number rolled, which also counts items that could
// not be created or stored.
int ActorCovenant::openSimulatedChest(Chest* chest, Entity* entity, int level)
{
    (void)level;
    if (!chest)
        return 0;
    if (!entity)
        entity = getLeader();
    if (!entity || !gSpawnSystem)
        return 0;
    const float chance = chest->getLootChance();
    if (!(chance > 0.0f && chance > randomFloat(1.0f, generalStream)))
        return 0;
    const int count = gSpawnSystem->getNumItemsToDrop(chest->getMinItems(), chest->getMaxItems(),
                                                      entity->getStat(StatItemsChance));
    for (int i = 0; i < count; ++i) {
        RandomItemRequest request;
        request.level = chest->getChestLevel();
        request.moneyExtra = entity->getStat(StatExtraMoney);
        request.magicFind = chest->getIncreasedMagicChance() + entity->getStat(StatMagicChance);
        ItemBase* item = gSpawnSystem->createRandomItem(request);
        if (!item)
            continue;
        announceUniqueItem(item);
        // A stored item stays with the covenant; one that is sold or finds no room is deleted
        // here.
        if (isPlayerDealing()) {
            sellItem(item);
            delete item;
        } else if (!storeItem(item)) {
            delete item;
        }
    }
    return count;
}

bool ActorCovenant::tryRecruit(Entity* entity, bool, Quest* request)
{
    if (!entity || entity->isDead())
        return false;
    // Every definition's chance to take a recruit is 0: the quest only
    // learns who it is about.
    if (request && questTarget.get() != entity)
        questTarget = entity;
    questAccepted = false;
    return false;
}

// A level without planets counts as known; without a world or entity table the answer is false.
bool ActorCovenant::knowsAllPlanetsOnLevel(int level) const
{
    if (!gEntityWorld || !entityTable())
        return false;
    Array<int> numbers;
    entityTable()->getEntityNumbersOnLevel(level, numbers);
    for (int number : numbers) {
        const Entity* entity = gEntityWorld->getEntity(number);
        if (entity && entity->isPlanet() && !findPlanetKnowledge(entity))
            return false;
    }
    return true;
}
