// The actor's hate list: who it may hate (isEnemy), how hate is gained, and
// how the current enemy is chosen from the list every frame.
#include <cmath>

#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/TrapGround.h"
#include "shared/PathFinder.h"

namespace {

const float hateSoundRange = 500.0f;
const float reachCheckTime = 1.0f;
const float reachCheckSpread = 0.1f;
const float noBestDistance = 10000000000.0f;
// makeTopEnemy adds this multiple of the current enemy's hate, or topEnemyMinimum when there is no
// positive hate to multiply.
const float topEnemyMult = 1.1f;
const float topEnemyMinimum = 1.0f;
// The kinds of hate that addHate tells apart. afterDamageTaken passes the damage kind as a plain
// 1, so the two must stay equal.
const int hateFromDamage = 1;
const int hateFromHealing = 2;

// The player who leads the actor, when its leader is one.
const Player* leadingPlayer(const Actor& actor)
{
    return dynamic_cast<const Player*>(actor.getLeader(false));
}

bool hasEntityFlag(const Entity* entity, unsigned flag)
{
    return (entity->getFlags() & flag) != 0;
}

} // namespace

EnemyInfo* Actor::findEnemyInfo(const Entity* entity)
{
    for (EnemyInfo& info : hateList)
        if (info.enemy.get() == entity)
            return &info;
    return nullptr;
}

float Actor::getHate(const Entity* entity) const
{
    // An entity that is not listed and one listed without hate both give 0. countsAsEnemy tells
    // them apart.
    for (const EnemyInfo& info : hateList)
        if (info.enemy.get() == entity)
            return info.hate;
    return 0.0f;
}

bool Actor::countsAsEnemy(const Entity* entity) const
{
    // An entry whose entity is gone also reads as null, so without this test a null argument could
    // match it.
    if (!entity)
        return false;
    for (const EnemyInfo& info : hateList)
        if (info.enemy.get() == entity)
            return true;
    return false;
}

bool Actor::hasPlayerEnemy() const
{
    for (const EnemyInfo& info : hateList)
        if (dynamic_cast<const Player*>(info.enemy.get()))
            return true;
    return false;
}

bool Actor::isValidEnemy(const EnemyInfo* info) const
{
    Entity* hated = info ? info->enemy.get() : nullptr;
    if (!hated || !hated->isAlive() || hasEntityFlag(hated, EntityFlagHidden))
        return false;
    const auto* sentient = dynamic_cast<const Sentient*>(hated);
    // Something that is not sentient only has to be alive and not hidden; the damage test applies
    // to sentients alone.
    return !sentient || sentient->canTakeDamage();
}

bool Actor::isEnemyReachable(EnemyInfo& info)
{
    // The last answer is reused until the timer runs out, so a path search is not made for each
    // enemy on every frame. The spread keeps the checks from falling together.
    if (info.reachTimer.isActive() && !info.reachTimer.isDone())
        return info.reachable;
    info.reachTimer.setTimeRange(reachCheckTime, reachCheckSpread);
    info.reachTimer.start();
    Entity* hated = info.enemy.get();
    bool reachable = false;
    if (hated) {
        const float distance = getDistanceTo(hated, false);
        const float gridOffset = gGameRules ? gGameRules->gridOffset : 0.0f;
        // Close entities need no path search: radii of 10 and 12 plus twice an offset of 4 make
        // 30, so a distance of 25 is in reach. Without rules, pathfinding or a path finder,
        // everything counts as reachable.
        if (getRadius() + hated->getRadius() + 2.0f * gridOffset > distance || !gGameRules ||
            !gGameRules->usePathfinding || !gPathFinder)
            reachable = true;
        else
            reachable =
                gPathFinder->canReach(this, getPosition(), hated->getPosition(), hated, getCollisionMask());
    }
    info.reachable = reachable;
    return reachable;
}

bool Actor::hasUnreachableEnemy() const
{
    // This reads the stored answers and starts no new path search, so it is as recent as the last
    // isEnemyReachable.
    for (const EnemyInfo& info : hateList)
        if (info.enemy.get() && !info.reachable)
            return true;
    return false;
}

bool Actor::isEnemy(const EntityBase* other) const
{
    const auto* e = dynamic_cast<const Entity*>(other);
    if (!e || e == this)
        return false;
    if (npc && !e->canBeAttacked())
        return false;
    const Player* leader = leadingPlayer(*this);
    // In stance 2 a player's pet has no enemies at all, so addEnemy and addHate refuse everyone.
    if (leader && leader->petStance == 2)
        return false;
    const auto* eActor = dynamic_cast<const Actor*>(e);
    if (eActor && eActor->isPlanet() && !eActor->getCovenant())
        return false;
    const bool eIsPlayer = dynamic_cast<const Player*>(e) != nullptr;
    if (sidesWithPlayers && (eIsPlayer || (eActor && (eActor->npc || eActor->isPet()))))
        return false;
    if (npc && eActor && eActor->sidesWithPlayers)
        return false;
    if (getCovenant() && covenantView(getCovenant())->covenantIndex == e->getCovenantIndex())
        return false;
    if (leader && eIsPlayer)
        return false;
    if (dynamic_cast<const TrapGround*>(e))
        return false;
    if (!eActor)
        return true;
    if (eActor->archetype && !eActor->archetype->canBeAttacked)
        return false;
    if (!leader)
        return true;
    // A pet may not hate what its leading player does not count as an enemy.
    if (!leader->isEnemy(e))
        return false;
    if (leader->petStance == 1)
        return true;
    // Stance 0: only what threatens the pet's group.
    Array<Sentient*> group;
    getGroupMembers(group);
    for (Sentient* member : group) {
        if (!member)
            continue;
        // One threatened member is enough. The pet's own current enemy is left out, since it would
        // otherwise justify itself and the pet could never let go.
        if (eActor->isHostileTo(member) || (member != this && member->getEnemy() == e))
            return true;
    }
    return false;
}

bool Actor::isHostileTo(const Entity* entity) const
{
    if (!entity)
        return false;
    if (countsAsEnemy(entity))
        return true;
    // processDeath clears the hate list, so a dead actor is judged by whom it may hate instead.
    return isDead() && isEnemy(entity);
}

bool Actor::isThreatened(bool targetIsMe, bool targetInGroup, bool visibleOnly, float range) const
{
    if (hasAttacker(targetIsMe, targetInGroup, visibleOnly, range, false))
        return true;
    // The range and visibility limits apply only to hasAttacker above. A hated entity that has
    // this actor as its current enemy counts at any distance.
    for (const EnemyInfo& info : hateList)
        if (Entity* hated = info.enemy.get())
            if (hated->getEnemy() == this)
                return true;
    return false;
}

void Actor::addEnemy(Entity* entity)
{
    // An entity already listed is refused, so each living entry is unique and the sound of a new
    // quarrel or planet attack is not repeated.
    if (!entity || hasEntityFlag(entity, EntityFlagNeverHated) || !isEnemy(entity) || findEnemyInfo(entity))
        return;
    if (entity->isPlanet() && gEntityWorld)
        gEntityWorld->announceMonsterAttackingPlanet(this, entity);
    EnemyInfo info;
    info.enemy = entity;
    info.reachTimer.setTimeRange(reachCheckTime, reachCheckSpread);
    info.reachTimer.start();
    hateList.push_back(info);
    // The other side records the engagement too. Each removal from the list has to undo it with
    // removeEngagedBy.
    entity->addEngagedBy(this);
    auto* other = dynamic_cast<Actor*>(entity);
    // Only the first of two NPCs to turn on the other reports the quarrel, and only within one
    // faction and covenant.
    if (npc && other && other->npc && !other->isHostileTo(this) && getFaction() == other->getFaction() &&
        getCovenant() == other->getCovenant() && gEntityWorld)
        gEntityWorld->onNpcQuarrel(this, other);
    if (changesEnemyEveryHateChange())
        considerEnemy(entity);
}

void Actor::addHate(Entity* source, float amount, int kind)
{
    // An infinite or NaN amount would stay in the total and spoil the comparisons in chooseEnemy.
    if (!source || hasEntityFlag(source, EntityFlagNeverHated) || !isEnemy(source) || !std::isfinite(amount))
        return;
    if (cantSee() && hateOnlyFromDamage && kind != hateFromDamage)
        return;
    EnemyInfo* info = findEnemyInfo(source);
    if (!info) {
        addEnemy(source);
        // The search is repeated because addEnemy may have refused the source, and adding an entry
        // can move the others in memory.
        info = findEnemyInfo(source);
    }
    if (!info)
        return;
    if (const auto* sentient = dynamic_cast<const Sentient*>(source)) {
        if (kind == hateFromDamage)
            sentient->applyDynamicStatFloat(DynamicCharacterStatHateChange, nullptr, nullptr, amount);
        else if (kind == hateFromHealing)
            sentient->applyDynamicStatFloat(DynamicCharacterStatHealingHate, nullptr, nullptr, amount);
        // For a guard, the rule's value replaces the amount, whatever damage or healing was done.
        if (sentient->isGuard())
            amount = gGameRules ? gGameRules->guardHateMult : 0.0f;
    }
    // The sound plays only when hate first rises from 0, not with every further hit.
    if (info->hate == 0.0f && amount > 0.0f && archetype && !archetype->onHateSound.empty())
        playSound(archetype->onHateSound, hateSoundRange, 0);
    if (kind == hateFromHealing)
        info->hate += (archetype ? archetype->healingHateMult : 1.0f) * amount;
    else
        info->hate += amount;
    if (changesEnemyEveryHateChange())
        considerEnemy(source);
}

void Actor::chooseEnemy(float dt)
{
    auto* current = dynamic_cast<Actor*>(enemy.get());
    if (current && shouldStopNpcFight(current)) {
        if (!current->isHostileTo(this) && gEntityWorld)
            gEntityWorld->onNpcFightStopped(this, current);
        removeEnemy(current);
    }

    Entity* best = nullptr;
    float bestHate = -1.0f;
    // The current enemy is taken first, so another must have more hate, or equal hate at a shorter
    // distance, to replace it.
    if (EnemyInfo* info = findEnemyInfo(enemy.get()); info && enemy.get()) {
        if (isValidEnemy(info) && isEnemyReachable(*info)) {
            best = info->enemy.get();
            bestHate = info->hate;
            if (neverChangesEnemies()) {
                setCurrentEnemy(best);
                return;
            }
        }
    }
    for (EnemyInfo& info : hateList) {
        // The timer advances before the current best is skipped, so its reach is checked again in
        // time too.
        info.reachTimer.update(dt);
        Entity* hated = info.enemy.get();
        if (hated && hated == best)
            continue;
        if (!isValidEnemy(&info)) {
            // A dead, hidden or untouchable enemy loses its hate but keeps its place. If it
            // becomes valid again, it starts from 0.
            info.hate = -1.0f;
            continue;
        }
        if (info.hate < 0.0f)
            info.hate = 0.0f;
        if (info.hate > bestHate) {
            // Reach is tested only for an entry that would win, which saves path searches.
            if (isEnemyReachable(info)) {
                best = hated;
                bestHate = info.hate;
            }
        } else if (info.hate == bestHate) {
            const float bestDistance = best ? getDistanceTo(best, false) : noBestDistance;
            if (isEnemyReachable(info) && bestDistance > getDistanceTo(hated, false)) {
                best = hated;
                bestHate = info.hate;
            }
        }
    }
    // With no valid enemy in reach this sets null, and the actor has no current enemy.
    setCurrentEnemy(best);
}

void Actor::setCurrentEnemy(Entity* entity)
{
    if (entity && entity != enemy.get())
        playOnSightSound();
    enemy = entity;
}

void Actor::considerEnemy(Entity* entity)
{
    EnemyInfo* info = entity ? findEnemyInfo(entity) : nullptr;
    if (info && isValidEnemy(info) && isEnemyReachable(*info))
        setCurrentEnemy(entity);
}

void Actor::makeTopEnemy(Entity* entity, int kind)
{
    const EnemyInfo* current = enemy.get() ? findEnemyInfo(enemy.get()) : nullptr;
    // A current hate of 50 gives 55, added on top of what the entity already has.
    float amount = current ? topEnemyMult * current->hate : 0.0f;
    if (!(amount > 0.0f))
        amount = topEnemyMinimum;
    addHate(entity, amount, kind);
    // This skips the validity and reach tests of considerEnemy, so the next chooseEnemy may pick
    // someone else.
    if (isEnemy(entity))
        setCurrentEnemy(entity);
}

void Actor::removeEnemy(Entity* entity)
{
    if (!entity)
        return;
    for (auto it = hateList.begin(); it != hateList.end();) {
        if (it->enemy.get() != entity) {
            ++it;
            continue;
        }
        if (enemy.get() == entity)
            enemy = nullptr;
        entity->removeEngagedBy(this);
        it = hateList.erase(it);
    }
}

void Actor::removeEnemiesOfCovenant(const Covenant* covenant)
{
    // removeEnemy erases from hateList, so the entities are gathered before any is removed.
    Array<Entity*> leaving;
    for (const EnemyInfo& info : hateList)
        if (Entity* hated = info.enemy.get())
            if (hated->getCovenant() == covenant)
                leaving.push_back(hated);
    for (Entity* hated : leaving)
        removeEnemy(hated);
}

void Actor::clearEnemies()
{
    for (EnemyInfo& info : hateList)
        if (Entity* hated = info.enemy.get())
            hated->removeEngagedBy(this);
    hateList.clear();
    enemy = nullptr;
}

void Actor::reduceAllHate(float fraction)
{
    for (EnemyInfo& info : hateList)
        if (info.enemy.get())
            info.hate -= info.hate * fraction;
}

bool Actor::canHideFromEnemies() const
{
    if (isQuestMonster())
        return false;
    const float invisible = archetype ? archetype->invisibleDistance : 0.0f;
    for (const EnemyInfo& info : hateList) {
        Entity* hated = info.enemy.get();
        if (!hated)
            continue;
        const float distance = getDistanceTo(hated, false);
        const float radar =
            gGameRules ? gGameRules->getRadarRange(hated->getStat(StatRadar), getLevel()) : 0.0f;
        // An enemy notices the actor within the invisible distance or its own radar range. With
        // 100 and 150, an enemy at 120 sees it and one at 160 does not. Without an invisible
        // distance, any remaining enemy prevents hiding; an empty list allows it.
        if (!(invisible > 0.0f) || distance < invisible || distance < radar)
            return false;
    }
    return true;
}
