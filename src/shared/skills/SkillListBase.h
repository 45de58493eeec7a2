#pragma once
// The skills of one character. A class-based list is built from the skill
// trees of the character's class and rebuilt whenever the class changes; a
// list filled by name (a monster's or an item's skills) is never rebuilt.
// Each frame the owner lets it think, which runs every reuse timer. Besides
// the look-ups it sums values over the skills the character can use.
//
// The server's SkillList and the client's list derive from it: they make
// their own kind of skill and react to a rebuild in their own way. Main
// thread only; look-ups are linear scans over a few dozen skills.
#include <algorithm>

#include "core/Containers.h"
#include "core/Stats.h"
#include "core/String.h"
#include "rules/StatNames.h"

class CharacterClass;
class EntityBase;
class SkillBase;
class SkillDefinition;

class SkillListBase {
  public:
    SkillListBase();
    virtual ~SkillListBase();
    SkillListBase(const SkillListBase&) = delete;
    SkillListBase& operator=(const SkillListBase&) = delete;

    // One new skill object of the list's kind.
    virtual SkillBase* createSkill();
    // Called at the end of every rebuild.
    virtual void classChanged(EntityBase*, const CharacterClass*) {}

    // Null for a null definition. Unless alwaysNew, a skill of the same
    // definition is reused and given the new place and fixed level.
    SkillBase* addSkill(SkillDefinition* definition, EntityBase* owner, int treeIndex, int index,
                            bool alwaysNew, int fixedLevel);
    // Marks the list as filled by name; null for an unknown name.
    SkillBase* addSkillByName(const String& name, EntityBase* owner, int treeIndex, int index,
                                  int fixedLevel);
    void rebuildFromClass(EntityBase* owner, const CharacterClass* characterClass);
    // Whether the list was rebuilt. Without a class nothing happens.
    bool think(float seconds, EntityBase* owner, const CharacterClass* characterClass);

    int getCount() const { return static_cast<int>(skills.size()); }
    const CharacterClass* getBuiltForClass() const { return builtForClass; }
    bool isNamedOnly() const { return namedOnly; }
    void clear();

    SkillBase* getSkill(int position) const;
    SkillBase* findSkill(int treeIndex, int index) const;
    // Case-sensitive, by database entry name.
    SkillBase* findSkillByName(const String& entryName) const;
    SkillBase* findSkillByDefinition(const SkillDefinition* definition) const;
    // The first skill earned through stat whose next level still needs
    // more of it than statistics hold.
    SkillBase* findSkillNeedingStat(const Stats& statistics, CharacterStat stat) const;
    // From after position, the next skill the creature holds with the
    // equipment it needs; start with -1.
    bool nextUsableSkill(const EntityBase* creature, int& position, SkillBase*& skill) const;

    // ---- Sums over the usable skills, each at its own level ----
    float getPowerGainOnKill(const EntityBase* creature) const;
    float getPowerGainWhenHit(const EntityBase* creature) const;
    // Kind 1 block, 2 parry; any other kind 0.
    float getPowerGainWhenDefending(const EntityBase* creature, int kind) const;
    float getPowerGainOnHit(const EntityBase* creature, bool onHit, bool onCriticalHit, bool onCrushingBlow,
                            bool onDeepWounds) const;
    // The base values, not per level.
    float getStatChangePerAttribute(const EntityBase* creature, CharacterStat stat, CharacterStat attribute) const;

  protected:
    Array<SkillBase*> skills;

  private:
    const CharacterClass* builtForClass = nullptr;
    bool namedOnly = false;
};
