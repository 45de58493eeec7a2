// The editor's view as it reaches the render queue: nothing while it is
// away; in the block view one ground surface per tile (the empty-tile
// picture where none is painted), a model per placed object, the outline
// over the tile under the mouse, then one sorted draw.
#include <map>

#include "EditorTestSupport.h"
#include "render/RenderQueueSeam.h"
#include "render/StandardResources.h"

namespace editortest {

namespace {

class RecordingQueue : public RenderQueueSeam {
  public:
    void addTileRenderSurface(const Vector3& corner1, const Vector3&, const ResourceHandle& shader, bool,
                              bool, const Color&, float) override
    {
        ops.push_back("tile");
        tiles[{corner1.x, corner1.y}].push_back(shader.getIndex());
    }
    int addModelRenderSurfaces(EntityClient*, const ResourceHandle&, Skin*, int, float,
                               const Position3& position, const Matrix3x3&, float, bool, float, bool,
                               const Position3&, const ResourceHandle&, const Array<bool>*) override
    {
        ops.push_back("model");
        models.push_back(position);
        return 0;
    }
    void clearRenderSurfaces() override { ops.push_back("clear"); }
    void drawRenderSurfaces(bool sort) override { ops.push_back(sort ? "draw sorted" : "draw unsorted"); }

    std::vector<std::string> ops;
    std::map<std::pair<float, float>, std::vector<int>> tiles;
    std::vector<Position3> models;

    // The shaders queued for the tile whose lower-left corner is (x, y).
    std::vector<int> at(float x, float y) { return tiles[std::make_pair(x, y)]; }
};

} // namespace

TEST_F(EditorTest, TheBlockViewQueuesEveryTileItsObjectsAndTheOutlineThenDrawsSorted)
{
    RecordingQueue queue;
    GraphicsRenderer* renderer = graphicsRenderer();
    ASSERT_NE(renderer, nullptr);
    renderer->setRenderQueue(&queue);
    setVar("blendedTiles", "0");
    run("EditorNewBlock");
    editor->draw();
    EXPECT_TRUE(queue.ops.empty()); // not active: nothing

    type("editor 1");
    run("EditorTextureMode");
    setVar("EditorTexture", groundA);
    editor->mouseButton(0, true, at(3), at(2));
    editor->mouseButton(0, false, at(3), at(2));
    run("EditorObjectMode");
    setVar("EditorObject", stationModel);
    editor->mouseButton(0, true, at(5), at(6));
    editor->mouseButton(0, false, at(5), at(6));
    gInputSystem->setMousePositionFromWindow(at(1), at(1));
    int hx = -1, hy = -1;
    editor->view.getTileUnderMouse(-1, -1, hx, hy);

    editor->draw();
    const int w = block().getWidth();
    const int h = block().getHeight();
    ASSERT_FALSE(queue.ops.empty());
    EXPECT_EQ(queue.ops.front(), "clear");
    EXPECT_EQ(queue.ops.back(), "draw sorted");
    EXPECT_EQ(std::count(queue.ops.begin(), queue.ops.end(), "tile"), w * h + (hx >= 0 ? 1 : 0));
    ASSERT_EQ(queue.models.size(), 1u);
    EXPECT_EQ(queue.models[0].x, 5.5f * tile());
    EXPECT_EQ(queue.models[0].y, 6.5f * tile());
    const int empty = renderer->standardResources().get(StandardResources::EmptyTile).getIndex();
    const int painted = editor->painter.textureBrush.getIndex();
    EXPECT_EQ(queue.at(3 * tile(), 2 * tile()), (std::vector<int>{painted}));
    EXPECT_EQ(queue.at(4 * tile(), 2 * tile()), (std::vector<int>{empty}));
    if (hx >= 0) {
        EXPECT_EQ(queue.at(hx * tile(), hy * tile()),
                  (std::vector<int>{empty, editor->view.outlineTexture.getIndex()}));
    }
    renderer->setRenderQueue(nullptr);
}

} // namespace editortest
