#pragma once
// The composition root. Every library offers its systems and their step
// functions; this binds them to the engine's named steps and frame hooks
// (platform/Engine.h), on the backends and folders it is given, and installs
// the hooks through which a lower layer calls an upper one (app/Hooks.h).
// Nothing below this layer picks a backend or binds a step. The engine's own
// layers, core to rules, are bound by the engine composition
// (app/engine/EngineSteps.h); this adds the game's.
#include "app/engine/EngineSteps.h"

// Binds every step of every library. Call once before initEngine.
void bindEngine(const Backends& backends, const FolderSet& folders);

// The game's parts of bindEngine, one per library.
void bindGameSteps();
void bindWorldSteps();
void bindNetSteps();
void bindShellSteps();
// The Shutdown step "gameClient": the client game goes (the connection then
// runs without it until its own step).
void shutdownGameClient();
