// Command lines from menu files are mod data: a line reaches the command
// system only for a command registered for menus, and a line that reads a
// secret user variable runs nothing; each refusal is one log line naming
// it, and a quoted reference stays literal text.
#include <gtest/gtest.h>

#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"

#include "UiTestSupport.h"

namespace menulinetrusttest {

using uitest::UiTest;

// Lines handed on to the server.
class QueueSink : public ServerCommandSink {
  public:
    void addServerCommand(const String& line) override { queued.push_back(line); }
    std::vector<String> queued;
};

class MenuLineTrustTest : public UiTest {
  protected:
    void SetUp() override
    {
        UiTest::SetUp();
        gCommandSystem->setServerCommandSink(&sink);
        // No local handler: the line goes to the server.
        gCommandSystem->registerCommand("chat", nullptr, "s", "text", "", false, CommandInterface);
        gCommandSystem->registerCommand(
            "consoleOnly", [this](const CommandArgs&) { ran.push_back("console"); }, "", "", "", false, 0);
        gUserVarSystem->setVar("secretVariable", "hunter2");
        gUserVarSystem->setSecret("secretVariable", true);
    }
    void TearDown() override
    {
        gCommandSystem->setServerCommandSink(nullptr);
        UiTest::TearDown();
    }
    QueueSink sink;
};

TEST_F(MenuLineTrustTest, AClickRunsOnlyLinesAMenuMayRun)
{
    const struct {
        const char* line;
        std::vector<String> queued;
        std::vector<String> ran;
        const char* logged;
    } cases[] = {
        {"chat hello", {"chat hello"}, {}, nullptr},
        {"chat ##secretVariable##", {}, {}, "secret variable secretVariable"},
        {"chat \"##secretVariable##\"", {"chat \"##secretVariable##\""}, {}, nullptr},
        {"consoleOnly", {}, {}, "consoleOnly may not be run from a menu"},
        {"record fine", {}, {"fine"}, nullptr},
    };
    for (const auto& c : cases) {
        sink.queued.clear();
        ran.clear();
        UIMenu* menu = readMenu("name Trust\nWidget { internalName W\n size 10 10\n canClick 1 }");
        UIWidget* widget = menu->findWidget("W");
        widget->addCommand(c.line);
        const int before = engine.log().count(LogWarningLevel);
        EXPECT_TRUE(widget->mouseButton(0, true, 5, 5)) << c.line;
        EXPECT_EQ(sink.queued, c.queued) << c.line;
        EXPECT_EQ(ran, c.ran) << c.line;
        const std::vector<String> warnings = engine.log().texts(LogWarningLevel);
        const std::vector<String> added(warnings.begin() + before, warnings.end());
        if (c.logged) {
            ASSERT_EQ(added.size(), 1u) << c.line;
            EXPECT_NE(added[0].find(c.logged), String::npos) << added[0];
        } else {
            EXPECT_TRUE(added.empty()) << c.line;
        }
        for (const String& text : engine.log().texts())
            EXPECT_EQ(text.find("hunter2"), String::npos) << text;
    }
}

} // namespace menulinetrusttest
