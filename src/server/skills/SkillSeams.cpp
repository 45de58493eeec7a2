/*
 * Routes covenant relation changes through one replaceable object: skillSeams() answers the
 * installed SkillSeams or a built-in default, which hands the change on unaltered to the covenant
 * being changed.
 */
#include "server/skills/SkillSeams.h"

#include "server/game/Covenant.h"

namespace {
SkillSeams defaultSeams;
SkillSeams* installed = nullptr;
} // namespace

SkillSeams& skillSeams()
{
    return installed ? *installed : defaultSeams;
}

void SkillSeams::changeRelationWithCause(Covenant& changing, int towardCovenant, float amount, bool positive,
                                         Entity* source, int cause)
{
    changing.changeRelationWithCause(towardCovenant, amount, positive, source, cause);
}

void setSkillSeams(SkillSeams* seams)
{
    installed = seams;
}
