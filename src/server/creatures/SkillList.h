#pragma once
// The server's skills and skill list: the shared halves with the server's own
// kind of skill object. Skill use, effects and passive upkeep hang on these
// classes; the typed look-ups spare callers a cast.
#include "shared/skills/SkillBase.h"
#include "shared/skills/SkillListBase.h"

class Skill : public SkillBase {
  public:
    // The name its callers on the server know; 1 for a basic skill.
    int getMaxLevel() const { return getMaxSkillLevel(); }
};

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
};
