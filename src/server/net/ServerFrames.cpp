// The server's tick: time accounting, the receive dispatch with its
// acceptance table, the clients' frames and their command lines, the client
// timers, the world steps, and the server's own console commands (newWorld,
// dataRate, lowBand, kick).
//
// A network client is a stranger: its lines run only through the
// client-to-server table, the host's commands only for the in-process
// client, its reported position only when it names a real place, what it
// leaves unacknowledged is bounded (Server::maxQueued*), and what its lines
// make the server pass on to the others is limited per time (Server::relay*):
// a full queue drops the others' lines rather than lose its client.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/Profiler.h"
#include "net/NetworkSystem.h"
#include "net/ProtocolReader.h"
#include "net/ProtocolSend.h"
#include "platform/AdventureSettings.h"
#include "rules/GameEnums.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/net/Server.h"
#include "shared/World.h"

namespace {

// One frame never drains more than this; the rest waits for the next.
const int maxMessagesPerReceive = 4096;

void printName(const String& name, const NetAddress& address)
{
    if (gNetworkSystem)
        gNetworkSystem->printMessageName(name, address);
}

// The receive log line of an id; null for the ids that have none here.
const char* receiveLogLine(int id)
{
    switch (id) {
    case MessageFindServer:
        return "SR - FindServer";
    case MessageReadyToConnect:
        return "SR - ReadyToConnect";
    case MessageConnect:
        return "SR - Connect";
    case MessageDisconnect:
        return "SR - Disconnect";
    case MessageLeaveGame:
        return "SR - LeaveGame";
    case MessageOutOfGameClientData:
        return "SR - OutOfGameClientData";
    case MessageAssistedJoin:
        return "SR - AssistedJoin";
    case MessageNotLoggedIntoMasterServer:
        return "SR - NotLoggedIntoMasterServer";
    case MessageReadyToPlay:
        return "SR - ReadyToPlay";
    default:
        return nullptr; // Join logs its own line
    }
}

// A reported place the server may put a player at: a level of this world
// and finite coordinates inside it.
bool isUsablePosition(const Position& position)
{
    // The range test has to come before getLevel, so that an index outside the world is never
    // looked up. A level inside the range can still have no object, and that refuses the position
    // too.
    if (!gWorld || position.level < 0 || position.level >= gWorld->getNumLevels() ||
        !gWorld->getLevel(position.level))
        return false;
    if (!std::isfinite(position.x) || !std::isfinite(position.y))
        return false;
    // Without a level layout both limits are 0, so the single point (0, 0) passes. With one, the
    // edges belong to the level: x equal to the width is accepted.
    const float width = gLevelLayout ? gLevelLayout->getLevelWidth() : 0.0f;
    const float height = gLevelLayout ? gLevelLayout->getLevelHeight() : 0.0f;
    return position.x >= 0.0f && position.x <= width && position.y >= 0.0f && position.y <= height;
}

// A number argument of a client's line, clamped into int.
int intArgument(const String& text)
{
    // Text that does not start with a number gives 0, and "12abc" gives 12. A value too large for
    // int saturates instead of wrapping: "3000000000" becomes 2147483647.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Writes the reported values straight into the player, so the caller must have passed both
// positions through isUsablePosition first.
void applyMovement(Player& player, const ClientInput& input)
{
    player.setPosition(input.position);
    player.setPreviousPosition(input.previousPosition);
    player.velocity = input.velocity;
}

} // namespace

// ---- Time and receiving ----

void Server::receive(float elapsedMs, bool localGamePaused)
{
    if (gameRunning) {
        // Just whole milliseconds count: 16.7 gives 16. A negative, infinite or NaN time counts as
        // 0, because converting such a value to an unsigned integer is undefined.
        const uint32_t whole =
            std::isfinite(elapsedMs) && elapsedMs > 0.0f ? static_cast<uint32_t>(std::floor(elapsedMs)) : 0u;
        if (!isPaused() && !localGamePaused)
            accumulatedTime += whole;
        // The budget starts from zero at each receive, so steps that update did not run are not
        // carried over. What carries over is the remainder in accumulatedTime.
        stepBudget = 0;
        const auto step = static_cast<uint32_t>(stepLengthMs);
        // The comparison is strict, so exactly one step's worth stays banked. With 120 ms banked
        // and 50 ms steps the bank goes 120, 70, 20 and the budget becomes 100, which is two
        // steps.
        while (accumulatedTime > step) {
            accumulatedTime -= step;
            stepBudget += stepLengthMs;
        }
        // The loop has already taken the time out of the bank, so what the cap cuts off is lost
        // for good. A frame of 1000 ms from an empty bank gives a budget of 950 and leaves 50
        // banked; 250 are run and 700 dropped.
        if (stepBudget > maxStepBudget)
            stepBudget = maxStepBudget;
    }
    // Outside the gameRunning test on purpose: FindServer and Join are accepted without a running
    // game, so the socket is drained in that case as well.
    if (networkingStarted)
        receiveAll();
}

void Server::receiveAll()
{
    if (!networkingStarted || !gNetworkSystem)
        return;
    if (gProfiler)
        gProfiler->startSection(ProfileSrvSt);
    // A receive that yields an empty message still uses up one pass, so a run of them cannot hold
    // the loop past its bound.
    for (int n = 0; n < maxMessagesPerReceive && gNetworkSystem->isDataWaiting(socket); ++n) {
        PackedData message;
        NetAddress sender;
        gNetworkSystem->receive(socket, message, sender);
        if (message.getSize() > 0)
            handleMessage(sender, message);
    }
    if (gProfiler)
        gProfiler->endSection(ProfileSrvSt);
}

bool Server::isPaused() const
{
    if (!gameRunning)
        return false;
    int players = 0;
    for (ClientData* client : clients)
        if (client && client->player)
            ++players;
    // With two or more players in a multiplayer game neither pause setting has an effect, so one
    // player cannot stop the world for the others. Clients that have no player yet are not
    // counted.
    if (isMultiplayer() && players > 1)
        return false;
    // A fake game overrides the paused setting alone; pausedAuto below still pauses it.
    const bool fake = gGame && gGame->getWorldState().fakeGame;
    if (paused.isValid(false) && paused.getInt() != 0 && !fake)
        return true;
    if (pausedAuto.isValid(false) && pausedAuto.getInt() != 0)
        return true;
    return isPausedByGame();
}

// Decides from the id, the sender and the client's state before the body is unscrambled or read.
// The tests run from the widest permission to the narrowest, so an id let through early is never
// judged by state.
bool Server::isAcceptable(int id, const NetAddress& sender, const ClientData* client) const
{
    // These senders skip the whole table, the gameRunning conditions and the need for a client
    // record included. The handlers therefore have to test both for themselves.
    if ((gNetworkSystem && gNetworkSystem->localMode) || isLocalSender(sender))
        return true;
    // These may come from an address that has no client record. A fragment from such an address
    // passes here but is ignored by handleMessage, which has nowhere to gather it.
    if (id == MessageFindServer || id == MessageFragment || id == MessageAssistedJoin ||
        id == MessageNotLoggedIntoMasterServer)
        return true;
    if (!client)
        return id == MessageJoin;
    if (id == MessageDisconnect || id == MessageAlive || id == MessageOutOfGameClientData)
        return true;
    const int state = client->state;
    if (id == MessageLeaveGame)
        return state >= ClientData::ReadyToConnect;
    // Each state up to ConnectAnswered takes the next handshake message and also a repeat of the
    // one before it, so a client that missed an answer can ask again. InGame takes client frames
    // and no handshake message.
    switch (state) {
    case ClientData::Joined:
        return id == MessageJoin || (id == MessageReadyToConnect && gameRunning);
    case ClientData::ReadyToConnect:
        return gameRunning && (id == MessageConnect || id == MessageReadyToConnect);
    case ClientData::ConnectAnswered:
        return gameRunning && (id == MessageReadyToPlay || id == MessageConnect);
    case ClientData::InGame:
        return gameRunning && id == MessageClientFrame;
    default:
        return false;
    }
}

void Server::handleMessage(const NetAddress& sender, PackedData& message)
{
    ClientData* client = findClientByAddress(sender);
    // Renewed before the message is dispatched, so that ReadyToConnect can afterwards raise it to
    // the longer connectingTimeout. The client's next message sets it back to 60 seconds.
    if (client)
        client->timeout = clientTimeout;
    int id = 0;
    if (!readMessageId(message, id))
        return;
    if (!isAcceptable(id, sender, client)) {
        printName(formatString("SR - Unacceptable message %d", id), sender);
        return;
    }
    // Has to run after the id is read and before a handler reads the body. It works with the
    // client's own id, so a message from an address without a record is handed on as it came.
    if (client)
        unscrambleReceived(message, id, sender, client->clientId);
    if (const char* line = receiveLogLine(id))
        printName(line, sender);

    switch (id) {
    case MessageFindServer:
        answerFindServer(sender, message);
        break;
    case MessageJoin:
        answerJoin(sender, message);
        break;
    case MessageFragment:
        if (client)
            handleFragment(*client, sender, message);
        // Returns instead of breaking: the reset at the end of this method would throw away the
        // pieces gathered so far.
        return;
    case MessageAssistedJoin:
        answerAssistedJoin(sender, message);
        break;
    case MessageNotLoggedIntoMasterServer: {
        int loginId = 0;
        if (masterLink && readNotLoggedIntoMasterServer(message, loginId))
            masterLink->onNotLoggedIn(sender, loginId);
        break;
    }
    default:
        if (client)
            handleClientMessage(*client, id, message);
        break;
    }
    // After other accepted messages a half-gathered fragment is given up, so another whole message
    // arriving between two pieces makes the client start its long message again.
    if (id == MessageDisconnect || id == MessageLeaveGame)
        return;
    // The record may have gone with the message.
    if (ClientData* still = findClientByAddress(sender))
        still->fragment.reset();
}

void Server::handleClientMessage(ClientData& client, int id, PackedData& message)
{
    if (isControlMessage(id)) {
        uint32_t sentId = 0;
        if (!readControlMessage(message, id, sentId))
            return;
        // Leaving and disconnecting end a connection: only its own id does.
        if ((id == MessageDisconnect || id == MessageLeaveGame) && sentId != client.clientId) {
            logPrint(formatString("Server: a message %d with another client id was dropped", id));
            return;
        }
    }
    switch (id) {
    case MessageClientFrame:
        onClientFrame(client, message);
        return;
    case MessageReadyToConnect:
        // Tested again here, and for the messages below, because isAcceptable lets local senders
        // through without looking at gameRunning.
        if (!gameRunning)
            return;
        answerReadyToConnect(client);
        client.timeout = connectingTimeout;
        return;
    // What the world tells the others of a client's own join or leave counts
    // as its line to them: joining and leaving over and over is limited as
    // chat is.
    case MessageConnect:
        if (gameRunning) {
            // Opens the client's relay account for the duration of the answer. relaySender must be
            // null again right afterwards, or later lines of the server's own would be charged to
            // this client.
            beginRelayedLine(client);
            answerConnect(client, message);
            relaySender = nullptr;
        }
        return;
    case MessageReadyToPlay:
        if (gameRunning)
            answerReadyToPlay(client);
        return;
    case MessageLeaveGame:
        beginRelayedLine(client);
        leaveGame(client);
        relaySender = nullptr;
        return;
    case MessageDisconnect:
        beginRelayedLine(client);
        // The record goes here, so client must not be used after this call. handleMessage returns
        // on this id without looking at the record again.
        removeClient(&client);
        relaySender = nullptr;
        return;
    case MessageOutOfGameClientData:
        onOutOfGameClientData(client, message);
        return;
    default:
        // Accepted in some states, but nothing to do.
        return;
    }
}

void Server::handleFragment(ClientData& client, const NetAddress& sender, PackedData& message)
{
    // The piece's header: message number (16), byte offset (24).
    PackedData header(message);
    // Skips the message number to reach the offset. Reading from the separate header object leaves
    // message standing at its start for fragment.read.
    header.readInt(16);
    const int offset = header.readInt(24);
    client.fragment.read(message);
    if (client.fragment.complete) {
        // The fragment is reset before the whole message is handled, since that message may remove
        // the client and its fragment with it. The assembled message goes through handleMessage
        // from the top, so it gets its own id, acceptance test and unscrambling.
        PackedData whole(client.fragment.data);
        client.fragment.reset();
        handleMessage(sender, whole);
        return;
    }
    // The client sends its long Connect again: it did not get the answer.
    if (!header.hasFailed() && offset == 0 && client.state == ClientData::ConnectAnswered &&
        client.keptMessageId == MessageConnectResponse) {
        // Just a piece with offset 0 gets here, so the later pieces of the same resend do not each
        // ask for another answer. The body is empty because the Connect is not complete at this
        // point.
        PackedData none;
        answerConnect(client, none);
    }
}

// ---- Client frames ----

Player* Server::findPlayerEntity(const ClientData& client) const
{
    // Callers use this as the test for whether the client's player is in the world. The player is
    // dereferenced for its number, so client.player must be cleared before that object is deleted.
    if (!client.player || !gGame)
        return nullptr;
    const int number = client.player->getEntityNumber();
    if (number < 0)
        return nullptr;
    Entity* entity = gGame->getEntityTable().getEntity(number);
    // Comparing the pointers catches a player that is no longer in the table, including one whose
    // slot now holds another entity.
    return entity == client.player ? client.player : nullptr;
}

void Server::onClientFrame(ClientData& client, PackedData& message)
{
    Player* player = findPlayerEntity(client);
    // Holds the records read from this frame apart from the client's own. They are kept further
    // down, once the frame is known to be neither refused nor stale, so an old frame cannot change
    // what later frames are read against.
    PendingBaselines pending;
    ClientFrameMessage frame;
    const FrameRead read = readClientFrame(message, client.lastClientFrame, client, pending, frame);
    if (read == FrameRead::Refused)
        return;
    // A stale frame still counts as an acknowledgement; the rest of it is ignored.
    client.acknowledge(frame.acknowledgement);
    // Needs the previous lastClientFrame to compare with, so it must stay above the line that
    // advances it.
    if (gNetworkSystem)
        gNetworkSystem->checkPacketSequence(client.address, frame.clientFrame, client.lastClientFrame);
    if (read == FrameRead::Stale || !player)
        return;
    client.lastClientFrame = frame.clientFrame;

    const ClientInput& input = frame.input;
    // Both positions must be usable or neither is applied. Direction, interaction and the flags
    // below are taken from the frame either way.
    const bool usable = isUsablePosition(input.position) && isUsablePosition(input.previousPosition);
    if (!usable && !client.refusedPositionLogged) {
        logWarning(formatString("Server: %s reported a position outside the world (level %d); its movement is "
                                "ignored",
                                client.name.c_str(), input.position.level));
        client.refusedPositionLogged = true;
    }
    // Read before the command lines run, because one of them may end the warp. A position reported
    // during a warp is held back here.
    const bool relocating = player->isWarpPending();
    if (usable && !relocating)
        applyMovement(*player, input);
    player->setDirection(input.direction, false);
    player->setInteraction(input.actionType, input.targetIndex);
    player->moving = input.movedThisFrame;
    player->equipCompareFlag = input.compareItemPrice;
    pending.keep(client);

    executeClientCommands(client, player, frame.commands);
    // The lines may have removed the client's player.
    Player* still = findPlayerEntity(client);
    // Applies the held-back position if this frame's own lines ended the warp and the player is
    // still in the world. While the warp is still pending the position is dropped.
    if (still && relocating && !still->isWarpPending() && usable) {
        still->setPosition(input.position);
        still->setPreviousPosition(input.previousPosition);
    }
    // Advanced after the lines have run: executeClientCommands skips lines up to this number, so
    // advancing it earlier would skip the lines of this very frame.
    client.lastExecutedClientFrame = client.lastClientFrame;
}

void Server::onOutOfGameClientData(ClientData& client, PackedData& message)
{
    OutOfGameClientMessage frame;
    const FrameRead read = readOutOfGameClientData(message, client.lastClientFrame, frame);
    if (read == FrameRead::Refused)
        return;
    client.acknowledge(frame.acknowledgement);
    if (gNetworkSystem)
        gNetworkSystem->checkPacketSequence(client.address, frame.clientFrame, client.lastClientFrame);
    if (read == FrameRead::Stale)
        return;
    client.lastClientFrame = frame.clientFrame;
    // A client outside the world has no player entity, so the commands may be given a null player
    // here.
    executeClientCommands(client, findPlayerEntity(client), frame.commands);
    client.lastExecutedClientFrame = client.lastClientFrame;
}

void Server::executeClientCommands(ClientData& client, Player* player, const Array<SavedCommand>& commands)
{
    // Read once for the whole batch, so several lines of the same frame all run. With 40 executed
    // last, a message carrying lines of frames 39 to 42 runs those of 41 and 42.
    const int executed = client.lastExecutedClientFrame;
    // Copied because the record may be gone after a line has run; the lookup at the end of the
    // loop must not read it from client.
    const NetAddress address = client.address;
    for (const SavedCommand& line : commands) {
        if (line.frame <= executed)
            continue;
        // A flooding client's remaining lines wait for nothing: it goes at
        // the next update.
        if (client.flooding)
            return;
        beginRelayedLine(client);
        if (gGame)
            gGame->getClientCommands().executeClientCommand(line.command, &client, player);
        relaySender = nullptr;
        // A line may end the connection (kick yourself, disconnect).
        if (findClientByAddress(address) != &client)
            return;
    }
}

// ---- The tick's update ----

void Server::updateTimeouts(float elapsedSeconds)
{
    for (ClientData* client : clients) {
        if (!client)
            continue;
        client->keepAliveTimer -= elapsedSeconds;
        if (client->keepAliveTimer < 0.0f) {
            PackedData alive;
            writeControlMessage(alive, MessageAlive, client->clientId);
            sendToClient(*client, alive);
            printName("SS - Alive", client->address);
        }
        if (std::isfinite(elapsedSeconds) && elapsedSeconds > 0.0f) {
            // At 16 lines per second a tick of 0.05 s gives back 0.8 of a line. An empty allowance
            // is full again after 4 seconds, while a flood score of 1024 takes 64 seconds to
            // decay.
            const float refill = relayLinesPerSecond * elapsedSeconds;
            client->relayAllowance = std::min(relayBurst, client->relayAllowance + refill);
            client->relayFloodScore = std::max(0.0f, client->relayFloodScore - refill);
            // Cleared when the score is back at zero, not as soon as there is allowance again, so
            // a sender hovering at its limit is not told over and over.
            if (client->relayFloodScore <= 0.0f)
                client->toldRelayRefused = false;
        }
    }
    // Relies on removeClient emptying the slot and leaving the length of clients alone; shortening
    // the array here would break the iteration. The pointer is dead after each removal, hence the
    // continue statements, and the name is logged before it.
    for (ClientData* client : clients) {
        if (!client)
            continue;
        if (client->flooding) {
            logWarning("Server: " + client->name + " kept sending more than the others may hear; it is removed");
            // Must come before the removal, which takes away the record it is sent from. The
            // overflow and time-out cases below send no Disconnect.
            sendDisconnect(*client);
            removeClient(client);
            continue;
        }
        if (client->overflowed) {
            logWarning("Server: " + client->name + " left too much unacknowledged; it is removed");
            removeClient(client);
            continue;
        }
        // The host's own client never times out, but the flooding and overflow rules above do
        // apply to it.
        if (client->isLocal())
            continue;
        client->timeout -= elapsedSeconds;
        if (client->timeout < 0.0f) {
            logPrint("Server: " + client->name + " timed out");
            removeClient(client);
        }
    }
}

void Server::update(float dt)
{
    if (gProfiler)
        gProfiler->startSection(ProfileSrvRn);
    updateTimeouts(dt);
    // The world advances by the budget that receive banked, in fixed steps, and not by dt: a
    // budget of 100 gives two updates of 0.05 s. The conditions are tested again on each pass, so
    // the loop ends if a step stops the game.
    while (gameRunning && gGame && stepBudget > 0) {
        stepBudget -= stepLengthMs;
        simulatedTime += static_cast<uint32_t>(stepLengthMs);
        // Derived from the integer total each time, so rounding errors do not add up over a long
        // game.
        simulatedSeconds = static_cast<float>(simulatedTime) / 1000.0f;
        if (gProfiler)
            gProfiler->startSection(ProfileGm);
        gGame->update(static_cast<float>(stepLengthMs) / 1000.0f);
        if (gProfiler)
            gProfiler->endSection(ProfileGm);
        ++stepCount;
    }
    // Goes below zero when the step length does not divide the budget. With 100 ms steps a capped
    // budget of 250 runs 150, 50, -50, and the overshoot is cleared here.
    if (stepBudget < 0)
        stepBudget = 0;
    // Follows the world steps so that the snapshots show the state this tick produced. Clients
    // whose player is not in the world get none.
    for (size_t slot = 0; slot < clients.size(); ++slot) {
        ClientData* client = clients[slot];
        if (!client)
            continue;
        if (Player* player = findPlayerEntity(*client))
            sendServerData(*client, *player, dt);
    }
    if (gProfiler)
        gProfiler->endSection(ProfileSrvRn);
}

void Server::sendOutgoing()
{
    if (!gameRunning || !gGame)
        return;
    if (gProfiler)
        gProfiler->startSection(ProfileSrvEnd);
    if (gProfiler)
        gProfiler->endSection(ProfileSrvEnd);
}

// ---- New world ----

void Server::newWorld(const AdventureSettings& settings)
{
    if (!gGame)
        return;
    // A refused name leaves the clients in the world they play.
    if (!gGame->restartKeepingPlayers(settings) && gGame->getWorldState().worldReady)
        return;
    // Filled after the restart, since the settings it carries are those of the world now running.
    // One message serves all clients.
    PackedData message;
    writeNewWorld(message, currentWorldSettings(true));
    for (ClientData* client : clients) {
        if (!client)
            continue;
        // A local client shares the world just replaced: what it has not
        // read yet describes the old one and would be read against the new.
        if (gNetworkSystem)
            gNetworkSystem->dropQueuedFor(client->address);
        // Sent after the queue was dropped; the other way round the NewWorld message itself would
        // be thrown away.
        sendToClient(*client, message);
        printName("SS - NewWorld", client->address);
        // The records describe entities of the old world. Left in place, the next snapshot would
        // be written against things the client no longer has.
        client->deleteBaselines();
    }
    gameRunning = true;
}

// ---- Console commands ----

void Server::registerConsoleCommands()
{
    // Set before the early returns, so a later server takes over commands that an earlier one
    // registered.
    commandTarget = this;
    if (!gCommandSystem)
        return;
    // Registered once per command system; the handlers reach the server
    // that registered last.
    const CommandInfo* known = gCommandSystem->findCommand("newWorld");
    // A command known by name but without a server callback does not count as registered, and the
    // registration goes on.
    if (known && known->serverCallback)
        return;
    gCommandSystem->registerServerCommand(
        "newWorld",
        [](const CommandArgs& args, ClientData* client, Player*) {
            if (!commandTarget || !client || !client->isLocal() || args.size() < 6) {
                logWarning("Server: newWorld from a network client refused");
                return;
            }
            AdventureSettings settings;
            // Comes first so that the command's arguments overwrite the menu's values and settings
            // without an argument keep theirs.
            settings.readMenuChoices();
            settings.covenantStartingLevel = intArgument(args[0]);
            settings.covenantDifficulty = covenantDifficultyLevelNameToNum(args[1]);
            settings.worldDifficulty = worldDifficultyLevelNameToNum(args[2]);
            settings.numCovenants = intArgument(args[3]);
            settings.monsterStartingLevel = intArgument(args[4]);
            settings.worldName = args[5];
            commandTarget->newWorld(settings);
        },
        "issiis", "startingLevel difficultyLevel worldDifficultyLevel numAiCovenants monsterStartLevel worldName",
        "Starts a new world", true, true);
    // Open to network clients as well, since it changes nothing but the sender's own record; the
    // same holds for lowBand.
    gCommandSystem->registerServerCommand(
        "dataRate",
        [](const CommandArgs& args, ClientData* client, Player*) {
            // The rate step clamps it at every send.
            if (client && !args.empty())
                client->dataRate = intArgument(args[0]);
        },
        "i", "dataRate", "Sets a clients data rate", false, false);
    gCommandSystem->registerServerCommand(
        "lowBand",
        [](const CommandArgs& args, ClientData* client, Player*) {
            if (client && !args.empty())
                client->lowBandwidth = intArgument(args[0]) != 0;
        },
        "b", "bool", "Sets low bandwidth mode", false, false);
    gCommandSystem->registerServerCommand(
        "kick",
        [](const CommandArgs& args, ClientData* client, Player*) {
            // The handler tests for the host itself because it acts on other clients. A missing
            // name ends in the same refusal.
            if (!commandTarget || !client || !client->isLocal() || args.empty()) {
                logWarning("Server: kick from a network client refused");
                return;
            }
            commandTarget->kick(args[0]);
        },
        "s", "clientName", "Kick's the specified client off the server", false, false);
}
