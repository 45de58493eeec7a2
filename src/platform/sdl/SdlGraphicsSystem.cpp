/*
 * Owns one SDL window with its OpenGL context, and the display modes, gamma curve and cursors
 * around it. createContext picks a sample count among those enumerateAntiAliasingModes found,
 * opens the window, leaves the context locked by the calling thread and looks up optional GL
 * functions; destroyContext undoes this, even for a half-made window. In full screen,
 * applyActivation gives up the display and retakes it as SystemInfo's active flag changes.
 * saveGamma has to succeed before setGamma for the display's own curve to be respected and
 * restored.
 */
#include "platform/sdl/SdlGraphicsSystem.h"

#include <cmath>
#include <cstring>

#include <SDL2/SDL_opengl.h>

#include "core/LogSystem.h"
#include "core/SystemInfo.h"
#include "core/UserVarSystem.h"

namespace {

const char* const windowTitle = "Voidwake";

// The system cursor shown for each cursor kind when hardware cursors are on;
// -1 for kinds that have none.
const int systemCursorOfKind[CursorKindCount] = {
    -1,
    SDL_SYSTEM_CURSOR_ARROW,     // normal
    SDL_SYSTEM_CURSOR_ARROW,     // attack
    SDL_SYSTEM_CURSOR_SIZEALL,   // loot: a closed hand
    SDL_SYSTEM_CURSOR_HAND,      // use
    SDL_SYSTEM_CURSOR_HAND,      // grabbed: an open hand
    SDL_SYSTEM_CURSOR_CROSSHAIR, // talk
    SDL_SYSTEM_CURSOR_WAIT,      // busy
    -1,
    SDL_SYSTEM_CURSOR_HAND,      // repair
    SDL_SYSTEM_CURSOR_ARROW,     // throw
    SDL_SYSTEM_CURSOR_ARROW,     // throw
    SDL_SYSTEM_CURSOR_HAND,      // paying crew
    SDL_SYSTEM_CURSOR_HAND,      // repair
};

// SDL_GetError holds the last error, so call this straight after the failing call, before another
// SDL call can replace the text.
void logSdlFailure(const char* what)
{
    logError(formatString("%s failed: %s\n", what, SDL_GetError()));
}

} // namespace

SdlGraphicsSystem::~SdlGraphicsSystem()
{
    if (context) {
        // Gives back every lock this thread still holds, such as the one createContext leaves,
        // before the context goes.
        while (ownsContext())
            unlockContext();
        destroyContext();
    }
    // The cursors are freed while the video subsystem that made them is still up.
    for (SDL_Cursor* cursor : cursors)
        if (cursor)
            SDL_FreeCursor(cursor);
    cursors.clear();
    if (videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlGraphicsSystem::startVideo()
{
    if (videoStarted)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logSdlFailure("SDL video start");
        return false;
    }
    videoStarted = true;
    return true;
}

void SdlGraphicsSystem::setPixelFormat(int samples)
{
    // SDL keeps these attributes globally and applies them to windows and contexts made later, so
    // this must run before SDL_CreateWindow. Without the reset, a sample count from an earlier
    // call would survive a call with samples 0.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws fixed-function.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    if (samples > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    }
}

void SdlGraphicsSystem::createContext()
{
    antiAliasingOn = false;
    fullScreen = fullScreenVar.isValid(false) && fullScreenVar.getInt() != 0;
    if (context || !startVideo())
        return;

    // Only a sample count the hardware offered; any other would fail the window.
    int samples = 0;
    // A wanted count that is not in the list leaves samples at 0, which means no multisampling:
    // with 2, 4 and 8 on offer, a wanted 6 gives 0.
    if (antiAliasingAvailable && antiAliasingSamples.isValid(false)) {
        const int wanted = antiAliasingSamples.getInt();
        for (const AntiAliasingMode& mode : antiAliasingModes)
            if (mode.samples == wanted)
                samples = wanted;
    }
    setPixelFormat(samples);
    antiAliasingOn = samples > 0;

    if (fullScreen) {
        SDL_DisplayMode wanted{};
        wanted.format = SDL_PIXELFORMAT_RGB888;
        wanted.w = width;
        wanted.h = height;
        // A rate of 0 leaves the choice to SDL.
        wanted.refresh_rate = refreshRate > 0 ? refreshRate : 0;
        // SDL looks for the closest mode at least as large as asked and returns null when every
        // mode is too small. No window is made then, and hasContext stays false.
        if (!SDL_GetClosestDisplayMode(0, &wanted, &gameMode)) {
            logDeveloper(formatString("No full-screen mode for %dx%d\n", width, height));
            return;
        }
        hasGameMode = true;
        hasDesktopMode = SDL_GetDesktopDisplayMode(0, &desktopMode) == 0;
        // The screen is what the display gives, which may be larger than asked.
        width = gameMode.w;
        height = gameMode.h;
        // Stays hidden until the display mode is set, so it does not first show up as an ordinary
        // window.
        window = SDL_CreateWindow(windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) {
            logSdlFailure("SDL_CreateWindow");
            return;
        }
        if (SDL_SetWindowDisplayMode(window, &gameMode) != 0 ||
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) {
            logSdlFailure("Full screen");
            // No context exists yet, so removing the window is enough; a null window also keeps
            // the other methods from using it.
            SDL_DestroyWindow(window);
            window = nullptr;
            return;
        }
        SDL_ShowWindow(window);
        context = SDL_GL_CreateContext(window);
        if (!context) {
            logSdlFailure("SDL_GL_CreateContext");
            // With no context to delete, this just leaves full screen, destroys the window and
            // resets the state.
            destroyContext();
            return;
        }
        lockContext(true);
        glViewport(0, 0, width, height);
    } else {
        window = SDL_CreateWindow(windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) {
            logSdlFailure("SDL_CreateWindow");
            return;
        }
        context = SDL_GL_CreateContext(window);
        if (!context) {
            logSdlFailure("SDL_GL_CreateContext");
            destroyContext();
            return;
        }
        // Mouse events arrive relative to the drawing area, so its origin is
        // the window position the input system subtracts.
        setWindowPosition(0, 0, 0, 0);
        SDL_ShowWindow(window);
        lockContext(true);
        // The viewport is measured in pixels and the window in screen units. The two can differ,
        // so the drawable size is asked for.
        int drawableWidth = width;
        int drawableHeight = height;
        SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
        glViewport(0, 0, drawableWidth, drawableHeight);
    }

    // The lock taken above stays with this thread.
    const GLubyte* extensions = glGetString(GL_EXTENSIONS);
    // The query needs the context current on this thread. It gives null on an error, which is
    // stored as an empty list.
    glExtensions = extensions ? reinterpret_cast<const char*>(extensions) : "";
    // The extension is checked first because SDL_GL_GetProcAddress may return a non-null address
    // for a function the driver does not support, so the pointer alone proves nothing.
    if (hasExtension("GL_EXT_compiled_vertex_array")) {
        glLockArrays = reinterpret_cast<void (*)(int, int)>(SDL_GL_GetProcAddress("glLockArraysEXT"));
        glUnlockArrays = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glUnlockArraysEXT"));
    }
    if (hasExtension("GL_ARB_texture_compression"))
        glCompressedTexImage2D =
            reinterpret_cast<decltype(glCompressedTexImage2D)>(SDL_GL_GetProcAddress("glCompressedTexImage2DARB"));
}

// Context and window are checked separately, so this may follow a createContext that failed
// halfway, and a second call finds nothing left to destroy.
void SdlGraphicsSystem::destroyContext()
{
    if (context) {
        // Unbinds only if ours is the current one, so that another context current on this thread
        // is left alone.
        if (SDL_GL_GetCurrentContext() == context)
            SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    if (window) {
        // Leaving full screen puts the desktop's mode back.
        if (fullScreen)
            SDL_SetWindowFullscreen(window, 0);
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    hasGameMode = false;
    hasDesktopMode = false;
    released = false;
    // Function addresses may differ from one context to the next, so the old ones must not be
    // carried over.
    glLockArrays = nullptr;
    glUnlockArrays = nullptr;
    glCompressedTexImage2D = nullptr;
}

void SdlGraphicsSystem::makeContextCurrent()
{
    if (window && context && SDL_GL_MakeCurrent(window, context) != 0)
        logSdlFailure("SDL_GL_MakeCurrent");
}

void SdlGraphicsSystem::clearCurrentContext()
{
    // A null context unbinds whatever this thread has current. A context can be current on only
    // one thread at a time, so another thread can bind it only after this.
    if (window)
        SDL_GL_MakeCurrent(window, nullptr);
}

void SdlGraphicsSystem::applyActivation()
{
    // Only a full-screen window takes the display over, so a windowed one has nothing to give
    // back.
    if (!initialised || !window || !fullScreen)
        return;
    // Without a SystemInfo the program counts as active. The branches below act only when this
    // disagrees with released: losing the focus twice minimises the window once, as the second
    // call finds released already set.
    const bool active = !gSystemInfo || gSystemInfo->active;
    if (active && released) {
        // The window was minimised when the display was given up, so it has to be restored before
        // it goes full screen again.
        SDL_RestoreWindow(window);
        if (hasGameMode)
            SDL_SetWindowDisplayMode(window, &gameMode);
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0)
            logSdlFailure("Full screen");
        lockContext(true);
        unlockContext();
        released = false;
    } else if (!active && !released) {
        // Back to the desktop's mode while another program has the screen.
        SDL_SetWindowFullscreen(window, 0);
        SDL_MinimizeWindow(window);
        released = true;
    }
}

SDL_Cursor* SdlGraphicsSystem::getSystemCursor(int kind) const
{
    // Before loadCursors the array is empty, so every kind is out of range and gives null.
    if (kind < 0 || kind >= static_cast<int>(cursors.size()))
        return nullptr;
    return cursors[kind];
}

void SdlGraphicsSystem::setCursor(int kind)
{
    if (!videoStarted)
        return;
    const bool hardware = supportsHardwareCursor(kind) && gUserVarSystem &&
                          gUserVarSystem->getBoolVar("ui_hardwareCursor");
    // SDL_QUERY reports whether the cursor is shown without changing it, so SDL_ShowCursor is
    // called below only for a real change.
    const bool visible = SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
    if (!hardware) {
        // The interface draws its own cursor.
        if (visible)
            SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    // A kind without a system cursor keeps the shape that was set last.
    if (SDL_Cursor* cursor = getSystemCursor(kind))
        SDL_SetCursor(cursor);
    // While cursorHidden is set, the new shape is stored but the cursor is not brought back.
    if (!cursorHidden && !visible)
        SDL_ShowCursor(SDL_ENABLE);
}

bool SdlGraphicsSystem::supportsHardwareCursor(int kind)
{
    (void)kind;
    return true;
}

// Does nothing: in this class the cursor comes back through setCursor.
void SdlGraphicsSystem::showCursor() {}

void SdlGraphicsSystem::platformHook(bool constrainMouse)
{
    if (window)
        SDL_SetWindowGrab(window, constrainMouse ? SDL_TRUE : SDL_FALSE);
}

void SdlGraphicsSystem::hideCursor()
{
    if (videoStarted)
        SDL_ShowCursor(SDL_DISABLE);
}

void SdlGraphicsSystem::swapBuffers()
{
    if (window)
        SDL_GL_SwapWindow(window);
}

void SdlGraphicsSystem::applyMonitorSync()
{
    if (!context)
        return;
    // Without a valid setting the interval is 1, a swap at each vertical refresh. To SDL, 0 means
    // swapping at once and -1 adaptive sync, which not every driver supports.
    const int interval = monitorSync.isValid(false) ? monitorSync.getInt() : 1;
    // The swap interval belongs to the current context, so the context is held for the call.
    lockContext(false);
    if (SDL_GL_SetSwapInterval(interval) != 0)
        logDeveloper(formatString("Swap interval %d not supported: %s\n", interval, SDL_GetError()));
    unlockContext();
}

void SdlGraphicsSystem::enumerateDisplayModes()
{
    // The list is filled once and kept by later calls. Only display 0 is asked, the same one
    // createContext takes its full-screen mode from.
    if (!displayModes.empty() || !startVideo())
        return;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0)
            continue;
        DisplayModeInfo info;
        // Counts the bits that carry colour, not the storage: SDL_PIXELFORMAT_RGB888 gives 24
        // although each pixel takes 32.
        info.bitsPerPixel = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
        info.width = mode.w;
        info.height = mode.h;
        info.refreshRate = mode.refresh_rate;
        displayModes.push_back(info);
    }
}

void SdlGraphicsSystem::enumerateAntiAliasingModes()
{
    antiAliasingModes.clear();
    antiAliasingAvailable = false;
    if (!startVideo())
        return;
    // A sample count is offered when a window and context with exactly that
    // many samples can be made.
    for (int samples = 2; samples <= 32; ++samples) {
        setPixelFormat(samples);
        SDL_Window* trial = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!trial)
            continue;
        if (SDL_GLContext trialContext = SDL_GL_CreateContext(trial)) {
            int got = 0;
            // A driver may give another count than the one asked for, so the context is asked what
            // it got. If a request for 3 yields 4, nothing is listed for 3, and 4 is tried on its
            // own turn.
            if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got) == 0 && got == samples) {
                antiAliasingModes.push_back(AntiAliasingMode{0, samples});
                antiAliasingAvailable = true;
            }
            SDL_GL_MakeCurrent(trial, nullptr);
            SDL_GL_DeleteContext(trialContext);
        }
        SDL_DestroyWindow(trial);
    }
    // Otherwise the last trial's attributes would stay in force for the next OpenGL window made
    // without setPixelFormat.
    SDL_GL_ResetAttributes();
    // The trials took this thread's context away.
    if (context && ownsContext())
        makeContextCurrent();
}

void SdlGraphicsSystem::saveGamma()
{
    if (!window)
        return;
    if (SDL_GetWindowGammaRamp(window, savedRamp[0], savedRamp[1], savedRamp[2]) != 0) {
        // Displays without a gamma table (virtual ones) keep theirs as it is.
        logDeveloper(formatString("No display gamma: %s\n", SDL_GetError()));
        return;
    }
    // Until this is set, setGamma spans the full 0 to 65535 and restoreGamma does nothing.
    gammaSaved = true;
}

void SdlGraphicsSystem::buildGammaRamp(uint16_t minimum, uint16_t maximum, float exponent, uint16_t* ramp)
{
    const double low = minimum;
    const double span = static_cast<double>(maximum) - low;
    for (int i = 0; i < 256; ++i) {
        // With a positive exponent the ends stay put: entry 0 is the minimum and entry 255 the
        // maximum. For 0 to 65535 with exponent 2, entry 51 is 0.2 squared, 0.04 of the span, or
        // 2621.4, stored as 2621. The clamp below keeps the result within 16 bits.
        const double value = low + span * std::pow(i / 255.0, static_cast<double>(exponent));
        ramp[i] = static_cast<uint16_t>(std::lround(std::min(65535.0, std::max(0.0, value))));
    }
}

void SdlGraphicsSystem::setGamma(float value)
{
    // A value of 1 leaves a display alone that was never adjusted. Once gammaSet is true, 1 has to
    // go through to undo the earlier curve.
    if (!gammaSet && value == 1.0f)
        return;
    const float exponent = gammaExponent(value);
    uint16_t ramps[3][256];
    for (int channel = 0; channel < 3; ++channel) {
        // Each channel keeps the end points of its own saved ramp, and only the curve between them
        // is replaced.
        const uint16_t low = gammaSaved ? savedRamp[channel][0] : 0;
        const uint16_t high = gammaSaved ? savedRamp[channel][255] : 65535;
        buildGammaRamp(low, high, exponent, ramps[channel]);
    }
    if (window && SDL_SetWindowGammaRamp(window, ramps[0], ramps[1], ramps[2]) != 0)
        logDeveloper(formatString("Display gamma not set: %s\n", SDL_GetError()));
    // Recorded even without a window or when the display refused the ramp, so this is the exponent
    // asked for, not proof of what is on screen.
    appliedGamma = exponent;
    gammaSet = true;
}

void SdlGraphicsSystem::restoreGamma()
{
    if (!gammaSet || !gammaSaved)
        return;
    if (window && SDL_SetWindowGammaRamp(window, savedRamp[0], savedRamp[1], savedRamp[2]) != 0)
        logDeveloper(formatString("Display gamma not restored: %s\n", SDL_GetError()));
    // Back to the untouched state, in which setGamma(1) is skipped again.
    gammaSet = false;
    appliedGamma = 1.0f;
}

void SdlGraphicsSystem::loadCursors()
{
    if (!startVideo())
        return;
    // On a reload the old cursors are freed first, because assign overwrites the only pointers to
    // them.
    for (SDL_Cursor* cursor : cursors)
        if (cursor)
            SDL_FreeCursor(cursor);
    // Entries stay null for kinds marked -1 and for cursors SDL could not create; getSystemCursor
    // passes that null on.
    cursors.assign(CursorKindCount, nullptr);
    for (int kind = 0; kind < CursorKindCount; ++kind)
        if (systemCursorOfKind[kind] >= 0)
            cursors[kind] = SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(systemCursorOfKind[kind]));
}
