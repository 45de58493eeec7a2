/*
 * Supplies the maps with tile data from the world, the client game and the rules, and turns the
 * rules into the maps' measures. A tile's colours come from a small level of a texture: a world
 * object's texture wins over the tile's own, and the last texture looked up is remembered between
 * calls.
 */
#include "ui/maps/GameMapSources.h"

#include "client/Systems.h"
#include "client/game/GameClient.h"
#include "render/ShaderLoading.h"
#include "render/TextureResource.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "shared/Systems.h"
#include "shared/World.h"

MapRules MapRules::fromGameRules()
{
    MapRules rules;
    if (!gGameRules)
        return rules;
    // Sizes are taken when positive, so a zero or negative rule keeps the default. The two greys
    // below are copied as they are, since zero is a valid grey.
    if (gGameRules->tileSize > 0.0f)
        rules.tileSize = gGameRules->tileSize;
    if (gGameRules->levelTileWidth > 0)
        rules.levelTileWidth = gGameRules->levelTileWidth;
    if (gGameRules->levelTileHeight > 0)
        rules.levelTileHeight = gGameRules->levelTileHeight;
    if (gGameRules->blockTileWidth > 0)
        rules.blockTileWidth = gGameRules->blockTileWidth;
    if (gGameRules->blockTileHeight > 0)
        rules.blockTileHeight = gGameRules->blockTileHeight;
    rules.unexploredGrey = gGameRules->unexploredMapColor;
    rules.outOfLevelGrey = gGameRules->outOfLevelMapColor;
    return rules;
}

int GameMapSources::getLevelCount()
{
    return gWorld ? gWorld->getNumLevels() : 0;
}

void GameMapSources::carryTile(int& level, int& column, int& row)
{
    if (gWorld)
        gWorld->normalizeTile(level, column, row);
    else
        level = -1;
}

bool GameMapSources::isLevelLoaded(int level)
{
    return gWorld && gWorld->isLevelLoaded(level);
}

bool GameMapSources::isOutOfLevel(const Position& position)
{
    return gGameRules && gGameRules->isOutOfLevel(position);
}

bool GameMapSources::isRevealed(const Position& position)
{
    // Without a client game there is no fog to ask, so everything counts as revealed.
    return !gGameClient || gGameClient->isPositionRevealed(position);
}

const uint8_t* GameMapSources::getTileMip(int level, int column, int row, int side, bool& fromObject)
{
    fromObject = false;
    ResourceHandle texture;
    if (gGameClient) {
        texture = gGameClient->getMapShaderAt(level, column, row);
        fromObject = !texture.isEmpty();
    }
    if (texture.isEmpty() && gWorld)
        texture = gWorld->getTileMapShader(level, column, row, true);
    if (texture.isEmpty())
        return nullptr;
    // Neighbouring tiles mostly share a texture.
    if (texture != cachedTexture) {
        // A null image is remembered too, so a texture without one is not looked up again for each
        // tile in a row. An empty handle cannot get here, as it returned above.
        cachedTexture = texture;
        cachedImage = getShaderTexture(texture);
    }
    const TextureResource* image = cachedImage;
    if (!image)
        return nullptr;
    switch (side) {
    case 4:
        return image->getLevel4x4();
    case 2:
        return image->getLevel2x2();
    case 1:
        return image->getLevel1x1();
    default:
        return nullptr;
    }
}
