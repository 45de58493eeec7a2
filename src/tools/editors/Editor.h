#pragma once
// The in-game area editor: one object, gEditor, made with the other systems
// and set up in the editors' start-up step. It is a façade over its parts:
// the document (the one current area and its file), the block panel
// (selection, properties, connections), the painter (brushes and strokes)
// and the view (camera, tile under the mouse, drawing). Menus drive it
// through its user variables and console commands only.
class Editor {
  public:
    static void create();
    static void destroy();

    // Binds the user variables, registers the commands and list providers,
    // finds the menus and starts a new area.
    void init();
};

extern Editor* gEditor;
