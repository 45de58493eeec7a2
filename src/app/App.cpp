#include "app/App.h"

void bindEngine(const Backends& backends, const FolderSet& folders)
{
    bindCoreSteps(backends, folders);
    bindAssetSteps(backends);
    bindRulesSteps();
    bindWorldSteps();
    bindNetSteps();
    bindShellSteps();
}
