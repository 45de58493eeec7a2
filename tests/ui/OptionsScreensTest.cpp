// The shipped options screens in the program as it starts: each page is
// there with its controls, and the sound page's master volume dragged to
// the middle of its slider lands in "user.cfg" of the user folder, and
// Restore brings the old value back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../support/LogCapture.h"
#include "../support/TestPaths.h"
#include "app/App.h"
#include "app/client/ClientSteps.h"
#include "app/engine/Backends.h"
#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/UserVarSystem.h"
#include "platform/Engine.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/widgets/UICheckBox.h"
#include "ui/widgets/UIDropDownBox.h"
#include "ui/widgets/UISlider.h"
#include "ui/widgets/UIVirtualKeyInput.h"

namespace optionsscreenstest {

// Runs the program with null backends on the source data and a temporary user folder, then works
// its options pages as a player would. OptionsProgram binds the engine steps, starts the engine
// and takes both down again in its destructor. Tests create it as a local, so the program has
// ended before the fixture removes the folder. Menus are reached through gUISystem, and a change
// is checked in two places: the user variable s_volumeMaster in memory and its line in "user.cfg"
// on disk.
class OptionsProgram {
  public:
    explicit OptionsProgram(const std::string& userFolder)
    {
        const Backends backends = nullBackends();
        bindEngine(backends, FolderSet::forAssets(VOIDWAKE_SOURCE_DATA, userFolder.c_str()));
        bindClientSteps(backends);
        // Both steps capture this, so the bindings must not outlive the object; the destructor
        // clears them.
        bindEngineStep(EnginePhase::Create, "debugSystem", [this] { log = std::make_unique<LogCapture>(); });
        bindEngineStep(EnginePhase::Shutdown, "debugSystem", [this] {
            // The debug system is shut down before the capture is released, and the null check
            // covers a shutdown that finds no debug system.
            if (gDebugSystem)
                gDebugSystem->shutdown();
            log.reset();
        });
        // The result is kept rather than asserted, since a fatal assertion cannot be used in a
        // constructor; each test checks started first.
        started = initEngine(nullptr, 0);
    }
    ~OptionsProgram()
    {
        // The engine goes down before the bindings are cleared, because the Shutdown step bound
        // above is one of them.
        shutdownEngine(false);
        clearEngineBindings();
    }

    bool started = false;
    std::unique_ptr<LogCapture> log;
};

class OptionsScreensTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/vwoptionsXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        userFolder = pattern;
    }
    void TearDown() override
    {
        std::error_code error;
        // With an error code the removal reports a failure instead of throwing out of TearDown.
        std::filesystem::remove_all(userFolder, error);
    }
    // The text of the "user.cfg" the program wrote, "" when none.
    std::string userCfg() const
    {
        // The folder is searched at every depth and the file read anew on each call, so a test
        // sees what is on disk at that moment.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(userFolder))
            if (entry.path().filename() == "user.cfg") {
                std::ifstream in(entry.path(), std::ios::binary);
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
        return std::string();
    }
    // The line of "user.cfg" that names the setting, "" when none.
    std::string savedLine(const std::string& name) const
    {
        std::istringstream lines(userCfg());
        std::string line;
        // The first line containing the name wins, so the name passed must not also be part of an
        // earlier line.
        while (std::getline(lines, line))
            if (line.find(name) != std::string::npos)
                return line;
        return std::string();
    }
    // The mouse moved to an interface point.
    static void moveMouse(int x, int y)
    {
        const InputScreenArea area = gInputSystem->getScreenArea();
        // Interface points are on a 640 by 480 grid and are scaled to the screen area. In an area
        // 1280 wide starting at 0, x = 320 becomes 320 * 1280 / 640 = 640; multiplying first keeps
        // the integer division from losing the fraction.
        gInputSystem->setMousePositionFromWindow(area.x + x * area.width / 640, area.y + y * area.height / 480);
    }

    std::string userFolder;
};

TEST_F(OptionsScreensTest, EveryPageIsThereWithItsControls)
{
    OptionsProgram program(userFolder);
    ASSERT_TRUE(program.started);
    ASSERT_NE(gUISystem, nullptr);
    const struct {
        const char* menu;
        const char* widget;
    } cases[] = {{"Options", "Video"},          {"OptionsVideo", "DisplayMode"}, {"OptionsVideo", "FullScreen"},
                 {"OptionsVideo", "Gamma"},     {"OptionsSound", "Master"},      {"OptionsInterface", "MouseWheel"},
                 {"OptionsInterface", "AutoAttack"}, {"OptionsControls", "Capture"}, {"OptionsControls", "KeyUseSlot10"},
                 {"OptionsControls", "KeyTakeScreenshot"}};
    for (const auto& c : cases) {
        UIMenu* menu = gUISystem->findMenu(c.menu);
        ASSERT_NE(menu, nullptr) << c.menu;
        EXPECT_NE(menu->findWidget(c.widget), nullptr) << c.menu << "::" << c.widget;
    }
    // The casts check the kind of control as well as its presence, since a widget of another class
    // also gives null.
    EXPECT_NE(dynamic_cast<UIDropDownBox*>(gUISystem->findWidget("OptionsVideo::AntiAliasing")), nullptr);
    EXPECT_NE(dynamic_cast<UICheckBox*>(gUISystem->findWidget("OptionsInterface::HealthBars")), nullptr);
    EXPECT_NE(dynamic_cast<UISlider*>(gUISystem->findWidget("OptionsSound::Channels")), nullptr);
    EXPECT_NE(dynamic_cast<UIVirtualKeyInput*>(gUISystem->findWidget("OptionsControls::CaptureJoystick")), nullptr);

    gUISystem->executeCommand("showMenu OptionsInterface");
    auto* wheel = dynamic_cast<UIDropDownBox*>(gUISystem->findWidget("OptionsInterface::MouseWheel"));
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->entries.size(), 2u) << "filled as the page showed";
    EXPECT_FALSE(wheel->getShownText().empty());
}

TEST_F(OptionsScreensTest, TheMasterVolumeDraggedAndAppliedLandsInUserCfgAndRestoreUndoesIt)
{
    OptionsProgram program(userFolder);
    ASSERT_TRUE(program.started);
    ASSERT_NE(gInputSystem, nullptr);
    gUISystem->executeCommand("showMenu OptionsSound");
    UIMenu* page = gUISystem->findMenu("OptionsSound");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible());
    auto* master = dynamic_cast<UISlider*>(page->findWidget("Master"));
    ASSERT_NE(master, nullptr);
    // The start value must differ from the middle of the slider, or the drag below would prove
    // nothing.
    ASSERT_EQ(gUserVarSystem->getStringVar("s_volumeMaster"), "1.0");

    const Vector2 notch = master->getNotchPosition();
    const Vector2 at = master->getScreenPosition(false);
    const Vector2 extent = master->getSize();
    // The press lands two units inside the notch's left edge and at half the slider's height, so
    // that it takes hold of the notch.
    const int grabX = static_cast<int>(notch.x + 2.0f), grabY = static_cast<int>(at.y + extent.y / 2.0f);
    moveMouse(grabX, grabY);
    ASSERT_TRUE(master->mouseButton(0, true, grabX, grabY));
    ASSERT_TRUE(master->isDragging());
    const int middle = static_cast<int>(at.x + extent.x / 2.0f);
    // update is given no coordinates, so the pointer has to be moved through the input system
    // first. Going 30 units down as well shows that only the horizontal way counts: half the width
    // gives 0.500000.
    moveMouse(middle, grabY + 30);
    master->update(0.02f);
    master->mouseButton(0, false, middle, grabY + 30);
    EXPECT_FALSE(master->isDragging());
    EXPECT_EQ(gUserVarSystem->getStringVar("s_volumeMaster"), "0.500000");

    UIWidget* apply = page->findWidget("Apply");
    ASSERT_NE(apply, nullptr);
    // A click is a press followed by a release, so both calls are needed.
    apply->clickAtCenter(0, true);
    apply->clickAtCenter(0, false);
    EXPECT_NE(savedLine("s_volumeMaster").find("\"0.500000\""), std::string::npos) << userCfg();

    // Apply made the dragged value the page's own: drag again, then Restore.
    gUserVarSystem->setVar("s_volumeMaster", "0.25");
    UIWidget* restore = page->findWidget("Restore");
    ASSERT_NE(restore, nullptr);
    restore->clickAtCenter(0, true);
    restore->clickAtCenter(0, false);
    EXPECT_EQ(gUserVarSystem->getStringVar("s_volumeMaster"), "0.500000");
    EXPECT_NE(savedLine("s_volumeMaster").find("\"0.500000\""), std::string::npos) << userCfg();
}

TEST_F(OptionsScreensTest, RestoreWithoutApplyBringsBackTheValueThePageShowedWith)
{
    OptionsProgram program(userFolder);
    ASSERT_TRUE(program.started);
    gUISystem->executeCommand("showMenu OptionsSound");
    UIMenu* page = gUISystem->findMenu("OptionsSound");
    ASSERT_NE(page, nullptr);
    gUserVarSystem->setVar("s_volumeMaster", "0.3");
    // The changed variable is in the file already, without Apply, so Restore has to put back the
    // file as well as the variable.
    EXPECT_NE(savedLine("s_volumeMaster").find("\"0.3\""), std::string::npos) << userCfg();
    UIWidget* restore = page->findWidget("Restore");
    ASSERT_NE(restore, nullptr);
    restore->clickAtCenter(0, true);
    restore->clickAtCenter(0, false);
    // The text itself returns, "1.0" and not a newly formatted "1.000000".
    EXPECT_EQ(gUserVarSystem->getStringVar("s_volumeMaster"), "1.0");
    EXPECT_NE(savedLine("s_volumeMaster").find("\"1.0\""), std::string::npos) << userCfg();
}

} // namespace optionsscreenstest
