// The paid enemy search: a rough position of the quest's enemy for one
// player, off by up to the definition's MaxSearchEstimateDistance.
#include <algorithm>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "core/Vector2.h"
#include "server/Systems.h"
#include "server/game/WorldNews.h"
#include "server/quests/Quest.h"

namespace {

const int playStream = 0;

} // namespace

bool Quest::sendEnemySearch(Player* player)
{
    if (!player || failed || completed || !gGame)
        return false;
    // An enemy not placed yet (or lost) is placed as for a loaded quest.
    if (!npc2.get())
        startByType(true, nullptr, nullptr, nullptr, nullptr);
    const Entity* enemy = npc2.get();
    if (!enemy)
        return false;

    Position estimate = enemy->getPosition();
    const float maxDistance =
        definitionEntry ? definitionEntry->getFloat("MaxSearchEstimateDistance", 0.0f) : 0.0f;
    const float distance = randomFloat(std::max(maxDistance, 0.0f), playStream);
    // Drawn one after the other: x first, then y.
    const float dx = randomRange(-1.0f, 1.0f, playStream);
    const float dy = randomRange(-1.0f, 1.0f, playStream);
    Vector2 direction(dx, dy);
    direction.normalize();
    estimate.x += direction.x * distance;
    estimate.y += direction.y * distance;
    worldNews()->sendToPlayer(
        player, formatString("enemySearch %d %d %.1f %.1f", index, estimate.level, estimate.x, estimate.y));
    return true;
}
