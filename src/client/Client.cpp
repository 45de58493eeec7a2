// The client connection: start, search, the server list, sending, the
// per-frame watch and the ways a connection ends. The answers to the
// server's messages are in ClientJoin.cpp.
#include "client/Client.h"

#include <cstdio>

#include "core/LogSystem.h"
#include "core/Profiler.h"
#include "net/NetworkSystem.h"
#include "net/ProtocolSend.h"

void createClient()
{
    if (!gClient)
        gClient = new Client;
}

void destroyClient()
{
    // gClient still points at the client while its destructor runs, so hooks called from there can
    // reach it; it becomes null only afterwards.
    delete gClient;
    gClient = nullptr;
}

// ---- Stand-in hooks ----

void ClientHooks::writeCovenant(PackedData& data)
{
    // Nothing is written unless each player has a covenant of his own. If so, a missing client or
    // covenant still gets an empty string and two false flags.
    if (!gGameRules || !gGameRules->usingCovenants || gGameRules->playersShareCovenant)
        return;
    if (ClientPlayerCovenant* covenant = gClient ? gClient->getPlayerCovenant() : nullptr) {
        covenant->writeCovenantJoinData(data);
        return;
    }
    data.writeString(String());
    data.writeBool(false);
    data.writeBool(false);
}

void ClientHooks::pushMenu(const String& name)
{
    (void)name;
}

void ClientHooks::requestAssistedJoin(const NetAddress& listedAddress, int listingId)
{
    AssistedJoinRequest request;
    request.listedAddress = listedAddress;
    request.listingId = listingId;
    assistedJoins.push_back(request);
}

bool ClientHooks::isMasterServer(const NetAddress& address)
{
    return address.family == NetFamilyInternet &&
           NetworkSystem::getAddressPort(address) == NetworkSystem::masterServerPort;
}

void ClientHooks::saveTextEvents(PackedData& data)
{
    if (textMessages) {
        textMessages->saveTextEvents(data);
        return;
    }
    // A count of zero, in the 32 bits that loadTextEvents reads it from.
    data.writeInt(0, 32);
}

void ClientHooks::loadTextEvents(PackedData& data)
{
    if (textMessages) {
        textMessages->loadTextEvents(data);
        return;
    }
    // The count is the file's: read until a string fails.
    const int count = data.readInt(32);
    // The strings are dropped, but must be read so that whatever follows them in data is found at
    // its place.
    for (int i = 0; i < count && !data.hasFailed(); ++i)
        data.readString();
}

// ---- Client ----

Client::Client() : fragment(std::make_unique<Fragment>()) {}

Client::~Client()
{
    // A server still counting on this client hears that it goes.
    if (multiplayer && state > NotConnected)
        disconnect(true, false);
    else
        releasePlayer();
    // Another client may have registered its commands since; its claim must stay.
    if (commandTarget == this)
        commandTarget = nullptr;
    // Closed last, because disconnect above may still send through the socket.
    if (gNetworkSystem && socket.open)
        gNetworkSystem->closeSocket(socket, true);
}

void Client::setGameLink(ClientGameLink* value)
{
    // Never null, so callers use gameLink without a check; setHooks keeps the same rule for hooks.
    gameLink = value ? value : &standInGameLink;
}

void Client::setHooks(ClientHooks* value)
{
    hooks = value ? value : &standInHooks;
}

void Client::printName(const String& name, const NetAddress& address) const
{
    if (gNetworkSystem)
        gNetworkSystem->printMessageName(name, address);
}

void Client::enterState(int newState)
{
    // Entering the current state again changes nothing: its resend timer and attempt count run on.
    if (newState == state)
        return;
    state = newState;
    stateTimer = firstResendSeconds;
    attempts = 0;
    // These three states wait for no answer, so updateConnection resends nothing in them.
    stateTimerStopped = newState == NotConnected || newState == Joined || newState == InGame;
}

// ---- Start and search ----

bool Client::startClient(bool multiplayerClient)
{
    // Only a call for the same kind of game is a no-op; changing between single-player and
    // multiplayer sets the socket up anew.
    if (started && multiplayer == multiplayerClient)
        return true;
    if (!gNetworkSystem)
        return false;
    multiplayer = multiplayerClient;
    gNetworkSystem->localMode = !multiplayer;
    gNetworkSystem->init();
    if (socket.open)
        gNetworkSystem->closeSocket(socket, true);
    socket = NetSocket();
    gNetworkSystem->makeLocalAddress(socket.address, gNetworkSystem->getPort(NetworkSystem::clientPort),
                                     false, true);
    // A game with the own server goes on through the in-process queue while
    // the menus search the network: its frames must not go to whichever
    // server listens on this host's game port.
    if (state == NotConnected || serverAddress.family != NetFamilyInProcess)
        gNetworkSystem->makeLocalAddress(serverAddress, NetworkSystem::serverPort, false, false);
    gNetworkSystem->makeLocalAddress(broadcastAddress, NetworkSystem::serverPort, true, false);
    if (!gNetworkSystem->openSocket(socket, true, NetworkSystem::socketBufferBytes,
                                    NetworkSystem::socketBufferBytes)) {
        logError("Failed to setup networking socket!\n");
        return false;
    }
    gNetworkSystem->flushSocket(socket);
    started = true;
    return true;
}

void Client::findServers()
{
    // Emptied before the request goes out, so the list holds only servers added from now on.
    servers.clear();
    PackedData message;
    writeFindServer(message, FindServerMessage());
    sendMessage(broadcastAddress, message);
    printName("CS - FindServer", broadcastAddress);
}

namespace {

// The name as a list shows it: control characters dropped, bounded.
String cleanServerName(const String& name, int maxLength)
{
    String clean;
    for (char c : name) {
        // Where char is signed, a byte such as 0xC3 would be -61, count as below 0x20 and be
        // dropped, breaking UTF-8 names. The limit counts the bytes kept.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            continue;
        if (static_cast<int>(clean.size()) >= maxLength)
            break;
        clean += c;
    }
    return clean;
}

} // namespace

void Client::addAvailableServer(const NetAddress& address, const NetAddress& listedAddress,
                                const String& name, int players, int maxPlayers, bool passwordRequired,
                                int listingId, int monsterLevel)
{
    char text[160];
    // The longest text fits: 64 bytes of name, two separators of 3 and two numbers of up to 11
    // characters make 92.
    std::snprintf(text, sizeof text, "%s - %d / %d", cleanServerName(name, maxServerNameLength).c_str(),
                  players, maxPlayers);
    String label = text;
    if (monsterLevel == -1) {
        label += " (?)";
    } else {
        // The label shows the monster level relative to the own one: monsters of 12 against a
        // character of 10 give " (+2)". A negative level from the hook means it has none, and the
        // parsed character's level stands in, or 0.
        int ownLevel = hooks->getPlayerLevel();
        if (ownLevel < 0)
            ownLevel = parsedCharacterLevel.isValid(false) ? parsedCharacterLevel.getInt() : 0;
        std::snprintf(text, sizeof text, " (%+d)", monsterLevel - ownLevel);
        label += text;
    }
    label += passwordRequired ? " $$PasswordRequiredShort$$" : " $$NoPasswordRequiredShort$$";
    // The label is part of the comparison, so an answer with another player count is a new entry.
    // Repeats are dropped before the size limit is looked at.
    for (const AvailableServer& known : servers)
        if (known.label == label && NetworkSystem::addressEquals(known.listedAddress, listedAddress))
            return;
    if (static_cast<int>(servers.size()) >= maxServers)
        return;
    AvailableServer entry;
    entry.address = address;
    entry.listedAddress = listedAddress;
    entry.label = label;
    entry.listingId = listingId;
    servers.push_back(entry);
}

const AvailableServer* Client::findServerEntry(const NetAddress& address) const
{
    // Either address may be the one a caller knows the server by, so both are compared.
    for (const AvailableServer& entry : servers)
        if (NetworkSystem::addressEquals(entry.address, address) ||
            NetworkSystem::addressEquals(entry.listedAddress, address))
            return &entry;
    return nullptr;
}

bool Client::hasJoinedGame()
{
    // Relies on the order of State: Joined and every later handshake step count as joined, Joining
    // does not.
    if (multiplayer && state > NotConnected)
        return state >= Joined;
    return hooks->hasGame();
}

// ---- Kept baselines ----

PackedDataObject* Client::getBaseline(int type, int index)
{
    PackedDataObject* kept = type == ProtocolClientInputObject ? inputBaselines.find(type, index)
                                                               : snapshotBaselines.find(type, index);
    if (kept)
        return kept;
    return hooks->getBaseline(type);
}

void Client::storeBaseline(PackedDataObject* object, int type, int index)
{
    // Must split by type just as getBaseline does, or a stored record would be looked for in the
    // wrong set.
    if (type == ProtocolClientInputObject)
        inputBaselines.store(object, type, index);
    else
        snapshotBaselines.store(object, type, index);
}

bool Client::readAgainstFrame(int frame)
{
    return snapshotBaselines.begin(frame);
}

// ---- Sending ----

bool Client::sendMessage(const NetAddress& address, const PackedData& message)
{
    return sendProtocolMessage(socket, address, message, clientId, aliveTimer);
}

void Client::sendControlMessage(int id)
{
    PackedData message;
    writeControlMessage(message, id, clientId);
    sendMessage(serverAddress, message);
}

// ---- Each frame ----

void Client::updateConnection(float elapsedSeconds)
{
    if (state >= Joined) {
        aliveTimer -= elapsedSeconds;
        if (aliveTimer < 0.0f) {
            sendControlMessage(MessageAlive);
            printName("CS - Alive", serverAddress);
        }
    }
    // The silence clock does not run against a server that the network system calls local.
    // Reaching zero ends the connection, and the return keeps the resend code from running on the
    // closed state.
    if (state != NotConnected && !(gNetworkSystem && gNetworkSystem->isLocal(serverAddress))) {
        serverTimeout -= elapsedSeconds;
        if (serverTimeout < 0.0f) {
            logPrint("Client: the server went silent");
            disconnect(true, true);
            return;
        }
    }
    if (stateTimerStopped)
        return;
    // After enterState the first resend comes at 5 seconds and later ones 4 seconds apart, so at
    // about 5, 9 and 13.
    stateTimer -= elapsedSeconds;
    if (stateTimer > 0.0f)
        return;
    switch (state) {
    case Joining:
        // attempts is raised only after the switch, so the first expiry after enterState passes 0.
        joinAttempt(attempts);
        break;
    case ReadyToConnectSent:
        sendReadyToConnect();
        break;
    case ConnectSent:
        sendConnect(serverAddress, true);
        break;
    case Connected:
        sendControlMessage(MessageReadyToPlay);
        printName("CS - ReadyToPlay", serverAddress);
        break;
    default:
        break;
    }
    ++attempts;
    stateTimer = resendSeconds;
}

void Client::receive()
{
    if (gProfiler)
        gProfiler->startSection(ProfileClSt);
    hooks->updateInputAndGraphics();
    if (active)
        updateHighlightedEntity();
    receiveMessages();
    if (gProfiler)
        gProfiler->endSection(ProfileClSt);
}

void Client::receiveMessages()
{
    if (!gNetworkSystem || !started)
        return;
    // Bounded: a flood cannot hold the frame.
    for (int n = 0; n < 4096 && gNetworkSystem->isDataWaiting(socket); ++n) {
        PackedData message;
        NetAddress sender;
        gNetworkSystem->receive(socket, message, sender);
        // Empty messages are not handled but still count towards the 4096.
        if (message.getSize() > 0)
            handleMessage(sender, message);
    }
}

// ---- Ending ----

void Client::releasePlayer()
{
    deletePlayer();
    hooks->releasePlayer();
    active = false;
    gameStarted = false;
    // Set directly, not through enterState, so the resend timer keeps its setting; leaveGame and
    // disconnect stop it themselves.
    state = NotConnected;
}

void Client::leaveGame(bool send)
{
    static const char* const remembered[] = {"WinGame", "Encyclopedia", "Awards", "Awards2"};
    bool visible[4] = {};
    // Noted before returnToMainMenu changes what is on the screen; used below only when the server
    // ended the game.
    for (int i = 0; i < 4; ++i)
        visible[i] = hooks->isMenuVisible(remembered[i]);
    // Has to come before releasePlayer, while there is still a player to save.
    hooks->saveGame();
    releasePlayer();
    // releasePlayer has just set NotConnected. Until the end of this method the state is Joined
    // again, so during the message and the menu hooks a multiplayer client still counts as joined.
    state = Joined;
    if (send) {
        sendControlMessage(MessageLeaveGame);
        printName("CS - LeaveGame", serverAddress);
    }
    hooks->returnToMainMenu();
    if (!send && showWaiting) {
        showNetworkMessage("$$NetworkMessageServerLeftGame$$");
        for (int i = 0; i < 4; ++i)
            if (visible[i])
                hooks->showMenu(remembered[i]);
    }
    state = NotConnected;
    stateTimerStopped = true;
}

void Client::disconnect(bool send, bool showMessage)
{
    hooks->saveGame();
    releasePlayer();
    if (send) {
        sendControlMessage(MessageDisconnect);
        printName("CS - Disconnect", serverAddress);
    }
    // The socket stays open, so the message above can go out; with started false, receiveMessages
    // stops reading and the next startClient closes the socket and opens a new one.
    started = false;
    if (hooks->hasGameClient()) {
        hooks->returnToMainMenu();
        // A player who quits (send without showMessage) sees no message. A silent server (both
        // true) or an end without sending shows one, provided the waiting menu was wanted.
        if (showWaiting && (!send || showMessage))
            showNetworkMessage("$$NetworkMessageServerDisconnect$$");
    }
    showWaiting = false;
    state = NotConnected;
    stateTimerStopped = true;
    multiplayer = false;
}

void Client::failJoin(const String& text)
{
    // disconnect comes first because it may show the general disconnect text; the reason given
    // here then replaces it.
    disconnect(false, false);
    showNetworkMessage(text);
}

void Client::showNetworkMessage(const String& text)
{
    // The menu opens even when the variable is not bound; only the text is left as it was.
    if (networkMessage.isValid(false))
        networkMessage.setString(text);
    hooks->pushMenu("MultUserMessage");
}

void Client::cancelWaitingForServer()
{
    if (state == NotConnected)
        return;
    // While Joining there is no joined server to leave, so the connection is dropped whole; in
    // later states only the game is left. Both ways end in NotConnected before the command below
    // runs.
    if (state == Joining)
        disconnect(true, false);
    else
        leaveGame(true);
    hooks->runCommand("startFakeGame");
}
