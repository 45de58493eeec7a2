/*
 * Lays out the four streaming messages and reads them back, each read function taking the fields
 * in the order its write function put them. A reader fills a local message, and a local
 * PendingBaselines where deltas are involved, and hands them over only after finish has accepted
 * the whole; a Stale frame yields just its two leading numbers. Once something fails, the isGood
 * checks skip the remaining parts and finish turns the failure into Refused. The caller supplies
 * the last frame it processed and must keep the pending records itself after Fresh. ServerData
 * alone can also travel in byte mode, for an in-process client.
 */
#include "net/ProtocolEnvelopes.h"

#include <bitset>
#include <utility>

#include "net/ProtocolBaselines.h"
#include "net/ProtocolReader.h"

namespace {

const int noIndex = -1;
// Stands where the next entity's index would be; slots are 0 to 3999, so -1 cannot be mistaken for
// one.
const int endOfEntities = -1;
// At most one record per entity slot.
const int maxEntityRecords = ProtocolMaxEntityIndex + 1;
// Least sizes of one deletion (bit-packed, byte mode).
const uint32_t deletionBitsPacked = 13;
const uint32_t deletionBitsBytes = 32;

// The two numbers in front of every frame message.
template <class T> bool readFrameNumbers(MessageReader& reader, T& value, int& frame)
{
    // The frame number comes in as its own reference because the messages name it differently,
    // clientFrame or serverFrame.
    value.acknowledgement = reader.readInt(32);
    frame = reader.readInt(32);
    // Checked here so that a message ending inside these two numbers is refused before its frame
    // number is compared with the last one.
    return reader.finish();
}

void writeDeletions(PackedData& data, const Array<int>& deleted)
{
    // A snapshot without deletions carries only this flag. Otherwise the count and each index take
    // 13 bits when bit-packed: three deletions need 13 + 39 = 52 bits after the flag.
    data.writeBool(!deleted.empty());
    if (deleted.empty())
        return;
    data.writeInt(static_cast<int>(deleted.size()), 13);
    for (int index : deleted)
        data.writeInt(index, 13);
}

void readDeletions(MessageReader& reader, Array<int>& out)
{
    out.clear();
    if (!reader.readBool())
        return;
    const int count = reader.readCount(13, ProtocolMaxEntityDeletions, deletionBitsPacked, deletionBitsBytes,
                                       "entity deletion count");
    // Stops at the first bad index, so out may be left partly filled; the caller uses it only
    // while the reader is still good.
    for (int i = 0; i < count && reader.isGood(); ++i)
        out.push_back(reader.readIntInRange(13, 0, ProtocolMaxEntityIndex, "deleted entity"));
}

// The records of entities a snapshot deletes are read against their kind's
// shared baseline: the server forgot what it kept of them when it deleted
// them, and the receiver forgets its own records once it keeps the message.
class AfterDeletions : public BaselineStore {
  public:
    AfterDeletions(BaselineStore& store, const Array<int>& deleted) : store(store)
    {
        // The range test comes first because the bitset's operator[] does not check its index.
        for (int index : deleted)
            if (index >= 0 && index <= ProtocolMaxEntityIndex)
                forgotten[static_cast<size_t>(index)] = true;
    }
    PackedDataObject* getBaseline(int type, int index) override
    {
        // If entity 12 is deleted and the same snapshot brings a new entity 12 of kind 6, the
        // lookup is for (6, -1) rather than (6, 12), which leads to the shared baseline of kind 6.
        const bool gone =
            index >= 0 && index <= ProtocolMaxEntityIndex && forgotten[static_cast<size_t>(index)];
        // No record is kept under index -1 for an entity kind.
        return store.getBaseline(type, gone ? noIndex : index);
    }
    void storeBaseline(PackedDataObject* object, int type, int index) override
    {
        // Only lookups are redirected; a record handed in here goes on under its real index.
        store.storeBaseline(object, type, index);
    }

  private:
    BaselineStore& store;
    std::bitset<ProtocolMaxEntityIndex + 1> forgotten;
};

// Reads index, kind and record in turn until the end marker. It has no result of its own: a
// failure stays in the reader, where the caller's finish finds it.
void readEntities(MessageReader& reader, SnapshotRecordReader& records, BaselineStore& baselines,
                  PendingBaselines& pending)
{
    PackedData& data = reader.data;
    for (int read = 0; reader.isGood(); ++read) {
        const int index = data.readInt(13);
        if (!reader.isGood() || index == endOfEntities)
            return;
        // Tested after the end marker, so 4000 records followed by the marker pass, while a 4001st
        // index refuses the message. Repeated indexes count too, which bounds the work one message
        // can cause.
        if (read == maxEntityRecords) {
            reader.refuse("more entity records than entities");
            return;
        }
        if (index < 0 || index > ProtocolMaxEntityIndex) {
            reader.refuse(formatString("entity index %d outside 0..%d", index, ProtocolMaxEntityIndex));
            return;
        }
        // Four bits can carry 0 to 15, so 0 to 3, 14 and 15 arrive intact and have to be turned
        // away by the range test.
        const int kind = static_cast<int>(data.readUnsigned(4));
        if (!reader.isGood())
            return;
        // A kind the client cannot parse: the rest of the snapshot is
        // unreadable.
        if (kind < ProtocolFirstEntityKind || kind > ProtocolLastEntityKind) {
            reader.refuse(formatString("entity kind %d outside %d..%d", kind, ProtocolFirstEntityKind,
                                       ProtocolLastEntityKind));
            return;
        }
        // The callback cannot leave the delta early, so its answer is noted here and the refusal
        // follows once the record has been closed.
        bool accepted = true;
        readObjectRecord(data, baselines, pending, kind, index,
                         [&] { accepted = records.readEntity(data, index, kind); });
        if (!accepted)
            reader.refuse(formatString("entity %d not readable", index));
    }
}

} // namespace

// ---- Client frames ----

void writeClientFrame(PackedData& data, const ClientFrameMessage& message, int serverAckedClientFrame,
                      BaselineStore& baselines)
{
    beginMessage(data, MessageClientFrame);
    // Both stamps belong to the delta record and so are set before it is begun.
    data.currentStamp = message.clientFrame;
    data.acknowledgedStamp = serverAckedClientFrame;
    data.writeInt(message.acknowledgement, 32);
    data.writeInt(message.clientFrame, 32);
    writeObjectRecord(data, baselines, ProtocolClientInputObject, noIndex,
                      [&] { writeClientInput(data, message.input); });
    // The command lines come after the input record here, but before the records in the two server
    // messages.
    writeCommandList(data, message.commands);
}

FrameRead readClientFrame(PackedData& data, int lastClientFrame, BaselineStore& baselines,
                          PendingBaselines& pending, ClientFrameMessage& out)
{
    // This message has no byte mode, so the stream is switched before the reader takes its first
    // field.
    data.bitMode = true;
    MessageReader reader(data, MessageClientFrame);
    ClientFrameMessage value;
    if (!readFrameNumbers(reader, value, value.clientFrame))
        return FrameRead::Refused;
    // With 120 as the last frame, 119 and 120 are stale and 121 is fresh. Repeated or late
    // messages thus still deliver their acknowledgement, but their commands and input are not read
    // again.
    if (value.clientFrame <= lastClientFrame) {
        out.acknowledgement = value.acknowledgement;
        out.clientFrame = value.clientFrame;
        return FrameRead::Stale;
    }
    // Local, so that every early return sends the records read so far back to the pool through its
    // destructor and leaves pending as it was.
    PendingBaselines read;
    readObjectRecord(data, baselines, read, ProtocolClientInputObject, noIndex,
                     [&] { readClientInput(reader, value.input); });
    if (reader.isGood())
        readCommandList(reader, value.commands);
    if (!reader.finish())
        return FrameRead::Refused;
    // Past finish nothing can fail any more, so the records and the message are handed over
    // together.
    read.moveTo(pending);
    out = std::move(value);
    return FrameRead::Fresh;
}

void writeOutOfGameClientData(PackedData& data, const OutOfGameClientMessage& message)
{
    beginMessage(data, MessageOutOfGameClientData);
    data.writeInt(message.acknowledgement, 32);
    data.writeInt(message.clientFrame, 32);
    writeCommandList(data, message.commands);
}

// Carries no delta records, and so needs neither a store nor pending records.
FrameRead readOutOfGameClientData(PackedData& data, int lastClientFrame, OutOfGameClientMessage& out)
{
    data.bitMode = true;
    MessageReader reader(data, MessageOutOfGameClientData);
    OutOfGameClientMessage value;
    if (!readFrameNumbers(reader, value, value.clientFrame))
        return FrameRead::Refused;
    if (value.clientFrame <= lastClientFrame) {
        out.acknowledgement = value.acknowledgement;
        out.clientFrame = value.clientFrame;
        return FrameRead::Stale;
    }
    readCommandList(reader, value.commands);
    if (!reader.finish())
        return FrameRead::Refused;
    out = std::move(value);
    return FrameRead::Fresh;
}

// ---- Server snapshots ----

void writeOutOfGameServerData(PackedData& data, const OutOfGameServerMessage& message,
                              BaselineStore& baselines)
{
    beginMessage(data, MessageOutOfGameServerData);
    data.writeInt(message.acknowledgement, 32);
    data.writeInt(message.serverFrame, 32);
    writeCommandList(data, message.commands);
    // Uses the same key, (16, -1), as the player list in ServerData, so with the same store each
    // message's list becomes the baseline for the other's.
    writeObjectRecord(data, baselines, ProtocolPlayerListObject, noIndex,
                      [&] { writePlayerList(data, message.playerList); });
}

FrameRead readOutOfGameServerData(PackedData& data, int lastServerFrame, BaselineStore& baselines,
                                  PendingBaselines& pending, OutOfGameServerMessage& out)
{
    data.bitMode = true;
    MessageReader reader(data, MessageOutOfGameServerData);
    OutOfGameServerMessage value;
    if (!readFrameNumbers(reader, value, value.serverFrame))
        return FrameRead::Refused;
    if (value.serverFrame <= lastServerFrame) {
        out.acknowledgement = value.acknowledgement;
        out.serverFrame = value.serverFrame;
        return FrameRead::Stale;
    }
    PendingBaselines read;
    readCommandList(reader, value.commands);
    // Skipped after a failure, so no delta is opened on a message that is already refused.
    if (reader.isGood())
        readObjectRecord(data, baselines, read, ProtocolPlayerListObject, noIndex,
                         [&] { readPlayerList(reader, value.playerList); });
    if (!reader.finish())
        return FrameRead::Refused;
    read.moveTo(pending);
    out = std::move(value);
    return FrameRead::Fresh;
}

void writeServerData(PackedData& data, const ServerDataMessage& message,
                     const Array<SnapshotEntity>& entities, bool local, int acknowledgedServerFrame,
                     SnapshotRecordWriter& records, BaselineStore& baselines)
{
    beginMessage(data, MessageServerData);
    data.currentStamp = message.serverFrame;
    data.acknowledgedStamp = acknowledgedServerFrame;
    // Comes after beginMessage, so the message id is written before the switch. The stream is
    // still in byte mode when this function returns.
    if (local)
        data.bitMode = false;
    data.writeInt(message.acknowledgement, 32);
    data.writeInt(message.serverFrame, 32);
    // Only names the frame. The caller must already have set baselines up to answer from that
    // frame's records, or the client would decode the deltas against different ones.
    data.writeInt(message.baselineFrame, 32);
    writeCommandList(data, message.commands);
    writeObjectRecord(data, baselines, ProtocolPlayerListObject, noIndex,
                      [&] { writePlayerList(data, message.playerList); });
    writeObjectRecord(data, baselines, ProtocolGameStateObject, noIndex,
                      [&] { records.writeGameState(data); });
    // Must precede the entities: the reader needs the full list to choose the baselines of the
    // records that follow.
    writeDeletions(data, message.deletedEntities);
    for (const SnapshotEntity& entity : entities)
        writeEntityRecord(data, baselines, entity.index, entity.kind,
                          [&] { records.writeEntity(data, entity.index, entity.kind); });
    data.writeInt(endOfEntities, 13);
    // Nothing in the stream says whether a covenant follows. The reader asks its own hasCovenant
    // at this same point, and unless both ends answer alike, everything after it is misread.
    if (records.hasCovenant())
        records.writeCovenant(data);
    writeObjectRecord(data, baselines, ProtocolPlayerStateObject, noIndex,
                      [&] { records.writePlayerState(data); });
    writeSoundList(data, message.sounds);
}

FrameRead readServerData(PackedData& data, bool local, int lastServerFrame, SnapshotRecordReader& records,
                         BaselineStore& baselines, PendingBaselines& pending, ServerDataMessage& out)
{
    // local must have the value the writer used, since the stream does not announce its mode.
    data.bitMode = !local;
    MessageReader reader(data, MessageServerData);
    ServerDataMessage value;
    if (!readFrameNumbers(reader, value, value.serverFrame))
        return FrameRead::Refused;
    if (value.serverFrame <= lastServerFrame) {
        out.acknowledgement = value.acknowledgement;
        out.serverFrame = value.serverFrame;
        return FrameRead::Stale;
    }
    PendingBaselines read;
    // Read ahead of the first delta because the store has to be switched to that frame's records
    // before a baseline is looked up.
    value.baselineFrame = reader.readInt(32);
    // Byte mode carries no deltas.
    if (reader.isGood() && !local && !baselines.readAgainstFrame(value.baselineFrame))
        reader.refuse("its baseline frame is no longer kept");
    if (reader.isGood())
        readCommandList(reader, value.commands);
    if (reader.isGood())
        readObjectRecord(data, baselines, read, ProtocolPlayerListObject, noIndex,
                         [&] { readPlayerList(reader, value.playerList); });
    if (reader.isGood()) {
        bool accepted = true;
        readObjectRecord(data, baselines, read, ProtocolGameStateObject, noIndex,
                         [&] { accepted = records.readGameState(data); });
        if (!accepted)
            reader.refuse("game state not readable");
    }
    if (reader.isGood())
        readDeletions(reader, value.deletedEntities);
    if (reader.isGood()) {
        // Built only now because it copies the deletion list into its bitset at construction. The
        // readAgainstFrame call above went to the real store, so this wrapper does not need to
        // forward it.
        AfterDeletions entityBaselines(baselines, value.deletedEntities);
        readEntities(reader, records, entityBaselines, read);
    }
    // Asked after the game state and the entities have been read, so the answer may rest on what
    // this snapshot brought.
    if (reader.isGood() && records.hasCovenant() && !records.readCovenant(data))
        reader.refuse("covenant not readable");
    if (reader.isGood()) {
        bool accepted = true;
        readObjectRecord(data, baselines, read, ProtocolPlayerStateObject, noIndex,
                         [&] { accepted = records.readPlayerState(data); });
        if (!accepted)
            reader.refuse("player state not readable");
    }
    if (reader.isGood())
        readSoundList(reader, value.sounds);
    if (!reader.finish()) {
        // The earlier returns do not need this: up to there, records has not been asked to read
        // anything.
        records.discard();
        return FrameRead::Refused;
    }
    // The baselines go to pending, while what records put aside is left for the caller to apply on
    // Fresh.
    read.moveTo(pending);
    out = std::move(value);
    return FrameRead::Fresh;
}
