#pragma once
// The game protocol's catalogue. Every message between game client, game
// server and master server is one PackedData stream whose first 8 bits are
// one of the 21 ids below; the catalogue gives each id its name (for the
// "CS/CR/SS/SR - " log lines), its direction and whether it travels
// scrambled.
//
// It also holds the limits every reader holds a peer to. A message is outside
// input: a count, index or string beyond these limits, or a field past the
// end of the message, refuses the whole message (ProtocolReader.h).
#include <cstdint>

enum MessageId {
    MessageFindServer = 0,
    MessageClientFrame = 1,
    MessageFindServerResponse = 2,
    MessageServerData = 3,
    MessageJoin = 4,
    MessageJoinResponse = 5,
    MessageReadyToConnect = 6,
    MessageReadyToConnectResponse = 7,
    MessageConnect = 8,
    MessageConnectResponse = 9,
    MessageNewWorld = 10,
    MessageDisconnect = 11,
    MessageAlive = 12,
    MessageLeaveGame = 13,
    MessageOutOfGameClientData = 14,
    MessageOutOfGameServerData = 15,
    MessageFragment = 16,
    MessageAssistedJoin = 17,
    MessageJoinInvite = 18,
    MessageNotLoggedIntoMasterServer = 19,
    MessageReadyToPlay = 20,
};
const int MessageIdCount = 21;
// A connection's "no kept message".
const int NoMessageId = MessageIdCount;

enum class MessageDirection {
    ClientToServer, // LeaveGame: a client also accepts one
    ServerToClient,
    EitherWay,
    MasterToServer,
    MasterToServerOrClient,
};

struct MessageInfo {
    int id;
    const char* name;
    MessageDirection direction;
    // Scrambled on its way to a network address (never in-process).
    bool isScrambled;
};

// Null for an id outside 0..20.
const MessageInfo* findMessageInfo(int id);
// "" for an id outside 0..20.
const char* getMessageName(int id);
// The catalogue's flag; false for an unknown id.
bool isScrambledMessage(int id);

// The kinds of replicated objects by which snapshots and baselines are
// keyed; 4 to 13 are the entity kinds.
enum ProtocolObjectType {
    ProtocolPlayerStateObject = 0,
    ProtocolItemObject = 1,
    ProtocolQuestObject = 2,
    ProtocolGameStateObject = 3,
    ProtocolFirstEntityKind = 4,
    ProtocolLastEntityKind = 13,
    ProtocolCovenantObject = 14,
    ProtocolClientInputObject = 15,
    ProtocolPlayerListObject = 16,
};

// Join's protocol word: protocol number 29 with bit 30 set.
const int ProtocolWord = 0x4000001D;
// FindServer's query word.
const int FindServerQueryWord = 2;

enum JoinResult {
    JoinAccepted = 0,
    JoinWrongProtocol = 1,
    JoinWrongPassword = 2,
    JoinServerFull = 3,
};

// ---- Limits of what a reader accepts ----
// The server's entity table has 4000 slots.
const int ProtocolMaxEntityIndex = 3999;
const int ProtocolMaxEntityDeletions = ProtocolMaxEntityIndex + 1;
const int ProtocolMaxPlayerSlots = 256;
// Far more lines than a queue holds between two acknowledgements; a sender
// keeps each line at or below the length.
const int ProtocolMaxCommandLines = 65535;
const int ProtocolMaxCommandLength = 4096;
const int ProtocolMaxNameLength = 255;
const int ProtocolMaxSounds = 1024;
const int ProtocolMaxHandleIndex = 65535;
const int ProtocolMaxDifficulty = 7;
// The scrambler seeds with the client id; it leaves the 8-bit id readable.
const int ProtocolIdBits = 8;
