/*
 * Runs a real variable store on configuration files in test folders and checks what it reads,
 * keeps and writes back. A test writes its files first and then loads, because the store reads
 * them while it is being installed. Afterwards values are examined through the global store,
 * console commands or references, and saved results through the text of user.cfg. Store and
 * command system are global, so the fixture sets them up and takes them down around each test.
 * Captured log lines let a test demand silence as well as exact messages.
 */
#include "core/UserVarSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/FileSystem.h"
#include "core/Tokenizer.h"

#include "../support/ConfigFolders.h"
#include "../support/LogCapture.h"

namespace {

using Printed = LogCapture::Lines;

// The virtual-key table as far as the configuration files see it.
class FakeVirtualKeys : public VirtualKeyCfgLines {
  public:
    // The word VirtualKey has already been taken when this is called, so the first token is the
    // key's name. All reads are line-bound, which keeps a short line from swallowing the entry
    // below it.
    void parseCfgLine(Tokenizer& tokenizer) override
    {
        String name = tokenizer.readString(false);
        String key = tokenizer.readString(false);
        // An integer read that finds no token leaves its target alone, so -1 remains as the sign
        // that the line had no button.
        int button = -1;
        tokenizer.readInt(button, false);
        keys.push_back({name, key, button});
    }
    // Appends to what is already in the text, one line per key in the order read. The key's text
    // is quoted because it may contain blanks, as in "Left Mouse".
    void writeCfgLines(String& out) override
    {
        for (const Key& key : keys)
            out += formatString("VirtualKey %s \"%s\" %d\n", key.name.c_str(), key.text.c_str(), key.button);
    }
    struct Key {
        String name, text;
        int button;
    };
    std::vector<Key> keys;
};

class UserVarSystemTest : public ::testing::Test, protected ConfigFolders {
  protected:
    void SetUp() override
    {
        create();
        createCommandSystem();
    }
    // Takes things down in reverse: the store first, then the command system that holds its
    // commands, and the folders last. One test has already destroyed its store by then, so that
    // call must cope with having none.
    void TearDown() override
    {
        destroyUserVarSystem();
        destroyCommandSystem();
        remove();
    }

    // Installs a fresh store, which reads the files, and its commands.
    UserVarSystem* load(VirtualKeyCfgLines* keys = nullptr)
    {
        // A test may load several times; a new command system lets each store register its
        // commands afresh.
        destroyCommandSystem();
        createCommandSystem();
        auto* store = new UserVarSystem;
        // Must come before the store is installed, since the files are read at that point and
        // VirtualKey lines met without a table are passed over.
        store->setVirtualKeyLines(keys);
        UserVarSystemBase::setInstance(store);
        store->registerCommands();
        return store;
    }
    // The final false forbids creating, so a missing variable gives null and the lookup can prove
    // absence without changing the count.
    UserVar* var(const String& name) { return gUserVarSystem->findOrCreate(name, "", false); }
    bool run(const String& line) { return gCommandSystem->execute(line, false); }

    LogCapture log;
};

TEST_F(UserVarSystemTest, FilesAreReadInOrderAndTheFirstValueIsTheDefault)
{
    // Each file raises the value by one, so the final text names the file that won. For c, missing
    // from default.cfg, buildAlt.cfg supplies the default 2 and build.cfg the current 3.
    writeProgramCfg("default.cfg", "a 1\nb 1\n");
    writeProgramCfg("buildAlt.cfg", "a 2\nc 2\n");
    writeProgramCfg("build.cfg", "a 3\nc 3\n");
    writeProgramCfg("zones.cfg", "a 4\nd 4\n");
    writeFile("player", "zones.cfg", "a 5\nd 5\n");
    writeUserCfg("a 6\ne 6\n");
    load();
    struct Case {
        const char* name;
        const char* text;
        const char* defaultText;
    };
    const Case cases[] = {
        {"a", "6", "1"}, // user.cfg wins; the default stays default.cfg's
        {"b", "1", "1"}, {"c", "3", "2"},
        {"d", "5", "4"}, {"e", "6", "6"}, // named only by user.cfg: that value is the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the test before the lines below would follow a null pointer.
        ASSERT_NE(var(c.name), nullptr);
        EXPECT_EQ(var(c.name)->getText(), c.text);
        EXPECT_EQ(var(c.name)->getDefaultText(), c.defaultText);
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(UserVarSystemTest, MissingFilesAreSkippedSilently)
{
    // This empty file is the only one written, so all the others are missing; neither kind of gap
    // may be reported.
    writeProgramCfg("build.cfg", "");
    load();
    EXPECT_EQ(gUserVarSystem->getVarCount(), 0);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(gUserVarSystem->isReady());
}

// The player's settings files are saved with a backup beside them: a file
// that is gone or empty gives way to it; the program's own files have none.
TEST_F(UserVarSystemTest, AMissingOrEmptyUserFileGivesWayToItsBackup)
{
    struct Case {
        const char* what;
        // Null and "" are different cases: with null no file is written at all, with "" a file of
        // length zero is.
        const char* userCfg; // null: no file
        const char* expected;
    } cases[] = {
        {"the file", "a 2\n", "2"},
        {"an empty file", "", "1"},
        {"no file", nullptr, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file of the case before is still in the folder, and the last case needs it gone.
        std::filesystem::remove((root + "/player/user.cfg").c_str());
        if (c.userCfg)
            writeUserCfg(c.userCfg);
        writeFile("player", "user.cfg.bak", "a 1\n");
        writeFile("player", "zones.cfg.bak", "z 1\n");
        // Present only to be ignored: b must stay unset, because program files do not fall back to
        // a backup.
        writeFile("program", "build.cfg.bak", "b 1\n");
        log.clear();
        load();
        EXPECT_EQ(gUserVarSystem->getStringVar("a"), c.expected);
        EXPECT_EQ(gUserVarSystem->getStringVar("z"), "1") << "zones.cfg too";
        EXPECT_EQ(gUserVarSystem->getStringVar("b"), "");
        // The notice is due once when user.cfg is missing or empty, and not at all when it has
        // content, as its backup is then not used.
        EXPECT_EQ(log.countContaining("user.cfg.bak was loaded in its place"),
                  c.userCfg && *c.userCfg ? 0 : 1);
        destroyUserVarSystem();
    }
}

TEST_F(UserVarSystemTest, FileGrammarCommentsQuotesAndMissingValues)
{
    writeProgramCfg("default.cfg", "// settings\n\n"
                                   "  name \"two words\" // trailing\n"
                                   "/* a block\n comment */ empty\n"
                                   "extra 1 Save vidRestart more tokens\n"
                                   "num 2.5abc\n");
    load();
    EXPECT_EQ(var("name")->getText(), "two words");
    // A value must stand on the name's own line, so this one stays empty and does not take the
    // word extra from the line below.
    EXPECT_EQ(var("empty")->getText(), "");
    EXPECT_EQ(var("extra")->getText(), "1");
    EXPECT_TRUE(var("extra")->getSave());
    EXPECT_TRUE(var("extra")->needsVidRestart());
    // Text after the leading number is ignored, so 2.5abc reads as 2 or 2.5.
    EXPECT_EQ(var("num")->getInt(), 2);
    EXPECT_FLOAT_EQ(var("num")->getFloat(), 2.5f);
    // Words after the value that are no known markers are dropped; they do not become variables.
    EXPECT_EQ(var("more"), nullptr);
}

TEST_F(UserVarSystemTest, WideFileWithMarkIsRead)
{
    std::string wide = "\xff\xfe";
    for (char c : std::string("wide \"a b\" Save\r\nnext 3\r\n")) {
        // ASCII letters need a zero high byte, and the low byte goes first. The zero is appended
        // as a character, since a string literal holding just a zero would add nothing.
        wide += c;
        wide += '\0';
    }
    writeProgramCfg("default.cfg", wide);
    load();
    ASSERT_NE(var("wide"), nullptr);
    EXPECT_EQ(var("wide")->getText(), "a b");
    EXPECT_TRUE(var("wide")->getSave());
    EXPECT_EQ(gUserVarSystem->getIntVar("next"), 3);
}

TEST_F(UserVarSystemTest, MarkersCountOnlyInDefaultCfg)
{
    // Markers are recognised in any case, here in capitals.
    writeProgramCfg("default.cfg", "saved 1 SAVE VIDRESTART\nplain 1\n");
    writeProgramCfg("build.cfg", "built 1 Save vidRestart Secret\n");
    // Naming a variable again with markers in user.cfg changes its value but gives it no new
    // properties.
    writeUserCfg("plain 2 Save vidRestart\n");
    load();
    EXPECT_TRUE(var("saved")->getSave());
    EXPECT_TRUE(var("saved")->needsVidRestart());
    for (const char* name : {"plain", "built"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(var(name)->getSave());
        EXPECT_FALSE(var(name)->needsVidRestart());
        EXPECT_FALSE(var(name)->isSecret());
    }
}

TEST_F(UserVarSystemTest, OnlySaveVariablesReachUserCfg)
{
    writeProgramCfg("default.cfg", "Volume 5 Save\nplain 1\n");
    writeUserCfg("plain 2 Save\n");
    load();
    EXPECT_TRUE(run("setUserVar plain 3"));
    EXPECT_EQ(readUserCfg(), "plain 2 Save\n"); // untouched: plain is not saved
    EXPECT_TRUE(run("setUserVar volume 7"));
    // The file is built anew from the variables marked for saving, so the old line for plain
    // disappears with this write.
    EXPECT_EQ(readUserCfg(), "\"Volume\" \"7\"\n\n"); // the name as first written
}

TEST_F(UserVarSystemTest, UserCfgIsNotRewrittenWhileFilesAreRead)
{
    writeProgramCfg("default.cfg", "a 1 Save\nb 1 Save\n");
    writeUserCfg("a 2\nb 2\n");
    load();
    EXPECT_EQ(readUserCfg(), "a 2\nb 2\n");
    EXPECT_EQ(var("b")->getText(), "2");

    // A saved change while the files are still being read would write a
    // "user.cfg" without the entries not yet read.
    gUserVarSystem->setReady(false);
    // The new value is kept in memory while the file stays as it was.
    var("a")->setText("3");
    EXPECT_EQ(readUserCfg(), "a 2\nb 2\n");
    gUserVarSystem->setReady(true);
    var("a")->setText("4");
    // A write covers every variable marked for saving, so b appears with its loaded 2 although
    // only a was changed.
    EXPECT_EQ(readUserCfg(), "\"a\" \"4\"\n\"b\" \"2\"\n\n");
}

TEST_F(UserVarSystemTest, OnlyARealChangeMarksAndSaves)
{
    writeProgramCfg("default.cfg", "v 1 Save\n");
    load();
    UserVar* v = var("v");
    // Clears what loading may have left in the flag, so it tells only of the calls below.
    v->clearChanged();
    v->setText("1");
    EXPECT_FALSE(v->hasChanged());
    // No user.cfg was written for this test, so its absence proves that setting the same text
    // saved nothing.
    EXPECT_FALSE(userCfgExists());
    v->setText("1.0"); // a different text, the same number
    EXPECT_TRUE(v->hasChanged());
    EXPECT_EQ(readUserCfg(), "\"v\" \"1.0\"\n\n");

    v->setText("2", true); // saving held back
    EXPECT_EQ(readUserCfg(), "\"v\" \"1.0\"\n\n");
}

TEST_F(UserVarSystemTest, NumericSettersWriteTextOnlyWhenNeeded)
{
    load();
    UserVar* five = gUserVarSystem->findOrCreate("five", "5", true);
    five->clearChanged();
    five->setInt(5);
    EXPECT_FALSE(five->hasChanged());

    UserVar* blank = gUserVarSystem->findOrCreate("blank", "", true);
    EXPECT_EQ(blank->getInt(), 0);
    blank->setInt(0); // intValue already 0, but the text is empty
    EXPECT_EQ(blank->getText(), "0");
    EXPECT_TRUE(blank->hasChanged());
    EXPECT_EQ(blank->getDefaultText(), "0"); // the first non-empty value

    UserVar* f = gUserVarSystem->findOrCreate("f", "", true);
    f->setFloat(-2.75f);
    EXPECT_EQ(f->getText(), "-2.750000");
    // The fraction is cut off towards zero; rounding down would give -3.
    EXPECT_EQ(f->getInt(), -2);
    f->setFloat(1e20f); // beyond int: held at the limit, never undefined
    EXPECT_EQ(f->getInt(), 2147483647);
}

TEST_F(UserVarSystemTest, CommandsOnMissingAndOddVariables)
{
    writeProgramCfg("default.cfg", "word abc\nspeed 1.5\n");
    load();
    // The command counts as handled even though there is nothing to add to, and no variable comes
    // into being.
    EXPECT_TRUE(run("addFloatUserVar missing 2"));
    EXPECT_EQ(var("missing"), nullptr);
    EXPECT_TRUE(run("addFloatUserVar SPEED 2"));
    // The name is matched without regard to case, and 1.5 + 2 is stored with six decimals.
    EXPECT_EQ(var("speed")->getText(), "3.500000");

    // Unlike adding, clearing creates a variable that does not exist yet.
    EXPECT_TRUE(run("clearUserVar gone"));
    ASSERT_NE(var("gone"), nullptr);
    EXPECT_EQ(var("gone")->getText(), "");

    EXPECT_TRUE(run("toggleUserVar word")); // abc reads as 0
    EXPECT_EQ(var("word")->getText(), "1");
    EXPECT_TRUE(run("toggleUserVar word"));
    EXPECT_EQ(var("word")->getText(), "0");
    // A missing variable is created with 0 and then flipped, so 0 stays behind as its default
    // while the value is 1.
    EXPECT_TRUE(run("toggleUserVar fresh"));
    EXPECT_EQ(var("fresh")->getText(), "1");
    EXPECT_EQ(var("fresh")->getDefaultText(), "0");

    EXPECT_TRUE(run("setUserVar word \"x y\""));
    EXPECT_EQ(gUserVarSystem->getStringVar("WORD"), "x y");
    // Goes back to the abc from default.cfg, past all values set in between.
    var("word")->resetToDefault();
    EXPECT_EQ(var("word")->getText(), "abc");
}

TEST_F(UserVarSystemTest, SavedValuesReadBackEqual)
{
    writeProgramCfg("default.cfg", "v 1 Save\n");
    // Most of these hold something the file grammar would misread if written bare: blanks, quotes,
    // comment openers, or no characters at all. Neighbouring values differ, so each one is a real
    // change and gets saved.
    const String values[] = {"two words", "", "say \"hi\" now", "http://host/x", "a/*b", "\x93quoted\x94"};
    for (const String& value : values) {
        SCOPED_TRACE(value);
        load();
        var("v")->setText(value);
        ASSERT_TRUE(userCfgExists());
        // A second, fresh store can know the value only from the file.
        load();
        EXPECT_EQ(var("v")->getText(), value);
    }
    load();
    var("v")->setText("two words");
    EXPECT_EQ(readUserCfg(), "\"v\" \"two words\"\n\n");
}

TEST_F(UserVarSystemTest, LineBreaksInAValueCannotAddEntries)
{
    writeProgramCfg("default.cfg", "name x Save\n");
    load();
    // Written out as it stands, this value would put ServerPassword at the start of a line of its
    // own, where a name is expected.
    var("name")->setText("evil\nServerPassword owned");
    load();
    EXPECT_EQ(var("ServerPassword"), nullptr);
    // The line break is dropped and nothing takes its place, so the two parts run together.
    EXPECT_EQ(var("name")->getText(), "evilServerPassword owned");
}

TEST_F(UserVarSystemTest, NamesIgnoreCaseAndKeepFirstSpelling)
{
    writeProgramCfg("default.cfg", "MixedCase 1 Save\n");
    writeUserCfg("MIXEDCASE 2\n");
    load();
    EXPECT_EQ(gUserVarSystem->getIntVar("mixedcase"), 2);
    EXPECT_EQ(var("mIxEdCaSe")->getName(), "MixedCase");
    gUserVarSystem->setVar("mixedCASE", "3");
    EXPECT_EQ(readUserCfg(), "\"MixedCase\" \"3\"\n\n");
    EXPECT_EQ(gUserVarSystem->getVarCount(), 1);
}

TEST_F(UserVarSystemTest, ReferenceSeesTheConfiguredValue)
{
    writeUserCfg("late 9\n");
    load();
    UserVarRef late, fresh;
    // The second argument counts only when the variable does not exist: late keeps the 9 from
    // user.cfg, while fresh is created with 4.
    late.setup("LATE", "1");
    fresh.setup("fresh", "4");
    EXPECT_EQ(late.getInt(), 9);
    // The spelling from the file stays, not the capitals used by the reference.
    EXPECT_EQ(late.getName(), "late");
    EXPECT_EQ(fresh.getString(), "4");

    fresh.clearChanged();
    fresh.setInt(4);
    EXPECT_FALSE(fresh.hasChanged());
    gUserVarSystem->setVar("fresh", "5"); // a change through the name reaches the ref
    EXPECT_TRUE(fresh.hasChanged());
    EXPECT_EQ(fresh.getInt(), 5);
    EXPECT_TRUE(log.empty());
}

TEST_F(UserVarSystemTest, UnusableReferenceReportsAndReadsZero)
{
    const String message = "Trying to reference a userVar before it has been set up!\n";
    load();
    UserVarRef unbound;
    EXPECT_EQ(unbound.getInt(), 0);
    EXPECT_EQ(unbound.getString(), "");
    EXPECT_FALSE(unbound.getBool());
    ASSERT_FALSE(log.empty());
    // Just the first report is compared, since three reads went before it and their number of
    // messages is not laid down here.
    EXPECT_EQ(log.lines()[0], std::make_pair(int(LogErrorLevel), message));

    log.clear();
    // With false the check answers without reporting.
    EXPECT_FALSE(unbound.isValid(false));
    EXPECT_TRUE(log.empty());

    // A store still reading its files is not ready.
    gUserVarSystem->setReady(false);
    UserVarRef early;
    early.setup("x", "7");
    EXPECT_EQ(early.getInt(), 0);
    // Exactly one line: the read reports, while setting up the reference too early prints nothing.
    EXPECT_EQ(log.lines(), (Printed{{LogErrorLevel, message}}));
    gUserVarSystem->setReady(true);
    // The reference works once the store is ready, without being set up again.
    EXPECT_EQ(early.getInt(), 7);
}

TEST_F(UserVarSystemTest, SecretsAreMaskedAndNeverSaved)
{
    // ServerPassword carries both markers, and Secret outweighs Save. Login is secret only from
    // the call below onwards.
    writeProgramCfg("default.cfg", "ServerPassword hunter2 Save Secret\nLogin x Save\nName bob Save\n");
    load();
    EXPECT_TRUE(gUserVarSystem->isSecret("serverpassword"));
    UserVarRef login;
    login.setup("Login", "");
    // Comes before the new text is set, so that change is already treated as a secret one.
    login.setSecret(true);
    login.setString("swordfish");
    // This change triggers the write whose result is checked next; it must leave out both secrets
    // although they are marked for saving.
    gUserVarSystem->setVar("Name", "alice");

    EXPECT_EQ(readUserCfg(), "\"Name\" \"alice\"\n\n");

    log.clear();
    EXPECT_TRUE(run("printvars"));
    // The list is in name order, which differs from the order in default.cfg.
    const Printed expected = {
        {LogDeveloperLevel, "3 Vars\n"},
        {LogDeveloperLevel, "-----------\n"},
        {LogDeveloperLevel, "Login - ********\n"},
        {LogDeveloperLevel, "Name - alice\n"},
        {LogDeveloperLevel, "ServerPassword - ********\n"},
    };
    EXPECT_EQ(log.lines(), expected);
}

TEST_F(UserVarSystemTest, VirtualKeyLinesGoToTheKeyTable)
{
    writeProgramCfg("default.cfg", "VirtualKey VirtualJump \"Space\" 2\nv 1 Save\n");
    // The leading word is recognised in any case, and this line leaves out the button.
    writeUserCfg("virtualkey VirtualFire \"Left Mouse\"\n");
    FakeVirtualKeys keys;
    load(&keys);
    ASSERT_EQ(keys.keys.size(), 2u);
    EXPECT_EQ(keys.keys[0].text, "Space");
    EXPECT_EQ(keys.keys[1].button, -1);
    EXPECT_EQ(var("VirtualKey"), nullptr);

    var("v")->setText("2");
    // Key lines follow the variables after a blank line. Those from default.cfg are written too,
    // and the missing button comes out as the -1 it was read as.
    EXPECT_EQ(readUserCfg(),
              "\"v\" \"2\"\n\nVirtualKey VirtualJump \"Space\" 2\nVirtualKey VirtualFire \"Left Mouse\" -1\n");

    load(); // without a key table the lines are passed over
    EXPECT_EQ(var("VirtualKey"), nullptr);
    EXPECT_EQ(var("VirtualJump"), nullptr);
    EXPECT_EQ(gUserVarSystem->getVarCount(), 1);
}

TEST_F(UserVarSystemTest, CompletionAndPrefixCollection)
{
    writeProgramCfg("default.cfg", "d_maxLines 1\nD_Alpha 2\ndeveloper 1\nother 0\n");
    load();
    // The second argument is the previous match: empty asks for the first name, a name asks for
    // the one after it, and an empty answer means that no more follow.
    EXPECT_EQ(gUserVarSystem->completeVarName("d_", ""), "D_Alpha");
    EXPECT_EQ(gUserVarSystem->completeVarName("d_", "d_alpha"), "d_maxLines");
    EXPECT_EQ(gUserVarSystem->completeVarName("d_", "d_maxLines"), "");

    std::vector<UserVar*> found;
    gUserVarSystem->collectByPrefix("D", found);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0]->getName(), "D_Alpha");
    // Names sort as if in lower case. That puts developer last, because the underscore (5F) comes
    // before e (65); in capitals, E (45) would come before the underscore.
    EXPECT_EQ(found[2]->getName(), "developer");
}

TEST_F(UserVarSystemTest, StatsAndMissingVariableReads)
{
    load();
    EXPECT_FALSE(gUserVarSystem->getBoolVar("none"));
    EXPECT_EQ(gUserVarSystem->getIntVar("none"), 0);
    EXPECT_EQ(gUserVarSystem->getFloatVar("none"), 0.0f);
    EXPECT_EQ(gUserVarSystem->getStringVar("none"), "");
    EXPECT_EQ(gUserVarSystem->getVarCount(), 0); // reads never create

    gUserVarSystem->printStats();
    const Printed expected = {
        {LogDeveloperLevel, "\nUserVar System Stats\n"},
        {LogDeveloperLevel, "-----------------\n"},
        {LogDeveloperLevel, "-----------------\n"},
    };
    // The log was never cleared, so this also shows that loading and the four reads of a missing
    // variable printed nothing. With no variables, the two rules stand directly together.
    EXPECT_EQ(log.lines(), expected);
}

} // namespace
