/*
 * Holds its own copy of an item or skill slot and mirrors it in the local player's record at
 * index. rebuild makes the copy from plain values, which come from a dragged widget in activate or
 * from the record in playerChanged; storeInPlayer writes them back. deleteContents is the one way
 * a copy is dropped, because other objects may still point at it. update first checks that the
 * contents still refer to something and only then lets a held hot key use them again.
 */
#include "ui/widgets/UIUseSlot.h"

#include "client/Client.h"
#include "client/Systems.h"
#include "client/game/GameClient.h"
#include "client/game/InterfaceSounds.h"
#include "client/player/PlayerClient.h"
#include "core/Color.h"
#include "core/Tokenizer.h"
#include "assets/Database.h"
#include "assets/Systems.h"
#include "render/Draw2D.h"
#include "render/GraphicsRenderer.h"
#include "render/StandardResources.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIItemSlot.h"
#include "ui/widgets/UISkillSlot.h"

namespace {

const int NoMouseButton = 99;

Color palette(int index)
{
    return paletteExists() ? getPaletteColor(index) : Color(1.0f, 1.0f, 1.0f);
}

void playUseSlotSound()
{
    if (gGameClient)
        gGameClient->playInterfaceSound(InterfaceSounds::UseSlot, -1, -1);
}

} // namespace

UIUseSlot::UIUseSlot()
{
    settings.canClick = true;
    settings.showHotKey = true;
    setClickButton(NoMouseButton);
    if (gGameRules)
        setFont(gGameRules->getFontName(FontTypeSmallDefault));
}

UIUseSlot::~UIUseSlot()
{
    // This clears the held widget only when there were contents, so the call below covers an empty
    // slot that is still held.
    deleteContents();
    if (gUISystem)
        gUISystem->clearHeldWidget(this);
}

bool UIUseSlot::parseParm(const String& keyword, Tokenizer& tokens)
{
    if (keyword.compareNoCase("index") == 0) {
        index = tokens.readInt(false);
        return false;
    }
    return parseBaseParm(keyword, tokens);
}

UIItemSlot* UIUseSlot::getUsedUpItem() const
{
    auto* item = dynamic_cast<UIItemSlot*>(contents.get());
    return item && item->getSlotIndex() == -1 ? item : nullptr;
}

UseSlotInfo UIUseSlot::getRecord() const
{
    UseSlotInfo record;
    if (contents) {
        contents->getSlotRef(record.kind, record.first, record.second);
        record.third = contents->getSlotDatabaseIndex();
        record.flag = contents->useSlotFlag;
    }
    return record;
}

void UIUseSlot::storeInPlayer()
{
    // With no local player nothing is recorded, though the slot keeps its copy.
    PlayerClient* player = PlayerClient::getLocal();
    if (!player)
        return;
    const UseSlotInfo record = getRecord();
    player->setUseSlot(index, record.kind, record.first, record.second, record.third, record.flag);
}

void UIUseSlot::deleteContents()
{
    if (!contents)
        return;
    // The player's hints and the UI system refer to the copy by pointer, so both must let go of it
    // before the reset below frees it.
    if (PlayerClient* player = PlayerClient::getLocal())
        player->removeHint(contents.get());
    if (gUISystem) {
        gUISystem->clearHeldWidget(this);
        gUISystem->clearHeldWidget(contents.get());
    }
    contents.reset();
}

void UIUseSlot::rebuild(int kind, int first, int second, int databaseIndex, bool addedNow, bool flag)
{
    // Done before the kind is looked at, so an empty or unknown kind leaves the slot empty.
    deleteContents();
    if (kind == UseSlotInfo::KindItem)
        contents = std::make_unique<UIItemSlot>();
    else if (kind == UseSlotInfo::KindSkill)
        contents = std::make_unique<UISkillSlot>();
    else
        return;
    contents->setSlotRef(first, second);
    contents->setSlotDatabaseIndex(databaseIndex);
    contents->fullDisplay = false;
    contents->notifyWhenReady = true;
    contents->useSlotFlag = flag;
    // With none of the kind left the kind's icon stays in view.
    if (kind == UseSlotInfo::KindItem && second == -1 && databaseIndex != -1 && gDatabase)
        if (DatabaseEntry* entry = gDatabase->getEntry(databaseIndex))
            contents->setTexture(entry->getString("TextureName"));
    contents->update(0.0f);
    contents->settings.parentWidget = this;
    // Only a fresh drop reports this; a copy remade from the player's record does not.
    if (addedNow)
        contents->addedToHotbar();
}

void UIUseSlot::playerChanged(bool)
{
    PlayerClient* player = PlayerClient::getLocal();
    if (!player)
        return;
    UseSlotInfo record;
    player->getUseSlot(index, record.kind, record.first, record.second, record.third, record.flag);
    // The record is only read here. A kind of KindEmpty passes through rebuild as well and clears
    // what the slot held.
    rebuild(record.kind, record.first, record.second, record.third, false, record.flag);
}

void UIUseSlot::clear()
{
    // Deleted first, because storeInPlayer then finds no contents and writes the empty record.
    deleteContents();
    storeInPlayer();
    playUseSlotSound();
}

void UIUseSlot::update(float elapsedSeconds)
{
    UIWidget::update(elapsedSeconds);
    if (contents) {
        // Slot 0 passes false whatever its contents allow, so it does not ask for a replacement.
        const bool holds = contents->findReplacement(index == 0 ? false : contents->allowedToFindReplacement());
        if (!holds) {
            contents->clearSlotRef();
            // Contents that may look for a replacement store what getRecord gives after the
            // reference is cleared; others have the empty record written directly. This test has
            // no exception for slot 0, unlike the one above. The return also skips the repeat for
            // this frame.
            if (contents->allowedToFindReplacement()) {
                storeInPlayer();
            } else if (PlayerClient* player = PlayerClient::getLocal()) {
                player->setUseSlot(index, UseSlotInfo::KindEmpty, -1, -1, -1, false);
            }
            return;
        }
        contents->update(elapsedSeconds);
    }
    if (repeating) {
        // Letting go of the key or one failed use ends the repeating; a new use has to start it
        // again.
        if (!isHotKeyDown() || !use(true))
            repeating = false;
    }
}

bool UIUseSlot::use(bool isRepeat)
{
    if (!contents)
        return false;
    // Repeating starts only while the hot key is down, so a right click with the key up uses the
    // contents once. It is set before the attempt and taken back below if that fails.
    if (!repeating && isHotKeyDown() && contents->canRepeat())
        repeating = true;
    if (contents->use(isRepeat))
        return true;
    repeating = false;
    return false;
}

void UIUseSlot::activate(int button, bool pressed, int x, int y)
{
    (void)x, (void)y;
    if (!pressed)
        return;
    if (button == 1) {
        use(false);
        return;
    }
    if (button != 0 || !gUISystem)
        return;
    UIWidget* held = gUISystem->getHeldWidget();
    // A held use slot stands for what it contains, while a held item or skill slot is the source
    // itself. If neither gives a source, the click picks this slot up, provided it has contents.
    UIUseSlot* sourceSlot = dynamic_cast<UIUseSlot*>(held);
    UISlotBase* source = sourceSlot ? sourceSlot->getContents() : dynamic_cast<UISlotBase*>(held);
    if (!source) {
        if (contents)
            gUISystem->setHeldWidget(this);
        return;
    }
    // A slot whose index the player's bar cannot hold keeps nothing, so it
    // never shows what the records lack.
    if (index < 0 || index >= PlayerUseSlots::maxSlots) {
        gUISystem->clearHeldWidget(nullptr);
        return;
    }
    // The values are copied out before rebuild, since a slot dropped on itself is its own source
    // and rebuild deletes that object.
    int kind = UseSlotInfo::KindEmpty, first = -1, second = -1;
    source->getSlotRef(kind, first, second);
    const int databaseIndex = source->getSlotDatabaseIndex();
    rebuild(kind, first, second, databaseIndex, true, false);
    gUISystem->clearHeldWidget(nullptr);
    storeInPlayer();
    // Between two use slots the drop is a move: dragging slot 2 onto slot 5 empties slot 2, and
    // what slot 5 held is replaced, not swapped back. The slot itself is excepted, or it would
    // delete the copy just made.
    if (sourceSlot && sourceSlot != this) {
        sourceSlot->deleteContents();
        sourceSlot->storeInPlayer();
    }
    playUseSlotSound();
}

bool UIUseSlot::droppedOnWidget(UIWidget* target)
{
    // The contents decide whether the target takes them; on a refusal this slot stays held.
    if (!contents || !contents->droppedOnWidget(target))
        return false;
    if (gUISystem)
        gUISystem->clearHeldWidget(nullptr);
    return true;
}

void UIUseSlot::dropHeldObject()
{
    if (contents && gClient)
        contents->forceUseOn(gClient->getHighlightedEntity());
    if (gUISystem)
        gUISystem->clearHeldWidget(nullptr);
}

void UIUseSlot::draw()
{
    if (!isVisible(false))
        return;
    if (contents) {
        // The copy is drawn with this slot's place, size, hot key and alpha lent to it. Its own
        // values are saved here and put back right after the draw, so a setting newly lent needs
        // both a save and a restore. The position lent is a screen position, and the menu is null
        // during the draw.
        const Vector2 position = contents->settings.position;
        const Vector2 size = contents->settings.size;
        UIMenu* ownMenu = contents->getMenu();
        const int hotKey = contents->settings.hotKey;
        const bool showHotKey = contents->settings.showHotKey;
        const float alpha = contents->settings.alpha;
        contents->settings.position = getScreenPosition(false);
        contents->settings.size = getSize();
        contents->setMenu(nullptr);
        contents->settings.hotKey = settings.hotKey;
        contents->settings.showHotKey = settings.showHotKey;
        contents->settings.alpha = settings.alpha;
        contents->draw();
        contents->settings.position = position;
        contents->settings.size = size;
        contents->setMenu(ownMenu);
        contents->settings.hotKey = hotKey;
        contents->settings.showHotKey = showHotKey;
        contents->settings.alpha = alpha;
    }
    GraphicsRenderer* renderer = graphicsRenderer();
    // Usable contents are finished at this point; an empty slot and a used-up item go on.
    if (!renderer || (contents && !getUsedUpItem()))
        return;
    const Vector2 corner = getScreenPosition(false);
    const Vector2 far = corner + getSize();
    // Drawn after the contents at half alpha, so it dims the icon beneath it.
    if (contents) {
        if (ResourceHandle* white = renderer->standardResources().getStandardTexture(0))
            renderer->draw2D().draw2DQuad(*white, corner.x, corner.y, far.x, far.y, palette(1), 0.5f, false, false,
                                          false, false);
        return;
    }
    if (ResourceHandle* black = renderer->standardResources().getStandardTexture(1))
        renderer->draw2D().draw2DQuad(*black, corner.x, corner.y, far.x, far.y, palette(0), 1.0f, false, false,
                                      false, false);
    // Reached only by an empty slot; filled ones were lent the hot key settings above.
    drawHotKeyLabel();
}

bool UIUseSlot::getHighlightInfo(int x, int y, String& text, String& secondText)
{
    if (contents) {
        if (getUsedUpItem())
            text += "^c001$$RanOutOfThisItem$$^c145";
        contents->getHighlightInfo(x, y, text, secondText);
        text += "\n\n$$ToRemoveFromSlotPressDelete$$";
        return true;
    }
    // A text from the base class wins, and the prompt fills in only when there is none.
    UIWidget::getHighlightInfo(x, y, text, secondText);
    if (text.empty())
        text = "$$PutSkillsOrItemsHere$$";
    return true;
}
