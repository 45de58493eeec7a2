/*
 * Takes a snapshot of the tile units from the area block size and the game rules, keeping a
 * default wherever a rule is missing or not positive.
 */
#include "tools/editors/EditorGeometry.h"

#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "shared/AreaBlockFile.h"

EditorGeometry EditorGeometry::current()
{
    EditorGeometry g;
    g.blockWidth = getAreaBlockTileWidth();
    g.blockHeight = getAreaBlockTileHeight();
    if (gGameRules) {
        if (gGameRules->tileSize > 0.0f)
            g.tileSize = gGameRules->tileSize;
        if (gGameRules->gridSize > 0.0f)
            g.gridSize = gGameRules->gridSize;
        if (gGameRules->levelTileWidth > 0)
            g.levelWidth = gGameRules->levelTileWidth;
        if (gGameRules->levelTileHeight > 0)
            g.levelHeight = gGameRules->levelTileHeight;
    }
    // Whole blocks only: a level 40 tiles wide with blocks of 16 gives 2 across, and a block width
    // of zero gives 0 instead of a division by zero.
    g.blocksAcross = g.blockWidth > 0 ? g.levelWidth / g.blockWidth : 0;
    g.blocksDown = g.blockHeight > 0 ? g.levelHeight / g.blockHeight : 0;
    return g;
}
