#pragma once
// A menu showing one bag of the player's inventory. A bag's size depends on
// the bag item that fills its place, so the menu lays out nothing itself:
// its file names a template menu for each bag size, and the template's
// widgets are cloned in whenever the size changes. While shown, bag menus
// stand in the UI system's side stack; a bag menu whose place holds no bag
// closes itself.
#include "core/Containers.h"
#include "core/String.h"
#include "ui/UIMenu.h"

class UIBagMenu : public UIMenu {
  public:
    void update(float elapsedSeconds) override;
    void specificProcessShow(bool firstTime) override;
    void specificProcessHide() override;
    void parseKeyword(const String& keyword, Tokenizer& tokens) override;

    // The number of items the bag holds; 0 without a bag or a local player.
    int getBagSize() const;
    // The widgets of the template for that size, when it is not the one
    // held already.
    void applyTemplate(int size);

    int bagGroup = 0;
    Array<int> templateSizes;
    Array<String> templateNames;
    String currentTemplate;

  private:
    // Every item slot among the widgets shows the bag's group.
    void pointSlotsAtBag();
    void showSlotsBelow(int size);
};
