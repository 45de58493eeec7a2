// The win and loss tests that read the scores and the covenants' treaties.
#include "server/game/WinTests.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/game/PlayerRoster.h"
#include "server/game/QuestBoard.h"
#include "server/game/VictoryState.h"
#include "shared/World.h"
#include "shared/game/GameEndKind.h"

namespace {

bool isSurviving(const Covenant* covenant)
{
    // A null entry counts as not surviving, so the loops below can pass registry entries in
    // unchecked.
    return covenant && !covenant->destroyed;
}

// The point wins' size value: the world size's "SectionMinLevelsMult".
float getWorldSizePointsFactor()
{
    return gWorld ? gWorld->getSectionMinLevelsMult() : 0.0f;
}

} // namespace

bool WinTests::isEconomicWin() const
{
    // The rule switch is tested before the quests, and a missing rule set means no win. The fear
    // and legend tests follow the same pattern.
    if (!gGameRules || !gGameRules->winConditionEconomicPoints ||
        links.quests.isWinPreventedByQuest(GameEndEconomic))
        return false;
    const int minLevel = gWorld ? gWorld->getMinMonsterLevel() : 0;
    // Reaching the needed score exactly is enough. The minimum monster level enters only this
    // threshold, not the fear or legend one.
    return links.victory.economicPoints >=
           gGameRules->getEconomicPointsNeeded(getWorldSizePointsFactor(), minLevel);
}

bool WinTests::isFearWin() const
{
    if (!gGameRules || !gGameRules->winConditionFearPoints || links.quests.isWinPreventedByQuest(GameEndFear))
        return false;
    return links.victory.fearPoints >= gGameRules->getFearPointsNeeded(getWorldSizePointsFactor());
}

bool WinTests::isLegendWin() const
{
    if (!gGameRules || !gGameRules->winConditionLegendPoints ||
        links.quests.isWinPreventedByQuest(GameEndLegend))
        return false;
    return links.victory.legendPoints >= gGameRules->getLegendPointsNeeded(getWorldSizePointsFactor());
}

namespace {

// The treaty tests look at the computer-run survivors among the world's
// covenants the world founded.
template <class Test> bool allWorldActorCovenants(const CovenantRegistry& covenants, Test test)
{
    for (int i = 0; i < covenants.getWorldCovenantCount(); ++i) {
        const Covenant* covenant = covenants[i];
        if (isSurviving(covenant) && covenant->isComputerRun() && !test(*covenant))
            return false;
    }
    // Also true when no covenant qualified, so callers must handle an empty world themselves, as
    // they do with their survivor counts.
    return true;
}

} // namespace

bool WinTests::isAlliedWithWinnerWin() const
{
    // The count must be exactly 1: with two survivors there is no winner yet, and with none there
    // is nobody to be allied with.
    if (!gGameRules || !gGameRules->winConditionAlliedWithWinningCovenant ||
        links.relations.countSurvivingCovenants(false) != 1 ||
        links.quests.isWinPreventedByQuest(GameEndMilitary))
        return false;
    const Covenant* players = links.roster.getPlayerCovenant();
    return allWorldActorCovenants(links.covenants, [&](const Covenant& covenant) {
        return covenant.getTreaty(players) == CovenantTreatyAlliance;
    });
}

bool WinTests::isLostToUnalliedWinner() const
{
    if (!gGameRules || !gGameRules->loseConditionWinningCovenantNotAlly ||
        links.relations.countSurvivingCovenants(false) != 1)
        return false;
    const Covenant* players = links.roster.getPlayerCovenant();
    // The negated treaty test of isAlliedWithWinnerWin. If the lone survivor is not a computer-run
    // world covenant, the inner test holds and this is no loss. Quests are not asked, so a quest
    // that blocks the allied win does not cause a loss.
    return !allWorldActorCovenants(links.covenants, [&](const Covenant& covenant) {
        return covenant.getTreaty(players) == CovenantTreatyAlliance;
    });
}

bool WinTests::isAllCovenantsAlliedWin() const
{
    if (!gGameRules || !gGameRules->winConditionAllCovenantsAllied ||
        links.quests.isWinPreventedByQuest(GameEndDiplomatic) ||
        links.relations.countSurvivingCovenants(false) <= 1)
        return false;
    return allWorldActorCovenants(links.covenants, [&](const Covenant& covenant) {
        for (int i = 0; i < links.covenants.getWorldCovenantCount(); ++i) {
            const Covenant* other = links.covenants[i];
            // The other side need not be computer-run, only surviving. With three computer-run
            // survivors six treaties are looked up, since both directions of a pair are tested;
            // one that is not an alliance fails the win.
            if (other != &covenant && isSurviving(other) &&
                covenant.getTreaty(other) != CovenantTreatyAlliance)
                return false;
        }
        return true;
    });
}
