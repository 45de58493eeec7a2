#pragma once
// A creature with statistics, a leader and followers: what actors and
// players share as the world reads and changes them.
//
// Stand-in until the creatures subsystem: statistics kept in a map, the
// leader and follower links, a level-up that raises the Level statistic by
// one, no statistics to recalculate, and experience awards recorded. That
// issue replaces it with the real Sentient.
#include <map>

#include "core/Containers.h"
#include "core/SafePtr.h"
#include "server/entities/Entity.h"

class Sentient : public Entity {
  public:
    bool isSentient() const override { return true; }
    int getStat(CharacterStat stat) const override;
    void setStat(CharacterStat stat, int value) override;
    int awardKillExperience(int level, int kind, float amount) override;

    Entity* getLeader() const { return leader.get(); }
    // Appends the followers that still exist.
    void getFollowers(Array<Entity*>& out) const;
    // The follower leaves this leader; nothing when it is none of its own.
    void removeFollower(Entity* follower);
    // The follower joins at slot (appended when slot is out of range).
    void addFollower(Entity* follower, int slot);

    // True when the level rose.
    virtual bool levelUp();
    virtual void recalculateStats() {}

    struct ExperienceAward {
        int level = 0;
        int kind = 0;
        float amount = 0.0f;
    };
    std::map<int, int> stats;
    SafePtr<Entity> leader;
    Array<SafePtr<Entity>> followers;
    Array<ExperienceAward> experienceAwards;
};
