// Every menu file the pack ships, read by the program as it starts (every
// command of the shell, the client and the interface registered): no
// keyword, name or widget type that no reader knows, and no command line
// that a menu may not run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../support/LogCapture.h"
#include "../support/TestPaths.h"
#include "../support/ClientProgram.h"
#include "app/App.h"
#include "app/client/ClientSteps.h"
#include "app/engine/Backends.h"
#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/Tokenizer.h"
#include "platform/Engine.h"
#include "platform/posix/PosixFileSystem.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"

namespace shippedmenufilestest {

// The program as it starts, on the null backends.
class ShippedProgram : public ClientProgram {
  public:
    explicit ShippedProgram(const std::string& userFolder) : ClientProgram(userFolder, nullBackends()) {}
};

// Every command line a menu holds, with where it stands.
std::vector<std::pair<String, String>> commandLines(const UIMenu& menu)
{
    std::vector<std::pair<String, String>> out;
    auto add = [&](const Array<String>& lines, const String& where) {
        for (const String& line : lines)
            out.emplace_back(line, menu.name + " " + where);
    };
    add(menu.showStartCommands, "show");
    add(menu.showEndCommands, "show end");
    add(menu.hideCommands, "hide");
    add(menu.playerChangedCommands, "player changed");
    for (const UIWidget* widget : menu.getWidgets()) {
        const String where = "widget " + widget->settings.internalName;
        add(widget->settings.commands, where);
        add(widget->settings.rightClickCommands, where + " right click");
        add(widget->settings.failCommands, where + " fail");
    }
    return out;
}

TEST(ShippedMenuFilesTest, EveryShippedMenuReadsCleanlyAndRunsOnlyMenuCommands)
{
    char pattern[] = "/tmp/vwmenusXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string userFolder = pattern;
    {
        ShippedProgram program(userFolder);
        ASSERT_TRUE(program.started);
        ASSERT_NE(gCommandSystem, nullptr);

        // A reading of our own, so that every line it logs is ours to see.
        UISystem* running = gUISystem;
        auto own = std::make_unique<UISystem>();
        gUISystem = own.get();
        const size_t before = program.log->size();
        own->loadMenus(false);
        const LogCapture::Lines lines = program.log->lines();
        for (size_t at = before; at < lines.size(); ++at) {
            const String& text = lines[at].second;
            const bool unknown =
                text.find("Unknown widget parm") != String::npos ||
                text.find("Unknown menu parm") != String::npos ||
                text.find("Unknown menu type") != String::npos ||
                (text.find("Unknown ") != String::npos && text.find(" name ") != String::npos);
            EXPECT_FALSE(unknown) << text;
        }

        for (const UIMenu* menu : own->registry.getMenus())
            for (const auto& entry : commandLines(*menu)) {
                Tokenizer tokens;
                tokens.setBuffer(entry.first.data(), static_cast<int>(entry.first.size()), false);
                String name;
                if (!tokens.readToken(name, false) || name == "menuCommand")
                    continue;
                const CommandInfo* info = gCommandSystem->findCommand(name);
                EXPECT_NE(info, nullptr) << entry.second << ": " << entry.first;
                if (info) {
                    EXPECT_NE(info->flags & CommandInterface, 0u) << entry.second << ": " << entry.first;
                }
            }
        own.reset();
        gUISystem = running;
    }
    std::error_code error;
    std::filesystem::remove_all(userFolder, error);
}

// The game opens a help topic's page by showing it, its button by pushing
// it: the page's Close button closes it either way.
TEST(ShippedMenuFilesTest, AHelpTopicsCloseButtonClosesThePageHoweverItOpened)
{
    char pattern[] = "/tmp/vwmenusXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string userFolder = pattern;
    {
        ShippedProgram program(userFolder);
        ASSERT_TRUE(program.started);
        ASSERT_NE(gUISystem, nullptr);
        UIMenu* page = gUISystem->findMenu("helpTopic");
        ASSERT_NE(page, nullptr);
        UIWidget* close = page->findWidget("Close");
        ASSERT_NE(close, nullptr);
        for (const char* opening : {"showMenu helpTopic", "pushMenu helpTopic"}) {
            gUISystem->executeCommand(opening);
            ASSERT_TRUE(page->visible || page->onStack) << opening;
            gUISystem->executeCommandList(close->settings.commands);
            EXPECT_FALSE(page->visible) << opening;
            EXPECT_FALSE(page->onStack) << opening;
        }
    }
    std::error_code error;
    std::filesystem::remove_all(userFolder, error);
}

} // namespace shippedmenufilestest
