// The actor's displayed name, its gargoyle, pet and quest-monster states,
// cloaking by distance, and the undead: who rises, how, and what raising
// a corpse does.
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "assets/NameGeneratorSystem.h"
#include "core/Color.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/EntryLookup.h"
#include "server/creatures/Player.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"

namespace {

// Present on both kinds of gargoyle: makeGargoyle pairs it with one of the two statue effects, so
// this is the one isGargoyle looks for when it checks effects.
const char* const gargoyleEffect = "EnhancementGargoyle";
const char* const gargoyleStatueEffect = "EnhancementGargoyleStatue";
const char* const gargoyleStatueTempEffect = "EnhancementGargoyleStatueTemp";
const char* const newUndeadEffect = "EnhancementNewUndead";
// The palette entry that returns to the colour before a coloured name.
const int popColorIndex = 145;
const float cloakFadeSeconds = 1.0f;
const int raiseSearchRings = 5;
const float undeadSoundRange = 300.0f;

bool isRareRarity(int value)
{
    return value == MonsterRarityUnique || value == MonsterRarityLegend || value == MonsterRarityBoss;
}

} // namespace

// ---- Names ----

String Actor::getDisplayName(bool withColor) const
{
    // The colour follows the rarity of the monster type, not the actor's own rarity; an actor
    // without a type counts as normal and stays uncoloured.
    const int typeRarity = monsterType ? static_cast<int>(monsterType->rarity) : MonsterRarityNormal;
    const bool colored =
        withColor && (typeRarity == MonsterRarityUnique || typeRarity == MonsterRarityLegend);
    String text;
    if (colored && gGameRules)
        text += gGameRules->getMonsterRarityColorCode(typeRarity);
    // The name is made on the first request and kept, so later calls return the same one. Without
    // a generated name the type's name is used.
    if (generatedName.empty() && archetype && !archetype->randomNameFile.empty() && gNameGeneratorSystem)
        generatedName = gNameGeneratorSystem->generateName(archetype->randomNameFile, nameSeed);
    if (!generatedName.empty())
        text += generatedName;
    else if (monsterType)
        text += monsterType->name;
    if (colored)
        text += getColorCode(popColorIndex);
    return text;
}

// ---- Gargoyles ----

bool Actor::rollGargoyle()
{
    // NPCs and actors already hidden are refused before a random number is drawn.
    if (isNpc() || isHiddenFlagSet() || !archetype)
        return false;
    float chance = archetype->gargoyleChance;
    if (gEntityWorld)
        chance = gEntityWorld->getModifiedValue(ModifiedNumberGargoyles, getPosition().level, chance);
    // A chance of 0.25 succeeds when the roll falls below 0.25. A chance of zero or less fails
    // without rolling.
    return chance > 0.0f && chance > randomFloat(1.0f, 0);
}

// Rolls between the statue and the temporary statue form. Both get the common gargoyle effect, but
// gargoyleStatue is set in the first branch alone, so isGargoyleStatue(false) tells them apart.
void Actor::makeGargoyle()
{
    const float statueChance = archetype ? archetype->gargoyleStatueChance : 0.0f;
    if (statueChance > 0.0f && statueChance > randomFloat(1.0f, 0)) {
        addStatusEffectByName(gargoyleStatueEffect, this, 1, false);
        addStatusEffectByName(gargoyleEffect, this, 1, false);
        gargoyleStatue = true;
    } else {
        addStatusEffectByName(gargoyleStatueTempEffect, this, 1, false);
        addStatusEffectByName(gargoyleEffect, this, 1, false);
    }
    setHidden(false);
    gargoyle = true;
}

// With checkEffects the live effect is asked instead of the stored flag; the two can differ once
// the effect has gone by a route other than removeGargoyleEffects.
bool Actor::isGargoyle(bool checkEffects) const
{
    return checkEffects ? hasStatusEffect(gargoyleEffect) : gargoyle;
}

bool Actor::isGargoyleStatue(bool checkEffects) const
{
    return checkEffects ? hasStatusEffect(gargoyleStatueEffect) : gargoyleStatue;
}

void Actor::removeGargoyleEffects()
{
    if (!gargoyle)
        return;
    // makeGargoyle applies two of these three; removing the full set saves knowing which branch it
    // took.
    for (const char* name : {gargoyleEffect, gargoyleStatueTempEffect, gargoyleStatueEffect})
        removeStatusEffectByName(name, true);
    gargoyle = false;
    gargoyleStatue = false;
}

// ---- Pets and quest monsters ----

void Actor::setPet(bool value)
{
    pet = value;
    if (!value)
        return;
    removeGargoyleEffects();
    setSolidType("Pet");
}

void Actor::setQuestMonster(bool value)
{
    questMonster = value;
    removeGargoyleEffects();
    setHidden(false);
    if (isSolid() && getCollisionMask() == 0 && canMove())
        alwaysWander = true;
}

void Actor::setInvulnerable(bool value, bool ignoringAttackers)
{
    invulnerable = value;
    // Attackers can be ignored only while the actor is invulnerable, so switching that off clears
    // this too.
    attackersIgnored = value && ignoringAttackers;
    // An archetype that cannot be hurt keeps the flag even when invulnerability is switched off.
    setFlag(EntityFlagNoDamage, value || (archetype && !archetype->canBeHurt));
}

// ---- Cloaking ----

void Actor::updateVisibility()
{
    if (!archetype || !(archetype->invisibleDistance > 0.0f) || !isAlive() || isBeingRemoved())
        return;
    // A quest monster starts uncloaked, so the loop ends at once and it fades to its normal alpha.
    bool cloaked = !isQuestMonster();
    for (const EnemyInfo& info : hateList) {
        if (!cloaked)
            break;
        const Entity* hated = info.enemy.get();
        if (!hated)
            continue;
        const float distance = getDistanceTo(hated, false);
        const float radar =
            gGameRules ? gGameRules->getRadarRange(hated->getStat(StatRadar), getLevel()) : 0.0f;
        // Either range uncovers the actor. With an invisibleDistance of 100 and a radar range of
        // 150, an enemy at 120 is too far for the first but still uncloaks it by radar.
        if (distance < archetype->invisibleDistance || distance < radar)
            cloaked = false;
    }
    fadeTo(gargoyle || !cloaked ? archetype->alpha : 0.0f, cloakFadeSeconds);
}

// ---- The undead ----

bool Actor::isUndead() const
{
    // The effect marks a single actor; failing that, membership of a covenant whose definition
    // carries the infection is enough.
    if (hasStatusEffect(newUndeadEffect))
        return true;
    const CovenantView* covenant = covenantView(getCovenant());
    return covenant && covenant->definition && covenant->definition->undeadInfection;
}

bool Actor::canBeRaised() const
{
    if (!archetype || !archetype->canBeRaised || gargoyle || isRareRarity(rarity) || !isDead())
        return false;
    return getDeathState() == CorpseDead || getDeathState() == CorpseFading;
}

void Actor::finishCorpse()
{
    if (isDead() && !(getCorpseTime() > 0.0f))
        setDeathState(CorpseRemove);
}

// The killer must be an actor that no player leads, and either be undead itself or have an
// archetype with a positive raise time.
bool Actor::shouldRiseAsUndead() const
{
    if (!canBeRaised())
        return false;
    const auto* by = dynamic_cast<const Actor*>(killer.get());
    if (!by || dynamic_cast<const Player*>(by->getLeader(false)))
        return false;
    return by->isUndead() || (by->archetype && by->archetype->victimRaiseDeadTime > 0.0f);
}

void Actor::riseAsUndead()
{
    auto* by = dynamic_cast<Actor*>(killer.get());
    if (!by || !by->archetype)
        return;
    // The corpse timer is restarted with the killer's raise time, so from here it measures the
    // wait set by victimRaiseDeadTime.
    corpseTimer.start(by->archetype->victimRaiseDeadTime);
    const String& effect = by->archetype->victimRaiseDeadStatusEffect;
    if (isNpc() && effect.compareNoCase(newUndeadEffect) == 0 && gEntityWorld)
        gEntityWorld->triggerNpcChat(NpcTypeNone, "NpcTurnedZombie",
                              LocalizationSystem::makeArgs("%s", getDisplayName(false).c_str()));
    addStatusEffectByName(effect, by, 1, false);
    if (by->isUndead())
        addStatusEffectByName(newUndeadEffect, by, 1, false);
}

void Actor::raiseFromDead()
{
    // Must come before the state changes below, because canBeRaised accepts only a dead or fading
    // corpse.
    if (!canBeRaised())
        return;
    if (getDeathState() == CorpseFading) {
        corpseTimer.stop();
        // A fade of no time cancels the one queued and sets the alpha.
        fadeTo(archetype->alpha, 0.0f);
    }
    setDeathState(CorpseAlive);
    setHidden(false);
    setHealth(getMaxHealth());
    // Forced: the corpse's "dead" loop outranks an idle.
    playAnimation("idle", 2, AnimationEndLoop, true, false);
    // A covenant member returns to its spawn position and rejoins. Others look for an open spot
    // nearby and stay where they are if none is found. Passing true for travel keeps warp from
    // reporting a failed path.
    if (getCovenant()) {
        warp(getCovenantSpawnPosition(), true);
        rejoinCovenant();
    } else if (gEntityWorld) {
        Position open;
        if (gEntityWorld->findOpenPosition(getPosition(), raiseSearchRings, open, this, false, false, false,
                                    getCollisionMask()))
            warp(open, true);
    }
    setSolid(true);
    spawnedNaturally = false;
    if (gEntityWorld)
        gEntityWorld->onSentientResurrected(this);
    if (isUndead()) {
        playSound("Sounds/Monsters/Zombie/onsight.wav", undeadSoundRange, 0);
        const float uprising = gGameRules ? gGameRules->undeadSpreadUprisingChance : 0.0f;
        if (killer.get() && uprising > 0.0f && uprising > randomFloat(1.0f, 0) && gEntityWorld)
            if (DatabaseEntry* quest = findEntryOfType("QuestUprisingUndead", DbTypeQuest))
                gEntityWorld->createQuest(quest, killer.get(), nullptr, nullptr, false, nullptr);
    }
    // Hatred from before the death must not carry over into the new life.
    clearEnemies();
}
