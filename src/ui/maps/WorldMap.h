#pragma once
// WorldMap: the full-screen map. While drawWorldMap is set the frame draws
// it instead of the world and its "WorldMap" menu is shown; it has a level
// view (the explored images of the levels at the shown level's depth) and
// a galaxy view (the known stars), and while the player uses a jump gate a
// click on a star jumps there.
//
// A façade over owned parts: the explored store (ExploredStore, which the
// mini-map and the lighting read too), the explored-map file
// (ExploredMapFile), the shared view state (WorldMapState) and the two
// views (LevelView, GalaxyView). One object, gWorldMap, made by the system
// factory and set up after the UI system.
#include <memory>

#include "core/UserVarSystem.h"
#include "ui/maps/ExploredStore.h"
#include "ui/maps/MapBlip.h"
#include "ui/maps/MapGame.h"
#include "ui/maps/WorldMapState.h"
#include "ui/Systems.h"

class GameMapSources;
class GalaxyView;
class LevelView;
class UIMenu;
class UIScrollBar;

class WorldMap {
  public:
    // game and sources are not owned; null: the running game's.
    explicit WorldMap(MapGame* game = nullptr, MapSources* sources = nullptr);
    virtual ~WorldMap();
    WorldMap(const WorldMap&) = delete;
    WorldMap& operator=(const WorldMap&) = delete;

    static void create();
    static void destroy();

    // Variables, commands, widgets, shaders and the grid size.
    void setup();
    // The menu and its scroll bars found again (after the menus reload).
    void findWidgets();
    void menusReloaded();

    // ---- Every frame ----
    void update();
    void draw();
    bool isVisible() const;
    bool isJumpGateTeleport() const;
    bool isGalaxyShown() const;
    bool isDragging() const { return dragging; }

    // ---- Input ----
    virtual bool mouseButton(int button, bool pressed, int x, int y);
    bool forwardMouseButton(int button, bool pressed, int x, int y)
    {
        return mouseButton(button, pressed, x, y);
    }
    bool mouseWheel(bool up);
    // The seven commands, callable directly.
    void clearMap();
    void showMapAbove();
    void showMapBelow();
    void showGalaxyMap() { state.galaxyRequested = true; }
    void hideGalaxyMap() { state.galaxyRequested = false; }
    void zoomIn();
    void zoomOut();

    // ---- Tooltip ----
    // False when the map has no tooltip of its own (the menu's answers).
    bool getHighlightInfo(String& text, Vector2& position, Vector2& size, float& alpha);

    // ---- Explored data ----
    ExploredStore& getStore() { return store; }
    const ExploredStore& getStore() const { return store; }
    bool hasLevelMap(int level) const { return store.hasLevelMap(level); }
    float getExploredAmount(int level, int column, int row, bool resolved) const
    {
        return store.getExploredAmount(level, column, row, resolved);
    }
    float getExploredAmountAt(const Position& position) const { return store.getExploredAmountAt(position); }
    bool isOutOfLevelTile(int level, int column, int row, bool resolved) const
    {
        return store.isOutOfLevelTile(level, column, row, resolved);
    }
    void revealWholeLevel(int level);
    // Every entity remembered on the map ("StoreInWorldMap") that was seen
    // or is a planet of a covenant with a pact: stored on its level.
    void storeObjects();
    void reset();
    // A gate entity's place, once its destination is known (-1: a jump
    // gate). gateHasLevelOffset: its entry has "TeleportLevelOffset".
    void learnGatePosition(const Position& gate, int destination, bool gateHasLevelOffset);
    Position getJumpGatePosition(int level) const;
    Position getConnectingGatePosition(int level, int connector) const;
    void recreateTextures();
    // The marker of a level's connecting gate once a quarter of its place
    // is explored; false while it is not shown (or there is no such gate).
    bool makeConnectingGateBlip(int level, int connector, float size, MapBlip& out) const;
    // The game rules' "SpawnConnectingGates".
    static bool connectingGatesShown();
    // The markers of a level's crossings into its neighbours, on edges
    // explored more than half at the crossing tile.
    void addConnectionBlips(int level, Array<MapBlip>& out) const;
    // The other players of a multiplayer game whose ships the client does
    // not hold (a held one is an entity marker already).
    static void addPlayerSlotBlips(MapBlipKind kind, float size, bool onTop, Array<MapBlip>& out);

    // ---- The explored-map file ----
    void save(const String& characterName);
    void load(const String& characterName);

    int getShownLevel() const;
    const WorldMapState& getState() const { return state; }
    WorldMapState& getState() { return state; }
    MapGame& getGame() const { return *game; }

  private:
    void checkWorld();
    void readScrollBars();
    bool isGalaxyViewCurrent() const { return isGalaxyShown(); }
    void clickWhileTeleporting(const MapBlip* hovered);
    void clickInLevelView(const MapBlip* hovered, int x, int y);

    std::unique_ptr<GameMapGame> ownGame;
    std::unique_ptr<GameMapSources> ownSources;
    MapGame* game;
    ExploredStore store;
    WorldMapState state;
    std::unique_ptr<LevelView> levelView;
    std::unique_ptr<GalaxyView> galaxyView;

    UserVarRef drawWorldMap, showZoneNames, showStoredNames;
    // The interface's "WorldMapKeyFontName"; empty without one.
    ResourceHandle keyFont;
    UIMenu* menu = nullptr;
    UIScrollBar* verticalLevel = nullptr;
    UIScrollBar* horizontalLevel = nullptr;
    UIScrollBar* verticalArea = nullptr;
    UIScrollBar* horizontalArea = nullptr;
    bool dragging = false;
    int lastX = 0, lastY = 0;
    bool menuPushed = false;

    friend class LevelView;
    friend class GalaxyView;
};
