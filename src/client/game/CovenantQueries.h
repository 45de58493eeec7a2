#pragma once
// CovenantQueries: what the client game answers about the covenants as the
// mirrors hold them: treaties, trade routes and relations between two
// covenants, counts of allies, rivals and the fallen, the covenant that
// leads, the one nearest a place, a covenant's title, and the causes of a
// relation the server last reported.
//
// Part of the client game object, which keeps the operation names and
// forwards here. An index without a mirror answers 0, false or null. A
// player without a covenant yet counts as met by every covenant.
#include "core/Containers.h"
#include "core/String.h"

class CovenantClient;
class CovenantDefinition;
class GameClient;
class Position;

class CovenantQueries {
  public:
    explicit CovenantQueries(GameClient& game) : game(game) {}

    // Covenant a's treaty (trade route) toward b.
    int getTreaty(int a, int b) const;
    int getTradeRoute(int a, int b) const;
    // The two covenants' relation as the player sees it: the mean of both
    // ways between others, the other's toward the player's covenant, 0.5
    // for the player's covenant with itself.
    float getAverageRelation(int a, int b) const;
    // The player's own covenant counts.
    int countCovenantsMetByPlayer() const;
    int countAllies(int covenant) const;
    // covenant -1: every living covenant.
    int countOtherCovenants(int covenant, bool metOnly) const;
    int countDestroyedCovenants(int covenant) const;
    bool isCovenantDefinitionInPlay(const CovenantDefinition* definition) const;
    // The highest ranking value, the lower index on ties.
    CovenantClient* getTopRankedCovenant() const;
    // The player's covenant unless another stands strictly nearer; null
    // when the player has no covenant.
    CovenantClient* getNearestCovenant(const Position& position) const;
    String getCovenantTitleText(int index) const;
    float getRelationCause(int index) const;

    // The value a covenant is ranked by: the first value of its record
    // after the relations.
    static int getRankingValue(const CovenantClient& covenant);

  private:
    GameClient& game;
};

// The running client game's covenant questions; null without a client game.
const CovenantQueries* findCovenantQueries();
