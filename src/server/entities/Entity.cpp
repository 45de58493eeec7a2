/*
 * Supplies the shared behaviour of everything placed in the world, with neutral defaults that
 * derived classes override. A database entry is read through a table of rows into the fields;
 * setupForLevel then scales health, and takeDamage and heal change it. Delayed work such as
 * removal is kept as events queued in the world, and questions like isBeingRemoved are answered by
 * looking for those events. Position changes, sounds, events and sight tests go through
 * gEntityWorld, which is tested before use so that an entity can exist without a world. The save
 * header and the snapshot write state in a fixed order.
 */
#include "server/entities/Entity.h"

#include <cmath>
#include <strings.h>

#include "assets/Animation.h"
#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "assets/Model.h"
#include "core/ClassInfo.h"
#include "core/Color.h"
#include "core/DebugSystem.h"
#include "core/Direction.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/creatures/Player.h"
#include "server/entities/Chest.h"
#include "server/entities/EntityClass.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/Hazard.h"
#include "server/entities/Projectile.h"

namespace {

struct NamedMask {
    const char* name;
    int mask;
};
// The names accepted by the entry key "CollisionMask"; findCollisionMask compares them without
// regard to case.
const NamedMask collisionMasks[] = {
    {"Normal", CollisionMaskNormal}, {"Player", CollisionMaskPlayer}, {"Teleport", CollisionMaskTeleport},
    {"Sight", CollisionMaskSight},   {"Liquid", CollisionMaskLiquid}, {"Spider", CollisionMaskSpider},
    {"Ghost", CollisionMaskGhost},
};

// The index is the direction number handed to getDirectionAngle, so the order must not change:
// North is 0 and South is 4.
const char* const directionNames[] = {"North", "NorthEast", "East",      "SouthEast",
                                      "South", "SouthWest", "West",      "NorthWest"};

// Null without an event system. The queue lookups in this file accept a null type and then report
// that nothing is queued.
Event* eventType(const char* name) { return gEventSystem ? gEventSystem->findEvent(name) : nullptr; }

bool finite(float value) { return std::isfinite(value); }

// ---- The database reader, one row per step ----

void readDirection(Entity& e, const DatabaseEntry* entry, const char* key)
{
    // A missing or unknown name leaves the present direction alone.
    String value = entry ? entry->getString(key) : String();
    if (value.empty())
        return;
    for (int i = 0; i < NumSimpleDirections; ++i)
        if (strcasecmp(directionNames[i], value.c_str()) == 0) {
            e.setDirection(getDirectionAngle(i), false);
            return;
        }
}
void readScale(Entity& e, const DatabaseEntry* entry, const char* key)
{
    // 0 counts as not given, so the entity keeps the scale it had.
    float value = readBoundedFloat(entry, key, 0.0f, FloatRange{});
    if (value != 0.0f)
        e.setScale(value);
}
void readRadius(Entity& e, const DatabaseEntry* entry, const char* key)
{
    // Unlike the scale, the radius is assigned whatever the entry says; without a value it becomes
    // 0.
    e.setRadius(readBoundedFloat(entry, key, 0.0f, FloatRange{0.0f, 1.0e6f}));
}
// One table row covers two keys, which is why the key argument is ignored.
void readSolid(Entity& e, const DatabaseEntry* entry, const char*)
{
    if (!entry)
        return;
    e.setSolidType(entry->getString("SolidType"));
    e.setSolid(entry->getBool("Solid"));
}
void readLight(Entity& e, const DatabaseEntry* entry, const char*)
{
    if (!entry)
        return;
    Color color = getColorByName(entry->getString("LightColor"));
    e.setLight(color, readBoundedFloat(entry, "LightFalloff", 0.0f, FloatRange{}));
}
// Raises flags only. A false or missing key does not clear a flag that was set before the entry
// was read.
void readFlags(Entity& e, const DatabaseEntry* entry, const char*)
{
    if (!entry)
        return;
    if (entry->getBool("Hidden"))
        e.setFlag(EntityFlagHidden, true);
    if (entry->getBool("HideModel"))
        e.setFlag(EntityFlagHideModel, true);
}
void readNoDamage(Entity& e, const DatabaseEntry* entry, const char* key)
{
    // This flag makes takeDamage return before shields or health are touched.
    if (entry && entry->getBool(key))
        e.setFlag(EntityFlagNoDamage, true);
}

} // namespace

// The rows that fill protected fields; a friend of Entity.
struct EntityReader {
    static void model(Entity& e, const DatabaseEntry* entry, const char*)
    {
        // A model chosen in advance wins over the entry. Otherwise a non-empty "RandomModelName"
        // list comes before "ModelName", and one of its names is picked at random.
        if (e.modelPreset || !entry)
            return;
        Array<String> names;
        entry->getStringList("RandomModelName", names);
        if (!names.empty())
            e.setModel(names[randomInt(static_cast<int>(names.size()), 0)]);
        else
            e.setModel(entry->getString("ModelName"));
    }
    static void useStatus(Entity& e, const DatabaseEntry* entry, const char* key)
    {
        e.useStatusEffect = entry ? readEntryLink(entry, key) : nullptr;
    }
    // An empty name, or missing game rules, clears the use skill rather than keeping the old one.
    static void useSkillRow(Entity& e, const DatabaseEntry* entry, const char* key)
    {
        String value = entry ? entry->getString(key) : String();
        e.useSkill =
            value.empty() || !gGameRules ? nullptr : gGameRules->findSkillDefinition(value);
    }
    static void mask(Entity& e, const DatabaseEntry* entry, const char* key)
    {
        String value = entry ? entry->getString(key) : String();
        if (value.empty())
            return;
        int found = 0;
        // An unknown name is logged and the old mask stays, so a typing mistake in the data does
        // not leave the entity without collision.
        if (findCollisionMask(value, found))
            e.collisionMask = found;
        else
            logDeveloper(formatString("Unknown collision mask %s", value.c_str()));
    }
    // Both keys work in one direction: they can pin the entity or exclude it from saving, but not
    // undo either.
    static void hold(Entity& e, const DatabaseEntry* entry, const char*)
    {
        if (entry && entry->getBool("HoldPosition"))
            e.movable = false;
        if (entry && entry->getBool("DontSave"))
            e.dontSave = true;
    }
    static void hazardsRow(Entity& e, const DatabaseEntry* entry, const char*)
    {
        e.addHazards(entry);
    }
    // Limits the lifetime by queueing a removal event with the value as its delay. 0 means no
    // limit, and no event is created.
    static void maxLife(Entity& e, const DatabaseEntry* entry, const char* key)
    {
        float value = readBoundedFloat(entry, key, 0.0f, FloatRange{0.0f, 1.0e9f});
        if (value > 0.0f) {
            Event* type = eventType("fadeRemove");
            if (type && gEventSystem)
                e.queueEvent(gEventSystem->createEvent(type), value);
        }
    }
    static void read(Entity& e, DatabaseEntry* entry);
};

// Steps 1-16 of reading an entity, in order.
void EntityReader::read(Entity& e, DatabaseEntry* entry)
{
    // For rows that ignore their key argument, such as "Solid", "LightColor", "Hidden" and
    // "Hazard", the name only labels the row, and the function reads the keys it needs.
    static const EntryField<Entity> entityFields[] = {
    field::custom<Entity>("ModelName", &EntityReader::model),
    field::custom<Entity>("InitDirection", &readDirection),
    field::custom<Entity>("Scale", &readScale),
    field::custom<Entity>("UseStatusEffect", &EntityReader::useStatus),
    field::text<Entity>("UseSoundName", &Entity::useSoundName),
    field::custom<Entity>("UseSkill", &EntityReader::useSkillRow),
    field::flag<Entity>("DisappearAfterUse", &Entity::disappearAfterUse),
    field::flag<Entity>("DisappearOnDeath", &Entity::disappearOnDeath),
    field::custom<Entity>("Radius", &readRadius),
    field::custom<Entity>("Solid", &readSolid),
    field::custom<Entity>("CollisionMask", &EntityReader::mask),
    field::custom<Entity>("LightColor", &readLight),
    field::flag<Entity>("BlocksSight", &Entity::blocksSightKey),
    field::custom<Entity>("Hidden", &readFlags),
    field::custom<Entity>("HoldPosition", &EntityReader::hold),
    field::custom<Entity>("Hazard", &EntityReader::hazardsRow),
    field::custom<Entity>("TakeNoDamage", &readNoDamage),
    field::custom<Entity>("MaxLife", &EntityReader::maxLife),
    };
    readEntryFields(entry, e, entityFields);
}

// Leaves out untouched when the name is unknown, so callers must look at the result first.
bool findCollisionMask(const String& name, int& out)
{
    for (const NamedMask& m : collisionMasks)
        if (strcasecmp(m.name, name.c_str()) == 0) {
            out = m.mask;
            return true;
        }
    return false;
}

Entity::Entity() { classInfo = registerClass(); }

Entity::~Entity()
{
    // Nothing in the world may keep pointing at a deleted entity.
    if (gEntityWorld && entityNumber >= 0)
        gEntityWorld->detachEntity(*this);
    // Inside a destructor this virtual call reaches Entity's own version, even for a derived
    // object; a derived class has to release what it added in its own destructor.
    releaseModel();
    detachFromParent();
    removeAllAttachments();
    if (useStatusEffect && gEntityWorld)
        gEntityWorld->stopUsersOf(*this);
    useSkill = nullptr;
    // The entity owns its hazards, so they are deleted here and the list is emptied.
    for (Hazard* hazard : hazards)
        delete hazard;
    hazards.clear();
    creator = nullptr;
}

// Only a non-player character leaves a body chest; the chest decides.
Entity* Entity::createDeadBody(const Position& position)
{
    return Chest::createDeadBodyChest(this, position, true);
}

ClassInfo* Entity::registerClass()
{
    return registerEntityClass<Entity, Listener>("Entity", &Entity::registerEventTypes,
                                                 &Entity::addEventHandlers);
}

ClassInfo* Entity::getClassInfo() const { return classInfo ? classInfo : Listener::getClassInfo(); }

// ---- Overrides ----

void Entity::processDatabaseEntry(DatabaseEntry* entry)
{
    // Without an entry the fields keep their present values.
    if (!entry)
        return;
    EntityReader::read(*this, entry);
}

void Entity::setPosition(const Position& value)
{
    // The world must hear of the move while position still holds the old value; after the base
    // call the old place would be lost.
    if (gEntityWorld)
        gEntityWorld->updateEntityPosition(*this, position, value);
    EntityBase::setPosition(value);
}

void Entity::releaseModel() { unloadModel(); }

// With a world the path is published through it; without one the model is requested directly. With
// neither, out stays as it was.
void Entity::loadModel(const String& path, ResourceHandle& out)
{
    if (gEntityWorld)
        gEntityWorld->publishModel(path, out);
    else if (gResourceSystem)
        gResourceSystem->requestResource(path, out);
}

void Entity::think(float dt)
{
    EntityBase::think(dt);
    // The bits last for one frame: they are cleared here and have to be set again each time they
    // apply.
    stateBits = 0;
    for (Hazard* hazard : hazards)
        hazard->update();
}

// A plain entity has no statistics of its own; a covenant's lifestone
// takes its defences from the covenant.
int Entity::getStat(CharacterStat stat) const
{
    const Covenant* covenant = getCovenant();
    return covenant && gEntityWorld ? gEntityWorld->getCovenantStatBonus(covenant, this, stat) : 0;
}

// ---- New virtual operations ----

void Entity::setupForLevel(int levelIndex)
{
    DatabaseEntry* entry = getDatabaseEntry();
    if (!entry)
        return;
    float minPerLevel = readBoundedFloat(entry, "MinHealthPerLevel", 0.0f, FloatRange{0.0f, 1.0e6f});
    float maxPerLevel = readBoundedFloat(entry, "MaxHealthPerLevel", 0.0f, FloatRange{0.0f, 1.0e6f});
    if (minPerLevel <= 0.0f || maxPerLevel <= 0.0f)
        return;
    // Without a world the level counts as 1, so the two keys are used as they are.
    int monsterLevel = gEntityWorld ? gEntityWorld->getMonsterLevel(levelIndex) : 1;
    float low = monsterLevel * minPerLevel;
    float high = monsterLevel * maxPerLevel;
    int value = 0;
    // A result too large for an int changes nothing. For example 1,000,000 per level at level 3000
    // gives 3,000,000,000, which does not fit.
    if (!floatToIntChecked(std::ceil(randomRange(low, high, 0)), value))
        return;
    maxHealth = value;
    health = value;
}

void Entity::setLevel(int value) { level = value; }
bool Entity::canStandAt(const Position&) const { return false; }
bool Entity::canBeRaised() const { return true; }
void Entity::getStatusEffects(Array<DatabaseEntry*>&) const {}
void Entity::writeUpdateData(PackedData&, Entity*) {}
void Entity::reservedHook() {}

// Damage passes through shields, armour plating, structure and then health, each layer handing on
// what it did not absorb. hitLayer records where the hit ended and is reset first, so an ignored
// hit leaves HitLayerNone. An entity that is already dead, or flagged as taking no damage, is left
// alone.
void Entity::takeDamage(int amount, Entity* attacker, bool, bool, bool, bool, bool, bool, bool reachesStructure,
                        bool bypassShields)
{
    hitLayer = HitLayerNone;
    if (amount < 1 || isDead() || (flags & EntityFlagNoDamage))
        return;
    if (!bypassShields) {
        // The shield value is read once and used for both sums. With 20 shields and a hit of 30,
        // shields go to 0 and 10 damage remains; with a hit of 15, shields go to 5 and nothing
        // remains.
        int shields = getStat(StatShields);
        if (shields > 0) {
            hitLayer = HitLayerShields;
            setStat(StatShields, std::max(shields - amount, 0));
            amount = std::max(amount - shields, 0);
        }
        amount = handleArmorPlatingDamage(amount);
    }
    if (reachesStructure)
        amount = handleStructureDamage(amount);
    // A hit fully absorbed ends here, and hitLayer still names the layer that stopped it.
    if (amount < 1)
        return;
    int newHealth = std::max(health - amount, 0);
    // A component hit keeps its mark even if the rest reaches health; a hit that broke through
    // shields is now reported as a health hit.
    if (hitLayer != HitLayerComponent)
        hitLayer = HitLayerHealth;
    // An undying entity is refilled to its maximum at the moment it would die, so the death steps
    // below do not run because of this hit.
    if ((flags & EntityFlagUndying) && newHealth < 1) {
        newHealth = maxHealth;
        if (gDebugSystem)
            gDebugSystem->playBeep();
    }
    health = newHealth;
    // Runs once per death, because later hits return at the isDead test above. Hazards are told
    // before the fade and the death effect begin.
    if (isDead()) {
        for (Hazard* hazard : hazards)
            hazard->onOwnerDeath(attacker);
        if (disappearOnDeath)
            fadeRemove(5.0f);
        if (gEntityWorld)
            gEntityWorld->spawnDeathEffect(*this, shouldSpawnFancyDeathEffect());
    }
}

// Returns the health really gained. With 90 of 100 and an amount of 25, the target is 115; the
// surplus of 15 comes off the gain, so health becomes 100 and the result is 10. The dead are not
// healed.
int Entity::heal(int amount, Entity*, bool showText)
{
    if (isDead())
        return 0;
    // The sum is made in 64 bits because health plus a large amount could overflow an int. It is
    // then held between 0 and the largest int.
    long long target = static_cast<long long>(health) + amount;
    int newHealth = static_cast<int>(std::max(0LL, std::min(target, static_cast<long long>(INT32_MAX))));
    int healed = newHealth - health;
    if (newHealth > maxHealth) {
        healed -= newHealth - maxHealth;
        newHealth = maxHealth;
    }
    health = newHealth;
    if (showText && healed > 0 && gEntityWorld && gGameRules)
        gEntityWorld->sendToPlayersNear(formatString("dmg %d +%d", entityNumber, amount), position,
                                        gGameRules->onScreenDistance, nullptr);
    return healed;
}

void Entity::onDamageTaken(Entity* attacker, int, DamageType type)
{
    for (Hazard* hazard : hazards)
        hazard->onDamage(attacker, type);
}
// Hides damage only for an entity that both takes none and has a maximum health of 1.
bool Entity::showDamage() const { return !((flags & EntityFlagNoDamage) && maxHealth == 1); }
// The index -1 means that the entity belongs to no covenant.
Covenant* Entity::getCovenant() const
{
    return covenantIndex == -1 || !gEntityWorld ? nullptr : gEntityWorld->getCovenant(covenantIndex);
}
void Entity::handleBeingAttacked(Entity*) {}
// A plain entity refuses status effects and reports none; this group of methods only matters in
// classes that carry them.
bool Entity::canAddStatusEffect(DatabaseEntry*, Entity*) const { return false; }
bool Entity::checkStatus(StatusType) const { return false; }
void Entity::addStatusEffect(DatabaseEntry*, Entity*, int, int) {}
void Entity::addStatusEffectByName(const String&, Entity*, int, bool) {}
void Entity::processSimpleEvent(SimpleEvent, Entity*) {}

// Gives the effect to the user, not to this entity, and names no source. A dead entity gives
// nothing.
void Entity::use(Entity* user)
{
    if (!isDead() && useStatusEffect && user)
        user->addStatusEffect(useStatusEffect, nullptr, 1, 0);
}

// Ignored once removal has begun. The sound is played by the user, so it is heard where the user
// stands.
void Entity::activate(Entity* user)
{
    if (isBeingRemoved())
        return;
    if (user && useStatusEffect)
        user->addStatusEffect(useStatusEffect, nullptr, 1, 0);
    // A use skill is tried once skill objects exist.
    if (disappearAfterUse)
        fadeRemove(5.0f);
    if (user && !useSoundName.empty())
        user->playSound(useSoundName, 0.0f, 0);
}

void Entity::stopUsing(Entity* user)
{
    DatabaseEntry* entry = getDatabaseEntry();
    if (!useStatusEffect || !user || !entry)
        return;
    if (entry->getBool("ToggleUsableObject") || entry->getBool("DontStopUsing"))
        return;
    // The user sheds the use status effect once creatures carry status effects.
}

void Entity::noteCombatEvent(int, int) {}
// Neutral default: the damage passes unchanged, and a derived class may return another amount.
int Entity::modifyIncomingDamage(Entity*, int amount, DamageType) { return amount; }
bool Entity::isUnhindered() const { return true; }

void Entity::printDebugInfo() const
{
    logPrint(formatString("Position %d %f %f\n", position.level, position.x, position.y));
    logPrint(formatString("Health %d/%d\n", health, maxHealth));
    if (currentAnimation >= 0)
        logPrint(formatString("Anim name: %s\n", currentAnimationName.c_str()));
}

void Entity::addEngagedBy(Entity*) {}
void Entity::removeEngagedBy(Entity*) {}
void Entity::setStat(CharacterStat, int) {}
Entity* Entity::getEnemy() const { return nullptr; }

// Tries three reasons in turn. A quest object counts on every level when the world has no star
// lanes, otherwise only on the player's level. A required object counts on the player's level. An
// attached object is as visible as its parent, which must exist and not be the entity itself.
bool Entity::isRelevantTo(Entity* player)
{
    if (!player)
        return false;
    bool sameLevel = position.level == player->getPosition().level;
    if (questObject && ((gEntityWorld && !gEntityWorld->hasStarLanes()) || sameLevel))
        return true;
    if (isRequiredLevelObject() && sameLevel)
        return true;
    if (attachedTo != -1 && gEntityWorld) {
        Entity* parent = gEntityWorld->getEntity(attachedTo);
        return parent && parent != this && gEntityWorld->isEntityVisible(*parent, *player);
    }
    return false;
}

void Entity::onRelevanceChanged(Entity*) {}
bool Entity::isAlly(const Entity*) const { return false; }
bool Entity::isHostileTo(const Entity*) const { return true; }
bool Entity::canAttack(const Entity*) const { return true; }
void Entity::getAttackSound(AttackSoundType, String& out) const { out.clear(); }
void Entity::getCombatEffect(AttackSoundType, String& out) const { out.clear(); }
void Entity::getAttackDamage(const SkillDefinition*, Entity*, Damage&) const {}
float Entity::getHamstringChance() const { return 0.0f; }
// Level -1 stands for no place, as with the hidden position in writeSnapshot, so callers must not
// aim at this result.
Position Entity::getAimPosition() const { return Position(-1, Vector2(0.0f, 0.0f)); }
void Entity::onHit(Entity*, bool) {}
void Entity::onAttackAvoided(Entity*, int) {}
void Entity::onTargetAvoided(Entity*, int) {}
void Entity::addDamageDealt(int) {}
void Entity::onCombatContact(Entity*) {}

void Entity::warp(const Position& target, bool)
{
    Position spot = target;
    if (gEntityWorld && gGameRules) {
        // The search range is the level width in grid cells. With a tile size of 32 and a grid
        // size of 8 a tile has 4 cells, so a level 50 tiles wide is searched 200 rings out. Adding
        // 0.5 before floor rounds to the nearest whole number, and a grid size of 0 gives 0 rather
        // than a division by zero.
        int cells = gGameRules->gridSize > 0.0f
                        ? static_cast<int>(std::floor(gGameRules->tileSize / gGameRules->gridSize + 0.5f))
                        : 0;
        int rings = gGameRules->levelTileWidth * cells;
        Position found;
        // If no open place is found, the entity still goes to the exact target.
        if (gEntityWorld->findOpenPosition(target, rings, found, this, true, CollisionMaskTeleport))
            spot = found;
    }
    setPosition(spot);
    // Setting the previous position too keeps the jump from looking like movement from the old
    // place to the new one.
    setPreviousPosition(spot);
}

DatabaseEntry* Entity::getMusicDatabaseEntry() const { return nullptr; }
void Entity::pickLock(Entity*) {}
float Entity::getSpawnLootInWorldChance() const { return 1.0f; }
void Entity::reportToCovenant(Entity*) {}
void Entity::onAddedToGame()
{
    // Children attached before this entity got its number still hold the old one. They are linked
    // again under the present number, each keeping its tag.
    for (SafePtr<Entity>& attached : attachments)
        if (Entity* child = attached.get()) {
            int parent = -1, tag = -1;
            child->getAttachedTo(parent, tag);
            if (parent != entityNumber)
                child->setAttachedTo(entityNumber, tag);
        }
}
void Entity::onTrapDisarmed(Entity*) {}
bool Entity::isTrap() const { return false; }
// Quest objects are held back from purging.
bool Entity::canPurge() const { return !questObject; }
bool Entity::canBeTriggered() const { return false; }
void Entity::setTriggerName(const String&) {}
void Entity::trigger(Entity*, const String&) {}
bool Entity::isSentient() const { return false; }
bool Entity::canBeCriticallyHit() const { return false; }
bool Entity::canGetDeepWounds() const { return false; }

bool Entity::shouldSave() const
{
    if (dontSave)
        return false;
    // An attached entity is not saved on its own. The entry is required because the save header
    // identifies the entity by the entry's name.
    return attachedTo == -1 && !modelName.empty() && getDatabaseEntry() && !isBeingRemoved();
}

// Writes nothing, and readState reads nothing in return. A class that overrides one must override
// the other to match, or the values that follow in the record are misread.
void Entity::writeState(PackedData&) {}
bool Entity::readState(PackedData&, int) { return true; }
int Entity::getNetworkObjectType() const { return NetworkObjectTypeEntity; }
bool Entity::isInWorld() const { return true; }
bool Entity::isEdible() const { return false; }
void Entity::setSpecificPlayer(Entity*) {}
Entity* Entity::getSpecificPlayer() const { return nullptr; }
bool Entity::allowedToSleep() const { return false; }
float Entity::getHitDurabilityMult() const { return 1.0f; }
void Entity::receiveItem(DatabaseEntry*, bool, int, bool) {}
bool Entity::isBreakableObject() const { return false; }
void Entity::nearbyLightningStrike() {}
int Entity::awardKillExperience(int, int, float) { return 0; }
bool Entity::isUsing(const Entity*) const { return false; }
// Returns the damage left over, which takeDamage passes on; here nothing is absorbed.
int Entity::handleArmorPlatingDamage(int amount) { return amount; }
int Entity::handleStructureDamage(int amount) { return amount; }
bool Entity::isRequiredLevelObject() const { return false; }
void Entity::onPlanetColonised() {}
bool Entity::activatesWorld() const { return false; }
void Entity::onItemUsedUp(ItemBase*, int) {}
bool Entity::shouldSpawnFancyDeathEffect() const { return false; }
void Entity::onCovenantQuery(int, int) {}
Entity* Entity::getCurrentTarget() const { return nullptr; }
bool Entity::canSpawnMoney() const { return true; }
bool Entity::canSpawnTech() const { return true; }
bool Entity::canSpawnCrew() const { return true; }
int Entity::getLevel() const { return getStat(StatLevel); }
void Entity::checkProtected() {}
Vector2 Entity::getVelocity() const { return Vector2(0.0f, 0.0f); }
void Entity::notifyEquipment(const SkillDefinition*, int) {}
void Entity::userHit() {}

// ---- Non-virtual operations ----

float Entity::getHealthFraction() const
{
    // An entity without a maximum counts as fully healthy, which also avoids dividing by zero. 30
    // of 120 gives 0.25.
    return maxHealth <= 0 ? 1.0f : static_cast<float>(health) / static_cast<float>(maxHealth);
}

int Entity::getCovenantDefinitionId() const { return -1; }
int Entity::getCovenantLevel() const { return 1; }

// An entity without an entry may respawn; only the key "DontRespawn" forbids it.
bool Entity::canRespawn() const
{
    DatabaseEntry* entry = getDatabaseEntry();
    return !entry || !entry->getBool("DontRespawn");
}

float Entity::getAnimationEventTime(const String& animation, const String& event) const
{
    Animation* found = getAnimationByName(animation);
    // A missing animation gives 0, the same answer as an event at its very start, so callers
    // cannot tell the two apart.
    return found ? found->getCommandTime(event, found->fps) : 0.0f;
}

int Entity::getAnimationEventFrame(const String& animation, const String& event) const
{
    Animation* found = getAnimationByName(animation);
    return found ? found->getCommandFrame(event) : 0;
}

// Takes over the event in either case: the world keeps it until the delay has passed, or, without
// a world, it is released at once and never fires. The caller should not use it afterwards.
void Entity::queueEvent(Event* event, float delay)
{
    if (!event)
        return;
    if (gEntityWorld)
        gEntityWorld->queueEvent(event, this, delay);
    else if (gEventSystem)
        gEventSystem->releaseEvent(event);
}

// Null for a null type or without a world, so a caller may pass the result of a failed type lookup
// directly.
Event* Entity::findQueuedEvent(Event* type) const
{
    if (!type || !gEntityWorld)
        return nullptr;
    return gEntityWorld->findQueuedEvent(const_cast<Entity*>(this), type);
}

bool Entity::hasQueuedEvent(Event* type) const { return findQueuedEvent(type) != nullptr; }

bool Entity::cancelQueuedEvents(Event* type)
{
    return type && gEntityWorld && gEntityWorld->cancelMatchingEvents(this, type);
}

bool Entity::isUsingEntity() const { return hasQueuedEvent(eventType("UseEntity")); }

// A queued "delete" counts only when its delay has run out or a "fadeTo" is queued beside it. A
// delete due in 3 with no fade still leaves the entity in normal use; with a fade it is already
// leaving.
bool Entity::isBeingRemoved() const
{
    Event* removal = findQueuedEvent(eventType("delete"));
    if (!removal)
        return false;
    return removal->delay <= 0.0f || hasQueuedEvent(eventType("fadeTo"));
}

void Entity::playSound(const String& name, float range, int value)
{
    if (gEntityWorld)
        gEntityWorld->playSoundAt(name, entityNumber, position, range, value);
}

// Cheap answers come first and the line test last. Itself is visible, and so is anything closer
// than two grid cells, for example under 16 with a grid size of 8, even behind a blocker. A rule
// can make the whole level visible. Without a world the remaining cases are not visible.
bool Entity::hasLineOfSight(const Entity* other) const
{
    if (!other)
        return false;
    if (other == this)
        return true;
    float grid = gGameRules ? gGameRules->gridSize : 0.0f;
    if (getDistanceTo(other, true) < 2.0f * grid)
        return true;
    if (gGameRules && gGameRules->canAlwaysSeeInSameLevel && position.level == other->position.level)
        return true;
    if (!gEntityWorld)
        return false;
    Entity* self = const_cast<Entity*>(this);
    return !gEntityWorld->isLineBlocked(previousPosition, other->previousPosition, CollisionMaskSight, self,
                                        const_cast<Entity*>(other), nullptr);
}

// Tests the line alone, without the near-distance and same-level shortcuts used for entities.
bool Entity::hasLineOfSightTo(const Position& target) const
{
    if (!gEntityWorld)
        return false;
    return !gEntityWorld->isLineBlocked(previousPosition, target, CollisionMaskSight, const_cast<Entity*>(this),
                                        nullptr, nullptr);
}

void Entity::teleportNear(const Position& target)
{
    Position spot = target;
    Position found;
    // Looks up to 4 rings around the target with the entity's own mask. warp then searches again
    // with the teleport mask from the place found, so the final spot may differ.
    if (gEntityWorld && gEntityWorld->findOpenPosition(target, 4, found, this, false, collisionMask))
        spot = found;
    warp(spot, true);
}

Projectile* Entity::fireProjectile(const String& definition, const Damage& damage, bool weaponAttack,
                                   bool weaponDamage, Entity* attacker, Entity* target,
                                   const Position& targetPosition, DatabaseEntry* statusEffect, int level,
                                   float areaRadius, const Damage& areaDamage, const SkillDefinition* skill,
                                   Entity* skillOwner, float shake, bool attackRoll, bool damageOption,
                                   Projectile* parent, float speedFactor)
{
    // A definition that is missing or of another type yields null before anything is created, as
    // do a missing attacker and a missing world.
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(definition, String(), DbTypeProjectile) : nullptr;
    if (!attacker || !entry || gDatabase->getEntryType(entry) != DbTypeProjectile || !gEntityWorld)
        return nullptr;
    // The order matters: the launch reads what the steps before it set.
    auto* projectile = new Projectile;
    projectile->setLevel(level);
    projectile->setDatabaseEntry(entry);
    projectile->setAttacker(attacker);
    projectile->setSkill(skill, skillOwner);
    projectile->setTarget(target);
    projectile->setTargetPosition(targetPosition);
    projectile->setDamage(damage);
    // A beam fired at a target by anything but a player starts at the target itself; everything
    // else starts at the attacker. The type can be asked only after the entry is set.
    const bool atTarget =
        projectile->getType() == ProjectileBeam && target && !dynamic_cast<Player*>(attacker);
    const Position& start = atTarget ? target->getPosition() : attacker->getPosition();
    projectile->setPosition(start);
    projectile->setPreviousPosition(start);
    projectile->setDamageFlags(weaponAttack, weaponDamage, attackRoll);
    if (statusEffect)
        projectile->setStatusEffect(statusEffect, level);
    projectile->setAreaDamage(areaRadius, areaDamage);
    // A new projectile begins as the root of its own chain.
    projectile->setChainRoot(projectile);
    projectile->setLevel(level);
    projectile->setShake(shake);
    projectile->setDamageOption(damageOption);
    projectile->placeAtParent(parent);
    projectile->multiplySpeed(speedFactor);
    projectile->launch();
    // On success the projectile belongs to the world and the returned pointer is only borrowed.
    // When the world refuses it, it is deleted here and the caller gets null.
    if (gEntityWorld->addEntity(projectile, false, true) == -1) {
        delete projectile;
        return nullptr;
    }
    return projectile;
}

bool Entity::isDetailOnly() const
{
    // Models carry no detail flag yet; combat effects are always detail.
    return combatEffect;
}

// ---- World save header ----

void Entity::writeSaveHeader(PackedData& data) const
{
    // readSaveHeader reads the same eight values in this order, so any change must be made in
    // both. A missing entry is written as an empty name.
    data.writeInt(position.level, 32);
    data.writeFloat(position.x);
    data.writeFloat(position.y);
    data.writeFloat(direction);
    data.writeString(name);
    data.writeString(getDatabaseEntry() ? getDatabaseEntry()->getName() : String());
    data.writeInt(entityNumber, 32);
    data.writeInt(covenantIndex, 32);
}

// Fills a local header first and copies it only when every check passes, so out is unchanged after
// a failure. The stream is also marked as failed, which stops callers from reading on.
bool Entity::readSaveHeader(PackedData& data, EntitySaveHeader& out)
{
    EntitySaveHeader read;
    int levelIndex = data.readInt(32);
    float x = data.readFloat();
    float y = data.readFloat();
    read.direction = data.readFloat();
    read.name = data.readString();
    read.entryName = data.readString();
    read.entityNumber = data.readInt(32);
    read.covenantIndex = data.readInt(32);
    const char* problem = nullptr;
    // Without a world there are 0 levels, so only -1, meaning no level, is accepted.
    int levels = gEntityWorld ? gEntityWorld->getNumLevels() : 0;
    // Tested first, because values read past the end of the record mean nothing and would only
    // give a misleading message.
    if (data.hasFailed())
        problem = "the record ends early";
    else if (levelIndex < -1 || levelIndex >= levels)
        problem = "level index outside the world";
    else if (!finite(x) || !finite(y) || !finite(read.direction))
        problem = "a number that is not finite";
    else if (read.entityNumber < -1 || read.covenantIndex < -1)
        problem = "a negative index";
    if (problem) {
        data.markFailed();
        logDeveloper(formatString("Entity save header refused: %s", problem));
        return false;
    }
    read.position = Position(levelIndex, Vector2(x, y));
    out = read;
    return true;
}

bool Entity::readSaveHeader(PackedData& data)
{
    EntitySaveHeader header;
    if (!readSaveHeader(data, header))
        return false;
    // An unknown entry is logged but does not fail the load; position, name and the rest are still
    // applied.
    if (!header.entryName.empty()) {
        DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(header.entryName) : nullptr;
        if (entry)
            setDatabaseEntry(entry);
        else
            logDeveloper(formatString("Entity save header names unknown entry %s", header.entryName.c_str()));
    }
    // The saved values are applied after the entry, so they replace whatever the entry sets, such
    // as an initial direction.
    setPosition(header.position);
    setPreviousPosition(header.position);
    direction = normalizeAngle(header.direction);
    name = header.name;
    // The saved number is kept apart; the entity's present number in the world does not change.
    savedNumber = header.entityNumber;
    covenantIndex = header.covenantIndex;
    return true;
}

// ---- Snapshot ----

void Entity::writeSnapshot(PackedData& data, bool baseline, Entity* receiver)
{
    // An entity sent to itself gets level -1, the point (0, 0) and direction 0 in place of its
    // real position and facing.
    bool own = receiver == this;
    bool star = lightType == LightTypeStar;
    Position hidden(-1, Vector2(0.0f, 0.0f));
    data.writeInt(getDatabaseId(), 32, true);
    data.writeUnsigned(flags, 32, false);
    data.writeBool(solid, true);
    data.writeInt(covenantIndex, 32, true);
    writePosition(data, own ? hidden : position, true, true);
    writePosition(data, own ? hidden : previousPosition, true, true);
    // The parent's number, or -1 for none, has to fit into 13 bits here, while the save header
    // gives entity numbers 32.
    data.writeInt(attachedTo, 13, false);
    data.writeInt(attachmentTag, 32, false);
    data.writeFloat(lightColor.r, star);
    data.writeFloat(lightColor.g, star);
    data.writeFloat(lightColor.b, star);
    data.writeFloat(lightFalloff, star);
    data.writeInt(static_cast<int>(lightType), 32, star);
    data.writeFloat(lightOffset.x, false);
    data.writeFloat(lightOffset.y, false);
    data.writeInt(modelHandle.getIndex(), 32, true);
    data.writeInt(health, 32, true);
    data.writeInt(maxHealth, 32, true);
    // In a baseline an entity with no animation is sent as animation 0, looping, instead of -1.
    // Outside a baseline the real value goes out.
    bool idle = baseline && currentAnimation < 0;
    data.writeInt(idle ? 0 : currentAnimation, 32, false);
    // Two bits hold four end modes, 0 to 3; a further mode would need a wider field here and in
    // the reader.
    data.writeUnsigned(idle ? static_cast<unsigned>(AnimationEndLoop) : static_cast<unsigned>(endMode), 2, false);
    data.writeInt(animationStartCount, 32, false);
    data.writeFloat(own ? 0.0f : direction, !canTurn());
    data.writeFloat(scale, true);
    data.writeFloat(alpha, false);
    data.writeBitArray(surfaceVisibility, false);
    data.writeBool(questObject, true);
    Array<DatabaseEntry*> effects;
    getStatusEffects(effects);
    // The count goes first and each effect then adds exactly three values. An effect that is null
    // or has no known id is sent as -1 rather than skipped, so the count stays true.
    data.writeObjectStart(static_cast<int>(effects.size()));
    for (DatabaseEntry* effect : effects) {
        int id = gDatabaseEntryAccess && effect ? gDatabaseEntryAccess->getEntryId(effect) : -1;
        data.writeInt(id, 32, true);
        data.writeInt(1, 32, true);
        data.writeInt(0, 32, true);
    }
    data.writeObjectEnd();
}
