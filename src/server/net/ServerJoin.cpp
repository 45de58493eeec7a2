// The server's answers to the handshake: a search, Join, ReadyToConnect,
// Connect and ReadyToPlay, and relayed joins. The receive dispatch, leaving,
// disconnecting and time-outs are in ServerFrames.cpp.
#include <cstdio>

#include "core/LogSystem.h"
#include "core/Profiler.h"
#include "core/RandomGenerator.h"
#include "net/NetworkSystem.h"
#include "net/ProtocolReader.h"
#include "net/ProtocolSend.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/net/Server.h"
#include "shared/World.h"

namespace {

// Flag bits of a player in the menus' demonstration game.
const unsigned demonstrationPlayerFlags = EntityFlagHideModel | EntityFlagNoDamage | EntityFlagSpectator;

void printName(const String& name, const NetAddress& address)
{
    if (gNetworkSystem)
        gNetworkSystem->printMessageName(name, address);
}

String formatted(const char* format, int a, int b = 0)
{
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The Connect records: the covenant's (when the join made one that reads
// its own) and the character's, read into the objects the join made.
class ConnectRecords : public ConnectRecordReader {
  public:
    ConnectRecords(PlayerCovenantMaker& maker, Covenant* covenant, Player& player)
        : maker(maker), covenant(covenant), player(player)
    {
    }
    bool readCovenant(PackedData& data) override { return !covenant || maker.readRecord(*covenant, data); }
    bool readCharacter(PackedData& data) override { return player.readJoinRecord(data); }

  private:
    PlayerCovenantMaker& maker;
    Covenant* covenant;
    Player& player;
};

} // namespace

// ---- Search ----

void Server::answerFindServer(const NetAddress& sender, PackedData& message)
{
    FindServerMessage query;
    if (!readFindServer(message, query) || query.queryWord != FindServerQueryWord)
        return;
    if (gGame && gGame->getWorldState().fakeGame)
        return;
    FindServerResponseMessage answer;
    answer.serverName = getServerName();
    answer.numClients = getNumClients();
    answer.maxPlayers = getMaxPlayers();
    answer.passwordRequired = hasPassword();
    answer.worldLevel = gameRunning && gWorld ? gWorld->getLevelMonsterLevel(0) : -1;
    PackedData reply;
    writeFindServerResponse(reply, answer);
    float keepAlive = 0.0f;
    sendProtocolMessage(socket, sender, reply, 0, keepAlive);
    printName("SS - FindServerResponse", sender);
}

// ---- Join ----

void Server::sendRefusal(const NetAddress& to, int result)
{
    PackedData reply;
    JoinResponseMessage answer;
    answer.result = result;
    writeJoinResponse(reply, answer, nullptr);
    if (gNetworkSystem)
        gNetworkSystem->send(socket, to, reply);
    printName("SS - JoinResponseError", to);
}

void Server::answerJoin(const NetAddress& sender, PackedData& message)
{
    printName("SR - Join", sender);
    // The protocol word decides how the rest reads.
    PackedData peek(message);
    const int word = peek.readInt(32);
    if (peek.hasFailed())
        return;
    if (word != ProtocolWord) {
        sendRefusal(sender, JoinWrongProtocol);
        return;
    }
    ClientData* client = findClientByAddress(sender);
    if (!client) {
        JoinMessage join;
        if (!readJoin(message, join))
            return;
        // The name reaches every client's list and the chat: no line breaks
        // or other control characters, and a bounded length.
        if (!isAcceptableJoinName(join.playerName)) {
            logWarning("Server: a Join with an unusable player name was dropped");
            return;
        }
        int result = JoinAccepted;
        if (getNumClients() >= getMaxPlayers()) {
            result = JoinServerFull;
            if (masterLink)
                masterLink->onJoinRefusedForRoom();
        }
        if (!isLocalSender(sender) && hasPassword() && join.password != serverPassword.getString())
            result = JoinWrongPassword;
        if (result != JoinAccepted) {
            sendRefusal(sender, result);
            return;
        }
        client = new ClientData;
        client->address = sender;
        client->timeout = clientTimeout;
        client->keepAliveTimer = 10.0f;
        client->state = ClientData::Joined;
        client->name = makeUniqueName(join.playerName);
        client->dataRate = join.dataRate;
        client->lowBandwidth = join.lowBandwidth;
        client->clientId = randomNext(0);
        bool placed = false;
        for (ClientData*& slot : clients)
            if (!slot) {
                slot = client;
                placed = true;
                break;
            }
        if (!placed)
            clients.push_back(client);
    }
    JoinResponseMessage answer;
    answer.result = JoinAccepted;
    answer.clientId = client->clientId;
    PackedData reply;
    writeJoinResponse(reply, answer, [](PackedData& data) {
        if (gGame)
            gGame->getBaselines().writeBaselines(data);
    });
    sendToClient(*client, reply);
    printName("SS - JoinResponse", sender);
    client->setNextSendTime(static_cast<int>(reply.getSize()), getMaxDataRate());
}

// ---- ReadyToConnect ----

void Server::answerReadyToConnect(ClientData& client)
{
    client.deleteBaselines();
    client.state = ClientData::ReadyToConnect;
    PackedData reply;
    writeReadyToConnectResponse(reply, currentWorldSettings(false));
    sendToClient(client, reply);
    printName("SS - ReadyToConnectResponse", client.address);
}

// ---- Connect ----

void Server::dropNewPlayer(ClientData& client, Player* player, Covenant* covenant, bool newCovenant)
{
    if (player && gGame && player->getEntityNumber() != -1)
        entityTable()->removeEntity(player, true);
    else
        delete player;
    if (newCovenant)
        deleteCovenant(covenant);
    client.player = nullptr;
    client.covenant = nullptr;
}

void Server::answerConnect(ClientData& client, PackedData& message)
{
    if (!gGame)
        return;
    if (client.state == ClientData::ConnectAnswered) {
        if (client.keptMessageId == MessageConnectResponse) {
            // The same answer under the same piece number, so pieces of the
            // first sending still fit together with these.
            if (client.keptFragmentNumber != -1)
                NetworkSystem::setFragmentNumberToReuse(client.keptFragmentNumber);
            sendToClient(client, client.keptMessage);
            printName(formatted("SS - ConnectResponse (%d - %d)", client.keptMessage.getSize(),
                                client.keptFragmentNumber),
                      client.address);
            return;
        }
        if (client.player) {
            sendConnectResponse(client, true);
            return;
        }
    }

    Covenant* covenant = nullptr;
    bool newCovenant = false;
    const bool usingCovenants = gGameRules && gGameRules->usingCovenants;
    const bool shared = gGameRules && gGameRules->playersShareCovenant;
    const bool loadedTreaties = gGame->getCovenants().getStoredRelations().pending;
    if (usingCovenants) {
        if (shared)
            covenant = playerRoster()->getPlayerCovenant();
        if (!covenant && covenantMaker) {
            covenant = covenantMaker->create();
            newCovenant = covenant != nullptr;
            if (covenant) {
                gGame->getCovenants().addCovenant(covenant);
                covenant->setDefinition("RacePlayer");
            }
        }
    }

    auto* player = new Player;
    if (entityTable()->addEntity(player) == -1) {
        logWarning("Server: the entity table is full; " + client.name + " waits");
        delete player;
        if (newCovenant)
            deleteCovenant(covenant);
        return;
    }
    client.player = player;
    client.covenant = covenant;
    if (covenant) {
        player->setCovenant(covenant);
        player->setCovenantIndex(covenant->covenantIndex);
        if (auto* own = dynamic_cast<PlayerCovenant*>(covenant))
            own->setHero(player);
    }
    const Position start = gGame->getWorldServices().getStartPosition();
    if (gWorld)
        gWorld->setEntityLevel(player->getEntityNumber(), start.level, true, true);
    // Through the warp, so the client is told where its ship stands and the
    // server ignores the place it reports until it confirms.
    player->warp(start, true);

    // A new covenant builds its town even when shared; it then reads no record.
    ConnectRecords records(*covenantMaker, newCovenant ? covenant : nullptr, *player);
    if (!readConnect(message, records)) {
        // Without an answer the client would send Connect forever.
        logWarning("Server: the records of " + client.name + " were refused; the join ends");
        dropNewPlayer(client, player, covenant, newCovenant);
        sendDisconnect(client);
        removeClient(&client);
        return;
    }
    // The spot is judged against what stands there once play begins: the
    // town the records built (its lifestone on the start itself) and the
    // objects of the blocks around, made now rather than at the next step
    // so that none appears over the ship. A ship left inside one would be
    // moved off its saved spot when the game is resumed. The spot must
    // hold the whole ship, as its client tests it: a ship merely touching
    // an object would be stepped off it by its own client.
    if (gGame->getWorldState().updateSwitches.spawning)
        gGame->spawnAround(player->getPosition(), false);
    if (!gGame->getEntityTable().isPositionRoomy(player->getPosition(), player, CollisionMaskTeleport)) {
        Position room = player->getPosition();
        const int rings = gGameRules ? gGameRules->levelTileWidth : 0;
        gGame->getEntityTable().findRoomyPosition(player->getPosition(), rings, room, player,
                                                  CollisionMaskTeleport);
        player->warp(room, true);
    }
    if (newCovenant && !loadedTreaties)
        gGame->getCovenantRelations().introduceCovenant(covenant);
    gGame->onPlayerJoined(player);
    if (gGame->getWorldState().fakeGame)
        player->setFlag(demonstrationPlayerFlags, true);
    if (covenant) {
        covenant->recalculateStats();
        // The joined covenant's relics reach its crew.
        covenant->recalculateCrewStats(nullptr);
    }
    client.sounds.clear();
    const Position at = player->getPosition();
    logPrint(formatString("Server: %s is in the game at level %d, position (%.1f, %.1f)\n", client.name.c_str(),
                          at.level, at.x, at.y));
    sendConnectResponse(client, false);
}

void Server::sendConnectResponse(ClientData& client, bool repeated)
{
    if (!repeated)
        for (size_t n = 0; n < handleNames.size(); ++n)
            if (!handleNames[n].empty())
                queueCommand(client, makeHandleLine(static_cast<int>(n), handleNames[n]));
    ConnectResponseMessage answer;
    answer.serverFrame = client.serverFrame;
    answer.levelIndex = client.player ? client.player->getPosition().level : 0;
    answer.world = currentWorldSettings(true);
    answer.commands = client.commands;
    PackedData reply;
    writeConnectResponse(reply, answer);
    client.keptMessage = reply;
    client.keptMessageId = MessageConnectResponse;
    const bool inPieces = gNetworkSystem && gNetworkSystem->needsFragmenting(client.address, reply);
    const int fragmentNumber = inPieces ? NetworkSystem::getFragmentNumber() : -1;
    sendToClient(client, reply);
    printName(formatted("SS - ConnectResponse (%d)", reply.getSize()), client.address);
    ++client.serverFrame;
    client.state = ClientData::ConnectAnswered;
    client.keptFragmentNumber = fragmentNumber;
}

// ---- ReadyToPlay ----

void Server::answerReadyToPlay(ClientData& client)
{
    if (client.state == ClientData::InGame)
        return;
    client.state = ClientData::InGame;
    client.keptMessage.clear();
    client.keptMessageId = NoMessageId;
}

// ---- Relayed join ----

void Server::answerAssistedJoin(const NetAddress& sender, PackedData& message)
{
    Array<char> body;
    if (!readAssistedJoin(message, body))
        return;
    NetAddress joining;
    if (!masterLink || !masterLink->decryptAssistedJoin(sender, body, joining)) {
        logPrint("Server: a relayed join could not be read");
        return;
    }
    PackedData invite;
    writeJoinInvite(invite);
    if (gNetworkSystem)
        gNetworkSystem->send(socket, joining, invite);
    printName("SS - JoinInvite", joining);
}
