// The transport's addresses, ports, switches and statistics.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>

#include "core/TimerSystem.h"

#include "TransportTestHelpers.h"

namespace {

// A clock that stands still until the test changes `ms`, which makes rates exact.
class ManualTimer : public TimerSystem {
  public:
    uint32_t now() override { return ms; }
    uint32_t ms = 0;
};

using TransportTest = CapturingTransport;

// One setting and the port getPort should give when asked for defaultPort.
struct PortCase {
    const char* variable;
    const char* value;
    int defaultPort;
    int expected;
};

// Both limits are inclusive: 1000 and 65535 are taken, while 999 and 65536 fall back to the
// default. The 100000 row shows that the range is checked on the full number, since cut to 16 bits
// it would be 34464 and look acceptable.
TEST_F(TransportTest, ConfiguredPortsAreUsedOnlyWhenTheyAreSixteenBitPortsAboveOneThousand)
{
    const PortCase cases[] = {
        {"PortServer", "999", NetworkSystem::serverPort, NetworkSystem::serverPort},
        {"PortServer", "1000", NetworkSystem::serverPort, 1000},
        {"PortServer", "65535", NetworkSystem::serverPort, 65535},
        {"PortServer", "65536", NetworkSystem::serverPort, NetworkSystem::serverPort},
        {"PortServer", "100000", NetworkSystem::serverPort, NetworkSystem::serverPort},
        {"PortServer", "-5", NetworkSystem::serverPort, NetworkSystem::serverPort},
        {"PortClient", "27000", NetworkSystem::clientPort, 27000},
        {"PortMSClient", "27001", NetworkSystem::masterClientPort, 27001},
        // Only the three own-socket ports are configurable.
        {"PortServer", "27002", NetworkSystem::masterServerPort, NetworkSystem::masterServerPort},
        {"PortServer", "27003", 4000, 4000},
    };
    for (const PortCase& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        setNetVar(c.variable, c.value);
        EXPECT_EQ(net->getPort(c.defaultPort), c.expected);
        setNetVar(c.variable, "");
    }
}

// Values are compared as text, so a default of "0" would not match the expected "0.0".
TEST_F(TransportTest, TheUserVariablesStartWithTheirDefaults)
{
    const std::pair<const char*, const char*> defaults[] = {
        {"n_simulatePacketLoss", "0.0"}, {"n_simulateDuplicateMessages", "0"},
        {"n_printMessageLengths", "0"},  {"n_printMessageNames", "0"},
        {"n_printPacketLoss", "0"},      {"PortServer", "26504"},
        {"PortClient", "26503"},         {"PortMSClient", "26505"},
    };
    for (const auto& entry : defaults)
        EXPECT_EQ(gUserVarSystem->getStringVar(entry.first), entry.second) << entry.first;
}

struct AddressCase {
    const char* text;
    bool parses;
    uint32_t host; // host order
    bool valid;    // isValidAddressText
};

TEST_F(TransportTest, OnlyDottedIPv4TextMakesAnAddress)
{
    const AddressCase cases[] = {
        {"127.0.0.1", true, 0x7F000001u, true},
        {"192.168.4.20\n", true, 0xC0A80414u, true}, // as resolveHostName writes it
        {"0.0.0.0", true, 0u, false},
        {"255.255.255.255", true, 0xFFFFFFFFu, false},
        {"", false, 0, false},
        {"localhost", false, 0, false},
        {"1.2.3", false, 0, false},
        {"256.1.1.1", false, 0, false},
        {"1.2.3.4x", false, 0, false},
        {"1.2.3.4.5", false, 0, false},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.text);
        NetAddress address;
        // A leftover value, so the failing rows prove that makeAddress clears the port instead of
        // leaving the old one.
        address.port = 77;
        EXPECT_EQ(net->makeAddress(address, c.text, 26504), c.parses);
        EXPECT_EQ(net->isValidAddressText(c.text), c.valid);
        if (c.parses) {
            EXPECT_EQ(address.family, NetFamilyInternet);
            EXPECT_EQ(ntohl(address.address), c.host);
            EXPECT_EQ(NetworkSystem::getAddressPort(address), 26504);
        } else {
            EXPECT_EQ(address.family, NetFamilyNone);
            EXPECT_EQ(address.address, 0u);
            EXPECT_EQ(address.port, 0);
        }
    }
}

TEST_F(TransportTest, AddressesTravelAsFourBytesAndAPort)
{
    NetAddress address;
    ASSERT_TRUE(net->makeAddress(address, "10.20.30.40", 26505));
    PackedData stream;
    stream.bitMode = true;
    net->writeAddress(stream, address);
    // Four address bytes and a 16-bit port make 48 bits, with no family on the wire.
    EXPECT_EQ(stream.getBitCount(), 4u * 8 + 16);
    // Bytes go out in dotted order whatever the machine's byte order: 10 first, 40 last.
    EXPECT_EQ(static_cast<unsigned char>(stream.getData()[0]), 10);
    EXPECT_EQ(static_cast<unsigned char>(stream.getData()[3]), 40);

    stream.resetPosition();
    NetAddress back;
    ASSERT_TRUE(net->readAddress(stream, back));
    EXPECT_TRUE(NetworkSystem::addressEquals(back, address));
    EXPECT_EQ(NetworkSystem::addressToText(back), "10.20.30.40");

    // Holds 8 of the 48 bits, so reading must report failure instead of giving a partial address.
    PackedData cut;
    cut.bitMode = true;
    cut.writeUnsigned(10, 8);
    cut.resetPosition();
    EXPECT_FALSE(net->readAddress(cut, back));
}

TEST_F(TransportTest, AddressComparisons)
{
    NetAddress a, samePortOtherHost, otherPort;
    ASSERT_TRUE(net->makeAddress(a, "10.0.0.1", 26503));
    ASSERT_TRUE(net->makeAddress(samePortOtherHost, "10.0.0.2", 26503));
    ASSERT_TRUE(net->makeAddress(otherPort, "10.0.0.1", 26504));
    // Same numbers as `a`, differing only by the in-process mark. That alone makes both
    // addressEquals and sameHost false.
    NetAddress inProcess = a;
    NetworkSystem::markInProcess(inProcess);

    EXPECT_TRUE(NetworkSystem::addressEquals(a, a));
    EXPECT_FALSE(NetworkSystem::addressEquals(a, otherPort));
    // sameHost ignores the port, which addressEquals does not.
    EXPECT_TRUE(NetworkSystem::sameHost(a, otherPort));
    EXPECT_FALSE(NetworkSystem::sameHost(a, samePortOtherHost));
    EXPECT_FALSE(NetworkSystem::addressEquals(a, inProcess));
    EXPECT_FALSE(NetworkSystem::sameHost(a, inProcess));
    EXPECT_FALSE(net->isLocal(a));
    EXPECT_TRUE(net->isLocal(inProcess));
}

TEST_F(TransportTest, ScramblingLeavesOutTheOpenIdsAndEverythingInProcess)
{
    NetAddress inProcess = destination;
    NetworkSystem::markInProcess(inProcess);
    for (int id = 0; id <= 20; ++id) {
        SCOPED_TRACE(id);
        // The ids that stay readable on the network; the others from 0 to 20, such as 1, 3 and 20,
        // are scrambled.
        const bool open = id == 0 || id == 2 || id == 4 || id == 5 || (id >= 16 && id <= 19);
        EXPECT_EQ(net->isScrambled(id, destination), !open);
        EXPECT_FALSE(net->isScrambled(id, inProcess));
        // Local mode turns scrambling off even for a network destination. It is switched back
        // below so that the next id starts from the same state.
        net->localMode = true;
        EXPECT_FALSE(net->isScrambled(id, destination));
        net->localMode = false;
    }
}

TEST_F(TransportTest, SimulatedLossReportsSuccessAndSendsNothing)
{
    // A loss of 1.0 drops every datagram, which takes chance out of the test.
    setNetVar("n_simulatePacketLoss", "1.0");
    setNetVar("n_printPacketLoss", "1");
    PackedData small = patternMessage(10);
    PackedData large = patternMessage(5000);
    EXPECT_TRUE(net->send(socket, destination, small));
    EXPECT_TRUE(net->sendFragmented(socket, destination, large));
    EXPECT_TRUE(net->sent.empty());
    // One line for the small message and four for the large one: the 5000 bytes go out as four
    // pieces, each dropped and logged separately.
    EXPECT_EQ(engine.log().countContaining("Packet dropped (sending/testing)\n"), 1 + 4);
}

TEST_F(TransportTest, DuplicatesSendEachDatagramTwice)
{
    setNetVar("n_simulateDuplicateMessages", "1");
    PackedData message = patternMessage(10);
    EXPECT_TRUE(net->send(socket, destination, message));
    ASSERT_EQ(net->sent.size(), 2u);
    // The copy is byte for byte the same, so a receiver cannot tell it from the first by content.
    EXPECT_EQ(net->sent[0].bytes, net->sent[1].bytes);
}

TEST_F(TransportTest, AnEmptyMessageIsNotSent)
{
    PackedData empty;
    // Unlike simulated loss, which reports success, an empty message makes send return false.
    EXPECT_FALSE(net->send(socket, destination, empty));
    EXPECT_TRUE(net->sent.empty());
}

TEST_F(TransportTest, LengthLinesNameTheDirectionByDestinationPort)
{
    setNetVar("n_printMessageLengths", "1");
    // The message stays the same and only the port changes, so the port alone picks the prefix.
    // Port 4000 is none of the four known ones and prints nothing.
    const std::pair<int, const char*> cases[] = {
        {NetworkSystem::serverPort, "c2s 10 to 127.0.0.1\n"},
        {NetworkSystem::clientPort, "s2c 10 to 127.0.0.1\n"},
        {NetworkSystem::masterClientPort, "2msc 10 to 127.0.0.1\n"},
        {NetworkSystem::masterServerPort, "2ms 10 to 127.0.0.1\n"},
        {4000, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // texts() is compared as a whole, so lines from the row before must be gone.
        engine.log().clear();
        NetAddress to = destination;
        NetworkSystem::setAddressPort(to, c.first);
        PackedData message = patternMessage(10);
        ASSERT_TRUE(net->send(socket, to, message));
        if (c.second)
            EXPECT_EQ(engine.log().texts(), std::vector<String>{c.second});
        else
            EXPECT_TRUE(engine.log().empty());
    }
}

TEST_F(TransportTest, MessageNamesArePrintedByLevel)
{
    NetAddress inProcess = destination;
    NetworkSystem::markInProcess(inProcess);
    struct Case {
        const char* level;
        bool network;
        bool inProcess;
    };
    // Level 1 prints names for network destinations only and level 2 adds in-process ones. A
    // negative level prints nothing, like 0.
    const Case cases[] = {{"0", false, false}, {"1", true, false}, {"2", true, true}, {"-1", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        setNetVar("n_printMessageNames", c.level);
        engine.log().clear();
        net->printMessageName("SR - Join", destination);
        EXPECT_EQ(engine.log().countContaining("SR - Join"), c.network ? 1 : 0);
        engine.log().clear();
        net->printMessageName("CS - Join", inProcess);
        EXPECT_EQ(engine.log().countContaining("CS - Join"), c.inProcess ? 1 : 0);
    }
}

// The lost numbers lie strictly between the two: 5 after 2 names 3 and 4. A lower number gives one
// late line, while a repeat or the direct successor gives none.
TEST_F(TransportTest, PacketSequenceLinesNameLostAndLateNumbers)
{
    struct Case {
        int number;
        int last;
        std::vector<String> lines;
    };
    const Case cases[] = {
        {5, 2, {"Lost packet - 3 (127.0.0.1)\n", "Lost packet - 4 (127.0.0.1)\n"}},
        {2, 5, {"Out of order packet - 2 (127.0.0.1)\n"}},
        {5, 5, {}},
        {6, 5, {}},
        // A peer's wild frame number is summed up instead of printed line by line.
        {2000000000, 1, {"Lost packets - 2 to 1999999999 (127.0.0.1)\n"}},
    };
    setNetVar("n_printPacketLoss", "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " after " + std::to_string(c.last));
        engine.log().clear();
        net->checkPacketSequence(destination, c.number, c.last);
        EXPECT_EQ(engine.log().texts(), c.lines);
    }
    // With the switch off, the same gap of 3 and 4 that printed two lines above prints nothing.
    setNetVar("n_printPacketLoss", "0");
    engine.log().clear();
    net->checkPacketSequence(destination, 5, 2);
    EXPECT_TRUE(engine.log().empty());
}

TEST_F(TransportTest, DataRatesCoverTheLastFinishedSecondToEachDefaultPort)
{
    auto* timer = new ManualTimer;
    setTimerSystem(timer);
    // Takes in time 0 before anything is sent, so the measured span starts there.
    timer->update();
    NetAddress toClient = destination;
    NetworkSystem::setAddressPort(toClient, NetworkSystem::clientPort);
    // Port 4000 belongs to neither end, so its 1000 bytes must not appear in either rate.
    NetAddress elsewhere = destination;
    NetworkSystem::setAddressPort(elsewhere, 4000);
    PackedData thousand = patternMessage(1000);
    PackedData fiveHundred = patternMessage(500);
    ASSERT_TRUE(net->send(socket, destination, thousand));
    ASSERT_TRUE(net->send(socket, toClient, fiveHundred));
    ASSERT_TRUE(net->send(socket, elsewhere, thousand));

    // Start at -1 so that the zeros below can only come from getDataRates. No span has finished
    // yet, so both rates are still 0.
    float server = -1.0f, client = -1.0f;
    net->getDataRates(server, client);
    EXPECT_EQ(server, 0.0f);
    EXPECT_EQ(client, 0.0f);

    // Two seconds pass, so the totals are averaged over that time: 1000 / 2 = 500 for the server
    // and 500 / 2 = 250 for the client.
    timer->ms = 2000;
    timer->update();
    PackedData one = patternMessage(1);
    // Sent to port 4000 so that this byte adds to neither total, and both can be checked for 0
    // after the span is closed.
    ASSERT_TRUE(net->send(socket, elsewhere, one));
    net->getDataRates(server, client);
    EXPECT_FLOAT_EQ(server, 500.0f);
    EXPECT_FLOAT_EQ(client, 250.0f);
    EXPECT_EQ(net->serverBytes, 0);
    EXPECT_EQ(net->clientBytes, 0);
}

TEST_F(TransportTest, InitStartsThePlatformOnlyOnceAndOnlyOutsideLocalMode)
{
    NetworkSystem& system = *net;
    // In local mode init reports ready without starting the platform, and initDone stays false so
    // that a later call can still do it.
    system.localMode = true;
    system.init();
    EXPECT_TRUE(system.ready);
    EXPECT_FALSE(system.initDone);
    EXPECT_EQ(engine.log().countContaining("Initializing networking"), 0);

    system.localMode = false;
    // Cleared by hand, because the local-mode call set it; otherwise the check below could see the
    // old value.
    system.ready = false;
    system.init();
    EXPECT_TRUE(system.initDone);
    EXPECT_FALSE(system.ready) << "this platform's start-up reports failure";
    // initDone stops a second start even though the first one failed, so the log line still
    // appears once.
    system.init();
    EXPECT_EQ(engine.log().countContaining("Initializing networking\n"), 1);

    // Clears the global pointer, so `net` and `system` are not used after this.
    shutdownNetworkSystem();
    EXPECT_EQ(gNetworkSystem, nullptr);
}

TEST_F(TransportTest, LocalAddressesFollowTheMode)
{
    struct Case {
        bool localMode;
        bool broadcast;
        bool any;
        const char* expected; // null: the host's own address
    };
    // Local mode wins over both flags and gives 127.0.0.1. Outside it, broadcast and any choose
    // their fixed addresses, and with neither the result depends on the machine.
    const Case cases[] = {
        {true, true, false, "127.0.0.1"},  {true, false, true, "127.0.0.1"},
        {true, false, false, "127.0.0.1"}, {false, true, false, "255.255.255.255"},
        {false, false, true, "0.0.0.0"},   {false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        net->localMode = c.localMode;
        NetAddress address;
        EXPECT_TRUE(net->makeLocalAddress(address, 26504, c.broadcast, c.any));
        EXPECT_EQ(address.family, NetFamilyInternet);
        EXPECT_EQ(NetworkSystem::getAddressPort(address), 26504);
        if (c.expected) {
            EXPECT_EQ(NetworkSystem::addressToText(address), c.expected);
        } else {
            // The machine's own address is not known beforehand, so the expected value is built
            // from the text the system itself reports.
            NetAddress own;
            net->makeAddress(own, net->getLocalAddressText(), 26504);
            EXPECT_TRUE(NetworkSystem::addressEquals(address, own));
        }
    }
}

TEST_F(TransportTest, HostNamesResolveToDottedTextWithANewLine)
{
    // The newline is part of the result; makeAddress accepts it, so the text can be passed on as
    // it is.
    EXPECT_EQ(net->resolveHostName("localhost"), "127.0.0.1\n");
    EXPECT_EQ(net->resolveHostName(""), "");
    // The .invalid ending is reserved and never names a real host, so the result does not depend
    // on the network.
    EXPECT_EQ(net->resolveHostName("no-such-host.invalid"), "");
}

TEST_F(TransportTest, SocketSetUpFailuresReportFalse)
{
    struct Case {
        const char* name;
        // Points at the switch in the capturing system that makes this one set-up step fail.
        bool CapturingNetworkSystem::*step;
        bool leftOpen;
    };
    // Only a failed create leaves the socket closed. After the later steps fail it stays open
    // although openSocket returned false, so closing it is up to the caller.
    const Case cases[] = {
        {"create", &CapturingNetworkSystem::failCreate, false},
        {"broadcast", &CapturingNetworkSystem::failBroadcast, true},
        {"buffers", &CapturingNetworkSystem::failBuffers, true},
        {"bind", &CapturingNetworkSystem::failBind, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        net->*c.step = true;
        NetSocket fresh;
        EXPECT_FALSE(net->openSocket(fresh, true, 1000, 1000));
        EXPECT_EQ(fresh.open, c.leftOpen);
        // Switched off again so that the next row fails at its own step only.
        net->*c.step = false;
    }
    NetSocket fresh;
    EXPECT_TRUE(net->openSocket(fresh, true, 1000, 1000));
    EXPECT_TRUE(fresh.open);
    // One above the highest handle, the form in which select() takes its first argument.
    EXPECT_EQ(net->maxSocketPlusOne, fresh.handle + 1);
    net->closeSocket(fresh, true);
    EXPECT_FALSE(fresh.open);
    EXPECT_EQ(fresh.handle, -1);

    net->localMode = true;
    NetSocket inProcess;
    // Success with `open` still false: in local mode the return value, not `open`, tells whether
    // the set-up worked.
    EXPECT_TRUE(net->openSocket(inProcess, true, 1000, 1000));
    EXPECT_FALSE(inProcess.open) << "no OS socket in local mode";
}

// The test switch: nothing a test sends leaves this machine.
TEST_F(TransportTest, TheTestSwitchPinsBindsAndDestinationsToLoopback)
{
    // Everything below depends on the switch, so the test stops here if it is off.
    ASSERT_TRUE(NetworkSystem::isLoopbackOnly());
    NetSocket anyInterface;
    ASSERT_TRUE(net->makeLocalAddress(anyInterface.address, 27010, false, true));
    ASSERT_TRUE(net->openSocket(anyInterface, true, 1000, 1000));
    // Asked for any interface, yet openSocket wrote the loopback address back into the socket.
    EXPECT_EQ(NetworkSystem::addressToText(anyInterface.address), "127.0.0.1");

    struct Case {
        const char* to;
        const char* sentTo; // null: refused
    };
    const Case cases[] = {
        {"127.0.0.5", "127.0.0.5"}, {"0.0.0.0", "127.0.0.1"}, {"255.255.255.255", "127.0.0.1"},
        {"10.1.2.3", nullptr},      {"192.168.0.1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        engine.log().clear();
        NetAddress to;
        ASSERT_TRUE(net->makeAddress(to, c.to, 26504));
        PackedData message = patternMessage(10);
        EXPECT_EQ(net->send(socket, to, message), c.sentTo != nullptr);
        if (c.sentTo) {
            ASSERT_EQ(net->sent.size(), 1u);
            EXPECT_EQ(NetworkSystem::addressToText(net->sent[0].to), c.sentTo);
        } else {
            EXPECT_TRUE(net->sent.empty());
            EXPECT_EQ(engine.log().countContaining("refused destination"), 1);
        }
        // Emptied for each row, since the checks look at the first datagram and expect exactly
        // one.
        net->sent.clear();
    }

    NetAddress own;
    // Skipped when the machine's own address text does not parse.
    if (net->makeAddress(own, net->getLocalAddressText(), 26504)) {
        PackedData message = patternMessage(10);
        EXPECT_TRUE(net->send(socket, own, message));
        ASSERT_EQ(net->sent.size(), 1u);
        EXPECT_EQ(ntohl(net->sent[0].to.address) >> 24, 127u);
    }
}

} // namespace
