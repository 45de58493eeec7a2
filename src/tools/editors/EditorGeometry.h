#pragma once
// The tile units the editor works in, from the game rules: world units per
// tile, tiles per block and per level, blocks across and down.
struct EditorGeometry {
    float tileSize = 1.0f;
    int blockWidth = 16, blockHeight = 16;
    int levelWidth = 16, levelHeight = 16;
    int blocksAcross = 1, blocksDown = 1;
    float gridSize = 1.0f;

    // The current rules' values (the defaults before the rules exist).
    static EditorGeometry current();
};
