#pragma once
// The editor's 27 console commands as rows: name, argument letters and
// names, help text, whether the console may run it, and the handler. Every
// one carries the interface flag (the menus run them); only "editor" and
// "editorExit" are visible.
#include "core/CommandSystem.h"

class Editor;

struct EditorCommandRow {
    const char* name;
    const char* argTypes;
    const char* argNames;
    const char* help;
    bool hidden;
    void (*run)(Editor& editor, const CommandArgs& args);
};

extern const EditorCommandRow editorCommandRows[];
extern const int editorCommandRowCount;

// Registers every row, then the list providers "EditorGetBlocks" and
// "getConnectionNames".
void registerEditorCommands(Editor& editor);
