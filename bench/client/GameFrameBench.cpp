// A whole in-game frame of the real program at 1280x720: the shipped "World"
// started from the shell, about two hundred ships around the player, and
// each turn of the loop (input, server step, snapshots, the client's update
// and the drawn frame up to the swap). The counters give one frame's GL draw
// calls, state changes and redundant changes, the mirrors the client holds,
// and the time of the frame's drawing alone. Only with a display.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <fstream>

#include "BenchRun.h"
#include "client/Client.h"
#include "client/game/GameClient.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "render/GraphicsRenderer.h"
#include "rules/GameRules.h"
#include "server/creatures/Player.h"
#include "server/net/Server.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "support/DisplayTestSystems.h"
#include "support/GLCallRecorder.h"
#include "support/WindowedProgram.h"

namespace gameframebench {

bool inGame()
{
    return gServer && gServer->isGameRunning() && gClient && gClient->getPlayer() && gGameClient &&
           gGameClient->gameStarted;
}

int mirrorCount()
{
    int count = 0;
    for (int i = 0; i < 4000; ++i)
        count += gGameClient->getEntity(i) ? 1 : 0;
    return count;
}

// Ships in rings around the player, inside the camera's view.
int surroundPlayer(int count)
{
    MonsterType* type = gGameRules->findMonsterType("MonsterMothDrifter");
    Player* player = gGame->getHostPlayer();
    if (!player)
        return 0;
    int added = 0;
    const Position centre = player->getPosition();
    for (int i = 0; i < count && type; ++i) {
        auto* ship = new Actor;
        ship->setMonsterType(type, 1, false);
        const float ring = 30.0f + 15.0f * static_cast<float>(i % 8);
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        Position at = centre;
        at.x += ring * std::cos(angle);
        at.y += ring * std::sin(angle);
        ship->setPosition(at);
        if (gGame->addEntity(ship) == -1)
            delete ship;
        else
            ++added;
    }
    return added;
}

void BM_InGameFrame(benchmark::State& state)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    TemporaryUserFolder user;
    std::ofstream(user.path + "/user.cfg")
        << "r_width 1280\nr_height 720\nmonitorSync 0\nui_hardwareCursor 0\nui_playIntroMovie 0\n";
    WindowedProgram program(user.path);
    if (!program.started) {
        state.SkipWithError("the program did not start");
        return;
    }
    gUserVarSystem->setVar("PlayerName", "Nova");
    gUserVarSystem->setVar("PlayerClass", "ClassFighterPilot");
    gCommandSystem->execute("start both 0 0", true);
    if (!program.turnUntil(inGame, 2400)) {
        state.SkipWithError(("no game: " + program.loud()).c_str());
        return;
    }
    // The world's own ships first, then ours up to two hundred; each time
    // until the client's mirrors stop growing (snapshots bring a few new
    // entities at a time).
    auto settle = [&] {
        int last = -1;
        for (int round = 0; round < (benchrun::quick() ? 1 : 30) && mirrorCount() != last; ++round) {
            last = mirrorCount();
            for (int i = 0; i < 60; ++i)
                program.turn();
        }
    };
    settle();
    surroundPlayer(200 - mirrorCount());
    settle();
    for (int i = 0; i < 20; ++i)
        program.turn();
    state.counters["mirrors"] = mirrorCount();
    {
        GLCallRecorder recorder(graphicsRenderer()->getGLApi());
        program.turn();
        state.counters["draws"] = recorder.drawCalls;
        state.counters["stateChanges"] = recorder.stateChanges;
        state.counters["redundant"] = recorder.redundantChanges;
    }
    // The turns timed whole; the frame's drawing alone once more after each,
    // outside the timing, for its share.
    using Clock = std::chrono::steady_clock;
    double drawing = 0.0;
    for (auto _ : state) {
        program.turn();
        state.PauseTiming();
        const Clock::time_point start = Clock::now();
        graphicsRenderer()->frame().drawFrame(0.016f);
        glFinish();
        drawing += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.ResumeTiming();
    }
    state.counters["drawMs"] = drawing / static_cast<double>(state.iterations());
}

[[maybe_unused]] const bool registered = [] {
    if (displaytest::hasDisplay())
        benchmark::RegisterBenchmark("BM_InGameFrame", BM_InGameFrame)
            ->Iterations(benchrun::iterations(200))
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace gameframebench
