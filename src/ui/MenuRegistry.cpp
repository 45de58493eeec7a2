/*
 * Keeps the owned menus in one list and answers look-ups by walking it from the front, so of two
 * menus with the same name the one added first is found. Widget look-ups go through findMenu
 * first, then ask the menu itself.
 */
#include "ui/MenuRegistry.h"

#include "core/LogSystem.h"
#include "ui/UIMenu.h"
#include "ui/UIWidget.h"

MenuRegistry::~MenuRegistry()
{
    clear();
}

void MenuRegistry::add(UIMenu* menu)
{
    if (menu)
        menus.push_back(menu);
}

void MenuRegistry::remove(UIMenu* menu)
{
    // Only the pointer leaves the list; MenuLoader::discard then hands the menu to retireMenu.
    menus.remove(menu);
}

void MenuRegistry::clear()
{
    // Sub-menus and parents are plain links: delete from a copy, no menu
    // touches another while it goes.
    const Array<UIMenu*> all = menus;
    // Emptied before the first delete, so a look-up made meanwhile meets no deleted menu.
    menus.clear();
    for (UIMenu* menu : all)
        delete menu;
}

bool MenuRegistry::contains(const UIMenu* menu) const
{
    return std::find(menus.begin(), menus.end(), menu) != menus.end();
}

UIMenu* MenuRegistry::findMenu(const String& name) const
{
    for (UIMenu* menu : menus)
        if (menu->name == name)
            return menu;
    return nullptr;
}

UIMenu* MenuRegistry::findMenuByFile(const String& path) const
{
    for (UIMenu* menu : menus)
        if (menu->fileName == path)
            return menu;
    return nullptr;
}

UIWidget* MenuRegistry::findWidgetIn(const String& menuName, const String& widgetName, bool report) const
{
    UIMenu* menu = findMenu(menuName);
    if (!menu) {
        if (report)
            logError(formatString("Could not find menu %s\n", menuName.c_str()));
        return nullptr;
    }
    UIWidget* widget = menu->findWidget(widgetName);
    if (!widget && report)
        logError(formatString("Could not find widget %s\n", widgetName.c_str()));
    return widget;
}

UIWidget* MenuRegistry::findWidget(const String& qualifiedName, bool report) const
{
    // The first "::" splits: "Bag::Close" is cut at 3, and adding 2 steps over the colons to
    // "Close".
    const size_t split = qualifiedName.find("::");
    if (split == String::npos)
        return findWidgetIn(qualifiedName, String(), report);
    return findWidgetIn(qualifiedName.substr(0, split), qualifiedName.substr(split + 2), report);
}
