/*
 * Draws a complete frame and, separately, the loading screen. drawFrame takes the context, empties
 * the render queue, draws the world map, a menu background or the game view, lays the 2D interface
 * over it and swaps the buffers. In the game view the background and back layers are drawn at
 * once, tiles, entities and effects are queued and drawn together, and front layers, bloom and
 * debug grids follow. Options come from user variables attached by bindUserVars; until then the
 * fallbacks at the points of use apply. drawTiles stores the player's screen bounds, which the
 * tile pass uses to fade objects in front of the player.
 */
#include "render/FrameDrawing.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "assets/Systems.h"
#include "core/DebugSystem.h"
#include "core/Direction.h"
#include "core/LogSystem.h"
#include "core/Matrix3x3.h"
#include "core/Profiler.h"
#include "core/TimerSystem.h"
#include "net/NetworkSystem.h"
#include "net/Systems.h"
#include "platform/Engine.h"
#include "platform/GraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/LightingSystem.h"
#include "render/TextureResource.h"
#include "render/TextureUsage.h"
#include "rules/BackgroundDefinition.h"
#include "rules/GameRules.h"
#include "shared/Level.h"
#include "shared/World.h"

namespace {

// Set during static initialisation, so the time logged by noteFirstFrame includes start-up work
// done before a renderer exists.
const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();

// The profiler section around the sorted queue.
constexpr int queueSection = ProfileUser1;
// Without a context the driver cannot be asked (and nothing is drawn); a
// limit every current driver offers.
constexpr int fallbackLargestTexture = 1024;

// These three give the fallback while a variable is not attached, so drawing works before
// bindUserVars has run.
bool boolOf(const UserVarRef& var, bool fallback) { return var.isValid(false) ? var.getBool() : fallback; }
int intOf(const UserVarRef& var, int fallback) { return var.isValid(false) ? var.getInt() : fallback; }
float floatOf(const UserVarRef& var, float fallback) { return var.isValid(false) ? var.getFloat() : fallback; }

// 720 gives 1024, 1024 stays 1024, and zero or a negative value gives 1. The cap at 2^30 keeps the
// doubling from overflowing an int.
int nextPowerOfTwo(float value)
{
    int size = 1;
    while (static_cast<float>(size) < value && size < (1 << 30))
        size *= 2;
    return size;
}

// The value minus its integer part, truncated towards zero.
float fractionOf(float value) { return value - std::trunc(value); }

const Color white(1.0f, 1.0f, 1.0f);

} // namespace

std::chrono::steady_clock::time_point getProgramStartTime() { return programStart; }

FrameDrawing::FrameDrawing(GraphicsRenderer& renderer) : renderer(renderer) {}

void FrameDrawing::bindUserVars()
{
    // The second strings agree with the fallbacks passed to boolOf, intOf and floatOf further
    // down, such as 1.4 for the bloom intensity. Change both together, or behaviour will differ
    // before and after binding.
    fps.setup("fps", "0");
    smoothFps.setup("smoothFps", "0.0");
    bps.setup("bps", "0");
    showSightGrid.setup("showSightGrid", "0");
    background.setup("r_background", "1");
    layers.setup("r_layers", "1");
    bloom.setup("r_bloom", "0");
    bloomDarkenPasses.setup("r_bloomDarkenPasses", "1");
    bloomBlur.setup("r_bloomBlur", "2");
    bloomBlurDistance.setup("r_bloomBlurDistance", "1.0");
    bloomIntensity.setup("r_bloomIntensity", "1.4");
    bloomTextureSize.setup("r_bloomTextureSize", "256");
    measureOverdraw.setup("r_measureOverdraw", "0");
    shadows.setup("r_shadows", "1");
    borderlessWindow.setup("r_borderlessWindow", "0");
}

// ---- The frame ----

void FrameDrawing::drawFrame(float dt)
{
    GraphicsSystem& window = renderer.getWindow();
    RenderSettings& settings = renderer.renderSettings();
    RenderHooks& hooks = settings.hooks();
    if (window.released)
        return;
    // The loading image stays on screen while the busy cursor lasts.
    if (hooks.isBusy() && settings.loadingScreenShown) {
        hooks.drawCursor();
        return;
    }
    // From here the frame is drawn normally, so the loading image is gone. A later busy spell
    // holds the screen again only after drawLoadingScreen has set the flag.
    settings.clearLoadingScreenShown();

    if (gProfiler)
        gProfiler->startSection(ProfileRend);
    // Held until the unlock after the swap. There is no return in between; a new early exit would
    // have to release the context and close the profiler section.
    window.lockContext(false);
    renderer.update(dt);
    // Applied with the context held and before anything is queued, so this frame's queue is filled
    // after the change.
    renderer.graphicsStartup().applyChangedSettings();
    GLApi& gl = renderer.getGLApi();
    // Texturing stays on from start-up: nothing turns it off.
    if (gl.live)
        gl.drawBuffer(GL_BACK);
    // Whatever the last frame queued must go before this frame's tiles and entities are added.
    renderer.renderQueue().clearRenderSurfaces();

    // When the world map reports that it took the screen, neither the menu camera nor the game
    // view runs, but the editors and the interface below still do.
    if (!hooks.updateWorldMap()) {
        if (hooks.isFullScreenMenuVisible() || hooks.isLevelEditorActive())
            renderer.camera().setGameCamera(settings.zoom, true, false);
        else
            drawGameView(dt);
    }
    hooks.drawEditors();

    InterfaceSpace& space = renderer.interfaceSpace();
    space.begin2D();
    hooks.drawClientEntityOverlays();
    hooks.drawHelpBottom(dt);
    TextMessages& messages = renderer.textMessages();
    // Messages are drawn in two groups, one before the interface and so beneath it, the other
    // after it and so on top.
    messages.drawTextMessages(true);
    hooks.drawInterface(dt);
    messages.drawTextMessages(false);
    if (gDebugSystem)
        gDebugSystem->draw();
    hooks.drawHelpTop(dt);
    drawFpsStat();
    drawBandwidthStat();
    drawOverdrawStat();
    hooks.drawCursor();

    renderer.textureNames().bindTexture(0);
    // The back buffer holds the whole frame until the swap.
    const bool screenshot = settings.isScreenshotKeyPressed();
    if (screenshot)
        renderer.screenshots().capture();
    if (window.hasContext())
        window.swapBuffers();
    window.unlockContext();
    if (gProfiler)
        gProfiler->endSection(ProfileRend);
    renderer.graphicsStartup().reportTextureUsage();
    noteFirstFrame();
    // Runs after the swap and the unlock, so this second half of a screenshot does not hold up the
    // context.
    if (screenshot)
        renderer.screenshots().writePending();
}

// The order matters. The camera comes first; background and back layers are drawn at once, so they
// lie behind; tiles, entities and effects must all be queued before the single queue draw; front
// layers, flares, grids and the mini-map then go over the finished world.
void FrameDrawing::drawGameView(float dt)
{
    RenderSettings& settings = renderer.renderSettings();
    RenderHooks& hooks = settings.hooks();
    const bool running = hooks.isGameShown();
    // Before a game runs, the busy cursor keeps the loading image.
    const bool clearAfter = running || !hooks.isBusy();
    renderer.camera().setGameCamera(settings.isPerspectiveView() ? 1.0f : settings.zoom, clearAfter, false);
    if (!running)
        return;
    drawBackground();
    drawLayers(false);
    if (settings.shouldDrawTiles())
        drawTiles(dt);
    hooks.drawClientEntities();
    hooks.drawEffects();
    if (gProfiler)
        gProfiler->startSection(queueSection);
    renderer.renderQueue().drawRenderSurfaces(true);
    if (gProfiler)
        gProfiler->endSection(queueSection);
    drawFrontLayers();
    hooks.drawFlares();
    if (settings.showCollisionGrid())
        drawCollisionGrid(true);
    if (settings.showSightCollisionGrid())
        drawCollisionGrid(false);
    if (intOf(showSightGrid, 0) != 0)
        drawSightGrid();
    hooks.drawMiniMap();
}

// Called after the swap, so the time includes presenting the frame. Frames that drawFrame leaves
// early do not count as the first.
void FrameDrawing::noteFirstFrame()
{
    if (firstFrameDrawn)
        return;
    firstFrameDrawn = true;
    const auto since = std::chrono::steady_clock::now() - programStart;
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    logDeveloper(formatString("First menu drawn after %lld ms\n", ms));
}

Level* FrameDrawing::currentLevel() const { return renderer.renderSettings().hooks().getCurrentLevel(); }

// ---- Background and layers ----

void FrameDrawing::drawBackground()
{
    if (!boolOf(background, true))
        return;
    const Level* level = currentLevel();
    if (!level || level->getNumBackgrounds() == 0)
        return;
    RenderSettings& settings = renderer.renderSettings();
    RenderQueueSeam& queue = renderer.renderQueue();
    const Position focus = settings.hooks().getPlayerPosition();
    const bool perspective = settings.isPerspectiveView();
    const float zoom = settings.zoom;
    const Matrix3x3 unturned;
    for (int i = 0; i < level->getNumBackgrounds(); ++i) {
        const Background* element = level->getBackground(i);
        if (!element || element->texture.isEmpty())
            continue;
        const float depth = element->distance;
        // Distant elements follow the camera; a depth of 0 stands still
        // rather than dividing by it.
        const float follow = depth != 0.0f ? 1.0f - 1.0f / depth : 0.0f;
        // An element with distance 4 follows 3/4 of the player's movement, so it drifts past at a
        // quarter speed: x 100 with the player at 200 gives 100 + 150 = 250. Distance 1 gives a
        // follow of 0, fixed to the world.
        Vector2 at(element->x + focus.x * follow, element->y + focus.y * follow);
        const float zoomFactor = element->definition ? element->definition->zoomFactor : 0.0f;
        float e = perspective ? 1.0f : zoom;
        if (depth != 0.0f && zoomFactor != 0.0f) {
            const float z = perspective ? 1.0f : zoom;
            const float g = perspective ? 0.0f : 1.0f - zoom;
            // Weakens the effect of zoom on distant elements. At zoom 2, distance 4 and zoomFactor
            // 0.5, e is -1 / 2 + 2 = 1.5 instead of 2. At zoom 1, and in the perspective view, g
            // is 0 and e is 1. Both divisors were tested for zero above.
            e = g / (depth * zoomFactor) + z;
        }
        // Scales the offset from the player, so an element at the player's position stays there.
        // size is half an edge: 100 with e 1.5 reaches 150 to each side.
        at = Vector2(focus.x + (at.x - focus.x) * e, focus.y + (at.y - focus.y) * e);
        const float half = element->size * e;
        // Base elements lie flat in the ground plane and ignore their rotation; the others face
        // the camera and are turned by it.
        if (element->base) {
            queue.addTileRenderSurface(Vector3(at.x - half, at.y - half, 0.0f), Vector3(at.x + half, at.y + half, 0.0f),
                                       element->texture, true, true, white, 1.0f);
        } else {
            queue.addParticleRenderSurface(Position3(focus.level, Vector3(at.x, at.y, 0.0f)), element->rotation,
                                           half, half, white, 1.0f, element->texture, 0.0f, 0, nullptr);
        }
    }
    // Behind everything else: drawn at once, on its own.
    queue.drawRenderSurfaces(false);
    // Without this the background would still be in the queue and be drawn a second time with the
    // world.
    queue.clearRenderSurfaces();
}

// Called twice a frame, for the layers behind the world and for those in front of it. Layers whose
// texture is not there are skipped.
void FrameDrawing::drawLayers(bool front)
{
    if (!boolOf(layers, true))
        return;
    const Level* level = currentLevel();
    if (!level || level->getNumScreenLayers() == 0)
        return;
    RenderSettings& settings = renderer.renderSettings();
    InterfaceSpace& space = renderer.interfaceSpace();
    bool drawn = false;
    float sx = 0.0f;
    float sy = 0.0f;
    for (int i = 0; i < level->getNumScreenLayers(); ++i) {
        if (level->isScreenLayerForeground(i) != front)
            continue;
        const TextureResource* texture = BatchDrawing::getShaderTexture(level->getScreenLayerTexture(i));
        if (!texture)
            continue;
        // The 2D state and the scroll offsets are set up by the first layer that really draws. If
        // none does, the camera's matrices are left alone and need no restoring.
        if (!drawn) {
            space.begin2D();
            space.set2DRenderState();
            const Position focus = settings.hooks().getPlayerPosition();
            Vector2 direction(renderer.camera().defaultDirection.x, renderer.camera().defaultDirection.y);
            const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
            if (length > 0.0f)
                direction = Vector2(direction.x / length, direction.y / length);
            // Turns the player's position into the camera's ground axes, so layers scroll relative
            // to the view. With direction (1, 0), a player at (30, 40) gives sx -30 and sy -40. A
            // camera direction without a ground part stays (0, 0) and gives no scrolling.
            sx = -(focus.x * direction.x - focus.y * direction.y);
            sy = -(focus.x * direction.y + focus.y * direction.x);
            drawn = true;
        }
        // The scroll offset is counted in texture repeats and the whole ones are dropped: sx -450
        // with a divisor of 200 is -2.25, kept as -0.25. The repeating texture looks the same, and
        // the coordinates stay small however far the player walks.
        const float divisor = level->getScreenLayerScrollSpeed(i);
        // A layer without a scroll divisor stands still.
        const float uMin = divisor != 0.0f ? fractionOf(sx / divisor) : 0.0f;
        const float vMin = divisor != 0.0f ? fractionOf(sy / divisor) : 0.0f;
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
        space.getViewport(x, y, width, height);
        const float scale = level->getScreenLayerSize(i);
        // The number of repeats across the viewport: 1024 pixels with a layer size of 256 gives 4.
        // Size 0 stretches one copy over the whole viewport.
        const float uSpan = scale != 0.0f ? width / scale : 1.0f;
        const float vSpan = scale != 0.0f ? height / scale : 1.0f;
        renderer.draw2D().drawImmediateQuad(texture->glName, -1.0f, -1.0f, 1.0f, 1.0f, white,
                                            level->getScreenLayerAlpha(i), GL_REPEAT, uMin, vMin, uSpan + uMin,
                                            vSpan + vMin, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // The 2D projection replaced the camera's.
    if (drawn && !front)
        renderer.camera().setGameCamera(settings.zoom, false, false);
}

// Bloom reads back the screen, so it has to come after the front layers to include them, and it
// runs before the interface is drawn, which therefore does not glow.
void FrameDrawing::drawFrontLayers()
{
    drawLayers(true);
    applyBloom();
}

// ---- Tiles ----

void FrameDrawing::drawTiles(float dt)
{
    RenderHooks& hooks = renderer.renderSettings().hooks();
    // Reset on each call, so bounds from an earlier frame are not used when there is no player
    // model now.
    playerBoundsKnown = false;
    ResourceHandle playerModel;
    Position3 playerAt(-1, Vector3());
    float playerScale = 1.0f;
    if (hooks.getPlayerModel(playerModel, playerAt, playerScale))
        playerBoundsKnown =
            renderer.camera().getModelScreenBounds(playerModel, playerAt, 0, 0.0f, playerScale, playerBounds);
    if (!hooks.isGameShown())
        return;
    if (Level* level = currentLevel())
        drawLevelTiles(*level, dt);
}

// Walks the tiles around the camera target. For each cell it queues the ground, then the object
// standing on it with its fade, an optional shadow pass and its light.
void FrameDrawing::drawLevelTiles(Level& level, float dt)
{
    if (!gGameRules)
        return;
    RenderSettings& settings = renderer.renderSettings();
    RenderHooks& hooks = settings.hooks();
    RenderQueueSeam& queue = renderer.renderQueue();
    Camera& camera = renderer.camera();
    const float widescreen = renderer.interfaceSpace().getWidescreenFactor();
    float ex = gGameRules->drawDistance.x * widescreen;
    float ey = gGameRules->drawDistance.y * widescreen;
    if (settings.isPerspectiveView()) {
        // A lower zoom fraction widens the drawn area in the perspective view: fraction 1 gives a
        // factor of 1.5, fraction 0 gives 1.5 * 2.5 = 3.75.
        const float lowCamera = 1.0f + 1.5f * (1.0f - settings.getZoomFraction());
        ex *= 1.5f * lowCamera;
        ey *= 1.5f * lowCamera;
    }
    const float z = settings.zoom;
    const float tileSize = gGameRules->tileSize;
    // The tile range below divides by this size.
    if (tileSize <= 0.0f)
        return;
    const Position& target = camera.getTarget();
    const float x0 = target.x - z * ex;
    const float y0 = target.y - z * ey;
    // Floor rounds outwards for negative coordinates too. With target x 100, ex 250, zoom 1 and
    // tile size 100, the span is -150 to 350, so columns -2 to 3 are drawn. ceil - 1 leaves out a
    // tile that merely touches the far edge.
    const int firstColumn = static_cast<int>(std::floor(x0 / tileSize));
    const int lastColumn = static_cast<int>(std::ceil((x0 + 2.0f * ex * z) / tileSize)) - 1;
    const int topRow = static_cast<int>(std::ceil((y0 + 2.0f * ey * z) / tileSize)) - 1;
    const int bottomRow = static_cast<int>(std::floor(y0 / tileSize));

    const bool blended = settings.useBlendedTiles();
    const bool shadows = settings.getShadowMode() == 4;
    const Position player = hooks.getPlayerPosition();
    // The blends of the previous call are reused from the start, so the queue must be done with
    // them before this runs again.
    frameBlendCount = 0;
    ResourceHandle fallback;
    bool fallbackRead = false;
    for (int row = topRow; row >= bottomRow; --row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const Vector3 corner1(column * tileSize, row * tileSize, 0.0f);
            const Vector3 corner2((column + 1) * tileSize, (row + 1) * tileSize, 0.0f);
            const Tile* tile = blended ? level.getTile(column, row) : nullptr;
            if (tile && !tile->shaderSet.isEmpty()) {
                // The pool grows only when more blended tiles are visible than ever before. Each
                // blend is allocated on its own, so addresses already given to the queue survive
                // the growth of the array.
                if (frameBlendCount == frameBlends.size())
                    frameBlends.push_back(std::make_unique<TileBlend>());
                TileBlend& blend = *frameBlends[frameBlendCount++];
                blend.shader = tile->shaderSet;
                for (int k = 0; k < TileCornerCount; ++k)
                    blend.cornerBytes[k] = tile->cornerWeights[k];
                queue.addBlendedTileRenderSurface(corner1, corner2, &blend, false);
            } else {
                ResourceHandle ground = level.getTileShader(column, row);
                if (ground.isEmpty()) {
                    // Cells without a ground shader borrow that of tile (0, 0). It is looked up at
                    // most once per call, and if it is empty too the cell gets no ground.
                    if (!fallbackRead) {
                        fallback = level.getTileShader(0, 0);
                        fallbackRead = true;
                    }
                    ground = fallback;
                }
                if (!ground.isEmpty())
                    queue.addTileRenderSurface(corner1, corner2, ground, false, false, white, 1.0f);
            }

            ResourceHandle model;
            LevelObjectCache* cache = nullptr;
            level.getTileObjectCached(column, row, model, cache);
            if (model.isEmpty() || !cache)
                continue;
            const ModelResource* description =
                dynamic_cast<ModelResource*>(gResourceSystem ? gResourceSystem->getResource(model) : nullptr);
            // Models with an object type are world objects, drawn as entities.
            if (!description || !description->objectType.empty())
                continue;
            // Objects stand in the middle of their cell: column 2 with tile size 100 gives x 250.
            const Position at(level.index, Vector2((column + 0.5f) * tileSize, (row + 0.5f) * tileSize));
            const bool occluding = isOccludingPlayer(description, at, cache->direction, cache->scale, player,
                                                     playerBoundsKnown ? &playerBounds : nullptr);
            // The fade lives in the level's cache entry, so it carries on from frame to frame; it
            // is stepped before queueing because it is passed on as the alpha.
            stepObjectFade(*cache, occluding, description->inWayMinFade, dt);
            Matrix3x3 rotation;
            rotation.setFromAngles(getDirectionAngle(cache->direction), 0.0f, 0.0f);
            const Position3 position(at);
            queue.addModelRenderSurfaces(nullptr, model, nullptr, 0, 0.0f, position, rotation, cache->scale, false,
                                         cache->fade, false, position, ResourceHandle(), nullptr);
            // In shadow mode 4 the same model is queued again as a shadow pass, with the same fade
            // but with the shadow light's position for its lighting.
            if (shadows)
                queue.addModelRenderSurfaces(nullptr, model, nullptr, 0, 0.0f, position, rotation, cache->scale,
                                             false, cache->fade, true, LightingSystem::getShadowLightPosition(at),
                                             ResourceHandle(), nullptr);
            if (gLightingSystem)
                gLightingSystem->addModelLight(at, model, false);
        }
    }
}

// Moves the fade by a step scaled to its range, so going from 1 to minFade takes a dt total of
// 0.25 whatever minFade is. With minFade 0.2 and dt 0.05 the step is 0.16, five steps in all. The
// clamping to the target prevents overshooting and flicker around it.
void FrameDrawing::stepObjectFade(LevelObjectCache& cache, bool occluding, float minFade, float dt)
{
    const float step = (1.0f - minFade) * dt * 4.0f;
    const float target = occluding ? minFade : 1.0f;
    if (cache.fade < target)
        cache.fade = std::min(cache.fade + step, target);
    else if (cache.fade > target)
        cache.fade = std::max(cache.fade - step, target);
}

bool FrameDrawing::isOccludingPlayer(const ResourceHandle& model, const Position& position, int rotation,
                                     float scale, const Position& playerPosition, const Bounds2* bounds)
{
    // An empty handle or a resource that is not a model becomes null, which the overload below
    // answers with false.
    const ModelResource* description =
        dynamic_cast<ModelResource*>(gResourceSystem && !model.isEmpty() ? gResourceSystem->getResource(model) : nullptr);
    return isOccludingPlayer(description, position, rotation, scale, playerPosition, bounds);
}

// Decides from the model's in-way type whether it hides the player. The cheap position tests come
// first; the projection to screen bounds is done only when they leave the question open.
bool FrameDrawing::isOccludingPlayer(const ModelResource* model, const Position& position, int rotation,
                                     float scale, const Position& playerPosition, const Bounds2* bounds)
{
    // A negative level means there is no player position to test against.
    if (playerPosition.level < 0 || !model || model->inWayAlphaType == InWayNever)
        return false;
    const int type = model->inWayAlphaType;
    if (type == InWayBelow) {
        if (playerPosition.level != position.level)
            return false;
        // The offsets span a box around the object, edges included: x 500 with offsets -50 and 50
        // covers player x from 450 to 550. The object's rotation and scale play no part here.
        const float minX = position.x + model->inWayMinOffset.x;
        const float minY = position.y + model->inWayMinOffset.y;
        const float maxX = position.x + model->inWayMaxOffset.x;
        const float maxY = position.y + model->inWayMaxOffset.y;
        return playerPosition.x >= minX && playerPosition.x <= maxX && playerPosition.y >= minY &&
               playerPosition.y <= maxY;
    }
    // From the player to the object, so positive x means the object has the larger x.
    const Vector2 d = position - playerPosition;
    // Behind the player as the camera sees it.
    if (d.x <= 0.0f && d.y >= 0.0f)
        return false;
    // South and east types are settled by one axis when the rotation is even, and rotations 2 and
    // 6 swap the axes of 0 and 4. With d = (10, 10), a south type does not hide the player at
    // rotation 0 but does at rotation 2. Odd rotations go on to the general test.
    const bool even = rotation % 2 == 0;
    const bool alongY = rotation == 0 || rotation == 4;
    if (type == InWaySouth && even)
        return alongY ? d.y < 0.0f : d.x > 0.0f;
    if (type == InWayEast && even)
        return alongY ? d.x > 0.0f : d.y < 0.0f;
    // Together with the earlier quadrant test, these two let through only objects with d.x greater
    // than d.y: (30, 10) goes on, while (10, 30) and (5, 5) stop here.
    if (d.x >= 0.0f && d.y >= 0.0f && d.x <= d.y)
        return false;
    if (d.x <= 0.0f && d.y <= 0.0f && d.x <= d.y)
        return false;
    // Null when the player's screen bounds could not be found this frame; nothing can then be
    // compared, so the object stays opaque.
    if (!bounds)
        return false;
    Bounds2 objectBounds;
    if (!renderer.camera().getModelScreenBounds(model, Position3(position), 0, 0.0f, scale, objectBounds))
        return false;
    return objectBounds.intersects(*bounds);
}

// ---- Bloom ----

int FrameDrawing::bloomTextureSizeFor(int requested, int largest)
{
    // Rounds up to a power of two within the limit: 300 gives 512, 10000 with a limit of 4096
    // gives 4096, and a negative request gives 1.
    const int limit = std::max(largest, 1);
    int size = 1;
    while (size < requested && size < limit)
        size *= 2;
    return std::min(size, limit);
}

Array<FrameDrawing::BlurTap> FrameDrawing::bloomBlurTaps(int n, float intensity)
{
    Array<BlurTap> taps;
    // No taps for a radius of zero or less, which also avoids dividing by n2; applyBloom then
    // skips the blur passes.
    if (n <= 0)
        return taps;
    const float n2 = static_cast<float>(n) * static_cast<float>(n);
    for (int j = -n; j <= n; ++j) {
        // The weights fall off as a parabola. For n 2 and intensity 1.4 the centre gets 1.4 / 5 =
        // 0.28, its neighbours 0.21 and the ends 0. Weights under 0.01 are dropped, so three draws
        // remain instead of five.
        const float w = intensity / static_cast<float>(2 * n + 1) * (1.0f - static_cast<float>(j * j) / n2);
        if (w >= 0.01f)
            taps.push_back({j, w});
    }
    return taps;
}

int FrameDrawing::largestTextureSize() const
{
    const GLApi& gl = renderer.getGLApi();
    if (!gl.live || !gl.getIntegerv)
        return fallbackLargestTexture;
    GLint largest = 0;
    gl.getIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    return largest > 0 ? largest : fallbackLargestTexture;
}

int FrameDrawing::createBlankTexture(int width, int height)
{
    // Passes no pixels; copyScreenTo fills the texture later.
    return renderer.textureLoader().uploadTexture(nullptr, width, height, GL_RGBA, 1,
                                                  static_cast<int>(TextureUsage::Interface));
}

void FrameDrawing::copyScreenTo(int glTexture, int width, int height)
{
    renderer.textureNames().bindTexture(glTexture);
    const GLApi& gl = renderer.getGLApi();
    // Copies from the lower left corner of the screen into the same corner of the texture. Width
    // and height must fit inside the texture, or GL rejects the copy.
    if (gl.live && gl.copyTexSubImage2D)
        gl.copyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
}

// Saves the screen, draws it small and darkened into a corner of the back buffer, blurs it there
// in two directions, then puts the saved screen back and adds the glow. The back buffer serves as
// the work area, which is why the copy must come first.
void FrameDrawing::applyBloom()
{
    if (!boolOf(bloom, false))
        return;
    TextureLoader& loader = renderer.textureLoader();
    InterfaceSpace& space = renderer.interfaceSpace();
    Draw2D& flat = renderer.draw2D();
    const int requested = intOf(bloomTextureSize, 256);
    if (bloomTexture != -1 && bloomSize != requested) {
        loader.deleteTexture(bloomTexture);
        bloomTexture = -1;
    }
    float vx = 0.0f, vy = 0.0f, vw = 0.0f, vh = 0.0f;
    space.getViewport(vx, vy, vw, vh);
    if (screenCopy == -1) {
        // Rounded up, so a 1280 x 720 viewport gets a 2048 x 1024 texture and fills only part of
        // it. The texture is kept for later frames.
        screenCopyWidth = nextPowerOfTwo(vw);
        screenCopyHeight = nextPowerOfTwo(vh);
        screenCopy = createBlankTexture(screenCopyWidth, screenCopyHeight);
    }
    if (bloomTexture == -1) {
        // A huge or negative size stays within what the driver can make,
        // and the variable says the size in use.
        bloomSize = bloomTextureSizeFor(requested, largestTextureSize());
        // Writing the size back also keeps the comparison at the top equal next time. If 300
        // became 512 without this, 512 would differ from 300 and the texture would be remade every
        // frame.
        if (bloomSize != requested && bloomTextureSize.isValid(false))
            bloomTextureSize.setInt(bloomSize);
        bloomTexture = createBlankTexture(bloomSize, bloomSize);
    }

    space.begin2D();
    space.set2DRenderState();
    const int viewportWidth = static_cast<int>(vw + 0.5f);
    const int viewportHeight = static_cast<int>(vh + 0.5f);
    copyScreenTo(screenCopy, viewportWidth, viewportHeight);
    const float size = static_cast<float>(bloomSize);
    space.setViewport(0.0f, 0.0f, size, size, false);
    // The part of the copy that holds the picture: 1280 of 2048 gives 0.625. Using 1 would bring
    // in the unused border.
    const float uCopy = screenCopyWidth > 0 ? vw / screenCopyWidth : 1.0f;
    const float vCopy = screenCopyHeight > 0 ? vh / screenCopyHeight : 1.0f;
    flat.drawImmediateQuad(screenCopy, -1.0f, -1.0f, 1.0f, 1.0f, white, 1.0f, GL_CLAMP, 0.0f, 0.0f, uCopy, vCopy,
                           GL_ONE, GL_ZERO);
    const int darkenPasses = intOf(bloomDarkenPasses, 1);
    // Each pass multiplies what is there by the screen image, so one pass squares it: 0.5 falls to
    // 0.25, then to 0.125 with a second pass, while 1 stays 1. Bright areas are what is left to
    // glow.
    for (int i = 0; i < darkenPasses; ++i)
        flat.drawImmediateQuad(screenCopy, -1.0f, -1.0f, 1.0f, 1.0f, white, 1.0f, GL_CLAMP, 0.0f, 0.0f, uCopy,
                               vCopy, GL_DST_COLOR, GL_ZERO);
    copyScreenTo(bloomTexture, bloomSize, bloomSize);

    const Array<BlurTap> taps = bloomBlurTaps(intOf(bloomBlur, 2), floatOf(bloomIntensity, 1.4f));
    if (!taps.empty()) {
        drawBlurPass(true, taps, vw, vh);
        // The second direction reads bloomTexture, so the first result must be copied back before
        // it starts.
        copyScreenTo(bloomTexture, bloomSize, bloomSize);
        drawBlurPass(false, taps, vw, vh);
        copyScreenTo(bloomTexture, bloomSize, bloomSize);
    }

    space.setViewport(vx, vy, vw, vh, false);
    // Replaces the work area and everything else in the viewport with the saved screen; the next
    // quad then adds the glow on top.
    flat.drawImmediateQuad(screenCopy, -1.0f, -1.0f, 1.0f, 1.0f, white, 1.0f, GL_CLAMP, 0.0f, 0.0f, uCopy, vCopy,
                           GL_ONE, GL_ZERO);
    flat.drawImmediateQuad(bloomTexture, -1.0f, -1.0f, 1.0f, 1.0f, white, 1.0f, GL_CLAMP, 0.0f, 0.0f, 1.0f, 1.0f,
                           GL_ONE, GL_ONE);
}

void FrameDrawing::drawBlurPass(bool vertical, const Array<BlurTap>& taps, float viewportWidth,
                                float viewportHeight)
{
    const float distance = floatOf(bloomBlurDistance, 1.0f);
    bool first = true;
    for (const BlurTap& tap : taps) {
        const float across = vertical ? viewportHeight : viewportWidth;
        // Measured in screen pixels rather than bloom texels: offset 1 at distance 1 on a 720-high
        // viewport is 1/720 of the texture, which is one pixel once the glow is stretched over the
        // screen.
        const float shift = across > 0.0f ? tap.offset * distance / across : 0.0f;
        const float du = vertical ? 0.0f : shift;
        const float dv = vertical ? shift : 0.0f;
        // The first tap overwrites the corner and the rest add to it, so the result is the
        // weighted sum alone, with nothing left over from the earlier image.
        renderer.draw2D().drawImmediateQuad(bloomTexture, -1.0f, -1.0f, 1.0f, 1.0f,
                                            Color(tap.weight, tap.weight, tap.weight), 1.0f, GL_CLAMP, du, dv,
                                            1.0f + du, 1.0f + dv, GL_ONE, first ? GL_ZERO : GL_ONE);
        first = false;
    }
}

// ---- Debug grids ----

void FrameDrawing::drawCollisionGrid(bool movement)
{
    drawGrid(15, [movement](const Position& at) {
        // Without a world nothing counts as blocked, and the markers keep the plain colour.
        return gWorld && (movement ? gWorld->isPositionBlocked(at) : gWorld->isPositionSightBlocked(at));
    });
}

void FrameDrawing::drawSightGrid()
{
    // The size of the client's explored grid.
    RenderHooks& hooks = renderer.renderSettings().hooks();
    drawGrid(24, [&hooks](const Position& at) { return !hooks.isPositionRevealed(at); });
}

// Draws a square of markers around the camera target, 2 * radius + 1 on a side, so radius 15 makes
// 31 x 31. isRed is called between glBegin and glEnd and must therefore make no GL calls that are
// not allowed there.
void FrameDrawing::drawGrid(int radius, const std::function<bool(const Position&)>& isRed)
{
    if (!gGameRules)
        return;
    Camera& camera = renderer.camera();
    camera.setGameCamera(renderer.renderSettings().zoom, false, false);
    renderer.interfaceSpace().set2DRenderState();
    camera.restoreViewMatrix();
    GLStateCache& cache = renderer.stateCache();
    // Only blending is switched off; the current factors are passed back in so that the cached
    // pair does not change.
    cache.setBlend(false, cache.blendSource, cache.blendDest);
    const TextureResource* whiteTexture =
        BatchDrawing::getShaderTexture(renderer.standardResources().get(StandardResources::White));
    renderer.textureNames().bindTexture(whiteTexture ? whiteTexture->glName : 0);
    const GLApi& gl = renderer.getGLApi();
    const Position& target = camera.getTarget();
    const float cell = gGameRules->gridSize;
    const Color red = getPaletteColor(1);
    const Color plain = getPaletteColor(0);
    if (gl.live)
        gl.begin(GL_TRIANGLES);
    for (int i = -radius; i <= radius; ++i) {
        for (int j = -radius; j <= radius; ++j) {
            Position at(target.level, Vector2(target.x + i * cell, target.y + j * cell));
            // Snapped after stepping, so the markers stay on the grid instead of sliding along
            // with the camera. Each one is 4 units wide and lies 2 units above the ground.
            at.snapToGrid();
            const Color c = isRed(at) ? red : plain;
            const Color colors[4] = {c, c, c, c};
            renderer.draw2D().emitQuad3D(Vector3(at.x - 2.0f, at.y - 2.0f, 2.0f),
                                         Vector3(at.x + 2.0f, at.y + 2.0f, 2.0f), colors, 1.0f, 0.0f, 0.0f, 1.0f,
                                         1.0f);
        }
    }
    if (gl.live)
        gl.end();
    cache.setDepthTest(true);
}

// ---- Statistics overlays ----

void FrameDrawing::drawStat(const String& text, float x, float y)
{
    renderer.textDrawing().drawText(renderer.standardResources().get(StandardResources::Default), text, x, y, white,
                                    false, 1.0f, 0.0f);
}

// Counts frames and returns the text to show, empty when the display is off. Frames are counted
// only while it is on.
String FrameDrawing::updateFpsStat()
{
    if (intOf(fps, 0) == 0)
        return String();
    ++fpsFrames;
    if (gTimerSystem) {
        const Time now = gTimerSystem->getTime();
        if (!fpsWindowStarted) {
            fpsWindowStart = now;
            fpsWindowStarted = true;
        }
        const float window = floatOf(smoothFps, 0.0f);
        if (now > fpsWindowStart + window) {
            // The average covers the time that really passed, not the nominal window: 31 frames in
            // 0.5 seconds give 62. The count and the start then begin anew.
            const double seconds = (now - fpsWindowStart).totalSeconds();
            if (seconds > 0.0)
                fpsAverage = static_cast<float>(fpsFrames / seconds);
            fpsWindowStart = now;
            fpsFrames = 0;
        }
    }
    const uint32_t elapsed = gFrameClock.elapsed;
    // Guards the division below and shows no figure for a frame of zero length. Without smoothing,
    // a 16 ms frame reads as 62.5.
    if (elapsed == 0)
        return String();
    const float rate = floatOf(smoothFps, 0.0f) > 0.0f ? fpsAverage : 1000.0f / static_cast<float>(elapsed);
    return formatString("%.1f fps", rate);
}

void FrameDrawing::drawFpsStat()
{
    const String text = updateFpsStat();
    if (!text.empty())
        drawStat(text, 10.0f, 10.0f);
}

void FrameDrawing::drawBandwidthStat()
{
    if (!boolOf(bps, false) || !gNetworkSystem)
        return;
    float server = 0.0f;
    float client = 0.0f;
    gNetworkSystem->getDataRates(server, client);
    drawStat(formatString("%.1f/%.1f Bps", server, client), 10.0f, 20.0f);
}

// Averages the stencil counts that beginOverdrawMeasure sets up. Called before the cursor is
// drawn, so the cursor is not part of the figure.
void FrameDrawing::drawOverdrawStat()
{
    GraphicsSystem& window = renderer.getWindow();
    GLStateCache& cache = renderer.stateCache();
    if (!boolOf(measureOverdraw, false)) {
        // When the variable has just been turned off, the stencil test is disabled once; clearing
        // the changed mark stops this from repeating each frame.
        if (measureOverdraw.isValid(false) && measureOverdraw.hasChanged()) {
            cache.setStencilFunc(false, GL_ALWAYS, 0);
            measureOverdraw.clearChanged();
        }
        return;
    }
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    renderer.interfaceSpace().getViewport(x, y, w, h);
    int width = static_cast<int>(w + 0.5f);
    int height = static_cast<int>(h + 0.5f);
    if (window.fullScreen) {
        // Keeps the read inside the window, since the viewport may be larger. An ordinary window
        // with borders loses two pixels each way.
        width = std::min(width, window.width);
        height = std::min(height, window.height);
    } else if (!boolOf(borderlessWindow, false)) {
        width -= 2;
        height -= 2;
    }
    if (width <= 0 || height <= 0)
        return;
    Array<unsigned char> stencil(static_cast<size_t>(width) * static_cast<size_t>(height));
    const GLApi& gl = renderer.getGLApi();
    window.lockContext(false);
    if (gl.live && gl.readPixels) {
        // The array has no padding between rows. With GL's default alignment of 4, a row of 1278
        // bytes would take up 1280 and the read would run past the end.
        gl.pixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.readPixels(0, 0, width, height, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
    }
    window.unlockContext();
    double total = 0.0;
    for (unsigned char value : stencil)
        total += value;
    // A value of 2.5 means that a pixel was drawn two and a half times on average. If nothing
    // could be read, the zero-filled array gives 0.0.
    drawStat(formatString("%.1f overdraw", total / static_cast<double>(stencil.size())), 10.0f, 20.0f);
}

void FrameDrawing::beginOverdrawMeasure()
{
    if (!boolOf(measureOverdraw, false))
        return;
    // Shadow modes from 2 up need the stencil buffer themselves, so the measurement gives way and
    // switches its own variable off.
    if (intOf(shadows, 1) >= 2) {
        logPrint("Can't do stencil shadows and measure overdraw at same time, turning off r_measureOverdraw\n");
        measureOverdraw.setInt(0);
        return;
    }
    GraphicsSystem& window = renderer.getWindow();
    GLStateCache& cache = renderer.stateCache();
    window.lockContext(false);
    cache.setStencilFunc(true, GL_ALWAYS, 0);
    // The test always passes and both depth outcomes count up, so fragments hidden by the depth
    // test are included. GL_INCR stops at the highest stencil value instead of wrapping to 0.
    cache.setStencilOp(GL_KEEP, GL_INCR, GL_INCR);
    window.unlockContext();
}

// ---- Loading screen ----

void FrameDrawing::drawLoadingScreen()
{
    StandardResources& resources = renderer.standardResources();
    const ResourceHandle& image = resources.get(StandardResources::LoadingScreen);
    // With no image nothing is drawn and loadingScreenShown is left as it was, so this call does
    // not make drawFrame hold the screen.
    if (!BatchDrawing::getShaderTexture(image))
        return;
    GraphicsSystem& window = renderer.getWindow();
    InterfaceSpace& space = renderer.interfaceSpace();
    // Makes drawFrame leave this image in place, drawing just the cursor, for as long as the
    // program is busy.
    renderer.renderSettings().loadingScreenShown = true;
    window.lockContext(false);
    space.clearBuffers();
    // Drops world surfaces still waiting, which the queue draw below would otherwise put on the
    // loading screen.
    renderer.renderQueue().clearRenderSurfaces();
    space.begin2D();
    const Vector2 size = BatchDrawing::getShaderTextureSize(image);
    const float scale = renderer.renderSettings().hooks().getLoadingScreenScale();
    const float width = size.x * scale;
    const float height = size.y * scale;
    // Centres the image in the 640 x 480 space: width 512 runs from 64 to 576. Each axis is
    // limited on its own, so an image of 800 x 400 fills the width but keeps its height of 400.
    const float x1 = width >= 640.0f ? 0.0f : 320.0f - width * 0.5f;
    const float x2 = width >= 640.0f ? 640.0f : 320.0f + width * 0.5f;
    const float y1 = height >= 480.0f ? 0.0f : 240.0f - height * 0.5f;
    const float y2 = height >= 480.0f ? 480.0f : 240.0f + height * 0.5f;
    renderer.draw2D().draw2DQuad(image, x1, y1, x2, y2, white, 1.0f, false, false, false, false);
    drawLoadingTip();
    renderer.renderQueue().drawRenderSurfaces(true);
    if (window.hasContext())
        window.swapBuffers();
    window.unlockContext();
}

void FrameDrawing::drawLoadingTip()
{
    const String tip = renderer.renderSettings().hooks().getRandomQuickTip();
    if (tip.empty())
        return;
    // The text drawing translates it.
    const String& shown = tip;
    const ResourceHandle& font = renderer.standardResources().get(StandardResources::SmallDefault);
    float width = 0.0f;
    float height = 0.0f;
    // Measured first so that the tip can be centred on x 320: a width of 200 starts at 220.
    renderer.textDrawing().getTextSize(font, shown, width, height);
    renderer.textDrawing().drawText(font, shown, 320.0f - width * 0.5f, 440.0f, white, true, 1.0f, 0.0f);
}
