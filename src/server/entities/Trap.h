#pragma once
// Trap: the trap itself, an event listener (not an entity) owned by the
// object it guards: a chest, a door or a trap lying on the ground. It
// decides whether a victim sets it off, whether the victim disarms it, how
// long it waits and what happens then: its skill's effect, an alarm that
// draws nearby creatures, sounds, an effect at the owner and a printed
// message. Its timing runs on the world's timed list: "Trigger" when it is
// set off (Trap::spring), "Activate" when it acts (Trap::activate). A
// deleted trap's queued events are cancelled, so it never fires.
//
// The trap level is the owner's "Skill1" statistic: chests, doors and
// ground traps answer it with their own level.
#include "core/Listener.h"
#include "core/SafePtr.h"
#include "core/String.h"
#include "server/Systems.h"

class ClassInfo;
class DatabaseEntry;
class Entity;
class Event;
class Position;
class SkillDefinition;

// The keys of a trap skill's definition that decide what it does.
struct TrapSkillKeys {
    bool teleportDown = false;
    int monstersToSpawn = 0;
    int maxMonstersToSpawn = 0;
    float windDistance = 0.0f;
    float windPower = 0.0f;
    float shutDoorDistance = 0.0f;
    String projectile;
    DatabaseEntry* statusEffect = nullptr;
    bool allEnemies = false;
    float maxRange = 0.0f;
};

// What traps and triggers ask of the skills and creatures. The world
// installs the skills' services (installServerSkills); without them (a
// test that runs no skills) the built-in answer fires the skill's projectile
// from the owner at the victim (the projectile's own definition gives its
// damage), grants unlocks, and does nothing for the rest: summons, wind
// blasts, shut doors, other skills and cancelled timed actions; no creature
// is a quest monster.
class TrapServices {
  public:
    virtual ~TrapServices() = default;
    virtual void summon(const SkillDefinition& skill, int level, Entity* owner, Entity* victim);
    virtual void windBlast(const SkillDefinition& skill, int level, const Position& where);
    virtual void shutDoors(const SkillDefinition& skill, int level, const Position& where);
    // The projectile fired, or null.
    virtual Entity* fireProjectile(const SkillDefinition& skill, const TrapSkillKeys& keys, int level,
                                   Entity* owner, Entity* victim);
    virtual void execute(const SkillDefinition& skill, int level, Entity* victim);
    virtual void cancelTimedActions(Entity& sentient);
    virtual bool isQuestMonster(const Entity& entity);
    virtual void grantUnlock(Entity& sentient, const String& name);
};

// The installed services, else the built-in ones.
TrapServices& getTrapServices();
// Not owned; null restores the built-in ones.
void setTrapServices(TrapServices* services);

class Trap : public Listener {
  public:
    // An empty trap: the creator sets the owner, then the database entry.
    Trap();
    ~Trap() override;
    Trap(const Trap&) = delete;
    Trap& operator=(const Trap&) = delete;

    ClassInfo* getClassInfo() const override;
    void processDatabaseEntry(DatabaseEntry* entry) override;

    // A new owner draws the level a viewer's perception is compared with.
    void setOwner(Entity* entity);
    Entity* getOwner() const { return owner.get(); }
    void setGroundTrap(bool value) { groundTrap = value; }
    // The owner's "Skill1"; 0 without an owner.
    int getLevel() const;
    // Spent, or waiting for a projectile that is gone (never for a trap
    // that can be set off again and again).
    bool isInactive() const;

    // With the trigger chance: the victim sets the trap off and it springs
    // within window seconds.
    void trigger(float window, Entity* victim);
    void scheduleSpring(float window);
    // Handler of "Trigger": disarm attempt, sound, dud, then the delay.
    void spring();
    // Handler of "Activate": the trap acts.
    void activate();
    bool tryDisarm(Entity* entity);
    // The opener was hit: the trap may act at once, whatever its state.
    void userHit(float chance);
    // The victim stopped: its pending spring is called off.
    void cancelFor(Entity* entity);

    bool isTriggered() const { return triggered; }
    bool isSpent() const { return spent; }
    bool isWaiting() const { return waiting; }
    bool isMultipleTriggers() const { return multipleTriggers; }
    bool isAllowedOnObjects() const { return allowedOnObjects; }
    int getHideLevel() const { return hideLevel; }
    Entity* getVictim() const { return victim.get(); }
    Entity* getProjectile() const { return projectile.get(); }
    const SkillDefinition* getSkill() const { return skill; }

    static ClassInfo* registerClass();
    static inline ClassInfo*& classInfo = gCoreSystems.classRecords[ClassSlotTrap];

  private:
    friend struct TrapReader;

    void onTriggerEvent(Event* event);
    void onActivateEvent(Event* event);
    static void registerEventTypes();
    static void addEventHandlers();
    void queue(Event* type, float delay);
    // Step 3 of acting; false when the trap was spent without any effect.
    bool useSkill(Entity* owner, Entity* victim);
    void giveStatusEffect(Entity* owner, Entity* victim);
    void announce(Entity* owner, Entity* victim);

    SafePtr<Entity> owner;
    SafePtr<Entity> victim;
    float triggerChance = 0.0f;
    String triggerSound;
    String alarmSound;
    String disarmSound;
    String trapSound;
    String trapPrint;
    String trapEffect;
    float shortDelayMin = 0.0f;
    float shortDelayMax = 0.0f;
    float longDelayMin = 0.0f;
    float longDelayMax = 0.0f;
    float groundTrapDelayMult = 0.0f;
    float dudChance = 0.0f;
    float longDelayChance = 0.0f;
    float alarmChance = 0.0f;
    float alarmRange = 0.0f;
    // The skill's definition until skill objects exist; its keys are read
    // when the entry is set.
    const SkillDefinition* skill = nullptr;
    TrapSkillKeys skillKeys;
    bool triggered = false;
    bool spent = false;
    SafePtr<Entity> projectile;
    bool waiting = false;
    bool groundTrap = false;
    bool silent = false;
    bool multipleTriggers = false;
    int hideLevel = 0;
    bool allowedOnObjects = true;
    bool dontEffectQuestMonsters = false;
    bool canBeDisarmed = false;
    float maxVictimRange = 0.0f;
    bool interruptsVictim = false;
    float jostleMult = 0.0f;
};
