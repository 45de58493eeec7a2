// The snapshot baselines: for every network object type the record that a
// freshly made, default object of that type writes. Snapshots are deltas
// against them, and every joining client receives the same ones, so they
// are built once per world object and never change.
//
// Each type's owner registers the recorder that makes and writes its
// default object (an entity kind, items, quests, covenants, the
// connection). The world state (type 3) and the plain entity (type 6) are
// recorded here; the client input (type 15) has no record, and a type
// nobody records yet goes to clients as an empty record.
#include "core/PackedDataObject.h"
#include "server/entities/Chest.h"
#include "server/entities/Door.h"
#include "server/entities/Entity.h"
#include "server/entities/Gate.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Torch.h"
#include "server/game/Game.h"

namespace {

const int WorldStateType = 3;
const int PlainEntityType = 6;
const int ClientInputType = 15;

Game::BaselineRecorder& registeredRecorder(int type)
{
    static Game::BaselineRecorder recorders[NetworkObjectTypeCount];
    return recorders[type];
}

Game::BaselineRecorder recorderFor(int type)
{
    if (const Game::BaselineRecorder& registered = registeredRecorder(type))
        return registered;
    if (type == WorldStateType)
        return [](Game& game, PackedData& data) { game.writeWorldState(nullptr, data); };
    if (type == PlainEntityType)
        return [](Game&, PackedData& data) {
            Entity entity;
            entity.writeSnapshot(data, true, nullptr);
            entity.writeUpdateData(data, nullptr);
        };
    return nullptr;
}

// A record's first bit says whether anything in it is marked.
bool holdsValues(const PackedData& record)
{
    PackedData peek(record);
    peek.resetPosition();
    return peek.readBool() && !peek.hasFailed();
}

// Every bit of source, appended to out in order.
void appendBits(const PackedData& source, PackedData& out)
{
    PackedData reader(source);
    reader.resetPosition();
    uint32_t left = source.getBitCount();
    while (left > 0) {
        const int chunk = left < 16 ? static_cast<int>(left) : 16;
        out.writeUnsigned(reader.readUnsigned(chunk), chunk);
        left -= static_cast<uint32_t>(chunk);
    }
}

} // namespace

void Game::registerBaselineRecorder(int networkObjectType, BaselineRecorder recorder)
{
    if (networkObjectType >= 0 && networkObjectType < NetworkObjectTypeCount && networkObjectType != ClientInputType)
        registeredRecorder(networkObjectType) = std::move(recorder);
}

void Game::createBaselines()
{
    Chest::registerBaseline();
    Door::registerBaseline();
    Gate::registerBaseline();
    ItemGround::registerBaseline();
    Torch::registerBaseline();
    for (int type = 0; type < NetworkObjectTypeCount; ++type) {
        PackedData& baseline = baselines[type];
        baseline.clear();
        baseline.bitMode = true;
        // An empty object, so that a delta against it sends every field.
        if (type == ClientInputType) {
            baseline.beginDeltaWrite(nullptr, true);
            baseline.endDeltaWrite(false);
            continue;
        }
        BaselineRecorder recorder = recorderFor(type);
        baseline.beginDeltaWrite(nullptr, true);
        if (recorder)
            recorder(*this, baseline);
        baseline.endDeltaWrite(true);
        // A type nobody records yet (or whose default object holds nothing
        // but defaults) still goes to clients as an empty record, so that
        // they read one record per type; both ends then keep no baseline of
        // it and its deltas are against nothing on both.
        if (!recorder || !holdsValues(baseline))
            PackedDataObject::releaseToPool(baseline.takeObject());
    }
}

void Game::writeBaselines(PackedData& data) const
{
    data.bitMode = true;
    for (const PackedData& baseline : baselines)
        appendBits(baseline, data);
}
