// The covenant's world entities: every actor of it in an array of places
// (a cleared entry is free again), its planets listed apart for the
// planet questions, and the queries over both.
#include <algorithm>

#include "core/RandomGenerator.h"
#include "server/Systems.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/EntityWorld.h"
#include "server/game/LevelState.h"

namespace {

// One-shot and vendor town people: they keep a town, not a fleet.
bool isTownPerson(const Actor& actor)
{
    // A range test: it relies on the town types lying together in the enumeration, from one-shot
    // to vendor guard.
    const int type = actor.getNpcType();
    return type >= NpcTypeOneShot && type <= NpcTypeVendorGuard;
}

} // namespace

// Files an entity under up to two lists: actors among the members, planets among the planets, and
// a planet that is an actor in both. Adding the same entity again changes nothing.
void Covenant::addMember(Entity* member)
{
    if (!member)
        return;
    if (auto* actor = dynamic_cast<Actor*>(member)) {
        int freePlace = -1;
        bool held = false;
        // One pass looks for the actor itself and remembers the first free place. The whole array
        // must be searched before that place is used, or an actor held further on would be entered
        // twice.
        for (int i = 0; i < static_cast<int>(members.size()) && !held; ++i) {
            held = members[i].get() == actor;
            if (freePlace == -1 && !members[i].get())
                freePlace = i;
        }
        if (!held) {
            if (freePlace != -1)
                members[freePlace] = actor;
            else
                members.push_back(SafePtr<Actor>(actor));
        }
    }
    if (!member->isPlanet())
        return;
    for (const SafePtr<Entity>& held : planets)
        if (held.get() == member)
            return;
    planets.push_back(SafePtr<Entity>(member));
}

void Covenant::removeMember(Entity* member)
{
    if (!member)
        return;
    for (SafePtr<Actor>& held : members)
        if (held.get() && static_cast<Entity*>(held.get()) == member) {
            // Cleared, not erased, so the indexes used with getMember stay valid for the other
            // members.
            held = nullptr;
            break;
        }
    // Planets have no lasting index, so the entry is erased, along with handles whose planet no
    // longer exists.
    planets.erase(std::remove_if(planets.begin(), planets.end(),
                                 [member](const SafePtr<Entity>& held) { return !held.get() || held.get() == member; }),
                  planets.end());
    if (homePlanet.get() == member)
        homePlanet = nullptr;
}

Actor* Covenant::getMember(int i) const
{
    return i >= 0 && i < static_cast<int>(members.size()) ? members[i].get() : nullptr;
}

// Counts only listed planets that still carry this covenant's index, so one that has changed hands
// doesn't count even while it is listed. checkDestroyed rests on this.
int Covenant::getNumPlanets() const
{
    int count = 0;
    for (const SafePtr<Entity>& planet : planets)
        if (planet.get() && planet->isPlanet() && planet->getCovenantIndex() == covenantIndex)
            ++count;
    return count;
}

int Covenant::getNumNonPlanetMembers() const
{
    int count = 0;
    for (const SafePtr<Actor>& member : members)
        if (member.get() && !member->isPlanet())
            ++count;
    return count;
}

int Covenant::getNumStarbases() const
{
    int count = 0;
    for (const SafePtr<Actor>& member : members)
        if (member.get() && member->isStarbase())
            ++count;
    return count;
}

int Covenant::countTownPeopleMembers() const
{
    int count = 0;
    for (const SafePtr<Actor>& member : members)
        if (member.get() && isTownPerson(*member))
            ++count;
    return count;
}

// Without fresh the stored count is returned, which may lag behind the list. With it the members
// are counted anew, leaving out planets and town people, but the stored count is not updated.
int Covenant::countActiveMembers(bool fresh) const
{
    if (!fresh)
        return numActiveMembers;
    int count = 0;
    for (const SafePtr<Actor>& member : members)
        if (member.get() && !member->isPlanet() && !isTownPerson(*member))
            ++count;
    return count;
}

Entity* Covenant::getNearestPlanet(const Position& position) const
{
    Entity* nearest = nullptr;
    float best = 0.0f;
    for (const SafePtr<Entity>& planet : planets) {
        Entity* entity = planet.get();
        // Distance is only compared within one level; with no planet on that level the result is
        // null.
        if (!entity || entity->getPosition().level != position.level)
            continue;
        const float distance = (entity->getPosition() - position).length();
        // The first candidate is taken whatever its distance, so best needs no large starting
        // value. On equal distances the earlier planet stays.
        if (!nearest || distance < best) {
            nearest = entity;
            best = distance;
        }
    }
    return nearest;
}

// Appends to the array without clearing it, so the caller must pass an empty one to get only these
// planets.
void Covenant::getPlanets(Array<Entity*>& out) const
{
    for (const SafePtr<Entity>& planet : planets)
        if (planet.get())
            out.push_back(planet.get());
}

bool Covenant::sharesTerritoryWith(const Covenant* other) const
{
    // The index check also guards the shift below, which is undefined for a negative or too large
    // count.
    if (!other || !gameLevels() || other->covenantIndex < 0 || other->covenantIndex >= MaxCovenants)
        return false;
    // Index 3 gives mask 8; a level is shared when its covenant mask has that bit set.
    const unsigned bit = 1u << other->covenantIndex;
    for (const SafePtr<Entity>& planet : planets)
        if (planet.get() &&
            (gameLevels()->getLevelCovenantMask(planet->getPosition().level) & bit) != 0)
            return true;
    return false;
}

// Gathers the enemies first and then draws one, so the choice is among real candidates only.
// Without a world or an enemy it returns null.
Covenant* Covenant::getRandomEnemyCovenant(bool includePlayers) const
{
    Array<Covenant*> enemies;
    const int count = gEntityWorld ? gEntityWorld->getNumCovenants() : 0;
    for (int i = 0; i < count; ++i) {
        Covenant* other = gEntityWorld->getCovenant(i);
        if (other && isEnemy(i, false) && (includePlayers || !other->playerControlled))
            enemies.push_back(other);
    }
    // The draw below needs at least one entry.
    if (enemies.empty())
        return nullptr;
    return enemies[randomInt(static_cast<int>(enemies.size()), 0)];
}

// Only answers the question and changes nothing; destroy does the work. A player's covenant is not
// ended by losing its planets.
bool Covenant::checkDestroyed() const
{
    return !playerControlled && getNumPlanets() == 0;
}
