/*
 * Ties the editor's variables to their names through one table, so that adding a variable takes a
 * member and a row. bind walks the table and must run before the editor reads or writes the
 * variables. Afterwards other code uses the members directly, or edgeConnection when it has only
 * an edge number.
 */
#include "tools/editors/EditorVariables.h"

// The third text tells the reader who uses the variable; bind does not look at it. The last entry
// points to a member, not to an object, so the table can be constant and serve any
// EditorVariables.
const EditorVariableRow editorVariableRows[] = {
    {"EditorTexture", "", "brush update", &EditorVariables::texture},
    {"EditorTextureAlt", "", "brush update", &EditorVariables::textureAlt},
    {"EditorObject", "", "brush update", &EditorVariables::object},
    {"EditorAreaFileName", "", "load and save", &EditorVariables::areaFileName},
    {"EditorBlockName", "", "per-frame property update", &EditorVariables::blockName},
    {"EditorBlockIndex", "", "EditorChangeBlock, next, previous", &EditorVariables::blockIndex},
    {"EditorBlockWeight", "", "per-frame property update", &EditorVariables::blockWeight},
    {"EditorBlockMaxUse", "", "per-frame property update", &EditorVariables::blockMaxUse},
    {"EditorBlockOpenEdges", "", "per-frame property update", &EditorVariables::blockOpenEdges},
    {"EditorBlockAlwaysHasMonsters", "", "per-frame property update",
     &EditorVariables::blockAlwaysHasMonsters},
    {"EditorBlockAlwaysHasChest", "", "per-frame property update", &EditorVariables::blockAlwaysHasChest},
    {"EditorBlockIsSpecialRoom", "", "per-frame property update", &EditorVariables::blockIsSpecialRoom},
    {"EditorBlockHasHouse", "", "per-frame property update", &EditorVariables::blockHasHouse},
    {"EditorTopConnection", "", "per-frame property update", &EditorVariables::topConnection},
    {"EditorLeftConnection", "", "per-frame property update", &EditorVariables::leftConnection},
    {"EditorRightConnection", "", "per-frame property update", &EditorVariables::rightConnection},
    {"EditorBottomConnection", "", "per-frame property update", &EditorVariables::bottomConnection},
    {"EditorConnectionName", "", "EditorCreateNewConnection", &EditorVariables::connectionName},
    {"EditorConnectionToDelete", "", "EditorDeleteConnection", &EditorVariables::connectionToDelete},
    {"EditorHighlightInfo", "", "Ctrl-click pick; menus", &EditorVariables::highlightInfo},
    {"EditorTileLocation", "", "menus", &EditorVariables::tileLocation},
    {"EditorFullLevel", "0", "everywhere", &EditorVariables::fullLevel},
    {"EditorRandomRotation", "0", "object placing", &EditorVariables::randomRotation},
};
const int editorVariableRowCount = static_cast<int>(sizeof editorVariableRows / sizeof editorVariableRows[0]);

void EditorVariables::bind()
{
    // A default that is not empty also replaces empty text in a variable that already exists.
    // EditorFullLevel made empty by a menu becomes 0, while one that holds 1 keeps it.
    for (const EditorVariableRow& row : editorVariableRows) {
        UserVarRef& ref = this->*row.ref;
        // The reference has to be set up before its text can be read or replaced below.
        ref.setup(row.name, row.defaultText);
        // The menus, read first, make their variables empty.
        if (*row.defaultText && ref.getString().empty())
            ref.setString(row.defaultText);
    }
}

UserVarRef& EditorVariables::edgeConnection(int edge)
{
    // Every number but 0, 1 and 2 gives the bottom edge, so callers must keep to 0 to 3: a wrong
    // number is not reported and would reach the bottom connection's text. The reference is to a
    // member and lives as long as this object.
    switch (edge) {
    case 0:
        return topConnection;
    case 1:
        return leftConnection;
    case 2:
        return rightConnection;
    default:
        return bottomConnection;
    }
}
