/*
 * Answers questions about message ids from one constant table. The id is used directly as the row
 * index, so the rows must stay in id order: MessageFragment, id 16, is the seventeenth row. The
 * name and scrambling queries both go through findMessageInfo, which holds the only range check.
 */
#include "net/Protocol.h"

namespace {

using D = MessageDirection;

// Indexed by id.
const MessageInfo catalogue[MessageIdCount] = {
    {MessageFindServer, "FindServer", D::ClientToServer, false},
    {MessageClientFrame, "ClientFrame", D::ClientToServer, true},
    {MessageFindServerResponse, "FindServerResponse", D::ServerToClient, false},
    {MessageServerData, "ServerData", D::ServerToClient, true},
    {MessageJoin, "Join", D::ClientToServer, false},
    {MessageJoinResponse, "JoinResponse", D::ServerToClient, false},
    {MessageReadyToConnect, "ReadyToConnect", D::ClientToServer, true},
    {MessageReadyToConnectResponse, "ReadyToConnectResponse", D::ServerToClient, true},
    {MessageConnect, "Connect", D::ClientToServer, true},
    {MessageConnectResponse, "ConnectResponse", D::ServerToClient, true},
    {MessageNewWorld, "NewWorld", D::ServerToClient, true},
    {MessageDisconnect, "Disconnect", D::EitherWay, true},
    {MessageAlive, "Alive", D::EitherWay, true},
    {MessageLeaveGame, "LeaveGame", D::ClientToServer, true},
    {MessageOutOfGameClientData, "OutOfGameClientData", D::ClientToServer, true},
    {MessageOutOfGameServerData, "OutOfGameServerData", D::ServerToClient, true},
    {MessageFragment, "Fragment", D::EitherWay, false},
    {MessageAssistedJoin, "AssistedJoin", D::MasterToServer, false},
    {MessageJoinInvite, "JoinInvite", D::ServerToClient, false},
    {MessageNotLoggedIntoMasterServer, "NotLoggedIntoMasterServer", D::MasterToServerOrClient, false},
    {MessageReadyToPlay, "ReadyToPlay", D::ClientToServer, true},
};

} // namespace

const MessageInfo* findMessageInfo(int id)
{
    // An id read from a message's first 8 bits can be as high as 255, so it must be checked before
    // it indexes the table. Callers have to handle the null.
    if (id < 0 || id >= MessageIdCount)
        return nullptr;
    return &catalogue[id];
}

const char* getMessageName(int id)
{
    const MessageInfo* info = findMessageInfo(id);
    // An unknown id gives empty text instead of null, so the result can go straight into a format.
    return info ? info->name : "";
}

bool isScrambledMessage(int id)
{
    const MessageInfo* info = findMessageInfo(id);
    // Unknown ids count as not scrambled.
    return info && info->isScrambled;
}
