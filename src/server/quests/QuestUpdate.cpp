// The per-frame step of a quest: the world's frame for the quests of its
// list, each player's frame for the copies it holds.
#include <cmath>

#include "rules/MonsterType.h"
#include "rules/PlanetType.h"
#include "rules/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/FactionSystem.h"
#include "server/entities/Gate.h"
#include "server/quests/QuestServerKind.h"
#include "server/quests/QuestWorldSteps.h"
#include "shared/World.h"
#include "shared/quests/QuestTextHelpers.h"

using namespace queststeps;

namespace {

// A hunter this near a gate may follow the players through it.
const float hunterGateDistance = 100.0f;
// Rings searched for a free spot at the far end of a gate.
const int warpRings = 4;

bool isHeldCompleted(int index)
{
    for (int slot = 0; slot < playerRoster()->getNumPlayers(); ++slot) {
        const Player* player = playerRoster()->getPlayer(slot);
        if (player && player->holdsQuest(index) && player->isQuestCompleteInJournal(index))
            return true;
    }
    return false;
}

// A missing type or a missing faction system counts as no war, so updateWar fails the quest in
// those cases too instead of waiting for the data to appear.
bool factionsAtWar(const MonsterType* a, const MonsterType* b)
{
    if (!a || !b || !gFactionSystem)
        return false;
    return gFactionSystem->isAtWar(gFactionSystem->getFactionIndex(a->getFactionName()),
                                   gFactionSystem->getFactionIndex(b->getFactionName()));
}

// The nearest player is alive and within distance of the entity.
bool hasLivingPlayerNear(const Entity* entity, float distance)
{
    if (!entity)
        return false;
    const Player* nearest = playerRoster()->getNearestPlayer(entity->getPosition(), false);
    return nearest && nearest->isAlive() && nearest->getPosition().getDistanceTo(entity->getPosition()) <= distance;
}

// The gate nearest to the position within the distance; null when none.
Gate* findNearestGate(const Position& position, float distance)
{
    Array<Entity*> near;
    entityTable()->getEntitiesInRadius(position, distance, false, near);
    Gate* nearest = nullptr;
    float best = 0.0f;
    for (Entity* entity : near) {
        // The radius search returns entities of every kind, so the cast drops those that are not
        // gates. Gates on another level are skipped as well.
        auto* gate = dynamic_cast<Gate*>(entity);
        if (!gate || gate->getPosition().level != position.level)
            continue;
        const float d = gate->getPosition().getDistanceTo(position);
        // The first gate under the limit is taken because best holds no real distance until then.
        // Later ones must be strictly closer, so a tie keeps the earlier gate, and a gate at
        // exactly the limit is never chosen.
        if (d < distance && (!nearest || d < best)) {
            nearest = gate;
            best = d;
        }
    }
    return nearest;
}

// The object moves in a straight line from its home to the target over the
// quest's whole time.
void moveIncomingObject(Quest& q)
{
    Entity* target = q.npc1.get();
    auto* object = dynamic_cast<Actor*>(q.npc2.get());
    if (!target || !object)
        return;
    // A quest whose end is not after its start has no path to divide up. Leaving here avoids a
    // division by zero, and the negated test also turns away a NaN span.
    const double span = q.endTime.totalSeconds() - q.startTime.totalSeconds();
    if (!(span > 0.0))
        return;
    // The place is worked out afresh from the clock each time, not added up per frame, so frame
    // length causes no drift. With a start at 1000 s and an end at 1600 s, the time 1150 s gives
    // 150 / 600 = 0.25, a quarter of the way from home.
    const float fraction =
        static_cast<float>((gameClock()->getGameTime().totalSeconds() - q.startTime.totalSeconds()) / span);
    const Position& home = object->getHomePosition();
    Position aim = target->getPosition();
    // The target is brought into the frame of the home's level first, since the subtraction below
    // needs both points in the same coordinates.
    aim.toLevelFrame(home.level);
    const Vector2 toTarget(aim.x - home.x, aim.y - home.y);
    Position placed = home;
    placed += toTarget * fraction;
    object->setPosition(placed);
    object->faceTowards(target->getPosition(), false);
}

// The players hear the time to the next wave once per whole minute.
void countDownToWave(Quest& q, float dt)
{
    // Rounding up gives the minutes still to be waited for. Going from 120.5 s to 119.5 s changes
    // the result from 3 to 2, so "2" is announced; going from 119.5 s to 118.5 s stays at 2 and is
    // silent.
    const int before = static_cast<int>(std::ceil(q.nextWaveTime / 60.0f));
    q.nextWaveTime -= dt;
    // The wave itself replaces the message at zero, so the last number the players hear is 1, as
    // the time falls to 60 s or below.
    if (q.nextWaveTime <= 0.0f) {
        q.spawnAttackWave(false);
        return;
    }
    const int after = static_cast<int>(std::ceil(q.nextWaveTime / 60.0f));
    if (after != before)
        announce(q, LocalizationSystem::makeKey("QuestInvasionWaveTime", "%d %s", after,
                                                    questtext::plural(after).c_str()));
}

// Only the world's entry can win the attack, report the places of the attackers to the town and
// run the wave clock. Returns false once the quest is completed, as it may then be deleted.
bool updateTownAttack(Quest& q, float dt)
{
    if (!q.isCopy) {
        // The attack is beaten when npc2 is gone, no counted entity is left and no wave is still
        // to come. While wavesLeft is above zero, an empty field only means a pause between waves.
        if (!q.npc2 && q.getEntityCount(true) == 0 && q.wavesLeft == 0) {
            completeQuest(q);
            return false;
        }
        if (q.npc2)
            gGame->getTown().noteTownFocus(q.npc2->getPosition());
        for (const SafePtr<Entity>& attacker : q.entities)
            if (attacker)
                gGame->getTown().noteTownFocus(attacker->getPosition());
        if (q.wavesLeft > 0)
            countDownToWave(q, dt);
    }
    // Worked out after the countdown, so a wave spawned in this same frame is already part of the
    // count.
    if (q.definition->numWaves >= 1)
        q.wavesPaused = !q.npc2 && q.getEntityCount(true) == 0;
    return true;
}

// A hunter near a gate follows the players through it while none of them
// shares its level, and only towards them.
void followPlayersThroughGate(Quest& q)
{
    Entity* hunter = q.npc2.get();
    if (!hunter || !gWorld)
        return;
    const Position& at = hunter->getPosition();
    // With any player on its own level the hunter has no reason to leave, and the gate search is
    // saved.
    if (playerRoster()->isAnyPlayerOnLevel(at.level))
        return;
    Gate* gate = findNearestGate(at, hunterGateDistance);
    const Gate* far = gate ? gate->getTarget() : nullptr;
    if (!far)
        return;
    const Player* nearest = gGame->getPlayerRoster().getNearestPlayerByJumps(at, false);
    if (!nearest)
        return;
    const int playerLevel = nearest->getPosition().level;
    const Position destination = far->getPosition();
    // The far end must be strictly fewer jumps from the player than the present level. If the
    // hunter is 3 jumps away, a gate leading to 2 is taken and one leading to 3 is not, which
    // keeps it from hopping back and forth between equally distant levels.
    if (gWorld->getJumpDistance(playerLevel, destination.level) >= gWorld->getJumpDistance(playerLevel, at.level))
        return;
    // The spot starts as the gate's own position, so the warp has a valid place to use even if the
    // search does not change it.
    Position spot = destination;
    entityTable()->findOpenPosition(destination, warpRings, spot, hunter, false, false, true, 0);
    hunter->warp(spot, false);
}

// False when the quest ended or q.completed.
bool checkPlanetKnowledge(Quest& q)
{
    // Without both NPCs, or with a giver that has no covenant, nobody is left to receive the
    // knowledge, so the quest fails at once.
    if (!q.npc1 || !q.npc2 || !q.npc1->getCovenant()) {
        endQuest(q, false);
        return false;
    }
    if (q.completed || q.hidden)
        return true;
    const Player* nearest = playerRoster()->getNearestPlayer(q.npc2->getPosition(), false);
    const float arrival = 200.0f;
    if (nearest && nearest->getPosition().getDistanceTo(q.npc2->getPosition()) < arrival) {
        // The index is copied before completing, because the quest may be deleted by that call.
        // Afterwards stillListed compares only the pointer with the board's entry and does not
        // read the quest.
        const int at = q.index;
        completeQuest(q);
        return stillListed(&q, at);
    }
    return true;
}

// Unlike hasLivingPlayerNear, this does not ask whether the nearest player is alive. A player at
// exactly the distance still counts.
bool hasPlayerNear(const Entity* entity, float distance)
{
    if (!entity || !gGame)
        return false;
    const Player* nearest = playerRoster()->getNearestPlayer(entity->getPosition(), false);
    return nearest && nearest->getPosition().getDistanceTo(entity->getPosition()) <= distance;
}

// Once the planet has a station the quest is decided by who is near.
bool checkGuardedPlanet(Quest& q)
{
    const auto* planet = dynamic_cast<const Actor*>(q.npc1.get());
    // Until the first starbase stands there is nothing to decide, and the quest runs on to the
    // closing checks.
    if (!planet || !planet->getFirstStarbase())
        return true;
    if (hasPlayerNear(planet, q.definition->playerNearDistance)) {
        const int at = q.index;
        completeQuest(q);
        return stillListed(&q, at);
    }
    // The station was built with no player near enough, so the quest ends as obsolete instead of
    // being completed.
    endQuest(q, true);
    return false;
}

// The quest ran out of time: the giver gives up (the incoming object simply
// arrives).
void failLate(Quest& q)
{
    // The board calls at the end need the index. The delete has to come last, since everything
    // before it still reads the quest.
    const int at = q.index;
    const QuestServerKind& kind = questServerKind(q.questType);
    q.fail(false, false);
    // Set before lateGiverTold runs, so that a kind can replace it: lateDeadlyPoison turns the
    // reason into QuestFailNpcDied.
    q.failReason = kind.lateFailReason;
    if (!q.definition->lateText.empty())
        announce(q, LocalizationSystem::makeKey(q.definition->lateText, "%s %s", q.getNpcName(0).c_str(),
                                                    q.getNpcName(1).c_str()));
    if (q.npc1) {
        kind.lateGiverTold(q);
        q.removeNpcs(false);
    }
    // This covers the case where npc1 is already gone and the block above was skipped. Kinds with
    // this flag, such as Delivery, still have their remaining NPCs removed.
    if (kind.lateRemovesNpcs)
        q.removeNpcs(false);
    gGame->getQuestBoard().failQuestForPlayers(at);
    gGame->getQuestBoard().deleteQuestIfUnused(at);
}

// At most one ending is carried out per call, because each of them may delete the quest. Lost
// victims are looked at before the clock, so a quest that loses its last victim in the frame it
// runs out fails even if completeOnTimeOut is set.
void runClosingChecks(Quest& q)
{
    if (q.definition->failIfNoVictims && !q.victimsUnresolved && q.getNumLivingVictims() == 0) {
        endQuest(q, false);
        return;
    }
    if (q.hasTimedOut()) {
        if (q.definition->completeOnTimeOut)
            completeQuest(q);
        else
            failLate(q);
        return;
    }
    // Both war rules end the quest as obsolete: one when the war it depends on is over, the other
    // when the giver has become an enemy of the players.
    if (q.definition->onlyDuringWar && !q.areNpcsEnemies())
        endQuest(q, true);
    else if (q.definition->notDuringWarWithPlayer && q.isNpc1EnemyOfPlayers())
        endQuest(q, true);
}

// False when the update stops here (the quest may be gone).
bool updateKind(Quest& q, float dt, Player* player)
{
    return questServerKind(q.questType).updateKind(q, dt, player);
}

} // namespace

// The world's step has no player, so kinds that wait for a player's own position, such as
// updateScoutLocation, do nothing here.
void Quest::update(float seconds)
{
    update(seconds, nullptr);
}

// Passing the player lets a held copy react to where its holder is. The copy's step stops before
// the closing checks, so it does not time out by itself.
void Quest::updateForPlayer(float seconds, Player* player)
{
    update(seconds, player);
}

bool Quest::hasTimedOut() const
{
    if (completed || failed || !definition || !gGame)
        return false;
    // A recruit quest does not run out while isHeldCompleted finds a player whose journal shows it
    // as complete, so the finished work can still be handed in.
    if (questType == QuestTypeRecruit && isHeldCompleted(index))
        return false;
    // A maxTime of zero or less means no time limit. The end must lie strictly before the current
    // time, so the quest is still in time at the exact end.
    return definition->maxTime > 0.0f && endTime < gameClock()->getGameTime();
}

// The order of the steps matters: completion is noticed first, then victims, planet type and
// events are handled, then the kind's own step, and last the closing checks. Any step that may
// have deleted the quest is followed by a return or a stillListed test before a member is read
// again.
void Quest::update(float dt, Player* player)
{
    if (!isValid() || !gGame)
        return;
    // A hidden quest shows itself once it is completed.
    if (hidden && completed)
        hidden = false;
    if (failed)
        return;
    // A copy acts on the world's entry only while it still holds this quest.
    if (isCopy && !getWorldQuest())
        return;
    // This only sets the flag. The kind's step and the closing checks are then skipped below, so a
    // finished quest can no longer run out of time.
    if (!completed && isComplete(true))
        completed = true;
    if (completed && definition->autoSolveQuest) {
        gGame->getQuestBoard().solveQuest(nullptr, index);
        return;
    }
    // While victims are still to be found the frame does nothing else, so neither the events nor
    // the time limit can act on a half-prepared quest.
    if (victimsUnresolved) {
        resolveVictims();
        return;
    }
    if (definition->requiredPlanetType) {
        const auto* planet = dynamic_cast<const Actor*>(npc1.get());
        // The type is compared every frame, because a planet can fit when the quest starts and be
        // changed later.
        if (planet && planet->isPlanet() && planet->planetType != definition->requiredPlanetType) {
            endQuest(*this, false, QuestFailPlanetTypeInvalid);
            return;
        }
    }
    // Events come before the completed test, so they still run for a quest that is complete but
    // not yet handed in.
    if (updateEvents(dt))
        return;
    if (completed)
        return;
    const int at = index;
    // The order of the tests is needed: stillListed compares pointers only, and isCopy is read
    // just when the quest is known to exist. A copy is not the board's entry, so only the world's
    // quest reaches the closing checks.
    if (!updateKind(*this, dt, player) || !stillListed(this, at) || isCopy)
        return;
    runClosingChecks(*this);
}

namespace questupdate {

void lateRecruit(Quest& q)
{
    announce(q, LocalizationSystem::makeKey("QuestRecruitLate", "%s",
                                            worldNews()->getEntityDisplayName(q.npc1.get()).c_str()));
}

// The poisoned giver dies of the wait.
void lateDeadlyPoison(Quest& q)
{
    q.failReason = QuestFailNpcDied;
    announce(q, LocalizationSystem::makeKey("QuestDeadlyPoisonLate", "%s", q.getNpcName(0).c_str()));
}

// failLate calls lateGiverTold without a null test, so a kind with nothing to say needs a function
// that does nothing.
void lateUntold(Quest&) {}

bool updateIncomingObject(Quest& q, float, Player*)
{
    moveIncomingObject(q);
    return true;
}

bool updateThreatFocus(Quest& q, float, Player*)
{
    if (Entity* threat = q.npc2.get())
        gGame->getTown().noteTownFocus(threat->getPosition());
    return true;
}

// Completion goes by the quest's index on the board, so a player's copy can complete the quest for
// everyone who holds it.
bool updateScoutLocation(Quest& q, float, Player* player)
{
    if (player && player->getPosition().level == q.getLevelIndex(false)) {
        completeQuest(q);
        return false;
    }
    return true;
}

bool updateWar(Quest& q, float, Player*)
{
    if (!factionsAtWar(q.getTargetMonsterType(0), q.getTargetMonsterType(1))) {
        endQuest(q, false);
        return false;
    }
    return true;
}

bool updateEscort(Quest& q, float, Player*)
{
    if (q.npc1 && q.npc1->getPosition().level == q.getSecondLevelIndex(false)) {
        // The NPCs may be removed only if the quest outlived its completion. For a copy
        // stillListed is false, so the clean-up is left to the world's entry.
        const int at = q.index;
        completeQuest(q);
        if (!stillListed(&q, at))
            return false;
        q.removeNpcs(false);
    }
    return true;
}

bool updateAttackWaves(Quest& q, float dt, Player*)
{
    return updateTownAttack(q, dt);
}

bool updateMonsterHunter(Quest& q, float, Player*)
{
    const bool world = !q.isCopy;
    if (world && q.definition->followPlayer)
        followPlayersThroughGate(q);
    return true;
}

bool updateMeeting(Quest& q, float, Player*)
{
    const bool world = !q.isCopy;
    if (world && q.attackedByPlayer) {
        const float distance = q.definition->playerNearDistance;
        // Once the players have attacked, a living player near either npc3 or npc2 is enough to
        // keep the meeting going. With neither, the group counts as broken.
        const bool holds = (q.npc3 && hasLivingPlayerNear(q.npc3.get(), distance)) ||
                           (q.npc2 && hasLivingPlayerNear(q.npc2.get(), distance));
        if (!holds) {
            q.onGroupBroken();
            return false;
        }
    }
    return true;
}

bool updateTrigger(Quest& q, float, Player*)
{
    const bool world = !q.isCopy;
    // Only the last step is handled here: with required at 5 this waits for progress 4 and for the
    // spawned entities to be gone. The step is then added and the quest completed.
    if (world && q.definition->triggerSpawnedStartTime > 0.0f && q.progress == q.required - 1 &&
        q.getEntityCount(true) == 0) {
        if (Entity* trigger = q.triggerObject.get())
            entityTable()->removeEntity(trigger, true);
        q.triggerObject = nullptr;
        q.addProgress(1);
        // The copies get the final progress before completion, because the quest may not exist
        // afterwards.
        gGame->getQuestBoard().updateQuestForPlayers(q.index);
        completeQuest(q);
        return false;
    }
    return true;
}

bool updateDebt(Quest& q, float, Player*)
{
    // A balance below zero is the debt. At -1 the quest goes on, and at 0 it ends as obsolete,
    // since the giver owes nothing any more.
    if (q.npc1 && q.npc1->getStat(StatMoney) >= 0) {
        endQuest(q, true);
        return false;
    }
    return true;
}

bool updateLocateAnySystem(Quest& q, float, Player* player)
{
    if (player && player->getPosition().level != gGame->getWorldServices().getStartPosition().level) {
        completeQuest(q);
        return false;
    }
    return true;
}

bool updatePlanetKnowledge(Quest& q, float, Player*)
{
    const bool world = !q.isCopy;
    return world ? checkPlanetKnowledge(q) : true;
}

bool updateKillCovenantMember(Quest& q, float, Player*)
{
    const bool world = !q.isCopy;
    // Peace between the two sides takes away the reason for the kill, so the quest is dropped as
    // obsolete.
    if (world && !q.completed && !q.areNpcsEnemies()) {
        endQuest(q, true);
        return false;
    }
    return true;
}

bool updateGuardPlanet(Quest& q, float, Player*)
{
    const bool world = !q.isCopy;
    return world ? checkGuardedPlanet(q) : true;
}

bool updateStrongest(Quest& q, float, Player*)
{
    const bool world = !q.isCopy;
    if (world && !q.completed) {
        const Covenant* strongest = gGame->getCovenantRelations().getStrongestCovenant(false);
        const bool isTarget = strongest && strongest->covenantIndex == q.targetCovenant;
        // Two opposite kinds share this step. With target covenant 3, a strongest covenant of 3
        // completes QuestTypeMostPowerfulCovenant, and a strongest of 5 completes the other kind.
        // With no strongest covenant neither is reached.
        const bool reached = q.questType == QuestTypeMostPowerfulCovenant ? isTarget : strongest && !isTarget;
        if (reached) {
            completeQuest(q);
            return false;
        }
    }
    return true;
}

// Returning true matters: it lets update go on to the closing checks, so the time limit and war
// rules still hold for kinds without a step of their own.
bool updateNothing(Quest&, float, Player*)
{
    return true;
}

} // namespace questupdate
