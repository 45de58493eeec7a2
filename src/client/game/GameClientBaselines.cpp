// The shared baselines of the join answer: one record per network object
// type, read in type order by a default object of the client's own class,
// and kept as the baseline every later delta of that type is read against.
// A type the server records no object for arrives as an empty record and
// keeps an empty baseline; the client input (type 15) has no record.
#include <initializer_list>
#include <memory>

#include "client/covenants/CovenantClient.h"
#include "client/game/GameClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/LogSystem.h"
#include "core/PackedDataHelpers.h"
#include "core/PackedDataObject.h"
#include "net/Protocol.h"
#include "net/ProtocolMessages.h"
#include "net/ProtocolReader.h"
#include "rules/GameRules.h"

namespace {

// The record's first bit says whether anything in it is marked; a server
// that records no object of the type sends only that bit.
bool holdsValues(const PackedData& data)
{
    PackedData peek(data);
    return peek.readBool() && !peek.hasFailed();
}

// The values an entity kind's own part holds when its object has no
// database entry, in the server writers' order. The server's default
// objects may lack their entries, and without one the mirror cannot tell
// its kind from the record itself: the network type names it.
enum class KindField { Bool, Int13, Int32, Float, Text, Place };

struct EntryLessKind {
    int networkType;
    std::initializer_list<KindField> fields;
};

using F = KindField;
const EntryLessKind entryLessKinds[] = {
    // Chest: open-able, name, then the lock as the viewer sees it.
    {5, {F::Bool, F::Text, F::Bool, F::Float, F::Float, F::Int32, F::Float}},
    // Gate: its destination.
    {7, {F::Place}},
    // Ground item without an item: the identified flag alone.
    {8, {F::Bool}},
    // Projectile: beam, source and tag, target and tag, aim point, height.
    {9, {F::Bool, F::Int13, F::Int32, F::Int13, F::Int32, F::Place, F::Float}},
    // Door: the lock as the viewer sees it.
    {11, {F::Bool, F::Float, F::Float, F::Int32, F::Float}},
};

const int actorType = 4;

// A default entity of one network type, read only to keep its record.
class BaselineEntity : public EntityClient {
  public:
    explicit BaselineEntity(int networkType) : networkType(networkType) {}

    bool readKindState(PackedData& data) override
    {
        if (getDatabaseEntry())
            return EntityClient::readKindState(data);
        // An actor without a monster type still writes its creature's and
        // its own fields.
        if (networkType == actorType)
            return readCreaturePart(data) && readActorPart(data);
        for (const EntryLessKind& kind : entryLessKinds) {
            if (kind.networkType != networkType)
                continue;
            for (KindField field : kind.fields)
                readField(data, field);
        }
        return !data.hasFailed();
    }

  private:
    static void readField(PackedData& data, KindField field)
    {
        switch (field) {
        case KindField::Bool:
            data.readBool();
            break;
        case KindField::Int13:
            data.readInt(13);
            break;
        case KindField::Int32:
            data.readInt(32);
            break;
        case KindField::Float:
            data.readFloat();
            break;
        case KindField::Text:
            data.readString();
            break;
        case KindField::Place:
            readPosition(data);
            break;
        }
    }

    int networkType;
};

} // namespace

bool GameClient::readBaselines(PackedData& data)
{
    for (PackedDataObject*& baseline : baselines) {
        PackedDataObject::releaseToPool(baseline);
        baseline = nullptr;
    }
    baselines.assign(static_cast<size_t>(NetworkObjectTypeCount), nullptr);
    data.bitMode = true;
    for (int type = 0; type < NetworkObjectTypeCount; ++type) {
        if (type == ProtocolClientInputObject) {
            // Empty, so that an input record against it carries every field.
            baselines[static_cast<size_t>(type)] = PackedDataObject::takeFromPool();
            continue;
        }
        const bool recorded = holdsValues(data);
        data.beginDeltaRead(nullptr, true);
        const bool read = !recorded || readBaselineRecord(data, type);
        data.endDeltaRead();
        PackedDataObject* record = data.takeObject();
        if (!read || data.hasFailed()) {
            PackedDataObject::releaseToPool(record);
            logWarning(formatString("GameClient: the baseline of type %d is not readable\n", type));
            data.markFailed();
            return false;
        }
        // An empty record is a type the server keeps no baseline of: its
        // deltas are against nothing here too.
        if (!recorded) {
            PackedDataObject::releaseToPool(record);
            record = nullptr;
        }
        baselines[static_cast<size_t>(type)] = record;
    }
    return true;
}

bool GameClient::readBaselineRecord(PackedData& data, int type)
{
    switch (type) {
    case ProtocolPlayerStateObject: {
        // A stand-in player: it never saves and never trips the stash guard.
        PlayerClient player;
        player.savingDisabled = true;
        return player.readPlayerState(data);
    }
    case ProtocolItemObject:
        return ItemClient().readRecord(data, false, GameRules::saveVersion, true);
    case ProtocolQuestObject:
        return QuestClient().readState(data);
    case ProtocolGameStateObject:
        return readGameState(data);
    case ProtocolCovenantObject: {
        CovenantClientRecord covenant;
        return CovenantClient::readRecord(data, covenant);
    }
    case ProtocolPlayerListObject: {
        MessageReader reader(data, MessageJoinResponse);
        PlayerList list;
        readPlayerList(reader, list);
        return reader.isGood();
    }
    default: {
        // Entity kinds: the common state, then the kind's own.
        BaselineEntity entity(type);
        readingAside = true;
        const bool good = entity.readState(data) && entity.readKindState(data);
        readingAside = false;
        return good;
    }
    }
}
