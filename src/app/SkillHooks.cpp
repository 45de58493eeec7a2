/*
 * Fills the table of functions through which skill definitions reach entities, items, damage
 * records and status effects. skillHooks() builds a complete table from small forwarding
 * functions, and installing copies it over gSkillDefinitionHooks in one assignment. Removing puts
 * a default-constructed table back, so install and remove work as a pair around the time the
 * skills are in use.
 */
#include "app/SkillHooks.h"

#include "rules/SkillDefinition.h"
#include "server/entities/Damage.h"
#include "shared/entities/EntityBase.h"
#include "shared/items/ItemBase.h"
#include "shared/skills/StatusEffectBase.h"

namespace {

// Hands out a new effect that has already been through setUp with the entry and level. Nothing
// here keeps the pointer or deletes it.
SimpleData* makeStatusEffect(DatabaseEntry* entry, int level)
{
    auto* effect = new StatusEffectBase();
    effect->setUp(entry, level);
    return effect;
}

// Maps a skill's factor to the item field holding it: six come from the multipliers array,
// WeaponSpeed from a field of its own. The item is read without a null check, so the caller must
// pass one.
float itemFactor(const ItemBase* item, SkillItemFactor factor)
{
    switch (factor) {
    case SkillItemFactor::DamageMult:
        return item->multipliers[ItemMultDamage];
    case SkillItemFactor::MinDamageMult:
        return item->multipliers[ItemMultMinDamage];
    case SkillItemFactor::MaxDamageMult:
        return item->multipliers[ItemMultMaxDamage];
    case SkillItemFactor::RangeMult:
        return item->multipliers[ItemMultRange];
    case SkillItemFactor::PowerNeededMult:
        return item->multipliers[ItemMultPowerNeeded];
    case SkillItemFactor::ProjSpeedMult:
        return item->multipliers[ItemMultProjSpeed];
    case SkillItemFactor::WeaponSpeed:
        return item->weaponSpeed;
    }
    // Reached only for a value outside the listed cases. With no default label, compilers can warn
    // when a new enumerator lacks a case.
    return 0.0f;
}

SkillDefinitionHooks skillHooks()
{
    SkillDefinitionHooks hooks;
    hooks.makeStatusEffect = makeStatusEffect;
    hooks.getEntityStat = [](const EntityBase* e, int stat) {
        return e->getStat(static_cast<CharacterStat>(stat));
    };
    hooks.getMaxHealth = [](const EntityBase* e) { return e->getMaxHealth(); };
    hooks.hasInfinitePower = [](const EntityBase* e) { return e->hasInfinitePower(); };
    // The one entity query here that accepts a null first entity, answering false; the others
    // dereference e at once.
    hooks.isEnemy = [](const EntityBase* e, const EntityBase* other) { return e && e->isEnemy(other); };
    hooks.isDead = [](const EntityBase* e) { return e->isDead(); };
    hooks.isAlive = [](const EntityBase* e) { return e->isAlive(); };
    hooks.isCorpse = [](const EntityBase* e) { return e->isCorpse(); };
    hooks.isLockable = [](const EntityBase* e) { return e->isLockable(); };
    hooks.getDistanceTo = [](const EntityBase* e, const EntityBase* other) {
        return e->getDistanceTo(other, true);
    };
    // Skills work in the plane, so only x and y of the position are passed on.
    hooks.getPosition = [](const EntityBase* e) { return Vector2(e->getPosition().x, e->getPosition().y); };
    hooks.getFacingVector = [](const EntityBase* e) { return e->getFacingVector(); };
    hooks.getItemFactor = itemFactor;
    hooks.addDamage = [](Damage* record, int minDamage, int maxDamage, DamageType type) {
        record->addDamage(minDamage, maxDamage, type);
    };
    // Entity states are kept by the creatures; clearing them arrives with
    // the server's skill use.
    return hooks;
}

} // namespace

void installSkillDefinitionHooks()
{
    gSkillDefinitionHooks = skillHooks();
}

void removeSkillDefinitionHooks()
{
    gSkillDefinitionHooks = SkillDefinitionHooks();
}
