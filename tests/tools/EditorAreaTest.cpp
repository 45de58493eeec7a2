// The area editor's area and blocks: entering and leaving with the confirm
// menus, block selection and properties, duplicates, rotation, connections
// and the default blocks of the whole-level view.
#include "EditorTestSupport.h"
#include "support/ScopedValue.h"

namespace editortest {

// Console lines go through type() and menu commands through run(). The document's saved state
// decides whether "editor 0" leaves at once or opens the confirm menu, while "editorExit" never
// asks.
TEST_F(EditorTest, LeavingWithChangesAsksFirstAndEditorExitLeavesAtOnce)
{
    type("editor 1");
    ASSERT_TRUE(editor->isActive());
    EXPECT_TRUE(menuShown("Editor"));
    type("editor 0"); // nothing changed: leaves
    EXPECT_FALSE(editor->isActive());
    EXPECT_FALSE(menuShown("Editor"));

    type("editor 1");
    // A new block marks the area as changed, which is what makes the next "editor 0" stay active
    // and ask.
    run("EditorNewBlock");
    type("editor 0");
    EXPECT_TRUE(editor->isActive());
    EXPECT_TRUE(menuShown("EditorExitConfirm"));
    type("editorExit");
    EXPECT_FALSE(editor->isActive());
    // Leaving keeps the area for the next time.
    EXPECT_EQ(area().getBlockCount(), 1);
}

// The argument 1 means ask first if there are changes, and 0 means go ahead regardless. Opening
// only shows a menu here, so it never replaces the area by itself.
TEST_F(EditorTest, NewAndOpenAskOnlyWhenToldToCheckAndThereAreChanges)
{
    struct Case {
        const char* line;
        bool changed;
        const char* shown; // menu shown, or null
        bool freshArea;    // the area was replaced by an empty one
    } cases[] = {
        {"EditorNew 1", true, "EditorNewConfirm", false},
        {"EditorNew 0", true, nullptr, true},
        {"EditorNew 1", false, nullptr, true},
        {"EditorOpen 1", true, "EditorOpenConfirm", false},
        {"EditorOpen 0", true, "EditorPickArea", false},
        {"EditorOpen 1", false, "EditorPickArea", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ui->hideAllMenus();
        // Starts each case from an empty area without asking, so a block or a change left by the
        // case before cannot decide this one.
        run("EditorNew 0");
        if (c.changed)
            run("EditorNewBlock");
        run(c.line);
        // All three menus are checked, so a wrong one that opens is caught as well. A null name
        // expects none of them, and the && keeps a String from being built from that null.
        for (const char* name : {"EditorNewConfirm", "EditorOpenConfirm", "EditorPickArea"})
            EXPECT_EQ(menuShown(name), c.shown && String(name) == c.shown) << name;
        // The area is empty either because the command replaced it or because no block was made.
        // For "EditorNew 1" with a change both are false, so the one block must still be there.
        EXPECT_EQ(area().getBlockCount() == 0, c.freshArea || !c.changed);
    }
}

TEST_F(EditorTest, ADuplicateIsNamedDupAndCopiesTilesObjectsAndEdges)
{
    run("EditorNewBlock");
    AreaBlock& first = block();
    // Tiles and objects hold indices into the area's name lists, so the names are added to the
    // area first and the copy can share the same numbers.
    first.tiles[3] = area().addShaderName(groundA);
    first.objects[5].objectIndex = area().addObjectName(stationModel);
    first.objects[5].direction = 2;
    setVar("EditorLeftConnection", "levelBottleneck");
    setVar("EditorBlockWeight", "0.5");
    setVar("EditorBlockName", "cave");
    editor->update(); // the variables reach the block
    run("EditorDuplicateBlock");
    ASSERT_EQ(area().getBlockCount(), 2);
    EXPECT_EQ(editor->blocks.getCurrentBlock(), 1);
    const AreaBlock& copy = block();
    // The duplicate has become the current block, so block() gives the copy and the original has
    // to be read by its index.
    const AreaBlock& original = *area().getBlock(0);
    EXPECT_EQ(copy.getName(), "cave-dup");
    EXPECT_EQ(var("EditorBlockName"), "cave-dup");
    EXPECT_EQ(copy.tiles, original.tiles);
    EXPECT_EQ(copy.objects[5].objectIndex, original.objects[5].objectIndex);
    EXPECT_EQ(copy.objects[5].direction, 2);
    for (int edge = 0; edge < BlockEdgeCount; ++edge)
        EXPECT_EQ(copy.connections[edge], original.connections[edge]);
    // Connections are stored as indices into the area's list: open 0, levelEdgeClosed 1,
    // levelBottleneck 2, levelEdgeOpen 3. The name set above therefore arrives as 2.
    EXPECT_EQ(copy.connections[BlockEdgeLeft], 2);
    EXPECT_EQ(copy.weight, 0.5f);
    EXPECT_EQ(var("EditorLeftConnection"), "levelBottleneck");
}

TEST_F(EditorTest, NextAndPreviousWrapAndDoNothingWithoutBlocks)
{
    setVar("EditorBlockIndex", "0");
    run("EditorNextBlock");
    run("EditorPrevBlock");
    EXPECT_EQ(var("EditorBlockIndex"), "0");
    // The index -1 means that no block is current. Stepping through an empty area must leave both
    // it and the variable alone.
    EXPECT_EQ(editor->blocks.getCurrentBlock(), -1);

    for (int i = 0; i < 3; ++i)
        run("EditorNewBlock");
    struct Step {
        const char* line;
        int index;
    } steps[] = {{"EditorPrevBlock", 2}, {"EditorNextBlock", 0}, {"EditorNextBlock", 1},
                 {"EditorNextBlock", 2}, {"EditorNextBlock", 0}, {"EditorPrevBlock", 2}};
    // The walk starts from 0, the value EditorBlockIndex was given above, although the newest
    // block is current after the three are made. One step back from 0 wraps to 2, and one step on
    // from 2 wraps to 0.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.line);
        run(s.line);
        EXPECT_EQ(var("EditorBlockIndex"), formatString("%d", s.index));
        EXPECT_EQ(editor->blocks.getCurrentBlock(), s.index);
    }
    // A block index that names no block keeps the current block.
    setVar("EditorBlockIndex", "9");
    // Only three blocks exist, so 9 is out of range and the selection stays on 2, where the last
    // step left it.
    run("EditorChangeBlock");
    EXPECT_EQ(editor->blocks.getCurrentBlock(), 2);
}

TEST_F(EditorTest, FourQuarterTurnsGiveBackTilesEdgesAndOneCellObjects)
{
    run("EditorNewBlock");
    AreaBlock& b = block();
    const int w = b.getWidth();
    const int shader = area().addShaderName(groundA);
    const int object = area().addObjectName(stationModel);
    b.tiles[b.tileIndex(1, 0)] = shader; // bottom row, second column
    // Each edge gets a different number, so a turn in the wrong direction or a swapped pair shows
    // up in the checks below.
    b.connections[BlockEdgeTop] = 1;
    b.connections[BlockEdgeLeft] = 2;
    b.connections[BlockEdgeRight] = 3;
    b.connections[BlockEdgeBottom] = 0;
    b.objects[b.tileIndex(2, 3)].objectIndex = object;
    b.objects[b.tileIndex(2, 3)].direction = 1;
    // A full copy, since b refers to the block that the turns change in place.
    const AreaBlock before = b;

    run("EditorRotateBlock");
    // A clockwise turn: the left edge is on top, the bottom row's tile (1, 0)
    // goes to the left column, one row below the top.
    EXPECT_EQ(b.connections[BlockEdgeTop], 2);
    EXPECT_EQ(b.connections[BlockEdgeRight], 1);
    EXPECT_EQ(b.connections[BlockEdgeBottom], 3);
    EXPECT_EQ(b.connections[BlockEdgeLeft], 0);
    // Row 0 is the bottom one, and a clockwise turn takes (x, y) to (y, w - 1 - x). The tile at
    // (1, 0) thus lands on (0, w - 2).
    EXPECT_EQ(b.tiles[b.tileIndex(0, w - 2)], shader);
    // The variables have to follow the turn, because update() writes them back to the block and an
    // old value would undo the new edge.
    EXPECT_EQ(var("EditorTopConnection"), "levelBottleneck");
    EXPECT_FALSE(editor->document.saved);
    for (int i = 0; i < 3; ++i)
        run("EditorRotateBlock");
    EXPECT_EQ(b.tiles, before.tiles);
    for (int edge = 0; edge < BlockEdgeCount; ++edge)
        EXPECT_EQ(b.connections[edge], before.connections[edge]);
    for (size_t i = 0; i < b.objects.size(); ++i) {
        EXPECT_EQ(b.objects[i].objectIndex, before.objects[i].objectIndex) << i;
        EXPECT_EQ(b.objects[i].direction, before.objects[i].direction) << i;
    }
}

// A quarter turn of a 4 by 3 block would be 3 by 4, which no longer fits the area's block size.
// The command must refuse as a whole, without moving even the edges.
TEST_F(EditorTest, ABlockThatIsNotSquareIsNotTurned)
{
    editor->document.release();
    editor->document.createNew(4, 3);
    // Drops the selection made in the released area before the new one gets its first block.
    editor->blocks.selectBlock(-1);
    run("EditorNewBlock");
    // Making the block left the area unsaved. Setting the flag by hand means that only the rotate
    // command could clear it again.
    editor->document.saved = true;
    AreaBlock& b = block();
    b.connections[BlockEdgeLeft] = 2;
    const Array<int> tiles = b.tiles;
    LogCapture& log = engine.log();
    // The log may already hold warnings, so the count is taken just before the command and exactly
    // one more is expected.
    const int warnings = log.count(LogWarningLevel);
    run("EditorRotateBlock");
    EXPECT_EQ(log.count(LogWarningLevel), warnings + 1);
    EXPECT_EQ(b.connections[BlockEdgeLeft], 2);
    EXPECT_EQ(b.tiles, tiles);
    EXPECT_TRUE(editor->document.saved);
}

TEST_F(EditorTest, ThePropertyVariablesEditTheBlockEachFrame)
{
    run("EditorNewBlock");
    editor->document.saved = true;
    editor->update();
    EXPECT_TRUE(editor->document.saved); // unchanged variables change nothing

    // Three characters are no open-edges text: nothing changes, yet unsaved.
    setVar("EditorBlockOpenEdges", "101");
    editor->update();
    // 15 has all four edge bits set, which is the default text "1111". The rejected text must not
    // clear any of them.
    EXPECT_EQ(block().openEdges, 15);
    EXPECT_FALSE(editor->document.saved);

    struct Case {
        const char* name;
        const char* value;
    } cases[] = {{"EditorBlockOpenEdges", "1010"},          {"EditorBlockMaxUse", "3"},
                 {"EditorBlockAlwaysHasChest", "1"},        {"EditorBlockHasHouse", "1"},
                 {"EditorLeftConnection", "levelEdgeOpen"}, {"EditorBlockWeight", "2.5"}};
    for (const Case& c : cases)
        setVar(c.name, c.value);
    // One update carries all six variables to the block. alwaysHasMonsters is not among them, so
    // it shows that a neighbouring flag is not set by mistake.
    editor->update();
    EXPECT_EQ(block().getOpenEdgesText(), "1010");
    EXPECT_EQ(block().maxUse, 3);
    EXPECT_TRUE(block().alwaysHasChest);
    EXPECT_TRUE(block().hasHouse);
    EXPECT_FALSE(block().alwaysHasMonsters);
    EXPECT_EQ(block().connections[BlockEdgeLeft], 3);
    EXPECT_EQ(block().weight, 2.5f);

    // A connection name the area does not have keeps the edge and stays unsaved.
    setVar("EditorTopConnection", "nowhere");
    // The update above left the area unsaved, so the flag is set again to tie the next result to
    // the unknown name alone.
    editor->document.saved = true;
    editor->update();
    EXPECT_EQ(block().connections[BlockEdgeTop], 0);
    EXPECT_FALSE(editor->document.saved);
}

// Selecting a block fills the variables from it, and the next update writes them back. The text of
// the weight must therefore read back as the very same float, or merely looking at a block would
// change it.
TEST_F(EditorTest, SelectingABlockOfAnUnroundWeightKeepsItAndLeavesTheAreaSaved)
{
    run("EditorNewBlock");
    run("EditorNewBlock");
    // Written straight to block 0 while block 1 is current, so no variable knows this weight until
    // the block is selected. With one decimal it would become 0.2 and come back as a change.
    area().getBlock(0)->weight = 0.25f;
    editor->document.saved = true;
    setVar("EditorBlockIndex", "0");
    run("EditorChangeBlock");
    EXPECT_EQ(var("EditorBlockWeight"), "0.25");
    editor->update();
    EXPECT_EQ(area().getBlock(0)->weight, 0.25f);
    EXPECT_TRUE(editor->document.saved);
    // Weights "%.1f" writes exactly keep that form.
    EXPECT_EQ(EditorBlockPanel::formatWeight(1.0f), "1.0");
    EXPECT_EQ(EditorBlockPanel::formatWeight(0.1f), "0.1");
    // A third has no short decimal form, so the text needs enough digits for strtof to return the
    // identical float.
    EXPECT_EQ(std::strtof(EditorBlockPanel::formatWeight(1.0f / 3.0f).c_str(), nullptr), 1.0f / 3.0f);
}

TEST_F(EditorTest, DeletingAConnectionResetsTheEdgesThatUsedIt)
{
    setVar("EditorConnectionName", "tunnel");
    run("EditorCreateNewConnection");
    run("EditorCreateNewConnection"); // a name is listed once
    // The four default names and one "tunnel", which takes index 4. A second entry would make six.
    EXPECT_EQ(infoTexts("getConnectionNames").size(), 5u);
    run("EditorNewBlock");
    block().connections[BlockEdgeLeft] = 4;  // tunnel
    block().connections[BlockEdgeRight] = 3; // levelEdgeOpen
    editor->document.saved = true;
    setVar("EditorConnectionToDelete", "levelEdgeOpen");
    // Removing index 3 shifts the later names down. An edge that used 3 falls back to 0, "open",
    // and one that used 4 must become 3 to go on meaning "tunnel".
    run("EditorDeleteConnection");
    EXPECT_EQ(block().connections[BlockEdgeRight], 0);
    EXPECT_EQ(block().connections[BlockEdgeLeft], 3); // moved down one
    EXPECT_FALSE(editor->document.saved);
    EXPECT_EQ(infoTexts("getConnectionNames"),
              (std::vector<String>{"open", "levelEdgeClosed", "levelBottleneck", "tunnel"}));
}

TEST_F(EditorTest, TheWholeLevelOfAnEmptyAreaGetsOneClosedEdgedBlockPerPositionAndAsksBeforeLeaving)
{
    // The level's size in blocks, taken from the rules so that the test holds for other level and
    // block sizes.
    const int across = gGameRules->levelTileWidth / gGameRules->blockTileWidth;
    const int down = gGameRules->levelTileHeight / gGameRules->blockTileHeight;
    type("editor 1");
    setVar("EditorFullLevel", "1");
    editor->update();
    ASSERT_EQ(area().getBlockCount(), across * down);
    EXPECT_TRUE(editor->fullLevelBuilt);
    const int closed = area().findConnectionKind("levelEdgeClosed");
    for (int r = 0; r < down; ++r)
        for (int c = 0; c < across; ++c) {
            // Blocks are stored row by row from the bottom left, so column c of row r has the
            // index c + r * across.
            const AreaBlock& b = *area().getBlock(c + r * across);
            SCOPED_TRACE(b.getName().c_str());
            // Names count from 1 with the column first: the first block of the second row is
            // "1-2".
            EXPECT_EQ(b.getName(), formatString("%d-%d", c + 1, r + 1));
            // Comparing two truth values checks both directions: the outer edge is closed, and an
            // inner edge never is.
            EXPECT_EQ(b.connections[BlockEdgeLeft] == closed, c == 0);
            EXPECT_EQ(b.connections[BlockEdgeRight] == closed, c == across - 1);
            EXPECT_EQ(b.connections[BlockEdgeBottom] == closed, r == 0);
            EXPECT_EQ(b.connections[BlockEdgeTop] == closed, r == down - 1);
            // Neighbours meet on the same named seam.
            if (c > 0) {
                EXPECT_EQ(b.connections[BlockEdgeLeft],
                          area().getBlock(c - 1 + r * across)->connections[BlockEdgeRight]);
            }
            if (r > 0) {
                EXPECT_EQ(b.connections[BlockEdgeBottom],
                          area().getBlock(c + (r - 1) * across)->connections[BlockEdgeTop]);
            }
        }
    // Every seam's connection is a name of the area's list.
    for (int i = 0; i < area().getBlockCount(); ++i)
        for (int edge = 0; edge < BlockEdgeCount; ++edge)
            EXPECT_LT(area().getBlock(i)->connections[edge],
                      static_cast<int>(area().getConnectionNames().size()));
    // The new blocks are changes: leaving asks first.
    EXPECT_FALSE(editor->document.saved);
    type("editor 0");
    EXPECT_TRUE(menuShown("EditorExitConfirm"));
}

TEST_F(EditorTest, ALevelWiderThanTallNamesItsColumnSeamsToo)
{
    // Six block columns over four rows: the column seams 4 and 5 need names
    // that the row seams alone would not give.
    ScopedValue<int> wide(gGameRules->levelTileWidth, gGameRules->blockTileWidth * 6);
    // Called directly, without the full-level variable, while the scoped value holds the wider
    // level. The rule gets its old width back when the test ends.
    editor->blocks.createDefaultBlocks();
    ASSERT_EQ(area().getBlockCount(), 6 * 4);
    const Array<String>& names = area().getConnectionNames();
    for (int c = 1; c < 6; ++c) {
        const AreaBlock& b = *area().getBlock(c);
        // Both bounds are asserted before the number is used as an index, so a seam without a name
        // ends the test instead of reading outside the list.
        ASSERT_GE(b.connections[BlockEdgeLeft], 0);
        ASSERT_LT(b.connections[BlockEdgeLeft], static_cast<int>(names.size()));
        // The seam to the left of column c is named after c. Six columns need "1" to "5", while
        // four rows need only "1" to "3".
        EXPECT_EQ(names[b.connections[BlockEdgeLeft]], formatString("%d", c));
    }
}

} // namespace editortest
