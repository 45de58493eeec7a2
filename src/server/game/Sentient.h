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
    virtual void recalculateStats() { ++statRecalculations; }

    // Status effects by entry name until they exist.
    void addStatusEffectByName(const String& name, Entity* source, int level, bool flag) override;
    // Every instance when every is set, else the first.
    void removeStatusEffect(const String& name, bool every);
    bool hasStatusEffect(const String& name) const { return statusEffects.find(name) != -1; }

    // Worn items (inventory group 1) by equipment location, owned.
    ItemBase* getItem(int group, int slot) const override;
    // False, with nothing changed, when the item may not go there.
    virtual bool canWear(int location, const ItemBase* item) const;
    // Puts the item at the location and answers the one it displaced.
    ItemBase* wear(int location, ItemBase* item);
    ItemBase* takeOff(int location);
    ~Sentient() override;

    struct ExperienceAward {
        int level = 0;
        int kind = 0;
        float amount = 0.0f;
    };
    std::map<int, int> stats;
    SafePtr<Entity> leader;
    Array<SafePtr<Entity>> followers;
    Array<ExperienceAward> experienceAwards;
    int statRecalculations = 0;
    Array<String> statusEffects;
    std::map<int, ItemBase*> worn;
};
