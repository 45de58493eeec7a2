// The client's console commands as menus, the platform and the server run
// them: lines for the server, the server browser and joining by address,
// web pages (against a recording opener: no test starts a browser), the
// preview player's skill-tree choice, and which lines a server may send.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"
#include "ConnectionTestWorld.h"
#include "client/Client.h"
#include "client/game/GameClientCommands.h"
#include "core/CommandSystem.h"
#include "core/Stats.h"
#include "core/UserVarSystem.h"
#include "platform/WebPageOpener.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/SkillTree.h"
#include "rules/StatNames.h"

namespace {

// Takes the browser's place: it keeps the addresses in call order and reports success, so a
// command runs its course as if a page had opened.
class RecordingOpener : public WebPageOpener {
  public:
    bool openWebPage(const String& address) override
    {
        opened.push_back(address);
        return true;
    }
    std::vector<String> opened;
};

// ---- Lines, the server browser and joining ----

class ClientCommandsTest : public ::testing::Test {
  protected:
    // The world keeps ownership of the client; the fixture only borrows a plain pointer to it,
    // valid as long as w lives.
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a null
        // client.
        ASSERT_TRUE(w.make());
        w.useCapturingTransport();
        client = w.client.get();
    }

    // A line that refuses its input still has to count as executed, so tests see a refusal in the
    // state left behind, not here. The ASSERT leaves just this helper; the calling test carries
    // on.
    void run(const String& line) { ASSERT_TRUE(gCommandSystem->execute(line, true)) << line; }
    String var(const char* name) { return gUserVarSystem->getStringVar(name); }
    // Two servers found by a search.
    void listTwoServers()
    {
        // The list tests therefore begin with a started client, unlike the tests that join by
        // address.
        ASSERT_TRUE(client->startClient(true));
        client->addAvailableServer(first, first, "First", 1, 4, false, -1, -1);
        client->addAvailableServer(second, second, "Second", 2, 4, true, -1, -1);
        // The rows keep the order of adding: index 0 is first and index 1 is second. The join
        // tests rely on this.
        ASSERT_EQ(client->servers.size(), 2u);
    }

    ConnectionTestWorld w;
    Client* client = nullptr;
    // The two servers share a port and differ in host, so comparing addresses tells which one was
    // chosen.
    const NetAddress first = testAddress("127.0.0.2", NetworkSystem::serverPort);
    const NetAddress second = testAddress("127.0.0.3", NetworkSystem::serverPort);
};

// The command name is dropped and the remaining arguments are joined again with single spaces.
// Quotes come back around an argument that holds a space, or the server would split it in two.
TEST_F(ClientCommandsTest, ServerCommandQueuesItsArgumentsAsOneLine)
{
    struct Case {
        const char* line;
        const char* queued;
    } cases[] = {
        {"serverCommand declareWar 3", "declareWar 3"},
        {"serverCommand ping", "ping"},
        {"serverCommand a 1 2 3 4 5 6 7 8", "a 1 2 3 4 5 6 7 8"},
        // An argument of two words reaches the server as one.
        {"serverCommand say \"two words\"", "say \"two words\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The queue outlives a case; without this the size check below would also count lines from
        // earlier cases.
        client->commandQueue.clear();
        run(c.line);
        ASSERT_EQ(client->commandQueue.size(), 1u);
        EXPECT_EQ(client->commandQueue[0].command, c.queued);
    }
}

// The bare reference must leave the queue empty, and the quoted one must queue its literal text.
// In neither case may the variable's value show up.
TEST_F(ClientCommandsTest, AMenusServerLineNeverSendsASecretVariable)
{
    gUserVarSystem->setVar("secretVariable", "hunter2");
    gUserVarSystem->setSecret("secretVariable", true);
    struct Case {
        const char* line;
        std::vector<String> queued;
    } cases[] = {
        {"serverCommand chat ##secretVariable##", {}},
        // Quoted, the reference is the text itself.
        {"serverCommand chat \"##secretVariable##\"", {"chat \"##secretVariable##\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        client->commandQueue.clear();
        // Calls execute directly because run() neither passes an origin nor tolerates a refused
        // line. The result is left unchecked; the queue decides the test.
        gCommandSystem->execute(c.line, true, CommandOrigin::Interface);
        std::vector<String> queued;
        // Copying the whole queue lets one comparison cover both outcomes, no line and exactly one
        // line.
        for (const auto& entry : client->commandQueue)
            queued.push_back(entry.command);
        EXPECT_EQ(queued, c.queued);
    }
}

TEST_F(ClientCommandsTest, TheServerListShowsEachEntryWithItsIndex)
{
    listTwoServers();
    std::vector<Info> list;
    gCommandSystem->getInfoList("getAvailableServers", list);
    ASSERT_EQ(list.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(list[i].text, client->servers[i].label);
        // The value is the row number as text, "0" then "1", the same form that
        // ServerSelectedIndex takes when a row is joined.
        EXPECT_EQ(list[i].value, formatString("%d", i));
        EXPECT_EQ(list[i].help, "$$ServerInfoHelp$$");
    }
}

// With two rows the valid indexes are 0 and 1, so the loop tries one below, the first past the end
// and one far beyond.
TEST_F(ClientCommandsTest, OnlyAListedIndexSetsOrJoinsTheServer)
{
    listTwoServers();
    // Read after the search is set up, so the comparisons show what the two commands changed and
    // nothing earlier.
    const NetAddress before = client->serverAddress;
    for (const char* index : {"-1", "2", "7"}) {
        SCOPED_TRACE(index);
        w.setVar("ServerSelectedIndex", index);
        run("setServerAddressFromList");
        run("joinServer");
        EXPECT_TRUE(NetworkSystem::addressEquals(client->serverAddress, before));
        EXPECT_EQ(client->getState(), Client::NotConnected);
    }
    w.setVar("ServerSelectedIndex", "1");
    run("setServerAddressFromList");
    EXPECT_TRUE(NetworkSystem::addressEquals(client->serverAddress, second));

    // Reading the sent ids also uses them up. This call discards what went to the server before,
    // so the check after joinServer sees the join message alone.
    w.sentIds(second);
    run("joinServer");
    EXPECT_EQ(client->getState(), Client::Joining);
    EXPECT_EQ(w.sentIds(second), std::vector<int>{MessageJoin});
    EXPECT_EQ(w.hooks.pushed.back(), "WaitingForServer");
    EXPECT_EQ(client->serverTimeout, Client::joiningSilenceSeconds);
}

// Besides malformed text, the verifier refuses host names, trailing text after a good address, and
// the all-zeros and broadcast addresses. The loopback address is allowed.
TEST_F(ClientCommandsTest, AnAddressThatCannotBeJoinedFailsTheVerifierAndSaysWhy)
{
    struct Case {
        const char* text;
        bool usable;
    } cases[] = {
        {"0.0.0.0", false}, {"255.255.255.255", false}, {"", false},        {"voidwake.example", false},
        {"1.2.3", false},   {"127.0.0.1 ; x", false},   {"10.1.2.3", true}, {"127.0.0.1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each case, so an error left by the previous one can't pass for this one's.
        // For a usable address it also shows that the verifier leaves the variable empty.
        w.setVar("LastError", "");
        w.setVar("ServerIPAddress", c.text);
        EXPECT_EQ(gCommandSystem->runVerifyProc("verifyIpAddress"), c.usable);
        EXPECT_EQ(var("LastError"), c.usable ? "" : "$$ErrorBadIpAddress$$");
    }
}

// Joining from the list with no row chosen would join this machine's own
// game port: the join button's verifier refuses it and says why.
TEST_F(ClientCommandsTest, AJoinFromTheListNeedsAChosenRow)
{
    // Index 0 is a valid row once servers are listed. Trying it first on an empty list shows that
    // the check depends on the list's size and not just on the sign.
    w.setVar("ServerSelectedIndex", "0");
    w.setVar("LastError", "");
    EXPECT_FALSE(gCommandSystem->runVerifyProc("verifyServerSelected")) << "an empty list";
    EXPECT_EQ(var("LastError"), "$$ErrorNoServerSelected$$");
    listTwoServers();
    struct Case {
        const char* index;
        // Two rows make 0 and 1 valid; -1 stands for no row and 2 equals the size, the first index
        // past the end.
        bool chosen;
    } cases[] = {{"-1", false}, {"0", true}, {"1", true}, {"2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        w.setVar("LastError", "");
        w.setVar("ServerSelectedIndex", c.index);
        EXPECT_EQ(gCommandSystem->runVerifyProc("verifyServerSelected"), c.chosen);
        EXPECT_EQ(var("LastError"), c.chosen ? "" : "$$ErrorNoServerSelected$$");
    }
}

TEST_F(ClientCommandsTest, TextThatIsNoAddressChangesNothingButTheError)
{
    for (const char* text : {"no address", "0.0.0.0", "300.1.1.1"}) {
        SCOPED_TRACE(text);
        w.setVar("ServerIPAddress", text);
        w.setVar("LastError", "");
        const NetAddress before = client->serverAddress;
        run("setServerAddressFromIPAddress");
        EXPECT_TRUE(NetworkSystem::addressEquals(client->serverAddress, before));
        EXPECT_EQ(var("LastError"), "$$ErrorBadIpAddress$$");

        // Cleared again so that joinServerByIP has to report the error itself and can't pass on
        // the message of the command before it.
        w.setVar("LastError", "");
        run("joinServerByIP");
        EXPECT_FALSE(client->started) << "no socket is opened for it";
        EXPECT_EQ(client->getState(), Client::NotConnected);
        EXPECT_TRUE(w.captured().sent.empty());
        EXPECT_EQ(var("LastError"), "$$ErrorBadIpAddress$$");
    }
}

// The text gives just the host; the port is filled in from NetworkSystem::serverPort.
TEST_F(ClientCommandsTest, AnAddressIsJoinedAtTheServerPort)
{
    const NetAddress server = testAddress("127.0.0.4", NetworkSystem::serverPort);
    w.setVar("ServerIPAddress", "127.0.0.4");
    run("setServerAddressFromIPAddress");
    EXPECT_TRUE(NetworkSystem::addressEquals(client->serverAddress, server));

    // Nothing has started the client yet, so this command must start it as a multiplayer client
    // before it can send the join message.
    run("joinServerByIP");
    EXPECT_TRUE(client->isMultiplayerClient());
    EXPECT_EQ(client->getState(), Client::Joining);
    EXPECT_TRUE(NetworkSystem::addressEquals(client->serverAddress, server));
    EXPECT_EQ(w.sentIds(server), std::vector<int>{MessageJoin});
    EXPECT_EQ(w.hooks.pushed.back(), "WaitingForServer");
    EXPECT_EQ(client->serverTimeout, Client::joiningSilenceSeconds);
}

TEST_F(ClientCommandsTest, FindingLocalServersStartsANetworkClientAndSearches)
{
    // The test transport turns the broadcast into the loopback.
    const NetAddress broadcast = testAddress("127.0.0.1", NetworkSystem::serverPort);
    run("findLocalServers");
    EXPECT_TRUE(client->started);
    EXPECT_TRUE(client->multiplayer);
    EXPECT_EQ(w.sentIds(broadcast), std::vector<int>{MessageFindServer});
    // Already started so: the socket stays, the search goes again.
    const int handle = client->socket.handle;
    run("findLocalServers");
    // An unchanged handle shows that the second search reused the open socket.
    EXPECT_EQ(client->socket.handle, handle);
    // One id and not two, because the earlier sentIds call already took the first search's
    // message.
    EXPECT_EQ(w.sentIds(broadcast), std::vector<int>{MessageFindServer});
}

TEST_F(ClientCommandsTest, AServerLineNamingALocalCommandIsRefused)
{
    RecordingOpener opener;
    // The opener is declared before the ScopedValue, so it is destroyed after it and the global
    // pointer is not left in use past the opener's life.
    ScopedValue<WebPageOpener*> installed(gWebPageOpener, &opener);
    // This address and the home page below would be accepted from a menu, so their refusal here
    // comes from where the line came from, not from bad input.
    w.setVar("ServerIPAddress", "127.0.0.7");
    w.setVar("ServerSelectedIndex", "0");
    w.setVar("HomePage", "www.voidwake.example");
    const char* const lines[] = {
        "openBrowser x",          "startClient 1",
        "visitWebsite HomePage",  "visitWebsiteDirect www.voidwake.example",
        "joinServerByIP",         "joinServer",
        "findLocalServers",       "setServerAddressFromIPAddress",
        "serverCommand kick 1",   "keyPress 1 1 0",
        "buttonPress 0 1 10 10",  "buildFakePlayer",
        "cancelWaitingForServer",
    };
    Array<SavedCommand> commands;
    for (const char* line : lines)
        commands.push_back({line, 1});
    const NetAddress before = client->serverAddress;
    client->readServerCommands(commands);
    // Runs what was put off as well, so a line that was merely postponed instead of refused would
    // show in the checks below.
    client->runDeferredCommands();
    // The checks divide the lines among them: the opener for web pages, the client's state and the
    // sent messages for joining and searching, the queue for serverCommand, and the player for
    // buildFakePlayer.
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_FALSE(client->started);
    EXPECT_EQ(client->getState(), Client::NotConnected);
    EXPECT_TRUE(NetworkSystem::addressEquals(client->serverAddress, before));
    EXPECT_TRUE(client->commandQueue.empty());
    EXPECT_TRUE(w.captured().sent.empty());
    EXPECT_EQ(client->getPlayer(), nullptr);

    // The one line a server sends still runs, with a number for its index.
    client->readServerCommands({{"hnd 3 Sounds/Beep.wav", 2}, {"hnd x Sounds/Other.wav", 2}});
    EXPECT_EQ(client->getHandleName(3), "Sounds/Beep.wav");
    // The second line has "x" for its index. An empty name at 0 shows that it was dropped and not
    // read as index 0.
    EXPECT_EQ(client->getHandleName(0), "");
}

// ---- Web pages and the preview player ----

// A preview player with the character statistics and a class.
class PreviewPlayer : public ClientPlayer {
  public:
    // The statistics need their full size before setClass or a copied profile can write to them.
    PreviewPlayer() { stats.setSize(CharacterStatCount); }
    // The interface hands out a changeable pointer from a const method, hence the cast. It is
    // valid because the players made here are not const objects.
    Stats* getStats() const override { return const_cast<Stats*>(&stats); }
    // Keeps the class purely as a statistic, which the skill-tree tests read back through
    // StatClass.
    void setClass(int classIndex) override { stats.set(StatClass, classIndex); }
    // Records the target without moving anything, so a test can count warps and compare their
    // positions.
    void warpTo(const Position& position) override { warps.push_back(position); }
    Stats stats;
    std::vector<Position> warps;
};

// Makes the client's player a PreviewPlayer, which the unchecked cast in player() depends on.
class PreviewLink : public ClientGameLink {
  public:
    std::unique_ptr<ClientPlayer> makePlayer() override { return std::make_unique<PreviewPlayer>(); }
};

// The "PickSkillTree" menu, when shown, and the current profile.
class MenuHooks : public ClientHooks {
  public:
    bool hasMenu(const String& name) override { return menuExists && name == "PickSkillTree"; }
    // A missing menu gives -1, the same answer as a shown menu with no row chosen, so callers have
    // one value to refuse.
    int getMenuSelection(const String& name) override { return hasMenu(name) ? selection : -1; }
    // A choice for a menu that isn't shown is dropped and the old selection stays.
    void selectMenuItem(const String& name, int index) override
    {
        if (hasMenu(name))
            selection = index;
    }
    const Stats* getCurrentUserStats() override { return profile; }

    bool menuExists = true;
    int selection = -1;
    // Null means that no profile is current. The hooks don't own it, so a test's profile must
    // outlive the commands that read it.
    const Stats* profile = nullptr;
};

class ClientMenuCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            engine.start(TestSystem::Rules | TestSystem::Commands | TestSystem::UserVars | TestSystem::Log,
                         shippedPack()));
        client = std::make_unique<Client>();
        client->registerCommands();
        client->setHooks(&hooks);
        client->setGameLink(&link);
    }

    void run(const String& line) { ASSERT_TRUE(gCommandSystem->execute(line, true)) << line; }
    void setVar(const char* name, const String& value) { gUserVarSystem->setVar(name, value); }
    String var(const char* name) { return gUserVarSystem->getStringVar(name); }
    // Null until buildFakePlayer has run, so tests call that first before looking inside the
    // player.
    PreviewPlayer* player() { return static_cast<PreviewPlayer*>(client->getPlayer()); }
    // The name must exist in the pack, since the result is used without a null check.
    int classIndex(const char* name) { return gGameRules->findCharacterClass(name)->index; }

    TestEngine engine;
    MenuHooks hooks;
    PreviewLink link;
    RecordingOpener opener;
    ScopedValue<WebPageOpener*> installed{gWebPageOpener, &opener};
    // Declared last and so destroyed first, while the hooks, link, opener and engine it was set up
    // with still exist.
    std::unique_ptr<Client> client;
};

TEST_F(ClientMenuCommandsTest, OnlyHttpAndHttpsPagesAreOpened)
{
    struct Case {
        const char* address;
        bool opened;
    } cases[] = {
        {"www.voidwake.example", true},
        {"www.voidwake.example/news?id=3#top", true},
        {"http://www.voidwake.example/", true},
        {"HTTPS://www.voidwake.example/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:help@voidwake.example", false},
        {"smb://host/share", false},
        {"https://", false},
        {"www.voidwake.example\nquit", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const std::vector<String> expected =
            c.opened ? std::vector<String>{c.address} : std::vector<String>{};
        setVar("WebsiteAddress", c.address);
        // The address arrives in two ways: the first line names the variable and the other two
        // have its value put into the line.
        for (const char* line : {"visitWebsite WebsiteAddress", "openBrowser ##WebsiteAddress##",
                                 "visitWebsiteDirect ##WebsiteAddress##"}) {
            // The first letter separates the lines: for the empty address openBrowser is left out,
            // while both visit lines still run and must open nothing.
            if (!*c.address && line[0] != 'v') // an empty argument never reaches the command
                continue;
            SCOPED_TRACE(line);
            opener.opened.clear();
            run(line);
            EXPECT_EQ(opener.opened, expected);
        }
    }
    opener.opened.clear();
    // A variable that doesn't exist is treated like an empty address: the command runs and opens
    // nothing.
    run("visitWebsite NoSuchVariable");
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(ClientMenuCommandsTest, ZoomingInLowersTheZoomValueAndZoomingOutRaisesIt)
{
    const float start = client->getCamera().getZoom(true);
    run("zoomIn");
    EXPECT_FLOAT_EQ(client->getCamera().getZoom(true), start - 0.08f);
    run("zoomOut");
    run("zoomOut");
    // One step in and two out: start - 0.08 + 0.16 = start + 0.08. Measuring from start keeps the
    // test free of the camera's default zoom.
    EXPECT_FLOAT_EQ(client->getCamera().getZoom(true), start + 0.08f);
}

TEST_F(ClientMenuCommandsTest, OnlyAPreviewPlayerTakesTheProfilesStatistics)
{
    Stats profile;
    profile.setSize(CharacterStatCount);
    profile.set(StatLevel, 12);
    profile.set(StatMoney, 345);
    // Without a player the update must do nothing; in particular it must not create one.
    run("updateFakePlayer");
    EXPECT_EQ(client->getPlayer(), nullptr);

    run("buildFakePlayer");
    run("updateFakePlayer");
    EXPECT_EQ(player()->stats.get(StatLevel), 0) << "no profile is current";
    hooks.profile = &profile;
    run("updateFakePlayer");
    EXPECT_EQ(player()->stats.get(StatLevel), 12);
    EXPECT_EQ(player()->stats.get(StatMoney), 345);

    // This flag is what marks a preview. Once it is cleared the same player counts as a real
    // character, so level 12 stays although the profile now says 40, and deleteFakePlayer leaves
    // the player in place.
    player()->savingDisabled = false;
    profile.set(StatLevel, 40);
    run("updateFakePlayer");
    EXPECT_EQ(player()->stats.get(StatLevel), 12);
    run("deleteFakePlayer");
    EXPECT_NE(client->getPlayer(), nullptr) << "a real character stays";
}

// Until the player confirms a warp, the server takes no position from its
// client: the ship goes there and the confirmation is queued.
TEST_F(ClientMenuCommandsTest, AWarpFromTheServerMovesThePlayerAndIsConfirmed)
{
    // registerGameClientCommands takes no client, so gClient has to point to this one for the warp
    // to reach it.
    ScopedValue<Client*> own(gClient, client.get());
    registerGameClientCommands();
    client->readServerCommands({{"warp 0 112.0 112.0", 1}});
    EXPECT_TRUE(client->commandQueue.empty()) << "no player, nothing to confirm";

    run("buildFakePlayer");
    // The numbers are level, x and y, and the confirmation writes the position with one decimal:
    // "112 96" becomes "112.0 96.0". Ignored are words in place of numbers, a negative level, and
    // 1e39, which is more than a 32-bit float can hold.
    struct Case {
        const char* line;
        const char* confirmation; // null: ignored
    } cases[] = {
        {"warp 3 10.3 -4.0", "warpConfirm 3 10.3 -4.0"},
        {"warp 0 112 96", "warpConfirm 0 112.0 96.0"},
        {"warp x 1 2", nullptr},
        {"warp 0 1 y", nullptr},
        {"warp 0 1e39 2", nullptr},
        {"warp -2 1 2", nullptr},
    };
    // Starts after the 1 used above and rises with each line, so no two batches carry the same
    // number.
    int frame = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        client->commandQueue.clear();
        player()->warps.clear();
        client->readServerCommands({{c.line, frame++}});
        if (!c.confirmation) {
            EXPECT_TRUE(client->commandQueue.empty());
            EXPECT_TRUE(player()->warps.empty());
            continue;
        }
        ASSERT_EQ(client->commandQueue.size(), 1u);
        EXPECT_EQ(client->commandQueue[0].command, c.confirmation);
        ASSERT_EQ(player()->warps.size(), 1u);
        // Rebuilds the confirmation from the recorded warp, so one text checks both the reply to
        // the server and where the player was sent.
        EXPECT_EQ(formatString("warpConfirm %d %.1f %.1f", player()->warps[0].level, player()->warps[0].x,
                               player()->warps[0].y),
                  c.confirmation);
    }
}

// The choice goes through two variables: HybridTreeChoice holds the name of another variable, here
// HybridTree1, and that one receives the tree's name.
TEST_F(ClientMenuCommandsTest, TheChosenTreeIsSavedUnderTheNamedVariable)
{
    const CharacterClass* engineer = gGameRules->findCharacterClass("ClassEngineer");
    ASSERT_GE(engineer->skillTrees.size(), 2u);
    setVar("HybridTreeChoice", "HybridTree1");
    setVar("HybridTree1", "unchanged");
    run("setPlayerChosenHybridTree");
    EXPECT_EQ(var("HybridTree1"), "unchanged") << "no player";

    run("buildFakePlayer");
    run("setFakePlayerClass ClassEngineer");
    // The two nearest indexes outside the list: -1, as when no row is chosen, and the size itself,
    // one past the last tree.
    for (int outside : {-1, static_cast<int>(engineer->skillTrees.size())}) {
        hooks.selection = outside;
        run("setPlayerChosenHybridTree");
        EXPECT_EQ(var("HybridTree1"), "unchanged") << outside;
    }
    // Row 1 is valid, so with the menu hidden the missing menu alone can explain that nothing is
    // saved.
    hooks.selection = 1;
    hooks.menuExists = false;
    run("setPlayerChosenHybridTree");
    EXPECT_EQ(var("HybridTree1"), "unchanged") << "no menu";
    hooks.menuExists = true;
    run("setPlayerChosenHybridTree");
    EXPECT_EQ(var("HybridTree1"), engineer->skillTrees[1]->getName());
}

// The reverse of saving: the stored tree name leads to the class that has that tree, and the
// tree's place in that class becomes the selected row.
TEST_F(ClientMenuCommandsTest, TheSavedTreePicksItsClassOrTheFallbackClass)
{
    const CharacterClass* engineer = gGameRules->findCharacterClass("ClassEngineer");
    ASSERT_GE(engineer->skillTrees.size(), 3u);
    run("buildFakePlayer");
    setVar("HybridTreeChoice", "HybridTree2");

    setVar("HybridTree2", engineer->skillTrees[2]->getName());
    // The variable already names a good tree, so this shows that without the menu the saved choice
    // is not applied.
    hooks.menuExists = false;
    run("setDefaultPlayerChosenHybridTree");
    EXPECT_EQ(player()->stats.get(StatClass), classIndex("ClassFake")) << "no menu";

    hooks.menuExists = true;
    run("setDefaultPlayerChosenHybridTree");
    EXPECT_EQ(player()->stats.get(StatClass), engineer->index);
    EXPECT_EQ(var("FakePlayerClass"), "ClassEngineer");
    EXPECT_EQ(hooks.selection, 2);

    for (const char* saved : {"NoSuchTree", ""}) {
        SCOPED_TRACE(saved);
        // The previous pass leaves the selection at 0. Setting it to 2 again makes the command
        // itself responsible for the 0 expected below.
        hooks.selection = 2;
        setVar("HybridTree2", saved);
        run("setDefaultPlayerChosenHybridTree");
        // The pack has no "ClassWarrior": its first class with skill trees.
        EXPECT_EQ(var("FakePlayerClass"), "ClassFighterPilot");
        EXPECT_EQ(player()->stats.get(StatClass), gGameRules->getCharacterClassIndex("ClassFighterPilot"));
        EXPECT_EQ(hooks.selection, 0);
    }
}

} // namespace
