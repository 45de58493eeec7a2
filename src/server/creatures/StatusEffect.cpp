#include "server/creatures/StatusEffect.h"

#include "assets/Database.h"
#include "server/entities/Entity.h"

StatusEffect::StatusEffect(DatabaseEntry* definition, Entity* source, int level)
    : definition(definition), source(source), level(level)
{
}

bool StatusEffect::isSaved() const
{
    return definition && definition->getBool("Save");
}
