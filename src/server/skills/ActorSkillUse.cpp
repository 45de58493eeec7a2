// How computer-run creatures use their skills: the behaviours' questions
// and requests answered by the skill itself.
#include "server/creatures/Actor.h"
#include "server/creatures/SkillList.h"
#include "server/skills/Skill.h"

// Passes an actor's questions and requests about a skill on to the skill, with a fixed answer when
// there is none.
int Actor::canUseSkill(Skill* skill, Entity* target) const
{
    if (!skill)
        return static_cast<int>(SkillUseResult::NotReady);
    return static_cast<int>(skill->canUse(const_cast<Actor*>(this), target, 0, false, nullptr));
}

Entity* Actor::chooseSkillTarget(Skill* skill) const
{
    // Without a skill the current enemy is the target.
    return skill ? skill->getAiTarget(const_cast<Actor*>(this)) : getEnemy();
}

void Actor::tryToUseSkill(Skill* skill, Entity* target)
{
    if (skill)
        skill->tryToUse(this, target, 0, false, nullptr);
}

String Actor::getSkillAnimationName(Skill* skill, bool casting) const
{
    const SkillDefinition* definition = skill ? skill->getDefinition() : nullptr;
    // Callers get an empty name both without a skill and without a definition.
    if (!definition)
        return String();
    return casting ? definition->castingAnimation : definition->animation;
}

bool Actor::useSkillByName(const String& name)
{
    Skill* skill = skillList ? skillList->findSkillByName(name) : nullptr;
    // The true skips the ownership test, and no target is given.
    return skill && skill->tryToUse(this, nullptr, 0, true, nullptr);
}
