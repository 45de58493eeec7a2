/*
 * Stands between the connection and the client game, passing frame steps, entity queries and
 * snapshot data on to the GameClient, the local player and the player's covenant. Reading and
 * applying a snapshot are separate: the read methods parse the player's and the covenant's records
 * and keep them, applySnapshot hands them over, and discard drops them. The link does not own the
 * player or covenant it makes; it follows them through SafePtrs, so each use checks for null
 * first.
 */
#include "client/game/GameClientLink.h"

#include "client/ClientEffectHooks.h"
#include "client/ClientHooks.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/game/GameClient.h"
#include "client/game/SavedPlayerStats.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerStateRecord.h"

GameClientLink::GameClientLink(GameClient& game) : game(game) {}

GameClientLink::~GameClientLink() = default;

// ---- The local player ----

PlayerClient* GameClientLink::getPlayer() const
{
    // The downcast holds because makePlayer is what sets this pointer, and it stores a
    // PlayerClient.
    return static_cast<PlayerClient*>(player.get());
}

bool GameClientLink::hasPlayer()
{
    return getPlayer() != nullptr;
}

int GameClientLink::getPlayerEntityIndex()
{
    const PlayerClient* own = getPlayer();
    return own ? own->getEntityNumber() : -1;
}

Position GameClientLink::getPlayerPosition()
{
    const PlayerClient* own = getPlayer();
    return own ? own->getPosition() : Position();
}

void GameClientLink::fillInput(ClientInput& out)
{
    const PlayerClient* own = getPlayer();
    // Without a player, out keeps whatever the caller put in it; nothing is zeroed here.
    if (!own)
        return;
    out.position = own->getPosition();
    out.previousPosition = own->getPreviousPosition();
    out.velocity = own->getSpeed();
    out.direction = own->getDirection();
    out.actionType = own->getActionType();
    out.targetIndex = own->getServerTargetIndex();
    out.movedThisFrame = own->movedThisFrame;
}


void GameClientLink::updatePlayer(float stepSeconds)
{
    if (PlayerClient* own = getPlayer())
        own->think(stepSeconds);
}

// ---- The game's frame ----

void GameClientLink::clearLights()
{
    if (gClient)
        gClient->getHooks().clearLights();
}

void GameClientLink::updateGame(float stepSeconds, float elapsedSeconds)
{
    game.update(stepSeconds, elapsedSeconds);
    // Looked up after game.update, so the comparison below uses the player as that update left it.
    const EntityClient* own = getPlayer();
    for (int i = 0; i < EntityClient::tableSize; ++i) {
        EntityClient* entity = game.getEntity(i);
        // The player object has its own step (updatePlayer).
        if (entity && entity != own)
            entity->think(stepSeconds);
    }
}

void GameClientLink::updatePaused(float elapsedSeconds)
{
    game.updateAutosave(elapsedSeconds);
}

void GameClientLink::endUpdate()
{
    game.updateMusic();
}

void GameClientLink::advanceEffects(float stepSeconds)
{
    getClientEffectHooks().updateEffects(stepSeconds);
}

std::unique_ptr<ClientPlayer> GameClientLink::makePlayer()
{
    auto made = std::make_unique<PlayerClient>();
    // The link takes its pointer before the unique_ptr goes to the caller, who owns the player
    // from then on.
    player = made.get();
    // A record kept for an earlier player must not reach the new one through applySnapshot.
    keptPlayerState.reset();
    return made;
}

std::unique_ptr<ClientPlayerCovenant> GameClientLink::makePlayerCovenant()
{
    auto made = std::make_unique<PlayerCovenantClient>();
    covenant = made.get();
    // As with the player, a record read for the previous covenant is dropped with the change.
    keptCovenant.reset();
    return made;
}

PlayerCovenantClient* GameClientLink::getPlayerCovenant() const
{
    return covenant.get();
}

// ---- Snapshot records ----

bool GameClientLink::readGameState(PackedData& data)
{
    return game.keepGameState(data);
}

bool GameClientLink::readEntity(PackedData& data, int index, int kind)
{
    return game.keepEntityRecord(data, index, kind);
}

bool GameClientLink::hasCovenant()
{
    return getPlayerCovenant() != nullptr;
}

bool GameClientLink::readCovenant(PackedData& data)
{
    const PlayerCovenantClient* own = getPlayerCovenant();
    // Nothing is taken from data in this case, unlike readPlayerState, which reads its record
    // through even without a player.
    if (!own)
        return false;
    auto record = std::make_unique<PlayerCovenantRecord>();
    // The record is filled as a local and moved into keptCovenant only after a full read, so a
    // failed read never leaves a half-filled record to be applied.
    if (!own->readRecord(data, *record))
        return false;
    keptCovenant = std::move(record);
    return true;
}

bool GameClientLink::readPlayerState(PackedData& data)
{
    auto record = std::make_unique<PlayerStateRecord>();
    if (PlayerClient* own = getPlayer()) {
        if (!own->readPlayerStateRecord(data, *record))
            return false;
        keptPlayerState = std::move(record);
        return true;
    }
    // No player to take it: read through, so the message stays in step.
    // One stand-in serves every such record (making a player draws its
    // character seed).
    if (!dropReader) {
        dropReader = std::make_unique<PlayerClient>();
        dropReader->savingDisabled = true;
    }
    // The record dies on return; what remains is the advanced read position in data and the
    // result.
    return dropReader->readPlayerStateRecord(data, *record);
}

void GameClientLink::discard()
{
    game.discardSnapshot();
    keptCovenant.reset();
    keptPlayerState.reset();
}

void GameClientLink::applySnapshot(const Array<int>& deletedEntities)
{
    // The game's part goes first. The covenant and the player are looked up only after it, so the
    // records go to the objects that exist once the snapshot's entities are in place.
    game.applySnapshot(deletedEntities);
    // Moving the record out of the member means it is applied at most once: a second applySnapshot
    // with no read in between finds null. It is also freed here if there is no covenant to take
    // it.
    std::unique_ptr<PlayerCovenantRecord> covenantRecord = std::move(keptCovenant);
    if (covenantRecord)
        if (PlayerCovenantClient* own = getPlayerCovenant())
            own->applyRecord(*covenantRecord);
    std::unique_ptr<PlayerStateRecord> record = std::move(keptPlayerState);
    if (record)
        if (PlayerClient* own = getPlayer())
            own->applyPlayerState(*record);
}

EntityClient* GameClientLink::getEntity(int index)
{
    return game.getEntity(index);
}

// The leading :: below picks the free function; without it the name would find this method again
// and recurse without end.
void GameClientLink::saveGlobalStats()
{
    ::saveGlobalStats();
}
