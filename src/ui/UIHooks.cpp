/*
 * Answers the interface's questions about the game from the client, the client game, the world map
 * and the renderer. Callers go through getUIHooks, which hands out the installed object or else a
 * base one, so there is an answer before anything is installed. The methods that read one of those
 * global objects test it first and fall back to false, 0, -1 or doing nothing. They call one
 * another as virtual methods: an override of isThrowModeOn also changes what getModeCursor
 * returns.
 */
#include "ui/UIHooks.h"

#include "ui/maps/WorldMap.h"

#include "client/Client.h"
#include "client/ClientSoundHooks.h"
#include "client/Systems.h"
#include "ui/WidgetConditions.h"
#include "ui/TextSources.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "render/FrameDrawing.h"
#include "render/GraphicsRenderer.h"

namespace {

// The hooks in use: the installed ones, else the neutral base set.
struct UIHookSlot {
    // Held by value, so getUIHooks can return a reference even with nothing installed.
    UIHooks baseHooks;
    UIHooks* installed = nullptr;
};
UIHookSlot hookSlot;

} // namespace

bool UIHooks::evaluateCondition(UIWidget& widget, UICondition condition)
{
    return evaluateConditionKind(widget, condition);
}

String UIHooks::getText(UIWidget& widget, UITextSource source, int intParam, const String& stringParam)
{
    return getTextSourceText(widget, source, intParam, stringParam);
}

bool UIHooks::isGameStarted()
{
    return gClient && gClient->isGameStarted();
}

bool UIHooks::isGamePaused()
{
    return gClient && gClient->isGamePaused();
}

int UIHooks::getPlayerEntityIndex()
{
    return gClient ? gClient->getPlayerEntityIndex() : -1;
}

bool UIHooks::isThrowModeOn() { return gGameClient && gGameClient->throwAndFill.throwPending; }

void UIHooks::endThrowMode()
{
    if (gGameClient)
        gGameClient->throwAndFill.throwPending = false;
}

bool UIHooks::isFillModeOn() { return gGameClient && gGameClient->throwAndFill.fillPending; }

void UIHooks::endFillMode()
{
    if (gGameClient)
        gGameClient->throwAndFill.fillPending = false;
}

// The first mode found on wins, so the order of the tests is the priority. With Gambling on and a
// throw pending the answer is 13, not 10; the vendor modes hide the throw and fill cursors.
int UIHooks::getModeCursor()
{
    if (!gGameClient)
        return 0;
    const VendorModes& modes = gGameClient->vendorModes;
    if (modes.isOn(VendorModes::RepairItem))
        return 9;
    if (modes.isOn(VendorModes::Gambling))
        return 13;
    if (modes.isOn(VendorModes::PayCrew))
        return 12;
    if (modes.isOn(VendorModes::ReduceItemPowerLoad) || modes.isOn(VendorModes::EnhanceItem) ||
        modes.isOn(VendorModes::IncreaseItemDurability) || modes.isOn(VendorModes::CustomOrder))
        return 9;
    if (isThrowModeOn())
        return 10;
    if (isFillModeOn())
        return 11;
    return 0;
}

int UIHooks::getHoveredInteraction()
{
    return getInteractionOf(gClient ? gClient->getHighlightedEntity() : nullptr);
}

int UIHooks::getInteractionOf(EntityClient* entity)
{
    if (!entity || entity->isSecret)
        return 0;
    // Without a client game there is no fog to ask, and the entity's own cursor type counts.
    if (gGameClient && !gGameClient->isPositionRevealed(entity->getPosition()))
        return 0;
    return entity->getCursorType(true, 0, false);
}

void UIHooks::drawLoadingScreen()
{
    if (GraphicsRenderer* renderer = graphicsRenderer())
        renderer->frame().drawLoadingScreen();
}

void UIHooks::stopAllSounds() { getClientSoundHooks().stopAllSounds(); }

// Just the pointer is kept, so the object must outlive its use here; install null before deleting
// it.
void setUIHooks(UIHooks* hooks)
{
    hookSlot.installed = hooks;
}

UIHooks& getUIHooks()
{
    return hookSlot.installed ? *hookSlot.installed : hookSlot.baseHooks;
}

void UIHooks::menusReloaded()
{
    if (gWorldMap)
        gWorldMap->menusReloaded();
}

bool UIHooks::isWorldMapShown() { return gWorldMap && gWorldMap->isVisible(); }

bool UIHooks::isWorldMapDragging() { return gWorldMap && gWorldMap->isDragging(); }
