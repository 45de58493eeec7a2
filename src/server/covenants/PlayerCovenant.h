#pragma once
// PlayerCovenant: the server's covenant of the human players. It keeps all
// a Covenant has but plans nothing itself: its leader is the hero (the
// player's creature), its raids, recruits and trades are the player's
// doing, and what other covenants decide reaches it as lines to its player.
//
// It is made when a client joins (or shared by every player when the rules
// say so), builds the town objects of its home, reads the covenant part of
// the joining character (readCharacterCovenant, PlayerCovenantJoin.cpp) and
// sends its own state to its player (writeOwnState). Raids led by the
// player live in PlayerCovenantRaid.cpp.
#include <memory>

#include "core/Containers.h"
#include "core/SafePtr.h"
#include "core/Stats.h"
#include "core/String.h"
#include "core/Timer.h"
#include "server/covenants/Covenant.h"

class Entity;
class ItemBase;
class PackedData;
class Player;
class Recruit;

class PlayerCovenant : public Covenant {
  public:
    static constexpr int StashSlots = 8;
    static constexpr int PlayerStatCount = 4;
    // Longest covenant name a client may give, before the server's quotes.
    static constexpr int MaxNameLength = 32;
    // The raid turns real once the hero is this close to the target's home.
    static constexpr float RaidStartDistance = 300.0f;

    PlayerCovenant();
    ~PlayerCovenant() override;

    // ---- Construction, town objects and the character's record
    // (PlayerCovenant.cpp, PlayerCovenantJoin.cpp) ----
    void setHero(Player* player) { heroPlayer = player; }
    void clearHero() { heroPlayer = nullptr; }
    Player* getHero() const;
    // The gate released, raid target, destroyed flag, relations and alarm
    // cleared.
    void clear();
    // Stash, bookshelf, personal stash, lifestone and gate at the start of
    // the town, then the relic pedestals.
    void createCovenantObjects();
    // The covenant part of the joining character. False, with a log line,
    // for a record that is cut short or whose values the rules cannot hold;
    // the covenant then keeps none of its recruits.
    bool readCharacterCovenant(PackedData& data);
    // Money and influence to 0, the lifestone healed, the guards gone.
    void resetForWorld();
    void moveToNewWorld();
    // The name a client gave, made safe to put into other players' lines:
    // at most MaxNameLength characters, without control characters, token
    // markers or markup; an empty result leaves the definition's name to
    // stand.
    static String sanitizeName(const String& raw);
    // Near the gate (level -1 without one) or near the lifestone (the start
    // of level 0 without one).
    Position getGatePosition(Entity* entity) const;
    Position getLifestonePosition(Entity* entity) const;
    // The own-covenant state its player's client reads.
    void writeOwnState(PackedData& data);

    // ---- Raids the player leads (PlayerCovenantRaid.cpp) ----
    // The Raid command's form: crew entity numbers, of which only this
    // covenant's recruits are taken. Refused, with a log line, for a target
    // that is missing, destroyed or this covenant.
    void startPlayerRaid(int targetIndex, const Array<int>& crewEntityNumbers, Entity* hero) override;
    // Recruit places; a place without a recruit is skipped.
    void startRaidWithPlaces(int targetIndex, const Array<int>& places, Entity* hero);
    void joinRaid(Entity* hero, const Array<int>& places, Covenant* target);
    void endPlayerRaid(Entity* hero) override;
    // Recruit places of the crew the entity numbers name, in order, once
    // each.
    Array<int> mapCrewToPlaces(const Array<int>& crewEntityNumbers) const;

    // ---- Recruits (PlayerCovenant.cpp) ----
    void releaseRecruit(Entity* creature);
    void dismissRecruit(int place, Entity* hero) override;
    Entity* getRecruitEntity(int place, Entity* hero) const;
    using Covenant::getRecruitEntity;
    void moveRecruitHome(Entity* creature);
    bool sendRecruitHome(Entity* recruit) override;
    // A creature the hero could ask to join: free, alive, willing, no enemy
    // and none of the town's quest people but a recruiter.
    static bool isRecruitCandidate(const Player& hero, const Entity* target);
    void refreshRecruits();

    // ---- Overrides of Covenant ----
    int getLevel() const override;
    void think(float seconds) override;
    void calculatePowerPeople() override;
    void calculatePowerItems() override;
    bool canBeRaided() const override { return true; }
    void onRaidStarted(int) override {}
    Entity* getNonRecruitHero() const override;
    Entity* getLeader() const override;
    void deleteItem(int group, int slot) override;
    ItemBase* getTradeableItem(int group, int slot) const override;
    ItemBase* removeTradeableItem(int group, int slot, Entity* owner) override;
    bool receiveItem(ItemBase* item, Entity* receiver) override;
    bool isRaidingMember(const Entity* entity) const override;
    void countRaidParty(int& alive, int& dead) const override;
    void onPeaceMade(Covenant* other, int treaty) override;
    void onRaidDefended(Covenant* raider) override;
    void destroy(Entity* destroyer, bool killMembers = false, bool credit = false) override;
    bool hasRaidStarted() const override { return raidStarted; }
    int getCrewCount() const override { return getNumRecruits() + 1; }
    void startAdventureTogether(Covenant* other) override;
    void stopAdventureTogether(Covenant* other) override;
    bool checkDestroyed() const override { return false; }
    bool isFullCovenant() const override;
    void onCovenantDefeated(Covenant* destroyed) override;
    // A new world or a restart for its player.
    void startWorld(Entity* player) override;
    void onFirstContact(Covenant* other) override;

    // ---- Fields, in declared order ----
    Stats playerStats;
    // Not owned; it clears itself when the player leaves the world.
    SafePtr<Player> heroPlayer;
    SafePtr<Entity> gate;
    bool raidStarted = false;
    std::unique_ptr<Recruit> recruitCandidate;
    bool offersBusy = false;
    Timer offerTimer;

  private:
    void updateRaidApproach();
    void updateRecruitCandidate();
    // A hero's fun statistic raised by one.
    void addHeroFunStat(int stat) const;

  public:
    // ==== Messages and knowledge offers (PlayerCovenantMessages.cpp) ====
    // Seconds between two rounds of knowledge offers, and their spread.
    static constexpr float KnowledgeOfferPeriod = 30.0f;
    static constexpr float KnowledgeOfferVariance = 0.1f;

    // What other covenants propose, answer and feel reaches the player as
    // lines ("offerToPlayer", "dipRes", "offerExpired", "dmg").
    void receiveTradeOffer(Covenant* from, const TradeOffer& offer, Entity* trader) override;
    void receiveTradeAnswer(Covenant* other, const TradeOffer& offer, bool accepted, int response,
                            Entity* trader) override;
    void receiveDiplomacyResponse(Covenant* other, int response) override;
    void tradeOfferExpired(Covenant* other) override;
    void notifyRelationChange(Covenant* from, float amount, const String& reason) override;
    // Called at the end of every turn: each period the technologies,
    // contacts and planets it knows are offered to its trade partners, so
    // that their knowledge quests can be fulfilled.
    void offerKnowledgeTrades(float seconds);
    // Decimals a relation change is printed with (1, 2 or 3; 0 for changes
    // too small to show).
    static int getRelationDecimals(float amount);
    // The floating text of a relation change: "RelationPrint" with the
    // signed amount, the reason and the covenant's name.
    static String makeRelationText(float amount, const String& reason, const String& covenantName);
    // ==== end of messages and knowledge offers ====
};
