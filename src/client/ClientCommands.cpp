// The client object's console commands and user variables: raw input as
// the platform reports it, the server browser and joining of the menus, the
// character-creation preview, web pages, and the server's shared handles.
//
// Every command but "hnd" is local: a server line naming one of them is as
// unknown to the client as a name never registered. The client game's
// table holds the server's other lines.
#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "client/Client.h"
#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/MemoryStats.h"
#include "core/Stats.h"
#include "core/UserVarSystem.h"
#include "net/NetworkSystem.h"
#include "platform/WebPageOpener.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/SkillTree.h"
#include "rules/StatNames.h"

namespace {

// Menu whose selected row is used as an index into the skillTrees of the preview player's class.
const char* const pickSkillTreeMenu = "PickSkillTree";
// The class a preview player falls back to when no saved tree is found.
const char* const fallbackClassName = "ClassWarrior";
// These two texts go into the LastError variable when a server check fails.
const char* const badAddressError = "$$ErrorBadIpAddress$$";
const char* const noServerError = "$$ErrorNoServerSelected$$";

// Zero is false and other integers are true, so 2 and -1 count as set just as 1 does.
bool argFlag(const String& arg)
{
    return arg.toInt() != 0;
}

// Without a user variable system each name reads as an empty string, so callers need no check of
// their own.
String stringVar(const String& name)
{
    return gUserVarSystem ? gUserVarSystem->getStringVar(name) : String();
}

// The empty-name test matters to setPlayerChosenHybridTree, which takes the target's name from
// another variable that may hold nothing.
void setVar(const String& name, const String& text)
{
    if (gUserVarSystem && !name.empty())
        gUserVarSystem->setVar(name, text);
}

// "ClassWarrior" when the pack has it, else the first class with skill
// trees: a pack of other classes still previews a playable one.
String fallbackClass()
{
    // gGameRules is used unchecked here, so a caller must test it first, as
    // setDefaultPlayerChosenHybridTree does.
    if (gGameRules->findCharacterClass(fallbackClassName))
        return fallbackClassName;
    for (int c = 0; c < gGameRules->getNumCharacterClasses(); ++c) {
        const CharacterClass* characterClass = gGameRules->getCharacterClass(c);
        // Entries can be null, and a class without trees is passed over because the menu would
        // have no tree to select for it.
        if (characterClass && !characterClass->skillTrees.empty())
            return characterClass->getName();
    }
    // With no suitable class the usual name is still returned, so the result may name a class the
    // pack does not have.
    return fallbackClassName;
}

// Returns -1 without a variable system. The value is not checked against the server list; each
// caller must do that before indexing.
int selectedServerIndex()
{
    return gUserVarSystem ? gUserVarSystem->getIntVar("ServerSelectedIndex") : -1;
}

// One row of the command table. The letters of argTypes pair up with the words of argNames: "ibii"
// goes with "button down posX posY".
struct CommandEntry {
    const char* name;
    CommandCallback callback;
    const char* argTypes;
    const char* argNames;
    const char* help;
    unsigned flags;
};

} // namespace

// Sets up the user variables first and the commands after them, so the variables exist even in a
// run without a command system.
void Client::registerCommands()
{
    showEntnums.setup("showEntnums", "0");
    showPlayerPosition.setup("showPlayerPosition", "0");
    showMousePosition.setup("showMousePosition", "0");
    pausedAuto.setup("pausedAuto", "0");
    paused.setup("paused", "0");
    pauseWhenInactive.setup("pauseWhenInactive", "1");
    sendFrameRate.setup("n_clientSendFrameRate", "20");
    receiveDataRate.setup("n_clientRecvDataRate", "6000");
    lowBandwidth.setup("n_clientLowBandwidth", "0");
    // Their first values travel in Join; only later changes are sent.
    receiveDataRate.clearChanged();
    lowBandwidth.clearChanged();
    maxThreshold.setup("m_maxThreshold", "128");
    // The starting limit is applied at once, so the changed mark is cleared below: that value is
    // already in force.
    gMemoryStats.setMemoryLimit(maxThreshold.getInt());
    maxThreshold.clearChanged();
    password.setup("ClientPassword", "");
    // A password never reaches a log, the console or a configuration echo.
    password.setSecret(true);
    networkMessage.setup("NetworkMessage", "");
    parsedCharacterLevel.setup("ParsedCharacterLevel", "0");

    // The commands act on the client that registered last.
    commandTarget = this;
    // By now the variables are ready and commandTarget is set; only the registrations are skipped.
    if (!gCommandSystem)
        return;
    // Wraps a method without arguments as a callback. commandTarget is looked up when the command
    // runs, not captured, so a later client takes over. It accepts void methods only; those
    // returning bool, such as joinServer, need their own lambda, which drops the result.
    auto target = [](void (Client::*action)()) {
        return [action](const CommandArgs&) {
            if (commandTarget)
                (commandTarget->*action)();
        };
    };
    // The table lives only for this call, but its callbacks hold no reference to this frame: the
    // lambdas capture nothing, and target copies its method pointer.
    const CommandEntry entries[] = {
        {"keyPress",
         [](const CommandArgs& args) {
             if (commandTarget)
                 commandTarget->keyPress(args[0].toInt(), argFlag(args[1]), argFlag(args[2]));
         },
         "ibb", "key down repeat", "Tells the client about a key press event", 0},
        {"buttonPress",
         [](const CommandArgs& args) {
             // Arguments are read by position: "buttonPress 1 1 320 240" reports button 1 as down
             // at x 320, y 240.
             if (commandTarget)
                 commandTarget->buttonPress(args[0].toInt(), argFlag(args[1]), args[2].toInt(),
                                            args[3].toInt());
         },
         "ibii", "button down posX posY", "Tells the client about a mouse button press event", 0},
        {"joystickButtonPress",
         [](const CommandArgs& args) {
             if (commandTarget)
                 commandTarget->joystickButtonPress(args[0].toInt(), argFlag(args[1]), argFlag(args[2]));
         },
         "ibb", "button down repeat", "Tells the client about a joystick button press event", 0},
        {"serverCommand",
         [](const CommandArgs& args) {
             // The command system is needed as well as the client, since it puts the line back
             // together.
             if (!commandTarget || !gCommandSystem)
                 return;
             // Rebuilt so that every argument reaches the server as one.
             String line;
             // The first argument is the server command's name and the rest are its parameters, so
             // at least one argument must be present for begin() + 1 to be valid.
             gCommandSystem->buildCommandLine(args[0], CommandArgs(args.begin() + 1, args.end()), line);
             commandTarget->addServerCommand(line);
         },
         "sSSSSSSSS", "commandName parm1 parm2 parm3 parm4 parm5 parm6 parm7 parm8",
         // Menus reach the server through it.
         "Server command so just forward it along", CommandInterface},
        {"mouseScrollUp",
         [](const CommandArgs&) {
             // Both scroll commands share one method; true means up and false means down.
             if (commandTarget)
                 commandTarget->mouseScroll(true);
         },
         "", "", "Mouse scroll up command", 0},
        {"mouseScrollDown",
         [](const CommandArgs&) {
             if (commandTarget)
                 commandTarget->mouseScroll(false);
         },
         "", "", "Mouse scroll up command", 0},
        {"zoomIn",
         [](const CommandArgs&) {
             // In the base camera this takes zoomStep off the stored zoom, so 1 becomes 0.92;
             // zoomOut adds the same amount back.
             if (commandTarget)
                 commandTarget->getCamera().zoomIn();
         },
         "", "", "Zoom in command", 0},
        {"zoomOut",
         [](const CommandArgs&) {
             if (commandTarget)
                 commandTarget->getCamera().zoomOut();
         },
         "", "", "Zoom out command", 0},
        {"openBrowser",
         [](const CommandArgs& args) {
             if (commandTarget)
                 commandTarget->openBrowser(args[0]);
         },
         "s", "webAddress", "Opens the default browser to the specified page", CommandInterface},
        {"visitWebsite",
         [](const CommandArgs& args) {
             // The argument names a user variable that holds the address, whereas
             // visitWebsiteDirect below is given the address itself.
             if (commandTarget)
                 commandTarget->visitWebsite(args[0]);
         },
         "s", "userVarName", "Visits the website for the game", CommandInterface},
        {"visitWebsiteDirect",
         [](const CommandArgs& args) {
             // Takes the same path as the openBrowser command, including its check of the address.
             if (commandTarget)
                 commandTarget->openBrowser(args[0]);
         },
         "s", "websiteName", "Visits the specified website", CommandInterface},
        {"buildFakePlayer", target(&Client::buildFakePlayer), "", "", "Builds a fake player for use in UI",
         CommandInterface},
        {"setFakePlayerClass",
         [](const CommandArgs& args) {
             // Sets the class only; it does not write the FakePlayerClass variable, which
             // setDefaultPlayerChosenHybridTree does for itself.
             if (commandTarget)
                 commandTarget->setFakePlayerClass(args[0]);
         },
         "s", "className", "Sets the class name for the fake player", CommandInterface},
        {"updateFakePlayer", target(&Client::updateFakePlayer), "", "",
         "Updates the fake player for use in UI", CommandInterface},
        {"deleteFakePlayer", target(&Client::deleteFakePlayer), "", "",
         "Deletes the fake player for use in UI", CommandInterface},
        {"setPlayerChosenHybridTree", target(&Client::setPlayerChosenHybridTree), "", "",
         "Sets the chosen tree for the player", CommandInterface},
        {"setDefaultPlayerChosenHybridTree", target(&Client::setDefaultPlayerChosenHybridTree), "", "",
         "Sets the default chosen tree for the player", CommandInterface},
        {"findLocalServers", target(&Client::findLocalServers), "", "", "Finds local servers", CommandInterface},
        {"setServerAddressFromList",
         [](const CommandArgs&) {
             // The result is dropped: with no valid selection serverAddress simply keeps its
             // earlier value.
             if (commandTarget)
                 commandTarget->setServerAddressFromList();
         },
         "", "", "Sets the server address", CommandInterface},
        {"setServerAddressFromIPAddress",
         [](const CommandArgs&) {
             if (commandTarget)
                 commandTarget->setServerAddressFromIPAddress();
         },
         "", "", "Sets the server address", CommandInterface},
        {"joinServer",
         [](const CommandArgs&) {
             // Joins straight from the selected list entry, so setServerAddressFromList need not
             // run first.
             if (commandTarget)
                 commandTarget->joinServer();
         },
         "", "", "Joins the selected server", CommandInterface},
        {"joinServerByIP",
         [](const CommandArgs&) {
             if (commandTarget)
                 commandTarget->joinServerByIP();
         },
         "", "", "Joins the specified server", CommandInterface},
        {"cancelWaitingForServer", target(&Client::cancelWaitingForServer), "", "",
         "Cancels waiting for the server to respond", CommandInterface},
        {"startClient",
         [](const CommandArgs& args) {
             if (commandTarget)
                 commandTarget->startClient(argFlag(args[0]));
         },
         "b", "multiplayer", "Starts the client", CommandInterface},
        // The one line the server sends: it names a shared handle.
        {"hnd",
         [](const CommandArgs& args) {
             // The index letter is not checked by the command system, and
             // the range is checked on the whole number before it narrows.
             if (!commandTarget || !args[0].looksLikeNumber())
                 return;
             // strtoll reports overflow through errno but never resets it, so an old ERANGE would
             // otherwise reject a good index.
             errno = 0;
             const long long index = std::strtoll(args[0].c_str(), nullptr, 10);
             // Checking after the cast could let a wrong index through: with a 32-bit int,
             // 4294967297 would typically become 1.
             if (errno == ERANGE || index < 0 || index > ProtocolMaxHandleIndex) {
                 logWarning(formatString("Client: handle %s is outside 0..%d\n", args[0].c_str(),
                                         ProtocolMaxHandleIndex));
                 return;
             }
             // The range check above makes this cast lossless.
             commandTarget->setHandle(static_cast<int>(index), args[1]);
         },
         "ds", "index name", "Server/client shared handle", CommandFromServer},
    };
    // Skipping names already known works because the first client's callbacks reach whichever
    // client commandTarget points to, not the one that registered them.
    for (const CommandEntry& entry : entries) {
        // A second client finds its commands registered by the first.
        if (gCommandSystem->findCommand(entry.name))
            continue;
        gCommandSystem->registerCommand(entry.name, entry.callback, entry.argTypes, entry.argNames,
                                        entry.help, true, entry.flags);
    }
    // Without a client the list is left as it was handed in.
    gCommandSystem->registerInfoProc("getAvailableServers", [](std::vector<Info>& out) {
        if (commandTarget)
            commandTarget->getAvailableServers(out);
    });
    // Without a client both checks answer false, and LastError is not touched.
    gCommandSystem->registerVerifyProc("verifyIpAddress",
                                       [] { return commandTarget && commandTarget->verifyIpAddress(); });
    gCommandSystem->registerVerifyProc("verifyServerSelected",
                                       [] { return commandTarget && commandTarget->verifyServerSelected(); });
}

// ---- The server browser ----

void Client::getAvailableServers(std::vector<Info>& out) const
{
    // Entries are appended to whatever out already holds. The value is the position in servers as
    // text, so two servers give "0" and "1", the same numbering joinServer uses for its index.
    for (int i = 0; i < static_cast<int>(servers.size()); ++i) {
        Info info;
        info.text = servers[i].label;
        info.value = formatString("%d", i);
        info.help = "$$ServerInfoHelp$$";
        out.push_back(info);
    }
}

// Turns the ServerIPAddress variable into an address on serverPort. Use out only when this returns
// true.
bool Client::readServerIpAddress(NetAddress& out)
{
    const String text = stringVar("ServerIPAddress");
    // The text is validated before it is converted. A missing network system ends in the same
    // error as a bad address.
    if (gNetworkSystem && gNetworkSystem->isValidAddressText(text) &&
        gNetworkSystem->makeAddress(out, text, NetworkSystem::serverPort))
        return true;
    setVar("LastError", badAddressError);
    return false;
}

// Parses into a scratch address, so serverAddress stays as it is; a failure leaves its message in
// LastError.
bool Client::verifyIpAddress()
{
    NetAddress address;
    return readServerIpAddress(address);
}

// With three servers, indexes 0 to 2 pass; -1 and 3 fail and set LastError. A success leaves any
// earlier message in place.
bool Client::verifyServerSelected()
{
    const int index = selectedServerIndex();
    if (index >= 0 && index < static_cast<int>(servers.size()))
        return true;
    setVar("LastError", noServerError);
    return false;
}

void Client::findLocalServers()
{
    // The search runs only once the client has started in multiplayer mode.
    if (startClient(true))
        findServers();
}

// Only stores the address, without joining. An index outside the list returns false and, unlike
// verifyServerSelected, writes no message.
bool Client::setServerAddressFromList()
{
    const int index = selectedServerIndex();
    if (index < 0 || index >= static_cast<int>(servers.size()))
        return false;
    serverAddress = servers[index].address;
    return true;
}

bool Client::setServerAddressFromIPAddress()
{
    // Parsed into a local first, so a failed read cannot disturb the current serverAddress.
    NetAddress address;
    if (!readServerIpAddress(address))
        return false;
    serverAddress = address;
    return true;
}

// Shared last step of joinServer and joinServerByIP: start the client, then join, and give up if
// the start fails.
bool Client::joinNetworkServer(const NetAddress& address)
{
    if (!startClient(true))
        return false;
    join(address, true);
    // Set after join, so this limit holds whatever value join may leave there.
    serverTimeout = joiningSilenceSeconds;
    return true;
}

bool Client::joinServer()
{
    // The range is tested again here because nothing ties this call to an earlier
    // verifyServerSelected.
    const int index = selectedServerIndex();
    if (index < 0 || index >= static_cast<int>(servers.size()))
        return false;
    // A copy: starting the client may change what the list holds.
    const NetAddress address = servers[index].address;
    return joinNetworkServer(address);
}

bool Client::joinServerByIP()
{
    NetAddress address;
    // The join is attempted only with an address that parsed; otherwise LastError already holds
    // the reason.
    return readServerIpAddress(address) && joinNetworkServer(address);
}

// ---- Web pages ----

bool Client::openBrowser(const String& address)
{
    // The address is checked before the opener is even looked at, so a refused one never reaches
    // the platform. The menu commands and visitWebsite come through here too.
    if (!isWebAddress(address)) {
        logWarning("Only http and https pages are opened\n");
        return false;
    }
    if (!gWebPageOpener) {
        logWarning("No browser to open a page in\n");
        return false;
    }
    return gWebPageOpener->openWebPage(address);
}

bool Client::visitWebsite(const String& varName)
{
    // An unset variable yields an empty address, which goes through the same check as one typed
    // in.
    return openBrowser(stringVar(varName));
}

// ---- The preview player ----

void Client::updateFakePlayer()
{
    // Only a player with saving disabled is overwritten, which keeps the profile's values out of a
    // player that is saved.
    if (!player || !player->savingDisabled)
        return;
    const Stats* profile = hooks->getCurrentUserStats();
    Stats* stats = player->getStats();
    if (!profile || !stats)
        return;
    // The two sets may differ in size: with 10 and 8 entries, indexes 0 to 7 are copied and the
    // last two keep their values.
    const int count = std::min(stats->getSize(), profile->getSize());
    for (int i = 0; i < count; ++i)
        stats->set(i, profile->get(i));
}

// Returns the selected tree's index within the player's class, or -1 when the player, rules, menu,
// stats or class is missing or the index is out of range.
int Client::getChosenHybridTree()
{
    if (!player || !gGameRules || !hooks->hasMenu(pickSkillTreeMenu))
        return -1;
    const int selected = hooks->getMenuSelection(pickSkillTreeMenu);
    const Stats* stats = player->getStats();
    // Missing stats give a null class, so the single test below covers both cases.
    const CharacterClass* characterClass =
        stats ? gGameRules->getCharacterClass(stats->get(StatClass)) : nullptr;
    if (!characterClass || selected < 0 || selected >= static_cast<int>(characterClass->skillTrees.size()))
        return -1;
    return selected;
}

void Client::setPlayerChosenHybridTree()
{
    const int chosen = getChosenHybridTree();
    if (chosen < 0)
        return;
    // A result of 0 or more proves that the player, its stats, the rules and the class exist, so
    // they are used here without further checks.
    const CharacterClass* characterClass = gGameRules->getCharacterClass(player->getStats()->get(StatClass));
    // HybridTreeChoice holds the name of another variable, and the tree's name is stored in that
    // one. A null tree stores nothing.
    if (const SkillTree* tree = characterClass->skillTrees[chosen])
        setVar(stringVar("HybridTreeChoice"), tree->getName());
}

void Client::setDefaultPlayerChosenHybridTree()
{
    if (!gGameRules || !hooks->hasMenu(pickSkillTreeMenu))
        return;
    // Read in two steps, mirroring setPlayerChosenHybridTree: the first variable names the second,
    // which holds the tree's name.
    const String saved = stringVar(stringVar("HybridTreeChoice"));
    // An empty saved name skips the search and goes straight to the fallback class.
    for (int c = 0; !saved.empty() && c < gGameRules->getNumCharacterClasses(); ++c) {
        const CharacterClass* characterClass = gGameRules->getCharacterClass(c);
        if (!characterClass)
            continue;
        for (int t = 0; t < static_cast<int>(characterClass->skillTrees.size()); ++t) {
            const SkillTree* tree = characterClass->skillTrees[t];
            // Names are compared without regard to case, and the first match in class order wins
            // if two classes share a tree name.
            if (!tree || tree->getName().compareNoCase(saved) != 0)
                continue;
            const String className = characterClass->getName();
            setFakePlayerClass(className);
            setVar("FakePlayerClass", className);
            // t counts within the class just set, so the class and the menu row must be changed
            // together.
            hooks->selectMenuItem(pickSkillTreeMenu, t);
            return;
        }
    }
    // Reached when nothing was saved or no class has that tree; the preview then shows the
    // fallback class with its first tree selected.
    const String fallback = fallbackClass();
    setFakePlayerClass(fallback);
    setVar("FakePlayerClass", fallback);
    hooks->selectMenuItem(pickSkillTreeMenu, 0);
}
