// Multiplayer between processes: a host and clients, each a peer program of
// its own (own user folder, player name and ports), joined by address over
// UDP on 127.0.0.1, with the shipped rules. The peers keep real time, so a
// second a test waits is a second of game time. The tests drive the peers
// through their stdin and read their answers; every child is ended by its
// pid.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../support/ChildProcess.h"

namespace {

using Clock = ChildProcess::Clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// One peer program, its stdin and stdout held by the test.
class Peer : public ChildProcess {
  public:
    Peer(const std::string& role, const std::vector<std::string>& vars)
        : ChildProcess(arguments(role, vars), true)
    {
    }

    // The lines of one answer, up to its "end".
    std::vector<std::string> ask(const std::string& request, Clock::duration limit = seconds(20))
    {
        send(request);
        const size_t first = lines.size();
        seen = first;
        if (!waitFor("end", limit))
            return {};
        return std::vector<std::string>(lines.begin() + static_cast<long>(first),
                                        lines.begin() + static_cast<long>(seen) - 1);
    }
    long residentKilobytes()
    {
        send("memory");
        if (!waitFor("memory ", seconds(10)))
            return -1;
        return std::atol(lastMatch.c_str() + 7);
    }
    // The game seconds its world has run; -1 without an answer.
    double gameSeconds()
    {
        send("clock");
        if (!waitFor("clock ", seconds(10)))
            return -1.0;
        return std::atof(lastMatch.c_str() + 6);
    }
    int countLines(const std::string& prefix)
    {
        readSome(Clock::now());
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }

    // Asks the peer to end and reaps it; its exit code, or -1 when it did
    // not end in time (it is then killed) or ended by a signal.
    int finish(Clock::duration limit = seconds(20))
    {
        send("quit");
        return waitExit(limit);
    }

  private:
    static std::vector<std::string> arguments(const std::string& role, const std::vector<std::string>& vars)
    {
        std::vector<std::string> args = {VOIDWAKE_PEER, role};
        args.insert(args.end(), vars.begin(), vars.end());
        return args;
    }
};

// A digest split into one block per client name.
std::map<std::string, std::vector<std::string>> byClient(const std::vector<std::string>& digest)
{
    std::map<std::string, std::vector<std::string>> blocks;
    std::vector<std::string>* current = nullptr;
    for (const std::string& line : digest) {
        if (line.rfind("client ", 0) == 0)
            current = &blocks[line.substr(7)];
        else if (current)
            current->push_back(line);
    }
    return blocks;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

const char* const hostName = "Hostess";

std::unique_ptr<Peer> startHost()
{
    return std::make_unique<Peer>(
        "host", std::vector<std::string>{std::string("PlayerName=") + hostName, "ServerMaxPlayers=5"});
}

// The n-th client: a name and ports of its own.
std::unique_ptr<Peer> startClient(int n)
{
    return std::make_unique<Peer>("join",
                                  std::vector<std::string>{"PlayerName=Guest" + std::to_string(n),
                                                           "PortClient=" + std::to_string(27100 + n),
                                                           "PortMSClient=" + std::to_string(27200 + n)});
}

class MultiProcessTest : public ::testing::Test {
  protected:
    // The host with its own client in game, then the clients joined.
    void startPeers(int clients)
    {
        host = startHost();
        ASSERT_TRUE(host->started());
        ASSERT_TRUE(host->waitFor("state 6", seconds(60))) << joined(host->lines);
        for (int n = 1; n <= clients; ++n) {
            guests.push_back(startClient(n));
            ASSERT_TRUE(guests.back()->started());
        }
        for (auto& guest : guests)
            ASSERT_TRUE(guest->waitFor("state 6", seconds(60))) << joined(guest->lines);
    }

    // Polls until every client's digest is the host's block for it,
    // failing only at the deadline.
    void expectMirrorsSettle(Clock::duration limit)
    {
        const Clock::time_point until = Clock::now() + limit;
        std::map<std::string, std::vector<std::string>> hostBlocks;
        std::vector<std::string> last;
        Peer* behind = nullptr;
        for (;;) {
            hostBlocks = byClient(host->ask("digest"));
            bool same = true;
            for (size_t n = 0; n < guests.size() && same; ++n) {
                const std::string name = "Guest" + std::to_string(n + 1);
                last = byClient(guests[n]->ask("digest"))[name];
                same = !last.empty() && last == hostBlocks[name];
                if (!same) {
                    lastName = name;
                    behind = guests[n].get();
                }
            }
            if (same)
                return;
            if (Clock::now() > until) {
                ADD_FAILURE() << lastName << " holds\n"
                              << joined(last) << "the host sends it\n"
                              << joined(hostBlocks[lastName]) << "its warnings\n"
                              << joined(behind ? behind->ask("log") : std::vector<std::string>());
                return;
            }
            std::this_thread::sleep_for(milliseconds(500));
        }
    }

    // Polls until the host holds nothing unacknowledged for any client; no
    // queue passes its bound on the way.
    void expectQueuesDrain(Clock::duration limit)
    {
        const Clock::time_point until = Clock::now() + limit;
        for (;;) {
            const std::vector<std::string> queues = host->ask("queues");
            for (const std::string& line : queues)
                EXPECT_EQ(line.find(" over"), std::string::npos) << line;
            const bool empty =
                !queues.empty() && std::all_of(queues.begin(), queues.end(), [](const std::string& l) {
                    return l.find("commands 0 deletions 0 sounds 0") != std::string::npos;
                });
            if (empty)
                return;
            if (Clock::now() > until) {
                ADD_FAILURE() << "the host still holds\n" << joined(queues);
                return;
            }
            std::this_thread::sleep_for(milliseconds(500));
        }
    }

    // Monsters around the host's ship, and every client's ship on the move.
    void stirTheWorld()
    {
        host->send("monsters");
        ASSERT_TRUE(host->waitFor("monsters ", seconds(10)));
        ASSERT_NE(host->lastMatch, "monsters 0");
        host->send("fly");
        for (auto& guest : guests)
            guest->send("fly");
    }
    // The ships stay where they are and the host's world stands still;
    // snapshots go on.
    void landAndStop()
    {
        host->send("land");
        for (auto& guest : guests)
            guest->send("land");
        std::this_thread::sleep_for(milliseconds(500));
        host->send("stop");
    }

    void expectCleanEnds()
    {
        for (auto& guest : guests)
            EXPECT_EQ(guest->finish(), 0);
        EXPECT_EQ(host->finish(), 0);
    }

    std::unique_ptr<Peer> host;
    std::vector<std::unique_ptr<Peer>> guests;
    std::string lastName;
};

TEST_F(MultiProcessTest, AClientJoinedByAddressReachesTheGameAndItsLineRunsOnceOnTheServer)
{
    ASSERT_NO_FATAL_FAILURE(startPeers(1));
    guests[0]->send("line peerNote once");
    ASSERT_TRUE(host->waitFor("ran Guest1 once", seconds(20))) << joined(host->lines);
    // Frames repeat the line until the server acknowledges it; it still
    // runs only once.
    std::this_thread::sleep_for(seconds(2));
    EXPECT_EQ(host->countLines("ran "), 1);
    expectQueuesDrain(seconds(10));
    expectCleanEnds();
}

// A minute of game time among monsters: afterwards the client's mirrors are
// the host's entities in its area, its player state (level, money, place)
// and its covenant are what the host holds, and neither side refused a
// record on the way.
TEST_F(MultiProcessTest, AfterAMinuteOfPlayTheClientHoldsWhatTheHostHolds)
{
    ASSERT_NO_FATAL_FAILURE(startPeers(1));
    ASSERT_NO_FATAL_FAILURE(stirTheWorld());
    const double startedAt = host->gameSeconds();
    ASSERT_GE(startedAt, 0.0);
    // The peers keep real time: a minute, with room for a busy machine.
    const Clock::time_point until = Clock::now() + seconds(240);
    while (host->gameSeconds() < startedAt + 60.0 && Clock::now() < until)
        std::this_thread::sleep_for(seconds(1));
    ASSERT_GE(host->gameSeconds(), startedAt + 60.0) << "a minute of game time";
    landAndStop();
    expectMirrorsSettle(seconds(30));
    const std::vector<std::string> guestBlock = byClient(guests[0]->ask("digest"))["Guest1"];
    const auto hasLine = [&](const char* prefix) {
        return std::any_of(guestBlock.begin(), guestBlock.end(),
                           [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(hasLine("player ")) << joined(guestBlock);
    EXPECT_TRUE(hasLine("covenant ")) << "the shipped rules use covenants\n" << joined(guestBlock);
    for (Peer* peer : {host.get(), guests[0].get()}) {
        peer->send("count refused");
        ASSERT_TRUE(peer->waitFor("count ", seconds(10)));
        EXPECT_EQ(peer->lastMatch, "count 0") << joined(peer->ask("log"));
    }
    expectCleanEnds();
}

TEST_F(MultiProcessTest, EitherSidesDisconnectEndsBothCleanly)
{
    for (const char* side : {"client", "host"}) {
        SCOPED_TRACE(side);
        guests.clear();
        host.reset();
        ASSERT_NO_FATAL_FAILURE(startPeers(1));
        Peer& leaving = std::string(side) == "host" ? *host : *guests[0];
        leaving.send("disconnect");
        // The client is out of the game and the host holds no record of it.
        EXPECT_TRUE(guests[0]->waitFor("state 0", seconds(20))) << joined(guests[0]->lines);
        EXPECT_TRUE(host->waitFor("gone", seconds(20))) << joined(host->lines);
        expectCleanEnds();
    }
}

// One client sends 10,000 chat lines in one frame beside other lines in
// bulk; with the host's own client and one or three clients over UDP, the
// sender is the one removed, and nobody else is, nor held past a bound.
TEST_F(MultiProcessTest, AFloodingClientIsRemovedAndNoOtherIs)
{
    for (int clients : {1, 3}) {
        SCOPED_TRACE(clients);
        guests.clear();
        host.reset();
        ASSERT_NO_FATAL_FAILURE(startPeers(clients));
        Peer& flooder = *guests[0];
        flooder.send("flood 2000 requestTrade");
        flooder.send("flood 2000 useSkill 0 0 -1 0 1 1");
        flooder.send("flood 10000 chat spam");
        // The host's record of the flooder goes; no queue passes its bound
        // on the way or after.
        const Clock::time_point until = Clock::now() + seconds(30);
        int quietPolls = 0;
        while (quietPolls < 3) {
            std::vector<std::string> queues = host->ask("queues");
            // The host's "gone" may come between the answer's lines.
            queues.erase(std::remove_if(queues.begin(), queues.end(),
                                        [](const std::string& line) { return line.rfind("queue ", 0) != 0; }),
                         queues.end());
            for (const std::string& line : queues)
                EXPECT_EQ(line.find(" over"), std::string::npos) << line;
            const bool senderGone = std::none_of(queues.begin(), queues.end(), [](const std::string& line) {
                return line.rfind("queue Guest1 ", 0) == 0;
            });
            if (senderGone) {
                EXPECT_EQ(queues.size(), static_cast<size_t>(clients)) << joined(queues);
                ++quietPolls;
            } else if (Clock::now() > until) {
                ADD_FAILURE() << "the flooder is still in\n" << joined(queues);
                break;
            }
            std::this_thread::sleep_for(milliseconds(500));
        }
        EXPECT_TRUE(flooder.waitFor("state 0", seconds(30))) << joined(flooder.lines);
        host->send("count kept sending more than the others may hear; it is removed");
        ASSERT_TRUE(host->waitFor("count ", seconds(10)));
        EXPECT_EQ(host->lastMatch, "count 1");
        host->send("count left too much unacknowledged");
        ASSERT_TRUE(host->waitFor("count ", seconds(10)));
        EXPECT_EQ(host->lastMatch, "count 0");
        for (size_t n = 1; n < guests.size(); ++n)
            EXPECT_EQ(guests[n]->countLines("state 0"), 0) << "Guest" << n + 1 << " lost its game";
        expectCleanEnds();
    }
}

// A host whose own client holds a slot and four clients, under packet loss
// once all are in game for 20 seconds of game time; afterwards every client
// catches up with what the host sends it. VOIDWAKE_SOAK_SECONDS makes the
// lossy part longer (the long run of scripts/soak, in game seconds too), and
// a long run also checks that no peer's resident size keeps growing after
// its first quarter.
TEST_F(MultiProcessTest, FourClientsUnderPacketLossCatchUpOnceItEnds)
{
    ASSERT_NO_FATAL_FAILURE(startPeers(4));
    ASSERT_NO_FATAL_FAILURE(stirTheWorld());
    const char* soakSeconds = std::getenv("VOIDWAKE_SOAK_SECONDS");
    const int lossSeconds = soakSeconds ? std::max(1, std::atoi(soakSeconds)) : 20;
    std::vector<Peer*> everyone = {host.get()};
    for (auto& guest : guests)
        everyone.push_back(guest.get());
    for (Peer* peer : everyone) {
        peer->send("set n_printPacketLoss 1");
        peer->send("set n_simulatePacketLoss 0.1");
    }
    const bool longRun = lossSeconds >= 120;
    std::vector<long> warmedUp;
    for (int second = 0; second < lossSeconds; ++second) {
        std::this_thread::sleep_for(seconds(1));
        for (const std::string& line : host->ask("queues"))
            EXPECT_EQ(line.find(" over"), std::string::npos) << line;
        if (longRun && second == lossSeconds / 4)
            for (Peer* peer : everyone)
                warmedUp.push_back(peer->residentKilobytes());
    }
    for (size_t n = 0; n < warmedUp.size(); ++n) {
        const long now = everyone[n]->residentKilobytes();
        EXPECT_LE(now, warmedUp[n] + std::max(16384L, warmedUp[n] / 5))
            << "peer " << n << " grew from " << warmedUp[n] << " kB";
    }
    for (Peer* peer : everyone) {
        peer->send("set n_simulatePacketLoss 0");
        peer->send("count Packet dropped");
        ASSERT_TRUE(peer->waitFor("count ", seconds(10)));
        EXPECT_NE(peer->lastMatch, "count 0") << "no datagram was lost";
    }
    landAndStop();
    expectMirrorsSettle(seconds(60));
    expectQueuesDrain(seconds(30));
    for (Peer* peer : everyone) {
        EXPECT_EQ(peer->countLines("state 0"), 0) << "a client lost its game";
        for (const std::string& line : peer->ask("log"))
            EXPECT_NE(line.rfind("log 3 ", 0), 0u) << line;
    }
    expectCleanEnds();
}

} // namespace
