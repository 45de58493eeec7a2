#pragma once
// Covenants as the server world sees them.
//
// Stand-in until the covenants subsystem: it holds only what the world's
// look-ups read and write (name and colour, the destroyed flag, who runs it,
// the statistics and the four influence parts, money, met covenants,
// treaties, relations, the beacon and the stored quest copy), and records
// relation changes. The reactions to the world's covenant-wide notices and
// the war-target questions exist with their names and do nothing or answer
// neutrally. A covenant that players control stands for the PlayerCovenant,
// any other for the ActorCovenant. That issue replaces it (CovenantBase
// moving to the shared half) and grows the operations.
#include "core/Containers.h"
#include "core/Position.h"
#include "core/SafePtr.h"
#include "core/String.h"
#include "core/Time.h"
#include "core/Timer.h"
#include "rules/GameEnums.h"
#include "server/entities/Entity.h"
#include "server/game/TradeOffer.h"

class CovenantDefinition;
class DatabaseEntry;
class Entity;
class ItemBase;
class PackedData;
class PlanetType;
class Quest;

const int CovenantInfluenceCount = 4;

class CovenantBase {
  public:
    virtual ~CovenantBase() = default;

    int getStat(CovenantStat stat) const;
    void setStat(CovenantStat stat, int value);
    // The four influence parts added up.
    int getTotalInfluence() const;
    void addMoney(int amount) { money += amount; }
    bool hasMet(const CovenantBase* other) const;
    int getTreaty(const CovenantBase* other) const;
    // Nothing for null or a covenant without an index.
    void setTreaty(const CovenantBase* other, int treaty);
    // By covenant index; nothing for a negative one.
    void setTreaty(int covenantIndex, int treaty);
    // None (0) for an index without a route.
    int getTradeRoute(int covenantIndex) const;
    void setTradeRoute(int covenantIndex, int route);
    bool allowsTreaty(int treaty) const { return treaty != CovenantTreatyAlliance || allowsAlliance; }
    float getTotalPower() const { return totalPower; }
    // Stand-ins for the covenants subsystem's treaty tests.
    bool isAllied(const CovenantBase* other) const { return getTreaty(other) == CovenantTreatyAlliance; }
    // The filter is a treaty read as the least relation that passes.
    static bool isTreatyInFilter(int treaty, int filter);

    int index = -1;
    String name;
    int color = 0;
    const CovenantDefinition* definition = nullptr;
    DatabaseEntry* definitionEntry = nullptr;
    bool destroyed = false;
    bool playerControlled = false;
    int stats[CovenantStatCount] = {};
    int influence[CovenantInfluenceCount] = {};
    int money = 0;
    float totalPower = 0.0f;
    bool allowsAlliance = true;
    Array<int> metCovenants; // covenant indices
    Array<int> treaties;     // by covenant index; 0 when unset
    Array<int> tradeRoutes;  // by covenant index; 0 (None) when unset
    int targetCovenantIndex = -1;
};

// One change of relation, as the stand-in records it.
struct RelationChange {
    int toward = -1;
    float amount = 0.0f;
    bool improving = false;
    Entity* source = nullptr;
    int cause = 0;
};

// The last offer a covenant made to another covenant, kept until it is
// answered, replaced or given up; an empty item list means none.
struct OutstandingTrade {
    TradeOffer offer;
    float duration = 0.0f;
    Timer timer;
    int value = 0; // times it is still sent again
    bool hasTrader = false;
    SafePtr<Entity> trader; // the player it was made to
};

class Covenant : public CovenantBase {
  public:
    ~Covenant() override;

    // Computer-run covenants judge technology, keep quest copies and answer
    // relation changes; the players' covenant does not.
    bool isComputerRun() const { return !playerControlled; }
    // Relation toward another covenant, 0 to 100 (50 when unset).
    float getRelationToward(int covenantIndex) const;
    void changeRelation(int towardIndex, float amount, bool improving, Entity* source, int cause);
    // Whether a technology item of that entry is of use to it; false here.
    virtual bool canUseForTechnology(DatabaseEntry* itemEntry) const;
    // Ends the covenant (its planets and people go with it in the real
    // subsystem); here only the flag.
    void destroy(Entity* killer);
    void clearQuestCopy();
    void copyQuest(const Quest& quest);
    Entity* getBeacon() const { return beacon.get(); }
    void setBeacon(Entity* entity) { beacon = entity; }
    // One of its planets still in the world, drawn on stream 0, never
    // exclude; null when none is left.
    Entity* getRandomPlanet(const Entity* exclude) const;
    Entity* getHomePlanet() const { return homePlanet.get(); }
    // A quest it gives entered the world.
    virtual void onQuestAdded(Quest* quest);
    // It met other for the first time.
    virtual void onDiscovered(Covenant* other);
    // Its turn of the world update; the crystal upkeep of a tax period.
    virtual void think(float seconds);
    virtual void payCrystalUpkeep();
    // A creature or planet was killed; the computer-run covenant reacts.
    virtual void onActorKilled(Entity* victim, Entity* killer);

    // ---- Reactions to the world's covenant-wide notices ----
    // A pact between breaker and victim gave way; treaty and trader are the
    // values the world passes on.
    virtual void onTreatyBroken(Covenant* breaker, Covenant* victim, int treaty, Entity* trader);
    virtual void onTradeRouteBroken(Covenant* breaker, Covenant* victim, int oldRoute);
    // Two other covenants traded.
    virtual void onTradeWithEnemy(const TradeOffer& offer, Covenant* offerer, Covenant* receiver,
                                  Entity* trader);
    virtual void onFirstContact(Covenant* other);
    virtual void onHostilitiesEnded(Covenant* other);
    virtual void onPeaceMade(Covenant* other, int treaty);
    // An onlooker revises what it thinks of a's treaty with b.
    virtual void updateViewOfPair(Covenant* a, Covenant* b);

    // Its value of one trade item toward other, judged from side 0 or 1;
    // the item's own value here.
    virtual float getTradeItemValue(const TradeItem& item, const Covenant* other, int side) const;

    // ---- War targets ----
    virtual bool sharesDesiredWarTarget(const Covenant* other) const;
    // 1 here.
    virtual float getSharedDesiredWarCovenantWeightMult() const;

    // ---- What the client commands ask of a covenant ----
    // Stand-ins until the covenants issue, named as its operations: the
    // offer and answer operations note what reached them, the others do
    // the least said here.
    // Null when it made that covenant no offer.
    OutstandingTrade* getOutstandingTrade(int covenantIndex);
    void setOutstandingTrade(int covenantIndex, const TradeOffer& offer, float duration, int value, Entity* trader);
    virtual void receiveTradeOffer(Covenant* from, const TradeOffer& offer, Entity* trader);
    virtual void receiveTradeAnswer(Covenant* other, const TradeOffer& offer, bool accepted, int response,
                                    Entity* trader);
    virtual void suggestTrade(Covenant* other, Entity* trader);
    virtual void stopAdventureTogether(Covenant* other);
    // What it can put into a trade: the entity's money, else its own.
    int getTradeCrystals(const Entity* entity) const;
    // An item of its own stash; none until covenants hold items.
    ItemBase* getTradeableItem(int group, int slot) const;
    // Its planet nearest to position on that level; null when none.
    Entity* getClosestPlanet(const Position& position) const;
    // 0 until planets have a value.
    float getPlanetValue(const Entity* planet) const;
    // Seconds until the planet can pay for its next guard; 0 here.
    float getTimeUntilGuardAffordable(const Entity* planet) const;
    // 1 until covenant multipliers exist.
    float getCovenantMultiplier(int kind) const;
    // The sum of the relation changes of that cause (0 to 9) toward the
    // players' covenant.
    float getRelationCause(int cause) const;
    void setRelation(int covenantIndex, float value);
    // Recruits by place; null for an empty place or one outside.
    Entity* getRecruit(int place) const;
    // -1 when the entity is none of its recruits.
    int findRecruitPlace(const Entity* entity) const;
    // The recruit leaves the hero's group and its place is emptied; nothing
    // for an empty place or one outside.
    virtual void dismissRecruit(int place, Entity* hero);
    // Notes the target and, as recruit places, the crew the entity numbers
    // name; numbers that are none of its recruits are left out. Nothing
    // when the target does not exist.
    virtual void startPlayerRaid(int targetIndex, const Array<int>& crewEntityNumbers, Entity* hero);
    virtual void endPlayerRaid(Entity* hero);
    // ---- What a player's recruits, death and new world ask of it ----
    // Stand-ins until the covenants issue.
    // An entity given and fewer recruits than the rules' MaxRecruits.
    bool canAddRecruit(const Entity* recruit) const;
    // Into the first empty place, else a new one; nothing when it cannot.
    void addRecruit(Entity* recruit);
    // A recruit goes to the covenant's home; false for anything else. Here
    // it is noted in requests ("sendRecruitHome 12") and stays where it is.
    virtual bool sendRecruitHome(Entity* recruit);
    // Some treaty is War or Raid.
    bool isAtWarWithAnyone() const;
    // Seconds a member waits to be resurrected while at war.
    virtual float getResurrectionTime(const Entity*) const { return resurrectionTime; }
    // A player of it enters a new world; noted in requests ("startWorld").
    virtual void startWorld(Entity* player);
    float resurrectionTime = 0.0f;
    // Its record in the world state; nothing here.
    virtual void writeState(PackedData& data);
    // Stand-in for its world-save record until the covenants issue: the
    // definition by entry name, name, colour, destroyed flag, money,
    // influence, met covenants, treaties, trade routes, relations and raid
    // target. False (stream marked failed) for a record cut short, a count
    // the data cannot hold or a relation that is not a finite number.
    virtual void writeSaveState(PackedData& data) const;
    virtual bool readSaveState(PackedData& data, int version);

    // ---- Diplomacy: what treaties, deals and covert operations ask ----
    // Stand-ins until the covenants issue, named as its operations. The
    // reactions note their call in diplomacyNotes ("warDeclared 2 1") and
    // change nothing; the money, item, influence, planet and technology
    // operations do the least said here.
    // War or Raid toward other.
    bool isEnemy(const CovenantBase* other) const;
    // The game time at which the treaty toward that covenant began.
    void setTreatyStart(int covenantIndex, const Time& start);
    Time getTreatyStart(int covenantIndex) const;
    // The game time at which the route with that covenant was set.
    void setTradeRouteStart(int covenantIndex, const Time& start);
    virtual void onTreatyChanged(int covenantIndex);
    // Any entity was destroyed by killer (the world's kill news; the lost
    // actor's own notice is onActorKilled).
    virtual void onEntityDestroyed(Entity* victim, Entity* killer);
    // by declared war on this covenant's side (aggressor: this covenant is by).
    virtual void onWarDeclared(Covenant* by, bool aggressor);
    virtual void onRaidStarted(int raiderIndex);
    // A deal it took part in as side 0 or 1 was carried out.
    virtual void onTradeCompleted(const TradeOffer& offer, int side, Covenant* other, Entity* trader);
    virtual void onRumorCaught(Covenant* culprit, bool positive);
    virtual void onPropagandaCaught(Covenant* culprit);
    virtual void onEspionageCaught(Covenant* culprit);
    virtual void onSabotageCaught(Covenant* culprit);
    virtual void makeTradeOffer(Covenant* to, Entity* trader, const TradeOffer& offer);
    virtual void addThirdPartyTreaty(Covenant* a, Covenant* b, int treaty, int known, int paid);
    // other joins this covenant's raid on target.
    virtual void onHelpRequested(Covenant* other, Covenant* target);
    virtual void startAdventureTogether(Covenant* other);
    // Its rulers are overthrown: the rebels' definition takes over.
    virtual void takeOverDefinition(int definitionIndex);
    virtual void recalculateStats();
    virtual void refresh();
    // Money from the entity's purse with an entity, else from the
    // covenant's; answers what was actually paid (never more than held).
    int spendMoney(int amount, Entity* entity);
    void earnMoney(int amount, Entity* entity);
    // Null when the place holds none of its items.
    ItemBase* removeTradeableItem(int group, int slot, Entity* entity);
    // Into the entity's inventory with an entity; false when there is no
    // room (the caller keeps the item).
    bool receiveItem(ItemBase* item, Entity* entity);
    // Influence moves from its transferred part; answers what moved.
    int transferInfluence(Covenant* to, int amount);
    // learnPlanet: the planet becomes known.
    virtual void onEntitySeen(Entity* planet);
    bool knowsPlanet(const Entity* planet) const;
    virtual void learnTechnology(DatabaseEntry* technology);
    bool knowsTechnology(const DatabaseEntry* technology) const;
    // Drawn on stream 0 among those it knows; null when it knows none.
    DatabaseEntry* getRandomTechnology() const;
    // ---- Seams of the world story until the covenants issue: the
    // notices note their call in diplomacyNotes ("raidStopped 2") ----
    // It destroyed another covenant.
    virtual void onCovenantDestroyed(Covenant* destroyed);
    // The raid of that covenant on it stopped.
    virtual void onRaidStopped(int raiderIndex);
    // Takes a chest's contents (a computer-run destroyer's loot).
    virtual void lootChest(Entity* chest);
    // A random item type special to the covenant, for the military win's
    // reward; null until covenants have them.
    virtual DatabaseEntry* getRandomComponentType() const { return nullptr; }
    // A guard item or relic placed into or taken out of a member's house
    // slot; each notes its call in requests ("spawnGuard 3").
    virtual void spawnGuard(ItemBase*, int slot) { requests.push_back(formatString("spawnGuard %d", slot)); }
    virtual void placeRelic(ItemBase*, int slot) { requests.push_back(formatString("placeRelic %d", slot)); }
    virtual void removeGuard(int slot) { requests.push_back(formatString("removeGuard %d", slot)); }
    virtual void removeRelicDisplay(int slot) { requests.push_back(formatString("removeRelic %d", slot)); }

    // ---- What its vendors ask of it (seams until the covenants issue) ----
    // A customer traded with one of its vendors: amount is what changed
    // hands (negative for a buyback), donation marks an item given to the
    // market. Noted in diplomacyNotes ("itemTraded 70 0 5").
    virtual void onItemTraded(int amount, bool donation, Entity* customer);
    // A research technology its vendors favour; none until research exists.
    virtual DatabaseEntry* getRandomResearchTech() const { return nullptr; }
    // One of its definition's vendor item skews, drawn on stream 0; null
    // without any.
    virtual DatabaseEntry* getRandomVendorItemSkew() const;

    // ---- What its planets ask of it (hooks until the covenants issue) ----
    // A member joins or leaves; here only planets are kept, in planets.
    virtual void addMember(Entity* member);
    virtual void removeMember(Entity* member);
    // Its planets still in the world that it owns.
    int getNumPlanets() const;
    // What its definition gives a planet of the type: population per size
    // and food per population on top of the type's own.
    float getExtraPopulation(const PlanetType* type) const;
    float getFoodBonus(const PlanetType* type) const;
    // The share of their minerals, technology and money its planets
    // deliver; 1 here.
    virtual float getProductionFactor() const { return 1.0f; }
    bool canRecruitMonsters() const;
    // Its station entry of a kind; none here.
    virtual DatabaseEntry* getStationEntry(int /*kind*/) const { return nullptr; }
    // One of its planets finished a production round; a computer-run
    // covenant lets that planet recruit a subrace monster.
    virtual void onPlanetProductionRound(Entity* planet);
    // A computer-run covenant left without planets is destroyed, the killer
    // credited.
    void checkForDestruction(Entity* killer);

    // ---- What its ships ask of it (hooks until the covenants issue) ----
    // Goals answer a position, level -1 for none (here always none); ship
    // and home may be null. The notices note their call in diplomacyNotes
    // ("positionVisited 1 20 30"). A test installs its own covenant.
    virtual Position getExplorationGoal(Entity* ship, const Position& from);
    virtual Position getColonizeGoal(Entity* ship, const Position& from);
    virtual Position getAttackGoal(Entity* ship, const Position& from);
    // A post for a spare guard among its planets short of guards.
    virtual Position getGuardGoal(Entity* ship, const Position& from);
    virtual Position getFoodFreighterGoal(Entity* ship, Entity* home);
    virtual Position getMineralsFreighterGoal(Entity* ship, Entity* home);
    virtual Position getGoodsFreighterGoal(Entity* ship, Entity* home);
    virtual Position getCruiseLinerGoal(Entity* ship, Entity* home);
    virtual Position getDiplomatGoal(Entity* ship, Entity* home);
    // The power of the ship's guards and what its role needs; 0 and 0 here,
    // so a ship never waits for guards.
    virtual float getPlanetDefense(const Entity* ship) const;
    virtual float getPlanetDefenseNeeded(const Entity* ship) const;
    // Its ships, for the number of guards a ship may take; 0 here.
    virtual int getShipCount() const { return 0; }
    // A scout reached the position.
    virtual void onPositionVisited(const Position& position);
    // It found no planet where it thought one was.
    virtual void forgetPlanetKnowledge(const Position& position);
    // Its colony ship found the planet taken by another covenant.
    virtual void onPlanetConquered(Entity* ship, Entity* planet);
    // Relation toward the covenant of that index by a signed amount; nothing
    // for 0.
    virtual void changeRelationSigned(int covenantIndex, float amount, int cause);
    // A freighter (roles 5 to 7), cruise liner (8) or diplomat (9) arrived.
    virtual void onTripCompleted(int role);
    // A diplomacy text (a localisation key and its arguments) to another
    // covenant.
    virtual void sayStatement(Covenant* to, const String& textKey, const String& arguments);

    int level = 1;
    Array<Time> treatyStarts;     // by covenant index
    Array<Time> tradeRouteStarts; // by covenant index
    Array<SafePtr<Entity>> knownPlanets;
    Array<DatabaseEntry*> technologies;
    Array<String> diplomacyNotes;

    struct ReceivedOffer {
        int from = -1;
        TradeOffer offer;
        Entity* trader = nullptr;
    };
    struct ReceivedAnswer {
        int other = -1;
        TradeOffer offer;
        bool accepted = false;
        Entity* trader = nullptr;
    };
    Array<ReceivedOffer> receivedOffers;
    Array<ReceivedAnswer> receivedAnswers;
    Array<String> requests; // suggestTrade, stopAdventureTogether, endPlayerRaid
    Array<OutstandingTrade> outstandingTrades; // by covenant index
    float relationCauses[10] = {};
    Array<SafePtr<Entity>> recruits;
    int raidTargetIndex = -1;
    Array<int> raidPlaces;

    Array<float> relations; // by covenant index
    Array<RelationChange> relationChanges;
    SafePtr<Entity> beacon;
    // The stored copy of a quest: its index in the world, -1 for none.
    int questCopy = -1;
    Array<SafePtr<Entity>> planets;
    SafePtr<Entity> homePlanet;
};
