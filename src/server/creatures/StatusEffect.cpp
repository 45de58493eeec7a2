#include "server/creatures/StatusEffect.h"

#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "rules/StatNames.h"
#include "server/creatures/Sentient.h"
#include "server/entities/Entity.h"

namespace {

// The key names are built once: effects are made in fights, many a second.
struct EffectKeys {
    String statChange[StatNum];
    String statMult[StatNum];
    String dynamicChange[DynamicCharacterStatCount];
    String dynamicMult[DynamicCharacterStatCount];
    EffectKeys()
    {
        for (int i = 0; i < StatNum; ++i) {
            const String name = characterStatNumToName(i, false);
            statChange[i] = "StatChange" + name;
            statMult[i] = "StatMult" + name;
        }
        for (int i = 0; i < DynamicCharacterStatCount; ++i) {
            const String name = dynamicCharacterStatNumToName(i, false);
            dynamicChange[i] = "DynamicStatChange" + name;
            dynamicMult[i] = "DynamicStatMult" + name;
        }
    }
};

const EffectKeys& effectKeys()
{
    static const EffectKeys keys;
    return keys;
}

} // namespace

StatusEffect::StatusEffect(DatabaseEntry* definition, Entity* inflicter, int level)
    : definition(definition), inflicter(inflicter), level(level)
{
    if (!definition)
        return;
    const String perLevelName = definition->getString("PerLevel");
    perLevel = perLevelName.empty() || !gDatabase ? nullptr : gDatabase->findEntry(perLevelName);
    const String type = definition->getString("EffectType");
    effectType = type.empty() ? StatusEffectTypeNormal : static_cast<StatusEffectType>(statusEffectTypeNameToNum(type));
    maxCount = definition->getInt("MaxCount", 0);
    groupName = definition->getString("GroupName");
    const String status = definition->getString("StatusType");
    statusType = status.empty() ? StatusTypeNormal : static_cast<StatusType>(statusTypeNameToNum(status));
    totalTime = readLevelled("TotalTime");
    tickTime = readLevelled("TickTime");
    forever = definition->getBool("Forever");
    basicRegen = definition->getBool("BasicRegen");
    healthChange = readLevelled("HealthChange");
    strength = static_cast<int>(readLevelled("Strength"));
    currentStrength = strength;
    const String damage = definition->getString("DamageType");
    damageType = damage.empty() ? 0 : std::max(0, damageTypeNameToNum(damage));

    const EffectKeys& keys = effectKeys();
    for (int i = 0; i < StatNum; ++i) {
        const int change = static_cast<int>(readLevelled(keys.statChange[i]));
        const int mult = static_cast<int>(readLevelled(keys.statMult[i]) * 1000.0f);
        if (change == 0 && mult == 0)
            continue;
        if (!anyStatChange) {
            statChanges.setSize(StatNum);
            statMults.setSize(StatNum);
            anyStatChange = true;
        }
        statChanges.set(i, change);
        statMults.set(i, mult);
    }
    for (int i = 0; i < DynamicCharacterStatCount; ++i) {
        dynamicChanges[i] = readLevelled(keys.dynamicChange[i]);
        dynamicMults[i] = readLevelled(keys.dynamicMult[i]);
    }
    Array<String> states;
    definition->getStringList("EntityState", states);
    for (const String& name : states) {
        const int bit = entityStateNameToNum(name);
        if (bit >= 0 && bit < EntityStateCount)
            entityStateMask |= 1u << bit;
    }
}

void StatusEffect::reduceHealthLoss(float amount)
{
    if (healthChange >= 0.0f || removed)
        return;
    const float perLevel = healthChange / static_cast<float>(std::max(1, level));
    healthChange += amount;
    if (healthChange >= 0.0f) {
        healthChange = 0.0f;
        markRemoved();
        return;
    }
    level = std::max(1, static_cast<int>(std::ceil(healthChange / perLevel)));
}

int StatusEffect::reduceStrength(int amount)
{
    // Wide, so that no amount in the data can overflow.
    const int left = static_cast<int>(std::max(0LL, std::min<long long>(static_cast<long long>(strength) - amount,
                                                                        strength)));
    if (left == 0)
        markRemoved();
    if (currentStrength <= left)
        return 0;
    const int fall = currentStrength - left;
    currentStrength = left;
    return fall;
}

float StatusEffect::readLevelled(const String& key) const
{
    float value = definition->getFloat(key, 0.0f);
    if (perLevel && level > 1)
        value += perLevel->getFloat(key, 0.0f) * static_cast<float>(level - 1);
    return value;
}

bool StatusEffect::isSaved() const
{
    return definition && definition->getBool("Save");
}

bool StatusEffect::hasFlag(const char* key) const
{
    return definition && definition->getBool(key);
}

String StatusEffect::getName() const
{
    return definition ? definition->getName() : String();
}

bool StatusEffect::matches(const StatusEffect& existing, const Entity* newInflicter) const
{
    if (removed || existing.removed || effectType != existing.effectType)
        return false;
    if (effectType == StatusEffectTypeOnlyOneExact) {
        if (definition != existing.definition)
            return false;
    } else if (groupName.compareNoCase(existing.groupName) != 0) {
        return false;
    }
    return effectType != StatusEffectTypeOnePerInflicter || existing.inflicter.get() == newInflicter;
}

void StatusEffect::start(Entity* newHolder)
{
    holder = newHolder;
    startLifetime();
    if (tickTime > 0.0f)
        tick.start(tickTime);
}

void StatusEffect::startLifetime()
{
    // Without a lifetime in the data (enhancements, auras) the effect lasts
    // until it is removed, as a Forever one does.
    if (!forever && totalTime > 0.0f)
        lifetime.start(totalTime);
}

void StatusEffect::combine(const StatusEffect& other)
{
    if (!forever && totalTime > 0.0f && other.totalTime > lifetime.getTimeLeft())
        lifetime.start(other.totalTime);
}

bool StatusEffect::update(float dt)
{
    lifetime.update(dt);
    tick.update(dt);
    if (tick.isDone()) {
        tick.start(tickTime);
        if (basicRegen)
            if (auto* sentient = dynamic_cast<Sentient*>(holder.get()))
                sentient->regenerate();
    }
    return lifetime.isDone();
}

float StatusEffect::getDynamicStatChange(int stat) const
{
    return stat >= 0 && stat < DynamicCharacterStatCount ? dynamicChanges[stat] : 0.0f;
}

float StatusEffect::getDynamicStatMult(int stat) const
{
    return stat >= 0 && stat < DynamicCharacterStatCount ? dynamicMults[stat] : 0.0f;
}
