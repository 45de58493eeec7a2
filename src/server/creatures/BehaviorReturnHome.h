#pragma once
// BehaviorReturnHome: walks a creature that strayed back to its home
// position. On level 0 the way is walked in legs of at most 250 units; a
// creature that cannot get home either is put there (guards, town NPCs,
// rescue and delivery targets) or remembers where it gave up so that it
// does not start again from that spot. Nobody is moved or teleported while
// a player looks at it.
#include "core/Position.h"
#include "server/creatures/BehaviorBase.h"

class Actor;

class BehaviorReturnHome : public BehaviorBase {
  public:
    // Path failures in a row after which the way home is given up on level
    // 0 too.
    static constexpr int maxFailuresInARow = 9;

    BehaviorReturnHome();
    void copyFrom(const BehaviorBase* prototype) override;
    void processBehaviorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorReturnHome; }
    bool shouldRun() override;
    bool shouldContinue() override;
    void start() override;
    void end() override;
    void think(float dt) override;
    void processSimpleEvent(SimpleEvent event, Entity* other) override;

    // What the behaviour data sets; a clone copies it whole.
    struct Settings {
        // Outside this half-size square around home it starts.
        float startDistance = 0.0f;
        // Inside this one it has arrived.
        float endDistance = 0.0f;
    };
    Settings settings;

    Position home;
    Position giveUpSpot;
    bool teleportHome = false;
    // Path failures in a row; a success resets it, issuing the move again
    // after a failure does not.
    int failures = 0;
    bool moveOrderPending = false;

  private:
    void issueMove(Actor& actor);
    // Guards, town NPCs that belong in town, rescue and delivery targets.
    bool mustGoHome(const Actor& actor) const;
    void giveUp(Actor& actor);
};
