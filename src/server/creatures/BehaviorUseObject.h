#pragma once
// BehaviorUseObject: a monster or NPC walks to a nearby object and uses it:
// money on the ground is picked up, lit torches put out, monster-usable
// triggers fired, objects of one entry used (or held in use), flammable
// objects set alight, or it stands by a hazard of a damage type to take a
// status effect from it (a fire to warm at).
#include "core/SafePtr.h"
#include "server/creatures/BehaviorBase.h"

class Actor;

class BehaviorUseObject : public BehaviorBase {
  public:
    enum Phase { PhaseMoving = 0, PhaseArrived = 1, PhaseUsing = 2, PhaseDone = 3 };

    BehaviorUseObject();

    void copyFrom(const BehaviorBase* prototype) override;
    void processBehaviorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorUseObject; }
    bool shouldRun() override;
    bool shouldContinue() override;
    void start() override;
    void end() override;
    void think(float dt) override;
    void processSimpleEvent(SimpleEvent event, Entity* other) override;
    // The current target.
    bool usesObject(Entity* object) const override;

    // The nearest acceptable object within range; null when the actor has
    // nothing to look for or is not hurt where it must be.
    Entity* findObject() const;

    // ---- Settings ----
    // What the behaviour data sets; a clone copies it whole.
    struct Settings {
        String animationName;
        float maxRange = 0.0f;
        String objectEffect;
        String useEffect;
        String useSoundName;
        // DamageTypeCount: no source type.
        int sourceType = DamageTypeCount;
        String sourceUseEffect;
        bool pickupGold = false;
        bool turnTorchesOff = false;
        bool useTriggers = false;
        DatabaseEntry* useObjectEntry = nullptr;
        bool startFire = false;
        bool onlyWhenHurt = false;
        bool onlyWhenShieldsHurt = false;
        bool holdUse = false;
    };
    Settings settings;
    Timer senseTimer;

    // ---- Run-time state ----
    SafePtr<Entity> target;
    int phase = PhaseMoving;
    bool usingObject = false;

  private:
    Actor* getActor() const;
    bool isAccepted(Entity* entity) const;
    bool isHurtEnough() const;
    // Its enemy is after it.
    bool isBeingFought() const;
    // The steps of one use, in order.
    void useTarget(Actor& actor, Entity& object);
};
