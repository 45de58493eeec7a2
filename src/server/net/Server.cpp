// The server object: start, stop, queries and the ServerConnection the
// world talks to. The handshake's answers are in ServerJoin.cpp.
#include "server/net/Server.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core/LogSystem.h"
#include "core/PackedDataObject.h"
#include "net/MasterServerClient.h"
#include "net/NetworkSystem.h"
#include "net/ProtocolSend.h"
#include "platform/AdventureSettings.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "shared/World.h"

// Owned by createServer and destroyServer and null outside that span.
Server* gServer = nullptr;

void createServer()
{
    if (!gServer)
        gServer = new Server;
}

// The pointer is cleared only after the destructor has run, so code called during destruction
// still sees the server. Calling it without a server does nothing.
void destroyServer()
{
    delete gServer;
    gServer = nullptr;
}

// ---- ClientData ----

ClientData::ClientData() : relayAllowance(Server::relayBurst) {}

ClientData::~ClientData() = default;

// Looks for the client's own record first and falls back to the game's common baseline for the
// type. The result is null when there is no game either.
PackedDataObject* ClientData::getBaseline(int type, int index)
{
    PackedDataObject* kept = type == ProtocolClientInputObject ? inputBaselines.find(type, index)
                                                               : snapshotBaselines.find(type, index);
    if (kept)
        return kept;
    return gGame ? gGame->getBaseline(type) : nullptr;
}

// Must split the types in the same way as getBaseline, or a stored record would be looked for in
// the wrong set.
void ClientData::storeBaseline(PackedDataObject* object, int type, int index)
{
    if (type == ProtocolClientInputObject)
        inputBaselines.store(object, type, index);
    else
        snapshotBaselines.store(object, type, index);
}

void ClientData::deleteBaselines()
{
    inputBaselines.clear();
    snapshotBaselines.clear();
    sentEntities.clear();
}

// Returns the frame that the next snapshot's deltas can build on, or -1 when the records of the
// confirmed frame cannot be used.
int ClientData::beginSnapshotRecords()
{
    return snapshotBaselines.begin(acknowledgedServerFrame) ? acknowledgedServerFrame : -1;
}

// Files the records under the frame being sent, the number the client later confirms and
// beginSnapshotRecords then asks for.
void ClientData::keepSnapshotRecords()
{
    snapshotBaselines.commit(serverFrame);
}

bool ClientData::holdsEntityBaselines(int index) const
{
    return snapshotBaselines.holdsIndex(index);
}

// Replaces the contents of out. The records also hold types that are not entities, so only the
// inclusive range of entity kinds is passed on.
void ClientData::getEntityBaselines(Array<SnapshotEntity>& out) const
{
    out.clear();
    snapshotBaselines.forEach([&out](int type, int index) {
        if (type >= ProtocolFirstEntityKind && type <= ProtocolLastEntityKind)
            out.push_back(SnapshotEntity{index, type});
    });
}

void ClientData::dropBaseline(int type, int index)
{
    snapshotBaselines.drop(type, index);
}

// Releases what was kept for resending up to frame n. With n at 10, commands and deletions of
// frames 9 and 10 go and those of frame 11 stay queued.
void ClientData::acknowledge(int n)
{
    // Confirmations only move on; a late one must not pick an older set of
    // records than the client may have dropped.
    if (n < acknowledgedServerFrame)
        return;
    acknowledgedServerFrame = n;
    auto confirmed = [n](const auto& queued) { return queued.frame <= n; };
    commands.erase(std::remove_if(commands.begin(), commands.end(), confirmed), commands.end());
    entitiesToDelete.erase(std::remove_if(entitiesToDelete.begin(), entitiesToDelete.end(),
                                          [n](const SavedEntityToDelete& queued) { return queued.serverFrame <= n; }),
                           entitiesToDelete.end());
    // Rebuilt from what is left, so that a bit is set exactly when its index has an entry in the
    // list. queueEntityDeletion relies on that.
    queuedDeletions.reset();
    for (const SavedEntityToDelete& queued : entitiesToDelete)
        queuedDeletions.set(static_cast<size_t>(queued.entityIndex));
    // The kept server data has served its purpose once the client confirms a snapshot that came
    // after it. The test for -1 is needed because -1 would pass the comparison with n.
    if (firstSnapshotNumber != -1 && firstSnapshotNumber <= n && keptMessageId == MessageServerData) {
        keptMessage.clear();
        keptMessageId = NoMessageId;
    }
}

// Turns the size of a message into the wait before the next one. At 10000 bytes a second, 972
// bytes plus 28 of overhead take 1000 / 10000 = 0.1 seconds.
void ClientData::setNextSendTime(int bytes, int maxRate)
{
    // Datagram overhead of one message.
    const int overheadBytes = 28;
    // Until the client has confirmed a few snapshots it gets no more.
    const int startRate = 5000;
    const int lastStartFrame = 4;
    int rate = dataRate;
    if (rate > maxRate)
        rate = maxRate;
    // Applied after the server's maximum, so a maximum set below 1000 still results in 1000, and a
    // client asking for zero cannot cause a division by zero.
    rate = std::clamp(rate, 1000, 100000);
    // Up to confirmed frame 4 the 1000 bytes of the example above take 0.2 seconds instead of 0.1.
    if (acknowledgedServerFrame <= lastStartFrame && rate > startRate)
        rate = startRate;
    sendTimer = static_cast<float>(bytes + overheadBytes) / static_cast<float>(rate);
    const float shortest = 0.05f;
    // The local client gets the shortest wait whatever the size; for the others it is a lower
    // bound.
    if (isLocal() || sendTimer < shortest)
        sendTimer = shortest;
}

// Tells whether the entity was listed, which forgetEntity uses to decide whether the client must
// hear of the deletion.
bool ClientData::forgetSentEntity(int index)
{
    const auto before = sentEntities.size();
    sentEntities.erase(std::remove_if(sentEntities.begin(), sentEntities.end(),
                                      [index](const SnapshotEntity& sent) { return sent.index == index; }),
                       sentEntities.end());
    return sentEntities.size() != before;
}

// Keeps at most one entry for an index, stamped with the newest frame that needs it. acknowledge
// removes the entry once that frame is confirmed.
void ClientData::queueEntityDeletion(int index)
{
    // The snapshot names no index outside the table.
    if (index < 0 || index >= ProtocolMaxEntityDeletions)
        return;
    if (queuedDeletions.test(static_cast<size_t>(index))) {
        // Told until it confirms the newest frame, as two entries would be.
        for (auto it = entitiesToDelete.rbegin(); it != entitiesToDelete.rend(); ++it)
            if (it->entityIndex == index) {
                // Moving the stamp forward keeps the entry from being released by a confirmation
                // of the earlier frame.
                it->serverFrame = std::max(it->serverFrame, serverFrame);
                return;
            }
    }
    if (static_cast<int>(entitiesToDelete.size()) >= Server::maxQueuedDeletions) {
        // A deletion that cannot be queued would leave the client with an entity that no longer
        // exists, so the client is marked instead of the loss being ignored.
        overflowed = true;
        return;
    }
    SavedEntityToDelete entry;
    entry.entityIndex = index;
    entry.serverFrame = serverFrame;
    entitiesToDelete.push_back(entry);
    queuedDeletions.set(static_cast<size_t>(index));
}

// ---- The players' covenant ----

Covenant* JoinPlayerCovenantMaker::create()
{
    return new PlayerCovenant;
}

// Fails for a covenant that is not a PlayerCovenant as well as for data that cannot be read.
bool JoinPlayerCovenantMaker::readRecord(Covenant& covenant, PackedData& data)
{
    auto* own = dynamic_cast<PlayerCovenant*>(&covenant);
    return own && own->readCharacterCovenant(data);
}

// ---- The master-server client ----

void MasterServerClientLink::onJoinRefusedForRoom()
{
    if (gMasterServerClient)
        gMasterServerClient->noteServerFull();
}

void MasterServerClientLink::withdrawHost()
{
    if (gMasterServerClient)
        gMasterServerClient->stopHosting();
}

// Copies the raw bytes into a packed record and rewinds it, because the master-server client reads
// from the current position. Without such a client the join is not accepted.
bool MasterServerClientLink::decryptAssistedJoin(const NetAddress& sender, const Array<char>& body, NetAddress& out)
{
    if (!gMasterServerClient)
        return false;
    PackedData rest;
    rest.bitMode = true;
    for (char byte : body)
        rest.push_back(byte);
    rest.resetPosition();
    return gMasterServerClient->onAssistedJoin(sender, rest, out);
}

void MasterServerClientLink::onNotLoggedIn(const NetAddress& sender, int loginId)
{
    // The notice counts only when it comes from the master server's own address; from elsewhere it
    // is ignored.
    if (gMasterServerClient && gMasterServerClient->isMasterAddress(sender))
        gMasterServerClient->onNotLoggedIn(loginId);
}

// ---- Server ----

Server::Server()
{
    // Both point at members of this object, so they live as long as the server and are not deleted
    // separately.
    masterLink = &ownMasterLink;
    covenantMaker = &joinCovenantMaker;
}

// The disconnects in stopNetworking need the clients and the socket, so it comes first. It returns
// at once if networking never started, which is why the socket and the clients are dealt with
// again here. The game's connection is cleared last so that it does not point at a deleted server.
Server::~Server()
{
    if (commandTarget == this)
        commandTarget = nullptr;
    stopNetworking();
    if (gNetworkSystem)
        gNetworkSystem->closeSocket(socket, true);
    deleteAllClients();
    if (gGame && gGame->getConnection() == this)
        gGame->setConnection(nullptr);
}

void Server::registerCommands()
{
    paused.setup("paused", "0");
    pausedAuto.setup("pausedAuto", "0");
    maxDataRate.setup("n_serverMaxDataRate", "10000");
    serverName.setup("ServerName", "");
    serverPassword.setup("ServerPassword", "");
    // A password never reaches a log, the console or a configuration echo.
    serverPassword.setSecret(true);
    maxPlayers.setup("ServerMaxPlayers", "4");
    registerConsoleCommands();
    // Every snapshot's player list is a delta against this record.
    Baselines::registerBaselineRecorder(ProtocolPlayerListObject, [](PackedData& data) {
        // Asks for the current server at each call instead of capturing this one, so the recorder
        // stays usable after the server is destroyed and then writes an empty list.
        if (gServer)
            gServer->writePlayerList(data, nullptr);
        else
            ::writePlayerList(data, PlayerList());
    });
}

// Brings up networking, the game and then the adventure. gameRunning is set only when the
// adventure has started, so an early return leaves it as it was.
void Server::startGame(const AdventureSettings& settings)
{
    if (!networkingStarted || multiplayer != settings.multiplayer)
        startNetworking(settings.multiplayer);
    createGame();
    if (!gGame)
        return;
    // Set before the adventure starts, because the world may already have something to send while
    // it is being set up.
    gGame->setConnection(this);
    gGame->getWorldState().fakeGame = settings.openingScreen;
    if (!gGame->startAdventure(settings))
        return;
    gameRunning = true;
    const uint32_t seed = gWorld ? gWorld->getSeed() : 0;
    if (settings.loadSaved)
        logPrint(formatString("Server: the saved world of %s goes on (seed %u)\n",
                              settings.playerName.c_str(), seed));
    else if (!settings.openingScreen)
        logPrint(formatString("Server: a new adventure in %s (seed %u)\n", settings.worldName.c_str(), seed));
}

// Asking for the mode already running is a cheap success. Changing the mode goes through
// stopNetworking, which also resets a running game and deletes the clients.
bool Server::startNetworking(bool multiplayerMode)
{
    if (networkingStarted && multiplayer == multiplayerMode)
        return true;
    if (networkingStarted)
        stopNetworking();
    if (!gNetworkSystem)
        return false;
    multiplayer = multiplayerMode;
    // Set before init and before the addresses are made, so that both run in the chosen mode.
    gNetworkSystem->localMode = !multiplayer;
    gNetworkSystem->init();
    gNetworkSystem->makeLocalAddress(ownAddress, gNetworkSystem->getPort(NetworkSystem::serverPort), false,
                                     true);
    gNetworkSystem->makeLocalAddress(broadcastAddress, NetworkSystem::clientPort, true, false);
    socket.address = ownAddress;
    if (!gNetworkSystem->openSocket(socket, true, NetworkSystem::socketBufferBytes,
                                    NetworkSystem::socketBufferBytes)) {
        // networkingStarted is still false here, so a later call tries again from the beginning.
        logError("Failed to setup networking socket!\n");
        return false;
    }
    gNetworkSystem->flushSocket(socket);
    networkingStarted = true;
    // Takes over a game that has no connection yet, but does not push out one that is already set.
    if (gGame && !gGame->getConnection())
        gGame->setConnection(this);
    return true;
}

// Tells the clients first, while their records and the socket still exist. After that the master
// server is told, the game reset and the socket closed. A second call does nothing.
void Server::stopNetworking()
{
    if (!networkingStarted)
        return;
    for (ClientData* client : clients)
        if (client)
            sendDisconnect(*client);
    if (masterLink)
        masterLink->withdrawHost();
    // Has to come before gameRunning is cleared, since that flag decides whether there is a game
    // to reset.
    if (gameRunning && gGame)
        gGame->reset();
    gameRunning = false;
    deleteAllClients();
    if (gNetworkSystem)
        gNetworkSystem->closeSocket(socket, true);
    networkingStarted = false;
    multiplayer = false;
}

// Ends the game but leaves the socket open and networkingStarted set, so another game can start
// without setting up the network again. The step counters return to their starting values for it.
void Server::shutdownGame()
{
    gameRunning = false;
    stepCount = 0;
    simulatedTime = 0;
    simulatedSeconds = 0.0f;
    stepBudget = 0;
    accumulatedTime = 0;
    stepLengthMs = stepLength;
    if (multiplayer)
        for (ClientData* client : clients)
            if (client)
                sendDisconnect(*client);
    // deleteAllClients only frees the client records. Without this pass the players would not be
    // taken out of the game or their covenants ended, and it needs the game, so the reset comes
    // last.
    for (ClientData* client : clients)
        if (client)
            leaveGame(*client);
    deleteAllClients();
    // What the own client sent to the game that ended (a join still on its
    // way) would be read by the next game as its own.
    if (networkingStarted && gNetworkSystem)
        gNetworkSystem->dropQueuedFor(ownAddress);
    if (gGame)
        gGame->reset();
}

void Server::saveWorld(const String& playerName)
{
    if (!gGame || !gGame->getWorldSave().saveWorld(playerName))
        return;
    const Player* host = gGame->getGameOutcome().getHostPlayer();
    // The level in the log belongs to this position, not to the character's experience. Without a
    // host a default position is logged.
    const Position at = host ? host->getPosition() : Position();
    logPrint(formatString("Server: the world of %s saved, the host at level %d, position (%.1f, %.1f)\n",
                          playerName.c_str(), at.level, at.x, at.y));
}

// ---- Queries ----

String Server::getServerName() const
{
    const String name = serverName.isValid(false) ? serverName.getString() : String();
    if (!name.empty())
        return name;
    // Unnamed, the game goes by its host's captain: a row of the local list
    // without a name could not be told from another.
    const ClientData* host = findClientByPlayer(gGame ? gGame->getGameOutcome().getHostPlayer() : nullptr);
    return host ? host->name : String();
}

// A setting below 1 is corrected in the variable itself, so whoever reads it next sees the value
// in force. Before the variable is registered the answer is 4, the same as its default.
int Server::getMaxPlayers()
{
    if (!maxPlayers.isValid(false))
        return 4;
    int value = maxPlayers.getInt();
    if (value < 1) {
        maxPlayers.setInt(1);
        value = 1;
    }
    return value;
}

// Counts occupied slots only. removeClient leaves empty ones behind, so this can be lower than the
// number of slots.
int Server::getNumClients() const
{
    int count = 0;
    for (ClientData* client : clients)
        if (client)
            ++count;
    return count;
}

bool Server::hasPassword() const
{
    return serverPassword.isValid(false) && !serverPassword.getString().empty();
}

int Server::getMaxDataRate() const
{
    return maxDataRate.isValid(false) ? maxDataRate.getInt() : 10000;
}

ClientData* Server::findClientByAddress(const NetAddress& address) const
{
    for (ClientData* client : clients)
        if (client && NetworkSystem::addressEquals(client->address, address))
            return client;
    return nullptr;
}

// Ignores upper and lower case, so two names that differ only in case count as the same one in
// makeUniqueName and in kick.
ClientData* Server::findClientByName(const String& name) const
{
    for (ClientData* client : clients)
        if (client && client->name.size() == name.size() && client->name.compareNoCase(name) == 0)
            return client;
    return nullptr;
}

ClientData* Server::findClientByPlayer(const Player* player) const
{
    // Needed because a client that has no player holds null here and would otherwise match.
    if (!player)
        return nullptr;
    for (ClientData* client : clients)
        if (client && client->player == player)
            return client;
    return nullptr;
}

// Gives -1 both when there is no local client and when it has no player yet.
int Server::getLocalPlayerIndex() const
{
    for (ClientData* client : clients)
        if (client && isLocalSender(client->address))
            return client->player ? client->player->getEntityNumber() : -1;
    return -1;
}

// Null means either a slot out of range or one whose client has left, so callers walking the slots
// have to check each result.
ClientData* Server::getClient(int slot) const
{
    return slot >= 0 && slot < getNumClientSlots() ? clients[static_cast<size_t>(slot)] : nullptr;
}

bool Server::isLocalSender(const NetAddress& address)
{
    return address.family == NetFamilyInProcess;
}

// ---- Names ----

bool Server::isAcceptableJoinName(const String& name)
{
    if (name.empty() || static_cast<int>(name.size()) > maxJoinNameLength)
        return false;
    for (char c : name) {
        // Where char is signed, bytes from 0x80 up are negative and would fall under the limit of
        // 0x20. The cast lets letters beyond ASCII through while control characters and 0x7f are
        // refused.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

// Appends the first free number from 2 to 99: if "Captain" and "Captain2" are taken, the result is
// "Captain3". When all of them are taken, the name comes back unchanged.
String Server::makeUniqueName(const String& name) const
{
    if (!findClientByName(name))
        return name;
    for (int n = 2; n <= 99; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%d", n);
        const String candidate = name + suffix;
        if (!findClientByName(candidate))
            return candidate;
    }
    return name;
}

// ---- Clients ----

void Server::sendDisconnect(ClientData& client)
{
    PackedData message;
    writeControlMessage(message, MessageDisconnect, client.clientId);
    sendToClient(client, message);
    if (gNetworkSystem)
        gNetworkSystem->printMessageName("SS - Disconnect", client.address);
}

bool Server::kick(const String& name)
{
    ClientData* client = findClientByName(name);
    if (!client || isLocalSender(client->address))
        return false;
    // Goes out before the removal, which deletes the record holding the address.
    sendDisconnect(*client);
    removeClient(client);
    return true;
}

void Server::deleteCovenant(Covenant* covenant)
{
    if (!covenant || !gGame)
        return;
    // The newest entry: its index is free again.
    if (gGame->getCovenants().destroyIfNewest(covenant))
        return;
    // Other covenants' records are keyed by its index, which must stay
    // taken: the covenant ends in place.
    covenant->destroy(nullptr);
}

// Takes the player out of the world but keeps the client, which falls back to Joined. A client
// without a player just has its fields reset.
void Server::leaveGame(ClientData& client)
{
    if (client.player) {
        Player* player = client.player;
        if (gGame) {
            // The world's consequences (its stashes go) and the announcement.
            gGame->onPlayerLeft(player);
            entityTable()->removeEntity(player, false);
        }
        // A shared covenant still belongs to the remaining players, so only a covenant of one's
        // own ends with its player.
        const bool shared = gGameRules && gGameRules->playersShareCovenant;
        if (client.covenant && !shared)
            deleteCovenant(client.covenant);
    }
    client.player = nullptr;
    client.covenant = nullptr;
    client.state = ClientData::Joined;
}

// Takes the client out of the game and deletes it, so the pointer must not be used afterwards.
void Server::removeClient(ClientData* client)
{
    if (!client)
        return;
    leaveGame(*client);
    // Otherwise the next line sent would be charged to a deleted client.
    if (relaySender == client)
        relaySender = nullptr;
    // The slot is emptied, not erased, so the other clients keep their slot numbers and a loop
    // over the list is not upset.
    for (ClientData*& slot : clients)
        if (slot == client)
            slot = nullptr;
    delete client;
}

void Server::deleteAllClients()
{
    for (ClientData*& slot : clients) {
        delete slot;
        slot = nullptr;
    }
    clients.clear();
}

bool Server::sendToClient(ClientData& client, const PackedData& message)
{
    return sendProtocolMessage(socket, client.address, message, client.clientId, client.keepAliveTimer);
}

// Stamps the line with the current frame; it stays queued until acknowledge sees that frame or a
// later one confirmed. When the queue is full, the line is lost and the client is marked as
// overflowed.
void Server::queueCommand(ClientData& client, const String& line)
{
    if (static_cast<int>(client.commands.size()) >= maxQueuedCommands) {
        client.overflowed = true;
        return;
    }
    SavedCommand command;
    command.command = line;
    command.frame = client.serverFrame;
    client.commands.push_back(command);
}

// ---- Relaying a client's lines to the others ----

void Server::beginRelayedLine(ClientData& sender)
{
    relaySender = &sender;
    relayVerdicts.clear();
    for (ClientData* client : clients)
        if (client)
            client->relayDepth = 0;
}

// Charges the sender once per message, not once per recipient. The first recipient to reach a
// given depth decides and pays; the others reuse that verdict. One message to three recipients
// costs 1, and a second message to the same three costs 1 more. relaySender must be set.
bool Server::admitRelayed(ClientData& recipient)
{
    const auto depth = static_cast<size_t>(recipient.relayDepth++);
    if (depth >= relayVerdicts.size()) {
        ClientData& sender = *relaySender;
        const bool admitted = sender.relayAllowance >= 1.0f;
        if (admitted)
            sender.relayAllowance -= 1.0f;
        else
            refuseRelayed(sender);
        // Stored at the index equal to depth, so that recipients reaching the same depth later
        // find the same answer and all of them hear the message or none does.
        relayVerdicts.push_back(admitted);
    }
    return relayVerdicts[depth];
}

// Raises the flood score at each refusal but tells the sender only while toldRelayRefused is
// unset. The notice is queued directly, so it costs no allowance. Passing the limit only marks the
// client as flooding.
void Server::refuseRelayed(ClientData& sender)
{
    sender.relayFloodScore += 1.0f;
    if (!sender.toldRelayRefused) {
        sender.toldRelayRefused = true;
        logWarning("Server: " + sender.name + " sends more than the others may hear; its lines are refused");
        queueCommand(sender, WorldNews::makeMessageLine("Too many messages: wait a moment before sending more.",
                                                   WorldNews::MessageRefused, false, 0, -1, -1));
    }
    // The host's own client is never removed from its server.
    if (sender.relayFloodScore > relayFloodLimit && !sender.isLocal())
        sender.flooding = true;
}

void Server::relayCommand(ClientData& recipient, const String& line)
{
    // Relayed lines have a limit of their own, and a line over it is dropped without marking the
    // recipient as overflowed. Only the first drop is logged, to keep the log short.
    if (static_cast<int>(recipient.commands.size()) >= maxRelayedCommands) {
        if (recipient.droppedRelays++ == 0)
            logWarning("Server: " + recipient.name + " does not take the others' lines fast enough; some are dropped");
        return;
    }
    queueCommand(recipient, line);
}

// ---- ServerConnection ----

void Server::sendCommandToPlayer(Player& player, const String& line)
{
    ClientData* client = findClientByPlayer(&player);
    if (!client)
        return;
    // Lines that go back to the sender itself, such as answers to its own command, skip the
    // allowance.
    if (relaySender && client != relaySender) {
        if (admitRelayed(*client))
            relayCommand(*client, line);
        return;
    }
    queueCommand(*client, line);
}

void Server::sendCommandToAll(const String& line)
{
    // Nobody is being relayed, so this is the server's own message and goes to every client
    // without any charge.
    if (!relaySender) {
        for (ClientData* client : clients)
            if (client)
                queueCommand(*client, line);
        return;
    }
    ClientData* sender = relaySender;
    // These keep apart having nobody else to tell and having been refused. A sender alone on the
    // server still sees its own line.
    bool others = false;
    bool admitted = false;
    for (ClientData* client : clients) {
        if (!client || client == sender)
            continue;
        others = true;
        if (admitRelayed(*client)) {
            admitted = true;
            relayCommand(*client, line);
        }
    }
    // A refused line is not echoed to its sender either.
    if (admitted || !others)
        queueCommand(*sender, line);
}

String Server::getPlayerName(Player& player)
{
    ClientData* client = findClientByPlayer(&player);
    return client ? client->name : String();
}

void Server::playSoundAt(const String& name, int entityNumber, const Position& position, float range,
                         int value)
{
    playSound(name, entityNumber, position, range, static_cast<float>(value), false);
}

// An entity that is not a player, or a player without a client, sees nothing; otherwise the
// version taking a client decides.
bool Server::isEntityVisible(Entity& entity, Entity& player)
{
    auto* asPlayer = dynamic_cast<Player*>(&player);
    ClientData* client = asPlayer ? findClientByPlayer(asPlayer) : nullptr;
    if (!client)
        return false;
    return isEntityVisible(*client, *asPlayer, entity);
}

void Server::forgetEntity(int entityNumber)
{
    for (ClientData* client : clients) {
        if (!client)
            continue;
        // The records stay with their frames (the client holds them until it
        // reads the deletion); the next snapshot drops the index.
        const bool known = client->holdsEntityBaselines(entityNumber);
        // forgetSentEntity stands first because it must run in any case; with known in front, the
        // short circuit would skip it. Clients that never had the entity are not told.
        if (client->forgetSentEntity(entityNumber) || known)
            client->queueEntityDeletion(entityNumber);
    }
}

WorldSettings Server::currentWorldSettings(bool withSecretSeed) const
{
    WorldSettings settings;
    if (gWorld) {
        settings.worldSizePreset = gWorld->getWorldSizeEntryId();
        settings.seed = gWorld->getSeed();
        settings.secondSeed = gWorld->getInstanceNumber();
        settings.worldName = gWorld->getWorldName();
        settings.monsterLevelOffset = gWorld->getMonsterLevelOffset();
        settings.difficulty = gWorld->getDifficulty();
        // Left at its default unless asked for, so the caller decides whether the secret seed may
        // appear in the settings.
        if (withSecretSeed)
            settings.secretSeed = gWorld->getSecretSeed();
    }
    return settings;
}
