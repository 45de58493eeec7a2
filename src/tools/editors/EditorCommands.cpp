/*
 * Turns console and menu commands into calls on one editor. Each table row names a command and a
 * plain function that takes the editor and the arguments; registerEditorCommands wraps every row
 * in a closure that supplies the editor. Handlers either act at once or open a menu whose own
 * commands do the work later. Those that could lose changes look at document.saved, and the block
 * operations clear it after running. Two list providers give the menus the current block and
 * connection names.
 */
#include "tools/editors/EditorCommands.h"

#include <cstdlib>

#include "core/Systems.h"
#include "shared/AreaBlockFile.h"
#include "tools/editors/Editor.h"
#include "tools/editors/EditorGeometry.h"

namespace {

int intArgument(const CommandArgs& args)
{
    // A missing argument and a text that does not start with a number both give 0, which the
    // handlers below treat as "off" or "no check".
    return args.empty() ? 0 : std::atoi(args[0].c_str());
}

void runEditor(Editor& e, const CommandArgs& args)
{
    // A nonzero argument enters; 0 or none asks to leave, which happens at once when saved is set
    // and otherwise goes through the confirm menu. The editorExit row calls leave directly,
    // without this test.
    if (intArgument(args) != 0)
        e.enter();
    else if (e.document.saved)
        e.leave();
    else
        e.showMenu("EditorExitConfirm");
}

void runNew(Editor& e, const CommandArgs& args)
{
    // The check is made only on request: "EditorNew 1" with unsaved changes opens the confirm
    // menu, while "EditorNew" or "EditorNew 0" starts the new area straight away.
    if (intArgument(args) != 0 && !e.document.saved)
        e.showMenu("EditorNewConfirm");
    else
        e.newArea();
}

void runOpen(Editor& e, const CommandArgs& args)
{
    // Neither branch loads anything. Loading is done by EditorLoadArea, which takes the name from
    // the file name variable.
    if (intArgument(args) != 0 && !e.document.saved)
        e.showMenu("EditorOpenConfirm");
    else
        e.showMenu("EditorPickArea");
}

// Each block operation that changed the area marks it unsaved.
template <void (EditorBlockPanel::*op)()> void runBlockOp(Editor& e, const CommandArgs&)
{
    // The operation is a template argument, so each instance is an ordinary function that fits the
    // row's run pointer. The operations return nothing, so the mark below depends on there being
    // an area, not on a result.
    if (!e.getArea())
        return;
    (e.blocks.*op)();
    e.document.saved = false;
}

void runRotate(Editor& e, const CommandArgs&)
{
    // Has its own handler because rotateBlock reports success: without a block, or with one that
    // is not square, the saved state stays as it was.
    if (e.blocks.rotateBlock())
        e.document.saved = false;
}

void runBrushSize(Editor& e, const CommandArgs& args)
{
    // A size beyond the level only loops over tiles that are not there.
    const int limit = EditorGeometry::current().levelWidth;
    // The size is held between 0 and the level width: -3 becomes 0, and with a width of 40, 100
    // becomes 40.
    int size = intArgument(args);
    if (size < 0)
        size = 0;
    if (size > limit)
        size = limit;
    e.brushSize = size;
}

} // namespace

// Lambdas that capture nothing convert to the plain function pointer in run; one with a capture
// would not compile here. Several commands come in pairs: EditorNewConnection opens the menu, and
// EditorCreateNewConnection adds the name entered.
const EditorCommandRow editorCommandRows[] = {
    {"editor", "d", "run", "Go into editor mode", false, runEditor},
    {"editorExit", "", "", "Exits the editor with saving checks", false,
     [](Editor& e, const CommandArgs&) { e.leave(); }},
    {"EditorNew", "b", "needsSaveCheck", "Creates a new area", true, runNew},
    {"EditorOpen", "b", "needsSaveCheck", "Opens an area", true, runOpen},
    {"EditorSave", "", "", "Saves the current area", true,
     [](Editor& e, const CommandArgs&) { e.saveArea(); }},
    {"EditorSaveAs", "", "", "Saves the current area", true,
     [](Editor& e, const CommandArgs&) { e.showMenu("EditorSaveAs"); }},
    {"EditorLoadArea", "", "", "Loads an area", true, [](Editor& e, const CommandArgs&) { e.loadArea(); }},
    {"EditorNewBlock", "", "", "Creates a new block", true, runBlockOp<&EditorBlockPanel::newBlock>},
    {"EditorDuplicateBlock", "", "", "Duplicates the current block", true,
     runBlockOp<&EditorBlockPanel::duplicateBlock>},
    {"EditorRotateBlock", "", "", "Rotates the current block", true, runRotate},
    {"EditorSelectBlock", "", "", "Selects a current block", true,
     [](Editor& e, const CommandArgs&) { e.showMenu("EditorPickBlock"); }},
    {"EditorChangeBlock", "", "", "Changes the current block", true,
     [](Editor& e, const CommandArgs&) { e.blocks.changeBlock(); }},
    {"EditorDeleteBlock", "", "", "Deletes the current block", true,
     runBlockOp<&EditorBlockPanel::deleteBlock>},
    {"EditorChangeTextureDir", "", "", "Change to a different texture directory", true,
     [](Editor& e, const CommandArgs&) { e.showMenu("EditorTextures"); }},
    {"EditorChangeObjectDir", "", "", "Change to a different object directory", true,
     [](Editor& e, const CommandArgs&) { e.showMenu("EditorPickObjectDir"); }},
    {"EditorNewConnection", "", "", "Creates a new connection", true,
     [](Editor& e, const CommandArgs&) { e.showMenu("EditorNewConnection"); }},
    {"EditorPickConnectionToDelete", "", "", "Deletes a connection", true,
     [](Editor& e, const CommandArgs&) { e.showMenu("EditorDeleteConnection"); }},
    {"EditorCreateNewConnection", "", "", "Creates a new connection", true,
     [](Editor& e, const CommandArgs&) { e.blocks.createConnection(); }},
    {"EditorDeleteConnection", "", "", "Deletes the chosen connection", true,
     [](Editor& e, const CommandArgs&) { e.blocks.deleteConnection(); }},
    {"EditorTextureMode", "", "", "Goes into texture mode", true,
     [](Editor& e, const CommandArgs&) { e.setTextureMode(); }},
    {"EditorObjectMode", "", "", "Goes into object mode", true,
     [](Editor& e, const CommandArgs&) { e.setObjectMode(); }},
    {"EditorObjectsRotateCCW", "", "", "Rotates the objects CCW", true,
     [](Editor& e, const CommandArgs&) { e.rotateObjects(false); }},
    {"EditorObjectsRotateCW", "", "", "Rotates the objects CW", true,
     [](Editor& e, const CommandArgs&) { e.rotateObjects(true); }},
    {"EditorPrevBlock", "", "", "Go to previous block", true,
     [](Editor& e, const CommandArgs&) { e.blocks.previousBlock(); }},
    {"EditorNextBlock", "", "", "Go to next block", true,
     [](Editor& e, const CommandArgs&) { e.blocks.nextBlock(); }},
    {"EditorBrushSize", "d", "brushSize", "Change the texture brush size ", true, runBrushSize},
    {"EditorFill", "", "", "Fills in the entire level with the current texture", true,
     [](Editor& e, const CommandArgs&) { e.fill(); }},
};
// Counted here because the header declares the array without a size, so sizeof cannot be used on
// it elsewhere.
const int editorCommandRowCount = static_cast<int>(sizeof editorCommandRows / sizeof editorCommandRows[0]);

void registerEditorCommands(Editor& editor)
{
    if (!gCommandSystem)
        return;
    // The closures keep this pointer, so the editor must exist whenever a registered command or
    // list provider is run.
    Editor* e = &editor;
    for (const EditorCommandRow& row : editorCommandRows) {
        auto run = row.run;
        gCommandSystem->registerCommand(
            row.name, [e, run](const CommandArgs& args) { run(*e, args); }, row.argTypes, row.argNames,
            row.help, row.hidden, CommandInterface);
    }
    gCommandSystem->registerInfoProc("EditorGetBlocks", [e](std::vector<Info>& out) {
        // The area is fetched on each call, because newArea and loadArea replace it; without one
        // the list stays empty.
        AreaResource* area = e->getArea();
        for (int i = 0; area && i < area->getBlockCount(); ++i) {
            Info info;
            info.text = area->getBlock(i)->getName();
            // The value is the block's position in the area, which tells apart blocks that share a
            // name.
            info.value = formatString("%d", i);
            out.push_back(info);
        }
    });
    gCommandSystem->registerInfoProc("getConnectionNames", [e](std::vector<Info>& out) {
        if (AreaResource* area = e->getArea())
            for (const String& name : area->getConnectionNames()) {
                // Only the text is filled in: connections are created, deleted and looked up by
                // name.
                Info info;
                info.text = name;
                out.push_back(info);
            }
    });
}
