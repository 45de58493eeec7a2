#pragma once
// The renderer's questions as the program answers them: the client's pause,
// whether it shows a game or the opening screen, and its full-screen menus.
// The interface's settings, busy frames, the maps and the editors keep the
// neutral answers until those subsystems exist.
#include "render/RenderHooks.h"

class AppRenderHooks : public RenderHooks {
  public:
    bool isGamePaused() override;
    bool isGameShown() override;
    bool isOpeningScreenRunning() override;
    bool isFullScreenMenuVisible() override;
};
