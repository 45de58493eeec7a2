/*
 * Holds the table of paint tools and the small actions its rows point to. The painter looks a row
 * up by name, then calls its drag action once per tile, or its pick action with the editor. Drag
 * actions write into the editor's area with the brushes the painter has loaded; clearing level
 * caches and marking the area unsaved is left to the painter. Picks go the other way, putting the
 * highlighted name into a variable from which the painter later loads a brush.
 */
#include "tools/editors/EditorPaintTools.h"

#include <cstring>

#include "assets/ResourceManager.h"
#include "assets/Systems.h"
#include "core/MathUtil.h"
#include "shared/AreaBlockFile.h"
#include "shared/Level.h"
#include "tools/editors/Editor.h"

namespace {

void paintShader(EditorTileTarget& t, const ResourceHandle& brush)
{
    if (AreaResource* area = t.editor.getArea())
        area->setTileShader(t.block, t.x, t.y, brush);
}

void paintTexture(EditorTileTarget& t)
{
    paintShader(t, t.editor.painter.textureBrush);
}
void paintAltTexture(EditorTileTarget& t)
{
    paintShader(t, t.editor.painter.altTextureBrush);
}

void placeObject(EditorTileTarget& t)
{
    AreaResource* area = t.editor.getArea();
    if (!area || t.editor.painter.objectBrush.isEmpty())
        return;
    // The direction is chosen per call, so with random rotation on each tile asks for its own, and
    // a held button asks again every time the stroke repeats.
    const int direction =
        t.editor.vars.randomRotation.getInt() != 0 ? randomDirectionIndex(0) : t.editor.objectDirection;
    area->setTileObject(t.block, t.x, t.y, t.editor.painter.objectBrush, direction);
}

void removeObject(EditorTileTarget& t)
{
    if (AreaResource* area = t.editor.getArea())
        area->clearTileObject(t.block, t.x, t.y);
}

void fillEmpty(EditorTileTarget& t)
{
    // Only a tile without a shader is written, so a tile reached twice keeps what the first visit
    // gave it.
    AreaResource* area = t.editor.getArea();
    if (area && area->getTileShader(t.block, t.x, t.y).isEmpty())
        area->setTileShader(t.block, t.x, t.y, t.editor.painter.textureBrush);
}

// Picking copies what the view highlights into the brush's variable: the
// left or the right texture, or the object whatever the button.
void pickTexture(Editor& e, int button)
{
    (button == 0 ? e.vars.texture : e.vars.textureAlt).setString(e.vars.highlightInfo.getString());
}

void pickObject(Editor& e, int /*button*/)
{
    e.vars.object.setString(e.vars.highlightInfo.getString());
}

void pickForMode(Editor& e, int button)
{
    if (e.textureMode)
        pickTexture(e, button);
    else
        pickObject(e, button);
}

} // namespace

// The painter finds rows by these names and uses the result without a null test, so textureBrush,
// objectBrush and fill must stay spelled as they are there.
const EditorPaintTool editorPaintTools[] = {
    // name, left drag, right drag, Ctrl-click, marks unsaved, brush size
    {"textureBrush", paintTexture, paintAltTexture, pickTexture, true, true},
    {"objectBrush", placeObject, removeObject, pickObject, true, false},
    {"remove", removeObject, removeObject, pickObject, true, false},
    // The fill marks the area unsaved: leaving without saving must ask.
    {"fill", fillEmpty, nullptr, nullptr, true, false},
    {"pick", nullptr, nullptr, pickForMode, false, false},
};
const int editorPaintToolCount = static_cast<int>(sizeof editorPaintTools / sizeof editorPaintTools[0]);

const EditorPaintTool* findEditorPaintTool(const char* name)
{
    for (const EditorPaintTool& tool : editorPaintTools)
        if (std::strcmp(tool.name, name) == 0)
            return &tool;
    return nullptr;
}
