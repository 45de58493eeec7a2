#pragma once
// WorldStateRecord: the world state every client keeps beside the entities
// (network object type 3), written from the parts that hold it. The Game
// owns one.
#include <memory>

class Baselines;
class CovenantRegistry;
class GameBase;
class GameClock;
class LevelState;
class PackedData;
class PersistentGalaxy;
class Player;
class QuestBoard;
class Town;
class Weather;
class WorldModifiers;
class WorldNews;
class WorldRules;
class VictoryState;

struct WorldStateRecordLinks {
    // The calendar day, the world multipliers and the covenant difficulty.
    const GameBase& world;
    const GameClock& clock;
    const VictoryState& victory;
    const CovenantRegistry& covenants;
    const Town& town;
    const QuestBoard& quests;
    const WorldNews& news;
    const std::unique_ptr<Weather>& weather;
    const WorldModifiers& modifiers;
    const WorldRules& rules;
    const LevelState& levels;
    PersistentGalaxy* const& galaxy;
    const Baselines& baselines;
};

class WorldStateRecord {
  public:
    explicit WorldStateRecord(const WorldStateRecordLinks& links) : links(links) {}
    WorldStateRecord(const WorldStateRecord&) = delete;
    WorldStateRecord& operator=(const WorldStateRecord&) = delete;

    // The world state for player, or for nobody (the weather then of level
    // 0); the caller put the stream in delta mode.
    void writeWorldState(Player* player, PackedData& data) const;

  private:
    WorldStateRecordLinks links;
};

// The running world's state record; null while no server world runs.
WorldStateRecord* worldStateRecord();
