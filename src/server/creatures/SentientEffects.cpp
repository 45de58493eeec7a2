// The sentient's status effects: admission and stacking, removal, the
// per-frame update, events and the questions the game asks of the list.
// Removal only marks an effect; the next update deletes it, so an effect
// that is being handled is never deleted under its caller.
#include <algorithm>

#include "assets/Database.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/StatusEffect.h"
#include "server/items/Item.h"

// ---- Adding ----

void Sentient::addStatusEffect(DatabaseEntry* definition, Entity* inflicter, int level, int tag)
{
    if (!definition)
        return;
    // The pointer overload takes ownership of the new effect and either lists it or deletes it, so
    // nothing is kept here. A missing definition stops above, before anything is allocated.
    addStatusEffect(new StatusEffect(definition, inflicter, level), inflicter, tag);
}

// Looks the name up in the database and hands the entry to the definition overload. The bool
// becomes tag 1 or 0, and 0 means untagged: removeStatusEffectsWithTag ignores it. An unknown name
// is logged, while an empty name or an absent database returns silently.
void Sentient::addStatusEffectByName(const String& name, Entity* inflicter, int level, bool tag)
{
    if (name.empty() || !gDatabase)
        return;
    DatabaseEntry* entry = gDatabase->findEntry(name);
    if (!entry) {
        logError(formatString("Status effect %s not found\n", name.c_str()));
        return;
    }
    addStatusEffect(entry, inflicter, level, tag ? 1 : 0);
}

// Takes ownership of the effect. Every path that does not list it deletes it, so a caller must not
// touch the pointer afterwards. The effect type decides what happens when the list already holds a
// match; without a match, the switch falls through to the common admission at the end.
void Sentient::addStatusEffect(StatusEffect* effect, Entity* inflicter, int tag)
{
    if (!effect)
        return;
    // Rejection comes before attachTo and start, so a refused effect can simply be deleted without
    // end being called. The dead accept only effects flagged CanAddToDead, and immunity refuses an
    // effect even when that flag is set.
    if ((isDead() && !effect->hasFlag("CanAddToDead")) || isImmuneTo(effect->getDefinition())) {
        delete effect;
        return;
    }
    effect->setInflicter(inflicter);
    // The match is looked up before the new effect joins the list, so an effect can never match
    // itself.
    StatusEffect* match = findMatchingEffect(*effect, inflicter);
    switch (effect->getEffectType()) {
    case StatusEffectTypeCombine:
        // Combining folds the newcomer into the listed effect and passes that one to the latest
        // inflicter. The list keeps its length, but the stats may differ, hence the recalculation
        // before the early return.
        if (match) {
            match->combine(*effect);
            match->setInflicter(inflicter);
            delete effect;
            recalculateStats(false);
            return;
        }
        break;
    case StatusEffectTypeOnlyOne:
    case StatusEffectTypeOnePerInflicter:
    case StatusEffectTypeOnlyOneExact:
        // The newcomer replaces the match. The old effect is only marked, so both stay in the list
        // until the next update, and queries that ignore the removal mark still count the old one.
        if (match)
            match->markRemoved();
        break;
    case StatusEffectTypeOnlyOneKeepOld:
        // The listed effect is left exactly as it was, so no stats need recalculating.
        if (match) {
            delete effect;
            return;
        }
        break;
    case StatusEffectTypeOnlyOneKeepOldResetTime:
        if (match) {
            match->restartLifetime();
            delete effect;
            return;
        }
        break;
    case StatusEffectTypeCancel:
        // Works as a toggle: the first application is admitted as usual, and a second one that
        // matches it ends the first and is itself thrown away.
        if (match) {
            match->markRemoved();
            delete effect;
            recalculateStats(false);
            return;
        }
        break;
    case StatusEffectTypeMaxCount:
        // The count covers the effects already listed. With a maximum of 3, a newcomer that finds
        // 2 matches becomes the third, and one that finds 3 is deleted.
        if (countMatchingEffects(*effect, inflicter) >= effect->getMaxCount()) {
            delete effect;
            return;
        }
        break;
    default:
        break;
    }
    effect->attachTo(this);
    // Starting needs the owner set by attachTo. The effect is not in the list yet, so questions
    // asked of the list during start do not see it. The stats are recalculated last, once it is
    // listed.
    effect->start();
    effect->setId(tag);
    statusEffects.push_back(effect);
    recalculateStats(false);
}

bool Sentient::canAddStatusEffect(DatabaseEntry* definition, Entity* inflicter) const
{
    if (!definition)
        return false;
    // A temporary effect at level 1 serves as a probe for the type, the match and canAffect. It is
    // never attached or started, so asking leaves the list unchanged.
    const StatusEffect effect(definition, inflicter, 1);
    const StatusEffectType type = effect.getEffectType();
    // Stricter than adding: for these three types addStatusEffect would replace the match, while
    // this answers false. Matches of the other types are not considered here.
    if ((type == StatusEffectTypeOnlyOne || type == StatusEffectTypeOnePerInflicter ||
         type == StatusEffectTypeOnlyOneExact) &&
        findMatchingEffect(effect, inflicter))
        return false;
    return effect.canAffect(this);
}

bool Sentient::canAddStatusEffectByName(const String& name, Entity* inflicter) const
{
    DatabaseEntry* entry = name.empty() || !gDatabase ? nullptr : gDatabase->findEntry(name);
    return entry && canAddStatusEffect(entry, inflicter);
}

// ---- Cures ----

void Sentient::reduceDamageOverTimeByGroup(const String& groupName, float amount)
{
    // Each effect of the group is reduced by the full amount; it is not shared out. Two matching
    // effects and an amount of 5 mean two calls with 5.
    for (StatusEffect* effect : statusEffects)
        if (effect->getGroupName() == groupName)
            effect->reduceHealthLoss(amount);
}

void Sentient::reduceDamageOverTimeByType(int damageType, float amount)
{
    for (StatusEffect* effect : statusEffects)
        if (effect->getDamageType() == damageType)
            effect->reduceHealthLoss(amount);
}

// ---- Removing ----

void Sentient::removeStatusEffect(const DatabaseEntry* definition, bool all)
{
    if (!definition)
        return;
    for (StatusEffect* effect : statusEffects) {
        // Skipping marked effects lets repeated calls with all unset work through duplicates: with
        // two copies listed, the first call marks one and the second call marks the other, even
        // when no update runs in between.
        if (effect->isRemoved() || effect->getDefinition() != definition)
            continue;
        effect->markRemoved();
        if (!all)
            break;
    }
    recalculateStats(false);
}

void Sentient::removeStatusEffectByName(const String& name, bool all)
{
    // An unknown name needs no check here, because removeStatusEffect returns at once on a null
    // definition.
    if (!name.empty() && gDatabase)
        removeStatusEffect(gDatabase->findEntry(name), all);
}

void Sentient::removeAllStatusEffects()
{
    for (StatusEffect* effect : statusEffects)
        effect->markRemoved();
    recalculateStats(false);
}

void Sentient::removeStatusEffectsWithTag(int tag)
{
    // Untagged effects carry 0, so letting 0 through would strip every one of them.
    if (tag <= 0)
        return;
    for (StatusEffect* effect : statusEffects)
        if (!effect->isRemoved() && effect->getTag() == tag)
            effect->markRemoved();
    recalculateStats(false);
}

void Sentient::weakenEffectGroup(const String& groupName, int amount)
{
    for (StatusEffect* effect : statusEffects) {
        if (effect->isRemoved() || effect->getGroupName() != groupName)
            continue;
        // Each live effect of the group is tried in list order with the whole amount, until one
        // returns a value above zero. That one ends the search, so later effects of the group stay
        // untouched.
        if (effect->reduceStrength(amount) > 0) {
            recalculateStats(false);
            return;
        }
    }
}

void Sentient::releaseBoarders()
{
    // A copy: ending a boarding may change this creature's effects.
    const Array<StatusEffect*> effects = statusEffects;
    // The inflicters are gathered in full before any boarding ends, since endBoarding may
    // invalidate the effects being read. The safe pointers cover an inflicter that disappears
    // while an earlier one is handled: its cast yields null and it is skipped.
    Array<std::pair<SafePtr<Entity>, int>> boarders;
    for (const StatusEffect* effect : effects)
        if (!effect->isRemoved() && effect->hasFlag("Boarder"))
            boarders.push_back({SafePtr<Entity>(effect->getInflicter()), effect->getTag()});
    for (const auto& boarder : boarders)
        if (auto* inflicter = dynamic_cast<Sentient*>(boarder.first.get()))
            inflicter->endBoarding(this, boarder.second);
}

// ---- Updating and events ----

void Sentient::updateStatusEffects(float dt)
{
    bool deleted = false;
    for (size_t i = 0; i < statusEffects.size();) {
        StatusEffect* effect = statusEffects[i];
        // A true result means the effect has finished. The size is read again on every pass, so an
        // effect appended by another one's end is reached in this same update.
        if (!effect->update(this, dt)) {
            ++i;
            continue;
        }
        // An update with no elapsed time only marks finished effects and frees nothing. Their end
        // and deletion wait for an update with a nonzero step.
        if (dt == 0.0f) {
            effect->markRemoved();
            ++i;
            continue;
        }
        // Out of the list first: its end may add an effect to this list.
        statusEffects.erase(statusEffects.begin() + static_cast<long>(i));
        // The index stays put after the erase because the next effect has moved into the slot:
        // removing B from A, B, C at index 1 leaves C at index 1. The effect must end before it is
        // deleted.
        effect->end();
        delete effect;
        deleted = true;
    }
    // One recalculation after the loop covers however many effects were deleted.
    if (deleted)
        recalculateStats(false);
}

void Sentient::processSimpleEvent(SimpleEvent event, Entity* other)
{
    // By index: a reaction may add effects to this list.
    for (size_t i = 0; i < statusEffects.size(); ++i)
        statusEffects[i]->processSimpleEvent(event, other);
}

void Sentient::notifyEvent(Event* event, bool release)
{
    if (!event)
        return;
    // Each effect and item rewinds the arguments itself.
    for (size_t i = 0; i < statusEffects.size(); ++i)
        statusEffects[i]->processEvent(event);
    for (int slot = 0; slot <= InventoryBase::NoEquipSlot; ++slot)
        if (auto* item = dynamic_cast<Item*>(inventory->getItem(InventoryGroupIndexEquipment, slot)))
            item->processEvent(event, this);
    // Releasing comes last, after effects and equipment have read the event. A caller that still
    // needs it, such as sendEventToGroup, passes false and releases it itself.
    if (release && gEventSystem)
        gEventSystem->releaseEvent(event);
}

int Sentient::modifyIncomingDamage(Entity* attacker, int amount, DamageType)
{
    // The same local amount is offered to the live effects in list order and is what the method
    // returns, so order matters when several effects absorb.
    for (StatusEffect* effect : statusEffects)
        if (!effect->isRemoved())
            effect->absorbDamage(attacker, amount);
    return amount;
}

void Sentient::getStatusEffects(Array<DatabaseEntry*>& list) const
{
    // Entries are appended without clearing the list or dropping duplicates, so two public effects
    // of one definition give two entries.
    for (const StatusEffect* effect : statusEffects) {
        if (effect->isRemoved() || !effect->hasFlag("Public"))
            continue;
        // Raid effects show only while the covenant says so.
        if ((effect->hasFlag("OnlyWhenRaiding") && !isCovenantRaiding()) ||
            (effect->hasFlag("OnlyWhenBeingRaided") && !isCovenantBeingRaided()))
            continue;
        list.push_back(effect->getDefinition());
    }
}

// ---- Questions ----

namespace {

// With activeOnly unset, an effect marked for removal still counts until an update deletes it.
// Most callers ask that way, so a CantSee effect goes on blinding until then. Only canTakeDamage
// sets it, so AbsorbAllDamage stops protecting as soon as it is marked.
bool anyWithFlag(const Array<StatusEffect*>& effects, const char* key, bool activeOnly)
{
    for (const StatusEffect* effect : effects)
        if ((!activeOnly || !effect->isRemoved()) && effect->hasFlag(key))
            return true;
    return false;
}

} // namespace

bool Sentient::hasStatusEffect(const DatabaseEntry* definition) const
{
    for (const StatusEffect* effect : statusEffects)
        if (!effect->isRemoved() && effect->getDefinition() == definition)
            return true;
    return false;
}

bool Sentient::hasStatusEffect(const String& name) const
{
    // Names compare without regard to case, and effects without a definition are passed over
    // before their name is read.
    for (const StatusEffect* effect : statusEffects)
        if (!effect->isRemoved() && effect->getDefinition() &&
            effect->getDefinition()->getName().compareNoCase(name) == 0)
            return true;
    return false;
}

bool Sentient::hasStatusEffectFlag(const String& key) const
{
    return anyWithFlag(statusEffects, key.c_str(), false);
}

bool Sentient::hasStatusEffectFrom(const Entity* source) const
{
    if (!source)
        return false;
    for (const StatusEffect* effect : statusEffects)
        if (effect->getSource() == source)
            return true;
    return false;
}

bool Sentient::checkStatus(StatusType type) const
{
    for (const StatusEffect* effect : statusEffects)
        if (effect->getStatusType() == type)
            return true;
    return false;
}

bool Sentient::cantSee() const { return anyWithFlag(statusEffects, "CantSee", false); }
bool Sentient::canAttack() const { return !anyWithFlag(statusEffects, "CantAttack", false); }

bool Sentient::canUseSkills(bool spell, bool attack) const
{
    // An attack skill depends on CantAttack alone: the skill and spell flags are not consulted,
    // even when spell is set as well.
    if (attack)
        return canAttack();
    return !anyWithFlag(statusEffects, "CantUseSkills", false) &&
           !(spell && anyWithFlag(statusEffects, "CantUseSpells", false));
}

bool Sentient::canFightNpcs() const { return !anyWithFlag(statusEffects, "CantFightNpcs", false); }
bool Sentient::canBuild() const { return !anyWithFlag(statusEffects, "StopsConstruction", false); }
bool Sentient::canTakeDamage() const { return !anyWithFlag(statusEffects, "AbsorbAllDamage", true); }
bool Sentient::isPet() const { return anyWithFlag(statusEffects, "Pet", false); }
bool Sentient::isDrunk() const { return anyWithFlag(statusEffects, "Drunk", false); }
bool Sentient::isInCivilWar() const { return anyWithFlag(statusEffects, "InCivilWar", false); }
bool Sentient::isGenocide() const { return anyWithFlag(statusEffects, "Genocide", false); }
bool Sentient::allowsPlayerToAttack() const { return anyWithFlag(statusEffects, "AllowsPlayerToAttack", false); }

bool Sentient::disallowsPlayerToAttack() const
{
    return anyWithFlag(statusEffects, "DisallowsPlayerToAttack", false);
}

bool Sentient::hasFocusEffect() const
{
    return anyWithFlag(statusEffects, "MustFocus", false) || anyWithFlag(statusEffects, "MustPartiallyFocus", false);
}

bool Sentient::hasDamageBreaksEffect() const { return anyWithFlag(statusEffects, "DamageBreaks", false); }

bool Sentient::hasFactionChangeEffect() const
{
    for (const StatusEffect* effect : statusEffects)
        if (effect->getDefinition() && !effect->getDefinition()->getString("FactionChange").empty())
            return true;
    return false;
}

bool Sentient::hasDamagingEffectOf(const DatabaseEntry* definition) const
{
    // The definition alone is not enough: the effect must also have a negative health change, so a
    // healing or neutral effect of the same definition does not count.
    for (const StatusEffect* effect : statusEffects)
        if (effect->getDefinition() == definition && effect->getHealthChange() < 0.0f)
            return true;
    return false;
}

bool Sentient::hasActiveEffectWithTag(int tag) const
{
    for (const StatusEffect* effect : statusEffects)
        if (!effect->isRemoved() && effect->getTag() == tag)
            return true;
    return false;
}

StatusEffect* Sentient::findMatchingEffect(const StatusEffect& effect, const Entity* inflicter) const
{
    // Returns the first match in list order, which is therefore the one addStatusEffect combines,
    // replaces or keeps.
    for (StatusEffect* existing : statusEffects)
        if (existing->matches(&effect, inflicter))
            return existing;
    return nullptr;
}

int Sentient::countMatchingEffects(const StatusEffect& effect, const Entity* inflicter) const
{
    int count = 0;
    for (const StatusEffect* existing : statusEffects)
        count += existing->matches(&effect, inflicter) ? 1 : 0;
    return count;
}

int Sentient::countEffectsOfDefinition(const DatabaseEntry* definition, const Entity* inflicter) const
{
    int count = 0;
    // A null inflicter means anybody's effects count. Effects marked for removal are included
    // until they are deleted.
    for (const StatusEffect* effect : statusEffects)
        if (effect->getDefinition() == definition && (!inflicter || effect->getInflicter() == inflicter))
            ++count;
    return count;
}

int Sentient::countBoarderEffects() const
{
    int count = 0;
    // Uses the same test as releaseBoarders, so the count equals the number of boardings that
    // method would try to end.
    for (const StatusEffect* effect : statusEffects)
        if (!effect->isRemoved() && effect->hasFlag("Boarder"))
            ++count;
    return count;
}

int Sentient::getNextEffectTag() const
{
    // Starting from 0 makes an empty list give 1, keeping new tags above the untagged value. Tags
    // 1 and 4 give 5, and gaps are not filled. Marked effects take part too, so a tag still
    // waiting for deletion is not handed out again.
    int largest = 0;
    for (const StatusEffect* effect : statusEffects)
        largest = std::max(largest, effect->getTag());
    return largest + 1;
}
