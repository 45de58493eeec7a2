/*
 * Answers what the interface asks about a skill, mostly from its definition, and places the skills
 * of each tree on the screen. Without a definition the values fall back to 0 or empty text. The
 * layout is worked out in classChanged from the skills then in the list, and stays in their column
 * and row until the next call.
 */
#include "client/skills/SkillClient.h"

#include <algorithm>
#include <map>

#include "rules/SkillDefinition.h"

int SkillClient::getPowerNeeded() const
{
    return definition ? definition->getPowerNeeded(getSkillLevel(), item) : 0;
}

void SkillClient::clearUsePending(bool restart)
{
    // Without restart only the flag drops and the reuse timer is left alone.
    usePending = false;
    if (restart)
        startReuse();
}

void SkillClient::resetForWorld()
{
    SkillBase::resetForWorld();
    usePending = false;
}

void SkillClient::getIncreaseCostText(const Stats& statistics, String& text) const
{
    buildRaiseCostText(definition, statistics, getLevelStat(), false, text);
}

void SkillClient::getDecreaseCostText(const Stats& statistics, String& text) const
{
    buildLowerCostText(definition, statistics, getLevelStat(), text);
}

String SkillClient::getTextureName() const
{
    return definition ? definition->textureName : String();
}

String SkillClient::getBaseName() const
{
    return definition ? definition->baseName : String();
}

int SkillClient::getMaxLevel() const
{
    if (!definition)
        return 0;
    return definition->basicSkill ? 1 : definition->maxSkillLevel;
}

int SkillClient::getUseRefusal(const EntityBase* user, const Stats& statistics, const EntityBase* target,
                               uint32_t stateBits) const
{
    const int code = static_cast<int>(checkUse(user, statistics, target, stateBits, false, item));
    // Tested only when the shared check allows the use, so a refusal from that check keeps its own
    // code.
    if (code == 0 && definition && definition->noAttackers && (stateBits & inViewOfEnemiesBit) != 0)
        return static_cast<int>(SkillUseResult::InViewOfEnemies);
    return code;
}

SkillBase* SkillListClient::createSkill()
{
    // The casts in getSkill and getSkillAt rely on this type.
    return new SkillClient();
}

void SkillListClient::classChanged(EntityBase*, const CharacterClass*)
{
    // Each tree is laid out by itself, so costs in one do not shift the rows of another.
    for (int tree = 0; tree < 3; ++tree) {
        // Rows by cost, lowest first.
        auto cost = [](const SkillClient& skill) {
            const SkillDefinition* definition = skill.getDefinition();
            return definition ? definition->baseCost : 0;
        };
        Array<SkillClient*> members;
        // -1 means that no cost of 0 or more has been seen yet; afterwards it holds the lowest
        // one.
        int firstKey = -1;
        for (SkillBase* skill : skills)
            if (auto* own = dynamic_cast<SkillClient*>(skill))
                if (own->getTreeIndex() == tree) {
                    members.push_back(own);
                    if (cost(*own) >= 0 && (firstKey < 0 || cost(*own) < firstKey))
                        firstKey = cost(*own);
                }
        // A negative cost is no row of its own: it joins the first row.
        auto rowKey = [&](const SkillClient& skill) {
            // With costs -1, 4 and 7 the first skill gets key 4. If all costs are negative, they
            // share key 0.
            return cost(skill) >= 0 ? cost(skill) : std::max(0, firstKey);
        };
        std::map<int, int> counts;
        for (const SkillClient* skill : members)
            ++counts[rowKey(*skill)];
        // The map is sorted by cost, so rows are numbered from the cheapest up. Costs 5, 1, 5 give
        // cost 1 row 0 and cost 5 row 1.
        std::map<int, int> rowNumber;
        for (const auto& entry : counts)
            rowNumber.emplace(entry.first, static_cast<int>(rowNumber.size()));
        const int rows = static_cast<int>(rowNumber.size());
        std::map<int, int> seen;
        for (SkillClient* skill : members) {
            const int key = rowKey(*skill);
            const int i = seen[key]++;
            if (rows > 0) {
                // The added ones keep skills off both edges. In the example of costs 5, 1, 5, the
                // two skills of cost 5 stand at columns 1/3 and 2/3 in row 2/3, and the skill of
                // cost 1 at column 1/2 in row 1/3.
                skill->column = static_cast<float>(i + 1) / static_cast<float>(counts[key] + 1);
                skill->row = static_cast<float>(rowNumber[key] + 1) / static_cast<float>(rows + 1);
            } else {
                skill->column = 0.0f;
                skill->row = 0.0f;
            }
        }
    }
}

SkillClient* SkillListClient::getSkill(int tree, int index) const
{
    // Every skill of this list is made by createSkill.
    return static_cast<SkillClient*>(findSkill(tree, index));
}

SkillClient* SkillListClient::getSkillAt(int position) const
{
    // The base class must be named, because the two-argument getSkill here hides its one-argument
    // version.
    return static_cast<SkillClient*>(SkillListBase::getSkill(position));
}
