/*
 * Ties together the registered menus, the menu stack, the side stack and the widget focus: menus
 * are looked up by name, shown, hidden, laid out and drawn from here. Drawing and the queries for
 * music, effects and keyboard capture work on a list from buildVisibleMenuList with the topmost
 * menu first, so queries stop at the first match and drawing runs from the back. Menus and widgets
 * are held as bare pointers in several places; forgetMenu clears those to one menu and needs its
 * widgets still alive.
 */
#include "ui/UISystem.h"

#include <algorithm>

#include "client/Client.h"
#include "client/Systems.h"
#include "core/CommandSystem.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "core/Systems.h"
#include "platform/GraphicsSystem.h"
#include "platform/Systems.h"
#include "render/GraphicsRenderer.h"
#include "render/RenderSettings.h"
#include "ui/Systems.h"
#include "ui/UIEnums.h"
#include "ui/UIMenu.h"
#include "ui/UIWidget.h"
#include "ui/VisibleMenus.h"
#include "ui/WidgetKinds.h"
#include "ui/widgets/UIList.h"
#include "ui/widgets/UIListButton.h"

void UIWidgetFocus::forget(const Array<UIWidget*>& widgets)
{
    // Takes the pointer by reference, so that the null lands in the focus member itself.
    auto gone = [&widgets](UIWidget*& widget) {
        if (widget && std::find(widgets.begin(), widgets.end(), widget) != widgets.end())
            widget = nullptr;
    };
    gone(heldWidget);
    gone(keyboardFocus);
    gone(highlightedWidget);
    // The repeat widget goes together with its button, timer and count, so no half-finished repeat
    // is left for a later widget.
    if (repeatWidget && std::find(widgets.begin(), widgets.end(), repeatWidget) != widgets.end()) {
        repeatWidget = nullptr;
        repeatButton = -1;
        repeatTimer = 0.0f;
        repeatCount = 0;
    }
}

void UISystem::create()
{
    if (!gUISystem)
        gUISystem = new UISystem;
}

// The global is cleared only after the destructor has run, so menus deleted there can still reach
// the system; a later create then builds a new one.
void UISystem::destroy()
{
    delete gUISystem;
    gUISystem = nullptr;
}

UISystem::UISystem() : loader(*this)
{
    doubleClickTime.setSeconds(0.5f);
}

// The members are destroyed after this body, so the registry and stacks still exist while the
// retired menus are deleted.
UISystem::~UISystem()
{
    deleteRetiredMenus();
}

void UISystem::deleteRetiredMenus()
{
    // The list is copied and emptied before the first delete: a menu retired while another is
    // being deleted joins the fresh list and waits for the next call, instead of changing the list
    // being walked.
    const Array<UIMenu*> gone = retired;
    retired.clear();
    for (UIMenu* menu : gone)
        delete menu;
}

void UISystem::reloadMenus()
{
    if (gClient)
        gClient->clearRepeatWidget(nullptr, true);
    loadMenus(true);
}

UIMenu* UISystem::createMenu(const String& typeName)
{
    const MenuKind* kind = findMenuKind(typeName);
    return kind ? kind->create() : nullptr;
}

// An unknown type name gives null, which UIMenu::addWidget ignores.
UIWidget* UISystem::createWidget(const String& typeName)
{
    const WidgetKind* kind = findWidgetKind(typeName);
    return kind ? kind->create() : nullptr;
}

UIWidget* UISystem::cloneWidget(UIWidget* source)
{
    return cloneWidgetByKind(source);
}

void UISystem::executeCommand(const String& line)
{
    if (gCommandSystem)
        gCommandSystem->execute(line, true, CommandOrigin::Interface);
}

void UISystem::executeCommandList(const Array<String>& lines)
{
    // A line may change the list's owner: run from a copy.
    const Array<String> copy = lines;
    for (const String& line : copy)
        executeCommand(line);
}

void UISystem::setMouseRepeatWidget(UIWidget* widget, int button)
{
    // Naming the same widget again keeps its timer and count running, so repeated calls do not
    // restart the repeat.
    if (widget == focus.repeatWidget)
        return;
    focus.repeatTimer = 0.0f;
    focus.repeatCount = 0;
    focus.repeatWidget = widget;
    focus.repeatButton = button;
}

void UISystem::clearMouseRepeatWidget(UIWidget* widget)
{
    // Only the current repeat widget can end the repeat. The timer and count may stay, since
    // setMouseRepeatWidget zeroes them for the next widget.
    if (widget && widget == focus.repeatWidget)
        focus.repeatWidget = nullptr;
}

bool UISystem::isWidescreenCentered() const
{
    GraphicsRenderer* renderer = graphicsRenderer();
    return renderer && renderer->renderSettings().isWidescreenCentered();
}

float UISystem::getWidescreenFactor() const
{
    if (!gGraphicsSystem || gGraphicsSystem->height <= 0)
        return 1.0f;
    // The aspect ratio relative to 4:3: 1024 x 768 gives 1.0, and 1920 x 1080 gives about 1.33.
    return static_cast<float>(gGraphicsSystem->width) / static_cast<float>(gGraphicsSystem->height) /
           1.3333334f;
}

// Deletes nothing itself; it only removes what points at the menu or into its widgets.
void UISystem::forgetMenu(UIMenu* menu)
{
    if (!menu)
        return;
    stacks.forget(menu);
    const Array<UIWidget*>& widgets = menu->getWidgets();
    for (UIMenu* other : registry.getMenus()) {
        other->dropLinksTo(menu);
        for (UIWidget* widget : other->getWidgets()) {
            // A reference to the stored pointer, so that clearing it changes the widget's own
            // settings.
            UIWidget*& parent = widget->settings.parentWidget;
            if (parent && std::find(widgets.begin(), widgets.end(), parent) != widgets.end())
                parent = nullptr;
            // A list button may name a list of another menu.
            if (auto* button = dynamic_cast<UIListButton*>(widget))
                if (button->list &&
                    std::find(widgets.begin(), widgets.end(), static_cast<UIWidget*>(button->list)) != widgets.end())
                    button->list = nullptr;
        }
    }
    focus.forget(widgets);
    if (gClient)
        for (UIWidget* widget : widgets)
            gClient->clearRepeatWidget(widget, false);
    if (helpBottomMenu == menu)
        helpBottomMenu = nullptr, helpBottomWidget = nullptr;
    if (helpTopMenu == menu)
        helpTopMenu = nullptr, helpTopWidget = nullptr;
}

// ---- Menus and the stack ----

void UISystem::pushPopMenu(const String& name)
{
    UIMenu* menu = findMenu(name);
    if (!menu)
        return;
    // A menu shown through its flag alone counts as visible too and takes the pop branch.
    if (menu->isVisible())
        popMenu(menu);
    else
        pushMenu(menu);
}

void UISystem::showMenu(const String& name, bool value)
{
    if (UIMenu* menu = findMenu(name))
        menu->setVisible(value, false);
}

void UISystem::toggleMenu(const String& name)
{
    if (UIMenu* menu = findMenu(name))
        menu->setVisible(!menu->isVisible(), false);
}

bool UISystem::isMenuVisible(const String& name) const
{
    const UIMenu* menu = findMenu(name);
    return menu && menu->isVisible();
}

void UISystem::hideAllMenus()
{
    // A hide sequence may show or load menus: walk by position.
    const Array<UIMenu*>& menus = registry.getMenus();
    // The size is read again on each turn, so menus added on the way are closed as well. Sub-menus
    // are left out, as they are shown through their parent.
    for (size_t i = 0; i < menus.size(); ++i)
        if (!menus[i]->subMenu)
            menus[i]->close();
}

void UISystem::returnToMainMenu()
{
    // Hiding comes first, because it would otherwise close the two menus shown below.
    hideAllMenus();
    focus.heldWidget = nullptr;
    showMenu("Main", true);
    showMenu("Help", true);
}

void UISystem::showGameMenus()
{
    // A copy, so the walk stays valid if a show sequence changes the settings.
    const Array<String> names = settings.gameMenu;
    for (const String& name : names)
        showMenu(name, true);
}

void UISystem::addSideStackMenu(UIMenu* menu)
{
    if (!menu)
        return;
    stacks.sideStack().push_back(menu);
    layoutSideStack();
}

void UISystem::removeSideStackMenu(UIMenu* menu)
{
    stacks.sideStack().remove(menu);
    layoutSideStack();
}

// Stacks menus upwards from the start point and opens a new column to the left when the next one
// would pass y = 0. With start (800, 600), space (10, 5) and two menus of 200 x 400, the first
// lands at (800, 200); 195 - 400 is below 0, so x becomes 800 - 210 and the second lands at (590,
// 200).
void UISystem::layoutSideStack()
{
    float x = settings.sideStackStart.x;
    float y = settings.sideStackStart.y;
    float columnWidth = 0.0f;
    for (UIMenu* menu : stacks.sideStack()) {
        const Vector2 size = menu->getSize();
        // A menu without height keeps its position and takes up no spacing.
        if (size.y == 0.0f)
            continue;
        if (y - size.y < 0.0f) {
            x -= columnWidth + settings.sideStackSpace.x;
            columnWidth = 0.0f;
            y = settings.sideStackStart.y;
        }
        y -= size.y;
        menu->setPosition(Vector2(x, y));
        y -= settings.sideStackSpace.y;
        // The widest menu of a column decides how far left the next column starts.
        columnWidth = std::max(columnWidth, size.x);
    }
}

void UISystem::buildVisibleMenuList(bool stopAtFullScreen, bool withAlwaysHandleInput, Array<UIMenu*>& out) const
{
    ::buildVisibleMenuList(registry.getMenus(), stacks.getMenuStack(), stopAtFullScreen, withAlwaysHandleInput, out);
}

bool UISystem::hasFullScreenMenu() const
{
    for (const UIMenu* menu : registry.getMenus())
        if (menu->isFullScreenVisible())
            return true;
    return false;
}

bool UISystem::isFullScreenMenuVisible()
{
    // Uses a list of its own, so a call made while drawList or queryList is being walked leaves
    // those intact.
    buildVisibleMenuList(true, false, fullScreenList);
    for (size_t i = 0; i < fullScreenList.size(); ++i)
        if (fullScreenList[i]->isFullScreenVisible())
            return true;
    return false;
}

void UISystem::notifyPlayerChanged(bool force)
{
    const Array<UIMenu*>& menus = registry.getMenus();
    for (size_t i = 0; i < menus.size(); ++i)
        menus[i]->playerChanged(force);
}

void UISystem::notifyPlayerClassChanged(int classIndex)
{
    const Array<UIMenu*>& menus = registry.getMenus();
    for (size_t i = 0; i < menus.size(); ++i)
        menus[i]->playerClassChanged(classIndex);
}

String UISystem::getMenuMusic()
{
    buildVisibleMenuList(true, false, queryList);
    // The topmost menu that names music decides; one without music passes the choice to the menu
    // below it.
    for (size_t i = 0; i < queryList.size(); ++i) {
        const String music = queryList[i]->getMusicName();
        if (!music.empty())
            return music;
    }
    return String();
}

bool UISystem::isUsingEffects()
{
    buildVisibleMenuList(true, false, queryList);
    for (size_t i = 0; i < queryList.size(); ++i)
        if (queryList[i]->usingEffects())
            return true;
    return false;
}

bool UISystem::isCapturingKeyboardInput()
{
    // Unlike the other queries this includes menus that handle input while hidden, since they can
    // capture the keyboard too.
    buildVisibleMenuList(true, true, queryList);
    for (size_t i = 0; i < queryList.size(); ++i)
        if (queryList[i]->isCapturingKeyboard())
            return true;
    return false;
}

UIWidget* UISystem::findSlotWidget(int inventory, int slotIndex)
{
    const Array<UIMenu*>& menus = registry.getMenus();
    for (size_t i = 0; i < menus.size(); ++i)
        if (UIWidget* widget = menus[i]->findSlotWidget(inventory, slotIndex))
            return widget;
    return nullptr;
}

void UISystem::showStoryText(const String& textFile, const String& menuName)
{
    if (textFile.empty())
        return;
    // Stored before the command runs, so the menu finds the new file when it is shown. An empty
    // menu name changes the file and opens nothing.
    storyTextFile = textFile;
    if (!menuName.empty())
        executeCommand("pushMenu " + menuName);
}

void UISystem::toggleStoryText(const String& textFile)
{
    if (textFile.empty())
        return;
    storyTextFile = textFile;
    executeCommand("toggleMenu Story");
}

// ---- Per frame ----

void UISystem::refreshHighlightedWidget()
{
    if (initialised)
        focus.highlightedWidget = getWidgetUnderMouse(false);
}

void UISystem::update(float elapsedSeconds)
{
    input.update(elapsedSeconds);
}

void UISystem::frame(float elapsedSeconds)
{
    update(elapsedSeconds);
    // Built after the input update, so a menu opened or closed by this frame's input is already
    // accounted for, and built even when the interface is not drawn.
    buildVisibleMenuList(true, false, drawList);
    if (!getDrawUI())
        return;
    // A menu's drawing may rebuild the list: skip positions now past its end.
    for (size_t i = drawList.size(); i-- > 0;)
        if (i < drawList.size())
            drawList[i]->draw();
}

void UISystem::drawHelpMenu(UIMenu* menu, float elapsedSeconds)
{
    if (!menu)
        return;
    // The menu is visible only for the length of this call. Both changes skip the hover refresh,
    // which would otherwise run twice for each drawing.
    menu->setVisible(true, true);
    menu->update(elapsedSeconds);
    menu->draw();
    menu->setVisible(false, true);
}

bool UISystem::isDoubleClick(const Time& now, const Time& lastClick) const
{
    // With the half second set in the constructor, clicks 0.4 seconds apart count as a double
    // click and clicks exactly 0.5 apart do not.
    return now - lastClick < doubleClickTime;
}

bool UISystem::isBlinkOn(float period) const
{
    // Without a timer system the blink stays off.
    return gTimerSystem && UIInputRouting::isBlinkOn(period, gTimerSystem->getTime());
}
