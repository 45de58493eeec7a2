/*
 * Holds the common part of the display: its settings, the start and end of the OpenGL context, the
 * lock that hands the context to one thread at a time, and small lookups. init reads the variables
 * that registerCommands set up, creates the context and then tells the renderer; shutdown goes the
 * other way. Each lockContext must be matched by an unlockContext on the same thread.
 */
#include "platform/GraphicsSystem.h"

#include <thread>

#include "core/LogSystem.h"
#include "core/Profiler.h"
#include "core/SystemPointer.h"

void setGraphicsSystem(GraphicsSystem* system) { replaceSystem(gGraphicsSystem, system); }

void destroyGraphicsSystem() { destroySystem(gGraphicsSystem); }

GraphicsSystem::GraphicsSystem() : contextLock(CriticalSection::create()) {}

GraphicsSystem::~GraphicsSystem() = default;

void GraphicsSystem::setRenderer(GraphicsRendererBase* drawing)
{
    // Resetting to the pointer already held would delete the object still in use.
    if (renderer.get() != drawing)
        renderer.reset(drawing);
    // A renderer set before the context exists, or from a thread that does not hold it, is not
    // told here; init tells it once the context is made.
    if (renderer && hasContext() && ownsContext())
        renderer->onContextCreated();
}

bool GraphicsSystem::hasExtension(const String& name) const
{
    if (name.empty())
        return false;
    const String& list = glExtensions;
    // A hit counts only as a whole word. In "GL_EXT_texture3D GL_EXT_texture", a search for
    // GL_EXT_texture hits at 0, fails on the 3 behind it, and succeeds at 17.
    for (size_t at = list.find(name); at != String::npos; at = list.find(name, at + 1)) {
        const bool startOk = at == 0 || list[at - 1] == ' ';
        const bool endOk = at + name.size() == list.size() || list[at + name.size()] == ' ';
        if (startOk && endOk)
            return true;
    }
    return false;
}

void GraphicsSystem::registerCommands()
{
    // The display's variables, in the order the settings list them.
    fullScreenVar.setup("r_fullscreen", "0");
    borderlessWindowVar.setup("r_borderlessWindow", "0");
    widthVar.setup("r_width", "800");
    heightVar.setup("r_height", "600");
    frequencyVar.setup("r_freq", "0");
    modeVar.setup("r_mode", "-1");
    antiAliasingSamples.setup("r_antiAliasingSamples", "0");
    windowPosXVar.setup("r_windowPosX", "0");
    windowPosYVar.setup("r_windowPosY", "0");
    topWindowVar.setup("r_topWindow", "1");
    firstTimeVar.setup("r_firstTime", "1");
    monitorSync.setup("monitorSync", "1");
    gammaVar.setup("r_gamma", "1.0");
    maxFps.setup("maxFps", "0");
}

bool GraphicsSystem::init(int mode)
{
    (void)mode; // one kind of display on our backends
    enumerateDisplayModes();
    // Probing sample counts opens trial windows; only worth it when asked for.
    if (antiAliasingSamples.isValid(false) && antiAliasingSamples.getInt() > 0)
        enumerateAntiAliasingModes();

    // r_mode picks a listed mode once; its size then stays in r_width and
    // r_height for the next start.
    const int modeIndex = modeVar.isValid(false) ? modeVar.getInt() : -1;
    // r_mode counts from 1, so 3 takes displayModes[2]; 0, -1 and numbers past the list fall
    // through to r_width and r_height.
    if (modeIndex > 0 && modeIndex <= static_cast<int>(displayModes.size())) {
        width = displayModes[modeIndex - 1].width;
        height = displayModes[modeIndex - 1].height;
        modeVar.setString("-1");
        widthVar.setString(formatString("%d", width));
        heightVar.setString(formatString("%d", height));
    } else {
        width = widthVar.isValid(false) ? widthVar.getInt() : 800;
        height = heightVar.isValid(false) ? heightVar.getInt() : 600;
    }
    refreshRate = frequencyVar.isValid(false) ? frequencyVar.getInt() : 0;
    if (width <= 0 || height <= 0) {
        logWarning(formatString("Bad screen size %dx%d, using 800x600\n", width, height));
        width = 800;
        height = 600;
    }

    createContext();
    if (!hasContext()) {
        if (!isWindowless())
            logError("Unable to create the OpenGL context\n");
        return false;
    }
    saveGamma();
    applyMonitorSync();
    loadCursors();
    if (renderer)
        renderer->onContextCreated();
    initialised = true;
    return true;
}

void GraphicsSystem::shutdown(bool keepLock)
{
    initialised = false;
    restoreGamma();
    // Told before destroyContext, while the renderer can still free what it holds in the context.
    if (renderer && hasContext())
        renderer->onContextDestroyed();
    // The lock must not outlive the context it hands out, except across a
    // restart, whose new context the holder takes at once.
    while (!keepLock && ownsContext())
        unlockContext();
    destroyContext();
}

// Call it once a frame: frameCap remembers the wait it returned and takes it off the next elapsed
// time. maxFps 0, the default, gives no wait.
int GraphicsSystem::getFrameWait()
{
    const int fps = maxFps.isValid(false) ? maxFps.getInt() : 0;
    return frameCap.frameWait(fps, gFrameClock.elapsed);
}

void GraphicsSystem::beginFrame()
{
    if (gProfiler)
        gProfiler->startSection(ProfileRend);
}

void GraphicsSystem::endFrame()
{
    if (hasContext())
        swapBuffers();
    if (gProfiler)
        gProfiler->endSection(ProfileRend);
}

void GraphicsSystem::getWindowPosition(int& x, int& y) const
{
    if (fullScreen) {
        x = 0;
        y = 0;
        return;
    }
    x = windowPosX;
    y = windowPosY;
}

void GraphicsSystem::setWindowPosition(int x, int y, int savedX, int savedY)
{
    if (!fullScreen) {
        windowPosX = x;
        windowPosY = y;
    }
    // A -32000 in either saved value leaves both variables alone. The saved pair is stored even in
    // full screen, where the current position is not touched.
    if (savedX != -32000 && savedY != -32000) {
        if (windowPosXVar.isValid(false))
            windowPosXVar.setInt(savedX);
        if (windowPosYVar.isValid(false))
            windowPosYVar.setInt(savedY);
    }
}

ThreadId GraphicsSystem::callingThread() const
{
    return gPlatformSystem ? gPlatformSystem->currentThread() : std::this_thread::get_id();
}

bool GraphicsSystem::ownsContext() const
{
    // The owner is read without the lock. That works because a thread's own id is stored only by
    // that thread, so the comparison cannot change under the caller.
    const ThreadId owner = contextOwner.load();
    return owner != ThreadId() && owner == callingThread();
}

// Nested locks on one thread only raise contextDepth; the context is made current at the first, or
// again when force is set.
void GraphicsSystem::lockContext(bool force)
{
    contextLock->enter();
    if (contextDepth == 0 || force)
        makeContextCurrent();
    contextOwner.store(callingThread());
    ++contextDepth;
}

void GraphicsSystem::unlockContext()
{
    // Leaving a lock this thread does not hold would corrupt the mutex.
    if (!ownsContext()) {
        logError("Graphics context released by a thread that does not hold it\n");
        return;
    }
    // At the last unlock the context is released before the mutex is left, since an OpenGL context
    // can be current in only one thread at a time.
    if (--contextDepth == 0) {
        contextOwner.store(ThreadId());
        clearCurrentContext();
    }
    contextLock->leave();
}

// Turns a gamma setting into the exponent 1 / value, with the setting held to 0.5 to 3: 2.0 gives
// 0.5, and 0 gives 2.0 instead of a division by zero.
float GraphicsSystem::gammaExponent(float value)
{
    if (value < 0.5f)
        return 2.0f;
    if (value > 3.0f)
        return 0.33333334f;
    return 1.0f / value;
}

// The names are indexed by cursor kind, so their order must follow it. Callers must expect null,
// both for a kind out of range and for a kind listed without a texture.
const char* GraphicsSystem::cursorTextureName(int kind)
{
    static const char* const names[CursorKindCount] = {
        nullptr,
        "Textures/cursors/normalCursor.tga",
        "Textures/cursors/attackCursor.tga",
        "Textures/cursors/lootCursor.tga",
        "Textures/cursors/useCursor.tga",
        "Textures/cursors/grabbedCursor.tga",
        "Textures/cursors/talkCursor.tga",
        "Textures/cursors/busyCursor.tga",
        nullptr,
        "Textures/cursors/repairCursor.tga",
        "Textures/cursors/throwCursor.tga",
        "Textures/cursors/throwCursor.tga",
        "Textures/cursors/payingCrewCursor.tga",
        "Textures/cursors/repairCursor.tga",
    };
    if (kind < 0 || kind >= CursorKindCount)
        return nullptr;
    return names[kind];
}
