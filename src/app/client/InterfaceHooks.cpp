#include "app/client/InterfaceHooks.h"

#include "assets/Database.h"
#include "assets/Systems.h"
#include "client/entities/EntityClient.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"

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
    gUISystem->hideAllMenus();
    gUISystem->showGameMenus();
}

void InterfaceClientHooks::returnToMainMenu()
{
    if (gUISystem)
        gUISystem->returnToMainMenu();
}

bool InterfaceClientHooks::hasMenu(const String& name) { return gUISystem && gUISystem->findMenu(name); }

// The list widgets come with their own kinds; until then no menu has a
// selection.
int InterfaceClientHooks::getMenuSelection(const String& name)
{
    (void)name;
    return -1;
}

void InterfaceClientHooks::selectMenuItem(const String& name, int index) { (void)name, (void)index; }

void InterfaceClientHooks::runMenuCommand(const String& menu, const String& line)
{
    if (UIMenu* found = gUISystem ? gUISystem->findMenu(menu) : nullptr)
        found->runCommand(line);
}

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
    out.clear();
    if (DatabaseEntry* entry = gDatabase ? gDatabase->findEntry("UISystem") : nullptr)
        entry->getStringList("StartGameCommand", out);
}

int InterfaceClientHooks::getWidgetEntityUnderMouse()
{
    UIWidget* widget = gUISystem ? gUISystem->getWidgetUnderMouse(false) : nullptr;
    const EntityClient* entity = widget ? widget->getEntityClient() : nullptr;
    return entity ? entity->getEntityNumber() : -1;
}
