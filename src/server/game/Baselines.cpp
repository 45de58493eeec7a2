// Entity kinds and the connection register the recorder that makes and
// writes their default object. The player (types 0 and 10), the item, the
// quest, the world state, the actor, the plain entity and the covenant are
// recorded here; the client input (type 15) has no record, and a type
// nobody records goes to clients as an empty record. Making the default
// objects leaves every random stream as it was.
#include "server/game/Baselines.h"
#include "assets/Database.h"
#include "core/Color.h"
#include "core/PackedDataObject.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/Chest.h"
#include "server/entities/Door.h"
#include "server/entities/Entity.h"
#include "server/entities/EntityClass.h"
#include "server/entities/Gate.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Torch.h"
#include "server/game/Game.h"
#include "server/game/GameClock.h"
#include "server/game/WorldStateRecord.h"
#include "server/items/Item.h"
#include "server/quests/Quest.h"

namespace {

const int PlayerStateType = 0;
const int ItemRecordType = 1;
const int QuestType = 2;
const int WorldStateType = 3;
const int ActorType = 4;
const int PlainEntityType = 6;
const int PlayerEntityType = 10;
const int CovenantType = 14;
const int ClientInputType = 15;

// The entity writer for snapshots, then the kind's own fields.
void recordEntity(Entity& entity, PackedData& data)
{
    entity.writeSnapshot(data, true, nullptr);
    entity.writeUpdateData(data, nullptr);
}

// The monster type every actor record is compared with; a pack without it
// leaves the default actor without a type.
void recordDefaultActor(PackedData& data)
{
    Actor actor;
    if (MonsterType* type = gGameRules ? gGameRules->findMonsterType("MonsterTalon1_1") : nullptr)
        actor.setMonsterType(type, 0, false);
    actor.setLight(Color(0.0f, 0.0f, 0.0f), 0.0f);
    recordEntity(actor, data);
}

Baselines::BaselineRecorder& registeredRecorder(int type)
{
    static Baselines::BaselineRecorder recorders[NetworkObjectTypeCount];
    return recorders[type];
}

Baselines::BaselineRecorder recorderFor(int type, const BaselinesLinks& links)
{
    if (const Baselines::BaselineRecorder& registered = registeredRecorder(type))
        return registered;
    switch (type) {
    case PlayerStateType:
        return [](PackedData& data) {
            Player player;
            player.writeState(data);
        };
    case ItemRecordType:
        return [](PackedData& data) {
            Item item;
            item.setDatabaseEntry(gDatabase ? gDatabase->findEntry("BaseItem") : nullptr);
            item.validate();
            item.writeRecord(data, false);
        };
    case QuestType:
        return [&links](PackedData& data) {
            Quest quest;
            quest.setUp(gDatabase ? gDatabase->findEntry("BaseQuest") : nullptr, 0, 0,
                        links.clock.getGameTime(), nullptr);
            quest.QuestBase::writePackedData(data, false);
        };
    case WorldStateType:
        return [&links](PackedData& data) { links.worldState.writeWorldState(nullptr, data); };
    case ActorType:
        return [](PackedData& data) { recordDefaultActor(data); };
    case PlainEntityType:
        return [](PackedData& data) {
            Entity entity;
            recordEntity(entity, data);
        };
    case PlayerEntityType:
        return [](PackedData& data) {
            Player player;
            recordEntity(player, data);
        };
    case CovenantType:
        return [](PackedData& data) {
            ActorCovenant covenant;
            CovenantPlanets::setCovenantDefinition(covenant, gGameRules ? gGameRules->getCovenantDefinition(0) : nullptr);
            covenant.writeState(data);
        };
    default:
        return nullptr;
    }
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

void Baselines::registerBaselineRecorder(int networkObjectType, BaselineRecorder recorder)
{
    if (networkObjectType >= 0 && networkObjectType < NetworkObjectTypeCount &&
        networkObjectType != ClientInputType)
        registeredRecorder(networkObjectType) = std::move(recorder);
}

void registerEntityBaseline(int networkObjectType, EntityBaselineWriter writer)
{
    if (writer)
        Baselines::registerBaselineRecorder(networkObjectType, writer);
}

void Baselines::createBaselines()
{
    // Registering a kind's class records its baseline writer.
    Chest::registerClass();
    Door::registerClass();
    Gate::registerClass();
    ItemGround::registerClass();
    Torch::registerClass();
    uint32_t streams[RandomGenerator::kNumStreams] = {};
    for (int stream = 0; gRandomGenerator && stream < RandomGenerator::kNumStreams; ++stream)
        streams[stream] = gRandomGenerator->getSeed(stream);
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
        BaselineRecorder recorder = recorderFor(type, links);
        baseline.beginDeltaWrite(nullptr, true);
        if (recorder)
            recorder(baseline);
        baseline.endDeltaWrite(true);
        // A type nobody records yet (or whose default object holds nothing
        // but defaults) still goes to clients as an empty record, so that
        // they read one record per type; both ends then keep no baseline of
        // it and its deltas are against nothing on both.
        if (!recorder || !holdsValues(baseline))
            PackedDataObject::releaseToPool(baseline.takeObject());
    }
    for (int stream = 0; gRandomGenerator && stream < RandomGenerator::kNumStreams; ++stream)
        gRandomGenerator->setSeed(stream, streams[stream]);
}

void Baselines::writeBaselines(PackedData& data) const
{
    data.bitMode = true;
    for (const PackedData& baseline : baselines)
        appendBits(baseline, data);
}

PackedDataObject* Baselines::getBaseline(int networkObjectType) const
{
    if (networkObjectType < 0 || networkObjectType >= NetworkObjectTypeCount)
        return nullptr;
    return baselines[networkObjectType].deltaObject;
}
