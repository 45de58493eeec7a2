/*
 * Filters the menus in four passes and appends them to one list, so the order of the loops is the
 * order of the layers.
 */
#include "ui/VisibleMenus.h"

#include "ui/UIMenu.h"

void buildVisibleMenuList(const Array<UIMenu*>& menus, const Array<UIMenu*>& menuStack, bool stopAtFullScreen,
                          bool withAlwaysHandleInput, Array<UIMenu*>& out)
{
    out.clear();
    auto qualifies = [withAlwaysHandleInput](const UIMenu* menu) {
        return menu->isVisible() || (withAlwaysHandleInput && menu->alwaysHandleInput);
    };
    // Menus on the stack enter through the stack's own pass; leaving them out of the layers keeps
    // them from being listed twice.
    auto layered = [](const UIMenu* menu) { return !menu->onStack && !menu->subMenu; };

    for (UIMenu* menu : menus)
        if (qualifies(menu) && layered(menu) && menu->alwaysOnTop)
            out.push_back(menu);

    // The stack goes in whole, top first, whatever its menus' flags.
    for (size_t i = menuStack.size(); i-- > 0;) {
        out.push_back(menuStack[i]);
        // Tested after the push, so the full-screen menu itself is still in the list.
        if (stopAtFullScreen && menuStack[i]->isFullScreenVisible())
            return;
    }

    for (UIMenu* menu : menus)
        if (qualifies(menu) && layered(menu) && !menu->alwaysOnTop && !menu->alwaysOnBottom) {
            out.push_back(menu);
            if (stopAtFullScreen && menu->isFullScreenVisible())
                break;
        }

    for (UIMenu* menu : menus)
        if (qualifies(menu) && layered(menu) && menu->alwaysOnBottom)
            out.push_back(menu);
}
