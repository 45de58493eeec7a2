#pragma once
// The in-game area editor: one object, gEditor, made with the other systems
// and set up in the editors' start-up step. It is a façade over its parts:
// the document (the one current area and its file), the block panel
// (selection, properties, connections), the painter (brushes and strokes)
// and the view (camera, tile under the mouse, drawing). Menus drive it
// through its user variables and console commands only.
#include <memory>

#include "tools/editors/EditorBlockPanel.h"
#include "tools/editors/EditorDocument.h"
#include "tools/editors/EditorPainter.h"
#include "tools/editors/EditorVariables.h"
#include "tools/editors/EditorView.h"
#include "tools/editors/Systems.h"

class AreaResource;
class AreaBlock;
class Level;
class UIMenu;
class UIWidget;

class Editor {
  public:
    Editor();
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    static void create();
    static void destroy();

    // Binds the user variables, registers the commands and list providers,
    // finds the menus and, with the menu "Editor", starts a new area.
    void init();
    // The menus were (re)loaded: the editor's menu and lists are found again.
    void onMenusLoaded();

    bool isActive() const { return active; }
    void enter();
    void leave();
    void setTextureMode();
    void setObjectMode();
    // One step of the object direction, clockwise or counter-clockwise.
    void rotateObjects(bool clockwise);

    // ---- The area (the document) ----
    AreaResource* getArea() { return document.getArea(); }
    AreaBlock* getCurrentBlock();
    void newArea();
    void loadArea();
    void saveArea();
    // Lays the whole level out of the area (default blocks in an empty one).
    void buildFullLevel();

    // ---- The frame and input (the view and the painter) ----
    void draw() { view.draw(); }
    void update();
    bool keyPress(int key, bool pressed) { return view.keyPress(key, pressed); }
    bool mouseButton(int button, bool pressed, int x, int y)
    {
        return painter.mouseButton(button, pressed, x, y);
    }
    void fill() { painter.fill(); }
    void reloadGroundDetail();

    // Shows a menu by name; nothing without the UI system or the menu.
    void showMenu(const char* name);
    // The menu "Editor" refreshes its widgets.
    void refreshMenu();

    // ---- State the parts share ----
    bool active = false;
    std::unique_ptr<Level> level;
    bool fullLevelBuilt = false;
    EditorVariables vars;
    UIWidget* textureList = nullptr; // "Editor::TextureList", not owned
    UIWidget* objectList = nullptr;  // "Editor::ObjectList", not owned
    UIMenu* menu = nullptr;          // "Editor", not owned
    bool textureMode = false;
    int objectDirection = 4;
    int brushSize = 0;

    EditorDocument document;
    EditorBlockPanel blocks;
    EditorPainter painter;
    EditorView view;
};
