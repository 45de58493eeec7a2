#pragma once
// PlayerCovenantClient: the local player's own covenant as the client sees
// it. The client object makes one with the character when the rules use
// covenants; every snapshot then carries the covenant's own record, written
// by the server's player covenant, which this class reads.
//
// Besides the mirrored state it keeps what only the player's side needs:
// the recruits, the offers and statements other covenants address to the
// player (IncomingOffers), the per-minute power history (CovenantHistory),
// the lifestone alarm and warnings, and the covenant's files and its part
// of the join (PlayerCovenantFiles.cpp).
//
// The record is outside input: it is read whole into a PlayerCovenantRecord
// with every count and index checked, and only a whole record is applied.
#include <memory>
#include <vector>

#include "assets/Resource.h"
#include "client/ClientPlayer.h"
#include "client/covenants/CovenantHistory.h"
#include "client/covenants/IncomingOffers.h"
#include "client/covenants/RecruitClient.h"
#include "core/Containers.h"
#include "core/SafeClass.h"
#include "core/Stats.h"
#include "core/Time.h"
#include "core/Timer.h"
#include "shared/covenants/CovenantBase.h"
#include "shared/items/InventoryBase.h"

class CovenantClient;
class EntityClient;
struct Info;

// One covenant record in the order the server's writer sends it.
struct PlayerCovenantRecord {
    static constexpr int funStatCount = 4;

    struct Recruit {
        int slot = -1;
        std::unique_ptr<RecruitClient> recruit;
    };

    String name;
    Position home;
    int covenantIndex = -1;
    std::unique_ptr<InventoryBase> inventory;
    int numRecruits = 0;
    // Slots outside the client's table are read and left out.
    Array<Recruit> recruits;
    int funStats[funStatCount] = {};
    int maxNpcs = 0;
    int maxLifeStone = 0;
    int money = 0;
    bool destroyed = false;
    bool raided = false;
    bool underAttack = false;
    bool raiding = false;
    int raidTargetIndex = -1;
    int health = 0;
    int maxHealth = 0;
    // Null when the player targets no one it could recruit.
    std::unique_ptr<RecruitClient> candidate;
};

// The covenant's character-file part as read, before it is applied.
struct PlayerCovenantCharacterPart {
    Array<std::unique_ptr<RecruitClient>> recruits;
    int health = 0;
    int maxHealth = 0;
    int money = 0;
    String name;
    int lastInfluenceLeader = -1;
    int lastPowerLeader = -1;
    Stats funStatTotals;
    Stats covenantStats;
    bool hasStatements = false;
    Array<String> statements;
    bool hasIgnored = false;
    Array<bool> covenantIgnored;
};

// What the covenant asks of the client game and the client object; the
// default answers from gGameClient and gClient, tests put their own.
class PlayerCovenantHost {
  public:
    virtual ~PlayerCovenantHost() = default;
    virtual int getCovenantCount();
    // Looked up without making one; null when none.
    virtual CovenantClient* getCovenantMirror(int index);
    // A game snapshot has arrived.
    virtual bool hasGameStarted();
    virtual Time getGameTime();
    virtual int getSelectedCovenant();
    // -1 without a local player.
    virtual int getPlayerEntityIndex();
    virtual EntityClient* getEntity(int index);
    virtual void showHint(const String& name);
    virtual void showTextMessage(const String& text, int x, int y, float seconds, int kind);
};

// host is not owned; null restores the default.
void setPlayerCovenantHost(PlayerCovenantHost* host);
PlayerCovenantHost& getPlayerCovenantHost();

class PlayerCovenantClient : public CovenantBase, public ClientPlayerCovenant, public SafeClass {
  public:
    static constexpr float alarmRepeatSeconds = 5.0f;
    static constexpr float lifestoneTextSeconds = 5.0f;
    static constexpr int lifestoneTextKind = 5;

    // Sized to the rules' "MaxRecruits".
    PlayerCovenantClient();
    ~PlayerCovenantClient() override;

    // A new world: ranges, history, raid state, offers and statements go.
    void reset();

    // Reads one record and stores it; false (the stream marked failed and
    // the covenant unchanged) for a record that breaks a bound.
    bool readPackedData(PackedData& data);
    // The two halves: reading checks every count and index; apply stores.
    bool readRecord(PackedData& data, PlayerCovenantRecord& out) const;
    void applyRecord(PlayerCovenantRecord& record);
    // The client never sends this state back.
    void writePackedData(PackedData& data) { (void)data; }

    // Once per frame: the alarm, the treaties the mirrors hold, the
    // lifestone warnings.
    void think(float frameSeconds);
    // Once per frame: the current minute of the history.
    void recordHistory();

    // ---- History (the relations screen) ----
    int getHistoryCount() const { return history.getHistoryCount(); }
    // Null outside the history.
    const WorldHistorySnapshot* getHistorySnapshot(int index) const
    {
        return history.getHistorySnapshot(index);
    }
    WorldHistorySnapshot* getHistorySnapshotAt(const Time& time);

    // ---- Offers, statements, ignores ----
    void setTradeOffer(int covenantIndex, const TradeOffer& offer);
    void clearTradeOffer(int covenantIndex);
    const TradeOffer* getTradeOffer(int covenantIndex) override;
    int findPendingTradeOffer();
    bool hasPendingTradeOffer() { return findPendingTradeOffer() != -1; }
    void ignoreTrade(int covenantIndex);
    bool isTradeIgnored(int covenantIndex) const { return offers.isTradeIgnored(covenantIndex); }
    void clearTradeIgnores() { offers.clearTradeIgnores(); }
    void setStatement(int covenantIndex, const String& text);
    String getStatement(int covenantIndex) const { return offers.getStatement(covenantIndex); }
    // The statement of the covenant selected in the client game.
    String getCurrentStatement() const;
    void clearStatement(int covenantIndex) { offers.clearStatement(covenantIndex); }
    int findPendingStatement() const;
    bool hasPendingStatement() const { return findPendingStatement() != -1; }
    void setCovenantIgnored(int covenantIndex, bool ignored);
    bool isCovenantIgnored(int covenantIndex) const { return offers.isCovenantIgnored(covenantIndex); }

    // ---- Recruits ----
    // Null for an empty slot or one outside the table.
    RecruitClient* getRecruit(int slot) const;
    // -1 for a null entity or when none.
    int findRecruitSlot(const EntityClient* entity);
    bool isRecruitCandidate(const EntityClient* entity) const;
    // The interface list "getNpcList": each recruit's text, its slot as the
    // value.
    void listRecruits(std::vector<Info>& out) const;

    // ---- Other queries ----
    bool isAllyBeingRaided() const;
    CovenantClient* getCovenantMirror() const;
    // The covenant's name, not the database entry's.
    using CovenantBase::getName;

    // ---- Files and join data (PlayerCovenantFiles.cpp) ----
    static String getSharedFilePath();
    // "chars/<name>.his", the name stripped of what a file name cannot hold.
    static String getHistoryFilePath(const String& playerName);
    bool loadGlobalCovenantFile();
    void saveGlobalCovenantFile();
    bool loadHistory(const String& playerName);
    void saveHistory(const String& playerName);
    void writeJoinData(PackedData& data);
    // Files refused this run (too new or damaged): no save overwrites them.
    static bool isFileRefused(const String& path);
    static void forgetRefusedFiles();

    // ---- ClientPlayerCovenant ----
    int getIndex() override { return covenantIndex; }
    void setName(const String& value) override { name = value; }
    void loadSharedFile() override { loadGlobalCovenantFile(); }
    void loadCharacterFiles(const String& playerName) override { loadHistory(playerName); }
    void saveFiles(const String& playerName) override;
    void writeCharacterPart(PackedData& data) override;
    bool readCharacterPart(PackedData& data, int version) override;
    void applyCharacterPart() override;
    void writeCovenantJoinData(PackedData& data) override { writeJoinData(data); }
    int getRecruitSlotCount() override { return static_cast<int>(recruits.size()); }
    bool isRecruitSlotEmpty(int slot) override { return getRecruit(slot) == nullptr; }
    int findRecruitIndex(int entityIndex) override;
    int getRecruitEntityIndex(int slot) override
    {
        const RecruitClient* recruit = getRecruit(slot);
        return recruit ? recruit->entityIndex : -1;
    }
    InventoryBase* getRecruitInventory(int slot) override
    {
        const RecruitClient* recruit = getRecruit(slot);
        return recruit ? recruit->inventory : nullptr;
    }
    // The recruit's entity's name, else the text the screens list it by.
    String getRecruitName(int slot) override;

    // ---- Fields, in order ----
    // All-time totals of the character, and the values last received.
    Stats funStatTotals;
    Stats funStatsReceived;
    bool globalCovenantLoaded = false;
    bool characterDataLoaded = false;
    Array<std::unique_ptr<RecruitClient>> recruits;
    std::unique_ptr<RecruitClient> recruitCandidate;
    CovenantHistory history;
    IncomingOffers offers;
    bool raided = false;
    bool underAttack = false;
    bool raiding = false;
    Timer alarmTimer;
    ResourceHandle alarmSound;
    ResourceHandle treatyRequestSound;
    ResourceHandle declaredWarSound;
    ResourceHandle raidStartedSound;
    float lastLifestoneFraction = 1.0f;
    int lastInfluenceLeader = -1;
    int lastPowerLeader = -1;

  private:
    void playForPlayer(const ResourceHandle& sound);
    bool isLiveMirror(int index) const;

    // The character part read aside until the whole file is taken.
    std::unique_ptr<PlayerCovenantCharacterPart> keptCharacterPart;
};
