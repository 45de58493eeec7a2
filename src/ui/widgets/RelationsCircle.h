#pragma once
// The relations screen's circle: one small code-made group of widgets per
// covenant slot (the crest button, the name, who eliminated it, the ranks,
// the lifestone bar, the quest and trade marks and four trait icons), the
// player's covenant straight above the centre and the covenants it has met
// at equal steps round it in index order. The groups are owned here; their
// menus send their command lines to the relations screen.
#include "core/Containers.h"
#include "core/String.h"
#include "core/Vector2.h"

class UIMenu;
class UIWidget;

struct CovenantWidget {
    UIMenu* menu = nullptr;
    UIWidget* mainWidget = nullptr;
    UIWidget* eliminatedWidget = nullptr;
    // Null when the settings do not ask for the rank.
    UIWidget* powerRankWidget = nullptr;
    int covenantIndex = -1;
    bool selected = false;
};

class RelationsCircle {
  public:
    static constexpr int groupCount = 32;

    // The groups' menus get owner as their parent.
    explicit RelationsCircle(UIMenu& owner);
    ~RelationsCircle();
    RelationsCircle(const RelationsCircle&) = delete;
    RelationsCircle& operator=(const RelationsCircle&) = delete;

    // Null outside 0..31.
    CovenantWidget* getGroup(int index) const;
    // 0 for the player's covenant, else 1 + the met covenants below index.
    int getCircleSlot(int index) const;
    Vector2 getCirclePosition(int slot, int count) const;
    // The first group, in index order, whose covenant is missing or has met
    // the player's and whose crest holds the point.
    CovenantWidget* getCovenantWidgetAt(int x, int y) const;
    // Crests and group places for this frame.
    void place(int metCount);
    // The groups of the covenants met: white or grey crests, the
    // eliminated mark or the rank.
    void refreshGroups();
    // Each group of a covenant met drawn.
    void drawGroups();
    void selectAll();
    // Text and picture settings of the crest buttons and the talk widgets.
    static void addCovenantHighlight(UIWidget& widget, const String& hint);

  private:
    void build();
    CovenantWidget* makeGroup(int index, const String& hint, bool lifestone);

    UIMenu& owner;
    Array<CovenantWidget*> groups;
};
