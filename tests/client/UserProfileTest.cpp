// User profiles: the file written and read back the same, statistics blocks
// of other lengths, kills counted under the archetype, the new-user name
// check, trophy points of a second win, the latest matching adventure, the
// profile's commands, a skill raised with the profile's points, and hostile
// files refused and never written over.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../support/ScopedValue.h"
#include "RecordsTestWorld.h"
#include "app/AppClientHooks.h"
#include "client/ClientShell.h"
#include "client/game/CharacterFiles.h"
#include "client/game/GameClient.h"
#include "client/skills/SkillClient.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/SkillDefinition.h"
#include "rules/StatNames.h"
#include "shared/World.h"

namespace user_profile_test {

namespace {

// The fixture adds three things to RecordsTestWorld: a won adventure put into a profile by hand, a
// search for a monster type with a separate archetype, and profile files built number by number.
// The built files reach the code through writeFile and UserProfile::load, so a test can offer
// contents that save would not produce. Most profiles here are plain local objects. Commands and
// the client's own lookups see only the one made by makeCurrentUser.
class UserProfileTest : public ::testing::Test, public RecordsTestWorld {
  protected:
    void SetUp() override
    {
        const char* why = makeRecords();
        ASSERT_EQ(why, nullptr) << why;
    }
    // The variables are global and these tests write them, so they are emptied for the next test.
    // gtest calls TearDown even when the body stopped at a fatal assertion.
    void TearDown() override
    {
        for (const char* name : {"UserName", "NewUserName", "LastError", "ChosenWorld"})
            gUserVarSystem->setVar(name, "");
    }

    // The reference stays valid when more adventures are added, because the vector moves its
    // pointers and not the records they own. The entry is checked with EXPECT, since a fatal
    // assertion cannot be used in a function that returns a value.
    static AdventureData& won(UserProfile& profile, const char* adventure)
    {
        profile.adventures.push_back(std::make_unique<AdventureData>());
        profile.adventures.back()->adventure = gDatabase->findEntry(adventure);
        EXPECT_NE(profile.adventures.back()->adventure, nullptr) << adventure;
        return *profile.adventures.back();
    }
    // A monster type whose archetype is another entry.
    static const DatabaseEntry* typeWithArchetype()
    {
        // The list of types has no count here: the first index without a type ends the search, and
        // null then tells the test that the data has no suitable type.
        for (int i = 0;; ++i) {
            const MonsterType* type = gGameRules->getMonsterType(i);
            if (!type)
                return nullptr;
            const DatabaseEntry* entry = type->getDatabaseEntry();
            const DatabaseEntry* archetype = entry ? gGameRules->findArchetypeEntryOfMonsterType(entry->getId()) : nullptr;
            // A type that is its own archetype is passed over, since with it a kill filed under
            // the wrong one of the two would go unnoticed.
            if (archetype && archetype != entry)
                return entry;
        }
    }
    static void run(const String& line) { gCommandSystem->execute(line, true); }
    // A profile file: the fields up to the stats block, then the rest.
    static PackedData profileFile(int version, int statCount, int adventures = 0)
    {
        // The order of the writes is the file format, because nothing in the data names a field. A
        // change to what UserProfile writes or reads has to be followed here.
        PackedData data;
        data.writeInt(version, 32);
        data.writeString("Tess");
        data.writeInt(2, 32);
        // The count of unlocked names comes directly before the names, here one.
        data.writeInt(1, 32);
        data.writeString("Alpha");
        // The block's own length precedes it. The value at an index is the index plus one, so
        // index 9 holds 10 and index 157 holds 158, and a block read from the wrong place shows at
        // once.
        data.writeInt(statCount, 32);
        for (int i = 0; i < statCount; ++i)
            data.writeInt(i + 1, 32);
        // Just the count is written, without any adventure behind it. With the default of 0 the
        // file is complete, and with another number it promises data that is not there.
        data.writeInt(adventures, 32);
        data.writeInt(0, 32);
        data.writeInt(0, 32);
        return data;
    }
};

TEST_F(UserProfileTest, ASavedProfileReadsBackTheSame)
{
    const DatabaseEntry* moth = gDatabase->findEntry("ArchetypeVoidMoth");
    ASSERT_NE(moth, nullptr);
    UserProfile saved;
    saved.name = "Tess";
    saved.difficulty = 3;
    saved.unlocked = {"Alpha", "Beta"};
    saved.newUnlocks = {"Beta"};
    saved.stats.set(StatSkillPointsLeft, 1500);
    saved.stats.set(StatSkill1 + 2, 2);
    AdventureData& world = won(saved, "World");
    // The four blocks get four different values, so that a minimum read as a maximum, or a fun
    // statistic read as a normal one, cannot pass.
    world.minStats.set(StatLevel, 3);
    world.maxStats.set(StatScore, 42000);
    world.minFunStats.set(CharacterFunStatKills, 5);
    world.maxFunStats.set(CharacterFunStatKills, 50);
    world.classes = {"ClassFighterPilot"};
    saved.addKill(moth->getId());
    saved.addKill(moth->getId());
    saved.addDeath(moth->getId());
    ASSERT_TRUE(saved.save());
    const std::string path = "chars/Tess.usr";
    const std::vector<char> first = fileBytes(path);
    ASSERT_FALSE(first.empty());

    UserProfile read;
    ASSERT_TRUE(read.load("Tess"));
    EXPECT_EQ(read.name, "Tess");
    EXPECT_EQ(read.difficulty, 3);
    EXPECT_EQ(read.getStat(StatSkillPointsLeft), 1500);
    EXPECT_EQ(read.getStat(StatSkill1 + 2), 2);
    ASSERT_EQ(read.getAdventureCount(), 1);
    EXPECT_EQ(read.adventures[0]->adventure, world.adventure);
    // The third argument chooses the maximum over the minimum and the fourth the normal statistics
    // over the fun ones. StatLevel with false, true is therefore the 3 set in minStats.
    EXPECT_EQ(read.getAdventureStat(0, StatLevel, false, true), 3);
    EXPECT_EQ(read.getAdventureStat(0, StatScore, true, true), 42000);
    EXPECT_EQ(read.getAdventureStat(0, CharacterFunStatKills, false, false), 5);
    EXPECT_EQ(read.getAdventureStat(0, CharacterFunStatKills, true, false), 50);
    // The class was stored as "ClassFighterPilot", so this holds only if case is ignored.
    EXPECT_TRUE(read.adventureHasClass(0, "classfighterpilot"));
    EXPECT_EQ(read.getKillCount("ArchetypeVoidMoth"), 2);
    EXPECT_EQ(read.getDeathCount("ArchetypeVoidMoth"), 1);
    // The won adventure's "UnlockOnWin" names join the unlocked ones, and
    // only they are new.
    Array<String> onWin;
    // The names are read from the adventure's entry and not spelled out, so the data may change
    // without breaking the test. The list must not be empty, or the granting on load would not be
    // tested.
    world.adventure->getStringList("UnlockOnWin", onWin);
    ASSERT_FALSE(onWin.empty());
    Array<String> expected = {"Alpha", "Beta"};
    expected.insert(expected.end(), onWin.begin(), onWin.end());
    EXPECT_EQ(read.unlocked, expected);
    // "Beta" was new in the profile that was saved but is not after loading. What was still to be
    // shown does not come back with the file, and the names granted by the load take its place.
    EXPECT_EQ(read.newUnlocks, onWin);

    // Written again: the same bytes, once the unlocks granted are in both.
    saved.grantAdventureUnlocks();
    // The saved profile had not been given the adventure's names when it was first written, while
    // the loaded one has them. Without the grant above, the two files would differ for that reason
    // alone.
    ASSERT_TRUE(saved.save());
    const std::vector<char> withGrants = fileBytes(path);
    ASSERT_TRUE(read.save());
    EXPECT_EQ(fileBytes(path), withGrants);
}

TEST_F(UserProfileTest, AStatisticsBlockOfAnotherLengthKeepsWhatFits)
{
    // The block is longer in one file and much shorter in another. Surplus values still have to be
    // read past, because the adventure count follows them and would otherwise be taken from the
    // middle of the block.
    for (int count : {160, 158, 10}) {
        SCOPED_TRACE(count);
        writeFile("chars/Tess.usr", profileFile(150, count));
        UserProfile read;
        ASSERT_TRUE(read.load("Tess"));
        EXPECT_EQ(read.stats.getSize(), UserProfile::statCount);
        EXPECT_EQ(read.getStat(0), 1);
        EXPECT_EQ(read.getStat(9), 10);
        // Index 157 holds 158 when the file reaches that far. In the file with 10 values it was
        // never written and has to be zero.
        EXPECT_EQ(read.getStat(157), count >= 158 ? 158 : 0);
        EXPECT_EQ(read.unlocked, (Array<String>{"Alpha"}));
    }
}

TEST_F(UserProfileTest, AKillIsCountedUnderTheArchetype)
{
    const DatabaseEntry* type = typeWithArchetype();
    ASSERT_NE(type, nullptr);
    const DatabaseEntry* archetype = gGameRules->findArchetypeEntryOfMonsterType(type->getId());
    UserProfile profile;
    profile.addKill(type->getId());
    profile.addKill(type->getId());
    profile.addDeath(type->getId());
    // The kills were added with the type's id but are found under the archetype's name, so the
    // translation takes place when counting. Asking by the type's own name gives nothing, as the
    // check further down shows.
    EXPECT_EQ(profile.getKillCount(archetype->getName()), 2);
    EXPECT_EQ(profile.getDeathCount(archetype->getName()), 1);
    EXPECT_EQ(profile.getKillCount(type->getName()), 0);
    // A name without an entry is a count of zero and not an error.
    EXPECT_EQ(profile.getKillCount("NoSuchMonster"), 0);
}

TEST_F(UserProfileTest, ANewUsersNameIsItsBareFileName)
{
    // Bob is taken because his file exists. What is in it plays no part in the rows below beyond
    // that.
    writeFile("chars/Bob.usr", profileFile(150, 158));
    // The folder and the extension are cut off before the name is judged, so "dir/Bob.txt" and
    // "dir\\Bob" both become Bob and collide with the file. Where nothing is left after the cut,
    // as with "dir/" and "../..", the name counts as empty.
    const struct {
        const char* name;
        bool accepted;
        const char* error;
    } cases[] = {
        {"dir/Bob.txt", false, "$$ErrorUserNameUsed$$"},
        {"dir\\Bob", false, "$$ErrorUserNameUsed$$"},
        {"Bob", false, "$$ErrorUserNameUsed$$"},
        {"Alice", true, ""},
        {"dir/Alice.usr", true, ""},
        {"", false, "$$ErrorUserNameEmpty$$"},
        {"dir/", false, "$$ErrorUserNameEmpty$$"},
        {"../..", false, "$$ErrorUserNameEmpty$$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The error is emptied for each row, since an accepted name is expected to leave it empty
        // and would otherwise be seen with the message of the row before.
        gUserVarSystem->setVar("LastError", "");
        gUserVarSystem->setVar("NewUserName", c.name);
        EXPECT_EQ(gCommandSystem->runVerifyProc("verifyUserName"), c.accepted);
        EXPECT_EQ(gUserVarSystem->getStringVar("LastError"), c.error);
    }
}

TEST_F(UserProfileTest, ASecondWinAddsOnlyTheTrophyPointsOfTheBandGained)
{
    // The win is recorded for the adventure of the running world, so the limits have to come from
    // that world's entry and not from a fixed name.
    const DatabaseEntry* adventure = gWorld ? gDatabase->findEntry(gWorld->getWorldName()) : nullptr;
    ASSERT_NE(adventure, nullptr);
    ASSERT_TRUE(adventure->getBool("OfficialAdventure"));
    const int bronze = adventure->getInt("BronzeTrophyMinScore", 0);
    const int silver = adventure->getInt("SilverTrophyMinScore", 0);
    ASSERT_TRUE(bronze > 0 && silver > bronze);
    const int bronzePoints = gGameRules->bronzeTrophyPoints;
    const int silverPoints = gGameRules->silverTrophyPoints;
    // The second win is worth the difference between the two bands, which must be above zero to be
    // seen.
    ASSERT_GT(silverPoints, bronzePoints);

    UserProfile& profile = makeCurrentUser("Tess");
    player()->setClass(gGameRules->getCharacterClassIndex("ClassFighterPilot"));
    struct Win {
        int score;
        int kills;
        int pointsAfter;
    };
    // The first win earns the bronze points. The second reaches silver and adds silverPoints -
    // bronzePoints, so the total is silverPoints and not the sum of both. The third falls back to
    // a bronze score and adds nothing, since the best score so far already stands in a higher
    // band.
    const Win wins[] = {
        {bronze, 10, bronzePoints},
        {silver, 4, silverPoints},
        {bronze, 20, silverPoints},
    };
    for (const Win& win : wins) {
        SCOPED_TRACE(win.score);
        // The win takes its numbers from the local player, so they are set before
        // updateAdventureWon is called.
        player()->stats.set(StatScore, win.score);
        player()->funStats.set(CharacterFunStatKills, win.kills);
        profile.updateAdventureWon();
        EXPECT_EQ(profile.getStat(StatSkillPointsLeft), win.pointsAfter);
    }
    // Three wins of the same adventure are merged into one record.
    ASSERT_EQ(profile.getAdventureCount(), 1);
    EXPECT_EQ(profile.getAdventureStat(0, StatScore, true, true), silver);
    EXPECT_EQ(profile.getAdventureStat(0, StatScore, false, true), bronze);
    // Minimum and maximum are kept for each statistic by itself. The 20 kills come from the third
    // win and the 4 from the second, although the second has the best score.
    EXPECT_EQ(profile.getAdventureStat(0, CharacterFunStatKills, true, false), 20);
    EXPECT_EQ(profile.getAdventureStat(0, CharacterFunStatKills, false, false), 4);
    EXPECT_EQ(profile.adventures[0]->classes, (Array<String>{"ClassFighterPilot"})) << "once";
    EXPECT_TRUE(profile.hasTrophyForAdventure(adventure->getName(), "Silver", "Gold"));
    EXPECT_FALSE(profile.hasTrophyForAdventure("NoSuchAdventure", "Bronze", ""));
    // Each win saved the profile.
    UserProfile read;
    ASSERT_TRUE(read.load("Tess"));
    EXPECT_EQ(read.getStat(StatSkillPointsLeft), silverPoints);
}

TEST_F(UserProfileTest, TheProfilesCommandsActOnTheCurrentProfile)
{
    const DatabaseEntry* moth = gDatabase->findEntry("ArchetypeVoidMoth");
    ASSERT_NE(moth, nullptr);
    // The commands name the monster by its database id, while the counts are asked for by name.
    const String kill = "kill " + std::to_string(moth->getId());
    // Without a profile the default is chosen and the unlocked entry
    // counts as the character's kill.
    run("selectBestAdventure ChosenWorld World Fallback");
    // The command writes into the variable given first. The second word is what a name has to
    // match, and the third is the answer when no unlocked name does.
    EXPECT_EQ(gUserVarSystem->getStringVar("ChosenWorld"), "Fallback");
    fromMenu("unlock ArchetypeVoidMoth");
    EXPECT_EQ(player()->getKillCount("ArchetypeVoidMoth"), 1);

    UserProfile& profile = makeCurrentUser("Tess");
    // The second "WorldAlpha" neither adds an entry nor moves the first one to the end. If it did,
    // the latest match below would be WorldAlpha. "worldBeta" is spelled with a small letter to
    // show that matching ignores case.
    for (const char* line : {"unlock WorldAlpha", "unlock Other", "unlock worldBeta", "unlock WorldAlpha"})
        fromMenu(line);
    EXPECT_EQ(profile.unlocked, (Array<String>{"WorldAlpha", "Other", "worldBeta"}));
    run("selectBestAdventure ChosenWorld World Fallback");
    EXPECT_EQ(gUserVarSystem->getStringVar("ChosenWorld"), "worldBeta") << "the latest match";
    run("cheat_lock worldBeta");
    run("selectBestAdventure ChosenWorld World Fallback");
    // With worldBeta gone the search goes back past "Other", which does not match, to WorldAlpha.
    EXPECT_EQ(gUserVarSystem->getStringVar("ChosenWorld"), "WorldAlpha");
    EXPECT_EQ(player()->getKillCount("ArchetypeVoidMoth"), 1) << "the profile takes the unlock";

    fromServer(kill);
    fromServer("death " + std::to_string(moth->getId()));
    EXPECT_EQ(profile.getKillCount("ArchetypeVoidMoth"), 1);
    EXPECT_EQ(profile.getDeathCount("ArchetypeVoidMoth"), 1);
    // One kill is left from the unlock without a profile and one comes from the server, 1 + 1 = 2.
    // Unlike the unlock, a kill is counted by both the profile and the character.
    EXPECT_EQ(player()->getKillCount("ArchetypeVoidMoth"), 2) << "the character counts too";

    // The new-unlocks text names what it knows and skips the rest.
    profile.newUnlocks = {"ArchetypeVoidMoth", "World", "AwardWorldWon", "VeteranPilot", "Nothing"};
    String text;
    profile.getNewUnlocksText(text);
    EXPECT_NE(text.find("BeastiaryEntryUnlock"), String::npos);
    EXPECT_NE(text.find("NextAdventureUnlock"), String::npos);
    EXPECT_NE(text.find("AwardUnlock"), String::npos);
    // Five names give three lines: the monster, the adventure and the award. The last two names
    // match nothing the text can describe and leave no empty line behind.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    profile.clearNewUnlocks();
    // The string is emptied so that the comparison below sees the text of this call alone.
    text.clear();
    profile.getNewUnlocksText(text);
    EXPECT_EQ(text, "$$NoNewUnlocks$$\n");

    // The adventure save ("Chars/", the same folder) goes with what the
    // safe save left beside it; another user's stays.
    PackedData part;
    // The contents do not matter for these files, as the command is judged by which of them still
    // exist.
    part.writeString("part");
    const char* const leftovers[] = {"", ".bak", ".tmp"};
    // Two users with three extensions and three endings make 18 files. The empty ending is the
    // save itself, the other two are its backup and its temporary file. Nine of them have to go
    // and nine have to stay.
    for (const char* user : {"Tess", "Ann"})
        for (const char* extension : {"map", "chr", "wld"})
            for (const char* leftover : leftovers)
                writeFile(formatString("chars/%s.%s%s", user, extension, leftover), part);
    run("deleteUserSaveAdventure");
    for (const char* extension : {"map", "chr", "wld"})
        for (const char* leftover : leftovers) {
            EXPECT_FALSE(exists(formatString("chars/Tess.%s%s", extension, leftover))) << extension << leftover;
            EXPECT_TRUE(exists(formatString("chars/Ann.%s%s", extension, leftover))) << extension << leftover;
        }

    // Deleting the user named "UserName" takes its file, its backup and a
    // left temporary file (none brings the user back), and the current
    // profile.
    ASSERT_TRUE(profile.save());
    // The second save finds the file of the first one in place, and that is what leaves a backup
    // beside it.
    ASSERT_TRUE(profile.save());
    ASSERT_TRUE(exists("chars/Tess.usr.bak"));
    // A completed save leaves no temporary file to delete, so one is put there by hand.
    writeFile("chars/Tess.usr.tmp", part);
    // The name differs in case from the file's, so the deletion must find the user regardless.
    // Both spellings are looked for afterwards, which keeps the check meaningful whether or not
    // the file system tells them apart.
    gUserVarSystem->setVar("UserName", "tess");
    game->deleteUser();
    EXPECT_FALSE(game->hasCurrentUser());
    EXPECT_EQ(gUserVarSystem->getStringVar("UserName"), "");
    for (const char* leftover : leftovers)
        EXPECT_FALSE(exists(std::string("chars/tess.usr") + leftover) || exists(std::string("chars/Tess.usr") + leftover))
            << leftover;
    UserProfile again;
    // Loading must fail as well, which shows that no remaining file is used in place of the
    // deleted one.
    EXPECT_FALSE(again.load("Tess"));
}

TEST_F(UserProfileTest, TheNamesTheClientGoesByComeFromTheProfileThePlayerOrTheMenu)
{
    PlayerClient* own = player();
    ASSERT_EQ(PlayerClient::getLocal(), own);
    // The four sources get different texts, and the player's name starts empty. A wrong order of
    // choice therefore shows in the text that comes back.
    own->setEntityName("");
    own->fileName = "Vega";
    gUserVarSystem->setVar("PlayerName", "Typed");
    gUserVarSystem->setVar("UserName", "Stale");
    // The joining name: the profile's, else the player's, else the menu's.
    EXPECT_EQ(CharacterFiles::getLocalPlayerName(), "Typed");
    own->setEntityName("Vega the Bold");
    EXPECT_EQ(CharacterFiles::getLocalPlayerName(), "Vega the Bold");
    // Saves go by the name the character's files were made with.
    EXPECT_EQ(CharacterFiles::getPlayerName(), "Vega");
    EXPECT_EQ(CharacterFiles::getCurrentUserName(), "");
    CharacterFiles::setUserNameVar();
    // Without a profile the variable is emptied and not left alone, so the "Stale" set above does
    // not survive.
    EXPECT_EQ(gUserVarSystem->getStringVar("UserName"), "");

    // From here on the profile's name wins over the player's, which is still "Vega the Bold".
    makeCurrentUser("Tess");
    EXPECT_EQ(CharacterFiles::getLocalPlayerName(), "Tess");
    EXPECT_EQ(CharacterFiles::getCurrentUserName(), "Tess");
    EXPECT_EQ(ClientShell().getCurrentUserName(), "Tess");
    CharacterFiles::setUserNameVar();
    EXPECT_EQ(gUserVarSystem->getStringVar("UserName"), "Tess");
    // The name for saves follows neither the profile nor the displayed name. If it did, a
    // character would lose touch with its files as soon as either changed.
    EXPECT_EQ(CharacterFiles::getPlayerName(), "Vega");
    // TearDown does not cover this variable, so the test empties it itself.
    gUserVarSystem->setVar("PlayerName", "");
}

TEST_F(UserProfileTest, ASkillIsRaisedWithTheProfilesPointsWhileTheyLast)
{
    // A skill of the preview character that costs points at each level.
    SkillDefinition* strafing = gGameRules->findSkillDefinition("SkillPilotStrafingRun");
    ASSERT_NE(strafing, nullptr);
    const int tree = 1;
    const int index = 2;
    // raiseSkill finds the skill through the local player, so it has to be in place there, at the
    // same tree and index, before the profile can raise it.
    player()->skills->addSkill(strafing, player(), tree, index, true, 0);
    const SkillClient* skill = player()->getSkill(tree, index);
    ASSERT_NE(skill, nullptr);
    // The cost is asked for by the level the skill has now: 0 gives the price of the first level
    // and 1 that of the second.
    const int first = skill->getSkillPointCost(0);
    const int second = skill->getSkillPointCost(1);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    // The levels lie in one run of statistics with 20 places to a tree, so tree 1, index 2 is 20 *
    // 1 + 2 = 22 places after the first.
    const int levelStat = StatSkill1 + 20 * tree + index;

    UserProfile& profile = makeCurrentUser("Tess");
    // This pays for the first level and falls one point short of the second. With costs of 2 and 3
    // the profile would start with 4 points, have 2 left after the first raise, and need 3.
    profile.stats.set(StatSkillPointsLeft, first + second - 1);
    profile.raiseSkill(tree, index);
    EXPECT_EQ(profile.getStat(levelStat), 1);
    EXPECT_EQ(profile.getStat(StatSkillPointsLeft), second - 1);
    // One point short of the next level: nothing changes.
    profile.raiseSkill(tree, index);
    EXPECT_EQ(profile.getStat(levelStat), 1);
    EXPECT_EQ(profile.getStat(StatSkillPointsLeft), second - 1);
    // No skill at that place: nothing either.
    profile.raiseSkill(2, 40);
    // Tree 2, index 40 has no skill, so there is no cost to ask for and the points stay as they
    // are.
    EXPECT_EQ(profile.getStat(StatSkillPointsLeft), second - 1);

    // Each raise was saved.
    UserProfile read;
    ASSERT_TRUE(read.load("Tess"));
    EXPECT_EQ(read.getStat(levelStat), 1);
    EXPECT_EQ(read.getStat(StatSkillPointsLeft), second - 1);
}

TEST_F(UserProfileTest, ANewGameTakesTheProfilesSkillLevelsAndDifficulty)
{
    ClientShell shell;
    Array<int> stats;
    Array<int> values;
    // Without a current profile the lists stay empty and the difficulty is 0, so a game can be
    // started without any user.
    player()->getProfileSkillBonuses(stats, values);
    EXPECT_TRUE(stats.empty());
    EXPECT_EQ(shell.getCurrentUserDifficulty(), 0);
    UserProfile& profile = makeCurrentUser("Tess");
    profile.difficulty = 3;
    EXPECT_EQ(shell.getCurrentUserDifficulty(), 3);
    profile.stats.set(StatSkill1 + 2, 2);
    // By the layout of 20 places to a tree, 39 is the last place of tree 1, 20 + 19.
    profile.stats.set(StatSkill1 + 39, 1);
    profile.stats.set(StatSkillPointsLeft, 9);
    player()->getProfileSkillBonuses(stats, values);
    // The result is two lists side by side: the statistic's number and the level to add. Both
    // numbers lie 12 above the offsets used, 2 + 12 = 14 and 39 + 12 = 51. Places at level zero
    // are left out, and so are the points still to be spent.
    EXPECT_EQ(stats, (Array<int>{14, 51}));
    EXPECT_EQ(values, (Array<int>{2, 1}));
    // The preview player takes the profile's sheet from the program's hooks.
    AppClientHooks programHooks;
    // The hook hands out the address of the profile's own sheet and not a copy, so later changes
    // to the profile are seen through it.
    EXPECT_EQ(programHooks.getCurrentUserStats(), &profile.stats);
    // The reference taken above must not be used after this call. The hook has to answer null from
    // now on, not the old address.
    game->deleteCurrentUser();
    EXPECT_EQ(programHooks.getCurrentUserStats(), nullptr);
}

TEST_F(UserProfileTest, AHostileProfileIsRefusedAndNeverWrittenOver)
{
    // Three bytes less leave the last 32-bit number incomplete, so the end of the data is met in
    // the middle of a field.
    PackedData truncated = profileFile(150, 158);
    truncated.resize(truncated.size() - 3);
    // All fields are whole here and a further number follows them. The loader must therefore check
    // that it has arrived at the end, and not just that nothing was missing.
    PackedData trailing = profileFile(150, 158);
    trailing.writeInt(7, 32);
    // The data ends right after a count of 2147483647 names. A loader that made room by the count
    // alone would ask for that much memory before noticing that no name follows.
    PackedData hugeUnlocks;
    hugeUnlocks.writeInt(150, 32);
    hugeUnlocks.writeString("Tess");
    hugeUnlocks.writeInt(0, 32);
    hugeUnlocks.writeInt(0x7fffffff, 32);
    PackedData hugeAdventures = profileFile(150, 158, 0x7fffffff);
    // The last 16 bytes are four numbers of 4 bytes: the statistics count, the adventure count and
    // the two closing zeros. They are replaced by one count of 1073741824. At 4 bytes a value that
    // is 2 to the power of 32 bytes, which becomes 0 in 32-bit arithmetic, so a size check has to
    // hold up against overflow.
    PackedData hugeStats = profileFile(150, 0);
    hugeStats.resize(hugeStats.size() - 16);
    hugeStats.writeInt(0x40000000, 32);
    const struct {
        const char* what;
        PackedData bytes;
    } cases[] = {
        {"too new", profileFile(151, 158)},
        {"truncated", truncated},
        {"bytes after its end", trailing},
        {"an unlock count beyond the data", hugeUnlocks},
        {"an adventure count beyond the data", hugeAdventures},
        {"a statistics count beyond the data", hugeStats},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Refused files are remembered by the class and not by one profile object. As all rows use
        // the same file, the memory of the row before is dropped so that the refusal tested is
        // this row's own.
        UserProfile::forgetRefusedFiles();
        writeFile("chars/Tess.usr", c.bytes);
        const std::vector<char> before = fileBytes("chars/Tess.usr");
        UserProfile profile;
        // The name shows whether a failed load changes the profile. For the file with trailing
        // bytes the fault appears after all fields were read, so the values may be taken over only
        // once the whole file has been accepted.
        profile.name = "Kept";
        EXPECT_FALSE(profile.load("Tess"));
        EXPECT_EQ(profile.name, "Kept");
        EXPECT_TRUE(profile.unlocked.empty());
        // The profile now carries the refused file's name, so saving it would replace that file.
        // The save has to report failure and leave the bytes as they were, which keeps the user's
        // data for a program that can read it.
        profile.name = "Tess";
        EXPECT_FALSE(profile.save());
        EXPECT_EQ(fileBytes("chars/Tess.usr"), before);
    }

    // Names with separators stay inside "chars"; a name of nothing writes
    // nothing.
    UserProfile outside;
    // Separators are taken out of the name and the rest is joined, so "sub/Escaped" becomes
    // subEscaped. This differs from the check of a new user's name, which keeps just the part
    // after the last separator. Nothing is left of ".." and of the empty name.
    for (const char* name : {"../../Escaped", "sub/Escaped", "..", ""}) {
        SCOPED_TRACE(name);
        outside.name = name;
        const bool saved = outside.save();
        // The two names with something left are saved, and the other two have to be refused by the
        // return value as well.
        EXPECT_EQ(saved, String(name).find("Escaped") != String::npos);
    }
    EXPECT_TRUE(exists("chars/Escaped.usr"));
    EXPECT_TRUE(exists("chars/subEscaped.usr"));
    // These two places are where the first name would lead if its steps upwards were followed.
    EXPECT_FALSE(exists("Escaped.usr"));
    EXPECT_FALSE(std::filesystem::exists(userPath("../Escaped.usr")));
    EXPECT_FALSE(outside.load("../../Missing"));
}

TEST_F(UserProfileTest, TheUsersListShowsEveryProfilesStoredName)
{
    UserProfile stored;
    stored.name = "Tess";
    ASSERT_TRUE(stored.save());
    // This file also carries the name "Tess" inside, but its version is refused. A list of one
    // entry therefore means that unreadable files are left out and do not stop the listing.
    writeFile("chars/Broken.usr", profileFile(999, 1));
    std::vector<Info> list;
    gCommandSystem->getInfoList("getAvailableUsers", list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].text, "Tess");
    EXPECT_EQ(list[0].value, "Tess");
}

} // namespace

} // namespace user_profile_test
