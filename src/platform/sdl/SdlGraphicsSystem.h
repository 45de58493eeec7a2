#pragma once
// The graphics system on SDL2: one window with an OpenGL compatibility
// context (the renderer draws fixed-function), windowed or full screen.
//
// SDL's video subsystem is reference counted: this class starts it the first
// time it needs it and stops it once when destroyed, so the platform layer
// may start and stop it too, in any order.
#include <cstdint>

#include <SDL2/SDL.h>

#include "core/Containers.h"
#include "platform/GraphicsSystem.h"

class SdlGraphicsSystem : public GraphicsSystem {
  public:
    SdlGraphicsSystem() = default;
    ~SdlGraphicsSystem() override;

    void createContext() override;
    void destroyContext() override;
    bool hasContext() const override { return context != nullptr; }
    void* getWindow() override { return window; }
    void platformHook(bool constrainMouse) override;
    void makeContextCurrent() override;
    void clearCurrentContext() override;
    void applyActivation() override;
    void setCursor(int kind) override;
    bool supportsHardwareCursor(int kind) override;
    void showCursor() override;
    void hideCursor() override;
    void swapBuffers() override;
    int getRealWindowPositionX() override { return 0; }
    int getRealWindowPositionY() override { return 0; }
    void applyMonitorSync() override;
    void enumerateDisplayModes() override;
    void enumerateAntiAliasingModes() override;
    void saveGamma() override;
    void setGamma(float value) override;
    void restoreGamma() override;
    void loadCursors() override;

    // The system cursor of a kind once loadCursors ran; null for kinds
    // without one.
    SDL_Cursor* getSystemCursor(int kind) const;
    // The curve exponent setGamma last applied; 1 until it ran.
    float getAppliedGamma() const { return appliedGamma; }

    // One channel of a transfer curve: min + (max - min) * (i / 255)^exponent.
    static void buildGammaRamp(uint16_t minimum, uint16_t maximum, float exponent, uint16_t* ramp);

  private:
    bool startVideo();
    void setPixelFormat(int samples);

    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_DisplayMode desktopMode{};
    SDL_DisplayMode gameMode{};
    bool hasDesktopMode = false;
    bool hasGameMode = false;
    // The display's curve before we touched it, one 256-entry ramp a colour.
    uint16_t savedRamp[3][256] = {};
    float appliedGamma = 1.0f;
    Array<SDL_Cursor*> cursors;
};
