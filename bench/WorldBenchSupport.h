#pragma once
// What the world benchmarks share: a world that never ends while it is
// measured.
#include "rules/GameRules.h"

namespace worldbench {

// No win or loss test can hold, so a long run measures the update alone.
inline void neverEnd(GameSystemTuning& rules)
{
    for (bool* flag : {&rules.winConditionCovenantsEliminated, &rules.winConditionAllPlayerQuestsSolved,
                       &rules.winConditionAllWorldQuestsSolved, &rules.winConditionAllCovenantsAllied,
                       &rules.winConditionAlliedWithWinningCovenant, &rules.winConditionEconomicPoints,
                       &rules.winConditionFearPoints, &rules.winConditionLegendPoints,
                       &rules.loseConditionCovenantEliminated, &rules.loseConditionMainNpcsDead,
                       &rules.loseConditionAllCovenantsEnemies, &rules.loseConditionWinningCovenantNotAlly,
                       &rules.loseConditionEconomicPoints})
        *flag = false;
}

} // namespace worldbench
