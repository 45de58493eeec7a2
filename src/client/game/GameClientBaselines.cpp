// The shared baselines of the join answer: one record per network object
// type, read in type order by a default object of the client's own class,
// and kept as the baseline every later delta of that type is read against.
// A type the server records no object for arrives as an empty record and
// keeps an empty baseline; the client input (type 15) has no record.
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
        return EntityClient::checkRecord(data, type);
    }
    }
}
