// The catalogue of message ids, and its agreement with the transport's own
// scrambling rule.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "net/Protocol.h"

#include "TransportTestHelpers.h"

namespace {

// Holds each catalogue entry against a table written out by hand, so a renumbered, renamed or
// reclassified message fails here until the table changes with it.
TEST(ProtocolCatalogueTest, EveryIdHasItsNameDirectionAndScrambling)
{
    using D = MessageDirection;
    struct Row {
        int id;
        const char* name;
        D direction;
        bool scrambled;
    };
    const Row rows[] = {
        {0, "FindServer", D::ClientToServer, false},
        {1, "ClientFrame", D::ClientToServer, true},
        {2, "FindServerResponse", D::ServerToClient, false},
        {3, "ServerData", D::ServerToClient, true},
        {4, "Join", D::ClientToServer, false},
        {5, "JoinResponse", D::ServerToClient, false},
        {6, "ReadyToConnect", D::ClientToServer, true},
        {7, "ReadyToConnectResponse", D::ServerToClient, true},
        {8, "Connect", D::ClientToServer, true},
        {9, "ConnectResponse", D::ServerToClient, true},
        {10, "NewWorld", D::ServerToClient, true},
        {11, "Disconnect", D::EitherWay, true},
        {12, "Alive", D::EitherWay, true},
        {13, "LeaveGame", D::ClientToServer, true},
        {14, "OutOfGameClientData", D::ClientToServer, true},
        {15, "OutOfGameServerData", D::ServerToClient, true},
        {16, "Fragment", D::EitherWay, false},
        {17, "AssistedJoin", D::MasterToServer, false},
        {18, "JoinInvite", D::ServerToClient, false},
        {19, "NotLoggedIntoMasterServer", D::MasterToServerOrClient, false},
        {20, "ReadyToPlay", D::ClientToServer, true},
    };
    // Ties the table to MessageIdCount before the loop runs: 21 rows cover ids 0 to 20, so an id
    // added to the catalogue without a row stops the test.
    ASSERT_EQ(sizeof(rows) / sizeof(rows[0]), static_cast<size_t>(MessageIdCount));
    for (const Row& row : rows) {
        const MessageInfo* info = findMessageInfo(row.id);
        // Must be an ASSERT, as the lines below dereference info.
        ASSERT_NE(info, nullptr) << row.id;
        EXPECT_EQ(info->id, row.id);
        EXPECT_STREQ(info->name, row.name);
        EXPECT_EQ(getMessageName(row.id), std::string(row.name));
        EXPECT_EQ(info->direction, row.direction) << row.name;
        EXPECT_EQ(info->isScrambled, row.scrambled) << row.name;
        EXPECT_EQ(isScrambledMessage(row.id), row.scrambled) << row.name;
    }
    // Values just below and just above the range, and the largest a single byte can hold. An
    // unknown id gives no info, an empty name rather than null, and counts as unscrambled.
    for (int id : {-1, 21, 255}) {
        EXPECT_EQ(findMessageInfo(id), nullptr) << id;
        EXPECT_STREQ(getMessageName(id), "");
        EXPECT_FALSE(isScrambledMessage(id));
    }
}

class ProtocolTransportAgreementTest : public CapturingTransport {};

// The transport decides scrambling on its own for each send; the two lists
// must never drift apart.
TEST_F(ProtocolTransportAgreementTest, TransportScramblesExactlyTheCatalogueIdsAndNothingInProcess)
{
    NetAddress inProcess = destination;
    // The mark goes on a copy, so the loop can compare a marked and an unmarked address for the
    // same id.
    NetworkSystem::markInProcess(inProcess);
    for (int id = 0; id < MessageIdCount; ++id) {
        EXPECT_EQ(net->isScrambled(id, destination), isScrambledMessage(id)) << getMessageName(id);
        EXPECT_FALSE(net->isScrambled(id, inProcess)) << getMessageName(id);
    }
    // Set only after the first loop, because local mode turns scrambling off even for the unmarked
    // address and would break the comparison with the catalogue.
    net->localMode = true;
    for (int id = 0; id < MessageIdCount; ++id)
        EXPECT_FALSE(net->isScrambled(id, destination)) << getMessageName(id);
}

} // namespace
