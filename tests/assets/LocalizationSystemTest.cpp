#include "assets/LocalizationSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/FileSystem.h"
#include "core/UserVarSystem.h"

#include "../support/AssetTestSystems.h"
#include "../support/LogCapture.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace localization_system_test {

namespace {

String narrow(const UCString& text)
{
    String out;
    out.setFromUCString(text);
    return out;
}

UCString widen(const String& text)
{
    UCString out;
    out.setFromString(text);
    return out;
}

// Table-free object: no files, no user variables, translation only.
class LocalizationTest : public ::testing::Test {
  protected:
    void add(const String& key, const String& text) { loc.addTranslation(widen(key), widen(text)); }
    String tr(const String& text) { return narrow(loc.translateText(text)); }

    LogCapture log{true}; // the lines also reach the scroll-back and the hooks
    LocalizationSystem loc;
};

TEST_F(LocalizationTest, BuildersWriteTokensAndArgumentBlocks)
{
    EXPECT_EQ(LocalizationSystem::makeKey("Cancel"), "$$Cancel$$");
    EXPECT_EQ(LocalizationSystem::makeKey("Cancel", nullptr), "$$Cancel$$");
    // The blank of the format separates arguments; the blank inside an
    // argument stays.
    EXPECT_EQ(LocalizationSystem::makeKey("KilledBy", "%s %d", "Big Bob", 5), "$$KilledBy~<Big Bob@@5@@>~$$");
    EXPECT_EQ(LocalizationSystem::makeArgs("%d %s", 3, "x y"), "~<3@@x y@@>~");
    EXPECT_EQ(LocalizationSystem::makeArgs(nullptr), "");
    EXPECT_EQ(LocalizationSystem::makeKeyWithArgs("Gold", LocalizationSystem::makeArgs("%d", 7)),
              "$$Gold~<7@@>~$$");
    EXPECT_EQ(LocalizationSystem::removeKeyMarkers("$$Gold~<7@@>~$$ and $$Cancel$$"),
              "Gold~<7@@>~ and Cancel");
}

// A data field names a text key or holds the text itself; only a bare key
// the language has becomes a token.
TEST_F(LocalizationTest, OnlyABareKeyTheLanguageHasIsMarked)
{
    add("ModifierCalmName", "Calm Space");
    const struct {
        const char* given;
        const char* expected;
    } cases[] = {
        {"ModifierCalmName", "$$ModifierCalmName$$"},
        {"$$ModifierCalmName$$", "$$ModifierCalmName$$"},
        {"Calm Space", "Calm Space"},
        {"ModifierUnknownName", "ModifierUnknownName"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loc.markKeyIfBare(c.given), String(c.expected)) << c.given;
}

TEST_F(LocalizationTest, LongArgumentKeepsItsBlockCloser)
{
    // Past the usual 1024-byte format buffer the block must still be whole,
    // or the token would swallow the text after it.
    String longName(2000, 'x');
    String token = LocalizationSystem::makeKey("Said", "%s %d", longName.c_str(), 4);
    EXPECT_EQ(token, "$$Said~<" + longName + "@@4@@>~$$");
    add("Said", "##2##:##1##");
    EXPECT_EQ(tr(token + " after"), "4:" + longName + " after");
}

TEST_F(LocalizationTest, KilledByExampleTranslates)
{
    add("KilledBy", "##1## died (##2##)");
    EXPECT_EQ(tr(LocalizationSystem::makeKey("KilledBy", "%s %d", "Big Bob", 5)), "Big Bob died (5)");
}

TEST_F(LocalizationTest, TokensResolve)
{
    add("Yes", "yes");
    add("Gold", "gold");
    add("Paid", "You paid ##1##");
    add("Outer", "##1## and ##2##");
    add("Inner", "##2##-##1##");
    add("Twice", "##1##/##1## ##3##");
    add("Empty", "");
    add("Echo", "[##1##]");
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"no tokens here", "no tokens here"},
        {"say $$Yes$$ now", "say yes now"},
        // An argument that is a token is resolved by the next pass.
        {"$$Paid~<$$Gold$$@@>~$$", "You paid gold"},
        // A nested block keeps its own separators and placeholders.
        {"$$Outer~<$$Inner~<x@@y@@>~$$@@z@@>~$$", "y-x and z"},
        // Every placeholder of an argument; missing arguments stay, extra
        // ones are dropped.
        {"$$Twice~<a@@>~$$", "a/a ##3##"},
        {"$$Paid~<1@@2@@3@@>~$$", "You paid 1"},
        // A replacement's own text is not searched for placeholders again.
        {"$$Echo~<##1##@@>~$$", "[##1##]"},
        // Unknown keys and empty stored texts show as the bare key.
        {"$$NoSuchKey$$", "NoSuchKey"},
        {"$$NoSuchKey~<1@@>~$$", "NoSuchKey"},
        {"$$Empty$$", "Empty"},
        // Keys are case-sensitive.
        {"$$yes$$", "yes"},
        {"$$YES$$", "YES"},
        // A "$$" without a partner stays, and the scan ends there.
        {"x $$Yes$$ y $$", "x yes y $$"},
        {"$$Yes", "$$Yes"},
        {"$$Yes~<a@@>~", "$$Yes~<a@@>~"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tr(c.in), c.out) << c.in;
    EXPECT_EQ(log.countContaining("Too many"), 0);
}

TEST_F(LocalizationTest, WideAndNarrowEntryPointsAgree)
{
    add("Yes", "yes");
    loc.addTranslation(U"Euro", U"\u20ac5");
    EXPECT_EQ(loc.translate(U"$$Euro$$ $$Yes$$"), UCString(U"\u20ac5 yes"));
    // Bytes above 127 widen to one character each and survive.
    EXPECT_EQ(loc.translateText("caf\xe9 $$Yes$$"), UCString(U"caf\u00e9 yes"));
    EXPECT_TRUE(loc.hasTranslation(String("Yes")));
    EXPECT_TRUE(loc.hasTranslation(UCString(U"Euro")));
    EXPECT_FALSE(loc.hasTranslation(String("yes")));
    EXPECT_EQ(loc.lookup(U"Nothing"), UCString());
}

TEST_F(LocalizationTest, FirstStoredTextStays)
{
    add("Yes", "yes");
    add("Yes", "no");
    EXPECT_EQ(tr("$$Yes$$"), "yes");
}

TEST_F(LocalizationTest, PassLimitStopsSelfReferencingTexts)
{
    // Each pass replaces the token by itself plus "!"; ten passes run.
    add("Loop", "$$Loop$$!");
    EXPECT_EQ(tr("$$Loop$$"), "$$Loop$$" + String(LocalizationSystem::maxPasses, '!'));
    EXPECT_EQ(log.countContaining("Too many translation passes"), 1);
    // Only the first character goes into the message.
    EXPECT_EQ(log.countContaining("Too many translation passes on $!\n"), 1);
}

TEST_F(LocalizationTest, PassLimitCountsPassesThatReplaced)
{
    // A chain of n keys needs n passes that replace something: nine stay
    // within the limit; ten reach it, which is logged although the text is
    // final.
    for (int i = 1; i <= 10; ++i)
        add(formatString("Chain%d", i), formatString("$$Chain%d$$", i + 1));
    add("Chain11", "end");
    struct Case {
        const char* start;
        int logged;
    } cases[] = {{"$$Chain3$$", 0}, {"$$Chain2$$", 1}};
    for (const Case& c : cases) {
        int before = log.countContaining("Too many");
        EXPECT_EQ(tr(c.start), "end") << c.start;
        EXPECT_EQ(log.countContaining("Too many") - before, c.logged) << c.start;
    }
}

TEST_F(LocalizationTest, PathModeResolvesOnlyTheLanguageToken)
{
    String path = formatString("%s%s%s/layoutMac.loc", "$$", "lang", "$$");
    loc.translatePath(path);
    // Before any language is loaded the folder is the bare root.
    EXPECT_EQ(path, "loc//layoutMac.loc");
    String other = "Models/$$Other$$/a.mdl";
    loc.translatePath(other);
    EXPECT_EQ(other, "Models/Other/a.mdl");
    // In normal mode the same token is an ordinary key.
    EXPECT_EQ(tr("$$lang$$"), "lang");
    add("lang", "langue");
    EXPECT_EQ(tr("$$lang$$"), "langue");
}

TEST_F(LocalizationTest, RankPluralAndPossessiveEndings)
{
    struct Rank {
        int n;
        const char* ending;
    } ranks[] = {{1, "st"},  {2, "nd"},  {3, "rd"},  {4, "th"},   {11, "th"},  {12, "th"},
                 {13, "th"}, {21, "st"}, {22, "nd"}, {111, "st"}, {112, "nd"}, {113, "rd"},
                 {0, "th"},  {-1, "th"}, {-2, "th"}, {-11, "th"}, {-21, "th"}};
    for (const Rank& r : ranks)
        EXPECT_EQ(loc.getRankEnding(r.n), r.ending) << r.n;

    EXPECT_EQ(loc.getPluralEnding(1), "");
    EXPECT_EQ(loc.getPluralEnding(0), "s");
    EXPECT_EQ(loc.getPluralEnding(2), "s");
    EXPECT_EQ(loc.getPluralEnding(-1), "s");

    EXPECT_EQ(LocalizationSystem::getPossessiveEnding(""), "");
    EXPECT_EQ(LocalizationSystem::getPossessiveEnding("Bob"), "'s");
    EXPECT_EQ(LocalizationSystem::getPossessiveEnding("Charles"), "'");
    EXPECT_EQ(LocalizationSystem::getPossessiveEnding("BOSS"), "'");
}

TEST_F(LocalizationTest, ArticleFollowsTheTranslatedText)
{
    add("Orc", "orc");
    add("Goblin", "goblin");
    EXPECT_EQ(loc.getAOrAn("$$Orc$$"), "an");
    EXPECT_EQ(loc.getAOrAn("$$Goblin$$"), "a");
    EXPECT_EQ(loc.getAOrAn("Apple"), "an");
    EXPECT_EQ(loc.getAOrAn("Umbrella"), "an");
    EXPECT_EQ(loc.getAOrAn(""), "a");
}

TEST_F(LocalizationTest, NumbersAndNumerals)
{
    struct Number {
        int n;
        const char* text;
    } numbers[] = {{0, "0"},
                   {7, "7"},
                   {999, "999"},
                   {1000, "1,000"},
                   {-1234567, "-1,234,567"},
                   {123456, "123,456"},
                   {-2147483647 - 1, "-2,147,483,648"}};
    for (const Number& n : numbers)
        EXPECT_EQ(LocalizationSystem::formatNumber(n.n), n.text) << n.n;

    struct Float {
        float value;
        int decimals;
        const char* text;
    } floats[] = {{-0.25f, 1, "-0.2"}, {2.04f, 1, "2.0"},     {1.05f, 2, "1.05"},
                  {0.25f, 1, "0.3"},   {1234.5f, 0, "1,235"}, {-1234.56f, 1, "-1,234.6"},
                  {0.004f, 2, "0.00"}, {-0.004f, 2, "0.00"},  {3.0f, 3, "3.000"}};
    for (const Float& f : floats)
        EXPECT_EQ(LocalizationSystem::formatFloat(f.value, f.decimals), f.text) << f.value;

    EXPECT_EQ(LocalizationSystem::getRomanNumeral(1), "I");
    EXPECT_EQ(LocalizationSystem::getRomanNumeral(4), "IV");
    EXPECT_EQ(LocalizationSystem::getRomanNumeral(14), "XIV");
    EXPECT_EQ(LocalizationSystem::getRomanNumeral(21), "XXI");
    for (int n : {22, 0, -3, 100})
        EXPECT_EQ(LocalizationSystem::getRomanNumeral(n), "?") << n;
}

TEST_F(LocalizationTest, TablesAreEmptyBeforeLoading)
{
    EXPECT_EQ(loc.mapKey(30), 30);
    EXPECT_EQ(loc.getNumKeyboardTypes(), 0);
    EXPECT_EQ(loc.getKeyboardTypeName(0), "");
    EXPECT_EQ(loc.getKeyName(30), "");
    EXPECT_EQ(loc.getKeyFromName("A", false), -1);
    EXPECT_EQ(loc.getKeyFromName("A", true), 2);
    EXPECT_EQ(loc.getKeyChar(30, false), 0);
    // Without a code page every character passes, cut to 16 bits.
    EXPECT_EQ(loc.toCodePage(0x20ac), 0x20ac);
    EXPECT_EQ(loc.toCodePage(0x10041), 0x41);
}

// ---- With files, user variables, commands and the hooks ----

class LocalizationFilesTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        root = engine.root();
        writeLanguages();
        ASSERT_NO_FATAL_FAILURE(startSystems(engine.dataFolder()));
        loc->setReloadTextResourcesHook([this] { ++textReloads; });
    }

    void TearDown() override
    {
        destroyLocalizationSystem();
        engine.stop();
    }

    // The localization is what is tested: it is created here, and each test
    // initialises it.
    void startSystems(const String& pack)
    {
        ASSERT_TRUE(engine.start(TestSystem::FileSystem | TestSystem::Commands | TestSystem::UserVars, pack));
        createLocalizationSystem();
        loc = gLocalizationSystem;
    }

    void write(const String& relative, const std::string& text)
    {
        std::filesystem::path path((root + "/data/" + relative).c_str());
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    void writeLanguages()
    {
        write("Loc/English/layout.loc", "// offered\n");
        write("Loc/English/layoutMac.loc", "TranslationFile \"Base.trn\"\n"
                                           "KeyboardMappingFile \"$$KeyboardUS$$\" \"us.map\"\n"
                                           "KeyboardMappingFile \"Dvorak\" \"dvorak.map\"\n"
                                           "KeyboardMappingFile \"NoFileName\"\n"
                                           "SomethingElse 1 2 3\n");
        write("Loc/English/Base.trn", "Yes \"yes\"\n"
                                      "KilledBy \"##1## died (##2##)\"\n"
                                      "Gold gold\n"
                                      "KeyboardUS \"US\"\n"
                                      "Shared \"English shared\"\n"
                                      "EnglishOnly \"from English\"\n"
                                      "NoText\n"
                                      "Order \"english\"\n");
        write("Loc/English/us.map", "// every key stands for itself\n");
        write("Loc/English/dvorak.map", "16 40\n17 51 // comment\n300 5\n-1 4\n");
        write("Loc/English/keyNames.loc", "1 Escape \"\" \"\"\n"
                                          "28 Enter \"\" \"\"\n"
                                          "30 A a A\n"
                                          "40 ' ' \"\\\"\"\n"
                                          "57 Space \" \" \" \"\n"
                                          "400 Ghost g G\n");
        write("Loc/English/codePageToUnicode.map", "128 8364\n"
                                                   "200 300\n"
                                                   "70000 5\n"
                                                   "5 70000\n");
        // UTF-16 little-endian with its mark: Wide "Ä€" (U+00C4 U+20AC).
        write("Loc/English/Wide.trn", std::string("\xff\xfeW\0i\0d\0e\0 \0\"\0\xc4\0\xac\x20\"\0\n\0", 22));

        write("Loc/French/layout.loc", "\n");
        write("Loc/French/layoutMac.loc", "TranslationFile \"Zeta.trn\"\n"
                                          "addrankendings 0\nADDPLURALENDING 0\nAddAOrAn 0\n");
        write("Loc/French/Zeta.trn", "Order zeta\nShared \"partag\xe9\"\nZetaOnly z\n");
        write("Loc/French/Alpha.trn", "Order alpha\nAlphaOnly a\n");
        write("Loc/French/Beta.trn", "Order beta\n");

        write("Loc/Broken/layout.loc", "\n");
        write("Loc/Broken/layoutMac.loc", "TranslationFile \"Missing.trn\"\n"
                                          "KeyboardMappingFile \"Gone\" \"nokeys.map\"\n");

        write("Loc/NotALanguage/readme.txt", "no layout here\n");
    }

    String tr(const String& text) { return narrow(loc->translateText(text)); }
    void setVar(const char* name, const char* value) { gUserVarSystem->setVar(name, value); }

    LogCapture log{true}; // the lines also reach the scroll-back and the hooks
    TestEngine engine;
    String root; // the engine's temporary folder; its "data" is the pack
    LocalizationSystem* loc = nullptr;
    int textReloads = 0;
};

TEST_F(LocalizationFilesTest, InitLoadsEnglish)
{
    loc->init();
    EXPECT_TRUE(log.texts(LogErrorLevel).empty()) << log.texts(LogErrorLevel).front();
    EXPECT_EQ(gUserVarSystem->getStringVar("loc_language"), "English");
    EXPECT_EQ(tr("$$Yes$$, $$Gold$$"), "yes, gold");
    EXPECT_EQ(tr(LocalizationSystem::makeKey("KilledBy", "%s %d", "Big Bob", 5)), "Big Bob died (5)");
    // A key without a text stores the empty text and shows as itself.
    EXPECT_TRUE(loc->hasTranslation(String("NoText")));
    EXPECT_EQ(tr("$$NoText$$"), "NoText");
    // A UTF-16 file is read in 16-bit units.
    EXPECT_EQ(loc->translate(U"$$Wide$$"), UCString(U"\u00c4\u20ac"));
    EXPECT_EQ(textReloads, 0);
}

TEST_F(LocalizationFilesTest, KeyNamesAndCodePage)
{
    loc->init();
    struct Case {
        int character;
        int code;
    } codePage[] = {
        {0x20ac, 128},  // listed
        {300, 200},     // listed
        {65, 65},       // below 256 without an entry: itself
        {128, 128},     // the same
        {299, -1},      // inside the table without an entry
        {0x2122, -1},   // beyond the table
        {0x1012c, 200}, // cut to 16 bits first
    };
    for (const Case& c : codePage)
        EXPECT_EQ(loc->toCodePage(c.character), c.code) << c.character;
    EXPECT_EQ(loc->toCodePageString(U"A\u20ac"), "A\x80");
    // A missing character never becomes byte 255, which ends a text.
    EXPECT_EQ(loc->toCodePageString(U"A\u2122\u012bB"), "A??B");

    EXPECT_EQ(loc->getKeyName(1), "Escape");
    EXPECT_EQ(loc->getKeyName(2), "");
    EXPECT_EQ(loc->getKeyName(256), "");
    EXPECT_EQ(loc->getKeyName(-1), "");
    EXPECT_EQ(loc->getKeyFromName("escape", false), 1);
    EXPECT_EQ(loc->getKeyFromName("SPACE", true), 57);
    EXPECT_EQ(loc->getKeyFromName("Ghost", false), -1); // its code was out of range
    EXPECT_EQ(loc->getKeyFromName("Nowhere", true), 2);
    EXPECT_EQ(loc->getKeyFromName("", false), -1);
    EXPECT_EQ(loc->getKeyChar(30, false), 'a');
    EXPECT_EQ(loc->getKeyChar(30, true), 'A');
    EXPECT_EQ(loc->getKeyChar(40, true), '"');
    EXPECT_EQ(loc->getKeyChar(57, false), ' ');
    EXPECT_EQ(loc->getKeyChar(28, false), 0);
    EXPECT_EQ(loc->getKeyChar(999, false), 0);
}

TEST_F(LocalizationFilesTest, KeyboardMappingFollowsTheUserVariable)
{
    loc->init();
    ASSERT_EQ(loc->getNumKeyboardTypes(), 2); // the entry without a file name is dropped
    EXPECT_EQ(loc->getKeyboardTypeName(0), "$$KeyboardUS$$");
    EXPECT_EQ(loc->getKeyboardTypeName(1), "Dvorak");
    EXPECT_EQ(loc->mapKey(16), 16);

    setVar("loc_keyboardType", "1");
    EXPECT_EQ(loc->mapKey(16), 40);
    EXPECT_EQ(loc->mapKey(17), 51);
    EXPECT_EQ(loc->mapKey(18), 18);
    EXPECT_EQ(loc->mapKey(300), 300);
    EXPECT_EQ(loc->mapKey(-1), -1);

    // An index the language does not have falls back to the first type.
    setVar("loc_keyboardType", "7");
    EXPECT_EQ(loc->mapKey(16), 16);
    EXPECT_EQ(gUserVarSystem->getStringVar("loc_keyboardType"), "0");
}

TEST_F(LocalizationFilesTest, LanguageFilesLoadInOrderWithEnglishUnderneath)
{
    setVar("loc_language", "French");
    loc->init();
    // French ships no key names; nothing else is missing.
    EXPECT_EQ(log.texts(LogErrorLevel),
              std::vector<String>{"Couldn't find keynames file loc/French/keyNames.loc!\n"});
    // Unnamed files come first in reverse name order (Beta, Alpha), then
    // the named Zeta; the first text stored wins.
    EXPECT_EQ(tr("$$Order$$"), "beta");
    EXPECT_EQ(tr("$$AlphaOnly$$ $$ZetaOnly$$"), "a z");
    EXPECT_EQ(tr("$$Shared$$"), "partag\xe9");
    EXPECT_EQ(tr("$$EnglishOnly$$"), "from English");
    // The layout turned the grammar helpers off.
    EXPECT_EQ(loc->getRankEnding(1), "");
    EXPECT_EQ(loc->getPluralEnding(2), "");
    EXPECT_EQ(loc->getAOrAn("apple"), "");
}

TEST_F(LocalizationFilesTest, LanguageChangeIsNoticedByTheNextTranslation)
{
    loc->init();
    EXPECT_EQ(tr("$$Shared$$"), "English shared");
    setVar("loc_language", "French");
    EXPECT_EQ(tr("$$Shared$$"), "partag\xe9");
    EXPECT_EQ(textReloads, 1);
    EXPECT_EQ(tr("$$Order$$"), "beta");
    EXPECT_EQ(textReloads, 1);
    EXPECT_EQ(loc->getPluralEnding(2), "");

    // The switches French turned off do not carry over to a language whose
    // layout does not mention them.
    setVar("loc_language", "Broken");
    EXPECT_EQ(tr("$$Yes$$"), "yes");
    EXPECT_EQ(loc->getPluralEnding(2), "s");
    EXPECT_EQ(loc->getRankEnding(2), "nd");
}

TEST_F(LocalizationFilesTest, MissingOrUnsafeLanguageFallsBackToEnglish)
{
    for (const char* name : {"Klingon", "../English", "French/../English"}) {
        setVar("loc_language", name);
        loc->init();
        EXPECT_EQ(gUserVarSystem->getStringVar("loc_language"), "English") << name;
        EXPECT_EQ(tr("$$Shared$$"), "English shared") << name;
        EXPECT_EQ(
            log.countContaining(formatString("Couldn't find translation file loc/%s/layoutMac.loc!\n", name)),
            1)
            << name;
    }
}

TEST_F(LocalizationFilesTest, PathModeUsesTheLanguageFolder)
{
    setVar("loc_language", "French");
    loc->init();
    String path = formatString("%s%s%s/layoutMac.loc", "$$", "lang", "$$");
    loc->translatePath(path);
    EXPECT_EQ(path, "loc/French/layoutMac.loc");
    String upper = "$$LANG$$/x";
    loc->translatePath(upper);
    EXPECT_EQ(upper, "loc/French/x");
    EXPECT_EQ(tr("$$lang$$"), "lang");

    // The file system resolves the token through the installed hook, and
    // "loc" finds the folder "Loc".
    EXPECT_TRUE(gFileSystem->fileExists("$$lang$$/Zeta.trn"));
    EXPECT_FALSE(gFileSystem->fileExists("$$lang$$/Base.trn"));
}

TEST_F(LocalizationFilesTest, TranslateOffLeavesTokensButResolvesPaths)
{
    loc->init();
    setVar("loc_translate", "0");
    EXPECT_EQ(tr("$$NoSuchKey$$ $$Yes$$"), "$$NoSuchKey$$ $$Yes$$");
    String path = "$$lang$$/a";
    loc->translatePath(path);
    EXPECT_EQ(path, "loc/English/a");
    setVar("loc_translate", "1");
    EXPECT_EQ(tr("$$NoSuchKey$$ $$Yes$$"), "NoSuchKey yes");
}

TEST_F(LocalizationFilesTest, MissingFilesAreLoggedAndLeaveTablesEmpty)
{
    setVar("loc_language", "Broken");
    loc->init();
    EXPECT_EQ(log.countContaining("Couldn't find translation file Missing.trn!\n"), 1);
    EXPECT_EQ(log.countContaining("Couldn't find keynames file loc/Broken/keyNames.loc!\n"), 1);
    EXPECT_EQ(log.countContaining("Couldn't find keyboard mappings file nokeys.map!\n"), 1);
    EXPECT_EQ(loc->mapKey(16), 16);
    EXPECT_EQ(loc->getKeyName(1), "");
    // No code page file: characters pass unchanged.
    EXPECT_EQ(loc->toCodePage(0x20ac), 0x20ac);
    // English still fills in.
    EXPECT_EQ(tr("$$Yes$$"), "yes");
}

TEST_F(LocalizationFilesTest, SupportedLanguagesAreFoldersWithALayout)
{
    loc->init();
    std::vector<Info> list;
    gCommandSystem->getInfoList("getSupportedLanguages", list);
    std::vector<String> values;
    for (const Info& entry : list) {
        EXPECT_EQ(entry.text, "$$" + entry.value + "$$");
        values.push_back(entry.value);
    }
    EXPECT_EQ(values, (std::vector<String>{"Broken", "English", "French"}));
}

TEST_F(LocalizationFilesTest, ReloadCommandRereadsTheFiles)
{
    loc->init();
    loc->addTranslation(U"Temporary", U"here");
    EXPECT_EQ(tr("$$Temporary$$"), "here");
    EXPECT_TRUE(gCommandSystem->execute("reloadTranslations", false));
    EXPECT_EQ(tr("$$Temporary$$"), "Temporary");
    EXPECT_EQ(tr("$$Yes$$"), "yes");
    EXPECT_EQ(textReloads, 1);
}

TEST_F(LocalizationFilesTest, HooksTranslateLogLinesUntilDestroyed)
{
    loc->init();
    gDebugSystem->printPlain("$$Yes$$\n");
    EXPECT_EQ(gDebugSystem->getLines().front(), "yes\n");
    EXPECT_EQ(gFileSystem->translatePath("/x/$$lang$$/y"), "/x/loc/English/y");

    destroyLocalizationSystem();
    loc = nullptr;
    gDebugSystem->printPlain("$$Yes$$\n");
    EXPECT_EQ(gDebugSystem->getLines().front(), "$$Yes$$\n");
    EXPECT_EQ(gFileSystem->translatePath("/x/$$lang$$/y"), "/x/$$lang$$/y");
}

TEST_F(LocalizationFilesTest, OtherThreadsTranslateWhileTheMainThreadSwitchesLanguage)
{
    loc->init();
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::thread loader([&] {
        while (!done) {
            String text = tr("$$Shared$$");
            if (text != "English shared" && text != "partag\xe9")
                ++bad;
            String path = "$$lang$$/x";
            loc->translatePath(path);
            if (path != "loc/English/x" && path != "loc/French/x")
                ++bad;
        }
    });
    const int switches = 20;
    for (int i = 0; i < switches; ++i) {
        setVar("loc_language", i % 2 ? "English" : "French");
        EXPECT_EQ(tr("$$Shared$$"), i % 2 ? "English shared" : "partag\xe9");
    }
    done = true;
    loader.join();
    EXPECT_EQ(bad.load(), 0);
    // Only the main thread reloaded: once per switch.
    EXPECT_EQ(textReloads, switches);
}

// ---- The shipped content pack ----

class ShippedLocalizationTest : public LocalizationFilesTest {
  protected:
    void SetUp() override
    {
        root = engine.root();
        ASSERT_NO_FATAL_FAILURE(startSystems(shippedPack()));
    }
};

TEST_F(ShippedLocalizationTest, EnglishLoadsCleanlyAndHasTheKeysInUse)
{
    loc->init();
    for (const String& error : log.texts(LogErrorLevel))
        ADD_FAILURE() << error;

    const char* keys[] = {"Second",       "Seconds",      "Minute",  "Minutes",   "Hour",
                          "Hours",        "Day",          "Days",    "DaysAbrev", "HoursAbrev",
                          "MinutesAbrev", "SecondsAbrev", "English", "KeyboardUS"};
    for (const char* key : keys)
        EXPECT_TRUE(loc->hasTranslation(String(key))) << key;
    EXPECT_EQ(tr("1 $$Hour$$ 2 $$Minutes$$ 3 $$Seconds$$"), "1 hour 2 minutes 3 seconds");
    EXPECT_EQ(tr("1$$HoursAbrev$$ 2$$MinutesAbrev$$ 3$$SecondsAbrev$$"), "1h 2m 3s");

    std::vector<Info> languages;
    gCommandSystem->getInfoList("getSupportedLanguages", languages);
    ASSERT_FALSE(languages.empty());
    EXPECT_EQ(languages.front().value, "English");

    ASSERT_EQ(loc->getNumKeyboardTypes(), 1);
    EXPECT_EQ(tr(loc->getKeyboardTypeName(0)), "US (QWERTY)");
    EXPECT_EQ(loc->mapKey(30), 30);
    EXPECT_EQ(loc->getKeyFromName("Space", false), 57);
    EXPECT_EQ(loc->getKeyChar(57, false), ' ');
    EXPECT_EQ(loc->getKeyChar(40, true), '"');
    EXPECT_EQ(loc->getKeyChar(43, false), '\\');
    EXPECT_EQ(loc->getKeyChar(53, true), '?');
    EXPECT_EQ(loc->getKeyName(200), "Up");
    EXPECT_EQ(loc->toCodePage(0x20ac), 128);
    EXPECT_EQ(loc->toCodePage(0xe9), 0xe9);
    EXPECT_EQ(loc->getRankEnding(2), "nd");
}

} // namespace

}  // namespace localization_system_test
