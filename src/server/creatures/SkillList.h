#pragma once
// The server's skill list: the shared list making the server's own kind of
// skill object (server/skills/Skill.h); the typed look-ups spare callers a
// cast.
#include "server/skills/Skill.h"
#include "shared/skills/SkillListBase.h"
#include "server/creatures/SkillStatIndex.h"

class SkillList : public SkillListBase {
  public:
    SkillBase* createSkill() override;

    Skill* addSkill(SkillDefinition* definition, EntityBase* owner, int treeIndex, int index, bool alwaysNew,
                    int fixedLevel)
    {
        return static_cast<Skill*>(SkillListBase::addSkill(definition, owner, treeIndex, index, alwaysNew, fixedLevel));
    }
    Skill* addSkillByName(const String& name, EntityBase* owner, int treeIndex, int index, int fixedLevel)
    {
        return static_cast<Skill*>(SkillListBase::addSkillByName(name, owner, treeIndex, index, fixedLevel));
    }
    Skill* getSkill(int position) const { return static_cast<Skill*>(SkillListBase::getSkill(position)); }
    Skill* findSkill(int treeIndex, int index) const
    {
        return static_cast<Skill*>(SkillListBase::findSkill(treeIndex, index));
    }
    Skill* findSkillByName(const String& entryName) const
    {
        return static_cast<Skill*>(SkillListBase::findSkillByName(entryName));
    }
    Skill* findSkillByDefinition(const SkillDefinition* definition) const
    {
        return static_cast<Skill*>(SkillListBase::findSkillByDefinition(definition));
    }

    // Rates every skill for a computer-run user (server/skills/SkillChoice.cpp)
    // and keeps the best in bestSkill; the first of equals wins.
    void chooseSkill(Sentient* user);
    // The best-rated skill of the last computer-run evaluation; null when
    // none rated above 0.
    Skill* bestSkill = nullptr;

    // The owner's passive skills that enhance the summoning skill give the
    // monster it summoned their monster effect (server/skills/SkillSummon.cpp).
    void enhanceSummonedMonster(Sentient* owner, Sentient* monster, const Skill* summoning) const;

    // The skills' contributions to their owner's numbers, summed in list
    // order (server/skills/SkillModifiers.cpp). The dynamic-statistic sums
    // take only the passive skills.
    void addStatChange(const EntityBase* owner, int stat, int phase, int& value) const;
    float getStatMult(const EntityBase* owner, int stat) const;
    void addStatDamage(const EntityBase* owner, int phase, Damage& list) const;
    float getStatMultMaxDamage(const EntityBase* owner, bool skip) const;
    void addDefendingDynamicStatChange(const EntityBase* owner, int stat, int phase, float& value) const;
    float getDefendingDynamicStatMult(const EntityBase* owner, int stat) const;
    bool hasItemRequirement(const EntityBase* owner, int requirement) const;
    float getDynamicStatMult(const Sentient* owner, const Skill* usedSkill, const DatabaseEntry* effect,
                             int stat) const;
    void addDynamicStatChange(const Sentient* owner, const Skill* usedSkill, const DatabaseEntry* effect, int stat,
                              int phase, float& value) const;
};
