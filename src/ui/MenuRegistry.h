#pragma once
// Every menu read from the menu files, in load order, owned here. Menus are
// found by exact name or file name; widgets by a qualified name, the menu's
// name, "::" and the widget's internal name.
#include "core/Containers.h"
#include "core/String.h"

class UIMenu;
class UIWidget;

class MenuRegistry {
  public:
    MenuRegistry() = default;
    ~MenuRegistry();
    MenuRegistry(const MenuRegistry&) = delete;
    MenuRegistry& operator=(const MenuRegistry&) = delete;

    // Takes ownership; appended at the end.
    void add(UIMenu* menu);
    // Gives ownership back; the menu stays alive.
    void remove(UIMenu* menu);
    void clear();
    const Array<UIMenu*>& getMenus() const { return menus; }
    bool contains(const UIMenu* menu) const;

    UIMenu* findMenu(const String& name) const;
    UIMenu* findMenuByFile(const String& path) const;
    // With report, "Could not find menu %s\n" or "Could not find widget
    // %s\n" as an error when a look-up fails.
    UIWidget* findWidgetIn(const String& menuName, const String& widgetName, bool report = true) const;
    UIWidget* findWidget(const String& qualifiedName, bool report = true) const;

  private:
    Array<UIMenu*> menus;
};
