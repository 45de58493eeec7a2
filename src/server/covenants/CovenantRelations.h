#pragma once
// CovenantRelations: how the world's covenants stand to each other. The one
// path of every treaty change and its consequences (wars joined to honour
// pacts, peace, ceasefires, pacts, alliances), trade routes and the carrying
// out of an agreed deal, raids, the covenant-wide notices, the ranking and
// weighted picks of covenants, and the covert operations (rumours,
// propaganda, espionage, sabotage).
//
// The Game owns the one part of its world and hands it its other parts (the
// quests hear of treaties, trade and covert work through the QuestBoard, the
// players hear sounds through the news); what only the world can do (the
// influence shares, the treaty news) it answers through CovenantWorld. Files:
// CovenantTreaties.cpp, CovenantTrade.cpp, CovenantPicks.cpp,
// CovenantCovert.cpp. Code that changes or reads relations includes this
// header and reaches the part through covenantRelations().
#include <functional>

#include "core/Containers.h"
#include "core/Position.h"
#include "core/String.h"
#include "rules/GameEnums.h"
#include "server/covenants/CovenantWorld.h"
#include "shared/covenants/TradeOffer.h"

class Covenant;
class CovenantDefinition;
class CovenantRegistry;
class DatabaseEntry;
class Entity;
class EntityTable;
class EntityWorld;
class GameClock;
class Player;
class PlayerRoster;
class QuestBoard;
class VictoryState;
class WorldNews;

class CovenantRelations {
  public:
    // The world's parts the relations read and change.
    struct Parts {
        CovenantRegistry& covenants;
        PlayerRoster& players;
        QuestBoard& quests;
        WorldNews& news;
        GameClock& clock;
        VictoryState& victory;
        EntityTable& entities;
        EntityWorld& world;
        CovenantWorld& host;
    };
    explicit CovenantRelations(const Parts& parts) : p(parts) {}
    CovenantRelations(const CovenantRelations&) = delete;
    CovenantRelations& operator=(const CovenantRelations&) = delete;

    // ---- Treaties, war and peace (CovenantTreaties.cpp) ----
    // The one path of every treaty change; a is the acting covenant, breaker
    // the player blamed for a broken pact. Both sides are set with the game
    // clock, the players told unless silent, the consequences run (wars
    // joined by pact, each through its own call), and the quests hear of it
    // after every nested change. Nothing for missing, equal or destroyed
    // covenants or a change that leaves both sides as they are.
    void setTreaty(int a, int b, int treaty, bool silent, Entity* breaker);
    // Consequences of setTreaty (a is the acting covenant).
    void onWarDeclared(Covenant* a, Covenant* b);
    void onAllianceSigned(Covenant* a, Covenant* b);
    void onMutualProtectionPactSigned(Covenant* a, Covenant* b);
    void onPeaceMade(Covenant* a, Covenant* b, int oldTreatyA, int oldTreatyB);
    void onCeasefireSigned(Covenant* a, Covenant* b);
    void onNonAggressionPactSigned(Covenant* a, Covenant* b);
    // Every standing covenant hears that the pact between a and b broke.
    void notifyPactBroken(Covenant* a, Covenant* b, int treaty, Entity* breaker);
    // Covenants that had not met get Peace and hear of each other.
    void makeContact(Covenant* a, Covenant* b);
    // The player buys a ceasefire in a war of the player's covenant; charged
    // only when it is signed.
    void buyCeasefire(Player* player, Covenant* covenant);
    void startRaid(int raiderIndex, int targetIndex);
    void endRaid(int raiderIndex, int raidedIndex);

    // ---- Trade routes and deals (CovenantTrade.cpp) ----
    // The agreed deal between two covenants (a proposed it; closer is the
    // entity that closed it, or null). Mutual amounts are netted first;
    // then every item is run through isTradeValid together
    // with the items taken before it, and an item it refuses is skipped.
    // Answers the number of items in the list.
    int executeCovenantTrade(Array<TradeItem>& items, Covenant* a, Covenant* b, Entity* closer);
    // Both sides' route set with the game clock; a cancellation notifies
    // every covenant even when silent.
    void setTradeRoute(Covenant* a, Covenant* b, int route, bool silent);
    // The one check of a trade, before it is offered, answered or carried
    // out: both covenants stand; the items pass the offer's own check
    // (TradeOffer::areItemsValid); amounts added up per giver stay within
    // what it holds; an inventory place holds the giver's item and is named
    // once; a treaty item fits the present treaty. entity, the trader, pays
    // crystals and items for the covenant it belongs to. A refusal logs one
    // developer line.
    bool isTradeValid(const Array<TradeItem>& items, Covenant* a, Covenant* b, Entity* entity);
    // What the indices of an offer may name in this world.
    TradeOfferBounds getTradeOfferBounds() const;
    // Each side keeps only the difference of the mutual amounts.
    void netTradeItems(Array<TradeItem>& items) const;
    // Whether a's value of the items other than item k, judged from side 0,
    // is above (or below) b's, judged from side 1; false for a bad k.
    bool isTradeValueHigherWithout(const Array<TradeItem>& items, const Covenant* a, const Covenant* b,
                                   int k) const;
    bool isTradeValueLowerWithout(const Array<TradeItem>& items, const Covenant* a, const Covenant* b,
                                  int k) const;
    bool isOnlyGoods(const Array<TradeItem>& items) const;
    // Each giver can pay what it gives, kind by kind in total; an inventory
    // place named twice is refused.
    bool canSidesPay(const Array<TradeItem>& items, const Entity* first, const Entity* second) const;
    // The offer the players are putting together with a covenant.
    TradeOffer tradeOffer;

    // ---- Influence moved by quests and rumours (CovenantTrade.cpp) ----
    // A share of the covenants' average absolute influence (a factor drawn
    // on stream 0), never more than the covenant holds; 0 for null.
    int loseInfluence(Covenant* covenant, float minFactor, float maxFactor);
    int gainInfluence(Covenant* covenant, float minFactor, float maxFactor);

    // ---- Counting, ranking and picks (CovenantPicks.cpp) ----
    // Surviving: present and not destroyed. The count and the random pick
    // leave out covenants that players control, the ranking the players'
    // covenants (isPlayerCovenant), unless asked to include them.
    int countSurvivingCovenants(bool includePlayerControlled) const;
    // The hull worth of the entity's level plus its equipped items' value;
    // 0 for null.
    int getShipValue(const Entity* entity) const;
    // Some player's covenant is this one.
    bool isPlayerCovenant(const Covenant* covenant) const;
    // The one survivor when exactly one is left; else null.
    Covenant* getLastCovenant(bool includePlayerCovenants) const;
    // 0 when none survives.
    float getAverageCovenantPower(bool includePlayerCovenants) const;
    // The lower index on equal power; null when none survives.
    Covenant* getWeakestCovenant(bool includePlayerCovenants) const;
    Covenant* getStrongestCovenant(bool includePlayerCovenants) const;
    // A weighted draw on stream 0 among the covenants that qualify; null
    // when none qualifies or every weight is 0. reference may be null;
    // position is only read when weighting by closeness.
    Covenant* getRandomCovenant(bool includePlayerControlled, Covenant* reference, bool weightByPower,
                                bool requireMet, bool excludeWar, bool weightByCloseness,
                                const Position& position, bool weightBySharedWarTarget, bool weightByWeakness,
                                bool weightByBadRelation, bool weightByPersistentUnrest);
    // A random planet of a covenant drawn with those weights.
    Entity* pickRandomCovenantPlanet(bool includePlayerControlled, Covenant* reference, bool weightByPower,
                                     bool weightByCloseness, const Position& position);
    // A definition allowed at the world's difficulty that no surviving
    // covenant uses; null when none.
    CovenantDefinition* pickUnusedCovenantDefinition(bool allowRebels);
    // A destroyed covenant's index for a new one: one the players' covenant
    // never met first; -1 when none is destroyed.
    int findReusableCovenantSlot() const;

    // The persistent galaxy's choice when it is a computer-run covenant.
    Covenant* pickPersistentCovenant();
    Covenant* pickPersistentRival();
    // Two covenants of the persistent galaxy's choosing; the ally pair is
    // cleared when either may not join an alliance.
    void pickPersistentPair(Covenant*& first, Covenant*& second);
    void pickPersistentAllyPair(Covenant*& first, Covenant*& second);
    bool haveCovenantsMet(const Covenant* a, const Covenant* b) const;
    bool areCovenantsAtCeasefire(const Covenant* a, const Covenant* b) const;
    bool canAnyCovenantUseForTechnology(DatabaseEntry* itemEntry) const;
    bool isCovenantDefinitionInUse(const DatabaseEntry* entry) const;
    float getTotalComputerCovenantPower() const;
    int averageCovenantStat(CovenantStat stat) const;
    // The highest reading among the covenants that are not destroyed; 0
    // when none.
    int getCovenantStatHigh(CovenantStat stat) const;
    // Every computer-run covenant changes its relation toward the
    // sentient's covenant.
    void changeRelationsToward(Entity* sentient, float amount);

    // ---- Covenant-wide notices (CovenantPicks.cpp) ----
    void notifyTreatyChange(Covenant* a, Covenant* b, int treaty, Entity* trader);
    void notifyTradeRouteChange(Covenant* a, Covenant* b, int oldRoute);
    // Every surviving covenant but the two traders hears of it.
    void notifyTrade(const TradeOffer& offer, Covenant* a, Covenant* b, Entity* trader);
    // Every other surviving covenant meets it.
    void introduceCovenant(Covenant* covenant);
    void resetTreatiesOf(int covenantIndex);
    void resetTradeRoutesOf(int covenantIndex);
    // Shots between members of the two, either way, go (through their
    // delete events).
    void removeProjectilesBetween(Covenant* a, Covenant* b);
    void endHostilities(Covenant* a, Covenant* b);
    void changeAlliance(Covenant* a, Covenant* b, int treatyA, int treatyB);

    // ---- Covert operations (CovenantCovert.cpp) ----
    // Each charges, rolls on stream 0, applies the outcome, tells the
    // players and lets a victim that caught the culprit react. A planning
    // outside Quick..WellCrafted does nothing and charges nothing. payer,
    // when given, pays and hears the private outcomes.
    void spreadInfluenceRumor(Covenant* spreader, Covenant* target, int planning);
    void performSpyRumor(Covenant* spreader, Player* payer, Entity* location, int planning, bool positive,
                         int subjectIndex, bool atPlanet);
    void performPropaganda(Covenant* spreader, Player* payer, Entity* location, int planning, bool atPlanet);
    // The stolen technology's entry, or null.
    DatabaseEntry* performEspionage(Covenant* spreader, Player* payer, Entity* location, int planning,
                                    bool atPlanet);
    void performSabotage(Covenant* spreader, Player* payer, Entity* location, int planning, bool atPlanet);
    // A technology item of the entry on the ground at a position (level 1);
    // false when none was made or dropped.
    bool dropTechnology(DatabaseEntry* technology, const Position& position);

    // ---- What the galaxy's diplomacy did ----
    // Told as it happens to a watcher that records it (the headless galaxy
    // simulation); unset, nobody hears. a and b are covenant indices; items
    // only for a trade carried out.
    enum DiplomacyNotice {
        NoticeTreaty,            // the treaty between a and b changed
        NoticeTradeRoute,        // the trade route between a and b changed
        NoticeTrade,             // a deal proposed by a and closed with b was carried out
        NoticeRaidStarted,       // a raids b
        NoticeRaidEnded,         // a stopped raiding b
        NoticeCovenantDestroyed, // a destroyed by b (-1: by monsters)
    };
    std::function<void(DiplomacyNotice notice, int a, int b, const Array<TradeItem>* items)> diplomacyWatcher;
    void tellWatcher(DiplomacyNotice notice, int a, int b, const Array<TradeItem>* items) const
    {
        if (diplomacyWatcher)
            diplomacyWatcher(notice, a, b, items);
    }

    // ---- State ----
    // Every covenant fights every other: relations reset to war and the
    // computer-run covenants make no statements.
    bool allWar = false;
    // The computer-run covenants plan (past the base turn) only once set.
    bool covenantActivity = false;
    // Set the first time a players' covenant changes a treaty.
    bool playerDiplomacyUsed = false;

    // The world's parts, for the helpers of the part's own files.
    const Parts& parts() const { return p; }

  private:
    Covenant* covenantAt(int index) const;
    String nameOf(int covenantIndex) const;

    Parts p;
};

// The running world's covenant relations; null while no server world runs.
CovenantRelations* covenantRelations();
