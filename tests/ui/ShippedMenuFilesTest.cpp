// Every menu file the pack ships, read by the program as it starts (every
// command of the shell, the client and the interface registered): no
// keyword, name or widget type that no reader knows, and no command line
// that a menu may not run.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../support/ClientProgram.h"
#include "../support/LogCapture.h"
#include "../support/TestPaths.h"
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
    // Nothing is added to ClientProgram but the null backends; the tests use its started flag and
    // its log.
    explicit ShippedProgram(const std::string& userFolder) : ClientProgram(userFolder, nullBackends()) {}
};

// Each test starts the program in a user folder of its own.
class ShippedMenuFilesTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vwmenusXXXXXX";
        // mkdtemp writes the folder's real name over the six X's, so the pattern must be a
        // writable array. On failure it returns null and the test ends here with userFolder still
        // empty, which TearDown relies on.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        userFolder = pattern;
        shipped = std::make_unique<ShippedProgram>(userFolder);
        // A failure here skips the test's body, but TearDown still runs and removes the folder
        // already made.
        ASSERT_TRUE(shipped->started);
    }
    void TearDown() override
    {
        // The program ends before its folder is removed, so that it does not lose its files while
        // it still runs.
        shipped.reset();
        // With an error code given, remove_all reports a failure there instead of throwing; a
        // folder that cannot be removed does not fail the test.
        std::error_code error;
        if (!userFolder.empty())
            std::filesystem::remove_all(userFolder, error);
    }

    std::string userFolder;
    std::unique_ptr<ShippedProgram> shipped;
};

// Every command line a menu holds, with where it stands.
std::vector<std::pair<String, String>> commandLines(const UIMenu& menu)
{
    // Each pair holds the command line first and its place second. For a menu NpcMenu, the right
    // click line of a widget whose internal name is Close gets the place "NpcMenu widget Close
    // right click".
    std::vector<std::pair<String, String>> out;
    auto add = [&](const Array<String>& lines, const String& where) {
        for (const String& line : lines)
            out.emplace_back(line, menu.name + " " + where);
    };
    // Two tests see only the lines gathered here. A new command list on menus or widgets has to be
    // added below as well, or its lines go unchecked.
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

TEST_F(ShippedMenuFilesTest, EveryShippedMenuReadsCleanlyAndRunsOnlyMenuCommands)
{
    {
        ShippedProgram& program = *shipped;
        ASSERT_NE(gCommandSystem, nullptr);

        // A reading of our own, so that every line it logs is ours to see.
        UISystem* running = gUISystem;
        auto own = std::make_unique<UISystem>();
        // Until the running system is put back, the checks are all EXPECT: an ASSERT would leave
        // the test at once, destroy own and leave gUISystem pointing at it.
        gUISystem = own.get();
        // The log already holds what the program wrote while starting. If that was 120 lines, the
        // loop below begins at index 120 and judges only what this reading adds.
        const size_t before = program.log->size();
        own->loadMenus(false);
        const LogCapture::Lines lines = program.log->lines();
        for (size_t at = before; at < lines.size(); ++at) {
            const String& text = lines[at].second;
            // The first three phrases are matched whole. The last case needs both words somewhere
            // in the line, each with its blanks, so "Unknown font name x" counts while "Unknown
            // font x" does not.
            const bool unknown =
                text.find("Unknown widget parm") != String::npos ||
                text.find("Unknown menu parm") != String::npos ||
                text.find("Unknown menu type") != String::npos ||
                (text.find("Unknown ") != String::npos && text.find(" name ") != String::npos);
            EXPECT_FALSE(unknown) << text;
        }

        for (const UIMenu* menu : own->registry.getMenus())
            for (const auto& entry : commandLines(*menu)) {
                // Only the first word of the line is read, as the command's name; the arguments
                // play no part in this test.
                Tokenizer tokens;
                tokens.setBuffer(entry.first.data(), static_cast<int>(entry.first.size()), false);
                String name;
                // A line without any word is skipped. So is menuCommand, whose following word is
                // not looked up in the command system.
                if (!tokens.readToken(name, false) || name == "menuCommand")
                    continue;
                // The lookup depends on the commands the started program has registered, which is
                // why the fixture runs a whole program and not just a UISystem.
                const CommandInfo* info = gCommandSystem->findCommand(name);
                EXPECT_NE(info, nullptr) << entry.second << ": " << entry.first;
                if (info) {
                    // Only this one bit has to be set; a command may carry other flags beside it.
                    EXPECT_NE(info->flags & CommandInterface, 0u) << entry.second << ": " << entry.first;
                }
            }
        // The running system must be back in gUISystem before the test returns, since TearDown
        // then ends the program that started with it.
        own.reset();
        gUISystem = running;
    }
}

// The game opens a help topic's page by showing it, its button by pushing
// it: the page's Close button closes it either way.
TEST_F(ShippedMenuFilesTest, AHelpTopicsCloseButtonClosesThePageHoweverItOpened)
{
    {
        ASSERT_NE(gUISystem, nullptr);
        UIMenu* page = gUISystem->findMenu("helpTopic");
        ASSERT_NE(page, nullptr);
        UIWidget* close = page->findWidget("Close");
        ASSERT_NE(close, nullptr);
        // Both rounds use the same page of the running program, so the second starts from a closed
        // page only if the first round's button closed it.
        for (const char* opening : {"showMenu helpTopic", "pushMenu helpTopic"}) {
            gUISystem->executeCommand(opening);
            // Either flag counts as open. Without this check, a page that did not open would pass
            // the two checks below.
            ASSERT_TRUE(page->visible || page->onStack) << opening;
            // The button's command list is run directly, so the test covers what the menu file
            // says and not the mouse handling.
            gUISystem->executeCommandList(close->settings.commands);
            EXPECT_FALSE(page->visible) << opening;
            EXPECT_FALSE(page->onStack) << opening;
        }
    }
}

// The menus the program opens by name, grouped by what opens them. A name
// missing from the pack opens nothing: the click or the event is lost.
struct OpenedMenu {
    const char* name;
    // Used only in the failure message, to tell what would stop working.
    const char* openedBy;
};

// The table is kept by hand: a menu newly opened by name needs a row here, or its absence from the
// pack goes unnoticed. For the numbered bags only the two ends are listed.
const OpenedMenu openedMenus[] = {
    // Hailing or touching an entity.
    {"PlayerDead", "the own ship lost"},
    {"NpcMenu", "a townsman of no covenant"},
    {"NpcSharedAdventureMenu", "another covenant's crew on a shared adventure"},
    {"NpcInPartyMenu", "own crew in the party"},
    {"NpcInCovenantMenu", "own crew at home"},
    {"NpcDismissConfirm", "a dismissal from the crew menus"},
    {"Stash", "a stash"},
    {"Bookshelf", "a bookshelf"},
    {"NpcList", "the crew roster"},
    {"GateList", "the main gate"},
    {"NpcEquipment", "what own crew or a townsman carries"},
    {"NpcEquipmentFull", "what someone carries who takes nothing more"},
    {"NpcEquipmentOnly", "what another covenant's crew carries"},
    {"House", "the own covenant's house"},
    {"HouseEnemy", "another covenant's house"},
    {"Buy-sell", "a trader"},
    {"VendorMenu", "a trader who talks"},
    {"VendorMenuWithQuests", "a trader who talks and has work"},
    {"BagControl", "a trader"},
    {"GetQuest", "a mission giver"},
    {"QuestNpcMenu", "a mission giver who talks"},
    {"NpcPotentialRecruitMenu", "someone who would sign on"},
    {"QuestQuestion", "a mission that asks a question"},
    {"SolveQuest", "a finished mission"},
    {"NpcRescueMenu", "someone waiting for a rescue"},
    {"NpcDeliveryMenu", "someone a package is for"},
    {"ColonizePlanetMenu", "a planet for settlers"},
    {"NpcGiveDeliveryMenu", "someone with a package to send"},
    {"NpcEscortMenu", "someone who asks for an escort"},
    // A covenant's agent and the relations screen.
    {"OrderBomb", "an agent's bomb order"},
    {"HireSpy", "an agent's spies"},
    {"Rumor", "rumours at a planet"},
    {"RelationsRumor", "rumours from the relations screen"},
    {"DeclineQuestConfirm", "abandoning a mission"},
    {"AlliedVictory", "an allied victory offered"},
    {"ConfirmWin", "a victory to confirm"},
    {"ChooseGoldAmount", "money put into an offer"},
    {"ChooseInfluenceAmount", "influence put into an offer"},
    {"ChooseCrystalsAmount", "crystals put into an offer"},
    {"ChooseOtherCovenant", "an agreement naming a covenant"},
    {"TradeItems", "a trade between two captains"},
    // The hold's bags and the stash's.
    {"bag0", "the hold's first bag"},
    {"bag3", "the hold's last bag"},
    {"stashBag0", "the stash's first bag"},
    {"stashBag7", "the stash's last bag"},
    // Opening, joining and the end of a game.
    {"Main", "the opening screen"},
    {"Help", "the opening screen"},
    {"HelpTop", "the help bar"},
    {"HelpBottom", "the help bar"},
    {"HelpSystem", "a help request"},
    {"helpTopic", "a help topic"},
    {"Multiplayer", "the multiplayer screen"},
    {"MultInternet", "the internet page"},
    {"WaitingForMasterServer", "the internet lobby's wait"},
    {"WaitingForServer", "a join's wait"},
    {"MultUserMessage", "a message from the connection"},
    {"LoseGame", "a lost game"},
    {"WinGame", "a won game"},
    {"WorldMap", "the world map"},
};

// Stricter than the first test about the log: here the level decides and not the wording, so any
// warning raised while the menus load fails it.
TEST_F(ShippedMenuFilesTest, EveryMenuTheProgramOpensByNameIsShippedAndReadsWithoutAWarning)
{
    {
        ShippedProgram& program = *shipped;

        UISystem* running = gUISystem;
        auto own = std::make_unique<UISystem>();
        gUISystem = own.get();
        const size_t before = program.log->size();
        own->loadMenus(false);
        const LogCapture::Lines lines = program.log->lines();
        // A line at exactly LogWarningLevel fails too; only lower levels pass.
        for (size_t at = before; at < lines.size(); ++at)
            EXPECT_LT(lines[at].first, LogWarningLevel) << lines[at].second;
        // The names are looked up in the system just loaded, so this has to come before own is
        // reset.
        for (const OpenedMenu& opened : openedMenus)
            EXPECT_NE(own->findMenu(opened.name), nullptr) << opened.name << " (" << opened.openedBy << ")";
        own.reset();
        gUISystem = running;
    }
}

// A dialog that its own button cannot close holds the player until the
// interaction ends some other way.
TEST_F(ShippedMenuFilesTest, ADialogsOwnButtonClosesIt)
{
    // The button is named for each dialog because it is not the same everywhere: a confirmation is
    // left by No, the choosing dialogs by Cancel.
    const struct {
        const char* menu;
        const char* button;
    } dialogs[] = {
        {"NpcMenu", "Close"},
        {"NpcSharedAdventureMenu", "Close"},
        {"NpcInPartyMenu", "Close"},
        {"NpcInCovenantMenu", "Close"},
        {"NpcDismissConfirm", "No"},
        {"NpcPotentialRecruitMenu", "Close"},
        {"NpcList", "Close"},
        {"GateList", "Close"},
        {"NpcEquipment", "Close"},
        {"NpcEquipmentFull", "Close"},
        {"NpcEquipmentOnly", "Close"},
        {"House", "Close"},
        {"HouseEnemy", "Close"},
        {"NpcRescueMenu", "Close"},
        {"NpcDeliveryMenu", "Close"},
        {"ColonizePlanetMenu", "Close"},
        {"NpcGiveDeliveryMenu", "Close"},
        {"NpcEscortMenu", "Close"},
        {"VendorMenu", "Close"},
        {"VendorMenuWithQuests", "Close"},
        {"OrderBomb", "Close"},
        {"HireSpy", "Close"},
        {"Rumor", "Close"},
        {"RelationsRumor", "Close"},
        {"ChooseGoldAmount", "Cancel"},
        {"ChooseInfluenceAmount", "Cancel"},
        {"ChooseCrystalsAmount", "Cancel"},
        {"ChooseOtherCovenant", "Cancel"},
        {"TradeItems", "Close"},
    };
    {
        ASSERT_NE(gUISystem, nullptr);
        for (const auto& dialog : dialogs) {
            UIMenu* menu = gUISystem->findMenu(dialog.menu);
            // A missing menu or button ends the whole test, so the dialogs after it in the table
            // are not tried in that run.
            ASSERT_NE(menu, nullptr) << dialog.menu;
            UIWidget* button = menu->findWidget(dialog.button);
            ASSERT_NE(button, nullptr) << dialog.menu << " " << dialog.button;
            // The blank at the end of each word separates it from the menu's name, as in "showMenu
            // NpcMenu".
            for (const char* opening : {"showMenu ", "pushMenu "}) {
                gUISystem->executeCommand(String(opening) + dialog.menu);
                ASSERT_TRUE(menu->visible || menu->onStack) << opening << dialog.menu;
                gUISystem->executeCommandList(button->settings.commands);
                // Both flags must be clear, which also gives the pushMenu round a closed dialog to
                // start from.
                EXPECT_FALSE(menu->visible || menu->onStack) << opening << dialog.menu;
            }
        }
    }
}

// A menu line passed on to the server must name a command the server runs,
// with the arguments it needs: the server drops any other line unseen.
TEST_F(ShippedMenuFilesTest, EveryLineAMenuPassesToTheServerNamesAServerCommandWithItsArguments)
{
    {
        ASSERT_NE(gUISystem, nullptr);
        // Counts the lines that really were checked, so that the test cannot pass by finding none.
        int seen = 0;
        for (const UIMenu* menu : gUISystem->registry.getMenus())
            for (const auto& entry : commandLines(*menu)) {
                String name;
                CommandArgs args;
                // The name is split off from the arguments: "serverCommand foo 3" gives the name
                // serverCommand and the arguments foo and 3, so args[0] is the command meant for
                // the server.
                gCommandSystem->parseCommandLine(entry.first, name, args);
                // compareNoCase gives 0 for equal names, whatever their case. A serverCommand with
                // nothing after it is skipped and not counted.
                if (name.compareNoCase("serverCommand") != 0 || args.empty())
                    continue;
                ++seen;
                const CommandInfo* info = gCommandSystem->findCommand(args[0]);
                EXPECT_NE(info, nullptr) << entry.second << ": " << entry.first;
                if (!info)
                    continue;
                // Being registered is not enough: a command may exist without a server callback,
                // and the server would then have nothing to run.
                EXPECT_TRUE(static_cast<bool>(info->serverCallback)) << entry.second << ": " << entry.first;
                // Such a command does not have its arguments counted against argTypes, so there
                // are no bounds to check.
                if (info->flags & CommandUncheckedArgs)
                    continue;
                // Lower-case letters are required, capitals optional.
                size_t required = 0;
                // With argTypes "abC" two letters are lower-case, so two or three arguments pass,
                // while one or four fail. The cast is needed because islower is undefined for
                // negative char values.
                for (char letter : info->argTypes)
                    required += std::islower(static_cast<unsigned char>(letter)) ? 1 : 0;
                // The server command's own name is not an argument. The subtraction cannot wrap,
                // because empty args were skipped above.
                const size_t given = args.size() - 1;
                EXPECT_GE(given, required) << entry.second << ": " << entry.first;
                EXPECT_LE(given, info->argTypes.size()) << entry.second << ": " << entry.first;
            }
        EXPECT_GT(seen, 0);
    }
}

} // namespace shippedmenufilestest
