/*
 * Answers the client's questions about menus, input and interface settings by passing each call to
 * the UI system, whose pointer is tested on every call because it may be null. Without it, actions
 * do nothing and yes/no questions answer false, while waypoint colours, text positions, tips and
 * help topic lookups fall back to the base class. The widget calls and the model editor update do
 * not use the UI system; they test their own pointer instead.
 */
#include "app/client/InterfaceHooks.h"

#include "tools/editors/ModelEditor.h"

#include "assets/Database.h"
#include "assets/Systems.h"
#include "client/entities/EntityClient.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"
#include "ui/widgets/UIList.h"

void InterfaceClientHooks::pushMenu(const String& name)
{
    if (gUISystem)
        gUISystem->pushMenuByName(name);
}

void InterfaceClientHooks::popMenu(const String& name)
{
    if (gUISystem)
        gUISystem->popMenuByName(name);
}

bool InterfaceClientHooks::isMenuVisible(const String& name) { return gUISystem && gUISystem->isMenuVisible(name); }

// Showing and hiding are one UI call that differs only in its flag; pushMenu and popMenu go
// through a separate pair of calls.
void InterfaceClientHooks::showMenu(const String& name)
{
    if (gUISystem)
        gUISystem->showMenu(name, true);
}

void InterfaceClientHooks::hideMenu(const String& name)
{
    if (gUISystem)
        gUISystem->showMenu(name, false);
}

// The opening screen's game plays behind the main menu, which stays.
void InterfaceClientHooks::showGameMenus()
{
    if (!gUISystem || isOpeningScreen())
        return;
    // Everything is hidden first and the game menus shown second; the other way round, the game
    // menus would be hidden again at once.
    gUISystem->hideAllMenus();
    gUISystem->showGameMenus();
}

void InterfaceClientHooks::returnToMainMenu()
{
    if (gUISystem)
        gUISystem->returnToMainMenu();
}

// Asks only whether a menu is found under this name; isMenuVisible asks whether it is showing.
bool InterfaceClientHooks::hasMenu(const String& name) { return gUISystem && gUISystem->findMenu(name); }

namespace {

// The menu's first list widget; null without the menu or a list.
UIList* menuList(const String& name)
{
    UIMenu* menu = gUISystem ? gUISystem->findMenu(name) : nullptr;
    if (!menu)
        return nullptr;
    // Widgets are tried in the menu's own order and the cast gives null for one that is not a
    // list, so with two lists in a menu the second is never reached.
    for (UIWidget* widget : menu->getWidgets())
        if (auto* list = dynamic_cast<UIList*>(widget))
            return list;
    return nullptr;
}

} // namespace

// The answer is -1 when there is no UI system, no such menu or no list in it; otherwise it is the
// list's index as it stands.
int InterfaceClientHooks::getMenuSelection(const String& name)
{
    const UIList* list = menuList(name);
    return list ? list->selectedIndex : -1;
}

// The index goes to the list unchecked, and without a list the call does nothing.
void InterfaceClientHooks::selectMenuItem(const String& name, int index)
{
    if (UIList* list = menuList(name))
        list->select(index);
}

void InterfaceClientHooks::runMenuCommand(const String& menu, const String& line)
{
    if (UIMenu* found = gUISystem ? gUISystem->findMenu(menu) : nullptr)
        found->runCommand(line);
}

// The result tells the caller whether the interface took the key. False, also the answer without a
// UI system, leaves the key for others such as the area editor.
bool InterfaceClientHooks::interfaceHandleKey(int key, bool down, bool repeat)
{
    return gUISystem && gUISystem->handleKey(key, down, repeat);
}

bool InterfaceClientHooks::interfaceHandleButton(int button, bool down, int x, int y)
{
    return gUISystem && gUISystem->handleMouseButton(button, down, x, y);
}

bool InterfaceClientHooks::interfaceHandleJoystickButton(int button, bool down, bool repeat)
{
    return gUISystem && gUISystem->handleJoystickButton(button, down, repeat);
}

bool InterfaceClientHooks::interfaceHandleScroll(bool up) { return gUISystem && gUISystem->handleMouseWheel(up); }

bool InterfaceClientHooks::isFullScreenMenuVisible() { return gUISystem && gUISystem->isFullScreenMenuVisible(); }

bool InterfaceClientHooks::isWidescreenCentered() { return gUISystem && gUISystem->isWidescreenCentered(); }

bool InterfaceClientHooks::isTextEntryActive() { return gUISystem && gUISystem->isCapturingKeyboardInput(); }

// This and the next two calls guard only against a null widget, so the caller must pass one that
// still exists.
bool InterfaceClientHooks::isWidgetShown(UIWidget* widget) { return widget && widget->isVisible(true); }

bool InterfaceClientHooks::widgetHandleButton(UIWidget* widget, int button, bool down, int x, int y)
{
    return widget && widget->mouseButton(button, down, x, y);
}

void InterfaceClientHooks::stopWidgetRepeat(UIWidget* widget)
{
    if (widget)
        widget->stopMouseRepeat();
}

void InterfaceClientHooks::playerClassChanged(int classIndex)
{
    if (gUISystem)
        gUISystem->notifyPlayerClassChanged(classIndex);
}

void InterfaceClientHooks::playerChanged()
{
    if (gUISystem)
        gUISystem->notifyPlayerChanged(false);
}

String InterfaceClientHooks::getMenuMusic() { return gUISystem ? gUISystem->getMenuMusic() : String(); }

void InterfaceClientHooks::clearHeldWidget()
{
    if (gUISystem)
        gUISystem->clearHeldWidget(nullptr);
}

void InterfaceClientHooks::setBusy(bool loadingScreen)
{
    if (gUISystem)
        gUISystem->setBusy(loadingScreen);
}

void InterfaceClientHooks::getStartGameCommands(Array<String>& out)
{
    // Cleared first, so that without a UI system the caller gets an empty list and not what the
    // array held before.
    out.clear();
    if (gUISystem)
        out = gUISystem->settings.startGameCommand;
}

// Three cases give -1: no UI system, no widget under the mouse, or a widget that shows no entity.
int InterfaceClientHooks::getWidgetEntityUnderMouse()
{
    UIWidget* widget = gUISystem ? gUISystem->getWidgetUnderMouse(false) : nullptr;
    const EntityClient* entity = widget ? widget->getEntityClient() : nullptr;
    return entity ? entity->getEntityNumber() : -1;
}

// ---- The interface's settings, help topics and quick tips ----

int InterfaceClientHooks::getWaypointColorCount()
{
    // The base class is named in the fallback because a plain call would come back to this
    // override and never end. The same holds for the other fallbacks below.
    return gUISystem ? gUISystem->getWayPointColorCount() : AppClientHooks::getWaypointColorCount();
}

int InterfaceClientHooks::getWaypointColor(int i)
{
    return gUISystem ? gUISystem->getWayPointColor(i) : AppClientHooks::getWaypointColor(i);
}

namespace {

// The casts cut off the fraction and do not round, so a point at 320.75, 99.5 becomes 320, 99.
void placeAt(const Vector2& at, int& x, int& y)
{
    x = static_cast<int>(at.x);
    y = static_cast<int>(at.y);
}

} // namespace

void InterfaceClientHooks::getCenterTextPosition(int& x, int& y)
{
    if (gUISystem)
        placeAt(gUISystem->settings.centerTextPosition, x, y);
    else
        AppClientHooks::getCenterTextPosition(x, y);
}

void InterfaceClientHooks::getRelationChangeTextPosition(int& x, int& y)
{
    if (gUISystem)
        placeAt(gUISystem->settings.relationChangeTextPosition, x, y);
    else
        AppClientHooks::getRelationChangeTextPosition(x, y);
}

void InterfaceClientHooks::getEventsTextPosition(int& x, int& y)
{
    if (gUISystem)
        placeAt(gUISystem->settings.eventsTextPosition, x, y);
    else
        AppClientHooks::getEventsTextPosition(x, y);
}

String InterfaceClientHooks::getNextQuickTip()
{
    return gUISystem ? gUISystem->getNextQuickTip() : AppClientHooks::getNextQuickTip();
}

int InterfaceClientHooks::getHelpTopicCount()
{
    return gUISystem ? gUISystem->getNumHelpTopics() : AppClientHooks::getHelpTopicCount();
}

int InterfaceClientHooks::findHelpTopic(const String& name)
{
    return gUISystem ? gUISystem->findHelpTopic(name) : AppClientHooks::findHelpTopic(name);
}

String InterfaceClientHooks::getNextHelpTopic(int index)
{
    return gUISystem ? gUISystem->getNextHelpTopic(index) : AppClientHooks::getNextHelpTopic(index);
}

String InterfaceClientHooks::getStartHelpTopic()
{
    return gUISystem ? gUISystem->getStartHelpTopic() : AppClientHooks::getStartHelpTopic();
}

// Unlike the help topic lookups above, this has no base class fallback: without a UI system no
// button is added.
void InterfaceClientHooks::addHelpTopicButton(int index)
{
    if (gUISystem)
        gUISystem->addHelpTopicButton(index);
}

// Without a UI system the bar's width, height and spacing are all 0.
float InterfaceClientHooks::getHealthBarWidth() { return gUISystem ? gUISystem->settings.healthBarWidth : 0.0f; }

float InterfaceClientHooks::getHealthBarHeight() { return gUISystem ? gUISystem->settings.healthBarHeight : 0.0f; }

float InterfaceClientHooks::getHealthBarSpacing() { return gUISystem ? gUISystem->settings.healthBarSpacing : 0.0f; }

// The pointer leads into the widget's own settings, so it must not be kept longer than the widget
// lives. A missing widget and an empty texture both give null.
const ResourceHandle* InterfaceClientHooks::getWidgetShader(UIWidget* widget)
{
    return widget && !widget->settings.texture.isEmpty() ? &widget->settings.texture : nullptr;
}

float InterfaceClientHooks::getSelectedTargetSize()
{
    return gUISystem ? gUISystem->settings.selectedTargetTextureSize : 0.0f;
}

void InterfaceClientHooks::updateModelEditor(float elapsedSeconds)
{
    if (gModelEditor)
        gModelEditor->update(elapsedSeconds);
}
