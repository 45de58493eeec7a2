#pragma once
// The relations screen's conversation side: the fourteen sub-menus (found by
// name among the menu files, parented to the screen so their lines arrive
// there), which one shows, the covenant the player talks to and the three
// widgets that picture it (crest, portrait, name). The talk covenant is the
// client game's selected covenant, which the sub-menus' diplomacy buttons
// act on. A sub-menu the files lack stays null: showing it shows nothing.
#include "core/String.h"

class UIMenu;
class UIWidget;

enum class RelationsPage : int {
    Main,
    Diplomacy,
    TradeRequest,
    TradeResponse,
    Statement,
    PowerCompare,
    InfluenceCompare,
    WinProgress,
    Raid,
    Trade,
    GetQuests,
    SolveQuests,
    TradeItems,
    Treaties,
    Count
};

// How the screen draws while a page is current.
enum class RelationsDrawing { Relations, Talk, OwnOnly, PowerGraph, InfluenceGraph };

class RelationsTalkPanel {
  public:
    struct PageRow {
        const char* name;
        RelationsDrawing drawing;
        // The player deals with the covenant (trades, takes or hands in quests).
        bool dealing;
    };
    static const PageRow& row(RelationsPage page);

    explicit RelationsTalkPanel(UIMenu& owner);

    // The crest, portrait and name widgets, added to the owner's list.
    void addTalkWidgets();
    // Every page by name, in table order, each found one parented to the
    // owner.
    void findSubMenus();

    UIMenu* page(RelationsPage which) const;
    UIMenu* getCurrent() const { return current; }
    // Count when nothing or a menu of no page is current.
    RelationsPage currentPage() const;
    bool isCurrent(RelationsPage which) const;

    void showSubMenu(UIMenu* menu);
    void showPage(RelationsPage which) { showSubMenu(page(which)); }
    // A pending statement first, then a pending trade offer, else the circle.
    void showDefaultSubMenu();
    // Ignored for -1.
    void talkToCovenant(int index);
    // An index that names no covenant hides the talk widgets and clears the
    // selected covenant (talk covenant -1).
    void setTalkCovenant(int index);
    int getTalkCovenant() const { return talkCovenant; }
    // A covenant that exists and is not destroyed.
    static bool canTalkTo(int index);

    // The page's own drawing, then crest, portrait and name.
    void drawTalk();
    // The talk widgets show while there is a talk covenant.
    void refreshShown();
    // The talk covenant's music on the talk pages; "" otherwise.
    String getMusicName() const;
    // Its tool-tip, from the crest or portrait under the point.
    UIWidget* talkWidgetAt(int x, int y) const;

    UIMenu* returnSubMenu = nullptr;
    UIWidget* crestWidget = nullptr;
    UIWidget* portraitWidget = nullptr;
    UIWidget* nameWidget = nullptr;

  private:
    void setDealing(UIMenu* shown);

    UIMenu& owner;
    UIMenu* pages[static_cast<int>(RelationsPage::Count)] = {};
    UIMenu* current = nullptr;
    int talkCovenant = -1;
};
