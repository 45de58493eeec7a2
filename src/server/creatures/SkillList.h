#pragma once
// The server's skill list: the shared list making the server's own kind of
// skill object (server/skills/Skill.h); the typed look-ups spare callers a
// cast.
#include "server/skills/Skill.h"
#include "shared/skills/SkillListBase.h"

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

    // The best-rated skill of the last computer-run evaluation; null when
    // none rated above 0.
    Skill* bestSkill = nullptr;
};
