/*
 * Builds a list of line segments for the pairs of selected covenants and then draws slices of it.
 * layOutConnections goes first in a frame, because it empties the list and resets the treaty flag;
 * layOutLegend then appends to the same list and reads that flag. draw changes nothing, so a
 * caller can draw the connections and the legend separately, using size() taken between the two
 * steps as the boundary. Widths and spacing come from the UI settings, colours from the palette.
 */
#include "ui/widgets/RelationsLines.h"

#include "render/GraphicsRenderer.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"
#include "ui/widgets/RelationsCircle.h"
#include "ui/widgets/RelationsGame.h"

namespace {

Color named(const char* name)
{
    return getPaletteColor(colorTypeNameToNum(name));
}

bool isOn(UserVarRef& var)
{
    // A variable that is not valid counts as off, so its value is not read.
    return var.isValid(false) && var.getInt() != 0;
}

// Taking a pointer to member lets one null check serve each width and spacing; without a UI system
// they are 0.
float setting(float UISettings::*field)
{
    return gUISystem ? gUISystem->settings.*field : 0.0f;
}

} // namespace

void RelationsLines::bindUserVars()
{
    showRelations.setup("rel_showRelations", "1");
    showTreaties.setup("rel_showTreaties", "1");
    showTradeRoutes.setup("rel_showTradeRoutes", "1");
    simplify.setup("rel_simplify", "1");
}

Color RelationsLines::getRelationColor(float x)
{
    // The two ends are pinned first, so the blend factor below stays between 0 and 1.
    if (x <= 20.0f)
        return named("Red");
    if (x >= 80.0f)
        return named("Green");
    struct Step {
        float top;
        const char* from;
        const char* to;
        float base;
        float span;
    };
    // Each row starts at the colour and value where the one before it ended, so the colour does
    // not jump at a boundary. Keep the rows in rising order of top, since the first match is
    // taken, and keep base + span equal to top.
    static const Step steps[] = {
        {40.0f, "Red", "Orange", 20.0f, 20.0f},
        {50.0f, "Orange", "Yellow", 40.0f, 10.0f},
        {60.0f, "Yellow", "GreenRelationLike", 50.0f, 10.0f},
        {80.0f, "GreenRelationLike", "Green", 60.0f, 20.0f},
    };
    for (const Step& step : steps)
        if (x <= step.top) {
            const Color from = named(step.from);
            // A relation of 45 takes the row with top 50: (45 - 40) / 10 = 0.5, halfway from
            // Orange to Yellow.
            return from + (named(step.to) - from) * ((x - step.base) / step.span);
        }
    // Only a NaN gets here, as it fails each comparison above.
    return named("Green");
}

void RelationsLines::layOutConnections(const RelationsCircle& circle, int metCount)
{
    // Cleared before the game is checked, so without a game the list is empty instead of holding
    // the previous frame's lines.
    frame.clear();
    treatyDrawn = false;
    GameClient* game = relations::game();
    if (!game)
        return;
    const float spacing = setting(&UISettings::relationLineSpacing);
    const int count = relations::covenantCount();
    for (int i = 0; i < count; ++i) {
        const CovenantClient* first = relations::covenantAt(i);
        if (!relations::hasMetPlayer(first))
            continue;
        const Vector2 pi = circle.getCirclePosition(circle.getCircleSlot(i), metCount);
        // Starting above i lays out each pair once and never joins a covenant to itself: three
        // covenants give 0-1, 0-2 and 1-2.
        for (int j = i + 1; j < count; ++j) {
            const CovenantClient* second = relations::covenantAt(j);
            const CovenantWidget* a = circle.getGroup(i);
            const CovenantWidget* b = circle.getGroup(j);
            if (!second || !a || !b || !a->selected || !b->selected || first->destroyed || second->destroyed ||
                !relations::hasMetPlayer(second))
                continue;
            const Vector2 pj = circle.getCirclePosition(circle.getCircleSlot(j), metCount);
            // A unit vector at right angles to the line, so the spacing is the same however far
            // apart the two crests are. The treaty line moves along it and the trade route against
            // it, which keeps all three lines visible side by side.
            Vector2 normal = pj - pi;
            normal.rotate(90.0f);
            normal.normalize();
            const Vector2 offset = normal * spacing;
            if (isOn(showRelations))
                frame.push_back({pi, pj, setting(&UISettings::relationLineWidth),
                                 getRelationColor(game->getAverageRelation(i, j)), solid});
            if (isOn(showTreaties)) {
                const int treaty = game->getTreaty(i, j);
                if (treaty != CovenantTreatyNone && treaty != CovenantTreatyPeace) {
                    // The treaty value indexes a rules table, so it is range checked first;
                    // without rules, or outside the table, palette colour 0 is used.
                    const int color = gGameRules && treaty >= 0 && treaty < CovenantTreatyCount
                                          ? gGameRules->treatyColor[treaty]
                                          : 0;
                    frame.push_back({pi + offset, pj + offset, setting(&UISettings::treatyLineWidth),
                                     getPaletteColor(color), dashed});
                    treatyDrawn = true;
                }
            }
            if (isOn(showTradeRoutes)) {
                const int route = game->getTradeRoute(i, j);
                if (route != TradeRouteNone) {
                    const int color =
                        gGameRules && route >= 0 && route < TradeRouteCount ? gGameRules->tradeRouteColor[route] : 0;
                    frame.push_back({pi - offset, pj - offset, setting(&UISettings::tradeRouteLineWidth),
                                     getPaletteColor(color), dotted});
                }
            }
        }
    }
}

void RelationsLines::layOutLegend()
{
    const Color white = named("White");
    frame.push_back({Vector2(80.0f, 96.0f), Vector2(160.0f, 96.0f), setting(&UISettings::relationLineWidth), white,
                     solid});
    // This relies on layOutConnections having run for the same frame, as treatyDrawn otherwise
    // still describes an earlier one.
    if (!(isOn(simplify) && !treatyDrawn))
        frame.push_back({Vector2(80.0f, 166.0f), Vector2(160.0f, 166.0f), setting(&UISettings::treatyLineWidth),
                         white, dashed});
}

void RelationsLines::draw(size_t from, size_t to) const
{
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    for (size_t i = from; i < to && i < frame.size(); ++i) {
        const RelationsLine& line = frame[i];
        renderer->draw2D().drawLine2D(line.from, line.to, line.width, line.color, line.stipple);
    }
}
