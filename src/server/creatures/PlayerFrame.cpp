// The player's frame and what happens when it moves: play time, the dying
// and dead animations, the automatic target and attack, the quest slots,
// item timers, stamina, hunger and power overload; the position change with
// level discovery, money picked up on the way and projectiles stepped on;
// the server warp the client has to confirm.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/PlayerQuests.h"
#include "server/creatures/StatusEffect.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Projectile.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

const int MillisecondsPerDay = 86400000;
const char* const MoneySound = "Sounds/Items/money.wav";
// Projectiles lying this close are stepped on by a moving player.
const float ProjectileTouchRange = 16.0f;
// Positions this close count as the same place.
const float SamePlaceTolerance = 0.01f;

bool isSamePlace(const Position& a, const Position& b)
{
    // The level must match exactly, and each axis is compared by itself. Tiny steps do not get
    // lost in setPosition: the old position stays, so the next value is measured from it again.
    return a.level == b.level && std::fabs(a.x - b.x) <= SamePlaceTolerance &&
           std::fabs(a.y - b.y) <= SamePlaceTolerance;
}

// A ship holds no weapon in a hand: its first equipped weapon stands for it.
const ItemBase* handItem(const Inventory* inventory)
{
    if (!inventory)
        return nullptr;
    for (int slot = 0; slot <= InventoryBase::NoEquipSlot; ++slot) {
        const ItemBase* item = inventory->getItem(InventoryGroupIndexEquipment, slot);
        if (item && item->isWeapon())
            return item;
    }
    return nullptr;
}

bool holdsRangedWeapon(const Inventory* inventory)
{
    const ItemBase* item = handItem(inventory);
    return item && item->itemType == ItemTypeRanged;
}

int countActiveEffects(const Sentient& sentient, const DatabaseEntry* definition)
{
    int count = 0;
    // An effect can be marked removed and still be in the list. Counting it would make
    // updatePowerOverload add too few penalties or remove too many.
    for (const StatusEffect* effect : sentient.getStatusEffectList())
        if (!effect->isRemoved() && effect->getDefinition() == definition)
            ++count;
    return count;
}

// The entity numbers found, so that what one of them does to the world
// cannot leave a stale pointer for the next.
Array<int> findNumbersNear(Player& player, float radius, int flags)
{
    Array<Entity*> found;
    Array<int> numbers;
    if (gEntityWorld)
        gEntityWorld->findEntitiesNear(&player, radius, flags, false, found);
    // Callers look each number up again and must expect that the entity is gone by then. Without a
    // world the result is empty.
    for (Entity* entity : found)
        numbers.push_back(entity->getEntityNumber());
    return numbers;
}

} // namespace

// ---- The frame ----

void Player::think(float dt)
{
    Entity* automatic = autoTarget.get();
    // A living automatic target is kept, so the choice does not jump between attackers from frame
    // to frame. A new one is chosen when it dies, disappears or is cleared by setPosition.
    if (!automatic || automatic->isDead())
        autoTarget = chooseAutoTarget();

    Entity* target = currentTarget.get();
    if (target && target->isDead() &&
        (interactionMode == InteractionUsingHeld || interactionMode == InteractionUsingHeld2))
        target->stopUsing(this);

    updateFriendlyPlanetEffect();
    Sentient::think(dt);

    // Seconds become whole milliseconds, with the fraction dropped: a dt of 0.0167 adds 16. A
    // negative dt adds nothing.
    funStats.add(CharacterFunStatTimePlayedMilliSeconds,
                 static_cast<int>(std::floor(std::max(dt, 0.0f) * 1000.0f)));
    // Carries a full day over into the day counter: 86400010 milliseconds become 10 and one more
    // day. Exactly one day is not carried until more time is added.
    if (funStats.get(CharacterFunStatTimePlayedMilliSeconds) > MillisecondsPerDay) {
        funStats.add(CharacterFunStatTimePlayedMilliSeconds, -MillisecondsPerDay);
        funStats.add(CharacterFunStatTimePlayedDays, 1);
    }

    const bool ranged = holdsRangedWeapon(inventory);
    if (isDead()) {
        // Resurrection clears it again.
        setFlag(EntityFlagHideModel, true);
        // Starts the dying animation once per death. The state moves on even if the animation
        // could not be played, and the next block already runs in the same frame.
        if (deathState == CorpseAlive) {
            playAnimation(ranged ? "dyingBow" : "dying", 13, AnimationEndHold, false, false);
            deathState = CorpseDying;
        }
        if (deathState == CorpseDying) {
            // Finished: held on its last frame, or it never started.
            const bool dyingShown = isAnimationPlaying("dying") || isAnimationPlaying("dyingBow");
            if (!dyingShown || isHoldingLastFrame()) {
                // The state stays at CorpseDying until "dead" has started or is found playing, so
                // a failed start is tried again in the next frame.
                if (playAnimation("dead", 15, AnimationEndLoop, false, false) || isAnimationPlaying("dead"))
                    deathState = CorpseDead;
            }
        }
        // A dead player still gets Sentient::think and play time, but no quests, item timers,
        // stamina, hunger or overload update.
        return;
    }

    // The 5 given to walking is tested again in the idle call below, so the two numbers must be
    // changed together.
    if (moving)
        playAnimation(ranged ? "walkBow" : "walk", 5, AnimationEndLoop, false, false);
    else
        playAnimation(ranged ? "idleBow" : "idle", 2, AnimationEndLoop, getAnimationPriority() == 5, false);

    if (gGameRules && gGameRules->autoAttack && interactionMode == InteractionAttackingAuto &&
        !hasFocusEffect() && !isStateBitSet(EntityStateStealthed))
        autoAttack();

    if (questLayer)
        questLayer->updateQuests(*this, dt);

    if (inventory) {
        // Equipped items get a full think, while those in the bags get just the periodic update.
        for (int slot = 0; slot <= InventoryBase::NoEquipSlot; ++slot)
            if (ItemBase* item = inventory->getItem(InventoryGroupIndexEquipment, slot))
                item->think(dt, this);
        for (int group = InventoryGroupIndexBag1; group <= InventoryGroupIndexBag4; ++group)
            for (int slot = 0; slot < inventory->getInventorySize(group); ++slot)
                if (ItemBase* item = inventory->getItem(group, slot))
                    item->updatePeriodic(dt, this);
    }

    checkNearDeath();
    music.update(dt);
    updateStamina(dt);
    updateHunger(dt);
    updatePowerOverload();
}

void Player::updateFriendlyPlanetEffect()
{
    const String name = gGameRules ? gGameRules->statusEffectAtFriendlyPlanet : String();
    if (name.empty())
        return;
    bool near = false;
    Entity* planet = currentTarget.get();
    Covenant* theirs = planet && planet->isPlanet() && planet->isAlive() ? planet->getCovenant() : nullptr;
    // The relation must be above 50; exactly 50 is not friendly enough.
    if (theirs && covenantView(theirs)->getRelation(getCovenantIndex()) > 50.0f) {
        // Both radii count towards the reach. With a nextToDistance of 20, a player radius of 10
        // and a planet radius of 100, the distance must be below 130.
        const float reach = gGameRules->nextToDistance + getRadius() + planet->getRadius();
        near = getDistanceTo(planet, false) < reach;
    }
    // While near, the effect is applied again on each call. The flag makes the removal happen
    // once, on leaving, and not at all if this method never added the effect.
    if (near) {
        addStatusEffectByName(name, this, 1, false);
        friendlyPlanetEffectActive = true;
    } else if (friendlyPlanetEffectActive) {
        removeStatusEffectByName(name, true);
        friendlyPlanetEffectActive = false;
    }
}

Entity* Player::chooseAutoTarget()
{
    if (!gGameRules || !gGameRules->autoTarget || isStateBitSet(EntityStateStealthed))
        return nullptr;
    // The player's own attackers come first, then those of the followers in list order. The first
    // follower with an attacker decides, even if another follower's attacker is closer.
    if (Entity* attacker = findClosestAttacker(true, true, true))
        return attacker;
    Array<Sentient*> group;
    getFollowers(group);
    for (Sentient* follower : group)
        if (Entity* attacker = follower->findClosestAttacker(true, true, true))
            return attacker;
    return nullptr;
}

void Player::updatePowerOverload()
{
    const int most = getStat(StatMaxPowerLoad);
    const int load = getStat(StatPowerLoad);
    // The maximum is the divisor below, so zero has to stop here.
    if (most == 0 || !gGameRules || !gDatabase)
        return;
    DatabaseEntry* penalty = gDatabase->findEntry("StatusEffectOverloadPenalty");
    const float step = gGameRules->powerOverloadPenaltyPercent;
    if (!penalty || !(step > 0.0f))
        return;
    float wanted = 0.0f;
    // The step is a fraction, not a number out of 100. With a maximum of 100, a load of 125 and a
    // step of 0.1, the excess is 0.25, which makes 2.5 steps and is rounded up to 3 penalties.
    if (most < load)
        wanted = std::ceil((static_cast<float>(load) / static_cast<float>(most) - 1.0f) / step);
    // Capped before it becomes an int: a huge overload must not wrap.
    wanted = std::max(0.0f, std::min(wanted, static_cast<float>(gGameRules->powerOverloadMaxPenalties)));
    const int want = static_cast<int>(wanted);
    const int have = countActiveEffects(*this, penalty);
    // At most one of the two loops runs. With 1 penalty present and 3 wanted, two are added; the
    // other way round, two are removed.
    for (int i = have; i < want; ++i)
        addStatusEffect(penalty, this, 1, 0);
    for (int i = want; i < have; ++i)
        removeStatusEffect(penalty, false);
}

// ---- Movement ----

void Player::setPosition(const Position& value)
{
    const Position before = getPosition();
    if (isSamePlace(before, value))
        return;
    // Warns a player who leaves the town, level 0, with no weapon equipped. It is only a message:
    // the move goes on.
    if (before.level == 0 && value.level != 0 && gGameRules && gGameRules->townIsFirstLevel &&
        !handItem(inventory))
        showMessage("$$NoWeaponEquipped$$", NewsMessageTypes::MessageRefused);
    Sentient::setPosition(value);
    if (gWorld) {
        // Stays -1 if the world reports no anchor, and then the last known anchorLevel is kept.
        int anchor = -1;
        gWorld->updateEntityLevel(getEntityNumber(), getPosition(), anchor);
        if (anchor != -1 && anchor != anchorLevel)
            anchorLevel = anchor;
    }
    processSimpleEvent(SimpleEventMove, nullptr);
    // The old choice was made for the old place; clearing it makes the next think choose again.
    // The steps below search around the player, so they have to follow Sentient::setPosition.
    autoTarget = nullptr;
    discoverLevel(getPosition().level);
    pickUpNearbyMoney();
    notifyProjectilesOfMove();
}

void Player::pickUpNearbyMoney()
{
    // Automatic pick-up is for a player who is alone: a multiplayer game with one player in it
    // still qualifies.
    if (!gEntityWorld || !gGameRules || (gEntityWorld->isMultiplayer() && gEntityWorld->getNumPlayers() > 1))
        return;
    const float radius = gGameRules->nextToDistanceForItems + getRadius();
    for (int number : findNumbersNear(*this, radius, EntitySearchFlags::SearchAll | EntitySearchFlags::SearchNotSource)) {
        auto* ground = dynamic_cast<ItemGround*>(gEntityWorld->getEntity(number));
        const ItemBase* item = ground ? ground->getItem() : nullptr;
        // The order matters: ground may be null here, and it is the money test on the null item
        // that keeps it from being used.
        if (!isMoney(item) || !ground->canBePickedUp())
            continue;
        // The sound is played by the ground entity, so it comes before the pick-up that may take
        // that entity away.
        ground->playSound(MoneySound, 200.0f, 0);
        pickUpGroundEntity(number);
    }
}

void Player::notifyProjectilesOfMove()
{
    if (!gEntityWorld)
        return;
    for (int number : findNumbersNear(*this, ProjectileTouchRange, EntitySearchFlags::SearchProjectiles))
        if (auto* projectile = dynamic_cast<Projectile*>(gEntityWorld->getEntity(number)))
            projectile->steppedOn(this);
}

void Player::warp(const Position& target, bool notify)
{
    Sentient::warp(target, notify);
    // Read after the base call, so the client is told where the player really ended up, not the
    // requested target. The text has one decimal, 10.26 going out as 10.3, while the pending
    // position keeps full precision.
    const Position& at = getPosition();
    sendTextToPlayer(formatString("warp %d %.1f %.1f", at.level, at.x, at.y));
    // The client confirms the move (WarpConfirm); until then it is pending.
    pendingWarpPosition = at;
    warpPending = true;
}
