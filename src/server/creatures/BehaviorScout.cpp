/*
 * Plugs a scout's two choices into the shared travel loop: arrival reports the destination to the
 * covenant, and the next destination comes from the covenant's exploration goal.
 */
#include "server/creatures/BehaviorScout.h"

#include "server/creatures/Actor.h"
#include "server/entities/CovenantView.h"

void BehaviorScout::copyFrom(const BehaviorBase* prototype)
{
    copyTravelSettings(prototype);
}

void BehaviorScout::processBehaviorData(DatabaseEntry* entry)
{
    readSuccessDistance(entry, "ScoutSuccessDistance");
}

void BehaviorScout::arrive()
{
    if (Covenant* covenant = getShipCovenant())
        covenantView(covenant)->onPositionVisited(destination);
}

// A scout keeps exploring even while it is being removed.
void BehaviorScout::think(float)
{
    travelThink([this] { arrive(); }, [this] { seekGoal(&CovenantView::getExplorationGoal, true); });
}

void BehaviorScout::processSimpleEvent(SimpleEvent event, Entity*)
{
    // A path event can complete a trip between thinks, so it needs the same arrival report as
    // think.
    travelEvent(event, [this] { arrive(); });
}
