// Joining a multiplayer game by address on the loopback, with no loss: a
// real server hosting a game and a real client with its client game, local
// player and the program's client hooks, in one process over UDP sockets on
// 127.0.0.1, the frame tick in the program's order on the wall clock. One
// iteration times the console's "joinServerByIP" up to the client's first
// snapshot (InGame); the client then disconnects and the server lets it go.
//
// Between the two the menus start the game as soon as the server took the
// Join, with no time for the player to choose.
//
// The counters split the join at the client's states (ms since the
// command, averaged), say how many joins could read their first snapshot
// (1: all), and give the JoinResponse's size and the send timer it sets:
// the first snapshot cannot leave before that timer runs out.
// Goal: under 1 s per join.
//
// The server and client use the game's own ports on 127.0.0.1; beside
// another program holding them, run it in a network namespace of its own
// (unshare -rn, then bring lo up).
#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "../tests/client/ProgramClientWorld.h"
#include "../tests/support/ScopedValue.h"
#include "app/AppClientHooks.h"
#include "client/ClientShell.h"
#include "client/game/GameClient.h"
#include "client/game/GameClientLink.h"
#include "core/CommandSystem.h"
#include "platform/Engine.h"
#include "server/game/SpawnSystem.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

class JoinBenchGame : public ProgramClientWorld {
  public:
    ~JoinBenchGame()
    {
        if (w.client)
            w.client->disconnect(false, false);
    }

    // Null once the game runs, else why not.
    const char* start()
    {
        if (const char* why = makeProgramClient())
            return why;
        w.setVar("PlayerName", "Vega");
        w.setVar("ServerIPAddress", "127.0.0.1");
        if (!w.server->startNetworking(true))
            return "the server port is taken";
        w.server->gameRunning = true;
        previousMs = nowMs();
        return nullptr;
    }

    // One frame of the program on the wall clock, then the frame's wait.
    void tick()
    {
        const uint32_t now = nowMs();
        const uint32_t elapsed = now - previousMs;
        previousMs = now;
        const float dt = frameTimeStep(elapsed);
        w.server->receive(static_cast<float>(elapsed), false);
        w.client->receive();
        w.client->update(dt);
        w.server->update(dt);
        w.server->sendOutgoing();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // Ticks until done holds or the wall-clock limit passes.
    bool runUntil(const std::function<bool()>& done, double limitSeconds)
    {
        const Clock::time_point begin = Clock::now();
        while (!done()) {
            if (secondsBetween(begin, Clock::now()) > limitSeconds)
                return false;
            tick();
        }
        return true;
    }

    // What the server answers a Join with, and the send timer it sets for
    // a client asking the client's rate.
    int joinResponseBytes() const
    {
        JoinResponseMessage answer;
        answer.result = JoinAccepted;
        PackedData reply;
        writeJoinResponse(reply, answer, [](PackedData& data) {
            if (gGame)
                gGame->getBaselines().writeBaselines(data);
        });
        return static_cast<int>(reply.getSize());
    }
    float joinResponseSendTimer() const
    {
        ClientData record;
        record.dataRate = gUserVarSystem->getIntVar("n_clientRecvDataRate");
        record.setNextSendTime(joinResponseBytes(), w.server->getMaxDataRate());
        return record.sendTimer;
    }


  private:
    static uint32_t nowMs()
    {
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
    }
    uint32_t previousMs = 0;
};

void BM_JoinByAddress(benchmark::State& state)
{
    JoinBenchGame bench;
    if (const char* error = bench.start()) {
        state.SkipWithError(error);
        return;
    }
    Client& client = *bench.w.client;
    Server& server = *bench.w.server;
    const double limitSeconds = 10.0;

    // Seconds from the command to the first frame in each client state.
    double reached[Client::InGame + 1] = {};
    int snapshotsRead = 0;
    for (auto _ : state) {
        if (!bench.shell.loadCharacter(false)) {
            state.SkipWithError("no character");
            return;
        }
        Clock::time_point begin = Clock::now();
        double firstSeen[Client::InGame + 1] = {};
        gCommandSystem->execute("joinServerByIP", true);
        const bool inGame = bench.runUntil(
            [&] {
                // The menus start the game once the server took the Join;
                // here the player chooses at once.
                if (client.getState() == Client::Joined)
                    bench.shell.startConnection(true, true, false);
                const int now = client.getState();
                if (now > Client::NotConnected && now <= Client::InGame && firstSeen[now] == 0.0)
                    firstSeen[now] = secondsBetween(begin, Clock::now());
                return now == Client::InGame;
            },
            limitSeconds);
        const double seconds = secondsBetween(begin, Clock::now());
        if (!inGame) {
            state.SkipWithError("the client never reached the game");
            return;
        }
        state.SetIterationTime(seconds);
        for (int s = Client::Joining; s <= Client::InGame; ++s)
            reached[s] += firstSeen[s];
        // The client counts as in the game on the first snapshot's arrival,
        // whether or not it could read it; a read one gave the player its
        // ship and left the ship's mirror.
        const ClientData* record = server.getClient(0);
        const int ship = record && record->player ? record->player->getEntityNumber() : -1;
        if (ship >= 0 && bench.link->getPlayerEntityIndex() == ship && bench.game->getEntity(ship) != nullptr)
            ++snapshotsRead;

        // The next join starts from a server that let this client go.
        client.disconnect(true, false);
        if (!bench.runUntil([&] { return server.getNumClients() == 0; }, limitSeconds)) {
            state.SkipWithError("the server kept the client");
            return;
        }
    }

    const auto average = [&](double total) {
        return benchmark::Counter(1000.0 * total, benchmark::Counter::kAvgIterations);
    };
    // A taken JoinResponse sends ReadyToConnect in the same frame.
    state.counters["joinAnswered_ms"] = average(reached[Client::ReadyToConnectSent]);
    state.counters["connectSent_ms"] = average(reached[Client::ConnectSent]);
    state.counters["connected_ms"] = average(reached[Client::Connected]);
    state.counters["inGame_ms"] = average(reached[Client::InGame]);
    state.counters["firstSnapshotRead"] =
        benchmark::Counter(snapshotsRead, benchmark::Counter::kAvgIterations);
    state.counters["joinResponse_bytes"] = bench.joinResponseBytes();
    state.counters["joinResponseTimer_ms"] = 1000.0 * bench.joinResponseSendTimer();
}
BENCHMARK(BM_JoinByAddress)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchrun::iterations(10));

} // namespace
