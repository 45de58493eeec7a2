// The character sheet written out: the HTML page and the forum text of a
// fixture character against their stored texts, what no markup may leave
// in either (line breaks, codes, the other markup's tags), the colours of
// each markup, names escaped in a page, and the export commands' pages,
// confirmations and failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "../support/GoldenText.h"
#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"
#include "assets/Database.h"
#include "client/Client.h"
#include "client/ClientHooks.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/entities/EntityClient.h"
#include "client/game/CharacterExport.h"
#include "client/game/GameClient.h"
#include "client/game/SaveFileCommands.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "client/skills/SkillClient.h"
#include "core/Color.h"
#include "core/FileSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"

namespace character_export_test {

namespace fs = std::filesystem;

using Colors = CharacterExport::Colors;

// Keeps the text of each message the export commands show, so a test can compare the whole list.
// The other arguments are dropped, so nothing here checks how a message looks.
class MessageHooks : public ClientHooks {
  public:
    void addTextMessage(const String& text, int, int, float, int, bool, bool) override { texts.push_back(text); }
    std::vector<String> texts;
};

// Reads in binary, so line ends are compared byte for byte. A file that cannot be opened gives an
// empty string, not an error, so a caller that must tell the two apart has to check that the file
// exists.
std::string fileText(const String& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test a running engine with the shipped rules and a player who has both a world entity
// and a class. The sheet needs the class: without it the builders return an empty text.
class CharacterExportTest : public ::testing::Test {
  protected:
    // The order matters: the rules exist only once the engine has started, and gClient must point
    // at the test's client before the game and the player are made.
    void SetUp() override
    {
        // A failed assertion here skips the test's body, but gtest still runs TearDown, which
        // therefore has to cope with pointers that were never filled.
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::UserVars | TestSystem::FileSystem |
                                     TestSystem::Log | TestSystem::Localization,
                                 shippedPack()));
        createPalette();
        ownClient = std::make_unique<ScopedValue<Client*>>(gClient, &client);
        client.setHooks(&hooks);
        game = std::make_unique<GameClient>();
        client.player = std::make_unique<PlayerClient>();
        // The client owns the player and this is a borrowed pointer. It dangles as soon as
        // client.player is reset.
        player = static_cast<PlayerClient*>(client.player.get());
        own.setMaxHealth(240);
        own.setHealth(180);
        player->worldEntity = &own;
        player->setEntityName("Nova");
        player->characterClass = gGameRules->findCharacterClass("ClassFighterPilot");
        ASSERT_NE(player->characterClass, nullptr);
    }
    // The player is destroyed while the entity it points at, the game and gClient still stand;
    // gClient gets its old value back last. The hooks are taken out because they are declared
    // after the client and so are destroyed before it.
    void TearDown() override
    {
        client.player.reset();
        client.playerCovenant.reset();
        game.reset();
        client.setHooks(nullptr);
        ownClient.reset();
    }

    // The fixture character: statistics, records, two skills and an item.
    void outfit()
    {
        // The stored texts hold these values, so a change here needs new stored texts. Current and
        // maximum values differ, such as power 30 of 45, so that a sheet which mixes up the two
        // shows it.
        const struct {
            CharacterStat stat;
            int value;
        } stats[] = {{StatLevel, 12},          {StatPower, 30},          {StatMaxPower, 45},
                     {StatAttack, 61},         {StatDefense, 40},        {StatShields, 20},
                     {StatMaxShields, 50},     {StatArmorPlating, 5},    {StatMaxArmorPlating, 9},
                     {StatItemDps, 1234},      {StatThrust, 40},         {StatWeight, 20},
                     {StatRadar, 300},         {StatMoney, 12345},       {StatStrength, 20},
                     {StatAttributePointsLeft, 4}, {StatResistanceFire, 10}, {StatSecretsFound, 6}};
        for (const auto& s : stats)
            player->stats.set(s.stat, s.value);
        // The time played is in milliseconds: 3723000 is 3723 seconds, or 1 hour, 2 minutes and 3
        // seconds, so hours, minutes and seconds each have a different value.
        const struct {
            int stat;
            int value;
        } records[] = {{CharacterFunStatKills, 87},
                       {CharacterFunStatDeaths, 2},
                       {CharacterFunStatGoldFound, 5400},
                       {CharacterFunStatTimePlayedMilliSeconds, 3723000},
                       {CharacterFunStatEscapePodSuccess, 1},
                       {CharacterFunStatStrongestMonsterDefeated, -1},
                       {CharacterFunStatToughestBattleWon, -1},
                       {CharacterFunStatStrongestMonsterKilledBy, -1},
                       {CharacterFunStatWeakestMonsterKilledBy, -1},
                       {CharacterFunStatGamesWon, 1},
                       {CharacterFunStatGamesWonLegend, 1}};
        for (const auto& r : records)
            player->funStats.set(r.stat, r.value);
        player->skills->addSkill(gGameRules->findSkillDefinition("SkillPilotWingman"), player, 1, 2, true, 3);
        player->skills->addSkill(gGameRules->findSkillDefinition("SkillPilotGunBurst"), player, 0, 0, true, 1);
        equip("WeaponSword1");
    }
    // Puts the named database item into slot 1 of the equipment. The group is given its three
    // slots first so that slot 1 exists. The item is handed to the inventory, and the test does
    // not delete it.
    void equip(const char* name)
    {
        InventoryClient& inventory = *player->getClientInventory();
        inventory.setInventorySize(InventoryGroupIndexEquipment, 3);
        auto* item = new ItemClient();
        item->processDatabaseEntry(gDatabase->findEntry(name));
        inventory.setItem(InventoryGroupIndexEquipment, 1, item, false, true);
    }
    String user(const String& relative) const { return engine.userFolder() + "/" + relative; }

    // Declared first and so destroyed last, after the client, the game and the entity that work on
    // its systems.
    TestEngine engine;
    Client client;
    MessageHooks hooks;
    std::unique_ptr<ScopedValue<Client*>> ownClient;
    std::unique_ptr<GameClient> game;
    EntityClient own;
    PlayerClient* player = nullptr;
};

// Comparing whole texts catches a change in wording, order or numbers that the searches in the
// other tests would miss. Only the dark page is stored; the light one is covered by the next two
// tests.
TEST_F(CharacterExportTest, TheFixtureCharactersSheetsAreTheStoredTexts)
{
    outfit();
    goldentext::expectMatches("export", "CharacterSheetHtml", CharacterExport::buildHtml(*player, Colors::Dark));
    goldentext::expectMatches("export", "CharacterSheetForum", CharacterExport::buildForumText(*player));
}

TEST_F(CharacterExportTest, NoMarkupLeavesLineBreaksCodesOrTheOtherMarkupsTags)
{
    outfit();
    // Colour codes are mixed with ^f and ^h codes, so removing only the colours would leave a '^'
    // behind and fail.
    player->setEntityName("^c001Nova^c145 ^f002Prime^h000");
    const struct {
        const char* what;
        String text;
        bool html;
    } sheets[] = {
        {"dark page", CharacterExport::buildHtml(*player, Colors::Dark), true},
        {"light page", CharacterExport::buildHtml(*player, Colors::Light), true},
        {"forum", CharacterExport::buildForumText(*player), false},
    };
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(sheet.what);
        ASSERT_FALSE(sheet.text.empty());
        EXPECT_EQ(sheet.text.find('^'), String::npos);
        // Text keys are written between "$$" marks, as in "$$CharacterExportFailed$$". A mark left
        // in the sheet means that a key was not replaced by its text.
        EXPECT_EQ(sheet.text.find("$$"), String::npos);
        // Each of these lines compares two yes-or-no values, so it checks both markups at once: a
        // page must have no line break, and the forum text must have at least one.
        EXPECT_EQ(sheet.text.find('\n') == String::npos, sheet.html);
        EXPECT_EQ(sheet.text.find("<br>") != String::npos, sheet.html);
        EXPECT_EQ(sheet.text.find("</") != String::npos, sheet.html);
        EXPECT_EQ(sheet.text.find("[/SIZE]") != String::npos, !sheet.html);
        EXPECT_NE(sheet.text.find("Nova"), String::npos);
    }
    // Position 0 means that the text starts with this, not just that it contains it.
    EXPECT_EQ(sheets[0].text.find("<html><head><title>"), 0u);
    EXPECT_NE(sheets[0].text.find("<body bgcolor=\"#000000\" text=\"#CCCCCC\">"), String::npos);
    EXPECT_EQ(sheets[1].text.find("<body"), String::npos) << "the mail's body has no page colours";
    EXPECT_EQ(sheets[2].text.find("[SIZE=\"3\"][B][CENTER]"), 0u);
}

TEST_F(CharacterExportTest, ColourCodesBecomeEachMarkupsColours)
{
    // Each row gives a name and the piece expected in the dark page, the light page and the forum
    // text. Code 145 goes back to the normal text colour: #CCCCCC on dark, #000000 on light, and a
    // closing tag in the forum. Yellow is darkened for the light page, from ff to bf. Code 099
    // gives no colour piece to look for in a page but Gray in the forum. A repeated code opens a
    // second forum tag without closing the first.
    const struct {
        const char* name;
        const char* html;
        const char* light;
        const char* forum;
    } cases[] = {
        {"^c001Red^c145", "<FONT color=#ff0000>Red<FONT color=#CCCCCC>",
         "<FONT color=#ff0000>Red<FONT color=#000000>", "[COLOR=\"Red\"]Red[/COLOR]"},
        {"^c005Sun", "<FONT color=#ffff00>Sun", "<FONT color=#bfbf00>Sun", "[COLOR=\"YellowGreen\"]Sun"},
        {"^c004Ash", "<FONT color=#808080>Ash", "<FONT color=#808080>Ash", "[COLOR=\"Gray\"]Ash"},
        {"^c099Odd", "Odd", "Odd", "[COLOR=\"Gray\"]Odd"},
        {"^c147Vio^c147let", "Vio<FONT", "Vio<FONT", "[COLOR=\"Purple\"]Vio[COLOR=\"Purple\"]let"},
        {"^c010Coal", "<FONT color=#000000>Coal", "<FONT color=#000000>Coal", "[COLOR=\"Gray\"]Coal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        player->setEntityName(c.name);
        EXPECT_NE(CharacterExport::buildHtml(*player, Colors::Dark).find(c.html), String::npos);
        EXPECT_NE(CharacterExport::buildHtml(*player, Colors::Light).find(c.light), String::npos);
        EXPECT_NE(CharacterExport::buildForumText(*player).find(c.forum), String::npos);
    }
}

TEST_F(CharacterExportTest, NamesAreEscapedInAPageAndTheSectionsStandWithoutEquipment)
{
    // Holds all four characters that a page must escape. The search for a bare "<b>" works because
    // the page's own markup does not use that tag.
    player->setEntityName("<b>x</b>&\"");
    const String page = CharacterExport::buildHtml(*player, Colors::Dark);
    EXPECT_EQ(page.find("<b>"), String::npos);
    EXPECT_NE(page.find("<title>&lt;b&gt;x&lt;/b&gt;&amp;&quot;</title>"), String::npos);
    EXPECT_NE(page.find("<h1><center>&lt;b&gt;x&lt;/b&gt;&amp;&quot;</center></h1>"), String::npos);
    // Nothing equipped: the heading and an empty paragraph.
    EXPECT_NE(page.find("<h2>Equipment</h2><p></p><h2>"), String::npos);
    // The forum text is not HTML: names stay as they are.
    EXPECT_NE(CharacterExport::buildForumText(*player).find("<b>x</b>&\""), String::npos);
}

TEST_F(CharacterExportTest, WithoutItsEntityOrClassThereIsNoSheet)
{
    // The class is taken away first, while the player still exists, to test the two builders that
    // are given a player.
    player->characterClass = nullptr;
    EXPECT_EQ(CharacterExport::buildHtml(*player, Colors::Dark), "");
    EXPECT_EQ(CharacterExport::buildForumText(*player), "");
    // From here the player pointer dangles, so the remaining calls are the ones that take no
    // player.
    client.player.reset();
    EXPECT_EQ(CharacterExport::buildCharacterHtml(false), "");
    EXPECT_EQ(CharacterExport::exportCharacterHtml(), ExportResult::NotWritten);
    EXPECT_EQ(CharacterExport::exportCharacterForumText(), ExportResult::NotWritten);
}

TEST_F(CharacterExportTest, TheExportCommandsWriteTheirPagesAndConfirmOnlyWhatWasWritten)
{
    outfit();
    // The files keep the name the character was made with.
    player->fileName = "Nova";
    // The shown name now differs from the file name. The sheet must carry the new one, yet the
    // file must still be Nova.htm or Nova.txt.
    player->setEntityName("Nova the Second");
    // The page shared by the covenant and the global statistics; the name goes in twice, as title
    // and as heading.
    const String head = "<html>\n<head>\n<title>%s</title>\n</head>\n<body>\n<h1>\n<center>%s</center>\n</h1>\n"
                        "<h2>\nBlah\n</h2>\n";
    auto covenant = std::make_unique<PlayerCovenantClient>();
    // The codes must be removed and the three special characters escaped, which leaves "Ash &amp;
    // &lt;Iron&gt;".
    covenant->setName("^c001Ash^c145 & <Iron>^f001");
    // A null file means that nothing may be written and no message shown. This holds for
    // "character" too, as the argument is case-sensitive. The expected sheets are built here,
    // before the first command runs, so the player must be complete by now.
    const struct {
        const char* command;
        const char* argument;
        bool withCovenant;
        const char* file;
        String expected;
        const char* shown;
    } cases[] = {
        {"exportHtml", "Character", false, "Nova.htm", CharacterExport::buildHtml(*player, Colors::Dark),
         "$$CharacterExportedToHTML$$"},
        {"exportHtml", "character", false, nullptr, "", nullptr},
        {"exportHtml", "Covenant", false, nullptr, "", nullptr},
        {"exportHtml", "Covenant", true, "covenant.htm",
         formatString(head.c_str(), "Ash &amp; &lt;Iron&gt;", "Ash &amp; &lt;Iron&gt;"),
         "$$CharacterExportedToHTML$$"},
        {"exportHtml", "GlobalStats", false, "globalStats.htm", formatString(head.c_str(), "blah", "blah"),
         "$$CharacterExportedToHTML$$"},
        {"exportVbulletin", "", false, "Nova.txt", CharacterExport::buildForumText(*player),
         "$$CharacterExportedToVbulletin$$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(formatString("%s %s %d", c.command, c.argument, c.withCovenant));
        // Emptied for each case, so the listing below holds only what this command wrote.
        fs::remove_all(engine.userFolder().c_str());
        fs::create_directories(engine.userFolder().c_str());
        hooks.texts.clear();
        // The covenant is moved, so only one case can ask for it, and it then stays with the
        // client for the cases after it. The case that expects no covenant must therefore come
        // earlier.
        if (c.withCovenant)
            client.playerCovenant = std::move(covenant);
        if (String(c.command) == "exportHtml")
            game_client_commands::exportHtml({c.argument});
        else
            game_client_commands::exportVbulletin({});
        std::vector<String> files;
        for (const auto& entry : fs::directory_iterator(engine.userFolder().c_str()))
            files.push_back(entry.path().filename().string());
        // Comparing the whole listing also catches a temporary file left beside the export.
        EXPECT_EQ(files, c.file ? std::vector<String>{c.file} : std::vector<String>{});
        if (c.file) {
            EXPECT_EQ(fileText(user(c.file)), c.expected);
        }
        EXPECT_EQ(hooks.texts, c.shown ? std::vector<String>{c.shown} : std::vector<String>{});
    }
    // The cases that write nothing must not log an error either.
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
}

TEST_F(CharacterExportTest, AnExportThatCannotBeWrittenSaysSoInsteadOfConfirming)
{
    outfit();
    // The safe save's temporary file cannot be made where a folder stands.
    for (const char* blocked : {"Nova.htm.tmp", "Nova.txt.tmp", "globalStats.htm.tmp"})
        fs::create_directories((engine.userFolder() + "/" + blocked).c_str());
    // An empty argument selects the forum export, which takes none.
    const struct {
        const char* argument;
        const char* error;
    } cases[] = {{"Character", "Could not export character!"},
                 {"", "Could not export character!"},
                 {"GlobalStats", "Could not export globalStats!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        hooks.texts.clear();
        // The log is not cleared between the cases and the first two expect the same error, so
        // only the increase is checked.
        const int before = engine.log().countContaining(c.error);
        if (*c.argument)
            game_client_commands::exportHtml({c.argument});
        else
            game_client_commands::exportVbulletin({});
        EXPECT_EQ(engine.log().countContaining(c.error), before + 1);
        EXPECT_EQ(hooks.texts, std::vector<String>{"$$CharacterExportFailed$$"});
    }
    EXPECT_FALSE(fs::exists(user("Nova.htm").c_str()));
}

TEST_F(CharacterExportTest, ExportPathsStayInTheUserFolder)
{
    // Separators and colons are removed, not replaced, so "a/b" becomes "ab.htm" and "C:\x"
    // becomes "Cx.htm". Leading dots go as well, which keeps "../x" inside the folder. A name with
    // nothing left gives an empty path instead of a bare ".htm".
    const struct {
        const char* name;
        const char* path;
    } cases[] = {{"Nova", "Nova.htm"}, {"../x", "x.htm"}, {"a/b", "ab.htm"}, {"..", ""}, {"", ""}, {"C:\\x", "Cx.htm"}};
    for (const auto& c : cases)
        EXPECT_EQ(CharacterExport::getExportPath(c.name, "htm"), c.path) << c.name;
}

} // namespace character_export_test
