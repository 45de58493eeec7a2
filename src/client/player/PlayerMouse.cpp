// The local player's mouse buttons: thruster, throw and fill, clicks on
// entities and on the ground, the right-click selection and hot-bar use,
// and the held buttons that make the client route every button event here
// first until they are let go.
#include <cmath>

#include "client/Client.h"
#include "client/game/GameClient.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemActions.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "core/Systems.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeys.h"
#include "platform/InputSystem.h"
#include "rules/GameRules.h"

namespace playermouse {

bool userVarSet(const char* name)
{
    return gUserVarSystem && gUserVarSystem->getBoolVar(name);
}

} // namespace playermouse

using namespace playermouse;

// Handed to the client as its mouse handler while a button is held; releaseMouseButton compares
// against this address to tell whether the handler is still the player's own.
bool playerMouseHandler(int button, bool pressed, int x, int y)
{
    PlayerClient* player = PlayerClient::getLocal();
    return player && player->handleMouseButton(button, pressed, x, y);
}

// Tries the uses of a button in a fixed order: thruster binding, pending throw or fill,
// right-click selection, left click, right-click skill. The first that takes the event returns
// true; a release that merely ends a hold returns false.
bool PlayerClient::handleMouseButton(int button, bool pressed, int x, int y)
{
    if (gVirtualKeys && pressed) {
        const int binding = gVirtualKeys->findByName("VirtualThrusterOn", true);
        if (binding != -1 && gVirtualKeys->matchesInput(binding, button, InputMouseButton)) {
            // Without toggling, the movement lets go once the button is up.
            thrusterOn = userVarSet("ui_usingThrusterToggle") ? !thrusterOn : true;
            return true;
        }
    }
    const Position world = screenToWorld(x, y, true);
    if (button == 0) {
        // A pending throw goes before a pending fill. The throw sends the world point, the fill
        // the raw screen point.
        if (gGameClient && gGameClient->throwAndFill.throwPending) {
            gGameClient->sendThrowObject(world);
            return true;
        }
        if (gGameClient && gGameClient->throwAndFill.fillPending) {
            gGameClient->sendFillObject(x, y);
            return true;
        }
        // Only a toggled thruster is let go here; an untoggled one follows its key in
        // PlayerMovement::updateMovement.
        if (thrusterOn && userVarSet("ui_usingThrusterToggle") && userVarSet("ui_thrusterDisengage"))
            thrusterOn = false;
    }

    EntityClient* picked = nullptr;
    EntityClient* held = target.get();
    // During a repeating hold the living target stays picked even when the cursor has slid off it.
    // Once that target is dead or gone, leftButtonKeepTarget leaves picked null, so the hold does
    // not jump to whatever lies under the cursor.
    if ((leftButtonHeld || rightButtonHeld) && (leftButtonRepeat || rightButtonRepeat) && held &&
        !held->isDead())
        picked = held;
    else if (!leftButtonKeepTarget)
        picked = pickEntityAt(x, y, getPickingExclusion());

    const bool rightSelects = gGameRules && gGameRules->rightClickSelects && button == 1;
    // A right press over empty ground is not taken here and goes on to the right-click skill.
    if (rightSelects && pressed && picked) {
        setTarget(picked, true);
        return true;
    }

    if (button == 0 && !rightSelects) {
        // The press is taken even when the skill fails, so a refused attack does not turn into a
        // move order.
        if (pressed && picked && !picked->isDead()) {
            // The left-click skill: the ship's basic attack.
            if (useSkillOn(0, 0, picked, false, false))
                holdMouseButton(0, true);
            return true;
        }
        if (pressed) {
            // A hold that has lost its living target swallows the press instead of sending the
            // ship to the cursor.
            if (leftButtonKeepTarget)
                return true;
            // Living entities have returned above, so picked can only be dead here; it is selected
            // and the ship still heads for the clicked point.
            if (picked) {
                setTarget(picked, true);
            } else if (!userVarSet("ui_allowBasicMouseMove") && !(gGameClient && gGameClient->fakeGame)) {
                return true;
            }
            moveTo(world);
            setInteraction(0, false);
            // Held without repeating: each frame steers toward the mouse.
            leftButtonHeld = true;
            if (gClient)
                gClient->setMouseHandler(playerMouseHandler);
            return true;
        }
        releaseMouseButton(0);
    }

    if (!(gGameRules && gGameRules->rightClickUsesSkill && button == 1))
        return false;
    if (!pressed) {
        if (rightButtonHeld)
            releaseMouseButton(1);
        return false;
    }
    // Tree 0, index 1 is used when the rules name no slot (-1); a named slot either replaces the
    // pair or returns.
    int tree = 0;
    int index = 1;
    const int slot = gGameRules->rightClickSkillSlotIndex;
    if (slot != -1) {
        int kind = 0, first = 0, second = 0, third = 0;
        bool flag = false;
        getUseSlot(slot, kind, first, second, third, flag);
        if (kind == UseSlotInfo::KindItem) {
            const ItemBase* item = getItem(first, second);
            if (item) {
                ItemActions::useItem(first, second, rightButtonHeld);
                if (item->isWeapon())
                    holdMouseButton(1, true);
                return true;
            }
            tree = first;
            index = second;
        } else if (kind == UseSlotInfo::KindSkill && first != -1 && second != -1) {
            tree = first;
            index = second;
        } else {
            // A slot with neither an item nor a complete skill turns the click into a selection,
            // and a null pick is passed on as it is.
            setTarget(picked, true);
            return true;
        }
    }
    // A use that fails during a hold ends the hold, so the button stops repeating.
    if (useSkillOn(tree, index, picked, true, false))
        holdMouseButton(1, false);
    else if (rightButtonHeld)
        releaseMouseButton(1);
    return true;
}

void PlayerClient::holdMouseButton(int button, bool keepTarget)
{
    if (button == 0) {
        leftButtonHeld = true;
        leftButtonRepeat = true;
        leftButtonKeepTarget = keepTarget;
    } else if (button == 1) {
        rightButtonHeld = true;
        rightButtonRepeat = true;
        rightButtonKeepTarget = keepTarget;
    } else {
        // Leaving here keeps the handler from being installed for a button that releaseMouseButton
        // does not know how to let go.
        return;
    }
    if (gClient)
        gClient->setMouseHandler(playerMouseHandler);
}

void PlayerClient::releaseMouseButton(int button)
{
    if (button == 0 && leftButtonHeld) {
        leftButtonHeld = false;
        leftButtonRepeat = false;
        leftButtonKeepTarget = false;
        // Under this rule the left button steers only while it is down, so letting go also ends
        // the order.
        if (gGameRules && gGameRules->pointAndClickDirectionOnly)
            stopMove();
    } else if (button == 1 && rightButtonHeld) {
        rightButtonHeld = false;
        rightButtonRepeat = false;
        rightButtonKeepTarget = false;
    } else {
        return;
    }
    // Only the player's own handler goes: another may have taken over.
    if (!leftButtonHeld && !rightButtonHeld && gClient && gClient->getMouseHandler() == playerMouseHandler)
        gClient->clearMouseHandler();
}

// ---- Input seams: the client object's and the input system's answers ----

bool PlayerClient::isActionKeyHeld(const char* name, bool justPressed) const
{
    return gClient && gClient->isActionKeyDown(name, justPressed);
}

bool PlayerClient::isKeyboardCaptured() const
{
    return gClient && gClient->isTextInputActive();
}

bool PlayerClient::getJoystickSteering(Vector2& stick) const
{
    // The stick is written only when true is returned. Holding VirtualJoystickMouseMove takes it
    // away from steering.
    if (!gInputSystem || !gInputSystem->isLeftJoystickBeingUsed() ||
        isActionKeyHeld("VirtualJoystickMouseMove", false))
        return false;
    gInputSystem->getJoystickPosition(stick.x, stick.y);
    return true;
}

void PlayerClient::getMousePoint(int& x, int& y) const
{
    x = 0;
    y = 0;
    if (gInputSystem)
        gInputSystem->getMousePosition(x, y);
}

EntityClient* PlayerClient::pickEntityAt(int x, int y, const EntityClient* skip)
{
    return gClient ? gClient->pickEntityAt(static_cast<float>(x), static_cast<float>(y), skip, true) : nullptr;
}

Position PlayerClient::screenToWorld(int x, int y, bool carry)
{
    // Without a client the answer is the player's own position, so an order built on it leads
    // nowhere.
    if (!gClient)
        return getPosition();
    Position at = gClient->screenToWorld(static_cast<float>(x), static_cast<float>(y), false);
    if (!carry)
        return at;
    // Has to run before the edge test, which marks only points that still lie outside the level
    // afterwards.
    at.normalize();
    // Past an edge with no level beyond it there is nowhere to go.
    if (gLevelLayout && (at.x < 0.0f || at.y < 0.0f || at.x > gLevelLayout->getLevelWidth() ||
                         at.y > gLevelLayout->getLevelHeight()))
        at.level = -1;
    return at;
}
