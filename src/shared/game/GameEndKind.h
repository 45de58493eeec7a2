#pragma once
// Win and lose kind codes. The server decides them and replicates the kind
// a game was won by; quests and the interface on both ends test them. They
// are numbered as the player statistics that count the wins.
#include "rules/GameEnums.h"

enum GameEndKind : int {
    GameEndDiplomatic = CharacterFunStatGamesWonDiplomatic,
    GameEndMilitary = CharacterFunStatGamesWonMilitary,
    GameEndEconomic = CharacterFunStatGamesWonEconomic,
    GameEndFear = CharacterFunStatGamesWonFear,
    GameEndLegend = CharacterFunStatGamesWonLegend,
    GameEndFirst = GameEndDiplomatic,
    GameEndLast = GameEndLegend,
};
