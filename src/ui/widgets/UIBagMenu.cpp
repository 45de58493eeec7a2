/*
 * Fits a bag menu to the bag that currently fills its place. The bag's size picks a template name,
 * the template's widgets are copied in, and the item slots among them are pointed at this menu's
 * group. This happens on showing and again on each visible update, so a swapped bag changes the
 * layout while the menu is open, and a removed one closes it.
 */
#include "ui/widgets/UIBagMenu.h"

#include "client/items/InventoryClient.h"
#include "client/player/PlayerClient.h"
#include "core/Tokenizer.h"
#include "rules/GameEnums.h"
#include "shared/items/ItemBase.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"
#include "ui/widgets/UIItemSlot.h"

void UIBagMenu::parseKeyword(const String& keyword, Tokenizer& tokens)
{
    if (keyword.compareNoCase("group") == 0) {
        bagGroup = inventoryGroupIndexNameToNum(tokens.readString(false));
        // Handles slots that are already in the menu when the group is read; slots copied in later
        // are pointed by applyTemplate.
        pointSlotsAtBag();
    } else if (keyword.compareNoCase("bagTemplate") == 0) {
        templateSizes.push_back(tokens.readInt(false));
        templateNames.push_back(tokens.readString(false));
    } else {
        UIMenu::parseKeyword(keyword, tokens);
    }
}

int UIBagMenu::getBagSize() const
{
    const PlayerClient* player = PlayerClient::getLocal();
    if (!player)
        return 0;
    // A group in neither bag range reads slot 0 of the main group. Within a range the slot counts
    // from the range's first bag, so InventoryGroupIndexLootBag1 gives slot 0 of the loot group.
    int group = InventoryGroupIndexMain;
    int slot = 0;
    if (bagGroup >= InventoryGroupIndexBag1 && bagGroup <= InventoryGroupIndexBag4) {
        slot = bagGroup - InventoryGroupIndexBag1;
    } else if (bagGroup >= InventoryGroupIndexLootBag1 && bagGroup <= InventoryGroupIndexLootBag8) {
        group = InventoryGroupIndexLoot;
        slot = bagGroup - InventoryGroupIndexLootBag1;
    }
    const ItemBase* bag = player->getClientInventory()->getItem(group, slot);
    return bag ? bag->size : 0;
}

void UIBagMenu::applyTemplate(int size)
{
    String wanted;
    for (size_t i = 0; i < templateSizes.size(); ++i)
        if (templateSizes[i] == size) {
            wanted = templateNames[i];
            break;
        }
    // Makes the call cheap enough for every update: widgets are replaced only when the template
    // name changes, so two sizes sharing a template cause no copying.
    if (wanted == currentTemplate)
        return;
    currentTemplate = wanted;
    UIMenu* source = gUISystem ? gUISystem->findMenu(wanted) : nullptr;
    if (!source || source == this)
        return;
    // The widgets about to go may be held, highlighted or focused.
    gUISystem->focus.forget(getWidgets());
    copyWidgetsFrom(source);
    setSize(source->getSize());
    // The copied slots still carry the template's group until this call.
    pointSlotsAtBag();
}

void UIBagMenu::pointSlotsAtBag()
{
    for (UIWidget* widget : getWidgets())
        if (auto* slot = dynamic_cast<UIItemSlot*>(widget)) {
            slot->setInventory(bagGroup);
            slot->setItemSlotType(ItemSlotTypeGeneral);
        }
}

void UIBagMenu::showSlotsBelow(int size)
{
    for (UIWidget* widget : getWidgets())
        if (auto* slot = dynamic_cast<UIItemSlot*>(widget))
            slot->setShown(slot->getSlotIndex() < size);
}

void UIBagMenu::specificProcessShow(bool firstTime)
{
    (void)firstTime;
    const int size = getBagSize();
    applyTemplate(size);
    if (!gUISystem)
        return;
    if (size <= 0)
        gUISystem->popMenu(this);
    else
        gUISystem->addSideStackMenu(this);
}

void UIBagMenu::update(float elapsedSeconds)
{
    UIMenu::update(elapsedSeconds);
    if (!isVisible())
        return;
    const int size = getBagSize();
    if (size == 0) {
        if (gUISystem)
            gUISystem->popMenu(this);
        return;
    }
    applyTemplate(size);
    // Runs after applyTemplate so that freshly copied slots are covered too. For size 6, slots 0
    // to 5 show and the rest hide.
    showSlotsBelow(size);
}

void UIBagMenu::specificProcessHide()
{
    if (gUISystem)
        gUISystem->removeSideStackMenu(this);
}
