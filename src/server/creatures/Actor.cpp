/*
 * Builds an actor in a neutral state, takes it apart again, and answers small questions from its
 * archetype. The constructor leaves type and archetype unset, so the answers here must cope with a
 * null archetype until set-up from a monster type is done.
 */
#include "server/creatures/Actor.h"

#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "server/creatures/BehaviorBase.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/entities/FactionSystem.h"

namespace {

const int equipmentSlots = 35;
const int lootSlots = 8;

} // namespace

Actor::Actor()
{
    registerClass();
    for (Timer* timer : {&corpseTimer, &activityTimer, &sensesTimer, &hearingTimer, &knowledgeTimer,
                         &moraleTimer, &resourcesTimer})
        timers.add(timer);
    appearanceSeed = randomNext(0);
    // The random length keeps actors created together from all testing their activity in the same
    // frame.
    activityTimer.setMinMaxTime(0.5f, 0.6f);
    activityTimer.start();
    inventory->setInventorySize(InventoryGroupIndexEquipment, equipmentSlots);
    inventory->setInventorySize(InventoryGroupIndexLoot, lootSlots);
    // The class is set before the recalculation that follows; without rules, index 0 stands in.
    setCharacterClass(gGameRules ? gGameRules->getGenericMonsterClassIndex() : 0, false);
    recalculateStats(true);
    addStatusEffectByName("StatusEffectBasicRegen", this, 1, false);
}

Actor::~Actor()
{
    clearEnemies();
    // This points into the list deleted next, so it is cleared first.
    currentBehavior = nullptr;
    behaviors.deleteMembers();
    npcRelationships.deleteMembers();
}

// ---- Overrides ----

int Actor::getNpcType() const
{
    return archetype ? archetype->npcType : NpcTypeNone;
}

bool Actor::isImmuneTo(const DatabaseEntry* definition) const
{
    // The cast only matches the list's element type; the search does not change the entry.
    return definition && immunities.find(const_cast<DatabaseEntry*>(definition)) != -1;
}

bool Actor::isMale() const
{
    return archetype && archetype->male;
}

bool Actor::levelUp(bool skipRecalculation)
{
    if (!Sentient::levelUp(skipRecalculation))
        return false;
    distributeSkillPoints();
    return true;
}

// ---- Hooks ----

bool Actor::addEnhancement(DatabaseEntry* enhancement)
{
    if (!enhancement)
        return false;
    addStatusEffect(enhancement, this, getStat(StatLevel), 0);
    return true;
}

// ---- Facts ----

bool Actor::hasRelationships() const
{
    return !archetype || archetype->canHaveRelationships();
}

void Actor::setHomePosition(const Position& position)
{
    homePosition = position;
    homeSet = true;
}

void Actor::setNameSeed(unsigned seed)
{
    nameSeed = seed;
    // The name is cached on first display, so it must be dropped for the new seed to show.
    generatedName.clear();
}
