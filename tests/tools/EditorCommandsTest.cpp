// The editor's rows: every command registered with its letters, argument
// names, help, interface flag and hidden state; the user variables bound in
// their order with their defaults; the list providers.
#include "tools/editors/EditorCommands.h"
#include "EditorTestSupport.h"
#include "tools/editors/EditorVariables.h"
#include "ui/widgets/UITextureList.h"

namespace editortest {

TEST_F(EditorTest, EveryCommandRowRegistersAsAMenuCommandAndOnlyTheTwoEntriesAreVisible)
{
    // A fixed count, so a row that is added or lost has to be acknowledged here, as the loop alone
    // would pass with any number of rows.
    ASSERT_EQ(editorCommandRowCount, 27);
    for (int i = 0; i < editorCommandRowCount; ++i) {
        const EditorCommandRow& row = editorCommandRows[i];
        SCOPED_TRACE(row.name);
        const CommandInfo* info = gCommandSystem->findCommand(row.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->argTypes, row.argTypes);
        EXPECT_EQ(info->argNames, row.argNames);
        EXPECT_EQ(info->help, row.help);
        EXPECT_NE(info->flags & CommandInterface, 0u);
        // These two are meant to be typed by hand. The rest stay hidden because they only make
        // sense from the editor's menus.
        const bool visible = String(row.name) == "editor" || String(row.name) == "editorExit";
        EXPECT_EQ(info->hidden, !visible);
    }
    // The console cannot run a hidden one; a menu can.
    EXPECT_EQ(area().getBlockCount(), 0);
    type("EditorNewBlock");
    EXPECT_EQ(area().getBlockCount(), 0);
    run("EditorNewBlock");
    EXPECT_EQ(area().getBlockCount(), 1);
}

TEST_F(EditorTest, TheUserVariablesAreBoundInOrderWithTheirDefaults)
{
    ASSERT_EQ(editorVariableRowCount, 23);
    for (int i = 0; i < editorVariableRowCount; ++i) {
        const EditorVariableRow& row = editorVariableRows[i];
        SCOPED_TRACE(row.name);
        // Each row holds a pointer to a member of vars. Comparing the bound name with the row's
        // own catches a row that points at another row's member.
        EXPECT_EQ((editor->vars.*row.ref).getName(), row.name);
        EXPECT_TRUE((editor->vars.*row.ref).isValid(false));
    }
    EXPECT_STREQ(editorVariableRows[0].name, "EditorTexture");
    // Index 22 is the last of the 23 rows. Checking both ends pins the order of the table, which
    // the loop does not look at.
    EXPECT_STREQ(editorVariableRows[22].name, "EditorRandomRotation");
    EXPECT_EQ(var("EditorFullLevel"), "0");
    EXPECT_EQ(var("EditorRandomRotation"), "0");
    EXPECT_EQ(var("EditorAreaFileName"), "");
}

TEST_F(EditorTest, ANewAreaListsTheFourDefaultConnectionsAndNewBlocksByIndex)
{
    EXPECT_EQ(infoTexts("getConnectionNames"),
              (std::vector<String>{"open", "levelEdgeClosed", "levelBottleneck", "levelEdgeOpen"}));
    // The default connections are part of a new area and do not count as a change; the first block
    // does.
    EXPECT_TRUE(editor->document.saved);
    run("EditorNewBlock");
    run("EditorNewBlock");
    EXPECT_EQ(infoTexts("EditorGetBlocks"), (std::vector<String>{"unnamed", "unnamed"}));
    // With the flag set the provider gives block indices instead of names, which is what tells two
    // blocks called "unnamed" apart.
    EXPECT_EQ(infoTexts("EditorGetBlocks", true), (std::vector<String>{"0", "1"}));
    EXPECT_EQ(editor->blocks.getCurrentBlock(), 1);
    EXPECT_FALSE(editor->document.saved);
    EXPECT_EQ(var("EditorBlockWeight"), "1.0");
    EXPECT_EQ(var("EditorBlockOpenEdges"), "1111");
    EXPECT_EQ(var("EditorTopConnection"), "open");
}

TEST_F(EditorTest, WithoutItsMenuTheEditorHoldsNoAreaAndItsCommandsDoNothing)
{
    // The running editor is stopped first and the shaders after it, before another editor is
    // started without its menu.
    stopEditor();
    shaders.stop();
    startEditor(false);
    EXPECT_EQ(editor->getArea(), nullptr);
    EXPECT_EQ(editor->menu, nullptr);
    for (const char* line :
         {"EditorNewBlock", "EditorDuplicateBlock", "EditorRotateBlock", "EditorDeleteBlock",
          "EditorNextBlock", "EditorPrevBlock", "EditorCreateNewConnection", "EditorDeleteConnection",
          "EditorTextureMode", "EditorFill", "EditorSave"}) {
        SCOPED_TRACE(line);
        // The commands remain registered and still count as run. Each must cope with a null area
        // and must not create one.
        EXPECT_TRUE(run(line));
        EXPECT_EQ(editor->getArea(), nullptr);
    }
    EXPECT_FALSE(editor->textureMode);
    EXPECT_TRUE(infoTexts("EditorGetBlocks").empty());
}

TEST_F(EditorTest, TheModeCommandsShowOneListAndHideTheOther)
{
    ASSERT_NE(editor->textureList, nullptr);
    ASSERT_NE(editor->objectList, nullptr);
    EXPECT_FALSE(editor->textureMode); // object mode after start-up
    EXPECT_TRUE(editor->objectList->shown);
    run("EditorTextureMode");
    EXPECT_TRUE(editor->textureMode);
    EXPECT_TRUE(editor->textureList->shown);
    EXPECT_FALSE(editor->objectList->shown);
    run("EditorObjectMode");
    EXPECT_FALSE(editor->textureMode);
    // The object direction steps round both ways.
    EXPECT_EQ(editor->objectDirection, 4);
    // The eight directions wrap round: five clockwise steps from 4 give 9, which is 1, and two
    // steps back from 1 pass 0 and end on 7.
    for (int i = 0; i < 5; ++i)
        run("EditorObjectsRotateCW");
    EXPECT_EQ(editor->objectDirection, 1);
    run("EditorObjectsRotateCCW");
    run("EditorObjectsRotateCCW");
    EXPECT_EQ(editor->objectDirection, 7);
    // The object list shows its models the way they will be placed.
    auto* list = dynamic_cast<UITextureList*>(editor->objectList);
    // The yaw belongs to the concrete list class, so the widget is cast and checked before it is
    // asked.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getModelYaw(), getDirectionAngle(static_cast<SimpleDirection>(7)));
}

TEST_F(EditorTest, TheBrushSizeIsKeptBetweenNoneAndTheLevelsWidth)
{
    struct Case {
        const char* line;
        int size;
    } cases[] = {{"EditorBrushSize 2", 2},
                 {"EditorBrushSize -3", 0},
                 {"EditorBrushSize 100000", 64},
                 {"EditorBrushSize 64", 64}};
    // The table's upper limit of 64 is the level's width in tiles. If the rules change, this stops
    // the test before the cases fail in a puzzling way.
    ASSERT_EQ(gGameRules->levelTileWidth, 64);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        run(c.line);
        // Sizes outside the range are clamped, not refused: -3 becomes 0 and 100000 becomes 64,
        // while 64 itself is still allowed.
        EXPECT_EQ(editor->brushSize, c.size);
    }
}

} // namespace editortest
