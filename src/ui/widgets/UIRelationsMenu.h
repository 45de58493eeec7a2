#pragma once
// The covenant relations screen: the menu of type "RelationsMenu". It shows
// the covenants the player's covenant has met on a circle with lines for
// their relations, treaties and trade routes, and hosts the fourteen pages
// (sub-menus found by name) through which the player talks to one covenant:
// diplomacy, trade offers and answers, statements, raids, trade, quests,
// treaties, the win progress and the power and influence graphs.
//
// A façade over its parts: the circle of covenant groups, the lines, the
// talk panel (pages, talk covenant, talk widgets), the raid list and the
// graphs. Its menu words are the rows of RelationsMenuCommands.cpp; a line
// of no row goes to the base menu.
#include <memory>

#include "core/Color.h"
#include "core/CommandSystem.h"
#include "core/String.h"
#include "core/Vector2.h"
#include "ui/UIMenu.h"

class PowerGraphs;
class RelationsCircle;
class RelationsLines;
class RelationsRaidList;
class RelationsTalkPanel;
struct CovenantWidget;

class UIRelationsMenu : public UIMenu {
  public:
    UIRelationsMenu();
    ~UIRelationsMenu() override;

    void draw() override;
    void update(float elapsedSeconds) override;
    bool keyPressed(int key, bool pressed, bool repeated) override;
    bool mouseButton(int button, bool pressed, int x, int y) override;
    bool joystickButton(int button, bool pressed, bool repeated) override;
    bool mouseWheel(bool up) override;
    void specificProcessShow(bool firstTime) override;
    void specificProcessHide() override;
    bool getHighlightInfo(int x, int y, String& text, String& secondText, Vector2& boxPosition, Vector2& boxSize,
                          float& backgroundAlpha, float& wrapWidth) override;
    // "menuCommand <word> ..." lines of the table's words run here.
    void runCommand(const String& line) override;
    UIWidget* getWidgetAt(int x, int y, bool worldHighlight) override;
    String getMusicName() const override;

    // What this frame draws on the current page, laid out without drawing:
    // the lines and the groups' looks, or a graph's lines and names.
    void layOutFrame();

    // A word of the screen's table with its arguments; false for another.
    bool runMenuCommand(const String& word, const CommandArgs& args);

    void showSubMenu(UIMenu* menu);
    void showDefaultSubMenu();
    void talkToCovenant(int index);
    void setTalkCovenant(int index);
    int getTalkCovenant() const;
    int getCircleSlot(int index) const;
    Vector2 getCirclePosition(int slot, int count) const;
    static Color getRelationColor(float relation);
    static bool canTalkTo(int index);
    CovenantWidget* getCovenantWidgetAt(int x, int y) const;

    RelationsCircle& circle() const { return *circlePart; }
    RelationsLines& lines() const { return *linesPart; }
    RelationsTalkPanel& talk() const { return *talkPart; }
    RelationsRaidList& raid() const { return *raidPart; }
    PowerGraphs& graphs() const { return *graphsPart; }

    int covenantCount = 0;
    int metCount = 0;

  private:
    void drawRelations();

    size_t legendStart = 0;

    std::unique_ptr<RelationsCircle> circlePart;
    std::unique_ptr<RelationsLines> linesPart;
    std::unique_ptr<RelationsTalkPanel> talkPart;
    std::unique_ptr<RelationsRaidList> raidPart;
    std::unique_ptr<PowerGraphs> graphsPart;
};
