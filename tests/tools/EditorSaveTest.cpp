// Area files: loading and saving through the player's asset folder, never
// into the shipped pack; what a save writes is what the next start loads;
// names from the menus stay below "Levels/"; a missing or damaged file
// leaves an empty area.
#include "EditorTestSupport.h"

namespace editortest {

namespace {

// Checks area files by what lies on disk: the editor's own commands load and save, and the bytes
// are then read back directly. The file name travels in the EditorAreaFileName variable, which has
// to be set before the load or save command runs. A restart tears down the editor and the engine
// and starts both over the same user folder, so that what loads next can only come from the file.
// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace

class EditorSaveTest : public EditorTest {
  protected:
    void load(const String& name)
    {
        setVar("EditorAreaFileName", name);
        run("EditorLoadArea");
    }
    void save(const String& name)
    {
        setVar("EditorAreaFileName", name);
        run("EditorSave");
    }
    // Looks only in the player's folder, so a save that went elsewhere shows up as an empty
    // string.
    std::string saved(const String& name) const
    {
        return readBytes(std::string(userAssets.c_str()) + "/Levels/" + name.c_str());
    }
    // A fresh start over the same user folder.
    void restart()
    {
        stopEditor();
        // Taken before the engine stops, because the new start needs the same pack.
        const String pack = engine.pack();
        // The same temporary root, so the same user folder.
        engine.stop();
        shaders.stop();
        ASSERT_TRUE(engine.start(TestSystem::Commands | TestSystem::UserVars | TestSystem::Log |
                                     TestSystem::Random | TestSystem::Models | TestSystem::Rules |
                                     TestSystem::AreaFiles,
                                 pack));
        startEditor(true);
    }
};

TEST_F(EditorSaveTest, EveryShippedAreaSavedUnchangedGivesTheSameBytesBesideThePlayersFiles)
{
    const std::string levels = std::string(shippedPack().c_str()) + "/Levels";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(levels)) {
        if (entry.path().extension() != ".ara")
            continue;
        ++files;
        const String name = entry.path().filename().string().c_str();
        SCOPED_TRACE(name.c_str());
        const std::string shipped = readBytes(entry.path().string());
        // The time stamp catches a shipped file rewritten with identical bytes, which the byte
        // comparison would miss.
        const auto stamp = std::filesystem::last_write_time(entry.path());
        load(name);
        ASSERT_NE(editor->getArea(), nullptr);
        EXPECT_GT(area().getBlockCount(), 0);
        EXPECT_TRUE(editor->document.saved);
        // No name is set here: the save uses the one the load left in the variable.
        run("EditorSave");
        EXPECT_TRUE(editor->document.saved);
        EXPECT_EQ(saved(name), shipped);
        EXPECT_EQ(readBytes(entry.path().string()), shipped);
        EXPECT_EQ(std::filesystem::last_write_time(entry.path()), stamp);
        EXPECT_FALSE(std::filesystem::exists(entry.path().string() + ".tmp"));
        EXPECT_FALSE(std::filesystem::exists(entry.path().string() + ".bak"));
    }
    // Without this an empty folder would pass, as the loop would check nothing.
    EXPECT_GT(files, 0);
}

TEST_F(EditorSaveTest, APaintedTileAndAnUnroundWeightAreWhatTheNextStartLoads)
{
    type("editor 1");
    run("EditorNewBlock");
    run("EditorTextureMode");
    setVar("EditorTexture", groundA);
    editor->mouseButton(0, true, at(3), at(5));
    editor->mouseButton(0, false, at(3), at(5));
    setVar("EditorBlockWeight", "0.25");
    setVar("EditorBlockName", "painted");
    // One frame runs before the save so that the block takes its weight and name from the
    // variables.
    editor->update();
    save("Mine/edited.ara");
    ASSERT_TRUE(editor->document.saved);
    ASSERT_FALSE(saved("Mine/edited.ara").empty());

    restart();
    load("Mine/edited.ara");
    ASSERT_NE(editor->getArea(), nullptr);
    ASSERT_EQ(area().getBlockCount(), 1);
    EXPECT_EQ(area().getBlock(0)->getName(), "painted");
    // 0.25 is exact in binary, so an exact comparison is fair.
    EXPECT_EQ(area().getBlock(0)->weight, 0.25f);
    EXPECT_EQ(shaderName(0, 3, 5), groundA);
    EXPECT_EQ(shaderName(0, 3, 4), "");
    // Selected and saved again it stays 0.25, and the area stays saved.
    setVar("EditorBlockIndex", "0");
    // Selecting a block and running a frame must not hand a rounded weight back to it, which would
    // also clear the saved flag.
    run("EditorChangeBlock");
    editor->update();
    EXPECT_TRUE(editor->document.saved);
    run("EditorSave");
    restart();
    load("Mine/edited.ara");
    EXPECT_EQ(area().getBlock(0)->weight, 0.25f);
}

TEST_F(EditorSaveTest, ANameOutsideLevelsOrOfAnotherKindIsRefused)
{
    // The one unsaved block is the witness: a refused save leaves it unsaved, and a refused load
    // leaves the count at 1.
    run("EditorNewBlock");
    LogCapture& log = engine.log();
    // In turn: climbing out, an absolute path, climbing out from a sub-folder, another extension,
    // an empty folder name, an extension without a name, and backslashes as separators.
    for (const char* name :
         {"../x.ara", "/x.ara", "a/../../x.ara", "x.cfg", "a//x.ara", ".ara", "a\\..\\..\\x.ara"}) {
        SCOPED_TRACE(name);
        // Hidden first, so the menu seen below was opened by this save.
        ui->hideAllMenus();
        const int warnings = log.count(LogWarningLevel);
        save(name);
        EXPECT_GT(log.count(LogWarningLevel), warnings);
        EXPECT_TRUE(menuShown("EditorSaveAs"));
        EXPECT_FALSE(editor->document.saved);
        load(name);
        EXPECT_EQ(area().getBlockCount(), 1); // the area stays
    }
    EXPECT_FALSE(std::filesystem::exists(std::string(engine.root().c_str()) + "/x.ara"));
    EXPECT_FALSE(std::filesystem::exists(std::string(userAssets.c_str()) + "/x.cfg"));
    // No name yet: the save asks for one.
    ui->hideAllMenus();
    save("");
    EXPECT_TRUE(menuShown("EditorSaveAs"));
}

TEST_F(EditorSaveTest, AMissingOrDamagedFileLeavesANewEmptyArea)
{
    std::filesystem::create_directories(std::string(userAssets.c_str()) + "/Levels");
    std::ofstream(std::string(userAssets.c_str()) + "/Levels/broken.ara") << "5\nShaders/a\n";
    for (const char* name : {"missing.ara", "broken.ara"}) {
        SCOPED_TRACE(name);
        // Gives the old area a block, so a count of 0 proves that the failed load replaced it.
        run("EditorNewBlock");
        LogCapture& log = engine.log();
        load(name);
        EXPECT_EQ(log.countContaining(formatString("Couldn't load area Levels/%s", name)), 1);
        ASSERT_NE(editor->getArea(), nullptr);
        EXPECT_EQ(area().getBlockCount(), 0);
        EXPECT_EQ(area().getConnectionNames().size(), 4u);
        // With the name cleared, a later save asks for one instead of writing over the file that
        // failed to load.
        EXPECT_EQ(var("EditorAreaFileName"), "");
        EXPECT_TRUE(editor->document.saved);
    }
}

} // namespace editortest
