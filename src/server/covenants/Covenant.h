#pragma once
// The server's covenant: a CovenantBase that owns what a faction has in the
// running world. Its recruits (hired crew) sit in a fixed array of places;
// its lifestone is a world entity whose health is the covenant's health;
// up to four guard monsters and four relics are backed by the items of its
// own inventory's house group (24), the relics shown on four pedestals;
// influence, 32 covenant multipliers and the last offer made to each other
// covenant.
//
// Its virtual operations are the customisation point of the computer-run
// (ActorCovenant) and the player's (PlayerCovenant) covenants: the answers
// here are the neutral ones, and a notice it has no use for does nothing.
// Where an operation still notes its call (requests) it is a seam that the
// player's covenant fills.
#include <functional>
#include <memory>

#include "core/Containers.h"
#include "core/Position.h"
#include "core/SafePtr.h"
#include "core/String.h"
#include "core/Time.h"
#include "core/Timer.h"
#include "rules/GameEnums.h"
#include "server/covenants/Recruit.h"
#include "server/entities/CovenantView.h"
#include "server/entities/Entity.h"
#include "shared/covenants/CovenantBase.h"
#include "shared/covenants/CovenantInfluence.h"
#include "shared/covenants/TradeOffer.h"

class Actor;
class CovenantDefinition;
class DatabaseEntry;
class Entity;
class ItemBase;
class PackedData;
class PlanetType;
class Quest;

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

class Covenant : public CovenantView {
  public:
    static constexpr int GuardCount = 4;
    static constexpr int RelicCount = 4;

    // Makes the covenant's own inventory, with the eight house slots.
    Covenant();
    ~Covenant() override;

    // ---- Answers to creature code (CovenantView) ----
    int getAdventurePartnerIndex() const override { return adventurePartnerIndex; }
    bool isRecruitInParty(const Entity* entity) const override
    {
        const Recruit* recruit = findRecruit(entity);
        return recruit && recruit->inParty;
    }
    // Only a computer-run covenant takes loot.
    void takeLoot(Entity*) override {}

    // ---- Overrides of CovenantBase ----
    int getTotalInfluence() const override { return influence.getTotal(); }
    // The base change, then the persistent galaxy's record of it.
    void changeRelation(CovenantBase* other, float amount) override;
    // The lifestone's health is the covenant's; 0 and nothing without one.
    void setHealth(int value) override;
    int getHealth() const override;
    void setMaxHealth(int value) override;
    int getMaxHealth() const override;
    // The base income scaled by the Taxes multiplier, rounded down.
    int getIncome() const override;
    // What a route with the covenant of that index brings: both sides' taxes
    // bound it, and it grows with the time it has been open. 0 for a
    // covenant the game does not have.
    int getTradeRouteIncome(int taxes, int covenantIndex, TradeRoute route, const Time& openedAt) const override;

    // A member gained experience: its share becomes influence, scaled by
    // the Influence multiplier.
    void gainInfluenceFromXp(int level, int xpSource, int xp) override;
    // The faction system's index for that name (-1 for none it knows).
    void setFaction(const String& name);

    // ---- Raids and enemies, over the game's covenants ----
    // Its raid target is set and their treaty is Raid.
    bool isRaiding() const override;
    // Some covenant other than except raids it under a Raid treaty.
    bool isBeingRaided(const Covenant* except) const;
    // Covenants other than except whose raid target it is.
    int countRaiders(const Covenant* except) const;
    // Standing covenants other than except it is at War with, and those it
    // raids or is raided by when countRaids.
    int countEnemies(const Covenant* except, bool countRaids) const;
    // Standing covenants, other than other, it holds the treaty with while
    // other is not allied with them.
    int countPartnersNotAlliedWith(const Covenant* other, int treaty) const;
    // A third covenant it has a pact or route with is other's enemy.
    bool isEnemyOfPartner(const Covenant* other) const;

    // Computer-run covenants judge technology, keep quest copies and answer
    // relation changes; the players' covenant does not.
    bool isComputerRun() const override { return !playerControlled; }
    // Only a computer-run covenant moves its relations by cause; nothing
    // here.
    virtual void changeRelationWithCause(int towardIndex, float amount, bool positive, Entity* source,
                                         int cause) override;
    // Ends the covenant once: with credit the world announces it and pays
    // the destroying covenant; powers, influence, money, treaties, routes
    // and offers go; with killMembers its members, guards and crew die,
    // else they fade out. A second call does nothing.
    virtual void destroy(Entity* destroyer, bool killMembers = false, bool credit = false);
    // The entity that stands for the covenant (a hero or the player); none
    // here.
    virtual Entity* getLeader() const override { return nullptr; }
    virtual Covenant* getDestroyingCovenant() const { return nullptr; }
    virtual void killCovenantMembers() {}
    virtual void fadeOutCovenantMembers() {}
    // Crew buffs the covenant's traits give a creature; none here.
    virtual void applyTraitEffects(Entity*) {}
    virtual bool canUseLevel(int) const { return true; }
    virtual void onLevelDiscovered(int, Entity*) {}
    // The world's kill news, to every covenant for any victim (a lost quest
    // creature's own notice is onQuestEntityKilled). Here: a guard of this covenant
    // died, so the house counts one guard less.
    virtual void onMemberKilled(Entity* victim, Entity* killer);
    virtual float getRelationForPeace(const Covenant* other) const;
    virtual float getRelationChangeCancelledTreaty(int treaty) const;
    virtual int getDifficultyLevel() const { return 1; }
    // ---- Its definition's values: 0, false or -1 without one ----
    int getOwnDefinitionIndex() const;
    bool isOwnDefinitionEntry(const DatabaseEntry* entry) const;
    bool hasAttribute(const String& attribute) const;
    float getRelationChangeDiplomatShip() const;
    float getComplainStatementChance() const;
    float getPraiseStatementChance() const;
    float getLegendChangePlanetDestroyed() const;
    float getLegendChangeCovenantMemberKilled() const;
    float getLegendChangeCovenantMemberKilledCivilian() const;
    // Drawn on stream 0 from the definition's range.
    float getRelationChangePositiveRumor() const;
    float getRelationChangeNegativeRumor() const;
    float getRelationChangeEndedSharedWar() const;

    // ---- Crew (CovenantCrew.cpp) ----
    int getNumRecruits() const;
    // The first free place, the places first made up to the rules'
    // maximum; -1 when every place is taken.
    int getFreeRecruitIndex();
    // An entity given and a free place.
    bool canTakeRecruit(const Entity* entity) const override;
    // The creature becomes a basic crew member in the first free place;
    // the lifestone gains what its maximum grows by. Nothing for a creature
    // already hired or without a place.
    void addRecruit(Entity* entity) override;
    // Deletes the recruit (and its creature) and frees the place.
    void removeRecruit(int index);
    Recruit* findRecruit(const Entity* entity) const;
    Recruit* getRecruitAt(int index) const;
    // Null outside the places or for a free one.
    Entity* getRecruitEntity(int index) const override;
    // -1 when the entity is none of its recruits.
    int findRecruitPlace(const Entity* entity) const override;
    void killRecruitEntity(int index);
    virtual int getCrewCount() const { return getNumRecruits(); }
    void forEachCrewMember(const std::function<void(Actor&)>& action) const;
    // The crew and the hero outside it recompute their statistics (relic
    // bonuses reach them this way), all but except.
    void recalculateCrewStats(const Entity* except) override;

    // ---- Guards, relics and pedestals (CovenantGuards.cpp) ----
    Actor* getGuard(int i) const;
    // A monster of the item's source type at the guard's post, with the
    // health the item's stack stores; nothing without a source type or for
    // a destroyed covenant.
    virtual void spawnGuard(ItemBase* item, int i) override;
    virtual void removeGuard(int i) override;
    void removeAllGuards();
    void fadeOutGuard(int i);
    void fadeOutAllGuards();
    void killGuard(int i);
    // The guard leaves the covenant; its item is marked broken.
    void releaseGuard(int i);
    Position getGuardPosition(int i) const;
    // The first house slot without a live guard item, else the cheapest.
    int getGuardSlotToFill() const;
    // -1 when no guard stands.
    int getMostValuableGuardSlot() const;
    int getRelicSlotToFill() const;
    // The unbroken relics of slots 4..7 add their flat bonus to a crew
    // member's statistic in the phases where items add theirs.
    void addRelicStatBonus(int stat, int& total, int mode) const override;
    int getGuardAndRelicValue(bool guardsOnly) const;
    // The leader's first carried guard item (bags 2 to 5); group 37, slot -1
    // when none.
    void findSellableGuardItem(int& group, int& slot) const;
    // The four "ObjectPedestal" entities around the home; the first the
    // world refuses ends the row.
    void createPedestals();
    // Slot 4..7: a ground item showing the relic on its pedestal.
    virtual void placeRelic(ItemBase* item, int slot) override;
    virtual void removeRelicDisplay(int slot) override;
    virtual void deleteItem(int group, int slot);

    // ---- Lifestone, resurrection, alarm (CovenantLifestone.cpp) ----
    // It becomes the home, joins the covenant and holds its position.
    void setLifestone(Entity* entity);
    Entity* getLifestone() const override { return lifestone.get(); }
    int getLifestoneStatBonus(const Entity* entity, int stat) const;
    float getLifestoneHealthFraction() const;
    void setLifestoneGlow(float fraction);
    // -1 for a destroyed covenant; 0 for none or a guard; the leader's
    // fixed time, else longer the weaker the lifestone.
    virtual float getResurrectionTime(const Entity* sentient) const override;
    // The lifestone pays a member's maximum health, never below a quarter
    // of its own maximum.
    void payForResurrection(const Entity* sentient) override;
    virtual void raiseAlarm();
    bool isAlarmActive() const;
    void clearAlarm();
    // War on the attacker's covenant (unless the treaty is younger than
    // ten seconds), the alarm near home unless silent, and the lifestone's
    // defence or end.
    virtual void onMemberAttacked(Entity* victim, Entity* attacker, int damage, bool silent);
    // The crew and the guards.
    void forEachDefender(const std::function<void(Actor&)>& action) const;
    void clearQuestCopy();
    void copyQuest(const Quest& quest);
    Entity* getBeacon() const { return beacon.get(); }
    virtual void setBeacon(Entity* entity) { beacon = entity; }
    // One of its planets still in the world, drawn on stream 0, never
    // exclude; null when none is left.
    Entity* getRandomPlanet(const Entity* exclude) const override;
    Entity* getHomePlanet() const override { return homePlanet.get(); }
    // A quest it gives entered the world.
    virtual void onQuestAdded(Quest* quest);
    // It met other for the first time.
    virtual void onDiscovered(Covenant* other);
    // Its turn of the world update; the crystal upkeep of a tax period.
    virtual void think(float seconds);
    virtual void payCrystalUpkeep();
    // A quest creature or planet was killed; the computer-run covenant
    // reacts, nothing here.
    virtual void onQuestEntityKilled(Entity* /*killed*/, Entity* /*killer*/) {}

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

    // Its value of one trade item toward other: positive for what it gains,
    // negative for what it gives (the item's side equals ourSide). mode 0
    // decides a deal, 1 is the relation change once it is done, 2 the worth
    // of giving up an existing tie (CovenantValuation.cpp).
    virtual float getTradeItemValue(const TradeItem& item, const Covenant* other, int ourSide, int mode = 0) const;

    // ---- War targets ----
    virtual bool sharesDesiredWarTarget(const Covenant* other) const;
    // 1 here.
    virtual float getSharedDesiredWarCovenantWeightMult() const;

    // ---- What the client commands ask of a covenant ----
    // Seams until the computer-run covenant (ActorCovenant), named as its operations: the
    // offer and answer operations note what reached them, the others do
    // the least said here.
    // Null when it made that covenant no offer.
    OutstandingTrade* getOutstandingTrade(int covenantIndex);
    bool hasOutstandingTrade(int covenantIndex) { return getOutstandingTrade(covenantIndex) != nullptr; }
    // Any offer to the other first withdrawn (clearOutstandingTrade).
    void setOutstandingTrade(int covenantIndex, const TradeOffer& offer, float duration, int value, Entity* trader);
    // Empties the offer to other; when forced, or when it was made to a
    // different trader, other is sent an empty offer so the old one is
    // withdrawn.
    void clearOutstandingTrade(Covenant* other, bool force, Entity* trader);
    virtual void receiveTradeOffer(Covenant* from, const TradeOffer& offer, Entity* trader);
    virtual void receiveTradeAnswer(Covenant* other, const TradeOffer& offer, bool accepted, int response,
                                    Entity* trader);
    virtual void suggestTrade(Covenant* other, Entity* trader);
    virtual void stopAdventureTogether(Covenant* other);
    // An item of its own stash; none until covenants hold items.
    virtual ItemBase* getTradeableItem(int group, int slot) const;
    // Seconds until the planet can pay for its next guard; 0 here.
    virtual float getTimeUntilGuardAffordable(const Entity* planet) const;
    // 1 for a kind out of range.
    virtual float getCovenantMultiplier(int kind) const override;
    // The sum of the relation changes of that cause (0 to 9) toward the
    // players' covenant.
    float getRelationCause(int cause) const;
    // The recruit leaves the hero's group and its place is emptied (the
    // creature stays in the world); nothing for an empty place or one
    // outside. Seam until the player's covenant's dismissal.
    virtual void dismissRecruit(int place, Entity* hero) override;
    // Notes the target and, as recruit places, the crew the entity numbers
    // name; numbers that are none of its recruits are left out. Nothing
    // when the target does not exist.
    virtual void startPlayerRaid(int targetIndex, const Array<int>& crewEntityNumbers, Entity* hero) override;
    virtual void endPlayerRaid(Entity* hero) override;
    // ---- What a player's recruits and new world ask of it (seams until
    // the player's covenant) ----
    // A recruit goes to the covenant's home; false for anything else. Here
    // it is noted in requests ("sendRecruitHome 12") and stays where it is.
    virtual bool sendRecruitHome(Entity* recruit) override;
    // A player of it enters a new world; noted in requests ("startWorld").
    virtual void startWorld(Entity* player) override;
    // Its record in the world state; nothing here.
    virtual void writeState(PackedData& data);
    // Seam for its world-save record until the computer-run covenant's save record: the
    // definition by entry name, name, colour, destroyed flag, money,
    // influence, met covenants, treaties, trade routes, relations and raid
    // target. False (stream marked failed) for a record cut short, a count
    // the data cannot hold or a relation that is not a finite number.
    virtual void writeSaveState(PackedData& data) const;
    virtual bool readSaveState(PackedData& data, int version);

    // ---- Diplomacy: what treaties, deals and covert operations ask ----
    // The reactions do nothing here; the money, item, influence, planet and
    // technology operations do the least said here.
    void onTreatyChanged(int covenantIndex, CovenantTreaty treaty) override;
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
    virtual void recalculateStats() override;
    virtual void refresh();
    // Null when the place holds none of its items.
    virtual ItemBase* removeTradeableItem(int group, int slot, Entity* entity);
    // Into the entity's inventory with an entity; false when there is no
    // room (the caller keeps the item).
    virtual bool receiveItem(ItemBase* item, Entity* entity);
    // Influence moves from its transferred part; answers what moved.
    int transferInfluence(Covenant* to, int amount);
    // learnPlanet: the planet becomes known.
    virtual void onEntitySeen(Entity* planet) override;
    bool knowsPlanet(const Entity* planet) const;
    // False when nothing was learnt (none, or already known).
    virtual bool learnTechnology(DatabaseEntry* technology);
    // Every quest of the world hears once that this covenant learnt it.
    void tellQuestsTechnologyLearned(DatabaseEntry* technology);
    bool knowsTechnology(const DatabaseEntry* technology) const;
    // Drawn on stream 0 among those it knows; null when it knows none.
    virtual DatabaseEntry* getRandomTechnology() const;
    // ---- The world story ----
    // It destroyed another covenant.
    virtual void onCovenantDestroyed(Covenant* destroyed);
    // A random item type special to the covenant, for the military win's
    // reward; null until covenants have them.
    virtual DatabaseEntry* getRandomComponentType() const { return nullptr; }

    // ---- What its vendors ask of it ----
    // A customer traded with one of its vendors: amount is what changed
    // hands (negative for a buyback), donation marks an item given to the
    // market. Nothing here.
    virtual void onItemTraded(int amount, bool donation, Entity* customer) override;
    // A research technology its vendors favour; none until research exists.
    virtual DatabaseEntry* getRandomResearchTech() const override { return nullptr; }
    // One of its definition's vendor item skews, drawn on stream 0; null
    // without any.
    virtual DatabaseEntry* getRandomVendorItemSkew() const override;

    // ---- Members (CovenantMembers.cpp) ----
    // An actor joins: the first free place of members, else a new one; a
    // planet is also listed in planets. Nothing for one already held.
    virtual void addMember(Entity* member) override;
    // Clears its place (the place stays free) and its planets entry.
    virtual void removeMember(Entity* member) override;
    // Null for a free place or one outside the places.
    Actor* getMember(int i) const;
    int getNumMemberPlaces() const { return static_cast<int>(members.size()); }
    // Its planets still in the world that it owns.
    int getNumPlanets() const override;
    int getNumNonPlanetMembers() const;
    int getNumStarbases() const;
    // Members that are one-shot or vendor town people (NPC types 5 to 9).
    int countTownPeopleMembers() const;
    // Fresh: members that are neither planets nor town people; else the
    // count the last turn stored.
    int countActiveMembers(bool fresh) const;
    // Its planet nearest to position on that level, the earlier on a tie;
    // null when none.
    Entity* getNearestPlanet(const Position& position) const;
    // Appends every planet it holds.
    void getPlanets(Array<Entity*>& out) const;
    // One of its planets stands on a level the world marks as held by other.
    bool sharesTerritoryWith(const Covenant* other) const;
    // Drawn on stream 0 among the covenants it is an enemy of, players'
    // covenants only when asked; null when none.
    Covenant* getRandomEnemyCovenant(bool includePlayers) const;
    // True when no planet is left; never for the players' covenant, which
    // stands for the player's covenant class until it exists.
    virtual bool checkDestroyed() const;

    // ---- Money and worth (CovenantMoney.cpp) ----
    // Gold goes to the entity with one; without, to the covenant's own
    // crystals when they serve as gold, else to the leader (to the crystals
    // while it has none). Capped at the rules' MaxMoney; answers what was
    // added.
    int earnMoney(int amount, Entity* entity) override;
    // From the same purse as earnMoney, never below floor; answers what was
    // actually paid.
    int spendMoney(int amount, Entity* entity, int floor = 0);
    // What it can put into a trade, from that same purse.
    int getTradeCrystals(const Entity* entity) const;
    // Its trade crystals less the gold the offer's side gives.
    int getGoldLeftAfterOffer(const TradeOffer& offer, int side) const;
    int getTotalCrystalWealth() const;
    // The least wealth amounts of gold are measured against.
    int getGoldComparisonFloor() const;
    // The worn items' worth (group 1); 0 for none.
    static int getItemsValue(const InventoryBase* inventory);
    static int getItemsValue(const Entity* entity);
    static int getItemsValue(const Recruit* recruit);
    ItemBase* getLeaderItem(int group, int slot) const;
    // 4 own member, 0 an enemy at War or Raid, else 2 (also for none).
    int getStanceToward(const Entity* entity) const;
    // Nothing for a statistic outside the range.
    void addToStat(int stat, int amount);

    // ---- Places (CovenantPlaces.cpp) ----
    Position getLifestoneFrontPosition() const;
    // A free spot near home, else home itself.
    Position getSafePlace(Entity* entity) const;
    // A raiding member starts before the lifestone, the player and its
    // group (while the player lives) where they last stood, anyone else at
    // the safe place; the answer is a free spot near that start.
    Position getRespawnPlace(Entity* entity) const override;

    // ---- What its planets ask of it ----
    // What its definition gives a planet of the type: population per size
    // and food per population on top of the type's own.
    float getPlanetBonusMaxPopulationMult(const PlanetType* type) const override;
    float getPlanetBonusFoodProduced(const PlanetType* type) const override;
    // The share of their minerals, technology and money its planets
    // deliver: the corruption multiplier.
    virtual float getProductionFactor() const override { return corruptionMult; }
    bool canRecruitMonsters() const override;
    // Its station entry of a kind; none here.
    virtual DatabaseEntry* getStationEntry(int /*kind*/) const override { return nullptr; }
    // One of its planets finished a production round; a computer-run
    // covenant lets that planet recruit a subrace monster.
    virtual void onPlanetProductionRound(Entity* planet) override;
    // A covenant left without planets is destroyed, the killer credited.
    void checkForDestruction(Entity* killer) override;

    // ---- What its ships ask of it ----
    // Goals answer a position, level -1 for none (here always none); ship
    // and home may be null. The notices do nothing here.
    virtual Position getExplorationGoal(Entity* ship, const Position& from) override;
    virtual Position getColonizeGoal(Entity* ship, const Position& from) override;
    virtual Position getAttackGoal(Entity* ship, const Position& from) override;
    // A post for a spare guard among its planets short of guards.
    virtual Position getGuardGoal(Entity* ship, const Position& from) override;
    virtual Position getFoodFreighterGoal(Entity* ship, Entity* home) override;
    virtual Position getMineralsFreighterGoal(Entity* ship, Entity* home) override;
    virtual Position getGoodsFreighterGoal(Entity* ship, Entity* home) override;
    virtual Position getCruiseLinerGoal(Entity* ship, Entity* home) override;
    virtual Position getDiplomatGoal(Entity* ship, Entity* home) override;
    // The power of the ship's guards and what its role needs; 0 and 0 here,
    // so a ship never waits for guards.
    virtual float getPlanetDefense(const Entity* ship) const override;
    virtual float getPlanetDefenseNeeded(const Entity* ship) const override;
    // Its ships, for the number of guards a ship may take; 0 here.
    virtual int getShipCount() const override { return 0; }
    // A scout reached the position.
    virtual void onPositionVisited(const Position& position) override;
    // It found no planet where it thought one was.
    virtual void forgetPlanetKnowledge(const Position& position) override;
    // Its colony ship found the planet taken by another covenant.
    virtual void onPlanetConquered(Entity* ship, Entity* planet) override;
    // Relation toward the covenant of that index by a signed amount; nothing
    // for 0.
    virtual void changeRelationSigned(int covenantIndex, float amount, int cause) override;
    // A freighter (roles 5 to 7), cruise liner (8) or diplomat (9) arrived.
    virtual void onTripCompleted(int role) override;
    // A diplomacy text (a localisation key and its arguments) to another
    // covenant.
    virtual void sayStatement(Covenant* to, const String& textKey, const String& arguments) override;

    // Neutral answers for a covenant nobody runs; the computer-run and the
    // players' covenants give their own.
    virtual void receiveDiplomacyResponse(Covenant* /*other*/, int /*response*/) {}
    virtual void tradeOfferExpired(Covenant* /*other*/) {}
    virtual bool shouldCalculatePower() const { return true; }
    virtual void calculatePowerTechnology() {}
    virtual bool isMemberOccupied(const Actor* /*actor*/) const override { return false; }
    virtual bool canBeRaided() const { return true; }
    virtual Entity* getNonRecruitHero() const override { return nullptr; }
    virtual int getAdventureLevelIndex() const { return 0; }
    virtual int getNumTraits() const { return 0; }
    virtual int getTraitIndex(int /*i*/) const { return -1; }
    virtual bool isRaidingMember(const Entity* /*entity*/) const override { return false; }
    virtual bool isDefendingMember(const Entity* /*entity*/) const override { return false; }
    virtual void countRaidParty(int& attackers, int& defenders) const override
    {
        attackers = 0;
        defenders = 0;
    }
    virtual void addSharedAdventureXp(Entity* /*entity*/, int /*xp*/) override {}
    virtual void notifyRelationChange(Covenant* /*from*/, float /*amount*/, const String& /*text*/) {}
    virtual void markAsMainEnemy(Covenant* /*other*/) {}
    // Called on the raided covenant when a raid against it ends while both
    // covenants stand.
    virtual void onRaidDefended(Covenant* /*raider*/) {}
    virtual void onEntityTeleported(Entity* /*entity*/) {}
    virtual bool hasAdventureGoalPosition() const override { return false; }
    virtual Position getAdventureGoalPosition() const override { return Position(); }
    virtual bool hasRaidStarted() const override { return true; }
    virtual void onSharedAdventureSuccess(Entity* /*a*/, Entity* /*b*/) {}
    virtual void onRumorStarted(Covenant* /*by*/, bool /*positive*/) {}
    virtual void onPropagandaStarted(Covenant* /*by*/) {}
    virtual void onEspionageStarted(Covenant* /*by*/) {}
    virtual void onSabotageStarted(Covenant* /*by*/) {}
    virtual float getDamageReceivedFrom(const Covenant* /*other*/) const { return 0.0f; }
    virtual bool isHelpTarget(int /*covenantIndex*/) const { return false; }
    virtual void managePlanet(Actor* /*planet*/) {}
    virtual DatabaseEntry* getMonsterTypeShipFreighter() const { return nullptr; }
    // Whether a technology of the entry is still of use to it (research, a
    // technology find); a plain covenant has no use for any.
    virtual bool canResearch(DatabaseEntry* /*entry*/) const { return false; }
    virtual int loseAllTechnology() { return 0; }
    virtual bool isInterestedInPlanet(const Actor* /*planet*/) const { return false; }
    virtual void onNearbyEnemy(Entity* /*monster*/, Entity* /*killer*/, Entity* /*protectedEntity*/) {}
    // The upkeep questions a member asks of its covenant, each with the
    // action that follows a yes: disband a ship (onEntityCaptured), destroy
    // a lost planet, remove a station.
    virtual bool shouldRecycleShip(const Actor* /*actor*/) const override { return false; }
    virtual void onEntityCaptured(Actor* /*actor*/) override {}
    virtual bool isLostPlanet(const Actor* /*actor*/) const override { return false; }
    virtual void destroyPlanet(Actor* /*planet*/) override {}
    virtual bool shouldRemoveStation(const Actor* /*actor*/) const override { return false; }
    virtual void removeEntity(Actor* /*actor*/) override {}
    virtual bool isFullCovenant() const { return true; }
    // Called on the covenant that destroyed another.
    virtual void onCovenantDefeated(Covenant* /*destroyed*/) {}
    virtual DatabaseEntry* getRandomCovenantSpecificComponentDatabaseType() const { return nullptr; }
    virtual Entity* getRandomEnemyWorld() const { return nullptr; }
    virtual Covenant* getDesiredWarTarget(bool /*force*/) { return nullptr; }
    virtual bool sharesWarTarget(const Covenant* /*other*/) const { return false; }
    virtual void freighterRescued() {}
    virtual DatabaseEntry* getBestTechnology(int /*line*/) const { return nullptr; }
    virtual bool hasThirdPartyTreaty(int /*treaty*/, int /*a*/, int /*b*/) const { return false; }
    // The treaties it knows between others, as a nested list; none here.
    virtual void writeThirdPartyTreaties(PackedData& data) const;

    // ---- Turn, trade valuation and state record (CovenantTurn.cpp,
    // CovenantValuation.cpp, CovenantState.cpp) ----
    // People, Items, Lifestone (or technology) and House, in this order.
    virtual void calculatePower();
    virtual void calculatePowerPeople();
    virtual void calculatePowerItems();
    void calculatePowerLifestone();
    void calculatePowerHouse();
    // The square of the level and its experience fraction, truncated; 0 for
    // none or a dead entity.
    static int getEntityPeoplePower(const Entity* entity);
    // The covenant whose route brings it the most (the first on ties); -1
    // without a route.
    int getBestTradeRouteIndex() const;
    // GuardCosts: the guard upkeep of the guard items the leader carries
    // (bags 2 to 5) and of the four house guard slots.
    void calculateGuardCosts();

    // gains: the sum of the values >= 0; losses: the magnitudes of the rest.
    void valueOffer(const TradeOffer& offer, const Covenant* other, int ourSide, int mode, float& gains,
                    float& losses) const;
    // Diminishing returns: each chunk of GenericValueChunkPercent of the base
    // is worth that percent times mult, and the base grows by it. A chunk
    // that would be below 1 ends the loop with the rest as one fraction.
    float chunkedValue(long long amount, long long have, long long minimum, float mult, float cap) const;
    float getInfluenceTradeValue(int amount, bool ours) const;
    float getCrystalsTradeValue(int amount, bool ours) const;
    // A straight line against the covenant's wealth, never below its floor;
    // 0 when both are 0.
    float getGoldTradeValue(int amount, bool ours) const;
    float getItemTradeValue(const ItemBase* item, bool ours) const;
    // What the item is worth to it: its value with stack times the sell
    // percentage.
    virtual float getItemValue(const ItemBase* item, bool ours) const;
    float getPeaceValue(const Covenant* other, int mode) const;
    float getPactValue(int treaty, const Covenant* other, int mode) const;
    float getTradeRouteValue(int route, const Covenant* other, int mode) const;
    float getSharedAdventureValue(const Covenant* other, int mode) const;
    float getAgreementValue(const TradeItem& item, const Covenant* other, int ourSide, int mode) const;
    float getAgreementBonus(const Covenant* other) const;
    bool canAffordTradeRoute(int route, const Covenant* other) const;
    // 0 for anything but a planet with people.
    float getPlanetValue(const Entity* planet, bool useMaxPopulation = false, const Entity* fromPlanet = nullptr,
                         bool countInterested = false) const;
    float getTechnologyValue(DatabaseEntry* entry) const;
    // The least amount the payer must add to side of the offer for the value
    // asked; -1 when even all it has left is worth less.
    int findInfluenceAmountForValue(const Covenant* payer, bool ours, float value, const TradeOffer& offer,
                                    int side) const;
    int findCrystalsAmountForValue(const Covenant* payer, bool ours, float value, const TradeOffer& offer,
                                   int side) const;
    int findGoldAmountForValue(const Covenant* payer, const Entity* entity, float value, const TradeOffer& offer,
                               int side) const;
    // ---- end of turn, valuation and state record ----

    Array<SafePtr<Entity>> knownPlanets;
    Array<DatabaseEntry*> technologies;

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
    // Owned; a null entry is a free place.
    Array<std::unique_ptr<Recruit>> recruits;
    Array<int> raidPlaces;
    SafePtr<Entity> lifestone;
    SafePtr<Entity> pedestals[RelicCount];
    int adventurePartnerIndex = -1;
    int lifestoneRegen = 0; // health per minute
    int lifestoneArmor = 0;
    int lifestoneDefense = 0;
    int lifestoneResistances[6] = {};
    float lifestoneAlarmLevel = 1.0f;
    SafePtr<Actor> guards[GuardCount];
    SafePtr<Entity> relicDisplays[RelicCount];
    float multipliers[CovenantMultiplierTypeCount];
    Time alarmTime;
    int factionIndex = -1;
    float corruptionMult = 1.0f;
    int numActiveMembers = 0;
    // Every actor of it; a cleared entry is a free place.
    Array<SafePtr<Actor>> members;

    CovenantInfluence influence;
    SafePtr<Entity> beacon;
    // The stored copy of a quest: its index in the world, -1 for none.
    int questCopy = -1;
    // Its planets, in the order they joined (the planet members, and what
    // the world lists for it).
    Array<SafePtr<Entity>> planets;
    // The planet the world made its home.
    SafePtr<Entity> homePlanet;

  private:
    ItemBase* getHouseItem(int slot) const;
};
