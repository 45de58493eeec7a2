#include "server/creatures/StatusEffect.h"

#include "assets/Database.h"
#include "server/creatures/Sentient.h"
#include "server/entities/Entity.h"

StatusEffect::StatusEffect(DatabaseEntry* definition, Entity* inflicter, int level) : inflicter(inflicter)
{
    setup(definition, level, inflicter);
}

void StatusEffect::processDatabaseEntry(DatabaseEntry* entry)
{
    StatusEffectBase::processDatabaseEntry(entry);
    anyStatChange = false;
    for (int i = 0; i < StatNum && !anyStatChange; ++i)
        anyStatChange = statChange.get(i) != 0 || statMult.get(i) != 0;
}

void StatusEffect::reduceHealthLoss(float amount)
{
    if (!isRemoved())
        weakenDamageOverTime(amount);
}

bool StatusEffect::hasFlag(const char* key) const
{
    DatabaseEntry* definition = getDatabaseEntry();
    return definition && definition->getBool(key);
}

bool StatusEffect::matches(const StatusEffect& existing, const Entity* newInflicter) const
{
    if (!isSameKind(&existing))
        return false;
    return getEffectType() != StatusEffectTypeOnePerInflicter || existing.inflicter.get() == newInflicter;
}

void StatusEffect::start(Entity* newHolder)
{
    holder = newHolder;
    startLifetime();
    if (tickTime > 0.0f)
        timers.tick.start(tickTime);
}

void StatusEffect::startLifetime()
{
    // Without a lifetime in the data (enhancements, auras) the effect lasts
    // until it is removed, as a Forever one does.
    if (!forever && totalTime > 0.0f)
        timers.lifetime.start(totalTime);
}

void StatusEffect::combine(const StatusEffect& other)
{
    if (!forever && totalTime > 0.0f && other.totalTime > timers.lifetime.getTimeLeft())
        timers.lifetime.start(other.totalTime);
}

bool StatusEffect::update(float dt)
{
    timers.list.update(dt);
    if (timers.tick.isDone()) {
        timers.tick.start(tickTime);
        if (basicRegen)
            if (auto* sentient = dynamic_cast<Sentient*>(holder.get()))
                sentient->regenerate();
    }
    return timers.lifetime.isDone();
}

float StatusEffect::getDynamicStatChange(int stat) const
{
    return stat >= 0 && stat < DynamicCharacterStatCount ? dynamicStatChange[stat] : 0.0f;
}

float StatusEffect::getDynamicStatMult(int stat) const
{
    return stat >= 0 && stat < DynamicCharacterStatCount ? dynamicStatMult[stat] : 0.0f;
}
