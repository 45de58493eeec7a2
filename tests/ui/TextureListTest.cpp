// The texture list on a folder of the temporary pack: the rows that fit,
// texture files and shader definitions listed together, the clicks and the
// hover that write the three variables, a change of sub-folder, and the
// direction the models are turned to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "assets/ResourceManager.h"
#include "assets/Systems.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "platform/null/NullInputSystem.h"
#include "ui/widgets/UIScrollBar.h"
#include "ui/widgets/UITextureList.h"

#include "../support/ShaderTestSystems.h"
#include "UiTestSupport.h"

namespace texturelisttest {

class TextureListTest : public uitest::UiTest {
  protected:
    // The pack files are on disk before shaders.start(), so the definitions are there when it
    // starts. The base set-up comes first because writePackFile() asks the engine for its data
    // folder.
    void SetUp() override
    {
        UiTest::SetUp();
        setInputSystem(new NullInputSystem);
        // "b" is both a file and a definition; "c" only a definition.
        for (const char* file : {"Textures/Tiles/b.ctx", "Textures/Tiles/D.ctx", "Textures/Tiles/skip.tga",
                                 "Textures/Other/x.ctx"})
            writePackFile(file, "x");
        // The third definition lies outside Textures/Tiles and must not turn up in the list, just
        // as skip.tga, a plain file inside the folder, must not.
        writePackFile("Shaders/Tiles.sdr", "Textures/Tiles/c\n{\n    {\n        texture Textures/Tiles/c.tga\n    }\n}\n"
                                           "Textures/Tiles/b\n{\n    {\n        texture Textures/Tiles/b.tga\n    }\n}\n"
                                           "Textures/Elsewhere/e\n{\n    {\n        texture Textures/e.tga\n    }\n}\n");
        shaders.start();
    }
    // The input system made in SetUp() is taken out before the base tears down the UI; the engine
    // and then the shaders stop last.
    void TearDown() override
    {
        setInputSystem(nullptr);
        UiTest::TearDown();
        engine.stop();
        shaders.stop();
    }
    // Missing folders are created first, since an ofstream does not make them. The temporary
    // stream closes at the end of its statement, so the text is on disk when the call returns.
    void writePackFile(const char* name, const char* text)
    {
        const std::filesystem::path path = std::filesystem::path(engine.dataFolder().c_str()) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    UITextureList& makeList()
    {
        // The list sits at 0 0, so the mouse positions in the tests are also positions inside the
        // list. TileDir starts as "/Tiles", which gives the folder Textures/Tiles.
        menu = readMenu("name Editor\n"
                        "TextureList { internalName Tiles\n position 0 0\n size 100 340\n elementSize 64 64\n"
                        " userVar TileDir \"/Tiles\"\n textureUserVar Tex\n textureUserVarAlt TexAlt\n"
                        " highlightUserVar Hover }");
        menu->setVisible(true, true);
        auto* list = dynamic_cast<UITextureList*>(menu->findWidget("Tiles"));
        EXPECT_NE(list, nullptr);
        return *list;
    }
    static std::vector<String> names(const UITextureList& list)
    {
        std::vector<String> out;
        for (const TextureListElement& element : list.elements)
            out.push_back(element.name);
        return out;
    }
    static String var(const char* name) { return gUserVarSystem->getStringVar(name); }
    // The index must lie within list.elements; it is not checked here.
    static String resourceName(const UITextureList& list, int index)
    {
        return gResourceSystem->getResourceName(list.elements[static_cast<size_t>(index)].handle);
    }

    ShaderManagerScope shaders;
    UIMenu* menu = nullptr;
};

TEST_F(TextureListTest, FilesAndDefinitionsAreListedTogetherSortedAndFiveFitIn340)
{
    UITextureList& list = makeList();
    EXPECT_EQ(list.directory, "Textures/Tiles");
    // The order ignores case: by character code "D" would come before "b". The file b and the
    // definition b stay two separate entries.
    EXPECT_EQ(names(list), (std::vector<String>{"b.ctx", "b.tga", "c.tga", "D.ctx"}));
    // A 64 high picture takes a row of 68, as the cases below show, and 340 / 68 = 5. Four
    // elements fit in that, so no scroll bar is needed.
    EXPECT_EQ(list.visibleRowCount(), 5);
    ASSERT_NE(list.scrollBar, nullptr);
    EXPECT_FALSE(list.scrollBar->isNeeded());
    // The element is y / 68: 67 is still row 0 and 250 is row 3. 280 falls in row 4, past the last
    // element, and gives -1, as does a y above the list.
    const struct {
        int y;
        int element;
    } cases[] = {{-1, -1}, {0, 0}, {67, 0}, {68, 1}, {250, 3}, {280, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(list.elementAt(10, c.y), c.element) << c.y;
    EXPECT_EQ(resourceName(list, 0), resourceName(list, 0));
    // The other tests compare variables with these names, and an empty name would equal a variable
    // that was not written.
    EXPECT_FALSE(resourceName(list, 2).empty());
}

TEST_F(TextureListTest, TheButtonsWriteTheirOwnVariableAndAHiddenListNone)
{
    UITextureList& list = makeList();
    // 70 / 68 is row 1 and, below, 140 / 68 is row 2, so the two buttons pick different elements
    // and a mixed-up variable shows.
    list.mouseButton(1, true, 10, 70);
    EXPECT_EQ(var("TexAlt"), resourceName(list, 1));
    EXPECT_EQ(var("Tex"), "") << "a right click sets only the alternate";
    list.mouseButton(0, true, 10, 140);
    EXPECT_EQ(var("Tex"), resourceName(list, 2));
    EXPECT_EQ(var("TexAlt"), resourceName(list, 1));

    list.setShown(false);
    EXPECT_FALSE(list.scrollBar->isVisible(false));
    // y 5 is row 0, an element neither variable holds, so a write by the hidden list would change
    // one of them.
    list.activate(0, true, 10, 5);
    list.activate(1, true, 10, 5);
    EXPECT_EQ(var("Tex"), resourceName(list, 2));
    EXPECT_EQ(var("TexAlt"), resourceName(list, 1));
}

TEST_F(TextureListTest, HoveringWritesThePictureUnderTheMouseAndBesideThemKeepsIt)
{
    UITextureList& list = makeList();
    gInputSystem->setMousePositionFromWindow(10, 75);
    list.update(0.0f);
    EXPECT_EQ(var("Hover"), resourceName(list, 1));
    // 300 / 68 is row 4, where there is no element, so the variable keeps the name from row 1.
    gInputSystem->setMousePositionFromWindow(10, 300);
    list.update(0.0f);
    EXPECT_EQ(var("Hover"), resourceName(list, 1));
}

TEST_F(TextureListTest, ANewSubFolderRebuildsTheListOnTheNextFrame)
{
    UITextureList& list = makeList();
    // The closing slash is there on purpose: the directory expected below has none.
    gUserVarSystem->setVar("TileDir", "/Other/");
    EXPECT_EQ(names(list).size(), 4u) << "not before the frame";
    list.update(0.0f);
    EXPECT_EQ(list.directory, "Textures/Other");
    EXPECT_EQ(names(list), (std::vector<String>{"x.ctx"}));
}

TEST_F(TextureListTest, ModelsAreTurnedToTheDirectionSet)
{
    UITextureList& list = makeList();
    EXPECT_FLOAT_EQ(list.getModelYaw(), getDirectionAngle(South));
    list.setModelDirection(East);
    EXPECT_FLOAT_EQ(list.getModelYaw(), 0.0f);
    TextureListElement nothing;
    // A size is set so that the factor of 1 comes from the missing model.
    list.autoScaleModelSize = 10.0f;
    EXPECT_FLOAT_EQ(list.getModelScale(nothing), 1.0f) << "no model: no scaling";
}

} // namespace texturelisttest
