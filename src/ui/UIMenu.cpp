/*
 * Builds a menu from its text and passes frames, input and commands on to its widgets and its
 * current sub-menu. The widgets are owned here and kept sorted by draw order: drawing runs up the
 * list and input runs down it, so the widget drawn last is asked first. Sub-menus and the parent
 * are plain links between menus that others own. Two flags, visible and onStack, can each show the
 * menu, and a change of either runs the show or hide steps. Commands climb to the topmost parent
 * before they run.
 */
#include "ui/UIMenu.h"

#include <map>

#include "client/Client.h"
#include "client/ClientSoundHooks.h"
#include "client/Systems.h"
#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/Systems.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/RenderSettings.h"
#include "ui/Systems.h"
#include "ui/UIHooks.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"

namespace {

using Reader = void (*)(UIMenu& m, Tokenizer& t);

String word(Tokenizer& t)
{
    return t.readString(false);
}
bool flag(Tokenizer& t)
{
    return t.readBool(false);
}
// The name is looked up at once, so a menu line can link just to a menu that is known when the
// line is read. Null is accepted by both users: addSubMenu ignores it and setParent clears the
// link.
UIMenu* findMenu(const String& name)
{
    return gUISystem ? gUISystem->findMenu(name) : nullptr;
}

// Menu keywords in the order they are tested (the order matters only for
// documentation: every keyword is distinct).
const struct {
    const char* keyword;
    // Takes the keyword's value off the tokens. A keyword that is followed by a value must read it
    // even if it has no use for it, as MenuType does, or the value would be taken for the next
    // keyword.
    Reader read;
} menuKeywords[] = {
    {"name", [](UIMenu& m, Tokenizer& t) { m.name = word(t); }},
    {"position", [](UIMenu& m, Tokenizer& t) { m.position = t.readVector2(); }},
    {"size", [](UIMenu& m, Tokenizer& t) { m.size = t.readVector2(); }},
    {"alwaysOnTop", [](UIMenu& m, Tokenizer& t) { m.alwaysOnTop = flag(t); }},
    {"alwaysOnBottom", [](UIMenu& m, Tokenizer& t) { m.alwaysOnBottom = flag(t); }},
    {"visible", [](UIMenu& m, Tokenizer& t) { m.setVisible(flag(t), false); }},
    {"addShowCommand", [](UIMenu& m, Tokenizer& t) { m.showStartCommands.push_back(word(t)); }},
    {"addShowStartCommand", [](UIMenu& m, Tokenizer& t) { m.showStartCommands.push_back(word(t)); }},
    {"addShowEndCommand", [](UIMenu& m, Tokenizer& t) { m.showEndCommands.push_back(word(t)); }},
    {"addHideCommand", [](UIMenu& m, Tokenizer& t) { m.hideCommands.push_back(word(t)); }},
    {"addPlayerChangedCommand", [](UIMenu& m, Tokenizer& t) { m.playerChangedCommands.push_back(word(t)); }},
    {"addSubMenu", [](UIMenu& m, Tokenizer& t) { m.addSubMenu(findMenu(word(t))); }},
    {"fullScreen", [](UIMenu& m, Tokenizer& t) { m.fullScreen = flag(t); }},
    {"subMenu", [](UIMenu& m, Tokenizer& t) { m.subMenu = flag(t); }},
    {"allowedToReload", [](UIMenu& m, Tokenizer& t) { m.allowedToReload = flag(t); }},
    {"externalName", [](UIMenu& m, Tokenizer& t) { m.externalName = word(t); }},
    {"inGameOnly", [](UIMenu& m, Tokenizer&) { m.inGameOnly = true; }},
    {"parent", [](UIMenu& m, Tokenizer& t) { m.setParent(findMenu(word(t))); }},
    {"alwaysHandleInput", [](UIMenu& m, Tokenizer& t) { m.alwaysHandleInput = flag(t); }},
    {"pausesGame", [](UIMenu& m, Tokenizer& t) { m.pausesGame = flag(t); }},
    {"hideWhenPaused", [](UIMenu& m, Tokenizer& t) { m.hideWhenPaused = flag(t); }},
    {"MenuType", [](UIMenu&, Tokenizer& t) { word(t); }},
    {"Music", [](UIMenu& m, Tokenizer& t) { m.music = word(t); }},
    {"loopSound",
     [](UIMenu& m, Tokenizer& t) {
         const String sound = word(t);
         if (sound.empty())
             m.loopSound.clear();
         else
             getClientSoundHooks().loadSound(sound, m.loopSound);
     }},
    {"mergeWith", [](UIMenu& m, Tokenizer& t) { m.mergeWith = word(t); }},
    {"StopsLoadingScreen", [](UIMenu& m, Tokenizer&) { m.stopsLoadingScreen = true; }},
};

// The map is made on the first call and compares without regard to case, so a menu file may write
// Position or position. If a keyword stood in the table twice, the first row would win.
Reader findReader(const String& keyword)
{
    static const std::map<String, Reader, NonCaseStringCompare> byKeyword = [] {
        std::map<String, Reader, NonCaseStringCompare> made;
        for (const auto& row : menuKeywords)
            made.emplace(row.keyword, row.read);
        return made;
    }();
    auto found = byKeyword.find(keyword);
    return found == byKeyword.end() ? nullptr : found->second;
}

// A menu line split as the command system splits one, each argument
// written ##name## without quotes replaced by that user variable's text.
// False, with the command system's warning, when the line would read a
// secret variable: menu files may come from a mod.
bool splitMenuLine(const String& line, String& command, CommandArgs& args)
{
    command.clear();
    args.clear();
    Tokenizer tokens;
    tokens.setBuffer(line.data(), static_cast<int>(line.size()), false);
    // A blank line counts as success with no command and no arguments; runCommand stops at the
    // empty argument list.
    if (!tokens.readToken(command, false))
        return true;
    String arg;
    while (tokens.readToken(arg, false)) {
        // The length test asks for at least one character between the marks: ##hp## has 6
        // characters and names hp, while #### stays plain text. Quoting an argument keeps it
        // literal.
        const bool reference = !tokens.lastTokenQuoted() && arg.size() > 4 && arg.compare(0, 2, "##") == 0 &&
                               arg.compare(arg.size() - 2, 2, "##") == 0;
        if (reference) {
            const String varName = arg.substr(2, arg.size() - 4);
            // Tested before the value is read. After a refusal args may hold the arguments read so
            // far, so the caller must heed the result.
            if (gUserVarSystem && gUserVarSystem->isSecret(varName)) {
                logWarning(formatString("A menu line of %s reads the secret variable %s; not run\n",
                                        command.c_str(), varName.c_str()));
                return false;
            }
            // An argument without a value stays in the list as an empty string, so the ones after
            // it keep their positions.
            arg = gUserVarSystem ? gUserVarSystem->getStringVar(varName) : String();
        }
        args.push_back(arg);
    }
    return true;
}

// Reads just the first word, so no variable reference is looked at here.
bool isMenuCommandLine(const String& line)
{
    Tokenizer tokens;
    tokens.setBuffer(line.data(), static_cast<int>(line.size()), false);
    String command;
    return tokens.readToken(command, false) && command == "menuCommand";
}

void refreshHover()
{
    if (gUISystem)
        gUISystem->refreshHighlightedWidget();
}

} // namespace

// The links other menus hold to this one are not touched; they have to be cleared with
// dropLinksTo, or they would point at a deleted menu.
UIMenu::~UIMenu()
{
    deleteWidgets();
}

void UIMenu::deleteWidgets()
{
    for (UIWidget* widget : widgets)
        delete widget;
    // The tabs point at widgets from the same list, so both are emptied together.
    widgets.clear();
    tabs.clear();
}

// ---- Reading ----

void UIMenu::parse(Tokenizer& tokens)
{
    String token;
    while (tokens.readToken(token, true)) {
        // A token is tried as a widget type first and as a menu keyword second, so a new widget
        // type named like a keyword would hide that keyword.
        UIWidget* widget = gUISystem ? gUISystem->createWidget(token) : nullptr;
        if (widget) {
            // The block is read before the widget is added, because its draw order must be known
            // when it is put in its place.
            widget->parseBlock(tokens);
            addWidget(widget);
        } else {
            parseKeyword(token, tokens);
        }
    }
}

void UIMenu::parseKeyword(const String& keyword, Tokenizer& tokens)
{
    if (Reader read = findReader(keyword))
        read(*this, tokens);
    else
        logDeveloper(formatString("Unknown menu parm %s\n", keyword.c_str()));
}

// ---- Widgets ----

void UIMenu::addWidget(UIWidget* widget)
{
    if (!widget)
        return;
    insertByDrawOrder(widget);
    // The menu is set before addedToMenu, so that the widget can reach it from there.
    widget->setMenu(this);
    widget->addedToMenu();
}

// Stops at the first widget whose order is not lower, so a new one goes before its equals. Adding
// order 3 to 1, 3, 3 puts it at index 1: it is drawn under the older two and asked for input after
// them.
void UIMenu::insertByDrawOrder(UIWidget* widget)
{
    auto at = widgets.begin();
    while (at != widgets.end() && (*at)->getDrawOrder() < widget->getDrawOrder())
        ++at;
    widgets.insert(at, widget);
}

// Needed after a widget's draw order changes, since the list is sorted on insertion only. A widget
// that is not in this menu is ignored, not added.
void UIMenu::reorderWidget(UIWidget* widget)
{
    auto at = std::find(widgets.begin(), widgets.end(), widget);
    if (at == widgets.end())
        return;
    widgets.erase(at);
    insertByDrawOrder(widget);
}

// Gives the first match in draw order when several widgets share a name.
UIWidget* UIMenu::findWidget(const String& widgetName) const
{
    for (UIWidget* widget : widgets)
        if (widget->settings.internalName == widgetName)
            return widget;
    return nullptr;
}

void UIMenu::collectTabs()
{
    for (UIWidget* widget : widgets)
        if (widget->settings.subMenuTab) {
            tabs.push_back(widget);
            // Repeated after each tab, so that the new one gets its selected state too. It does
            // nothing while the menu has no sub-menus, so those must be linked first.
            selectSubMenu(0);
        }
}

void UIMenu::copyWidgetsFrom(UIMenu* source)
{
    // Copying from itself would delete the widgets before they could be cloned.
    if (!source || source == this)
        return;
    deleteWidgets();
    for (UIWidget* widget : source->widgets)
        addWidget(gUISystem ? gUISystem->cloneWidget(widget) : nullptr);
}

// ---- Sub-menus ----

bool UIMenu::subMenusReach(const UIMenu* other) const
{
    // A walk with its own stack, starting from this menu, so a menu reaches itself and linking it
    // to itself is refused. The seen list keeps a menu that is linked in several places from being
    // walked twice, and ends the walk on a loop.
    Array<const UIMenu*> pending{this};
    Array<const UIMenu*> seen;
    while (!pending.empty()) {
        const UIMenu* menu = pending.back();
        pending.pop_back();
        if (menu == other)
            return true;
        if (std::find(seen.begin(), seen.end(), menu) != seen.end())
            continue;
        seen.push_back(menu);
        for (const UIMenu* below : menu->subMenus)
            pending.push_back(below);
    }
    return false;
}

// The walk starts at this menu, so it counts as reaching itself.
bool UIMenu::parentsReach(const UIMenu* other) const
{
    // Parent links are refused when they would close a loop, so the chain
    // ends; the bound is a second guard.
    int steps = 0;
    for (const UIMenu* menu = this; menu && steps < 1000; menu = menu->parent, ++steps)
        if (menu == other)
            return true;
    return false;
}

// The check covers both kinds of link. If A holds B and B is asked to take A, A's sub-menus reach
// B, and the link is refused with an error.
void UIMenu::addSubMenu(UIMenu* subMenuToAdd)
{
    if (!subMenuToAdd)
        return;
    // Drawing goes down the sub-menus and commands up the parents: either
    // way round a loop would never end.
    if (subMenuToAdd->subMenusReach(this) || parentsReach(subMenuToAdd)) {
        logError(formatString("Menu %s can't take %s as a sub-menu: the link would make a loop\n",
                              name.c_str(), subMenuToAdd->name.c_str()));
        return;
    }
    subMenus.push_back(subMenuToAdd);
    // Set directly, as the check above has already ruled out a loop.
    subMenuToAdd->parent = this;
    // Comes after the parent link, because showing the menu runs its show commands and these climb
    // to the parent. Being visible is not enough to be drawn by the parent, which draws its
    // current sub-menu only.
    subMenuToAdd->setVisible(true, false);
}

// Links upwards only: commands will climb to the new parent, but this menu doesn't enter the
// parent's sub-menu list. Null removes the link.
void UIMenu::setParent(UIMenu* value)
{
    if (value && value->parentsReach(this)) {
        logError(formatString("Menu %s can't take %s as its parent: the link would make a loop\n",
                              name.c_str(), value->name.c_str()));
        return;
    }
    parent = value;
}

UIMenu* UIMenu::getSubMenu(int index) const
{
    if (index < 0 || index >= static_cast<int>(subMenus.size()))
        return nullptr;
    return subMenus[index];
}

// An index out of range leaves the current sub-menu and the tabs as they were. Tab and sub-menu
// are matched by position: the third tab stands for sub-menu 2.
void UIMenu::selectSubMenu(int index)
{
    if (index < 0 || index >= static_cast<int>(subMenus.size()))
        return;
    currentSubMenu = index;
    for (size_t j = 0; j < tabs.size(); ++j)
        tabs[j]->setSelected(static_cast<int>(j) == index);
}

// To be called on the menus that remain when one is deleted. The current index has to follow its
// menu: with 2 current, removing 0 makes it 1, still the same menu, and removing 2 itself leaves
// -1, none.
void UIMenu::dropLinksTo(const UIMenu* gone)
{
    const int at = subMenus.find(const_cast<UIMenu*>(gone));
    if (at != -1) {
        subMenus.removeAtIndex(at);
        if (currentSubMenu == at)
            currentSubMenu = -1;
        else if (currentSubMenu > at)
            --currentSubMenu;
    }
    if (parent == gone)
        parent = nullptr;
}

// Names outlast the menu objects, so relinkMenus can find the menus again after they were deleted
// and made anew.
Array<String> UIMenu::getSubMenuNames() const
{
    Array<String> out;
    for (const UIMenu* menu : subMenus)
        out.push_back(menu->name);
    return out;
}

void UIMenu::relinkMenus(const Array<String>& subMenuNames, const String& parentName)
{
    // Only the links a deletion dropped are missing; each is found again.
    if (!parent && !parentName.empty())
        setParent(findMenu(parentName));
    for (const String& subName : subMenuNames) {
        UIMenu* found = findMenu(subName);
        // A menu that isn't found, is linked already or would close a loop is passed over without
        // an error.
        if (!found || subMenus.find(found) != -1 || found->subMenusReach(this) || parentsReach(found))
            continue;
        // Linked without addSubMenu, which would show the menu and could run its show commands.
        subMenus.push_back(found);
        found->parent = this;
    }
}

// ---- Show and hide ----

bool UIMenu::isVisible() const
{
    // The game's state overrules both flags. It can hide or reveal a menu without any call to
    // setVisible, and then the show and hide steps don't run.
    if (inGameOnly && !getUIHooks().isGameStarted())
        return false;
    if (hideWhenPaused && getUIHooks().isGamePaused())
        return false;
    return visible || onStack;
}

void UIMenu::setVisible(bool value, bool skipHoverRefresh)
{
    // Asking for the state the flag already has does nothing, so the show commands don't run
    // again.
    if (value == visible)
        return;
    if (value)
        processShow();
    else
        processHide();
    // Set after the steps above: while the show or hide commands run, the flag still has its old
    // value. setOnStack does it the other way round.
    visible = value;
    if (!skipHoverRefresh)
        refreshHover();
}

void UIMenu::setOnStack(bool value)
{
    if (value == onStack)
        return;
    onStack = value;
    if (value)
        processShow();
    else
        processHide();
    refreshHover();
}

void UIMenu::close()
{
    // A menu on the stack has to be popped: clearing the visible flag alone would leave onStack
    // set, and the menu would still count as visible.
    if (onStack && gUISystem)
        gUISystem->popMenu(this);
    else
        setVisible(false, false);
}

void UIMenu::processShow()
{
    const bool firstTime = !hasBeenShown;
    // Set before the commands run, so a show that one of them sets off is no longer the first.
    hasBeenShown = true;
    runCommands(showStartCommands);
    specificProcessShow(firstTime);
    // A show command may change the list: walk by position.
    for (size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->onShow(firstTime);
    // The start commands run before the widgets hear of the show and these after it, so commands
    // that need the widgets ready belong in this list.
    runCommands(showEndCommands);
    // processHide stops the sound with the same entity index and the same 0, so the two calls must
    // be kept alike.
    if (!loopSound.isEmpty())
        getClientSoundHooks().playSound(loopSound, getUIHooks().getPlayerEntityIndex(), 0, true,
                                        noSoundPosition(), 0.0f, 0.0f);
    if (pausesGame && gClient)
        gClient->setAutoPause();
    if (stopsLoadingScreen)
        if (GraphicsRenderer* renderer = graphicsRenderer())
            renderer->renderSettings().clearLoadingScreenShown();
}

void UIMenu::processHide()
{
    runCommands(hideCommands);
    specificProcessHide();
    for (size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->onHide();
    // Undoes the pause that processShow and update ask for.
    if (pausesGame && gClient)
        gClient->clearAutoPause(false);
    if (!loopSound.isEmpty())
        getClientSoundHooks().stopSound(getUIHooks().getPlayerEntityIndex(), 0);
}

// ---- Frame ----

void UIMenu::draw()
{
    if (!isVisible())
        return;
    for (size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->draw();
    // The current sub-menu is drawn after this menu's own widgets, so it lies on top of them. The
    // other sub-menus are not drawn from here.
    if (UIMenu* current = getCurrentSubMenu())
        current->draw();
}

void UIMenu::update(float elapsedSeconds)
{
    if (!isVisible())
        return;
    for (size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->update(elapsedSeconds);
    if (UIMenu* current = getCurrentSubMenu())
        current->update(elapsedSeconds);
    // Asked for again at every update while the menu is visible, not just when it is shown.
    if (pausesGame && gClient)
        gClient->setAutoPause();
}

// ---- Input, topmost first ----

bool UIMenu::keyPressed(int key, bool pressed, bool repeated)
{
    if (!canTakeInput())
        return false;
    // Counts down with an unsigned index: with 3 widgets the body sees 2, 1, 0, and the test at 0
    // ends the loop. The size is checked again because a handler may run a command that shortens
    // the list.
    for (size_t i = widgets.size(); i-- > 0;)
        if (i < widgets.size() && widgets[i]->keyButton(key, pressed, repeated))
            return true;
    return false;
}

bool UIMenu::mouseButton(int button, bool pressed, int x, int y)
{
    if (!canTakeInput())
        return false;
    for (size_t i = widgets.size(); i-- > 0;)
        if (i < widgets.size() && widgets[i]->mouseButton(button, pressed, x, y))
            return true;
    // The sub-menu gets the button after this menu's own widgets have all refused it. Keys and the
    // wheel are not passed down this way.
    UIMenu* current = getCurrentSubMenu();
    return current && current->mouseButton(button, pressed, x, y);
}

bool UIMenu::joystickButton(int button, bool pressed, bool repeated)
{
    if (!canTakeInput())
        return false;
    for (size_t i = widgets.size(); i-- > 0;)
        if (i < widgets.size() && widgets[i]->joystickButton(button, pressed, repeated))
            return true;
    UIMenu* current = getCurrentSubMenu();
    return current && current->joystickButton(button, pressed, repeated);
}

bool UIMenu::mouseWheel(bool up)
{
    if (!canTakeInput())
        return false;
    for (size_t i = widgets.size(); i-- > 0;)
        if (i < widgets.size() && widgets[i]->mouseWheel(up))
            return true;
    return false;
}

bool UIMenu::getHighlightInfo(int x, int y, String& text, String& secondText, Vector2& boxPosition,
                              Vector2& boxSize, float& backgroundAlpha, float& wrapWidth)
{
    if (!isVisible())
        return false;
    for (size_t i = widgets.size(); i-- > 0;) {
        UIWidget* widget = widgets[i];
        // A widget that has nothing to tell is skipped, so one beneath it can answer for the same
        // point.
        if (!widget->isVisibleAt(x, y) || !widget->settings.showHighlightInfo ||
            !widget->getHighlightInfo(x, y, text, secondText))
            continue;
        // The box the text is placed by is either the widget's protected zone or the widget
        // itself.
        if (widget->settings.highlightProtectedZone) {
            boxPosition = widget->getProtectedZonePosition();
            boxSize = widget->settings.protectedZoneSize;
        } else {
            boxPosition = widget->getScreenPosition(false);
            boxSize = widget->getSize();
        }
        backgroundAlpha = widget->settings.highlightBackgroundAlpha;
        wrapWidth = widget->settings.highlightTextMaxWidth;
        return true;
    }
    UIMenu* current = getCurrentSubMenu();
    return current && current->getHighlightInfo(x, y, text, secondText, boxPosition, boxSize, backgroundAlpha,
                                                wrapWidth);
}

bool UIMenu::getHelpIconTextures(int x, int y, ResourceHandle& first, ResourceHandle& second)
{
    if (!isVisible())
        return false;
    for (size_t i = widgets.size(); i-- > 0;) {
        UIWidget* widget = widgets[i];
        if (widget->isVisibleAt(x, y) && widget->settings.showHighlightInfo &&
            widget->getHelpIconTextures(x, y, first, second))
            return true;
    }
    UIMenu* current = getCurrentSubMenu();
    return current && current->getHelpIconTextures(x, y, first, second);
}

UIWidget* UIMenu::getWidgetAt(int x, int y, bool worldHighlight)
{
    if (!isVisible())
        return nullptr;
    for (size_t i = widgets.size(); i-- > 0;) {
        UIWidget* widget = widgets[i];
        // A widget that can't be clicked lets the pointer through to what lies below it, and so
        // does one that doesn't block the world's highlight when that is asked for.
        if (widget->isVisible(false) && widget->settings.canClick && widget->containsPoint(x, y) &&
            (!worldHighlight || widget->settings.blocksWorldHighlight))
            return widget;
    }
    UIMenu* current = getCurrentSubMenu();
    return current ? current->getWidgetAt(x, y, worldHighlight) : nullptr;
}

// ---- Commands ----

void UIMenu::runCommands(const Array<String>& lines)
{
    // The topmost parent runs the lines, so a button inside a sub-menu can switch the sub-menus of
    // the menu around it.
    if (parent) {
        parent->runCommands(lines);
        return;
    }
    // A line may hide or change this menu: the list is a copy.
    const Array<String> copy = lines;
    for (const String& line : copy)
        runCommand(line);
}

void UIMenu::runCommand(const String& line)
{
    if (parent) {
        parent->runCommand(line);
        return;
    }
    String command;
    CommandArgs args;
    // Other lines are read, and checked, once, where they run: split here,
    // a secret reference would be reported twice.
    if (!isMenuCommandLine(line)) {
        if (gUISystem)
            gUISystem->executeCommand(line);
        return;
    }
    // Nothing runs when the line was refused or when menuCommand stands alone.
    if (!splitMenuLine(line, command, args) || args.empty())
        return;
    const String& sub = args[0];
    const bool hasArgument = args.size() > 1;
    if (sub.compareNoCase("selectSubMenu") == 0) {
        // For menuCommand selectSubMenu 2, args[1] is 2 and the third sub-menu is chosen. Text
        // that is not a number reads as 0, the first.
        if (hasArgument)
            selectSubMenu(std::atoi(args[1].c_str()));
    } else if (sub.compareNoCase("hide") == 0) {
        // Acts on the topmost parent, as the line has climbed there: a hide from a sub-menu closes
        // the whole menu.
        close();
    } else if (sub.compareNoCase("unselectAll") == 0) {
        unselectAll();
    } else if (sub.compareNoCase("saveUserVars") == 0) {
        saveUserVars();
    } else if (sub.compareNoCase("applyUserVars") == 0) {
        applyUserVars();
    } else if (sub.compareNoCase("restoreUserVars") == 0) {
        restoreUserVars();
    } else if (sub.compareNoCase("resetToDefaultUserVars") == 0) {
        resetUserVarsToDefault();
    } else if (sub.compareNoCase("music") == 0) {
        if (hasArgument)
            music = args[1];
    }
}

// ---- Passing on ----

void UIMenu::playerClassChanged(int classIndex)
{
    for (size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->playerClassChanged(classIndex);
}

void UIMenu::playerChanged(bool force)
{
    // A forced change skips the commands, but the widgets hear of it either way.
    if (!force)
        runCommands(playerChangedCommands);
    for (size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->playerChanged(force);
}

void UIMenu::unselectAll()
{
    for (UIWidget* widget : widgets)
        widget->setSelected(false);
}

void UIMenu::refreshWidgets()
{
    // Down the chain of current sub-menus, which never loops.
    for (UIMenu* menu = this; menu; menu = menu->getCurrentSubMenu())
        for (size_t i = 0; i < menu->widgets.size(); ++i)
            menu->widgets[i]->refreshContents();
}

bool UIMenu::usingEffects()
{
    if (!isVisible())
        return false;
    for (UIWidget* widget : widgets)
        if (widget->usingEffects())
            return true;
    return false;
}

bool UIMenu::isCapturingKeyboard()
{
    if (!canTakeInput())
        return false;
    for (size_t i = widgets.size(); i-- > 0;)
        if (widgets[i]->capturingKeyboardInput())
            return true;
    return false;
}

// Searches from the top, so the widget drawn last wins when several match; a hidden menu has no
// match.
UIWidget* UIMenu::findSlotWidget(int inventory, int slotIndex)
{
    if (!isVisible())
        return nullptr;
    for (size_t i = widgets.size(); i-- > 0;)
        if (widgets[i]->matchesSlot(inventory, slotIndex))
            return widgets[i];
    return nullptr;
}

// ---- User-variable snapshots ----

void UIMenu::saveUserVars()
{
    // Names and values share their index, so the two lists are emptied and filled together. The
    // three methods below work from this snapshot and do nothing before one is taken.
    savedVarNames.clear();
    savedVarValues.clear();
    for (UIWidget* widget : widgets) {
        const UserVarRef& ref = widget->settings.userVar;
        if (!ref.isValid(false))
            continue;
        savedVarNames.push_back(ref.getName());
        savedVarValues.push_back(ref.getString());
    }
}

// Puts back the values of the last snapshot, which is kept, so it can be restored again.
void UIMenu::restoreUserVars()
{
    if (!gUserVarSystem)
        return;
    for (size_t i = 0; i < savedVarNames.size(); ++i)
        gUserVarSystem->setVar(savedVarNames[i], savedVarValues[i]);
}

// Resets the variables named in the snapshot only. The saved values stay, so restoreUserVars can
// still undo the reset.
void UIMenu::resetUserVarsToDefault()
{
    if (!gUserVarSystem)
        return;
    for (const String& varName : savedVarNames)
        if (UserVar* var = gUserVarSystem->findOrCreate(varName, String(), false))
            var->resetToDefault();
}

// The variables hold their new values already; what is left is to restart the video if one that
// needs it differs from the snapshot. A variable saved as 1024 that now reads 1280 does so, while
// True against true doesn't, as case is ignored.
void UIMenu::applyUserVars()
{
    if (!gUserVarSystem)
        return;
    bool changed = false;
    // Stops at the first difference, since one is enough for the restart.
    for (size_t i = 0; i < savedVarNames.size() && !changed; ++i) {
        UserVar* var = gUserVarSystem->findOrCreate(savedVarNames[i], String(), false);
        changed = var && var->needsVidRestart() && var->getText().compareNoCase(savedVarValues[i]) != 0;
    }
    if (changed)
        runCommand("vidRestart");
}
