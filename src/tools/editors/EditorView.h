#pragma once
// The editor's view: the camera over the block or the whole level, its
// keys, the tile under the mouse and the drawing (blue background, tiles,
// objects, the outline of the tile under the mouse, the collision grids).
#include <functional>
#include <memory>
#include <vector>

#include "assets/Resource.h"
#include "core/Position.h"

class Editor;
struct TileBlend;

class EditorView {
  public:
    explicit EditorView(Editor& editor);
    ~EditorView();

    // The home target from the block size; the camera goes home.
    void init();
    void loadOutline();
    void draw();
    bool keyPress(int key, bool pressed);
    void goHome();
    void updateEye();
    // The tile under a screen point ((-1, -1) asks for the mouse); (-1, -1)
    // outside the block or level.
    void getTileUnderMouse(int x, int y, int& tx, int& ty) const;
    void worldToTile(float wx, float wy, int& tx, int& ty) const;
    // EditorHighlightInfo and EditorTileLocation from the tile under the mouse.
    void updateHighlight();

    // Where a screen point meets the ground, seen from a base position; the
    // client's projection unless a test sets its own.
    using ScreenToWorld = std::function<Position(int x, int y, const Position& base)>;
    void setScreenToWorld(ScreenToWorld fn) { screenToWorld = std::move(fn); }

    Position3 homeTarget{-1, Vector3()};
    Position3 cameraTarget{-1, Vector3()};
    Position3 cameraEye{-1, Vector3()};
    ResourceHandle outlineTexture;

  private:
    void drawTiles(int width, int height);
    void drawGrid(bool movement);

    Editor& editor;
    ScreenToWorld screenToWorld;
    std::vector<std::unique_ptr<TileBlend>> blends; // reused frame to frame
};
