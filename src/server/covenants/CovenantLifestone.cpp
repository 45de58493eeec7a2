// The covenant's lifestone (its health), resurrection of its members, the
// alarm, its answer to an attack on a member, and its end.
#include <algorithm>
#include <cmath>

#include "core/Color.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/Systems.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/covenants/CovenantWorld.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/entities/EntityWorld.h"
#include "server/game/WorldStory.h"

namespace {

// Attacks this soon after a treaty was set do not start a war: a pact just
// broken by an accident of the fight should not flip at once.
const float warDelaySeconds = 10.0f;
// How long one call to raiseAlarm lasts; a further call starts the period again.
const float alarmSeconds = 10.0f;
// Attacks at this distance from the home or farther raise no alarm.
const float alarmRadius = 200.0f;

Time gameTimeNow()
{
    return gGame ? gEntityWorld->getWorldTime() : Time();
}

} // namespace

// Covenant health is the lifestone's health. Without a stone the setters do nothing and the
// getters return 0.
void Covenant::setHealth(int value)
{
    if (Entity* stone = getLifestone())
        stone->setHealth(value);
}

int Covenant::getHealth() const
{
    const Entity* stone = getLifestone();
    return stone ? stone->getHealth() : 0;
}

void Covenant::setMaxHealth(int value)
{
    if (Entity* stone = getLifestone())
        stone->setMaxHealth(value);
}

int Covenant::getMaxHealth() const
{
    const Entity* stone = getLifestone();
    return stone ? stone->getMaxHealth() : 0;
}

// The stone fixes the covenant's home: position is copied from it here, and guards, pedestals and
// the alarm radius are measured from that copy. Passing null clears the handle but keeps the last
// position.
void Covenant::setLifestone(Entity* entity)
{
    lifestone = entity;
    if (!entity)
        return;
    position = entity->getPosition();
    entity->setCovenantIndex(covenantIndex);
    entity->setMovable(false);
}

// Lets the stone's own stat calculation ask for the covenant's bonuses; any other entity gets 0.
int Covenant::getLifestoneStatBonus(const Entity* entity, int stat) const
{
    if (!entity || entity != getLifestone())
        return 0;
    if (stat == StatDefense)
        return lifestoneDefense;
    if (stat == StatArmor)
        return lifestoneArmor;
    // The resistance stats are consecutive, so the offset from the first one indexes the array.
    if (stat >= StatResistancePhysical && stat <= StatResistanceMagic)
        return lifestoneResistances[stat - StatResistancePhysical];
    return 0;
}

float Covenant::getLifestoneHealthFraction() const
{
    const int maximum = getMaxHealth();
    // A missing stone has a maximum of 0 and so gives 0 rather than a division by zero.
    return maximum <= 0 ? 0.0f : static_cast<float>(getHealth()) / static_cast<float>(maximum);
}

void Covenant::setLifestoneGlow(float fraction)
{
    Entity* stone = getLifestone();
    if (!stone)
        return;
    // The second value runs from just above 10 to 50 at full glow; a fraction of 0.5 gives 30.
    // Zero needs its own case, or the base of 10 would remain.
    if (fraction > 0.0f)
        stone->setLight(Color(fraction, fraction, fraction), fraction * 40.0f + 10.0f);
    else
        stone->setLight(Color(0.0f, 0.0f, 0.0f), 0.0f);
}

// Returns -1 for a destroyed covenant, and 0 for a guard, a null entity or a missing definition.
// The leader's time ignores the stone; for others it grows as the stone loses health. With times
// of 10 to 30 and a stone at a quarter health, the wait is 10 + 0.75 * 20 = 25.
float Covenant::getResurrectionTime(const Entity* sentient) const
{
    if (destroyed)
        return -1.0f;
    const auto* actor = dynamic_cast<const Actor*>(sentient);
    if (!sentient || (actor && actor->isGuard()) || !definition)
        return 0.0f;
    if (sentient == getLeader())
        return definition->minRezTime * definition->heroRezTimeMult;
    return definition->minRezTime +
           (1.0f - getLifestoneHealthFraction()) * (definition->maxRezTime - definition->minRezTime);
}

void Covenant::payForResurrection(const Entity* sentient)
{
    const auto* actor = dynamic_cast<const Actor*>(sentient);
    Entity* stone = getLifestone();
    if (!sentient || (actor && actor->isGuard()) || !stone)
        return;
    // Resurrections can't push the stone below a quarter of its maximum. At 300 of 1000, a member
    // with 200 maximum health costs only 50, stopping at 250; from there on it costs nothing.
    const int floor25 = static_cast<int>(std::floor(0.25f * static_cast<float>(stone->getMaxHealth())));
    if (stone->getHealth() > floor25)
        stone->setHealth(std::max(stone->getHealth() - sentient->getMaxHealth(), floor25));
}

void Covenant::raiseAlarm()
{
    alarmTime = gameTimeNow() + alarmSeconds;
}

bool Covenant::isAlarmActive() const
{
    return alarmTime > gameTimeNow();
}

void Covenant::clearAlarm()
{
    alarmTime = Time();
}

// Answers an attack in three independent steps: a computer-run covenant may declare war, a nearby
// attack raises the alarm, and a hit on the lifestone rouses the defenders or, if the stone died,
// ends the covenant.
void Covenant::onMemberAttacked(Entity* victim, Entity* attacker, int damage, bool silent)
{
    if (!victim || !attacker || victim == attacker)
        return;
    Covenant* other = attacker->getCovenant();
    if (other && other != this && !playerControlled && gGame) {
        const int treaty = getTreaty(other->covenantIndex);
        const double sinceTreaty =
            (gameTimeNow() - getTreatyTime(other->covenantIndex)).totalSeconds();
        // War and raid already allow fighting, so only other treaties older than the delay turn
        // into war.
        if (treaty != CovenantTreatyWar && treaty != CovenantTreatyRaid && sinceTreaty > warDelaySeconds) {
            covenantRelations()->setTreaty(covenantIndex, other->covenantIndex, CovenantTreatyWar, false,
                                           nullptr);
            forEachDefender([attacker](Actor& defender) { defender.addEnemy(attacker); });
        }
    }
    // The level is compared first, since a distance between positions on different levels would
    // say nothing about nearness. A silent attack skips only the alarm.
    if (!silent && victim->getPosition().level == position.level &&
        (victim->getPosition() - position).length() < alarmRadius)
        raiseAlarm();
    if (victim == getLifestone()) {
        if (victim->isDead())
            destroy(attacker, true, true);
        else
            forEachDefender([attacker, damage](Actor& defender) {
                defender.addHate(attacker, static_cast<float>(damage), 1);
            });
    }
}

void Covenant::forEachDefender(const std::function<void(Actor&)>& action) const
{
    // Defenders are the hired crew and the house guards; other members are not called.
    forEachCrewMember(action);
    for (const SafePtr<Actor>& guard : guards)
        if (guard)
            action(*guard);
}

void Covenant::destroy(Entity* destroyer, bool killMembers, bool credit)
{
    // Runs once only. The flag is set before any member is killed, so a death that leads back here
    // returns at once.
    if (destroyed)
        return;
    destroyedByEntry = nullptr;
    if (credit && gGame) {
        Covenant* by = getDestroyingCovenant();
        Position where;
        where.level = -1;
        if (destroyer)
            where = destroyer->getPosition();
        // The story is told while the covenant still has its treaties, powers and members, which
        // are cleared below.
        worldStory()->onCovenantDestroyed(this, by, where);
        setDestroyedBy(by);
    }
    destroyed = true;
    for (int power = 0; power < CovenantPowerCount; ++power)
        setPower(static_cast<CovenantPower>(power), 0);
    influence.clear();
    for (int i = 0; gGame && i < covenantRegistry()->size(); ++i) {
        Covenant* other = covenantRegistry()->at(i);
        if (!other || other == this)
            continue;
        // Treaties and trade routes are stored on both sides, so each pair is cleared in both
        // directions.
        setTreaty(i, CovenantTreatyPeace);
        other->setTreaty(covenantIndex, CovenantTreatyPeace);
        setTradeRoute(i, TradeRouteNone);
        other->setTradeRoute(covenantIndex, TradeRouteNone);
    }
    if (killMembers) {
        killCovenantMembers();
        removeAllGuards();
        // By index: a death may change the member list.
        for (size_t i = 0; i < members.size(); ++i)
            if (Actor* member = members[i].get())
                member->setHealth(0);
    } else {
        fadeOutCovenantMembers();
    }
    for (int i = 0; gGame && i < CovenantBase::MaxCovenants; ++i)
        if (Covenant* other = covenantRegistry()->at(i))
            clearOutstandingTrade(other, true, nullptr);
    setLifestoneGlow(0.0f);
    setStat(CovenantStatMoney, 0);
    // Comes last so that the stats are worked out without the powers and influence removed above.
    recalculateStats();
}
