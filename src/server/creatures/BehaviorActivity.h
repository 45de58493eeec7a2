#pragma once
// BehaviorActivity: a town NPC's social life. Every so often, when it is
// happy enough, the NPC picks an Activity of the rules by weighted chance,
// picks who takes part (a target NPC, a third party, a player), may walk to
// its target, and performs the activity: texts, happiness, money and
// reputation changes, status effects, quests, gambling, marriage, divorce,
// theft, or leaving town. One activity per run, repeated while its
// ChanceToContinue succeeds.
#include "core/SafePtr.h"
#include "server/creatures/BehaviorBase.h"

class Activity;
class Actor;
class Player;

class BehaviorActivity : public BehaviorBase {
  public:
    enum Phase { PhaseWalking = 0, PhasePerforming = 2 };

    BehaviorActivity();

    void copyFrom(const BehaviorBase* prototype) override;
    // Threshold and chance lists of different lengths are both dropped.
    void processBehaviorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorActivity; }
    bool shouldRun() override;
    bool shouldContinue() override;
    void start() override;
    void end() override;
    void think(float dt) override;
    void processSimpleEvent(SimpleEvent event, Entity* other) override;

    // The happiness and money ranges; with participants also the marriage
    // and theft conditions. Walking activities are for Normal NPCs only.
    bool isAllowed(const Activity& candidate, bool withParticipants) const;
    // Weighted among the allowed ones; null when none is allowed.
    const Activity* pickActivity() const;
    // The best liked free Normal NPC of the other gender, when liked enough
    // to marry; null when the NPC may not marry.
    Actor* pickMarriageCandidate() const;
    // A town NPC's weight as target (or third party) of the activity.
    float scoreCandidate(const Actor& candidate, bool asTarget) const;
    Actor* pickWeighted(bool asTarget) const;
    void perform();

    // ---- Settings ----
    // What the behaviour data sets; a clone copies it whole.
    struct Settings {
        Array<int> minHappyLevels;
        Array<float> happyActivityChances;
        float activityTime = 0.0f;
    };
    Settings settings;

    // ---- Run-time state ----
    const Activity* activity = nullptr;
    int phase = PhasePerforming;
    Timer activityTimer;
    Timer continueTimer;
    SafePtr<Actor> targetNpc;
    SafePtr<Actor> thirdParty;
    SafePtr<Player> targetPlayer;
    bool needsTarget = false;
    bool needsThirdParty = false;
    bool targetIsPlayer = false;
    int pathFailures = 0;
    bool pathDone = true;

  private:
    Actor* getNpc() const;
    bool isAttended() const;
    Entity* getGoal() const;
    void restartActivityTimer();
    void startContinueTimer();
    void walkTo(Entity* goal);
    void gamble();
    void marry();
    void divorce();
    void steal();
};
