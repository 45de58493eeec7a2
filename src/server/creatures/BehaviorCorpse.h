#pragma once
// The behaviours that deal with dead bodies: EatCorpse walks to a corpse,
// eats it and gains health and effects; DestroyCorpse smashes the nearest
// one; RaiseDead brings a dead monster back. Each is paced by a timer that
// keeps counting while it waits.
#include "core/SafePtr.h"
#include "server/creatures/BehaviorBase.h"

class Actor;

class BehaviorEatCorpse : public BehaviorBase {
  public:
    BehaviorEatCorpse();
    void copyFrom(const BehaviorBase* prototype) override;
    void processBehaviorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorEatCorpse; }
    bool shouldRun() override;
    bool shouldContinue() override;
    void start() override;
    void end() override;
    void think(float dt) override;
    void processSimpleEvent(SimpleEvent event, Entity* other) override;
    // The nearest edible corpse without a covenant in range; null for none.
    Actor* findCorpse() const;

    // What the behaviour data sets; a clone copies it whole.
    struct Settings {
        float maxRange = 0.0f;
        String animName;
        int maxCorpsesToEat = 0;
        DatabaseEntry* statusEffect = nullptr;
        float healthRegen = 0.0f;
        Array<int> showSurface;
        bool canMove = false;
        String eatEffect;
        String victimEffect;
        String doneSoundName;
        bool foodSpecificBonus = false;
    };
    Settings settings;

    Timer senseTimer;
    SafePtr<Actor> corpse;
    int eatState = 0;
    // Over the actor's whole life.
    int eatenCount = 0;

  private:
    void eat(Actor& self, Actor& body);
    // Whether the eating animation really started (one the model lacks
    // would otherwise be waited on for ever).
    bool animating = false;
};

class BehaviorDestroyCorpse : public BehaviorBase {
  public:
    BehaviorDestroyCorpse();
    void copyFrom(const BehaviorBase* prototype) override;
    void processBehaviorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorDestroyCorpse; }
    bool shouldRun() override;
    bool shouldContinue() override { return false; }
    void start() override;
    void think(float) override {}
    // The nearest dead entity without a covenant in range, when it is an
    // actor; null otherwise.
    Actor* findCorpse() const;

    // What the behaviour data sets; a clone copies it whole.
    struct Settings {
        float maxRange = 0.0f;
    };
    Settings settings;
    Timer destroyTimer;
};

class BehaviorRaiseDead : public BehaviorBase {
  public:
    BehaviorRaiseDead();
    void copyFrom(const BehaviorBase* prototype) override;
    void processBehaviorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorRaiseDead; }
    bool shouldRun() override;
    bool shouldContinue() override;
    void start() override;
    void think(float dt) override;
    // The first raisable corpse in range and in sight: any friendly one, or
    // only those of the "RaiseEntity" kind.
    Actor* findCorpse() const;

    // What the behaviour data sets; a clone copies it whole.
    struct Settings {
        float maxRange = 0.0f;
        bool raiseAnyFriendly = false;
        DatabaseEntry* raiseEntity = nullptr;
        String animName;
        String effectName;
        float effectTime = 0.0f;
        String statusEffect;
    };
    Settings settings;

    Timer raiseTimer;
    SafePtr<Actor> corpse;

  private:
    // As for eating: a casting animation the model lacks is not waited on.
    bool animating = false;
};
