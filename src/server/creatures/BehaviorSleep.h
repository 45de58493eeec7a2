#pragma once
// BehaviorSleep: does nothing and always wants to run. Placed last in a
// stack it runs whenever nothing else does; the factory also makes it for a
// type or name it cannot make otherwise.
#include "server/creatures/BehaviorBase.h"

class BehaviorSleep : public BehaviorBase {
  public:
    void copyFrom(const BehaviorBase*) override {}
    ActorBehavior getType() const override { return ActorBehaviorSleep; }
    bool shouldRun() override { return true; }
    bool shouldContinue() override { return true; }
    void think(float) override {}
};
