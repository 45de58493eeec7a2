// The win and loss tests that read the scores and the covenants' treaties.
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/game/Game.h"
#include "shared/World.h"

namespace {

// Null covers an empty covenant slot, so callers can pass on what the list returns untested.
bool isSurviving(const Covenant* covenant)
{
    return covenant && !covenant->destroyed;
}

// The point wins' size value: the world size's "SectionMinLevelsMult".
float getWorldSizePointsFactor()
{
    // Without a world the factor is 0, and the rules work out the points needed from that.
    return gWorld ? gWorld->getSectionMinLevelsMult() : 0.0f;
}

} // namespace

bool Game::isEconomicWin() const
{
    // The rule must be switched on and no quest may hold this win back. After that, reaching the
    // needed points exactly is enough.
    if (!gGameRules || !gGameRules->winConditionEconomicPoints || questBoard.isWinPreventedByQuest(GameEndEconomic))
        return false;
    const int minLevel = gWorld ? gWorld->getMinMonsterLevel() : 0;
    return victory.economicPoints >=
           gGameRules->getEconomicPointsNeeded(getWorldSizePointsFactor(), minLevel);
}

bool Game::isFearWin() const
{
    if (!gGameRules || !gGameRules->winConditionFearPoints || questBoard.isWinPreventedByQuest(GameEndFear))
        return false;
    // Unlike the economic test, the points needed depend on the world size alone, not on the
    // monster level.
    return victory.fearPoints >= gGameRules->getFearPointsNeeded(getWorldSizePointsFactor());
}

bool Game::isLegendWin() const
{
    if (!gGameRules || !gGameRules->winConditionLegendPoints || questBoard.isWinPreventedByQuest(GameEndLegend))
        return false;
    return victory.legendPoints >= gGameRules->getLegendPointsNeeded(getWorldSizePointsFactor());
}

namespace {

// The treaty tests look at the computer-run survivors among the world's
// covenants the world founded.
template <class Test> bool allWorldActorCovenants(const Game& game, Test test)
{
    // True if no covenant qualifies: destroyed, empty and not computer-run slots are passed over,
    // so a world without computer-run survivors passes any test.
    for (int i = 0; i < game.getCovenants().getWorldCovenantCount(); ++i) {
        const Covenant* covenant = game.getCovenants()[i];
        if (isSurviving(covenant) && covenant->isComputerRun() && !test(*covenant))
            return false;
    }
    return true;
}

} // namespace

bool Game::isAlliedWithWinnerWin() const
{
    if (!gGameRules || !gGameRules->winConditionAlliedWithWinningCovenant ||
        relations.countSurvivingCovenants(false) != 1 || questBoard.isWinPreventedByQuest(GameEndMilitary))
        return false;
    // If the one survivor is not computer-run, there is no treaty to check and the win stands.
    const Covenant* players = playerRoster.getPlayerCovenant();
    return allWorldActorCovenants(*this, [&](const Covenant& covenant) {
        return covenant.getTreaty(players) == CovenantTreatyAlliance;
    });
}

bool Game::isLostToUnalliedWinner() const
{
    // The mirror image of the allied win: same lone survivor, but it lacks an alliance with the
    // players. Quests are not asked here, so they cannot hold off this loss.
    if (!gGameRules || !gGameRules->loseConditionWinningCovenantNotAlly ||
        relations.countSurvivingCovenants(false) != 1)
        return false;
    const Covenant* players = playerRoster.getPlayerCovenant();
    return !allWorldActorCovenants(*this, [&](const Covenant& covenant) {
        return covenant.getTreaty(players) == CovenantTreatyAlliance;
    });
}

bool Game::isAllCovenantsAlliedWin() const
{
    // A lone survivor is left to isAlliedWithWinnerWin, so the two wins cannot both hold.
    if (!gGameRules || !gGameRules->winConditionAllCovenantsAllied ||
        questBoard.isWinPreventedByQuest(GameEndDiplomatic) || relations.countSurvivingCovenants(false) <= 1)
        return false;
    return allWorldActorCovenants(*this, [&](const Covenant& covenant) {
        // Treaties are read from both sides: three computer-run survivors make six checks, and one
        // missing alliance fails them all. Survivors that are not computer-run are still checked
        // as the other party.
        for (int i = 0; i < covenants.getWorldCovenantCount(); ++i) {
            const Covenant* other = covenants[i];
            if (other != &covenant && isSurviving(other) &&
                covenant.getTreaty(other) != CovenantTreatyAlliance)
                return false;
        }
        return true;
    });
}
