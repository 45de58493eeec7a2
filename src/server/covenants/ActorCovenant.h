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
// Steps of the turn that later work fills (raid start, offers, adventures,
// diplomacy, recruiting, guards, research, beacon) are stand-ins here that
// do nothing; each is marked where it is defined.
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
#include "server/game/Covenant.h"

class CovenantTrait;
class DatabaseEntry;
class Entity;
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

    // ---- Turn seams: stand-ins until the later covenant work fills them;
    // each does nothing here ----
    virtual void startRaid(int targetIndex);
    virtual void updateOutgoingOffers(float seconds);
    virtual void updateAdventure(float seconds);
    virtual void updateDiplomacy(float seconds);
    virtual void tryRecruit(Entity* giver, int flag, Quest* request);
    virtual void upgradeGuards(float seconds);
    virtual void updateResearch(float seconds);
    virtual void updateBeacon(float seconds);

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
    Array<DatabaseEntry*> bestTechnologies;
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
    void onQuestEntityKilled(Entity* killed, Entity* killer);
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
};
