#pragma once
// The engine composition: the core, platform, asset and rules systems bound
// to their named steps and frame hooks (platform/Engine.h) on the backends and
// folders it is given, with the hooks whose providers are those layers
// (app/engine/EngineHooks.h). It includes nothing above the rules, so the
// programs of those layers, and their tests, link only them. The game
// composition (app/App.h) adds the world, server, network, client and shell.
#include "app/engine/Backends.h"
#include "platform/posix/PosixFileSystem.h"

// Binds the core, asset and rules steps. Call once before initEngine.
void bindEngineSteps(const Backends& backends, const FolderSet& folders);

// The parts of bindEngineSteps, one per library.
void bindCoreSteps(const Backends& backends, const FolderSet& folders);
void bindAssetSteps(const Backends& backends);
void bindRulesSteps();
