#pragma once
// The area editor's 23 user variables: what the menus show and write, and
// what the editor reads back each frame. One row per variable holds its
// name, its default and who reads it; EditorVariables binds them in order.
#include "core/UserVarSystem.h"

struct EditorVariables {
    UserVarRef texture, textureAlt, object, areaFileName;
    UserVarRef blockName, blockIndex, blockWeight, blockMaxUse, blockOpenEdges;
    UserVarRef blockAlwaysHasMonsters, blockAlwaysHasChest, blockIsSpecialRoom, blockHasHouse;
    UserVarRef topConnection, leftConnection, rightConnection, bottomConnection;
    UserVarRef connectionName, connectionToDelete, highlightInfo, tileLocation;
    UserVarRef fullLevel, randomRotation;

    // Binds every row, in the table's order.
    void bind();
    // The variable of an edge (BlockEdge order: top, left, right, bottom).
    UserVarRef& edgeConnection(int edge);
    bool isFullLevel() const { return fullLevel.getInt() != 0; }
};

struct EditorVariableRow {
    const char* name;
    const char* defaultText;
    const char* readBy;
    UserVarRef EditorVariables::*ref;
};

extern const EditorVariableRow editorVariableRows[];
extern const int editorVariableRowCount;
