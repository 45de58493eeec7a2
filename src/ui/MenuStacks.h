#pragma once
// The menu stack (menus pushed and popped like dialogs, top last), the side
// stack of bag menus and the row of help-topic button menus. None of them
// owns its menus: those belong to the menu registry.
#include "core/Containers.h"

class UIMenu;

class MenuStacks {
  public:
    // Null is ignored; a menu pushed twice stands twice.
    void pushMenu(UIMenu* menu);
    // The menus above it keep their order; a menu not on the stack changes
    // nothing.
    void popMenu(UIMenu* menu);
    void popTopMenu();
    UIMenu* getTopMenu() const { return menuStack.empty() ? nullptr : menuStack.back(); }
    const Array<UIMenu*>& getMenuStack() const { return menuStack; }

    Array<UIMenu*>& sideStack() { return side; }
    Array<UIMenu*>& helpTopicButtons() { return helpButtons; }
    const Array<UIMenu*>& getHelpTopicButtons() const { return helpButtons; }

    // Drops every mention of a menu about to be deleted, running nothing.
    void forget(UIMenu* menu);

  private:
    Array<UIMenu*> menuStack;
    Array<UIMenu*> side;
    Array<UIMenu*> helpButtons;
};
