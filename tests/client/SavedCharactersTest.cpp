// The saved characters of the user folder as the opening screens see them:
// the character list (base names, the shared files left out, damaged and
// newer files listed with a new character's values and left as they are),
// removing a character's files (the resume variables with them, hostile
// names kept inside that character's files), the parsed character, and
// the hall of heroes (who is ranked, the scores and the lines of an entry,
// and the text kept until the files change).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/game/CharacterFiles.h"
#include "client/game/HallOfHeroes.h"
#include "client/game/SaveFileCommands.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "core/FileSystem.h"
#include "core/PackedData.h"
#include "core/UserVarSystem.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"

namespace saved_characters_test {

namespace fs = std::filesystem;

// A character as its file keeps it.
struct Hero {
    // The name does double duty: save() hands it to the player as entity name and then expects
    // chars/<name>.chr to appear, so it has to be usable as a file name.
    String name;
    int level = 5;
    int xp = 0;
    // Zero is a legal value here. The scores divide the gathered experience by it, and the "Semi"
    // hero below covers the case where there is nothing to divide by.
    int xpNeeded = 0;
    std::vector<int> flags;
    bool dead = false;
    // Minus one stands for no killer and, in the next field, for no defeated monster. Any other
    // value is the id of a monster type, not its place in the list.
    int killer = -1;
    int bestKill = -1;
    // The name of an item's database entry. With null, save() leaves the inventory untouched, so
    // the hall has neither weapon nor armor to mention.
    const char* equipped = nullptr;
};

// Reads the file in binary, so that two results can be compared byte for byte. A file that cannot
// be opened gives an empty string and no failure, since the iterators of a failed stream are at
// the end from the start.
std::string bytesOf(const String& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the missing folders first, because an output stream creates a file but never its folder.
// The stream is a temporary that closes at the end of its statement, so the bytes are out when the
// function returns. Old content is replaced, not appended to.
void writeBytes(const String& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path.c_str()).parent_path());
    std::ofstream(path.c_str(), std::ios::binary | std::ios::trunc) << bytes;
}

// Each test gets its own engine, client and file reader. Tests put characters on disk with save()
// or writeBytes(), steer the code under test through user variables, and then look at the files,
// the variables or the returned text.
class SavedCharactersTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::UserVars | TestSystem::FileSystem |
                                     TestSystem::Log | TestSystem::Localization,
                                 shippedPack()));
        // The expected list texts contain a covenant name, and save() always passes a covenant, so
        // the tests only make sense under rules that use covenants.
        ASSERT_TRUE(gGameRules->usingCovenants);
        // From here on gClient points to this fixture's client. That is how a player placed in
        // client.player becomes the local player for the code under test.
        ownClient = std::make_unique<ScopedValue<Client*>>(gClient, &client);
    }
    void TearDown() override
    {
        // The player goes first, while gClient still points to the client that holds it. Only then
        // is the pointer swap ended. This also runs when SetUp stopped early, where both resets
        // act on empty pointers and do nothing.
        client.player.reset();
        ownClient.reset();
        PlayerCovenantClient::forgetRefusedFiles();
    }

    // Joins the path and nothing more. Tests write the folder both as "Chars" and as "chars", so
    // file access goes on through disk(), which has FileSystem resolve the spelling; writing and
    // checking then meet at the same file.
    String user(const String& relative) const { return engine.userFolder() + "/" + relative; }
    // The on-disk spelling of a file of the user folder.
    String disk(const String& relative) const { return FileSystem::resolvePath(user(relative)); }
    bool exists(const String& relative) const { return fs::exists(disk(relative).c_str()); }

    // Writes a character the way the game does, by filling a PlayerClient and calling
    // saveCharacter, so the files have the real format. The ASSERT at the end leaves only this
    // helper: after a failure the calling test runs on.
    void save(const Hero& hero)
    {
        // Declared before the player, and so destroyed after it. The player keeps a plain pointer
        // to this entity, which therefore stays valid for the player's whole life.
        EntityClient ship;
        ship.setMaxHealth(100);
        // Death has no flag of its own in this setup: a dead hero is one saved with zero health
        // out of 100.
        ship.setHealth(hero.dead ? 0 : 100);
        PlayerClient player;
        player.worldEntity = &ship;
        player.setEntityName(hero.name);
        player.stats.set(StatLevel, hero.level);
        player.stats.set(StatXp, hero.xp);
        player.stats.set(StatXpNeeded, hero.xpNeeded);
        // Looked up by name, so the tests do not depend on the order of the classes in the rules.
        // The list test looks up the same class to work out the title it expects.
        player.stats.set(StatClass, gGameRules->getCharacterClassIndex("ClassFighterPilot"));
        for (int flag : hero.flags)
            player.playerFlags[flag] = true;
        player.funStats.set(CharacterFunStatStrongestMonsterKilledBy, hero.killer);
        player.funStats.set(CharacterFunStatStrongestMonsterDefeated, hero.bestKill);
        if (hero.equipped) {
            InventoryClient& inventory = *player.getClientInventory();
            // The group must have its size before an item goes in: three slots make index 2, used
            // below, the last valid one.
            inventory.setInventorySize(InventoryGroupIndexEquipment, 3);
            auto* item = new ItemClient();
            item->processDatabaseEntry(gDatabase->findEntry(hero.equipped));
            inventory.setItem(InventoryGroupIndexEquipment, 2, item, false, true);
        }
        PlayerCovenantClient covenant;
        player.saveCharacter(&covenant);
        ASSERT_TRUE(exists("chars/" + hero.name + ".chr")) << hero.name;
    }
    void setVar(const char* name, const String& value) { gUserVarSystem->setVar(name, value); }
    String var(const char* name) const { return gUserVarSystem->getStringVar(name); }

    // Starts from an empty vector on each call, so the sizes and indexes checked in the tests
    // count only what this one reading of the folder found.
    std::vector<Info> listCharacters() const
    {
        std::vector<Info> list;
        files.listCharacters(list);
        return list;
    }

    TestEngine engine;
    Client client;
    std::unique_ptr<ScopedValue<Client*>> ownClient;
    CharacterFiles files;
};

// Asks a freshly made player instead of naming a number, so the tests keep holding when the
// starting level changes. It is the level expected wherever a character file is missing or cannot
// be read.
int newPlayerLevel()
{
    PlayerClient fresh;
    return fresh.stats.get(StatLevel);
}

// What the list shows after a name: the name of the covenant the file is
// read with (the head of a file holds none of its own).
String covenantPart()
{
    PlayerCovenantClient fresh;
    return "(" + fresh.getName() + ")";
}

// Builds a localization key with one number in it, through the same makeKey call the game uses, so
// that tests can search a text for "HardcoreHero" with place 3, for example.
String key(const char* name, int value)
{
    return LocalizationSystem::makeKey(name, "%d", value);
}

// ---- The lists ----

TEST_F(SavedCharactersTest, TheListHoldsEveryCharacterFileByItsBaseNameAndNoSharedFile)
{
    // The name has a space in it, which must survive both in the file name and in the list.
    Hero smith;
    smith.name = "Mr Smith";
    smith.level = 7;
    save(smith);
    // A base name with a dot: listed up to it, read (no such file) as new.
    writeBytes(disk("chars") + "/Mr.Smith.chr", bytesOf(disk("chars/Mr Smith.chr")));
    // None of these may show up as a character: the first three have other extensions, and the
    // next two contain .chr but do not end in it. Smith.usr is there for the list of users at the
    // end of the test.
    for (const char* shared : {"Chars/global.sav", "chars/global.sts", "chars/global.pwl", "chars/Vega.chr.bak",
                               "chars/Vega.chr.tmp", "chars/Smith.usr"})
        writeBytes(disk(shared), "shared");

    // Eight files lie in the folder by now, but only the two ending in .chr count. "Mr.Smith.chr"
    // is cut at its first dot and becomes "Mr".
    const std::vector<Info> list = listCharacters();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].value, "Mr Smith");
    // The class title of the saved statistics (its trees' statistics 0).
    Stats saved;
    saved.setSize(StatNum);
    saved.set(StatClass, gGameRules->getCharacterClassIndex("ClassFighterPilot"));
    const String title =
        PlayerClient::getClassTitleText(*gGameRules->findCharacterClass("ClassFighterPilot"), saved);
    // An empty title would let the comparison below pass without showing that the list prints a
    // title at all.
    EXPECT_FALSE(title.empty());
    // The whole text, for level 7: name and covenant, then the level and class line, then a line
    // with only its two spaces of indent, because this character has no challenge flags.
    EXPECT_EQ(list[0].text, "Mr Smith" + covenantPart() + "\n  $$level$$ 7 " + title + "\n  ");
    EXPECT_EQ(list[1].value, "Mr");
    // Found at position 0 means that the text starts this way. The copied bytes hold level 7, yet
    // the new player's level is expected: the entry is read by its base name, and there is no
    // chars/Mr.chr.
    EXPECT_EQ(list[1].text.find("Mr" + covenantPart() + formatString("\n  $$level$$ %d ", newPlayerLevel())), 0u)
        << list[1].text;
    for (const Info& entry : list) {
        EXPECT_TRUE(entry.help.empty());
        EXPECT_TRUE(entry.secondText.empty());
        EXPECT_TRUE(entry.enabled);
    }

    // A profile file that does not read as one is no user to offer.
    std::vector<Info> users;
    files.listUsers(users);
    EXPECT_TRUE(users.empty());
}

TEST_F(SavedCharactersTest, OnlyADeadChallengeCharacterIsMarkedDead)
{
    const char* const marker = " (^c001$$Dead$$^c145)";
    // Health and challenge flags are varied separately. "Hard" has the flag but lives, "PlainDead"
    // has zero health but no flag, and neither gets the marker; it takes both together.
    const struct {
        const char* name;
        std::vector<int> flags;
        bool dead;
        bool marked;
        const char* challenges;
    } cases[] = {
        {"Hard", {PlayerFlagHardcore}, false, false, "$$CharacterOptions$$ - $$HardcoreModeAbbrev$$"},
        {"HardDead", {PlayerFlagHardcore}, true, true, "$$CharacterOptions$$ - $$HardcoreModeAbbrev$$"},
        {"SemiDead", {PlayerFlagSemiHardcore}, true, true, "$$CharacterOptions$$ - $$SemiHardcoreModeAbbrev$$"},
        {"PlainDead", {}, true, false, ""},
    };
    for (const auto& c : cases) {
        Hero hero;
        hero.name = c.name;
        hero.flags = c.flags;
        hero.dead = c.dead;
        save(hero);
    }
    const std::vector<Info> list = listCharacters();
    ASSERT_EQ(list.size(), 4u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Entries are looked up by name, so this test does not depend on the order of the list.
        // The pointer stays null when the name is missing, which the assertion after the loop
        // reports.
        const Info* entry = nullptr;
        for (const Info& each : list)
            entry = each.value == c.name ? &each : entry;
        ASSERT_NE(entry, nullptr);
        // Takes the last line of the entry. The 3 skips the line break and the two spaces of
        // indent, so "PlainDead" leaves an empty string here.
        const String last = entry->text.substr(entry->text.rfind("\n  ") + 3);
        EXPECT_EQ(last, String(c.challenges) + (c.marked ? marker : ""));
    }
}

TEST_F(SavedCharactersTest, AnUnreadableFileListsAsANewCharacterAndStaysAsItIs)
{
    Hero model;
    model.name = "Model";
    // Twenty is well away from a starting level, so an entry that wrongly took its values from the
    // "Newer" file would show it.
    model.level = 20;
    save(model);
    std::string newer = bytesOf(disk("chars/Model.chr"));
    // Only the first byte changes, to one above the version this game writes. The rest is still a
    // complete level 20 character, so nothing but the version can be the reason for not reading
    // it.
    newer[0] = static_cast<char>(GameRules::saveVersion + 1);
    // The trailing underscore keeps the table apart from the fixture's member "files", which the
    // loop below needs for parseCharacter.
    const struct {
        const char* name;
        std::string bytes;
    } files_[] = {{"Broken", "not a character"}, {"Newer", newer}};
    for (const auto& f : files_)
        writeBytes(disk("chars") + "/" + f.name + ".chr", f.bytes);

    const std::vector<Info> list = listCharacters();
    // The untouched model is listed too, next to the damaged and the newer file.
    ASSERT_EQ(list.size(), 3u);
    for (const auto& f : files_) {
        SCOPED_TRACE(f.name);
        const Info* entry = nullptr;
        for (const Info& each : list)
            entry = each.value == f.name ? &each : entry;
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text.find(f.name + covenantPart() + formatString("\n  $$level$$ %d ", newPlayerLevel())), 0u);
        // parseCharacter takes no argument: the character it reads is the one named by this
        // variable.
        setVar("PlayerName", f.name);
        files.parseCharacter();
        EXPECT_EQ(gUserVarSystem->getIntVar("ParsedCharacterLevel"), newPlayerLevel());
        // Checked after both listing and parsing. Showing a new character's values must not write
        // them over a file that a newer game could still read.
        EXPECT_EQ(bytesOf(disk("chars") + "/" + f.name + ".chr"), f.bytes);
    }
    EXPECT_FALSE(exists("chars/Broken.chr.bak"));
}

// ---- Removing ----

TEST_F(SavedCharactersTest, DeletingACharacterRemovesItsFilesAndClearsTheResumeOnlyForIt)
{
    // The first resume name differs from the deleted one only in case and must still be recognized
    // as the same character. The second names another character, so its resume variables have to
    // survive.
    const struct {
        const char* resume;
        const char* deleted;
        bool cleared;
    } cases[] = {{"vega", "Vega", true}, {"Nova", "Vega", false}};
    const char* const shared[] = {"Chars/global.sav", "Chars/global.cov", "chars/global.sts", "chars/global.pwl"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resume);
        for (const char* name : {"Vega", "Nova"}) {
            Hero hero;
            hero.name = name;
            // The first save creates the .chr and the second one leaves the .chr.bak. With the ten
            // files written below, each name ends up with the twelve files checked later.
            save(hero);
            save(hero); // a backup beside it
            for (const char* extension : {"his", "map", "wld", "chr.tmp", "his.bak", "his.tmp", "map.bak",
                                          "map.tmp", "wld.bak", "wld.tmp"})
                writeBytes(disk(formatString("chars/%s.%s", name, extension)), "part");
        }
        for (const char* file : shared)
            writeBytes(disk(file), "shared");
        // Makes sure that the second save really left a backup; without one, the check that
        // deleting removes it would prove nothing.
        ASSERT_TRUE(exists("chars/Vega.chr.bak"));
        setVar("resumeGameChar", c.resume);
        setVar("resumeGameCharInfo", "info");
        setVar("PlayerName", c.deleted);

        // The argument list is empty because the command takes its character from PlayerName, set
        // just above.
        game_client_commands::deleteCharacter({});

        for (const char* extension : {"chr", "chr.bak", "chr.tmp", "his", "his.bak", "his.tmp", "map", "map.bak",
                                      "map.tmp", "wld", "wld.bak", "wld.tmp"}) {
            EXPECT_FALSE(exists(formatString("chars/Vega.%s", extension))) << extension;
            // Nova has the same twelve files, so a deletion that matched by extension or by folder
            // instead of by name would be caught here.
            EXPECT_TRUE(exists(formatString("chars/Nova.%s", extension))) << extension;
        }
        for (const char* file : shared)
            EXPECT_TRUE(exists(file)) << file;
        EXPECT_EQ(var("resumeGameChar"), c.cleared ? "" : c.resume);
        EXPECT_EQ(var("resumeGameCharInfo"), c.cleared ? "" : "info");
        std::vector<Info> list = listCharacters();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].value, "Nova");
        // A new character of the deleted name starts new: no backup brings
        // the old one back.
        PlayerClient again;
        EXPECT_EQ(again.loadCharacter("Vega", nullptr, false, false), CharacterLoad::Missing);
        // Clears the folder for the next case. Otherwise Nova's files and the shared ones would
        // carry over, and the second round would not start from the same state as the first.
        fs::remove_all(disk("chars").c_str());
    }
}

TEST_F(SavedCharactersTest, HostileNamesRemoveNothingButThatCharactersOwnFiles)
{
    // Each file stands where one of the names below could lead. From the chars folder "../x"
    // reaches x.chr, "a/b" reaches chars/a/b.chr, and "global" is the base name of the shared
    // files.
    const char* const bystanders[] = {"x.chr",          "chars/a/b.chr",    "a/b.chr",          "Chars/global.sav",
                                      "Chars/global.cov", "chars/global.sts", "chars/global.pwl", "chars/Keep.chr",
                                      "chars/Keep.his"};
    for (const char* file : bystanders)
        writeBytes(disk(file), "keep");
    // One level above the user folder, where "../x" leads if it is joined to the user folder
    // itself instead of to chars.
    const String outside = engine.userFolder() + "/../x.chr";
    writeBytes(outside, "keep");

    for (const char* name : {"../x", "a/b", "", "global", "..", "/", "chars/Keep/.."}) {
        SCOPED_TRACE(name);
        // Each name goes through both commands, one reading PlayerName and the other UserName. The
        // files are written only once before the loop, so the first name whose trace shows a
        // failure is the one that removed something.
        setVar("PlayerName", name);
        game_client_commands::deleteCharacter({});
        setVar("UserName", name);
        game_client_commands::deleteUser({});
        for (const char* file : bystanders)
            EXPECT_TRUE(exists(file)) << file;
        EXPECT_TRUE(fs::exists(outside.c_str()));
    }
    // Without a current user there is no adventure save to remove.
    for (const char* file : {"Chars/.map", "Chars/.chr", "Chars/.wld", "Chars/Keep.map"})
        writeBytes(disk(file), "keep");
    game_client_commands::deleteUserSaveAdventure({});
    for (const char* file : {"Chars/.map", "Chars/.chr", "Chars/.wld", "Chars/Keep.map"})
        EXPECT_TRUE(exists(file)) << file;
    // Refusing such a name is an ordinary outcome and must not be logged as an error.
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
}

// ---- The parsed character ----

TEST_F(SavedCharactersTest, ParsingSetsTheLevelTheWinsAndTheFlagsAndTheWorldFromItsFile)
{
    Hero vega;
    vega.name = "Vega";
    vega.level = 12;
    vega.flags = {PlayerFlagStatusFree, PlayerFlagStatusElite, PlayerFlagHardcore};
    save(vega);
    // The world file and the character file are independent. "Ghost" has a world but no character,
    // so the world is reported as available while the level and flags are a new player's.
    const struct {
        const char* name;
        bool worldFile;
        int level;
        std::vector<int> flags;
    } cases[] = {
        {"Vega", false, 12, vega.flags},
        {"Vega", true, 12, vega.flags},
        {"Ghost", true, newPlayerLevel(), {}},
        {"", false, newPlayerLevel(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(formatString("%s %d", c.name, c.worldFile));
        // Removes what an earlier case wrote, so that WorldAvailableToLoad depends on the current
        // case alone. Removing a file that does not exist is no error.
        fs::remove(disk("chars/Vega.wld").c_str());
        fs::remove(disk("chars/Ghost.wld").c_str());
        if (c.worldFile)
            writeBytes(disk(String("chars/") + c.name + ".wld"), "world");
        setVar("PlayerName", c.name);
        files.parseCharacter();
        EXPECT_EQ(gUserVarSystem->getIntVar("ParsedCharacterLevel"), c.level);
        EXPECT_EQ(var("WorldAvailableToLoad"), c.worldFile ? "1" : "0");
        for (int difficulty = 0; difficulty < WorldDifficultyLevelCount; ++difficulty) {
            // The status flags follow each other in the order of the difficulties, so the flag for
            // winning a difficulty is PlayerFlagStatusFree plus its number.
            const bool won = std::count(c.flags.begin(), c.flags.end(), PlayerFlagStatusFree + difficulty) > 0;
            EXPECT_EQ(var(("ParsedCharacterBeat" + worldDifficultyLevelNumToName(difficulty)).c_str()),
                      won ? "1" : "0")
                << difficulty;
        }
        // Runs one step past both ends on purpose: -1 and parsedFlagCount are no valid flags and
        // must be answered with false instead of being looked up.
        for (int flag = -1; flag <= CharacterFiles::parsedFlagCount; ++flag) {
            const bool set = std::count(c.flags.begin(), c.flags.end(), flag) > 0;
            EXPECT_EQ(files.getParsedCharacterFlag(flag), set) << flag;
        }
    }
    // Vega had won this difficulty in the first two cases. After the empty name nothing of that
    // may be left in the variables.
    EXPECT_EQ(var("ParsedCharacterBeatElite"), "0");
}

TEST_F(SavedCharactersTest, TheParsedValuesFollowTheLocalPlayerOnlyWhenThereIsOne)
{
    // Values set by hand stand in for an earlier parse. With no local player,
    // updateParsedCharacter must leave them as they are instead of resetting them.
    setVar("ParsedCharacterLevel", "3");
    setVar("ParsedCharacterBeatNormal", "1");
    files.updateParsedCharacter();
    EXPECT_EQ(var("ParsedCharacterLevel"), "3");
    EXPECT_EQ(var("ParsedCharacterBeatNormal"), "1");
    EXPECT_FALSE(files.getParsedCharacterFlag(PlayerFlagStatusFree));

    auto own = std::make_unique<PlayerClient>();
    own->stats.set(StatLevel, 30);
    own->playerFlags[PlayerFlagStatusChampion] = true;
    // The client takes over the player, and TearDown releases it again. The same call as before
    // now has a player to read from.
    client.player = std::move(own);
    files.updateParsedCharacter();
    EXPECT_EQ(var("ParsedCharacterLevel"), "30");
    // This was set to 1 by hand above. The update writes the difficulties that are not won as
    // well, so the old value does not linger.
    EXPECT_EQ(var("ParsedCharacterBeatNormal"), "0");
    EXPECT_EQ(var("ParsedCharacterBeatChampion"), "1");
    EXPECT_TRUE(files.getParsedCharacterFlag(PlayerFlagStatusChampion));
}

// ---- The hall of heroes ----

const char* const none = "$$HardcoreHeroNone$$";

TEST_F(SavedCharactersTest, TheHallOfHeroesRanksOnlyChallengeCharacters)
{
    EXPECT_EQ(HallOfHeroes::buildFreshText(10), none);
    Hero plain;
    plain.name = "Plain";
    save(plain);
    EXPECT_EQ(HallOfHeroes::buildFreshText(10), none);

    // Twelve: the ten best, numbered, best first.
    for (int i = 0; i < 12; ++i) {
        Hero hero;
        // Gives "Ace A" at level 10 up to "Ace L" at level 21, so a later letter always ranks
        // higher.
        hero.name = formatString("Ace %c", 'A' + i);
        hero.level = 10 + i;
        hero.flags = {PlayerFlagHardcore};
        save(hero);
    }
    const String text = HallOfHeroes::buildFreshText(10);
    size_t at = 0;
    for (int place = 1; place <= 10; ++place) {
        // The search starts after the previous heading, so the headings must come in rising order.
        // Place 1 expects letter A + 12 - 1, which is L, and place 10 expects C.
        const size_t found = text.find(key("HardcoreHero", place) + "\n$$HardcoreHeroSeparator$$\n", at);
        ASSERT_NE(found, String::npos) << place;
        const String name = formatString("Ace %c", 'A' + 12 - place);
        // Both searches agree only if the name does not occur before its heading. They would also
        // agree if the name were missing altogether, which is why the next check is needed.
        EXPECT_EQ(text.find(name, found), text.find(name)) << "place " << place << " holds " << name;
        EXPECT_NE(text.find(name), String::npos) << name;
        at = found + 1;
    }
    EXPECT_EQ(text.find(key("HardcoreHero", 11)), String::npos);
    // A and B, at levels 10 and 11, are the two weakest of the twelve and fall off a list of ten.
    EXPECT_EQ(text.find("Ace A"), String::npos);
    EXPECT_EQ(text.find("Ace B"), String::npos);
    EXPECT_EQ(text.find("Plain"), String::npos);
}

TEST_F(SavedCharactersTest, AHerosScoreAndItsLines)
{
    // Pins the factor so the scores can be worked out by hand. Level 10 with 500 of 1000
    // experience gives 10 - 1 + 0.5 = 9.5, and cursed with ego gives 9.5 * 1.5 * 1.2 = 17.1. In
    // the expected text the score follows directly on the code ^v102, so "^v10217.1" reads as
    // 17.1.
    ScopedValue<float> cursedFactor(gGameRules->scoreMultCursedMode, 1.5f);
    const int monster = gGameRules->monsterTypes.getEntry(0)->getId();
    const struct {
        const char* name;
        int level, xp, xpNeeded;
        std::vector<int> flags;
        bool dead;
        int killer;
        const char* equipped;
        std::vector<String> lines;
        std::vector<String> absent;
    } cases[] = {
        {"Even",
         10,
         500,
         1000,
         {PlayerFlagHardcore},
         false,
         -1,
         nullptr,
         {"$$HardcoreHeroScore$$: $$HardcoreHeroScoreLevel$$ - 1 (9.5) = ^c061^f003^v1029.5^v000^f001^c145\n",
          "$$HardcoreHeroAlive$$\n", LocalizationSystem::makeKey("HardcoreHeroTowns", "%d %d %d", 0, 0, 0)},
         {"HardcoreHeroWeapon", "HardcoreHeroArmor", "HardcoreHeroBestKill", "OrlStatus"}},
        {"Cursed",
         10,
         500,
         1000,
         {PlayerFlagHardcore, PlayerFlagCursed, PlayerFlagEgo},
         false,
         -1,
         "WeaponSword1",
         {"(9.5) * $$CursedMode$$ (1.5) * $$EgoMode$$ (1.2) = ^c061^f003^v10217.1^v000", "HardcoreHeroWeapon"},
         {"SemiHardcoreMode"}},
        {"Semi",
         5,
         300,
         0,
         {PlayerFlagSemiHardcore},
         true,
         -1,
         nullptr,
         {"- 1 (4.0) * $$SemiHardcoreMode$$ (0.25) = ^c061^f003^v1021.0^v000", "$$HardcoreHeroDead$$\n"},
         {"HardcoreHeroAlive"}},
        {"Slain",
         8,
         0,
         0,
         {PlayerFlagHardcore, PlayerFlagStatusElite},
         true,
         monster,
         nullptr,
         {"HardcoreHeroKilledBy", " ($$OrlStatusElite$$)\n"},
         {"$$HardcoreHeroDead$$", "HardcoreHeroAlive"}},
    };
    // The shipped language names no status.
    gLocalizationSystem->addTranslation(U"OrlStatusElite", U"Elite");
    for (const auto& c : cases) {
        Hero hero;
        hero.name = c.name;
        hero.level = c.level;
        hero.xp = c.xp;
        hero.xpNeeded = c.xpNeeded;
        hero.flags = c.flags;
        hero.dead = c.dead;
        hero.killer = c.killer;
        hero.equipped = c.equipped;
        save(hero);
        SCOPED_TRACE(c.name);
        const String text = HallOfHeroes::buildFreshText(10);
        // The entry is cut out from its name title to the next separator. A hero's own separator
        // stands before the title, so the one found after it belongs to the next hero; without
        // one, the entry runs to the end of the text.
        const size_t start = text.find(String("$$HardcoreHeroNameTitle") + LocalizationSystem::blockOpener + c.name);
        ASSERT_NE(start, String::npos) << text;
        const size_t end = text.find("$$HardcoreHeroSeparator$$", start);
        const String entry = text.substr(start, end == String::npos ? String::npos : end - start);
        for (const String& line : c.lines)
            EXPECT_NE(entry.find(line), String::npos) << line << "\nin\n" << entry;
        for (const String& word : c.absent)
            EXPECT_EQ(entry.find(word), String::npos) << word << "\nin\n" << entry;
        // Removes the hero so that the next case is again the only one in the hall.
        fs::remove(disk(String("chars/") + c.name + ".chr").c_str());
    }
}

TEST_F(SavedCharactersTest, AStatusTitleShowsOnlyWhenTheLanguageHasIt)
{
    Hero legend;
    legend.name = "Legend";
    // Holds two statuses at once. Only the higher one, legend, is considered, even while its text
    // is missing and the one for elite exists.
    legend.flags = {PlayerFlagHardcore, PlayerFlagStatusLegend, PlayerFlagStatusElite};
    save(legend);
    gLocalizationSystem->addTranslation(U"OrlStatusElite", U"Elite");
    EXPECT_EQ(HallOfHeroes::buildFreshText(10).find("OrlStatus"), String::npos)
        << "the legend's text is missing; elite is not asked";
    gLocalizationSystem->addTranslation(U"OrlStatusLegend", U"Legend");
    EXPECT_NE(HallOfHeroes::buildFreshText(10).find(" ($$OrlStatusLegend$$)\n"), String::npos);
    // Declared before the swap below, so the global pointer is put back before this object is
    // destroyed.
    LocalizationSystem bare;
    ScopedValue<LocalizationSystem*> language(gLocalizationSystem, &bare);
    const String text = HallOfHeroes::buildFreshText(10);
    EXPECT_NE(text.find("Legend"), String::npos);
    EXPECT_EQ(text.find("OrlStatus"), String::npos) << text;
}

TEST_F(SavedCharactersTest, TheHallOfHeroesIsReadAgainOnlyWhenTheCharacterFilesChange)
{
    HallOfHeroes hall;
    const String empty = hall.buildText(10);
    EXPECT_EQ(empty, none);
    EXPECT_EQ(hall.buildText(10), empty);
    EXPECT_EQ(hall.getBuildCount(), 1);

    Hero alpha;
    alpha.name = "Alpha";
    alpha.flags = {PlayerFlagHardcore};
    save(alpha);
    const String withAlpha = hall.buildText(10);
    EXPECT_EQ(hall.getBuildCount(), 2);
    EXPECT_NE(withAlpha.find("Alpha"), String::npos);
    EXPECT_EQ(hall.buildText(10), withAlpha);
    EXPECT_EQ(hall.getBuildCount(), 2);
    hall.buildText(5);
    EXPECT_EQ(hall.getBuildCount(), 3) << "another count of entries is built anew";
    // Only one text is kept, and the call for five entries replaced the one for ten. This call
    // therefore builds again and brings the count to the four expected below.
    hall.buildText(10);

    // Another file of the folder changes, the characters do not.
    writeBytes(disk("Chars/global.sav"), "stash");
    hall.buildText(10);
    EXPECT_EQ(hall.getBuildCount(), 4);

    // A character file written over in place, as no save of the game does:
    // seen at the next look at the files.
    Hero bravo;
    bravo.name = "Bravo";
    bravo.level = 30;
    bravo.flags = {PlayerFlagHardcore};
    save(bravo);
    hall.buildText(10);
    // Bravo's save has been taken in by the call above, so any further build must come from
    // overwriting Alpha's file.
    const int builds = hall.getBuildCount();
    const std::string bravoBytes = bytesOf(disk("chars/Bravo.chr"));
    {
        std::ofstream in(disk("chars/Alpha.chr").c_str(), std::ios::binary | std::ios::trunc);
        in << bravoBytes;
    }
    int calls = 0;
    // The loop allows one call more than the interval. A build that comes one call late then fails
    // the last check, and one that never comes fails the count, but the loop ends either way.
    while (hall.getBuildCount() == builds && calls < HallOfHeroes::fileCheckInterval + 1) {
        hall.buildText(10);
        ++calls;
    }
    EXPECT_EQ(hall.getBuildCount(), builds + 1);
    EXPECT_LE(calls, HallOfHeroes::fileCheckInterval);
}

} // namespace saved_characters_test
