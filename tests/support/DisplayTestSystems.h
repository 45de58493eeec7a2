#pragma once
// A real display for the client half's tests: TestSystem::Display opens one
// SDL window with its GL context (the program's own backends) at the size
// asked for, with the renderer made, and closes it at stop. Tests draw into
// it and read the pixels back. Only the client half's test programs include
// this header; it is the one support header that may reach the SDL backends.
//
//     displaytest::request() = {640, 480};
//     if (!displaytest::hasDisplay()) GTEST_SKIP() << "no display";
//     ASSERT_TRUE(engine.start(TestSystem::Display));
//
// Without a display (no DISPLAY in the environment) tests skip; scripts/test
// runs everything under Xvfb.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <GL/gl.h>
#include <SDL2/SDL.h>

#include "app/sdl/SdlBackends.h"
#include "core/Color.h"
#include "core/UserVarSystem.h"
#include "platform/GraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/TextureLoader.h"

#include "TestEngine.h"

namespace displaytest {

struct Request {
    int width = 640;
    int height = 480;
};

// The window size the next start of TestSystem::Display opens.
inline Request& request()
{
    static Request size;
    return size;
}

inline bool hasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

inline bool& videoHeld()
{
    static bool held = false;
    return held;
}

// One reference on SDL's video for the window's life. Xvfb now and then
// refuses a new connection and SDL then falls back to its invisible
// driver, so a start that did not reach the display is tried again.
inline bool holdVideo()
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            if (std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") != 0)
                return videoHeld() = true;
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        SDL_Delay(50);
    }
    return false;
}

inline void releaseVideo()
{
    if (videoHeld())
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoHeld() = false;
}

struct Rgba {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
};

inline int windowHeight() { return gGraphicsSystem ? gGraphicsSystem->height : 0; }

// RGB bytes of a rectangle of the drawing area, x from the left and y from
// the top, rows top first.
inline std::vector<uint8_t> readRgb(int x, int yTop, int width, int height)
{
    std::vector<uint8_t> bottomFirst(static_cast<size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, windowHeight() - yTop - height, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomFirst.data());
    std::vector<uint8_t> topFirst(bottomFirst.size());
    const size_t row = static_cast<size_t>(width) * 3;
    for (int r = 0; r < height; ++r)
        std::memcpy(&topFirst[r * row], &bottomFirst[(height - 1 - r) * row], row);
    return topFirst;
}

inline Rgba readPixel(int x, int yTop)
{
    Rgba pixel;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, windowHeight() - 1 - yTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    return pixel;
}

inline bool startDisplay()
{
    if (!holdVideo()) {
        ADD_FAILURE() << "No X display could be reached: " << SDL_GetError();
        return false;
    }
    setGraphicsSystem(sdlBackends(true).graphics());
    gGraphicsSystem->setRenderer(new GraphicsRenderer(*gGraphicsSystem));
    return true;
}

inline void registerDisplay()
{
    gGraphicsSystem->registerCommands();
    graphicsRenderer()->registerCommands();
    gUserVarSystem->setIntVar("r_width", request().width);
    gUserVarSystem->setIntVar("r_height", request().height);
    gUserVarSystem->setVar("monitorSync", "0");
    // With the resource manager, textures load as in the program.
    registerTextureProcessors();
}

inline bool openWindow()
{
    if (!gGraphicsSystem->init(0)) {
        ADD_FAILURE() << "The test window could not be opened";
        return false;
    }
    return true;
}

inline void stopDisplay()
{
    if (gGraphicsSystem)
        gGraphicsSystem->shutdown();
    destroyGraphicsSystem();
    releaseVideo();
}

} // namespace displaytest

inline const bool testEngineDisplaySystems = [] {
    using S = TestSystem;
    using P = TestEnginePhase;
    TestEngineRegistry& r = TestEngineRegistry::get();
    r.offer(S::Display, S::UserVars | S::Commands);
    r.step(P::Create, "graphicsSystem", S::Display, TestEngineStepFn([](TestEngine&) { return displaytest::startDisplay(); }));
    r.step(P::Init, "graphicsCommands", S::Display, [] { displaytest::registerDisplay(); });
    r.step(P::Data, "graphicsSystem", S::Display, TestEngineStepFn([](TestEngine&) { return displaytest::openWindow(); }));
    r.step(P::Stop, "graphicsSystem", S::Display, [] { displaytest::stopDisplay(); });
    return true;
}();

namespace displaytest {

// The engine on the shipped pack with a 640x480 window and what the
// interface's menus need (texts, rules, commands, user variables), the
// palette made and the renderer set up on the window's context; null, with
// the failure added, when it did not come up. The caller skips first when
// there is no display.
inline GraphicsRenderer* startShippedWindow(TestEngine& engine)
{
    request() = {640, 480};
    if (!engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Rules | TestSystem::Localization |
                          TestSystem::Log | TestSystem::Commands | TestSystem::UserVars,
                      shippedPack())) {
        ADD_FAILURE() << "The engine did not start on the shipped pack";
        return nullptr;
    }
    createPalette();
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer || !renderer->getGLApi().live) {
        ADD_FAILURE() << "No live GL renderer on the window";
        return nullptr;
    }
    renderer->init(0);
    gGraphicsSystem->lockContext(true);
    return renderer;
}

} // namespace displaytest
