/*
 * Keeps the table of named commands and runs text lines against it. A line is split into a name
 * and arguments, the arguments are checked against the command's type letters, and a callback is
 * run or the line is rebuilt and forwarded to the server. Lines run on this side enter through
 * execute, which applies rules for their origin; lines that arrive from a client enter through
 * executeFromClient and use the separate server callback. Each parsed argument carries a quoted
 * flag, which decides whether a user variable may replace it. Help and completion read the same
 * table.
 */
#include "core/CommandSystem.h"

#include <strings.h>

#include "core/LogSystem.h"
#include "core/SystemPointer.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"

void createCommandSystem()
{
    replaceSystem(gCommandSystem, new CommandSystem);
}
void destroyCommandSystem()
{
    destroySystem(gCommandSystem);
}

namespace {

// B is the client tables' optional flag ("playStoryVoice" userVar [force]).
bool isOptionalLetter(char letter)
{
    // These letters let an argument be absent; verifyArguments checks the text only for the
    // lower-case letters.
    return letter == 'S' || letter == 'I' || letter == 'F' || letter == 'B';
}

// The three quote characters of the tokenizer: " and the code page's curly pair.
bool isQuoteChar(unsigned char c)
{
    // The parameter is unsigned because a signed char would hold 147 as -109 and never match.
    return c == 34 || c == 147 || c == 148;
}

// Characters that cannot stand in a line: line breaks and other controls,
// and 255, which the tokenizer takes for the end of the text.
bool isUnsafeChar(unsigned char c)
{
    return c < 32 || c == 127 || c == 255;
}

// An unquoted argument of this form is replaced by the variable's value.
bool isUserVarReference(const String& arg)
{
    // More than four characters means at least one between the marks: "##a##" names the variable
    // a, while "####" is plain text.
    return arg.size() > 4 && arg.compare(0, 2, "##") == 0 && arg.compare(arg.size() - 2, 2, "##") == 0;
}

// True when the argument would not read back unquoted as the same single
// token, or would be expanded when the line runs here.
bool needsQuoting(const String& arg)
{
    for (unsigned char c : arg)
        if (c == ' ' || c == '\t' || isQuoteChar(c) || isUnsafeChar(c))
            return true;
    // Comment openers matter even without a blank: an argument such as a//b has to be quoted to
    // stay whole.
    return arg.find("//") != String::npos || arg.find("/*") != String::npos || isUserVarReference(arg);
}

// Each word brings its own blank, so a letter without a word, such as B, leaves no gap in the
// usage line.
const char* typeWord(char letter)
{
    switch (letter) {
    case 'f':
    case 'F':
        return "float ";
    case 'i':
    case 'I':
        return "int ";
    case 's':
    case 'S':
        return "string ";
    default:
        return "";
    }
}

// For display only: nothing is quoted, so the result may not parse back into the same arguments.
// buildCommandLine makes lines that are to be parsed again.
String joinLine(const String& name, const CommandArgs& args)
{
    String line = name;
    for (const String& arg : args) {
        line += ' ';
        line += arg;
    }
    return line;
}

} // namespace

// ---- Registration ----

bool CommandSystem::refuseDuplicate(const String& name) const
{
    if (!findCommand(name))
        return false;
    logError(formatString("Command %s is already registered; the second registration is ignored\n", name.c_str()));
    return true;
}

bool CommandSystem::registerCommand(const String& name, CommandCallback callback, const String& argTypes,
                                    const String& argNames, const String& help, bool hidden, unsigned flags)
{
    // Tested before anything is built, so the first registration stays in force and the caller
    // learns of the clash from the false result.
    if (refuseDuplicate(name))
        return false;
    CommandInfo info;
    info.callback = std::move(callback);
    info.argTypes = argTypes;
    info.argNames = argNames;
    info.help = help;
    info.hidden = hidden;
    info.flags = flags;
    commands.emplace(name, std::move(info));
    return true;
}

bool CommandSystem::registerServerCommand(const String& name, ServerCommandCallback serverCallback,
                                          const String& argTypes, const String& argNames, const String& help,
                                          bool needsPlayer, bool hidden, unsigned flags)
{
    if (refuseDuplicate(name))
        return false;
    CommandInfo info;
    // The plain callback stays empty, and that is how execute recognises a command it has to
    // forward.
    info.serverCallback = std::move(serverCallback);
    info.argTypes = argTypes;
    info.argNames = argNames;
    info.help = help;
    info.needsPlayer = needsPlayer;
    info.hidden = hidden;
    info.flags = flags;
    commands.emplace(name, std::move(info));
    return true;
}

void CommandSystem::registerInfoProc(const String& name, InfoProc proc)
{
    infoProcs.emplace(name, std::move(proc));
}

void CommandSystem::registerVerifyProc(const String& name, VerifyProc proc)
{
    verifyProcs.emplace(name, std::move(proc));
}

void CommandSystem::registerOwnCommands()
{
    // The empty type string allows no arguments, so "printcommands x" is refused.
    registerCommand(
        "printcommands", [this](const CommandArgs&) { printCommands(); }, "", "",
        "Prints out info for all commands", false, 0);
}

const CommandInfo* CommandSystem::findCommand(const String& name) const
{
    auto it = commands.find(name);
    // Points into the table, so it must not be kept beyond the life of its entry.
    return it == commands.end() ? nullptr : &it->second;
}

// ---- Parsing and rebuilding ----

void CommandSystem::parseCommandLine(const String& line, String& name, CommandArgs& args) const
{
    std::vector<bool> quoted;
    // Drops the quoted flags, which suits callers that do not expand variables.
    parseLine(line, name, args, quoted);
}

void CommandSystem::parseLine(const String& line, String& name, CommandArgs& args, std::vector<bool>& quoted)
{
    // Cleared before reading, so a line without a token leaves an empty name and no arguments from
    // an earlier call.
    name.clear();
    args.clear();
    quoted.clear();
    Tokenizer tokenizer;
    tokenizer.setBuffer(line.data(), static_cast<int>(line.size()), false);
    if (!tokenizer.readToken(name, false))
        return;
    String arg;
    while (tokenizer.readToken(arg, false)) {
        args.push_back(arg);
        // Asked right after the token is read, since the flag describes the last one. Both lists
        // grow together, and later code indexes quoted by the argument's position without
        // checking.
        quoted.push_back(tokenizer.lastTokenQuoted());
    }
}

// A quoted argument is literal text: quoting is how a line built from
// outside text (a name, a chat line) keeps "##secret##" from being read.
void CommandSystem::expandUserVars(CommandArgs& args, const std::vector<bool>& quoted) const
{
    for (size_t i = 0; i < args.size(); ++i) {
        String& arg = args[i];
        if (!quoted[i] && isUserVarReference(arg)) {
            // Cuts two marks from each end: "##name##" has 8 characters, so 4 are taken from
            // position 2.
            String varName = arg.substr(2, arg.size() - 4);
            // Replaced after the line was split, so a value with blanks stays one argument, and a
            // value that itself looks like a reference is not expanded again. Without a variable
            // system the result is empty, which a required string argument then fails.
            arg = gUserVarSystem ? gUserVarSystem->getStringVar(varName) : String();
        }
    }
}

String CommandSystem::quoteArgument(const String& text)
{
    String clean;
    // Unlike argumentText, this removes characters that cannot stand in a line, so the text may
    // come out shorter.
    for (unsigned char c : text)
        if (!isUnsafeChar(c))
            clean += static_cast<char>(c);
    return Tokenizer::quote(clean);
}

String CommandSystem::argumentText(const String& arg)
{
    // An empty argument needs visible quotes; otherwise it would vanish and the later ones would
    // move one place forward.
    if (arg.empty())
        return "\"\"";
    return needsQuoting(arg) ? Tokenizer::quote(arg) : arg;
}

void CommandSystem::buildCommandLine(const String& name, const CommandArgs& args, String& line) const
{
    line = name;
    for (const String& arg : args) {
        line += ' ';
        line += argumentText(arg);
    }
}

bool CommandSystem::isDeferredCommand(const String& line) const
{
    String name;
    CommandArgs args;
    parseCommandLine(line, name, args);
    const CommandInfo* info = findCommand(name);
    // An unknown command counts as not deferred.
    return info && (info->flags & CommandDeferred);
}

// ---- Running ----

// shownArgs are the arguments as received, before any user-variable
// expansion, so that a rejected line never prints a variable's value.
bool CommandSystem::verifyArguments(const String& name, const CommandArgs& args, const CommandArgs& shownArgs,
                                    const CommandInfo& info) const
{
    // Skips the count check as well, so such a callback must cope with any number of arguments.
    if (info.flags & CommandUncheckedArgs)
        return true;

    // Too many arguments fail here. The loop then runs over the letters, not the arguments, so
    // that missing ones are noticed. With "iS", one number passes, no argument is refused
    // silently, and three arguments print the usage.
    bool ok = args.size() <= info.argTypes.size();
    for (size_t i = 0; ok && i < info.argTypes.size(); ++i) {
        char letter = info.argTypes[i];
        if (i >= args.size()) {
            // Goes on instead of stopping, because a required letter may still follow an optional
            // one.
            if (isOptionalLetter(letter))
                continue;
            return false; // a missing required argument is refused without a word
        }
        if (letter == 'i' || letter == 'f')
            ok = args[i].looksLikeNumber();
        else if (letter == 's')
            ok = !args[i].empty();
    }
    if (ok)
        return true;

    logPrint("Incorrect format\n");
    // The usage shows the name as the table holds it, not as it was typed.
    auto it = commands.find(name);
    printUsage(it != commands.end() ? it->first : name, info);
    logPrint(joinLine(name, shownArgs));
    return false;
}

// True means that the line named a command and was dealt with, even if it was refused or dropped;
// false means that it counts as unknown. The order matters: the interface check must see the
// references before they are expanded, while the argument check must see the values that replace
// them.
bool CommandSystem::execute(const String& line, bool allowHidden, CommandOrigin origin)
{
    String name;
    CommandArgs received;
    std::vector<bool> quoted;
    parseLine(line, name, received, quoted);
    const CommandInfo* info = findCommand(name);
    if (!info)
        return false;

    const bool fromServer = origin == CommandOrigin::Server;
    // The server may only send what the client registered for it; anything
    // else is as unknown to it as a name never registered.
    if (fromServer && !(info->flags & CommandFromServer))
        return false;

    if (origin == CommandOrigin::Interface && !allowsInterfaceLine(name, *info, received, quoted))
        return true;

    // A copy, so the received text remains for the message about a rejected line.
    CommandArgs args = received;
    // A reference in a server's line reaches the callback as plain text.
    if (!fromServer)
        expandUserVars(args, quoted);
    if (!verifyArguments(name, args, received, *info))
        return true;
    if (info->hidden && !allowHidden)
        return true;
    // An empty callback marks a command that runs on the server. Its arguments have been expanded
    // by now, so the server receives values and not variable names.
    if (!info->callback) {
        // A server's line never goes back to the server.
        if (!fromServer)
            forwardToServer(name, args);
        return true;
    }
    info->callback(args);
    return true;
}

bool CommandSystem::allowsInterfaceLine(const String& name, const CommandInfo& info, const CommandArgs& args,
                                        const std::vector<bool>& quoted) const
{
    if (!(info.flags & CommandInterface)) {
        logWarning(formatString("Command %s may not be run from a menu\n", name.c_str()));
        return false;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        // Quoted references are skipped because expandUserVars leaves them as text.
        if (quoted[i] || !isUserVarReference(args[i]))
            continue;
        const String varName = args[i].substr(2, args[i].size() - 4);
        // Without a variable system there is no value to read, as expansion then gives an empty
        // string.
        if (gUserVarSystem && gUserVarSystem->isSecret(varName)) {
            logWarning(formatString("A menu line of %s reads the secret variable %s; not run\n", name.c_str(),
                                    varName.c_str()));
            return false;
        }
    }
    return true;
}

void CommandSystem::forwardToServer(const String& name, const CommandArgs& args) const
{
    // Without a sink the line is dropped, and execute still reports it as handled.
    if (!serverCommandSink)
        return;
    String line;
    buildCommandLine(name, args, line);
    serverCommandSink->addServerCommand(line);
}

bool CommandSystem::executeFromClient(const String& line, ClientData* client, Player* player)
{
    String name;
    CommandArgs args;
    parseCommandLine(line, name, args);
    const CommandInfo* info = findCommand(name);
    if (!info)
        return false;
    // Never expanded: a client's line must not read this machine's variables.
    if (!verifyArguments(name, args, args, *info))
        return true;
    // A command registered only with a local callback is known but does nothing when a client
    // sends it.
    if (!info->serverCallback)
        return true;
    // Callbacks registered with needsPlayer can rely on a player; the others may be given null.
    if (info->needsPlayer && !player)
        return true;
    info->serverCallback(args, client, player);
    return true;
}

void CommandSystem::listCommands(unsigned flags, std::vector<String>& out) const
{
    out.clear();
    // All requested bits must be set, so flags of 0 list every command, hidden ones included.
    for (const auto& [name, info] : commands)
        if ((info.flags & flags) == flags)
            out.push_back(name);
}

// ---- Lists and verifiers ----

void CommandSystem::getInfoList(const String& name, std::vector<Info>& out) const
{
    out.clear();
    auto it = infoProcs.find(name);
    // Calling an empty std::function would throw, so an empty proc leaves the list empty, like an
    // unknown name.
    if (it != infoProcs.end() && it->second)
        it->second(out);
}

bool CommandSystem::runVerifyProc(const String& name) const
{
    auto it = verifyProcs.find(name);
    // An unknown name or an empty proc counts as a failed verification.
    return it != verifyProcs.end() && it->second && it->second();
}

// ---- Help and completion ----

void CommandSystem::printUsage(const String& name, const CommandInfo& info) const
{
    String usage = name + " ";
    // The names are read in step with the type letters, so they must stand in the same order.
    // Types "iS" with names "count text" print as "int count string text (opt)" after the command
    // name.
    Tokenizer names;
    names.setBuffer(info.argNames.data(), static_cast<int>(info.argNames.size()), false);
    for (char letter : info.argTypes) {
        usage += typeWord(letter);
        usage += names.readString(true);
        usage += ' ';
        if (isOptionalLetter(letter))
            usage += "(opt) ";
    }
    if (!info.help.empty())
        usage += "- " + info.help;
    logPrint(usage);
}

void CommandSystem::printHelp(const String& name) const
{
    auto it = commands.find(name);
    if (it == commands.end()) {
        logPrint(formatString("%s command not found\n", name.c_str()));
        return;
    }
    printUsage(it->first, it->second);
}

void CommandSystem::printCommands() const
{
    // The count includes hidden commands, which the list below leaves out.
    logDeveloper(formatString("%d Commands\n", static_cast<int>(commands.size())));
    logDeveloper("-----------\n");
    for (const auto& entry : commands)
        if (!entry.second.hidden)
            printUsage(entry.first, entry.second);
}

String CommandSystem::completeCommand(const String& prefix, const String& last) const
{
    // With no last match the search starts at the first entry. Otherwise entries are passed over
    // up to and including last, so repeated calls step through the matches: if save comes before
    // say, prefix "sa" with last "save" gives "say".
    bool pastLast = last.empty();
    for (const auto& entry : commands) {
        if (entry.second.hidden)
            continue;
        if (!pastLast) {
            pastLast = entry.first.compareNoCase(last) == 0;
            continue;
        }
        if (strncasecmp(entry.first.c_str(), prefix.c_str(), prefix.size()) == 0)
            return entry.first;
    }
    // Also reached when last is hidden or not in the table, since the search then never starts.
    // After the final match, an empty last begins the round again.
    return String();
}
