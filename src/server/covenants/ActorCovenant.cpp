// The computer-run covenant's state: construction and destruction, traits,
// level, technologies, its own quest and the small overrides.
#include "server/covenants/ActorCovenant.h"

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/LogSystem.h"
#include "rules/CovenantDefinition.h"
#include "rules/CovenantTrait.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/Systems.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/entities/EntityWorld.h"
#include "server/game/PersistentGalaxy.h"
#include "server/game/PlayerRoster.h"
#include "server/game/WorldNews.h"
#include "server/quests/Quest.h"

// Holds a computer-run covenant's own state and answers queries from it, many of them overrides of
// Covenant. The definition is null until it is assigned elsewhere, so the getters that read it
// have a fallback answer. Destruction, power calculation and alarms run the Covenant version first
// and then add this class's part. Raising the level also prunes the known technologies, which the
// research test and the technology score then read. The covenant's quest object exists from
// construction on, so its valid flag, not the pointer, tells whether there is a quest.
ActorCovenant::ActorCovenant() : quest(std::make_unique<Quest>())
{
    for (Timer* timer : {&simulatedBattleTimer, &adventureTimer, &adventureCooldownTimer, &relationChangeTimer,
                         &adventureTypeTimer, &stopRaidTimer, &guardChangeTimer, &powerTimer})
        timers.add(timer);
    if (auto* own = dynamic_cast<Inventory*>(inventory)) {
        own->setInventorySize(InventoryGroupIndexStash, 0);
        own->setInventorySize(InventoryGroupIndexHouse, 0);
    }
    definition = nullptr;
    definitionIndex = -1;
    // One place more than getMaxRecruits(); places can be empty, so loops over recruits test each
    // pointer.
    recruits.resize(static_cast<size_t>(getMaxRecruits() + 1));
    adventureGoalPosition.level = -1;
    quest->reset();
}

// Recruits go before the rest: their creatures may still ask the covenant.
ActorCovenant::~ActorCovenant()
{
    recruits.clear();
    statements.clear();
    planetKnowledge.clear();
    quest.reset();
}

void ActorCovenant::destroy(Entity* destroyer, bool killMembers, bool credit)
{
    // A covenant already marked destroyed is left alone, so its elimination is not reported to the
    // galaxy again.
    if (destroyed)
        return;
    // The beacon's own removal comes with the beacon fleets; here it is let go.
    beacon = nullptr;
    Covenant::destroy(destroyer, killMembers, credit);
    if (credit && gEntityWorld)
        if (PersistentGalaxy* galaxy = persistentGalaxy())
            galaxy->onCovenantEliminated(this);
}

bool ActorCovenant::shouldCalculatePower() const
{
    // A timer that was never started counts as due, so the first calculation need not wait;
    // calculatePower then restarts it, which spaces out the later ones.
    return !powerTimer.isActive() || powerTimer.isDone();
}

void ActorCovenant::calculatePower()
{
    Covenant::calculatePower();
    powerTimer.start();
}

bool ActorCovenant::hasValidQuest() const
{
    return quest && quest->valid;
}

Recruit* ActorCovenant::getLeaderRecruit() const
{
    for (const std::unique_ptr<Recruit>& recruit : recruits)
        if (recruit && recruit->hero)
            return recruit.get();
    return nullptr;
}

Entity* ActorCovenant::getLeader() const
{
    const Recruit* leader = getLeaderRecruit();
    return leader ? leader->getActor() : nullptr;
}

int ActorCovenant::getAdventureLevelIndex() const
{
    return hasValidQuest() && questAccepted ? quest->progress : 0;
}

int ActorCovenant::getTraitIndex(int i) const
{
    // A trait lost from the rules stays as a null entry and answers -1, just like an index out of
    // range.
    if (i < 0 || i >= getNumTraits() || !traits[i])
        return -1;
    return traits[i]->index;
}

void ActorCovenant::applyTraitEffects(Entity* entity)
{
    if (!entity)
        return;
    for (const CovenantTrait* trait : traits)
        if (trait && trait->statusEffect)
            entity->addStatusEffect(trait->statusEffect, entity, 1, 0);
}

float ActorCovenant::getCovenantMultiplier(int kind) const
{
    // The factors multiply: a base of 1.5 and traits giving 1.2 make 1.8.
    return Covenant::getCovenantMultiplier(kind) * getTraitMultiplier(traits, kind);
}

bool ActorCovenant::canUseLevel(int level) const
{
    // Refuses just the level of an accepted quest; a quest not yet accepted blocks nothing.
    return !(hasValidQuest() && questAccepted && quest->levelIndex == level);
}

DatabaseEntry* ActorCovenant::getMonsterTypeShipFreighter() const
{
    return definition && definition->shipFreighter ? definition->shipFreighter->getDatabaseEntry() : nullptr;
}

MonsterType* ActorCovenant::getMonsterTypeShipCruise() const
{
    return definition ? definition->shipCruise : nullptr;
}

MonsterType* ActorCovenant::getMonsterTypeShipColony() const
{
    return definition ? definition->shipColony : nullptr;
}

MonsterType* ActorCovenant::getMonsterTypeShipDiplomat() const
{
    return definition ? definition->shipDiplomat : nullptr;
}

bool ActorCovenant::canResearch(DatabaseEntry* entry) const
{
    if (destroyed || !entry)
        return false;
    // The item must lie strictly above the covenant's level: at level 5, item level 5 is refused
    // and 6 passes, unless already known.
    return entry->getBool("CanBeUsedForTech") && entry->getInt("ItemLevel", 0) > getLevel() &&
           technologies.find(entry) == -1;
}

int ActorCovenant::loseAllTechnology()
{
    setStat(CovenantStatTechnology, 0);
    int held = 0;
    // Null entries left behind by raiseLevel are not counted, and the count must come before the
    // clear.
    for (const DatabaseEntry* entry : technologies)
        held += entry ? 1 : 0;
    technologies.clear();
    return held;
}

void ActorCovenant::raiseAlarm()
{
    Covenant::raiseAlarm();
    // A new alarm replaces the end time instead of adding to it: at time 100 with an alert time of
    // 30 it ends at 130, and isAlerted is already false at exactly 130.
    if (gEntityWorld && definition)
        alertUntil = gEntityWorld->getWorldTime() + definition->alertTime;
}

bool ActorCovenant::isAlerted() const
{
    return gEntityWorld && alertUntil > gEntityWorld->getWorldTime();
}

void ActorCovenant::raiseLevel(bool silent)
{
    const int newLevel = getLevel() + 1;
    if (!gGameRules || newLevel > gGameRules->maxLevel)
        return;
    level = newLevel;
    // Silence skips the news alone; the technologies below are pruned either way.
    if (!silent && playerRoster() && worldNews()) {
        const Covenant* players = playerRoster()->getPlayerCovenant();
        if (players && players->hasMet(covenantIndex))
            worldNews()->broadcastMessage(LocalizationSystem::makeKey("CovenantLevelUp", "%s %d", getName().c_str(), newLevel),
                                    WorldNews::MessageForeignNews, false, 0, covenantIndex, -1);
    }
    // Outgrown entries become null in place, so the others keep their positions and readers of the
    // array must test for null. On reaching level 6, item level 6 goes and 7 stays.
    for (DatabaseEntry*& entry : technologies)
        if (entry && entry->getInt("ItemLevel", 0) <= newLevel)
            entry = nullptr;
}

int ActorCovenant::getTechnologyScore(bool levelled) const
{
    int score = 0;
    // At level 5, technologies of levels 7 and 9 score 2 + 4 = 6 when levelled, otherwise 2.
    for (const DatabaseEntry* entry : technologies)
        if (entry)
            score += levelled ? entry->getInt("ItemLevel", 0) - getLevel() : 1;
    return score;
}

// The covenant's quest is a copy; index is the world quest it copies.
Entity* ActorCovenant::getQuestGiver() const
{
    if (!hasValidQuest() || !gEntityWorld)
        return nullptr;
    // The copy supplies just the index; whether the quest is finished, and who gives it, is read
    // from the world's quest.
    const Quest* linked = gEntityWorld->getQuest(quest->index);
    if (!linked || linked->completed || linked->failed)
        return nullptr;
    return linked->giver.get();
}

void ActorCovenant::clearQuest()
{
    quest = std::make_unique<Quest>();
    quest->reset();
    questAccepted = false;
    questTarget = nullptr;
}

void ActorCovenant::setQuest(const Quest& source)
{
    quest->copyFrom(source);
    // getQuestGiver finds the world quest through this index. questAccepted and questTarget are
    // left as they were.
    quest->index = source.index;
}

float ActorCovenant::getVendorGoodsChance() const
{
    return definition ? definition->vendorGoodsChance : 0.0f;
}
