/*
 * Fills a tree from its database entry, resetting each field first so a null entry leaves it
 * empty, and hands out skills by position with a bounds check.
 */
#include "rules/SkillTree.h"

#include "assets/Database.h"
#include "rules/GameRules.h"

void SkillTree::processDatabaseEntry(DatabaseEntry* entry)
{
    name.clear();
    description.clear();
    skills.clear();
    startingSkills = 0;
    if (!entry)
        return;
    name = entry->getString("Name");
    description = entry->getString("Desc");
    Array<String> names;
    entry->getStringList("Skill", names);
    // Without rules each name becomes null, yet getNumSkills still counts it.
    for (const String& skillName : names)
        skills.push_back(gGameRules ? gGameRules->findSkillDefinition(skillName) : nullptr);
    startingSkills = entry->getInt("StartingSkills", 0);
}

SkillDefinition* SkillTree::getSkill(int index) const
{
    if (index < 0 || index >= static_cast<int>(skills.size()))
        return nullptr;
    return skills[index];
}
