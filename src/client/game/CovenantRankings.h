#pragma once
// CovenantRankings: the covenants ranked by influence and by total power,
// highest first, rebuilt from the covenant mirrors every game step, and what
// is asked of the ranks: a covenant's place, the influence leader, the n-th
// strongest covenant the player knows, the quest-reward ratio of a weaker
// covenant. It also announces a new leading covenant, at most every 30
// seconds; the first leaders of a game are only remembered. Part of the
// client game object.
#include "core/Containers.h"
#include "core/Timer.h"

class CovenantBase;
class GameClient;
class PlayerCovenantClient;

struct GameCovenantValue {
    int covenantIndex = 0;
    int value = 0;
};

class CovenantRankings {
  public:
    static constexpr float newsSeconds = 30.0f;

    explicit CovenantRankings(GameClient& game) : game(game) {}

    void updateInfluenceOrder();
    void updatePowerOrder();
    // The n-th (from 0) covenant of the power order that has met the
    // player's covenant, lives and (unless the player's covenant counts as
    // a full one) is not the player's own; -1 without one or without a
    // player covenant.
    int getKnownCovenantIndex(int n) const;
    int getPowerRank(int covenant) const { return rankIn(powerOrder, covenant); }
    int getInfluenceRank(int covenant) const { return rankIn(influenceOrder, covenant); }
    int getInfluenceLeader() const
    {
        return influenceOrder.empty() ? -1 : influenceOrder.front().covenantIndex;
    }
    // How much stronger the strongest known covenant is than this one, at
    // most "MaxCovenantPowerQuestRewardMult"; 1 when either is missing,
    // they are the same, or this one has no power.
    float getCovenantPowerRatio(int covenant) const;

    // One step: advances the news timer; when it is idle or done and the
    // player has a covenant, announces changed leaders.
    void advance(float step);
    void updateLeaderNews(PlayerCovenantClient& own);
    void reset()
    {
        powerOrder.clear();
        influenceOrder.clear();
        newsTimer.stop();
    }

    Array<GameCovenantValue> powerOrder;
    Array<GameCovenantValue> influenceOrder;
    Timer newsTimer;

  private:
    static int rankIn(const Array<GameCovenantValue>& order, int covenant);
    void rebuild(Array<GameCovenantValue>& order, bool influence);
    // The mirror of a covenant index: past the mirrors, the player's own.
    CovenantBase* mirrorOf(int index, PlayerCovenantClient& own) const;
    void announce(const char* key, int covenant);

    GameClient& game;
};

// The running client game's rankings; null without a client game.
const CovenantRankings* findCovenantRankings();
