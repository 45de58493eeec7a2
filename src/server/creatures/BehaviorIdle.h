#pragma once
// BehaviorIdle: what a creature does while a player is near but nothing is
// to be fought: it walks between home and a patrol point, resting at each
// end, makes idle sounds, and answers the idle calls of its kind. Guards,
// quest-peaceful actors and covenant workers stay where they are.
#include "core/Position.h"
#include "server/creatures/BehaviorBase.h"

class Actor;

class BehaviorIdle : public BehaviorBase {
  public:
    BehaviorIdle();

    void copyFrom(const BehaviorBase* prototype) override;
    void processBehaviorData(DatabaseEntry* entry) override;
    void processActorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorIdle; }
    bool shouldRun() override;
    bool shouldContinue() override;
    // A patrol leg under way finishes first with "DontInterruptPatrol".
    bool mustContinue() override;
    void start() override;
    void end() override;
    void think(float dt) override;
    void processSimpleEvent(SimpleEvent event, Entity* other) override;
    // A "PassToBehavior" idle call of the owner's own call group makes the
    // next sound attempt use the answer chance.
    void processMessage(Event* event) override;

    // The chance of the next sound attempt, after the world's modifiers, a
    // guard's halving and the owner's rarity.
    float getSoundChance() const;
    bool isMoving() const { return moving; }
    bool hasPatrolTarget() const { return hasPatrolPoint; }
    const Position& getPatrolPoint() const { return patrolPoint; }
    bool isOnHomeLeg() const { return homeLeg; }
    bool isAnswerPending() const { return answerPending; }

    // ---- Settings ----
    // What the behaviour data sets; a clone copies it whole.
    struct Settings {
        float idleSoundChance = 0.0f;
        float idleSoundAnswerChance = 0.0f;
        float idleDistance = 1000.0f;
        bool dontRunWhenTargeted = false;
        bool dontRunWhenHaveEnemy = false;
        bool dontMove = false;
        float minSoundDistance = 500.0f;
        float maxSoundDistance = 1000.0f;
        bool dontInterruptPatrol = false;
        float patrolRange = 0.0f;
        String idleSoundAnimation;
        String idleSound;
    };
    Settings settings;
    Timer thinkTimer;
    Timer soundTimer;
    Timer stayStillTimer;

  private:
    Actor* actor() const;
    void patrol();
    void arrive();
    void choosePatrolPoint();
    void tryIdleSound();
    const Position& legTarget() const;

    bool moving = false;
    bool hasPatrolPoint = false;
    Position patrolPoint;
    bool homeLeg = false;
    bool playingSoundAnimation = false;
    bool answerPending = false;
};
