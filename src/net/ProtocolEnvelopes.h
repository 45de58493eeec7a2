#pragma once
// The streaming messages of a running game: the client's frame (ClientFrame,
// and OutOfGameClientData outside a game) and the server's snapshot
// (ServerData, and OutOfGameServerData outside a game).
//
// Each starts with the sender's acknowledgement of the peer's frames and its
// own frame number. A receiver takes the acknowledgement even from a frame it
// has already processed, so the readers stop after those two numbers when
// the frame is not new (FrameRead::Stale) and read the rest otherwise.
//
// The records of other subsystems inside a snapshot (game state, entities,
// the player's covenant, player state) are written and read through
// SnapshotRecordWriter and SnapshotRecordReader; this file fixes only where
// they stand and how they are framed. Delta records are written against the
// BaselineStore of the peer and kept there; read records go to
// PendingBaselines and are kept only when the whole message was accepted.
#include "core/Containers.h"
#include "core/PackedData.h"
#include "net/ProtocolMessages.h"

class BaselineStore;
class PendingBaselines;

enum class FrameRead {
    // Broke a limit or ended early: dropped with one log line, out unchanged.
    Refused,
    // Not above the last frame processed: only the acknowledgement and the
    // frame number were read into out.
    Stale,
    // Read whole into out.
    Fresh,
};

struct ClientFrameMessage {
    // Highest server frame received.
    int acknowledgement = -1;
    int clientFrame = 0;
    ClientInput input;
    Array<SavedCommand> commands;
};
// Always bit-packed; serverAckedClientFrame is the last client frame the
// server reported received (the delta record's stamps). The input record is
// kept in baselines as (15, -1).
void writeClientFrame(PackedData& data, const ClientFrameMessage& message, int serverAckedClientFrame,
                      BaselineStore& baselines);
FrameRead readClientFrame(PackedData& data, int lastClientFrame, BaselineStore& baselines,
                          PendingBaselines& pending, ClientFrameMessage& out);

// OutOfGameClientData: the frame numbers and the command lines.
struct OutOfGameClientMessage {
    int acknowledgement = -1;
    int clientFrame = 0;
    Array<SavedCommand> commands;
};
void writeOutOfGameClientData(PackedData& data, const OutOfGameClientMessage& message);
FrameRead readOutOfGameClientData(PackedData& data, int lastClientFrame, OutOfGameClientMessage& out);

// OutOfGameServerData: the frame numbers, the command lines and the player
// list as object(16, -1).
struct OutOfGameServerMessage {
    // Highest client frame received.
    int acknowledgement = -1;
    int serverFrame = 0;
    Array<SavedCommand> commands;
    PlayerList playerList;
};
void writeOutOfGameServerData(PackedData& data, const OutOfGameServerMessage& message,
                              BaselineStore& baselines);
FrameRead readOutOfGameServerData(PackedData& data, int lastServerFrame, BaselineStore& baselines,
                                  PendingBaselines& pending, OutOfGameServerMessage& out);

// The plain parts of a snapshot.
struct ServerDataMessage {
    // Highest client frame received from this client.
    int acknowledgement = -1;
    int serverFrame = 0;
    // The frame whose records the deltas are written against; -1: the
    // shared baselines.
    int baselineFrame = -1;
    Array<SavedCommand> commands;
    PlayerList playerList;
    // Entities the client must forget (0 to 3999).
    Array<int> deletedEntities;
    Array<SnapshotSound> sounds;
};

// An entity to write into a snapshot: its index and its kind (4 to 13).
struct SnapshotEntity {
    int index = 0;
    int kind = 0;
};

// The server's side of the records a snapshot carries. Each write goes
// inside its frame: a delta record in bit-packed mode, plain values in byte
// mode.
class SnapshotRecordWriter {
  public:
    virtual ~SnapshotRecordWriter() = default;
    // Inside object(3, -1).
    virtual void writeGameState(PackedData& data) = 0;
    // Inside object(kind, index): the common state, then the kind's.
    virtual void writeEntity(PackedData& data, int index, int kind) = 0;
    // The covenant's own record stands in the snapshot only when the
    // client's player has a covenant.
    virtual bool hasCovenant() = 0;
    virtual void writeCovenant(PackedData& data) = 0;
    // Inside object(0, -1).
    virtual void writePlayerState(PackedData& data) = 0;
};

// The client's side. Each read keeps what it reads aside and answers false
// to refuse the snapshot. The connection applies what was kept once
// readServerData answers Fresh; on a refusal readServerData calls discard.
class SnapshotRecordReader {
  public:
    virtual ~SnapshotRecordReader() = default;
    virtual bool readGameState(PackedData& data) = 0;
    virtual bool readEntity(PackedData& data, int index, int kind) = 0;
    virtual bool hasCovenant() = 0;
    virtual bool readCovenant(PackedData& data) = 0;
    virtual bool readPlayerState(PackedData& data) = 0;
    virtual void discard() = 0;
};

// local: the client is reached in-process; everything after the id is then
// in byte mode, every entity's record in full. In bit-packed mode an entity
// whose record did not change costs nothing. acknowledgedServerFrame is the
// client's last acknowledgement (the delta records' stamps).
void writeServerData(PackedData& data, const ServerDataMessage& message,
                     const Array<SnapshotEntity>& entities, bool local, int acknowledgedServerFrame,
                     SnapshotRecordWriter& records, BaselineStore& baselines);
// local: the message came through the in-process queue.
FrameRead readServerData(PackedData& data, bool local, int lastServerFrame, SnapshotRecordReader& records,
                         BaselineStore& baselines, PendingBaselines& pending, ServerDataMessage& out);
