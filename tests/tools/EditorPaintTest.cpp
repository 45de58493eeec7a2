// Painting with the mouse: the brush square clipped to the block, object
// placing and removing, picking with Ctrl, random turns from stream 0, the
// fill, the camera keys, and the painting tools' rows.
#include "EditorTestSupport.h"
#include "core/MathUtil.h"
#include "core/RandomGenerator.h"
#include "core/Systems.h"
#include "tools/editors/EditorPaintTools.h"

namespace editortest {

// Feeds presses, releases, keys and command lines to a live editor and reads the effect back from
// the tiles of block 0. A test chooses a mode by command and a brush by user variable, then
// clicks; the click goes through the painter, which changes the area and clears the document's
// saved flag. The last test skips the mouse and applies the painting tools directly, row by row.
// Tests that look at the saved flag rely on SetUp or on their own reset, because earlier edits
// leave it false.
class EditorPaintTest : public EditorTest {
  protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        type("editor 1");
        run("EditorNewBlock");
        // A new block leaves the document unsaved, so the flag is set by hand; otherwise a test
        // could not tell that its own stroke cleared it.
        editor->document.saved = true;
    }

    // A press and release of a button over a block tile.
    bool click(int button, int x, int y)
    {
        // The press decides the result: false means the editor did not take the click. The release
        // still follows, so no stroke stays open for the next click.
        const bool handled = editor->mouseButton(button, true, at(x), at(y));
        editor->mouseButton(button, false, at(x), at(y));
        return handled;
    }

    // Counts by resource name in block 0 only. An empty tile has the name "", so it never counts
    // for a real shader.
    int paintedTiles(const char* name)
    {
        int count = 0;
        for (int x = 0; x < block().getWidth(); ++x)
            for (int y = 0; y < block().getHeight(); ++y)
                count += shaderName(0, x, y) == name ? 1 : 0;
        return count;
    }
};

// A size of 2 reaches two tiles to each side of the clicked one, so a side is 2 + 1 + 2 = 5 tiles
// and the square 25.
TEST_F(EditorPaintTest, ABrushOfSizeTwoPaintsAFiveByFiveSquareClippedToTheBlock)
{
    run("EditorTextureMode");
    setVar("EditorTexture", groundA);
    run("EditorBrushSize 2");
    EXPECT_TRUE(click(0, 8, 8));
    EXPECT_EQ(paintedTiles(groundA), 25);
    // Around (8, 8) the square spans 6 to 10 on both axes: (6, 10) is a corner of it and (5, 8)
    // lies one tile outside.
    EXPECT_EQ(shaderName(0, 6, 10), groundA);
    EXPECT_EQ(shaderName(0, 5, 8), "");
    EXPECT_FALSE(editor->document.saved);

    setVar("EditorTexture", groundB);
    EXPECT_TRUE(click(0, 0, 0)); // the corner: 3 by 3 tiles lie inside
    EXPECT_EQ(paintedTiles(groundB), 9);

    // Object mode ignores the brush size.
    run("EditorObjectMode");
    setVar("EditorObject", stationModel);
    EXPECT_TRUE(click(0, 5, 5));
    // The whole block is counted, since the size of 2 is still set and would have placed more than
    // one object.
    int objects = 0;
    for (int x = 0; x < block().getWidth(); ++x)
        for (int y = 0; y < block().getHeight(); ++y)
            objects += objectName(0, x, y).empty() ? 0 : 1;
    EXPECT_EQ(objects, 1);
    EXPECT_EQ(objectName(0, 5, 5), stationModel);
}

TEST_F(EditorPaintTest, TheRightButtonRemovesObjectsAndPaintsTheAlternateTexture)
{
    // No mode command comes first: these clicks count on the editor starting in object mode.
    setVar("EditorObject", stationModel);
    click(0, 3, 4);
    click(0, 4, 4);
    ASSERT_EQ(objectName(0, 3, 4), stationModel);
    // A drag: pressed over one tile, held while the mouse moves on.
    EXPECT_TRUE(editor->mouseButton(1, true, at(3), at(4)));
    EXPECT_TRUE(editor->painter.isPainting());
    // A second press without a release continues the stroke, so the object under the new tile goes
    // too.
    editor->mouseButton(1, true, at(4), at(4));
    editor->mouseButton(1, false, at(4), at(4));
    EXPECT_FALSE(editor->painter.isPainting());
    EXPECT_EQ(objectName(0, 3, 4), "");
    EXPECT_EQ(objectName(0, 4, 4), "");

    run("EditorTextureMode");
    setVar("EditorTexture", groundA);
    setVar("EditorTextureAlt", groundB);
    click(1, 2, 2);
    EXPECT_EQ(shaderName(0, 2, 2), groundB);
    click(0, 2, 3);
    EXPECT_EQ(shaderName(0, 2, 3), groundA);
}

TEST_F(EditorPaintTest, CtrlClickCopiesTheHighlightedNameAndPaintsNothing)
{
    run("EditorTextureMode");
    setVar("EditorTexture", groundA);
    setVar("EditorHighlightInfo", groundB);
    gInputSystem->onKeyDown(29); // left Ctrl
    // The click is taken although nothing is painted, and button 1 picks into the alternate
    // texture only.
    EXPECT_TRUE(click(1, 6, 6));
    EXPECT_EQ(var("EditorTextureAlt"), groundB);
    EXPECT_EQ(var("EditorTexture"), groundA);
    EXPECT_EQ(shaderName(0, 6, 6), "");
    EXPECT_TRUE(editor->document.saved);
    run("EditorObjectMode");
    setVar("EditorHighlightInfo", stationModel);
    // There is one object variable, so in object mode the right button picks into it as well.
    click(1, 6, 6);
    EXPECT_EQ(var("EditorObject"), stationModel);
    EXPECT_EQ(objectName(0, 6, 6), "");
    gInputSystem->onKeyUp(29);
}

TEST_F(EditorPaintTest, RandomTurnsComeFromStreamZeroForEveryPlacement)
{
    setVar("EditorObject", stationModel);
    setVar("EditorRandomRotation", "1");
    gRandomGenerator->setSeed(0, 1234);
    std::vector<int> placed;
    for (int i = 0; i < 6; ++i) {
        // No release between the presses: each repeat places the object anew and must draw a new
        // direction.
        editor->mouseButton(0, true, at(7), at(7)); // dragging over the same tile
        int direction = -1;
        objectName(0, 7, 7, &direction);
        placed.push_back(direction);
    }
    editor->mouseButton(0, false, at(7), at(7));
    // The same seed replays the stream. Six plain draws must match the six placements, so one
    // extra draw from stream 0 during a placement would shift the rest and fail.
    gRandomGenerator->setSeed(0, 1234);
    std::vector<int> expected;
    for (int i = 0; i < 6; ++i)
        expected.push_back(randomDirectionIndex(0));
    EXPECT_EQ(placed, expected);
}

TEST_F(EditorPaintTest, APressWithoutABrushOrBlockFallsThrough)
{
    run("EditorTextureMode");
    EXPECT_FALSE(click(0, 1, 1)); // no texture chosen
    setVar("EditorTexture", groundA);
    EXPECT_FALSE(click(2, 1, 1)); // the middle button is not the editor's
    // Index -1 leaves no block selected, so there is nothing to paint on even with a texture
    // chosen.
    editor->blocks.selectBlock(-1);
    EXPECT_FALSE(click(0, 1, 1));
    // Outside the block a press is still a stroke.
    editor->blocks.selectBlock(0);
    EXPECT_TRUE(editor->mouseButton(0, true, -40, -40));
    EXPECT_FALSE(editor->document.saved);
    editor->mouseButton(0, false, -40, -40);
    EXPECT_EQ(paintedTiles(groundA), 0);
}

TEST_F(EditorPaintTest, TheFillPaintsOnlyEmptyTilesAndOnlyInTheWholeLevelView)
{
    run("EditorTextureMode");
    setVar("EditorTexture", groundB);
    click(0, 1, 1);
    setVar("EditorTexture", groundA);
    run("EditorFill"); // the block view: nothing
    EXPECT_EQ(paintedTiles(groundA), 0);

    setVar("EditorFullLevel", "1");
    // Setting the variable is not enough: the layout is built in update(), and the fill needs it.
    editor->update(); // lays the level out from the one block
    ASSERT_TRUE(editor->fullLevelBuilt);
    // The click on (1, 1) already cleared the flag, so it is set again to show what the fill does.
    editor->document.saved = true;
    run("EditorFill");
    const int tiles = block().getWidth() * block().getHeight();
    // One tile fewer than the block holds, as (1, 1) keeps its texture.
    EXPECT_EQ(paintedTiles(groundA), tiles - 1);
    EXPECT_EQ(shaderName(0, 1, 1), groundB);
    // The fill is a change to keep.
    EXPECT_FALSE(editor->document.saved);
}

TEST_F(EditorPaintTest, CameraKeysStopAtTheLevelsEdgeAndEveryReleaseIsTaken)
{
    const float top = gGameRules->levelTileHeight * tile();
    editor->view.cameraTarget = Position3(-1, Vector3(8.0f, top, 0.0f));
    // The key is taken even when the camera cannot move any further.
    EXPECT_TRUE(editor->keyPress(200, true)); // Up at the top edge
    EXPECT_EQ(editor->view.cameraTarget.y, top);
    EXPECT_TRUE(editor->keyPress(208, true));
    EXPECT_EQ(editor->view.cameraTarget.y, top - tile());
    EXPECT_TRUE(editor->keyPress(199, true)); // Home
    EXPECT_EQ(editor->view.cameraTarget.x, editor->view.homeTarget.x);
    EXPECT_FALSE(editor->keyPress(30, true)); // not a camera key
    // Releases are taken whatever the key, even 30, whose press was refused; once the editor is
    // closed, neither is.
    for (int key : {30, 200, 1, 57})
        EXPECT_TRUE(editor->keyPress(key, false)) << key;
    type("editorExit");
    EXPECT_FALSE(editor->keyPress(200, true));
    EXPECT_FALSE(editor->keyPress(30, false));
}

TEST_F(EditorPaintTest, EachPaintingToolActsOnATileAsItsRowSays)
{
    AreaResource& a = area();
    editor->textureMode = true;
    setVar("EditorTexture", groundA);
    setVar("EditorTextureAlt", groundB);
    setVar("EditorObject", stationModel);
    // The tools paint with the painter's brushes, not with the variables, so both are refreshed
    // here by hand.
    editor->painter.updateBrushTextures();
    editor->painter.updateBrushObject();
    // One row: the tile before, the tool and button, and the tile after. A shader before is laid
    // with the alternate brush, so it can only be groundB or "" for none.
    struct Case {
        const char* tool;
        int button;
        bool objectBefore;
        const char* shaderBefore;
        const char* shaderAfter;
        bool objectAfter;
        bool unsaved;
    } cases[] = {
        {"textureBrush", 0, false, "", groundA, false, true},
        {"textureBrush", 1, false, "", groundB, false, true},
        {"objectBrush", 0, false, "", "", true, true},
        {"objectBrush", 1, true, "", "", false, true},
        {"remove", 0, true, groundB, groundB, false, true},
        {"fill", 0, false, "", groundA, false, true},
        {"fill", 0, false, groundB, groundB, false, true},
        {"pick", 0, true, groundB, groundB, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + std::to_string(c.button));
        const EditorPaintTool* tool = findEditorPaintTool(c.tool);
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->marksUnsaved, c.unsaved);
        // The fixture tile: (2, 2) of block 0.
        a.getBlock(0)->tiles[a.getBlock(0)->tileIndex(2, 2)] = -1;
        // An empty name leaves the tile at the -1 set above, which reads back as no shader.
        if (*c.shaderBefore)
            a.setTileShader(0, 2, 2, editor->painter.altTextureBrush);
        a.clearTileObject(0, 2, 2);
        if (c.objectBefore)
            a.setTileObject(0, 2, 2, editor->painter.objectBrush, 4);
        editor->painter.applyTool(*tool, c.button, 2, 2, 0);
        EXPECT_EQ(shaderName(0, 2, 2), c.shaderAfter);
        EXPECT_EQ(!objectName(0, 2, 2).empty(), c.objectAfter);
    }
    // Ctrl-click: the texture brush picks per button, the object tools the object.
    setVar("EditorHighlightInfo", "picked");
    findEditorPaintTool("textureBrush")->ctrlClick(*editor, 1);
    EXPECT_EQ(var("EditorTextureAlt"), "picked");
    findEditorPaintTool("objectBrush")->ctrlClick(*editor, 1);
    EXPECT_EQ(var("EditorObject"), "picked");
    // The fill has no Ctrl action, so the pointer must be tested before it is called.
    EXPECT_EQ(findEditorPaintTool("fill")->ctrlClick, nullptr);
}

} // namespace editortest
