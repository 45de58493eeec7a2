#include "tools/editors/Editor.h"

Editor* gEditor = nullptr;

void Editor::create()
{
    if (!gEditor)
        gEditor = new Editor;
}

void Editor::destroy()
{
    delete gEditor;
    gEditor = nullptr;
}

void Editor::init() {}
