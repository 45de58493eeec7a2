#pragma once
// Baselines: the snapshot baselines, one record per network object type of
// what a freshly made, default object of that type writes. Snapshots are
// deltas against them and every joining client receives the same ones, so
// they are built once per world object and never change. The Game owns one.
#include <functional>

#include "core/PackedData.h"
#include "shared/game/GameBase.h"

class GameClock;
class PackedDataObject;
class WorldStateRecord;

struct BaselinesLinks {
    // The default quest is set up at the world's time.
    const GameClock& clock;
    WorldStateRecord& worldState;
};

class Baselines {
  public:
    explicit Baselines(BaselinesLinks links) : links(links) {}
    Baselines(const Baselines&) = delete;
    Baselines& operator=(const Baselines&) = delete;

    // Writes the default object of one network object type with its class's
    // network writer.
    using BaselineRecorder = std::function<void(PackedData& data)>;
    // The owner of a type (an entity kind, items, quests, covenants, the
    // connection) registers its recorder at start-up, before the world is
    // created; a second registration of a type replaces the first. Type 15
    // (client input) takes none.
    static void registerBaselineRecorder(int networkObjectType, BaselineRecorder recorder);
    // The usual recorder: a default-made T's full snapshot and update data.
    template <class T> static void registerDefaultBaseline(int networkObjectType)
    {
        registerBaselineRecorder(networkObjectType, [](PackedData& data) {
            T object;
            object.writeSnapshot(data, true, nullptr);
            object.writeUpdateData(data, nullptr);
        });
    }

    // Records every registered type; called once per world object. A type
    // without a recorder keeps no baseline; type 15 keeps an empty one.
    void createBaselines();
    // Switches data to bit mode and appends the baselines in type order, as
    // every joining client receives them.
    void writeBaselines(PackedData& data) const;
    // The delta object of a type; null outside the types or while it keeps
    // no baseline.
    PackedDataObject* getBaseline(int networkObjectType) const;
    // The baseline stream of a replicated object type (empty until built).
    const PackedData& getBaselineData(int networkObjectType) const { return baselines[networkObjectType]; }

  private:
    BaselinesLinks links;
    PackedData baselines[NetworkObjectTypeCount];
};

// The running world's baselines; null while no server world runs.
Baselines* gameBaselines();
