#pragma once
// A creature's skills: each points at its definition and knows its place in
// the skill trees; its level is read from the owner's statistics (Skill1 ..
// Skill60: 12 + 20 x tree + index) unless a fixed level was given.
//
// The least form a creature stands on until the skills subsystem: no reuse
// timers, use tests, effects or class rebuilds; the definition's price keys
// are read straight from its entry. That issue replaces both classes with
// the real Skill and SkillList.
#include "core/Containers.h"
#include "core/String.h"
#include "rules/StatNames.h"

class EntityBase;
class SkillDefinition;

class Skill {
  public:
    SkillDefinition* getDefinition() const { return definition; }
    int getTreeIndex() const { return treeIndex; }
    int getIndex() const { return index; }
    int getFixedLevel() const { return fixedLevel; }
    // StatNone when the place has no level statistic.
    CharacterStat getLevelStat() const;
    // The fixed level, else the owner's value of the level statistic; 0
    // without definition, owner or statistic.
    int getSkillLevel() const;
    // Skill points to raise it from level: "BaseCost" + level x
    // "CostIncreasePerLevel"; 0 for a skill with a "StatReq".
    int getSkillPointCost(int level) const;
    // "MaxLevel" of the definition; 0 for no maximum.
    int getMaxLevel() const;
    // "ComparePointsMult" of the definition.
    float getComparePointsMult() const;
    // The definition's entry name; "" without definition.
    String getName() const;

  private:
    friend class SkillList;
    SkillDefinition* definition = nullptr;
    int treeIndex = -1;
    int index = -1;
    int fixedLevel = -1;
    EntityBase* parent = nullptr;
};

class SkillList {
  public:
    SkillList() = default;
    SkillList(const SkillList&) = delete;
    SkillList& operator=(const SkillList&) = delete;
    ~SkillList();

    // Null for a null definition. Unless alwaysNew, a skill of the same
    // definition is reused and given the new place and fixed level.
    Skill* addSkill(SkillDefinition* definition, EntityBase* owner, int treeIndex, int index, bool alwaysNew,
                    int fixedLevel);
    // The definition of that name (case ignored); null when none.
    Skill* addSkillByName(const String& name, EntityBase* owner, int treeIndex, int index, int fixedLevel);

    int getCount() const { return static_cast<int>(skills.size()); }
    // Null outside the list.
    Skill* getSkill(int position) const;
    Skill* findSkill(int treeIndex, int index) const;
    Skill* findSkillByName(const String& entryName) const;
    Skill* findSkillByDefinition(const SkillDefinition* definition) const;
    void clear() { skills.deleteMembers(); }

  private:
    Array<Skill*> skills;
};
