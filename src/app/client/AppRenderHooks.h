#pragma once
// The renderer's questions as the program answers them: the client's pause.
// The interface's busy frames and the model editor keep the neutral answers
// until those subsystems exist.
#include "render/RenderHooks.h"

class AppRenderHooks : public RenderHooks {
  public:
    bool isGamePaused() override;
};
