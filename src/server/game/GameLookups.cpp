// The world's look-ups over creatures, players and covenants. Every
// one takes null or out-of-range arguments without harm and answers the
// neutral value.
#include <algorithm>
#include <cmath>

#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/Hull.h"
#include "rules/ItemStatNames.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/game/PersistentGalaxy.h"
#include "server/quests/Quest.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

bool isSecretMonster(const MonsterType* type)
{
    return type && (type->secretMonster || (type->archetype && type->archetype->secretMonster));
}

} // namespace

// ---- Players ----

Player* PlayerRoster::getPlayer(int slot) const
{
    // A slot inside the range can still answer null, because removePlayer empties a slot without
    // closing the gap.
    return slot < 0 || slot >= static_cast<int>(players.size()) ? nullptr : players[slot];
}

// Counts the filled slots. The size of the array is no head count, since removePlayer leaves null
// where a player was.
int PlayerRoster::getNumPlayers() const
{
    int count = 0;
    for (Player* player : players)
        if (player)
            ++count;
    return count;
}

// The lowest slot whose player has a covenant decides. Players without one are passed over, so
// null means that no player has a covenant.
Covenant* PlayerRoster::getPlayerCovenant() const
{
    for (Player* player : players)
        if (player)
            if (Covenant* covenant = player->getCovenant())
                return covenant;
    return nullptr;
}

// The -1 for "no covenant" can be handed straight to getCovenant, which answers null for it;
// playNonAggressionSound relies on that.
int Game::getPlayerCovenantIndex() const
{
    Covenant* covenant = playerRoster.getPlayerCovenant();
    return covenant ? covenant->covenantIndex : -1;
}

// Asks this one slot and does not fall back to another player's covenant, unlike
// getPlayerCovenant.
Covenant* Game::getPlayerCovenantOfSlot(int slot) const
{
    Player* player = playerRoster.getPlayer(slot);
    return player ? player->getCovenant() : nullptr;
}

// A player controls itself; any other actor is traced to its leader, and a leader that is not a
// player gives null. Null input falls through both casts and gives null as well.
Player* PlayerRoster::getControllingPlayer(Entity* entity)
{
    if (auto* player = dynamic_cast<Player*>(entity))
        return player;
    const auto* actor = dynamic_cast<const Actor*>(entity);
    return actor ? dynamic_cast<Player*>(actor->getLeader(false)) : nullptr;
}

bool PlayerRoster::isPlayerCovenant(const Covenant* covenant) const
{
    // Without this test, null would match the first player who has no covenant.
    if (!covenant)
        return false;
    for (Player* player : players)
        if (player && player->getCovenant() == covenant)
            return true;
    return false;
}

// Null only when no slot is filled. On equal distances the player in the lower slot wins, because
// a later one must be strictly closer.
Player* PlayerRoster::getClosestPlayer(const Position& position) const
{
    Player* closest = nullptr;
    float best = 0.0f;
    for (Player* player : players) {
        if (!player)
            continue;
        float distance = player->getPosition().getDistanceTo(position);
        // The first player found is taken whatever the distance, so the starting 0 in best is
        // never compared. With distances 8, 5 and 5 the second player is the answer.
        if (!closest || distance < best) {
            closest = player;
            best = distance;
        }
    }
    return closest;
}

bool PlayerRoster::isAnyPlayerOnLevel(int level) const
{
    for (Player* player : players)
        if (player && player->getPosition().level == level)
            return true;
    return false;
}

// True when a player stands on the level or on one of the up to eight levels around the player's
// own. With a player on 12 and level 15 asked for, it is true if one of the neighbours of 12 is
// 15.
bool PlayerRoster::isAnyPlayerOnOrNextToLevel(int level) const
{
    for (Player* player : players) {
        if (!player)
            continue;
        int own = player->getPosition().level;
        if (own == level)
            return true;
        // The same-level test above needs no world, but the neighbour look-up does. Negative
        // levels are kept out of it on both sides, so a negative answer for a missing neighbour
        // could not count as a match.
        if (!gWorld || own < 0 || level < 0)
            continue;
        for (int direction = 0; direction < 8; ++direction)
            if (gWorld->getNeighborLevel(own, direction) == level)
                return true;
    }
    return false;
}

bool PlayerRoster::isAnyPlayerTargeting(const Entity* entity) const
{
    // A null entity would otherwise match a player whose current target is null.
    if (!entity)
        return false;
    for (Player* player : players)
        if (player && player->getCurrentTarget() == entity)
            return true;
    return false;
}

bool PlayerRoster::isAnyPlayerFlagSet(int index) const
{
    for (Player* player : players)
        if (player && player->isFlagBitSet(index))
            return true;
    return false;
}

// Looks for a valid technology quest about exactly this database entry, compared by pointer, in
// the quest slots of all players.
bool PlayerRoster::isTechnologyQuestHeld(const DatabaseEntry* object, const QuestBoard& questBoard) const
{
    if (!object)
        return false;
    for (Player* player : players) {
        if (!player)
            continue;
        for (int questIndex : player->questSlots) {
            // Quest slots hold indices into the quest board, not pointers. An index may be
            // negative or past the end, and the board entry itself may be null, so all three cases
            // end as "no quest" here.
            Quest* quest = questIndex >= 0 && questIndex < static_cast<int>(questBoard.quests.size())
                               ? questBoard.quests[questIndex]
                               : nullptr;
            if (quest && quest->valid && quest->type == QuestTypeTechnologyKnowledge &&
                quest->targetObject == object)
                return true;
        }
    }
    return false;
}

// True when a player holds an open, valid quest for this level that a planet of the covenant gave.
// Shell quests, hidden ones, those with a third-party giver and those not marked
// pickRandomCovenantPlanet do not count.
bool Game::hasPlayerCovenantQuestOnLevel(const Covenant* covenant, int level) const
{
    if (!covenant)
        return false;
    for (Player* player : playerRoster.players) {
        if (!player)
            continue;
        for (int questIndex : player->questSlots) {
            if (questIndex < 0 || questIndex >= static_cast<int>(questBoard.quests.size()))
                continue;
            const Quest* quest = questBoard.quests[questIndex];
            if (!quest || !quest->isOpen() || !quest->valid || !quest->isInLevel(level))
                continue;
            if (quest->type == QuestTypeShell || quest->stayHidden || quest->thirdPartyQuestGiver ||
                !quest->pickRandomCovenantPlanet)
                continue;
            // The giver is held by a handle that can come back null, so it is tested before its
            // planet and covenant are read.
            const Entity* giver = quest->giver.get();
            if (giver && giver->isPlanet() && giver->getCovenant() == covenant)
                return true;
        }
    }
    return false;
}

bool Game::isAnyPlayerDealingWith(const Covenant* covenant) const
{
    // A player dealing with nobody may hold null in currentCovenant, which must not match a null
    // argument.
    if (!covenant)
        return false;
    for (Player* player : playerRoster.players)
        if (player && player->currentCovenant == covenant)
            return true;
    return false;
}

// Each result pointer may be null when the caller has no use for that value. A null leaveOut
// leaves nobody out, since empty slots are skipped anyway.
void PlayerRoster::getPlayerLevels(int* lowest, int* average, int* highest, const Player* leaveOut) const
{
    int low = 100;
    int high = 0;
    int sum = 0;
    int counted = 0;
    for (Player* player : players) {
        if (!player || player == leaveOut)
            continue;
        int level = player->getStat(StatLevel);
        low = std::min(low, level);
        high = std::max(high, level);
        sum += level;
        ++counted;
    }
    // With nobody counted, low would still hold its starting 100; all three results become 0
    // instead.
    if (counted == 0)
        low = high = 0;
    if (lowest)
        *lowest = low;
    if (highest)
        *highest = high;
    // Rounds to the nearest whole level, halves upwards: levels 10 and 13 give 11.5 and so 12,
    // while 10, 10 and 11 give 10. The cast to double keeps the fraction that integer division
    // would drop, and the count is tested first to avoid dividing by zero.
    if (average)
        *average = counted == 0 ? 0 : static_cast<int>(std::floor(static_cast<double>(sum) / counted + 0.5));
}

// Takes the player out of the roster but does not delete it. A player who is not in the roster
// changes nothing, not even the world's level record.
void PlayerRoster::removePlayer(Player* player)
{
    if (!player)
        return;
    int slot = players.find(player);
    if (slot == -1)
        return;
    if (gWorld && player->getEntityNumber() >= 0)
        gWorld->removeEntityLevel(player->getEntityNumber());
    // The slot is emptied rather than erased, so the other players keep their slot numbers. This
    // is why the loops over players test for null.
    players[slot] = nullptr;
}

// Offers the entry to each player but skip, aimed at the range of inventory slots the rules set
// aside for keys. A null skip leaves nobody out.
void PlayerRoster::givePlayerItemFromEntry(DatabaseEntry* entry, const Player* skip)
{
    if (!entry || !gGameRules)
        return;
    for (Player* player : players)
        if (player && player != skip)
            player->receiveItemInSlots(entry, gGameRules->inventoryKeysStart, gGameRules->inventoryNumKeys);
}

// Opens the gate for the given player first, and for the others too when the rules share gates. It
// calls the player's own activateGate for each, so sharing does not set off further sharing.
void Game::activateGate(int gateLevel, Player* player)
{
    if (!player)
        return;
    player->activateGate(gateLevel, false);
    if (!gGameRules || !gGameRules->shouldShareGates)
        return;
    for (Player* other : playerRoster.players)
        if (other && other != player)
            other->activateGate(gateLevel, false);
}

// Only living players who stand on the level themselves count. Their quests need just to lie in
// that level; whether a quest is open or valid is not asked, unlike in
// hasPlayerCovenantQuestOnLevel.
bool Game::hasPlayerQuestOnLevel(int level) const
{
    for (Player* player : playerRoster.players) {
        if (!player || !player->isAlive() || player->getPosition().level != level)
            continue;
        for (int questIndex : player->questSlots) {
            if (questIndex < 0 || questIndex >= static_cast<int>(questBoard.quests.size()))
                continue;
            Quest* quest = questBoard.quests[questIndex];
            if (quest && quest->isInLevel(level))
                return true;
        }
    }
    return false;
}

// ---- Covenants ----

Covenant* Game::getCovenant(int index)
{
    return index < 0 || index >= static_cast<int>(covenants.size()) ? nullptr : covenants[index];
}

// How many times stronger the strongest covenant is than this one, up to the cap in the rules.
// Powers of 600 and 200 give 3, which a cap of 2.5 would cut to 2.5.
float Game::getCovenantCatchUpRatio(int covenantIndex)
{
    Covenant* covenant = getCovenant(covenantIndex);
    Covenant* strongest = relations.getStrongestCovenant(true);
    // The neutral 1 covers an unknown index, no strongest covenant and the strongest one itself. A
    // power of zero or less also ends here, which keeps the division below from dividing by zero.
    if (!covenant || !strongest || covenant == strongest || covenant->getTotalPower() <= 0.0f)
        return 1.0f;
    float ratio =
        static_cast<float>(strongest->getTotalPower()) / static_cast<float>(covenant->getTotalPower());
    if (gGameRules)
        ratio = std::min(ratio, gGameRules->maxCovenantPowerQuestRewardMult);
    return ratio;
}

// ---- What a joining player shares, town picks, group members (the
// roster answers the rest) ----

void Game::shareWithJoiningPlayer(Player* joining)
{
    if (!joining || !gGameRules)
        return;
    // The first other player by slot is the one shared from; with nobody else in the game there is
    // nothing to share.
    Player* other = nullptr;
    for (Player* player : playerRoster.players) {
        if (player && player != joining) {
            other = player;
            break;
        }
    }
    if (!other)
        return;
    if (gGameRules->shouldShareScore) {
        // The joining player's values are overwritten, not added to.
        joining->setStat(StatScore, other->getStat(StatScore));
        joining->setStat(StatSecretsFound, other->getStat(StatSecretsFound));
    }
    if (gGameRules->shouldShareGates) {
        const int levels = gWorld ? gWorld->getNumLevels() : 0;
        // Works on the union of both players' gates. If the joining player knows 2 and the other
        // knows 5, both levels go through activateGate, which under this same rule also opens them
        // for everyone else. Gates thus travel in both directions.
        for (int level = 0; level < levels; ++level)
            if (joining->isGateKnown(level) || other->isGateKnown(level))
                activateGate(level, joining);
    }
}

// Collects the living town NPCs of the type that the quest board reports as free, then picks one
// at random. Null when none qualifies.
Actor* Game::getRandomTownNpc(NpcType type)
{
    Array<Actor*> candidates;
    for (const SafePtr<Actor>& slot : town.townNpcs) {
        Actor* npc = slot.get();
        if (npc && npc->isAlive() && npc->getNpcType() == type && questBoard.isFreeForQuest(npc))
            candidates.push_back(npc);
    }
    // Must come before the pick, which would otherwise index into an empty array.
    if (candidates.empty())
        return nullptr;
    return candidates[randomInt(static_cast<int>(candidates.size()), 0)];
}

// Counts the followers whose covenantRole equals the role. Followers that are not actors are
// ignored, and a leader that cannot have followers gives 0.
int Game::countGroupMembersOfType(const Entity* leader, int role) const
{
    const auto* sentient = dynamic_cast<const Sentient*>(leader);
    if (!sentient)
        return 0;
    Array<Entity*> followers;
    sentient->getFollowers(followers);
    int count = 0;
    for (Entity* follower : followers) {
        const auto* actor = dynamic_cast<const Actor*>(follower);
        if (actor && actor->covenantRole == role)
            ++count;
    }
    return count;
}

// Moves only the followers in the planet guard role; the others stay with the old leader. Nothing
// changes unless both leaders are sentients.
void Game::transferPlanetGuards(Entity* oldLeader, Entity* newLeader)
{
    auto* from = dynamic_cast<Sentient*>(oldLeader);
    auto* to = dynamic_cast<Sentient*>(newLeader);
    if (!from || !to)
        return;
    Array<Entity*> followers;
    // The followers are copied into a local array first, so removing guards below does not disturb
    // the list being walked.
    from->getFollowers(followers);
    for (Entity* follower : followers) {
        auto* guard = dynamic_cast<Actor*>(follower);
        if (!guard || guard->covenantRole != CovenantRolePlanetGuard)
            continue;
        from->removeFollower(guard);
        to->addFollower(guard, -1);
        // The home moves along with the leader; otherwise the guard would keep the home position
        // it had under the old one.
        guard->setHomePosition(to->getPosition());
    }
}
