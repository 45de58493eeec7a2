#pragma once
// ActorCovenant: the server's computer-run covenant. A Covenant that plans
// on its own: a difficulty, eight countdown timers, one AI relation record
// per other covenant, its traits, a quest of its own, what it has explored
// and learnt, its raid bookkeeping, the relation changes toward the
// players' covenant summed by cause, a filter against repeated statements,
// a beacon its fleets gather at and the agreements it made about third
// covenants. The world runs its think once per frame; its save record is
// written and read by writeSave/readSave (ActorCovenantSave.cpp).
//
// Fields reused from Covenant rather than declared again: technologies,
// relationCauses and beacon.
#include <memory>

#include "core/Containers.h"
#include "core/Position.h"
#include "core/SafePtr.h"
#include "core/String.h"
#include "core/Time.h"
#include "core/Timer.h"
#include "server/covenants/Covenant.h"

class Chest;
class CovenantTrait;
class DatabaseEntry;
class Entity;
class InventoryGroup;
class Hull;
class MonsterType;
class PackedData;
class Quest;
class Recruit;

// What a computer-run covenant keeps toward one other covenant index.
struct CovenantAiRelation {
    float fear = 0.0f;
    float tradeFactor = 0.0f;
    float demandFactor = 0.0f;
    float damageTaken = 0.0f;
    float naturalHate = 0.0f;
    int sharedAdventureXp = 0;
};

// The role a covenant gives each ship, planet or station it owns.
enum CovenantShipRole : int {
    CovenantShipRoleNone = 0,
    CovenantShipRoleScout = 1,
    CovenantShipRoleColonyShip = 2,
    CovenantShipRolePlanetGuard = 3,
    CovenantShipRoleAttackShip = 4,
    CovenantShipRoleFoodFreighter = 5,
    CovenantShipRoleMineralsFreighter = 6,
    CovenantShipRoleGoodsFreighter = 7,
    CovenantShipRoleCruiseLiner = 8,
    CovenantShipRoleDiplomatShip = 9,
    CovenantShipRoleBeaconFleetShip = 10,
    CovenantShipRoleGuardReinforcement = 11
};

// One planet the covenant knows of, as it was when last seen.
struct PlanetKnowledge {
    Position position;
    int owner = -1;
    float value = 0.0f;
    Time seenAt;
};

// One entry of the repeated-statement filter.
struct CovenantStatementData {
    String key;
    String argument1;
    String argument2;
    float secondsLeft = 0.0f;
};

class ActorCovenant : public Covenant {
  public:
    static constexpr int RelationCauseCount = 10;

    ActorCovenant();
    ~ActorCovenant() override;

    // ---- The turn (ActorCovenantTurn.cpp) ----
    void think(float seconds) override;
    // The timers' ranges from the definition and difficulty, then the
    // faction by the definition's FactionName. Starts no timer.
    void setupTimers();
    // Average total power of the standing covenants against its own, and
    // its planet count, give its corruption multiplier.
    void updateCorruption();

    // ---- State, traits, level and technology (ActorCovenant.cpp) ----
    void destroy(Entity* destroyer, bool killMembers = false, bool credit = false) override;
    bool shouldCalculatePower() const override;
    // The covenant calculation, then powerTimer restarts.
    void calculatePower() override;
    // The first recruit marked as hero, and its creature.
    Recruit* getLeaderRecruit() const;
    Entity* getLeader() const override;
    int getAdventureLevelIndex() const override;
    int getNumTraits() const override { return static_cast<int>(traits.size()); }
    int getTraitIndex(int i) const override;
    void applyTraitEffects(Entity* entity) override;
    float getCovenantMultiplier(int kind) const override;
    int getDifficultyLevel() const override { return difficultyLevel; }
    bool hasAdventureGoalPosition() const override { return hasAdventureGoal; }
    Position getAdventureGoalPosition() const override { return adventureGoalPosition; }
    bool canUseLevel(int level) const override;
    DatabaseEntry* getMonsterTypeShipFreighter() const override;
    virtual MonsterType* getMonsterTypeShipCruise() const;
    virtual MonsterType* getMonsterTypeShipColony() const;
    virtual MonsterType* getMonsterTypeShipDiplomat() const;
    bool canResearch(DatabaseEntry* entry) const override;
    int loseAllTechnology() override;
    void freighterRescued() override { ++freighterTrips; }
    // The covenant alarm, then alerted for AlertTime seconds.
    void raiseAlarm() override;
    bool isAlerted() const;
    // One level up, unless past the rules' MaxLevel; announced to the
    // players who met it unless silent; technologies no longer above the
    // new level are forgotten.
    void raiseLevel(bool silent);
    // Over the known technologies: the sum of their levels above its own
    // when levelled, else their count.
    int getTechnologyScore(bool levelled) const;
    // The giver of the world quest its own quest links to, while that quest
    // stands and is not finished.
    Entity* getQuestGiver() const;
    bool hasValidQuest() const;
    void clearQuest();
    void setQuest(const Quest& source);
    float getVendorGoodsChance() const;

    // ---- Save record (ActorCovenantSave.cpp) ----
    void writeSave(PackedData& data) const;
    // Into a freshly made covenant already in the world's list. False, with
    // the stream marked failed and a developer log line, for a damaged
    // record: a count beyond what the data can hold, a covenant count
    // outside 0..32, a value out of its range.
    bool readSave(int version, PackedData& data);
    bool readOwnQuest(PackedData& data, int version);
    void writeSaveState(PackedData& data) const override { writeSave(data); }
    bool readSaveState(PackedData& data, int version) override { return readSave(version, data); }
    // The lifestone entity ("ObjectLifestone") at the home position with
    // those health values; nothing without the entry or when the world
    // refuses it.
    void createLifestone(int health, int maxHealth);

    // ---- Turn steps of the relations work, declared here for think and
    // defined in ActorCovenantRelations.cpp / ActorCovenantFear.cpp ----
    // Ends the current raid (step 1 and 7).
    void endRaid();
    // The stop-raid test of step 7.
    bool shouldStopRaid();
    // The statement filter ages (step 14).
    void ageStatements(float seconds);
    // Agreements about third covenants lapse (step 16).
    void expireThirdPartyTreaties();

    // ---- Turn step 12 (ActorCovenantTreasury.cpp) ----
    virtual void upgradeGuards(float seconds);

    // ---- Fields, in declared order ----
    int spareValue1 = 1;
    int spareValue2 = 1;
    Timers timers;
    Timer simulatedBattleTimer;
    Timer adventureTimer;
    Timer adventureCooldownTimer;
    Timer relationChangeTimer;
    Timer adventureTypeTimer;
    Timer stopRaidTimer;
    Timer guardChangeTimer;
    Timer powerTimer;
    int adventureState = 0;
    // Owned by the world's entity table.
    SafePtr<Entity> raidGate;
    Time lastRaidEndTime;
    Time raidStartTime;
    int difficultyLevel = 0;
    float difficultyModifier = 1.0f;
    std::unique_ptr<Quest> quest;
    SafePtr<Entity> questTarget;
    bool questAccepted = false;
    // Records of the game rules; a null entry is a trait the rules lost.
    Array<CovenantTrait*> traits;
    CovenantAiRelation relationRecords[CovenantBase::MaxCovenants];
    BitArray levelsAnnounced;
    int suggestedTradeGroup = -1;
    int suggestedTradeSlot = -1;
    float damageTakenOther = 0.0f;
    bool hasAdventureGoal = false;
    Position adventureGoalPosition;
    int adventureType = 1;
    int sharedRaidPartner = -1;
    float sharedRaidDamageOwn = 0.0f;
    float sharedRaidDamagePartner = 0.0f;
    Time alertUntil;
    Array<BitArray> exploredCells;
    BitArray levelsExplored;
    BitArray levelsSeen;
    Array<std::unique_ptr<PlanetKnowledge>> planetKnowledge;
    float scoutGuardPower = 0.0f;
    float colonyShipGuardPower = 0.0f;
    float attackShipGuardPower = 0.0f;
    DatabaseEntry* researchTarget = nullptr;
    int researchCost = 0;
    float researchValue = 0.0f;
    // Built on first use; a cache, so the const queries may fill it.
    mutable Array<DatabaseEntry*> bestTechnologies;
    int guardShipCost = 0;
    int cheapGuardShipCost = 0;
    int colonyShipCost = 0;
    int civilianShipCost = 0;
    int freighterTrips = 0;
    int cruiseTrips = 0;
    int diplomatTrips = 0;
    Array<std::unique_ptr<CovenantStatementData>> statements;
    float beaconTimer = 0.0f;
    bool beaconFleetFull = false;
    SafePtr<Entity> militaryStarbasePlanet;
    bool militaryStarbasePlanetChosen = false;
    Array<CovenantThirdPartyTreaty> thirdPartyTreaties;

  private:
    // ---- Pieces of the save record (ActorCovenantSave.cpp) ----
    void writeCovenantBlock(PackedData& data, int i) const;
    // Marks the stream failed, logs why and answers false.
    bool refuseSave(PackedData& data, const char* what);
    bool readTraits(PackedData& data);
    bool readRecruits(int version, PackedData& data);
    bool readStats(PackedData& data);
    bool readCovenantBlock(PackedData& data, int i);
    bool readExploration(PackedData& data);
    bool readTechnologies(PackedData& data);
    bool readStatements(PackedData& data);
    void rebuildLifestone(int health, int maxHealth);
    void rebuildAfterReading(int health, int maxHealth);

  public:
    // ---- Relations and their causes, fear, damage memory, raids and war targets
    // (ActorCovenantRelations.cpp, ActorCovenantFear.cpp) ----
    // The one relation change: the amount scaled by both covenants'
    // diplomacy multipliers (positive picks which, the sign stays the
    // amount's) and by the other's definition for this covenant's
    // difficulty; toward the players' covenant it is summed by cause.
    // Nothing toward itself, a missing covenant or an unmet players'
    // covenant; an amount that is not a finite number is dropped with a log
    // line.
    void changeRelationWithCause(int index, float amount, bool positive, Entity* source, int cause) override;
    // tradeFactor and demandFactor toward other from relation and fear.
    void updateRelationFactors(const Covenant* other);

    // Events that move a relation, each with its cause and reason key.
    void onTreatyChanged(int covenantIndex, CovenantTreaty treaty) override;
    // The answer counts only for the very offer it keeps for other (sides,
    // kinds and values); only that stored offer is carried out. Anything
    // else answers OfferExpired and moves nothing.
    void receiveTradeAnswer(Covenant* other, const TradeOffer& offer, bool accepted, int response,
                            Entity* trader) override;
    void onTreatyBroken(Covenant* breaker, Covenant* victim, int treaty, Entity* trader) override;
    void onTradeRouteBroken(Covenant* breaker, Covenant* victim, int route) override;
    void onTradeCompleted(const TradeOffer& offer, int side, Covenant* other, Entity* trader) override;
    void onRaidStarted(int raiderIndex) override;
    void addSharedAdventureXp(Entity* entity, int xp) override;
    void onWarDeclared(Covenant* by, bool initiator) override;
    void onPeaceMade(Covenant* other, int treaty) override;
    using Covenant::onSharedAdventureSuccess;
    // a and b adventured together with success; the jealous onlooker.
    void onSharedAdventureSuccess(Covenant* a, Covenant* b);
    void onRumorStarted(Covenant* by, bool positive) override;
    void onPropagandaStarted(Covenant* by) override;
    void onEspionageStarted(Covenant* by) override;
    void onSabotageStarted(Covenant* by) override;
    // The world learns of a mission only when its culprit is caught.
    void onRumorCaught(Covenant* culprit, bool positive) override { onRumorStarted(culprit, positive); }
    void onPropagandaCaught(Covenant* culprit) override { onPropagandaStarted(culprit); }
    void onEspionageCaught(Covenant* culprit) override { onEspionageStarted(culprit); }
    void onSabotageCaught(Covenant* culprit) override { onSabotageStarted(culprit); }
    // amount: what changed hands (negative for a buy-back).
    void onItemTraded(int amount, bool donation, Entity* entity) override;
    void onPlanetConquered(Entity* conquered, Entity* planet) override;
    void onFirstContact(Covenant* other) override;
    // Its relation toward the destroyed covenant starts over.
    void onCovenantDestroyed(Covenant* other) override;
    // What breaking a treaty of that kind costs, times the Honor multiplier.
    float getRelationChangeCancelledTreaty(int treaty) const override;
    // Ends the offer it keeps for other, with the penalties of a refused
    // demand or an ignored offer, and tells other.
    void endOutstandingOffer(Covenant* other, bool ignored);
    // A quest was solved for covenant: jealousy or gladness by relation.
    void reactToQuestSolved(Entity* entity, Covenant* covenant);
    void onQuestEntityKilled(Entity* killed, Entity* killer) override;
    // The shared raid with the partner of that index is judged by the
    // damage both did; nothing for any other index.
    void finishSharedRaid(int index);
    // The periodic changes of one relation period.
    void randomRelationChanges();
    float getStartingRelation(int index) const;
    void setStartingRelations();
    // Starting relation less its range (0 and War under all-war), treaty
    // Unknown, a fresh natural hate.
    void resetRelation(int index);
    void resetAllRelations();
    void splitFromParent(Covenant* parent);
    void inheritContacts(Covenant* parent);
    // To the players, through the repeat filter; the text is the race's
    // line for the key and its mood toward other.
    void sayStatement(Covenant* other, const String& key, const String& argument1, const String& argument2);
    void sayStatement(Covenant* to, const String& textKey, const String& arguments) override;
    // A set or unique item it took is told to every player.
    void announceUniqueItem(ItemBase* item);

    // Agreements with a about b; a and b by covenant.
    void addThirdPartyTreaty(Covenant* a, Covenant* b, int treaty, int flagA, int flagB) override;
    void addThirdPartyTreaty(int a, int b, int treaty, bool flagA, bool flagB);
    bool hasThirdPartyTreaty(int treaty, int a, int b) const override;
    void writeThirdPartyTreaties(PackedData& data) const override;

    // ---- Fear, damage memory, raids and war targets (ActorCovenantFear.cpp) ----
    void updateFear(const Covenant* other);
    // The damage memory of other (of attackers without covenant for null)
    // fades by one relation period.
    void decayDamage(const Covenant* other);
    float getDamageReceivedFrom(const Covenant* other) const override;
    Covenant* getDestroyingCovenant() const override;
    void markAsMainEnemy(Covenant* other) override;
    // A raid gate of this covenant at position; false (none kept) when the
    // world refuses it.
    bool createRaidGate(const Position& position);
    Covenant* getDesiredWarTarget(bool force) override;
    bool sharesWarTarget(const Covenant* other) const override;
    bool sharesDesiredWarTarget(const Covenant* other) const override { return sharesWarTarget(other); }
    float getSharedDesiredWarCovenantWeightMult() const override;
    float getRelationForPeace(const Covenant* other) const override;
    Entity* getRandomEnemyWorld() const override;
    bool isHelpTarget(int index) const override { return index == sharedRaidPartner; }
    // The war target without side effects, for the const queries.
    Covenant* findDesiredWarTarget(bool force) const;

    // ---- end of the relations section ----

    // ---- Fleets, ship equipment and stations (ActorCovenantFleet.cpp,
    // ActorCovenantStations.cpp) ----
    // A ship of the role for leader, paid by payer's minerals and the
    // covenant's money when pay is set (the class's remembered price is
    // tested first unless skipCheck). Null when it cannot be made or paid.
    Actor* createShip(Actor* payer, Entity* leader, int role, bool pay, bool skipCheck, bool atLeader,
                      bool ignoreMoney, bool cheaper);
    // The weapon base of the best technology level; ties drawn on stream 0.
    String chooseWeaponBase();
    void equipSlotType(Actor* ship, const Hull* hull, const MonsterType* monsterType, int slotType);
    // Every slot of the hull from the best technology, the attributes raised
    // to the rules' maxima meanwhile so that every requirement is met.
    void equipShip(Actor* ship, const Hull* hull, const MonsterType* monsterType);
    // One building decision for the planet; the builders in their order.
    void managePlanet(Actor* planet) override;
    // A finished production round of the planet is its building decision.
    void onPlanetProductionRound(Entity* planet) override;
    // Quest rewards: the same choice without paying; false when nothing
    // could be considered.
    bool buildFreeShip(Actor* planet);
    float getPlanetDefense(const Entity* planet) const override;
    float getTimeUntilGuardAffordable(const Entity* planet) const override;
    // Equipment of the planet's ships replaced by better technology the
    // planet's minerals pay for.
    void upgradeShipEquipment(Actor* planet);
    // The planet's repair item's effect on its damaged ships, paid in minerals.
    void repairShips(Actor* planet);
    // A ship of the planet fades out (a quest took it); false when none.
    bool removeOneShip(Entity* planet);
    Position getGoodsFreighterGoal(Entity* ship, Entity* home) override;
    Position getCruiseLinerGoal(Entity* ship, Entity* home) override;
    void forgetPlanetKnowledge(const Position& position) override;

    // The builders: true when something was built or the need was found,
    // which ends the decision.
    bool buildPlanetGuard(Actor* planet, float mult, bool pay);
    bool buildEscort(Actor* planet, int role, bool pay);
    bool buildAttackShip(Actor* planet, bool pay);
    bool buildScout(Actor* planet, bool pay);
    bool buildColonyShip(Actor* planet, bool pay);
    bool buildReinforcement(Actor* planet);
    bool buildFoodFreighter(Actor* planet);
    bool buildMineralsFreighter(Actor* planet);
    bool buildGoodsFreighter(Actor* planet);
    bool buildCruiseLiner(Actor* planet);
    bool buildDiplomat(Actor* planet);

    // ceil(MaxMilitaryStarbases x the world size's SectionMinLevelsMult).
    int getMaxMilitaryStarbases() const;
    // The most valuable planet without a station, chosen once per turn.
    bool mayBuildMilitaryStarbase(Actor* planet);
    // True when a station was built for the planet.
    bool buildStarbase(Actor* planet);

  private:
    // A civilian ship of the role when goal has a level; a positive trip
    // counter makes it free and goes down by one.
    bool buildCivilianShip(Actor* planet, int role, const Position& goal, int& trips);
    bool canAffordShip(const Actor* payer, int price, bool ignoreMoney) const;
    // Payment of the price in the payer's minerals and the covenant's money.
    void payForShip(Actor* payer, int price);
    int countGuardsOf(const Entity* leader) const;

  public:
    // ---- end of the fleets section ----

    // ---- Members, leaders, adventure moves and beacon fleets; exploration and planet knowledge
    // (ActorCovenantMembers.cpp, ActorCovenantExplore.cpp) ----
    // Forms the raid party around the leader: (places - 1) / 2 idle
    // recruits follow it. Null without a leader recruit.
    Recruit* chooseRaidParty();
    // Among recruits outside the party; null when none.
    Recruit* pickRandomIdleRecruit() const;
    // Lowest Level, then lowest Xp, the first on a full tie.
    Recruit* getWeakestIdleRecruit() const;
    // The place of the weakest recruit with a creature that is not the
    // hero; -1 when none.
    int getWeakestRecruitIndex() const;
    void dismissWeakestRecruit();
    bool isStrongerThanWeakestRecruit(const Entity* entity) const;
    void setRecruitAdventureLevels(int level);

    bool isMemberOccupied(const Actor* actor) const override;
    bool isRaidingMember(const Entity* entity) const override;
    bool isDefendingMember(const Entity* entity) const override;
    void countRaidParty(int& alive, int& dead) const override;
    float getPlanetDefenseNeeded(const Entity* member) const override;
    bool shouldRecycleShip(const Actor* actor) const override;
    // One of its recruits' creatures or one of its four house guards.
    bool isCrewOrGuard(const Actor* actor) const;
    bool isLostPlanet(const Actor* actor) const override;
    void destroyPlanet(Actor* planet) override;
    bool shouldRemoveStation(const Actor* actor) const override;
    void removeEntity(Actor* actor) override;
    void killCovenantMembers() override;
    void fadeOutCovenantMembers() override;
    void onEntityTeleported(Entity* entity) override;

    int countMembersWithRole(int role) const;
    int countMilitaryStarbases() const;
    void onTripCompleted(int role) override;
    // A covenant ship died: a follower takes over its role, or the desired
    // guard power of its role rises.
    void onMemberLost(Actor* ship);

    // 0 none, 1 battle, 2 town attack, 3 siege.
    int chooseAdventureType();
    int updateAdventureType();
    void startGoalAdventure();
    void startSiegeAdventure();
    void startTownAttackAdventure();
    void startBattleAdventure();
    void sendLeaderOnAdventure();

    // A new beacon first releases the old fleet; null only forgets it.
    void setBeacon(Entity* trigger) override;
    void releaseBeacon();
    virtual void updateBeacon(float seconds);
    void sendFleetToBeacon(bool guardsToo);
    // Another member of the role (not except) travels to within GridSize + 1
    // of position.
    bool isGoalTaken(int role, const Position& position, const Entity* except) const;

    void onPositionVisited(const Position& position) override;
    void onEntitySeen(Entity* entity) override;
    void onEntitySeen(Entity* entity, bool unowned);
    // Experience for the first visit of a level by a recruit.
    void onLevelDiscovered(int level, Entity* entity) override;
    PlanetKnowledge* findPlanetKnowledge(const Entity* planet) const;
    bool isInterestedInPlanet(const Actor* planet) const override;
    void markLevelExplored(int level);
    bool isLevelExplored(int level) const;
    bool isCellExplored(int level, int cell) const;
    Position getExplorationGoal(Entity* ship, const Position& from) override;
    Position getColonizeGoal(Entity* ship, const Position& from) override;
    Position getGuardGoal(Entity* ship, const Position& from) override;
    Position getAttackGoal(Entity* ship, const Position& from) override;
    Position getFoodFreighterGoal(Entity* ship, Entity* source) override;
    Position getMineralsFreighterGoal(Entity* ship, Entity* source) override;
    Position getDiplomatGoal(Entity* ship, Entity* home) override;
    // Kinds 30 to 33: the definition's food, minerals, technology and money
    // station; null for any other kind.
    DatabaseEntry* getStarbaseEntry(int kind) const;
    DatabaseEntry* getStationEntry(int kind) const override { return getStarbaseEntry(kind); }
    bool isBestStarbaseSite(const Entity* planet, int kind, const DatabaseEntry* station) const;
    // A covenant split from parent starts with what parent knew.
    void copyKnowledgeFrom(const ActorCovenant* parent);
    int getShipCost(int role, bool cheaper) const;

  private:
    void teleportLeaderToAdventure(Entity* leader, int level);
    Position getFreighterGoal(Entity* ship, Entity* source, int role, CharacterStat stat, float perFreighter);
    Position findUnexploredCell(const Position& from, const Entity* ship);
    bool searchLevelRings(int level, const Position& from, const Entity* ship, Position& found);
    BitArray* getCellBits(int level);

  public:
    // ---- end of the members and exploration section ----

    // ---- Offers, items, diplomacy chance tests; technology and research
    // (ActorCovenantOffers.cpp, ActorCovenantResearch.cpp) ----
    // Every offer it makes stays open 60 s and is sent again up to four
    // times (step 8 of the turn) before it ends as ignored.
    static constexpr float OfferSeconds = 60.0f;
    static constexpr int OfferRepeats = 4;

    // Records the offer as outstanding to `to`, then sends it; nothing for
    // an offer without items.
    void makeTradeOffer(Covenant* to, Entity* trader, const TradeOffer& offer) override;
    // Step 8 of the turn.
    virtual void updateOutgoingOffers(float seconds);
    // Ends every outstanding offer that gives its stash item of that slot.
    void endOffersWithItem(int slot);

    float getItemValue(const ItemBase* item, bool ours) const override;
    // Null for a group or slot out of range.
    ItemBase* getItem(int group, int slot) const;
    void deleteItem(int group, int slot) override;
    InventoryGroup* getInventoryGroup(int index) const;
    // Its stash item of that slot; the group is not used.
    ItemBase* getTradeableItem(int group, int slot) const override;
    // Out of the stash (not deleted), then the offers holding it end.
    ItemBase* removeTradeableItem(int group, int slot, Entity* owner) override;
    // A recruit's equipment slot, a relic place or (considerStash) a stash
    // slot the item would improve; false for none.
    bool findItemPlace(const ItemBase* item, bool considerStash, InventoryBase*& inventory, int& group,
                       int& slot) const;
    // The relic place the item would improve, else -1.
    int getRelicUpgradeSlot(const ItemBase* item) const;
    // How much better (0..1) than what it would replace.
    float getUpgradeFactor(const ItemBase* item) const;
    // Its rank (0..1] among the stash slots by value.
    float getStashRank(const ItemBase* item) const;
    // The stash slot of the highest trade worth not above worth; -1.
    int getBestStashSlotWithin(float worth) const;
    int getRandomStashSlot() const;

    // 0 demand, 1 trade, 2 gift.
    int chooseOfferKind(Covenant* other);
    bool isPactWorthBreaking(const Covenant* other) const;
    bool isTradeRouteWorthBreaking(const Covenant* other) const;
    // The six intrigue tests, in the order the diplomacy step tries them.
    bool wantsInfluenceRumor(const Covenant* other) const;
    bool wantsPositiveRumor(const Covenant* other) const;
    bool wantsNegativeRumor(const Covenant* other) const;
    bool wantsPropaganda(const Covenant* other) const;
    bool wantsEspionage(const Covenant* other) const;
    bool wantsSabotage(const Covenant* other) const;
    // Each draws its planning and does nothing without the Money the
    // action costs; the world charges when it carries the action out.
    void startInfluenceRumor(Covenant* target);
    void startPositiveRumor(Covenant* target);
    void startNegativeRumor(Covenant* target);
    void startPropaganda(Covenant* target);
    void startEspionage(Covenant* target);
    void startSabotage(Covenant* target);
    // A RumorPlanning by the definition's three weights.
    int drawRumorPlanning() const;
    // The intrigues, in the order the diplomacy step tries them.
    enum Intrigue : int {
        IntrigueInfluenceRumor = 0,
        IntriguePositiveRumor = 1,
        IntrigueNegativeRumor = 2,
        IntriguePropaganda = 3,
        IntrigueEspionage = 4,
        IntrigueSabotage = 5
    };
    // The intrigue's chance line at the relation toward other, times the
    // SpyTryChance multiplier; not clamped.
    float getIntrigueChance(int intrigue, const Covenant* other) const;
    bool wantsIntrigue(int intrigue, const Covenant* other) const;
    void startIntrigue(int intrigue, Covenant* target);
    // The three weights chooseOfferKind draws by.
    void getOfferKindChances(const Covenant* other, float& demand, float& trade, float& gift) const;

    // Technology and research (ActorCovenantResearch.cpp).
    int getNumResearchLines() const;
    // The base entry of research line i; null for none or an unknown name.
    DatabaseEntry* getResearchLineEntry(int line) const;
    // Its best known technology of base, else what the spawn lists give
    // for a research line's base at its level; null otherwise.
    DatabaseEntry* findBestTechnology(const DatabaseEntry* base) const;
    void rebuildBestTechnologies() const;
    DatabaseEntry* getBestTechnology(int line) const override;
    DatabaseEntry* getBestTechnologyFor(const DatabaseEntry* base) const;
    // The base of the first research line entry derives from; null.
    DatabaseEntry* getResearchLine(const DatabaseEntry* entry) const;
    void updateBestTechnology(DatabaseEntry* entry);
    void considerResearch(const String& lineName, float priority);
    void chooseResearch();
    // Chooses first when nothing is being researched.
    DatabaseEntry* getCurrentResearch();
    // No line has an unlearnt technology at the next level.
    bool isResearchExhausted() const;
    bool learnTechnology(DatabaseEntry* entry) override;
    // Step 13 of the turn: one research step.
    virtual void updateResearch(float seconds);
    void calculatePowerTechnology() override;
    DatabaseEntry* getRandomTechnology() const override;
    DatabaseEntry* getRandomCovenantSpecificComponentDatabaseType() const override;
    DatabaseEntry* getRandomComponentType() const override { return getRandomCovenantSpecificComponentDatabaseType(); }
    // A random line of priority above 1 of the covenant's definition; null
    // for none. Vendors skew their stock by it.
    static DatabaseEntry* getRandomPreferredResearchLine(const Covenant* covenant);
    DatabaseEntry* getRandomResearchTech() const override { return getRandomPreferredResearchLine(this); }
    // ---- end of the offers and research section ----

    // ---- Treasury, items and founding (ActorCovenantTreasury.cpp) ----
    // Money for the item: a coin stack's count, else its value at the sell
    // percentage. Nothing for none.
    void sellItem(const ItemBase* item);
    // True when the covenant kept the item; false when it was sold or, for a
    // technology, learnt: the caller then destroys it.
    bool storeItem(ItemBase* item);
    // Takes every non-null item: stored, or else sold (or learnt) and deleted.
    bool receiveItem(ItemBase* item, Entity* receiver) override;
    // The loot of one of its kills: sold while a player deals with it, else
    // stored (and taken out of the loot) where it has a place.
    void takeLoot(Entity* sentient) override;
    // Some player's current interaction is diplomacy with this covenant.
    bool isPlayerDealing() const;
    // A captured ship is recycled into minerals and money, then fades out.
    void onEntityCaptured(Actor* actor) override;
    // The definition's fixed traits, then random ones; the rules' bounded
    // choice stops with a log line when no other trait fits.
    void chooseTraits();
    // A scout, two planet guards and (unless all are at war) a colony ship
    // at the planet, unpaid.
    void createStartingFleet(int level, Actor* planet);
    // Places it in the world at home: level, difficulty, lifestone,
    // pedestals, traits and timers; unless placed (a covenant founded with
    // the world) also its home planet, fleet, money, research, start items
    // and relics. A home without a level destroys it at once.
    void setupInWorld(int level, int difficulty, const Position& home, bool placed, bool appeared);

  private:
    // Stored, or destroyed when no place takes it.
    void keepOrDestroy(ItemBase* item);
    // getStartNumRecruits crew members of the crew type before the
    // lifestone, but never fewer than one, the first of them the hero; each
    // of a level drawn from the definition's start range of the covenant
    // level.
    void hireStartingCrew();
    int rollStartCrewLevel() const;
    void giveStartAssets(Actor* home);
    void giveStartItems();
    void giveStartRelics();
    // The guard item worth buying for the slot now; null (nothing to do)
    // otherwise. The caller owns it.
    ItemBase* chooseGuardItem(int slot);

  public:
    // ---- end of the treasury section ----

    // ---- Diplomacy step and trade offers (ActorCovenantDiplomacy.cpp) ----
    // Turn step 10, when its relation period is due: the periodic relation
    // changes, then its review of every covenant it has met.
    virtual void updateDiplomacy(float seconds);
    // False while a player deals with it or its offer to other is open;
    // else by TotalTradeChance times the Trading multiplier.
    bool wantsToTrade(Covenant* other);
    // Each sent through makeTradeOffer when it has something to offer.
    void makeTradeProposal(Covenant* other, Entity* trader);
    void makeDemand(Covenant* other, Entity* trader);
    // Gold to a player is capped at its Money times MaxGiftPercentWithPlayer.
    void makeGift(Covenant* other, Entity* trader);
    // A candidate drawn by the definition's trade item chances; false when
    // none weighs anything.
    bool chooseOfferItem(Covenant* other, bool demand, bool gift, TradeItem& out);
    // Balances the offer from its own side (side 0 its own) by adding what
    // the other pays or what it pays itself; a CovenantResponse.
    int completeOffer(Covenant* other, Entity* trader, TradeOffer& offer, float mult, bool mayUseGold);
    // Offers reach the valuation only when the world finds them possible.
    void receiveTradeOffer(Covenant* from, const TradeOffer& offer, Entity* trader) override;
    // One bag item of other's leader it would buy, walking on from the last
    // suggestion and starting over after the last.
    void suggestTrade(Covenant* other, Entity* trader) override;
    // Its saved offer to covenant index; false, with the stream marked
    // failed, for a damaged record.
    bool readOutstandingTrade(PackedData& data, int index);

  private:
    void diplomacyToward(int index, Covenant* other);
    void sendProposal(Covenant* other, Entity* trader, TradeOffer& offer, int type);
    int askForMore(Covenant* other, Entity* trader, TradeOffer& offer, float need);
    int payOwedValue(TradeOffer& offer, float surplus, bool mayUseGold);

  public:
    // ---- end of the diplomacy section ----

    // ---- Adventures and recruiting (ActorCovenantAdventure.cpp) ----
    // Turn step 9: the adventure state machine; nothing while it raids.
    virtual void updateAdventure(float seconds);
    // The party comes home; with giveNewLevels each member's next adventure
    // is one monster level higher.
    void endAdventure(bool giveNewLevels);
    void startAdventureTogether(Covenant* other) override;
    // Only in state 6; other = this asks the partner to stop as well.
    void stopAdventureTogether(Covenant* other) override;
    // One pass of simulated battles for the party.
    void simulateAdventureBattles();
    // One fight of the recruit against a monster of its adventure level that
    // never enters the world; false only when it ended in a recruitment.
    bool simulateBattle(Recruit* recruit);
    // The loot of a chest nobody opens in the world; without entity the
    // leader's statistics count. The number of items rolled.
    int openSimulatedChest(Chest* chest, Entity* entity, int level);
    // Turn step 11; always false, no definition gives a chance to recruit.
    virtual bool tryRecruit(Entity* entity, bool inWorld, Quest* request);
    // True also for a level without planets.
    bool knowsAllPlanetsOnLevel(int level) const;
    // ---- end of the adventures section ----

    // ---- Raids, quests and reactions (ActorCovenantRaids.cpp) ----
    // Deterministic: the raid is wanted when its score reaches 1. mult > 0
    // scales the score.
    bool wantsToRaid(int targetIndex, bool ignoreSlowStart, float mult) const;
    // Turn seam: gate, party and the world's raid start.
    virtual void startRaid(int targetIndex);
    // It lowers its relation toward against until it wants the raid (or the
    // relation reaches 0), then raids together with from.
    void onHelpRequested(Covenant* from, Covenant* against) override;
    // The last step of the diplomacy step.
    void createQuests();
    // True for a null quest or one whose ExcludeCovenant names its definition.
    bool questExcludesCovenant(const DatabaseEntry* quest) const;
    void onMemberAttacked(Entity* victim, Entity* attacker, int damage, bool silent) override;
    void onTradeWithEnemy(const TradeOffer& offer, Covenant* offerer, Covenant* receiver, Entity* trader) override;
    void onMemberKilled(Entity* victim, Entity* killer) override;
    // A monster that threatened protectedEntity was killed by killer.
    void onNearbyEnemy(Entity* monster, Entity* killer, Entity* protectedEntity) override;

  private:
    // The quest entry of that name with a random own planet as giver, or
    // another covenant's planet when the quest excludes this covenant and
    // mayUseOtherGiver is set.
    void createQuestFromEntry(const String& name, bool mayUseOtherGiver);
    // Open world quests one of its planets gives.
    int countOwnQuests() const;

  public:
    // ---- end of the raids section ----
};
