#pragma once
// What the renderer asks of the layers above it: the interface's settings,
// the editors and the client's game state. src/app/client installs the
// program's answers; this base is the neutral one a renderer starts with
// (no busy frames, no editor, no paused game). Later subsystems add their
// questions here.
#include "assets/Resource.h"
#include "core/Position.h"
#include "core/String.h"
#include "core/Vector2.h"

class Level;

class RenderHooks {
  public:
    virtual ~RenderHooks() = default;

    // The interface's MinBusyFrames: counted cursor requests the busy cursor outlives.
    virtual int getMinBusyFrames() { return 0; }
    // The model editor is open (it draws without shadows).
    virtual bool isModelEditorActive() { return false; }
    // The client's game is paused: the shader clock stands still.
    virtual bool isGamePaused() { return false; }

    // ---- What the lighting asks ----
    // The local player's position while a game runs; level -1 otherwise.
    virtual Position getPlayerPosition() { return Position(); }
    // The client game's line-of-sight rules are on.
    virtual bool isLineOfSightOn() { return false; }
    // How visible the position is to the player, 0..1; deep asks the
    // deep-shadow grids.
    virtual float getVisibility(const Position& position, bool deep)
    {
        (void)position, (void)deep;
        return 1.0f;
    }
    // How much of a tile cell the world map has explored, 0..1; resolved
    // keeps cells outside the level from being carried into a neighbour.
    // 0 without the world map.
    virtual float getExploredAmount(int level, int column, int row, bool resolved)
    {
        (void)level, (void)column, (void)row, (void)resolved;
        return 0.0f;
    }

    // ---- Text and on-screen messages ----
    // The interface's settings; 0 and off until the interface answers.
    virtual float getSpaceBetweenTextLines() { return 0.0f; }
    virtual Vector2 getEventsTextPosition() { return Vector2(0.0f, 0.0f); }
    virtual Vector2 getCenterTextPosition() { return Vector2(0.0f, 0.0f); }
    virtual bool isEventTextOnTopOfUI() { return false; }
    virtual Vector2 getFullUseSlotsOffset() { return Vector2(0.0f, 0.0f); }
    // The interface's drawUI, ui_maxTextEventsShown and ui_eventTextAlpha,
    // at their defaults until the interface answers.
    virtual bool getDrawUI() { return true; }
    virtual int getMaxTextEventsShown() { return 10; }
    virtual float getEventTextAlpha() { return 1.0f; }
    virtual bool isFullScreenMenuVisible() { return false; }
    // The client shows a game; the opening screen's background game runs.
    virtual bool isGameShown() { return false; }
    virtual bool isOpeningScreenRunning() { return false; }

    // ---- Settings and restart ----
    // The interface's busy cursor, without the loading screen.
    virtual void setBusy() {}
    // The maps upload their pictures again after a restart.
    virtual void recreateMapTextures() {}
    // The area editor's open level takes the new ground detail.
    virtual void reloadEditorGroundDetail() {}

    // ---- The frame: the client's entities, the interface, maps and editors ----
    // The client queues every entity mirror / draws their overlays (health
    // bars, names).
    virtual void drawClientEntities() {}
    virtual void drawClientEntityOverlays() {}
    // The interface's busy cursor is shown.
    virtual bool isBusy() { return false; }
    // The interface's update and menus, bottom first.
    virtual void drawInterface(float dt) { (void)dt; }
    // The help menus drawn only in their own passes.
    virtual void drawHelpBottom(float dt) { (void)dt; }
    virtual void drawHelpTop(float dt) { (void)dt; }
    virtual void drawCursor() {}
    // The interface's LoadingScreenScale and a random quick tip ("" none).
    virtual float getLoadingScreenScale() { return 0.0f; }
    virtual String getRandomQuickTip() { return String(); }
    // The world map updates; true when it is shown and draws itself.
    virtual bool updateWorldMap() { return false; }
    virtual void drawMiniMap() {}
    // The level editor is open: the world is not drawn.
    virtual bool isLevelEditorActive() { return false; }
    // The level editor's drawing, then the model editor's.
    virtual void drawEditors() {}
    // The effects queue their surfaces; the lens flares draw.
    virtual void drawEffects() {}
    virtual void drawFlares() {}
    // The local player's model, drawing position and scale; false without one.
    virtual bool getPlayerModel(ResourceHandle& model, Position3& position, float& scale)
    {
        (void)model, (void)position, (void)scale;
        return false;
    }
    // The level the frame draws: the world's level of the player's position.
    virtual Level* getCurrentLevel();
    // The client's fog of war has revealed the position.
    virtual bool isPositionRevealed(const Position& position)
    {
        (void)position;
        return true;
    }
    // ---- What the stage drawing asks ----
    // The client weather's wind; its length is the wind's strength.
    virtual Vector2 getWind() { return Vector2(0.0f, 0.0f); }
};
