#pragma once
// The renderer's questions as the program answers them: the client's pause,
// the local player's place, the client game's line of sight and wind, whether
// the client shows a game or the opening screen, and its full-screen menus;
// for the frame, the player's model and the fog of war.
// The interface (gUISystem) draws its menus, help menus and cursor, keeps
// the busy cursor, its variables and the "UISystem" entry's settings; the
// area editor draws in place of the world while it is open, and the model
// editor its own scene after it.
#include "render/RenderHooks.h"

class AppRenderHooks : public RenderHooks {
  public:
    bool isGamePaused() override;
    Position getPlayerPosition() override;
    bool isLineOfSightOn() override;
    float getVisibility(const Position& position, bool deep) override;
    bool isGameShown() override;
    bool isOpeningScreenRunning() override;
    bool isFullScreenMenuVisible() override;

    // ---- The frame ----
    void drawClientEntities() override;
    void drawClientEntityOverlays() override;
    bool getPlayerModel(ResourceHandle& model, Position3& position, float& scale) override;
    bool isPositionRevealed(const Position& position) override;
    Vector2 getWind() override;
    // The live effects queue their particles.
    void drawEffects() override;
    // The lens flares of the shining entities in view.
    void drawFlares() override;

    // ---- The maps (gWorldMap, gMiniMap) ----
    float getExploredAmount(int level, int column, int row, bool resolved) override;
    // The world map's update; while shown it draws instead of the world.
    bool updateWorldMap() override;
    void drawMiniMap() override;
    void recreateMapTextures() override;

    // ---- The editors (gEditor, gModelEditor), EditorHooks.cpp ----
    // While the area editor is open the frame draws it in place of the
    // world; the model editor draws its scene after it, without shadows.
    bool isLevelEditorActive() override;
    bool isModelEditorActive() override;
    void drawEditors() override;
    void reloadEditorGroundDetail() override;

    // ---- The interface ----
    bool getDrawUI() override;
    int getMaxTextEventsShown() override;
    float getEventTextAlpha() override;
    void setBusy() override;
    bool isBusy() override;
    void drawInterface(float dt) override;
    void drawHelpBottom(float dt) override;
    void drawHelpTop(float dt) override;
    void drawCursor() override;

    // ---- The interface's settings and quick tips ----
    int getMinBusyFrames() override;
    float getSpaceBetweenTextLines() override;
    Vector2 getEventsTextPosition() override;
    Vector2 getCenterTextPosition() override;
    bool isEventTextOnTopOfUI() override;
    Vector2 getFullUseSlotsOffset() override;
    float getLoadingScreenScale() override;
    String getRandomQuickTip() override;
};
