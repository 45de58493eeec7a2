#pragma once
// Every process-wide pointer of the editors library, in one place: each
// editor is made by the system factory and null before it is made and after
// it goes.
class Editor;
class ModelEditor;

extern Editor* gEditor;
extern ModelEditor* gModelEditor;
