#pragma once
// The engine's graphics system: the window and its rendering context, full
// screen, display modes, anti-aliasing, gamma, the system cursor, the
// frame-rate cap and the rendering-context lock. The backend does everything
// that talks to the window system; this base keeps the settings, the lists the
// options screens read and the lock. A backend without a window (null) has no
// context.
//
// The context lock: the main thread holds it for the whole run once the
// context exists. A thread that must wait for the resource loader gives up
// one level (unlockContext) so that the loader can take the context to
// create graphics objects, and takes it back afterwards (lockContext).
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/Containers.h"
#include "core/CriticalSection.h"
#include "core/PlatformSystem.h"
#include "core/String.h"
#include "core/UserVarSystem.h"
#include "platform/Engine.h"
#include "platform/Systems.h"

struct DisplayModeInfo {
    int bitsPerPixel = 0;
    int width = 0;
    int height = 0;
    int refreshRate = 0;
};

struct AntiAliasingMode {
    int reserved = 0;
    int samples = 0;
};

// The cursors the interface asks for; 0 and 8 have no cursor of their own.
enum { CursorKindCount = 14 };

// The drawing half of the graphics system. It lives above this layer (it
// calls GL), so the window half owns it through this base and tells it when
// the context comes and goes.
class GraphicsRendererBase {
  public:
    virtual ~GraphicsRendererBase() = default;
    // The context exists and is current on the calling thread.
    virtual void onContextCreated() {}
    // The context is about to be destroyed; no GL call may follow.
    virtual void onContextDestroyed() {}
};

class GraphicsSystem {
  public:
    GraphicsSystem();
    GraphicsSystem(const GraphicsSystem&) = delete;
    GraphicsSystem& operator=(const GraphicsSystem&) = delete;
    virtual ~GraphicsSystem();

    // The user variables of the display; start-up, before init.
    void registerCommands();
    // Lists the display modes, takes the size from r_mode (then set back to
    // "-1") or r_width and r_height, creates the context, applies the swap
    // interval and loads the cursors. False (with a log line) when no context could be made.
    bool init(int mode);
    // Program end: restores the gamma and destroys the context. A restart
    // keeps the context lock, so that no other thread takes it between the
    // old context and the new.
    void shutdown(bool keepLock = false);

    // The sleep of the frame-rate cap "maxFps" for the frame that just ended.
    int getFrameWait();

    // A frame's drawing sits between these; endFrame shows it.
    void beginFrame();
    void endFrame();

    void getWindowPosition(int& x, int& y) const;
    // Stores x, y unless in full screen; savedX, savedY go to the settings
    // unless either is -32000.
    void setWindowPosition(int x, int y, int savedX, int savedY);
    int getScreenWidth() const { return width; }
    int getScreenHeight() const { return height; }

    bool ownsContext() const;
    void lockContext(bool force);
    void unlockContext();

    // Takes ownership, deleting the renderer held so far.
    void setRenderer(GraphicsRendererBase* drawing);
    GraphicsRendererBase* getRenderer() const { return renderer.get(); }

    // The driver offers the extension: a whole word of its extension list,
    // since one extension's name may begin another's.
    bool hasExtension(const String& name) const;

    bool isInitialised() const { return initialised; }
    bool isFullScreen() const { return fullScreen; }

    // The backend's part.
    virtual void createContext() = 0;
    virtual void destroyContext() = 0;
    virtual bool hasContext() const = 0;
    // A backend that never makes a context (a server, a test): its start is
    // not a failure.
    virtual bool isWindowless() const { return false; }
    // The backend's native window handle, null when none.
    virtual void* getWindow() = 0;
    virtual void makeContextCurrent() = 0;
    virtual void clearCurrentContext() = 0;
    // Leaves or re-enters full screen as the application loses or regains
    // the foreground (SystemInfo's active flag).
    virtual void applyActivation() = 0;
    virtual void setCursor(int kind) = 0;
    virtual bool supportsHardwareCursor(int kind) = 0;
    virtual void showCursor() = 0;
    virtual void hideCursor() = 0;
    virtual void swapBuffers() = 0;
    // The interface's "constrain the mouse" setting, each time it changes:
    // the pointer kept inside the window while on.
    virtual void platformHook(bool constrainMouse) { (void)constrainMouse; }
    virtual int getRealWindowPositionX() = 0;
    virtual int getRealWindowPositionY() = 0;
    virtual void applyMonitorSync() = 0;
    virtual void enumerateDisplayModes() = 0;
    virtual void enumerateAntiAliasingModes() = 0;
    virtual void saveGamma() = 0;
    virtual void setGamma(float value) = 0;
    virtual void restoreGamma() = 0;
    virtual void loadCursors() = 0;

    // The exponent of the display's transfer curve for a brightness value:
    // 1 / value, kept within [1/3, 2].
    static float gammaExponent(float value);
    // The interface texture of a cursor kind, null for kinds without one.
    static const char* cursorTextureName(int kind);

    // State shared with the backend and read by the options screens.
    bool initialised = false;
    bool fullScreen = false;
    bool released = false; // full screen left while the application is inactive
    int width = 0;
    int height = 0;
    int refreshRate = 0;
    int windowPosX = 0;
    int windowPosY = 0;
    bool antiAliasingAvailable = false;
    bool antiAliasingOn = false;
    Array<DisplayModeInfo> displayModes;
    Array<AntiAliasingMode> antiAliasingModes;
    bool gammaSet = false;
    bool gammaSaved = false;
    bool cursorHidden = false;
    String glExtensions;
    // Optional entry points, null when the driver lacks them.
    void (*glLockArrays)(int first, int count) = nullptr;
    void (*glUnlockArrays)() = nullptr;
    void (*glCompressedTexImage2D)(unsigned target, int level, unsigned internalFormat, int width,
                                   int height, int border, int imageSize, const void* data) = nullptr;

    UserVarRef fullScreenVar;
    UserVarRef widthVar;
    UserVarRef heightVar;
    UserVarRef frequencyVar;
    UserVarRef maxFps;
    UserVarRef monitorSync;
    UserVarRef antiAliasingSamples;
    UserVarRef windowPosXVar;
    UserVarRef windowPosYVar;
    UserVarRef borderlessWindowVar;
    UserVarRef modeVar;
    UserVarRef topWindowVar;
    UserVarRef firstTimeVar;
    UserVarRef gammaVar;

  private:
    ThreadId callingThread() const;

    FrameRateCap frameCap;
    std::unique_ptr<GraphicsRendererBase> renderer;
    std::unique_ptr<CriticalSection> contextLock;
    std::atomic<ThreadId> contextOwner{ThreadId()};
    int contextDepth = 0; // touched only by the lock's holder
};

void setGraphicsSystem(GraphicsSystem* system);
void destroyGraphicsSystem();
