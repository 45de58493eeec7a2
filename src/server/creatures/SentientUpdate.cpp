// What a sentient does over time: the per-frame update, combat-feedback
// records and state bits, regeneration, power that rises and decays,
// timed actions (events queued on the world's delayed list, shown to the
// own player as a progress timer), the start of an attack, warps and the
// jump path test.
#include <algorithm>
#include <cmath>

#include "assets/Model.h"
#include "core/EventSystem.h"
#include "core/RandomGenerator.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "server/combat/CombatSystem.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/StatusEffect.h"
#include "server/entities/Door.h"
#include "server/entities/Projectile.h"
#include "server/items/Item.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"
#include "server/entities/EntityWorld.h"

namespace {

// Adding this to the number of one of a creature's own states gives the number of the matching
// state about its enemy. That holds only while both runs of the enum list their states in the same
// order.
const int enemyStateOffset = EntityStateEnemyBlock - EntityStateBlock;

// Limits the upper end only, so a negative amount passes through: with a cap of 100, 90 plus 20
// gives 100 and 90 minus 20 gives 70. A value already above the cap is pulled down to it.
int capAdd(int value, int amount, int cap)
{
    // Adding in 64 bits keeps two large ints from overflowing before the cap is applied.
    const long long sum = static_cast<long long>(value) + amount;
    return static_cast<int>(std::min<long long>(sum, cap));
}

// A creature that is not a Player drops the line here, so the timed actions can report progress
// without asking who runs them.
void sendToOwnPlayer(Sentient& sentient, const String& line)
{
    if (auto* player = dynamic_cast<Player*>(&sentient))
        if (gEntityWorld)
            gEntityWorld->sendLineToPlayer(player, line);
}

void sendTimer(Sentient& sentient, float seconds, int kind)
{
    sendToOwnPlayer(sentient, formatString("timer %d %f %d", sentient.getEntityNumber(), seconds, kind));
}

void sendTimerReset(Sentient& sentient)
{
    sendTimer(sentient, 0.0f, TimedActionNone);
}

// Cancels the queued event of that name; whether there was one.
bool cancelNamed(Sentient& sentient, const char* name)
{
    // A name without an event type counts as nothing queued and gives false.
    Event* type = Sentient::eventType(name);
    return type && sentient.cancelQueuedEvents(type);
}

} // namespace

// ---- The frame ----

void Sentient::think(float dt)
{
    Entity::think(dt);
    // A list rebuilt for a new class brings new skills and their bonuses;
    // a queued step names its skill by place, so it would run another one.
    if (skillList && skillList->think(dt, this, characterClass)) {
        cancelUseSkill();
        recalculateStats(false);
    }
    if (gGameRules && gGameRules->usingSetStatusEffects)
        updateItemSetEffects();
    // Runs before updateCombatState, which gathers state masks from the effect list as this step
    // leaves it.
    if (!statusEffects.empty())
        updateStatusEffects(dt);
    updateCombatState(dt);
    updatePowerRising();
    // Items used up wait for their on-use skill; each frame lets go of
    // those whose skill has stopped.
    if (inventory && inventory->countUsedItems() > 0)
        inventory->deleteUsedItems();
}

// Expires old records first, then collects bits from the status effects, the live records and the
// enemy. Apart from EntityStateHasEnemies, this function only turns bits on.
void Sentient::updateCombatState(float dt)
{
    for (CombatEvent& record : combatEvents) {
        if (record.entityNumber == -1)
            continue;
        // Expiry comes before the records are read below, so one noted with no time at all is
        // freed without setting a bit. A freed record stays in the array with entity number -1,
        // and noteCombatEvent reuses it.
        record.timeLeft -= dt;
        if (record.timeLeft <= 0.0f)
            record.entityNumber = -1;
    }
    for (const StatusEffect* effect : statusEffects)
        orStateBits(effect->getEntityStateMask());
    if (!attackers.empty())
        setStateBit(EntityStateHasEnemies, isEngagedWithin300());
    Entity* enemy = getEnemy();
    // Without an enemy this is -1, the same value that marks a free record; the loop below skips
    // free records before comparing, so the two never match by accident.
    const int enemyNumber = enemy ? enemy->getEntityNumber() : -1;
    // With enemySpecificCombatEvents off, a record about entity 7 sets its bit even while the
    // enemy is entity 12; with it on, only records about entity 12 count.
    const bool anyEntity = gGameRules && !gGameRules->enemySpecificCombatEvents;
    for (const CombatEvent& record : combatEvents) {
        // The kind serves as a bit number, so anything outside the state range is passed over,
        // including the EntityStateCount that clearCombatEventsOfState leaves behind.
        if (record.entityNumber == -1 || record.kind < 0 || record.kind >= EntityStateCount)
            continue;
        if (record.entityNumber == enemyNumber || anyEntity)
            setStateBit(record.kind, true);
    }
    if (enemy && enemy->isSentient()) {
        const unsigned int bits = enemy->getStateBits();
        // Mirrors the enemy's own states into this creature's enemy states: an enemy with
        // EntityStateBlock set gives this creature EntityStateEnemyBlock.
        for (int i = EntityStateBlock; i <= EntityStateStealthed; ++i)
            if (bits & (1u << i))
                setStateBit(i + enemyStateOffset, true);
    }
}

// Keeps one live record for each pair of kind and entity; a repeat only restarts its time. The
// whole array is searched for the pair before a free slot is taken, as a free slot may lie ahead
// of the existing record.
void Sentient::noteCombatEvent(int kind, int entityNumber)
{
    CombatEvent* slot = nullptr;
    for (CombatEvent& record : combatEvents)
        if (record.kind == kind && record.entityNumber == entityNumber) {
            slot = &record;
            break;
        }
    if (!slot)
        for (CombatEvent& record : combatEvents)
            if (record.entityNumber == -1) {
                slot = &record;
                break;
            }
    if (!slot) {
        // Growing the array can move its elements, so the pointer is taken only after the push.
        combatEvents.push_back(CombatEvent());
        slot = &combatEvents.back();
    }
    slot->kind = kind;
    slot->entityNumber = entityNumber;
    slot->timeLeft = gCombatSystem ? gCombatSystem->getCombatEventTime() : 0.0f;
}

void Sentient::clearCombatEvent(int kind, int entityNumber)
{
    for (CombatEvent& record : combatEvents)
        if (record.kind == kind && record.entityNumber == entityNumber)
            record.entityNumber = -1;
}

void Sentient::clearCombatEventsOfState(int kind)
{
    for (CombatEvent& record : combatEvents)
        if (record.kind == kind) {
            record.entityNumber = -1;
            record.kind = EntityStateCount;
        }
}

// ---- Regeneration ----

void Sentient::regenerate()
{
    if (isDead() || isPlanet())
        return;
    const CharacterClass* cls = characterClass;
    // Asked once, so that health, shields and power all follow the same answer within one call.
    const bool inCombat = isInCombatWithin300();
    if (health < maxHealth) {
        // The statistic counts hundredths of a point: 250 gives 2.5, to which the dynamic
        // statistic is added before rounding to whole points.
        float r = static_cast<float>(getStat(StatHealthRegen)) / 100.0f +
                  getDynamicStat(DynamicCharacterStatHealthRegen);
        // The combat multiplier touches gains only; a negative rate keeps its full size in combat.
        if (r > 0.0f && inCombat && cls)
            r *= cls->combatHealthRegenMultiplier;
        heal(randomRound(r), this, false);
    }
    if (getStat(StatShields) < getStat(StatMaxShields)) {
        float r = static_cast<float>(getStat(StatShieldsRegen)) / 100.0f +
                  getDynamicStat(DynamicCharacterStatShieldsRegen);
        if (r > 0.0f && inCombat && cls)
            r *= cls->combatShieldsRegenMultiplier;
        setStat(StatShields, capAdd(getStat(StatShields), randomRound(r), getStat(StatMaxShields)));
    }
    // Plating has no combat multiplier, and repairArmorPlating ignores amounts of zero or less, so
    // a negative rate takes nothing away.
    if (getStat(StatArmorPlating) < getStat(StatMaxArmorPlating))
        repairArmorPlating(randomRound(static_cast<float>(getStat(StatArmorRegen)) / 100.0f +
                                       getDynamicStat(DynamicCharacterStatArmorRegen)));
    if (!cls)
        return;
    if (cls->canRegenPower || cls->canDrainPower) {
        const int power = getStat(StatPower);
        const int maxPower = getStat(StatMaxPower);
        // Power at its maximum still counts as changeable for a class that can drain, and power at
        // 0 for one that can regenerate.
        const bool mayChange = (cls->canRegenPower && power < maxPower) || (cls->canDrainPower && power > 0);
        if (mayChange) {
            // Unlike the health and shield rates, this statistic counts whole points and is not
            // divided by 100.
            float g = static_cast<float>(getStat(StatPowerRegen)) + getDynamicStat(DynamicCharacterStatPowerRegen);
            if (g > 0.0f && inCombat)
                g *= getDynamicStat(DynamicCharacterStatInCombatPowerGainMult);
            // Each direction needs its own permission: a rate of -3 does nothing for a class that
            // can only regenerate.
            if ((g > 0.0f && cls->canRegenPower) || (g < 0.0f && cls->canDrainPower))
                setStat(StatPower, capAdd(getStat(StatPower), randomRound(g), maxPower));
            // This flat gain comes on top and is not scaled by the combat multiplier. Power is
            // read again because the step above may have changed it.
            if (cls->powerRegen > 0)
                setStat(StatPower, capAdd(getStat(StatPower), cls->powerRegen, maxPower));
        }
        const float f = cls->powerRegenOutsideCombat;
        // A negative value is a loss that stops at 0: with -4 and a power of 3, power ends at 0.
        if (!inCombat && f != 0.0f) {
            if (f > 0.0f)
                setStat(StatPower, capAdd(getStat(StatPower), randomRound(f), getStat(StatMaxPower)));
            else
                setStat(StatPower, std::max(0, getStat(StatPower) - randomRound(-f)));
        }
    }
    // For classes with a power direction, power falls on each call unless StatPowerRising is set;
    // setPowerRising holds the decay off and updatePowerRising lets it resume.
    if (cls->powerDirection && getStat(StatPowerRising) == 0)
        setStat(StatPower, std::max(0, getStat(StatPower) - randomRound(cls->powerDecay)));
}

// Raises the statistic, then hands the same points to the equipment tied to it, in slot order.
// With plating 90 of 100 and an amount of 25, 10 points are added; if the first tied item has room
// for 4, the next may take up to 6. Points that find no room on an item still count in the
// statistic.
void Sentient::repairArmorPlating(int amount)
{
    const int plating = getStat(StatArmorPlating);
    const int maxPlating = getStat(StatMaxArmorPlating);
    if (plating >= maxPlating || amount <= 0)
        return;
    const int added = std::min(plating + amount, maxPlating) - plating;
    setStat(StatArmorPlating, plating + added);
    int rest = added;
    for (int slot = 0; slot < 35 && rest > 0; ++slot) {
        ItemBase* item = getItem(InventoryGroupIndexEquipment, slot);
        if (!item || item->durabilityTiedToStat != StatArmorPlating)
            continue;
        // Without the floor at 0, an item above its maximum would lose durability here and add to
        // the points left for later slots.
        const int room = std::max(0, item->getMaxDurability() - item->durability);
        const int given = std::min(room, rest);
        item->setDurability(item->durability + given);
        rest -= given;
    }
}

// The fraction is cut off toward zero: 0.9 and -0.9 change nothing, and -3.7 takes 3. The result
// stays between 0 and the maximum.
void Sentient::changeStamina(float delta)
{
    const int amount = static_cast<int>(delta);
    if (amount > 0)
        setStat(StatStamina, capAdd(getStat(StatStamina), amount, getStat(StatMaxStamina)));
    else if (amount < 0)
        setStat(StatStamina, std::max(0, getStat(StatStamina) + amount));
}

// Each call with true restarts the timer, so power counts as rising until powerTimer has run out
// since the latest such call.
void Sentient::setPowerRising(bool rising)
{
    if (!characterClass || !characterClass->powerDirection)
        return;
    setStat(StatPowerRising, rising ? 1 : 0);
    if (rising)
        powerTimer.start(characterClass->powerTimer);
}

void Sentient::updatePowerRising()
{
    if (!characterClass || !characterClass->powerDirection)
        return;
    // Restarting the timer as the flag is cleared keeps the statistic from being written again on
    // the very next frame. The inactive case covers a timer that was never started.
    if (!powerTimer.isActive() || powerTimer.isDone()) {
        setStat(StatPowerRising, 0);
        powerTimer.start(characterClass->powerTimer);
    }
}

void Sentient::updateItemSetEffects()
{
    // Every frame for every creature: the group is looked up once and empty
    // slots cost no cast.
    const InventoryGroup* equipment = inventory->getInventory(InventoryGroupIndexEquipment);
    if (!equipment || equipment->countItems() == 0)
        return;
    bool changed = false;
    // NoEquipSlot itself is included, and the array size bounds the walk as well. applySetBonuses
    // stands left of the "or", so it runs for every item even after one has reported a change.
    for (size_t slot = 0; slot <= InventoryBase::NoEquipSlot && slot < equipment->slots.size(); ++slot)
        if (ItemBase* held = equipment->slots[slot])
            if (auto* item = dynamic_cast<Item*>(held))
                changed = item->applySetBonuses(this) || changed;
    // One recalculation after the loop covers all items that changed.
    if (changed)
        recalculateStats(false);
}

// ---- Timed actions ----

void Sentient::startTimedAction(int kind, float seconds, Event* type)
{
    // Asking again for an action already queued leaves it running with its time unchanged; another
    // type replaces whatever was queued.
    if (!type || !gEventSystem || hasQueuedEvent(type))
        return;
    // Must come before the new timer line, because the reset line that cancelling can send would
    // otherwise wipe out the new display.
    cancelTimedActions();
    queueEvent(gEventSystem->createEvent(type), seconds);
    sendTimer(*this, seconds, kind);
}

// Unlike startTimedAction, a repeated call replaces the waiting identification, so the item given
// last is the one the event carries.
void Sentient::startIdentifyItem(ItemBase* item, float seconds)
{
    Event* type = eventType("IdentifyItem");
    if (!type || !gEventSystem)
        return;
    cancelTimedActions();
    Event* event = gEventSystem->createEvent(type);
    event->writeObject(item);
    queueEvent(event, seconds);
    sendTimer(*this, seconds, TimedActionIdentifyingItem);
}

bool Sentient::startUseSkill(Skill* skill, float seconds, Entity* target, bool sendTimerLine, int value,
                             bool interruptible)
{
    // Refuses a skill that is already waiting as an interruptible use; a null skill is refused
    // while any such use waits.
    if (isUsingSkill(skill))
        return false;
    Event* type = eventType(interruptible ? "UseSkill" : "UseSkillUninteruptible");
    if (!type || !gEventSystem)
        return false;
    // An event queued as UseSkillUninteruptible is not among those cancelled here, so it runs to
    // its end.
    cancelTimedActions();
    Event* event = gEventSystem->createEvent(type);
    // The skill's reference joins the arguments with the skills subsystem;
    // its position in the list stands for it until then.
    event->writeInt(skill && skillList ? skillIndexOf(skill) : -1, 32);
    // The arguments are read back in the order written: list position, target flag, target, value.
    // The position must stay first because isUsingSkill reads only that.
    event->writeBool(target != nullptr);
    event->writeObject(target);
    event->writeInt(value, 32);
    queueEvent(event, seconds);
    if (sendTimerLine)
        sendTimer(*this, seconds, TimedActionUsingSkill);
    return true;
}

int Sentient::skillIndexOf(const Skill* skill) const
{
    for (int i = 0; i < skillList->getCount(); ++i)
        if (skillList->getSkill(i) == skill)
            return i;
    return -1;
}

// A null skill asks whether any interruptible use is waiting; otherwise the stored list position
// is compared.
bool Sentient::isUsingSkill(const Skill* skill) const
{
    Event* type = eventType("UseSkill");
    Event* queued = type ? findQueuedEvent(type) : nullptr;
    if (!queued)
        return false;
    if (!skill)
        return true;
    // Reading moves the event's position, so it is set back before and after; the event's handler
    // then still finds its arguments from the start.
    queued->resetPosition();
    const int index = queued->readInt(32);
    queued->resetPosition();
    return index == skillIndexOf(skill);
}

// Does nothing but return false when no interruptible use is queued, so callers need not ask
// first.
bool Sentient::cancelUseSkill()
{
    if (!cancelNamed(*this, "UseSkill"))
        return false;
    playAnimation("idle", 2, AnimationEndLoop, true, false);
    // A cancelled use is also reported as finished, and the idle animation has by then replaced
    // the one playing.
    processSimpleEvent(SimpleEventSkillFinished, nullptr);
    sendTimerReset(*this);
    return true;
}

void Sentient::cancelUseEntity()
{
    cancelNamed(*this, "UseEntity");
    sendTimerReset(*this);
}

void Sentient::cancelTimedActions()
{
    cancelUseSkill();
    // Both results are stored first, since joining the calls with "or" would skip the second
    // cancel once the first succeeded. cancelUseSkill has already sent its own reset if it was
    // needed.
    const bool used = cancelNamed(*this, "UseEntity");
    const bool identified = cancelNamed(*this, "IdentifyItem");
    for (const char* name : {"CreateGate", "Resurrect", "Sabotage", "Propaganda", "Espionage"})
        cancelNamed(*this, name);
    if (used || identified)
        sendTimerReset(*this);
}

// ---- Attacks and movement ----

void Sentient::startAttack()
{
    Entity* enemy = getEnemy();
    if (!canAttack() || !enemy || (enemy->getFlags() & EntityFlagHidden))
        return;
    Event* type = eventType("Attack");
    if (!type || !gEventSystem)
        return;
    playAnimation("attack", 9, AnimationEndStop, false, false);
    faceEntity(enemy, false);
    // Leaves at most one attack waiting: a new start replaces the previous one.
    cancelQueuedEvents(type);
    Event* event = gEventSystem->createEvent(type);
    event->writeObject(enemy);
    // The event waits until the animation reaches its marker, and it carries the enemy chosen now,
    // even if the creature turns to another meanwhile.
    queueEvent(event, getAnimationEventTime("attack", "attackMarker"));
}

void Sentient::warp(const Position& target, bool flag)
{
    const Position from = getPosition();
    // The distance is measured before the move, and only a jump strictly longer than the limit
    // drops the projectiles.
    if (gGameRules && from.getDistanceTo(target) > gGameRules->teleportConfuseProjectilesDistance)
        confuseProjectiles();
    if (target.level != from.level)
        clearAttackers();
    Entity::warp(target, flag);
    // Any warp, however short, breaks off an interruptible skill use.
    cancelUseSkill();
}

void Sentient::confuseProjectiles()
{
    Projectile::removeAimedAtTeleporter(*this);
}

// Tests the tiles between start and target first, then the solid entities near the straight line
// between them.
bool Sentient::canJumpTo(Entity* entity, const Position& target)
{
    if (!entity || !gGameRules)
        return false;
    const Position& from = entity->getPosition();
    const Vector2 v = target - from;
    // Steps are counted along the longer axis, so each moves one tile there and no more than one
    // tile on the other.
    const float along = std::max(std::fabs(v.x), std::fabs(v.y));
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (gGameRules->tileSize > 0.0f && along > 0.0f) {
        const float steps = along / gGameRules->tileSize;
        // The target's own tile is left out. With a tile size of 10 and a path of (40, 20), steps
        // is 4, so 3 tiles are tested and each step is (10, 5).
        const int count = static_cast<int>(std::floor(steps + 0.5f)) - 1;
        const Vector2 step(v.x / steps, v.y / steps);
        Position point = from;
        for (int i = 0; i < count; ++i) {
            point = point + step;
            point.snapToGrid();
            if (gWorld && gWorld->isPositionBlocked(point))
                return false;
        }
    }
    // Without a model or an entity world, the tile test alone decides.
    ModelResource* model = entity->getModel();
    if (!model || !gEntityWorld)
        return true;
    Array<Entity*> near;
    gEntityWorld->findEntitiesNear(entity, length, EntitySearchFlags::SearchAll, false, near);
    for (Entity* other : near) {
        if (other == entity || !other->isSolid())
            continue;
        // This looks at the jumper's model, not the obstacle's: if it does not block sight, only
        // doors can stop the jump.
        if (!model->blocksSight && !dynamic_cast<Door*>(other))
            continue;
        if (isNearSegment(from, target, other->getPosition(), other->getRadius()))
            return false;
    }
    return true;
}
