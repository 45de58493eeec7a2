#pragma once
// What the server item asks of the skills subsystem: making the skills its
// definition names, letting them think and be used, and what the passive
// skill adds to its holder. The skills subsystem installs a provider when
// it starts; until then none is installed and an item carries no skills
// (every answer below is then "none").
#include "core/String.h"
#include "server/Systems.h"

class Entity;
class Item;
class Sentient;
class Skill;

class ItemSkillProvider {
  public:
    virtual ~ItemSkillProvider() = default;
    // A built skill of the definition named, at the level, with its uses
    // reset; null for a name that names no skill. The item owns it.
    virtual Skill* createSkill(const String& definitionName, int level, Item* sourceItem) = 0;
    virtual void setLevel(Skill* skill, int level) = 0;
    virtual void think(Skill* skill, float seconds, Item* item) = 0;
    // The holder tries the skill on the target; true when it was used.
    virtual bool tryToUse(Skill* skill, Sentient* holder, Entity* target, Item* item) = 0;
    virtual bool isRunning(const Skill* skill) const = 0;
    virtual float getDamagePerSecond(const Skill* skill) const = 0;
    virtual bool canBoard(const Skill* skill) const = 0;
    virtual bool isBoarding(const Skill* skill) const = 0;
    virtual void endBoarding(Skill* skill, Entity* target, int tag) = 0;
    // The passive skill's part of a statistic during the holder's phase 1,
    // of a percent bonus, and of a dynamic statistic.
    virtual void addStatContribution(const Skill* skill, int stat, int& value, Sentient* holder) = 0;
    virtual float getStatPercent(const Skill* skill, int stat, Sentient* holder) const = 0;
    virtual float getDynamicStatPercent(const Skill* skill, int dynamicStat, Sentient* holder) const = 0;
    virtual void addDynamicStatValue(const Skill* skill, int mode, int dynamicStat, Sentient* holder,
                                     float& value) const = 0;
    // One of the three per-level values of the skill's definition at its
    // level.
    virtual float getPassiveValue(const Skill* skill, int which) const = 0;
    // Whether a skill of a creature's own list works with items of that
    // ItemRequirement (an ego weapon grows only from kills made with such a
    // skill).
    virtual bool acceptsItemRequirement(const Skill*, int) const { return false; }
};

// Null removes it.
void setItemSkillProvider(ItemSkillProvider* provider);
