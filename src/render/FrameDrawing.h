#pragma once
// One whole frame: the world (space background, parallax layers, the
// level's tiles with their placed objects, the client's entities, the
// sorted render queue, the front layers with bloom, the debug grids), then
// the 2D passes (entity overlays, help menus, messages, the interface, the
// console, the statistics overlays, the cursor), and the swap. Also the
// loading screen, which stays on screen while the busy cursor lasts.
//
// The interface, the editors, the maps and the client's entities are
// reached through the renderer's hooks; the queue through renderQueue().
#include <chrono>
#include <functional>
#include <memory>

#include "assets/Resource.h"
#include "core/Bounds2.h"
#include "core/Containers.h"
#include "core/Position.h"
#include "core/String.h"
#include "core/Time.h"
#include "core/UserVarSystem.h"
#include "render/VertexBatch.h"

class GraphicsRenderer;
class Level;
class ModelResource;
struct LevelObjectCache;

class FrameDrawing {
  public:
    explicit FrameDrawing(GraphicsRenderer& renderer);

    // The variables the frame reads; the renderer's registration binds them.
    void bindUserVars();

    void drawFrame(float dt);

    // ---- World passes ----
    void drawBackground();
    void drawLayers(bool front);
    void drawFrontLayers();
    void drawTiles(float dt);
    // The tiles of the level around the camera's target.
    void drawLevelTiles(Level& level, float dt);
    void applyBloom();
    void drawCollisionGrid(bool movement);
    void drawSightGrid();

    // The object hides the player from the camera: see its in-way rule.
    // playerBounds may be null when the player's bounds are unknown.
    bool isOccludingPlayer(const ResourceHandle& model, const Position& position, int rotation, float scale,
                           const Position& playerPosition, const Bounds2* playerBounds);
    bool isOccludingPlayer(const ModelResource* model, const Position& position, int rotation, float scale,
                           const Position& playerPosition, const Bounds2* playerBounds);
    // Moves the object's opacity towards the target by its frame step: a
    // whole fade takes a quarter of a second.
    static void stepObjectFade(LevelObjectCache& cache, bool occluding, float minFade, float dt);

    // ---- Statistics overlays ----
    void drawFpsStat();
    void drawBandwidthStat();
    void drawOverdrawStat();
    // Start of each client frame: counts every fragment in the stencil
    // buffer while r_measureOverdraw is on.
    void beginOverdrawMeasure();
    // The text the fps overlay draws this frame, "" for none; advances the
    // averaging window.
    String updateFpsStat();

    // ---- Loading screen ----
    void drawLoadingScreen();
    void drawLoadingTip();

    // ---- Bloom ----
    // The smallest power of two not below requested, within 1..largest.
    static int bloomTextureSizeFor(int requested, int largest);
    struct BlurTap {
        int offset;
        float weight;
    };
    // The blur taps of radius n: weights intensity / (2n + 1) * (1 - j^2 / n^2),
    // those below 0.01 left out.
    static Array<BlurTap> bloomBlurTaps(int n, float intensity);
    int getBloomTextureSize() const { return bloomSize; }
    // The context is going: its GL names mean nothing in the next one.
    void forgetTextures()
    {
        screenCopy = -1;
        bloomTexture = -1;
    }

    // The first frame after start-up has been drawn (and logged).
    bool isFirstFrameDrawn() const { return firstFrameDrawn; }

  private:
    void drawGameView(float dt);
    void drawStat(const String& text, float x, float y);
    // The debug grids: cells within radius of the camera's target, red where asked.
    void drawGrid(int radius, const std::function<bool(const Position&)>& isRed);
    void drawBlurPass(bool vertical, const Array<BlurTap>& taps, float viewportWidth, float viewportHeight);
    void copyScreenTo(int glTexture, int width, int height);
    int createBlankTexture(int width, int height);
    int largestTextureSize() const;
    // The level the client's player is on, null without one.
    Level* currentLevel() const;
    void noteFirstFrame();

    GraphicsRenderer& renderer;

    // Bloom: GL names, -1 for none.
    int screenCopy = -1;
    int screenCopyWidth = 0;
    int screenCopyHeight = 0;
    int bloomTexture = -1;
    int bloomSize = 0;

    // The fps overlay's averaging window.
    float fpsAverage = 0.0f;
    Time fpsWindowStart;
    int fpsFrames = 0;
    bool fpsWindowStarted = false;

    // The player's screen bounds for the in-way test of this frame.
    bool playerBoundsKnown = false;
    Bounds2 playerBounds;

    // Blended grounds handed to the queue live until the next frame's.
    Array<std::unique_ptr<TileBlend>> frameBlends;
    size_t frameBlendCount = 0;

    bool firstFrameDrawn = false;

    UserVarRef fps;
    UserVarRef smoothFps;
    UserVarRef bps;
    UserVarRef showSightGrid;
    UserVarRef background;
    UserVarRef layers;
    UserVarRef bloom;
    UserVarRef bloomDarkenPasses;
    UserVarRef bloomBlur;
    UserVarRef bloomBlurDistance;
    UserVarRef bloomIntensity;
    UserVarRef bloomTextureSize;
    UserVarRef measureOverdraw;
    UserVarRef shadows;
    UserVarRef borderlessWindow;
};

// The moment the program's code was loaded: the start-up time is measured from it.
std::chrono::steady_clock::time_point getProgramStartTime();
