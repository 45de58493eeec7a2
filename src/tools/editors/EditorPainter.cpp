/*
 * Turns mouse presses into changes to the area's tiles. A press chooses a tool row by the editor's
 * mode, brings the brushes up to date with their variables, finds the tile under the mouse and
 * runs the row's action over a square of tiles. The first such press also takes the client's mouse
 * handler, which endStroke gives back. A drag is the same press repeated, so repeatStroke goes
 * through mouseButton again and has no painting code of its own. The fill skips the stroke and
 * walks the whole level.
 */
#include "tools/editors/EditorPainter.h"

#include "assets/ResourceManager.h"
#include "assets/Systems.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "render/TextureUsage.h"
#include "render/shader/ShaderManager.h"
#include "shared/AreaBlockFile.h"
#include "shared/Level.h"
#include "tools/editors/Editor.h"
#include "tools/editors/EditorGeometry.h"
#include "tools/editors/EditorPaintTools.h"

namespace {

bool editorMouseHandler(int button, bool down, int x, int y)
{
    return gEditor && gEditor->mouseButton(button, down, x, y);
}

bool ctrlHeld()
{
    return gInputSystem && (gInputSystem->isKeyDown(29, false) || gInputSystem->isKeyDown(157, false));
}

// The handle is emptied even without a resource system, so a second release finds nothing to do.
void releaseHandle(ResourceHandle& handle)
{
    if (!handle.isEmpty() && gResourceSystem)
        gResourceSystem->releaseResource(handle);
    handle = ResourceHandle();
}

// The brush of a variable, loaded again when its text changed.
void followVariable(const UserVarRef& var, ResourceHandle& brush, String& loadedName, bool shader)
{
    const String text = var.getString();
    if (text == loadedName)
        return;
    // The name is kept before the load is tried, so a name that gives no brush is not asked for
    // again on each repeat of the stroke, only once the text changes.
    loadedName = text;
    releaseHandle(brush);
    if (text.empty())
        return;
    if (shader) {
        if (gShaderManager)
            gShaderManager->loadShader(text, brush, static_cast<int>(TextureUsage::LitSurface));
    } else if (gResourceSystem) {
        gResourceSystem->requestResource(text, brush);
    }
}

} // namespace

void EditorPainter::updateBrushTextures()
{
    followVariable(editor.vars.texture, textureBrush, textureBrushName, true);
    followVariable(editor.vars.textureAlt, altTextureBrush, altTextureBrushName, true);
}

void EditorPainter::updateBrushObject()
{
    followVariable(editor.vars.object, objectBrush, objectBrushName, false);
}

void EditorPainter::releaseBrushes()
{
    releaseHandle(textureBrush);
    releaseHandle(altTextureBrush);
    releaseHandle(objectBrush);
    // The names go with the handles: if they stayed, followVariable would find the text unchanged
    // and leave the brushes empty.
    textureBrushName.clear();
    altTextureBrushName.clear();
    objectBrushName.clear();
}

void EditorPainter::endStroke()
{
    if (!painting)
        return;
    painting = false;
    if (gClient)
        gClient->clearMouseHandler();
}

// Returns whether the editor used the event. A release of either button ends the stroke, a press
// with Ctrl only picks and starts none, and a press without a brush or a block to paint in returns
// false.
bool EditorPainter::mouseButton(int button, bool pressed, int x, int y)
{
    if (!editor.active || (button != 0 && button != 1))
        return false;
    if (!pressed) {
        endStroke();
        return true;
    }
    const EditorPaintTool* tool = findEditorPaintTool(editor.textureMode ? "textureBrush" : "objectBrush");
    if (ctrlHeld()) {
        if (tool->ctrlClick)
            tool->ctrlClick(editor, button);
        return true;
    }
    bool hasBrush = false;
    if (editor.textureMode) {
        updateBrushTextures();
        hasBrush = !(button == 0 ? textureBrush : altTextureBrush).isEmpty();
    }
    updateBrushObject();
    // The right button removes objects in this mode, so it works without an object brush.
    if (!editor.textureMode)
        hasBrush = !objectBrush.isEmpty() || button == 1;
    if (!hasBrush || (editor.blocks.getCurrentBlock() == -1 && !editor.vars.isFullLevel()))
        return false;

    int tx = -1, ty = -1;
    editor.view.getTileUnderMouse(x, y, tx, ty);
    applyTool(*tool, button, tx, ty, tool->usesBrushSize ? editor.brushSize : 0);
    if (tool->marksUnsaved)
        editor.document.saved = false;
    editor.level->clearCellCaches();
    if (!painting) {
        if (gClient)
            gClient->setMouseHandler(editorMouseHandler);
        painting = true;
    }
    return true;
}

void EditorPainter::applyTool(const EditorPaintTool& tool, int button, int tx, int ty, int radius)
{
    const EditorTileAction action = button == 0 ? tool.leftDrag : tool.rightDrag;
    if (!action)
        return;
    const EditorGeometry g = EditorGeometry::current();
    const bool fullLevel = editor.vars.isFullLevel();
    Level& level = *editor.level;
    for (int dx = -radius; dx <= radius; ++dx) {
        for (int dy = -radius; dy <= radius; ++dy) {
            const int px = tx + dx;
            const int py = ty + dy;
            int block = -1, bx = px, by = py;
            // In the level view px and py count across the whole level and are mapped to a slot
            // and a tile inside its block. In the block view they already are the block's own
            // tile. Tiles outside are skipped one by one, so a square over the edge still paints
            // its inner part.
            if (fullLevel) {
                if (px < 0 || px >= g.levelWidth || py < 0 || py >= g.levelHeight)
                    continue;
                int slot = -1;
                level.mapTileToBlock(px, py, slot, bx, by);
                if (slot < 0 || slot >= g.blocksAcross * g.blocksDown)
                    continue;
                block = level.getSlotBlock(slot);
            } else {
                if (px < 0 || px >= g.blockWidth || py < 0 || py >= g.blockHeight)
                    continue;
                block = editor.blocks.getCurrentBlock();
            }
            if (block == -1)
                continue;
            EditorTileTarget target{editor, block, bx, by};
            action(target);
            // The level wants the coordinates of the view here, not those inside the block that
            // the action was given.
            level.invalidateTiles(px, py);
        }
    }
}

void EditorPainter::repeatStroke()
{
    if (!painting || !gInputSystem)
        return;
    int x = 0, y = 0;
    gInputSystem->getMousePosition(x, y);
    // Left goes first, so with both buttons held the right one's action has the last word on the
    // tile.
    for (int button = 0; button < 2; ++button)
        if (painting && gInputSystem->isMouseButtonDown(button, false))
            mouseButton(button, true, x, y);
}

void EditorPainter::fill()
{
    updateBrushTextures();
    AreaResource* area = editor.getArea();
    if (textureBrush.isEmpty() || !editor.vars.isFullLevel() || !area)
        return;
    const EditorPaintTool* tool = findEditorPaintTool("fill");
    const EditorGeometry g = EditorGeometry::current();
    Level& level = *editor.level;
    for (int x = 0; x < g.levelWidth; ++x) {
        for (int y = 0; y < g.levelHeight; ++y) {
            // The level is asked first, and fillEmpty then asks the block itself. When one block
            // fills several slots, the first visit paints the tile and later visits leave it
            // alone.
            if (!level.getTileShader(x, y).isEmpty())
                continue;
            int slot = -1, bx = 0, by = 0;
            level.mapTileToBlock(x, y, slot, bx, by);
            const int block = level.getSlotBlock(slot);
            if (block == -1)
                continue;
            EditorTileTarget target{editor, block, bx, by};
            tool->leftDrag(target);
        }
    }
    // One clearing after the loop replaces the per-tile invalidation that a stroke does.
    level.clearTiles();
    if (tool->marksUnsaved)
        editor.document.saved = false;
}
