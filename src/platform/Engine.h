#pragma once
// The engine's one start-up routine, its frame tick and its shutdown.
//
// The order in which systems are created, started and destroyed is
// load-bearing (each system only uses the ones created before it), so it is
// kept in one place: the step tables in Engine.cpp. A system joins the
// engine by binding its work to its named step; steps nobody has bound yet
// are skipped. The composition root (src/app) binds every system's steps and
// frame hooks, so this layer never includes the systems above it.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/String.h"
#include "platform/Systems.h"

enum class EnginePhase {
    Create,    // the system factory, createSystems
    SafeInit,  // systems that need no game data, initSafeSystems
    DataInit,  // the rest of initEngine, after the database and game rules
    Shutdown,  // shutdownEngine
    Count
};

// The names of a phase's steps in the order they run.
const std::vector<const char*>& engineStepNames(EnginePhase phase);

// Binds the work of one named step. A step that returns false and has a fatal
// message ends the program through PlatformSystem::fatalError. Binding an
// unknown name is a programming error: it logs and returns false.
using EngineStepFn = std::function<bool()>;
bool bindEngineStep(EnginePhase phase, const char* name, EngineStepFn fn);
void bindEngineStep(EnginePhase phase, const char* name, std::function<void()> fn);
// Forgets every binding and frame hook and restores the default start-up
// stop check (tests).
void clearEngineBindings();

// Per-frame calls into systems above this layer. Empty hooks are skipped;
// empty queries answer false.
struct FrameHooks {
    std::function<void()> profilerBeginFrame;
    std::function<void()> profilerEndFrame;
    std::function<void()> finishLevelLoads;                     // World::finishLevelLoads
    std::function<void(float)> masterServerUpdate;              // MasterServerClient::update
    std::function<bool()> isGamePaused;                         // Client::isGamePaused
    std::function<void(uint32_t, bool)> serverReceive;          // Server::receive
    std::function<void()> clientUpdate;                         // Client::update
    std::function<void(float)> clientSend;                      // Client::send
    std::function<void(float)> serverUpdate;                    // Server::update
    std::function<void(float)> consoleUpdate;                   // the debug console
    std::function<void(float)> clientUpdateGame;                // Client::updateGame
    std::function<void()> serverSend;                           // Server::send
    std::function<bool()> multiplayerServerRunning;
    std::function<bool()> moviePlaying;                         // MoviePlayer::isPlaying
    std::function<int()> frameWait;                             // GraphicsSystem::getFrameWait
};
FrameHooks& frameHooks();

// The frame clock, gFrameClock, is in platform/Systems.h.

// The frame-rate cap: how long to sleep so that frames last 1000 / maxFps ms.
// It remembers its previous wait, because that wait is part of the elapsed
// time of the next frame.
class FrameRateCap {
public:
    int frameWait(int maxFps, uint32_t elapsed);

private:
    int lastWait = 0;
};

// The tick's time step in seconds: elapsed / 1000, at most 1.
float frameTimeStep(uint32_t elapsedMs);

void createSystems();
void initSafeSystems();
// Runs the whole start-up. False when it was stopped early (see below).
bool initEngine(void* window, int mode);

// Asked before every start-up step; once it answers true the remaining steps
// are skipped, so a stop asked for during a long start-up acts at the next
// step and the normal shutdown follows. By default it takes a pending stop
// signal (StopSignals.h); an empty function never stops.
void setStartupStopCheck(std::function<bool()> check);
// True once the current start-up was stopped early; initEngine clears it.
bool startupStopped();
void tickFrame();
void shutdownEngine(bool save);

// What initEngine was given, gEngineStartArgs, is in platform/Systems.h.
