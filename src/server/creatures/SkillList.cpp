/*
 * Creates entries as Skill, which the header's static casts depend on.
 */
#include "server/creatures/SkillList.h"

SkillBase* SkillList::createSkill()
{
    return new Skill;
}
