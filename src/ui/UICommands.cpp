// The interface's commands. Arguments arrive as texts: a widget is named by
// its qualified name ("Menu::widget"; a failed look-up prints its error and
// the command does nothing), a menu by its exact name (a missing one does
// nothing), and numbers that do not read as numbers count as 0.
#include "ui/UICommands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "assets/Database.h"
#include "assets/Systems.h"
#include "client/Client.h"
#include "client/ClientHooks.h"
#include "client/ClientPlayer.h"
#include "client/ClientSoundHooks.h"
#include "client/Systems.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/RandomGenerator.h"
#include "core/Systems.h"
#include "core/UserVarSystem.h"
#include "platform/GraphicsSystem.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "rules/Systems.h"
#include "shared/Systems.h"
#include "shared/World.h"
#include "ui/Systems.h"
#include "ui/UIEnums.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"
#include "ui/widgets/UIItemSlot.h"
#include "ui/widgets/UIUseSlot.h"

namespace {

// ---- Look-ups ----

UIMenu* menuNamed(const String& name)
{
    return gUISystem->findMenu(name);
}

// Prints "Could not find menu/widget" when it fails.
UIWidget* widgetNamed(const String& qualifiedName)
{
    // A null result means the look-up failed, and callers leave without a message of their own
    // because one has already been printed.
    return gUISystem->findWidget(qualifiedName);
}

// Gives an empty text when the command came with fewer arguments. A handler with an optional
// argument can then test for emptiness without indexing past the end.
String arg(const CommandArgs& args, size_t i)
{
    return i < args.size() ? args[i] : String();
}

// Reading stops at the first character that is not part of the number, so "12x" gives 12 and "x"
// gives 0. An empty text also gives 0.
int decimal(const String& text)
{
    return std::atoi(text.c_str());
}

// Without a variable system the text is empty, which decimal() then reads as 0.
String userVarText(const char* name)
{
    return gUserVarSystem ? gUserVarSystem->getStringVar(name) : String();
}

// Null when there is no client, when the client has no player, or when its player is not a
// PlayerClient; dynamic_cast passes a null pointer through. Callers have to test the result.
PlayerClient* localPlayer()
{
    ClientPlayer* player = gClient ? gClient->getPlayer() : nullptr;
    return dynamic_cast<PlayerClient*>(player);
}

UIWidget* widgetUnderMouse()
{
    return gUISystem->getWidgetUnderMouse(false);
}

// A hot-bar slot under the mouse is emptied (and the record stored).
// ---- Menus ----

void setMenuVisible(const String& name, bool visible)
{
    if (UIMenu* menu = menuNamed(name))
        menu->setVisible(visible, false);
}

// The file name is stored before the menu is pushed, so it is in place when the menu opens. An
// empty file name opens nothing and leaves the earlier text selected; an empty menu name stores
// the file and pushes no menu.
void showStoryText(const String& fileName, const String& menuName)
{
    if (fileName.empty())
        return;
    gUISystem->storyTextFile = fileName;
    if (!menuName.empty())
        gUISystem->executeCommand("pushMenu " + menuName);
}

// Flips the Story menu instead of pushing it, so a second call hides it again. The file name is
// replaced in both directions. An empty name leaves the menu as it is, even when it is open.
void toggleStoryText(const String& fileName)
{
    if (fileName.empty())
        return;
    gUISystem->storyTextFile = fileName;
    gUISystem->executeCommand("toggleMenu Story");
}

// ---- Level-driven placement ----

bool isMethod(const String& method, const char* name)
{
    // compareNoCase() gives 0 for equal texts, so "parsedcharacterlevel" matches too. The whole
    // name has to match, which keeps "ParsedCharacterLevel" apart from its longer "Modified" and
    // "NewMin" forms.
    return method.compareNoCase(name) == 0;
}

// The local character's level, or the last parsed character's when there
// is no player (or only the menu's background game).
int characterLevel(const String& method)
{
    PlayerClient* player = localPlayer();
    const bool fakeGame = gGameClient && gGameClient->fakeGame;
    int level =
        player && !fakeGame ? player->getStat(StatLevel) : decimal(userVarText("ParsedCharacterLevel"));
    // Only the "Modified" method adds the rules' shift: level 20 with a shift of -5 gives 15. The
    // sum may fall below 0, so both callers do their own clamping.
    if (isMethod(method, "ParsedCharacterLevelModified") && gGameRules)
        level += gGameRules->parsedCharacterLevelShift;
    return level;
}

// Places the widget between two y positions, taking the level as a percentage of the way: start
// 100, end 300 and level 25 give 100 + 200 * 0.25 = 150. Only the lower side is clamped, so a
// level above 100 carries the widget past the end.
void moveWidgetY(const CommandArgs& args)
{
    UIWidget* widget = widgetNamed(args[0]);
    if (!widget)
        return;
    const String& method = args[3];
    // An unknown method keeps the fraction at 0, which puts the widget at the start position
    // instead of leaving it where it was.
    float fraction = 0.0f;
    if (isMethod(method, "ParsedCharacterLevel") || isMethod(method, "ParsedCharacterLevelModified"))
        fraction = static_cast<float>(std::max(characterLevel(method), 0)) / 100.0f;
    const float start = static_cast<float>(decimal(args[1]));
    const float end = static_cast<float>(decimal(args[2]));
    widget->settings.position.y = start + (end - start) * fraction;
}

// Writes the character's level, made even, into a user variable. "ParsedCharacterLevelNewMin"
// overwrites the variable whatever it holds, while the other two methods only raise it: at level 7
// the value is 6, so a variable holding 4 becomes 6 and one holding 10 stays.
void calculateUserVar(const CommandArgs& args)
{
    const String& name = args[0];
    const String& method = args[1];
    const bool newMin = isMethod(method, "ParsedCharacterLevelNewMin");
    // An unknown method leaves before anything is written, unlike in moveWidgetY(), where the
    // widget still moves.
    if (!gUserVarSystem || !(newMin || isMethod(method, "ParsedCharacterLevel") ||
                             isMethod(method, "ParsedCharacterLevelModified")))
        return;
    // The level rounded down to an even number, never below 0.
    const int level = characterLevel(method);
    // Level 7 halves to 3.5, floors to 3 and doubles to 6. floor() goes downwards for negative
    // numbers as well, so level -3 becomes -2 and then -4, which max() lifts to 0.
    const int even = std::max(2 * static_cast<int>(std::floor(level * 0.5)), 0);
    if (newMin || gUserVarSystem->getIntVar(name) < even)
        gUserVarSystem->setIntVar(name, even);
}

// ---- Story texts ----

void showHistory()
{
    String text;
    if (UIWidget* widget = widgetUnderMouse()) {
        // A vendor's goods have no history to show before they are bought.
        if (auto* slot = dynamic_cast<UIItemSlot*>(widget); slot && slot->isVendorGoods(false))
            return;
        text = widget->getHelpTopic();
    }
    // The text is empty here when no widget is under the mouse or when the widget has no topic;
    // the player's target is then asked for its text. Vendor goods have already returned, so they
    // do not fall through to the target.
    if (text.empty() && gClient)
        if (EntityClient* target = gClient->getPlayerTarget(true))
            text = target->textFile;
    showStoryText(text, "Story");
}

// Whichever applies acts: selling what is the player's, buying what is the
// vendor's.
void sellHighlightedItem()
{
    if (auto* slot = dynamic_cast<UIItemSlot*>(widgetUnderMouse())) {
        slot->sellTo(InventoryGroupIndexLoot, -1);
        slot->buyTo(UIItemSlot::anyGroup, -1);
    }
}

// An item slot drops its item; a use slot forgets what it held.
void clearSlot()
{
    UIWidget* widget = widgetUnderMouse();
    if (auto* slot = dynamic_cast<UIItemSlot*>(widget))
        slot->sendDropItem();
    else if (auto* use = dynamic_cast<UIUseSlot*>(widget))
        use->clear();
}

// No entity or no class gives null, so a caller may pass an unchecked pointer and test only the
// result.
DatabaseEntry* classEntry(const EntityClient* entity)
{
    const CharacterClass* characterClass = entity ? entity->getCharacterClass() : nullptr;
    return characterClass ? characterClass->getDatabaseEntry() : nullptr;
}

void showCharHistory()
{
    PlayerClient* player = localPlayer();
    // A class whose TextFile is empty opens nothing, because showStoryText() stops at an empty
    // file name.
    if (DatabaseEntry* entry = classEntry(player))
        showStoryText(entry->getString("TextFile"), "StoryCharacter");
}

void showRescueText()
{
    EntityClient* target = gClient ? gClient->getPlayerTarget(true) : nullptr;
    // A missing target gives a missing entry, so the return below also protects the uses of target
    // in the sound calls further down.
    DatabaseEntry* entry = classEntry(target);
    if (!entry)
        return;
    // No menu name is passed, so this only selects the text; no menu is pushed from here.
    showStoryText(entry->getString("RescueTextFile"), String());
    // The voice is optional. Without one the function ends before stopSound(), so a voice still
    // playing from an earlier rescue text is not cut off.
    const String soundName = entry->getString("RescueSound");
    if (soundName.empty())
        return;
    // Sound id -3: a second rescue text stops the first one's voice.
    ClientSoundHooks& sound = getClientSoundHooks();
    ResourceHandle handle;
    sound.loadSound(soundName, handle);
    sound.stopSound(target->getEntityNumber(), -3);
    sound.playSound(handle, target->getEntityNumber(), -3, false, noSoundPosition(), 0.0f, 0.0f);
}

// ---- Other effects ----

// "chars/" and the covenant's name, which the player typed: made safe as a
// file name so the folder stays inside the user folder.
void setCovenantDir()
{
    if (!gUserVarSystem)
        return;
    String folder = "chars/";
    // The path is built with the extension "dir", which is taken off again before the check. If
    // the path is empty or checkRelativeName() refuses it, CovenantDir is set to plain "chars/",
    // so an earlier covenant's folder does not linger in the variable.
    const String name = FileSystem::makeFilePath("chars", userVarText("CovenantName"), "dir", true);
    if (!name.empty()) {
        const String candidate = FileSystem::removeExtension(name);
        if (FileSystem::checkRelativeName(candidate))
            folder = candidate;
    }
    gUserVarSystem->setVar("CovenantDir", folder);
}

// The words after the first count argument(s), each after a blank.
String joinFrom(const String& head, const CommandArgs& args, size_t first)
{
    String line = head;
    for (size_t i = first; i < args.size(); ++i)
        line += " " + args[i];
    return line;
}

void clickRandomWidget(const CommandArgs& args)
{
    // An empty name (a menu line's "" placeholder) is no choice.
    Array<String> names;
    for (const String& name : args)
        if (!name.empty())
            names.push_back(name);
    // Filtering comes before the draw so that a placeholder cannot be chosen: "A::x", "" and
    // "B::y" leave two candidates. With none left there is nothing to draw from.
    if (names.empty())
        return;
    const int chosen = randomInt(static_cast<int>(names.size()), 0);
    // The draw is made once. If the chosen name finds no widget, no other candidate is tried.
    if (UIWidget* widget = widgetNamed(names[static_cast<size_t>(chosen)])) {
        // A click takes two calls on the same widget, first with true and then with false.
        widget->clickAtCenter(0, true);
        widget->clickAtCenter(0, false);
    }
}

// Opens the HelpSystem menu and moves the mouse to the middle of the widget found there by the
// text. The widget is looked up first, so a text that finds nothing leaves both the menus and the
// mouse alone.
void showHelp(const String& text)
{
    UIWidget* widget = gUISystem->findWidgetIn("HelpSystem", text);
    if (!widget)
        return;
    Vector2 centre = widget->getScreenPosition(false) + widget->getSize() * 0.5f;
    if (UIMenu* menu = menuNamed("HelpSystem"))
        gUISystem->pushMenu(menu);
    // The menu has been pushed by now; without graphics or input only the mouse movement is left
    // out.
    if (!gGraphicsSystem || !gInputSystem)
        return;
    const float width = static_cast<float>(gGraphicsSystem->getScreenWidth());
    const float height = static_cast<float>(gGraphicsSystem->getScreenHeight());
    // Positions are in a 640 by 480 space. When the interface is centred on a wide screen, x is
    // drawn in towards the middle, 320. On 1920 by 1080 the factor is 0.5625 / 0.75 = 0.75, so x =
    // 0 becomes 80, which is pixel 240, the left edge of the centred 4:3 area. The width test also
    // prevents a division by zero.
    if (gUISystem->isWidescreenCentered() && width > 0.0f)
        centre.x = 320.0f + (height / width) / 0.75f * (centre.x - 320.0f);
    // Adding 0.5 before floor() rounds to the nearest pixel.
    gInputSystem->setCursorPosition(static_cast<int>(std::floor(centre.x / 640.0f * width + 0.5f)),
                                    static_cast<int>(std::floor(centre.y / 480.0f * height + 0.5f)));
}

void readAllHelpTopics()
{
    if (PlayerClient* player = localPlayer())
        player->readAllHelpTopics();
    // The buttons are hidden even when there is no player whose topics could be marked.
    for (UIMenu* menu : gUISystem->stacks.helpTopicButtons())
        menu->setVisible(false, false);
}

// ---- The table ----

using Handler = void (*)(const CommandArgs& args);

struct CommandRow {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and reach
    // their state through the globals.
    Handler run;
    // Handlers index an argument with a lower-case letter directly, while those with an upper-case
    // letter may be missing and need a size or emptiness test. Keep the letters and the handler in
    // step when changing either.
    const char* letters;
    const char* argNames;
    const char* help;
    bool hidden;
};

// The handlers use gUISystem without testing it, relying on the wrapper made in
// registerUICommands(). Other globals, such as the client, the world and the user variables, are
// tested where they are used.
const CommandRow commandRows[] = {
    {"showMenu", [](const CommandArgs& a) { setMenuVisible(a[0], true); }, "s", "menuName", "Shows a menu",
     true},
    {"hideMenu",
     [](const CommandArgs& a) {
         if (UIMenu* menu = menuNamed(a[0]))
             menu->close();
     },
     "s", "menuName", "Hides a menu", true},
    {"pushMenu", [](const CommandArgs& a) { gUISystem->pushMenu(menuNamed(a[0])); }, "s", "menuName",
     "Pushes the menu on to the menu stack", true},
    {"popMenu",
     [](const CommandArgs& a) {
         // A name that finds no menu pops nothing; only a missing or empty name means the top
         // menu.
         if (arg(a, 0).empty())
             gUISystem->popTopMenu();
         else if (UIMenu* menu = menuNamed(a[0]))
             gUISystem->popMenu(menu);
     },
     "S", "menuName", "Pops off the top menu on to the menu stack", true},
    {"toggleMenu",
     [](const CommandArgs& a) {
         // Changes the visibility directly, whereas pushPopMenu goes through the menu stack.
         if (UIMenu* menu = menuNamed(a[0]))
             menu->setVisible(!menu->isVisible(), false);
     },
     "s", "menuName", "toggles a menus visibility", true},
    {"pushPopMenu",
     [](const CommandArgs& a) {
         if (UIMenu* menu = menuNamed(a[0])) {
             // Visibility decides, not the place on the stack: a menu made visible by showMenu
             // goes to popMenu() here.
             if (menu->isVisible())
                 gUISystem->popMenu(menu);
             else
                 gUISystem->pushMenu(menu);
         }
     },
     "s", "menuName", "toggles a menus visibility using push/pop", true},
    {"refreshWidget",
     [](const CommandArgs& a) {
         if (UIWidget* widget = widgetNamed(a[0]))
             widget->refreshContents();
     },
     "s", "widgetName", "Refreshes a widget", true},
    {"selectWidget",
     [](const CommandArgs& a) {
         // Any number but 0 selects. A word such as "true" reads as 0 and therefore deselects.
         if (UIWidget* widget = widgetNamed(a[0]))
             widget->selected = decimal(a[1]) != 0;
     },
     "sb", "widgetName selected", "Selects or widget (or deselects)", true},
    {"setCovenantDir", [](const CommandArgs&) { setCovenantDir(); }, "", "", "Sets up the covenant directory",
     true},
    {"widgetCommand",
     [](const CommandArgs& a) {
         // The widget's name is dropped and the word "widgetCommand" put in front: "Main::list
         // scroll 2" sends "widgetCommand scroll 2" to the widget.
         if (UIWidget* widget = widgetNamed(a[0]))
             widget->runCommand(joinFrom("widgetCommand", a, 1));
     },
     "ssSSSSSS", "widgetName widgetCommand parm1 parm2 parm3 parm4 parm5 parm6",
     "Sends a command to a widget", true},
    {"sendCommandToMenu",
     [](const CommandArgs& a) {
         UIMenu* menu = menuNamed(a[0]);
         // Here the command word itself leads the line, with no prefix: "Main scroll 2" sends
         // "scroll 2" to the menu. The size test is needed because the command may be left out.
         if (menu && a.size() > 1)
             menu->runCommand(joinFrom(a[1], a, 2));
     },
     "sSSSSSS", "menuName command parm1 parm2 parm3 parm4 parm5 parm6", "Sends a command to a menu", true},
    {"reloadMenus", [](const CommandArgs&) { gUISystem->reloadMenus(); }, "", "", "Reloads all of the menus",
     false},
    {"setUIMode",
     [](const CommandArgs& a) { gUISystem->uiMode = getUIModeNames().nameToNum(a[0], false, false); }, "s",
     "modeName", "Sets the UI mode", true},
    {"showHistory", [](const CommandArgs&) { showHistory(); }, "", "",
     "Shows the history of the highlighted item", true},
    {"toggleWorldHistory",
     [](const CommandArgs&) {
         if (gWorld)
             toggleStoryText(gWorld->textFile);
     },
     "", "", "Shows/hides the history for the world", true},
    {"showCharHistory", [](const CommandArgs&) { showCharHistory(); }, "", "",
     "Shows the history of the current char", true},
    {"showRescueText", [](const CommandArgs&) { showRescueText(); }, "", "",
     "Shows the rescue text from the current selected entity", true},
    // Selling and clearing act on the slot under the mouse; any other
    // widget there is left alone. The use slot's clearing comes with it.
    {"sellHighlightedItem", [](const CommandArgs&) { sellHighlightedItem(); }, "", "",
     "Sells the highlighted item", true},
    {"clearSlot", [](const CommandArgs&) { clearSlot(); }, "", "", "Clears the highlighted slot", true},
    {"setFocus",
     [](const CommandArgs& a) {
         if (UIWidget* widget = widgetNamed(a[0]))
             gUISystem->setKeyboardFocus(widget);
     },
     "s", "widgetName", "Sets the focus to the specified widget", true},
    {"moveWidgetY", moveWidgetY, "sdds", "widgetName startX endX MethodName",
     "Moves the widget to a different position based on the parameters", true},
    {"calculateUserVar", calculateUserVar, "ss", "userVarName MethodName",
     "Sets the user var based on the method", true},
    {"addHelpTopic",
     [](const CommandArgs& a) {
         if (PlayerClient* player = localPlayer())
             player->showHint(a[0], false);
     },
     "s", "helpTopicName", "Adds a help topic so the player can read it", true},
    {"readHelpTopic",
     [](const CommandArgs&) {
         const int topic = gUISystem->findHelpTopic(userVarText("HelpTopic"));
         if (PlayerClient* player = localPlayer())
             player->readHelpTopic(topic);
     },
     "", "", "Marks that the player has read the current help topic", true},
    {"hideHelpTopicButton",
     [](const CommandArgs&) { setMenuVisible(userVarText("HelpTopic") + "Button", false); }, "", "",
     "Hides the help topic button for the current help topic", true},
    {"readAllHelpTopics", [](const CommandArgs&) { readAllHelpTopics(); }, "", "",
     "Marks that the player has read all of the help topics", false},
    {"resetAllHelpTopics",
     [](const CommandArgs&) {
         if (PlayerClient* player = localPlayer())
             player->resetAllHelpTopics();
     },
     "", "", "Marks that the player has not read any of the help topics", false},
    {"repositionHelpTopics", [](const CommandArgs&) { gUISystem->layoutHelpTopicButtons(); }, "", "",
     "Reposition all of the help topics", true},
    {"uiBusy",
     [](const CommandArgs&) {
         if (gClient)
             gClient->getHooks().setBusy(false);
     },
     "", "", "Tells the ui that the system is busy", true},
    {"conditionalShowWidget",
     [](const CommandArgs& a) {
         UIWidget* widget = widgetNamed(a[0]);
         if (!widget || !gUserVarSystem)
             return;
         const int value = gUserVarSystem->getIntVar(a[1]);
         // Both ends count as inside: with 1 and 3, a value of 3 shows the widget and 4 hides it.
         // A minimum above the maximum hides it for every value.
         widget->setShown(decimal(a[2]) <= value && value <= decimal(a[3]));
     },
     "ssdd", "widgetName userVarName min max", "Conditional shows or hides a widget", true},
    {"clickRandomWidget", clickRandomWidget, "ssSSSSSSSSSSSSSSSSSS",
     "widget1 widget2 widget3 widget4 widget5 widget6 widget7 widget8 widget9 widget10 widget11 widget12 "
     "widget13 "
     "widget14 widget15 widget16 widget17 widget18 widget19 widget20",
     "Clicks one of the specified widgets randomly", true},
    {"showHelp", [](const CommandArgs& a) { showHelp(a[0]); }, "s", "helpWidgetText",
     "Shows the specified help topic", true},
};

// The option menus' choices for ui_mouseWheelAction.
void getMouseWheelActions(std::vector<Info>& out)
{
    // The values are what the option stores, not positions in the list: 0 and 2 are offered, and 1
    // is skipped.
    const struct {
        const char* text;
        int value;
    } actions[] = {{"$$MouseWheelActionZoom$$", 0}, {"$$MouseWheelActionScrollSkills$$", 2}};
    for (const auto& action : actions) {
        Info info;
        info.text = action.text;
        info.value = formatString("%d", action.value);
        out.push_back(info);
    }
}

} // namespace

// Does nothing without a command system, so that system has to exist before this is called. The UI
// system need not exist yet.
void registerUICommands()
{
    if (!gCommandSystem)
        return;
    for (const CommandRow& row : commandRows) {
        const Handler run = row.run;
        gCommandSystem->registerCommand(
            row.name,
            [run](const CommandArgs& args) {
                // Tested at each run, not at registration, so a command given while there is no UI
                // system is ignored.
                if (gUISystem)
                    run(args);
            },
            row.letters, row.argNames, row.help, row.hidden, CommandInterface);
    }
    gCommandSystem->registerInfoProc("getMouseWheelActions", getMouseWheelActions);
}
