#pragma once
// The one registry of console commands. Key bindings, menu buttons, the
// debug console, the client and the server all act by running text lines of
// one form: a command name followed by its arguments. Each subsystem
// registers its commands at start-up with a handler, the letters of its
// argument types and a help line; a line is parsed, its arguments are
// checked against the letters, and the handler runs.
//
// A command registered without a local handler belongs to the server: run
// locally, its line is rebuilt and handed to the client connection
// (its server command sink), and the server runs it through executeFromClient
// with the sending client and its player.
//
// Where a line came from matters: only lines typed or run on this machine
// expand ##name## user-variable references, and only in unquoted arguments:
// a quoted "##name##" is literal text. A line received from the server
// runs only when its command was registered with CommandFromServer, and a
// line received from a client only through its server handler.
//
// Names compare without regard to letter case. A second registration of a
// command name is refused with a log line naming it; for list providers and
// verifiers the first registration wins. Main thread only.
#include <functional>
#include <map>
#include <vector>

#include "core/String.h"
#include "core/Systems.h"

class ClientData; // the server's record of one connected client
class Player;     // that client's character on the server

// Argument letters: s string, i int, f float (required); S, I, F optional.
// Any other letter (the server table uses d) is required but never checked.
enum CommandFlags : unsigned {
    CommandUncheckedArgs = 1, // the handler checks its own arguments
    CommandDeferred = 2,      // the client queues such lines from the server
    CommandFromServer = 4,    // the server may send this line to a client
    CommandInterface = 8,     // a menu file's line may run this command
};

// Where a line to run comes from. Local lines are typed or bound to keys;
// Server lines arrive from the server the client is joined to; Interface
// lines come from menu files, which are mod data: they run only commands
// registered with CommandInterface, and never read a secret variable.
enum class CommandOrigin { Local, Server, Interface };

using CommandArgs = std::vector<String>;
using CommandCallback = std::function<void(const CommandArgs& args)>;
using ServerCommandCallback =
    std::function<void(const CommandArgs& args, ClientData* client, Player* player)>;

// One registered command.
struct CommandInfo {
    CommandCallback callback;             // absent for commands meant for the server
    ServerCommandCallback serverCallback; // absent for local commands
    String argTypes;
    String argNames; // blank-separated, for usage lines only
    String help;
    bool hidden = false;      // not from the console or a key, not listed
    bool needsPlayer = false; // the server handler needs the sender's player
    unsigned flags = 0;
};

// One entry of a list that a list provider fills.
struct Info {
    String text;
    String help;
    String secondText;
    String value; // the value or command line that choosing the entry yields
    bool enabled = true;
};

using InfoProc = std::function<void(std::vector<Info>& out)>;
using VerifyProc = std::function<bool()>;

// The client connection as the command system sees it: where lines for the
// server go. The composition root installs the client here once it exists;
// until then such lines are dropped.
class ServerCommandSink {
  public:
    virtual ~ServerCommandSink() = default;
    virtual void addServerCommand(const String& line) = 0;
};

class CommandSystem {
  public:
    // ---- Registration (false, with a log line, when the name is taken) ----
    bool registerCommand(const String& name, CommandCallback callback, const String& argTypes,
                         const String& argNames, const String& help, bool hidden = false, unsigned flags = 0);
    bool registerServerCommand(const String& name, ServerCommandCallback serverCallback,
                               const String& argTypes, const String& argNames, const String& help,
                               bool needsPlayer, bool hidden = false, unsigned flags = 0);
    void registerInfoProc(const String& name, InfoProc proc);
    void registerVerifyProc(const String& name, VerifyProc proc);
    // printcommands.
    void registerOwnCommands();

    // ---- Running ----
    // Runs a line here. False only when no command of that name exists (for
    // a Server line: none that the server may send). allowHidden is false
    // for the console and key bindings, true for menus and the client.
    bool execute(const String& line, bool allowHidden, CommandOrigin origin = CommandOrigin::Local);
    // The server side: runs the command's server handler for a line a client
    // sent. False only when no command of that name exists.
    bool executeFromClient(const String& line, ClientData* client, Player* player);
    // Splits a line into its name and arguments; text after the first line
    // break is ignored. No user-variable expansion here.
    void parseCommandLine(const String& line, String& name, CommandArgs& args) const;
    // The inverse of parseCommandLine: arguments that would not read back as
    // one token are quoted (see quoteArgument); an empty one becomes "".
    void buildCommandLine(const String& name, const CommandArgs& args, String& line) const;
    bool isDeferredCommand(const String& line) const;

    // Text from outside (a player's chat, a name) made into one argument that
    // reads back as exactly that text: quoted, quotes and backslashes
    // escaped, control characters and line breaks removed. Being quoted, it
    // is never expanded as a user-variable reference.
    static String quoteArgument(const String& text);
    // One argument as a line carries it: "" when empty, quoted (see
    // Tokenizer::quote) when it would not read back as the same single
    // token (blanks, quotes, comment openers, control characters) or would
    // be expanded as a ##name## reference, unchanged otherwise.
    static String argumentText(const String& arg);

    // ---- Lists and verifiers ----
    void getInfoList(const String& name, std::vector<Info>& out) const;
    bool runVerifyProc(const String& name) const;

    // ---- Help and completion ----
    void printUsage(const String& name, const CommandInfo& info) const;
    void printHelp(const String& name) const;
    void printCommands() const;
    // The next visible command name after last that begins with prefix; the
    // first one when last is empty; "" when there is none.
    String completeCommand(const String& prefix, const String& last) const;

    const CommandInfo* findCommand(const String& name) const;
    // Names of the commands whose flags hold every bit of flags, in name
    // order.
    void listCommands(unsigned flags, std::vector<String>& out) const;

    // Not owned; null drops the lines for the server.
    void setServerCommandSink(ServerCommandSink* sink) { serverCommandSink = sink; }
    ServerCommandSink* getServerCommandSink() const { return serverCommandSink; }

  private:
    bool verifyArguments(const String& name, const CommandArgs& args, const CommandArgs& shownArgs,
                         const CommandInfo& info) const;
    // quoted tells, for each argument, whether it was a quoted token.
    static void parseLine(const String& line, String& name, CommandArgs& args, std::vector<bool>& quoted);
    void expandUserVars(CommandArgs& args, const std::vector<bool>& quoted) const;
    bool refuseDuplicate(const String& name) const;
    // An interface line may run this command with these arguments; logs why not.
    bool allowsInterfaceLine(const String& name, const CommandInfo& info, const CommandArgs& args,
                             const std::vector<bool>& quoted) const;
    void forwardToServer(const String& name, const CommandArgs& args) const;

    std::map<String, CommandInfo, NonCaseStringCompare> commands;
    std::map<String, InfoProc, NonCaseStringCompare> infoProcs;
    std::map<String, VerifyProc, NonCaseStringCompare> verifyProcs;
    ServerCommandSink* serverCommandSink = nullptr;
};

void createCommandSystem();
void destroyCommandSystem();
