/*
 * Passes a bundle of hooks on to the globals and setters the level and area code calls through,
 * and takes the same bundle out again. A null field is skipped both ways, so a provider can
 * install just its own.
 */
#include "shared/SharedHooks.h"

#include "shared/Level.h"

void installSharedHooks(const SharedHooks& hooks)
{
    if (hooks.levelWorldLink)
        gLevelWorldLink = hooks.levelWorldLink;
    if (hooks.levelTileShaderSource)
        setLevelTileShaderSource(hooks.levelTileShaderSource);
    if (hooks.levelGraphics)
        setLevelGraphics(hooks.levelGraphics);
    if (hooks.tileShaderBlendQuery)
        setTileShaderBlendQuery(hooks.tileShaderBlendQuery);
    if (hooks.areaAmbientChance)
        setAreaAmbientChanceHook(hooks.areaAmbientChance);
}

void removeSharedHooks(const SharedHooks& hooks)
{
    // Cleared only while it is still this bundle's link, so one installed later stays.
    if (hooks.levelWorldLink && gLevelWorldLink == hooks.levelWorldLink)
        gLevelWorldLink = nullptr;
    if (hooks.levelTileShaderSource)
        setLevelTileShaderSource(nullptr);
    if (hooks.levelGraphics && gLevelGraphics == hooks.levelGraphics)
        setLevelGraphics(nullptr);
    if (hooks.tileShaderBlendQuery)
        setTileShaderBlendQuery(nullptr);
    if (hooks.areaAmbientChance)
        setAreaAmbientChanceHook(nullptr);
}
