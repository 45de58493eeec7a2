#pragma once
// ClientOrders: what the game screens order from the server - the quest
// dialogs' answers, treaty cancellations, the vendors' repairs and orders,
// spies and rumours, the chat line - plus the reactions to the game's two
// victory flags and the character's exports.
//
// Each order checks on the client what the client can check (a selection,
// a quest in the slot, a vendor as target, enough money) and queues one
// line for the server, which checks again. A refusal shows its key with the
// invalid-action sound and sends nothing. The screens' choices travel in
// user variables, read when the command runs.
//
// The vendor orders and the spies are rows of two tables: the command, its
// cost (the rules' formula), its refusal, the line and the menus it closes.
// Part of the client game object.
#include "core/CommandSystem.h"
#include "core/String.h"

class CovenantClient;
class EntityClient;
class GameClient;
class GameRulesFormulas;
class PlayerClient;

class ClientOrders {
  public:
    struct VendorOrder {
        const char* command;
        // The order's price for the player at that vendor (null when the
        // target is none); false when it cannot be priced.
        bool (ClientOrders::*price)(PlayerClient& player, EntityClient* vendor, long long& price) const;
        // Needs a vendor as the target (the repairs only use one for its
        // price factor).
        bool needsVendor;
        // Shown when the cost is 0 (null: nothing happens).
        const char* nothingToDo;
        const char* refusal;
        const char* line;
        // The line names the target's covenant and the covenant chosen in
        // bombCovenant, which must exist.
        bool namesCovenants;
        // Hidden after the line is sent or refused for money.
        const char* closes[2];
    };
    static const VendorOrder vendorOrders[6];

    struct Spy {
        const char* command;
        // The covenant user variables: the second covenant of a rumour
        // (null for the others) and the one the spy acts against.
        const char* secondVariable;
        const char* covenantVariable;
        int (GameRulesFormulas::*cost)(int level, float relation) const;
        // "%d %d" (target covenant, covenant) or "%d %d %d" (target
        // covenant, second covenant, covenant) after the keyword.
        const char* line;
    };
    static const Spy spies[5];

    explicit ClientOrders(GameClient& game) : game(game) {}

    // ---- Prices the texts show and the orders check ----
    // Repairing everything the player wears (a challenge character's broken
    // items cannot be repaired and are left out) and the ship's structure,
    // as the server charges it: times the vendor's repair factor, rounded
    // up, when a vendor is given. A negative total is 0.
    static long long getRepairAllPrice(PlayerClient& player, const EntityClient* vendor);
    // The structure alone, the same way.
    static long long getStructureRepairPrice(const EntityClient& ship, const EntityClient* vendor);

    // ---- Orders ----
    // The row's cost for the local player and the target; false when the
    // order cannot be priced (no player, no vendor where one is needed).
    bool priceVendorOrder(const VendorOrder& order, long long& cost) const;
    void runVendorOrder(const VendorOrder& order);
    void runSpy(const Spy& spy);

    // ---- The screens' other commands ----
    void cancelCurrentTreaty();
    void solvePlayerQuest();
    void startDeclineQuest();
    void skipPlayerQuest();
    // The chat line: the text in double quotes, its own quotes turned to
    // apostrophes and its line breaks and control characters removed, so it
    // stays one argument of one line.
    void chat(const String& text);
    static String chatLine(const String& text);
    void startRumor(const String& level, const String& positive, const String& atPlanet);
    void selectClientEntity(int clientIndex);
    void reloadCollision();

    // ---- Exports ----
    void emailCharacterPage();

    // ---- Victory flags, from each game snapshot ----
    void setAlliedVictory(bool flag);
    void setConfirmWin(bool flag);

    // ---- Texts ----
    // The title line of the quest at that index of the quest list; "" for
    // none or an invalid quest.
    String getQuestTitleText(int index, bool flag) const;
    // A recorded monster: level in bits 0..7, rank kind in 8..15, the level
    // the record was made at in 16..23.
    String getSavedMonsterText(int entryId, int packed, bool withAtLevel) const;

  private:
    bool priceRepairAll(PlayerClient& player, EntityClient* vendor, long long& price) const;
    bool priceRepairStructure(PlayerClient& player, EntityClient* vendor, long long& price) const;
    bool priceNewItem(PlayerClient& player, EntityClient* vendor, long long& price) const;
    bool priceNewGoodsItem(PlayerClient& player, EntityClient* vendor, long long& price) const;
    bool priceNewCrew(PlayerClient& player, EntityClient* vendor, long long& price) const;
    bool priceBomb(PlayerClient& player, EntityClient* vendor, long long& price) const;

    // The centred text of the exports.
    static void showExportText(const String& text);
    // The target (the last one when none) and its covenant's mirror; false
    // without either.
    bool findTargetCovenant(EntityClient*& target, CovenantClient*& covenant) const;

    GameClient& game;
};

// The running client game's orders; null without a client game.
const ClientOrders* findClientOrders();
