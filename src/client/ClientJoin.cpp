// The client's side of the handshake: Join and its attempt cycle, the
// answers to the server's messages, and which messages it takes from whom.
#include <cstdio>

#include "assets/Database.h"
#include "client/Client.h"
#include "core/LogSystem.h"
#include "net/NetworkSystem.h"
#include "net/ProtocolReader.h"
#include "net/ProtocolSend.h"
#include "shared/World.h"

namespace {

// The handshake runs as a chain of states: Join, its response with the client id, ReadyToConnect,
// its response with the world, Connect, and its response with the level and first frame, after
// which the client reports ReadyToPlay. Incoming messages enter through handleMessage, which
// checks sender and state before an answer method parses the rest, checks it and sends the next
// step. The steps share serverAddress, state and clientId. World settings are checked before they
// are applied, and a server that names unusable ones is told Disconnect and the join fails.
const int sweepPorts = 9;
const int highestPort = 65535;

String formatted(const char* format, int value)
{
    // snprintf cuts longer text to 63 characters and still ends it with a null; the format must
    // take exactly one int.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

// ---- Joining ----

void Client::sendJoinTo(const NetAddress& address)
{
    JoinMessage join;
    join.playerName = hooks->getJoinName();
    // A setting whose variable is not registered yet is sent as 0, false or empty, so a Join can
    // go out at any time.
    join.dataRate = receiveDataRate.isValid(false) ? receiveDataRate.getInt() : 0;
    join.lowBandwidth = lowBandwidth.isValid(false) && lowBandwidth.getBool();
    join.password = password.isValid(false) ? password.getString() : String();
    PackedData message;
    writeJoin(message, join);
    sendMessage(address, message);
    printName("CS - Join", address);
}

void Client::join(const NetAddress& address, bool showWaitingMenu)
{
    serverAddress = address;
    // The own server: its answers come back through the in-process queue.
    if (!showWaitingMenu)
        NetworkSystem::markInProcess(serverAddress);
    // Uses the member, not the parameter, since only the member carries the in-process mark set
    // just above.
    sendJoinTo(serverAddress);
    // Nothing from an earlier connection may carry over into this one. The client's frames count
    // from 0, so -1 means that no frame has been received or acknowledged yet.
    lastServerFrame = -1;
    acknowledgedServerFrame = -1;
    serverAckedClientFrame = -1;
    clientFrame = 0;
    showWaiting = showWaitingMenu;
    commandQueue.clear();
    heldCommands.clear();
    deferredCommands.clear();
    setPlayerSlots(PlayerList());
    updateSendInterval();
    enterState(Joining);
    if (showWaiting)
        hooks->pushMenu("WaitingForServer");
}

void Client::joinLocalServer()
{
    NetAddress local;
    if (gNetworkSystem)
        gNetworkSystem->makeLocalAddress(local, NetworkSystem::serverPort, false, false);
    join(local, false);
}

void Client::joinAttempt(int attempt)
{
    // Looked up anew on each attempt, because the list can change between attempts.
    const AvailableServer* entry = findServerEntry(serverAddress);
    if (!hooks->isMasterServerLoggedIn() || !entry || entry->listingId == -1) {
        sendJoinTo(serverAddress);
        return;
    }
    // Copies: a request may change the list.
    const NetAddress listed = entry->listedAddress;
    const NetAddress alternative = entry->address;
    const int listingId = entry->listingId;
    // The four ways take turns, so attempt 6 gives 6 % 4 = 2, the port sweep, and attempt 7 tries
    // the entry's other address.
    switch (attempt % 4) {
    case 0:
        sendJoinTo(listed);
        break;
    case 1:
        hooks->requestAssistedJoin(listed, listingId);
        break;
    case 2:
        joinWithPortSweep(listed, showWaiting);
        break;
    default:
        sendJoinTo(alternative);
        break;
    }
}

// Sends a Join to up to nine ports above the given one and then to the port itself. From 65530 the
// steps reach 65531 to 65535, five Joins, and the loop stops before 65536. serverAddress stays as
// it is until a JoinResponse shows which address answered.
void Client::joinWithPortSweep(const NetAddress& address, bool showWaitingMenu)
{
    showWaiting = showWaitingMenu;
    const int port = NetworkSystem::getAddressPort(address);
    for (int step = 1; step <= sweepPorts; ++step) {
        if (port + step > highestPort)
            break;
        NetAddress next = address;
        NetworkSystem::setAddressPort(next, port + step);
        sendJoinTo(next);
    }
    sendJoinTo(address);
}

void Client::startGame(bool multiplayerClient, bool joinRemote, bool openingScreen)
{
    // Before the join: the join's name and the menus ask whether this is
    // the opening screen's game.
    hooks->setOpeningScreen(openingScreen);
    // A client already running in the other mode is started again, so that multiplayer matches the
    // game being entered.
    if (!started || multiplayer != multiplayerClient)
        startClient(multiplayerClient);
    if (!openingScreen)
        hooks->showGameMenus();
    // The server may have accepted the Join before the game was started; answerJoinResponse then
    // stopped at Joined, and the handshake resumes here without a second Join.
    if (state == Joined)
        sendReadyToConnect();
    else if (joinRemote)
        join(serverAddress, true);
    else
        joinLocalServer();
    serverTimeout = joiningSilenceSeconds;
    // From now on answerJoinResponse sends ReadyToConnect by itself as soon as the Join is
    // accepted.
    active = true;
    ownShipAnnounced = false;
}

void Client::sendReadyToConnect()
{
    sendControlMessage(MessageReadyToConnect);
    printName("CS - ReadyToConnect", serverAddress);
    enterState(ReadyToConnectSent);
    deleteBaselines();
    if (showWaiting)
        hooks->pushMenu("WaitingForServer");
}

void Client::sendConnect(const NetAddress& address, bool resend)
{
    PackedData message;
    writeConnect(message, *hooks);
    // Reads the current world, so the caller must have applied the server's settings before the
    // first Connect.
    if (gWorld)
        hooks->rememberWorld(gWorld->getWorldSizeEntryId(), gWorld->getSeed(), gWorld->getInstanceNumber());
    // A resend in pieces goes under the number of the first sending.
    if (resend && gNetworkSystem && gNetworkSystem->needsFragmenting(address, message))
        NetworkSystem::setFragmentNumber(NetworkSystem::getFragmentNumber() - 1);
    sendMessage(address, message);
    printName("CS - Connect", address);
    // The address that the Connect went to becomes the server from here on, and later messages are
    // checked against it.
    serverAddress = address;
    enterState(ConnectSent);
}

// ---- Which messages are taken ----

bool Client::isServerHost(const NetAddress& sender) const
{
    if (NetworkSystem::sameHost(sender, serverAddress))
        return true;
    // A listed server may answer from either address of its entry, whichever of them was joined.
    const AvailableServer* entry = findServerEntry(serverAddress);
    return entry && (NetworkSystem::sameHost(sender, entry->address) ||
                     NetworkSystem::sameHost(sender, entry->listedAddress));
}

bool Client::isMessageAcceptable(int id, const NetAddress& sender)
{
    // Only the in-process queue is the own server; a loopback datagram may
    // come from any program on this machine. While a network server's
    // handshake runs, the own server's game (the menus' background) does not
    // speak for that server.
    if (sender.family == NetFamilyInProcess)
        return serverAddress.family == NetFamilyInProcess || state < Joining || state > ConnectSent;
    // A piece does not show which message it belongs to, so only the connection and the host are
    // tested. Once complete, the whole message passes through handleMessage again and is tested
    // under its own id.
    if (id == MessageFragment)
        return state != NotConnected && isServerHost(sender);
    // This one comes from the master server, so it has to be decided before the host test below
    // would reject it.
    if (id == MessageNotLoggedIntoMasterServer)
        return hooks->isMasterServer(sender);
    // Search answers come from servers the client has not joined, so they skip the host test; the
    // state and the opening screen decide about them below.
    if (id != MessageFindServerResponse && !NetworkSystem::sameHost(sender, serverAddress))
        return false;
    // Each of these messages fits only its own step. A port sweep can bring several JoinResponses,
    // but once one is accepted the state is Joined and the others are turned away.
    switch (state) {
    case NotConnected:
        if (id == MessageFindServerResponse)
            return true;
        break;
    case Joining:
        if (id == MessageJoinResponse || id == MessageJoinInvite)
            return true;
        break;
    case ReadyToConnectSent:
        if (id == MessageReadyToConnectResponse)
            return true;
        break;
    case ConnectSent:
        if (id == MessageConnectResponse)
            return true;
        break;
    case Connected:
    case InGame:
        if (id == MessageServerData)
            return true;
        break;
    default:
        break;
    }
    // These tests compare states by their order in the enum, so inserting or moving a state
    // changes which messages are taken.
    if (id == MessageNewWorld)
        return state >= ConnectSent;
    if (id == MessageDisconnect || id == MessageAlive || id == MessageOutOfGameServerData)
        return state >= Joined;
    if (id == MessageLeaveGame)
        return state >= ReadyToConnectSent;
    if (id == MessageFindServerResponse)
        return hooks->isOpeningScreen();
    return false;
}

// ---- Receiving ----

void Client::handleMessage(const NetAddress& sender, PackedData& message)
{
    int id = 0;
    if (!readMessageId(message, id))
        return;
    if (!isMessageAcceptable(id, sender)) {
        printName(formatted("CR - Unacceptable message %d", id), sender);
        return;
    }
    // Only a message the connection takes shows the server is alive.
    serverTimeout = serverSilenceSeconds;
    // Must come before any parsing of the contents. It depends on clientId, which an accepted
    // JoinResponse sets.
    unscrambleReceived(message, id, sender, clientId);
    // Pieces are not logged; the whole message is, when it comes through here again.
    if (id != MessageFragment)
        printName(String("CR - ") + getMessageName(id), sender);
    switch (id) {
    case MessageFindServerResponse: {
        FindServerResponseMessage found;
        if (readFindServerResponse(message, found))
            addAvailableServer(sender, sender, found.serverName, found.numClients, found.maxPlayers,
                               found.passwordRequired, -1, found.worldLevel);
        break;
    }
    case MessageJoinResponse:
        answerJoinResponse(sender, message);
        break;
    case MessageReadyToConnectResponse:
        answerReadyToConnectResponse(sender, message);
        break;
    case MessageConnectResponse:
        answerConnectResponse(message);
        break;
    case MessageNewWorld:
        answerNewWorld(message);
        break;
    case MessageDisconnect:
    case MessageLeaveGame: {
        uint32_t sentId = 0;
        // A message meant for another client id, such as one from an earlier join, must not end
        // this connection.
        if (!readControlMessage(message, id, sentId) || sentId != clientId)
            return;
        if (id == MessageDisconnect)
            disconnect(false, false);
        else
            leaveGame(false);
        break;
    }
    case MessageFragment:
        fragment->read(message);
        if (fragment->complete) {
            // The message is taken out and the collector emptied before the nested call, which
            // uses the same collector and may reset it itself.
            PackedData whole(fragment->data);
            fragment->reset();
            handleMessage(sender, whole);
        }
        // Returns instead of breaking, because the reset at the end would throw away the pieces
        // gathered so far.
        return;
    case MessageJoinInvite:
        showWaiting = true;
        sendJoinTo(sender);
        break;
    case MessageNotLoggedIntoMasterServer: {
        int loginId = 0;
        if (readNotLoggedIntoMasterServer(message, loginId))
            hooks->onNotLoggedIn(loginId);
        break;
    }
    case MessageServerData:
        onServerData(message, sender);
        break;
    case MessageOutOfGameServerData:
        onOutOfGameServerData(message, sender);
        break;
    default:
        break;
    }
    // Any other whole message drops a half-gathered one, so that old pieces are not joined to
    // later ones. Alive may arrive between pieces without disturbing them.
    if (id != MessageAlive)
        fragment->reset();
}

void Client::refuseServer()
{
    // The server holds a place for this client until it hears it went.
    sendControlMessage(MessageDisconnect);
    printName("CS - Disconnect", serverAddress);
    failJoin("$$NetworkMessageServerDisconnect$$");
}

bool Client::isUsableWorld(const WorldSettings& settings) const
{
    if (!gDatabase || !gDatabase->findEntry(settings.worldName)) {
        logWarning("Client: the server names no world this client has");
        return false;
    }
    // -1 means no preset and passes; -2 is refused before any lookup, and 5 passes only if the
    // database has that entry.
    if (settings.worldSizePreset != -1 &&
        (settings.worldSizePreset < 0 || !gDatabase->getEntry(settings.worldSizePreset))) {
        logWarning("Client: the server names a world size this client does not have");
        return false;
    }
    if (settings.difficulty < 0 || settings.difficulty > ProtocolMaxDifficulty) {
        logWarning("Client: the server names a difficulty out of range");
        return false;
    }
    return true;
}

bool Client::applyWorld(const WorldSettings& settings)
{
    // The check comes first, so refused settings leave the current world untouched. A true result
    // does not promise a world: with no gWorld nothing is created, and callers test it again.
    if (!isUsableWorld(settings))
        return false;
    if (gWorld)
        gWorld->ensureCreated(settings.worldSizePreset, settings.seed, settings.secondSeed,
                              settings.worldName, settings.monsterLevelOffset, settings.difficulty, 0);
    return true;
}

void Client::answerJoinResponse(const NetAddress& sender, PackedData& message)
{
    JoinResponseMessage answer;
    // The baselines lie inside this message, so the reader hands that part to the hooks. If
    // reading fails, the address and state stay as they were and a later answer can still be
    // taken.
    if (!readJoinResponse(message, answer, [this](PackedData& data) { return hooks->readBaselines(data); }))
        return;
    // After a sweep or an invite the answer may come from another port than the one first tried;
    // the rest of the handshake goes to the address that answered.
    serverAddress = sender;
    hooks->popMenu("WaitingForServer");
    hooks->popMenu("MultInternet");
    if (showWaiting)
        showNetworkMessage("$$NetworkMessageJoinedServer$$");
    // Replaces the limit handleMessage has just set, since the joining steps have a silence limit
    // of their own.
    serverTimeout = joiningSilenceSeconds;
    switch (answer.result) {
    case JoinAccepted:
        // Later Disconnect and LeaveGame messages are compared with this id.
        clientId = answer.clientId;
        enterState(Joined);
        // Without a started game the client waits in Joined until startGame goes on from there.
        if (active)
            sendReadyToConnect();
        break;
    case JoinWrongProtocol:
        failJoin("$$NetworkMessageIncorrectProtocol$$");
        break;
    case JoinWrongPassword:
        failJoin("$$NetworkMessageIncorrectPassword$$");
        break;
    case JoinServerFull:
        failJoin("$$NetworkMessageServerFull$$");
        break;
    default:
        break;
    }
}

void Client::answerReadyToConnectResponse(const NetAddress& sender, PackedData& message)
{
    WorldSettings settings;
    if (!readReadyToConnectResponse(message, settings))
        return;
    // Has to succeed before sendConnect, which records the size, seed and instance of the world
    // created here.
    if (!applyWorld(settings)) {
        refuseServer();
        return;
    }
    sendConnect(sender, false);
}

void Client::answerConnectResponse(PackedData& message)
{
    ConnectResponseMessage answer;
    if (!readConnectResponse(message, answer))
        return;
    if (!applyWorld(answer.world)) {
        refuseServer();
        return;
    }
    // With 5 levels, indexes 0 to 4 pass and 5 is refused. Without a world the count is 0 and
    // every index is refused, so past this check gWorld exists.
    const int levels = gWorld ? gWorld->getNumLevels() : 0;
    if (answer.levelIndex < 0 || answer.levelIndex >= levels) {
        logWarning("Client: the server names a level the world does not have");
        refuseServer();
        return;
    }
    lastServerFrame = answer.serverFrame;
    if (gWorld) {
        gWorld->setSecretSeed(answer.world.secretSeed);
        gWorld->setEntityLevel(-1, answer.levelIndex, true, true);
    }
    hooks->onConnectAccepted();
    currentLevel = answer.levelIndex;
    hooks->setPlayerPosition(answer.levelIndex);
    readServerCommands(answer.commands);
    gameStarted = true;
    // The frame counts as acknowledged only after the commands that came with it have been read.
    acknowledgedServerFrame = lastServerFrame;
    // The state changes before ReadyToPlay is sent, because ServerData is taken only in Connected
    // or InGame and would otherwise be turned away.
    enterState(Connected);
    sendControlMessage(MessageReadyToPlay);
    printName("CS - ReadyToPlay", serverAddress);
    hooks->popMenu("WaitingForServer");
    if (multiplayer)
        hooks->showHint("Multiplayer");
}

void Client::answerNewWorld(PackedData& message)
{
    WorldSettings settings;
    if (!readNewWorld(message, settings))
        return;
    // The state is not changed here: the connection stays and only the world is replaced. Refused
    // settings end it before anything of the old world is reset.
    if (!applyWorld(settings)) {
        refuseServer();
        return;
    }
    if (gWorld) {
        gWorld->setSecretSeed(settings.secretSeed);
        // NewWorld names no level in what is used here, so play starts at level 0, unlike after a
        // ConnectResponse.
        gWorld->setEntityLevel(-1, 0, true, true);
    }
    currentLevel = 0;
    hooks->resetForNewWorld();
    hooks->resetMiniMap();
    deleteBaselines();
}
