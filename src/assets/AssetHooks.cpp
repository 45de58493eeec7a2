/*
 * Passes the provided hooks to the localization system and the model shader loader, or clears them
 * there again; a hook left unset in the struct changes nothing either way.
 */
#include "assets/AssetHooks.h"

#include "assets/LocalizationSystem.h"

void installAssetHooks(const AssetHooks& hooks)
{
    if (hooks.reloadTextResources && gLocalizationSystem)
        gLocalizationSystem->setReloadTextResourcesHook(hooks.reloadTextResources);
    if (hooks.modelShaderLoader)
        setModelShaderLoader(hooks.modelShaderLoader);
}

void removeAssetHooks(const AssetHooks& hooks)
{
    if (hooks.reloadTextResources && gLocalizationSystem)
        gLocalizationSystem->setReloadTextResourcesHook(nullptr);
    if (hooks.modelShaderLoader)
        setModelShaderLoader(nullptr);
}
