#pragma once
// BehaviorLifestoneRegen: a hurt creature (or one short of power whose class
// regains it) walks to its covenant's lifestone when it is near enough, and
// uses it once it is within reach, until it is whole again. A lifestone that
// is gone ends the behaviour at the next selection.
#include "server/creatures/BehaviorBase.h"

class Actor;

class BehaviorLifestoneRegen : public BehaviorBase {
  public:
    void copyFrom(const BehaviorBase* prototype) override;
    void processBehaviorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorLifestoneRegen; }
    bool shouldRun() override;
    bool shouldContinue() override;
    void end() override;
    void think(float dt) override;
    bool usesObject(Entity* object) const override;

    bool isUsingLifestone() const { return usingLifestone; }

    // Greatest distance to the lifestone at which it starts.
    // What the behaviour data sets; a clone copies it whole.
    struct Settings {
        float maxDistance = 0.0f;
    };
    Settings settings;

  private:
    Actor* actor() const;
    Entity* lifestone() const;

    bool usingLifestone = false;
};
