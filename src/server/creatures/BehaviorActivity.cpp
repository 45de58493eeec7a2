/*
 * Lets a town NPC now and then carry out an activity drawn from the game rules, such as gambling,
 * marrying or stealing. shouldRun() paces and rolls the attempt, start() draws the activity and
 * its participants, and think() walks to the goal if needed, then performs and may repeat. Walking
 * advances through path-finding events, which set pathDone for the next think(). Failures along
 * the way set the shared done flag, which shouldContinue() reads, so the behaviour is ended from
 * outside, not in the middle of a step. end() then starts the wait for the next attempt.
 */
#include "server/creatures/BehaviorActivity.h"

#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "rules/Activity.h"
#include "rules/GameRules.h"
#include "rules/Personality.h"
#include "rules/WorldModifier.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/Vendor.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/FactionSystem.h"
#include "shared/items/ItemBase.h"

namespace {

// The walking phase ends once the goal is closer than this.
const float walkNearDistance = 100.0f;
// A farther goal is approached in legs of this length. It must stay above walkNearDistance, so
// that the last leg heads for the goal itself.
const float walkStepDistance = 250.0f;
const int openSpotRings = 8;
const int maxPathFailures = 9;
const float neutralRelationship = 50.0f;
const float closeDistanceBias = 1.05f;
const int gamblerStockGroup = 15;
const char* const theftQuest = "QuestEvidenceTheft";

// A floating text over who, for the players who can see it.
void sayNear(const Actor& who, const String& text)
{
    if (!gEntityWorld || !gGameRules)
        return;
    gEntityWorld->sendToPlayersNear(formatString("dmg %d %s", who.getEntityNumber(), text.c_str()),
                             who.getPosition(), gGameRules->onScreenDistance, nullptr);
}

// Unlike sayNear(), this goes out as a news message built from a localisation key and the two
// display names, with no distance limit passed.
void announce(const String& key, const Entity& first, const Entity& second)
{
    if (!gEntityWorld)
        return;
    gEntityWorld->broadcastMessage(LocalizationSystem::makeKey(key, "%s %s",
                                                        gEntityWorld->getEntityDisplayName(&first).c_str(),
                                                        gEntityWorld->getEntityDisplayName(&second).c_str()),
                            NewsMessageTypes::MessageForeignNews, false, 0, -1, -1);
}

// The change goes one way, from the first actor towards the second. Missing actors and an amount
// of 0 are ignored, so perform() can pass whichever participants the activity happens to have.
void changeRelationship(Actor* from, Actor* toward, float amount)
{
    if (from && toward && amount != 0.0f && gFactionSystem)
        gFactionSystem->changeNpcRelationship(from, toward, amount);
}

void changeHappinessOf(Actor* who, float amount)
{
    if (who && amount != 0.0f)
        who->changeHappiness(amount);
}

// Used as a yardstick for money at a given level. It is 0 without rules, so a caller that divides
// by it must test it first.
float averageMoneyDrop(int level)
{
    return gGameRules ? gGameRules->getAverageMoneyDrop(level) : 0.0f;
}

// Turns a signed bonus into a factor that stays above zero, with equal bonuses of opposite sign
// cancelling out: 1 gives 2 and -1 gives 0.5, while 0.5 gives 1.5 and -0.5 gives about 0.67.
float bonusToMult(float bonus)
{
    return bonus >= 0.0f ? 1.0f + bonus : 1.0f / (1.0f - bonus);
}

// Gives null for an empty name, a name without an entry, or when the database or world is absent.
// perform() uses the result to tell whether the quest came about.
Quest* createQuestNamed(const String& name, Entity* giver, Entity* target)
{
    DatabaseEntry* definition = gDatabase && !name.empty() ? gDatabase->findEntry(name) : nullptr;
    if (!definition || !gEntityWorld)
        return nullptr;
    return gEntityWorld->createQuest(definition, giver, target, nullptr, false, nullptr);
}

} // namespace

// think() does not advance these timers itself; they are registered with the inherited list for
// that.
BehaviorActivity::BehaviorActivity()
{
    timers.add(&activityTimer);
    timers.add(&continueTimer);
}

// Only the settings are taken over. The current activity, its participants and the timers belong
// to one NPC and are not copied. A prototype of another class changes nothing.
void BehaviorActivity::copyFrom(const BehaviorBase* prototype)
{
    const auto* other = dynamic_cast<const BehaviorActivity*>(prototype);
    if (!other)
        return;
    settings = other->settings;
}

namespace {

const EntryField<BehaviorActivity::Settings> activityDataFields[] = {
    field::list("MinHappyLevel", &BehaviorActivity::Settings::minHappyLevels),
    field::list("HappyActivityChance", &BehaviorActivity::Settings::happyActivityChances),
    field::real("ActivityTime", &BehaviorActivity::Settings::activityTime),
};

} // namespace

void BehaviorActivity::processBehaviorData(DatabaseEntry* entry)
{
    if (!entry)
        return;
    readEntryFields(entry, settings, activityDataFields);
    // The two lists are read in pairs by index, so lists of different length are both discarded.
    // shouldRun() then finds no threshold and the behaviour does not start.
    if (settings.minHappyLevels.size() != settings.happyActivityChances.size()) {
        settings.minHappyLevels.clear();
        settings.happyActivityChances.clear();
    }
}

// Null when there is no owner or the owner is not an actor, which is why the callers test it.
Actor* BehaviorActivity::getNpc() const
{
    return dynamic_cast<Actor*>(owner);
}

bool BehaviorActivity::isAttended() const
{
    Actor* npc = getNpc();
    return npc && npc->getPlayerLookingAtMe();
}

// The wait is drawn between the modified time and a tenth more, for example 100 to 110, so NPCs
// with the same setting drift apart.
void BehaviorActivity::restartActivityTimer()
{
    const float time = gEntityWorld ? gEntityWorld->getModifiedValue(ModifiedNumberActivityTime, -1, settings.activityTime)
                             : settings.activityTime;
    activityTimer.setMinMaxTime(time, 1.1f * time);
    activityTimer.start();
}

// Without an activity the timer is started with 0.
void BehaviorActivity::startContinueTimer()
{
    continueTimer.start(activity ? activity->getContinueTime() : 0.0f);
}

// An attempt is made at most once an interval, and only by an NPC on level 0 that no player is
// looking at. The first call merely starts the timer.
bool BehaviorActivity::shouldRun()
{
    Actor* npc = getNpc();
    if (!npc || npc->getPosition().level != 0 || npc->isBeingRemoved() || isAttended())
        return false;
    if (!activityTimer.isActive())
        restartActivityTimer();
    if (!activityTimer.isDone())
        return false;
    // The timer restarts before the roll, so a failed roll also costs a full interval instead of
    // being repeated on the next call.
    restartActivityTimer();
    const int happiness = npc->getHappiness();
    // The thresholds need to be listed from high to low. With 80 and 50, a happiness of 60 skips
    // the first and rolls the chance of the second; listed the other way round, the entry for 80
    // would not be reached.
    for (size_t i = 0; i < settings.minHappyLevels.size(); ++i) {
        if (happiness < settings.minHappyLevels[i])
            continue;
        // Only the first threshold reached is rolled.
        const float chance = settings.happyActivityChances[i];
        return chance > 0.0f && randomFloat(1.0f, 0) < chance;
    }
    return false;
}

// A player looking at the NPC breaks off a running activity, just as it stops a new one from
// starting.
bool BehaviorActivity::shouldContinue()
{
    return !isAttended() && !done;
}

// Used twice. pickActivity() asks before any participant is known, so withParticipants is false
// and only the NPC itself is tested. start() asks again with the participants chosen, adding the
// tests on the marriage and on the victim's money.
bool BehaviorActivity::isAllowed(const Activity& candidate, bool withParticipants) const
{
    Actor* npc = getNpc();
    if (!npc || !candidate.isHappinessInRange(npc->getHappiness()) ||
        !candidate.isMoneyInRange(npc->getStat(StatMoney), npc->getLevel()))
        return false;
    if (withParticipants) {
        if (candidate.requiresNoHappyMarriage && gFactionSystem && gGameRules) {
            Entity* spouse = gFactionSystem->getSpouse(npc);
            if (spouse && gFactionSystem->getNpcRelationshipValue(npc, spouse) >=
                              gGameRules->minReputationForHappyMarriage)
                return false;
        }
        Actor* target = targetNpc.get();
        if (candidate.steal && (!target || target->getStat(StatMoney) <= 0))
            return false;
    }
    // Only NPCs of the normal type may take an activity that makes them walk.
    return !candidate.walkToTarget || npc->getNpcType() == NpcTypeNormal;
}

const Activity* BehaviorActivity::pickActivity() const
{
    Actor* npc = getNpc();
    if (!npc || !gGameRules)
        return nullptr;
    Array<const Activity*> allowed;
    Array<float> weights;
    float total = 0.0f;
    for (int i = 0; i < gGameRules->activities.count(); ++i) {
        const Activity* candidate = gGameRules->activities.get(i);
        if (!candidate || !isAllowed(*candidate, false))
            continue;
        float weight = candidate->useWeight;
        if (gEntityWorld)
            weight = gEntityWorld->getActivityChance(candidate->getDatabaseEntry(), npc, npc->getPosition().level,
                                              weight);
        for (const Personality* personality : npc->personalities)
            if (personality)
                personality->modifyActivityChance(candidate->getDatabaseEntry(), weight);
        allowed.push_back(candidate);
        weights.push_back(weight);
        total += weight;
    }
    if (allowed.empty())
        return nullptr;
    const float roll = randomFloat(total, 0);
    float running = 0.0f;
    for (size_t i = 0; i < allowed.size(); ++i) {
        running += weights[i];
        if (running >= roll)
            return allowed[i];
    }
    // Reached if rounding leaves the running sum just short of the roll.
    return allowed.back();
}

// Rates a candidate as target or as third party, each with its own set of weights. The score
// starts at 1 and is multiplied by factors above zero, so apart from a missing NPC or activity
// only the gender rule yields 0, which pickWeighted() treats as excluded.
float BehaviorActivity::scoreCandidate(const Actor& candidate, bool asTarget) const
{
    Actor* npc = getNpc();
    if (!npc || !activity)
        return 0.0f;
    const Activity& a = *activity;
    const bool oppositeGender = asTarget ? a.pickTargetOppositeGender : a.pickThirdPartyOppositeGender;
    const float moreMoney = asTarget ? a.pickTargetMultMoreMoney : a.pickThirdPartyMultMoreMoney;
    const float good = asTarget ? a.pickTargetMultGoodReputation : a.pickThirdPartyMultGoodReputation;
    const float bad = asTarget ? a.pickTargetMultBadReputation : a.pickThirdPartyMultBadReputation;
    const float close = asTarget ? a.pickTargetMultCloseDistance : a.pickThirdPartyMultCloseDistance;
    if (oppositeGender && candidate.isMale() == npc->isMale())
        return 0.0f;
    float score = 1.0f;
    const int theirs = candidate.getStat(StatMoney);
    const int mine = npc->getStat(StatMoney);
    const float average = averageMoneyDrop(npc->getLevel());
    // Only a richer candidate is affected. With 300 against 100, an average of 100 and a weight of
    // 0.5, the bonus is 2 times 0.5, so the score becomes 2.
    if (moreMoney != 0.0f && theirs > mine && average > 0.0f)
        score = bonusToMult(static_cast<float>(theirs - mine) / average * moreMoney);
    const float value =
        gFactionSystem ? gFactionSystem->getNpcRelationshipValue(npc, &candidate) : neutralRelationship;
    // The distance from neutral is scaled to the range up to 1: a value of 75 with a weight of 1
    // gives a bonus of 0.5 and a factor of 1.5. Below neutral the other weight applies in the same
    // way, and at exactly 50 neither does.
    if (good != 0.0f && value > neutralRelationship)
        score *= bonusToMult((value - neutralRelationship) / neutralRelationship * good);
    if (bad != 0.0f && value < neutralRelationship)
        score *= bonusToMult((neutralRelationship - value) / neutralRelationship * bad);
    const float width =
        gGameRules ? static_cast<float>(gGameRules->levelTileWidth) * gGameRules->tileSize : 0.0f;
    if (close != 0.0f && width > 0.0f) {
        // Capping the distance at the level's width keeps the bonus from changing sign: its share
        // runs from 1.05 beside the NPC down to 0.05 at a full width away.
        const float distance = std::min(width, npc->getDistanceTo(&candidate, false));
        score *= bonusToMult((closeDistanceBias - distance / width) * close);
    }
    return score;
}

// Draws among living town NPCs that are free for a quest, in proportion to scoreCandidate(). The
// result is null if nobody qualifies.
Actor* BehaviorActivity::pickWeighted(bool asTarget) const
{
    if (!gEntityWorld)
        return nullptr;
    Array<Actor*> candidates;
    Array<float> scores;
    float total = 0.0f;
    for (int slot = 0; slot < gEntityWorld->getNumTownNpcSlots(); ++slot) {
        Actor* candidate = gEntityWorld->getTownNpc(slot);
        if (!candidate || !candidate->isAlive() || !gEntityWorld->isFreeForQuest(candidate))
            continue;
        const float score = scoreCandidate(*candidate, asTarget);
        // Written as a negated test so that a score that is not a number is rejected too and
        // cannot spoil the total.
        if (!(score > 0.0f))
            continue;
        candidates.push_back(candidate);
        scores.push_back(score);
        total += score;
    }
    if (candidates.empty())
        return nullptr;
    const float roll = randomFloat(total, 0);
    float running = 0.0f;
    for (size_t i = 0; i < candidates.size(); ++i) {
        running += scores[i];
        if (running > roll)
            return candidates[i];
    }
    return nullptr;
}

// Finds the living, normal NPC of the other gender that this one likes best. Being free for a
// quest and the minimum reputation are tested on that one alone, so if the favourite fails there
// is no second choice. This looks at the NPC's own feelings; marry() later asks for the target's.
Actor* BehaviorActivity::pickMarriageCandidate() const
{
    Actor* npc = getNpc();
    if (!npc || !gFactionSystem || !gGameRules || !gFactionSystem->canMarry(npc))
        return nullptr;
    Actor* best = nullptr;
    float bestValue = 0.0f;
    for (const NpcRelationship* relationship : npc->npcRelationships) {
        auto* other = relationship ? dynamic_cast<Actor*>(relationship->other.get()) : nullptr;
        if (!other || !other->isAlive() || other->isMale() == npc->isMale() ||
            other->getNpcType() != NpcTypeNormal)
            continue;
        if (!best || relationship->value > bestValue) {
            best = other;
            bestValue = relationship->value;
        }
    }
    if (!best || !gEntityWorld || !gEntityWorld->isFreeForQuest(best) || bestValue < gGameRules->minReputationForMarriage)
        return nullptr;
    return best;
}

void BehaviorActivity::start()
{
    Actor* npc = getNpc();
    activity = pickActivity();
    if (!npc || !activity || !gEntityWorld) {
        done = true;
        return;
    }
    // The timer and the participants may still hold values from the previous activity, so they are
    // reset before new ones are chosen.
    continueTimer.stop();
    targetNpc = nullptr;
    thirdParty = nullptr;
    targetPlayer = nullptr;
    if (activity->walkToTarget) {
        phase = PhaseWalking;
        pathFailures = 0;
        // Counting the path as finished makes the first think() set out on the first leg instead
        // of waiting for an event.
        pathDone = true;
    } else {
        phase = PhasePerforming;
    }

    // The flag records that the activity wants a target, not that one was found. If the branch
    // below finds nobody, it stays true and think() ends the activity.
    needsTarget = true;
    if (activity->gamble)
        targetNpc = gEntityWorld->getRandomTownNpc(NpcTypeGambler);
    else if (activity->marriage)
        targetNpc = pickMarriageCandidate();
    else if (activity->needNpcType != NpcTypeNone)
        targetNpc = gEntityWorld->getRandomTownNpc(activity->needNpcType);
    else if (activity->usesTargetWeights())
        targetNpc = pickWeighted(true);
    else if (activity->randomTargetNpc)
        targetNpc = gEntityWorld->getRandomLivingTownNpc();
    else
        needsTarget = false;

    needsThirdParty = true;
    if (activity->usesThirdPartyWeights())
        thirdParty = pickWeighted(false);
    else if (activity->randomThirdPartyNpc)
        thirdParty = gEntityWorld->getRandomLivingTownNpc();
    else
        needsThirdParty = false;

    targetIsPlayer = activity->randomTargetPlayer;
    if (targetIsPlayer)
        targetPlayer = gEntityWorld->getNearestPlayer(npc->getPosition(), false);

    // A third party must differ from both the NPC and the target.
    Actor* third = thirdParty.get();
    if (third && (third == targetNpc.get() || third == npc))
        done = true;
    else if (!isAllowed(*activity, true))
        done = true;
}

// The wait for the next attempt counts from the end of the activity, and a leg still being walked
// is stopped.
void BehaviorActivity::end()
{
    restartActivityTimer();
    if (Actor* npc = getNpc())
        npc->stopMoving(false);
}

// For an activity aimed at a player the player is the goal, even if a target NPC was chosen as
// well.
Entity* BehaviorActivity::getGoal() const
{
    if (targetIsPlayer)
        return targetPlayer.get();
    return targetNpc.get();
}

// One call either waits, manages the walk or performs once. A participant that was not found, or
// whose pointer has become empty since, ends the activity before anything is done with it.
void BehaviorActivity::think(float)
{
    Actor* npc = getNpc();
    if (!npc || !activity || (needsTarget && !targetNpc) || (needsThirdParty && !thirdParty) ||
        (targetIsPlayer && !targetPlayer)) {
        done = true;
        return;
    }
    if (continueTimer.isActive() && !continueTimer.isDone())
        return;
    if (phase == PhaseWalking) {
        Entity* goal = getGoal();
        // A goal that has died or changed level cannot be reached on foot.
        if (!goal || goal->isDead() || goal->getPosition().level != npc->getPosition().level) {
            done = true;
            return;
        }
        if (!pathDone)
            return;
        // On arrival the NPC pauses for the continue time before it performs. Otherwise a new leg
        // starts, with a fresh failure count, towards where the goal is now.
        if (npc->getDistanceTo(goal, false) >= walkNearDistance) {
            pathFailures = 0;
            walkTo(goal);
        } else {
            phase = PhasePerforming;
            startContinueTimer();
        }
        return;
    }
    perform();
    // A success repeats the whole performance after another pause, and each repeat is rolled anew:
    // with a chance of 0.5 the activity is performed twice on average.
    if (activity->chanceToContinue > 0.0f && randomFloat(1.0f, 0) < activity->chanceToContinue)
        startContinueTimer();
    else
        done = true;
}

// Within 250 the NPC heads for the goal itself; from farther off it goes to an open spot near a
// point 250 along the straight line. A goal 600 away is thus approached in legs, each aimed
// afresh.
void BehaviorActivity::walkTo(Entity* goal)
{
    Actor* npc = getNpc();
    if (!npc || !goal)
        return;
    if (npc->getDistanceTo(goal, false) <= walkStepDistance) {
        npc->moveToEntity(goal);
    } else {
        const Vector2 toward = goal->getPosition() - npc->getPosition();
        const float length = std::sqrt(toward.x * toward.x + toward.y * toward.y);
        Position point = npc->getPosition();
        // The test avoids dividing by a zero length.
        if (length > 0.0f)
            point += Vector2(toward.x / length * walkStepDistance, toward.y / length * walkStepDistance);
        // Starting from the wanted point gives moveTo() a destination even without a world to
        // search for an open spot.
        Position spot = point;
        if (gEntityWorld)
            gEntityWorld->findOpenPosition(point, openSpotRings, spot, npc, false, npc->getCollisionMask());
        npc->moveTo(spot);
    }
    pathDone = false;
}

void BehaviorActivity::processSimpleEvent(SimpleEvent event, Entity*)
{
    // A failed leg is tried again at once. think() resets the count when it starts a leg, so the
    // tenth failure within one leg gives up.
    if (event == SimpleEventPathFindingFailed) {
        if (++pathFailures > maxPathFailures) {
            done = true;
            return;
        }
        Entity* goal = getGoal();
        if (!goal)
            done = true;
        else
            walkTo(goal);
    } else if (event == SimpleEventPathFindingSuccess) {
        pathDone = true;
    }
}

// Applies the effects of the activity once. The parts are independent settings, so one activity
// can combine several of them, and absent participants are passed on to helpers that ignore them.
void BehaviorActivity::perform()
{
    Actor* npc = getNpc();
    if (!npc || !activity)
        return;
    const Activity& a = *activity;
    Actor* target = targetNpc.get();
    Actor* third = thirdParty.get();
    if (!a.printText.empty())
        sayNear(*npc, "^c000" + a.printText);
    changeHappinessOf(npc, a.happinessChange);
    changeHappinessOf(target, a.targetHappinessChange);
    changeHappinessOf(third, a.thirdPartyHappinessChange);
    if (a.statusEffectChance > 0.0f && randomFloat(1.0f, 0) < a.statusEffectChance)
        npc->addStatusEffectByName(a.statusEffectName, npc, 1, false);

    const String questName = a.pickQuestName();
    const bool created = !questName.empty() && createQuestNamed(questName, npc, nullptr);
    // The second quest depends on the first: if a named quest could not be created, this one is
    // left out too. The NPC is its target here, not its giver.
    if ((questName.empty() || created) && !a.traitorQuestName.empty())
        createQuestNamed(a.traitorQuestName, nullptr, npc);
    if (a.solveQuest && gEntityWorld)
        gEntityWorld->settleRandomTimedQuestByNpc(a.questMinTimeNeeded, npc, a.questSuccessMult, a.questFailureMult,
                                                  a.questNothingMult);

    if (a.gamble)
        gamble();
    if (a.marriage)
        marry();
    if (a.divorce)
        divorce();
    if (a.steal)
        steal();

    const float moneyMult = a.getMoneyChangeMult();
    if (moneyMult != 0.0f)
        npc->giveMoneyReward(moneyMult);

    changeRelationship(npc, target, a.reputationChange);
    changeRelationship(npc, third, a.reputationChangeForThirdParty);
    changeRelationship(target, npc, a.reputationChangeTarget);
    changeRelationship(target, third, a.reputationChangeTargetForThirdParty);
    changeRelationship(third, npc, a.reputationChangeThirdParty);
    changeRelationship(third, target, a.reputationChangeThirdPartyForTarget);

    // Those attached to the target react to the NPC. The spouse test and the suitor test are
    // separate, so a spouse of the other gender with a high enough value gets both changes.
    if ((a.reputationChangeTargetSuitor != 0.0f || a.reputationChangeTargetSpouse != 0.0f) && gEntityWorld &&
        gFactionSystem && gGameRules) {
        for (int slot = 0; slot < gEntityWorld->getNumTownNpcSlots(); ++slot) {
            Actor* other = gEntityWorld->getTownNpc(slot);
            if (!other || !target)
                continue;
            int kind = FactionSystem::KindNone;
            // The default is set anew for each NPC, so a value from the previous one cannot carry
            // over.
            float value = gGameRules->defaultNpcReputation;
            gFactionSystem->getNpcRelationship(other, target, kind, value);
            if (FactionSystem::isSpouseKind(kind))
                changeRelationship(other, npc, a.reputationChangeTargetSpouse);
            if (other->isMale() != target->isMale() && value >= gGameRules->minReputationForSuitor)
                changeRelationship(other, npc, a.reputationChangeTargetSuitor);
        }
    }

    // Leaving comes last because the steps above still need the NPC in town.
    if (a.leaveTown && gEntityWorld)
        gEntityWorld->npcLeavesTown(npc, false);
}

// Draws one item from the gambler's stock and uses its stackCount as the chance of winning in
// percent: 30 wins on rolls of 0 to 29. The item only sets the odds and is not handed over here.
// With an empty stock nothing happens.
void BehaviorActivity::gamble()
{
    Actor* npc = getNpc();
    Actor* vendor = targetNpc.get();
    auto* seller = dynamic_cast<Vendor*>(vendor);
    Inventory* stock = seller ? seller->getInventory() : nullptr;
    if (!npc || !stock || !activity)
        return;
    // A vendor without covenant stocks only when a customer comes.
    seller->greetCustomer(npc);
    Array<ItemBase*> items;
    for (int slot = 0; slot < stock->getInventorySize(gamblerStockGroup); ++slot)
        if (ItemBase* item = stock->getItem(gamblerStockGroup, slot))
            items.push_back(item);
    if (items.empty())
        return;
    const ItemBase* drawn = items[randomInt(static_cast<int>(items.size()), 0)];
    if (randomInt(100, 0) < drawn->stackCount) {
        changeHappinessOf(npc, activity->gambleWinHappinessChange);
        npc->giveMoneyReward(activity->gambleWinMoneyChangeMult);
        sayNear(*npc, "$$GambleWin$$");
    } else {
        changeHappinessOf(npc, activity->gambleLoseHappinessChange);
        npc->giveMoneyReward(activity->gambleLoseMoneyChangeMult);
        changeRelationship(npc, vendor, activity->reputationChangeGambleLose);
        sayNear(*npc, "$$GambleLoss$$");
    }
}

// The proposal is spoken even if there is no target or the target then declines. Acceptance
// depends on the target's own relationship to the proposer, which can differ from the one
// pickMarriageCandidate() looked at.
void BehaviorActivity::marry()
{
    Actor* npc = getNpc();
    Actor* target = targetNpc.get();
    if (!npc || !gFactionSystem || !gGameRules || !gEntityWorld || !gFactionSystem->canMarry(npc))
        return;
    sayNear(*npc, "$$NpcPropose$$");
    if (!target || !gFactionSystem->canMarry(target))
        return;
    const NpcRelationship* answer = gFactionSystem->findNpcRelationship(target, npc, false);
    if (!answer || answer->value < gGameRules->minReputationForMarriage)
        return;
    // They set up home in the house the proposer stands in.
    const int home = gEntityWorld->findTownNpcSlotAt(npc);
    // Checked before the wedding, so no marriage is made without a house for it.
    if (home == -1)
        return;
    sayNear(*npc, "$$NpcMarried$$");
    sayNear(*target, "$$NpcMarried$$");
    gFactionSystem->marry(npc, target, false);
    // The target's old slot and the occupant of the home are both read before any slot is written.
    // With the target in slot 7 and the home in slot 3, the occupant of 3 moves to 7 and the
    // target to 3; an empty home just leaves 7 empty.
    const int targetSlot = gEntityWorld->getTownNpcSlot(target);
    Actor* occupant = gEntityWorld->getTownNpc(home);
    if (targetSlot != -1) {
        if (occupant)
            gEntityWorld->setTownNpc(occupant, targetSlot);
        else if (Array<SafePtr<Actor>>* slots = gEntityWorld->getTownNpcs())
            (*slots)[targetSlot] = nullptr;
    }
    gEntityWorld->setTownNpc(target, home);
    announce("NpcMarriage", *npc, *target);
}

// Ends the marriage if the NPC's own relationship to the spouse has fallen below the limit. The
// spouse's feelings are not asked.
void BehaviorActivity::divorce()
{
    Actor* npc = getNpc();
    if (!npc || !gFactionSystem || !gGameRules || !gEntityWorld)
        return;
    auto* spouse = dynamic_cast<Actor*>(gFactionSystem->getSpouse(npc));
    const NpcRelationship* relationship =
        spouse ? gFactionSystem->findNpcRelationship(npc, spouse, false) : nullptr;
    if (!relationship || relationship->value >= gGameRules->maxReputationForDivorce)
        return;
    // The spouse needs a house of their own, so without a replaceable slot the couple stays
    // married.
    const int slot = gEntityWorld->findReplaceableTownNpc(NpcTypeNormal);
    if (slot == -1)
        return;
    sayNear(*npc, "$$NpcDivorced$$");
    sayNear(*spouse, "$$NpcDivorced$$");
    gFactionSystem->divorce(npc, spouse);
    // The spouse gives up the old slot before taking the new one, so as not to hold two.
    gEntityWorld->clearTownNpc(spouse);
    gEntityWorld->setTownNpc(spouse, slot);
    announce("NpcDivorce", *npc, *spouse);
}

void BehaviorActivity::steal()
{
    Actor* npc = getNpc();
    Actor* victim = targetNpc.get();
    if (!npc || !victim || !activity || !gEntityWorld)
        return;
    const float chance = activity->stealSuccessChance;
    if (chance > 0.0f && randomFloat(1.0f, 0) < chance) {
        // Counting a negative purse as 0 keeps the stolen amount from turning negative.
        const int held = std::max(victim->getStat(StatMoney), 0);
        // The larger of a share of the purse and a level-based minimum is wanted. A victim with
        // 1000, a share of 0.1, an average drop of 50 and a minimum multiplier of 4 loses 200;
        // with 150 in the purse, the same thief takes 150.
        const float wanted = std::max(static_cast<float>(held) * activity->stealNormalMult,
                                      averageMoneyDrop(victim->getLevel()) * activity->stealMinMult);
        // Never more than the victim has.
        const int amount = std::min(static_cast<int>(std::ceil(wanted)), held);
        npc->changeMoney(amount);
        victim->changeMoney(-amount);
        // A successful theft gives the victim a quest against the thief, while a failed one goes
        // to the world as a crime if the activity names one.
        createQuestNamed(theftQuest, victim, npc);
        return;
    }
    if (activity->crime)
        gEntityWorld->onCrime(activity->crime->getName(), npc, victim);
}
