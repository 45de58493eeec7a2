/*
 * Runs a door from its database entry to its removal. The entry is read first; setupForLevel then
 * creates the second half of a double door and rolls trap, health, key and stuck state. A use
 * passes the lock and stuck tests in activate and reaches toggle, which starts an animation and a
 * moving state that think later finishes. Attacks reach the same toggle through breakHalf. The two
 * halves point at each other: uses, lock picking, damage and viewer data that arrive at the
 * partner go to the main half, and setState gives both the same solidity.
 */
#include "server/entities/Door.h"

#include "assets/Animation.h"
#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/ClassInfo.h"
#include "core/Direction.h"
#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/WorldModifier.h"
#include "server/entities/EntityClass.h"
#include "server/entities/Trap.h"
#include "shared/Level.h"
#include "shared/World.h"
#include "server/entities/EntityWorld.h"

namespace {

// Trap window of a door whose model has no "opening" animation.
const float defaultOpeningSeconds = 0.5f;
// Secret and illusory neighbours open within this many tiles.
const float neighbourTiles = 1.5f;

// Without a world or with a negative index the level is 0. A breakable door then gets a health
// range of 0 to 0, which setupForLevel raises to 1.
int monsterLevelOf(int index)
{
    return gWorld && index >= 0 ? gWorld->getLevelMonsterLevel(index) : 0;
}

// Lets the world adjust a chance for one level; without an entity world the entry's own value
// counts unchanged.
float modifiedValue(ModifiedNumberType kind, int levelIndex, float value)
{
    return gEntityWorld ? gEntityWorld->getModifiedValue(kind, levelIndex, value) : value;
}

} // namespace

// ---- Registration ----

ClassInfo* Door::registerClass()
{
    return registerEntityClass<Door, Entity>("Door", NetworkObjectTypeDoor);
}

// Falls back to the record of Entity as long as the door's own slot is empty.
ClassInfo* Door::getClassInfo() const
{
    return classInfo ? classInfo : Entity::getClassInfo();
}

// ---- The definition ----

struct DoorReader {
    // An empty key means no lock: activate unlocks a door by storing an empty string here.
    static void key(Door& door, const DatabaseEntry* entry, const char* key)
    {
        door.lock.setRequiredKey(entry ? entry->getString(key) : String());
    }
    // Can only switch breakable on. An entry without the key, or with false, leaves the current
    // value alone.
    static void canAttack(Door& door, const DatabaseEntry* entry, const char* key)
    {
        if (entry && entry->getBool(key))
            door.breakable = true;
    }
    static void read(Door& door, DatabaseEntry* entry)
    {
        static const EntryField<Door> fields[] = {
            field::flag("DoubleWide", &Door::doubleWide),
            field::real("TrapChance", &Door::trapChance),
            field::custom<Door>("RequiresKey", &key),
            field::flag("Secret", &Door::secret),
            field::flag("Illusion", &Door::illusion),
            field::custom<Door>("CanAttack", &canAttack),
            field::real("FadeTime", &Door::fadeTime),
            field::integer("MinHealth", &Door::minHealth),
            field::integer("MaxHealth", &Door::maxHealth),
            field::real("DamageNoiseRange", &Door::damageNoiseRange),
            field::real("BasicKeyChance", &Door::basicKeyChance),
            field::real("StuckChance", &Door::stuckChance),
            field::real("HitDurabilityMult", &Door::hitDurabilityMult),
        };
        readEntryFields(entry, door, fields);
    }
};

Door::Door()
{
    registerClass();
    // Matches the initial DoorClosed state, since a door is solid in every state but open.
    setSolid(true);
}

Door::~Door() = default;

void Door::processDatabaseEntry(DatabaseEntry* entry)
{
    Entity::processDatabaseEntry(entry);
    if (entry)
        DoorReader::read(*this, entry);
    // The base reader has just set solidity from the entry's "Solid" key. Applying the current
    // state again restores the door's own rule, otherwise a closed door whose entry lacks that key
    // could be walked through.
    setState(state);
}

int Door::getStat(CharacterStat stat) const
{
    return stat == StatSkill1 ? monsterLevelOf(position.level) : 0;
}

Door* Door::mainOrSelf()
{
    Door* other = partner.get();
    return !mainHalf && other ? other : this;
}

// Changes the state of this half only. The partner just gets the matching solidity, so its own
// state can still say closed while the main half stands open.
void Door::setState(int value)
{
    state = value;
    const bool solid = value != DoorOpen;
    setSolid(solid);
    if (Door* other = partner.get())
        other->setSolid(solid);
}

// Goes through activate rather than toggle, so a refusing lock or something standing in the
// doorway can still keep the door open.
void Door::closeIfPlain()
{
    if (state == DoorOpen && !secret && !illusion && !breakable)
        activate(nullptr);
}

void Door::lockWithBasicKey()
{
    // setupForLevel rolls the key chance for both halves, but a key on the partner or on a hidden
    // door is dropped here.
    if (mainHalf && !secret && !illusion)
        lock.setRequiredKey(BasicKeyName);
}

void Door::setSpecialRoom(DatabaseEntry* entry)
{
    if (!entry)
        return;
    // A key that the door already has is kept; the basic key only fills the gap.
    if (!lock.isLocked())
        lock.setRequiredKey(BasicKeyName);
    specialRoom = entry;
}

// ---- Placing a door in a level ----

void Door::setupForLevel(int levelIndex)
{
    // The partner runs this same method from inside placePartner; its mainHalf is false by then,
    // so it does not create a third half. When placing fails the door is leaving, and the rolls
    // below are skipped.
    if (mainHalf && doubleWide && !partner.get()) {
        placePartner(levelIndex);
        if (removeSoon)
            return;
    }
    Level* level = gWorld && levelIndex >= 0 ? gWorld->getLevel(levelIndex) : nullptr;
    const bool trapsAllowed = level && level->trapsAllowed();
    const int monsterLevel = monsterLevelOf(levelIndex);
    if (mainHalf && trapsAllowed) {
        // The real trap depends on the chance as modified for this level and on a roll. The decoy
        // below needs only an entry chance above 0, so a door whose roll failed can still carry a
        // decoy.
        const float c = modifiedValue(ModifiedNumberObjectTraps, levelIndex, trapChance);
        if (c > 0.0f && randomFloat(1.0f, 0) < c && lootSpawner())
            lock.addTrap(lootSpawner()->getRandomTrapEntry(monsterLevel));
        if (trapChance > 0.0f && lootSpawner())
            lock.addDecoy(lootSpawner()->getRandomTrapEntry(monsterLevel));
    }
    if (breakable) {
        // Health grows with the monster level: at level 5 with MinHealth 10 and MaxHealth 20 the
        // roll lies between 50 and 100. Swapped bounds are put in order, and a result of 0 or less
        // becomes 1 so that the door starts with health.
        int low = monsterLevel * minHealth, high = monsterLevel * maxHealth;
        if (low > high)
            std::swap(low, high);
        int made = randomIntRange(low, high, 0);
        if (made <= 0)
            made = 1;
        setMaxHealth(made);
        setHealth(made);
    }
    const float k = modifiedValue(ModifiedNumberLocks, levelIndex, basicKeyChance);
    if (k > 0.0f && randomFloat(1.0f, 0) < k)
        lockWithBasicKey();
    // Only the main half can be stuck, because activate tests the flag there after the partner has
    // passed the use on.
    if (mainHalf && stuckChance > 0.0f && randomFloat(1.0f, 0) < stuckChance)
        stuck = true;
}

// Links both halves and marks the new one as partner before it is set up, since setup, setState
// and the forwarding methods all look at these two fields.
void Door::placePartner(int levelIndex)
{
    auto* made = new Door;
    made->mainHalf = false;
    made->partner = this;
    partner = made;
    made->setDatabaseEntry(getDatabaseEntry());
    const float tile = gGameRules ? gGameRules->tileSize : 0.0f;
    const SimpleDirection facing = angleToDirection(getDirection()).value;
    // With a tile size of 32, a door at (100, 200) facing North puts its partner at (132, 200);
    // facing East it puts it at (100, 232).
    const Vector2 offset = facing == North || facing == South ? Vector2(tile, 0.0f) : Vector2(0.0f, tile);
    const Position spot = position + offset;
    made->setPosition(spot);
    // Sight lines start from the previous position, so it must not stay at its initial value.
    made->setPreviousPosition(spot);
    made->setDirection(getDirection(), false);
    made->movable = false;
    made->setFlag(EntityFlagHideModel, true);
    made->setupForLevel(levelIndex);
    // A refused partner is still owned here and must be deleted. The main half is removed at once
    // when it already has an entity number; otherwise removeSoon leaves the removal to think.
    if (!gEntityWorld || gEntityWorld->addEntity(made) == -1) {
        delete made;
        partner = nullptr;
        // The door cannot stand without its other half.
        removeSoon = true;
        if (gEntityWorld && entityNumber != -1)
            gEntityWorld->removeEntity(this, false);
        return;
    }
    // Must follow addEntity, because the partner has no usable entity number before it.
    setAttachedTo(made->getEntityNumber(), -1);
    setState(state);
}

// ---- Using a door ----

void Door::activate(Entity* user)
{
    // The order of tests matters: removal and refusal first, then a door in motion, then the key,
    // then stuck. A matching key is therefore used up even when the door turns out to be stuck.
    if (!mainHalf) {
        if (Door* main = partner.get())
            main->activate(user);
        return;
    }
    if (isBeingRemoved() || lock.refuses(user, "door use"))
        return;
    if (state == DoorOpening || state == DoorClosing)
        return;
    // A secret door skips the key test, so its key stays in place and using the door goes straight
    // to the stuck test.
    if (!secret && lock.isLocked()) {
        if (!lock.useKeyOf(user)) {
            lock.refuseLocked(user, "DoorLocked", "RequiresKeyXDoor", "$$%sSimple$$");
            return;
        }
        // One successful use of a key unlocks the door for good, and the empty key is also what
        // writeState stores.
        lock.setRequiredKey(String());
    }
    if (stuck) {
        Lockable::sendMessage(user, "$$DoorStuck$$", NewsMessageTypes::MessageRefusedQuiet);
        lock.playLockedSound();
        return;
    }
    toggle(user, false);
}

// Frames divided by frames per second: 20 frames at 10 per second give 2 seconds. An animation
// with no frames or no speed falls back to the default. toggle uses the result as the trap's
// delay.
float Door::getOpeningSeconds() const
{
    const Animation* opening = getAnimationByName("opening");
    if (opening && opening->getFps() > 0.0f) {
        const float seconds = static_cast<float>(opening->getNumFrames()) / opening->getFps();
        if (seconds > 0.0f)
            return seconds;
    }
    return defaultOpeningSeconds;
}

void Door::toggle(Entity* user, bool fromNeighbour)
{
    if (state == DoorOpen) {
        // Both halves need a clear place, each ignoring itself, before the door may close. If one
        // is blocked, or there is no world to ask, the door stays open.
        const int mask = getCollisionMask();
        Door* other = partner.get();
        if (!gEntityWorld || !gEntityWorld->isPositionClear(position, this, mask, true) ||
            (other && !gEntityWorld->isPositionClear(other->getPosition(), other, mask, true)))
            return;
        playAnimation("closing", 5, AnimationEndStop, true, false);
        setState(DoorClosing);
        return;
    }
    if (state != DoorClosed)
        return;
    if (breakable && broken) {
        if (getAnimationIndex("breaking") < 0) {
            setState(DoorOpen);
            fadeRemove(fadeTime);
        } else {
            playAnimation("breaking", 5, AnimationEndStop, true, false);
        }
    } else {
        playAnimation("opening", 5, AnimationEndStop, true, false);
    }
    setState(DoorOpening);
    if ((secret || illusion) && gEntityWorld)
        gEntityWorld->onSecretFound(user, position.level, secret, illusion, fromNeighbour, specialRoom);
    if (illusion) {
        // Has to come after setState(DoorOpening), which has just made the door solid again. The
        // partner is removed and unlinked at once, so later state changes no longer reach it.
        setSolid(false);
        fadeRemove(fadeTime);
        if (Door* other = partner.get())
            if (gEntityWorld)
                gEntityWorld->removeEntity(other, false);
        partner = nullptr;
    }
    // Revealing one part reveals the connected rest, as each neighbour repeats this search. The
    // chain ends because this door already left DoorClosed above and only closed doors of the same
    // kind are toggled. With a tile size of 32 the radius is 48.
    if ((secret || illusion) && gEntityWorld) {
        const float radius = neighbourTiles * (gGameRules ? gGameRules->tileSize : 0.0f);
        Array<Entity*> near;
        gEntityWorld->findEntitiesNear(this, radius, EntitySearchFlags::SearchAll, false, near);
        // Toggling a neighbour may search again: hold them by safe pointer.
        Array<SafePtr<Door>> doors;
        for (Entity* entity : near) {
            auto* door = dynamic_cast<Door*>(entity);
            if (door && door != this && door->mainHalf && door != partner.get())
                doors.push_back(SafePtr<Door>(door));
        }
        for (SafePtr<Door>& held : doors) {
            Door* door = held.get();
            if (door && door->secret == secret && door->illusion == illusion && door->state == DoorClosed)
                door->toggle(user, true);
        }
    }
    // Only opening gets this far; closing returned earlier. A broken door sets off its trap
    // without delay, a normal one after the opening time.
    if (Trap* trap = lock.getTrap())
        trap->trigger(broken ? 0.0f : getOpeningSeconds(), user);
}

// The required key doubles as the trigger name and is compared without regard to case. An empty
// key matches nothing. A match calls toggle directly, so neither the lock nor a stuck door holds
// it back.
void Door::trigger(Entity* source, const String& how)
{
    const String& key = lock.getRequiredKey();
    if (!mainHalf || key.empty() || key.size() != how.size() || key.compareNoCase(how) != 0)
        return;
    toggle(source, false);
}

void Door::pickLock(Entity* picker)
{
    if (!mainHalf) {
        if (Door* main = partner.get())
            main->pickLock(picker);
        return;
    }
    if (!picker || lock.refuses(picker, "lock picking"))
        return;
    // A sentient picker who succeeds also uses the door in the same step, where it may still prove
    // stuck.
    if (lock.pickLock(picker, position.level) && picker->isSentient())
        activate(picker);
}

// ---- Damage and breaking ----

void Door::takeDamage(int amount, Entity* attacker, bool damageOverTime, bool reflected, bool critical,
                      bool crushing, bool stunning, bool deepWound, bool reachesStructure, bool bypassShields)
{
    if (!mainHalf) {
        if (Door* main = partner.get())
            main->takeDamage(amount, attacker, damageOverTime, reflected, critical, crushing, stunning,
                             deepWound, reachesStructure, bypassShields);
        return;
    }
    Entity::takeDamage(amount, attacker, damageOverTime, reflected, critical, crushing, stunning, deepWound,
                       reachesStructure, bypassShields);
    // Each half rolled its own health in setupForLevel; copying the main half's values after a hit
    // keeps the two equal.
    if (Door* other = partner.get()) {
        other->setMaxHealth(getMaxHealth());
        other->setHealth(getHealth());
    }
}

void Door::breakHalf(Entity* attacker, bool fromNeighbour)
{
    // Must be set before toggle, which reads it to choose the breaking animation and the trap
    // delay.
    broken = true;
    if (state != DoorClosed)
        fadeRemove(fadeTime);
    else
        toggle(attacker, fromNeighbour);
}

void Door::handleBeingAttacked(Entity* attacker)
{
    if (!mainHalf) {
        if (Door* main = partner.get())
            main->handleBeingAttacked(attacker);
        return;
    }
    // The attacker is surprised even when the attack makes no noise.
    if (gEntityWorld)
        gEntityWorld->onContainerAttacked(this, attacker, damageNoiseRange);
    Door* other = partner.get();
    // The broken flag lets a door break only once, however many attacks follow. The death of
    // either half is enough.
    if (broken || !(isDead() || (other && other->isDead())))
        return;
    breakHalf(attacker, false);
    setSolid(false);
    clearHealth();
    // The partner is fetched again because opening an illusion clears the link.
    if ((other = partner.get()) != nullptr) {
        other->breakHalf(attacker, true);
        // Breaking the partner runs its setState(DoorOpening), which makes this half solid again,
        // so it is cleared a second time.
        setSolid(false);
        other->clearHealth();
    }
}

// ---- The frame ----

bool Door::requestAnimation(const char* name)
{
    if (!getModel() || getAnimationIndex(name) < 0)
        return true;
    return playAnimation(name, 2, AnimationEndLoop, false, false);
}

// Polls the animations and completes movement: an opening door becomes open when "open" can start,
// a closing one closed when "closed" can. A broken door waits for "broken" instead and then fades
// away.
void Door::think(float dt)
{
    Entity::think(dt);
    if (removeSoon) {
        removeSoon = false;
        if (gEntityWorld && !isBeingRemoved())
            gEntityWorld->removeEntity(this, false);
        return;
    }
    if (isBeingRemoved())
        return;
    switch (state) {
    case DoorClosed:
        requestAnimation("closed");
        break;
    case DoorOpen:
        requestAnimation("open");
        break;
    case DoorOpening:
        if (breakable && broken) {
            if (requestAnimation("broken")) {
                setState(DoorOpen);
                fadeRemove(fadeTime);
            }
        } else if (requestAnimation("open")) {
            setState(DoorOpen);
        }
        break;
    case DoorClosing:
        if (requestAnimation("closed"))
            setState(DoorClosed);
        break;
    default:
        break;
    }
}

// ---- What a viewer is shown ----

void Door::writeUpdateData(PackedData& data, Entity* receiver)
{
    // A viewer of the partner gets the main half's lock data, so both halves look alike. A partner
    // whose main half is gone writes its own.
    if (!mainHalf)
        if (Door* main = partner.get()) {
            main->writeUpdateData(data, receiver);
            return;
        }
    lock.writeViewerTail(data, receiver, position.level, monsterLevelOf(position.level));
}

// ---- The world save ----

bool Door::shouldSave() const
{
    // The partner is never saved on its own, and neither is a secret door or illusion once it has
    // left the closed state.
    if (!mainHalf || broken || isDontSave() || !getDatabaseEntry() || isBeingRemoved())
        return false;
    return !((secret || illusion) && state != DoorClosed);
}

// The order and widths here must match readState exactly: state, key, stuck, room name.
void Door::writeState(PackedData& data)
{
    data.writeInt(state, 32);
    data.writeString(lock.getRequiredKey());
    data.writeBool(stuck);
    data.writeString(specialRoom ? specialRoom->getName() : String());
}

bool Door::readState(PackedData& data, int)
{
    // All four values are read before anything is applied, so a refused record leaves the door as
    // it was. States 0 to 3 pass; 4 or -1 fails.
    const int savedState = data.readInt(32);
    const String key = data.readString();
    const bool savedStuck = data.readBool();
    const String room = data.readString();
    if (data.hasFailed() || savedState < DoorClosed || savedState > DoorClosing) {
        data.markFailed();
        return false;
    }
    // Applies solidity as well. A door saved while opening or closing resumes in that state, and
    // think finishes the movement.
    setState(savedState);
    lock.setRequiredKey(key);
    stuck = savedStuck;
    specialRoom = nullptr;
    if (!room.empty() && gDatabase) {
        // The room is stored by name, so it is looked up again and its type checked; a name that
        // no longer exists leaves the door without a special room.
        DatabaseEntry* entry = gDatabase->findEntry(room, String(), DbTypeSpecialRoom);
        if (entry && gDatabase->getEntryType(entry) == DbTypeSpecialRoom)
            specialRoom = entry;
    }
    return true;
}
