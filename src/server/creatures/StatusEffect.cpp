// The status effect's set-up with its source's statistics, attaching,
// starting, the stacking operations and the end.
#include "server/creatures/StatusEffect.h"

#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Sentient.h"
#include "server/skills/Skill.h"
#include "server/entities/Entity.h"
#include "server/entities/FactionSystem.h"

namespace {

const float fadeSeconds = 2.0f;
const float soundRange = 400.0f;

// Cuts toward zero for both signs: 7 and -7 at 0.5 give 3 and -3, and 1 at 0.9 vanishes.
int truncateScaled(int value, float factor)
{
    return static_cast<int>(std::trunc(static_cast<float>(value) * factor));
}

} // namespace

StatusEffect::StatusEffect() = default;

StatusEffect::StatusEffect(DatabaseEntry* definition, Entity* source, int level)
{
    setup(definition, level, source);
}

StatusEffect::~StatusEffect()
{
    // Done while owner is still set, because attachModels does nothing without a carrier.
    attachModels(false);
    inflicter = nullptr;
}

Sentient* StatusEffect::getOwner() const
{
    return owner.get();
}

// ---- Set-up ----

void StatusEffect::setup(DatabaseEntry* entry, int newLevel, EntityBase* source)
{
    StatusEffectBase::setup(entry, newLevel, source);
    if (auto* creature = dynamic_cast<Sentient*>(source))
        adjustBySource(creature);
    // Taken after the source's adjustment, so each later restartLifetime begins from the adjusted
    // length.
    setUpTotalTime = totalTime;
    makeEventSkills();
}

void StatusEffect::processDatabaseEntry(DatabaseEntry* entry)
{
    StatusEffectBase::processDatabaseEntry(entry);
    setUpTotalTime = totalTime;
    // Records whether any statistic is changed at all; the loop stops at the first that is.
    anyStatChange = false;
    for (int i = 0; i < StatNum && !anyStatChange; ++i)
        anyStatChange = statChange.get(i) != 0 || statMult.get(i) != 0;
}

void StatusEffect::adjustBySource(Sentient* source)
{
    const DatabaseEntry* entry = getDatabaseEntry();
    source->applyDynamicStatFloat(DynamicCharacterStatHealthChange, nullptr, entry, healthChange);
    // Skill damage scales losses only; a healing effect keeps the value from the step above.
    if (healthChange < 0.0f)
        source->applyDynamicStatFloat(DynamicCharacterStatSkillDamage, nullptr, entry, healthChange);
    source->applyDynamicStatFloat(DynamicCharacterStatTotalTime, nullptr, entry, totalTime);
    const float g = source->getDynamicStat(DynamicCharacterStatGeneralPower, nullptr, entry);
    if (g == 1.0f)
        return;
    // Whole-number values are truncated while the float values below keep their fraction: at a
    // factor of 1.5, a change of 5 becomes 7, but a healthChange of -5 becomes -7.5.
    for (int i = 0; i < StatNum; ++i) {
        statChange.set(i, truncateScaled(statChange.get(i), g));
        statMult.set(i, truncateScaled(statMult.get(i), g));
    }
    powerLeechPerHit = truncateScaled(powerLeechPerHit, g);
    StatusEffectBase::absorbDamage = truncateScaled(StatusEffectBase::absorbDamage, g);
    healthChange *= g;
    powerChange *= g;
    staminaChange *= g;
}

void StatusEffect::makeEventSkills()
{
    const String* names[4] = {&onHitSkill, &whenHitSkill, &whenMissedSkill, &whenKilledSkill};
    for (int i = 0; i < 4; ++i) {
        // Emptied before the name is checked, so a repeated set-up leaves no old skill in a slot
        // whose name is now empty.
        eventSkills[i].reset();
        if (names[i]->empty())
            continue;
        // A name that finds no definition leaves a skill without one, which
        // refuses every use.
        auto* skill = new Skill;
        skill->setDefinition(gGameRules ? gGameRules->findSkillDefinition(*names[i]) : nullptr);
        skill->setIndex(0, 0);
        skill->build();
        eventSkills[i].reset(skill);
    }
    // Before attachTo there is no owner, so the skills get a null parent here; attachTo sets it
    // again.
    setSkillParents();
}

void StatusEffect::setSkillParents()
{
    for (auto& skill : eventSkills)
        if (skill)
            skill->setParent(owner.get());
}

void StatusEffect::setInflicter(Entity* entity)
{
    inflicter = entity;
}

// An effect whose inflicter is unset or gone counts as inflicted by its carrier, and matches
// compares sources on that basis.
Entity* StatusEffect::getInflicterOrOwner() const
{
    if (Entity* entity = inflicter.get())
        return entity;
    return owner.get();
}

bool StatusEffect::hasFlag(const char* key) const
{
    DatabaseEntry* definition = getDatabaseEntry();
    return definition && definition->getBool(key);
}

void StatusEffect::reduceHealthLoss(float amount)
{
    if (!isRemoved())
        weakenDamageOverTime(amount);
}

// A number outside the range reads as 0 instead of reaching past the array.
float StatusEffect::getDynamicStatChange(int stat) const
{
    return stat >= 0 && stat < DynamicCharacterStatCount ? dynamicStatChange[stat] : 0.0f;
}

float StatusEffect::getDynamicStatMult(int stat) const
{
    return stat >= 0 && stat < DynamicCharacterStatCount ? dynamicStatMult[stat] : 0.0f;
}

// ---- Attaching and starting ----

void StatusEffect::attachModels(bool attach)
{
    Sentient* carrier = owner.get();
    if (!carrier)
        return;
    // Models and tags pair up by position; surplus entries of the longer list are ignored.
    const size_t count = std::min(effectModelNames.size(), effectTagNames.size());
    for (size_t i = 0; i < count; ++i) {
        if (attach)
            carrier->attachModel(effectModelNames[i], effectTagNames[i], 1.0f, nullptr);
        else
            carrier->detachModel(effectModelNames[i], effectTagNames[i]);
    }
}

void StatusEffect::attachTo(Sentient* creature)
{
    // The old carrier must lose its models before owner changes, since detaching goes through
    // owner.
    attachModels(false);
    owner = creature;
    attachModels(true);
    setSkillParents();
}

void StatusEffect::startTickTimer()
{
    timers.tick.start(randomizeTickTime != 0.0f ? randomVariance(tickTime, randomizeTickTime) : tickTime);
}

void StatusEffect::start()
{
    Sentient* carrier = owner.get();
    // An effect that cannot work on its carrier is marked as removed before it changes anything on
    // it or starts a timer.
    if (!canAffect(carrier)) {
        markRemoved();
        return;
    }
    if (alpha < 1.0f)
        carrier->fadeTo(alpha, fadeSeconds);
    startTickTimer();
    restartLifetime();
    if (!factionChange.empty())
        carrier->setFactionByName(factionChange);
    if (!modelChange.empty())
        carrier->setModel(modelChange);
    for (int surface : showSurface)
        carrier->setSurfaceVisible(surface, true);
    if (!startSound.empty())
        carrier->playSound(startSound, soundRange, 0);
}

void StatusEffect::restartLifetime()
{
    if (forever)
        return;
    // Starting from the stored length keeps the strength multiplier from piling up: 10 seconds at
    // 1.5 gives 15 on every restart, not 22.5 on the second.
    totalTime = setUpTotalTime;
    if (strengthTime > 0.0f && owner)
        totalTime *= getStrengthMultiplier(strengthTime, owner->getStat(StatLevel));
    timers.lifetime.start(totalTime);
}

// ---- Stacking ----

bool StatusEffect::matches(const StatusEffect* newEffect, const Entity* newSource) const
{
    if (!newEffect)
        return false;
    // For this type, the same effect from another source is no match.
    if (effectType == StatusEffectTypeOnePerInflicter && getInflicterOrOwner() != newSource)
        return false;
    return isSameKind(newEffect);
}

void StatusEffect::combine(const StatusEffect& newEffect)
{
    if (!combinedStatusEffect.empty()) {
        DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(combinedStatusEffect) : nullptr;
        if (!entry) {
            // The carrier keeps this effect in its list: it stays what it is.
            logError(formatString("Status effect %s not found\n", combinedStatusEffect.c_str()));
            return;
        }
        StatusEffectBase::setup(entry, level, nullptr);
        return;
    }
    const float h = healthChange;
    // The old change is the divisor for the new level below, so an effect without one is left as
    // it is and not restarted.
    if (h == 0.0f)
        return;
    if (tickTime > 0.0f) {
        const float left = std::trunc(getTimeLeft() / tickTime);
        const float total = std::trunc(totalTime / tickTime);
        if (total > 0.0f) {
            // Spreads what is left of the old effect, plus all of the new one, over a full run of
            // ticks. With 5 of 10 ticks left at -4 and a new effect at -6, the result is (-20 -
            // 60) / 10 = -8. The level grows in the same ratio, so level 2 becomes 4.
            healthChange = (left * h + total * newEffect.healthChange) / total;
            const int combined = static_cast<int>(std::floor(healthChange / h * static_cast<float>(level) + 0.5f));
            level = std::max(combined, 1);
        }
    }
    // Restarts the ticks and the lifetime, which the full run assumed above depends on.
    start();
}

// ---- End ----

void StatusEffect::end()
{
    Sentient* carrier = owner.get();
    if (!carrier)
        return;
    if (alpha < 1.0f)
        carrier->fadeTo(1.0f, fadeSeconds);
    if (succeeded && successEndEffect)
        carrier->addStatusEffect(successEndEffect, carrier, level, 0);
    if (!factionChange.empty()) {
        // A computer-run creature still in the named faction returns to its
        // own kind's.
        auto* actor = dynamic_cast<Actor*>(carrier);
        const int named = gFactionSystem ? gFactionSystem->getFactionIndex(factionChange) : -1;
        if (actor && actor->getMonsterType() && named >= 0 && actor->getOwnFaction() == named)
            actor->setFactionByName(actor->getMonsterType()->getFactionName());
    }
    // The model is reset only while the carrier still wears this effect's one, so a model set
    // later by something else stays.
    if (!modelChange.empty() && carrier->getModelName().compareNoCase(modelChange) == 0)
        carrier->resetModel();
    for (int surface : showSurface)
        carrier->setSurfaceVisible(surface, false);
    if (!endSound.empty())
        carrier->playSound(endSound, soundRange, 0);
    // A pet leaves its leader's followers when the effect ends.
    if (pet)
        if (Sentient* leader = carrier->getLeader())
            leader->removeFollower(carrier);
}
