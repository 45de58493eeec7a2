// The item slot: its keywords, which item it shows, the placement and
// availability tests, the per-frame refresh, the drawing and the tool-tip.
// The presses are in UIItemSlotActions.cpp.
#include "ui/widgets/UIItemSlot.h"

#include <cmath>
#include <map>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "assets/Systems.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/covenants/CovenantClient.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerTooltipViewer.h"
#include "client/skills/SkillClient.h"
#include "core/Color.h"
#include "core/Tokenizer.h"
#include "render/Draw2D.h"
#include "render/GraphicsRenderer.h"
#include "render/ShaderLoading.h"
#include "render/StandardResources.h"
#include "render/TextDrawing.h"
#include "rules/CharacterClass.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/Hull.h"
#include "rules/StatNames.h"
#include "rules/Systems.h"
#include "shared/covenants/CovenantBase.h"
#include "shared/items/TooltipViewer.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"

namespace {

const int UsageInterface = 6;
// A button number no mouse button has: presses come to activate only.
const int noMouseButton = 99;

PlayerClient* localPlayer()
{
    // Fetched anew at each call and may be null, so callers test it before use.
    return PlayerClient::getLocal();
}

// The covenant of a covenant index, never made by the look-up.
CovenantBase* covenantAt(int index)
{
    // A negative index or a missing game client gives null, so callers can pass -1 for "no
    // covenant" without a test of their own. The false argument is what keeps the look-up from
    // making one.
    return gGameClient && index >= 0 ? gGameClient->getCovenant(index, false) : nullptr;
}

ItemClient* asItem(ItemBase* item)
{
    // The cast gives null for a null item as well as for one that is not an ItemClient, so both
    // look like an empty place to the callers.
    return dynamic_cast<ItemClient*>(item);
}

ItemClient* itemIn(const InventoryBase* inventory, int group, int slot)
{
    // A null inventory reads as an empty place, which lets the covenant look-ups pass on a missing
    // covenant's inventory unchecked.
    return inventory ? asItem(inventory->getItem(group, slot)) : nullptr;
}

// ---- The groups ----

// The stash the player uses: the action target when it is one.
EntityClient* targetStash()
{
    PlayerClient* player = localPlayer();
    EntityClient* target = player ? player->getActionTarget(false) : nullptr;
    return target && target->isStash ? target : nullptr;
}

ItemClient* ownItem(PlayerClient& player, int group, int slot)
{
    return itemIn(player.getClientInventory(), group, slot);
}

// The loot bags show the bags of the stash in use: the player's own, the
// shared one, or the covenant's.
ItemClient* stashBagItem(PlayerClient& player, int group, int slot)
{
    // Without a stash as action target the loot bags show nothing, whatever the stash groups hold.
    const EntityClient* stash = targetStash();
    if (!stash)
        return nullptr;
    // The bag's offset within the loot bags carries over to the stash's own groups. For
    // InventoryGroupIndexLootBag3, n is 2, so a player stash reads InventoryGroupIndexStashBag1 +
    // 2 and a shared stash group 31.
    const int n = group - InventoryGroupIndexLootBag1;
    if (stash->isPlayerStash)
        return ownItem(player, InventoryGroupIndexStashBag1 + n, slot);
    if (stash->isSharedStash())
        return ownItem(player, 29 + n, slot);
    // The player's and the shared stash both come from the player's own inventory. What is left is
    // taken as the covenant's stash and read from the inventory of the player's covenant; with no
    // covenant the place is empty.
    CovenantBase* covenant = covenantAt(gClient ? gClient->getPlayerCovenantIndex() : -1);
    return itemIn(covenant ? covenant->inventory : nullptr, InventoryGroupIndexStashBag1 + n, slot);
}

// One row per range of groups: where its items come from and which of its
// places hold a bag (the bag's group, -1 for none).
struct GroupRow {
    // Both ends of the range are inclusive. lookUp gets the group as the slot has it, so a row
    // that shows another group's items must translate it itself, as stashBagItem does.
    int first;
    int last;
    ItemClient* (*lookUp)(PlayerClient& player, int group, int slot);
    int (*containerOf)(int slot);
};

int noContainer(int)
{
    return -1;
}

// Only the bag places hold a bag: Main's first four, and the loot's.
int containerOf(int group, int slot)
{
    // The result is used as a group index, so anything outside 0 to GroupCount - 1, and the
    // noInventoryGroup marker, is turned into the single "no bag" value -1.
    const int bag = InventoryBase::getContainedInventory(group, slot);
    return bag >= 0 && bag < InventoryBase::GroupCount && bag != ItemBase::noInventoryGroup ? bag : -1;
}

int mainContainer(int slot)
{
    return containerOf(InventoryGroupIndexMain, slot);
}

int lootContainer(int slot)
{
    return containerOf(InventoryGroupIndexLoot, slot);
}

// rowOf takes the first row whose range holds the group, so ranges must not overlap, and a group
// in none of them has neither items nor bags. The ranges lean on the order of the group enum: a
// group added there may fall into a row without any change here.
const GroupRow groupRows[] = {
    {InventoryGroupIndexMain, InventoryGroupIndexMain, ownItem, mainContainer},
    {InventoryGroupIndexEquipment, InventoryGroupIndexStashBag8, ownItem, noContainer},
    // The goods of whoever the player deals with, mirrored into Loot.
    {InventoryGroupIndexLoot, InventoryGroupIndexLoot, ownItem, lootContainer},
    {InventoryGroupIndexLootBag1, InventoryGroupIndexLootBag8, stashBagItem, noContainer},
    {InventoryGroupIndexHouse, InventoryGroupIndexCount - 1, ownItem, noContainer},
};

const GroupRow* rowOf(int group)
{
    for (const GroupRow& row : groupRows)
        if (group >= row.first && group <= row.last)
            return &row;
    return nullptr;
}

// ---- Keywords ----

using Reader = void (*)(UIItemSlot& s, Tokenizer& t);

void readInventorySlot(UIItemSlot& s, Tokenizer& t)
{
    // The group is read first and the place second, as two tokens; swapping the reads would swap
    // their meaning in the menu files.
    s.setInventory(inventoryGroupIndexNameToNum(t.readString(false)));
    const String place = t.readString(false);
    char* end = nullptr;
    const long number = std::strtol(place.c_str(), &end, 10);
    // The place may be a number or an equipment location name. "12" is used up to its end and
    // gives 12; "12a" stops at the "a" and is looked up as a name. The empty test is needed
    // because strtol on an empty string also ends at the terminator and would give place 0.
    s.secondIndex = !place.empty() && end && *end == '\0' ? static_cast<int>(number)
                                                           : equipedLocationNameToNum(place);
}

const struct {
    const char* keyword;
    Reader read;
} slotKeywords[] = {
    {"inventorySlot", readInventorySlot},
    {"itemSlotType", [](UIItemSlot& s, Tokenizer& t) { s.setItemSlotType(itemSlotTypeNameToNum(t.readString(false))); }},
    {"vendorSlot", [](UIItemSlot& s, Tokenizer& t) { s.vendorSlot = t.readBool(false); }},
    {"repurchaseSlot", [](UIItemSlot& s, Tokenizer& t) { s.repurchaseSlot = t.readBool(false); }},
    {"onlyDrop", [](UIItemSlot& s, Tokenizer& t) { s.onlyDrop = t.readBool(false); }},
    {"texture",
     [](UIItemSlot& s, Tokenizer& t) {
         // The name is kept besides being set, because an item's icon replaces the texture and
         // refreshIcon needs the name to put the background back once the slot is empty.
         s.backgroundTextureName = t.readString(false);
         s.setTexture(s.backgroundTextureName);
     }},
    {"foregroundTexture",
     [](UIItemSlot& s, Tokenizer& t) {
         loadShaderResource(t.readString(false), UsageInterface, s.textures[UIItemSlot::ForegroundTexture]);
     }},
    {"color",
     [](UIItemSlot& s, Tokenizer& t) {
         s.settings.color = getColorByName(t.readString(false));
         // settings.color takes the item's color while one is shown; baseColor keeps the menu
         // file's value so that it can be restored.
         s.baseColor = s.settings.color;
     }},
    {"hideIfEmpty", [](UIItemSlot& s, Tokenizer& t) { s.hideIfEmpty = t.readBool(false); }},
    {"canMove", [](UIItemSlot& s, Tokenizer& t) { s.canMove = t.readBool(false); }},
    {"useDataFromHull", [](UIItemSlot& s, Tokenizer& t) { s.useDataFromHull = t.readBool(false); }},
    {"checkRelations", [](UIItemSlot& s, Tokenizer& t) { s.checkRelations = t.readBool(false); }},
    {"covenantTechSlot", [](UIItemSlot& s, Tokenizer& t) { s.covenantTechSlot = t.readBool(false); }},
    {"titleOnly", [](UIItemSlot& s, Tokenizer& t) { s.titleOnly = t.readBool(false); }},
    {"titleName", [](UIItemSlot& s, Tokenizer& t) { s.titleName = t.readString(false); }},
};

Reader findReader(const String& keyword)
{
    // Built once, at the first look-up, and then shared by all slots. emplace keeps the first
    // entry for a key, so of two rows with the same keyword the earlier one in the table counts.
    static const std::map<String, Reader, NonCaseStringCompare> byKeyword = [] {
        std::map<String, Reader, NonCaseStringCompare> made;
        for (const auto& row : slotKeywords)
            made.emplace(row.keyword, row.read);
        return made;
    }();
    auto found = byKeyword.find(keyword);
    return found == byKeyword.end() ? nullptr : found->second;
}

// The rules-named textures after the two standard ones, in handle order
// (the foreground texture's place is the menu file's).
const struct {
    UIItemSlot::TextureIndex index;
    const char* key;
} namedTextures[] = {
    {UIItemSlot::EquipmentSlotHighlight, "TextureNameEquipmentSlotHighlight"},
    {UIItemSlot::EquipmentSlotHighlightBad, "TextureNameEquipmentSlotHighlightBad"},
    {UIItemSlot::ItemOutline, "TextureNameItemOutline"},
    {UIItemSlot::UnidentifiedItem, "TextureNameUnidentifiedItem"},
    {UIItemSlot::AlmostBrokenItem, "TextureNameAlmostBrokenItem"},
    {UIItemSlot::BrokenItem, "TextureNameBrokenItem"},
    {UIItemSlot::UnhappyCrew, "TextureNameUnhappyCrew"},
    {UIItemSlot::CrewLeft, "TextureNameCrewLeft"},
    {UIItemSlot::Boarding, "TextureNameBoarding"},
    {UIItemSlot::Socket, "TextureNameSocket"},
    {UIItemSlot::HeavySlot, "TextureNameHeavySlot"},
    {UIItemSlot::MediumSlot, "TextureNameMediumSlot"},
    {UIItemSlot::LightSlot, "TextureNameLightSlot"},
};

Color white()
{
    // Falls back to plain white when no palette has been made yet, so a slot can be constructed
    // before it.
    return paletteExists() ? getPaletteColor(0) : Color(1.0f, 1.0f, 1.0f);
}

bool isPactForGoods(int treaty, bool weapon)
{
    // Protection pacts and alliances allow all goods, a non-aggression pact everything but
    // weapons. Under the latter an armor piece passes and a sword does not; any other treaty
    // refuses both.
    if (treaty == CovenantTreatyMutualProtectionPact || treaty == CovenantTreatyAlliance)
        return true;
    return !weapon && treaty == CovenantTreatyNonAggressionPact;
}

} // namespace

// ---- Construction ----

UIItemSlot::UIItemSlot()
{
    // A new slot is a general loot slot with no place: secondIndex -1 makes getItem return null
    // and update stop after the base part until a place is set.
    firstIndex = InventoryGroupIndexLoot;
    secondIndex = -1;
    thirdIndex = ItemSlotTypeGeneral;
    settings.canClick = true;
    clickButton = noMouseButton;
    if (gGameRules)
        setFont(gGameRules->getFontName(2));
    settings.highlightBackgroundAlpha = 0.9f;
    settings.highlightTextMaxWidth = 300.0f;
    baseColor = white();
    // Renderer and rules are each optional here. Without them the slot is still built, but the
    // matching texture handles stay as they were default-made.
    if (GraphicsRenderer* renderer = graphicsRenderer()) {
        StandardResources& standard = renderer->standardResources();
        textures[WhiteTexture] = *standard.getStandardTexture(0);
        textures[BlackTexture] = *standard.getStandardTexture(1);
    }
    if (gGameRules)
        for (const auto& named : namedTextures)
            loadShaderResource(gGameRules->getEntryString(named.key), UsageInterface, textures[named.index]);
}

UIItemSlot::~UIItemSlot()
{
    // The UI system keeps the held widget as a plain pointer, and getHeldSlot casts it. A slot
    // destroyed in mid-drag has to be let go first, or that cast would read a dead object.
    if (gUISystem)
        gUISystem->clearHeldWidget(this);
}

void UIItemSlot::copyItemSlotFrom(const UIItemSlot& other)
{
    copySlotBaseFrom(other);
    vendorSlot = other.vendorSlot;
    repurchaseSlot = other.repurchaseSlot;
    for (int i = 0; i < TextureCount; ++i)
        textures[i] = other.textures[i];
    kindEntry = other.kindEntry;
    // lastEntry comes along too, so the copy's next update refreshes the icon only if its item's
    // entry differs from the one the source last showed.
    lastEntry = other.lastEntry;
    onlyDrop = other.onlyDrop;
    backgroundTextureName = other.backgroundTextureName;
    baseColor = other.baseColor;
    hideIfEmpty = other.hideIfEmpty;
    canMove = other.canMove;
    useDataFromHull = other.useDataFromHull;
    checkRelations = other.checkRelations;
    covenantTechSlot = other.covenantTechSlot;
    titleOnly = other.titleOnly;
    titleName = other.titleName;
}

bool UIItemSlot::parseParm(const String& keyword, Tokenizer& tokens)
{
    // The slot's own keywords are tried first and so win over a base keyword of the same name. A
    // keyword read here returns false; for the rest the base's answer is passed on.
    if (Reader read = findReader(keyword)) {
        read(*this, tokens);
        return false;
    }
    return parseBaseParm(keyword, tokens);
}

void UIItemSlot::addedToMenu()
{
    if (!hideIfEmpty)
        setTexture("Textures/black.tga");
}

// ---- Where it points ----

int UIItemSlot::getEffectiveSlotType() const
{
    // In the equipment group the place itself decides the type and thirdIndex is ignored;
    // elsewhere thirdIndex, set by the itemSlotType keyword, counts.
    return firstIndex == InventoryGroupIndexEquipment ? getEquipedLocationSlotType(secondIndex) : thirdIndex;
}

int UIItemSlot::getContainerGroup() const
{
    const GroupRow* row = rowOf(firstIndex);
    return row ? row->containerOf(secondIndex) : -1;
}

ItemClient* UIItemSlot::getItem() const
{
    PlayerClient* player = localPlayer();
    if (secondIndex == -1 || !player)
        return nullptr;
    // A tech slot ignores firstIndex: it reads the Loot group of the covenant selected in the game
    // client, not of the player's own covenant. This has to come before the row look-up, which
    // would search the player's inventory instead.
    if (covenantTechSlot) {
        CovenantBase* covenant = covenantAt(gGameClient ? gGameClient->getSelectedCovenant() : -1);
        return itemIn(covenant ? covenant->inventory : nullptr, InventoryGroupIndexLoot, secondIndex);
    }
    const GroupRow* row = rowOf(firstIndex);
    return row ? row->lookUp(*player, firstIndex, secondIndex) : nullptr;
}

// ---- Tests ----

namespace {

EntityClient* actionTarget(bool withFallback)
{
    PlayerClient* player = localPlayer();
    return player ? player->getActionTarget(withFallback) : nullptr;
}

} // namespace

bool UIItemSlot::relationsAllow() const
{
    // Slots outside Loot, slots without checkRelations and empty slots pass untested. Once there
    // is an item to judge, a missing target, client or covenant refuses it. The treaty is the one
    // the target's covenant holds towards the player's.
    if (!checkRelations || firstIndex != InventoryGroupIndexLoot)
        return true;
    const ItemClient* item = getItem();
    if (!item)
        return true;
    EntityClient* target = actionTarget(true);
    if (!target || !gClient)
        return false;
    CovenantBase* covenant = covenantAt(target->getCovenantIndex());
    if (!covenant)
        return false;
    return isPactForGoods(covenant->getTreaty(gClient->getPlayerCovenantIndex()), item->isWeapon());
}

bool UIItemSlot::targetIsVendor(bool guard) const
{
    const EntityClient* target = actionTarget(true);
    return target && (guard ? target->isGuardVendor : target->isVendor);
}

bool UIItemSlot::isGambleSlot() const
{
    const EntityClient* target = actionTarget(true);
    // Places 22 and 23 are never gamble slots, whoever the target is. Elsewhere a gambler always
    // counts, while an ordinary vendor counts only as long as the Gambling vendor mode is on.
    if (!target || secondIndex == 22 || secondIndex == 23)
        return false;
    const bool gambling = gGameClient && gGameClient->vendorModes.isOn(VendorModes::Gambling);
    return target->isGambler || (target->isVendor && gambling);
}

bool UIItemSlot::isUngambleable() const
{
    // Applies to vendors only: a target that is a gambler but not also a vendor gives false here.
    // An empty slot is not ungambleable either.
    if (firstIndex != InventoryGroupIndexLoot || !isGambleSlot() || !targetIsVendor(false))
        return false;
    const ItemClient* item = getItem();
    return item && !item->getModifiersAllowed();
}

bool UIItemSlot::canPlace(const ItemClient* item) const
{
    EntityClient* owner = localPlayer();
    EntityClient* target = actionTarget(true);
    // Goods put into a Loot slot go to the NPC being dealt with, so the item's test runs against
    // that NPC instead of the player. With any other target the player stays the owner.
    if (firstIndex == InventoryGroupIndexLoot && target && target->isNpc)
        owner = target;
    if (!owner)
        return false;
    // No item always fits once there is an owner; the owner test comes first, so without one even
    // an empty hand is refused.
    if (!item)
        return true;
    return item->canPlaceInSlot(getEffectiveSlotType(), owner, firstIndex, secondIndex, target);
}

UIItemSlot* UIItemSlot::getHeldSlot()
{
    // Null when nothing is held and also when the held widget is of another kind, so callers need
    // only one test.
    return gUISystem ? dynamic_cast<UIItemSlot*>(gUISystem->getHeldWidget()) : nullptr;
}

bool UIItemSlot::acceptsHeldItem() const
{
    const int group = firstIndex;
    bool eligible = group == InventoryGroupIndexMain || group == InventoryGroupIndexEquipment ||
                    group == InventoryGroupIndexHouse || group == InventoryGroupIndexBookshelf;
    // Loot slots are judged by their slot type: only those for worn or wielded pieces and bags
    // qualify, so general loot slots do not respond to a held item.
    if (group == InventoryGroupIndexLoot)
        switch (thirdIndex) {
        case ItemSlotTypeChest:
        case ItemSlotTypeHands:
        case ItemSlotTypeLegs:
        case ItemSlotTypeFeet:
        case ItemSlotTypeHandPrimary:
        case ItemSlotTypeHandSecondary:
        case ItemSlotTypeBag:
            eligible = true;
            break;
        default:
            break;
        }
    if (!eligible || !isFullDisplay())
        return false;
    const UIItemSlot* held = getHeldSlot();
    const ItemClient* item = held ? held->getItem() : nullptr;
    if (!item || !item->fitsSlotType(getEffectiveSlotType()))
        return false;
    const PlayerClient* player = localPlayer();
    // Without a character class there is no class rule to apply, so the slot type match alone
    // decides.
    if (!player || !player->characterClass)
        return true;
    return player->characterClass->canUseEquipSlot(group, secondIndex, item);
}

bool UIItemSlot::isForeignItem() const
{
    if (covenantTechSlot)
        return true;
    const EntityClient* target = actionTarget(true);
    if (!target || !gClient)
        return false;
    // Another player's goods are foreign whatever the covenant. Otherwise the covenants decide:
    // with the player in covenant 1, a target in covenant 3 is foreign, one in covenant 1 is not,
    // and one with -1, no covenant, is not.
    if (gClient->isHumanPlayerEntity(target->getEntityNumber()))
        return true;
    const int covenant = target->getCovenantIndex();
    return covenant != -1 && covenant != gClient->getPlayerCovenantIndex();
}

bool UIItemSlot::isShelvedTome() const
{
    const ItemClient* item = getItem();
    const PlayerClient* player = localPlayer();
    // forcedItemSlot is the tome's fixed place on the bookshelf, -1 for none. The test below only
    // asks whether that place is filled, not whether the same tome fills it.
    if (!item || !player || item->itemType != ItemTypeTome || item->forcedItemSlot == -1)
        return false;
    return player->getItem(InventoryGroupIndexBookshelf, item->forcedItemSlot) != nullptr;
}

// ---- Slot operations ----

void UIItemSlot::getSlotRef(int& kind, int& first, int& second)
{
    kind = ItemContent;
    first = firstIndex;
    second = secondIndex;
}

void UIItemSlot::setSlotRef(int first, int second)
{
    // Both indices must be set before getItem, which reads them. kindEntry then remembers the kind
    // of item found there, or null for an empty place, for findReplacement to search by.
    firstIndex = first;
    secondIndex = second;
    const ItemClient* item = getItem();
    kindEntry = item ? item->getDatabaseEntry() : nullptr;
}

void UIItemSlot::clearSlotRef()
{
    // kindEntry is left alone, so the slot still knows its kind and findReplacement can point it
    // at another item of that kind.
    firstIndex = InventoryGroupIndexMain;
    secondIndex = -1;
}

int UIItemSlot::getSlotDatabaseIndex()
{
    return kindEntry ? kindEntry->getId() : -1;
}

void UIItemSlot::setSlotDatabaseIndex(int id)
{
    // An id of -1, or a missing database, keeps the present kind rather than clearing it.
    if (id != -1 && gDatabase)
        kindEntry = gDatabase->getEntry(id);
}

bool UIItemSlot::findReplacement(bool allowSearch)
{
    // If the slot still shows its kind, nothing moves, even when other stacks exist. Only then,
    // and only if allowed, are Main to Bag4 searched in group and slot order; the first match
    // repoints the slot itself, and on failure its indices stay as they were.
    const ItemClient* item = getItem();
    if (item && item->getDatabaseEntry() == kindEntry)
        return true;
    PlayerClient* player = localPlayer();
    if (!allowSearch || !player || !kindEntry)
        return false;
    for (int group = InventoryGroupIndexMain; group <= InventoryGroupIndexBag4; ++group)
        for (int slot = 0; slot < player->getInventorySize(group); ++slot) {
            const ItemBase* found = player->getItem(group, slot);
            if (found && found->getDatabaseEntry() == kindEntry) {
                firstIndex = group;
                secondIndex = slot;
                return true;
            }
        }
    return false;
}

bool UIItemSlot::canRepeat()
{
    const ItemClient* item = getItem();
    return item && item->isWeapon();
}

bool UIItemSlot::allowedToFindReplacement()
{
    // Only kinds that stack are replaced. A missing MaxStack reads as 0 and a value of 1 means
    // single items, so both give false.
    return kindEntry && kindEntry->getInt("MaxStack", 0) > 1;
}

String UIItemSlot::getHelpTopic()
{
    const ItemClient* item = getItem();
    return item ? item->textFile : String();
}

// ---- Each frame ----

String UIItemSlot::getIconName() const
{
    const ItemClient* item = getItem();
    if (!item)
        return String();
    // While gambling at a vendor, a set or unique item shows its base item's texture, so the icon
    // does not give away what it is. Without a base entry or a texture name there, the item's own
    // texture is used.
    if (firstIndex == InventoryGroupIndexLoot && targetIsVendor(false) && isGambleSlot() && item->isSetOrUnique())
        if (DatabaseEntry* base = item->getBaseItemEntry(false)) {
            const String hidden = base->getString("TextureName");
            if (!hidden.empty())
                return hidden;
        }
    return item->textureName;
}

void UIItemSlot::refreshIcon()
{
    // A dragged item that changed is no longer what the drag carries.
    if (gUISystem && gUISystem->getHeldWidget() == this)
        gUISystem->clearHeldWidget(this);
    if (const ItemClient* item = getItem()) {
        // Recording the entry is what keeps update from refreshing again on each frame.
        lastEntry = item->getDatabaseEntry();
        setTexture(getIconName());
        settings.color = item->color;
        return;
    }
    // An empty slot prefers the menu file's background, even with hideIfEmpty; only without one
    // does hideIfEmpty choose between no texture and plain black.
    if (!backgroundTextureName.empty())
        setTexture(backgroundTextureName);
    else if (hideIfEmpty)
        clearTexture();
    else
        setTexture("Textures/black.tga");
    settings.color = baseColor;
    lastEntry = nullptr;
}

void UIItemSlot::update(float elapsedSeconds)
{
    // The base update runs for each slot, even one with no place, which skips all the rest.
    UIWidget::update(elapsedSeconds);
    if (secondIndex == -1)
        return;
    const ItemClient* item = getItem();
    // Entries are compared, not item pointers, so the refresh runs when an item comes, goes or
    // changes kind, but not when another item of the same kind takes its place. An empty slot
    // compares as null, matching what refreshIcon stores for it.
    if ((item ? item->getDatabaseEntry() : nullptr) != lastEntry)
        refreshIcon();
    if (item)
        updateReadyNotice(*item);
    if (useDataFromHull)
        updateHullLayout();
}

void UIItemSlot::updateReadyNotice(const ItemClient& item)
{
    PlayerClient* player = localPlayer();
    if (!item.showSkillHint || !notifyWhenReady || !player)
        return;
    // An item with a timer of its own is followed through the player's timer, others through their
    // reuse percentage. The scales differ, but 0 means ready in both, and only that is tested.
    const float left = item.itemTimerTime > 0.0f ? player->getTimerTimeLeft(item.itemTimer)
                                                 : item.getReuseTimePercent();
    bool ready = left <= 0.0f;
    // A skill also needs its power. With the timer at 0, a cost of 50 and 40 power the slot is not
    // ready; once power reaches 50 it is.
    if (const SkillClient* skill = item.getOnUseSkill())
        ready = ready && skill->getPowerNeeded() <= player->getStat(StatPower);
    // The hint comes only on the change from not ready to ready. Without wasReady it would be
    // added again on each frame the item stays usable.
    if (ready && !wasReady)
        player->addHint(this);
    wasReady = ready;
}

void UIItemSlot::updateHullLayout()
{
    PlayerClient* player = localPlayer();
    // Equipment slots follow the player's hull and Loot slots that of the player's target. Slots
    // of other groups have no owner, so their visibility and position stay as they were.
    EntityClient* owner = nullptr;
    if (firstIndex == InventoryGroupIndexEquipment)
        owner = player;
    else if (firstIndex == InventoryGroupIndexLoot && player)
        owner = player->getTarget(false);
    const Hull* hull = owner ? owner->hull : nullptr;
    if (!hull)
        return;
    const CharacterClass* characterClass = owner->getCharacterClass();
    // The place must exist on the hull, and the class, if there is one, must be able to use it.
    // The null item asks about the place itself rather than about a certain item.
    bool show = hull->hasEquipLocation(firstIndex, secondIndex) &&
                (!characterClass || characterClass->canUseEquipSlot(firstIndex, secondIndex, nullptr));
    // In no-life mode the player's own crew places are hidden as well, told by the Crew flag of
    // the class's entry for the place; a place without an entry stays visible.
    if (show && player && player->isNoLifeMode() && player->characterClass &&
        firstIndex == InventoryGroupIndexEquipment) {
        const DatabaseEntry* entry = player->characterClass->getRaceSpecificEquipEntry(firstIndex, secondIndex);
        if (entry && entry->getBool("Crew"))
            show = false;
    }
    setShown(show);
    // The hull's position is set even for a hidden slot, so it is already in place when it is
    // shown again.
    settings.position = hull->getSlotPosition(firstIndex, secondIndex);
}
