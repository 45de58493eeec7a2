#pragma once
// The fixed payloads of the game protocol's messages and the blocks several
// of them share (world settings, command lines, player list, client input,
// sounds). The two streaming envelopes, ClientFrame and ServerData, are in
// ProtocolEnvelopes.h.
//
// A writer starts a fresh bit-packed stream with the message's id and writes
// its payload; the message is then handed to the send step
// (ProtocolSend.h). A reader takes a received message whose id was read
// with readMessageId and unscrambled, reads the whole payload into its out
// value, and answers false, with one log line, when the message breaks a
// limit of Protocol.h or ends early; the caller then applies nothing.
//
// Records that belong to other subsystems (the baselines of JoinResponse,
// the covenant and character of Connect) go through the small interfaces
// here; their owners fill them. A record reader keeps what it reads aside
// until the whole message has been accepted.
#include <cstdint>
#include <functional>

#include "core/Containers.h"
#include "core/PackedData.h"
#include "core/Position.h"
#include "core/String.h"
#include "net/Protocol.h"

class BaselineStore;
class MessageReader;
class PendingBaselines;

// Empties data and writes the id of a new bit-packed message.
void beginMessage(PackedData& data, int id);

// ---- Shared blocks ----

// The settings from which a client generates the server's galaxy.
struct WorldSettings {
    int worldSizePreset = 0;
    uint32_t seed = 0;
    uint32_t secondSeed = 0;
    String worldName;
    int monsterLevelOffset = 0;
    // Only in ConnectResponse and NewWorld.
    uint32_t secretSeed = 0;
    int difficulty = 0;
    // The server always writes 0.
    int worldVariant = 0;
};
void writeWorldSettings(PackedData& data, const WorldSettings& settings, bool withSecretSeed);
void readWorldSettings(MessageReader& reader, WorldSettings& out, bool withSecretSeed);

// One console command line with the sender's frame number in which it was
// queued; the sender repeats it until the peer acknowledges that frame.
struct SavedCommand {
    String command;
    int frame = 0;
};
// A line longer than ProtocolMaxCommandLength is left out with a log line:
// the peer would refuse the message, and with it every later one that
// repeats the line.
void writeCommandList(PackedData& data, const Array<SavedCommand>& commands);
void readCommandList(MessageReader& reader, Array<SavedCommand>& out);

// One client slot of the player list (network object type 16).
struct PlayerListSlot {
    // -1 for an empty slot or a client without a player yet.
    int entityIndex = -1;
    String name;
    // Invalid (level -1) for the receiving client's own player.
    Position position;
    int health = 0;
    int maxHealth = 0;
    int level = 0;
    int treeA = 0;
    int treeB = 0;
};
struct PlayerList {
    String worldName;
    Array<PlayerListSlot> slots;
};
// The fields inside object(16, -1).
void writePlayerList(PackedData& data, const PlayerList& list);
void readPlayerList(MessageReader& reader, PlayerList& out);

// The client's input record (network object type 15).
struct ClientInput {
    Position position;
    Position previousPosition;
    float velocity = 0.0f;
    // Degrees.
    float direction = 0.0f;
    int actionType = 0;
    // An entity index, a covenant index for action type 31; -1 for none.
    int targetIndex = -1;
    bool movedThisFrame = false;
    bool compareItemPrice = false;
};
// The fields inside object(15, -1).
void writeClientInput(PackedData& data, const ClientInput& input);
void readClientInput(MessageReader& reader, ClientInput& out);

// One sound of a snapshot's sound list.
struct SnapshotSound {
    // Shared handle number, announced by an "hnd" line.
    int handle = 0;
    int ownerIndex = -1;
    Position position;
    // 0 or less: the sound's own volume.
    float volume = 0.0f;
};
void writeSoundList(PackedData& data, const Array<SnapshotSound>& sounds);
void readSoundList(MessageReader& reader, Array<SnapshotSound>& out);

// ---- Fixed payloads ----

struct FindServerMessage {
    int queryWord = FindServerQueryWord;
};
void writeFindServer(PackedData& data, const FindServerMessage& message);
bool readFindServer(PackedData& data, FindServerMessage& out);

struct FindServerResponseMessage {
    String serverName;
    int numClients = 0;
    int maxPlayers = 1;
    bool passwordRequired = false;
    // The monster level of level 0 of the running world, -1 without a game.
    int worldLevel = -1;
};
void writeFindServerResponse(PackedData& data, const FindServerResponseMessage& message);
bool readFindServerResponse(PackedData& data, FindServerResponseMessage& out);

struct JoinMessage {
    int protocolWord = ProtocolWord;
    String playerName;
    // Bytes per second the client can take.
    int dataRate = 0;
    bool lowBandwidth = false;
    String password;
};
void writeJoin(PackedData& data, const JoinMessage& message);
bool readJoin(PackedData& data, JoinMessage& out);

struct JoinResponseMessage {
    int result = JoinAccepted;
    uint32_t clientId = 0;
};
// With result 0: the client id, then writeBaselines appends the baselines of
// the network object types 0 to 16.
void writeJoinResponse(PackedData& data, const JoinResponseMessage& message,
                       const std::function<void(PackedData&)>& writeBaselines);
// With result 0 readBaselines reads them (false refuses the message). Any
// result code is passed on; the client ignores codes it does not know.
bool readJoinResponse(PackedData& data, JoinResponseMessage& out,
                      const std::function<bool(PackedData&)>& readBaselines);

// ReadyToConnect, Disconnect, Alive, LeaveGame and ReadyToPlay: the client
// id alone.
bool isControlMessage(int id);
void writeControlMessage(PackedData& data, int id, uint32_t clientId);
bool readControlMessage(PackedData& data, int id, uint32_t& clientId);

// ReadyToConnectResponse (without the secret-level seed) and NewWorld (with
// it).
void writeReadyToConnectResponse(PackedData& data, const WorldSettings& settings);
bool readReadyToConnectResponse(PackedData& data, WorldSettings& out);
void writeNewWorld(PackedData& data, const WorldSettings& settings);
bool readNewWorld(PackedData& data, WorldSettings& out);

// Connect: the player's covenant record, then the character record. The
// covenant record is absent when the client has no covenant and when the
// rules make players share one; both ends decide that from their own state.
class ConnectRecordWriter {
  public:
    virtual ~ConnectRecordWriter() = default;
    virtual void writeCovenant(PackedData& data) = 0;
    virtual void writeCharacter(PackedData& data) = 0;
};
class ConnectRecordReader {
  public:
    virtual ~ConnectRecordReader() = default;
    // False refuses the message.
    virtual bool readCovenant(PackedData& data) = 0;
    virtual bool readCharacter(PackedData& data) = 0;
};
void writeConnect(PackedData& data, ConnectRecordWriter& records);
bool readConnect(PackedData& data, ConnectRecordReader& records);

struct ConnectResponseMessage {
    int serverFrame = 0;
    // The player's level.
    int levelIndex = 0;
    WorldSettings world;
    Array<SavedCommand> commands;
};
void writeConnectResponse(PackedData& data, const ConnectResponseMessage& message);
bool readConnectResponse(PackedData& data, ConnectResponseMessage& out);

// JoinInvite: the id alone.
void writeJoinInvite(PackedData& data);

// AssistedJoin: the master server's encrypted block, handed on whole to the
// master-server client.
void writeAssistedJoin(PackedData& data, const Array<char>& body);
bool readAssistedJoin(PackedData& data, Array<char>& body);

// NotLoggedIntoMasterServer: the login id the master server does not know.
void writeNotLoggedIntoMasterServer(PackedData& data, int loginId);
bool readNotLoggedIntoMasterServer(PackedData& data, int& loginId);
