#pragma once
// The calls the asset layer makes to its providers, in one place. The
// composition root installs each hook once its provider exists and removes it
// before the provider goes; unset hooks are skipped (see each hook's header).
#include <functional>

#include "assets/Skin.h"

struct AssetHooks {
    // After a language change, text resources are read again in the new
    // language (LocalizationSystem::reloadTranslations); the resource manager
    // provides it. Installed on the localization system, which must exist.
    std::function<void()> reloadTextResources;
    // How models request their shaders (Skin.h); the renderer provides it.
    ModelShaderLoader modelShaderLoader = nullptr;
};

// Installs each hook set in hooks; the others stay as they are.
void installAssetHooks(const AssetHooks& hooks);
// Removes each hook set in hooks.
void removeAssetHooks(const AssetHooks& hooks);
