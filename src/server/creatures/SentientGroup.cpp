// Groups of one leader and its followers (one level deep), and the list of
// entities hunting a sentient. Safe pointers clear themselves when their
// target goes, so every loop here skips empty entries.
#include <algorithm>
#include <limits>

#include "core/EventSystem.h"
#include "server/Systems.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorStrokes.h"
#include "server/creatures/Sentient.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"

namespace {

float distance2D(const Entity& a, const Entity& b)
{
    return a.getPosition().getDistanceTo(b.getPosition());
}

} // namespace

// ---- Group ----

Sentient* Sentient::getLeader(bool includeSelf) const
{
    // A leader that has gone, or is not a sentient, counts as no leader. With includeSelf the
    // result is then this sentient, so that call never returns null.
    Entity* held = leader.get();
    Sentient* found = held ? held->asSentient() : nullptr;
    if (found)
        return found;
    return includeSelf ? const_cast<Sentient*>(this) : nullptr;
}

// Leaves the old group first, which also clears the leader pointer through removeFollower, and
// then writes the new one. Only this side of the link is set here; addFollower puts the entry in
// the new leader's list. Passing null just leaves the group.
void Sentient::setLeader(Sentient* newLeader)
{
    if (Sentient* old = getLeader())
        old->removeFollower(this);
    leader = newLeader;
}

bool Sentient::canAddFollower(const Entity* candidate, int limit) const
{
    const auto* sentient = dynamic_cast<const Sentient*>(candidate);
    // A candidate that already has a leader or followers is refused, which keeps it from bringing
    // a second level into the group. It also prevents duplicates, since a current follower already
    // has a leader.
    if (!sentient || sentient == this || sentient == getLeader() || sentient->getLeader() ||
        sentient->getFirstFollower())
        return false;
    return hasFollowerRoom(limit);
}

void Sentient::addFollower(Entity* candidate, int limit)
{
    if (!canAddFollower(candidate, limit))
        return;
    // The static cast relies on canAddFollower, which has already proved by dynamic cast that the
    // candidate is a sentient.
    auto* sentient = static_cast<Sentient*>(candidate);
    sentient->setLeader(this);
    followers.push_back(SafePtr<Entity>(sentient));
    updateGroupShare();
}

void Sentient::removeFollower(Entity* follower)
{
    if (!follower)
        return;
    for (size_t i = 0; i < followers.size(); ++i) {
        if (followers[i].get() != follower)
            continue;
        followers.erase(followers.begin() + static_cast<long>(i));
        // The follower's pointer is cleared only while it still names this sentient, so a link to
        // some other leader survives. The shares are recomputed after the erase, so they use the
        // smaller group.
        if (auto* sentient = dynamic_cast<Sentient*>(follower))
            if (sentient->leader.get() == this)
                sentient->leader = nullptr;
        updateGroupShare();
        return;
    }
}

void Sentient::removeAllFollowers()
{
    // The back pointers must be cleared while the list still exists; afterwards nothing here would
    // know whom to release.
    for (SafePtr<Entity>& follower : followers)
        if (auto* sentient = dynamic_cast<Sentient*>(follower.get()))
            sentient->leader = nullptr;
    followers.clear();
    updateGroupShare();
}

bool Sentient::hasFollowerRoom(int limit) const
{
    // A negative limit means no limit, and 0 leaves no room at all. Empty entries are not counted:
    // three entries with one of them empty count as 2, so a limit of 3 still has room.
    if (limit < 0)
        return true;
    int count = 0;
    for (const SafePtr<Entity>& follower : followers)
        count += follower ? 1 : 0;
    return count < limit;
}

void Sentient::getFollowers(Array<Sentient*>& out) const
{
    for (const SafePtr<Entity>& follower : followers)
        if (auto* sentient = dynamic_cast<Sentient*>(follower.get()))
            out.push_back(sentient);
}

void Sentient::getFollowers(Array<Entity*>& out) const
{
    for (const SafePtr<Entity>& follower : followers)
        if (auto* sentient = dynamic_cast<Sentient*>(follower.get()))
            out.push_back(sentient);
}

Sentient* Sentient::getFirstFollower() const
{
    for (const SafePtr<Entity>& follower : followers)
        if (auto* sentient = dynamic_cast<Sentient*>(follower.get()))
            return sentient;
    return nullptr;
}

void Sentient::getFollowerIndices(Array<int>& out) const
{
    // These are entity numbers, unlike getFollowerIndex, which gives a position in the list.
    for (const SafePtr<Entity>& follower : followers)
        if (follower)
            out.push_back(follower->getEntityNumber());
}

int Sentient::getFollowerIndex(const Entity* follower) const
{
    if (!follower)
        return -1;
    // The position counts empty entries as well, so it need not match the follower's place in the
    // output of getFollowers, which leaves them out.
    for (size_t i = 0; i < followers.size(); ++i)
        if (followers[i].get() == follower)
            return static_cast<int>(i);
    return -1;
}

bool Sentient::isInGroup() const
{
    return getLeader() || getFirstFollower();
}

bool Sentient::isInGroupOf(const Entity* entity) const
{
    if (!entity)
        return false;
    // A follower passes the question to its leader, which has no leader of its own and so answers
    // from its own list. Leader and followers thus give the same answer, and a sentient is always
    // in its own group.
    if (Sentient* head = getLeader())
        return head->isInGroupOf(entity);
    return entity == this || getFollowerIndex(entity) >= 0;
}

void Sentient::getGroupMembers(Array<Sentient*>& out) const
{
    // The leader comes first, then its followers. A sentient without a group yields just itself,
    // so at least one member is added, and updateGroupShare relies on that when it divides by the
    // count.
    Sentient* head = getLeader(true);
    out.push_back(head);
    head->getFollowers(out);
}

void Sentient::getGroupMembersInRange(Array<Sentient*>& out, float range) const
{
    Sentient* head = getLeader();
    if (!head)
        return;
    for (const SafePtr<Entity>& follower : head->followers) {
        // Each follower is looked up again in the entity world by its number, and is skipped when
        // that lookup gives no sentient. The asking sentient is in this list too, at distance
        // zero.
        Entity* entity = follower && gEntityWorld ? gEntityWorld->getEntity(follower->getEntityNumber()) : nullptr;
        auto* sentient = dynamic_cast<Sentient*>(entity);
        if (sentient && distance2D(*this, *sentient) <= range)
            out.push_back(sentient);
    }
    if (distance2D(*this, *head) <= range)
        out.push_back(head);
}

void Sentient::updateGroupShare()
{
    // Only the head of a group computes shares, because the list of followers is kept there.
    if (getLeader())
        return;
    Array<Sentient*> members;
    getGroupMembers(members);
    const float n = static_cast<float>(members.size());
    // The formula equals 0.5 + 0.5 / n: alone a sentient has 1, in a pair each has 0.75, and among
    // four each has 0.625. The share falls towards one half but never reaches it.
    for (Sentient* member : members)
        member->groupShare = (1.0f - 1.0f / n) * 0.5f + 1.0f / n;
}

void Sentient::sendEventToGroup(Event* event, bool includeHead, bool release)
{
    if (!event)
        return;
    if (includeHead) {
        processEvent(event, false);
        notifyEvent(event, false);
    }
    // The followers are copied out first, so one that leaves the group in response does not shift
    // the loop. Everyone receives the same event with release off; it is released once, after the
    // last follower is done.
    Array<Sentient*> members;
    getFollowers(members);
    for (Sentient* follower : members) {
        follower->processEvent(event, false);
        follower->notifyEvent(event, false);
    }
    if (release && gEventSystem)
        gEventSystem->releaseEvent(event);
}

void Sentient::notifyGroupAttacked(Entity* attacker, Sentient* member)
{
    if (!attacker)
        return;
    // This sentient hears of the attack before its followers do. The call is meant for the head,
    // since a follower's own list would reach nobody else.
    groupMemberAttacked(attacker, member);
    Array<Sentient*> members;
    getFollowers(members);
    for (Sentient* follower : members)
        follower->groupMemberAttacked(attacker, member);
}

void Sentient::notifyFollowersOfTarget(Entity* target)
{
    if (!target)
        return;
    Array<Sentient*> members;
    getFollowers(members);
    for (Sentient* follower : members)
        follower->assistLeader(target);
}

void Sentient::groupMemberAttacked(Entity*, Sentient*) {}

void Sentient::assistLeader(Entity*) {}

int Sentient::getCovenantIndex() const
{
    const Sentient* head = getLeader();
    // The leader's covenant takes precedence, and -1 from it falls back to this sentient's own.
    // The comparison with this guards against endless recursion.
    if (head && head != this && head->getCovenantIndex() != -1)
        return head->getCovenantIndex();
    return Entity::getCovenantIndex();
}

Covenant* Sentient::getCovenant() const
{
    const Sentient* head = getLeader();
    if (head && head != this)
        if (Covenant* covenant = head->getCovenant())
            return covenant;
    return Entity::getCovenant();
}

bool Sentient::isAlly(const Entity* other) const
{
    if (!other)
        return false;
    const Covenant* own = getCovenant();
    if (own && other->getCovenant() == own)
        return true;
    // Without a shared covenant only the direct link between leader and follower makes allies. Two
    // followers of the same leader are not matched by this line.
    return getFollowerIndex(other) >= 0 || (getLeader() && other == getLeader());
}

bool Sentient::isHostileTo(const Entity* other) const
{
    // The null test must stay first because the later tests read the other entity. Peace and
    // alliance override enmity, and an entity with a maximum health of 0 is never hostile.
    return other && other != this && !isPeacefulTowards(other) && !isAlly(other) && other->getMaxHealth() != 0 &&
           isEnemy(other);
}

// The raid questions go to the covenant through the raid hooks.
bool Sentient::isCovenantRaiding() const
{
    const Covenant* covenant = getCovenant();
    // Both hooks are checked before either is called, so the answer is simply false while they are
    // not installed.
    return covenant && gRaidQueries.isRaiding && gRaidQueries.isRaider && gRaidQueries.isRaiding(*covenant) &&
           gRaidQueries.isRaider(*covenant, *this);
}

// A member left at home while its covenant is raided defends it.
bool Sentient::isCovenantBeingRaided() const
{
    const Covenant* covenant = getCovenant();
    return covenant && covenantView(covenant)->isDefendingMember(this);
}

bool Sentient::isNearRaidTarget() const
{
    // The leading colons select the free function; without them the member of the same name would
    // hide it.
    return ::isNearRaidTarget(*this);
}

// ---- Attackers ----

void Sentient::addEngagedBy(Entity* other)
{
    if (!other)
        return;
    // Each attacker is listed once, which is why removeEngagedBy can stop at its first hit.
    for (const SafePtr<Entity>& attacker : attackers)
        if (attacker.get() == other)
            return;
    attackers.push_back(SafePtr<Entity>(other));
}

void Sentient::removeEngagedBy(Entity* other)
{
    for (size_t i = 0; i < attackers.size(); ++i) {
        if (attackers[i].get() == other) {
            attackers.erase(attackers.begin() + static_cast<long>(i));
            return;
        }
    }
}

void Sentient::clearAttackers()
{
    // Works on a copy so that the attackers may change while removeEnemy runs. The final clear
    // also drops empty entries and attackers that are not actors.
    const Array<SafePtr<Entity>> copy = attackers;
    for (const SafePtr<Entity>& attacker : copy)
        if (auto* actor = dynamic_cast<Actor*>(attacker.get()))
            actor->removeEnemy(this);
    attackers.clear();
}

bool Sentient::hasAttacker(bool targetIsMe, bool targetInGroup, bool visibleOnly, float maxDistance,
                           bool movingOnly) const
{
    for (const SafePtr<Entity>& pointer : attackers) {
        Entity* attacker = pointer.get();
        if (!attacker || attacker->isDead() || attacker->isTrap() || attacker->isInanimate())
            continue;
        // A distance of 0 or less switches the range test off. An attacker at exactly the maximum
        // distance still counts.
        if (maxDistance > 0.0f && distance2D(*this, *attacker) > maxDistance)
            continue;
        if (visibleOnly) {
            // Visibility is judged from the attacker's side: it needs a line of sight to this
            // sentient and must be able to see, though a quest monster is excused from the latter.
            // Attackers that are not sentients skip this test.
            if (const auto* sentient = dynamic_cast<const Sentient*>(attacker))
                if (!sentient->hasLineOfSight(this) || (sentient->cantSee() && !sentient->isQuestMonster()))
                    continue;
        }
        if (movingOnly && !attacker->canMove())
            continue;
        // The narrower question wins when both target flags are set. For the group question, an
        // attacker without an enemy fails, because isInGroupOf answers false for null.
        if (targetIsMe) {
            if (attacker->getEnemy() != this)
                continue;
        } else if (targetInGroup) {
            if (!isInGroupOf(attacker->getEnemy()))
                continue;
        }
        return true;
    }
    return false;
}

void Sentient::notifyBuffed(Sentient* target, Entity* caster, const Skill*)
{
    if (!target || caster == target || !gEventSystem)
        return;
    Event* type = gEventSystem->findEvent("EnemyBuffed");
    if (!type)
        return;
    // A copy: a hunter may drop the target while it hears of the help.
    const Array<SafePtr<Entity>> hunters = target->attackers;
    for (const SafePtr<Entity>& hunter : hunters) {
        if (!hunter)
            continue;
        // Each hunter gets an event of its own. The arguments go in as target, caster and an empty
        // skill slot, and a receiver has to read them in that order.
        Event* event = gEventSystem->createEvent(type);
        event->writeObject(target);
        event->writeObject(caster);
        // Skill objects travel in events with the skills subsystem.
        event->writeObject(nullptr);
        hunter->processEvent(event, true);
    }
}

void Sentient::dropAttackersIfIdle()
{
    // One living attacker within 300 units that passes the visibility test keeps the whole list,
    // whoever it is targeting. Otherwise every attacker is dropped, not just the distant ones.
    if (!hasAttacker(false, false, true, 300.0f, false))
        clearAttackers();
}

Entity* Sentient::findClosestAttacker(bool skipHidden, bool skipDamageBreaks, bool skipInanimate) const
{
    Entity* closest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const SafePtr<Entity>& pointer : attackers) {
        Entity* attacker = pointer.get();
        if (!attacker || attacker->isDead())
            continue;
        // The hidden flag is already a mask, while the stealth state is a bit number and has to be
        // shifted first. Either one hides the attacker.
        if (skipHidden && ((attacker->getFlags() & EntityFlagHidden) ||
                           (attacker->getStateBits() & (1u << EntityStateStealthed))))
            continue;
        const auto* sentient = dynamic_cast<const Sentient*>(attacker);
        if (skipDamageBreaks && sentient && sentient->hasDamageBreaksEffect())
            continue;
        if (skipInanimate && attacker->isInanimate())
            continue;
        const float distance = distance2D(*this, *attacker);
        // The strict comparison keeps the earlier entry when two attackers are equally far away.
        // If every attacker is filtered out, the result stays null.
        if (distance < best) {
            best = distance;
            closest = attacker;
        }
    }
    return closest;
}
