/*
 * Exercises the command system from a line of text to its effect: the line is split into a name
 * and arguments, the arguments are checked, and a handler runs or the line goes on to the server.
 * Handlers registered by the tests record what they receive, and the tests compare these records,
 * the lines in the sink and the captured log. Where a line comes from decides which commands it
 * may reach and whether ##name## references are replaced by variable values. A true result from
 * execute means only that the name was accepted, not that a handler ran, so the records matter
 * more than the result.
 */
#include "core/CommandSystem.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/DebugSystem.h"
#include "core/UserVarSystem.h"

#include "../support/LogCapture.h"

namespace {

using Printed = LogCapture::Lines;

// Stands in for the client connection.
class RecordingSink : public ServerCommandSink {
  public:
    // Keeps the lines in arrival order, so a test can compare the whole sequence and can also show
    // that nothing was sent.
    void addServerCommand(const String& line) override { lines.push_back(line); }
    std::vector<String> lines;
};

// Gives a test its own command system, sink and log capture. The variable store is different: it
// is global, exists only after installVars, and is removed in TearDown, so tests without variables
// run with no store at all.
class CommandSystemTest : public ::testing::Test {
  protected:
    void SetUp() override { commands.setServerCommandSink(&sink); }
    // Also runs after tests that installed no store, so the call has to accept that. Without it
    // the variables of one test would still be there in the next.
    void TearDown() override { destroyUserVarSystem(); }

    // Registers "cmd" recording the arguments of each run.
    void registerRecorder(const String& argTypes, const String& argNames = "", const String& help = "",
                          bool hidden = false, unsigned flags = 0)
    {
        // The handler captures this, so it may run only while the fixture lives. The command
        // system is a member of the same object, so the two end together.
        commands.registerCommand(
            "cmd", [this](const CommandArgs& args) { runs.push_back(args); }, argTypes, argNames, help,
            hidden, flags);
    }

    // A store holding the given variables, as the configuration files would.
    void installVars(const std::vector<std::pair<String, String>>& vars)
    {
        // The store must be installed first, because the setVar calls below go through the global
        // pointer that setInstance fills.
        UserVarSystemBase::setInstance(new UserVarSystemBase);
        for (const auto& var : vars)
            gUserVarSystem->setVar(var.first, var.second);
    }

    // Declared before the command system, so it is built earlier and destroyed later, and messages
    // printed in between are captured.
    LogCapture log;
    CommandSystem commands;
    RecordingSink sink;
    // One entry per handler run, holding the arguments as the handler saw them, after quotes were
    // removed and references replaced.
    std::vector<CommandArgs> runs;
};

// A lower-case letter is a required argument, an upper-case one an optional argument. There are
// three outcomes: the handler runs without a message, the line is rejected with a message, or it
// is dropped silently because a required argument is missing. The result of execute is true in all
// of them, since the name is known, so only the recorded run and the log tell them apart.
TEST_F(CommandSystemTest, ArgumentCheckRunsOrRejectsByLetters)
{
    struct Case {
        const char* argTypes;
        unsigned flags;
        const char* line;
        bool runs;
        bool message;
    };
    // Letters and arguments are paired by position: with "sf", x belongs to s and 2.5 to f, so
    // "cmd x abc" fails at the second pair. With "sIF" a single argument is enough, as the other
    // two are optional. CommandUncheckedArgs switches off both tests at once: abc passes where i
    // is declared, and def passes without having a letter.
    const Case cases[] = {
        {"sf", 0, "cmd x 2.5", true, false},
        {"sf", 0, "cmd x abc", false, true},
        {"sf", 0, "cmd x", false, false}, // missing required: silent
        {"sf", 0, "cmd", false, false},
        {"f", 0, "cmd .5", false, true}, // must start with a digit or a sign and a digit
        {"f", 0, "cmd -1", true, false},
        {"f", 0, "cmd +3", true, false},
        {"f", 0, "cmd -", false, true},
        {"i", 0, "cmd 12abc", true, false}, // only the start is looked at
        {"I", 0, "cmd abc", true, false},   // optional letters are never type-checked
        {"S", 0, "cmd", true, false},
        {"sIF", 0, "cmd a", true, false},
        {"s", 0, "cmd \"\"", false, true}, // s needs a non-empty text
        {"s", 0, "cmd a b", false, true},  // more arguments than letters
        {"", 0, "cmd a", false, true},
        {"d", 0, "cmd abc", true, false}, // letters outside s/i/f are not checked
        {"d", 0, "cmd", false, false},    // ... but required
        {"i", CommandUncheckedArgs, "cmd abc def", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.argTypes) + " / " + c.line);
        // A new system for each case, because a name can be registered only once per system and
        // the second case would be refused.
        CommandSystem fresh;
        std::vector<CommandArgs> ran;
        fresh.registerCommand(
            "cmd", [&](const CommandArgs& args) { ran.push_back(args); }, c.argTypes, "", "", false, c.flags);
        // Cleared after the registration, so that only messages from execute are counted.
        log.clear();
        EXPECT_TRUE(fresh.execute(c.line, false));
        EXPECT_EQ(ran.size(), c.runs ? 1u : 0u);
        EXPECT_EQ(!log.empty(), c.message);
    }
}

// The usage line is put together from the letters, the argument names and the help text: s with
// "name" gives "string name", f with "value" gives "float value", then a dash and the help. It
// shows the name as registered, cmd, while the last line repeats the input as typed, CMD. The
// lookup therefore ignores case, but the echo does not change the text.
TEST_F(CommandSystemTest, RejectedLinePrintsFormatUsageAndLine)
{
    registerRecorder("sf", "name value", "Does a thing");
    EXPECT_TRUE(commands.execute("CMD x abc", false));
    EXPECT_TRUE(runs.empty());
    const Printed expected = {
        {LogPlain, "Incorrect format\n"},
        {LogPlain, "cmd string name float value - Does a thing"},
        {LogPlain, "CMD x abc"},
    };
    EXPECT_EQ(log.lines(), expected);
}

// Upper-case letters add "(opt)" after the argument's name. With no help text there is no dash,
// but the blank after the last argument stays, which is why the expected text ends in one. The
// letter d is shown as float just like f, although the argument check does not look at a d value.
// Asking for U finds u, because help ignores case as well.
TEST_F(CommandSystemTest, UsageLineNamesEveryArgumentType)
{
    commands.registerCommand("u", nullptr, "sIfFdS", "a b c d e f", "", false, 0);
    commands.printHelp("U");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.lines()[0].second, "u string a int b (opt) float c float d (opt) e string f (opt) ");

    log.clear();
    commands.printHelp("nothere");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.lines()[0], std::make_pair(int(LogPlain), String("nothere command not found\n")));
}

// An empty line counts as an unknown name. The false result is the only sign the caller gets,
// since nothing is printed, unlike a known name with a bad argument, which gives true and a
// message.
TEST_F(CommandSystemTest, UnknownNameIsFalseAndSilent)
{
    registerRecorder("");
    EXPECT_FALSE(commands.execute("nothing 1 2", true));
    EXPECT_FALSE(commands.execute("", true));
    EXPECT_FALSE(commands.executeFromClient("nothing", nullptr, nullptr));
    EXPECT_TRUE(log.empty());
}

// The outputs are replaced, not added to: the first call leaves two arguments and the second ends
// with just x. In the first line the quotes keep "two words" together and the line break ends
// parsing, so quit is neither an argument nor a second command. In the second line the empty
// quoted token takes the place of the name, which makes x the first argument, and the comment is
// dropped.
TEST_F(CommandSystemTest, ParsingKeepsQuotedBlanksAndStopsAtLineBreak)
{
    String name;
    CommandArgs args;
    commands.parseCommandLine("say \"two words\" now\nquit", name, args);
    EXPECT_EQ(name, "say");
    EXPECT_EQ(args, (CommandArgs{"two words", "now"}));

    commands.parseCommandLine("  \"\" x // comment", name, args);
    EXPECT_EQ(name, "");
    EXPECT_EQ(args, (CommandArgs{"x"}));
}

// A value is put in as one argument, so "hello world" is not split at its blank. Variable names
// ignore case, which is why ##N## finds n.
TEST_F(CommandSystemTest, UserVarReferencesExpandOnlyInLocalLines)
{
    installVars({{"greeting", "hello world"}, {"n", "7"}});
    // The flag is needed for the case with the Server origin, since such a line reaches only
    // commands that carry it.
    registerRecorder("SSS", "", "", false, CommandFromServer);
    struct Case {
        const char* line;
        CommandOrigin origin;
        CommandArgs args;
    };
    // A reference must fill the whole argument and have a name between both pairs of signs, so
    // ####, ##n# and x##n## stay as they are. A missing variable gives an empty argument instead
    // of dropping it, so later arguments keep their places. A line from the server keeps its text,
    // or the server could learn values from what the command does with them.
    const Case cases[] = {
        {"cmd ##greeting## ##N##", CommandOrigin::Local, {"hello world", "7"}},
        {"cmd #### ##n# x##n##", CommandOrigin::Local, {"####", "##n#", "x##n##"}},
        {"cmd ##missing##", CommandOrigin::Local, {""}},
        {"cmd ##greeting##", CommandOrigin::Server, {"##greeting##"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        runs.clear();
        EXPECT_TRUE(commands.execute(c.line, true, c.origin));
        // An assertion that ends the test, because the next line would read past the end of an
        // empty list.
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0], c.args);
    }
    // The name itself is never expanded.
    gUserVarSystem->setVar("alias", "cmd");
    EXPECT_FALSE(commands.execute("##alias##", true));
}

// The three commands differ in their flags, and the same lines are tried from different origins.
// An Interface line needs CommandInterface and a Server line needs CommandFromServer; neither flag
// stands in for the other. Local lines need no flag.
TEST_F(CommandSystemTest, InterfaceLinesRunOnlyFlaggedCommandsAndNeverReadSecrets)
{
    installVars({{"name", "Nova"}, {"password", "hunter2"}});
    gUserVarSystem->setSecret("password", true);
    commands.registerCommand(
        "menuCmd", [this](const CommandArgs& args) { runs.push_back(args); }, "S", "", "", true,
        CommandInterface);
    commands.registerCommand(
        "plainCmd", [this](const CommandArgs& args) { runs.push_back(args); }, "S", "", "", false, 0);
    commands.registerCommand(
        "sentCmd", [this](const CommandArgs& args) { runs.push_back(args); }, "S", "", "", false,
        CommandFromServer);
    struct Case {
        const char* line;
        CommandOrigin origin;
        bool runs;
        CommandArgs args;
        const char* logged; // part of the refusal's log line, or null
    };
    // Quoting turns a reference into plain text, so the second case runs and receives ##password##
    // itself. Unquoted, the same reference makes the whole line be refused, and the log names the
    // variable but not its value. The secret mark holds back only Interface lines here: a Local
    // line still receives the value. Where logged is null, the case makes no claim about a refusal
    // message.
    const Case cases[] = {
        {"menuCmd ##name##", CommandOrigin::Interface, true, {"Nova"}, nullptr},
        {"menuCmd \"##password##\"", CommandOrigin::Interface, true, {"##password##"}, nullptr},
        {"menuCmd ##password##", CommandOrigin::Interface, false, {}, "secret variable password"},
        {"plainCmd x", CommandOrigin::Interface, false, {}, "plainCmd may not be run from a menu"},
        {"sentCmd x", CommandOrigin::Interface, false, {}, "sentCmd may not be run from a menu"},
        // Typed and server lines are as they were.
        {"plainCmd ##password##", CommandOrigin::Local, true, {"hunter2"}, nullptr},
        {"menuCmd ##name##", CommandOrigin::Local, true, {"Nova"}, nullptr},
        {"sentCmd ##name##", CommandOrigin::Server, true, {"##name##"}, nullptr},
        {"plainCmd x", CommandOrigin::Server, false, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        runs.clear();
        log.clear();
        // The result is left unchecked; the recorded run and the log below decide the case.
        commands.execute(c.line, true, c.origin);
        ASSERT_EQ(runs.size(), c.runs ? 1u : 0u);
        if (c.runs) {
            EXPECT_EQ(runs[0], c.args);
        }
        if (c.logged) {
            // Exactly one, so a refusal reported twice would fail too.
            EXPECT_EQ(log.countContaining(c.logged), 1);
        }
        // A refused line never shows a secret's value.
        EXPECT_EQ(log.countContaining("hunter2"), 0);
    }
}

// Text from a client is handled where the server's own variables live. Were a reference replaced
// here, a client could have the server's password put into its own chat line. The null client and
// player are accepted because the command was registered as not needing a player.
TEST_F(CommandSystemTest, ClientLinesNeverExpandUserVars)
{
    installVars({{"ServerPassword", "hunter2"}});
    CommandArgs received;
    commands.registerServerCommand(
        "chat", [&](const CommandArgs& args, ClientData*, Player*) { received = args; }, "s", "text", "",
        false);
    EXPECT_TRUE(commands.executeFromClient("chat ##ServerPassword##", nullptr, nullptr));
    EXPECT_EQ(received, (CommandArgs{"##ServerPassword##"}));
}

// The message takes three lines: the format error, the usage and the rejected line, so index 2 is
// the echo. It must be the text as typed, because the version with values filled in would print
// them to the log.
TEST_F(CommandSystemTest, RejectedLineShowsReferencesNotValues)
{
    installVars({{"pw", "hunter2"}});
    registerRecorder("i");
    commands.execute("cmd ##pw##", false);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log.lines()[2].second, "cmd ##pw##");
}

// The second argument of execute says whether hidden commands may run. A refused hidden command
// still gives true, so the caller cannot take it for an unknown name.
TEST_F(CommandSystemTest, HiddenCommandsRunOnlyWhenAllowed)
{
    registerRecorder("", "", "", true);
    EXPECT_TRUE(commands.execute("cmd", false)); // console or key binding
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(commands.execute("cmd", true)); // menu button
    EXPECT_EQ(runs.size(), 1u);
}

// With a null handler there is nothing to run locally, so execute builds a new line from the
// parsed arguments and hands it to the sink. The argument check uses the letters given at
// registration.
TEST_F(CommandSystemTest, CommandWithoutLocalHandlerGoesToServerRebuilt)
{
    commands.registerServerCommand("give", nullptr, "sSS", "who what how", "", true);
    struct Case {
        const char* line;
        const char* sent;
    };
    // Rebuilding loses extra blanks and comments: "give   a   b  // note" goes out as "give a b".
    // The name stays as typed, GIVE included. An empty argument must be sent as a pair of quotes,
    // or x would move from third to second place. The address stays quoted because its two slashes
    // would otherwise start a comment at the receiving end.
    const Case cases[] = {
        {"give \"two words\" \"\" x", "give \"two words\" \"\" x"},
        {"GIVE a", "GIVE a"},
        {"give \"say \\\"hi\\\"\"", "give \"say \\\"hi\\\"\""},
        {"give \"http://host\"", "give \"http://host\""},
        {"give   a   b  // note", "give a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        sink.lines.clear();
        EXPECT_TRUE(commands.execute(c.line, false)); // needsPlayer does not apply here
        EXPECT_EQ(sink.lines, std::vector<String>{c.sent});
    }
    commands.setServerCommandSink(nullptr); // no client yet: dropped
    // Still true, because the command is known even though the line had nowhere to go.
    EXPECT_TRUE(commands.execute("give a", false));
}

// A line from the server gives false for commands without CommandFromServer, as if the name were
// unknown. This covers server commands too: if moveItem were let through, it would be sent back
// through the sink as though the player had typed it, so the sink must stay empty.
TEST_F(CommandSystemTest, ServerLinesRunOnlyCommandsTheServerMaySend)
{
    int allowed = 0, local = 0;
    commands.registerCommand(
        "msg", [&](const CommandArgs&) { ++allowed; }, "S", "", "", true, CommandFromServer);
    commands.registerCommand(
        "setUserVar", [&](const CommandArgs&) { ++local; }, "ss", "", "");
    commands.registerServerCommand("moveItem", nullptr, "", "", "", false);

    EXPECT_TRUE(commands.execute("msg hi", true, CommandOrigin::Server));
    EXPECT_EQ(allowed, 1);
    EXPECT_FALSE(commands.execute("setUserVar a b", true, CommandOrigin::Server));
    EXPECT_EQ(local, 0);
    EXPECT_FALSE(commands.execute("moveItem", true, CommandOrigin::Server));
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(CommandSystemTest, ExecuteFromClientRunsOnlyServerHandlers)
{
    // Made-up addresses that point to no object. They are only passed through and compared, and
    // must not be dereferenced.
    ClientData* client = reinterpret_cast<ClientData*>(0x10);
    Player* player = reinterpret_cast<Player*>(0x20);
    std::vector<std::pair<ClientData*, Player*>> calls;
    auto handler = [&](const CommandArgs&, ClientData* c, Player* p) { calls.push_back({c, p}); };
    commands.registerServerCommand("act", handler, "i", "n", "", true);
    commands.registerServerCommand("entityInfo", handler, "", "", "", false, true);
    int quits = 0;
    commands.registerCommand(
        "quit", [&](const CommandArgs&) { ++quits; }, "", "", "");

    // Five lines lead to two calls: the first act and entityInfo. The others give true as well
    // because their names are known, so only the list of calls shows that a missing player, a bad
    // argument or a missing server handler stopped them. The local handler of quit must not run
    // for a client, nor may the line be forwarded to the sink.
    EXPECT_TRUE(commands.executeFromClient("act 1", client, player));
    EXPECT_TRUE(commands.executeFromClient("act 1", client, nullptr));      // needs a player
    EXPECT_TRUE(commands.executeFromClient("act x", client, player));       // bad argument
    EXPECT_TRUE(commands.executeFromClient("entityInfo", client, nullptr)); // hidden is fine
    EXPECT_TRUE(commands.executeFromClient("quit", client, player));        // no server handler
    EXPECT_EQ(quits, 0);
    const std::vector<std::pair<ClientData*, Player*>> expected = {{client, player}, {client, nullptr}};
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(sink.lines.empty());
}

// The quoted text stands between the name and a further word, so a quote that closes too early or
// too late shows up as a wrong number of arguments or a damaged "next".
TEST_F(CommandSystemTest, QuotedArgumentReadsBackAsOneToken)
{
    struct Case {
        String text;
        String readBack;
    };
    // Line breaks, tabs and the byte 0xff are removed, while quotes and backslashes survive. A
    // backslash at the end is the delicate case, as it must not escape the closing quote. Some
    // literals are split in two because a hex escape takes in every hex digit that follows:
    // without the split, the b after \xff and the c after \x93 would become part of the number.
    const Case cases[] = {
        {"plain", "plain"},
        {"two words", "two words"},
        {"", ""},
        {"say \"hi\" now", "say \"hi\" now"},
        {"back\\\"slash", "back\\\"slash"},
        {"line\nbreak\r", "linebreak"},
        {"tab\there", "tabhere"},
        {"ends in \\", "ends in \\"},
        {"a\xff"
         "b",
         "ab"},
        {"\x93"
         "curly\x94",
         "\x93"
         "curly\x94"},
        {"x // not a comment", "x // not a comment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        String line = "chat " + CommandSystem::quoteArgument(c.text) + " next";
        String name;
        CommandArgs args;
        commands.parseCommandLine(line, name, args);
        EXPECT_EQ(args, (CommandArgs{c.readBack, "next"}));
    }
}

TEST_F(CommandSystemTest, BuildCommandLineRoundTripsParsedArguments)
{
    const CommandArgs cases[] = {
        {"a", "b c", ""},
        {"say \"x\"", "http://host/*x*/"},
        {"\x93"
         "curly\x94",
         "back\\\"slash"},
    };
    for (const CommandArgs& args : cases) {
        String line, name;
        CommandArgs parsed;
        commands.buildCommandLine("cmd", args, line);
        SCOPED_TRACE(line);
        commands.parseCommandLine(line, name, parsed);
        EXPECT_EQ(name, "cmd");
        EXPECT_EQ(parsed, args);
    }
    String line;
    commands.buildCommandLine("give", {"a b", ""}, line);
    EXPECT_EQ(line, "give \"a b\" \"\"");
}

// The own command printcommands plus the three registered here make 4, and the hidden one is in
// that count but not in the list. Sorting ignores case: by character code Zeta would come first,
// here it comes last. The two heading lines are printed at the developer level, the entries as
// plain lines.
TEST_F(CommandSystemTest, PrintCommandsCountsHiddenButListsVisible)
{
    commands.registerOwnCommands();
    commands.registerCommand("Zeta", nullptr, "", "", "last", false, 0);
    commands.registerCommand("alpha", nullptr, "i", "n", "", false, 0);
    commands.registerCommand("secret", nullptr, "", "", "", true, 0);
    EXPECT_TRUE(commands.execute("printcommands", false));
    const Printed expected = {
        {LogDeveloperLevel, "4 Commands\n"}, {LogDeveloperLevel, "-----------\n"},
        {LogPlain, "alpha int n "},          {LogPlain, "printcommands - Prints out info for all commands"},
        {LogPlain, "Zeta - last"},
    };
    EXPECT_EQ(log.lines(), expected);
}

// The second argument is the previous offer, and the answer is the next visible name after it that
// starts with the typed text. In sorted order PrintHidden lies between printcommands and printvars
// and is skipped. An empty answer means the end was reached, or that nothing matches. An empty
// prefix matches any name, so quit follows printvars.
TEST_F(CommandSystemTest, CompletionCyclesVisibleNamesAlphabetically)
{
    commands.registerOwnCommands();
    commands.registerCommand("printvars", nullptr, "", "", "");
    commands.registerCommand("PrintHidden", nullptr, "", "", "", true);
    commands.registerCommand("quit", nullptr, "", "", "");
    EXPECT_EQ(commands.completeCommand("pr", ""), "printcommands");
    EXPECT_EQ(commands.completeCommand("PR", "printcommands"), "printvars");
    EXPECT_EQ(commands.completeCommand("pr", "PRINTVARS"), "");
    EXPECT_EQ(commands.completeCommand("", "printvars"), "quit");
    EXPECT_EQ(commands.completeCommand("x", ""), "");
}

// Names are compared without case and across both kinds of registration, so a server command
// cannot take the name of a local one. The log shows the name as the refused call spelled it. The
// refused registration must leave no trace: had its "i" replaced the empty type list, the plain
// "jump" below would lack an argument and not run.
TEST_F(CommandSystemTest, SecondRegistrationOfACommandIsRefusedWithALogLine)
{
    int first = 0, second = 0;
    EXPECT_TRUE(commands.registerCommand(
        "Jump", [&](const CommandArgs&) { ++first; }, "", "", ""));
    EXPECT_FALSE(commands.registerCommand(
        "JUMP", [&](const CommandArgs&) { ++second; }, "i", "", ""));
    EXPECT_FALSE(commands.registerServerCommand("jump", nullptr, "", "", "", false));
    const Printed refused = {
        {LogErrorLevel, "Command JUMP is already registered; the second registration is ignored\n"},
        {LogErrorLevel, "Command jump is already registered; the second registration is ignored\n"},
    };
    EXPECT_EQ(log.lines(), refused);
    EXPECT_TRUE(commands.execute("jump", false));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(CommandSystemTest, FirstListProviderOrVerifierOfANameWins)
{

    bool first = false, later = false;
    // The assignment inside the return both marks which verifier ran and gives true as the answer,
    // so the result alone could not tell the two apart.
    commands.registerVerifyProc("canTrade", [&] { return first = true; });
    commands.registerVerifyProc("CANTRADE", [&] { return later = true; });
    EXPECT_TRUE(commands.runVerifyProc("cantrade"));
    EXPECT_TRUE(first);
    EXPECT_FALSE(later);
}

// A line built from outside text runs here with the text as it was: a
// reference in it is never replaced by a variable's value.
TEST_F(CommandSystemTest, BuiltLinesNeverExpandReferences)
{
    installVars({{"ServerPassword", "hunter2"}, {"n", "7"}});
    registerRecorder("SS");
    // A whole reference to each variable, one inside a longer text, and a run of signs that is no
    // reference. They stay as they are only if the builder quotes them, since a quoted argument is
    // not replaced.
    const String texts[] = {"##ServerPassword##", "##n##", "a ##n##", "#####"};
    for (const String& text : texts) {
        SCOPED_TRACE(text);
        String built;
        commands.buildCommandLine("cmd", {text}, built);
        // The text goes in by both routes: a line from buildCommandLine, and one put together by
        // hand with quoteArgument and followed by a bare reference.
        for (const String& line : {built, String("cmd " + CommandSystem::quoteArgument(text) + " ##n##")}) {
            SCOPED_TRACE(line);
            runs.clear();
            EXPECT_TRUE(commands.execute(line, false));
            ASSERT_EQ(runs.size(), 1u);
            EXPECT_EQ(runs[0][0], text);
        }
        // At this point runs holds the second of the two lines, the only one with a second
        // argument.
        EXPECT_EQ(runs[0][1], "7"); // an unquoted reference typed here still expands
    }
}

// getInfoList replaces the caller's list: it starts with two entries and ends with the provider's
// one. For an unknown name it comes back empty, so no old entries remain. An unknown verifier
// answers false, the same as one that refuses.
TEST_F(CommandSystemTest, ListProvidersAndVerifiersByName)
{
    commands.registerInfoProc("classes", [](std::vector<Info>& out) {
        Info info;
        info.text = "Warrior";
        info.value = "3";
        out.push_back(info);
    });
    commands.registerVerifyProc("never", [] { return false; });

    std::vector<Info> list(2);
    commands.getInfoList("CLASSES", list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].text, "Warrior");
    EXPECT_EQ(list[0].value, "3");
    // The provider did not set enabled, so an entry counts as enabled unless it is told otherwise.
    EXPECT_TRUE(list[0].enabled);

    commands.getInfoList("unknown", list);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(commands.runVerifyProc("never"));
    EXPECT_FALSE(commands.runVerifyProc("unknown"));
}

// Only the name at the start of the line is looked up, ignoring case, and nothing is run or
// checked: "LATER 1 2" is deferred although the command takes no arguments.
TEST_F(CommandSystemTest, DeferredLinesAreKnownByTheirFlag)
{
    commands.registerCommand("later", nullptr, "", "", "", false, CommandDeferred);
    commands.registerCommand("now", nullptr, "", "", "", false, 0);
    EXPECT_TRUE(commands.isDeferredCommand("LATER 1 2"));
    EXPECT_FALSE(commands.isDeferredCommand("now"));
    EXPECT_FALSE(commands.isDeferredCommand("unknown"));
}

} // namespace
