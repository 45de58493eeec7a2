// The client's intake of the server's snapshots: acknowledgements, the
// server's command lines (each run once), the player-slot table, the
// records the client game reads, the sounds, and the shared handle table.
#include <algorithm>
#include <cmath>

#include "assets/ResourceManager.h"
#include "client/Client.h"
#include "client/ClientPlayer.h"
#include "client/entities/EntityClient.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/Systems.h"
#include "net/NetworkSystem.h"
#include "net/Protocol.h"
#include "shared/World.h"

namespace {

// Baselines of this type are removed by entity index alone.
const int indexOnlyBaselineType = 6;

} // namespace

// ---- Snapshots ----

void Client::onServerData(PackedData& message, const NetAddress& sender)
{
    // Until the game has started, the message is dropped unread, so not even its acknowledgement
    // is applied.
    if (!gameStarted)
        return;
    enterState(InGame);
    const bool local = gNetworkSystem && gNetworkSystem->isLocal(sender);
    PendingBaselines pending;
    ServerDataMessage snapshot;
    const FrameRead read =
        readServerData(message, local, lastServerFrame, *gameLink, *this, pending, snapshot);
    if (read == FrameRead::Refused)
        return;
    // From here a stale message differs from a refused one: its acknowledgement still counts and
    // its sequence is still checked, but none of its records are kept.
    applyAcknowledgement(snapshot.acknowledgement);
    // The check compares the message's frame with the previous one, so it has to run before
    // lastServerFrame moves on.
    if (gNetworkSystem)
        gNetworkSystem->checkPacketSequence(sender, snapshot.serverFrame, lastServerFrame);
    if (read == FrameRead::Stale)
        return;
    lastServerFrame = snapshot.serverFrame;
    // The server forgot its records of the entities it deletes; ours go
    // before this message's own records are kept.
    for (int index : snapshot.deletedEntities)
        removeBaseline(indexOnlyBaselineType, index);
    // The records were held aside during the read because a refused or stale message must not
    // change the baselines. They are kept first and then committed under the frame number just
    // stored.
    pending.keep(*this);
    snapshotBaselines.commit(lastServerFrame);
    // This filters by acknowledgedServerFrame, which still holds the previous snapshot's frame
    // here. Were it raised before this call, this message's new commands would be taken for old
    // ones and skipped.
    readServerCommands(snapshot.commands);
    setPlayerSlots(snapshot.playerList);
    gameLink->applySnapshot(snapshot.deletedEntities);
    announceOwnShip();
    playSounds(snapshot.sounds);
    // Deferred lines run only now, when the slots, the game's records and the sounds of this
    // snapshot are in place.
    runDeferredCommands();
    acknowledgedServerFrame = lastServerFrame;
    if (gameLink->hasCovenant())
        gameLink->afterSnapshot();
}

// Called after every applied snapshot but logs once: until the player has an entity with a number
// of 0 or more it returns without setting the flag, so the next snapshot tries again.
void Client::announceOwnShip()
{
    if (ownShipAnnounced || !player)
        return;
    const EntityClient* own = player->getEntity();
    if (!own || own->getEntityNumber() < 0)
        return;
    ownShipAnnounced = true;
    const Position& at = own->getPosition();
    logPrint(formatString("Client: the own ship is entity %d, at level %d, position (%.1f, %.1f)\n",
                          own->getEntityNumber(), at.level, at.x, at.y));
}

// Follows the order of onServerData: acknowledgement, sequence check, frame, baselines, commands,
// slots. It does without the steps that go through the game link, and needs no started game.
void Client::onOutOfGameServerData(PackedData& message, const NetAddress& sender)
{
    PendingBaselines pending;
    OutOfGameServerMessage data;
    // It names no frame: it is read against the newest.
    snapshotBaselines.begin(snapshotBaselines.newestFrame());
    const FrameRead read = readOutOfGameServerData(message, lastServerFrame, *this, pending, data);
    if (read == FrameRead::Refused)
        return;
    applyAcknowledgement(data.acknowledgement);
    if (gNetworkSystem)
        gNetworkSystem->checkPacketSequence(sender, data.serverFrame, lastServerFrame);
    if (read == FrameRead::Stale)
        return;
    lastServerFrame = data.serverFrame;
    pending.keep(*this);
    snapshotBaselines.commit(lastServerFrame);
    readServerCommands(data.commands);
    setPlayerSlots(data.playerList);
    // Nothing else of this message is left to read.
    runDeferredCommands();
    // Raised last, because readServerCommands above compares each command's frame with the old
    // value.
    acknowledgedServerFrame = lastServerFrame;
}

// ---- The server's lines ----

void Client::runServerLine(const String& line)
{
    // Without a command system the line is logged as unknown too, since the first test already
    // decides.
    if (!gCommandSystem || !gCommandSystem->execute(line, true, CommandOrigin::Server))
        logPrint(formatString("Unknown command - %s\n", line.c_str()));
}

// Sorts the new commands of a message: ordinary ones run at once in list order, deferrable ones
// are queued for runDeferredCommands later in the same message.
void Client::readServerCommands(const Array<SavedCommand>& commands)
{
    for (const SavedCommand& command : commands) {
        // A command can arrive in several messages; its frame tells whether it has run. With 100
        // acknowledged, a command of frame 101 runs, and once a snapshot of frame 102 has been
        // handled the same command is skipped.
        if (command.frame <= acknowledgedServerFrame)
            continue;
        if (gCommandSystem && gCommandSystem->isDeferredCommand(command.command))
            deferredCommands.push_back(command.command);
        else
            runServerLine(command.command);
    }
}

void Client::runDeferredCommands()
{
    // A line may end the game and with it this list: run from a copy.
    Array<String> lines;
    // The swap also empties the member, so a line that gets deferred while these run waits for the
    // next call instead of lengthening this loop.
    lines.swap(deferredCommands);
    for (const String& line : lines)
        runServerLine(line);
}

void Client::warpPlayer(const Position& at)
{
    // Level -1 is let through here, while isWarpDestination refuses it. A refused place moves
    // nothing and sends no confirmation.
    if (!player || at.level < -1 || !std::isfinite(at.x) || !std::isfinite(at.y))
        return;
    player->warpTo(at);
    // The confirmation carries one decimal, so an x of 12.34 is reported as 12.3 although the
    // player was warped to the full value.
    addServerCommand(formatString("warpConfirm %d %.1f %.1f", at.level, at.x, at.y));
}

bool Client::isWarpDestination(const Position& at) const
{
    if (at.level < 0 || !std::isfinite(at.x) || !std::isfinite(at.y))
        return false;
    // Before a world is made there is no level to hold the place against.
    if (!gWorld || gWorld->getNumLevels() == 0)
        return true;
    // Levels count from 0: with 5 levels, 4 is the last one accepted.
    if (at.level >= gWorld->getNumLevels())
        return false;
    // A place may lie just past an edge before it moves into the next
    // level; one level's size beyond is the most any move reaches.
    const float width = gLevelLayout ? gLevelLayout->getLevelWidth() : 0.0f;
    const float height = gLevelLayout ? gLevelLayout->getLevelHeight() : 0.0f;
    // With levels 100 wide, x may run from -100 to 200, which is the level itself plus one width
    // on either side.
    return at.x >= -width && at.x <= 2.0f * width && at.y >= -height && at.y <= 2.0f * height;
}

// ---- Baselines ----

void Client::removeBaseline(int type, int index)
{
    // For other types both type and index select the baseline. For the index-only type the given
    // type plays no part in the removal, and index -1 removes nothing.
    if (type != indexOnlyBaselineType) {
        snapshotBaselines.drop(type, index);
        return;
    }
    if (index != -1)
        snapshotBaselines.dropIndex(index);
}

// ---- Sounds ----

void Client::playSounds(const Array<SnapshotSound>& sounds)
{
    for (const SnapshotSound& sound : sounds) {
        // A handle outside the table yields an empty resource, so a sound the client cannot
        // resolve is skipped and the rest still play.
        ResourceHandle resource = getHandleResource(sound.handle);
        if (resource.isEmpty())
            continue;
        gameLink->playSound(resource, sound.ownerIndex, sound.position, sound.volume);
    }
}

// ---- Player slots ----

void Client::setPlayerSlots(const PlayerList& list)
{
    // Replaces the whole table. The slot arrays run in parallel, one element per slot in each, so
    // they must be resized together; a shorter list drops the slots beyond its end.
    slotWorldName = list.worldName;
    const size_t count = list.slots.size();
    // -1 marks a slot without an entity; the lookups and the player count below rely on it.
    slotEntity.assign(count, -1);
    slotName.assign(count, String());
    slotPosition.assign(count, Position());
    slotHealth.assign(count, 0);
    slotMaxHealth.assign(count, 0);
    slotLevel.assign(count, 0);
    slotTreeA.assign(count, 0);
    slotTreeB.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const PlayerListSlot& slot = list.slots[i];
        slotEntity[i] = slot.entityIndex;
        slotName[i] = slot.name;
        slotPosition[i] = slot.position;
        slotHealth[i] = slot.health;
        slotMaxHealth[i] = slot.maxHealth;
        slotLevel[i] = slot.level;
        slotTreeA[i] = slot.treeA;
        slotTreeB[i] = slot.treeB;
    }
}

int Client::getPlayerSlotEntityIndex(int slot) const
{
    return slot >= 0 && slot < getNumPlayerSlots() ? slotEntity[slot] : -1;
}

String Client::getPlayerSlotName(int slot) const
{
    return slot >= 0 && slot < getNumPlayerSlots() ? slotName[slot] : String();
}

int Client::getPlayerSlotLevel(int slot) const
{
    return slot >= 0 && slot < getNumPlayerSlots() ? slotLevel[slot] : 0;
}

// The own player's slot is answered from the game link instead of the position stored with the
// last list.
Position Client::getPlayerSlotPosition(int slot)
{
    if (slot < 0 || slot >= getNumPlayerSlots())
        return Position();
    const int own = gameLink->getPlayerEntityIndex();
    // The test for -1 is needed because empty slots hold -1 as well: without an own entity, each
    // of them would pass for the player's.
    if (own != -1 && slotEntity[slot] == own)
        return gameLink->getPlayerPosition();
    return slotPosition[slot];
}

String Client::getPlayerSlotLevelName(int slot)
{
    const Position position = getPlayerSlotPosition(slot);
    // The position may be the default one of a slot out of range, so its level is checked before
    // it is used as an index.
    if (!gWorld || position.level < 0 || position.level >= gWorld->getNumLevels())
        return String();
    return gWorld->getLevelName(position.level);
}

int Client::getPlayerSlotIndex(int entityIndex) const
{
    // An entity index of -1 would match the first empty slot, so it is turned away before the
    // search.
    if (!isMultiplayerClient() || entityIndex == -1)
        return -1;
    for (int slot = 0; slot < getNumPlayerSlots(); ++slot)
        if (slotEntity[slot] == entityIndex)
            return slot;
    return -1;
}

int Client::countHumanPlayers() const
{
    return static_cast<int>(
        std::count_if(slotEntity.begin(), slotEntity.end(), [](int index) { return index != -1; }));
}

// Unlike getPlayerSlotIndex, this answers whether or not the client is in a multiplayer game.
String Client::getPlayerNameByEntity(int entityIndex) const
{
    if (entityIndex == -1)
        return String();
    for (int slot = 0; slot < getNumPlayerSlots(); ++slot)
        if (slotEntity[slot] == entityIndex)
            return slotName[slot];
    return String();
}

// ---- Shared handles ----

bool Client::setHandle(int index, const String& name)
{
    // The index decides how far the table grows, so it is bounded before the resize below.
    if (index < 0 || index > ProtocolMaxHandleIndex) {
        logWarning(formatString("Client: handle %d is outside 0..%d\n", index, ProtocolMaxHandleIndex));
        return false;
    }
    if (name.empty() || !FileSystem::checkRelativeName(name))
        return false;
    // Handles may arrive in any order. With 3 entries, index 7 grows the table to 8 and leaves 3
    // to 6 as default entries until they are set.
    if (static_cast<int>(handles.size()) <= index)
        handles.resize(static_cast<size_t>(index) + 1);
    // The reference is taken after the resize, which may move the entries.
    ClientHandleMap& entry = handles[static_cast<size_t>(index)];
    entry.name = name;
    // Without a resource system the name is still recorded, and the handle is cleared so that it
    // cannot keep the resource of an earlier name.
    if (gResourceSystem)
        gResourceSystem->requestResource(name, entry.handle);
    else
        entry.handle.clear();
    return true;
}

String Client::getHandleName(int index) const
{
    if (index < 0 || index >= static_cast<int>(handles.size()))
        return String();
    return handles[static_cast<size_t>(index)].name;
}

ResourceHandle Client::getHandleResource(int index) const
{
    if (index < 0 || index >= static_cast<int>(handles.size()))
        return ResourceHandle();
    return handles[static_cast<size_t>(index)].handle;
}
