// The client side of quests as the player meets them: the enemy search
// (the request, and the server's answer turned into a waypoint), the
// waypoint colours of a level, a level's list of available quests, the
// town's threats, the most urgent leadership quest, the description's
// leading-covenant line, and each quest copy's announcements of
// completion, failure and progress.
#include <gtest/gtest.h>

#include <functional>

#include "../support/LogCapture.h"
#include "ClientWorldQueryWorld.h"
#include "client/game/QuestSearchCommands.h"
#include "core/Time.h"

namespace quest_screens_test {

using client_world_query::ClientWorldQueryWorld;
namespace commands = game_client_commands;

// The tests call the client's commands, the game's queries and the quests' own think(), then look
// at what comes out: command lines queued for the server, waypoints of the player, returned texts
// and messages shown through the hooks. Quests come from addQuest and share the definition at
// index 0, so a flag changed there applies to all of them at once. SetUp therefore overrides its
// flags and time limit with neutral values, and single tests switch on what they need. Queues and
// shown messages pile up within a test unless it clears them.
class QuestScreensTest : public ::testing::Test, protected ClientWorldQueryWorld {
  protected:
    void SetUp() override
    {
        const char* why = make();
        ASSERT_EQ(why, nullptr) << why;
        definition = gGameRules->questDefinitions[0];
        // Held in ScopedValue for the length of a test, as the definition belongs to the shared
        // rules. Hidden, leadership or quiet quests would change the answers of tests that are not
        // about them.
        shown = std::make_unique<ScopedValue<bool>>(definition->stayHidden, false);
        leadership = std::make_unique<ScopedValue<bool>>(definition->leadership, false);
        quiet = std::make_unique<ScopedValue<bool>>(definition->quiet, false);
        maxTime = std::make_unique<ScopedValue<float>>(definition->maxTime, 0.0f);
        // Level 2 is where the player stands; the level lists mark quests relative to it.
        player().setPosition(Position(2, Vector2(50.0f, 50.0f)));
    }
    // Copies the texts and leaves the queue alone, so a later call returns the earlier lines
    // again.
    std::vector<String> sent() const
    {
        std::vector<String> lines;
        for (const SavedCommand& command : client->commandQueue)
            lines.push_back(command.command);
        return lines;
    }
    int waypointsIn(int level)
    {
        int n = 0;
        for (const Waypoint& waypoint : player().waypointList.waypoints)
            n += waypoint.position.level == level ? 1 : 0;
        return n;
    }

    QuestDefinition* definition = nullptr;
    std::unique_ptr<ScopedValue<bool>> shown, leadership, quiet;
    std::unique_ptr<ScopedValue<float>> maxTime;
};

// ---- Waypoints and the enemy search ----

TEST_F(QuestScreensTest, ALevelTakesOneWaypointPerColourEachWithTheLowestFreeColour)
{
    EXPECT_TRUE(player().addWaypoint(Position(2, Vector2(1.0f, 1.0f)), "a", -1));
    EXPECT_TRUE(player().addWaypoint(Position(2, Vector2(2.0f, 2.0f)), "b", -1));
    // Uses up a colour of level 5, not of level 2, where 0 and 1 are taken and 2 is still free.
    EXPECT_TRUE(player().addWaypoint(Position(5, Vector2(3.0f, 3.0f)), "elsewhere", -1));
    EXPECT_EQ(player().getFreeWaypointColor(2), 2);
    EXPECT_TRUE(player().addWaypoint(Position(2, Vector2(4.0f, 4.0f)), "c", 7));
    // A reference into the list: it is read before another waypoint is added, since growing the
    // list could move its elements.
    const Waypoint& third = player().waypointList.waypoints.back();
    EXPECT_EQ(third.color, 2);
    EXPECT_EQ(third.name, "c");
    EXPECT_EQ(third.questIndex, 7);
    EXPECT_FLOAT_EQ(third.position.x, 4.0f);
    // Colours 0, 1 and 2 are all in use in this level, and -1 says that none is left.
    EXPECT_EQ(player().getFreeWaypointColor(2), -1);
    EXPECT_FALSE(player().addWaypoint(Position(2, Vector2(5.0f, 5.0f)), "d", -1)) << "a fourth is refused";
    EXPECT_EQ(waypointsIn(2), 3);

    // A freed slot is used again, with the colour it freed.
    player().clearWaypoint(0);
    EXPECT_EQ(player().getFreeWaypointColor(2), 0);
    EXPECT_TRUE(player().addWaypoint(Position(2, Vector2(6.0f, 6.0f)), "e", -1));
    // The new waypoint sits in entry 0 again instead of being appended.
    EXPECT_EQ(player().waypointList.waypoints[0].color, 0);
    EXPECT_EQ(player().waypointList.waypoints[0].name, "e");
}

TEST_F(QuestScreensTest, SearchingForAnEnemyAsksTheServerOnlyWhileTheLevelHasRoom)
{
    QuestClient& quest = addQuest(2);
    // Slot 4 holds the quest with index 0. The command takes the slot, but the line to the server
    // names the quest index, hence "SearchForEnemy 0" for the argument "4".
    hold(quest, 4);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        String argument;
        std::vector<String> lines;
        int refusals;
    };
    // The world is not rebuilt between cases, so the one that fills the level with three waypoints
    // has to come last.
    const Case cases[] = {
        {"an empty slot", [] {}, "1", {}, 0},
        {"a slot out of range", [] {}, "12", {}, 0},
        {"no number", [] {}, "x", {}, 0},
        {"room in the quest's level", [] {}, "4", {"SearchForEnemy 0"}, 0},
        {"three waypoints there already",
         [&] {
             for (int i = 0; i < 3; ++i)
                 player().addWaypoint(Position(2, Vector2(10.0f * i, 1.0f)), "w", -1);
         },
         "4", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lines and messages of the previous case would otherwise be counted again.
        client->commandQueue.clear();
        hooks.shown.clear();
        c.arrange();
        commands::clientSearchForEnemy({c.argument});
        EXPECT_EQ(sent(), c.lines);
        EXPECT_EQ(hooks.countShown("$$MaxWayPoints$$"), c.refusals);
        // Bad arguments and a successful request both stay silent; a full level is the one case
        // that tells the player something.
        if (c.lines.empty() && c.refusals == 0) {
            EXPECT_TRUE(hooks.shown.empty());
        }
    }
}

TEST_F(QuestScreensTest, TheServersAnswerPlacesOneWaypointAndAnnouncesIt)
{
    QuestClient& quest = addQuest(2);
    hold(quest, 0);
    // The arguments are quest index, level, x and y. The level differs from the quest's own, 2, to
    // show that the waypoint goes where the answer says.
    commands::enemySearch({"0", "3", "12.5", "40"});
    ASSERT_EQ(waypointsIn(3), 1);
    const Waypoint& waypoint = player().waypointList.waypoints[0];
    EXPECT_FLOAT_EQ(waypoint.position.x, 12.5f);
    EXPECT_FLOAT_EQ(waypoint.position.y, 40.0f);
    EXPECT_EQ(waypoint.questIndex, 0);
    EXPECT_EQ(waypoint.color, 0);
    EXPECT_NE(waypoint.name.find("EnemySearchWaypoint"), String::npos);
    EXPECT_EQ(hooks.countShown("AnnounceEnemySearchWaypoint"), 1);
    EXPECT_EQ(player().logLines.size(), 1u) << "the announcement is logged";

    // The quest's own level full: the answer is dropped without a word.
    for (int i = 0; i < 3; ++i)
        player().addWaypoint(Position(2, Vector2(10.0f * i, 1.0f)), "w", -1);
    hooks.shown.clear();
    // Level 3 holds one waypoint and still has room, so it is the full level 2 that stops this
    // answer.
    commands::enemySearch({"0", "3", "20", "20"});
    EXPECT_EQ(waypointsIn(3), 1);
    EXPECT_TRUE(hooks.shown.empty());
}

TEST_F(QuestScreensTest, AnAnswerNamingNoQuestOrPlaceOfThisWorldIsDropped)
{
    // Gives the world a single quest, index 0, so that 1 and -1 name none.
    addQuest(2);
    const float width = gGameRules->levelWidth;
    // Each full row spoils one value of an otherwise good answer. The number of levels is itself
    // one past the last index, and width + 1 lies just outside the level. "nan" needs a check of
    // its own kind, as comparisons with it are false and a plain range test can let it through.
    // The last two rows have too few arguments.
    const std::vector<CommandArgs> hostile = {
        {"1", "2", "10", "10"},
        {"-1", "2", "10", "10"},
        {"0", "-1", "10", "10"},
        {"0", formatString("%d", gWorld->getNumLevels()), "10", "10"},
        {"0", "2", "nan", "10"},
        {"0", "2", "10", "inf"},
        {"0", "2", "-5", "10"},
        {"0", "2", formatString("%.1f", width + 1.0f), "10"},
        {"0", "2", "abc", "10"},
        {"0", "2", "10"},
        {},
    };
    for (const CommandArgs& args : hostile) {
        SCOPED_TRACE(args.empty() ? String("no arguments") : args[0] + " " + (args.size() > 1 ? args[1] : ""));
        // A new capture per row, so the expected count of 1 is for this answer alone.
        LogCapture log;
        commands::enemySearch(args);
        EXPECT_EQ(log.countContaining("enemySearch"), 1);
        EXPECT_TRUE(player().waypointList.waypoints.empty());
        EXPECT_TRUE(hooks.shown.empty());
    }
}

TEST_F(QuestScreensTest, ThePlanetStatusRequestForgetsTheLastAnswer)
{
    PlanetStatus status;
    // A value other than the default, so that the reset can be seen.
    status.storageFood = 5;
    game->serverReports().setPlanetStatus(status);
    // The old answer must be gone as soon as the request is queued, before a new one arrives;
    // otherwise a screen could show outdated numbers.
    commands::clientGetPlanetStatus({});
    EXPECT_EQ(game->serverReports().getPlanetStatus().storageFood, 0);
    EXPECT_EQ(sent(), std::vector<String>{"GetPlanetStatus"});
}

// ---- Texts and tests of the quest screens ----

TEST_F(QuestScreensTest, ALevelsQuestListMarksQuestsByWhoHoldsThemAndWhere)
{
    // The prefix is put before the "none available" text too.
    EXPECT_EQ(game->getQuestsInLevelText(7, "  "), "  $$NoQuestsAvailableInLevel$$");

    QuestClient& held = addQuest(2);
    held.secondLevelIndex = 3; // shown for level 3 as well
    hold(held, 0);
    // The title marks where the player stands; the list adds a mark of
    // its own only for a level the player is not in.
    const String marker = "$$QuestTitlePlayerInQuestLevel$$";
    // Counts the marks in a text, moving on by one character after each find.
    auto markers = [&](const String& text) {
        int n = 0;
        for (size_t at = text.find(marker); at != String::npos; at = text.find(marker, at + 1))
            ++n;
        return n;
    };
    const String here = game->getQuestsInLevelText(2, "  ");
    EXPECT_EQ(here.substr(0, 2), "  ");
    EXPECT_EQ(here.back(), '\n');
    const String elsewhere = game->getQuestsInLevelText(3, "  ");
    // The quest's own title is the same in both lists, so the difference of one is the mark the
    // list adds for level 3. Comparing counts keeps the test independent of how many marks the
    // title has.
    EXPECT_EQ(markers(elsewhere), markers(here) + 1);
    EXPECT_EQ(elsewhere.find(marker), 2u) << "the list's mark comes first";

    QuestClient& other = addQuest(2);
    const String both = game->getQuestsInLevelText(2, "- ");
    // The player holds the first quest and not this one, so exactly one line says so.
    EXPECT_EQ(countLinesWith({both}, "DontHave"), 1);
    // The search starts at 1 to pass over the prefix at position 0 and find the one of the second
    // line.
    EXPECT_EQ(both.find("- ", 1) != String::npos, true) << "a prefix per line";

    // A quest given by a covenant that has not met the player stays out.
    other.giverCovenant = 2;
    EXPECT_EQ(game->getQuestsInLevelText(2, "  ").find("DontHave"), String::npos);
    // Covenant 3 has met the player in this world, so the quest is listed again.
    other.giverCovenant = 3;
    EXPECT_NE(game->getQuestsInLevelText(2, "  ").find("DontHave"), String::npos);
    // Without a player the answer is empty, not the "none available" text. This comes last because
    // nothing after it could use the player.
    client->player.reset();
    EXPECT_EQ(game->getQuestsInLevelText(2, "  "), "");
}

TEST_F(QuestScreensTest, TheTownIsThreatenedOnlyByOpenAttacksNotYetCleared)
{
    QuestClient& attack = addQuest(0, QuestTypeTownAttack);
    // Completed from the start and never reopened: it would spoil the expected "no" answers if
    // finished quests still counted as a threat.
    QuestClient& assassin = addQuest(0, QuestTypeAssassin);
    assassin.completed = true;
    // all is the answer with the four flags set, condition that of townBeingAttacked(), and
    // siegeOnly the answer with just the second flag set.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool all;
        bool condition;
        bool siegeOnly;
    };
    // The two questions differ in two rows. A quiet attack is left out by isTownThreatened but
    // still counts for townBeingAttacked, and a siege is the other way round.
    const Case cases[] = {
        {"an open attack", [] {}, true, true, false},
        {"cleared", [&] { attack.wavesPaused = true; }, false, false, false},
        {"quiet", [&] { definition->quiet = true; }, false, true, false},
        {"complete", [&] { attack.completed = true; }, false, false, false},
        {"a siege", [&] { attack.questType = QuestTypeSiege; }, true, false, true},
        {"raiders", [&] { attack.questType = QuestTypeRenegadeAttack; }, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes what the previous case arranged, since all cases work on the same quest and
        // definition.
        attack.wavesPaused = attack.completed = false;
        attack.questType = QuestTypeTownAttack;
        definition->quiet = false;
        c.arrange();
        EXPECT_EQ(game->isTownThreatened(true, true, true, true), c.all);
        EXPECT_EQ(commands::townBeingAttacked(), c.condition);
        EXPECT_EQ(game->isTownThreatened(false, true, false, false), c.siegeOnly);
    }
}

TEST_F(QuestScreensTest, TheMostUrgentLeadershipQuestIsTheOneWithTheLeastTimeLeft)
{
    // Without a candidate the three answers are null, false and an empty text.
    EXPECT_EQ(game->getMostUrgentLeadershipQuest(), nullptr);
    EXPECT_FALSE(commands::timedLeadershipQuest());
    EXPECT_EQ(commands::shortestTimeLeadershipQuestTime(), "");
    // Both are needed: the quest has to be a leadership quest and have a time limit. Setting them
    // on the shared definition covers the three quests below.
    definition->leadership = true;
    definition->maxTime = 600.0f;
    game->gameTime.set(1, 2, 0, 0.0f);
    QuestClient& later = addQuest(1);
    later.endTime = game->gameTime + 300.0f;
    QuestClient& sooner = addQuest(1);
    sooner.endTime = game->gameTime + 120.0f;
    QuestClient& failed = addQuest(1);
    // Has the least time left, 10 seconds, but has failed. It must be passed over, so 120 wins
    // against 300.
    failed.endTime = game->gameTime + 10.0f;
    failed.failed = true;
    EXPECT_EQ(game->getMostUrgentLeadershipQuest(), &sooner);
    EXPECT_TRUE(commands::timedLeadershipQuest());
    EXPECT_EQ(commands::shortestTimeLeadershipQuestTime(), formatSeconds(120.0f, true, 0.0f, 0.0f));
    // The end times are still set, yet without a limit in the definition they no longer count.
    definition->maxTime = 0.0f;
    EXPECT_EQ(game->getMostUrgentLeadershipQuest(), nullptr) << "no time limit";
}

TEST_F(QuestScreensTest, ARecruitQuestsDescriptionNamesTheLeadingCovenant)
{
    // No quest exists yet, so even index 0 is out of range and gives an empty text, as 99 does at
    // the end.
    EXPECT_EQ(game->getQuestDescriptionText(0), "");
    QuestClient& recruit = addQuest(1, QuestTypeRecruit);
    QuestClient& plain = addQuest(1);
    // The description prints this field as the number of kills, whatever its name suggests: 3 here
    // gives "with 3 kill", and 0 further down removes the line.
    mirror(3).adventureLevelIndex = 3;
    const String line = "Leading enemy covenant: " + game->getCovenantName(3) + " with 3 kill";
    EXPECT_NE(game->getQuestDescriptionText(recruit.questIndex).find(line), String::npos);
    // The quest of another type stays without the line although the covenant's figure is the same.
    EXPECT_EQ(game->getQuestDescriptionText(plain.questIndex).find("Leading enemy"), String::npos);
    mirror(3).adventureLevelIndex = 0;
    EXPECT_EQ(game->getQuestDescriptionText(recruit.questIndex).find("Leading enemy"), String::npos);
    EXPECT_EQ(game->getQuestDescriptionText(99), "");
}

TEST_F(QuestScreensTest, QuestsOfALevelAndOfCovenantsAnswerOnlyForOpenOrCompleteOnes)
{
    QuestClient& open = addQuest(4);
    QuestClient& done = addQuest(5);
    done.completed = true;
    // Takes index 2, so the queries below that are given a 2 must step over a null entry.
    game->quests.push_back(nullptr); // an index the snapshot left empty
    EXPECT_TRUE(game->hasQuestInLevel(4));
    EXPECT_FALSE(game->hasQuestInLevel(5));
    EXPECT_FALSE(game->hasQuestInLevel(6));
    // The open quest is named first and still loses to the completed one. Without a completed
    // quest the result is -1, and neither the null entry nor the negative index does harm.
    EXPECT_EQ(game->findQuestForCovenant({open.questIndex, done.questIndex, 2}), done.questIndex);
    EXPECT_EQ(game->findQuestForCovenant({open.questIndex, 2, -4}), -1);
    EXPECT_TRUE(game->hasCompleteQuestAmong({2, done.questIndex}));
    EXPECT_FALSE(game->hasCompleteQuestAmong({}));
    // Covenant 2 has not met the player, which hides a quest that was found a moment ago.
    open.giverCovenant = 2;
    EXPECT_FALSE(game->hasQuestInLevel(4)) << "its giver has not met the player";
}

// ---- The quest copy's announcements ----

class QuestAnnouncementTest : public QuestScreensTest {
  protected:
    // Messages of the quest kind at the quest's place.
    int messages(const String& needle = String())
    {
        // Kind and position must both match, so other messages are not counted. The default needle
        // is empty and is found in any text, which makes messages() count all quest messages.
        int n = 0;
        for (const auto& s : hooks.shown)
            n += s.kind == QuestClient::messageKind && s.x == QuestClient::messageX &&
                         s.y == QuestClient::messageY && s.text.find(needle) != String::npos
                     ? 1
                     : 0;
        return n;
    }
    // One think() stands for one frame; several in a row show that an announcement is not
    // repeated.
    void frames(QuestClient& quest, int count)
    {
        for (int i = 0; i < count; ++i)
            quest.think();
    }
};

TEST_F(QuestAnnouncementTest, ACompletedQuestIsAnnouncedOnceAndShowsNoProgressAfter)
{
    QuestClient& quest = addQuest(1);
    quest.goals.assign(1, QuestGoal());
    // 2 of 2 is done. The completed flag is not set here, as think() is expected to derive it from
    // the goals.
    quest.goals[0].required = 2;
    quest.goals[0].count = 2;
    // Keeps a progress line out of the count.
    quest.lastProgress = quest.progress;
    frames(quest, 5);
    EXPECT_TRUE(quest.completed) << "from its goals";
    EXPECT_EQ(messages("$$AnnounceQuestCompleted$$"), 1);
    // Now differs from lastProgress, which would bring a progress line if the quest were still
    // open.
    quest.progress = 9;
    frames(quest, 3);
    EXPECT_EQ(messages(), 1) << "no progress line once complete";

    // A slot that takes another quest announces it afresh.
    quest.clear();
    EXPECT_FALSE(quest.announced);
    // -1 is the value of a cleared slot that has shown no progress yet.
    EXPECT_EQ(quest.lastProgress, -1);
}

TEST_F(QuestAnnouncementTest, AFailedQuestThatIsAlsoObsoleteShowsTheObsoleteText)
{
    QuestClient& quest = addQuest(1);
    quest.lastProgress = quest.progress;
    // Both flags are set before the first frame, so think() has to choose between the two texts.
    quest.failed = true;
    quest.obsolete = true;
    frames(quest, 3);
    EXPECT_EQ(messages("$$AnnounceQuestObsolete$$"), 1);
    EXPECT_EQ(messages("$$AnnounceQuestFailed$$"), 0);
    quest.obsolete = false;
    // Cleared by hand, as the announcement above has used it up and the failure would otherwise
    // stay silent.
    quest.announced = false;
    frames(quest, 2);
    EXPECT_EQ(messages("$$AnnounceQuestFailed$$"), 1);
}

TEST_F(QuestAnnouncementTest, ProgressShowsOnceForEachChangeAndNotForRebuiltGoals)
{
    QuestClient& monsters = addQuest(1, QuestTypeMonsterQuest);
    monsters.goals.assign(1, QuestGoal());
    monsters.goals[0].required = 5;
    monsters.goals[0].count = 2;
    // Matches the goal's count of 2, so the first frames have nothing new to show.
    monsters.lastProgress = 2;
    frames(monsters, 2);
    EXPECT_EQ(monsters.lastProgress, 2);
    monsters.goals[0].count = 3;
    // Set to a value other than the goal's count, so that lastProgress ending at 3 proves which of
    // the two was followed.
    monsters.progress = 1; // a MonsterQuest follows its first goal
    const int before = static_cast<int>(hooks.shown.size());
    frames(monsters, 4);
    EXPECT_EQ(monsters.lastProgress, 3);
    // An empty progress text shows no message, so the expected number depends on the text itself.
    // lastProgress moves on in either case.
    const int expected = monsters.getProgressText(false).empty() ? 0 : 1;
    EXPECT_EQ(static_cast<int>(hooks.shown.size()) - before, expected);

    // Other kinds follow their counter; goals just rebuilt from a record
    // take the counter as already shown.
    QuestClient& counted = addQuest(1);
    counted.required = 10;
    counted.progress = 4;
    counted.afterSetUp(true, nullptr, nullptr, nullptr, nullptr);
    frames(counted, 2);
    EXPECT_EQ(counted.lastProgress, 4);
    // The first real change after the rebuild, and one frame is enough to take it over.
    counted.progress = 5;
    frames(counted, 1);
    EXPECT_EQ(counted.lastProgress, 5);
}

TEST_F(QuestAnnouncementTest, TheNpcQuestionsAnswerFromTheLevelsResidentLists)
{
    // The two lists run in parallel: one index gives a resident's type and name.
    game->levelNpcTypes = {NpcTypeSteward, NpcTypeVendorWeapon};
    game->levelNpcNames = {"Ada", "Bo"};
    QuestClient& quest = addQuest(1);
    EXPECT_EQ(quest.getNpcCount(), 2);
    EXPECT_EQ(quest.getNpcName(1), "Bo");
    EXPECT_EQ(quest.getNpcType(0), NpcTypeSteward);
    // The valid indexes are 0 and 1. Outside them, on either side, the answers are an empty name
    // and NpcTypeNone.
    EXPECT_EQ(quest.getNpcName(2), "");
    EXPECT_EQ(quest.getNpcType(-1), NpcTypeNone);

    quest.questType = QuestTypeNeededItem;
    // The person must carry this seed and stand in the quest's level. Changing the seed to 78 is
    // enough to lose the match, and a null person is simply not the target.
    quest.nameSeeds[1] = 77;
    quest.levelIndex = 1;
    EntityClient person;
    person.randomSeed = 77;
    person.setPosition(Position(1, Vector2(5.0f, 5.0f)));
    EXPECT_TRUE(quest.isNeededItemTarget(&person));
    person.randomSeed = 78;
    EXPECT_FALSE(quest.isNeededItemTarget(&person));
    EXPECT_FALSE(quest.isNeededItemTarget(nullptr));
}

} // namespace quest_screens_test
