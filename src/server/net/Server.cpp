// The server object: start, stop, queries and the ServerConnection the
// world talks to. The handshake's answers are in ServerJoin.cpp.
#include "server/net/Server.h"

#include <cctype>
#include <cstdio>

#include "assets/LocalizationSystem.h"
#include "core/LogSystem.h"
#include "core/PackedDataObject.h"
#include "net/NetworkSystem.h"
#include "net/ProtocolSend.h"
#include "rules/GameRules.h"
#include "server/game/Covenant.h"
#include "server/game/Game.h"
#include "server/game/Player.h"
#include "shared/World.h"

Server* gServer = nullptr;

void createServer()
{
    if (!gServer)
        gServer = new Server;
}

void destroyServer()
{
    delete gServer;
    gServer = nullptr;
}

// ---- ClientData ----

ClientData::~ClientData() = default;

PackedDataObject* ClientData::getBaseline(int type, int index)
{
    if (PackedDataObject* kept = baselines.find(type, index))
        return kept;
    return gGame ? gGame->getBaseline(type) : nullptr;
}

void ClientData::storeBaseline(PackedDataObject* object, int type, int index)
{
    baselines.store(object, type, index);
}

void ClientData::deleteBaselines()
{
    baselines.clear();
}

bool ClientData::dropEntityBaselines(int index)
{
    return baselines.dropIndex(index);
}

// ---- The players' covenant stand-in ----

Covenant* StandInPlayerCovenantMaker::create()
{
    auto* covenant = new Covenant;
    covenant->playerControlled = true;
    return covenant;
}

// ---- Server ----

Server::Server()
{
    masterLink = &standInMasterLink;
    covenantMaker = &standInCovenantMaker;
}

Server::~Server()
{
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
}

void Server::startGame(int startingLevel, int difficulty, int worldDifficulty, int numCovenants,
                       int monsterStartLevel, const String& worldName, const String& persistentWorldName,
                       int setting, bool multiplayerGame, bool fakeGame)
{
    (void)persistentWorldName;
    (void)setting;
    if (!networkingStarted || multiplayer != multiplayerGame)
        startNetworking(multiplayerGame);
    createGame();
    if (!gGame)
        return;
    gGame->setConnection(this);
    gGame->fakeGame = fakeGame;
    if (!gGame->startAdventure(false, startingLevel, difficulty, worldDifficulty, numCovenants, worldName,
                               String(), monsterStartLevel, false))
        return;
    gameRunning = true;
}

bool Server::startNetworking(bool multiplayerMode)
{
    if (networkingStarted && multiplayer == multiplayerMode)
        return true;
    if (networkingStarted)
        stopNetworking();
    if (!gNetworkSystem)
        return false;
    multiplayer = multiplayerMode;
    gNetworkSystem->localMode = !multiplayer;
    gNetworkSystem->init();
    gNetworkSystem->makeLocalAddress(ownAddress, gNetworkSystem->getPort(NetworkSystem::serverPort), false,
                                     true);
    gNetworkSystem->makeLocalAddress(broadcastAddress, NetworkSystem::clientPort, true, false);
    socket.address = ownAddress;
    if (!gNetworkSystem->openSocket(socket, true, NetworkSystem::socketBufferBytes,
                                    NetworkSystem::socketBufferBytes)) {
        logError("Failed to setup networking socket!");
        return false;
    }
    gNetworkSystem->flushSocket(socket);
    networkingStarted = true;
    if (gGame && !gGame->getConnection())
        gGame->setConnection(this);
    return true;
}

void Server::stopNetworking()
{
    if (!networkingStarted)
        return;
    for (ClientData* client : clients)
        if (client)
            sendDisconnect(*client);
    if (masterLink)
        masterLink->withdrawHost();
    if (gameRunning && gGame)
        gGame->reset();
    gameRunning = false;
    deleteAllClients();
    if (gNetworkSystem)
        gNetworkSystem->closeSocket(socket, true);
    networkingStarted = false;
    multiplayer = false;
}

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
    for (ClientData* client : clients)
        if (client)
            leaveGame(*client);
    deleteAllClients();
    if (gGame)
        gGame->reset();
}

void Server::saveWorld(const String& playerName)
{
    if (gGame)
        gGame->saveWorld(playerName);
}

// ---- Queries ----

String Server::getServerName() const
{
    return serverName.isValid(false) ? serverName.getString() : String();
}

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

ClientData* Server::findClientByAddress(const NetAddress& address) const
{
    for (ClientData* client : clients)
        if (client && NetworkSystem::addressEquals(client->address, address))
            return client;
    return nullptr;
}

ClientData* Server::findClientByName(const String& name) const
{
    for (ClientData* client : clients)
        if (client && client->name.size() == name.size() && client->name.compareNoCase(name) == 0)
            return client;
    return nullptr;
}

ClientData* Server::findClientByPlayer(const Player* player) const
{
    if (!player)
        return nullptr;
    for (ClientData* client : clients)
        if (client && client->player == player)
            return client;
    return nullptr;
}

int Server::getLocalPlayerIndex() const
{
    for (ClientData* client : clients)
        if (client && isLocalSender(client->address))
            return client->player ? client->player->getEntityNumber() : -1;
    return -1;
}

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
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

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
    sendDisconnect(*client);
    removeClient(client);
    return true;
}

void Server::deleteCovenant(Covenant* covenant)
{
    if (!covenant || !gGame)
        return;
    Array<Covenant*>& table = gGame->covenants;
    if (!table.empty() && table.back() == covenant) {
        // The newest entry: its index is free again.
        table.pop_back();
        delete covenant;
        return;
    }
    // Other covenants' records are keyed by its index, which must stay
    // taken: the covenant ends in place.
    covenant->destroy(nullptr);
}

void Server::leaveGame(ClientData& client)
{
    if (client.player) {
        Player* player = client.player;
        if (gGame) {
            const String name = client.name;
            gGame->broadcastMessage(LocalizationSystem::makeKey("PlayerLeftGame", "%s", name.c_str()),
                                    Game::MessageChat, true, 0, -1, -1);
            gGame->removeEntity(player, false);
        }
        const bool shared = gGameRules && gGameRules->playersShareCovenant;
        if (client.covenant && !shared)
            deleteCovenant(client.covenant);
    }
    client.player = nullptr;
    client.covenant = nullptr;
    client.state = ClientData::Joined;
}

void Server::removeClient(ClientData* client)
{
    if (!client)
        return;
    leaveGame(*client);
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

void Server::queueCommand(ClientData& client, const String& line)
{
    SavedCommand command;
    command.command = line;
    command.frame = client.serverFrame;
    client.commands.push_back(command);
}

// ---- ServerConnection ----

void Server::sendCommandToPlayer(Player& player, const String& line)
{
    if (ClientData* client = findClientByPlayer(&player))
        queueCommand(*client, line);
}

void Server::sendCommandToAll(const String& line)
{
    for (ClientData* client : clients)
        if (client)
            queueCommand(*client, line);
}

String Server::getPlayerName(Player& player)
{
    ClientData* client = findClientByPlayer(&player);
    return client ? client->name : String();
}

void Server::playSoundAt(const String& name, int entityNumber, const Position& position, float range,
                         int value)
{
    ServerSound sound;
    sound.name = name;
    sound.entityNumber = entityNumber;
    sound.position = position;
    sound.range = range;
    sound.value = value;
    for (ClientData* client : clients)
        if (client && client->player)
            client->sounds.push_back(sound);
}

bool Server::isEntityVisible(Entity&, Entity&)
{
    // Relevance is decided by the snapshots' selection with the frames.
    return true;
}

void Server::forgetEntity(int entityNumber)
{
    for (ClientData* client : clients) {
        if (!client || !client->dropEntityBaselines(entityNumber))
            continue;
        SavedEntityToDelete entry;
        entry.entityIndex = entityNumber;
        entry.serverFrame = client->serverFrame;
        client->entitiesToDelete.push_back(entry);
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
        if (withSecretSeed)
            settings.secretSeed = gWorld->getSecretSeed();
    }
    return settings;
}
