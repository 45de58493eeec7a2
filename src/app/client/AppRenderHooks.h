#pragma once
// The renderer's questions as the program answers them: the client's pause,
// the local player's place, the client game's line of sight and wind, whether
// the client shows a game or the opening screen, and its full-screen menus.
// The interface's settings and busy frames, the model editor, the maps and
// the editors keep the neutral answers until those subsystems exist.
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
    Vector2 getWind() override;
};
