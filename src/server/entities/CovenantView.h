#pragma once
// What creature code asks of the covenant it belongs to or meets: a
// covenant's shared record (CovenantBase) and the operations of the
// server's covenant that crews, planets, ships, players and vendors use.
// The server's covenant implements it; creature code reaches it from a
// covenant pointer with covenantView, so it includes no covenant header of
// its own.
#include "core/Containers.h"
#include "core/Position.h"
#include "shared/covenants/CovenantBase.h"

class Actor;
class Covenant;
class DatabaseEntry;
class Entity;
class ItemBase;
class PlanetType;

class CovenantView : public CovenantBase {
  public:
    // ---- The covenant and its multipliers ----
    virtual bool isComputerRun() const = 0;
    virtual float getCovenantMultiplier(int kind) const = 0;
    virtual Entity* getLeader() const = 0;
    virtual Entity* getNonRecruitHero() const = 0;
    virtual float getProductionFactor() const = 0;
    virtual DatabaseEntry* getStationEntry(int kind) const = 0;
    virtual bool canRecruitMonsters() const = 0;
    virtual DatabaseEntry* getRandomResearchTech() const = 0;
    virtual DatabaseEntry* getRandomVendorItemSkew() const = 0;
    virtual void recalculateStats() = 0;
    virtual int earnMoney(int amount, Entity* entity) = 0;
    virtual void gainInfluenceFromXp(int level, int xpSource, int xp) = 0;
    virtual void addSharedAdventureXp(Entity* entity, int xp) = 0;
    virtual void startWorld(Entity* player) = 0;
    virtual void onItemTraded(int amount, bool donation, Entity* customer) = 0;
    virtual void changeRelationWithCause(int towardIndex, float amount, bool positive, Entity* source,
                                         int cause) = 0;
    virtual void changeRelationSigned(int covenantIndex, float amount, int cause) = 0;

    // ---- Relics, guards and the lifestone ----
    virtual void addRelicStatBonus(int stat, int& total, int mode) const = 0;
    virtual void spawnGuard(ItemBase* item, int i) = 0;
    virtual void placeRelic(ItemBase* item, int slot) = 0;
    virtual void removeGuard(int i) = 0;
    virtual void removeRelicDisplay(int slot) = 0;
    virtual Entity* getLifestone() const = 0;
    virtual float getResurrectionTime(const Entity* sentient) const = 0;
    virtual void payForResurrection(const Entity* sentient) = 0;
    virtual Position getRespawnPlace(Entity* entity) const = 0;

    // ---- Members and recruits ----
    virtual void addMember(Entity* member) = 0;
    virtual bool canTakeRecruit(const Entity* entity) const = 0;
    virtual void addRecruit(Entity* entity) = 0;
    virtual int findRecruitPlace(const Entity* entity) const = 0;
    virtual Entity* getRecruitEntity(int index) const = 0;
    virtual void recalculateCrewStats(const Entity* except) = 0;
    virtual bool sendRecruitHome(Entity* recruit) = 0;
    virtual void dismissRecruit(int place, Entity* hero) = 0;
    virtual void startPlayerRaid(int targetIndex, const Array<int>& crewEntityNumbers, Entity* hero) = 0;
    virtual void endPlayerRaid(Entity* hero) = 0;
    virtual bool isDefendingMember(const Entity* entity) const = 0;
    virtual bool isMemberOccupied(const Actor* actor) const = 0;
    virtual bool hasAdventureGoalPosition() const = 0;
    virtual Position getAdventureGoalPosition() const = 0;

    // ---- Planets and ships ----
    virtual Entity* getHomePlanet() const = 0;
    virtual Entity* getRandomPlanet(const Entity* exclude) const = 0;
    virtual int getNumPlanets() const = 0;
    virtual float getPlanetBonusMaxPopulationMult(const PlanetType* type) const = 0;
    virtual float getPlanetBonusFoodProduced(const PlanetType* type) const = 0;
    virtual void onPlanetProductionRound(Entity* planet) = 0;
    virtual void checkForDestruction(Entity* killer) = 0;
    virtual void onEntitySeen(Entity* planet) = 0;
    virtual void onPositionVisited(const Position& position) = 0;
    virtual void forgetPlanetKnowledge(const Position& position) = 0;
    virtual void onPlanetConquered(Entity* ship, Entity* planet) = 0;
    virtual float getPlanetDefense(const Entity* ship) const = 0;
    virtual float getPlanetDefenseNeeded(const Entity* ship) const = 0;
    virtual int getShipCount() const = 0;
    virtual Position getAttackGoal(Entity* ship, const Position& from) = 0;
    virtual Position getFoodFreighterGoal(Entity* ship, Entity* home) = 0;
    virtual Position getMineralsFreighterGoal(Entity* ship, Entity* home) = 0;
    virtual Position getGoodsFreighterGoal(Entity* ship, Entity* home) = 0;
    virtual Position getCruiseLinerGoal(Entity* ship, Entity* home) = 0;
    virtual Position getDiplomatGoal(Entity* ship, Entity* home) = 0;
    virtual void onTripCompleted(int role) = 0;
    virtual bool shouldRecycleShip(const Actor* actor) const = 0;
    virtual void onEntityCaptured(Actor* actor) = 0;
    virtual bool isLostPlanet(const Actor* actor) const = 0;
    virtual void destroyPlanet(Actor* planet) = 0;
    virtual bool shouldRemoveStation(const Actor* actor) const = 0;
    virtual void removeEntity(Actor* actor) = 0;

    // ---- Raids ----
    virtual bool isRaiding() const = 0;
    virtual bool isRaidingMember(const Entity* entity) const = 0;
    virtual bool hasRaidStarted() const = 0;
    virtual void countRaidParty(int& attackers, int& defenders) const = 0;

    virtual void removeMember(Entity* member) = 0;
    virtual void sayStatement(Covenant* to, const String& textKey, const String& arguments) = 0;
    virtual Position getColonizeGoal(Entity* ship, const Position& from) = 0;
    virtual Position getExplorationGoal(Entity* ship, const Position& from) = 0;
    virtual Position getGuardGoal(Entity* ship, const Position& from) = 0;
    // Whether the entity is one of its recruits out with the party.
    virtual bool isRecruitInParty(const Entity* entity) const = 0;
    // The covenant it shares an adventure with; -1 for none.
    virtual int getAdventurePartnerIndex() const = 0;
    // A computer-run covenant takes what its creature's kill dropped.
    virtual void takeLoot(Entity* sentient) = 0;
};

// The view of a covenant; null for none.
CovenantView* covenantView(Covenant* covenant);
const CovenantView* covenantView(const Covenant* covenant);
