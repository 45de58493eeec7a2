/*
 * Turns the covenants' recorded and present power or influence into line graphs on a comparison
 * page. findRecords has to run first, since the sums go over its records, and runCommand switches
 * records in or out of them. In a frame, prepare colours the kind widgets, works out the value
 * range and fills the lines and labels that draw then puts on screen. Both graphs share those two
 * arrays, so draw shows whichever graph was prepared last.
 */
#include "ui/widgets/PowerGraphs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/covenants/CovenantHistory.h"
#include "render/GraphicsRenderer.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"
#include "ui/widgets/RelationsGame.h"

namespace {

const int powerCount = CovenantHistorySnapshot::powerCount;
const int influenceCount = CovenantHistorySnapshot::influenceCount;

float weight(int kind)
{
    return gGameRules ? gGameRules->getCovenantPowerMult(kind) : 0.0f;
}

int presentValue(PowerGraphs::Graph graph, const CovenantBase& covenant, int kind)
{
    return graph == PowerGraphs::Power
               ? covenant.getPower(static_cast<CovenantPower>(kind))
               : covenant.getInfluenceComponent(static_cast<CovenantInfluenceComponent>(kind));
}

Color named(const char* name)
{
    return getPaletteColor(colorTypeNameToNum(name));
}

} // namespace

PowerGraphs::~PowerGraphs()
{
    // The records are owned here; the widgets they point to were only looked up.
    for (Array<PowerWidget*>& list : lists)
        for (PowerWidget* record : list)
            delete record;
}

// Records are appended, so a second call for the same graph would list each kind twice and double
// its share in the sums. A record's place in the list equals its index, which runCommand relies
// on.
void PowerGraphs::findRecords(Graph graph)
{
    const int count = graph == Power ? powerCount : influenceCount;
    const char* pattern = graph == Power ? "RelationsPowerCompare::Power%d" : "RelationsInfluenceCompare::Influence%d";
    for (int i = 0; i < count; ++i) {
        auto* record = new PowerWidget;
        record->index = i;
        record->widget = gUISystem ? gUISystem->findWidget(formatString(pattern, i)) : nullptr;
        lists[graph].push_back(record);
    }
}

bool PowerGraphs::runCommand(const String& name, const std::vector<String>& args)
{
    struct Word {
        const char* name;
        Graph graph;
        int action; // 0 show, 1 toggle, 2 only show
    };
    static const Word words[] = {
        {"ShowPower", Power, 0},         {"TogglePower", Power, 1},         {"OnlyShowPower", Power, 2},
        {"ShowInfluence", Influence, 0}, {"ToggleInfluence", Influence, 1}, {"OnlyShowInfluence", Influence, 2},
    };
    for (const Word& word : words) {
        if (name != word.name)
            continue;
        Array<PowerWidget*>& list = lists[word.graph];
        const int n = args.empty() ? -1 : std::atoi(args[0].c_str());
        // The word is known, so it counts as handled even when the number is missing or out of
        // range; that covers a list findRecords has not filled yet.
        if (n < 0 || n >= static_cast<int>(list.size()))
            return true;
        if (word.action == 0) {
            list[n]->shown = true;
        } else if (word.action == 1) {
            list[n]->shown = !list[n]->shown;
        } else {
            for (PowerWidget* record : list)
                record->shown = false;
            list[n]->shown = true;
        }
        return true;
    }
    return false;
}

int PowerGraphs::getHistoryCount() const
{
    const PlayerCovenantClient* own = relations::playerCovenant();
    return own ? own->getHistoryCount() : 0;
}

void PowerGraphs::computeRanges(Graph graph)
{
    lowSum[graph] = 0.0f;
    highSum[graph] = 0.0f;
    const PlayerCovenantClient* own = relations::playerCovenant();
    if (!own)
        return;
    const CovenantHistory& history = own->history;
    const int count = relations::covenantCount();
    for (const PowerWidget* record : lists[graph]) {
        if (!record->shown)
            continue;
        const int k = record->index;
        // The recorded extremes are widened below by the present values, since a line ends in the
        // present and that may lie outside the history.
        int low = graph == Power ? history.minPower[k] : history.minInfluence[k];
        int high = graph == Power ? history.maxPower[k] : history.maxInfluence[k];
        for (int i = 0; i < count; ++i)
            if (const CovenantClient* covenant = relations::covenantAt(i)) {
                low = std::min(low, presentValue(graph, *covenant, k));
                high = std::max(high, presentValue(graph, *covenant, k));
            }
        const float w = graph == Power ? weight(k) : 1.0f;
        // Each kind adds its own low and high, which may come from different covenants or times,
        // so the range can be wider than any one line. Two influence kinds spanning 10 to 50 and
        // 20 to 80 give 30 to 130.
        lowSum[graph] += static_cast<float>(low) * w;
        highSum[graph] += static_cast<float>(high) * w;
    }
}

float PowerGraphs::getCurrentValue(Graph graph, int covenant) const
{
    const CovenantClient* mirror = relations::covenantAt(covenant);
    if (!mirror)
        return 0.0f;
    float value = 0.0f;
    for (const PowerWidget* record : lists[graph])
        if (record->shown)
            value += static_cast<float>(presentValue(graph, *mirror, record->index)) *
                     (graph == Power ? weight(record->index) : 1.0f);
    return value;
}

float PowerGraphs::getHistoryValue(Graph graph, int historyIndex, int covenant) const
{
    const PlayerCovenantClient* own = relations::playerCovenant();
    const WorldHistorySnapshot* snapshot = own ? own->getHistorySnapshot(historyIndex) : nullptr;
    if (!snapshot || covenant < 0 || covenant >= static_cast<int>(snapshot->covenants.size()))
        return 0.0f;
    const CovenantHistorySnapshot& entry = snapshot->covenants[covenant];
    float value = 0.0f;
    for (const PowerWidget* record : lists[graph])
        if (record->shown)
            value += graph == Power ? static_cast<float>(entry.power[record->index]) * weight(record->index)
                                    : static_cast<float>(entry.influence[record->index]);
    return value;
}

int PowerGraphs::historyIndexFor(int historyCount, int steps, int boundary)
{
    // Dividing by steps + 1 keeps the last boundary inside the history: 40 snapshots in 20 steps
    // give 40 / 21 * 20 = 38.1, so index 38.
    const float h = std::floor(static_cast<float>(historyCount) / static_cast<float>(steps + 1) *
                               static_cast<float>(boundary));
    return static_cast<int>(h);
}

Vector2 PowerGraphs::getGraphPoint(Graph graph, int covenant, int step, int steps, bool end) const
{
    const int boundary = end ? step + 1 : step;
    // Only the end of the last step reads the present value. The end of an earlier step has the
    // same boundary as the start of the next, so the segments join.
    const float value = end && step == steps - 1
                            ? getCurrentValue(graph, covenant)
                            : getHistoryValue(graph, historyIndexFor(getHistoryCount(), steps, boundary), covenant);
    // Zero stays within the scale, so with hi above 0 the divisor cannot be 0. With lo 0 and hi
    // 200, a value of 50 gives t = 0.75 and y = 100 + 280 * 0.75 = 310.
    const float lo = std::min(0.0f, lowSum[graph]);
    const float hi = highSum[graph];
    const float x = 100.0f + (540.0f - 100.0f) * static_cast<float>(boundary) / static_cast<float>(steps);
    const float t = hi > 0.0f ? 1.0f - (value - lo) / (hi - lo) : 1.0f;
    return Vector2(x, 100.0f + (380.0f - 100.0f) * t);
}

void PowerGraphs::layOut(Graph graph)
{
    // Emptied before the early return, so that draw has nothing left over when there is no player
    // covenant.
    lines.clear();
    labels.clear();
    if (!relations::playerCovenant())
        return;
    computeRanges(graph);
    // With no history steps is 0: no lines are added and getGraphPoint's division by steps is not
    // reached, but the names are still listed.
    const int steps = std::min(getHistoryCount(), static_cast<int>(maxSteps));
    const float width = gUISystem ? gUISystem->settings.powerCompareLineWidth : 1.0f;
    const int count = relations::covenantCount();
    const bool fullPlayers = gGameRules && gGameRules->playerCovenantAFullCovenant;
    int labelled = 0;
    for (int i = 0; i < count; ++i) {
        const CovenantClient* covenant = relations::covenantAt(i);
        if (!covenant)
            continue;
        // The power page leaves out covenants the player has not met and, unless player covenants
        // count as full ones, the last in the list.
        if (graph == Power && ((!fullPlayers && i == count - 1) || !relations::hasMetPlayer(covenant)))
            continue;
        const Color color = getPaletteColor(covenant->getColor());
        for (int j = 0; j < steps; ++j)
            lines.push_back({getGraphPoint(graph, i, j, steps, false), getGraphPoint(graph, i, j, steps, true), width,
                             color, RelationsLines::solid});
        // Power names close up over skipped covenants, while influence names keep the row of their
        // index: covenant 2 after a skipped 1 stands at y = 105 for power and 120 for influence.
        const int row = graph == Power ? labelled : i;
        GameClient* game = relations::game();
        labels.push_back({Vector2(15.0f, 90.0f + 15.0f * static_cast<float>(row)),
                          game ? game->getCovenantName(i) : String()});
        ++labelled;
    }
}

void PowerGraphs::prepare(Graph graph)
{
    const Color white = named("White");
    const Color grey = named("Grey");
    for (PowerWidget* record : lists[graph])
        if (record->widget)
            record->widget->settings.color = record->shown ? white : grey;
    layOut(graph);
}

void PowerGraphs::draw(Graph graph, UIMenu* page)
{
    (void)graph;
    const Color white = named("White");
    // The page goes first so that the lines and names lie on top of it.
    if (page)
        page->draw();
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    for (const RelationsLine& line : lines)
        renderer->draw2D().drawLine2D(line.from, line.to, line.width, line.color, line.stipple);
    ResourceHandle* font = renderer->standardResources().getStandardTexture(3);
    if (!font)
        return;
    for (const GraphLabel& label : labels)
        renderer->textDrawing().drawText(*font, label.text, label.at.x, label.at.y, white, false, 1.0f, 0.0f);
}
