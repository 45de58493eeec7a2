// The covenant's hired crew: a fixed array of recruit places, a null entry
// being a free place.
#include <algorithm>

#include "server/covenants/Covenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"

// Keeps hired creatures in an array of places addressed by index, so a place is emptied rather
// than erased and the others keep their numbers. Hiring wraps a creature in a Recruit, puts it in
// the first free place and then recalculates the covenant. Lookups go from index to creature or
// from creature to place, giving null or -1 on a miss. Dismissal lets the creature go before its
// record is destroyed.
int Covenant::getNumRecruits() const
{
    int count = 0;
    for (const std::unique_ptr<Recruit>& recruit : recruits)
        count += recruit ? 1 : 0;
    return count;
}

int Covenant::getFreeRecruitIndex()
{
    // The array grows here on demand to the current maximum and is not shrunk if that maximum
    // falls.
    const int places = getMaxRecruits();
    if (static_cast<int>(recruits.size()) < places)
        recruits.resize(places);
    for (size_t i = 0; i < recruits.size(); ++i)
        if (!recruits[i])
            return static_cast<int>(i);
    return -1;
}

bool Covenant::canTakeRecruit(const Entity* entity) const
{
    return entity && getNumRecruits() < getMaxRecruits();
}

void Covenant::addRecruit(Entity* entity)
{
    auto* creature = dynamic_cast<Actor*>(entity);
    // A creature that already holds a place is refused, so it can't take two.
    if (!creature || findRecruit(creature))
        return;
    const int place = getFreeRecruitIndex();
    if (place == -1)
        return;
    auto recruit = std::make_unique<Recruit>();
    recruit->covenantIndex = covenantIndex;
    recruit->setActor(creature, false);
    recruits[place] = std::move(recruit);
    applyTraitEffects(creature);
    Entity* stone = getLifestone();
    // Read before the recalculation, which may change the stone's maximum.
    const int oldMaximum = stone ? stone->getMaxHealth() : 0;
    recalculateStats();
    // A raised maximum also raises health by the same amount: a stone at 400 of 1000 whose maximum
    // becomes 1200 is given 200 more. A lowered maximum takes nothing here.
    if (stone && stone->getMaxHealth() > oldMaximum)
        stone->addHealth(stone->getMaxHealth() - oldMaximum);
}

void Covenant::removeRecruit(int index)
{
    if (index >= 0 && index < static_cast<int>(recruits.size()))
        recruits[index].reset();
}

Recruit* Covenant::findRecruit(const Entity* entity) const
{
    if (!entity)
        return nullptr;
    for (const std::unique_ptr<Recruit>& recruit : recruits)
        if (recruit && recruit->hasActor() && static_cast<const Entity*>(recruit->getActor()) == entity)
            return recruit.get();
    return nullptr;
}

Recruit* Covenant::getRecruitAt(int index) const
{
    return index < 0 || index >= static_cast<int>(recruits.size()) ? nullptr : recruits[index].get();
}

Entity* Covenant::getRecruitEntity(int index) const
{
    const Recruit* recruit = getRecruitAt(index);
    return recruit ? recruit->getActor() : nullptr;
}

int Covenant::findRecruitPlace(const Entity* entity) const
{
    const Recruit* recruit = findRecruit(entity);
    for (size_t i = 0; recruit && i < recruits.size(); ++i)
        if (recruits[i].get() == recruit)
            return static_cast<int>(i);
    return -1;
}

void Covenant::killRecruitEntity(int index)
{
    // Only the health changes; the recruit keeps its place until something calls removeRecruit.
    if (Entity* entity = getRecruitEntity(index))
        entity->setHealth(0);
}

void Covenant::dismissRecruit(int place, Entity* hero)
{
    Recruit* recruit = getRecruitAt(place);
    Entity* creature = getRecruitEntity(place);
    // A creature implies a recruit record, so the record needs no null check further down.
    if (!creature || !hero)
        return;
    if (auto* leader = dynamic_cast<Sentient*>(hero))
        leader->removeFollower(creature);
    // The creature stays in the world, no longer crew; only its place goes.
    if (auto* actor = dynamic_cast<Actor*>(creature))
        actor->isRecruit = false;
    recruit->actor = nullptr;
    removeRecruit(place);
}

void Covenant::forEachCrewMember(const std::function<void(Actor&)>& action) const
{
    // The action must not add recruits: getFreeRecruitIndex may resize the array and invalidate
    // this loop.
    for (const std::unique_ptr<Recruit>& recruit : recruits)
        if (Actor* creature = recruit ? recruit->getActor() : nullptr)
            action(*creature);
}

void Covenant::recalculateCrewStats(const Entity* except)
{
    forEachCrewMember([except](Actor& creature) {
        if (&creature != except)
            creature.recalculateStats(false);
    });
    // The hero holds no recruit place, so the crew loop misses it and it is recalculated apart.
    auto* hero = dynamic_cast<Sentient*>(getNonRecruitHero());
    if (hero && hero != except)
        hero->recalculateStats(false);
}
