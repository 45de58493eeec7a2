#pragma once
// The fighting behaviours: closing in on the enemy (Approach), hitting it
// (Melee), shooting at it (Ranged), leaping at it (Jump) and running from
// it (Retreat). They steer the owner only through its move orders, its
// animations and its attacks.
#include "core/Position.h"
#include "core/SafePtr.h"
#include "core/String.h"
#include "core/Time.h"
#include "core/Vector2.h"
#include "server/creatures/BehaviorBase.h"

class Actor;

// Whether a fleeing enemy is being chased and for how long; Approach and
// Melee share it. A pause of the enemy under 2 s keeps the chase going.
struct ChaseTracker {
    SafePtr<Entity> enemy;
    Position enemyPosition;
    bool chasing = false;
    float chaseTime = 0.0f;
    Time lastFleeTime;
    bool gaveUp = false;

    ChaseTracker() { enemyPosition.level = -1; }
    // True when the owner's enemy changed (the caller then stops the chase).
    bool trackEnemy(const Entity* owner);
    // The enemy moved at least 1 unit since the last tick, within 90 degrees
    // of the way from the owner to it.
    bool isFleeing(const Entity* owner) const;
    // Chase steps after tracking: start or stop, count, give up past limit
    // (0 never gives up). startChase is how the owner begins a chase.
    template <class Start, class Stop>
    void step(const Entity* owner, float limit, Start startChase, Stop stopChase);
};

class BehaviorApproach : public BehaviorBase {
  public:
    void copyFrom(const BehaviorBase* prototype) override;
    void processBehaviorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorApproach; }
    bool shouldRun() override;
    bool shouldContinue() override;
    void start() override;
    void end() override;
    void think(float dt) override;
    Position getApproachPoint();

    // What the behaviour data sets; a clone copies it whole.
    struct Settings {
        float maxOptimalRange = 0.0f;
        float maxRange = 0.0f;
        float maxChaseTime = 0.0f;
        String chaseGiveUpSound;
        bool sprint = false;
        bool strafe = false;
    };
    Settings settings;
    ChaseTracker chase;
    Vector2 approachOffset;
};

class BehaviorMelee : public BehaviorBase {
  public:
    BehaviorMelee();
    void copyFrom(const BehaviorBase* prototype) override;
    void processActorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorMelee; }
    bool shouldRun() override;
    bool shouldContinue() override;
    bool mustContinue() override { return attacking; }
    void start() override;
    void end() override;
    void think(float dt) override;
    void printDebugInfo() const override;
    void setChasing(bool value);

    // What the behaviour data sets; a clone copies it whole.
    struct Settings {
        float chaseTimeLimit = 0.0f;
        String chaseGiveUpSound;
        float sprintChance = 0.0f;
    };
    Settings settings;
    ChaseTracker chase;
    Timer attackTimer;
    bool attacking = false;
    int attackAnimation = 1;
};

class BehaviorRanged : public BehaviorBase {
  public:
    BehaviorRanged();
    void copyFrom(const BehaviorBase* prototype) override;
    void processActorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorRanged; }
    bool shouldRun() override;
    bool shouldContinue() override { return shouldRun(); }
    void think(float dt) override;

    // What the behaviour data sets; a clone copies it whole.
    struct Settings {
        float minFireRange = 0.0f;
        float maxFireRange = 0.0f;
        String projName;
        String projAnim;
        int projDamage = 0;
        float projAttackSpeed = 0.0f;
    };
    Settings settings;
    Timer fireTimer;
    SafePtr<Entity> target;
};

class BehaviorJump : public BehaviorBase {
  public:
    BehaviorJump();
    void copyFrom(const BehaviorBase* prototype) override;
    void processBehaviorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorJump; }
    bool shouldRun() override;
    bool shouldContinue() override { return !done; }
    bool mustContinue() override { return !done; }
    void start() override;
    void end() override;
    void think(float dt) override;

    // What the behaviour data sets; a clone copies it whole.
    struct Settings {
        float minRange = 100.0f;
        float maxRange = 300.0f;
        float attemptTime = 5.0f;
        float attemptChance = 0.5f;
    };
    Settings settings;
    Timer attemptTimer;
    int moveStartTime = 0;
    int moveEndTime = 0;
    Vector2 velocity;
    int jumpAnimation = -1;
    bool landingSet = false;
    Position landing;
};

class BehaviorRetreat : public BehaviorBase {
  public:
    BehaviorRetreat();
    void copyFrom(const BehaviorBase* prototype) override;
    void processBehaviorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorRetreat; }
    bool shouldRun() override;
    bool shouldContinue() override;
    void start() override;
    void end() override;
    void think(float) override {}
    void processSimpleEvent(SimpleEvent event, Entity* other) override;
    void processMessage(Event* event) override;
    Position getRetreatPoint() const;

    // What the behaviour data sets; a clone copies it whole.
    struct Settings {
        float minRange = 0.0f;
        float retreatTime = 0.0f;
        bool onHit = false;
        bool whenHidden = false;
        bool dontRunWhenTargeted = false;
        bool dontRunWhenHateEnemy = false;
        float retreatDistance = 0.0f;
        float lowHealth = 0.0f;
        bool useMorale = false;
        bool sprint = false;
    };
    Settings settings;
    Timer retreatTimer;
    bool hitPending = false;
};
