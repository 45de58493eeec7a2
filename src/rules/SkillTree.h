#pragma once
// A skill tree a class may use: its name, its description, its skills in
// order and how many of the first ones a new character starts with. Built by
// the rules from every SkillTree entry, after every skill; owned by them.
//
// A skill's position in its tree picks the statistic that holds its level,
// so a name that finds no skill keeps its place as a hole.
#include "core/Containers.h"
#include "core/SimpleData.h"
#include "core/String.h"

class SkillDefinition;

class SkillTree : public SimpleData {
  public:
    SkillTree() = default;
    ~SkillTree() override = default;

    void processDatabaseEntry(DatabaseEntry* entry) override;

    // Null past the end and for a hole.
    SkillDefinition* getSkill(int index) const;
    int getNumSkills() const { return static_cast<int>(skills.size()); }

    String name;                    // "Name": display name (a localization key in the data)
    String description;             // "Desc"
    int startingSkills = 0;         // "StartingSkills"
    Array<SkillDefinition*> skills; // not owned; null where a name found no skill
};
