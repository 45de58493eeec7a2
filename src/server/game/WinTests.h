#pragma once
// WinTests: whether the world is won or lost by its scores and treaties.
// The economic, fear and legend wins read the points of the VictoryState
// record; the treaty wins read the computer-run covenants the world founded.
// A win a quest prevents does not hold. The Game owns the one set of its
// world; code reaches it through winTests().
class CovenantRegistry;
class CovenantRelations;
class PlayerRoster;
class QuestBoard;
class VictoryState;

struct WinTestsLinks {
    const VictoryState& victory;
    const QuestBoard& quests;
    const CovenantRegistry& covenants;
    const CovenantRelations& relations;
    const PlayerRoster& roster;
};

class WinTests {
  public:
    explicit WinTests(const WinTestsLinks& links) : links(links) {}
    WinTests(const WinTests&) = delete;
    WinTests& operator=(const WinTests&) = delete;

    bool isEconomicWin() const;
    bool isFearWin() const;
    bool isLegendWin() const;
    bool isAlliedWithWinnerWin() const;
    bool isLostToUnalliedWinner() const;
    bool isAllCovenantsAlliedWin() const;

  private:
    WinTestsLinks links;
};

// The running world's tests; null while no server world runs.
WinTests* winTests();
