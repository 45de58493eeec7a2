#pragma once
// The behaviours that keep a follower with its leader: FollowLeader walks
// after the leader (or to the follower's formation slot), AvoidLeader steps
// out of the leader's way when it comes too close. Both steer the owner
// only through its move orders and learn the outcome from its path events.
#include "core/Position.h"
#include "server/creatures/BehaviorBase.h"

class Actor;
class Sentient;

class BehaviorFollowLeader : public BehaviorBase {
  public:
    void copyFrom(const BehaviorBase* prototype) override;
    void processBehaviorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorFollowLeader; }
    bool shouldRun() override;
    bool shouldContinue() override;
    void start() override;
    void end() override;
    void think(float dt) override;

    // What the behaviour data sets; a clone copies it whole.
    struct Settings {
        // Stops once nearer than this to the leader.
        float maxOptimalRange = 0.0f;
        // Starts once farther than this.
        float maxRange = 0.0f;
    };
    Settings settings;

  private:
    // A raiding covenant's members stay on level 0 while the leader is away.
    bool mayFollow(const Actor& actor, const Sentient& leader) const;
    // Out of the formation slot, or the leader walks; without a formation,
    // farther than limit from the leader.
    bool wantsToMove(const Actor& actor, const Sentient& leader, bool starting) const;
    void moveOn(Actor& actor, Sentient& leader);
};

class BehaviorAvoidLeader : public BehaviorBase {
  public:
    void copyFrom(const BehaviorBase* prototype) override;
    void processBehaviorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorAvoidLeader; }
    bool shouldRun() override;
    bool shouldContinue() override;
    void start() override;
    void end() override;
    void think(float) override {}
    void processSimpleEvent(SimpleEvent event, Entity* other) override;
    // Where to step; false when no spot is open.
    bool findAvoidPoint(Position& out) const;

    // What the behaviour data sets; a clone copies it whole.
    struct Settings {
        // Steps away when the leader is at most this far.
        float minRange = 0.0f;
    };
    Settings settings;
};
