#pragma once
// The composition root. Every library offers its systems and their step
// functions; this binds them to the engine's named steps and frame hooks
// (platform/Engine.h), on the backends and folders it is given, and installs
// the hooks through which a lower layer calls an upper one (app/Hooks.h).
// Nothing below this layer picks a backend or binds a step.
#include "app/Backends.h"
#include "platform/posix/PosixFileSystem.h"

// Binds every step of every library. Call once before initEngine.
void bindEngine(const Backends& backends, const FolderSet& folders);

// The parts of bindEngine, one per library.
void bindCoreSteps(const Backends& backends, const FolderSet& folders);
void bindAssetSteps(const Backends& backends);
void bindRulesSteps();
void bindWorldSteps();
void bindNetSteps();
void bindShellSteps();
