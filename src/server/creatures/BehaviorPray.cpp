/*
 * Lets an actor short of power use its prayer skill, with a random pause between prayers. The
 * pause is set going when the data is read or cloned and again at each end(), and shouldRun()
 * waits for it.
 */
#include "server/creatures/BehaviorPray.h"

#include "assets/Database.h"
#include "server/creatures/Actor.h"
#include "server/creatures/SkillList.h"

namespace {

const char* const prayerSkill = "SkillPrayer";

} // namespace

BehaviorPray::BehaviorPray()
{
    timers.add(&prayTimer);
}

void BehaviorPray::copyFrom(const BehaviorBase* prototype)
{
    const auto* other = dynamic_cast<const BehaviorPray*>(prototype);
    if (!other)
        return;
    prayTimer.copyTimeRange(other->prayTimer);
    // Started at once, so a new clone waits out a pause before its first prayer.
    prayTimer.start();
}

void BehaviorPray::processBehaviorData(DatabaseEntry* entry)
{
    if (!entry)
        return;
    prayTimer.setMinMaxTime(entry->getFloat("MinPrayTime", 0.0f), entry->getFloat("MaxPrayTime", 0.0f));
    prayTimer.start();
}

bool BehaviorPray::shouldRun()
{
    auto* actor = dynamic_cast<Actor*>(owner);
    return actor && actor->getStat(StatPower) < actor->getStat(StatMaxPower) && prayTimer.isDone() &&
           actor->getSkillList() && actor->getSkillList()->findSkillByName(prayerSkill);
}

// The timer is not asked here, since it measures the pause and not the prayer; full power or the
// loss of the enemy ends the run.
bool BehaviorPray::shouldContinue()
{
    return owner && owner->getEnemy() && owner->getStat(StatPower) < owner->getStat(StatMaxPower);
}

void BehaviorPray::start()
{
    if (auto* actor = dynamic_cast<Actor*>(owner))
        actor->useSkillByName(prayerSkill);
}

void BehaviorPray::end()
{
    prayTimer.start();
}
