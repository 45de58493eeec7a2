// Player slots, the nearest-player questions, the record a player keeps
// across leaving and rejoining, the keys, experience and score the players
// share, the random pick and the win confirmation. Every operation skips
// empty slots and works in slot order.
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/creatures/Player.h"
#include "server/game/PlayerRoster.h"
#include "server/game/VictoryState.h"
#include "shared/World.h"

namespace {

// With nobody in a slot this stands in for a measured distance, so isNearPlayer answers false
// while the on-screen distance is 10000 or less.
const float noPlayerDistance = 10000.0f;

// Level-to-level steps between two levels.
int jumpsBetween(int fromLevel, int toLevel)
{
    // Without a world every pair of levels is 0 steps apart, so getNearestPlayerByJumps then
    // settles on the first player it may choose.
    return gWorld ? gWorld->getJumpDistance(fromLevel, toLevel) : 0;
}

// The position's 2D distance to the player, in the player's level frame.
float frameDistance(const Player& player, const Position& position)
{
    // The conversion changes the object it is called on, so it works on a copy; only x and y enter
    // the length.
    Position local = position;
    local.toLevelFrame(player.getPosition().level);
    const Position& own = player.getPosition();
    return Vector2(local.x - own.x, local.y - own.y).length();
}

} // namespace

PlayerRoster::~PlayerRoster()
{
    // Only the identity records are deleted here; the players in the slots are not.
    uniquePlayers.deleteMembers();
}

void PlayerRoster::addPlayer(Player* player)
{
    // A null would look like an empty slot, and a player already seated must not get a second one.
    if (!player || players.find(player) != -1)
        return;
    // The loop variable is a reference so that the assignment reaches the array. With slots A,
    // null, B a new player C lands in slot 1 and B keeps slot 2.
    for (Player*& slot : players) {
        if (!slot) {
            slot = player;
            return;
        }
    }
    players.push_back(player);
}

void PlayerRoster::collectPlayers(Array<Player*>& out) const
{
    // Appends to whatever out already holds, unlike getOtherPlayers.
    for (Player* player : players)
        if (player)
            out.push_back(player);
}

void PlayerRoster::getOtherPlayers(const Player* player, Array<Player*>& out) const
{
    out.clear();
    for (Player* other : players)
        if (other && other != player)
            out.push_back(other);
}

Player* PlayerRoster::getRandomPlayer() const
{
    Array<Player*> present;
    // Drawing from the packed list keeps empty slots from being picked.
    collectPlayers(present);
    if (present.empty())
        return nullptr;
    return present[randomInt(static_cast<int>(present.size()), 0)];
}

bool PlayerRoster::isPlayerBoundToLevel(int level) const
{
    // Refused before the search, because a player whose boundGateLevel is -1 would otherwise
    // match.
    if (level == -1)
        return false;
    for (Player* player : players)
        if (player && player->boundGateLevel == level)
            return true;
    return false;
}

Player* PlayerRoster::getNearestPlayer(const Position& position, bool onlyLiving) const
{
    Player* nearest = nullptr;
    float best = 0.0f;
    for (Player* player : players) {
        if (!player || (onlyLiving && !player->isAlive()))
            continue;
        float distance = frameDistance(*player, position);
        // The first candidate is taken whatever its distance, so the starting 0 in best is never
        // compared. Distances 30, 12, 12 in slots 0 to 2 give slot 1, as an equal distance does
        // not replace it.
        if (!nearest || distance < best) {
            nearest = player;
            best = distance;
        }
    }
    return nearest;
}

float PlayerRoster::getDistanceToNearestPlayer(const Position& position) const
{
    // Dead players count here too. The choice uses the 2D level-frame distance, while the value
    // returned comes from getDistanceTo.
    Player* nearest = getNearestPlayer(position, false);
    return nearest ? position.getDistanceTo(nearest->getPosition()) : noPlayerDistance;
}

bool PlayerRoster::isNearPlayer(const Position& position) const
{
    // Without rules the limit is 0, and no distance is below that.
    return getDistanceToNearestPlayer(position) < (gGameRules ? gGameRules->onScreenDistance : 0.0f);
}

Player* PlayerRoster::getNearestPlayerByJumps(const Position& position, bool onlyLiving) const
{
    Player* nearest = nullptr;
    int best = 0;
    for (Player* player : players) {
        if (!player || (onlyLiving && !player->isAlive()))
            continue;
        int jumps = jumpsBetween(position.level, player->getPosition().level);
        if (!nearest || jumps < best) {
            nearest = player;
            best = jumps;
        }
    }
    return nearest;
}

UniquePlayer* PlayerRoster::getUniquePlayer(const Player* player, bool create)
{
    if (!player)
        return nullptr;
    // Matching by uniqueId instead of by pointer lets a rejoining player, now a different object,
    // find its old record.
    for (UniquePlayer* record : uniquePlayers)
        if (record->playerId == player->uniqueId)
            return record;
    if (!create)
        return nullptr;
    auto* record = new UniquePlayer;
    record->playerId = player->uniqueId;
    uniquePlayers.push_back(record);
    return record;
}

void PlayerRoster::restoreTeleportStone(const Player* player)
{
    // The result is null only for a null player, since a missing record is created.
    if (UniquePlayer* record = getUniquePlayer(player, true))
        record->teleportStone = true;
}

void PlayerRoster::shareKeysWithJoiningPlayer(Player* joining)
{
    if (!joining || !gGameRules || !gGameRules->shouldShareKeys)
        return;
    for (Player* other : players) {
        if (!other || other == joining)
            continue;
        // A copy: the joining player's list may be the one that grows.
        Array<DatabaseEntry*> keys = other->keyItems;
        for (DatabaseEntry* key : keys)
            joining->receiveItemInSlots(key, gGameRules->inventoryKeysStart, gGameRules->inventoryNumKeys);
    }
}

void PlayerRoster::shareExperience(Entity* source, int level, int kind, float amount)
{
    // The cast also fails for a null source, so that shares nothing either.
    if (!gGameRules || !gGameRules->shouldShareXP || !dynamic_cast<Player*>(source))
        return;
    for (Player* player : players)
        if (player && player != source)
            player->awardKillExperience(level, kind, amount);
}

void PlayerRoster::shareScore(const Entity* source, int amount)
{
    if (!gGameRules || !gGameRules->shouldShareScore)
        return;
    // The source is not tested for being a player: when it is null or some other entity, every
    // player gains the amount.
    for (Player* player : players)
        if (player && player != source)
            player->setStat(StatScore, player->getStat(StatScore) + amount);
}

bool PlayerRoster::isWinConfirmed(const VictoryState& victory) const
{
    if (!victory.winReached)
        return false;
    // A finished timer confirms the win even with unconfirmed players or none at all.
    if (victory.winConfirmTimer.isDone())
        return true;
    bool any = false;
    for (Player* player : players) {
        if (!player)
            continue;
        any = true;
        if (!player->winConfirmed)
            return false;
    }
    // Still false when every slot was empty, so an empty roster cannot confirm by default.
    return any;
}
