// The Area queries that look at the levels made from it.
#include "core/RandomGenerator.h"
#include "shared/Area.h"
#include "shared/Level.h"

void Area::placeJumpGate()
{
    if (!used || levels.empty() || !spawnGate)
        return;
    // If the drawn entry is null the call ends without a gate; no second level is drawn.
    Level* level = levels[randomInt(static_cast<int>(levels.size()), 1)];
    if (level)
        level->placeJumpGate();
}

Level* Area::findGateLevel() const
{
    for (Level* level : levels)
        if (level && level->hasJumpGate)
            return level;
    return nullptr;
}

int Area::getGateLevelIndex() const
{
    const Level* level = findGateLevel();
    return level ? level->index : -1;
}

String Area::getGateName(int targetLevelIndex, bool onward) const
{
    if (!onward)
        return upGateName;
    // The target's area decides: a level of this area gives the down name, while another area's
    // level, a null lookup or an unset gLevelWorldLink gives the entrance name.
    const Level* target = gLevelWorldLink ? gLevelWorldLink->getLevel(targetLevelIndex) : nullptr;
    if (target && target->area == this)
        return downGateName;
    return entranceGateName;
}
