#include "server/creatures/SkillList.h"

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"
#include "shared/entities/EntityBase.h"

namespace {

const int treeCount = 3;
const int skillsPerTree = 20;

} // namespace

CharacterStat Skill::getLevelStat() const
{
    if (treeIndex < 0 || treeIndex >= treeCount || index < 0 || index >= skillsPerTree)
        return StatNone;
    return static_cast<CharacterStat>(StatSkill1 + skillsPerTree * treeIndex + index);
}

int Skill::getSkillLevel() const
{
    if (fixedLevel != -1)
        return fixedLevel;
    const CharacterStat stat = getLevelStat();
    if (!definition || !parent || stat == StatNone)
        return 0;
    return parent->getStat(stat);
}

int Skill::getSkillPointCost(int level) const
{
    if (!definition)
        return 0;
    DatabaseEntry* entry = definition->getDatabaseEntry();
    const String statReq = entry ? entry->getString("StatReq") : String();
    if (!statReq.empty() && statReq.compareNoCase("None") != 0)
        return 0;
    return definition->getInt("BaseCost") + level * definition->getInt("CostIncreasePerLevel");
}

int Skill::getMaxLevel() const
{
    return definition ? definition->getInt("MaxLevel") : 0;
}

float Skill::getComparePointsMult() const
{
    return definition ? definition->getFloat("ComparePointsMult") : 0.0f;
}

String Skill::getName() const
{
    return definition ? definition->getName() : String();
}

SkillList::~SkillList()
{
    clear();
}

Skill* SkillList::addSkill(SkillDefinition* definition, EntityBase* owner, int treeIndex, int index,
                           bool alwaysNew, int fixedLevel)
{
    if (!definition)
        return nullptr;
    Skill* skill = alwaysNew ? nullptr : findSkillByDefinition(definition);
    if (!skill) {
        skill = new Skill;
        skills.push_back(skill);
    }
    skill->definition = definition;
    skill->treeIndex = treeIndex;
    skill->index = index;
    skill->parent = owner;
    skill->fixedLevel = fixedLevel;
    return skill;
}

Skill* SkillList::addSkillByName(const String& name, EntityBase* owner, int treeIndex, int index,
                                 int fixedLevel)
{
    SkillDefinition* definition =
        gGameRules && !name.empty() ? gGameRules->findSkillDefinition(name) : nullptr;
    return addSkill(definition, owner, treeIndex, index, false, fixedLevel);
}

Skill* SkillList::getSkill(int position) const
{
    return position < 0 || position >= getCount() ? nullptr : skills[position];
}

Skill* SkillList::findSkill(int treeIndex, int index) const
{
    for (Skill* skill : skills)
        if (skill->treeIndex == treeIndex && skill->index == index)
            return skill;
    return nullptr;
}

Skill* SkillList::findSkillByName(const String& entryName) const
{
    for (Skill* skill : skills)
        if (skill->definition && skill->definition->getName() == entryName)
            return skill;
    return nullptr;
}

Skill* SkillList::findSkillByDefinition(const SkillDefinition* definition) const
{
    for (Skill* skill : skills)
        if (skill->definition == definition)
            return skill;
    return nullptr;
}
