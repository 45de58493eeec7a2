#pragma once
// The relations screen's two comparison pages: every covenant's power (five
// weighted kinds) and influence (four components) over the history the
// player's covenant recorded, ending in the present value. A record per kind
// says whether it enters the sums; the page's widget for the kind shows it
// white or grey. A frame's polylines and names are laid out first and then
// drawn; the last frame's stay readable.
#include <vector>

#include "core/Containers.h"
#include "core/String.h"
#include "core/Vector2.h"
#include "ui/widgets/RelationsLines.h"

class UIMenu;
class UIWidget;
struct WorldHistorySnapshot;

struct PowerWidget {
    // The page's widget for the kind; may be null.
    UIWidget* widget = nullptr;
    int index = 0;
    bool shown = true;
};

struct GraphLabel {
    Vector2 at;
    String text;
};

class PowerGraphs {
  public:
    enum Graph { Power = 0, Influence = 1 };
    static constexpr int maxSteps = 20;

    PowerGraphs() = default;
    ~PowerGraphs();
    PowerGraphs(const PowerGraphs&) = delete;
    PowerGraphs& operator=(const PowerGraphs&) = delete;

    // The records of a found page, their widgets by name
    // ("RelationsPowerCompare::Power%d", "RelationsInfluenceCompare::Influence%d").
    void findRecords(Graph graph);
    const Array<PowerWidget*>& records(Graph graph) const { return lists[graph]; }

    // ShowPower, TogglePower, OnlyShowPower and the three influence words;
    // false for another word. A missing argument, or one naming no record,
    // changes nothing.
    bool runCommand(const String& name, const std::vector<String>& args);

    // The sums' range over the shown kinds (the historic extremes and the
    // present values).
    void computeRanges(Graph graph);
    float getLowSum(Graph graph) const { return lowSum[graph]; }
    float getHighSum(Graph graph) const { return highSum[graph]; }
    float getCurrentValue(Graph graph, int covenant) const;
    float getHistoryValue(Graph graph, int historyIndex, int covenant) const;
    // The history index a step boundary g of steps reads.
    static int historyIndexFor(int historyCount, int steps, int boundary);
    Vector2 getGraphPoint(Graph graph, int covenant, int step, int steps, bool end) const;

    // A frame's layout: the widgets' colours, the lines and the names.
    void prepare(Graph graph);
    // The page, then the lines and names that prepare laid out.
    void draw(Graph graph, UIMenu* page);
    const Array<RelationsLine>& lastLines() const { return lines; }
    const Array<GraphLabel>& lastLabels() const { return labels; }

  private:
    void layOut(Graph graph);
    int getHistoryCount() const;

    Array<PowerWidget*> lists[2];
    float lowSum[2] = {};
    float highSum[2] = {};
    Array<RelationsLine> lines;
    Array<GraphLabel> labels;
};
