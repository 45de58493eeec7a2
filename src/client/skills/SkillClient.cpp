#include "client/skills/SkillClient.h"

#include "rules/SkillDefinition.h"

int SkillClient::getPowerNeeded() const
{
    return definition ? definition->getPowerNeeded(getSkillLevel(), item) : 0;
}

void SkillClient::resetForWorld()
{
    SkillBase::resetForWorld();
    usePending = false;
}

SkillBase* SkillListClient::createSkill()
{
    return new SkillClient();
}

SkillClient* SkillListClient::getSkill(int tree, int index) const
{
    // Every skill of this list is made by createSkill.
    return static_cast<SkillClient*>(findSkill(tree, index));
}

SkillClient* SkillListClient::getSkillAt(int position) const
{
    return static_cast<SkillClient*>(SkillListBase::getSkill(position));
}
