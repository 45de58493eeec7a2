// The new-world menu's lists and commands, on the shipped rules and texts
// with two adventures of their own: the adventure lists, the covenant
// count, the fixed choices and their texts, the persistent worlds of the
// user's folder, the defaults, and the new-world line the server is sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../support/AssetTestSystems.h"
#include "../support/PackOverlay.h"
#include "../support/RecordingClientHooks.h"
#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"
#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/game/GameClient.h"
#include "client/game/NewWorldScreen.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"

namespace new_world_screen_test {

namespace {

// Neither adventure is official, and they differ only in Unlocks. The locked one should appear in
// the unfiltered list and drop out wherever adventures that must be unlocked are left out.
const char* const testAdventures = R"(
NwUserAdventure   { Type Adventure  Name NwUserAdventureName  OfficialAdventure 0 }
NwLockedAdventure { Type Adventure  Name NwLockedAdventureName  OfficialAdventure 0  Unlocks 1 }
)";

// The engine is declared before the game, so it outlives it. SetUp builds the client only once the
// rules, texts and variables are running, and TearDown releases it while they still are.
class NewWorldScreenTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The two adventures are put into a pack of their own under the Adventure type. An empty
        // name means the pack was not made, so the test stops before the engine starts on it.
        const String pack = packWithDatabaseFile("newworld", "NewWorldTest.gdb", "Adventure", testAdventures);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Localization | TestSystem::Commands |
                                     TestSystem::UserVars | TestSystem::FileSystem | TestSystem::Log,
                                 pack));
        game = std::make_unique<GameClient>();
    }
    void TearDown() override { game.reset(); }

    void set(const char* name, const String& value) { gUserVarSystem->setVar(name, value); }
    String get(const char* name) const { return gUserVarSystem->getStringVar(name); }
    // Reduces each Info to its shown text and its value, so whole lists compare in one EXPECT_EQ
    // that also pins the order. The other Info fields are not covered here; the fixed-choices test
    // looks at them.
    static std::vector<std::pair<String, String>> entries(const std::vector<Info>& list)
    {
        std::vector<std::pair<String, String>> out;
        for (const Info& info : list)
            out.emplace_back(info.text, info.value);
        return out;
    }
    // Creates the folder on demand, so it can be called once per file; create_directories accepts
    // a folder that already exists. The content is a mere filler, as the expectations depend on
    // file names alone.
    void makeWorldFile(const std::string& name)
    {
        std::filesystem::create_directories((engine.userFolder() + "/chars").c_str());
        std::ofstream((engine.userFolder() + "/chars/" + name).c_str()) << "x";
    }

    TestEngine engine;
    std::unique_ptr<GameClient> game;
};

using Entries = std::vector<std::pair<String, String>>;

TEST_F(NewWorldScreenTest, AdventureListsByOfficialAndUnlock)
{
    std::vector<Info> all;
    game_client_commands::getWorldNames(all);
    EXPECT_EQ(entries(all), (Entries{{"$$WorldDefaultName$$", "World"},
                                     {"$$WorldOpeningScreenName$$", "WorldOpeningScreen"},
                                     {"NwUserAdventureName", "NwUserAdventure"},
                                     {"NwLockedAdventureName", "NwLockedAdventure"}}));
    // No profile is current: nothing that must be unlocked, and only
    // adventures that are not official.
    std::vector<Info> user;
    game_client_commands::getUserWorldNames(user);
    // World is missing because it is official, NwLockedAdventure because it must be unlocked. The
    // opening screen stays, so it counts as an adventure that is not official.
    EXPECT_EQ(entries(user), (Entries{{"$$WorldOpeningScreenName$$", "WorldOpeningScreen"},
                                      {"NwUserAdventureName", "NwUserAdventure"}}));
    std::vector<Info> official;
    // Asking for the official ones gives the other side of the split: World alone, without the
    // three that are not official.
    game->listAdventureNames(official, true, false, false);
    EXPECT_EQ(entries(official), (Entries{{"$$WorldDefaultName$$", "World"}}));
}

TEST_F(NewWorldScreenTest, CovenantCountsFromTheRules)
{
    struct Case {
        int least;
        int most;
        Entries expected;
    };
    // The bounds are inclusive and the random entry with value 0 comes first: 3 to 5 gives random,
    // 3, 4, 5. Equal bounds give a single count, and reversed bounds such as 8 to 3 leave only the
    // random entry rather than failing.
    const Case cases[] = {
        {3,
         5,
         {{"$$NumCovenantsRandom$$", "0"},
          {"3 $$NumCovenantsCovenants$$", "3"},
          {"4 $$NumCovenantsCovenants$$", "4"},
          {"5 $$NumCovenantsCovenants$$", "5"}}},
        {6, 6, {{"$$NumCovenantsRandom$$", "0"}, {"6 $$NumCovenantsCovenants$$", "6"}}},
        {8, 3, {{"$$NumCovenantsRandom$$", "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.least << " to " << c.most);
        // The bounds are changed in the shared rules, which the command reads when it is called,
        // so both overrides must be in place before the list is built.
        ScopedValue<int> least(gGameRules->minAiCovenants, c.least);
        ScopedValue<int> most(gGameRules->maxAiCovenants, c.most);
        std::vector<Info> list;
        game_client_commands::getNumCovenantOptions(list);
        EXPECT_EQ(entries(list), c.expected);
    }
}

TEST_F(NewWorldScreenTest, FixedChoicesAndTheTextsTheyShow)
{
    struct Case {
        const char* what;
        // The sources share one signature, filling a list they are handed, so a plain function
        // pointer lets one loop check them.
        void (*source)(std::vector<Info>&);
        std::pair<String, String> first;
        std::pair<String, String> last;
        // Only the two ends and the length are pinned. Entries in between are covered by the key
        // check below, so a swap in the middle of a list would not be noticed here.
        size_t count;
    };
    // The covenant row depends on the shipped rules, not on fixed entries: seven entries ending in
    // 8 are the random one plus the counts 3 to 8. Changing the shipped bounds changes this row
    // too.
    const Case cases[] = {
        {"pace",
         game_client_commands::getAvailablePaceWorldModifiers,
         {"$$WorldModifierVerySlowPace$$", "0"},
         {"$$WorldModifierVeryFastPace$$", "4"},
         5},
        {"crew pace",
         game_client_commands::getAvailableNpcPaceWorldModifiers,
         {"$$WorldModifierSlowNpcPace$$", "0"},
         {"$$WorldModifierFastNpcPace$$", "2"},
         3},
        // The first size shares the covenant count's "random" label.
        {"size",
         game_client_commands::getAvailableWorldSizes,
         {"$$NumCovenantsRandom$$", "0"},
         {"$$WorldModifierSizeHuge$$", "5"},
         6},
        {"time",
         game_client_commands::getAvailableWorldTimes,
         {"$$WorldModifierTimeRandom$$", "0"},
         {"$$WorldModifierTimeMostlySettled$$", "3"},
         4},
        {"shape",
         game_client_commands::getAvailableWorldShapes,
         {"$$WorldShapeDisc$$", "Disc"},
         {"$$WorldShapeRandom$$", "Random"},
         15},
        {"leadership",
         game_client_commands::getAvailableLeadershipInvolvement,
         {"$$LeadershipInvolvementMinimal$$", "Minimal"},
         {"$$LeadershipInvolvementRandom$$", "Random"},
         5},
        {"covenants",
         game_client_commands::getNumCovenantOptions,
         {"$$NumCovenantsRandom$$", "0"},
         {"8 $$NumCovenantsCovenants$$", "8"},
         7},
        {"persistent worlds",
         game_client_commands::getPersistentWorldNames,
         {"$$NewPersistentWorld$$", "$$NewPersistentWorld$$"},
         {"$$LastPersistentWorld$$ - Orion", "$$LastPersistentWorld$$"},
         2},
    };
    set("LastPersistentWorldName", "Orion");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Info> list;
        c.source(list);
        const Entries got = entries(list);
        // This has to be an ASSERT: front() and back() on an empty list would be undefined.
        ASSERT_EQ(got.size(), c.count);
        EXPECT_EQ(got.front(), c.first);
        EXPECT_EQ(got.back(), c.last);
        // Every key the list shows has its text in the shipped language.
        for (const Info& info : list) {
            // These lists fill only text and value. Help and second text stay empty, and each
            // entry can be chosen.
            EXPECT_TRUE(info.help.empty() && info.secondText.empty() && info.enabled);
            // Walks the $$key$$ pairs in a text that may have plain words around them. For
            // "$$LastPersistentWorld$$ - Orion" the opening mark is at 0 and the closing one at
            // 21, so the key is the 19 characters from 2, and the search goes on at 23.
            for (size_t at = info.text.find("$$"); at != String::npos;) {
                const size_t end = info.text.find("$$", at + 2);
                // An opening mark without its partner would leave end at npos and make the key
                // length meaningless, so the test stops here.
                ASSERT_NE(end, String::npos) << info.text;
                const String key = info.text.substr(at + 2, end - at - 2);
                EXPECT_TRUE(gLocalizationSystem->hasTranslation(key)) << key;
                // Continuing behind the closing mark keeps it from being taken as the opening of
                // another key. This is also the loop's only step forward.
                at = info.text.find("$$", end + 2);
            }
        }
    }
}

TEST_F(NewWorldScreenTest, PersistentWorldsAreThePlainWorldFilesOfTheUser)
{
    // No "chars" folder yet: the first two entries still stand.
    set("LastPersistentWorldName", "Orion");
    std::vector<Info> none;
    // This call has to come before the first makeWorldFile, which creates the folder whose absence
    // is being tested.
    game_client_commands::getPersistentWorldNames(none);
    EXPECT_EQ(entries(none), (Entries{{"$$NewPersistentWorld$$", "$$NewPersistentWorld$$"},
                                      {"$$LastPersistentWorld$$ - Orion", "$$LastPersistentWorld$$"}}));

    // Only Orion, Vega and Alpha should be listed. The others each break a rule: the name global
    // in either case, a colon in the name, or an extension other than pwl.
    for (const char* file : {"Orion.pwl", "global.pwl", "GLOBAL.pwl", "Vega.pwl", "Alpha.pwl", "Bad:Name.pwl",
                             ":.pwl", "Ada.chr", "notes.txt"})
        makeWorldFile(file);
    // A world file one folder deeper shows that subfolders are not searched, and that the folder
    // Deep itself gives no entry.
    std::filesystem::create_directories((engine.userFolder() + "/chars/Deep").c_str());
    std::ofstream((engine.userFolder() + "/chars/Deep/Hidden.pwl").c_str()) << "x";

    struct Case {
        const char* last;
        Entries firstEntries;
        // A set, because the order of the older worlds is not part of what is promised; only the
        // leading entries have a fixed place.
        std::set<std::pair<String, String>> older;
    };
    // The last world "orion" matches the file Orion.pwl without regard to case, so Orion is not
    // offered again as an older world. With no last world its entry disappears and Orion joins the
    // older ones, which makes four entries in both cases.
    const Case cases[] = {
        {"orion",
         {{"$$NewPersistentWorld$$", "$$NewPersistentWorld$$"},
          {"$$LastPersistentWorld$$ - orion", "$$LastPersistentWorld$$"}},
         {{"$$OldPersistentWorld$$ - Vega", "Vega"}, {"$$OldPersistentWorld$$ - Alpha", "Alpha"}}},
        {"",
         {{"$$NewPersistentWorld$$", "$$NewPersistentWorld$$"}},
         {{"$$OldPersistentWorld$$ - Vega", "Vega"},
          {"$$OldPersistentWorld$$ - Alpha", "Alpha"},
          {"$$OldPersistentWorld$$ - Orion", "Orion"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        set("LastPersistentWorldName", c.last);
        std::vector<Info> list;
        game_client_commands::getPersistentWorldNames(list);
        const Entries got = entries(list);
        // Guards the iterator arithmetic below, which would run past the end of a shorter list.
        ASSERT_GE(got.size(), c.firstEntries.size());
        EXPECT_EQ(Entries(got.begin(), got.begin() + static_cast<long>(c.firstEntries.size())),
                  c.firstEntries);
        const std::set<std::pair<String, String>> older(
            got.begin() + static_cast<long>(c.firstEntries.size()), got.end());
        EXPECT_EQ(older, c.older);
        // Building the set swallowed duplicates, so only the length of the raw list can show a
        // world that was listed twice.
        EXPECT_EQ(got.size(), c.firstEntries.size() + c.older.size()) << "each world once";
    }
}

TEST_F(NewWorldScreenTest, Defaults)
{
    struct Case {
        int monsterLevel;
        const char* difficulty;
    };
    // The values sit on both sides of each step: Normal up to 24, Champion from 25, Elite from 50,
    // Legendary from 75. Negative levels stay Normal and there is no upper limit among the tested
    // values.
    const Case cases[] = {{-3, "Normal"}, {24, "Normal"}, {25, "Champion"},  {49, "Champion"},
                          {50, "Elite"},  {74, "Elite"},  {75, "Legendary"}, {300, "Legendary"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.monsterLevel);
        gUserVarSystem->setIntVar("MonsterStartingLevel", c.monsterLevel);
        game_client_commands::ChooseWorldDifficultyLevelDefault({});
        EXPECT_EQ(get("WorldDifficultyLevel"), c.difficulty);
    }

    set("LastPersistentWorldName", "Orion");
    game_client_commands::ChoosePersistentWorldDefault({});
    // The default is the marker that the list carries as the value of its "last world" entry, not
    // the name Orion, so it selects that entry.
    EXPECT_EQ(get("PersistentWorldName"), "$$LastPersistentWorld$$");
    set("LastPersistentWorldName", "");
    game_client_commands::ChoosePersistentWorldDefault({});
    // Without a last world that entry is not in the list, so the default falls back to the entry
    // for a new one.
    EXPECT_EQ(get("PersistentWorldName"), "$$NewPersistentWorld$$");
}

TEST_F(NewWorldScreenTest, StartNewWorldQueuesOneLineTheServerReadsBack)
{
    // The hooks outlive the client, which lets its player go through them.
    RecordingClientHooks hooks;
    Client client;
    client.setHooks(&hooks);
    // Declared after the client, so it ends first and gClient does not hold this client's address
    // beyond the client's life.
    ScopedValue<Client*> ownClient(gClient, &client);

    struct Case {
        const char* worldName;
        const char* worldDifficulty;
        const char* line;
        const char* sentWorld;
    };
    // An empty world name is sent as World, and a name with a space is quoted. The row with the
    // empty difficulty also fixes the order: the covenants' difficulty comes before the world's.
    const Case cases[] = {
        {"", "Normal", "NewWorld 1 Normal Normal 6 1 World", "World"},
        {"Deep Space", "Normal", "NewWorld 1 Normal Normal 6 1 \"Deep Space\"", "Deep Space"},
        // An empty choice stays an argument of its own.
        {"Valley", "", "NewWorld 1 Normal \"\" 6 1 Valley", "Valley"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        set("WorldName", c.worldName);
        gUserVarSystem->setIntVar("CovenantStartingLevel", 1);
        set("CovenantDifficultyLevel", "Normal");
        set("WorldDifficultyLevel", c.worldDifficulty);
        gUserVarSystem->setIntVar("NumCovenants", 6);
        gUserVarSystem->setIntVar("MonsterStartingLevel", 1);
        // Set to true beforehand, so that finding it false afterwards proves the command cleared
        // it.
        game->gameStarted = true;
        // The client and the hooks are shared by the cases; without clearing, the checks for
        // exactly one queued line and one busy call would fail from the second case on.
        client.commandQueue.clear();
        hooks.busy.clear();

        game_client_commands::startNewWorld({});

        EXPECT_FALSE(game->gameStarted) << "the new world's first snapshot sets the game up again";
        EXPECT_EQ(hooks.busy, std::vector<bool>({true}));
        ASSERT_EQ(client.commandQueue.size(), 1u);
        EXPECT_EQ(client.commandQueue[0].command, c.line);
        String name;
        CommandArgs args;
        // Parsing goes through the same command system that splits command lines, so quoting and
        // splitting are tested against each other. The command name is kept apart, which leaves
        // six arguments; if the empty difficulty were dropped there would be five, and the world
        // would slip from index 5 to 4.
        gCommandSystem->parseCommandLine(client.commandQueue[0].command, name, args);
        EXPECT_EQ(name, "NewWorld");
        ASSERT_EQ(args.size(), 6u);
        EXPECT_EQ(args[2], c.worldDifficulty);
        EXPECT_EQ(args[5], c.sentWorld);
    }
}

} // namespace

} // namespace new_world_screen_test
