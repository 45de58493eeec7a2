#pragma once
// The renderer's questions as the program answers them: the client's pause,
// the local player's place and the client game's line of sight. The
// interface's busy frames, the model editor and the world map's explored
// amounts keep the neutral answers until those subsystems exist.
#include "render/RenderHooks.h"

class AppRenderHooks : public RenderHooks {
  public:
    bool isGamePaused() override;
    Position getPlayerPosition() override;
    bool isLineOfSightOn() override;
    float getVisibility(const Position& position, bool deep) override;
};
