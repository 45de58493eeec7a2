#include "server/skills/SkillSeams.h"

#include "server/entities/Entity.h"

namespace {
SkillSeams defaultSeams;
SkillSeams* installed = nullptr;
} // namespace

bool SkillSeams::raiseDead(Skill&, Sentient*, Entity* target)
{
    return target && target->isCorpse();
}

SkillSeams& skillSeams()
{
    return installed ? *installed : defaultSeams;
}

void setSkillSeams(SkillSeams* seams)
{
    installed = seams;
}
