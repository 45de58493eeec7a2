#include "ui/MenuStacks.h"

#include <algorithm>

#include "ui/UIMenu.h"

void MenuStacks::pushMenu(UIMenu* menu)
{
    if (!menu)
        return;
    menuStack.push_back(menu);
    menu->setOnStack(true);
}

void MenuStacks::popMenu(UIMenu* menu)
{
    if (!menu)
        return;
    // The topmost entry of the menu goes; those above it keep their order.
    for (size_t i = menuStack.size(); i-- > 0;)
        if (menuStack[i] == menu) {
            menuStack.erase(menuStack.begin() + static_cast<long>(i));
            menu->setOnStack(false);
            return;
        }
}

void MenuStacks::popTopMenu()
{
    if (menuStack.empty())
        return;
    UIMenu* top = menuStack.back();
    top->setOnStack(false);
    // The hide commands may have changed the stack already.
    if (!menuStack.empty() && menuStack.back() == top)
        menuStack.pop_back();
    else
        menuStack.remove(top);
}

void MenuStacks::forget(UIMenu* menu)
{
    menuStack.erase(std::remove(menuStack.begin(), menuStack.end(), menu), menuStack.end());
    side.remove(menu);
    helpButtons.remove(menu);
}
