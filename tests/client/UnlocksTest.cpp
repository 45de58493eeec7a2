// Unlocks: read from their entries, their conditions on the all-time
// statistics and on the current profile, the announcement of an all-time
// unlock, the comparisons, the trophy bands, the achievement text, names
// that refer to nothing, and the shipped unlocks in the frame's rotation.
#include <gtest/gtest.h>

#include "../support/ScopedValue.h"
#include "RecordsTestWorld.h"
#include "assets/LocalizationSystem.h"
#include "client/game/GameClient.h"
#include "core/Money.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"

namespace unlocks_test {

namespace {

// The fixture ties gtest to RecordsTestWorld, whose helpers build unlocks from key lists and add
// past characters' records. An unlock keeps no copy of what it measures: the tests change records,
// flags, the character or the profile after building it and ask areConditionsMet again.
// gSavedPlayerStats holds the all-time side, while the current profile exists once makeCurrentUser
// has been called, so where that call stands in a test decides which side is being tested.
class UnlocksTest : public ::testing::Test, public RecordsTestWorld {
  protected:
    void SetUp() override
    {
        // Null means the world was made, and a text says why it was not. The fatal assertion
        // matters in SetUp, since gtest then skips the test body, which uses the global objects
        // without checking them.
        const char* why = makeRecords();
        ASSERT_EQ(why, nullptr) << why;
    }

    // A won adventure of the profile with that score.
    static void won(UserProfile& profile, const char* adventure, int score)
    {
        auto record = std::make_unique<AdventureData>();
        record->adventure = gDatabase->findEntry(adventure);
        // A fatal assertion returns from this helper alone, so a missing entry leaves the profile
        // without the record and fails the test, but the caller carries on.
        ASSERT_NE(record->adventure, nullptr) << adventure;
        // The score goes into the maximum block, the one the trophy bands, the total score and
        // StatUseMax are measured against below. The minimum block is left as it was constructed.
        record->maxStats.set(StatScore, score);
        profile.adventures.push_back(std::move(record));
    }
};

// With no condition given nothing can fail, so the unlock holds from the start. Holding and being
// unlocked are separate states, and check is what turns the first into the second.
TEST_F(UnlocksTest, AnUnlockWithoutConditionsHoldsAndIsAnnouncedOnce)
{
    std::unique_ptr<UnlockClient> free = makeUnlock({{"UnlockName", "AchievementFree"}});
    ASSERT_TRUE(free->areConditionsMet());
    EXPECT_FALSE(free->isUnlocked());
    // The second call must find the name already recorded. Otherwise the list below would hold it
    // twice, and both the sound and the text would be counted twice.
    free->check();
    free->check();
    EXPECT_TRUE(free->isUnlocked());
    EXPECT_EQ(gSavedPlayerStats->unlockedNames, (Array<String>{"AchievementFree"}));
    EXPECT_EQ(achievementSounds(), 1);
    EXPECT_EQ(textsWith(LocalizationSystem::makeKey("XAchievementUnlocked", "$$%s$$", "AchievementFree")), 1);
}

// UseUser moves the whole unlock to the current profile: where its state is looked up, where the
// name is recorded, and whether the player is told.
TEST_F(UnlocksTest, AProfileUnlockHoldsOnlyWithACurrentProfileAndIsRecordedThereQuietly)
{
    std::unique_ptr<UnlockClient> mine = makeUnlock({{"UnlockName", "AchievementMine"}, {"UseUser", "1"}});
    EXPECT_FALSE(mine->areConditionsMet());
    // Calling check while the conditions fail must record nothing, here with no profile to record
    // in.
    mine->check();
    EXPECT_FALSE(mine->isUnlocked());

    // The same unlock object is used on, so this also shows that the profile is looked up at the
    // time of the call and not when the unlock is built.
    UserProfile& profile = makeCurrentUser("Tess");
    ASSERT_TRUE(mine->areConditionsMet());
    mine->check();
    mine->check();
    EXPECT_TRUE(mine->isUnlocked());
    EXPECT_EQ(profile.unlocked, (Array<String>{"AchievementMine"}));
    // The name joins two lists: the lasting one and the one of unlocks still to be shown to the
    // user. One entry in both after two checks means the repeat was recognised.
    EXPECT_EQ(profile.newUnlocks, (Array<String>{"AchievementMine"}));
    EXPECT_TRUE(gSavedPlayerStats->unlockedNames.empty());
    EXPECT_EQ(achievementSounds(), 0);
    EXPECT_EQ(textsWith("XAchievementUnlocked"), 0);
}

// The measured value stands on the left of the comparison and StatValue on the right, so ">" with
// 11 measured reads 11 > 10.
TEST_F(UnlocksTest, AStatisticIsComparedByItsCompareFunction)
{
    struct Case {
        const char* compare;
        int measured;
        bool holds;
    };
    // The five functions have two rows, one that holds and one that fails. The value 10 appears
    // for all of them because equality is what separates ">" from ">=" and "<" from "<=".
    const Case cases[] = {
        {">", 10, false}, {">", 11, true},   {">=", 10, true}, {">=", 9, false}, {"=", 10, true},
        {"=", 11, false}, {"<", 10, false},  {"<", 9, true},   {"<=", 10, true}, {"<=", 11, false},
    };
    // One record is rewritten for all rows. With a second one the unlock would have more than one
    // value to choose from, and the row's number would no longer decide the result alone.
    SavedPlayerStats& record = addRecord("Ada", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.compare << " 10 at " << c.measured);
        // StatNormal in the keys below points the unlock at normalStats, so the value has to be
        // set in that block.
        record.normalStats.set(StatLevel, c.measured);
        std::unique_ptr<UnlockClient> level = makeUnlock({{"UnlockName", "AchievementLevel"},
                                                          {"StatName", "Level"},
                                                          {"StatNormal", "1"},
                                                          {"StatValue", "10"},
                                                          {"StatCompareFunction", c.compare}});
        EXPECT_EQ(level->areConditionsMet(), c.holds);
    }
    // An unknown compare function is reported once and never holds.
    const int before = w.world.log().countContaining("Unknown CompareFunction name !=");
    std::unique_ptr<UnlockClient> odd = makeUnlock({{"UnlockName", "AchievementOdd"},
                                                    {"StatName", "Level"},
                                                    {"StatNormal", "1"},
                                                    {"StatCompareFunction", "!="}});
    // The count has already risen by one before areConditionsMet is called, so the report comes
    // from reading the entry, not from evaluating it.
    EXPECT_EQ(w.world.log().countContaining("Unknown CompareFunction name !="), before + 1);
    // The known functions take the values below 5, which is also what the shipped unlocks are held
    // to in the last test. 5 marks a function that was not recognised.
    EXPECT_EQ(odd->statCompare, 5);
    EXPECT_FALSE(odd->areConditionsMet());
}

TEST_F(UnlocksTest, TotalsAndOtherStatisticsAndFlagsReadTheAllTimeRecords)
{
    ScopedValue<bool> covenants(gGameRules->usingCovenants, false);
    addRecord("Ada", "").funStats.set(CharacterFunStatKills, 60);
    addRecord("Bo", "").funStats.set(CharacterFunStatKills, 50);
    // Of no class, until the pilot's is given.
    for (auto& record : gSavedPlayerStats->records)
        record->normalStats.set(StatClass, 9999);
    // Without StatNormal or StatOther the name is looked up among the fun statistics, where the
    // kills were set above. StatTotal adds the records up instead of taking the best one.
    std::unique_ptr<UnlockClient> total = makeUnlock({{"UnlockName", "AchievementKills"},
                                                      {"StatName", "Kills"},
                                                      {"StatTotal", "1"},
                                                      {"StatValue", "100"},
                                                      {"StatCompareFunction", ">="}});
    // The holder starts with a text in it so that the empty result proves getStatValue clears it:
    // a sum over several characters belongs to none of them.
    String holder = "x";
    // 60 + 50 = 110, which passes the goal of 100 although neither record would by itself.
    EXPECT_EQ(total->getStatValue(holder), 110);
    EXPECT_TRUE(holder.empty());
    EXPECT_TRUE(total->areConditionsMet());

    // Records keep the order in which they were added, so index 1 is Bo and index 0, used as the
    // pilot below, is Ada.
    gSavedPlayerStats->records[1]->otherStats.set(StatOtherIndexDps, 7000);
    std::unique_ptr<UnlockClient> dps = makeUnlock({{"UnlockName", "AchievementDps"},
                                                    {"StatName", "Dps"},
                                                    {"StatOther", "1"},
                                                    {"StatValue", "5000"},
                                                    {"StatCompareFunction", ">"}});
    // Without StatTotal the best record counts and its character's name is written to the holder,
    // which was empty until now. 7000 > 5000, so the condition holds.
    EXPECT_EQ(dps->getStatValue(holder), 7000);
    EXPECT_EQ(holder, "Bo");
    EXPECT_TRUE(dps->areConditionsMet());

    // A key may be repeated: the two CheckFlag lines are collected into one list, and the flags in
    // it are required together.
    std::unique_ptr<UnlockClient> flagged = makeUnlock({{"UnlockName", "AchievementFlag"},
                                                        {"CheckFlag", "0"},
                                                        {"CheckFlag", "2"},
                                                        {"CheckClass", "ClassFighterPilot"}});
    EXPECT_EQ(flagged->checkFlags, (Array<int>{0, 2}));
    EXPECT_FALSE(flagged->areConditionsMet());
    SavedPlayerStats& pilot = *gSavedPlayerStats->records[0];
    // Flag 1 is left clear on purpose. The unlock asks for 0 and 2, so the flag between them must
    // not matter.
    pilot.flags = BitArray{true, false, true};
    EXPECT_FALSE(flagged->areConditionsMet()) << "the record is of no class";
    // The class statistic stores the index of the class, so the name is translated first. The
    // flags and the class now match on the same record, which is what the condition needs.
    pilot.normalStats.set(StatClass, gGameRules->getCharacterClassIndex("ClassFighterPilot"));
    EXPECT_TRUE(flagged->areConditionsMet());
}

TEST_F(UnlocksTest, RequiredUnlocksAndTheLocalCharactersRecords)
{
    // This is the one name unlocked for the table. The second RequiresUnlock in the first row
    // differs from it in case, so that row holds only if names are compared without regard to
    // case.
    gSavedPlayerStats->addUnlockedName("AchievementA");
    const struct {
        const char* what;
        Keys keys;
        bool holds;
    } cases[] = {
        {"every required one unlocked",
         {{"UnlockName", "X"}, {"RequiresUnlock", "AchievementA"}, {"RequiresUnlock", "achievementa"}},
         true},
        {"one required one missing", {{"UnlockName", "X"}, {"RequiresUnlock", "AchievementA"}, {"RequiresUnlock", "AchievementB"}}, false},
        {"one of several", {{"UnlockName", "X"}, {"AtLeastOneUnlock", "AchievementB"}, {"AtLeastOneUnlock", "AchievementA"}}, true},
        {"none of several", {{"UnlockName", "X"}, {"AtLeastOneUnlock", "AchievementB"}}, false},
        {"a kind the character never met", {{"UnlockName", "X"}, {"PlayerUnlockName", "ArchetypeVoidMoth"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(makeUnlock(c.keys)->areConditionsMet(), c.holds);
    }
    const DatabaseEntry* moth = gDatabase->findEntry("ArchetypeVoidMoth");
    ASSERT_NE(moth, nullptr);
    // A death alone is enough: no kill of this kind is recorded, yet the unlock that failed in the
    // last row of the table now holds.
    player()->addDeath(moth->getId());
    EXPECT_TRUE(makeUnlock({{"UnlockName", "X"}, {"PlayerUnlockName", "ArchetypeVoidMoth"}})->areConditionsMet());
}

// The two trophy conditions treat an adventure without any trophy differently.
// AtLeastSilverTrophies passes over it, while AllGoldTrophies counts it as not gold.
TEST_F(UnlocksTest, TrophyConditionsReadTheProfilesAdventures)
{
    const DatabaseEntry* world = gDatabase->findEntry("World");
    ASSERT_NE(world, nullptr);
    // The limits come from the adventure's own entry, so the rows below follow the data when it is
    // retuned.
    const int bronze = world->getInt("BronzeTrophyMinScore", 0);
    const int silver = world->getInt("SilverTrophyMinScore", 0);
    const int gold = world->getInt("GoldTrophyMinScore", 0);
    // The strict order keeps the rows in their bands. With silver above bronze, for instance,
    // silver - 1 is still at least bronze and so a bronze score.
    ASSERT_TRUE(bronze > 0 && silver > bronze && gold > silver);
    struct Case {
        int score;
        bool atLeastSilver;
        bool allGold;
    };
    // A score of bronze - 1 earns no trophy, so there is nothing below silver to object to and the
    // first condition holds. One point more makes it a bronze trophy and the condition fails until
    // the score reaches silver. Gold has no upper end, as gold * 10 shows.
    const Case cases[] = {
        {bronze - 1, true, false}, {bronze, false, false}, {silver - 1, false, false},
        {silver, true, false},     {gold, true, true},     {gold * 10, true, true},
    };
    std::unique_ptr<UnlockClient> silverUnlock = makeUnlock({{"UnlockName", "S"}, {"AtLeastSilverTrophies", "1"}});
    std::unique_ptr<UnlockClient> goldUnlock = makeUnlock({{"UnlockName", "G"}, {"AllGoldTrophies", "1"}});
    // Without a profile no adventure is recorded: "every" holds.
    EXPECT_TRUE(silverUnlock->areConditionsMet());
    EXPECT_TRUE(goldUnlock->areConditionsMet());
    UserProfile& profile = makeCurrentUser("Tess");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        // Both conditions look at all recorded adventures, so the score of the row before has to
        // go or it would decide this row too.
        profile.adventures.clear();
        won(profile, "World", c.score);
        EXPECT_EQ(silverUnlock->areConditionsMet(), c.atLeastSilver);
        EXPECT_EQ(goldUnlock->areConditionsMet(), c.allGold);
    }

    // Counts and sums over the profile's adventures.
    profile.adventures.clear();
    // 700 + 400 = 1100, so a TotalScore of 1100 is just reached and 1101 just missed. The two
    // records also give the count of 2 for AdventuresWon.
    won(profile, "World", 700);
    won(profile, "WorldOpeningScreen", 400);
    EXPECT_TRUE(makeUnlock({{"UnlockName", "T"}, {"TotalScore", "1100"}})->areConditionsMet());
    EXPECT_FALSE(makeUnlock({{"UnlockName", "T"}, {"TotalScore", "1101"}})->areConditionsMet());
    EXPECT_TRUE(makeUnlock({{"UnlockName", "T"}, {"AdventuresWon", "2"}})->areConditionsMet());
    EXPECT_FALSE(makeUnlock({{"UnlockName", "T"}, {"AdventuresWon", "3"}})->areConditionsMet());
    EXPECT_TRUE(makeUnlock({{"UnlockName", "T"}, {"WonAllAdventures", "1"}})->areConditionsMet());
    // WonAdventureWithAllChars wants all the classes within a single adventure, while
    // WonWithAllChars accepts them spread over several. The steps below drive the two apart and
    // then together.
    std::unique_ptr<UnlockClient> allHands = makeUnlock({{"UnlockName", "T"}, {"WonAdventureWithAllChars", "1"}});
    std::unique_ptr<UnlockClient> everyClass = makeUnlock({{"UnlockName", "T"}, {"WonWithAllChars", "1"}});
    EXPECT_FALSE(allHands->areConditionsMet());
    EXPECT_FALSE(everyClass->areConditionsMet());
    std::vector<Info> classes;
    game->listClassNames(classes, true, false, false, false);
    // With a single class the loop below would give it to the first adventure, which would then be
    // complete, and the first check after it would fail.
    ASSERT_GT(classes.size(), 1u);
    // The classes are dealt out in turn: the first, third and so on to adventure 0, the others to
    // adventure 1. Together the two hold them all, but neither does alone.
    for (size_t i = 0; i < classes.size(); ++i)
        profile.adventures[i % 2]->classes.push_back(classes[i].value);
    EXPECT_FALSE(allHands->areConditionsMet());
    EXPECT_TRUE(everyClass->areConditionsMet());
    // Adventure 0 now gets the full list, so some classes stand in it twice. Repeated names do no
    // harm to the condition.
    for (const Info& cls : classes)
        profile.adventures[0]->classes.push_back(cls.value);
    EXPECT_TRUE(allHands->areConditionsMet());

    // A profile statistic: the best of the adventures, the lowest unless
    // the maximum is asked for; never with no adventure.
    std::unique_ptr<UnlockClient> score = makeUnlock({{"UnlockName", "T"},
                                                      {"UseUser", "1"},
                                                      {"StatName", "Score"},
                                                      {"StatNormal", "1"},
                                                      {"StatUseMax", "1"},
                                                      {"StatValue", "700"},
                                                      {"StatCompareFunction", ">="}});
    // The best maximum is 700, from the first adventure, which meets the goal of 700 exactly. The
    // 400 of the other one must not be the value taken.
    EXPECT_TRUE(score->areConditionsMet());
    profile.adventures.clear();
    EXPECT_FALSE(score->areConditionsMet());
}

TEST_F(UnlocksTest, TheDescriptionWritesMoneyAsMoneyAndTheHolder)
{
    struct Case {
        const char* what;
        Keys keys;
        String goal;
    };
    // Both rows use the same number, so the statistic alone decides how it is written. The goal is
    // formatted here in the way the description is expected to choose.
    const Case cases[] = {
        {"money",
         {{"UnlockName", "AchievementRich"}, {"UnlockDesc", "AchievementRichDesc"}, {"StatName", "Money"},
          {"StatNormal", "1"}, {"StatValue", "250000"}, {"StatCompareFunction", ">="}},
         formatMoney(250000)},
        {"a plain number",
         {{"UnlockName", "AchievementRich"}, {"UnlockDesc", "AchievementRichDesc"}, {"StatName", "Kills"},
          {"StatValue", "250000"}, {"StatCompareFunction", ">="}},
         LocalizationSystem::formatNumber(250000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        String text;
        // Passing false keeps the title line. The call further down passes true and expects it to
        // be gone.
        makeUnlock(c.keys)->getDescription(false, text);
        // No past character has been added, so the current value is zero. It must be written in
        // the same style as the goal.
        const String zero = String(c.what) == "money" ? formatMoney(0) : LocalizationSystem::formatNumber(0);
        // The text has three lines: the title key, the description key with its goal, current
        // value and holder, and the state. The holder is "-" when there is nobody to name.
        EXPECT_EQ(text, "$$AchievementRich$$\n" +
                            LocalizationSystem::makeKey("AchievementRichDesc", "%s %s %s", c.goal.c_str(),
                                                        zero.c_str(), "-") +
                            "\n$$AchievementLocked$$");
    }
    // If the two formats gave the same text, the table could not tell money from a plain number.
    EXPECT_NE(formatMoney(250000), LocalizationSystem::formatNumber(250000));

    // The game finds an unlock by its name, ignoring case.
    game->loadUnlocks();
    String text;
    // Lower case is used for the lookup, while the text that comes back carries the name as the
    // entry spells it.
    game->getUnlockDescription("achievementveteranpilot", true, text);
    EXPECT_EQ(text.find("$$AchievementVeteranPilot$$\n"), String::npos) << "no title";
    EXPECT_NE(text.find("AchievementVeteranPilotDesc"), String::npos);
    // The text starts filled so that the check proves an unknown name leaves the caller's string
    // untouched, rather than emptying it.
    String none = "kept";
    game->getUnlockDescription("NoSuchAchievement", false, none);
    EXPECT_EQ(none, "kept");
}

TEST_F(UnlocksTest, NamesThatReferToNothingAreReportedOnceAndNeverHold)
{
    // The record has flag 0 set, so in the class row the unknown class is the one thing left that
    // can make the condition fail.
    addRecord("Ada", "").flags = BitArray{true};
    const struct {
        const char* what;
        Keys keys;
        const char* reported;
    } cases[] = {
        {"a statistic", {{"UnlockName", "X"}, {"StatName", "NoSuchStat"}, {"StatCompareFunction", ">="}}, "NoSuchStat"},
        {"a class", {{"UnlockName", "X"}, {"CheckFlag", "0"}, {"CheckClass", "NoSuchClass"}}, "NoSuchClass"},
        {"a required unlock", {{"UnlockName", "X"}, {"RequiresUnlock", "NoSuchUnlock"}}, "NoSuchUnlock"},
        {"the only one of several", {{"UnlockName", "X"}, {"AtLeastOneUnlock", "NoSuchOther"}}, "NoSuchOther"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The bad name is put among the unlocked ones first. A plain lookup of it would now
        // succeed, so the two rows about unlock names can fail only because the name was found to
        // refer to nothing.
        gSavedPlayerStats->addUnlockedName(c.reported);
        // The log carries over from row to row, so the report is measured as a difference.
        const int before = w.world.log().countContaining(c.reported);
        std::unique_ptr<UnlockClient> unlock = makeUnlock(c.keys);
        // The list holds the unlock names that exist, here just the unlock itself. Names of other
        // unlocks can be judged only once such a list is complete, which is why this is a step of
        // its own after building.
        unlock->checkUnlockNames({"X"});
        EXPECT_EQ(w.world.log().countContaining(c.reported), before + 1);
        // Conditions are asked again and again during play, so repeated calls must neither start
        // to hold nor add to the log.
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(unlock->areConditionsMet());
        EXPECT_EQ(w.world.log().countContaining(c.reported), before + 1);
    }
}

TEST_F(UnlocksTest, TheShippedUnlocksAreReadWholeAndRotateSixAStep)
{
    // The count is taken before loading, so that reports made while the test world was set up are
    // not blamed on the unlocks.
    const int reports = w.world.log().countContaining("does not exist");
    game->loadUnlocks();
    EXPECT_EQ(w.world.log().countContaining("does not exist"), reports);
    ASSERT_EQ(game->unlocks.size(), game->frame.unlocks.size());
    ASSERT_GT(game->unlocks.size(), 6u);
    for (const auto& unlock : game->unlocks) {
        SCOPED_TRACE(unlock->getName());
        EXPECT_FALSE(unlock->name.empty());
        EXPECT_FALSE(unlock->description.empty());
        // These marks are set when a name could not be resolved. An unlock with one of them could
        // never be won.
        EXPECT_FALSE(unlock->unknownStat || unlock->unknownClass || unlock->unknownRequiredUnlock);
        EXPECT_LT(unlock->statCompare, 5);
        // Equal lists mean that none of the alternative names was dropped as unknown. One unknown
        // name among several would not stop the unlock from holding, so it has to be looked for
        // here.
        EXPECT_EQ(unlock->knownAtLeastOneUnlock, unlock->atLeastOneUnlock);
    }

    // A past pilot of level 12: the step that reaches its unlock records
    // it, and no other step does again.
    addRecord("Ada", "").normalStats.set(StatLevel, 12);
    // A call moves the rotation on by one step, so the first one need not come to the veteran's
    // unlock. The six calls have to be enough to reach it.
    for (int step = 0; step < 6; ++step)
        game->checkUnlocks(false);
    EXPECT_TRUE(gSavedPlayerStats->hasUnlockedName("AchievementVeteranPilot"));
    EXPECT_EQ(textsWith("AchievementVeteranPilot"), 1);
    // The other form of the call must respect what is recorded as well: the number of
    // announcements stays at one.
    game->checkUnlocks(true);
    EXPECT_EQ(textsWith("AchievementVeteranPilot"), 1);
}

} // namespace

} // namespace unlocks_test
