#pragma once
// Vendor: a trading creature. Its stock is group 15 (Loot) of its own
// inventory, 25 slots whose kinds (VendorSlotType) the layout fixes at
// set-up: guards for hire, the four consumable boosts, random items, open,
// buyback and market slots. A player who trades with it sees that group as
// its own Loot group.
//
// Sources: Vendor.cpp (set-up, think, saved data, capabilities),
// VendorStock.cpp (stocking, orders, guard and crew items, thefts) and
// VendorTrade.cpp (buying, selling, buyback, market money, gambling).
//
// Money: with the rules' VendorsUseRealMoney on, a vendor really holds and
// pays money (its covenant's when it has one, else its own); otherwise it
// has unlimited money and payments to it vanish.
#include <memory>

#include "core/Containers.h"
#include "core/Timer.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"

class Covenant;
class DatabaseEntry;
class Inventory;
class Item;
class ItemBase;
class Player;

enum VendorSlotType : int {
    VendorSlotGuard = 0,
    VendorSlotHealthPotion = 1,
    VendorSlotFood = 2,
    VendorSlotManaPotion = 3,
    VendorSlotDrink = 4,
    VendorSlotHealthBoost = 5,
    VendorSlotThrustBoost = 6,
    VendorSlotShieldBoost = 7,
    VendorSlotEnergyBoost = 8,
    VendorSlotRandom = 9,
    VendorSlotOpen = 10,
    VendorSlotBuyback = 11,
    VendorSlotMarket = 12,
    VendorSlotNone = 13,
};

class Vendor : public Actor {
  public:
    static constexpr int StockSlotCount = 25;
    static constexpr int StockGroup = 15; // Loot
    // The two buyback places selling uses, the older and the newest.
    static constexpr int OlderBuybackSlot = StockSlotCount - 3;
    static constexpr int NewestBuybackSlot = StockSlotCount - 2;

    // Built with the ordinary layout until its entry says otherwise.
    Vendor();
    ~Vendor() override;

    // ---- Overrides ----
    // The entity's own set-up from the entry, then the vendor keys.
    void processDatabaseEntry(DatabaseEntry* entry) override;
    void think(float dt) override;
    bool isVendor() const override { return true; }
    // The generic add never puts an item into the stock.
    bool canAddItem(ItemBase*, int group) override { return group != StockGroup; }
    // Someone trades with it: it stands still.
    bool needToSitStillTemporarily() const override;
    // With VendorsUseRealMoney: the covenant's money, else its own.
    void addMoney(int amount) override;
    // The actor's block, the vendor level, the stock again and the market
    // money. Reading refuses a vendor level below -1 or negative market
    // money; a stream of version 132 or older keeps the market money.
    void writeExtraData(PackedData& data) override;
    bool readExtraData(PackedData& data) override;
    // The same for a stream of that save version.
    bool readExtraData(PackedData& data, int version);
    bool readState(PackedData& data, int version) override;
    bool readKindExtraData(PackedData& data, int version) override;

    // ---- Set-up (Vendor.cpp) ----
    void load(DatabaseEntry* entry);
    void setUpSlotTypes();

    // ---- Stock (VendorStock.cpp) ----
    int getNumStockSlots() const { return StockSlotCount; }
    VendorSlotType getSlotType(int slot) const;
    // Null for an empty slot or one outside the stock.
    Item* getStockItem(int slot) const;
    // The old item is deleted; a given item is placed and, unless this is a
    // gambler, identified.
    void setStockSlot(int slot, ItemBase* item);
    void removeStockItem(int slot);
    void stockSlot(int slot, bool restock, bool force, bool goods);
    void stockAll();
    // The first customer fixes the vendor level and stocks it.
    void greetCustomer(Entity* customer);
    // An item of the definition into a random slot; a level below 0 means
    // the vendor level.
    bool stockItem(DatabaseEntry* definition, int level, bool setEgoLevel);
    bool hasItemInStock(const DatabaseEntry* definition, int level) const;
    Item* getStockItemOfType(VendorSlotType type) const;
    bool hasRandomStock();
    // Items taken from random slots; their value with stack is summed up
    // in 64 bits (a guard stack alone is a billion).
    int stealRandomItems(int count, long long& totalValue);
    // A trading post of its covenant adds to the magic find and scales the
    // chance a restock refills an empty slot.
    static constexpr int tradingPostStationKind = 33;
    bool hasTradingPost() const;
    int getMagicChance() const;
    float getSkipEmptySlotChance() const;
    ItemBase* createGuardItem(int level) const;
    ItemBase* createCovenantCrewItem() const;
    bool customOrder(ItemBase* pattern, Sentient* buyer);
    void orderNewItem();
    void orderNewGoodsItem();

    // ---- Trade (VendorTrade.cpp) ----
    void buyItem(Sentient* customer, int slot, int newGroup, int newSlot);
    void sellItem(Sentient* customer, int group, int slot, int newGroup, int newSlot);
    void gambleItem(Sentient* customer, int slot, int newGroup, int newSlot);
    void gamble(Sentient* customer, int slot, Item* item, int newGroup, int newSlot);
    bool allowStockMove(int fromGroup, int fromSlot, int toGroup, int toSlot) const;
    float getSlotPriceFactor(int slot) const;
    void sellToMarket(int slot);
    void payMarketMoney();
    void giveReputation(Sentient* customer);
    bool isConsumableSlot(int slot) const;
    bool isOpenSlot(int slot) const { return getSlotType(slot) == VendorSlotOpen; }
    bool isBuybackSlot(int slot) const { return getSlotType(slot) == VendorSlotBuyback; }
    bool isMarketSlot(int slot) const { return getSlotType(slot) == VendorSlotMarket; }

    // ---- Capabilities (Vendor.cpp): its covenant definition's flags ----
    bool canGambleHere() const;
    bool canReducePowerLoad() const;
    bool canEnhanceItem() const;
    bool canIncreaseDurability() const;
    bool canCustomOrder() const;
    bool canOrderNewItem() const;
    bool canOrderNewGoodsItem() const;
    bool canRetrain() const;
    // Its archetype's CanRepairItems.
    bool canRepairItems() const;
    float getRepairCostMult() const;

    // ---- Facts ----
    int getVendorLevel() const { return vendorLevel; }
    void setVendorLevel(int level) { vendorLevel = level; }
    int getMarketMoney() const { return marketMoney; }
    void setMarketMoney(int value) { marketMoney = value; }
    bool isGambler() const { return settings.gambler; }
    bool isGuardVendor() const { return settings.guardVendor; }
    Timer& getRestockTimer() { return restockTimer; }
    int getRandomItemLimit() const { return randomItemLimit; }

    // The vendor keys, as read.
    struct Settings {
        bool guardVendor = false;
        bool gambler = false;
        int magicChance = 0;
        int minSpread = 0;
        int maxSpread = 0;
        float aboveLevelChance = 0.0f;
        int aboveLevelSpread = 0;
        float classSkewChance = 0.0f;
        float vendorRaceSkewChance = 0.0f;
        float vendorRaceTechSkewChance = 0.0f;
        bool useVendorLevel = false;
        int maxItemGenerationTries = 0;
        bool allowWeapons = false;
        bool allowArmor = false;
        bool allowMisc = false;
        bool allowPets = false;
        bool allowCrew = false;
        Array<int> allowedItemTypes;
        Array<int> allowedItemRequirements;
        float minGambleSuccessChance = 0.0f;
        float maxGambleSuccessChance = 0.0f;
        int reputationChange = 0;
        Array<String> potentialItems;
        bool canRestock = false;
        float skipEmptySlotChance = 0.0f;
    };
    Settings settings;

  private:
    void stockRandomSlot(int slot, bool restock, bool force, bool goods);
    ItemBase* makeRandomCandidate(bool goods, bool ownCrew) const;
    bool acceptsCandidate(const ItemBase& item, Sentient* player) const;
    DatabaseEntry* pickGoodsDefinition() const;
    // The lowest level among the players, 0 without players.
    int lowestPlayerLevel() const;
    // Hands an item to the customer; false, with the item still the
    // caller's, when it cannot take it.
    bool handOver(Sentient* customer, ItemBase* item, int newGroup, int newSlot);
    Covenant* getVendorCovenant() const;
    bool readVendorPart(PackedData& data, int version, Inventory& items, int& level, int& money);

    int vendorLevel = -1;
    Array<VendorSlotType> slotTypes;
    Timer restockTimer;
    int randomItemLimit = 0;
    int randomItemsMade = 0;
    int marketMoney = 0;
    // The save version while a saved state is read.
    int readingVersion = 0;
    // The vendor's part of a saved state being read, taken in once the
    // whole state is read.
    struct SavedVendorPart {
        explicit SavedVendorPart(Vendor* owner) : stock(owner) {}
        Inventory stock;
        int level = -1;
        int money = 0;
    };
    std::unique_ptr<SavedVendorPart> savedPart;
};
