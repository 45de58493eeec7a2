// The item slot's picture (the icon under its stack of overlays) and its
// tool-tip. Everything is read again from the item at each draw; nothing is
// kept between frames but the icon, which changes with the kind of item.
#include <cmath>

#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerTooltipViewer.h"
#include "client/skills/SkillClient.h"
#include "core/Color.h"
#include "render/Draw2D.h"
#include "render/GraphicsRenderer.h"
#include "render/StandardResources.h"
#include "render/TextDrawing.h"
#include "rules/CharacterClass.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "rules/Systems.h"
#include "shared/items/InventoryBase.h"
#include "shared/items/TooltipViewer.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIItemSlot.h"

namespace {

// Standard texture kinds.
const int kindQuestCompleted = 13;
const int kindBetterItem = 14;
const int kindUnmetRequirements = 20;
const int kindOpenBag = 21;
// Standard font kinds (the same numbering).
const int smallFontKind = 2;
const int defaultFontKind = 3;

// The fallback serves while no palette exists, so drawing does not depend on its being loaded.
Color paletteOr(int index, const Color& fallback)
{
    return paletteExists() ? getPaletteColor(index) : fallback;
}

Color white()
{
    return paletteOr(0, Color(1.0f, 1.0f, 1.0f));
}

// The rarity's overlay: a standard texture kind, 0 for none.
int rarityOverlayKind(int rarity)
{
    // Common and uncommon share an overlay, as do rare and very rare. A rarity not listed gives 0,
    // which draw() takes as nothing to draw.
    switch (rarity) {
    case ItemRarityCommon:
    case ItemRarityUncommon:
        return 15;
    case ItemRarityRare:
    case ItemRarityVeryRare:
        return 16;
    case ItemRarityUnique:
        return 17;
    case ItemRarityArtifact:
        return 18;
    case ItemRarityLegendary:
        return 19;
    default:
        return 0;
    }
}

// Serves item types and slot types alike: the caller passes the heavy value of its own
// enumeration, and the next two values must be the other two component kinds. Changing the order
// of either enumeration would mix up the colours. The colour is left alone when the result is
// false.
bool componentOutlineColor(int kind, int heavy, Color& color)
{
    if (kind == heavy)
        color = Color(0.929f, 0.337f, 0.188f);
    else if (kind == heavy + 1)
        color = Color(0.969f, 0.914f, 0.0f);
    else if (kind == heavy + 2)
        color = Color(0.0f, 0.969f, 0.22f);
    else
        return false;
    return true;
}

// Used by draw() to keep the unmet-requirements mark off cargo that can be neither used nor set
// into a socket. The list matches the one in isEquippableFromBag in UIItemSlotActions.cpp.
bool isCargoOnlyType(int type)
{
    switch (type) {
    case ItemTypeTome:
    case ItemTypeRelic:
    case ItemTypeQuestStart:
    case ItemTypeFood:
    case ItemTypeDrink:
    case ItemTypePotion:
    case ItemTypeTechnology:
    case ItemTypeOther:
        return true;
    default:
        return false;
    }
}

// False without a UI system, so whatever waits for the blink is then not drawn.
bool blinkOn()
{
    return gUISystem && gUISystem->isBlinkOn(0.5f);
}

// The held widget is an item slot with an item.
bool isDragging()
{
    const UIItemSlot* held = UIItemSlot::getHeldSlot();
    return held && held->getItem();
}

} // namespace

void UIItemSlot::drawQuad(int texture, float alpha) const
{
    GraphicsRenderer* renderer = graphicsRenderer();
    // A texture the menu did not supply is skipped here, so most callers can ask for an overlay
    // without testing its handle.
    if (!renderer || textures[texture].isEmpty())
        return;
    const Vector2 p = getScreenPosition(false);
    const Vector2 s = getSize();
    renderer->draw2D().draw2DQuad(textures[texture], p.x, p.y, p.x + s.x, p.y + s.y, white(), alpha, false,
                                  false, false, false);
}

void UIItemSlot::drawOutline(const Color& color) const
{
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    const Vector2 p = getScreenPosition(false);
    const Vector2 s = getSize();
    renderer->draw2D().draw2DQuad(textures[ItemOutline], p.x, p.y, p.x + s.x, p.y + s.y, color, 1.0f, false,
                                  false, false, false);
}

// placement: 0 the lower-right corner, 1 centred at the bottom, 2 centred.
void UIItemSlot::drawCornerText(const String& text, int fontKind, int placement)
{
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    const ResourceHandle* font = renderer->standardResources().getStandardTexture(fontKind);
    if (!font || font->isEmpty())
        return;
    TextDrawing& drawing = renderer->textDrawing();
    float width = 0.0f, height = 0.0f;
    drawing.getTextSize(*font, text, width, height);
    const Vector2 p = getScreenPosition(false);
    const Vector2 s = getSize();
    // Starts out centred both ways and is then corrected for the other placements. Text 10 wide in
    // a slot 32 wide begins 11 from the left edge.
    Vector2 at(p.x + (s.x - width) * 0.5f, p.y + (s.y - height) * 0.5f);
    // Text of 10 by 12 in a slot of 32 by 32 starts at 21, 22. Its box thus ends 1 short of the
    // right edge and 2 below the bottom edge.
    if (placement == 0)
        at = Vector2(p.x + s.x - width - 1.0f, p.y + s.y - height + 2.0f);
    else if (placement == 1)
        at.y = p.y + s.y - height;
    const Color colour = white();
    drawing.drawText(*font, text, at.x, at.y, colour, true, 1.0f, 0.0f);
    if (placement == 0)
        drawing.drawText(*font, text, at.x, at.y, colour, false, 1.0f, 0.0f);
}

void UIItemSlot::drawStackCount(const ItemClient& item)
{
    // Tests the possible stack, not the present one, so a single piece of a stackable item shows a
    // 1.
    if (item.maxStack <= 1)
        return;
    settings.textAlignment = TextCenter;
    drawCornerText(formatString("%d", item.stackCount), defaultFontKind, 0);
}

void UIItemSlot::drawBagFill(const ItemClient& item)
{
    PlayerClient* player = PlayerClient::getLocal();
    const int bag = getContainerGroup();
    if (getEffectiveSlotType() != ItemSlotTypeBag || bag < 0 || !player)
        return;
    (void)item;
    const InventoryBase* inventory = player->getClientInventory();
    // Taken places and size of the bag, such as 3/8. This is the same count that bagHasRoomFor
    // compares when something is dropped on the slot.
    drawCornerText(formatString("%d/%d", inventory->countItems(bag), inventory->getInventorySize(bag)),
                   defaultFontKind, 1);
}

void UIItemSlot::drawTechVersion(const ItemClient& item)
{
    // An item still waiting for identification does not show its version, so the icon gives
    // nothing away.
    if (item.techVersion <= 0 || !item.showTechVersionOnIcon || (item.needsIdentification() && !item.isIdentified()))
        return;
    drawCornerText(LocalizationSystem::getRomanNumeral(item.techVersion), smallFontKind, 2);
}

void UIItemSlot::drawDropHighlight()
{
    const UIItemSlot* held = getHeldSlot();
    const ItemClient* item = held ? held->getItem() : nullptr;
    if (!item || !acceptsHeldItem())
        return;
    // A forced slot of -1 means the item is not tied to one place. Otherwise only the slot with
    // that index lights up, even if others of the same kind would accept the item.
    if (item->forcedItemSlot != -1 && item->forcedItemSlot != secondIndex)
        return;
    // acceptsHeldItem decides whether the slot is marked at all, canPlace which of the two marks
    // it gets. A slot can thus take part in the drag and still show the bad highlight.
    drawQuad(canPlace(item) ? EquipmentSlotHighlight : EquipmentSlotHighlightBad, 1.0f);
}

void UIItemSlot::drawOutlines(const ItemClient* item)
{
    // dropRule marks the cases that go on to the blinking drop marks at the end: an empty slot
    // during a drag, and a filled one during a drag while component outlines are switched off.
    const UISettings* ui = gUISystem ? &gUISystem->settings : nullptr;
    const bool dragging = isDragging();
    bool dropRule = false;
    if (!item) {
        if (!dragging)
            return;
        dropRule = true;
    } else if (ui && ui->showItemSlotOutlines) {
        Color colour;
        // During a drag a slot that accepts the held item loses its outline in the off half of the
        // blink, and so it flashes. The other slots keep a steady outline.
        const bool quiet = dragging && acceptsHeldItem() && !blinkOn();
        if (!quiet && componentOutlineColor(item->itemType, ItemTypeHeavy, colour))
            drawOutline(colour);
        // Leaves even when no outline was drawn, so with this setting on a filled slot gets
        // neither the drop highlight nor a rarity outline.
        return;
    } else if (dragging) {
        dropRule = true;
    } else if (ui && ui->showItemRarityOutlines && !isGambleSlot() && gGameRules) {
        drawOutline(getPaletteColor(gGameRules->getItemRarityColorType(item->rarity)));
        return;
    }
    if (!dropRule)
        return;
    Color colour;
    // A slot for a component kind flashes in the colour of that kind and never gets the good or
    // bad highlight, which is left to the other slots.
    if (componentOutlineColor(getEffectiveSlotType(), ItemSlotTypeHeavy, colour)) {
        if (acceptsHeldItem() && blinkOn())
            drawOutline(colour);
    } else if (blinkOn()) {
        drawDropHighlight();
    }
}

void UIItemSlot::draw()
{
    if (!isVisible(false))
        return;
    GraphicsRenderer* renderer = graphicsRenderer();
    ItemClient* item = getItem();
    // 1. A title in place of the picture.
    if (titleOnly) {
        // An empty slot draws nothing at all in this mode. Otherwise three lines, 10 units apart,
        // give the title, the item's level and its name.
        if (item) {
            const Vector2 p = getScreenPosition(false);
            const bool shadow = settings.useTextBackdrop;
            drawText(p, titleName, settings.color, shadow, 0.0f);
            drawText(p + Vector2(0.0f, 10.0f), LocalizationSystem::makeKey("TechLevelFormat", "%d", item->level),
                     settings.color, shadow, 0.0f);
            drawText(p + Vector2(0.0f, 20.0f), item->getDisplayName(true, false), settings.color, shadow, 0.0f);
        }
        return;
    }
    // 2. The icon, or the background for what is classified or hidden.
    const bool ungambleable = isUngambleable();
    const bool available = relationsAllow() && !ungambleable;
    if (available) {
        UIWidget::draw();
    } else {
        // The background takes the icon's place for this one draw. refreshIcon() has to follow, or
        // the background would stay behind as the slot's texture.
        setTexture(backgroundTextureName);
        UIWidget::draw();
        refreshIcon();
        // An item that cannot be gambled for must look like an empty place, so the overlays are
        // left out. A classified slot goes on, and the tests of available below hold back some of
        // its marks.
        if (ungambleable)
            return;
    }
    if (!renderer)
        return;
    PlayerClient* player = PlayerClient::getLocal();
    const Vector2 p = getScreenPosition(false);
    const Vector2 s = getSize();
    Draw2D& flat = renderer->draw2D();
    StandardResources& standard = renderer->standardResources();
    // 3. The cooldown sweep.
    if (item) {
        // The item's own timer comes first, then the timer kept by the player under itemTimer,
        // then the reuse time. With 3 of 12 seconds left the fraction is 0.25. The totals are
        // tested above zero before they divide.
        float fraction = 0.0f;
        if (item->getTimerTimeLeft() > 0.0f && item->getTimerTotalTime() > 0.0f)
            fraction = item->getTimerTimeLeft() / item->getTimerTotalTime();
        else if (item->itemTimerTime > 0.0f && player)
            fraction = player->getTimerTimeLeft(item->itemTimer) / item->itemTimerTime;
        else
            fraction = item->getReuseTimePercent();
        if (fraction > 0.0f && !textures[BlackTexture].isEmpty())
            flat.drawPieQuad(textures[BlackTexture], p.x, p.y, s.x, s.y, paletteOr(10, Color()), 0.75f, fraction);
    }
    // 4.
    if (!player)
        return;
    // A standard texture that is missing is passed over, so the marks below need no test of their
    // own.
    auto standardQuad = [&](int kind, float x1, float y1, float x2, float y2, const Color& colour, float alpha) {
        if (ResourceHandle* texture = standard.getStandardTexture(kind))
            flat.draw2DQuad(*texture, x1, y1, x2, y2, colour, alpha, false, false, false, false);
    };
    if (item) {
        // 5. Requirements not met; a use that needs more power than there is.
        if (available && !item->meetsRequirements(player, false)) {
            // Covers the lower left quarter: in a slot of 32 by 32 from 0, 16 to 16, 32. The quest
            // and better-item marks use the lower right quarter, so they can appear beside it.
            if (!isCargoOnlyType(item->itemType) || item->isUsable() || item->fitsIntoSocket)
                standardQuad(kindUnmetRequirements, p.x, p.y + s.y * 0.5f, p.x + s.x * 0.5f, p.y + s.y, white(), 1.0f);
        } else if (!isFullDisplay()) {
            const SkillClient* skill = item->getOnUseSkill();
            // Power exactly equal to the need is enough, so no tint is drawn then. The tint lies
            // over the whole slot at a quarter of full strength.
            if (skill && skill->getPowerNeeded() > player->getStat(StatPower) && !textures[WhiteTexture].isEmpty())
                flat.draw2DQuad(textures[WhiteTexture], p.x, p.y, p.x + s.x, p.y + s.y, paletteOr(148, Color()),
                                0.25f, false, false, false, false);
        }
        // 6. A bag whose menu is open.
        if (item->isBag() && player->isContainerOpen(firstIndex, secondIndex))
            standardQuad(kindOpenBag, p.x, p.y, p.x + s.x, p.y + s.y, white(), 1.0f);
        // 7.
        drawStackCount(*item);
        // Called for every item; the method itself returns unless the slot is a bag slot that
        // holds a bag.
        drawBagFill(*item);
        drawTechVersion(*item);
        // 8. Wear and crew.
        if (item->isBroken())
            drawQuad(BrokenItem, 0.6f);
        else if (item->isDurabilityLow())
            drawQuad(AlmostBrokenItem, 0.6f);
        // A chain of its own, so a crew mark can lie over a wear mark. A leaving crew hides the
        // unhappy mark.
        if (item->isCrewLeaving())
            drawQuad(CrewLeft, 1.0f);
        else if (item->isCrewUnhappy())
            drawQuad(UnhappyCrew, 1.0f);
    }
    // 9. The foreground, a unit larger on every side.
    if (!textures[ForegroundTexture].isEmpty())
        flat.draw2DQuad(textures[ForegroundTexture], p.x - 1.0f, p.y - 1.0f, p.x + s.x + 1.0f, p.y + s.y + 1.0f,
                        white(), 1.0f, false, false, false, false);
    if (item) {
        // 10. - 12. Sockets, the component kind, identification.
        if (item->emptySocketCount > 0)
            drawQuad(Socket, 1.0f);
        if (item->itemType == ItemTypeHeavy && !textures[HeavySlot].isEmpty())
            drawQuad(HeavySlot, 1.0f);
        else if (item->itemType == ItemTypeMedium && !textures[MediumSlot].isEmpty())
            drawQuad(MediumSlot, 1.0f);
        else if (item->itemType == ItemTypeLight && !textures[LightSlot].isEmpty())
            drawQuad(LightSlot, 1.0f);
        // Goods on a gamble vendor are not marked as unidentified.
        const bool gambleGoods = isGambleSlot() && firstIndex == InventoryGroupIndexLoot && targetIsVendor(false);
        if (item->needsIdentification() && !item->isIdentified() && !gambleGoods)
            drawQuad(UnidentifiedItem, 1.0f);
        // 13. Wanted by a quest, else better than what is fitted.
        const bool byPrice = gUISystem && gUISystem->variables.getCompareItemPriceForBetterThan();
        // Both marks use the same quarter, so the quest mark wins. The comparison is limited to
        // groups after the equipment, to identified items and to slots that are neither classified
        // nor for gambling.
        if (gGameClient && gGameClient->isItemNeededByQuest(item))
            standardQuad(kindQuestCompleted, p.x + s.x * 0.5f, p.y + s.y * 0.5f, p.x + s.x, p.y + s.y, white(), 1.0f);
        else if (firstIndex > InventoryGroupIndexEquipment && item->isIdentified() && !isGambleSlot() && available &&
                 player->isBetterThanEquipped(item, byPrice))
            standardQuad(kindBetterItem, p.x + s.x * 0.5f, p.y + s.y * 0.5f, p.x + s.x, p.y + s.y, white(), 1.0f);
        // 14. What boarding has cost.
        const int most = item->getMaxDurability();
        // The test for zero protects the division below. It also means that an item without a
        // maximum durability shows no Boarding overlay.
        if (item->canBoard() && most != 0 && !textures[WhiteTexture].isEmpty()) {
            // The red part grows upward from the bottom as durability is lost. With 90 of 120
            // left, kept is 0.75, and in a slot 32 high the red covers 24 to 32.
            const float kept = static_cast<float>(item->durability) / static_cast<float>(most);
            flat.draw2DQuad(textures[WhiteTexture], p.x, p.y + s.y * kept, p.x + s.x, p.y + s.y,
                            paletteOr(1, Color(1.0f, 0.0f, 0.0f)), 0.5f, false, false, false, false);
            if (item->isBoarding())
                drawQuad(Boarding, 1.0f);
        }
    }
    // 15. Outlines.
    drawOutlines(item);
    // 16. The rarity overlay.
    if (item)
        if (int kind = rarityOverlayKind(item->rarity))
            standardQuad(kind, p.x, p.y, p.x + s.x, p.y + s.y, white(), 1.0f);
}

// ---- Tool-tip ----

bool UIItemSlot::getHighlightInfo(int x, int y, String& text, String& secondText)
{
    PlayerClient* player = PlayerClient::getLocal();
    if (!player)
        return false;
    // Comes before the item is even looked up, so the tip is the same whether the slot is filled
    // or empty.
    if (!relationsAllow()) {
        text += "^c005$$ComponentStatusClassified$$^c145";
        return true;
    }
    if (titleOnly)
        return false;
    ItemClient* item = getItem();
    const bool vendorGoods = isVendorGoods(false);
    // Matches draw(), which shows such an item as an empty place: a tip would reveal it.
    if (item && isGambleSlot() && vendorGoods && !item->getModifiersAllowed())
        return false;
    if (item) {
        TooltipFlags flags;
        flags.buy = vendorGoods;
        flags.gamble = isGambleSlot();
        flags.repurchase = repurchaseSlot;
        flags.trading = targetIsVendor(false);
        flags.tomeOnShelf = isShelvedTome();
        flags.notOwn = isForeignItem();
        flags.hints = gUISystem && gUISystem->variables.getShowSimpleTips();
        // Kept because it is needed again below, where true also proves that gGameClient is not
        // null.
        const bool questNeeds = gGameClient && gGameClient->isItemNeededByQuest(item);
        flags.questItem = questNeeds;
        // The person a quest brings the item to pays its whole value.
        flags.fullValue = gGameClient && gGameClient->isQuestItemFor(item, player->getTarget(false));
        if (gGameClient) {
            const VendorModes& modes = gGameClient->vendorModes;
            flags.showReducePowerLoad = modes.isOn(VendorModes::ReduceItemPowerLoad);
            flags.showIncreaseDurability = modes.isOn(VendorModes::IncreaseItemDurability);
            flags.showCustomOrder = modes.isOn(VendorModes::CustomOrder);
            flags.showEnhance = modes.isOn(VendorModes::EnhanceItem);
        }
        PlayerTooltipViewer viewer(*player);
        item->buildTooltip(&viewer, nullptr, flags, text);
        // The hints depend on properties the player is not meant to know yet, so unidentified
        // items give none.
        if (item->isIdentified()) {
            if (item->getStatChange(StatItemsChance) > 0 || item->getStatChange(StatMagicChance) > 0)
                player->showHint("FindCombatPercents", false);
            if (item->ego)
                player->showHint("EgoItems", false);
            if (item->crystal || item->obsidian)
                player->showHint("FragileItems", false);
        }
        // The colour code opened here is closed below even if no time is left, so that the text
        // that follows does not take on the colour.
        if (item->itemTimerTime > 0.0f) {
            text += "^c001";
            // Rounded up, so 0.2 seconds left still reads as 1 and the line disappears only when
            // the timer has run out.
            const int seconds = static_cast<int>(std::ceil(player->getTimerTimeLeft(item->itemTimer)));
            if (seconds > 0) {
                const String ending = gLocalizationSystem ? gLocalizationSystem->getPluralEnding(seconds) : String();
                text += "\n" + LocalizationSystem::makeKey("CantUseForXSeconds", "%d %s", seconds, ending.c_str());
            }
            text += "^c145";
        }
        if (questNeeds) {
            text += "\n\n";
            gGameClient->appendQuestNeedText(item, "XPlanetInYNeedsItem", player->getPosition().level, text);
        }
        // The comparison goes into the second text. Items in the equipment and house groups get
        // none.
        if (firstIndex != InventoryGroupIndexEquipment && firstIndex != InventoryGroupIndexHouse)
            player->getItemComparisonText(item, vendorGoods, repurchaseSlot, targetIsVendor(false), secondText);
        UIWidget::getHighlightInfo(x, y, text, secondText);
        return true;
    }
    // An empty place among the vendor's goods gets the widget's own text but reports false, and
    // the slot descriptions below are not used for it.
    if (vendorGoods) {
        UIWidget::getHighlightInfo(x, y, text, secondText);
        return false;
    }
    const CharacterClass* characterClass = player->characterClass;
    // A place the character's class closes for its race names the restriction instead of the
    // slot's kind. The text is replaced here, not added to.
    if (const DatabaseEntry* race =
            characterClass ? characterClass->getRaceSpecificEquipEntry(firstIndex, secondIndex) : nullptr) {
        text = formatString("$$%sRestriction$$", race->getName().c_str());
        return true;
    }
    const int type = getEffectiveSlotType();
    const bool simple = gUISystem && gUISystem->variables.getShowSimpleTips();
    // A general slot has nothing special to say, so it is described only when simple tips are on.
    if (type == ItemSlotTypeGeneral && !simple)
        return false;
    // True with the text left as the caller passed it: an empty loot place is not described by its
    // kind.
    if (firstIndex == InventoryGroupIndexLoot)
        return true;
    // The type's name becomes part of the key, so a type named X looks for the text XItemSlot.
    text = formatString("$$%sItemSlot$$", itemSlotTypeNumToName(type).c_str());
    return true;
}

bool UIItemSlot::getHelpIconTextures(int x, int y, ResourceHandle& first, ResourceHandle& second)
{
    (void)x, (void)y;
    PlayerClient* player = PlayerClient::getLocal();
    ItemClient* item = getItem();
    if (!player || !item)
        return false;
    // True with both handles untouched, so the icon of a classified item is not handed out.
    if (!relationsAllow())
        return true;
    first = settings.texture;
    // Finds the place where the item would be fitted, so that the icon of what is there can stand
    // beside it. If there is no such place, or no widget shows it, the second handle stays as the
    // caller passed it and the result is still true.
    const int location = player->chooseEquipSlot(item);
    if (location != EquipSlotNone && gUISystem)
        if (UIWidget* fitted = gUISystem->findSlotWidget(InventoryGroupIndexEquipment, location))
            second = fitted->settings.texture;
    return true;
}
