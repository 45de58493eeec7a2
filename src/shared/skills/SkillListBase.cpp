/*
 * Owns the skill objects of one character and keeps them in step with the character's class. Each
 * think compares the class with the one last built for, rebuilds on a difference and then advances
 * the reuse timers. A rebuild makes the skills tree by tree, joins linked skills in a second pass
 * and ends with classChanged. Adding a skill by name switches the rebuilding in think off for the
 * rest of the list's life. The power and attribute sums all walk the list through nextUsableSkill,
 * so they agree on which skills count.
 */
#include "shared/skills/SkillListBase.h"

#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"
#include "rules/SkillTree.h"
#include "shared/entities/EntityBase.h"
#include "shared/skills/SkillBase.h"

namespace {

// More trees than this can only be a mistake in the data.
const int maxTrees = 64;

} // namespace

SkillListBase::SkillListBase() = default;

SkillListBase::~SkillListBase()
{
    clear();
}

SkillBase* SkillListBase::createSkill()
{
    // addSkill makes new objects through this virtual method, so a derived list changes the kind
    // of skill by overriding it. If an override returns null, nothing is added.
    return new SkillBase;
}

void SkillListBase::clear()
{
    // The list owns its skills. Pointers from getSkill or the find methods, and links between
    // skills, must not be used after this.
    skills.deleteMembers();
}

SkillBase* SkillListBase::addSkill(SkillDefinition* definition, EntityBase* owner, int treeIndex, int index,
                                       bool alwaysNew, int fixedLevel)
{
    if (!definition)
        return nullptr;
    // With alwaysNew a definition that stands in two places gets two objects, each with its own
    // place and timer.
    SkillBase* skill = alwaysNew ? nullptr : findSkillByDefinition(definition);
    if (!skill) {
        skill = createSkill();
        if (!skill)
            return nullptr;
        skills.push_back(skill);
    }
    skill->setDefinition(definition);
    skill->setIndex(treeIndex, index);
    // build can rely on the definition and the place, but the owner and the fixed level follow
    // afterwards. On a new skill an override of build still sees a null parent and a fixed level
    // of -1.
    skill->build();
    skill->setParent(owner);
    skill->setFixedLevel(fixedLevel);
    return skill;
}

SkillBase* SkillListBase::addSkillByName(const String& name, EntityBase* owner, int treeIndex, int index,
                                             int fixedLevel)
{
    // Set before the look-up, so even an unknown name keeps think from rebuilding the list.
    namedOnly = true;
    // Missing rules, an empty name and an unknown name all end as a null definition, for which
    // addSkill returns null.
    SkillDefinition* definition = gGameRules && !name.empty() ? gGameRules->findSkillDefinition(name) : nullptr;
    return addSkill(definition, owner, treeIndex, index, false, fixedLevel);
}

void SkillListBase::rebuildFromClass(EntityBase* owner, const CharacterClass* characterClass)
{
    // Changing to a null class leaves the list empty, because nothing is added below.
    if (characterClass != builtForClass)
        clear();
    if (characterClass) {
        // Chosen trees come first and may stand where the class lists none.
        const int listed = std::max(static_cast<int>(characterClass->skillTrees.size()),
                                    characterClass->playerChosenSkillTrees);
        // With 3 listed trees and playerChosenSkillTrees at 5, positions 0 to 4 are asked. The cap
        // bounds the loop if the data holds a huge number.
        const int trees = std::min(listed, maxTrees);
        for (int i = 0; i < trees; ++i) {
            const SkillTree* tree = characterClass->getSkillTree(i, owner);
            // A skipped tree still uses up its number, so the trees after it keep the tree index
            // their level statistics depend on.
            if (!tree)
                continue;
            // A hole adds nothing, so the skills after it keep their place.
            for (int j = 0; j < tree->getNumSkills(); ++j)
                addSkill(tree->getSkill(j), owner, i, j, true, -1);
        }
    }
    // Links wait until every skill exists, since the linked one may stand later in the list or in
    // another tree. A name that is not found sets a null link, and the skill then uses its own
    // place for its level.
    for (SkillBase* skill : skills) {
        const SkillDefinition* definition = skill->getDefinition();
        if (definition && !definition->linked.empty())
            skill->setLinkedSkill(findSkillByName(definition->linked));
    }
    // Recorded before classChanged runs, so an override that asks getBuiltForClass already sees
    // the new class.
    builtForClass = characterClass;
    classChanged(owner, characterClass);
}

bool SkillListBase::think(float seconds, EntityBase* owner, const CharacterClass* characterClass)
{
    if (!characterClass)
        return false;
    bool rebuilt = false;
    if (!namedOnly && characterClass != builtForClass) {
        rebuildFromClass(owner, characterClass);
        rebuilt = true;
    }
    // Placed after the rebuild: an owner whose skills are paused still gets the skills of a new
    // class, and just the timers stand still. A missing owner does not pause them.
    if (owner && !owner->shouldSkillsThink())
        return rebuilt;
    for (SkillBase* skill : skills)
        skill->think(seconds);
    return rebuilt;
}

SkillBase* SkillListBase::getSkill(int position) const
{
    return position < 0 || position >= getCount() ? nullptr : skills[position];
}

SkillBase* SkillListBase::findSkill(int treeIndex, int index) const
{
    // Returns the first match in list order. A skill added by name is found here too, under the
    // place it was given.
    for (SkillBase* skill : skills)
        if (skill->getTreeIndex() == treeIndex && skill->getIndex() == index)
            return skill;
    return nullptr;
}

SkillBase* SkillListBase::findSkillByName(const String& entryName) const
{
    for (SkillBase* skill : skills)
        if (skill->getDefinition() && skill->getDefinition()->getName() == entryName)
            return skill;
    return nullptr;
}

SkillBase* SkillListBase::findSkillByDefinition(const SkillDefinition* definition) const
{
    for (SkillBase* skill : skills)
        if (skill->getDefinition() == definition)
            return skill;
    return nullptr;
}

SkillBase* SkillListBase::findSkillNeedingStat(const Stats& statistics, CharacterStat stat) const
{
    for (SkillBase* skill : skills) {
        const SkillDefinition* definition = skill->getDefinition();
        if (!definition || definition->statReq != stat)
            continue;
        // The level comes from the skill's own owner, while the amount held is taken from the
        // statistics passed in, so both should describe the same character.
        const int level = skill->getSkillLevel();
        int needed = definition->pointsReq;
        // With pointsReq 10, a per-level pointsReq of 5 and level 2 the next level needs 10 + 2 x
        // 5 = 20. A statistic of 18 returns this skill; 20 does not.
        if (definition->perLevel && level > 0)
            needed += level * definition->perLevel->pointsReq;
        if (needed > statistics.get(stat))
            return skill;
    }
    return nullptr;
}

bool SkillListBase::nextUsableSkill(const EntityBase* creature, int& position, SkillBase*& skill) const
{
    // Starts one past the given position. A position below -1 also starts at the first skill
    // instead of reading before the array.
    for (int i = std::max(position + 1, 0); i < getCount(); ++i) {
        SkillBase* candidate = skills[i];
        if (candidate->getDefinition() && candidate->meetsEquipment(creature) && candidate->hasSkill(creature)) {
            // Both outputs are written only on success, so a caller can pass the same position
            // again to go on and keeps its last values at the end.
            position = i;
            skill = candidate;
            return true;
        }
    }
    return false;
}

namespace {

// Sums value(definition, level) over the creature's usable skills.
template <class Value>
float sumUsable(const SkillListBase& list, const EntityBase* creature, Value value)
{
    // The creature decides which skills count, but each level comes from the skill itself and so
    // from its owner or its fixed level. An empty list sums to 0.
    float sum = 0.0f;
    int position = -1;
    SkillBase* skill = nullptr;
    while (list.nextUsableSkill(creature, position, skill))
        sum += value(*skill->getDefinition(), skill->getSkillLevel());
    return sum;
}

} // namespace

float SkillListBase::getPowerGainOnKill(const EntityBase* creature) const
{
    return sumUsable(*this, creature,
                     [](const SkillDefinition& d, int level) { return d.getPowerGainOnKill(level); });
}

float SkillListBase::getPowerGainWhenHit(const EntityBase* creature) const
{
    return sumUsable(*this, creature,
                     [](const SkillDefinition& d, int level) { return d.getPowerGainWhenHit(level); });
}

float SkillListBase::getPowerGainWhenDefending(const EntityBase* creature, int kind) const
{
    if (kind == 1)
        return sumUsable(*this, creature,
                         [](const SkillDefinition& d, int level) { return d.getPowerGainWhenBlock(level); });
    if (kind == 2)
        return sumUsable(*this, creature,
                         [](const SkillDefinition& d, int level) { return d.getPowerGainWhenParry(level); });
    return 0.0f;
}

float SkillListBase::getPowerGainOnHit(const EntityBase* creature, bool onHit, bool onCriticalHit,
                                       bool onCrushingBlow, bool onDeepWounds) const
{
    // The flags are independent and their gains add up: a critical hit that also crushes collects
    // both. A critical hit does not imply onHit, so the caller must set each flag that applies.
    return sumUsable(*this, creature, [&](const SkillDefinition& d, int level) {
        float gain = 0.0f;
        if (onHit)
            gain += d.getPowerGainOnHit(level);
        if (onCriticalHit)
            gain += d.getPowerGainOnCriticalHit(level);
        if (onCrushingBlow)
            gain += d.getPowerGainOnCrushingBlow(level);
        if (onDeepWounds)
            gain += d.getPowerGainOnDeepWounds(level);
        return gain;
    });
}

float SkillListBase::getStatChangePerAttribute(const EntityBase* creature, CharacterStat stat,
                                               CharacterStat attribute) const
{
    // A skill contributes only if both the statistic and the attribute match. The level is
    // ignored, so level 1 and level 10 give the same amount.
    return sumUsable(*this, creature, [&](const SkillDefinition& d, int) {
        return d.statChangePerAttributeStat == stat && d.statChangePerAttributeAttribute == attribute
                   ? d.statChangePerAttributeChange
                   : 0.0f;
    });
}
