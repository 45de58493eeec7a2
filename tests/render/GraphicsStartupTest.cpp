// The graphics settings without a display: the size a start takes from
// r_mode or r_width and r_height (and keeps through vidRestart), the
// settings pushed each frame, the usage lines, the option lists the menus
// fill, and the commands with their flags.
#include <gtest/gtest.h>

#include <vector>

#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "platform/null/NullGraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/GraphicsStartup.h"
#include "render/LightingSystem.h"

namespace graphicsstartuptest {

// A display with a given mode list that notes the contexts it is asked for.
class ModeWindow : public NullGraphicsSystem {
  public:
    // Replaces the list in displayModes with the one the test set, so a test that starts the
    // window through init fills modes beforehand.
    void enumerateDisplayModes() override { displayModes = modes; }
    // Notes the size at the moment the context is asked for. The tests can then tell the size the
    // window was started with from later changes to width and height.
    void createContext() override
    {
        ++contexts;
        createdWidth = width;
        createdHeight = height;
    }
    // Only stores the value, so a test can put a marker in gamma and see whether another call
    // arrives.
    void setGamma(float value) override { gamma = value; }

    Array<DisplayModeInfo> modes;
    int contexts = 0;
    int createdWidth = 0;
    int createdHeight = 0;
    float gamma = 0.0f;
};

class GraphicsStartupTest : public testing::Test {
  protected:
    // The order matters: the engine brings up the command and variable systems before the window
    // and the renderer register with them, and the renderer takes the window by reference, so the
    // window must exist first. A failed start leaves SetUp at once.
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Commands | TestSystem::UserVars | TestSystem::Log));
        window = new ModeWindow;
        setGraphicsSystem(window);
        window->registerCommands();
        renderer = new GraphicsRenderer(*window);
        window->setRenderer(renderer);
        renderer->registerCommands();
    }
    void TearDown() override
    {
        // Reverse of SetUp: the graphics system goes while the command and variable systems are
        // still running. The fixture has no delete of its own for window or renderer.
        destroyGraphicsSystem();
        engine.stop();
    }
    void setVar(const char* name, const char* value) { gUserVarSystem->setVar(name, value); }
    String var(const char* name) { return gUserVarSystem->getStringVar(name); }
    // Asks the command system for the entries of a named provider and reduces them to pairs of
    // text and value. The order is kept, so comparing with Entries checks the order too.
    std::vector<std::pair<String, String>> list(const char* provider)
    {
        std::vector<Info> entries;
        gCommandSystem->getInfoList(provider, entries);
        std::vector<std::pair<String, String>> out;
        for (const Info& entry : entries)
            out.emplace_back(entry.text, entry.value);
        return out;
    }
    GraphicsStartup& startup() { return renderer->graphicsStartup(); }

    TestEngine engine;
    ModeWindow* window = nullptr;
    GraphicsRenderer* renderer = nullptr;
};

using Entries = std::vector<std::pair<String, String>>;

TEST_F(GraphicsStartupTest, ModeSettingPicksTheSizeOnceAndTheRestartKeepsIt)
{
    window->modes = {{32, 640, 480, 60}, {32, 1024, 768, 60}, {32, 1280, 1024, 60}};
    struct Case {
        const char* mode;
        int width;
        int height;
        const char* modeAfter;
    };
    // Mode numbers count from one: "2" is the second entry of the list, 1024x768. Zero, a negative
    // number and "4", one past the three entries, fall back to r_width and r_height. Only a mode
    // that was found is turned into "-1", with its size written to the two variables.
    const Case cases[] = {
        {"0", 800, 600, "0"},
        {"-1", 800, 600, "-1"},
        {"4", 800, 600, "4"},
        {"2", 1024, 768, "-1"},
    };
    // The cases share one window, so each sets all three variables again. The mode that is found
    // comes last on purpose: the restart check below needs 1024x768 as the size in force.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "r_mode " << c.mode);
        setVar("r_width", "800");
        setVar("r_height", "600");
        setVar("r_mode", c.mode);
        window->init(0);
        EXPECT_EQ(window->createdWidth, c.width);
        EXPECT_EQ(window->createdHeight, c.height);
        EXPECT_EQ(var("r_mode"), c.modeAfter);
        EXPECT_EQ(gUserVarSystem->getIntVar("r_width"), c.width);
        EXPECT_EQ(gUserVarSystem->getIntVar("r_height"), c.height);
    }
    // Menus run the restart; it starts the window again at the size it had.
    const int before = window->contexts;
    EXPECT_TRUE(gCommandSystem->execute("vidRestart", true, CommandOrigin::Interface));
    EXPECT_EQ(window->contexts, before + 1);
    // r_mode is "-1" by now, so this size can no longer come from the mode list.
    EXPECT_EQ(window->createdWidth, 1024);
    EXPECT_EQ(window->createdHeight, 768);
    EXPECT_FALSE(window->ownsContext()) << "the restart leaves the lock as it found it";
}

TEST_F(GraphicsStartupTest, SettingsReachTheRunningSystemEachFrame)
{
    struct Case {
        const char* shadows;
        int mode;
    };
    // Values outside 0 to 4 are brought to the nearest end: "7" becomes 4 and "-3" becomes 0,
    // while "3" passes unchanged.
    const Case cases[] = {{"7", 4}, {"-3", 0}, {"3", 3}, {"0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shadows);
        setVar("r_shadows", c.shadows);
        startup().applyChangedSettings();
        EXPECT_EQ(renderer->renderSettings().shadowMode, c.mode);
    }
    // Taken after the loop, whose calls also advance the counter; one further call must add
    // exactly one.
    const int frame = renderer->renderSettings().frameNumber;
    setVar("zoom", "1.25");
    setVar("r_gamma", "1.5");
    startup().applyChangedSettings();
    EXPECT_EQ(renderer->renderSettings().frameNumber, frame + 1);
    EXPECT_FLOAT_EQ(renderer->renderSettings().zoom, 1.25f);
    EXPECT_FLOAT_EQ(window->gamma, 1.5f);
    // Unchanged settings are not applied again.
    window->gamma = 0.0f;
    startup().applyChangedSettings();
    // A second setGamma call would have put 1.5 back over the zero.
    EXPECT_EQ(window->gamma, 0.0f);

    // The light list follows r_maxLights while the game runs.
    LightingSystem::create();
    // Starts from a limit other than 3, so the value checked below can only come from the
    // variable.
    gLightingSystem->setMaxLights(16);
    setVar("r_maxLights", "3");
    startup().applyChangedSettings();
    EXPECT_EQ(gLightingSystem->getOrdinaryLimit(), 3);
    // Created in this test, so also destroyed here; TearDown does not do it.
    LightingSystem::destroy();
}

TEST_F(GraphicsStartupTest, UsageLinesWithNothingLoadedShowZero)
{
    // Drops whatever the start wrote, so the empty log shows that both usage lines are off by
    // default.
    engine.log().clear();
    startup().reportTextureUsage();
    EXPECT_TRUE(engine.log().texts().empty());
    setVar("r_textureUsage", "1");
    setVar("r_trisRendered", "1");
    startup().reportTextureUsage();
    EXPECT_EQ(engine.log().texts(), (std::vector<String>{"Texture usage: 0.0MB in memory, 0.0MB this frame\n",
                                                          "Tris: 0 - tri passes: 0\n"}));
}

TEST_F(GraphicsStartupTest, OptionListsHoldTheirEntriesInOrder)
{
    // Written straight to displayModes, since this test never calls init and nothing copies modes
    // over.
    window->displayModes = {{32, 640, 480, 0}, {16, 800, 600, 0}, {32, 1024, 768, 60}, {32, 1024, 768, 75}};
    window->antiAliasingModes = {{0, 2}, {0, 4}};
    setVar("r_width", "800");
    setVar("r_height", "600");
    // The value is the position counted from one, so 1024x768 carries "3", and its 75 Hz twin adds
    // no second entry. The 800x600 entry has value "0" rather than "2", the position of the 16-bit
    // mode.
    EXPECT_EQ(list("getAvailableDisplayModes"), (Entries{{"800x600", "0"}, {"1024x768", "3"}}));
    // Selects 1024x768; the frequencies then come from both entries of that size, 60 and 75, after
    // the default.
    setVar("r_mode", "3");
    EXPECT_EQ(list("getAvailableScreenFrequencies"),
              (Entries{{"$$FreqDefault$$", "0"}, {"60 $$FreqHz$$", "60"}, {"75 $$FreqHz$$", "75"}}));
    // With no mode selected there is no size to look up, and only the default remains.
    setVar("r_mode", "-1");
    EXPECT_EQ(list("getAvailableScreenFrequencies"), (Entries{{"$$FreqDefault$$", "0"}}));
    // The values are the r_mode-like numbers the setting stores, not positions: medium JPEG is 0
    // yet stands between 3 and 4.
    EXPECT_EQ(list("getScreenshotTypes"),
              (Entries{{"png", "1"}, {"tga", "2"}, {"$$JpgLow$$", "3"}, {"$$JpgMedium$$", "0"}, {"$$JpgHigh$$", "4"}}));
    // Sorted for the reader, not by value: 3 comes before 2.
    EXPECT_EQ(list("getShadowTypes"), (Entries{{"$$ShadowsNone$$", "0"},
                                               {"$$ShadowsSimple$$", "1"},
                                               {"$$ShadowsComplexLowRes$$", "3"},
                                               {"$$ShadowsComplex$$", "2"},
                                               {"$$ShadowsAdvanced$$", "4"}}));
    EXPECT_EQ(list("getTextureQualityTypes"), (Entries{{"High", "0"}, {"Medium", "1"}, {"Low", "2"}}));
    EXPECT_EQ(list("getAntiAliasingModes"), (Entries{{"$$AntiAliasingNone$$", "0"},
                                                     {"2 $$AntiAliasingSamples$$", "2"},
                                                     {"4 $$AntiAliasingSamples$$", "4"}}));
    EXPECT_EQ(list("getGroundDetailTypes").size(), 3u);
    EXPECT_EQ(list("getFilteringQualityTypes").size(), 3u);
}

TEST_F(GraphicsStartupTest, CommandsCarryTheirHelpAndTheMenusFlag)
{
    struct Case {
        const char* name;
        const char* help;
        bool fromMenus;
    };
    const Case cases[] = {
        {"generateTextures", "Generates a bunch of general textures", false},
        {"generateCompressionSingleColorTables", "Generates some tables the texture compressor uses", false},
        {"vidRestart", "Restarts the graphics system", true},
        {"buildRtxs", "Builds all of the rtx files", false},
        {"buildCtxs", "Builds all of the ctx files", false},
        {"buildTgas", "Builds all of the tga files", false},
        {"reloadTextures", "Reloads the texture files", false},
        {"nextTextEvent", "Goes to the next text event", false},
        {"resetTextEvent", "Resets the text events", false},
        {"hideTextEvents", "Hides all of text events", false},
        {"prevTextEvent", "Goes to the prev text event", false},
        {"setHighestAntiAliasingMode", "Sets the highest anti-aliasing mode available", true},
        {"setHighestResolution", "Sets the highest resolution available", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandInfo* info = gCommandSystem->findCommand(c.name);
        // Stops the test here, because the next checks read through the pointer.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->help, c.help);
        EXPECT_FALSE(info->hidden);
        // Tests the one bit, so other flags on a command do not disturb the comparison.
        EXPECT_EQ((info->flags & CommandInterface) != 0, c.fromMenus);
    }
    // Defaults of a few variables the text and the settings read.
    EXPECT_EQ(var("r_higherResFonts"), "1");
    EXPECT_EQ(var("ui_maxTextEventsSaved"), "100");
    EXPECT_EQ(var("r_maxLights"), "16");
    EXPECT_EQ(var("r_bloomIntensity"), "1.4");
    EXPECT_EQ(var("r_firstTime"), "1");
}

} // namespace graphicsstartuptest
