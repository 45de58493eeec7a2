/*
 * Keeps two lists of covenant indexes sorted by influence and by total power, and answers rank
 * questions from them. The lookups read whatever the last update built, so the update calls must
 * come first for current answers. The lists hold indexes, not pointers, and the mirrors are looked
 * up again at each use. Leader news compares the present leaders with those remembered in the
 * player's covenant, paced by newsTimer.
 */
#include "client/game/CovenantRankings.h"

#include <algorithm>

#include "assets/LocalizationSystem.h"
#include "client/covenants/CovenantClient.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/game/GameClient.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"

namespace {

// Decides whether the player's covenant may appear among the known covenants and in the power
// news. Without rules it does not.
bool ownCovenantCounts()
{
    return gGameRules && gGameRules->playerCovenantAFullCovenant;
}

} // namespace

void CovenantRankings::rebuild(Array<GameCovenantValue>& order, bool influence)
{
    // The count is held at 0 or above because a negative one would turn into a huge size.
    order.assign(static_cast<size_t>(std::max(game.covenantCount, 0)), GameCovenantValue());
    for (int i = 0; i < game.covenantCount; ++i) {
        const CovenantClient* covenant = game.getCovenant(i, false);
        if (!covenant)
            continue;
        GameCovenantValue& entry = order[static_cast<size_t>(i)];
        entry.covenantIndex = i;
        entry.value = influence ? covenant->getPower(CovenantPowerInfluence) : covenant->getTotalPower();
    }
    // Highest first; ties in no particular order.
    std::sort(order.begin(), order.end(),
              [](const GameCovenantValue& a, const GameCovenantValue& b) { return a.value > b.value; });
}

void CovenantRankings::updateInfluenceOrder()
{
    rebuild(influenceOrder, true);
}

void CovenantRankings::updatePowerOrder()
{
    rebuild(powerOrder, false);
}

// Ranks start at 0 for the strongest; -1 means the covenant is not in the list.
int CovenantRankings::rankIn(const Array<GameCovenantValue>& order, int covenant)
{
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i].covenantIndex == covenant)
            return static_cast<int>(i);
    return -1;
}

// With a power order of 4, 1, 3, all met and living, and the player as covenant 1 not counting, n
// = 0 gives 4 and n = 1 gives 3.
int CovenantRankings::getKnownCovenantIndex(int n) const
{
    const int own = game.getPlayerCovenantIndex();
    if (own == -1)
        return -1;
    int seen = 0;
    for (const GameCovenantValue& entry : powerOrder) {
        CovenantClient* covenant = game.getCovenant(entry.covenantIndex, false);
        if (!covenant || covenant->destroyed || !game.hasMetPlayer(covenant))
            continue;
        if (entry.covenantIndex == own && !ownCovenantCounts())
            continue;
        // The counter moves just for covenants that passed the filters above, so skipped ones take
        // up no place.
        if (seen++ == n)
            return entry.covenantIndex;
    }
    return -1;
}

float CovenantRankings::getCovenantPowerRatio(int covenant) const
{
    const CovenantClient* weaker = game.getCovenant(covenant, false);
    const CovenantClient* strongest = game.getCovenant(getKnownCovenantIndex(0), false);
    // The power test also keeps the division below from dividing by zero.
    if (!weaker || !strongest || weaker == strongest || weaker->getTotalPower() <= 0)
        return 1.0f;
    const float ratio =
        static_cast<float>(strongest->getTotalPower()) / static_cast<float>(weaker->getTotalPower());
    // Without rules the cap is the ratio itself, so it has no effect. Powers of 900 and 300 give
    // 3.0, which a cap of 2.5 lowers to 2.5.
    const float cap = gGameRules ? gGameRules->maxCovenantPowerQuestRewardMult : ratio;
    return std::min(ratio, cap);
}

void CovenantRankings::advance(float step)
{
    newsTimer.update(step);
}

// The result can be null for an index below the count, so callers test it.
CovenantBase* CovenantRankings::mirrorOf(int index, PlayerCovenantClient& own) const
{
    if (index >= game.covenantCount)
        return &own;
    return game.getCovenant(index, false);
}

void CovenantRankings::announce(const char* key, int covenant)
{
    const String text = LocalizationSystem::makeKey(key, "%s", game.getCovenantName(covenant).c_str());
    game.showMessage(MessageDisplay::typeEvent, text, false, true, 0, -1, -1);
}

// An idle timer lets the check through, so the first call compares at once. A lead that changes
// from 2 to 3 and back between two checks goes unnoticed.
void CovenantRankings::updateLeaderNews(PlayerCovenantClient& own)
{
    if (newsTimer.isActive() && !newsTimer.isDone())
        return;
    const int influenceLeader = getInfluenceLeader();
    const int powerLeader = getKnownCovenantIndex(0);
    // A remembered leader of -1 means there is nothing to compare with yet, so the new one is
    // stored without a message.
    if (influenceLeader != -1 && influenceLeader != own.lastInfluenceLeader &&
        own.lastInfluenceLeader != -1) {
        const CovenantBase* leader = mirrorOf(influenceLeader, own);
        if (leader && leader->getPower(CovenantPowerInfluence) > 0)
            announce("LeadingCovenantInInfluenceIsNow", influenceLeader);
    }
    if (powerLeader != -1 && powerLeader != own.lastPowerLeader && own.lastPowerLeader != -1) {
        const CovenantBase* leader = mirrorOf(powerLeader, own);
        // The player's covenant can turn up as the object itself or as a mirror with its index, so
        // both are tested.
        const bool isOwn = leader == &own || powerLeader == own.covenantIndex;
        if (leader && leader->hasMet(&own) && (!isOwn || ownCovenantCounts()))
            announce("LeadingCovenantInPowerIsNow", powerLeader);
    }
    // Stored even when a message was held back, so that change is not announced at a later check.
    own.lastInfluenceLeader = influenceLeader;
    own.lastPowerLeader = powerLeader;
    // Restarted whether or not anything was announced, which spaces the comparisons themselves 30
    // seconds apart.
    newsTimer.start(newsSeconds);
}
