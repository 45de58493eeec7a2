/*
 * Binds the engine's own steps first, then each game library's.
 */
#include "app/App.h"

void bindEngine(const Backends& backends, const FolderSet& folders)
{
    bindEngineSteps(backends, folders);
    bindGameSteps();
    bindWorldSteps();
    bindNetSteps();
    bindShellSteps();
}
