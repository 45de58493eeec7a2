/*
 * Turns menu files into registered menus and, on a reload, swaps old menus for fresh ones. A
 * reload first notes the names on the menu stack and the links of every menu, then reads the files
 * one by one, and finally links the menus left in place by name and restores the stack. loadFile
 * relies on discard to take a replaced menu out of the snapshot, since relinkAfterReload follows
 * each pointer still in it.
 */
#include "ui/MenuLoader.h"

#include <vector>

#include "client/Client.h"
#include "client/Systems.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/Systems.h"
#include "core/Tokenizer.h"
#include "ui/UIHooks.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"
#include "ui/widgets/UIHelp.h"

void MenuLoader::sortMenuFileNames(Array<String>& names)
{
    // The names "bag", "Chat", "vendor" sort to that order and then reverse to "vendor", "Chat",
    // "bag".
    std::sort(names.begin(), names.end(), NonCaseStringCompare());
    std::reverse(names.begin(), names.end());
}

// The help panel named "Help" of a help menu; null when it is none.
static UIWidget* findHelpPanel(UIMenu* menu)
{
    // A widget named "Help" that is not a UIHelp also gives null.
    return menu ? dynamic_cast<UIHelp*>(menu->findWidget("Help")) : nullptr;
}

void MenuLoader::loadMenus(bool reload)
{
    // Names are kept rather than pointers, because loadFile may replace the menu a pointer stands
    // for.
    Array<String> stackNames;
    if (reload) {
        ui.stacks.sideStack().clear();
        ui.stacks.helpTopicButtons().clear();
        while (UIMenu* top = ui.stacks.getTopMenu()) {
            stackNames.push_back(top->name);
            ui.stacks.popTopMenu();
        }
    }
    // The links of every menu, by name: those a reload leaves in place find
    // theirs again afterwards. A deleted menu leaves the list at once, so
    // a new menu at its address is never taken for it.
    snapshot.clear();
    for (UIMenu* menu : ui.registry.getMenus())
        snapshot.push_back({menu, menu->getSubMenuNames(), menu->getParentName()});

    std::vector<String> listed;
    if (gFileSystem)
        gFileSystem->findFiles("UI", "mnu", listed, DirAsset);
    Array<String> names;
    names.assign(listed.begin(), listed.end());
    sortMenuFileNames(names);
    for (const String& name : names)
        loadFile("UI/" + name, reload);

    ui.loadHelpTopics();
    // Looked up again after every load, as a reload may have discarded the menus these pointed to.
    ui.helpBottomMenu = ui.registry.findMenu("HelpBottom");
    ui.helpTopMenu = ui.registry.findMenu("HelpTop");
    ui.helpBottomWidget = findHelpPanel(ui.helpBottomMenu);
    ui.helpTopWidget = findHelpPanel(ui.helpTopMenu);

    if (!reload) {
        snapshot.clear();
        return;
    }
    const Array<LinkNames> kept = snapshot;
    snapshot.clear();
    relinkAfterReload(kept);
    getUIHooks().menusReloaded();
    // Remembered top first: pushed again bottom first.
    for (size_t i = stackNames.size(); i-- > 0;)
        if (UIMenu* menu = ui.registry.findMenu(stackNames[i]))
            ui.stacks.pushMenu(menu);
}

void MenuLoader::loadFile(const String& path, bool reload)
{
    UIMenu* old = reload ? ui.registry.findMenuByFile(path) : nullptr;
    if (old && !old->allowedToReload)
        return;
    String bytes;
    // A failed read returns before the old menu is discarded, so on a reload it stays in the
    // registry and in the snapshot.
    if (!gFileSystem || !gFileSystem->readWholeFile(path, bytes) || bytes.empty()) {
        logDeveloper(formatString("Couldn't load menu %s", path.c_str()));
        return;
    }
    Tokenizer tokens;
    tokens.setBuffer(bytes.data(), static_cast<int>(bytes.size()), true);
    String first;
    String type = "Menu";
    if (tokens.readToken(first, true) && first.compareNoCase("MenuType") == 0)
        type = tokens.readString(false);

    UIMenu* menu = ui.createMenu(type);
    if (!menu) {
        logDeveloper(formatString("Unknown menu type %s", type.c_str()));
        return;
    }
    if (old) {
        // Before the file is read, so its show commands do not run here.
        menu->setVisible(old->isVisible(), false);
        discard(old);
    }
    ui.registry.add(menu);
    menu->fileName = path;
    // The look for a MenuType has used up tokens, so the buffer is set again and parse starts at
    // the first byte.
    tokens.setBuffer(bytes.data(), static_cast<int>(bytes.size()), true);
    menu->parse(tokens);
    menu->collectTabs();

    if (!menu->hasMergeWith())
        return;
    // The new menu only served to read the merge name: the target parses the whole file over
    // again, and the new menu is discarded whether or not a target was found.
    UIMenu* target = ui.registry.findMenu(menu->mergeWith);
    if (target && target != menu) {
        tokens.setBuffer(bytes.data(), static_cast<int>(bytes.size()), true);
        target->parse(tokens);
    }
    discard(menu);
}

void MenuLoader::discard(UIMenu* menu)
{
    ui.forgetMenu(menu);
    ui.registry.remove(menu);
    // Counting down keeps the positions still to visit valid after an erase.
    for (size_t i = snapshot.size(); i-- > 0;)
        if (snapshot[i].menu == menu)
            snapshot.erase(snapshot.begin() + static_cast<long>(i));
    ui.retireMenu(menu);
}

void MenuLoader::relinkAfterReload(const Array<LinkNames>& kept)
{
    for (const LinkNames& links : kept)
        links.menu->relinkMenus(links.subMenuNames, links.parentName);
    for (const LinkNames& links : kept)
        for (UIWidget* widget : links.menu->getWidgets()) {
            UIWidget::Settings& s = widget->settings;
            if (s.parentWidgetName.empty())
                continue;
            UIWidget* parent = ui.registry.findWidget(s.parentWidgetName, false);
            // A parent chain that would come back to the widget is dropped.
            int steps = 0;
            // The step limit ends the walk when the chain runs into a loop that does not contain
            // the widget.
            for (UIWidget* up = parent; up && steps < 1000; up = up->settings.parentWidget, ++steps)
                if (up == widget) {
                    parent = nullptr;
                    break;
                }
            s.parentWidget = parent;
        }
}
