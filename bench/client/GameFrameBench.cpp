// Whole in-game frames of the real program at 1280x720: the shipped "World"
// started from the shell, about two hundred ships around the player, and
// each turn of the loop (input, server step, snapshots, the client's update
// and the drawn frame up to the swap); with the HUD only, under the hold
// with four bags open and a tool-tip, and under the world map. The counters
// give one frame's GL draw calls, triangles sent, state changes and
// redundant changes, the mirrors the client holds, the median turn, and for
// the HUD frame the time of the frame's drawing alone. Only with a display.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BenchRun.h"
#include "assets/Database.h"
#include "client/Client.h"
#include "client/game/GameClient.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "render/GraphicsRenderer.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/net/Server.h"
#include "support/DisplayTestSystems.h"
#include "support/GLCallRecorder.h"
#include "support/WindowedProgram.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"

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

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(middle), values.end());
    return values[middle];
}

// Ships in rings around the player, inside the camera's view.
int surroundPlayer(int count)
{
    MonsterType* type = gGameRules->findMonsterType("MonsterMothDrifter");
    Player* player = gGame->getGameOutcome().getHostPlayer();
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
        if (entityTable()->addEntity(ship) == -1)
            delete ship;
        else
            ++added;
    }
    return added;
}

// Runs the console lines, then turns until shown holds; false, with the
// benchmark stopped for the reason given, when it never does.
bool runUntil(WindowedProgram& program, benchmark::State& state, const std::vector<String>& lines,
              const std::function<bool()>& shown, const std::string& failure, int most = 600)
{
    for (const String& line : lines)
        gCommandSystem->execute(line.c_str(), true);
    if (program.turnUntil(shown, most))
        return true;
    state.SkipWithError(failure.c_str());
    return false;
}

// The program in the crowded world, settled: the player among about two
// hundred mirrors, the GL counters of one turn given. False (with the
// benchmark stopped) when it did not get there.
bool enterCrowdedWorld(WindowedProgram& program, benchmark::State& state)
{
    if (!program.started) {
        state.SkipWithError("the program did not start");
        return false;
    }
    gUserVarSystem->setVar("PlayerName", "Nova");
    gUserVarSystem->setVar("PlayerClass", "ClassFighterPilot");
    if (!runUntil(program, state, {"start both 0 0"}, inGame, "no game: " + program.loud(), 2400))
        return false;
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
    return true;
}

void countOneTurn(WindowedProgram& program, benchmark::State& state)
{
    state.counters["mirrors"] = mirrorCount();
    GLCallRecorder recorder(graphicsRenderer()->getGLApi());
    program.turn();
    state.counters["draws"] = recorder.drawCalls;
    state.counters["stateChanges"] = recorder.stateChanges;
    state.counters["redundant"] = recorder.redundantChanges;
    size_t indices = 0;
    for (const std::vector<unsigned>& draw : recorder.elementDraws)
        indices += draw.size();
    state.counters["triangles"] = static_cast<double>(indices / 3);
}

// Each timed turn whole (input, server step, snapshots, the client's update
// and the drawn frame up to the swap); with drawing, the frame's drawing
// alone once more after each, outside the timing, for its share.
void timeTurns(WindowedProgram& program, benchmark::State& state, bool drawing)
{
    using Clock = std::chrono::steady_clock;
    double drawn = 0.0;
    std::vector<double> turns;
    for (auto _ : state) {
        const Clock::time_point turnStart = Clock::now();
        program.turn();
        state.PauseTiming();
        const Clock::time_point start = Clock::now();
        turns.push_back(std::chrono::duration<double, std::milli>(start - turnStart).count());
        if (drawing) {
            graphicsRenderer()->frame().drawFrame(0.016f);
            glFinish();
            drawn += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        state.ResumeTiming();
    }
    if (drawing)
        state.counters["drawMs"] = drawn / static_cast<double>(state.iterations());
    // The shared machine's stalls land in the mean; the median is the frame.
    state.counters["medianMs"] = median(turns);
}

// Neither the display's refresh nor the frame-rate cap may hold a turn
// back: a turn the cap tops up to its 60 a second would read as about 16 ms
// whatever it cost.
const std::string& writeUserConfig(const TemporaryUserFolder& user)
{
    std::ofstream(user.path + "/user.cfg")
        << "r_width 1280\nr_height 720\nmonitorSync 0\nmaxFps 0\nui_hardwareCursor 0\nui_playIntroMovie 0\n";
    return user.path;
}

// The real program in a fresh user folder with the figures' settings, and
// no sound device.
struct BenchProgram {
    BenchProgram() : program((setenv("ALSOFT_DRIVERS", "null", 0), writeUserConfig(user))) {}
    TemporaryUserFolder user;
    WindowedProgram program;
};

void BM_InGameFrame(benchmark::State& state)
{
    BenchProgram bench;
    WindowedProgram& program = bench.program;
    if (!enterCrowdedWorld(program, state))
        return;
    countOneTurn(program, state);
    timeTurns(program, state, true);
}

// The pointer at the centre of a widget, as the window would report it.
void pointAt(const UIWidget& widget)
{
    if (!gInputSystem)
        return;
    const Vector2 at = widget.getScreenPosition(false) + widget.getSize() * 0.5f;
    const InputScreenArea area = gInputSystem->getScreenArea();
    gInputSystem->setMousePositionFromWindow(area.x + static_cast<int>(at.x / 640.0f * float(area.width)),
                                             area.y + static_cast<int>(at.y / 480.0f * float(area.height)));
}

bool bagsArrived()
{
    ItemBase* bags[4] = {};
    auto* player = gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
    InventoryClient* inventory = player ? player->getClientInventory() : nullptr;
    for (int slot = 0; inventory && slot < 4; ++slot)
        bags[slot] = inventory->getItem(InventoryGroupIndexMain, slot);
    return bags[0] && bags[1] && bags[2] && bags[3];
}

bool toolTipShown()
{
    String tip, comparison;
    Vector2 boxPosition, boxSize;
    float alpha = 0.0f, wrap = 0.0f;
    gUISystem->getToolTip(tip, comparison, boxPosition, boxSize, alpha, wrap);
    return !tip.empty() && alpha > 0.0f;
}

// The crowded world under the hold: four of the shipped bags in the
// player's bag slots, each bag's screen open beside it, and the pointer on
// the first bag so that its tool-tip shows. 300 frames, as the walk-through
// counts them.
void BM_InGameInventoryFrame(benchmark::State& state)
{
    BenchProgram bench;
    WindowedProgram& program = bench.program;
    if (!enterCrowdedWorld(program, state))
        return;
    Player* player = gGame->getGameOutcome().getHostPlayer();
    DatabaseEntry* bag = gDatabase ? gDatabase->findEntry("Bag15", String(), DbTypeItem) : nullptr;
    for (int i = 0; i < 4 && player && bag; ++i)
        player->giveNewItem(bag, InventoryGroupIndexMain);
    if (!runUntil(program, state, {}, bagsArrived, "the bags did not reach the client"))
        return;
    std::vector<String> opening = {"toggleMenu Inventory"};
    for (int i = 0; i < 4; ++i)
        opening.push_back(formatString("pushPopMenu bag%d", i));
    auto holdOpen = [] {
        bool open = gUISystem->isMenuVisible("Inventory") && gUISystem->findSlotWidget(InventoryGroupIndexMain, 0);
        for (int i = 0; i < 4; ++i)
            open = open && gUISystem->isMenuVisible(formatString("bag%d", i));
        return open;
    };
    if (!runUntil(program, state, opening, holdOpen, "the hold and its bags did not open", 1))
        return;
    pointAt(*gUISystem->findSlotWidget(InventoryGroupIndexMain, 0));
    if (!runUntil(program, state, {}, toolTipShown, "no tool-tip over the bag"))
        return;
    countOneTurn(program, state);
    timeTurns(program, state, false);
}

bool worldMapShown()
{
    return gUISystem->isMenuVisible("WorldMap");
}

// The crowded world under the world map, opened as its button does.
void BM_InGameWorldMapFrame(benchmark::State& state)
{
    BenchProgram bench;
    WindowedProgram& program = bench.program;
    if (!enterCrowdedWorld(program, state))
        return;
    if (!runUntil(program, state, {"toggleUserVar drawWorldMap"}, worldMapShown, "the world map did not open"))
        return;
    for (int i = 0; i < 20; ++i)
        program.turn();
    countOneTurn(program, state);
    timeTurns(program, state, false);
}

[[maybe_unused]] const bool registered = [] {
    if (displaytest::hasDisplay()) {
        benchmark::RegisterBenchmark("BM_InGameFrame", BM_InGameFrame)
            ->Iterations(benchrun::iterations(200))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_InGameInventoryFrame", BM_InGameInventoryFrame)
            ->Iterations(benchrun::iterations(300))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_InGameWorldMapFrame", BM_InGameWorldMapFrame)
            ->Iterations(benchrun::iterations(300))
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace gameframebench
