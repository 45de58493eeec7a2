// The random events of an open world quest: each time its event timer runs
// out the quest makes one pass over a fixed list of events, each guarded
// by a chance of its definition. Copies never have events.
#include "assets/Database.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "rules/WorldModifier.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/FactionSystem.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/QuestServerKind.h"
#include "server/quests/QuestWorldSteps.h"
#include "shared/World.h"
#include "shared/quests/QuestTextHelpers.h"

using namespace queststeps;
using L = LocalizationSystem;

namespace {

// Outcomes of one event of the pass.
enum class Step { Next, Stop };

const int gateEffectSeconds = 5;
const float escapeFadeSeconds = 5.0f;
// The most candidates a new group member is drawn from.
const int groupCandidates = 5;
// The spawn calls in localEvents and addGroupMember receive the normal and boss values as a pair,
// while addGroupMember stores the unique or legend value in the goal of a new member.
const int rarityNormal = 0;
const int rarityUnique = 5;
const int rarityLegend = 6;
const int rarityBoss = 7;

// The nearest player to the entity is within the distance; a missing
// entity or player is not near.
bool isPlayerNear(const Entity* entity, float distance)
{
    if (!entity)
        return false;
    // A player standing exactly at the distance counts as near. This is the complement of the
    // strict test in isGiverFarFromPlayers, but with no player found both functions answer false.
    const Player* nearest = playerRoster()->getNearestPlayer(entity->getPosition(), false);
    return nearest && nearest->getPosition().getDistanceTo(entity->getPosition()) <= distance;
}

// npc1 exists, a nearest player exists, and it is farther than the
// definition's near distance.
bool isGiverFarFromPlayers(const Quest& q)
{
    const Entity* giver = q.npc1.get();
    if (!giver)
        return false;
    const Player* nearest = playerRoster()->getNearestPlayer(giver->getPosition(), false);
    return nearest && nearest->getPosition().getDistanceTo(giver->getPosition()) > q.definition->playerNearDistance;
}

// The distance rule of the group events: no player counts as far.
bool isGroupFarFromPlayers(const Quest& q)
{
    const Entity* giver = q.npc1.get();
    return giver && playerRoster()->getDistanceToNearestPlayer(giver->getPosition()) >
                        q.definition->playerNearDistance;
}

// Passes q along as the quest the new one grows out of. Callers treat a null result as nothing
// started and then leave q running.
Quest* startChild(Quest& q, QuestType kind)
{
    return gGame->getQuestBoard().createRandomQuestOfType(kind, &q, -1);
}

// The rest of an ending after the quest has failed.
void reportEnded(const Quest& q)
{
    // The index is copied first because the second board call may delete the quest. Nothing is
    // read through q after that, and callers must likewise return without touching it.
    const int at = q.index;
    gGame->getQuestBoard().failQuestForPlayers(at);
    gGame->getQuestBoard().deleteQuestIfUnused(at);
}

// A missing type or faction system counts as peace, so endWar then ends no feud and sends no news.
bool factionsAtWar(const MonsterType* a, const MonsterType* b)
{
    if (!a || !b || !gFactionSystem)
        return false;
    return gFactionSystem->isAtWar(gFactionSystem->getFactionIndex(a->getFactionName()),
                                   gFactionSystem->getFactionIndex(b->getFactionName()));
}

String factionNameOf(const MonsterType* type)
{
    if (!type || !gFactionSystem)
        return String();
    return gFactionSystem->getFactionDisplayName(gFactionSystem->getFactionIndex(type->getFactionName()));
}

// Decides whether the event timer may advance at all. updateEvents asks this before it touches the
// timer, so a refusal costs the quest that update's time but does not reset the timer.
bool entryAllowsPass(Quest& q)
{
    const QuestDefinition& d = *q.definition;
    // A longest event time of zero or less turns events off for the whole definition.
    if (!(d.maxEventTime > 0.0f))
        return false;
    // A level is drawn on every call and must fall within the definition's band around the quest
    // level. At level 20 with differences of -5 and 10, draws from 15 to 30 pass. Quests whose
    // band is seldom drawn therefore run their timer more slowly. Shell quests and hidden quests
    // skip the draw.
    if (q.questType != QuestTypeShell && !q.hidden) {
        const int drawn = gGame->getQuestBoard().pickQuestLevel(-1, false);
        if (drawn < q.level + d.minEventLevelDiff || drawn > q.level + d.maxEventLevelDiff)
            return false;
    }
    if (q.failed || q.isCopy)
        return false;
    if (q.completed && !d.spawnEventsWhenCompleted)
        return false;
    // A group hunt stops having events once its first goal is met, even while later goals are
    // open.
    if (q.questType == QuestTypeKillMonsterGroup && !q.goals.empty() && q.goals[0].count >= q.goals[0].required)
        return false;
    return true;
}

// Scales both ends of the definition's time range by the quest's own multiplier: a range of 60 to
// 120 with a multiplier of 0.5 becomes 30 to 60.
void restartTimer(Quest& q)
{
    const float m = q.getEventTimeMult();
    q.eventTimer.setMinMaxTime(q.definition->minEventTime * m, q.definition->maxEventTime * m);
    q.eventTimer.start();
}

// The other quest a monster of this one may try to overthrow: the open
// UniqueMonsterSpotted quest with a boss-capable monster and the highest
// counter.
Quest* findOverthrowTarget(const Quest& self)
{
    Quest* found = nullptr;
    for (Quest* quest : gGame->getQuestBoard().quests) {
        if (!quest || quest == &self || !quest->isValid() || !quest->isOpen() ||
            quest->questType != QuestTypeUniqueMonsterSpotted)
            continue;
        const MonsterType* type = quest->getTargetMonsterType(0);
        if (!type || !type->archetype || !type->archetype->canBeBoss)
            continue;
        // The comparison is strict, so among equal counters the quest listed first is kept.
        if (!found || quest->counter > found->counter)
            found = quest;
    }
    return found;
}

// Sets two random draws against each other, scaled by the counters of the two quests. If the draw
// of the other quest is higher, q takes over that quest's monster and counter and the other quest
// fails; otherwise both stay as they are and a war may follow.
void attemptOverthrow(Quest& q, Quest& other)
{
    const float a = randomFloat(static_cast<float>(other.counter), playStream);
    // successMult weights this quest's side. With counters of 4 for both and a successMult of 0.5,
    // the limits passed are 4 for the other quest and 2 for this one. A tie counts as a failed
    // attempt.
    const float b = randomFloat(static_cast<float>(q.counter) * q.definition->successMult, playStream);
    const String otherTarget = other.getTargetName(false, false, 0, false, 1);
    const String ownTarget = q.getTargetName(false, false, 0, false, 1);
    if (a > b) {
        announce(q, L::makeKey("QuestEventOverthrowAttemptSucess", "%s %s", otherTarget.c_str(), ownTarget.c_str()));
        // The monster type and the counter are taken from the other quest before
        // deleteQuestIfUnused, after which that quest may be gone and must not be read.
        MonsterType* taken = other.getTargetMonsterType(0);
        q.counter = other.counter;
        other.fail(true, false);
        other.removeNpcs(false);
        gGame->getQuestBoard().deleteQuestIfUnused(other.index);
        // The old monster has to go before the target type changes, and the new one is spawned
        // last so that spawnTargetMonster works with the new type.
        q.removeNpcs(false);
        q.setTargetMonsterType(taken);
        // The first goal must name the same monster as the target, or the quest would still ask
        // for the one just replaced.
        if (!q.goals.empty())
            q.goals[0].monsterType = taken;
        q.spawnTargetMonster();
        return;
    }
    announce(q, L::makeKey("QuestEventOverthrowAttemptFailed", "%s %s", otherTarget.c_str(), ownTarget.c_str()));
    if (roll(q.definition->overthrowFailureWarChance))
        startChild(q, QuestTypeWar);
}

// EndChance and the end-of-pass test; true when the quest ended.
bool endOfPass(Quest& q)
{
    const QuestDefinition& d = *q.definition;
    // This end can be put off by a player near the giver or near any actor the quest holds. In
    // that case control falls through to the endOnSuccess test below, which ignores distance.
    if (roll(d.endChance)) {
        bool near = false;
        if (d.dontEndNearPlayer) {
            near = isPlayerNear(q.npc1.get(), d.playerNearDistance);
            for (const SafePtr<Entity>& held : q.entities)
                if (!near && dynamic_cast<const Actor*>(held.get()))
                    near = isPlayerNear(held.get(), d.playerNearDistance);
        }
        if (!near) {
            const String giverName = worldNews()->getEntityDisplayName(q.npc1.get());
            // The quest kind has the last word: if its hook returns false, the quest lives on and
            // the endOnSuccess test is skipped for this pass.
            if (!questServerKind(q.questType).endByChance(q, d, giverName))
                return false;
            endQuest(q, false);
            return true;
        }
    }
    // One success is enough here, as any counter above zero ends the quest with the enemy's
    // objective reached.
    if (d.endOnSuccess && q.counter > 0) {
        if (q.questType == QuestTypeMonsterScout)
            announce(q, L::makeKey("QuestEndOnSuccessScout", "%s %s",
                                   questtext::nameOf(q.getTargetMonsterType(0)).c_str(),
                                   q.getLevelText(false, false, false).c_str()));
        endQuest(q, false, QuestFailEnemyObjective);
        return true;
    }
    return false;
}

// Events 1 to 11: the world around the giver, and the quest's group.
Step worldEvents(Quest& q)
{
    const QuestDefinition& d = *q.definition;
    if (roll(d.escalateOtherQuestTryChance))
        q.escalateOtherQuests();
    // A successful split stops the pass. If the split fails, a chance below 1 simply moves on to
    // the next event, while a chance of 1 or more ends the quest, since the split was its certain
    // outcome.
    if (roll(d.covenantSplitChance) && q.npc1) {
        if (gGame->getCovenantPlanets().splitRace(q.getNpcCovenant(0)))
            return Step::Stop;
        if (d.covenantSplitChance >= 1.0f) {
            endQuest(q, false);
            return Step::Stop;
        }
    }
    // Follows the same rule as the covenant split above. The giver is not tested first, so
    // splitSubrace may receive a null actor.
    if (roll(d.subraceSplitChance)) {
        if (gGame->getCovenantPlanets().splitSubrace(dynamic_cast<Actor*>(q.npc1.get()), d.subraceName, &q, d.subraceJoinChance,
                                d.subracePlayerRelationBoost))
            return Step::Stop;
        if (d.subraceSplitChance >= 1.0f) {
            endQuest(q, false);
            return Step::Stop;
        }
    }
    // The pass stops here even when there is no giver and thus nothing to overthrow.
    if (roll(d.covenantOverthrowChance)) {
        if (q.npc1)
            gGame->getNews().overthrowRace(q.getNpcCovenant(0));
        return Step::Stop;
    }
    if (roll(d.planetLeavesCovenantChance)) {
        gGame->getCovenantPlanets().planetLeavesCovenant(dynamic_cast<Actor*>(q.npc1.get()));
        return Step::Stop;
    }
    // The uprising starts for any quest type that rolls it; the announcement is made just for a
    // quest to clear a level, which names both levels.
    if (roll(d.uprisingChance)) {
        Quest* uprising = startChild(q, QuestTypeUprising);
        if (uprising && uprising->getTargetMonsterType(0) && q.questType == QuestTypeClearLevel)
            announce(q, L::makeKey("QuestEventUprisingClearLevel", "%s %s %s",
                                   q.getLevelText(false, false, false).c_str(),
                                   uprising->getTargetName(false, false, 0, false, 1).c_str(),
                                   uprising->getLevelText(false, false, false).c_str()));
    }
    if (roll(d.winWarChance))
        q.winWar();
    // The death of the second NPC fails the quest. Its name is read for the announcement before
    // removeNpcs, and reportEnded comes last because it may delete q.
    if (roll(d.npcDeathChance) && q.npc2) {
        q.fail(false, false);
        q.failReason = QuestFailRescuedNpcDied;
        if (!d.npcDiedText.empty())
            announce(q, L::makeKey(d.npcDiedText, "%s", q.getNpcName(1).c_str()));
        q.removeNpcs(true);
        reportEnded(q);
        return Step::Stop;
    }
    // The order of the conditions matters: the group quest is created by the last one, so it must
    // not be reached unless the roll succeeds and no revenge is active. If creation fails, this
    // quest carries on.
    if (roll(d.formGroupChance) && !q.isRevengeActive() && startChild(q, QuestTypeKillMonsterGroup)) {
        q.fail(true, false);
        // The new group quest took the giver over.
        q.npc1 = nullptr;
        reportEnded(q);
        return Step::Stop;
    }
    if (roll(d.splitChance) && isGroupFarFromPlayers(q)) {
        q.splitGroup();
        return Step::Stop;
    }
    if (roll(d.addFollowerChance) && isGroupFarFromPlayers(q))
        q.addGroupMember();
    return Step::Next;
}

// Events 12 to 18: victims, monsters, the giver's gate trips and the thief.
Step localEvents(Quest& q)
{
    const QuestDefinition& d = *q.definition;
    // With no victim available the event does nothing, and the status effect and the text are each
    // optional.
    if (roll(d.spreadChance)) {
        const QuestVictim picked = q.pickVictim();
        if (Sentient* victim = picked.victim.get()) {
            q.addVictim(picked);
            if (d.statusEffect)
                victim->addStatusEffect(d.statusEffect, victim, 1, 0);
            if (!d.eventText.empty())
                announce(q, L::makeKey(d.eventText, "%s",
                                       worldNews()->getEntityDisplayName(victim, true).c_str()));
        }
    }
    // Spawning stops once entityCount reaches maxMonsters: with a maximum of 6, a count of 5 still
    // allows one more. The monster becomes an attacker of the quest only if the spawn yielded an
    // actor.
    if (roll(d.spawnChance) && q.npc1 && q.entityCount < d.maxMonsters && gSpawnSystem) {
        Entity* spawned = gSpawnSystem->spawnMonster(q.spawnPosition, q.getTargetMonsterType(0), q.level, rarityNormal,
                                                     rarityBoss);
        if (auto* actor = dynamic_cast<Actor*>(spawned))
            q.addAttacker(actor);
    }
    // Gating in is tested before gating out, so a group that returns may leave again in the same
    // pass, but one that leaves stays away at least until the next pass.
    if (roll(d.gateInChance) && q.thiefHidden) {
        // The attack position is chosen first because the giver and the held entities are then
        // teleported to spawnPosition.
        q.chooseAttackPosition(nullptr, true);
        if (q.npc1)
            q.npc1->teleportNear(q.spawnPosition);
        for (const SafePtr<Entity>& held : q.entities)
            if (held)
                held->teleportNear(q.spawnPosition);
        q.thiefHidden = false;
    }
    if (roll(d.gateOutChance) && !q.thiefHidden && q.npc1) {
        entityTable()->spawnEffect(d.effectModelName, q.spawnPosition, static_cast<float>(gateEffectSeconds));
        // The giver and the held entities are moved to level -1 rather than removed. The quest
        // keeps its pointers to them, which is what lets a later gate-in bring the same group
        // back.
        const Position nowhere(-1, Vector2(0.0f, 0.0f));
        q.npc1->setPosition(nowhere);
        for (const SafePtr<Entity>& held : q.entities)
            if (held)
                held->setPosition(nowhere);
        q.thiefHidden = true;
        announce(q, L::makeKey("QuestEventGateOut"));
    }
    if (roll(d.stealItemChance) && !q.thiefHidden && q.npc1 && q.npc1->isStateBitSet(EntityStateStealthed)) {
        q.thiefSteals();
        q.thiefDisappears();
    }
    if (roll(d.showThiefChance) && q.thiefHidden && q.showThief(true))
        return Step::Stop;
    // The thief wins only while stealthed and with enough successes: if minSuccess is 3, a counter
    // of 3 suffices.
    if (roll(d.thiefLeaveChance) && q.npc1 && q.npc1->isStateBitSet(EntityStateStealthed) &&
        q.counter >= d.minSuccess) {
        q.thiefWins();
        return Step::Stop;
    }
    return Step::Next;
}

// Events 19 to 28: the quests that grow out of this one.
Step followOnEvents(Quest& q)
{
    const QuestDefinition& d = *q.definition;
    q.startQuestsFromList(d.onEventQuestName, d.onEventQuestChance, d.onEventQuestOnlyOne, d.onEventQuestAlwaysOne);
    // The world rules may change the town attack chance for this quest's level before the roll.
    // The level test is strict, so a quest exactly at townAttackMinLevel starts no attack.
    const float townAttack = gGame->getWorldRules().getModifiedValue(ModifiedNumberTownAttack, q.levelIndex, d.townAttackChance);
    if (roll(townAttack) && d.townAttackMinLevel < q.level) {
        // A renegade quest turns into its attack and ends once the new quest exists; other types
        // start a town attack and keep running.
        if (q.questType == QuestTypeRenegade) {
            if (startChild(q, QuestTypeRenegadeAttack)) {
                endQuest(q, true);
                return Step::Stop;
            }
        } else if (startChild(q, QuestTypeTownAttack) && q.questType == QuestTypeTownAttack) {
            announce(q, L::makeKey("QuestEventTownAttackTownAttack"));
        }
    }
    if (roll(d.kidnapChance))
        startChild(q, QuestTypeKidnapping);
    if (roll(d.siegeAttackChance) && startChild(q, QuestTypeSiege) && q.questType == QuestTypeUprising)
        announce(q, L::makeKey("QuestEventSiegeUprising", "%s %s", q.getTargetName(false, false, 0, false, 1).c_str(),
                               q.getLevelText(false, false, false).c_str()));
    // Joins an attack already under way: a renegade quest starts a further one only while some
    // RenegadeAttack quest is active, and then ends itself.
    if (roll(d.groupAttackChance) && q.questType == QuestTypeRenegade &&
        gGame->getQuestBoard().isQuestTypeActive(QuestTypeRenegadeAttack) && startChild(q, QuestTypeRenegadeAttack)) {
        endQuest(q, true);
        return Step::Stop;
    }
    // The multiplier climbs by multChange until it reaches maxMult. With a maximum of 2 and a
    // change of 0.25, 1.75 rises to 2 and then stays there.
    if (roll(d.supplyChangeChance) && q.supplyMult < d.maxMult) {
        q.setSupplyMult(q.supplyMult, q.supplyMult + d.multChange);
        const int entry = q.subjectIndex;
        // A subject index outside the text list gives an empty name instead of an invalid read.
        const String supply =
            entry >= 0 && entry < static_cast<int>(d.textList.size()) ? d.textList[entry] : String();
        announce(q, L::makeKey("QuestEventSupplyChange", "%s", supply.c_str()));
    }
    // Each success raises the chance: a counter of 4, a successMult of 0.05 and a bossChance of
    // 0.1 give 0.3. A boss quest already on the board blocks the event. This quest fails only
    // after the new boss quest has been created.
    if (roll(static_cast<float>(q.counter) * d.successMult + d.bossChance) && !gGame->getQuestBoard().findQuestOfType(QuestTypeBoss)) {
        DatabaseEntry* boss = gDatabase ? gDatabase->findEntry("QuestBoss", String(), DbTypeQuest) : nullptr;
        if (boss && gGame->getQuestBoard().createRandomQuest(boss, &q, -1, false, false)) {
            q.fail(true, false);
            q.removeNpcs(false);
            reportEnded(q);
            return Step::Stop;
        }
    }
    if (roll(d.overthrowAttemptChance))
        if (Quest* other = findOverthrowTarget(q))
            attemptOverthrow(q, *other);
    // True for an escort whose giver is not yet escorted and has its nearest player beyond the
    // near distance. isGiverFarFromPlayers is false without a giver, so npc1 is dereferenced only
    // when it exists.
    const bool escortWaiting = q.questType == QuestTypeEscort && isGiverFarFromPlayers(q) &&
                               !q.npc1->isFlagSet(EntityFlagBitEscorted);
    if (roll(d.rescueChance)) {
        // An escort becomes a rescue only while its giver is waiting, and then ends. Other types
        // start the rescue beside themselves and go on.
        if (q.questType == QuestTypeEscort) {
            if (escortWaiting && startChild(q, QuestTypeRescueNpc)) {
                endQuest(q, true);
                return Step::Stop;
            }
        } else if (startChild(q, QuestTypeRescueNpc)) {
            announce(q, L::makeKey("QuestEventRescue", "%s", q.getLevelText(false, false, false).c_str()));
        }
    }
    if (roll(d.deathChance) && escortWaiting && q.npc1)
        q.npc1->setHealth(0);
    return Step::Next;
}

// Events 29 to 38: town NPCs in the players' place, and the world's blows.
Step townEvents(Quest& q)
{
    const QuestDefinition& d = *q.definition;
    // An event may end and delete this very quest: after one, only the
    // list is asked before q is touched again.
    const int at = q.index;
    if (roll(d.npcGatherSuccessChance) && q.isReturnNpcAlive() &&
        q.onNpcGatherSuccess(gGame->getTown().getRandomTownNpc(NpcTypeNormal)))
        return Step::Stop;
    if (roll(d.npcGatherFailureChance))
        q.onNpcGatherFailure(gGame->getTown().getRandomTownNpc(NpcTypeNormal));
    // stillListed must be asked before q.failed, because the gathering above may have deleted the
    // quest and left q dangling. The same order is kept at the later checks.
    if (!stillListed(&q, at) || q.failed)
        return Step::Stop;
    if (roll(d.npcGatherRescueChance) && q.counter == 0) {
        if (Quest* rescue = startChild(q, QuestTypeRescueNpc)) {
            // The counter drops from 0 to -1, so the test above fails next time and the quest does
            // not start a second rescue while the counter stays there.
            --q.counter;
            const MonsterType* target = q.getTargetMonsterType(0);
            if (q.questType == QuestTypeLevelQuestItem)
                announce(q, L::makeKey("QuestEventGatherRescueLevelItem", "%s %s", rescue->getNpcName(0).c_str(),
                                       q.getItemName(1).c_str()));
            else if (q.questType == QuestTypeMonsterQuestItem)
                announce(q, L::makeKey("QuestEventGatherRescueMonsterItem", "%s %s %s", rescue->getNpcName(0).c_str(),
                                       questtext::nameOf(target).c_str(), questtext::questItemNameOf(target).c_str()));
        }
    }
    if (roll(d.npcEscapeRescueChance)) {
        if (q.questType == QuestTypeRescueNpc && q.npc2) {
            announce(q, L::makeKey("QuestEventEscapeRescue", "%s", q.getNpcName(1).c_str()));
            // The NPC is named and, if the definition asks for it, added to the town before it
            // fades out. Clearing npc2 then detaches it from the quest before endQuest runs.
            Entity* rescued = q.npc2.get();
            if (d.addNpcToTown)
                q.addNewTownNpc(rescued);
            rescued->fadeRemove(escapeFadeSeconds);
            q.npc2 = nullptr;
        }
        endQuest(q, false, QuestFailSolvedByNpc);
        return Step::Stop;
    }
    if (roll(d.recruitChance)) {
        q.recruitTurnsRenegade();
        if (!stillListed(&q, at) || q.failed)
            return Step::Stop;
    }
    if (roll(d.projectileChance))
        q.fireSiege();
    if (roll(d.stealChance))
        q.stealMoney();
    if (roll(d.destroyShipChance))
        q.killRandomFollower(q.npc1.get());
    if (!stillListed(&q, at) || q.failed)
        return Step::Stop;
    if (roll(d.zombieChance) && q.npc1) {
        Entity* giver = q.npc1.get();
        // The old covenant is remembered before the giver leaves it, and is checked for
        // destruction afterwards, so that the check sees it without this member.
        Covenant* former = giver->getCovenant();
        giver->addStatusEffectByName("EnhancementNewUndead", giver, 1, false);
        giver->setCovenantIndex(-1);
        if (former)
            former->checkForDestruction(nullptr);
    }
    if (roll(d.technologyDestructionChance)) {
        // The second NPC's covenant is hit if there is one, otherwise the giver's. Without a
        // subject or a covenant nothing happens.
        Entity* subject = q.npc2 ? q.npc2.get() : q.npc1.get();
        if (Covenant* covenant = subject ? subject->getCovenant() : nullptr) {
            const int lost = covenant->loseAllTechnology();
            gGame->getNews().sendCovenantMessage(L::makeKey("QuestEventLostTechnology", "%s %d %s",
                                                  gGame->getCovenantName(covenant->covenantIndex).c_str(), lost,
                                                  questtext::plural(lost).c_str()),
                                       WorldNews::MessageCovenantNews, covenant, 0);
        }
    }
    return Step::Next;
}

} // namespace

// Advances the event timer and, when it has run out, runs the four groups of events in order and
// then endOfPass. True means that the pass was stopped or the quest ended, so the caller cannot
// take it as proof of an ending; false means that no pass ran or that it went through to the end.
bool Quest::updateEvents(float dt)
{
    if (!definition || !gGame || !entryAllowsPass(*this))
        return false;
    // The first update merely starts the timer, so no quest has events on the update that first
    // reaches this point.
    if (!eventTimer.isActive()) {
        restartTimer(*this);
        return false;
    }
    eventTimer.update(dt);
    // Undiscovered quests draw their events twice as fast.
    if (hidden)
        eventTimer.update(dt);
    if (!eventTimer.isDone())
        return false;
    // While the waves are paused the timer is left run out instead of being restarted, so the pass
    // is due as soon as they resume.
    if (questType == QuestTypeTownAttack && definition->numWaves >= 1 && wavesPaused)
        return false;
    // The restart comes before the tests below, so a pass refused by a near player or by
    // noEventChance is lost, and the next one needs a full new wait.
    restartTimer(*this);
    // A hidden quest is revealed by its first due pass unless the definition keeps it hidden. This
    // happens even if the pass is then refused below.
    if (hidden && !definition->stayHidden) {
        hidden = false;
        announce(*this, L::makeKey("DiscoveredQuestLate"));
        announceStart(nullptr, false);
    }
    if (definition->noEventsNearPlayer && npc1 &&
        playerRoster()->getDistanceToNearestPlayer(npc1->getPosition()) <= definition->playerNearDistance)
        return false;
    if (roll(definition->noEventChance))
        return false;

    // Each group of events may end the quest, or change the world so that
    // this quest must wait for the next frame; an event that reaches other
    // quests may also end this one.
    const int at = index;
    for (Step (*group)(Quest&) : {worldEvents, localEvents, followOnEvents, townEvents}) {
        if (group(*this) == Step::Stop)
            return true;
        // A group may return Next although one of its events ended this quest, so the list is
        // asked before the failed flag is read.
        if (!stillListed(this, at) || failed)
            return true;
    }
    return endOfPass(*this);
}

// Adds one unique or legendary monster to the group as a new goal. It filters the types in the
// level range, draws a few, takes the first that gets on with the group and spawns it. The goal is
// added only after the spawn succeeds, so every early return leaves the quest unchanged.
void Quest::addGroupMember()
{
    if (!definition || !gGame || !gGameRules || static_cast<int>(goals.size()) >= definition->maxCount)
        return;
    const int rarity = roll(definition->legendChance) ? rarityLegend : rarityUnique;
    Array<MonsterType*> found;
    // The level range is relative to the quest: level 30 with changes of -3 and 5 asks for types
    // from 27 to 35.
    gGameRules->collectMonsterTypes(rarity == rarityLegend ? GameRules::MonsterTypeLegend : GameRules::MonsterTypeUnique,
                                    found, level + definition->minLevelChange, level + definition->maxLevelChange);
    Array<MonsterType*> candidates;
    for (MonsterType* type : found)
        if (!gGame->getQuestBoard().isMonsterTypeUsedByQuests(type))
            candidates.push_back(type);
    if (candidates.empty())
        return;

    Array<int> picked;
    const int count = static_cast<int>(candidates.size());
    // The limit is cut to the number of candidates, so with 3 candidates 3 are asked for, not 5.
    randomSelection(count, std::min(groupCandidates, count), picked, playStream);
    MonsterType* newcomer = nullptr;
    for (int i : picked) {
        MonsterType* candidate = candidates[i];
        bool disliked = false;
        // One bad relation is enough to reject a candidate: its reputation with every present
        // goal's monster must be at least maxDislikeReputation. Without a faction system nobody is
        // rejected.
        for (const QuestGoal& goal : goals)
            if (gFactionSystem && gFactionSystem->getReputationBetweenTypes(candidate, goal.monsterType) <
                                      gFactionSystem->maxDislikeReputation)
                disliked = true;
        if (!disliked) {
            newcomer = candidate;
            break;
        }
    }
    if (!newcomer)
        return;

    // Beside a group member still at large, else anywhere in the level.
    Position place = gWorld ? gWorld->getRandomLevelPosition(levelIndex) : Position();
    for (const QuestGoal& goal : goals) {
        // A goal with a count above zero has already been scored, so its monster is no place to
        // join.
        if (goal.count != 0)
            continue;
        const Entity* member = gGame->getEntityTable().findEntityOfMonsterType(goal.monsterType, -1);
        if (dynamic_cast<const Actor*>(member) && member->isAlive()) {
            place = member->getPosition();
            break;
        }
    }
    // Level and cell start with fallback values, which are what the spawn receives if there is no
    // world to look them up in.
    int placeLevel = place.level;
    int cell = -1;
    if (gWorld)
        gWorld->getGridCell(place, placeLevel, cell);
    auto* spawned = dynamic_cast<Actor*>(gGame->getLevelSpawning().spawnQuestMonster(newcomer, placeLevel, cell, -1, rarityNormal, rarityBoss));
    if (!spawned)
        return;
    makeQuestActor(spawned, false);
    QuestGoal goal;
    goal.required = 1;
    goal.monsterType = newcomer;
    goal.rarity = rarity;
    goals.push_back(goal);
    gGame->getQuestBoard().refreshQuestForPlayers(index);
    // The new goal is already in the list, so the last index names the newcomer, while index 0
    // names the member that stands for the group.
    announce(*this, L::makeKey("QuestEventGroupAddedTo", "%s %s", getTargetName(false, false, 0, false, 1).c_str(),
                               getTargetName(false, false, static_cast<int>(goals.size()) - 1, false, 1).c_str()));
}

namespace questevents {

// Ends the feud between the two target factions if they are still at war, and reports it only if
// the rules confirm the end. The result is true either way, so the quest itself may end even when
// there was no feud left.
bool endWar(Quest& q, const QuestDefinition&, const String&)
{
    const MonsterType* first = q.getTargetMonsterType(0);
    const MonsterType* second = q.getTargetMonsterType(1);
    if (factionsAtWar(first, second) && gGame->getWorldRules().endFactionFeud(first, second))
        gGame->getNews().broadcastMessage(L::makeKey("QuestEventEndWar", "%s %s", factionNameOf(first).c_str(),
                                           factionNameOf(second).c_str()),
                                WorldNews::MessageForeignNews, true, 0, -1, -1);
    return true;
}

// Clears the attack from the world before the quest ends: the leader is removed and its pointer
// dropped, then the remaining entities follow.
bool endTownAttack(Quest& q, const QuestDefinition&, const String&)
{
    if (Entity* leader = q.npc2.get())
        entityTable()->removeEntity(leader, true);
    q.npc2 = nullptr;
    q.removeEntities();
    return true;
}

// A vendor in town may refuse to leave, in which case false keeps the quest alive. Outside a town,
// or without game rules, it ends without an announcement.
bool endWanderingVendor(Quest& q, const QuestDefinition& d, const String& giverName)
{
    if (d.inTown && gGameRules) {
        const int threshold = gGameRules->localHeroMinHappiness;
        // Staying takes two things: happiness at or above the threshold, and a random starting
        // happiness below it. With a threshold of 50 and a starting range of 40 to 60, a content
        // vendor stays on a draw of 45 and leaves on 55.
        if (q.npc1 && q.npc1->getStat(StatHappiness) >= threshold &&
            randomIntRange(gGameRules->happinessStartMin, gGameRules->happinessStartMax, playStream) <
                threshold) {
            announce(q, L::makeKey("QuestAnnounceWanderingVendorStayedInTown", "%s", giverName.c_str()));
            return false;
        }
        announce(q, L::makeKey("QuestAnnounceWanderingVendorInTownLeft", "%s", giverName.c_str()));
    }
    return true;
}

// Agrees to the ending and tells the players about it if the definition has a text for it; an
// empty endText ends the quest without this message.
bool endTold(Quest& q, const QuestDefinition& d, const String& giverName)
{
    if (!d.endText.empty())
        announce(q, L::makeKey(d.endText, "%s", giverName.c_str()));
    return true;
}

} // namespace questevents
