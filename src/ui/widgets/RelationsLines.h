#pragma once
// The relations screen's lines between the selected covenants of the
// circle: the relation (solid, coloured from red to green), the treaty
// (dashed, offset to one side) and the trade route (dotted, offset to the
// other), and the legend's two sample lines. A frame's lines are laid out
// first and then drawn, and the last frame's stay readable.
#include <cstdint>

#include "core/Color.h"
#include "core/Containers.h"
#include "core/UserVarSystem.h"
#include "core/Vector2.h"

class RelationsCircle;

struct RelationsLine {
    Vector2 from;
    Vector2 to;
    float width = 1.0f;
    Color color;
    uint16_t stipple = 0xFFFF;
};

class RelationsLines {
  public:
    static constexpr uint16_t solid = 0xFFFF;
    static constexpr uint16_t dashed = 0xF0F0;
    static constexpr uint16_t dotted = 0xCCCC;

    // rel_showRelations, rel_showTreaties, rel_showTradeRoutes,
    // rel_simplify, each "1" by default.
    void bindUserVars();

    // Red at 20 and below, green at 80 and above, blended between.
    static Color getRelationColor(float relation);

    // The lines between every two selected, living covenants that have met
    // the player's; starts the frame's list.
    void layOutConnections(const RelationsCircle& circle, int metCount);
    // The legend, after the groups: the dashed sample only when a treaty
    // line was drawn or rel_simplify is off.
    void layOutLegend();
    // The frame's lines from index from up to (not including) to.
    void draw(size_t from, size_t to) const;
    size_t size() const { return frame.size(); }

    const Array<RelationsLine>& lastFrame() const { return frame; }
    bool drewTreatyLine() const { return treatyDrawn; }

    UserVarRef showRelations;
    UserVarRef showTreaties;
    UserVarRef showTradeRoutes;
    UserVarRef simplify;

  private:
    Array<RelationsLine> frame;
    bool treatyDrawn = false;
};
