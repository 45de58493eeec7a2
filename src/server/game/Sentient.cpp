/*
 * Holds a creature's statistics, follower links, status effect names and worn items in plain
 * containers. Leadership is stored at both ends, so addFollower and removeFollower update the
 * leader's list and the follower's own link together. Worn items are owned while they are in the
 * map: wear and takeOff hand a removed item to the caller, and the destructor deletes what is
 * left.
 */
#include "server/game/Sentient.h"

#include "shared/items/ItemBase.h"

// A statistic never set reads as 0, and the lookup adds no entry.
int Sentient::getStat(CharacterStat stat) const
{
    auto found = stats.find(stat);
    return found == stats.end() ? 0 : found->second;
}

void Sentient::setStat(CharacterStat stat, int value)
{
    stats[stat] = value;
}

// Only records the award; no statistic changes, and the result is 0.
int Sentient::awardKillExperience(int level, int kind, float amount)
{
    experienceAwards.push_back({level, kind, amount});
    return 0;
}

void Sentient::getFollowers(Array<Entity*>& out) const
{
    // Links whose entity is gone are skipped but stay in the list.
    for (const SafePtr<Entity>& follower : followers)
        if (Entity* entity = follower.get())
            out.push_back(entity);
}

void Sentient::removeFollower(Entity* follower)
{
    if (!follower)
        return;
    for (size_t i = 0; i < followers.size(); ++i) {
        if (followers[i].get() == follower) {
            followers.erase(followers.begin() + static_cast<long>(i));
            if (auto* sentient = dynamic_cast<Sentient*>(follower))
                if (sentient->leader.get() == this)
                    sentient->leader = nullptr;
            return;
        }
    }
}

void Sentient::addFollower(Entity* follower, int slot)
{
    if (!follower || follower == this)
        return;
    // With three followers, slots 0 to 2 insert before that position; 3 or a negative slot
    // appends.
    if (slot >= 0 && slot < static_cast<int>(followers.size()))
        followers.insert(followers.begin() + slot, SafePtr<Entity>(follower));
    else
        followers.push_back(SafePtr<Entity>(follower));
    if (auto* sentient = dynamic_cast<Sentient*>(follower))
        sentient->leader = this;
}

bool Sentient::levelUp()
{
    setStat(StatLevel, getStat(StatLevel) + 1);
    return true;
}

void Sentient::addStatusEffectByName(const String& name, Entity*, int, bool)
{
    statusEffects.push_back(name);
}

void Sentient::removeStatusEffect(const String& name, bool every)
{
    for (size_t i = 0; i < statusEffects.size();) {
        if (statusEffects[i] == name) {
            // Erasing moves the next name into position i, so i advances only when nothing was
            // removed.
            statusEffects.erase(statusEffects.begin() + static_cast<long>(i));
            if (!every)
                return;
        } else {
            ++i;
        }
    }
}

ItemBase* Sentient::getItem(int group, int slot) const
{
    if (group != 1)
        return nullptr;
    auto found = worn.find(slot);
    return found == worn.end() ? nullptr : found->second;
}

bool Sentient::canWear(int location, const ItemBase* item) const
{
    return item && location >= 0;
}

ItemBase* Sentient::wear(int location, ItemBase* item)
{
    // The old item leaves the map first, so it is returned instead of being overwritten and lost.
    // A null item just empties the location.
    ItemBase* previous = takeOff(location);
    if (item)
        worn[location] = item;
    return previous;
}

ItemBase* Sentient::takeOff(int location)
{
    auto found = worn.find(location);
    if (found == worn.end())
        return nullptr;
    ItemBase* item = found->second;
    worn.erase(found);
    return item;
}

Sentient::~Sentient()
{
    for (auto& entry : worn)
        delete entry.second;
}
