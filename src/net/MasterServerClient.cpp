/*
 * Logs in to a master server and keeps encrypted requests going with it: server lists, searches,
 * zone changes and the reports of a hosted game. A request is sealed by sendEncrypted and, except
 * for hosting, logout and join messages, noted as pending. update then resends it until
 * handleMessage delivers the answer or the give-up timer runs out. Login comes first, because its
 * answer brings the loginId that heads the encrypted messages. Zone lists come from the
 * configuration or the login answer, and menus and game state are reached through hooks.
 */
#include "net/MasterServerClient.h"

#include <algorithm>
#include <cctype>

#include "assets/LocalizationSystem.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/PlatformSystem.h"
#include "core/RandomGenerator.h"
#include "core/SystemPointer.h"
#include "net/NetworkSystem.h"

void createMasterServerClient()
{
    replaceSystem(gMasterServerClient, new MasterServerClient);
}

void destroyMasterServerClient()
{
    destroySystem(gMasterServerClient);
}

namespace {

const char* const zoneListFile = "zones.cfg";
const char* const defaultZoneName = "Zone_Default";

// Control characters removed and the length bounded: a name from the master
// server or a configuration file reaches menus and "zones.cfg".
String cleanName(const String& text, int maxLength)
{
    String out;
    // Unsigned, because bytes above 127 could be negative as plain char and would then be dropped
    // as controls.
    for (unsigned char c : text) {
        if (c < 32 || c == 127)
            continue;
        // Counts the bytes kept, so removed controls do not use up the length.
        if (static_cast<int>(out.size()) >= maxLength)
            break;
        out += static_cast<char>(c);
    }
    return out;
}

// Whether "zones.cfg" can hold the name as it is: every byte but 255, which
// the configuration reader takes for the end of the text (controls are
// cleaned away before).
bool isStorableName(const String& text)
{
    return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) == 255; });
}

// The number goes out in the login message, so the values are part of the protocol. Any other
// platform, or no platform system, counts as 2.
int platformKind()
{
    if (!gPlatformSystem)
        return 2;
    if (gPlatformSystem->isWindows())
        return 0;
    if (gPlatformSystem->isMac())
        return 1;
    return 2;
}

} // namespace

MasterServerClient::MasterServerClient()
{
    // Gives index 0 a zone from the start, before loadZoneList has run.
    useBuiltInZones();
}

MasterServerClient::~MasterServerClient()
{
    // A later client may have taken over the commands; then its pointer must stay.
    if (commandTarget == this)
        commandTarget = nullptr;
    // Before the socket is closed, since the logout message leaves through it.
    if (isLoggedIn())
        logout();
    if (gNetworkSystem)
        gNetworkSystem->closeSocket(socket, true);
}

void MasterServerClient::setHooks(MasterServerHooks* value)
{
    // Null goes back to baseHooks, because the methods here call through the pointer without
    // testing it.
    hooks = value ? value : &baseHooks;
}

// ---- Settings, commands, zones ----

void MasterServerClient::bindSettings()
{
    // bringZoneIntoRange, searchForServer and getPlayerLevel repeat this binding when their
    // setting is not valid, so they do not depend on registerCommands having run.
    zone.setup("zone", "0");
    masterHost.setup("MasterServerHost", "");
    masterPublicKey.setup("MasterServerPublicKey", "");
    searchServerName.setup("SearchServerName", "");
    parsedCharacterLevel.setup("ParsedCharacterLevel", "0");
}

void MasterServerClient::registerCommands()
{
    bindSettings();
    commandTarget = this;
    // A second client (tests) takes over the commands registered once.
    if (gCommandSystem && !gCommandSystem->findCommand("MasterServerLogin")) {
        // The callbacks capture nothing and look up commandTarget when they run, so they may
        // outlive the client that registered them.
        gCommandSystem->registerCommand(
            "MasterServerLogin",
            [](const CommandArgs&) {
                if (commandTarget)
                    commandTarget->loginCommand();
            },
            "", "", "Logins into the master server", true, CommandInterface);
        gCommandSystem->registerCommand(
            "cancelWaitingForMasterServer",
            [](const CommandArgs&) {
                if (commandTarget)
                    commandTarget->cancelWaiting();
            },
            "", "", "Cancels waiting for the master server to respond", true, CommandInterface);
        gCommandSystem->registerCommand(
            "getInternetServers",
            [](const CommandArgs&) {
                // Not forced: a typed command keeps to the cooldown and waits for a pending list
                // or search, which a resend does not.
                if (commandTarget)
                    commandTarget->requestServers(false);
            },
            "", "", "Gets some internet servers from master server", true, CommandInterface);
        gCommandSystem->registerCommand(
            "searchForServer",
            [](const CommandArgs&) {
                if (commandTarget)
                    commandTarget->searchForServer(false);
            },
            "", "", "Searches for a named server from master server", true, CommandInterface);
        gCommandSystem->registerInfoProc("getAvailableZones", [](std::vector<Info>& out) {
            if (commandTarget)
                commandTarget->listZones(out);
        });
    }
    // The zones are taken from settings, so the configuration must have been read by now.
    loadZoneList();
}

void MasterServerClient::listZones(std::vector<Info>& out) const
{
    for (int i = 0; i < zoneCount; ++i) {
        Info info;
        // Zone 0 under its built-in name gives the text "$$Zone_Default$$" and the value "0",
        // which is the index the zone setting stores.
        info.text = formatString("$$%s$$", zoneNames[i].c_str());
        info.value = formatString("%d", i);
        out.push_back(info);
    }
}

// Accepts labels of 1 to 63 letters, digits and hyphens joined by single dots: "a.b" passes, while
// ".a", "a..b" and "a." fail. Colons fail too, so a name cannot bring its own port. The empty host
// of the built-in zone also fails, so resolveMasterAddress has to replace it first.
bool MasterServerClient::isAcceptableHostName(const String& name)
{
    if (name.empty() || static_cast<int>(name.size()) > maxHostNameLength)
        return false;
    int labelLength = 0;
    // isalnum is defined only for unsigned char values and EOF, hence the type.
    for (unsigned char c : name) {
        if (c == '.') {
            if (labelLength == 0)
                return false;
            labelLength = 0;
            continue;
        }
        if (!std::isalnum(c) && c != '-')
            return false;
        if (++labelLength > 63)
            return false;
    }
    // Zero here means the name ended in a dot.
    return labelLength > 0;
}

void MasterServerClient::useBuiltInZones()
{
    zoneListVersion = 0;
    zoneCount = 1;
    zoneNames.assign(1, String(defaultZoneName));
    // The default host is a setting; read when the address is made.
    zoneServerNames.assign(1, String());
}

void MasterServerClient::loadZoneList()
{
    // The built-in zone stays in place unless at least one configured zone passes, so zoneCount is
    // at least 1 afterwards.
    useBuiltInZones();
    if (!gUserVarSystem)
        return;
    int count = gUserVarSystem->getIntVar("zonesNum");
    if (count <= 0)
        return;
    if (count > maxZones) {
        logWarning(formatString("Master server: %d zones in the configuration, the first %d kept\n", count,
                                maxZones));
        count = maxZones;
    }
    Array<String> names;
    Array<String> servers;
    for (int i = 0; i < count; ++i) {
        const String name =
            cleanName(gUserVarSystem->getStringVar(formatString("zone%dName", i)), maxZoneNameLength);
        const String server = gUserVarSystem->getStringVar(formatString("zone%dServerName", i));
        if (name.empty() || !isStorableName(name) || !isAcceptableHostName(server)) {
            logWarning(formatString("Master server: zone %d of the configuration dropped\n", i));
            // Later zones move down: with zone 1 of three dropped, zone 2 gets index 1 and
            // zoneCount becomes 2.
            continue;
        }
        names.push_back(name);
        servers.push_back(server);
    }
    if (names.empty())
        return;
    // Taken only along with the list. If every zone was dropped, the version stays 0 and login
    // reports that.
    zoneListVersion = gUserVarSystem->getIntVar("zoneListVersion");
    zoneCount = static_cast<int>(names.size());
    zoneNames = names;
    zoneServerNames = servers;
}

void MasterServerClient::saveZoneList()
{
    String text = formatString("zoneListVersion %d\n", zoneListVersion);
    text += formatString("zonesNum %d\n", zoneCount);
    // Quoted with quotes and backslashes escaped and control characters
    // gone, so that no name can end its line or add another setting.
    for (int i = 0; i < zoneCount; ++i) {
        text += formatString("zone%dName ", i) + CommandSystem::quoteArgument(zoneNames[i]) + "\n";
        text +=
            formatString("zone%dServerName ", i) + CommandSystem::quoteArgument(zoneServerNames[i]) + "\n";
    }
    // A failed write costs only the next start its list; the running game still gets the new
    // settings below.
    if (!gFileSystem || !gFileSystem->saveFileSafely(zoneListFile, DirWritableUser, text))
        logWarning("Master server: \"zones.cfg\" could not be written\n");
    // The settings follow the file, as the next start would read them.
    if (gUserVarSystem) {
        gUserVarSystem->setIntVar("zoneListVersion", zoneListVersion);
        gUserVarSystem->setIntVar("zonesNum", zoneCount);
        // Settings left from a longer list are not removed, but zonesNum keeps loadZoneList from
        // reaching them.
        for (int i = 0; i < zoneCount; ++i) {
            gUserVarSystem->setVar(formatString("zone%dName", i), zoneNames[i]);
            gUserVarSystem->setVar(formatString("zone%dServerName", i), zoneServerNames[i]);
        }
    }
}

bool MasterServerClient::readZoneBlock(PackedData& body)
{
    // The first bit tells whether a list follows. Without one the present zones stay, which counts
    // as success.
    if (!body.readBool())
        return !body.hasFailed();
    const int version = body.readInt(32);
    const int count = body.readInt(32);
    // Checked before the loop, so a wrong count cannot make it run long.
    if (body.hasFailed() || count < 1 || count > maxZones) {
        logWarning(formatString("Master server: a zone list of %d zones was refused\n", count));
        return false;
    }
    Array<String> names;
    Array<String> servers;
    for (int i = 0; i < count; ++i) {
        const String name = body.readString();
        const String server = body.readString();
        // A block that ends early discards the whole list, whereas an unusable name below costs
        // only its own entry.
        if (body.hasFailed())
            return false;
        const String clean = cleanName(name, maxZoneNameLength);
        if (clean.empty() || !isStorableName(clean) || !isAcceptableHostName(server)) {
            logWarning(formatString("Master server: zone %d of the list dropped\n", i));
            continue;
        }
        names.push_back(clean);
        servers.push_back(server);
    }
    if (names.empty())
        return false;
    // The members change only here, after the last entry has been read, so a refused list leaves
    // the old one whole.
    zoneListVersion = version;
    zoneCount = static_cast<int>(names.size());
    zoneNames = names;
    zoneServerNames = servers;
    saveZoneList();
    return true;
}

void MasterServerClient::bringZoneIntoRange()
{
    if (!zone.isValid(false))
        bindSettings();
    const int value = zone.getInt();
    // Falls back to zone 0, which exists in every list: with three zones, both -1 and 3 become 0.
    if (value < 0 || value >= zoneCount)
        zone.setInt(0);
}

bool MasterServerClient::zoneChanged()
{
    // currentZone is what the master server was last told; the setting is what the player wants
    // now.
    return currentZone != zone.getInt();
}

bool MasterServerClient::zoneServerChanged()
{
    if (!zoneChanged())
        return false;
    const int wanted = zone.getInt();
    // Without two valid entries the hosts cannot be compared, so the caller gets the answer that
    // leads to a full login.
    if (!isZoneValid(currentZone) || !isZoneValid(wanted))
        return true;
    // Host names ignore case, so a difference in case alone does not count as another server.
    return zoneServerNames[currentZone].compareNoCase(zoneServerNames[wanted]) != 0;
}

bool MasterServerClient::resolveMasterAddress()
{
    // Cleared first, so that a failed lookup does not leave the previous server's address in use.
    masterAddress = NetAddress();
    if (!gNetworkSystem || !isZoneValid(currentZone))
        return false;
    String host = zoneServerNames[currentZone];
    if (host.empty() && masterHost.isValid(false))
        host = masterHost.getString();
    // The host may have come from the setting, which has not been through the checks of the zone
    // list.
    if (host.empty() || !isAcceptableHostName(host))
        return false;
    return gNetworkSystem->makeAddress(masterAddress, gNetworkSystem->resolveHostName(host),
                                       NetworkSystem::masterServerPort);
}

bool MasterServerClient::isMasterAddress(const NetAddress& address) const
{
    // Without the family test an address that was never resolved could match a sender.
    return masterAddress.family == NetFamilyInternet && NetworkSystem::addressEquals(address, masterAddress);
}

// ---- Sending ----

void MasterServerClient::beginMessage(PackedData& message, int type, bool withLoginId)
{
    message.clear();
    message.bitMode = true;
    message.writeInt(headerWord, 32);
    // Four bits hold 0 to 15, so message types must stay in that range.
    message.writeUnsigned(static_cast<unsigned>(type), 4);
    if (withLoginId)
        message.writeInt(loginId, 32);
}

void MasterServerClient::sendFrom(NetSocket* from, PackedData& message)
{
    // Dropped without a report; a pending request is tried again by update.
    if (!gNetworkSystem || !from || masterAddress.family != NetFamilyInternet)
        return;
    gNetworkSystem->send(*from, masterAddress, message);
}

void MasterServerClient::sendOwn(PackedData& message)
{
    if (socketReady)
        sendFrom(&socket, message);
}

bool MasterServerClient::sendEncrypted(int type, const PackedData& body, NetSocket* from)
{
    PackedData message;
    beginMessage(message, type, true);
    // The login id stands unencrypted in front of the block. False means only that encryption
    // failed: a message sendFrom drops still counts as sent, so its caller sets the request
    // pending and retries follow.
    if (!channel.encryptBody(body, message))
        return false;
    sendFrom(from, message);
    return true;
}

bool MasterServerClient::openSocket()
{
    if (socketReady)
        return true;
    if (!gNetworkSystem)
        return false;
    gNetworkSystem->init();
    gNetworkSystem->makeLocalAddress(socket.address, gNetworkSystem->getPort(NetworkSystem::masterClientPort),
                                     false, true);
    if (!gNetworkSystem->openSocket(socket, false, NetworkSystem::socketBufferBytes,
                                    NetworkSystem::socketBufferBytes)) {
        logError("Failed to setup networking socket!");
        gNetworkSystem->closeSocket(socket, true);
        return false;
    }
    gNetworkSystem->flushSocket(socket);
    // Made before socketReady is set, so login has keys to write whenever openSocket succeeds. On
    // failure the next login goes through the opening again.
    if (!channel.makeChannelKeys())
        return false;
    socketReady = true;
    return true;
}

// ---- Login ----

void MasterServerClient::login(bool forced, bool silentLogin)
{
    bringZoneIntoRange();
    if (state == LoggedIn) {
        // Another server needs a new login. logout can still reach the old one, because
        // masterAddress changes only further down. A zone on the same server needs just a zone
        // change.
        if (zoneServerChanged()) {
            logout();
        } else if (zoneChanged()) {
            changeZone(false);
            return;
        }
    }
    // A call that is not forced leaves a login alone that is under way, refused or done. Resends
    // are forced, since the state is LoginSent by then.
    if (!forced && (state == LoginSent || state == LoginRefused || state == LoggedIn))
        return;
    if (gNetworkSystem)
        gNetworkSystem->localMode = false;
    silent = silentLogin;
    // Must come before resolveMasterAddress, which picks the host by currentZone.
    currentZone = zone.getInt();
    const bool ready = openSocket();
    const bool addressed = ready && resolveMasterAddress();

    PackedData message;
    bool written = false;
    if (addressed) {
        // New for every attempt, resends included. A refusal has to echo it, so one that answers
        // an earlier attempt is ignored.
        loginNumber = randomNext(0);
        beginMessage(message, TypeLogin, false);
        message.writeUnsigned(loginNumber, 32);
        message.writeInt(1, 32);
        message.writeInt(protocolWord, 32);
        message.writeInt(zoneListVersion, 32);
        message.writeInt(currentZone, 32);
        message.writeInt(0, 32);
        message.writeInt(1, 32);
        message.writeInt(platformKind(), 32);
        PackedData plaintext;
        plaintext.bitMode = true;
        channel.writeChannelKeys(plaintext);
        // An unbound setting gives an empty key text, which encryptLogin turns down.
        written = MasterChannel::encryptLogin(
            masterPublicKey.isValid(false) ? masterPublicKey.getString() : String(), plaintext, message);
    }
    // Set even when nothing was written, because showLoginError handles the menus only while a
    // login is pending.
    pendingRequest = TypeLogin;
    retryTimer = retrySeconds;
    // A resend leaves the give-up time running; restarting it would let retries go on without end.
    if (!forced)
        giveUpTimer = giveUpSeconds;
    state = LoginSent;
    if (!written) {
        // No master server configured, or its key is unusable: nothing goes
        // out, and the user hears so at once.
        logWarning("Master server: no usable master server host or public key\n");
        // Code 4 puts the state back to NotLoggedIn and ends the pending login, so no retries
        // follow and the player can try again.
        showLoginError(4);
        return;
    }
    sendOwn(message);
}

void MasterServerClient::logout()
{
    if (loginId != -1 && socketReady) {
        PackedData body;
        body.bitMode = true;
        body.writeInt(loginId, 32);
        sendEncrypted(TypeLogout, body, &socket);
    }
    state = NotLoggedIn;
    pendingRequest = NoRequest;
    // Only now, because beginMessage writes loginId into the logout message.
    loginId = -1;
}

void MasterServerClient::loginCommand()
{
    if (gNetworkSystem)
        gNetworkSystem->localMode = false;
    bringZoneIntoRange();
    if (isLoggedIn() && !zoneChanged()) {
        hooks->toggleMenu("MultInternet");
        return;
    }
    // A refusal is remembered, and its stored text is shown again without asking the server.
    if (state == LoginRefused) {
        hooks->toggleMenu("Multiplayer");
        hooks->showNetworkMessage(loginErrorText);
        return;
    }
    // Opened before login, which can fail at once and then closes this menu through
    // showLoginError.
    hooks->toggleMenu("WaitingForMasterServer");
    login(false, false);
}

void MasterServerClient::cancelWaiting()
{
    // Other pending requests go on. A successful login answer that arrives later still logs in but
    // moves no menu, as no login is pending any more.
    if (pendingRequest == TypeLogin)
        pendingRequest = NoRequest;
    hooks->toggleMenu("Multiplayer");
    state = NotLoggedIn;
}

void MasterServerClient::showLoginError(int code)
{
    switch (code) {
    case 1:
        loginErrorText = "$$NetworkMessageUnsupportedProtocol$$";
        break;
    case 2:
        loginErrorText = "$$NetworkMessageUnknownGame$$";
        break;
    case 3:
        loginErrorText = "$$NetworkMessageAlreadyLoggedIn$$";
        break;
    case 4:
        loginErrorText = "$$NetworkMessageMasterServerTimeOut$$";
        break;
    default:
        loginErrorText = LocalizationSystem::makeKey("NetworkMessageUnknownError", "%d", code);
        break;
    }
    // Codes 3 and 4 can pass with time, so the next login may go out. The others would be
    // repeated, and LoginRefused stops logins that are not forced.
    state = (code == 3 || code == 4) ? NotLoggedIn : LoginRefused;
    if (pendingRequest == TypeLogin) {
        // A login made in the background leaves the menus alone; the text is stored either way.
        if (!silent) {
            hooks->closeMenu("WaitingForMasterServer");
            hooks->toggleMenu("Multiplayer");
            hooks->showNetworkMessage(loginErrorText);
        }
        pendingRequest = NoRequest;
    }
}

// ---- Requests ----

void MasterServerClient::setPending(int type, bool forced)
{
    // One request waits at a time. A new one takes the place of the old, which is then no longer
    // resent.
    pendingRequest = type;
    retryTimer = retrySeconds;
    if (!forced)
        giveUpTimer = giveUpSeconds;
    // Outlives the answer, which clears only pendingRequest, so that onNotLoggedIn knows what to
    // repeat.
    lastRequest = type;
}

bool MasterServerClient::canRequestServers() const
{
    // Lists and searches are answered by the same message type and fill the same list, so neither
    // may start while the other waits. Their cooldowns are separate.
    return pendingRequest != TypeServerList && pendingRequest != TypeSearch && listCooldown <= 0.0f;
}

bool MasterServerClient::canSearch() const
{
    return pendingRequest != TypeServerList && pendingRequest != TypeSearch && searchCooldown <= 0.0f;
}

void MasterServerClient::requestServers(bool forced)
{
    // A resend has to be forced: its own request is still pending and would block it here.
    if (!isLoggedIn() || (!forced && !canRequestServers()))
        return;
    PackedData body;
    body.bitMode = true;
    body.writeInt(getPlayerLevel(), 32);
    if (!sendEncrypted(TypeServerList, body, &socket))
        return;
    // The shown list is emptied only once the request has been encrypted, so a failure before this
    // keeps it.
    hooks->clearServerList();
    listCooldown = listCooldownSeconds;
    noServersFound = false;
    setPending(TypeServerList, forced);
}

void MasterServerClient::searchForServer(bool forced)
{
    if (!isLoggedIn() || (!forced && !canSearch()))
        return;
    if (!searchServerName.isValid(false))
        bindSettings();
    const String name = searchServerName.getString();
    if (name.empty())
        return;
    PackedData body;
    body.bitMode = true;
    body.writeString(name);
    if (!sendEncrypted(TypeSearch, body, &socket))
        return;
    hooks->clearServerList();
    searchCooldown = searchCooldownSeconds;
    noServersFound = false;
    setPending(TypeSearch, forced);
}

void MasterServerClient::changeZone(bool forced)
{
    if (!isLoggedIn())
        return;
    bringZoneIntoRange();
    PackedData body;
    body.bitMode = true;
    body.writeInt(zone.getInt(), 32);
    if (!sendEncrypted(TypeZoneChange, body, &socket))
        return;
    // Taken on sending, not on acceptance, so zoneChanged turns false at once. A resend reads the
    // setting again.
    currentZone = zone.getInt();
    setPending(TypeZoneChange, forced);
}

void MasterServerClient::resend(int type)
{
    switch (type) {
    case TypeLogin:
        // Passes silent on, so that a background login stays quiet through its retries.
        login(true, silent);
        break;
    case TypeServerList:
        requestServers(true);
        break;
    case TypeZoneChange:
        changeZone(true);
        break;
    case TypeSearch:
        searchForServer(true);
        break;
    case TypeHeartbeat:
        sendHeartbeat();
        break;
    default:
        break;
    }
}

// ---- Hosting ----

void MasterServerClient::startHosting()
{
    hosting = true;
    refusedJoins = 0;
    sendHeartbeat();
}

void MasterServerClient::stopHosting()
{
    // The server socket must still be open: this leaves through it, from the same source as the
    // heartbeats.
    if (hosting && isLoggedIn()) {
        PackedData body;
        body.bitMode = true;
        body.writeInt(loginId, 32);
        sendEncrypted(TypeHostGone, body, hooks->getServerSocket());
    }
    hosting = false;
    reportedWorldLevel = -1;
}

void MasterServerClient::noteWorldLevel()
{
    // sendHeartbeat stores the level it reports, so repeated calls at one level send once. If
    // nothing could go out, the level still differs and the next call tries again.
    if (getWorldLevel() != reportedWorldLevel)
        sendHeartbeat();
}

void MasterServerClient::noteServerFull()
{
    if (!hosting)
        return;
    ++refusedJoins;
    // The list shows the server full after the first refusal; the second
    // repeats it in case the first was lost.
    if (refusedJoins <= 2)
        sendHeartbeat();
}

void MasterServerClient::sendHeartbeat()
{
    // Returning here leaves the timer alone. Once it has run out, update calls again each tick, so
    // the first heartbeat follows soon after a login.
    if (!hosting || !isLoggedIn())
        return;
    NetSocket* from = hooks->getServerSocket();
    if (!from || !gNetworkSystem)
        return;
    reportedWorldLevel = getWorldLevel();
    PackedData body;
    body.bitMode = true;
    body.writeInt(reportedWorldLevel, 32);
    body.writeString(hooks->getServerName());
    const int clients = hooks->getNumClients();
    body.writeInt(clients < 1 ? 1 : clients, 32);
    body.writeInt(hooks->getMaxPlayers(), 32);
    body.writeBool(hooks->isPasswordRequired());
    NetAddress own;
    // The local address with the game server's port. Behind a router that translates addresses,
    // the master server could not learn it from the sender.
    gNetworkSystem->makeLocalAddress(own, NetworkSystem::getAddressPort(from->address), false, false);
    gNetworkSystem->writeAddress(body, own);
    sendEncrypted(TypeHeartbeat, body, from);
    // A heartbeat is not set pending; a lost one is made up for by the next.
    heartbeatTimer = heartbeatSeconds;
    lastRequest = TypeHeartbeat;
}

// ---- The game sockets ----

void MasterServerClient::requestAssistedJoin(const NetAddress& serverAddress, int serverLoginId)
{
    if (!isLoggedIn() || serverLoginId == -1 || !gNetworkSystem)
        return;
    PackedData body;
    body.bitMode = true;
    gNetworkSystem->writeAddress(body, serverAddress);
    body.writeInt(serverLoginId, 32);
    // Sent from the game client's socket rather than this client's, so the master server sees the
    // source of that socket.
    sendEncrypted(TypeAssistedJoin, body, hooks->getClientSocket());
}

bool MasterServerClient::onAssistedJoin(const NetAddress& sender, PackedData& rest, NetAddress& joining)
{
    if (!isMasterAddress(sender) || !gNetworkSystem)
        return false;
    PackedData body;
    // The keys and the last taken counter are shared with the answers read in update. Of two
    // messages on different sockets, the one read later must therefore carry the higher counter.
    if (!channel.decryptBody(rest, body))
        return false;
    return gNetworkSystem->readAddress(body, joining);
}

void MasterServerClient::onNotLoggedIn(int forgottenId)
{
    // This notice comes unencrypted, so it counts only when it names the present login. While a
    // login is already on its way there is nothing to do.
    if (forgottenId != loginId || loginId == -1 || state == LoginSent)
        return;
    // Must change before login is called, which would otherwise return at once.
    state = NotLoggedIn;
    loginId = -1;
    // The new keys restart both counters here, as setChannelKeys does at the server when the login
    // arrives.
    channel.makeChannelKeys();
    // login puts itself in as the pending request, so the interrupted one is kept here until
    // onLoginAnswer repeats it.
    requestAfterRelogin = lastRequest;
    login(false, true);
}

// ---- Each tick ----

void MasterServerClient::update(float dt)
{
    if (pendingRequest != NoRequest) {
        retryTimer -= dt;
        if (retryTimer < 0.0f) {
            resend(pendingRequest);
            // A resend that could not go out waits a whole interval too.
            if (retryTimer < 0.0f)
                retryTimer = retrySeconds;
        }
        giveUpTimer -= dt;
        // Tested again because the resend may have ended the request, for instance a login that
        // found no usable host.
        if (giveUpTimer < 0.0f && pendingRequest != NoRequest) {
            // Only a login reports its time-out; the other requests end quietly.
            if (pendingRequest == TypeLogin)
                showLoginError(4);
            pendingRequest = NoRequest;
        }
    }
    if (hosting) {
        heartbeatTimer -= dt;
        if (heartbeatTimer < 0.0f)
            sendHeartbeat();
        // A free place means the next refusal is news again, so noteServerFull starts counting
        // afresh.
        if (refusedJoins > 0 && hooks->getNumClients() < hooks->getMaxPlayers())
            refusedJoins = 0;
    }
    if (listCooldown > 0.0f)
        listCooldown -= dt;
    if (searchCooldown > 0.0f)
        searchCooldown -= dt;

    if (!socketReady || !gNetworkSystem)
        return;
    // Bounded: a flood cannot hold the tick.
    constexpr int maxMessages = 256;
    for (int i = 0; i < maxMessages && gNetworkSystem->isDataWaiting(socket); ++i) {
        PackedData message;
        message.bitMode = true;
        NetAddress sender;
        gNetworkSystem->receive(socket, message, sender);
        // Stops until the next tick instead of circling on a socket that still reports data but
        // yields none.
        if (message.empty())
            break;
        handleMessage(sender, message);
    }
}

void MasterServerClient::handleMessage(const NetAddress& sender, PackedData& message)
{
    // Comes before any parsing, so messages from other senders have no effect.
    if (!isMasterAddress(sender))
        return;
    message.bitMode = true;
    message.resetPosition();
    // Unlike the messages beginMessage builds, this one starts directly with the type, without
    // headerWord.
    const unsigned type = message.readUnsigned(4);
    if (message.hasFailed())
        return;
    switch (type) {
    case TypeLoginAnswer:
        onLoginAnswer(message);
        break;
    case TypeNotLoggedIn: {
        const int id = message.readInt(32);
        if (!message.hasFailed())
            onNotLoggedIn(id);
        break;
    }
    case TypeServerListAnswer:
        onServerList(message);
        break;
    case TypeZoneChangeAccepted:
        onZoneChangeAccepted(message);
        break;
    default:
        break;
    }
}

void MasterServerClient::onLoginAnswer(PackedData& message)
{
    const int result = message.readInt(32);
    if (message.hasFailed())
        return;
    if (result != 0) {
        // Refusals are not encrypted, so one counts only while a login waits and, below, only with
        // that login's number.
        if (state != LoginSent)
            return;
        const uint32_t echoed = message.readUnsigned(32);
        if (!message.hasFailed() && echoed == loginNumber)
            showLoginError(result);
        return;
    }
    PackedData body;
    // Success is believed only if the block decrypts. The channel keys travelled encrypted to the
    // public key, so the answer must come from an end that could read them.
    if (!channel.decryptBody(message, body))
        return;
    const int id = body.readInt(32);
    if (body.hasFailed())
        return;
    loginId = id;
    // The result is ignored: a refused zone list does not undo the login.
    readZoneBlock(body);
    if (pendingRequest == TypeLogin) {
        if (!silent) {
            hooks->closeMenu("WaitingForMasterServer");
            hooks->toggleMenu("MultInternet");
        }
        pendingRequest = NoRequest;
    }
    // Set before the repeat below, because those requests do nothing unless logged in.
    state = LoggedIn;
    const int repeat = requestAfterRelogin;
    // Cleared before the repeat, so that it happens once for each lost login.
    requestAfterRelogin = NoRequest;
    switch (repeat) {
    case TypeHeartbeat:
        sendHeartbeat();
        break;
    case TypeServerList:
        // Forced, as the cooldown of the first attempt may still run. The give-up time is not
        // restarted either, so the repeat uses what the login left of it.
        requestServers(true);
        break;
    case TypeZoneChange:
        changeZone(true);
        break;
    case TypeSearch:
        searchForServer(true);
        break;
    default:
        break;
    }
}

void MasterServerClient::onServerList(PackedData& message)
{
    PackedData body;
    if (!channel.decryptBody(message, body) || !gNetworkSystem)
        return;
    const int count = body.readInt(32);
    if (body.hasFailed() || count < 0 || count > maxListedServers) {
        logWarning(formatString("Master server: a server list of %d entries was refused\n", count));
        return;
    }
    struct Entry {
        NetAddress address;
        NetAddress listed;
        String name;
        int players = 0;
        int maxPlayers = 0;
        bool password = false;
        int listingId = -1;
        int worldLevel = -1;
    };
    // Collected first and handed on at the end. An answer that breaks off adds no servers and
    // leaves the request pending, to be sent again.
    Array<Entry> entries;
    for (int i = 0; i < count; ++i) {
        Entry entry;
        if (!gNetworkSystem->readAddress(body, entry.listed))
            return;
        // The listed address is also the one to use, unless the next bit says that a second
        // address follows. The hooks get both.
        entry.address = entry.listed;
        if (body.readBool() && !gNetworkSystem->readAddress(body, entry.address))
            return;
        entry.name = cleanName(body.readString(), maxServerNameLength);
        entry.players = body.readInt(32);
        entry.maxPlayers = body.readInt(32);
        entry.password = body.readBool();
        entry.listingId = body.readInt(32);
        entry.worldLevel = body.readInt(32);
        if (body.hasFailed())
            return;
        entries.push_back(entry);
    }
    // Either kind may be waiting, as searches are answered here too.
    if (pendingRequest == TypeServerList || pendingRequest == TypeSearch)
        pendingRequest = NoRequest;
    noServersFound = count == 0;
    for (const Entry& entry : entries)
        hooks->addAvailableServer(entry.address, entry.listed, entry.name, entry.players, entry.maxPlayers,
                                  entry.password, entry.listingId, entry.worldLevel);
}

void MasterServerClient::onZoneChangeAccepted(PackedData& message)
{
    PackedData body;
    if (!channel.decryptBody(message, body))
        return;
    const int id = body.readInt(32);
    // The body must name this login, so an acceptance meant for an earlier one is passed over.
    if (body.hasFailed() || id != loginId)
        return;
    if (pendingRequest == TypeZoneChange)
        pendingRequest = NoRequest;
    // The menu is open when loginCommand led to the zone change; changes made elsewhere leave the
    // menus as they are.
    if (hooks->isMenuVisible("WaitingForMasterServer")) {
        hooks->closeMenu("WaitingForMasterServer");
        hooks->toggleMenu("MultInternet");
    }
}

// ---- Queries ----

int MasterServerClient::getWorldLevel()
{
    return hooks->getWorldLevel();
}

String MasterServerClient::getZoneName()
{
    // Names the zone last sent to the server, which can differ from the setting until the next
    // login or zone change.
    return isZoneValid(currentZone) ? zoneNames[currentZone] : String("Zone_None");
}

int MasterServerClient::getPlayerLevel()
{
    const int level = hooks->getCharacterLevel();
    // A negative level means that the hooks have no character to ask about; the stored setting
    // then stands in.
    if (level >= 0)
        return level;
    if (!parsedCharacterLevel.isValid(false))
        bindSettings();
    return parsedCharacterLevel.getInt();
}
