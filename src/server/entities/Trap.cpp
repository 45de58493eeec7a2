/*
 * Runs a trap as a chain of steps, linked by direct calls or timed events. trigger rolls the
 * chance and stores the victim, scheduleSpring runs or queues spring, and spring ends in a disarm,
 * a dud or activate, at once or after a delay. activate applies one effect chosen by the skill's
 * keys, then marks the trap spent or waiting for its projectile. The flags triggered, spent and
 * waiting carry the state between steps, but isInactive ignores them for a trap with multiple
 * triggers. Most skill effects go through the replaceable TrapServices; status effects go straight
 * to the combat system.
 */
#include "server/entities/Trap.h"

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "assets/LocalizationSystem.h"
#include "core/ClassInfo.h"
#include "core/EventSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"
#include "server/combat/CombatSystem.h"
#include "server/creatures/Sentient.h"
#include "server/entities/Damage.h"
#include "server/entities/Entity.h"
#include "server/entities/EntityClass.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/Projectile.h"
#include "shared/World.h"

namespace {

const float triggerSoundRange = 200.0f;
const float disarmSoundRange = 200.0f;
const float alarmSoundRange = 500.0f;
const float trapSoundRange = 500.0f;
const float trapEffectLifetime = 5.0f;
const int announcementType = 3;

// The trap's event types, kept by the event system. "Trigger" shares its
// name (ignoring case) with an entity event: registering and finding either
// spelling give the one type.
Event* trapEventType(const char* name)
{
    return gEventSystem ? gEventSystem->findEvent(name) : nullptr;
}

// A skill without an entry keeps the default keys, which pick none of the special effects, so
// useSkill hands it to execute.
TrapSkillKeys readSkillKeys(const SkillDefinition* skill)
{
    TrapSkillKeys keys;
    DatabaseEntry* entry = skill ? skill->getDatabaseEntry() : nullptr;
    if (!entry)
        return keys;
    static const EntryField<TrapSkillKeys> fields[] = {
        field::flag("TeleportDown", &TrapSkillKeys::teleportDown),
        field::integer("MonstersToSpawn", &TrapSkillKeys::monstersToSpawn),
        field::integer("MaxMonstersToSpawn", &TrapSkillKeys::maxMonstersToSpawn),
        field::real("WindDistance", &TrapSkillKeys::windDistance),
        field::real("WindPower", &TrapSkillKeys::windPower),
        field::real("ShutDoorDistance", &TrapSkillKeys::shutDoorDistance),
        field::text("Projectile", &TrapSkillKeys::projectile),
        field::entry("StatusEffect", &TrapSkillKeys::statusEffect),
        field::flag("AllEnemies", &TrapSkillKeys::allEnemies),
        field::real("MaxRange", &TrapSkillKeys::maxRange),
    };
    readEntryFields(entry, keys, fields);
    return keys;
}

} // namespace

// ---- The built-in services ----

void TrapServices::summon(const SkillDefinition&, int, Entity*, Entity*) {}
void TrapServices::windBlast(const SkillDefinition&, int, const Position&) {}
void TrapServices::shutDoors(const SkillDefinition&, int, const Position&) {}

Entity* TrapServices::fireProjectile(const SkillDefinition& skill, const TrapSkillKeys& keys, int level,
                                     Entity* owner, Entity* victim)
{
    if (!owner)
        return nullptr;
    return owner->fireProjectile(keys.projectile, Damage(), false, false, owner, victim, owner->getPosition(),
                                 nullptr, level, 0.0f, Damage(), &skill, owner, 0.0f, false, false, nullptr,
                                 1.0f);
}

void TrapServices::execute(const SkillDefinition&, int, Entity*) {}
void TrapServices::cancelTimedActions(Entity&) {}
bool TrapServices::isQuestMonster(const Entity&)
{
    return false;
}
void TrapServices::grantUnlock(Entity& entity, const String& name)
{
    if (auto* sentient = dynamic_cast<Sentient*>(&entity))
        sentient->grantUnlock(name);
}

TrapServices& getTrapServices()
{
    static TrapServices builtIn;
    return gServerSystems.trapServices ? *gServerSystems.trapServices : builtIn;
}

void setTrapServices(TrapServices* services)
{
    gServerSystems.trapServices = services;
}

// ---- Registration ----

ClassInfo* Trap::registerClass()
{
    return registerEntityClass<Trap, Listener>("Trap", &Trap::registerEventTypes, &Trap::addEventHandlers);
}

ClassInfo* Trap::getClassInfo() const
{
    return classInfo ? classInfo : Listener::getClassInfo();
}

void Trap::registerEventTypes()
{
    // Registering a known name returns its type, so a second run adds nothing.
    if (!classInfo || !gEventSystem)
        return;
    gEventSystem->registerEvent("Trigger");
    gEventSystem->registerEvent("Activate");
}

void Trap::addEventHandlers()
{
    // A type not registered yet is null, which addEventHandler refuses.
    if (!classInfo)
        return;
    classInfo->addEventHandler(trapEventType("Trigger"), EventHandler<Listener>(&Trap::onTriggerEvent));
    classInfo->addEventHandler(trapEventType("Activate"), EventHandler<Listener>(&Trap::onActivateEvent));
}

void Trap::onTriggerEvent(Event*)
{
    spring();
}
void Trap::onActivateEvent(Event*)
{
    activate();
}

// ---- The definition ----

struct TrapReader {
    static void skillRow(Trap& trap, const DatabaseEntry* entry, const char* key)
    {
        String name = entry ? entry->getString(key) : String();
        // An empty name or missing game rules leaves no skill. The keys are read right after, so
        // the two match.
        trap.skill = name.empty() || !gGameRules ? nullptr : gGameRules->findSkillDefinition(name);
        trap.skillKeys = readSkillKeys(trap.skill);
    }
    static void objectsRow(Trap& trap, const DatabaseEntry* entry, const char* key)
    {
        // The key forbids what the field allows, hence the inversion; a missing entry allows.
        trap.allowedOnObjects = !(entry && entry->getBool(key));
    }
    static void read(Trap& trap, DatabaseEntry* entry)
    {
        static const EntryField<Trap> fields[] = {
            field::real("TriggerChance", &Trap::triggerChance),
            field::text("TriggerSound", &Trap::triggerSound),
            field::text("AlarmSound", &Trap::alarmSound),
            field::text("DisarmSound", &Trap::disarmSound),
            field::text("TrapSound", &Trap::trapSound),
            field::text("TrapPrint", &Trap::trapPrint),
            field::text("TrapEffect", &Trap::trapEffect),
            field::real("ShortDelayMin", &Trap::shortDelayMin),
            field::real("ShortDelayMax", &Trap::shortDelayMax),
            field::real("LongDelayMin", &Trap::longDelayMin),
            field::real("LongDelayMax", &Trap::longDelayMax),
            field::real("GroundTrapDelayMult", &Trap::groundTrapDelayMult),
            field::real("DudChance", &Trap::dudChance),
            field::real("LongDelayChance", &Trap::longDelayChance),
            field::real("AlarmChance", &Trap::alarmChance),
            field::real("AlarmRange", &Trap::alarmRange),
            field::custom<Trap>("Skill", &skillRow),
            field::flag("Silent", &Trap::silent),
            field::flag("MultipleTriggers", &Trap::multipleTriggers),
            field::custom<Trap>("NotAllowedOnObjects", &objectsRow),
            field::flag("DontEffectQuestMonsters", &Trap::dontEffectQuestMonsters),
            field::flag("CanBeDisarmed", &Trap::canBeDisarmed),
            field::real("MaxVictimRange", &Trap::maxVictimRange),
            field::flag("InterruptsVictim", &Trap::interruptsVictim),
            field::real("JostleMult", &Trap::jostleMult),
        };
        readEntryFields(entry, trap, fields);
    }
};

Trap::Trap()
{
    classInfo = registerClass();
}

Trap::~Trap()
{
    // Nothing queued for a deleted trap may reach it.
    if (gEntityWorld) {
        gEntityWorld->cancelMatchingEvents(this, trapEventType("Trigger"));
        gEntityWorld->cancelMatchingEvents(this, trapEventType("Activate"));
    }
    skill = nullptr;
}

void Trap::processDatabaseEntry(DatabaseEntry* entry)
{
    if (entry)
        TrapReader::read(*this, entry);
}

// ---- State ----

void Trap::setOwner(Entity* entity)
{
    if (owner.get() == entity)
        return;
    owner = entity;
    // Needs the new owner in place, since getLevel asks it. A later change of the owner's level
    // shows in getLevel but not in hideLevel.
    const int level = getLevel();
    hideLevel = gGameRules ? gGameRules->randomizeByPerceptionSpread(level) : level;
}

int Trap::getLevel() const
{
    Entity* guarded = owner.get();
    return guarded ? guarded->getStat(StatSkill1) : 0;
}

bool Trap::isInactive() const
{
    // A waiting trap counts as active while its projectile lives, which keeps a ground trap in the
    // world until then.
    return !multipleTriggers && (spent || (waiting && !projectile.get()));
}

// ---- Setting off ----

void Trap::queue(Event* type, float delay)
{
    // A null type, as for a name that is not registered, drops the step silently.
    if (!type || !gEventSystem || !gEntityWorld)
        return;
    gEntityWorld->queueEvent(gEventSystem->createEvent(type), this, delay);
}

void Trap::trigger(float window, Entity* entity)
{
    // triggered is set only in spring, so until then another victim can replace this one and
    // restart the window.
    if (!entity || isInactive() || triggered)
        return;
    if (!(randomFloat(1.0f, 0) < triggerChance))
        return;
    // Stored first, because a window of 0 springs inside the next call and spring reads the
    // victim.
    victim = entity;
    scheduleSpring(window);
}

void Trap::scheduleSpring(float window)
{
    if (gEntityWorld)
        gEntityWorld->cancelMatchingEvents(this, trapEventType("Trigger"));
    if (window <= 0.0f)
        spring();
    else
        queue(trapEventType("Trigger"), randomFloat(window, 0));
}

void Trap::spring()
{
    Entity* guarded = owner.get();
    // Disarming comes before the trigger sound, so a disarmed trap makes at most its disarm sound.
    // A null victim cannot disarm, and the trap springs anyway.
    if (!guarded || tryDisarm(victim.get()))
        return;
    if (!silent && !triggerSound.empty())
        guarded->playSound(triggerSound, triggerSoundRange, 0);
    if (!multipleTriggers)
        triggered = true;
    // A dud may already have made its trigger sound but does nothing more. On a trap with multiple
    // triggers, spent does not make it inactive, so only this attempt is lost.
    if (dudChance > 0.0f && randomFloat(1.0f, 0) < dudChance) {
        spent = true;
        return;
    }
    // One draw picks the long or the short range, a second the delay within it. A short delay of 2
    // on a ground trap with multiplier 0.5 becomes 1; with multiplier 0 the trap acts at once.
    float delay = longDelayChance > 0.0f && randomFloat(1.0f, 0) < longDelayChance
                      ? randomRange(longDelayMin, longDelayMax, 0)
                      : randomRange(shortDelayMin, shortDelayMax, 0);
    if (groundTrap)
        delay *= groundTrapDelayMult;
    if (delay > 0.0f)
        queue(trapEventType("Activate"), delay);
    else
        activate();
}

bool Trap::tryDisarm(Entity* entity)
{
    if (!entity || !canBeDisarmed || multipleTriggers)
        return false;
    const int rating = entity->getStat(StatDisarmTrap);
    // A rating of 0 means no attempt is made, not a weak one.
    if (rating == 0 || !gGameRules)
        return false;
    const float chance = gGameRules->getOpposedCheckChance(getLevel(), rating);
    if (!(chance > 0.0f) || !(randomFloat(1.0f, 0) < chance))
        return false;
    Entity* guarded = owner.get();
    if (guarded && !disarmSound.empty())
        guarded->playSound(disarmSound, disarmSoundRange, 0);
    // The guarded object stands for the trap: its Skill1 is the trap level.
    entity->onTrapDisarmed(guarded);
    // spent alone makes the trap inactive; triggered is not set by a disarm.
    spent = true;
    return true;
}

void Trap::userHit(float chance)
{
    // A chance of 0.5 with jostleMult 0.2 gives 0.1. Success goes straight to activate, past the
    // disarm attempt, the dud roll and the delay.
    const float p = chance * jostleMult;
    if (p > 0.0f && randomFloat(1.0f, 0) < p)
        activate();
}

void Trap::cancelFor(Entity* entity)
{
    // Drops only a spring still pending; an Activate already queued still runs.
    if (entity && entity == victim.get() && gEntityWorld)
        gEntityWorld->cancelMatchingEvents(this, trapEventType("Trigger"));
}

// ---- Acting ----

void Trap::activate()
{
    Entity* guarded = owner.get();
    Entity* target = victim.get();
    // Comes before the range check, so a victim who got away is still interrupted.
    if (interruptsVictim && target && target->isSentient())
        getTrapServices().cancelTimedActions(*target);
    // With a range set, a missing owner or victim counts as too far. At range 10 a victim 12 away
    // spends the trap with no effect, sound or message.
    if (maxVictimRange > 0.0f &&
        (!target || !guarded ||
         guarded->getPosition().getDistanceTo(target->getPosition()) > maxVictimRange)) {
        spent = true;
        return;
    }
    // Cleared so that the test at the end sees only a projectile fired by this activation.
    projectile = nullptr;
    // useSkill has already marked the trap spent when it returns false.
    if (!useSkill(guarded, target))
        return;
    if (alarmChance > 0.0f && randomFloat(1.0f, 0) < alarmChance && guarded) {
        if (!alarmSound.empty())
            guarded->playSound(alarmSound, alarmSoundRange, 0);
        if (gEntityWorld)
            gEntityWorld->sendHeardSoundEvent(guarded, target, alarmRange);
    }
    if (guarded && !trapSound.empty())
        guarded->playSound(trapSound, trapSoundRange, 0);
    announce(guarded, target);
    if (projectile.get())
        waiting = true;
    else
        spent = true;
}

bool Trap::useSkill(Entity* guarded, Entity* target)
{
    // True lets activate go on, so a trap without a skill can still raise its alarm, play its
    // sound and print its message.
    if (!skill)
        return true;
    TrapServices& services = getTrapServices();
    const int level = getLevel();
    const TrapSkillKeys& keys = skillKeys;
    // At level 0 the skill is left out, but activate goes on with the sounds and the message.
    if (keys.teleportDown && guarded && guarded->getPosition().level == 0)
        return true;
    // The first key that matches decides, so a skill with both monsters and a projectile only
    // summons. Quest monsters are checked just before the general execute, so
    // dontEffectQuestMonsters does not hold back the branches above.
    if (keys.monstersToSpawn > 0 || keys.maxMonstersToSpawn > 0) {
        services.summon(*skill, level, guarded, target);
    } else if (keys.windDistance > 0.0f && keys.windPower > 0.0f) {
        if (guarded)
            services.windBlast(*skill, level, guarded->getPosition());
    } else if (keys.shutDoorDistance > 0.0f) {
        if (guarded)
            services.shutDoors(*skill, level, guarded->getPosition());
    } else if (!keys.projectile.empty()) {
        projectile = services.fireProjectile(*skill, keys, level, guarded, target);
    } else if (keys.statusEffect) {
        giveStatusEffect(guarded, target);
    } else if (dontEffectQuestMonsters && target && services.isQuestMonster(*target)) {
        // Set here because activate returns at once on false and never reaches its own assignment.
        spent = true;
        return false;
    } else {
        services.execute(*skill, level, target);
    }
    return true;
}

void Trap::giveStatusEffect(Entity* guarded, Entity* target)
{
    if (!gCombatSystem)
        return;
    const int level = getLevel();
    DatabaseEntry* effect = skillKeys.statusEffect;
    // With allEnemies the victim plays no part: the hostile targets found within maxRange of the
    // owner get the effect.
    if (skillKeys.allEnemies) {
        if (!guarded || !gEntityWorld)
            return;
        Array<Entity*> near;
        gEntityWorld->findEntitiesNear(guarded, skillKeys.maxRange, EntitySearchFlags::SearchHostileTargets, true, near);
        for (Entity* entity : near)
            gCombatSystem->addStatusEffect(effect, entity, guarded, level, 0);
        return;
    }
    // A maxRange of 0 or less means no limit here. With 5, a victim at 4.9 gets the effect and one
    // at exactly 5 does not.
    if (target && (skillKeys.maxRange <= 0.0f ||
                   (guarded && guarded->getDistanceTo(target, true) < skillKeys.maxRange)))
        gCombatSystem->addStatusEffect(effect, target, guarded, level, 0);
}

void Trap::announce(Entity* guarded, Entity* target)
{
    if (!gEntityWorld)
        return;
    // The effect needs an owner and the message a sentient victim, so either can appear without
    // the other.
    if (!trapEffect.empty() && guarded)
        gEntityWorld->spawnEffect(trapEffect, guarded->getPosition(), trapEffectLifetime);
    if (trapPrint.empty() || !target || !target->isSentient())
        return;
    const String level = gWorld ? gWorld->getLevelName(target->getPosition().level) : String();
    const String text = LocalizationSystem::makeKey(
        trapPrint, "%s %s", gEntityWorld->getEntityDisplayName(target, true).c_str(), level.c_str());
    gEntityWorld->broadcastMessage(text, announcementType, true, 0, -1, -1);
}
