#pragma once
// BehaviorAdventure: a wanderer (or a covenant's hero whose party is out)
// crosses its level toward a final goal in steps of "StepDistance", each
// bent aside by up to "MaxRandomOffset". The goals outlive a run, so a
// wanderer goes on toward the same goal after a fight; one that stands
// still too long, or fails too often, picks a new goal.
#include "core/Position.h"
#include "server/creatures/BehaviorBase.h"

class Actor;

class BehaviorAdventure : public BehaviorBase {
  public:
    // Ticks standing still (in total) after which both goals are dropped.
    static constexpr int maxStillTicks = 20;

    BehaviorAdventure();
    void copyFrom(const BehaviorBase* prototype) override;
    void processBehaviorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorAdventure; }
    bool shouldRun() override;
    bool shouldContinue() override { return shouldRun(); }
    void end() override;
    void think(float dt) override;
    void processSimpleEvent(SimpleEvent event, Entity* other) override;

    // What the behaviour data sets; a clone copies it whole.
    struct Settings {
        float stepDistance = 0.0f;
        float maxRandomOffset = 0.0f;
        int maxFailuresToChangeFinalGoal = 0;
    };
    Settings settings;

    bool moveOrderPending = false;
    int failures = 0;
    bool hasFinalGoal = false;
    Position finalGoal;
    bool hasStepGoal = false;
    Position stepGoal;
    Position lastPosition;
    int stillTicks = 0;

  private:
    void chooseFinalGoal(const Actor& actor);
    void chooseStepGoal(const Position& from);
};
