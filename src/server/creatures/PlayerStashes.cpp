// The player's own stash and the stash its characters share: made when the
// player joins the world, standing beside the jump gate it is bound to, and
// gone when it leaves the game. Only with the GameSystem's
// UsePersonalStashes.
#include "assets/Database.h"
#include "core/LogSystem.h"
#include "rules/GameRules.h"
#include "server/creatures/Player.h"
#include "server/entities/Stash.h"
#include "server/entities/EntityWorld.h"

namespace {

bool usesPersonalStashes()
{
    return gGameRules && gGameRules->usePersonalStashes && gEntityWorld;
}

// A stash of the entry reserved for player, in the table; null when the
// entry is missing or the table is full.
Stash* makeStash(const char* entryName, Player* player)
{
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(entryName) : nullptr;
    if (!entry) {
        logWarning(formatString("No stash entry %s\n", entryName));
        return nullptr;
    }
    auto* stash = new Stash;
    stash->setDatabaseEntry(entry);
    stash->setSpecificPlayer(player);
    if (gEntityWorld->addEntity(stash) == -1) {
        delete stash;
        return nullptr;
    }
    return stash;
}

void removeStash(SafePtr<Stash>& stash)
{
    if (Stash* entity = stash.get())
        if (!entity->isBeingRemoved())
            gEntityWorld->removeEntity(entity, false);
    stash = nullptr;
}

void moveStash(Stash* stash, const Position& base, const Vector2& offset)
{
    if (!stash)
        return;
    const Position at = base.level == -1 ? base : base + offset;
    stash->setPosition(at);
    stash->setPreviousPosition(at);
}

} // namespace

void Player::createStashes()
{
    if (!usesPersonalStashes())
        return;
    // A second join keeps one pair, not two.
    removeStashes();
    personalStash = makeStash("ObjectPlayerStash", this);
    sharedStash = makeStash("ObjectSharedStash", this);
    placeStashes();
}

void Player::removeStashes()
{
    if (!usesPersonalStashes())
        return;
    removeStash(personalStash);
    removeStash(sharedStash);
}

void Player::placeStashes()
{
    if (!usesPersonalStashes())
        return;
    // Without a bound jump gate the stashes stand nowhere.
    const Position base = gEntityWorld->getMainGatePosition(boundGateLevel);
    moveStash(personalStash.get(), base, gGameRules->playerStashOffset);
    moveStash(sharedStash.get(), base, gGameRules->sharedStashOffset);
}
