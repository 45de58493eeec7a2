#pragma once
// One place of an inventory as the interface shows it: a hull slot, a
// cargo place, a place of a bag, the stash or its bags, a vendor's goods,
// a container's loot, the bookshelf, a covenant's technology. The menu
// file names the group and slot index; the slot finds its item in the
// local player's client inventory every time it needs it (it keeps no
// pointer to an item), draws the icon with its overlays, answers the
// tool-tip, and turns presses and drags into command lines for the server
// (UIItemSlotActions.cpp). It never changes an inventory itself: the server
// checks every line again and the snapshots bring the result.
//
// What differs between the groups (where the item comes from, which slot
// holds a bag) is the table of group rows in UIItemSlot.cpp.
#include "ui/widgets/UISlotBase.h"

class DatabaseEntry;
class ItemClient;
class PlayerClient;

class UIItemSlot : public UISlotBase {
  public:
    // The texture handles, in their fixed order.
    enum TextureIndex {
        WhiteTexture = 0,
        BlackTexture,
        EquipmentSlotHighlight,
        EquipmentSlotHighlightBad,
        ItemOutline,
        UnidentifiedItem,
        AlmostBrokenItem,
        BrokenItem,
        ForegroundTexture,
        UnhappyCrew,
        CrewLeft,
        Boarding,
        Socket,
        HeavySlot,
        MediumSlot,
        LightSlot,
        TextureCount
    };
    // A destination no group has: the server picks the first free place.
    static constexpr int anyGroup = 37;

    UIItemSlot();
    ~UIItemSlot() override;

    // ---- Widget operations ----
    void draw() override;
    void update(float elapsedSeconds) override;
    void activate(int button, bool pressed, int x, int y) override;
    bool getHighlightInfo(int x, int y, String& text, String& secondText) override;
    bool getHelpIconTextures(int x, int y, ResourceHandle& first, ResourceHandle& second) override;
    void addedToMenu() override;
    void dropHeldObject() override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;
    String getHelpTopic() override;
    bool droppedOnWidget(UIWidget* target) override;
    bool matchesSlot(int inventory, int slotIndex) override
    {
        return inventory == firstIndex && slotIndex == secondIndex;
    }

    // ---- Slot operations ----
    void getSlotRef(int& kind, int& first, int& second) override;
    void setSlotRef(int first, int second) override;
    void clearSlotRef() override;
    int getSlotDatabaseIndex() override;
    void setSlotDatabaseIndex(int id) override;
    bool findReplacement(bool allowSearch) override;
    bool forceUseOn(EntityClient* entity) override;
    bool use(bool isRepeat) override;
    bool canRepeat() override;
    bool allowedToFindReplacement() override;

    void copyItemSlotFrom(const UIItemSlot& other);

    // ---- Where it points ----
    void setInventory(int group) { firstIndex = group; }
    void setItemSlotType(int type) { thirdIndex = type; }
    int getInventory() const { return firstIndex; }
    int getSlotIndex() const { return secondIndex; }
    int getItemSlotType() const { return thirdIndex; }
    // The hull slot's kind for the equipment group, else the slot's own.
    int getEffectiveSlotType() const;
    // The group of the bag this slot holds; -1 when it holds none.
    int getContainerGroup() const;

    // ---- What it shows ----
    ItemClient* getItem() const;
    bool relationsAllow() const;
    bool targetIsVendor(bool guard) const;
    bool isVendorGoods(bool guard) const { return firstIndex == 15 && targetIsVendor(guard); }
    bool isGambleSlot() const;
    // A gamble vendor's item that allows no modifiers: shown as empty.
    bool isUngambleable() const;
    bool canPlace(const ItemClient* item) const;
    bool acceptsHeldItem() const;
    // The held widget when it is an item slot (showing an item or not).
    static UIItemSlot* getHeldSlot();
    bool isForeignItem() const;
    bool isShelvedTome() const;
    String getIconName() const;
    void refreshIcon();

    // ---- Actions (UIItemSlotActions.cpp) ----
    void sendDropItem();
    // This slot is the vendor's; the destination is the player's place.
    void buyTo(int group, int slot);
    // This slot holds what is sold; the place is the vendor's.
    void sellTo(int group, int slot);
    bool canAfford() const;
    bool canPickUp() const;
    bool mustStay(const ItemClient* item) const;
    bool bagHasRoomFor(const UIItemSlot* held) const;
    bool holdsFilledBag() const;
    bool fitsSlot(const ItemClient* item) const;

    // ---- Fields, in order ----
    bool vendorSlot = false;
    bool repurchaseSlot = false;
    ResourceHandle textures[TextureCount];
    DatabaseEntry* kindEntry = nullptr;
    DatabaseEntry* lastEntry = nullptr;
    bool onlyDrop = false;
    String backgroundTextureName;
    Color baseColor;
    bool hideIfEmpty = true;
    bool canMove = true;
    bool useDataFromHull = false;
    bool checkRelations = false;
    bool covenantTechSlot = false;
    bool titleOnly = false;
    String titleName;

  private:
    void leftPress();
    void rightPress();
    void dropOnto(UIItemSlot& held);
    void moveFrom(UIItemSlot& held);
    void refuse(const String& key) const;
    void sendLine(const String& line) const;
    void updateReadyNotice(const ItemClient& item);
    void updateHullLayout();
    void drawQuad(int texture, float alpha) const;
    void drawStackCount(const ItemClient& item);
    void drawBagFill(const ItemClient& item);
    void drawTechVersion(const ItemClient& item);
    void drawDropHighlight();
    void drawOutlines(const ItemClient* item);
    void drawOutline(const Color& color) const;
    void drawCornerText(const String& text, int fontKind, int placement);
};
