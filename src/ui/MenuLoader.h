#pragma once
// Reads every menu file of the folder "UI" ("mnu") into menus: at start-up
// and again on a reload. Files load in descending order of their names,
// case ignored, so a menu file can name the menus of files later in the
// alphabet as sub-menus or parents. A part of the UI system.
#include "core/Containers.h"
#include "core/String.h"

class UISystem;
class UIMenu;

class MenuLoader {
  public:
    explicit MenuLoader(UISystem& ui) : ui(ui) {}

    void loadMenus(bool reload);
    // The file names, as loading orders them.
    static void sortMenuFileNames(Array<String>& names);

  private:
    struct LinkNames {
        UIMenu* menu;
        Array<String> subMenuNames;
        String parentName;
    };

    void loadFile(const String& path, bool reload);
    // Forgotten everywhere, then retired.
    void discard(UIMenu* menu);
    // After a reload the menus left in place find their sub-menus, parents
    // and parent widgets again by name.
    void relinkAfterReload(const Array<LinkNames>& kept);

    UISystem& ui;
    // The links of the menus that were there before the load began.
    Array<LinkNames> snapshot;
};
