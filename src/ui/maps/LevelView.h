#pragma once
// The world map's level view: the explored images of the levels at the
// shown level's depth side by side in their section grid, seen through
// the game camera at the level zoom, with markers, names and the covenant
// key. It also turns screen points into places on the shown level.
#include "assets/Resource.h"
#include "core/Position.h"
#include "core/Vector2.h"
#include "ui/maps/MapBlip.h"

class WorldMap;

class LevelView {
  public:
    explicit LevelView(WorldMap& map) : map(map) {}

    void loadShaders();
    void draw();
    void recreateTextures();

    // The map point of a point of a level (world units on the player's
    // level), centre: of the level's middle; toScreen: its screen point.
    Vector2 getLevelViewPoint(int level, const Vector2& local, bool centre, bool toScreen) const;
    bool isLevelDisplayable(int level) const;
    Position screenToLevelPosition(float x, float y) const;
    // Steps before the drawing: the origin, single-level mode, the scroll
    // ranges and the recentring on the player; false without a player.
    bool layout();
    // The top-left corner of a level's name of this size on the screen.
    Vector2 getNameCorner(int level, float width, float height) const;
    // The markers of the view, in their order (step 8 of the draw).
    void buildBlips();

  private:
    // Grid column and row of a level minus those of level 0.
    bool gridOffset(int level, int& column, int& row) const;
    void setRanges();
    void recentreOnPlayer();
    void drawLevelImages();
    void hover();
    void drawNames();
    void drawBlips();

    WorldMap& map;
    ResourceHandle dot, covenantMarker;
    mapblip::Icons icons;
    int originColumn = 0, originRow = 0, originDepth = 0;
};
