#pragma once
// The painting tools as rows: what a left drag, a right drag and a
// Ctrl-click do to one tile of a block, and whether the stroke marks the
// area unsaved. The painter picks the row by the mode and the Ctrl key.
class Editor;

// One tile of a block to act on.
struct EditorTileTarget {
    Editor& editor;
    int block;
    int x, y;
};

using EditorTileAction = void (*)(EditorTileTarget& target);
// Ctrl-click: copies what the view highlights into a brush variable.
using EditorPickAction = void (*)(Editor& editor, int button);

struct EditorPaintTool {
    const char* name;
    EditorTileAction leftDrag;  // button 0; null: nothing
    EditorTileAction rightDrag; // button 1; null: nothing
    EditorPickAction ctrlClick; // with Ctrl held; null: nothing
    bool marksUnsaved;
    bool usesBrushSize; // the brush size is the radius; else one tile
};

extern const EditorPaintTool editorPaintTools[];
extern const int editorPaintToolCount;
// The row of that name; null when none.
const EditorPaintTool* findEditorPaintTool(const char* name);
