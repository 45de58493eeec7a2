/*
 * Writes the fixed messages and shared blocks as bits and reads them back. A payload writer calls
 * beginMessage and then writes its fields; its reader goes through readPayload, which runs the
 * field reads on a fresh value and hands that over only if MessageReader::finish() agrees. Nothing
 * here marks which field comes next, so a write function and its read function must keep the same
 * order, widths and conditions. The shared block functions neither start a message nor call
 * finish(), so larger messages can be put together from them.
 */
#include "net/ProtocolMessages.h"

#include <utility>

#include "core/LogSystem.h"
#include "core/PackedDataHelpers.h"
#include "net/ProtocolReader.h"

namespace {

// Least sizes of one list element, for the count checks (bit-packed, byte
// mode): a short int(32) is 17 bits, an empty string 8, a Position 51.
const uint32_t commandBitsPacked = 17 + 8;
const uint32_t commandBitsBytes = 32 + 8;
// The terms follow PlayerListSlot: entityIndex, name, position, then health, maxHealth, level,
// treeA and treeB, 161 bits in all. A field added to the slot should be added here and in the byte
// mode sum; a sum above the true least size would make checkCount refuse good messages.
const uint32_t slotBitsPacked = 17 + 8 + 51 + 5 * 17;
const uint32_t slotBitsBytes = 32 + 8 + 96 + 5 * 32;
// Handle, ownerIndex, position and volume: 102 bits packed, 192 in byte mode.
const uint32_t soundBitsPacked = 17 + 17 + 51 + 17;
const uint32_t soundBitsBytes = 32 + 32 + 96 + 32;

// The reader of a payload that stands alone after the id: out changes only
// when the whole payload was accepted.
template <class T, class ReadFields> bool readPayload(PackedData& data, int id, T& out, ReadFields read)
{
    MessageReader reader(data, id);
    // Fields that the read function skips keep the defaults of T, such as clientId 0 in a
    // JoinResponse whose result is not JoinAccepted.
    T value{};
    read(reader, value);
    // A bad field does not stop the read function by itself; later fields may still be read into
    // value, and this test then throws all of it away.
    if (!reader.finish())
        return false;
    out = std::move(value);
    return true;
}

} // namespace

// Clearing comes first so that a reused stream keeps no bits of an earlier message. The mode is
// set before the id because readMessageId reads the id bit-packed, with the same ProtocolIdBits.
void beginMessage(PackedData& data, int id)
{
    data.clear();
    data.bitMode = true;
    data.writeUnsigned(static_cast<unsigned>(id), ProtocolIdBits);
}

// ---- Shared blocks ----

void writeWorldSettings(PackedData& data, const WorldSettings& settings, bool withSecretSeed)
{
    data.writeInt(settings.worldSizePreset, 32);
    data.writeUnsigned(settings.seed, 32);
    data.writeUnsigned(settings.secondSeed, 32);
    data.writeString(settings.worldName);
    data.writeInt(settings.monsterLevelOffset, 32);
    // The stream does not say whether the seed is there; both ends must pass the same flag for the
    // same message id. If they differed, the reader would take the seed for the difficulty or the
    // other way round.
    if (withSecretSeed)
        data.writeUnsigned(settings.secretSeed, 32);
    data.writeInt(settings.difficulty, 32);
    data.writeInt(settings.worldVariant, 32);
}

void readWorldSettings(MessageReader& reader, WorldSettings& out, bool withSecretSeed)
{
    out.worldSizePreset = reader.readInt(32);
    out.seed = reader.readUnsigned(32);
    out.secondSeed = reader.readUnsigned(32);
    out.worldName = reader.readString(ProtocolMaxNameLength, "world name");
    out.monsterLevelOffset = reader.readInt(32);
    // Set to 0 when the message has no seed, so that a reused out value does not keep an old one.
    out.secretSeed = withSecretSeed ? reader.readUnsigned(32) : 0u;
    out.difficulty = reader.readIntInRange(32, 0, ProtocolMaxDifficulty, "difficulty");
    out.worldVariant = reader.readInt(32);
}

// The count stands before the lines, so the list is walked twice: once to count and log, once to
// write. Both walks must apply the same length test, or the count would not match the lines behind
// it. Of three lines with one too long, the stream gets true, the count 2 and two lines.
void writeCommandList(PackedData& data, const Array<SavedCommand>& commands)
{
    int count = 0;
    for (const SavedCommand& line : commands) {
        if (static_cast<int>(line.command.size()) <= ProtocolMaxCommandLength)
            ++count;
        else
            logDeveloper(formatString("Command line of %d characters not sent\n",
                                      static_cast<int>(line.command.size())));
    }
    // A lone false is the whole block when nothing is left to send, also when every line was too
    // long.
    data.writeBool(count > 0);
    if (count == 0)
        return;
    data.writeInt(count, 32);
    for (const SavedCommand& line : commands) {
        if (static_cast<int>(line.command.size()) > ProtocolMaxCommandLength)
            continue;
        data.writeInt(line.frame, 32);
        data.writeString(line.command);
    }
}

void readCommandList(MessageReader& reader, Array<SavedCommand>& out)
{
    out.clear();
    if (!reader.readBool())
        return;
    const int count = reader.readCount(32, ProtocolMaxCommandLines, commandBitsPacked, commandBitsBytes,
                                       "command line count");
    // A refused count is 0 and skips the loop. The isGood() test ends it at the first bad line;
    // that line is still added, which does no harm as long as the caller drops the whole list when
    // finish() answers false.
    for (int i = 0; i < count && reader.isGood(); ++i) {
        SavedCommand line;
        line.frame = reader.readInt(32);
        line.command = reader.readString(ProtocolMaxCommandLength, "command line");
        out.push_back(line);
    }
}

void writePlayerList(PackedData& data, const PlayerList& list)
{
    data.writeString(list.worldName);
    // The slot count travels as the id of an object, so the reader gets it from readObjectStart
    // and not from readCount. Empty slots are written too, so a slot keeps its place in the array
    // at the receiver.
    data.writeObjectStart(static_cast<int>(list.slots.size()));
    for (const PlayerListSlot& slot : list.slots) {
        data.writeInt(slot.entityIndex, 32);
        data.writeString(slot.name);
        writePosition(data, slot.position, true, true);
        data.writeInt(slot.health, 32);
        data.writeInt(slot.maxHealth, 32);
        data.writeInt(slot.level, 32);
        data.writeInt(slot.treeA, 32);
        data.writeInt(slot.treeB, 32);
    }
    data.writeObjectEnd();
}

void readPlayerList(MessageReader& reader, PlayerList& out)
{
    out.worldName = reader.readString(ProtocolMaxNameLength, "world name");
    // Outside delta mode, four bit-packed slots need at least 4 * 161 = 644 bits; with fewer left
    // the message is refused before a slot is read.
    const int count = reader.checkCount(reader.data.readObjectStart(), ProtocolMaxPlayerSlots, slotBitsPacked,
                                        slotBitsBytes, "player slot count");
    out.slots.clear();
    for (int i = 0; i < count && reader.isGood(); ++i) {
        PlayerListSlot slot;
        slot.entityIndex = reader.readIntInRange(32, -1, ProtocolMaxEntityIndex, "player entity index");
        slot.name = reader.readString(ProtocolMaxNameLength, "player name");
        slot.position = reader.readPosition("player position");
        slot.health = reader.readInt(32);
        slot.maxHealth = reader.readInt(32);
        slot.level = reader.readInt(32);
        slot.treeA = reader.readInt(32);
        slot.treeB = reader.readInt(32);
        out.slots.push_back(slot);
    }
    reader.data.readObjectEnd();
}

void writeClientInput(PackedData& data, const ClientInput& input)
{
    writePosition(data, input.position, true, true);
    writePosition(data, input.previousPosition, true, true);
    data.writeFloat(input.velocity);
    data.writeFloat(input.direction);
    data.writeInt(input.actionType, 32);
    // The 13 bits must match the width in readClientInput and have to hold -1 as well as the
    // indices up to ProtocolMaxEntityIndex.
    data.writeInt(input.targetIndex, 13);
    data.writeBool(input.movedThisFrame);
    data.writeBool(input.compareItemPrice);
}

void readClientInput(MessageReader& reader, ClientInput& out)
{
    out.position = reader.readPosition("position");
    out.previousPosition = reader.readPosition("previous position");
    // A NaN or an infinity would spread through whatever is calculated from it, so both floats
    // must be finite.
    out.velocity = reader.readFiniteFloat("velocity");
    out.direction = reader.readFiniteFloat("direction");
    out.actionType = reader.readInt(32);
    out.targetIndex = reader.readIntInRange(13, -1, ProtocolMaxEntityIndex, "target index");
    out.movedThisFrame = reader.readBool();
    out.compareItemPrice = reader.readBool();
}

void writeSoundList(PackedData& data, const Array<SnapshotSound>& sounds)
{
    data.writeBool(!sounds.empty());
    if (sounds.empty())
        return;
    data.writeInt(static_cast<int>(sounds.size()), 32);
    for (const SnapshotSound& sound : sounds) {
        data.writeInt(sound.handle, 32);
        data.writeInt(sound.ownerIndex, 32);
        writePosition(data, sound.position, true, true);
        data.writeFloat(sound.volume);
    }
}

void readSoundList(MessageReader& reader, Array<SnapshotSound>& out)
{
    out.clear();
    if (!reader.readBool())
        return;
    const int count = reader.readCount(32, ProtocolMaxSounds, soundBitsPacked, soundBitsBytes, "sound count");
    for (int i = 0; i < count && reader.isGood(); ++i) {
        SnapshotSound sound;
        // A handle starts at 0 and has no value for none, while ownerIndex may be -1, its default.
        sound.handle = reader.readIntInRange(32, 0, ProtocolMaxHandleIndex, "sound handle");
        sound.ownerIndex = reader.readIntInRange(32, -1, ProtocolMaxEntityIndex, "sound owner");
        sound.position = reader.readPosition("sound position");
        sound.volume = reader.readFiniteFloat("sound volume");
        out.push_back(sound);
    }
}

// ---- Fixed payloads ----

void writeFindServer(PackedData& data, const FindServerMessage& message)
{
    beginMessage(data, MessageFindServer);
    data.writeInt(message.queryWord, 32);
}

bool readFindServer(PackedData& data, FindServerMessage& out)
{
    return readPayload(data, MessageFindServer, out, [](MessageReader& reader, FindServerMessage& value) {
        value.queryWord = reader.readInt(32);
    });
}

void writeFindServerResponse(PackedData& data, const FindServerResponseMessage& message)
{
    beginMessage(data, MessageFindServerResponse);
    data.writeString(message.serverName);
    data.writeInt(message.numClients, 32);
    data.writeInt(message.maxPlayers, 32);
    data.writeBool(message.passwordRequired);
    data.writeInt(message.worldLevel, 32);
}

bool readFindServerResponse(PackedData& data, FindServerResponseMessage& out)
{
    return readPayload(data, MessageFindServerResponse, out,
                       [](MessageReader& reader, FindServerResponseMessage& value) {
                           value.serverName = reader.readString(ProtocolMaxNameLength, "server name");
                           value.numClients = reader.readInt(32);
                           value.maxPlayers = reader.readInt(32);
                           value.passwordRequired = reader.readBool();
                           value.worldLevel = reader.readInt(32);
                       });
}

void writeJoin(PackedData& data, const JoinMessage& message)
{
    beginMessage(data, MessageJoin);
    data.writeInt(message.protocolWord, 32);
    data.writeString(message.playerName);
    data.writeInt(message.dataRate, 32);
    data.writeBool(message.lowBandwidth);
    data.writeString(message.password);
}

// A protocolWord other than the default does not refuse the message here; the caller gets it as
// sent. Name and password share the limit ProtocolMaxNameLength.
bool readJoin(PackedData& data, JoinMessage& out)
{
    return readPayload(data, MessageJoin, out, [](MessageReader& reader, JoinMessage& value) {
        value.protocolWord = reader.readInt(32);
        value.playerName = reader.readString(ProtocolMaxNameLength, "player name");
        value.dataRate = reader.readInt(32);
        value.lowBandwidth = reader.readBool();
        value.password = reader.readString(ProtocolMaxNameLength, "password");
    });
}

void writeJoinResponse(PackedData& data, const JoinResponseMessage& message,
                       const std::function<void(PackedData&)>& writeBaselines)
{
    beginMessage(data, MessageJoinResponse);
    data.writeInt(message.result, 32);
    // With another result the message ends right after the code. readJoinResponse stops on the
    // same condition, so the two must change together.
    if (message.result != JoinAccepted)
        return;
    data.writeUnsigned(message.clientId, 32);
    if (writeBaselines)
        writeBaselines(data);
}

bool readJoinResponse(PackedData& data, JoinResponseMessage& out,
                      const std::function<bool(PackedData&)>& readBaselines)
{
    return readPayload(data, MessageJoinResponse, out,
                       [&](MessageReader& reader, JoinResponseMessage& value) {
                           value.result = reader.readInt(32);
                           if (value.result != JoinAccepted || !reader.isGood())
                               return;
                           value.clientId = reader.readUnsigned(32);
                           // data is the stream the reader wraps, so readBaselines goes on right
                           // behind clientId. It runs before finish(), and the message can still
                           // be refused after it answered true, when it has read past the end.
                           // What it read must therefore wait until readJoinResponse answers true.
                           if (reader.isGood() && readBaselines && !readBaselines(data))
                               reader.refuse("baselines not readable");
                       });
}

// A new message that carries only the client id must be added here: writeControlMessage does not
// ask this function, but readControlMessage refuses an id it does not accept.
bool isControlMessage(int id)
{
    return id == MessageReadyToConnect || id == MessageDisconnect || id == MessageAlive ||
           id == MessageLeaveGame || id == MessageReadyToPlay;
}

void writeControlMessage(PackedData& data, int id, uint32_t clientId)
{
    beginMessage(data, id);
    data.writeUnsigned(clientId, 32);
}

bool readControlMessage(PackedData& data, int id, uint32_t& clientId)
{
    return readPayload(data, id, clientId, [id](MessageReader& reader, uint32_t& value) {
        // The read below still runs after this refusal, but finish() then answers false and
        // clientId stays as it was.
        if (!isControlMessage(id))
            reader.refuse("not a control message");
        value = reader.readUnsigned(32);
    });
}

void writeReadyToConnectResponse(PackedData& data, const WorldSettings& settings)
{
    beginMessage(data, MessageReadyToConnectResponse);
    writeWorldSettings(data, settings, false);
}

bool readReadyToConnectResponse(PackedData& data, WorldSettings& out)
{
    return readPayload(
        data, MessageReadyToConnectResponse, out,
        [](MessageReader& reader, WorldSettings& value) { readWorldSettings(reader, value, false); });
}

void writeNewWorld(PackedData& data, const WorldSettings& settings)
{
    beginMessage(data, MessageNewWorld);
    writeWorldSettings(data, settings, true);
}

bool readNewWorld(PackedData& data, WorldSettings& out)
{
    return readPayload(data, MessageNewWorld, out, [](MessageReader& reader, WorldSettings& value) {
        readWorldSettings(reader, value, true);
    });
}

void writeConnect(PackedData& data, ConnectRecordWriter& records)
{
    beginMessage(data, MessageConnect);
    records.writeCovenant(data);
    records.writeCharacter(data);
}

bool readConnect(PackedData& data, ConnectRecordReader& records)
{
    // readPayload needs an out value, but here the records object takes what is read, so this one
    // only fills the place.
    bool unused = false;
    return readPayload(data, MessageConnect, unused, [&](MessageReader& reader, bool&) {
        // The covenant comes first because writeConnect writes it first. The isGood() test before
        // the character catches a covenant reader that answered true although the stream had
        // ended.
        if (!records.readCovenant(data))
            reader.refuse("covenant record not readable");
        else if (reader.isGood() && !records.readCharacter(data))
            reader.refuse("character record not readable");
    });
}

void writeConnectResponse(PackedData& data, const ConnectResponseMessage& message)
{
    beginMessage(data, MessageConnectResponse);
    data.writeInt(message.serverFrame, 32);
    data.writeInt(message.levelIndex, 32);
    writeWorldSettings(data, message.world, true);
    writeCommandList(data, message.commands);
}

bool readConnectResponse(PackedData& data, ConnectResponseMessage& out)
{
    return readPayload(data, MessageConnectResponse, out,
                       [](MessageReader& reader, ConnectResponseMessage& value) {
                           value.serverFrame = reader.readInt(32);
                           // The upper bound is the largest int, so only the lower one has an
                           // effect: -1 passes, -2 refuses the message.
                           value.levelIndex = reader.readIntInRange(32, -1, 0x7FFFFFFF, "level index");
                           readWorldSettings(reader, value.world, true);
                           readCommandList(reader, value.commands);
                       });
}

// Nothing follows the id, so readMessageId alone reads the whole message.
void writeJoinInvite(PackedData& data)
{
    beginMessage(data, MessageJoinInvite);
}

// The body has no length in front and runs to the end of the message, so nothing may be written
// behind it.
void writeAssistedJoin(PackedData& data, const Array<char>& body)
{
    beginMessage(data, MessageAssistedJoin);
    for (char byte : body)
        data.writeByte(byte);
}

bool readAssistedJoin(PackedData& data, Array<char>& body)
{
    return readPayload(data, MessageAssistedJoin, body, [](MessageReader& reader, Array<char>& value) {
        // Fewer than 8 remaining bits cannot hold a byte and end the loop: with 23 bits left, two
        // bytes are read and 7 bits are ignored.
        while (reader.isGood() && reader.data.getRemainingBits() >= 8)
            value.push_back(reader.data.readByte());
    });
}

void writeNotLoggedIntoMasterServer(PackedData& data, int loginId)
{
    beginMessage(data, MessageNotLoggedIntoMasterServer);
    data.writeInt(loginId, 32);
}

// loginId keeps its old value when the answer is false.
bool readNotLoggedIntoMasterServer(PackedData& data, int& loginId)
{
    return readPayload(data, MessageNotLoggedIntoMasterServer, loginId,
                       [](MessageReader& reader, int& value) { value = reader.readInt(32); });
}
