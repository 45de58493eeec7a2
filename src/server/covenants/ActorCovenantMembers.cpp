// The computer-run covenant's crew and members: its leader and raid party,
// the weakest and idle recruits, the member tests and upkeep pairs, role
// counts and trips, the desired guard powers, the adventure moves with the
// leader's teleport, and the fleets sent to an ally's beacon.
#include <algorithm>

#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "server/Systems.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorShipTravel.h"
#include "server/entities/EntityWorld.h"
#include "server/game/GameSettings.h"
#include "server/game/PlayerRoster.h"
#include "server/game/QuestBoard.h"
#include "server/game/Town.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

namespace {

const char* const teleportEffectModel = "Models/Effects/teleport.mdl";
const float teleportEffectSeconds = 5.0f;
const float recycleEnemyRadius = 300.0f;
const float scoutPlayerRadius = 500.0f;
const float stationFadeSeconds = 1.0f;
const float beaconFadeSeconds = 1.0f;
const float crewFadeSeconds = 5.0f;
const float adventureTypeVariance = 0.1f;

// One-shot and vendor town people keep a town, not a fleet.
bool isTownPerson(const Actor& actor)
{
    // This is a range test, so it relies on the order of the NpcType values: a type added between
    // these two also counts as a town person.
    const int type = actor.getNpcType();
    return type >= NpcTypeOneShot && type <= NpcTypeVendorGuard;
}

Actor* creatureOf(const std::unique_ptr<Recruit>& recruit)
{
    return recruit ? recruit->getActor() : nullptr;
}

// Lower Level first, then lower Xp.
bool isWeaker(const Recruit& a, const Recruit& b)
{
    // Equal recruits are not weaker than each other, so the searches that use this keep the one
    // they met first.
    const int levelA = a.getStat(StatLevel);
    const int levelB = b.getStat(StatLevel);
    if (levelA != levelB)
        return levelA < levelB;
    return a.getStat(StatXp) < b.getStat(StatXp);
}

int followerLimit()
{
    return gameSettings() ? gameSettings()->maxAdventureGroupSize : -1;
}

bool isPlanetEntity(const Entity* entity)
{
    return entity && entity->isPlanet();
}

float* desiredGuardPower(ActorCovenant& covenant, int role)
{
    // A pointer to the field lets onMemberLost raise the stored power in place; null marks a role
    // without one.
    switch (role) {
    case CovenantShipRoleScout:
        return &covenant.scoutGuardPower;
    case CovenantShipRoleColonyShip:
        return &covenant.colonyShipGuardPower;
    case CovenantShipRoleAttackShip:
        return &covenant.attackShipGuardPower;
    default:
        return nullptr;
    }
}

} // namespace

// ---- Recruits and leader ----

Recruit* ActorCovenant::chooseRaidParty()
{
    Recruit* leader = getLeaderRecruit();
    if (!leader)
        return nullptr;
    for (const std::unique_ptr<Recruit>& recruit : recruits)
        if (recruit)
            recruit->inParty = false;
    leader->inParty = true;
    leader->releaseFollowers();
    const int places = static_cast<int>(recruits.size());
    // Half of the places besides the leader's are filled, rounded down and with empty slots
    // counted: six slots give (6 - 1) / 2 = 2 picks and so a party of three, while two slots leave
    // the leader alone. Too few idle recruits end the loop early.
    for (int i = 0; i < (places - 1) / 2; ++i) {
        Recruit* picked = pickRandomIdleRecruit();
        if (!picked)
            break;
        // The flag has to be set before the next draw, because pickRandomIdleRecruit passes over
        // recruits that carry it; otherwise the same one could be picked twice.
        picked->inParty = true;
        if (Actor* creature = picked->getActor())
            leader->addFollower(creature, followerLimit());
    }
    return leader;
}

// Each idle recruit gets its own random draw and the highest wins, which gives an even choice in
// one pass without counting the candidates first. The start value of -1 lies below a draw of 0, so
// a lone candidate is still chosen.
Recruit* ActorCovenant::pickRandomIdleRecruit() const
{
    Recruit* best = nullptr;
    float bestDraw = -1.0f;
    for (const std::unique_ptr<Recruit>& recruit : recruits) {
        if (!recruit || recruit->inParty)
            continue;
        const float draw = randomFloat(1.0f, 0);
        if (draw > bestDraw) {
            bestDraw = draw;
            best = recruit.get();
        }
    }
    return best;
}

Recruit* ActorCovenant::getWeakestIdleRecruit() const
{
    Recruit* weakest = nullptr;
    for (const std::unique_ptr<Recruit>& recruit : recruits)
        if (recruit && !recruit->inParty && (!weakest || isWeaker(*recruit, *weakest)))
            weakest = recruit.get();
    return weakest;
}

// Unlike getWeakestIdleRecruit, this search ignores party membership but leaves out heroes and
// recruits without a creature. The result is an index into recruits, or -1 if nobody qualifies.
int ActorCovenant::getWeakestRecruitIndex() const
{
    int weakest = -1;
    for (int i = 0; i < static_cast<int>(recruits.size()); ++i) {
        const Recruit* recruit = recruits[i].get();
        if (!recruit || recruit->hero || !recruit->hasActor())
            continue;
        if (weakest == -1 || isWeaker(*recruit, *recruits[weakest]))
            weakest = i;
    }
    return weakest;
}

void ActorCovenant::dismissWeakestRecruit()
{
    const int place = getWeakestRecruitIndex();
    if (place != -1)
        removeRecruit(place);
}

bool ActorCovenant::isStrongerThanWeakestRecruit(const Entity* entity) const
{
    const int place = getWeakestRecruitIndex();
    if (!entity || place == -1)
        return false;
    const Recruit& weakest = *recruits[place];
    const int level = entity->getStat(StatLevel);
    const int weakestLevel = weakest.getStat(StatLevel);
    return level > weakestLevel || (level == weakestLevel && entity->getStat(StatXp) > weakest.getStat(StatXp));
}

void ActorCovenant::setRecruitAdventureLevels(int level)
{
    for (const std::unique_ptr<Recruit>& recruit : recruits)
        if (recruit)
            recruit->setAdventureLevel(level);
}

// ---- Member tests and upkeep ----

bool ActorCovenant::isMemberOccupied(const Actor* actor) const
{
    if (!actor)
        return false;
    // These roles count as occupied whatever the covenant is doing. Attack ships, planet guards
    // and beacon fleet ships are not listed and go on to the recruit test below.
    switch (actor->covenantRole) {
    case CovenantShipRoleScout:
    case CovenantShipRoleColonyShip:
    case CovenantShipRoleFoodFreighter:
    case CovenantShipRoleMineralsFreighter:
    case CovenantShipRoleGoodsFreighter:
    case CovenantShipRoleCruiseLiner:
    case CovenantShipRoleDiplomatShip:
    case CovenantShipRoleGuardReinforcement:
        return true;
    default:
        break;
    }
    const Recruit* recruit = findRecruit(actor);
    if (!recruit)
        return false;
    return raidTargetIndex != -1 || isBeingRaided(nullptr) || recruit->inParty;
}

bool ActorCovenant::isRaidingMember(const Entity* entity) const
{
    const Recruit* recruit = findRecruit(entity);
    return isRaiding() && recruit && recruit->inParty;
}

bool ActorCovenant::isDefendingMember(const Entity* entity) const
{
    const Recruit* recruit = findRecruit(entity);
    return recruit && !recruit->inParty && isBeingRaided(nullptr);
}

void ActorCovenant::countRaidParty(int& alive, int& dead) const
{
    alive = 0;
    dead = 0;
    if (!isRaiding())
        return;
    for (const std::unique_ptr<Recruit>& recruit : recruits) {
        if (!recruit || !recruit->inParty)
            continue;
        const Actor* creature = recruit->getActor();
        // A party member whose creature is gone counts as dead, so alive and dead together equal
        // the party's size. A healthy member, one at zero health and one without a creature give 1
        // and 2.
        if (creature && creature->getHealth() > 0 && creature->getMaxHealth() > 0)
            ++alive;
        else
            ++dead;
    }
}

float ActorCovenant::getPlanetDefenseNeeded(const Entity* member) const
{
    if (!member)
        return 0.0f;
    if (member->isPlanet())
        return getPlanetValue(member, false, nullptr, false) * (definition ? definition->planetGuardPowerMult : 0.0f);
    const auto* actor = dynamic_cast<const Actor*>(member);
    // The three powers read here are the fields that onMemberLost raises, so the loss of a strong
    // group increases what later ships ask for. An entity that is no Actor falls to role None and
    // needs nothing.
    switch (actor ? actor->covenantRole : CovenantShipRoleNone) {
    case CovenantShipRoleColonyShip:
        return colonyShipGuardPower * getCovenantMultiplier(CovenantMultiplierTypeColonyShipGuardPowerDesired);
    case CovenantShipRoleScout:
        return scoutGuardPower * getCovenantMultiplier(CovenantMultiplierTypeScoutGuardPowerDesired);
    case CovenantShipRoleAttackShip:
        return attackShipGuardPower;
    default:
        return 0.0f;
    }
}

bool ActorCovenant::shouldRecycleShip(const Actor* actor) const
{
    if (!actor || actor->isPlanet() || actor->isBeingRemoved())
        return false;
    // Crew, house guards and town people are no ships: they leave with the
    // covenant's own end, never through the shipyard.
    if (isCrewOrGuard(actor) || isTownPerson(*actor))
        return false;
    // Because this comes before the idle and enemy tests, a destroyed covenant gives up its ships
    // even in the middle of a task or a fight.
    if (destroyed)
        return true;
    // A ship's stack has no Idle of its own: with no task left it runs no
    // behaviour at all.
    const bool idle = !actor->getCurrentBehavior() || actor->isCurrentBehaviorIdle(false);
    if (!idle || actor->getEnemy() || actor->hasAttacker(false, true, false, recycleEnemyRadius, false))
        return false;
    if (const Sentient* leader = actor->getLeader(false))
        if (leader->getCovenantIndex() == covenantIndex)
            return false;
    // Beacon fleet ships may stand idle at their beacon without being recycled. Once getBeacon()
    // returns null, the same idle ship qualifies.
    return !(actor->covenantRole == CovenantShipRoleBeaconFleetShip && getBeacon());
}

bool ActorCovenant::isCrewOrGuard(const Actor* actor) const
{
    // The actor must not be null here: an empty guard slot also yields null and would match.
    // shouldRecycleShip rules that out before it calls.
    if (findRecruit(actor))
        return true;
    for (const SafePtr<Actor>& guard : guards)
        if (guard.get() == actor)
            return true;
    return false;
}

bool ActorCovenant::isLostPlanet(const Actor* actor) const
{
    return actor && actor->isPlanet() && destroyed;
}

void ActorCovenant::destroyPlanet(Actor* planet)
{
    if (planet)
        planet->destroyPlanet();
}

bool ActorCovenant::shouldRemoveStation(const Actor* actor) const
{
    if (!actor || !actor->isStarbase() || actor->isBeingRemoved())
        return false;
    const Sentient* leader = actor->getLeader(false);
    return destroyed || !leader || leader->getCovenantIndex() != covenantIndex;
}

void ActorCovenant::removeEntity(Actor* actor)
{
    if (actor)
        actor->fadeRemove(stationFadeSeconds);
}

void ActorCovenant::killCovenantMembers()
{
    for (int i = 0; i < static_cast<int>(recruits.size()); ++i)
        killRecruitEntity(i);
    for (int i = 0; i < GuardCount; ++i)
        killGuard(i);
}

void ActorCovenant::fadeOutCovenantMembers()
{
    for (const std::unique_ptr<Recruit>& recruit : recruits)
        if (Actor* creature = creatureOf(recruit))
            creature->fadeRemove(crewFadeSeconds);
    fadeOutAllGuards();
}

// ---- Counting, trips and lost ships ----

int ActorCovenant::countMembersWithRole(int role) const
{
    int count = 0;
    for (const SafePtr<Actor>& member : members)
        if (member && member->covenantRole == role)
            ++count;
    return count;
}

int ActorCovenant::countMilitaryStarbases() const
{
    int count = 0;
    for (const SafePtr<Actor>& member : members)
        if (member && member->archetype && member->archetype->starbaseMilitary)
            ++count;
    return count;
}

void ActorCovenant::onTripCompleted(int role)
{
    switch (role) {
    case CovenantShipRoleFoodFreighter:
    case CovenantShipRoleMineralsFreighter:
    case CovenantShipRoleGoodsFreighter:
        ++freighterTrips;
        break;
    case CovenantShipRoleCruiseLiner:
        ++cruiseTrips;
        break;
    case CovenantShipRoleDiplomatShip:
        ++diplomatTrips;
        break;
    default:
        break;
    }
}

void ActorCovenant::onMemberLost(Actor* ship)
{
    // A ship with a leader is one part of a group that lives on under that leader, so its loss
    // changes nothing here.
    if (!ship || ship->getLeader(false))
        return;
    const int role = ship->covenantRole;
    if (role == CovenantShipRoleNone || role == CovenantShipRolePlanetGuard)
        return;
    // Except for colony ships, a group outlives its leader: the first follower that is an Actor
    // takes over the role and the method returns. The desired guard power can therefore rise only
    // when no such heir is left.
    if (role != CovenantShipRoleColonyShip) {
        Array<Sentient*> followers;
        ship->getFollowers(followers);
        for (Sentient* follower : followers) {
            auto* heir = dynamic_cast<Actor*>(follower);
            if (!heir)
                continue;
            heir->setCovenantRole(role);
            heir->setLeader(nullptr);
            // The heir carries on the strength the group started with, so when it falls in turn,
            // the test at the end weighs the original group and not the few ships left.
            heir->setStat(StatInitialGroupStrength, ship->getStat(StatInitialGroupStrength));
            if (gEntityWorld)
                gEntityWorld->transferPlanetGuards(ship, heir);
            return;
        }
    }
    float* desired = desiredGuardPower(*this, role);
    const float strength = static_cast<float>(ship->getStat(StatInitialGroupStrength));
    // A group below the desired power changes nothing; one that met it and was still lost raises
    // the bar. With a desired power of 100, a strength of 120, a minimum increase of 10 and a
    // factor of 0.2, the gain is max(10, 24) and the field becomes 124.
    if (!desired || !definition || strength < *desired)
        return;
    *desired += std::max(definition->minGuardPowerIncrease, strength * definition->guardPowerIncreaseMult);
}

// ---- Adventure moves ----

int ActorCovenant::chooseAdventureType()
{
    if (isRaiding() || isBeingRaided(nullptr) || isAlarmActive())
        return 0;
    if (questBoard() && questBoard()->isQuestTypeActive(QuestTypeTownAttack))
        return 2;
    if (questBoard() && questBoard()->isQuestTypeActive(QuestTypeSiege))
        return 3;
    // The leader's own enemy is overlooked only while an adventure partner is set. Otherwise
    // leader is null here, and a fighting leader yields 0 like any other recruit.
    const Entity* leader = adventurePartnerIndex != -1 ? getLeader() : nullptr;
    for (const std::unique_ptr<Recruit>& recruit : recruits) {
        const Actor* creature = creatureOf(recruit);
        if (creature && creature != leader && creature->getEnemy())
            return 0;
    }
    return 1;
}

int ActorCovenant::updateAdventureType()
{
    // The last choice stands until the timer runs out, so a raid or a quest that begins in the
    // meantime shows up only at the next choice.
    if (adventureTypeTimer.isActive() && !adventureTypeTimer.isDone())
        return adventureType;
    float time = definition ? definition->adventureTypeTime : 0.0f;
    if (isAlerted() && definition)
        time *= definition->alertAdventureTypeTimeMult;
    adventureTypeTimer.setTimeRange(time, adventureTypeVariance);
    adventureTypeTimer.start();
    adventureType = chooseAdventureType();
    return adventureType;
}

void ActorCovenant::teleportLeaderToAdventure(Entity* leader, int level)
{
    if (!leader || !gWorld || !gWorld->getLevel(level))
        return;
    if (gEntityWorld)
        gEntityWorld->spawnEffect(teleportEffectModel, leader->getPosition(), teleportEffectSeconds);
    leader->warp(gWorld->getRandomLevelPosition(level), false);
    if (gEntityWorld)
        gEntityWorld->spawnEffect(teleportEffectModel, leader->getPosition(), teleportEffectSeconds);
}

void ActorCovenant::sendLeaderOnAdventure()
{
    // A draw of 1 sends the leader alone, and a higher one asks for a companion. std::max keeps
    // the upper bound at 1 when there are no recruits.
    const int k = randomIntRange(1, std::max(getNumRecruits(), 1), 0);
    for (const std::unique_ptr<Recruit>& recruit : recruits) {
        if (!recruit)
            continue;
        recruit->inParty = false;
        if (Actor* creature = recruit->getActor())
            creature->setLeader(nullptr);
    }
    Entity* leader = getLeader();
    Recruit* leaderRecruit = findRecruit(leader);
    if (!leaderRecruit)
        return;
    leaderRecruit->inParty = true;
    const int level = leaderRecruit->getAdventureLevel(true);
    teleportLeaderToAdventure(leader, level);
    if (k <= 1)
        return;
    // The leader is already flagged at this point, so the search cannot return it. If the recruit
    // found has no creature, the leader goes alone and no other recruit is tried.
    Recruit* second = getWeakestIdleRecruit();
    if (!second || !second->hasActor())
        return;
    second->inParty = true;
    second->setAdventureLevel(leaderRecruit->adventureLevel);
    leaderRecruit->addFollower(second->getActor(), followerLimit());
}

void ActorCovenant::startGoalAdventure()
{
    adventureState = 5;
    // The levels are reset before sendLeaderOnAdventure, which reads the leader's level to choose
    // where to warp it. startBattleAdventure leaves this out and goes on with the levels already
    // stored.
    setRecruitAdventureLevels(0);
    sendLeaderOnAdventure();
    const Actor* npc = gameTown() && questBoard() ? gameTown()->getRandomLivingTownNpc() : nullptr;
    if (npc && questBoard()->isFreeForQuest(npc)) {
        hasAdventureGoal = true;
        adventureGoalPosition = npc->getPosition();
    }
    // A cooldown that is already running is not restarted, so repeated goal adventures do not push
    // its end back.
    if (!adventureCooldownTimer.isActive())
        adventureCooldownTimer.start();
}

void ActorCovenant::startSiegeAdventure()
{
    adventureState = 2;
    setRecruitAdventureLevels(0);
    sendLeaderOnAdventure();
}

void ActorCovenant::startTownAttackAdventure()
{
    adventureState = 1;
    setRecruitAdventureLevels(0);
    sendLeaderOnAdventure();
}

void ActorCovenant::startBattleAdventure()
{
    adventureState = 3;
    simulatedBattleTimer.start();
    adventureTimer.start();
    adventureCooldownTimer.stop();
    sendLeaderOnAdventure();
}

void ActorCovenant::onEntityTeleported(Entity* entity)
{
    if (!entity || entity != getLeader() || adventureState != 3)
        return;
    if (const Recruit* recruit = findRecruit(entity))
        teleportLeaderToAdventure(entity, recruit->adventureLevel);
}

// ---- Beacon fleets ----

void ActorCovenant::setBeacon(Entity* trigger)
{
    // Setting the same beacon again returns here, so it does not restart the timer. A new beacon
    // releases the old one while getBeacon() can still return it, which is why the field is
    // written afterwards.
    if (trigger == getBeacon())
        return;
    if (trigger)
        releaseBeacon();
    beacon = trigger;
    beaconTimer = 0.0f;
}

void ActorCovenant::releaseBeacon()
{
    Entity* current = getBeacon();
    if (!current)
        return;
    current->fadeRemove(beaconFadeSeconds);
    // By index: recycling may change the member list.
    for (size_t i = 0; i < members.size(); ++i) {
        Actor* member = members[i].get();
        if (member && !member->isPlanet() && member->covenantRole == CovenantShipRoleBeaconFleetShip)
            onEntityCaptured(member);
    }
}

void ActorCovenant::updateBeacon(float seconds)
{
    const Covenant* players = playerRoster() ? playerRoster()->getPlayerCovenant() : nullptr;
    if (!getBeacon() || !players)
        return;
    if (getTreaty(players) != CovenantTreatyAlliance) {
        setBeacon(nullptr);
        return;
    }
    beaconTimer += seconds;
    if (gGameRules && beaconTimer >= gGameRules->beaconDelay) {
        sendFleetToBeacon(false);
        beaconTimer = 0.0f;
    }
}

void ActorCovenant::sendFleetToBeacon(bool guardsToo)
{
    Entity* target = getBeacon();
    if (!target)
        return;
    const int maxFleet = gGameRules ? static_cast<int>(gGameRules->maxBeaconFleet) : 0;
    int n = countMembersWithRole(CovenantShipRoleBeaconFleetShip);
    if (n >= maxFleet) {
        beaconFleetFull = true;
        return;
    }
    beaconFleetFull = false;
    // The first pass takes scouts and attack ships; a second pass over the planet guards follows
    // only if the fleet is still empty. With guardsToo set, the loop begins with the guard pass
    // and ends after it, so scouts and attack ships are not considered.
    for (bool guards = guardsToo;; guards = true) {
        for (size_t i = 0; i < members.size(); ++i) {
            Actor* member = members[i].get();
            if (!member || member->isPlanet())
                continue;
            bool eligible = false;
            const Sentient* leader = member->getLeader(false);
            if (!guards) {
                // An attack ship must have no followers and must itself follow a planet, either
                // directly or through one leader in between.
                if (member->covenantRole == CovenantShipRoleScout)
                    eligible = !gEntityWorld || gEntityWorld->getDistanceToNearestPlayer(member->getPosition()) > scoutPlayerRadius;
                else if (member->covenantRole == CovenantShipRoleAttackShip && !member->getFirstFollower() && leader)
                    eligible = leader->isPlanet() || isPlanetEntity(leader->getLeader(false));
            } else if (n == 0 && member->covenantRole == CovenantShipRolePlanetGuard && isPlanetEntity(leader)) {
                // At most one guard goes, because n is above 0 after the first. The group must
                // have more than one, so a planet with three guards keeps two and a planet with a
                // single guard keeps it.
                eligible = gEntityWorld && gEntityWorld->countGroupMembersOfType(leader, CovenantShipRolePlanetGuard) > 1;
            }
            if (!eligible)
                continue;
            member->teleportNear(target->getPosition());
            // The home position is read after the teleport, so it is the landing place near the
            // beacon and not the old post.
            member->setHomePosition(member->getPosition());
            member->setLeader(nullptr);
            member->setCovenantRole(CovenantShipRoleBeaconFleetShip);
            if (++n >= maxFleet) {
                beaconFleetFull = true;
                return;
            }
        }
        if (n > 0 || guards)
            return;
    }
}

bool ActorCovenant::isGoalTaken(int role, const Position& position, const Entity* except) const
{
    const float reach = (gGameRules ? gGameRules->gridSize : 0.0f) + 1.0f;
    for (const SafePtr<Actor>& member : members) {
        const Actor* actor = member.get();
        if (!actor || actor == except || actor->covenantRole != role)
            continue;
        // All behaviours of the ship are searched, not just the current one, so a journey that
        // something else has interrupted still claims its goal as long as travelling is set.
        for (const BehaviorBase* behavior : actor->getBehaviors()) {
            const auto* travel = dynamic_cast<const BehaviorShipTravel*>(behavior);
            if (travel && travel->travelling && travel->destination.isWithinSquare(position, reach))
                return true;
        }
    }
    return false;
}

int ActorCovenant::getShipCost(int role, bool cheaper) const
{
    switch (role) {
    case CovenantShipRoleColonyShip:
        return colonyShipCost;
    case CovenantShipRoleFoodFreighter:
    case CovenantShipRoleMineralsFreighter:
    case CovenantShipRoleGoodsFreighter:
    case CovenantShipRoleCruiseLiner:
    case CovenantShipRoleDiplomatShip:
        return civilianShipCost;
    // The cheaper flag matters only for the roles that end up here, scouts and attack ships among
    // them; colony ships and civilian ships have one price each.
    default:
        return cheaper ? cheapGuardShipCost : guardShipCost;
    }
}
