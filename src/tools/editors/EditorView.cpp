/*
 * Moves the editor's camera, turns screen points into tiles and draws the current block or the
 * whole level. draw updates the editor, sets the camera, clears the background, queues tiles,
 * models and the outline, draws that queue and then lays the collision grids over it. The camera
 * is a target on the ground with an eye derived from it, so the two must be brought together after
 * each move. The full-level variable decides in highlighting and drawing whether tiles are read
 * from the level or from the area's current block.
 */
#include "tools/editors/EditorView.h"

#include <cmath>

#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "assets/Systems.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "core/Color.h"
#include "core/Direction.h"
#include "core/Matrix3x3.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "render/GraphicsRenderer.h"
#include "render/RenderSettings.h"
#include "render/TextureResource.h"
#include "render/TextureUsage.h"
#include "render/VertexBatch.h"
#include "render/shader/ShaderManager.h"
#include "shared/AreaBlockFile.h"
#include "shared/Level.h"
#include "shared/LevelPresentation.h"
#include "tools/editors/Editor.h"
#include "tools/editors/EditorGeometry.h"

namespace {

const int keyHome = 199, keyUp = 200, keyLeft = 203, keyRight = 205, keyEnd = 207, keyDown = 208;

// Without a renderer the offset is zero and the eye falls on the target.
Vector3 cameraOffset()
{
    GraphicsRenderer* renderer = graphicsRenderer();
    return renderer ? renderer->camera().defaultOffset : Vector3();
}

} // namespace

EditorView::EditorView(Editor& editor) : editor(editor) {}

// Defined here because the header only declares TileBlend, and deleting the blends needs the whole
// type.
EditorView::~EditorView() = default;

void EditorView::init()
{
    const EditorGeometry g = EditorGeometry::current();
    // The middle of the block plus a fixed shift: 16 by 16 tiles of size 1 give the target (13,
    // 68, 0).
    homeTarget = Position3(-1, Vector3(g.blockWidth * g.tileSize * 0.5f + 5.0f,
                                       g.blockHeight * g.tileSize * 0.5f + 60.0f, 0.0f));
    cameraTarget = homeTarget;
    updateEye();
}

void EditorView::loadOutline()
{
    if (gShaderManager)
        gShaderManager->loadShader("Textures/EditorOutline.tga", outlineTexture,
                                   static_cast<int>(TextureUsage::Interface));
}

// Only the target moves. The caller has to run updateEye afterwards, as keyPress does, or the eye
// stays at the old place.
void EditorView::goHome()
{
    cameraTarget = homeTarget;
}

void EditorView::updateEye()
{
    const Vector3 offset = cameraOffset();
    // The eye keeps the target's level number and its offset from the target, so moving the camera
    // does not turn it.
    cameraEye = Position3(cameraTarget.level, Vector3(cameraTarget.x + offset.x, cameraTarget.y + offset.y,
                                                      cameraTarget.z + offset.z));
}

bool EditorView::keyPress(int key, bool pressed)
{
    if (!editor.active)
        return false;
    // While the editor is active every key release counts as used, though a press of a key not
    // listed below does not.
    if (!pressed)
        return true;
    // The limits are the whole level's, in the block view too.
    const EditorGeometry g = EditorGeometry::current();
    const float right = g.levelWidth * g.tileSize;
    const float top = g.levelHeight * g.tileSize;
    // A step over a limit is undone as a whole, not cut to the limit. With tiles of 10 and a top
    // of 160, going up from 155 would give 165, so the target stays at 155.
    const Position3 before = cameraTarget;
    switch (key) {
    case keyUp:
        cameraTarget.y += g.tileSize;
        if (cameraTarget.y > top)
            cameraTarget = before;
        break;
    case keyDown:
        cameraTarget.y -= g.tileSize;
        if (cameraTarget.y < 0.0f)
            cameraTarget = before;
        break;
    case keyLeft:
        cameraTarget.x -= g.tileSize;
        if (cameraTarget.x < 0.0f)
            cameraTarget = before;
        break;
    case keyRight:
        cameraTarget.x += g.tileSize;
        if (cameraTarget.x > right)
            cameraTarget = before;
        break;
    case keyHome:
        goHome();
        break;
    case keyEnd:
        // The far corner lies exactly on both limits, which are allowed; from here the up and
        // right keys have no effect.
        cameraTarget = Position3(-1, Vector3(right, top, 0.0f));
        break;
    default:
        return false;
    }
    updateEye();
    return true;
}

void EditorView::worldToTile(float wx, float wy, int& tx, int& ty) const
{
    const EditorGeometry g = EditorGeometry::current();
    const bool full = editor.vars.isFullLevel();
    const int w = full ? g.levelWidth : g.blockWidth;
    const int h = full ? g.levelHeight : g.blockHeight;
    // With tiles of 10, wx 25 gives tile 2. In a block 16 tiles wide wx 160 gives 16, which is
    // outside, and then both coordinates become -1, even if the other one was good.
    tx = static_cast<int>(wx / g.tileSize);
    ty = static_cast<int>(wy / g.tileSize);
    // Truncation toward zero puts points just left of or below the origin
    // on tile 0: those are outside too.
    if (wx < 0.0f || wy < 0.0f || tx < 0 || tx >= w || ty < 0 || ty >= h) {
        tx = -1;
        ty = -1;
    }
}

void EditorView::getTileUnderMouse(int x, int y, int& tx, int& ty) const
{
    // A -1 in either coordinate replaces both with the mouse position. x and y are copies, so the
    // caller's values stay as they were.
    if ((x == -1 || y == -1) && gInputSystem)
        gInputSystem->getMousePosition(x, y);
    // The point is projected from the camera's target, so the tile found depends on where the
    // camera stands. With neither a function set nor a client there is no projection, and the
    // answer is (-1, -1).
    const Position base(cameraTarget);
    Position world;
    if (screenToWorld)
        world = screenToWorld(x, y, base);
    else if (gClient)
        world = gClient->screenToWorldFrom(static_cast<float>(x), static_cast<float>(y), base, true, false);
    else {
        tx = ty = -1;
        return;
    }
    worldToTile(world.x, world.y, tx, ty);
}

void EditorView::updateHighlight()
{
    int tx = -1, ty = -1;
    getTileUnderMouse(-1, -1, tx, ty);
    EditorVariables& v = editor.vars;
    // Both texts are emptied first, so off the tiles the menus don't keep showing the last one,
    // and a Ctrl-click there picks an empty name.
    v.highlightInfo.setString("");
    v.tileLocation.setString("");
    if (tx < 0 || ty < 0)
        return;
    const bool full = editor.vars.isFullLevel();
    AreaResource* area = editor.getArea();
    const int block = editor.blocks.getCurrentBlock();
    ResourceHandle found;
    if (editor.textureMode) {
        // The level is read only once it is built. Until then the highlighted name stays empty,
        // but the tile's location is still written below.
        if (full && editor.fullLevelBuilt)
            found = editor.level->getTileShader(tx, ty);
        else if (!full && area)
            found = area->getTileShader(block, tx, ty);
    } else {
        // The calls need somewhere to put the direction; it is not used afterwards.
        int direction = 4;
        if (full && editor.fullLevelBuilt)
            editor.level->getTileObject(tx, ty, found, direction);
        else if (!full && area)
            area->getTileObject(block, tx, ty, found, direction);
    }
    if (!found.isEmpty() && gResourceSystem)
        v.highlightInfo.setString(gResourceSystem->getResourceName(found));
    const float tileSize = EditorGeometry::current().tileSize;
    // The tile's corner with the lowest x and y, in world units: tile (3, 2) with tiles of 10
    // gives "30 20".
    v.tileLocation.setString(formatString("%.0f %.0f", tx * tileSize, ty * tileSize));
}

void EditorView::draw()
{
    if (!editor.active)
        return;
    // The update comes before the camera, the area and the current block are read, so this frame
    // already shows its result. It runs without a renderer too.
    editor.update();
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    Camera& camera = renderer->camera();
    camera.setCamera(Position(cameraTarget), cameraEye, camera.getZoom(true), true);
    InterfaceSpace& space = renderer->interfaceSpace();
    // Blue serves this one clearing; the colour is then set to black for whoever clears next.
    space.setClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    space.clearBuffers();
    space.setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // The queue starts empty for this frame. With no area, or no block in the block view, the
    // frame ends just below with the plain background.
    renderer->renderQueue().clearRenderSurfaces();

    AreaResource* area = editor.getArea();
    const bool full = editor.vars.isFullLevel();
    if (!area || (editor.blocks.getCurrentBlock() == -1 && !full))
        return;
    const EditorGeometry g = EditorGeometry::current();
    // Blended tiles and the collision grids are read from the level even in the block view, so the
    // level must hold the current block before they are drawn.
    if (!full)
        editor.level->setEditorBlock(area, editor.blocks.getCurrentBlock());
    drawTiles(full ? g.levelWidth : g.blockWidth, full ? g.levelHeight : g.blockHeight);
    // The queued tiles are drawn before the grids, which send their squares directly instead of
    // queueing them.
    renderer->renderQueue().drawRenderSurfaces(true);
    RenderSettings& settings = renderer->renderSettings();
    if (settings.showCollisionGrid())
        drawGrid(true);
    if (settings.showSightCollisionGrid())
        drawGrid(false);
}

void EditorView::drawTiles(int width, int height)
{
    GraphicsRenderer* renderer = graphicsRenderer();
    RenderQueueSeam& queue = renderer->renderQueue();
    const bool blended = renderer->renderSettings().useBlendedTiles();
    const bool full = editor.vars.isFullLevel();
    AreaResource* area = editor.getArea();
    const int block = editor.blocks.getCurrentBlock();
    Level& level = *editor.level;
    const float size = EditorGeometry::current().tileSize;
    const ResourceHandle& empty = renderer->standardResources().get(StandardResources::EmptyTile);
    const Color white(1.0f, 1.0f, 1.0f);
    int hx = -1, hy = -1;
    getTileUnderMouse(-1, -1, hx, hy);
    size_t blendCount = 0;
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Vector3 lo(x * size, y * size, 0.0f);
            const Vector3 hi((x + 1) * size, (y + 1) * size, 0.0f);
            // Only the blended path needs the level's tile. One that is missing or has an empty
            // shader set falls back to the plain path below.
            const Tile* tile = blended ? level.getTile(x, y) : nullptr;
            if (tile && !tile->shaderSet.isEmpty()) {
                // Blends are reused from frame to frame and added only when a frame needs more
                // than any before it. The vector holds pointers because the queue is given each
                // blend's address: growing the vector moves the pointers but leaves the queued
                // blends where they are.
                if (blendCount == blends.size())
                    blends.push_back(std::make_unique<TileBlend>());
                TileBlend& blend = *blends[blendCount++];
                blend.shader = tile->shaderSet;
                for (int k = 0; k < TileCornerCount; ++k)
                    blend.cornerBytes[k] = tile->cornerWeights[k];
                queue.addBlendedTileRenderSurface(lo, hi, &blend, false);
            } else {
                ResourceHandle ground = full ? level.getTileShader(x, y) : area->getTileShader(block, x, y);
                queue.addTileRenderSurface(lo, hi, ground.isEmpty() ? empty : ground, false, false, white,
                                           1.0f);
            }

            ResourceHandle model;
            int direction = 4;
            if (full)
                level.getTileObject(x, y, model, direction);
            else
                area->getTileObject(block, x, y, model, direction);
            if (!model.isEmpty()) {
                Matrix3x3 rotation;
                rotation.setFromAngles(getDirectionAngle(direction), 0.0f, 0.0f);
                // Models stand in the middle of the tile: tile (3, 2) with tiles of 10 puts one at
                // (35, 25).
                const Position3 at(-1, Vector3((x + 0.5f) * size, (y + 0.5f) * size, 0.0f));
                queue.addModelRenderSurfaces(nullptr, model, nullptr, 0, 0.0f, at, rotation, 1.0f, false,
                                             1.0f, false, at, ResourceHandle(), nullptr);
            }
            // With the mouse outside, hx and hy are -1 and no tile matches.
            if (x == hx && y == hy && !outlineTexture.isEmpty())
                queue.addTileRenderSurface(lo, hi, outlineTexture, false, false, white, 1.0f);
        }
    }
}

void EditorView::drawGrid(bool movement)
{
    GraphicsRenderer* renderer = graphicsRenderer();
    const EditorGeometry g = EditorGeometry::current();
    const float cell = g.gridSize;
    // Cells per tile, rounded to the nearest whole number: a tile of 10 with cells of 2.5 gives 4,
    // with cells of 3 it gives 3. The cell size cannot be zero, since EditorGeometry takes only
    // positive values from the rules.
    const int k = static_cast<int>(std::floor(g.tileSize / cell + 0.5f));
    int x0 = 0, x1 = k * g.blockWidth, y0 = 0, y1 = k * g.blockHeight;
    if (editor.vars.isFullLevel()) {
        auto clamp = [](int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
        // The level view draws only the cells within one block's size of the camera on each side.
        // With 4 cells per tile, blocks of 16 and the camera in cell 100, x runs from 36 to 163,
        // as the loop stops before x1.
        const int cx = static_cast<int>(cameraTarget.x / cell);
        const int cy = static_cast<int>(cameraTarget.y / cell);
        x0 = clamp(cx - k * g.blockWidth, g.levelWidth * k - 1);
        x1 = clamp(cx + k * g.blockWidth, g.levelWidth * k - 1);
        y0 = clamp(cy - k * g.blockHeight, g.levelHeight * k - 1);
        y1 = clamp(cy + k * g.blockHeight, g.levelHeight * k - 1);
    }
    renderer->interfaceSpace().set2DRenderState();
    renderer->camera().restoreViewMatrix();
    GLStateCache& cache = renderer->stateCache();
    // Blending goes off for the grid while the cached source and destination factors are passed
    // back unchanged.
    cache.setBlend(false, cache.blendSource, cache.blendDest);
    const TextureResource* white =
        BatchDrawing::getShaderTexture(renderer->standardResources().get(StandardResources::White));
    renderer->textureNames().bindTexture(white ? white->glName : 0);
    const GLApi& gl = renderer->getGLApi();
    const Color red = getPaletteColor(1);
    const Color plain = getPaletteColor(0);
    Level& level = *editor.level;
    // begin and end stand under the same test so that they stay paired around the loop.
    if (gl.live)
        gl.begin(GL_TRIANGLES);
    for (int x = x0; x < x1; ++x) {
        for (int y = y0; y < y1; ++y) {
            const bool blocked = movement ? level.isCellBlocked(x, y) : level.isCellSightBlocked(x, y);
            const Color c = blocked ? red : plain;
            const Color colors[4] = {c, c, c, c};
            // A mark 4 units wide around the cell's lowest corner, lifted 2 above the ground tiles
            // at height 0. With cells of 10, cell (3, 2) is marked from (28, 18) to (32, 22).
            renderer->draw2D().emitQuad3D(Vector3(x * cell - 2.0f, y * cell - 2.0f, 2.0f),
                                          Vector3(x * cell + 2.0f, y * cell + 2.0f, 2.0f), colors, 1.0f, 0.0f,
                                          0.0f, 1.0f, 1.0f);
        }
    }
    if (gl.live)
        gl.end();
    cache.setDepthTest(true);
}
