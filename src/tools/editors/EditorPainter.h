#pragma once
// The painter: the texture and object brushes loaded from their variables,
// the stroke (a press, repeated each frame while a button is held, with the
// editor as the client's mouse handler), picking with Ctrl and the fill.
// What each tool does to a tile is a row of EditorPaintTools.
#include "assets/Resource.h"
#include "core/String.h"

class Editor;
struct EditorPaintTool;

class EditorPainter {
  public:
    explicit EditorPainter(Editor& editor) : editor(editor) {}
    ~EditorPainter() { releaseBrushes(); }

    bool mouseButton(int button, bool pressed, int x, int y);
    void fill();
    // Once per frame while painting: the press again for each held button.
    void repeatStroke();
    void updateBrushTextures();
    void updateBrushObject();
    void releaseBrushes();
    bool isPainting() const { return painting; }
    // Ends a stroke (the editor leaves, or the button came up).
    void endStroke();

    // Applies a tool's action for a button to every tile of a (2r + 1)
    // square around (tx, ty), in the current view; true when any tile was
    // inside a block.
    void applyTool(const EditorPaintTool& tool, int button, int tx, int ty, int radius);

    ResourceHandle textureBrush, altTextureBrush, objectBrush;
    String textureBrushName, altTextureBrushName, objectBrushName;

  private:
    Editor& editor;
    bool painting = false;
};
