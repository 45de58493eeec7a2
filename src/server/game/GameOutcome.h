#pragma once
// GameOutcome: whether the host's world is won or lost: the win and loss
// tests the update runs each step, the loss itself, and the news of a sector
// won or lost. The Game owns one; what the world's end leaves is the
// VictoryState's.
class CovenantRegistry;
class CovenantRelations;
class EntityTable;
class Game;
class Player;
class PlayerRoster;
class QuestBoard;
class ServerConnection;
class Town;
class VictoryState;
class WorldNews;
struct WorldState;

struct GameOutcomeLinks {
    const WorldState& state;
    VictoryState& victory;
    const QuestBoard& quests;
    const CovenantRegistry& covenants;
    CovenantRelations& relations;
    PlayerRoster& players;
    Town& town;
    const EntityTable& entities;
    WorldNews& news;
    // Set by the program once the server runs; null for none.
    ServerConnection* const& connection;
    // The win kinds' own tests and the players' covenants, still held by
    // the world.
    const Game& world;
};

class GameOutcome {
  public:
    explicit GameOutcome(const GameOutcomeLinks& links) : links(links) {}
    GameOutcome(const GameOutcome&) = delete;
    GameOutcome& operator=(const GameOutcome&) = delete;

    // The player the connection hosts; null without a connection or while
    // its entity is no player.
    Player* getHostPlayer() const;
    // Records the win kind.
    bool checkWinConditions(bool ignoreStartingQuests) const;
    bool checkAlliedVictory() const;
    bool checkAllCovenantsHostile() const;
    // Records the lose kind.
    bool checkLoseConditions();
    void loseGame(int kind);
    void announceLoss();
    bool hasLost();
    // The sector-won news announces the first win test that holds; the kind
    // is not read.
    void announceWonSector(int winKind);

  private:
    GameOutcomeLinks links;
};

// The running world's; null while no server world runs.
GameOutcome* gameOutcome();
