// The computer-run covenant's raids, the quests it offers and its reactions
// to what other covenants do: when it wants to raid, how a raid starts, joining
// an ally's raid, its quests, and the relation changes a member attacked or a
// trade with an enemy brings.
#include "server/covenants/ActorCovenant.h"

#include <algorithm>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "server/Systems.h"
#include "server/covenants/CovenantPlanets.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/covenants/CovenantWorld.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/EntryLookup.h"
#include "server/entities/EntityWorld.h"
#include "server/game/QuestBoard.h"
#include "server/quests/Quest.h"

namespace {

const int generalStream = 0;
const int causeDemandOnFriend = 2;
const int causeTradeWithEnemy = 3;
// How far from the raid gate a party member may land.
const int raidGateRings = 5;

// Gives null when no game is running, when the registry has nothing at the index, or when the
// covenant there is destroyed, so one null test covers all three. Callers hand in fields such as
// raidTargetIndex unchecked, even when these are negative.
Covenant* standingCovenant(int index)
{
    Covenant* covenant = gGame ? covenantRegistry()->at(index) : nullptr;
    return covenant && !covenant->destroyed ? covenant : nullptr;
}

// Draws a number up to 1 and passes when the chance lies above it, so 0.25 passes about one time
// in four. A chance of zero or less fails before the draw and uses up no random number.
bool chancePasses(float chance)
{
    return chance > 0.0f && chance > randomFloat(1.0f, generalStream);
}

// The multiplier of the treaty this covenant holds with a friend; the trade
// value for any treaty that is not a pact.
float treatyMult(int treaty, float trade, float nonAggression, float mutualProtection, float alliance)
{
    switch (treaty) {
    case CovenantTreatyNonAggressionPact:
        return nonAggression;
    case CovenantTreatyMutualProtectionPact:
        return mutualProtection;
    case CovenantTreatyAlliance:
        return alliance;
    default:
        return trade;
    }
}

} // namespace

// Builds a score that starts from the peace value and is multiplied by one factor per
// circumstance, then says yes when it ends at 1 or more. A factor above 1 pushes toward the raid
// and one below 1 holds it back. It changes nothing, so onHelpRequested can call it repeatedly.
bool ActorCovenant::wantsToRaid(int targetIndex, bool ignoreSlowStart, float mult) const
{
    const Covenant* target = standingCovenant(targetIndex);
    // A raidTargetIndex of zero or more means a raid is already under way, and a covenant raids
    // one target at a time.
    if (!target || target == this || raidTargetIndex >= 0 || !target->canBeRaided() || !definition ||
        !definition->canRaid)
        return false;
    const CovenantDefinition& def = *definition;
    // With a peace value of 40 and a definition multiplier of -1 the score starts at 1 - 0.4 =
    // 0.6, so later factors must lift it by two thirds to reach 1.
    float s = 1.0f + getPeaceValue(target, 2) / 100.0f * def.raidChanceMultBadRelations;
    // What follows multiplies, so a score of zero could never climb back to 1.
    if (s <= 0.0f)
        return false;
    // A mult of zero or less means that the caller has no extra factor, not that the raid is ruled
    // out; onHelpRequested passes 0 this way.
    if (mult > 0.0f)
        s *= mult;
    const double now = gEntityWorld->getWorldTime().totalSeconds();
    // Ramps the score up in a straight line over the slow start: with a slowStartTime of 1000
    // seconds, a covenant at second 250 keeps a quarter of its score. From slowStartTime on the
    // factor is gone, which also keeps a zero slowStartTime from being divided by.
    if (!ignoreSlowStart && def.slowStartTime > now)
        s *= static_cast<float>(now / def.slowStartTime);
    if (isEnemyOfPartner(target))
        s *= def.raidChanceMultEnemyOfAlly;
    // A target that is out raiding gets one factor for that, and a second one by treaty if its
    // victim is a friend of this covenant.
    if (const Covenant* raided = standingCovenant(target->raidTargetIndex)) {
        s *= def.raidChanceMultEnemyRaiding;
        if (hasPactOrTradeRoute(raided->covenantIndex))
            s *= treatyMult(getTreaty(raided->covenantIndex), def.raidChanceMultEnemyRaidingFriendTrade,
                            def.raidChanceMultEnemyRaidingFriendNonAggressionPact,
                            def.raidChanceMultEnemyRaidingFriendMutualProtectionPact,
                            def.raidChanceMultEnemyRaidingFriendAlliance);
    }
    if (target->isBeingRaided(nullptr)) {
        s *= def.raidChanceMultEnemyBeingRaided;
        // The factor applies once per friendly raider, so two allies already at the target
        // multiply the score twice. A raider counts when it both names this target and holds the
        // raid treaty with it.
        for (int j = 0; j < covenantRegistry()->size(); ++j) {
            const Covenant* raider = standingCovenant(j);
            if (raider && raider != target && raider->raidTargetIndex == targetIndex &&
                raider->getTreaty(targetIndex) == CovenantTreatyRaid && hasPactOrTradeRoute(j))
                s *= treatyMult(getTreaty(j), def.raidChanceMultEnemyBeingRaidedByFriendTrade,
                                def.raidChanceMultEnemyBeingRaidedByFriendNonAggressionPact,
                                def.raidChanceMultEnemyBeingRaidedByFriendMutualProtectionPact,
                                def.raidChanceMultEnemyBeingRaidedByFriendAlliance);
        }
    }
    if (isBeingRaided(nullptr))
        s *= def.raidChanceMultBeingRaided;
    if (gEntityWorld->getWorldTime() - lastRaidEndTime < def.minimumTimeBetweenRaids)
        s *= def.raidChanceMultRaidedLately;
    // The tests run from the worst state up and stop at the first match, so a single lifestone
    // factor applies. With levels of 0.25, 0.5 and 0.75, a health of 0.2 takes the danger factor
    // alone. The definition has to keep the levels in rising order for this to work.
    const float health = getLifestoneHealthFraction();
    if (health < def.lifeStoneDangerLevel)
        s *= def.raidChanceMultLifeStoneDanger;
    else if (health < def.lifeStoneThreatenedLevel)
        s *= def.raidChanceMultLifeStoneThreatened;
    else if (health < def.lifeStoneDamagedLevel)
        s *= def.raidChanceMultLifeStoneDamaged;
    return s >= 1.0f;
}

// Sets up the raid in a fixed order: target and start time, gate, the relations' record of the
// raid, the end of open offers and of the current adventure, and then the party, which is moved to
// the gate. It does not check whether a raid is already running, because calling it again is how a
// raid restarts. A missing or destroyed target, or this covenant itself, leaves everything
// untouched.
void ActorCovenant::startRaid(int targetIndex)
{
    Covenant* target = standingCovenant(targetIndex);
    if (!target || target == this)
        return;
    stopAdventureTogether(this);
    raidTargetIndex = targetIndex;
    raidStartTime = gEntityWorld->getWorldTime();
    // A restarted raid (the leader came home) replaces its gate rather
    // than leave the old one standing in the world.
    if (Entity* oldGate = raidGate.get()) {
        // The handle is emptied before the entity goes, so code that runs during the removal does
        // not find the old gate through this covenant.
        raidGate = nullptr;
        gEntityWorld->removeEntity(oldGate, true);
    }
    createRaidGate(target->getLifestoneFrontPosition());
    covenantRelations()->startRaid(covenantIndex, targetIndex);
    endOutstandingOffer(target, false);
    endAdventure(false);
    // The party is picked after the adventure has ended, and the loop below relies on the inParty
    // flags as they stand after this call.
    chooseRaidParty();
    Entity* lifestone = target->getLifestone();
    for (const auto& recruit : recruits) {
        if (!recruit || !recruit->inParty)
            continue;
        Actor* creature = recruit->actor.get();
        if (!creature)
            continue;
        // The lifestone is made a personal enemy of each party member; without a lifestone the
        // party still travels to the gate.
        if (lifestone)
            creature->addEnemy(lifestone);
        Position open;
        // A member stays where it is when there is no gate or no open position within
        // raidGateRings of it. The raid goes on without moving that member.
        if (raidGate &&
            gEntityWorld->findOpenPosition(raidGate->getPosition(), raidGateRings, open, creature, false, 0))
            creature->warp(open, false);
        creature->recalculateStats(false);
    }
}

// Joins the raid of the covenant that asks, unless one of its own is running. While wantsToRaid
// refuses, the relation to the target drops by 1 per pass, so a relation of 40 takes at most 40
// passes. At zero the loop ends and the raid starts even if wantsToRaid still says no. The slow
// start is ignored for a request.
void ActorCovenant::onHelpRequested(Covenant* from, Covenant* against)
{
    if (!from || !against || raidTargetIndex >= 0)
        return;
    // Any earlier partnership is closed first, since the new one is about to overwrite the same
    // partner and damage fields.
    finishSharedRaid(sharedRaidPartner);
    const int index = against->covenantIndex;
    // It talks itself into the raid.
    while (!wantsToRaid(index, true, 0.0f) && getRelation(index) > 0.0f)
        setRelation(index, getRelation(index) - 1.0f);
    // The damage the target has taken so far from both sides is kept as a baseline, and
    // finishSharedRaid subtracts it. If the partner had dealt 300 before and stands at 450 at the
    // end, 150 counts for this raid.
    sharedRaidPartner = from->covenantIndex;
    sharedRaidDamageOwn = against->getDamageReceivedFrom(this);
    sharedRaidDamagePartner = against->getDamageReceivedFrom(from);
    startRaid(index);
}

// A missing quest counts as excluded. A covenant without a definition entry has no name to match
// against the list, so nothing is excluded for it.
bool ActorCovenant::questExcludesCovenant(const DatabaseEntry* quest) const
{
    if (!quest)
        return true;
    const DatabaseEntry* own = getDefinitionEntry();
    if (!own)
        return false;
    Array<String> excluded;
    quest->getStringList("ExcludeCovenant", excluded);
    for (const String& name : excluded)
        if (name == own->getName())
            return true;
    return false;
}

// Finds the quest by name, picks a planet to give it and creates it; an unknown name or the lack
// of a planet quietly creates nothing. With mayUseOtherGiver set, a quest that excludes this
// covenant goes to a random covenant planet instead. Without it the exclusion list is not looked
// at and one of its own planets gives the quest.
void ActorCovenant::createQuestFromEntry(const String& name, bool mayUseOtherGiver)
{
    DatabaseEntry* entry = findEntryOfType(name, DbTypeQuest);
    if (!entry)
        return;
    CovenantPlanets* territory = covenantPlanets();
    Entity* giver = mayUseOtherGiver && questExcludesCovenant(entry)
                        ? (territory ? territory->getRandomCovenantPlanet(nullptr, true, false) : nullptr)
                        : getRandomPlanet(nullptr);
    if (giver)
        gEntityWorld->createQuest(entry, giver, nullptr, nullptr, false, nullptr);
}

int ActorCovenant::countOwnQuests() const
{
    int count = 0;
    for (const Quest* quest : questBoard()->quests)
        if (quest && quest->belongsToCovenant(this))
            ++count;
    return count;
}

void ActorCovenant::createQuests()
{
    if (!definition || !gGame)
        return;
    const CovenantDefinition& def = *definition;
    // Names and chances are parallel lists, and a name without a chance at the same place is
    // skipped. Each entry is rolled on its own, so one call can create several quests or none.
    for (size_t i = 0; i < def.randomQuestName.size(); ++i)
        if (i < def.randomQuestChance.size() && chancePasses(def.randomQuestChance[i]))
            createQuestFromEntry(def.randomQuestName[i], true);
    // At most one quest is added per call, so a shortfall of three takes three calls to fill.
    if (def.minQuestAtAllTimes > 0 && countOwnQuests() < def.minQuestAtAllTimes) {
        const Array<String>& names = def.improvementQuestName;
        const String name = names.empty()
                                ? String()
                                : names[static_cast<size_t>(randomInt(static_cast<int>(names.size()), generalStream))];
        createQuestFromEntry(name, false);
    }
    if (isAtWar())
        for (size_t j = 0; j < def.warQuestName.size(); ++j)
            if (j < def.warQuestChance.size() && chancePasses(def.warQuestChance[j]))
                createQuestFromEntry(def.warQuestName[j], false);
}

// Books the damage under the attacker's covenant. An index outside the relation records goes into
// damageTakenOther, so the array is not read out of bounds. The base class is told in any case,
// even when the victim belongs to somebody else.
void ActorCovenant::onMemberAttacked(Entity* victim, Entity* attacker, int damage, bool silent)
{
    if (victim && attacker && victim->getCovenantIndex() == covenantIndex) {
        const int attackerIndex = attacker->getCovenantIndex();
        if (attackerIndex >= 0 && attackerIndex < CovenantBase::MaxCovenants)
            relationRecords[attackerIndex].damageTaken += static_cast<float>(damage);
        else
            damageTakenOther += static_cast<float>(damage);
    }
    Covenant::onMemberAttacked(victim, attacker, damage, silent);
}

// Reacts as an outsider to a deal between two other covenants, so nothing happens when it is
// itself one of the sides. A demand is judged by who it is aimed at and returns early; other
// offers are judged by whether either side is an enemy.
void ActorCovenant::onTradeWithEnemy(const TradeOffer& offer, Covenant* offerer, Covenant* receiver, Entity* trader)
{
    if (!offerer || !receiver || !definition || offerer == this || receiver == this)
        return;
    if (offer.type == OfferDemand) {
        if (hasPactOrTradeRoute(receiver->covenantIndex))
            changeRelationWithCause(offerer->covenantIndex, definition->getRelationChangeDemandOfFriend(), false,
                                    trader, causeDemandOnFriend);
        return;
    }
    // Each side it counts as an enemy taints the other side.
    const auto complain = [&](Covenant* enemy, Covenant* partner) {
        if (!isEnemy(enemy))
            return;
        changeRelationWithCause(partner->covenantIndex, definition->getRelationChangeTradeWithEnemy(), false, trader,
                                causeTradeWithEnemy);
        // Only players hear statements: no name is made for anyone else.
        if (chancePasses(getComplainStatementChance()) && partner->playerControlled)
            sayStatement(partner, "DiplomacyTextTradeWithEnemy",
                         gEntityWorld->getCovenantName(enemy->covenantIndex), "");
    };
    // Both directions are tried because both sides may be enemies, and then each is blamed for
    // dealing with the other.
    complain(offerer, receiver);
    complain(receiver, offerer);
}

namespace {

// A kill counts as near the beacon within this distance.
const float beaconNearDistance = 500.0f;
const int causeProtection = 6;
const int causeOwnLoss = 9;
// Above this relation the victim's covenant counts as a friend.
const float friendRelation = 55.0f;

// A null entity, or one that is not an Actor, gives false, because the cast then yields null.
bool isBeaconFleetShip(const Entity* entity)
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    return actor && actor->covenantRole == CovenantShipRoleBeaconFleetShip;
}

} // namespace

// Sorts a kill into one case and returns from it: its own kill, an enemy killed by another
// covenant, a death during a shared adventure, a third covenant's loss, and last its own loss. The
// order matters, since later cases rely on earlier ones having returned; from the second case on,
// for instance, the killer's covenant is never this one.
void ActorCovenant::onMemberKilled(Entity* victim, Entity* killer)
{
    Covenant::onMemberKilled(victim, killer);
    if (!victim || !definition || !gGame)
        return;
    const CovenantDefinition& def = *definition;
    Covenant* vc = victim->getCovenant();
    Covenant* kc = killer ? killer->getCovenant() : nullptr;
    if (!vc && !kc)
        return;
    const bool planet = victim->isPlanet();
    const Entity* beaconEntity = getBeacon();
    const bool nearBeacon =
        beaconEntity && beaconEntity->getPosition().getDistanceTo(victim->getPosition()) < beaconNearDistance;
    // Spreads the definition's amount over the victim's crew: a change of 10 against a crew of 5
    // gives 2 per kill. The lower bound of 1 prevents a division by zero for an empty crew. It
    // reads vc directly, so call it only after vc has been checked.
    const auto killAmount = [&]() {
        const float amount = planet ? def.getRelationChangeKilledPlanet() : def.getRelationChangeKilledEnemy();
        return amount / static_cast<float>(std::max(1, vc->getCrewCount()));
    };

    if (kc == this) {
        onPositionVisited(killer->getPosition());
        if (planet)
            onEntitySeen(victim, true);
        if (!vc)
            return;
        if (chancePasses(def.reverseEngineeringChance))
            learnTechnology(getCurrentResearch());
        // A kill near the beacon by one of its own beacon fleet ships raises its relation toward
        // the player covenant, although no player made the kill.
        if (nearBeacon && isBeaconFleetShip(killer))
            changeRelationWithCause(gEntityWorld->getPlayerCovenantIndex(),
                                    killAmount() * def.relationMultRaceKillNearBeacon, true, nullptr,
                                    causeTradeWithEnemy);
        return;
    }
    // Another covenant killed one of its enemies and is thanked for it. If killAmount gives 2 and
    // the beacon multiplier is 3, a player-run covenant near the beacon earns 6. An amount of zero
    // or less brings neither a change nor praise.
    if (vc && kc && vc != kc && isEnemy(vc)) {
        float amount = killAmount();
        if (kc->playerControlled && nearBeacon)
            amount *= def.relationMultRaceKillNearBeacon;
        if (amount > 0.0f) {
            changeRelationWithCause(kc->covenantIndex, amount, true, killer, causeTradeWithEnemy);
            kc->notifyRelationChange(this, amount, "$$RelationChangeEnemyKill$$");
            if (chancePasses(getPraiseStatementChance()))
                sayStatement(kc, "DiplomacyTextKillingEnemy",
                             gEntityWorld->getCovenantName(vc->covenantIndex), "");
        }
        return;
    }
    if (adventurePartnerIndex >= 0) {
        Covenant* partner = standingCovenant(adventurePartnerIndex);
        if (!partner)
            return;
        // Only the deaths of the two leaders move the relation. Its own leader's death is booked
        // as a negative change and the partner's as a positive one, which selects the multipliers
        // that changeRelationWithCause applies.
        if (victim == getLeader()) {
            const float amount = def.relationChangeSharedAdventureDeath;
            changeRelationWithCause(partner->covenantIndex, amount, false, nullptr, causeOwnLoss);
            partner->notifyRelationChange(this, amount, "$$RelationChangeSharedAdventureDeath$$");
        } else if (victim == partner->getLeader()) {
            const float amount = def.relationChangeSharedAdventurePartnerDeath;
            changeRelationWithCause(partner->covenantIndex, amount, true, nullptr, causeOwnLoss);
            partner->notifyRelationChange(this, amount, "$$RelationChangeSharedAdventurePartnerDeath$$");
        }
        return;
    }
    // The loss of a friend above friendRelation brings a complaint at most; the relation to the
    // killer is not changed here.
    if (vc && vc != this) {
        if (kc && vc != kc && getRelation(vc->covenantIndex) > friendRelation &&
            chancePasses(getComplainStatementChance()))
            sayStatement(kc, "DiplomacyTextKillingFriend", gEntityWorld->getCovenantName(vc->covenantIndex),
                         "");
        return;
    }
    // Still open at this point is a victim without a covenant; after this test the victim is one
    // of its own.
    if (vc != this)
        return;
    if (Recruit* recruit = findRecruit(victim))
        if (recruit->inParty)
            recruit->chooseAdventureLevel(-1);
    onPositionVisited(victim->getPosition());
    victim->checkProtected();
    if (planet)
        onEntitySeen(victim, true);
    else if (auto* ship = dynamic_cast<Actor*>(victim))
        onMemberLost(ship);
    // Killing a planet and killing a member have separate amounts, and only a player-run killer is
    // charged. The complaint below is rolled for any killer's covenant, but sayStatement drops it
    // unless players run that covenant.
    const float amount = planet ? def.getRelationChangeKilledOurPlanet() : def.getRelationChangeKilledOurMember();
    if (kc && kc->playerControlled)
        changeRelationWithCause(kc->covenantIndex, amount, false, killer, causeOwnLoss);
    if (kc && chancePasses(getComplainStatementChance()))
        sayStatement(kc, "DiplomacyTextKillingUs", "", "");
    if (isBeaconFleetShip(victim))
        changeRelationWithCause(gEntityWorld->getPlayerCovenantIndex(), def.getRelationChangeBeaconOurDeath(),
                                false, nullptr, causeProtection);
}

// Thanks another covenant for killing a monster that threatened something under protection.
// Killers without a covenant, its own members, the monster's own covenant and its enemies earn
// nothing.
void ActorCovenant::onNearbyEnemy(Entity* monster, Entity* killer, Entity* protectedEntity)
{
    if (!monster || !killer || !protectedEntity || !definition || !gGame)
        return;
    Covenant* kc = killer->getCovenant();
    auto* threat = dynamic_cast<Actor*>(monster);
    if (!kc || kc == this || kc == monster->getCovenant() || !threat)
        return;
    // Players who fought it among themselves saved nobody.
    if (threat->playerFightState == 1 && gEntityWorld->isPlayerControlled(killer))
        return;
    if (isEnemy(kc))
        return;
    const auto* sentient = dynamic_cast<const Sentient*>(protectedEntity);
    const Entity* faction = sentient ? sentient->getFactionEntity() : protectedEntity;
    // A relation level above 1 between the protected side and the monster means that it was no
    // threat, so no thanks are due. A sentient is judged by its faction entity, anything else by
    // itself.
    if (gEntityWorld->getFactionRelationLevel(faction, monster) > 1)
        return;
    const auto* saved = dynamic_cast<const Actor*>(protectedEntity);
    // With a base of 2, a monster multiplier of 1.5 and a saved multiplier of 0.5 the change is
    // 1.5. A protected entity that is not an Actor has a factor of 0 and ends at the next test.
    const float amount = definition->getRelationChangeKilledThreateningMonster() * threat->getXpValueMult() *
                         (saved ? saved->getSavedRelationMult() : 0.0f);
    if (amount == 0.0f)
        return;
    changeRelationWithCause(kc->covenantIndex, amount, true, killer, causeProtection);
    kc->notifyRelationChange(this, amount, "$$RelationChangeNearbyEnemy$$");
    if (protectedEntity->isPlanet() && chancePasses(getPraiseStatementChance()))
        sayStatement(kc, "DiplomacyTextProtectingPlanet", gEntityWorld->getEntityDisplayName(protectedEntity),
                     "");
}
