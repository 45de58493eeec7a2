#pragma once
// Behaviours that act in one stroke: dying when the enemy comes close
// (Suicide), jumping away from it (Teleport), going to a raid's arrival
// spot (TeleportRaid) or to a player leader (TeleportToLeader); and using
// the best-rated skill (UseSkill), which holds on while the use is pending.
#include "core/Position.h"
#include "server/creatures/BehaviorBase.h"

class Covenant;
class Entity;
class Sentient;

// The covenant raid questions the raid behaviours ask, answered by the
// covenant's own raid state; a test may install its own answers.
struct RaidQueries {
    bool (*isRaiding)(const Covenant& covenant) = nullptr;
    bool (*isRaider)(const Covenant& covenant, const Entity& entity) = nullptr;
    bool (*hasRaidStarted)(const Covenant& covenant) = nullptr;
    void (*countRaiders)(const Covenant& covenant, int& alive, int& dead) = nullptr;
    // The raided covenant's home position and its arrival spot; false when
    // it has no home entity.
    bool (*getHomePosition)(const Covenant& covenant, Position& out) = nullptr;
    bool (*getArrivalPosition)(const Covenant& covenant, Position& out) = nullptr;
};
extern RaidQueries gRaidQueries;
// The raided covenant of the entity's covenant, or null.
Covenant* getRaidedCovenant(const Entity& entity);
// The entity's covenant raids one whose home is within 750 units, and it is
// one of the raiders.
bool isNearRaidTarget(const Entity& entity);

class BehaviorSuicide : public BehaviorBase {
  public:
    void copyFrom(const BehaviorBase* prototype) override;
    void processActorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorSuicide; }
    bool shouldRun() override;
    bool shouldContinue() override { return !done; }
    // Health cleared: no damage, no killer; the corpse life does the rest.
    void start() override;
    void think(float) override {}

    float maxSuicideRange = 0.0f;
};

class BehaviorTeleport : public BehaviorBase {
  public:
    BehaviorTeleport();
    void copyFrom(const BehaviorBase* prototype) override;
    void processActorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorTeleport; }
    bool shouldRun() override;
    bool shouldContinue() override { return false; }
    // 200 units straight away from the enemy.
    void start() override;
    void end() override { teleportTimer.start(); }
    void think(float) override {}

    float minRange = 0.0f;
    float teleportTime = 0.0f;
    Timer teleportTimer;
};

class BehaviorTeleportRaid : public BehaviorBase {
  public:
    void copyFrom(const BehaviorBase* prototype) override;
    void processBehaviorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorTeleportRaid; }
    bool shouldRun() override;
    bool shouldContinue() override { return false; }
    void start() override;
    void think(float) override {}

    float maxRange = 0.0f;
    float maxRangeWithEnemy = 0.0f;
};

class BehaviorTeleportToLeader : public BehaviorBase {
  public:
    void copyFrom(const BehaviorBase* prototype) override;
    void processBehaviorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorTeleportToLeader; }
    bool shouldRun() override;
    bool shouldContinue() override { return false; }
    void start() override;
    void think(float) override {}
    bool findArrivalSpot(Position& out) const;

    float maxOptimalRange = 0.0f;
    float maxRange = 0.0f;
};

class BehaviorUseSkill : public BehaviorBase {
  public:
    BehaviorUseSkill();
    void copyFrom(const BehaviorBase*) override {}
    ActorBehavior getType() const override { return ActorBehaviorUseSkill; }
    bool shouldRun() override;
    bool shouldContinue() override;
    bool mustContinue() override { return shouldContinue(); }
    void start() override;
    void end() override;
    void think(float) override {}
    void processSimpleEvent(SimpleEvent event, Entity* other) override;

    Timer waitTimer;
    int castingAnimation = -1;
    int skillAnimation = -1;
};
