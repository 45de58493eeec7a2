#pragma once
// Every process-wide pointer of the editors library, in one place: each
// editor is made by the system factory and null before it is made and after
// it goes.
class Editor;
class ModelEditor;

// All of them live in one object, gEditorSystems; each name below is a fixed
// alias of its field (constant-initialised, so a read is one load, as it was
// for a variable of its own).
struct EditorSystems {
    Editor* editor = nullptr;
    ModelEditor* modelEditor = nullptr;
};
extern EditorSystems gEditorSystems;

inline Editor*& gEditor = gEditorSystems.editor;
inline ModelEditor*& gModelEditor = gEditorSystems.modelEditor;
