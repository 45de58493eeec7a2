// The new-character menu's commands, conditions and lists, on the shipped
// rules with a few classes of their own: the random name, challenge options
// and hybrid trees and what a fixed seed makes of them, the preview of a
// class and gender, the name and class checks and their refusals, the two
// class lists and the random class draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../support/AssetTestSystems.h"
#include "../support/PackOverlay.h"
#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "client/game/GameClient.h"
#include "client/game/NewCharacterScreen.h"
#include "core/RandomGenerator.h"
#include "core/UserVarSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"

namespace new_character_screen_test {

namespace {

// Skills that ask for one kind of item each, trees made of them, and
// classes of those trees beside the shipped ones. None is official, so the
// shipped classes stay the only ones the random hybrid draws from.
const char* const testClasses = R"(
NcSkillStaff    { Type Skill  Base SkillPilotGunBurst  ItemRequirement WeaponStaff }
NcSkillShield   { Type Skill  Base SkillPilotGunBurst  ItemRequirement Shield }
NcSkillSword    { Type Skill  Base SkillPilotGunBurst  ItemRequirement weaponsword }
NcSkillBow      { Type Skill  Base SkillPilotGunBurst  ItemRequirement WeaponBow }
NcSkillPlate    { Type Skill  Base SkillPilotGunBurst  ItemRequirement ArmorPlate }
NcSkillMail     { Type Skill  Base SkillPilotGunBurst  ItemRequirement ArmorMail }
NcSkillCloth    { Type Skill  Base SkillPilotGunBurst  ItemRequirement ArmorCloth }

NcTreeStaffShield { Type SkillTree  Name NcTree  Skill NcSkillStaff  Skill NcSkillShield }
NcTreeSwordShield { Type SkillTree  Name NcTree  Skill NcSkillSword  Skill NcSkillShield  Skill NcSkillPlate }
NcTreeBowShield   { Type SkillTree  Name NcTree  Skill NcSkillBow  Skill NcSkillShield  Skill NcSkillMail }
NcTreeShield      { Type SkillTree  Name NcTree  Skill NcSkillShield }
NcTreeCloth       { Type SkillTree  Name NcTree  Skill NcSkillCloth }

NcClassStaff   { Base ClassPlayer  Name NcClassStaffName  OfficialClass 0  SkillTree NcTreeStaffShield }
NcClassSword   { Base ClassPlayer  Name NcClassSwordName  OfficialClass 0  SpecialClass 1  SkillTree NcTreeSwordShield }
NcClassSwordMale { Base NcClassSword  Male 1  PlayerClass 0 }
NcClassBow     { Base ClassPlayer  Name NcClassBowName  OfficialClass 0  SkillTree NcTreeBowShield }
NcClassShield  { Base ClassPlayer  Name NcClassShieldName  OfficialClass 0  SkillTree NcTreeShield }
NcClassCloth   { Base ClassPlayer  Name NcClassClothName  OfficialClass 0  SkillTree NcTreeCloth }
NcClassHybrid  { Base ClassPlayer  Name NcClassHybridName  OfficialClass 0  PlayerChosenSkillTrees 2 }
NcClassLocked  { Base ClassPlayer  Name NcClassLockedName  OfficialClass 0  Unlocks 1 }
NcClassRandom  { Base ClassPlayer  Name NcClassRandomName  OfficialClass 0  RandomClass 1 }
)";

// The order matters: the preview test compares these variables by position with its table of
// expected values.
const char* const previewVars[] = {
    "NewCharacterModel", "NewCharacterWeaponModel",    "NewCharacterBowModel",   "NewCharacterShieldModel",
    "NewCharacterSkin",  "NewCharacterShouldersModel", "NewCharacterHelmetModel"};

// Starts an engine with the extra classes and a GameClient for every test. The menu commands take
// their input from user variables and leave their results there, so the tests mostly work through
// set() and get().
class NewCharacterScreenTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Writes the classes into a pack laid over the shipped data. An empty result means that
        // this failed.
        const String pack =
            packWithDatabaseFile("newcharacter", "NewCharacterTest.gdb", "Class", testClasses);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::NameGenerator | TestSystem::Random |
                                     TestSystem::Localization | TestSystem::Commands | TestSystem::UserVars |
                                     TestSystem::FileSystem | TestSystem::Log,
                                 pack));
        // Created only after the engine runs, and released in TearDown() while the engine is still
        // there.
        game = std::make_unique<GameClient>();
        set("CovenantName", "Free Wing");
    }
    void TearDown() override { game.reset(); }

    void set(const char* name, const String& value) { gUserVarSystem->setVar(name, value); }
    String get(const char* name) const { return gUserVarSystem->getStringVar(name); }
    const NewCharacterScreen& screen() const { return game->newCharacterScreen; }
    // Keeps the list's order, so a comparison also checks how the entries are sorted.
    std::vector<String> values(const std::vector<Info>& list) const
    {
        std::vector<String> out;
        for (const Info& info : list)
            out.push_back(info.value);
        return out;
    }
    // The three choice variables followed by the seven preview variables, ten strings in all, so
    // that one comparison shows whether a refused choice touched any of them.
    std::vector<String> previewState() const
    {
        std::vector<String> out;
        for (const char* name : {"PlayerClassBase", "PlayerGender", "PlayerClass"})
            out.push_back(get(name));
        for (const char* name : previewVars)
            out.push_back(get(name));
        return out;
    }
    // A refusal's key has its text in the shipped language.
    void expectTranslated(const String& error) const
    {
        // Only text of the form $$Key$$ is looked up; the marker "before" passes through
        // unchecked. For $$ErrorInvalidClass$$, 21 characters long, the key is the 17 characters
        // from position 2.
        if (error.size() > 4 && error.compare(0, 2, "$$") == 0) {
            EXPECT_TRUE(gLocalizationSystem->hasTranslation(error.substr(2, error.size() - 4))) << error;
        }
    }
    // The trees named by a class entry's "SkillTree" list.
    std::vector<String> treesOf(const char* className) const
    {
        // The entry is used without a null check, so className must name one that exists.
        Array<String> trees;
        gDatabase->findEntry(className)->getStringList("SkillTree", trees);
        return std::vector<String>(trees.begin(), trees.end());
    }

    // Declared before the game, so it also outlives it if a test ends without TearDown() having
    // run.
    TestEngine engine;
    std::unique_ptr<GameClient> game;
};

TEST_F(NewCharacterScreenTest, RandomOptionsFollowTheRulesChance)
{
    struct Case {
        float chance;
        const char* expected; // every option's value
        bool draws;
    };
    // A chance of zero or less turns every option off without drawing. At 1 or more every option
    // comes on, but the numbers are still drawn.
    const Case cases[] = {{0.0f, "0", false}, {-1.0f, "0", false}, {1.0f, "1", true}, {2.0f, "1", true}};
    const char* const options[] = {"PlayerUnlucky", "PlayerPoverty", "PlayerBareBones", "PlayerNoLife",
                                   "PlayerSemiHardcore"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chance);
        ScopedValue<float> chance(gGameRules->randomPlayerOptionChance, c.chance);
        // The 7 is neither expected value, so an option that the command failed to write would be
        // noticed.
        for (const char* option : options)
            set(option, "7");
        setRandomSeed(0, 1234u);
        game_client_commands::randomPlayerOptions({});
        for (const char* option : options)
            EXPECT_EQ(get(option), c.expected) << option;
        // One draw per option, or none at all.
        const uint32_t after = randomNext(0);
        // Replays the expected use of the generator: same seed, five draws or none. If the next
        // number equals the one seen after the command, the command used up just as many.
        setRandomSeed(0, 1234u);
        for (int draw = 0; draw < (c.draws ? 5 : 0); ++draw)
            randomFloat(1.0f, 0);
        EXPECT_EQ(after, randomNext(0));
    }
}

TEST_F(NewCharacterScreenTest, AFixedSeedMakesTheSameCharacter)
{
    set("PlayerClass", "ClassFighterPilot");
    // Seeds, runs the three random commands in a fixed order and collects what they wrote. The
    // order of the names matters, since the trees are picked out by index below.
    auto roll = [&] {
        setRandomSeed(0, 4242u);
        game_client_commands::randomPlayerName({});
        game_client_commands::randomPlayerOptions({});
        game_client_commands::pickRandomHybrid({});
        std::vector<String> out;
        for (const char* name : {"PlayerName", "PlayerUnlucky", "PlayerPoverty", "PlayerBareBones",
                                 "PlayerNoLife", "PlayerSemiHardcore", "HybridTree1", "HybridTree2"})
            out.push_back(get(name));
        return out;
    };
    const std::vector<String> first = roll();
    // The second run starts with the first one's results still in the variables, so this also
    // shows that they do not influence the outcome.
    EXPECT_EQ(roll(), first);
    EXPECT_FALSE(first[0].empty()) << "the class's name file gives a name";

    // The two trees come from the two different official classes that may
    // be drawn: the pilot and the engineer (the envoy's class is no male).
    const std::vector<String> pilot = treesOf("ClassFighterPilot");
    const std::vector<String> engineer = treesOf("ClassEngineer");
    // Exact, case-sensitive membership test for a tree name.
    auto in = [](const std::vector<String>& trees, const String& tree) {
        return std::find(trees.begin(), trees.end(), tree) != trees.end();
    };
    // Positions 6 and 7 of the collected list are HybridTree1 and HybridTree2.
    const String& tree1 = first[6];
    const String& tree2 = first[7];
    // Which class comes first is left to chance, so both orders are accepted, but two trees of the
    // same class are not.
    EXPECT_TRUE((in(pilot, tree1) && in(engineer, tree2)) || (in(engineer, tree1) && in(pilot, tree2)))
        << tree1 << " " << tree2;
}

// With no class there is no name to draw, and the command must keep the old name instead of
// clearing it.
TEST_F(NewCharacterScreenTest, ARandomNameNeedsAClass)
{
    set("PlayerName", "Kept");
    set("PlayerClass", "NoSuchClass");
    game_client_commands::randomPlayerName({});
    EXPECT_EQ(get("PlayerName"), "Kept");
}

TEST_F(NewCharacterScreenTest, RandomHybridNeedsTwoDifferentClasses)
{
    struct Case {
        const char* what;
        const char* notOfficial;  // the shipped class left out
        const char* alsoPlayable; // a variant that may then be drawn too
    };
    // With the engineer taken out, the pilot is the only official class left. The second case adds
    // a variant that counts as a class of its own in the database but brings no other trees.
    const Case cases[] = {
        {"only the pilot", "ClassEngineer", ""},
        // Its trees are the pilot's, in the same order: no second class.
        {"the pilot and its own variant", "ClassEngineer", "ClassFighterPilotMale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The entry in the loaded database is changed in place, so the change is undone at the end
        // of the round, before the next case relies on it.
        DatabaseEntry* left = gDatabase->findEntry(c.notOfficial);
        left->setKey("OfficialClass", "0");
        // An empty name stands for no variant, and the pointer then stays null.
        DatabaseEntry* variant = *c.alsoPlayable ? gDatabase->findEntry(c.alsoPlayable) : nullptr;
        if (variant)
            variant->setKey("PlayerClass", "1");
        set("HybridTree1", "First");
        set("HybridTree2", "Second");
        setRandomSeed(0, 99u);
        game_client_commands::pickRandomHybrid({});
        // When no second class is found, both variables keep their old values; a half-made hybrid
        // with one new tree would be wrong.
        EXPECT_EQ(get("HybridTree1"), "First");
        EXPECT_EQ(get("HybridTree2"), "Second");
        // Nothing is drawn after the selection.
        const uint32_t after = randomNext(0);
        setRandomSeed(0, 99u);
        Array<int> picked;
        // The same single selection is replayed from the same seed. Equal next numbers mean that
        // the command drew this much and did not go on to pick trees.
        randomSelection(1, 2, picked, 0);
        EXPECT_EQ(after, randomNext(0));
        left->setKey("OfficialClass", "1");
        if (variant)
            variant->setKey("PlayerClass", "0");
    }
}

// The preview is worked out from the item requirements of the skills in the class's trees. A bow,
// like a staff, leaves the shield out, though NcTreeBowShield has a shield skill. With neither
// plate nor mail required, the cloth skin is used without shoulders or helmet.
TEST_F(NewCharacterScreenTest, PreviewFollowsWhatTheClassesSkillsRequire)
{
    const String staff = "Models/weapons/staffs_war.mdl";
    const String sword = "Models/weapons/swords1_long.mdl";
    const String bow = "Models/weapons/bows_flatbow.mdl";
    const String shield = "Models/Armor/kiteshield.mdl";
    // One choice in the menu and the seven variables that it must produce.
    struct Case {
        const char* classBase;
        const char* gender;
        const char* hybrid1;
        const char* hybrid2;
        // model, weapon, bow, shield, skin, shoulders, helmet
        std::vector<String> preview;
    };
    // The sword case also covers the lower-case weaponsword in NcSkillSword: requirement names are
    // matched whatever their case.
    const Case cases[] = {
        // A staff is held in both hands: no shield, though the class may carry one.
        {"NcClassStaff",
         "",
         "",
         "",
         {"Models/playerFemaleHuman.mdl", staff, "", "", "Models/Players/femaleHuman/newCharacterCloth.skn",
          "", ""}},
        // The gender word is compared without regard to case.
        {"NcClassSword",
         "male",
         "",
         "",
         {"Models/playerMaleHuman.mdl", sword, "", shield, "Models/Players/maleHuman/newCharacterPlate.skn",
          "Models/Armor/shouldersPlateFull.mdl", "Models/Armor/helmetPlateFull.mdl"}},
        {"NcClassBow",
         "",
         "",
         "",
         {"Models/playerFemaleHuman.mdl", "", bow, "", "Models/Players/femaleHuman/newCharacterMail.skn",
          "Models/Armor/shouldersMailChain.mdl", "Models/Armor/helmetMailChain.mdl"}},
        {"NcClassShield",
         "",
         "",
         "",
         {"Models/playerFemaleHuman.mdl", "", "", shield, "Models/Players/femaleHuman/newCharacterCloth.skn",
          "", ""}},
        {"NcClassCloth",
         "",
         "",
         "",
         {"Models/playerFemaleHuman.mdl", "", "", "", "Models/Players/femaleHuman/newCharacterCloth.skn", "",
          ""}},
        // Chosen trees: a name that names no tree adds nothing.
        {"NcClassHybrid",
         "",
         "NcTreeSwordShield",
         "NoSuchTree",
         {"Models/playerFemaleHuman.mdl", sword, "", shield,
          "Models/Players/femaleHuman/newCharacterPlate.skn", "Models/Armor/shouldersPlateFull.mdl",
          "Models/Armor/helmetPlateFull.mdl"}},
    };
    for (const Case& c : cases) {
        // The gender is added because a class base alone would not tell two cases of one class
        // apart.
        SCOPED_TRACE(std::string(c.classBase) + " " + c.gender);
        // Many expected values are empty. Filling in another value first shows that the empty ones
        // are really written and not just left over.
        for (const char* name : previewVars)
            set(name, "stale");
        set("HybridTree1", c.hybrid1);
        set("HybridTree2", c.hybrid2);
        // The hybrid trees are set before this call because it reads them while making the
        // preview.
        EXPECT_TRUE(game->setNewCharacterClass(c.classBase, c.gender));
        EXPECT_EQ(get("PlayerClassBase"), c.classBase);
        EXPECT_EQ(get("PlayerGender"), c.gender);
        // The name is joined as given: NcClassSword and male make NcClassSwordmale, though the
        // entry is spelled NcClassSwordMale.
        EXPECT_EQ(get("PlayerClass"), String(c.classBase) + c.gender);
        std::vector<String> preview;
        for (const char* name : previewVars)
            preview.push_back(get(name));
        EXPECT_EQ(preview, c.preview);
    }
}

TEST_F(NewCharacterScreenTest, ClassAndGenderUpdatesTakeTheOtherHalfFromTheLastChoice)
{
    set("PlayerGender", "Male");
    // Only the class is passed; the gender Male is taken from the variable, which gives
    // NcClassSwordMale.
    game_client_commands::updateNewCharacterClass({"NcClassSword"});
    EXPECT_EQ(get("PlayerClass"), "NcClassSwordMale");
    // An empty gender is a valid choice and leads back to the base class, here with the female
    // model.
    game_client_commands::updateNewCharacterGender({""});
    EXPECT_EQ(get("PlayerClass"), "NcClassSword");
    EXPECT_EQ(get("NewCharacterModel"), "Models/playerFemaleHuman.mdl");

    game_client_commands::updateNewCharacterGender({"male"});
    EXPECT_EQ(get("PlayerClass"), "NcClassSwordmale");

    // A menu's choice that names no class changes nothing at all.
    const std::vector<String> before = previewState();
    struct Case {
        const char* what;
        const char* command;
        const char* argument;
    };
    // The last case names a class that does exist, but joined with the current gender it becomes
    // NcClassStaffmale, which has no entry. The class must not be taken without its gender.
    const Case cases[] = {
        {"a class base that names no entry", "class", "NoSuchClass"},
        {"a gender the class has no entry for", "gender", "Klingon"},
        {"a class without an entry for the chosen gender", "class", "NcClassStaff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made a std::string first, since comparing two char pointers would compare addresses and
        // not text.
        if (std::string(c.command) == "class")
            game_client_commands::updateNewCharacterClass({c.argument});
        else
            game_client_commands::updateNewCharacterGender({c.argument});
        // Nothing may be half updated: the choice and the preview must both be as they were.
        EXPECT_EQ(previewState(), before);
    }
}

TEST_F(NewCharacterScreenTest, EveryShippedClassHasItsSpeciesAndGenderVariants)
{
    std::vector<Info> classes;
    game_client_commands::getClassNames(classes);
    int shipped = 0;
    for (const Info& entry : classes) {
        // The test's own classes all start with Nc and mostly have no variants, so they are left
        // out.
        if (entry.value.find("Nc") == 0)
            continue;
        ++shipped;
        for (const char* word : {"Male", "Female", "OphiranMale", "OphiranFemale"}) {
            SCOPED_TRACE(entry.value + word);
            // Writes PlayerClass, which the next two steps read: verifyClass() checks it and the
            // lookup finds the variant by it.
            ASSERT_TRUE(game->setNewCharacterClass(entry.value, word));
            EXPECT_TRUE(game_client_commands::verifyClass());
            const CharacterClass* variant = gGameRules->findCharacterClass(get("PlayerClass"));
            ASSERT_NE(variant, nullptr);
            // The search is for Female, because looking for the absence of Male would need care
            // with the words that contain both parts, such as OphiranMale.
            EXPECT_EQ(variant->male, std::string(word).find("Female") == std::string::npos);
            // Only the plain word Male gives the male human model. OphiranMale is a male class but
            // is expected to show the other one.
            EXPECT_EQ(get("NewCharacterModel"), std::string(word) == "Male" ? "Models/playerMaleHuman.mdl"
                                                                            : "Models/playerFemaleHuman.mdl");
        }
    }
    // The count also keeps the loop from passing on an empty list.
    EXPECT_EQ(shipped, 3);
}

// A name is judged by the file it would be saved as, so different spellings can clash with one
// saved character.
TEST_F(NewCharacterScreenTest, TheNameMustMakeAFileNameNotYetUsed)
{
    std::filesystem::create_directories((engine.userFolder() + "/chars").c_str());
    // The stream is a temporary, closed at the end of the statement, so the file is on disk before
    // the first name is checked.
    std::ofstream((engine.userFolder() + "/chars/Mr Smith.chr").c_str()) << "x";
    std::ofstream((engine.userFolder() + "/chars/Ada.chr").c_str()) << "x";
    struct Case {
        const char* name;
        const char* covenant;
        bool valid;
        const char* error; // "LastError" afterwards
    };
    // On success LastError must keep the value before. A:d:a loses its colons and meets the
    // existing Ada.chr, while Mr. Jones passes because only Mr Smith is taken.
    const Case cases[] = {
        {"Nova", "Free Wing", true, "before"},
        {"Nova", "", false, "$$ErrorCovenantNameEmpty$$"},
        {"", "Free Wing", false, "$$ErrorCharacterNameEmpty$$"},
        {"...", "Free Wing", false, "$$ErrorCharacterNameEmpty$$"},
        {"?*:|", "Free Wing", false, "$$ErrorCharacterNameEmpty$$"},
        {"a/b/", "Free Wing", false, "$$ErrorCharacterNameEmpty$$"},
        // Reduced to Mr it is no empty name, but it would be saved as Mr Smith.
        {"Mr. Smith", "Free Wing", false, "$$ErrorCharacterNameUsed$$"},
        {"Mr. Jones", "Free Wing", true, "before"},
        {"Ada", "Free Wing", false, "$$ErrorCharacterNameUsed$$"},
        {"A:d:a", "Free Wing", false, "$$ErrorCharacterNameUsed$$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set("PlayerName", c.name);
        set("CovenantName", c.covenant);
        set("LastError", "before");
        // The check answers with a bool and puts the reason in LastError, so both are compared.
        EXPECT_EQ(game_client_commands::verifyCharName(), c.valid);
        EXPECT_EQ(get("LastError"), c.error);
        expectTranslated(c.error);
        // The name is reduced only for the check; what the player typed must stay as it is.
        EXPECT_EQ(get("PlayerName"), c.name);
    }
    // Without named covenants an empty covenant name is no reason.
    ScopedValue<bool> named(gGameRules->playerCovenantHasName, false);
    set("PlayerName", "Nova");
    set("CovenantName", "");
    // Nova with an empty covenant name was refused in the table above; only the rule has changed.
    EXPECT_TRUE(game_client_commands::verifyCharName());
}

TEST_F(NewCharacterScreenTest, TheClassAndEveryTreeItChoosesMustExist)
{
    struct Case {
        const char* playerClass;
        const char* tree1;
        const char* tree2;
        bool valid;
        const char* error;
    };
    // NcClassHybrid lets the player choose two trees, so both must exist. NcClassStaff in the
    // third hybrid case is a real entry but a class and not a tree, so finding the name is not
    // enough.
    const Case cases[] = {
        // A class with fixed trees never looks at the chosen ones.
        {"ClassFighterPilot", "NoSuchTree", "ClassEngineer", true, "before"},
        {"NcClassHybrid", "NcTreeShield", "SkillTreeGunnery", true, "before"},
        {"NcClassHybrid", "NcTreeShield", "", false, "$$ErrorInvalidHybrid$$"},
        {"NcClassHybrid", "NcClassStaff", "NcTreeShield", false, "$$ErrorInvalidHybrid$$"},
        {"NoSuchClass", "", "", false, "$$ErrorInvalidClass$$"},
        {"", "", "", false, "$$ErrorInvalidClass$$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.playerClass) + " " + c.tree1 + " " + c.tree2);
        set("PlayerClass", c.playerClass);
        set("HybridTree1", c.tree1);
        set("HybridTree2", c.tree2);
        set("LastError", "before");
        // Reads the three variables set above; nothing is passed to it.
        EXPECT_EQ(game_client_commands::verifyClass(), c.valid);
        EXPECT_EQ(get("LastError"), c.error);
        expectTranslated(c.error);
    }
}

// The three lists come from the same classes under different filters. Expected values are compared
// in order, so moving an entry in the test classes changes them.
TEST_F(NewCharacterScreenTest, ClassListsOfferWhatAPlayerMayTake)
{
    std::vector<Info> all;
    game_client_commands::getClassNames(all);
    // Shipped classes, then the test's; never a variant, the base, the
    // preview class or a monster's.
    const std::vector<String> expectedAll = {
        "ClassFighterPilot", "ClassEngineer", "ClassEnvoy",    "NcClassStaff",  "NcClassSword", "NcClassBow",
        "NcClassShield",     "NcClassCloth",  "NcClassHybrid", "NcClassLocked", "NcClassRandom"};
    EXPECT_EQ(values(all), expectedAll);
    // The checks below read the first element, so an empty list has to end the test here.
    ASSERT_FALSE(all.empty());
    // The title as a text key, so the list shows the class's name.
    EXPECT_EQ(all[0].text, "$$ClassFighterPilotName$$");
    EXPECT_TRUE(all[0].help.empty());
    EXPECT_TRUE(all[0].enabled);

    // Only classes that are not official; no profile is current, so none
    // that must be unlocked.
    std::vector<Info> user;
    game_client_commands::getUserClassNames(user);
    // Compared with the full list, the three official classes and NcClassLocked are gone.
    // NcClassSword stays, although it is marked as a special class.
    const std::vector<String> expectedUser = {"NcClassStaff",  "NcClassSword", "NcClassBow",
                                              "NcClassShield", "NcClassCloth", "NcClassHybrid",
                                              "NcClassRandom"};
    EXPECT_EQ(values(user), expectedUser);

    // The official list without special classes.
    std::vector<Info> official;
    game->listClassNames(official, true, false, false, false);
    EXPECT_EQ(values(official), std::vector<String>({"ClassFighterPilot", "ClassEngineer", "ClassEnvoy"}));
}

TEST_F(NewCharacterScreenTest, TheRandomClassIsAClassAPlayerMayTake)
{
    struct Case {
        bool checkUnlocks;
        bool officialOnly;
        std::set<String> allowed;
    };
    // The sets build on each other: the official classes, then those open without unlocking, then
    // the locked one too. NcClassRandom is in none of them, since a random draw must not end on
    // the random class itself.
    const std::set<String> official = {"ClassFighterPilot", "ClassEngineer", "ClassEnvoy"};
    std::set<String> unlocked = official;
    for (const char* name :
         {"NcClassStaff", "NcClassSword", "NcClassBow", "NcClassShield", "NcClassCloth", "NcClassHybrid"})
        unlocked.insert(name);
    std::set<String> any = unlocked;
    any.insert("NcClassLocked");
    // The three cases allow nine, ten and three classes.
    const Case cases[] = {{true, false, unlocked}, {false, false, any}, {true, true, official}};
    // Seeded once for all cases, so the 900 draws are the same in every run and the test cannot
    // fail by bad luck now and then.
    setRandomSeed(0, 5u);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.checkUnlocks << c.officialOnly);
        std::set<String> drawn;
        // With at most ten classes to choose from, 300 draws leave ample room for each allowed one
        // to turn up.
        for (int draw = 0; draw < 300; ++draw) {
            DatabaseEntry* entry = game->pickRandomClass(c.checkUnlocks, c.officialOnly);
            // Ends the test on null, since the entry's name is read right after.
            ASSERT_NE(entry, nullptr);
            drawn.insert(entry->getName());
        }
        // Equality works both ways: no class outside the set was drawn, and none inside it was
        // missed.
        EXPECT_EQ(drawn, c.allowed);
    }

    // Every class locked: nothing to draw.
    for (DatabaseEntry* entry = gDatabase->getFirstEntryOfType(DbTypeClass); entry;
         entry = gDatabase->getNextEntryOfType(entry))
        entry->setKey("Unlocks", "1");
    // With unlocks checked and no class left, the result is null, so callers must be ready for it.
    // The changed entries need no undoing, as this is the last step and the next test starts its
    // own engine.
    EXPECT_EQ(game->pickRandomClass(true, false), nullptr);
}

} // namespace

} // namespace new_character_screen_test
