#pragma once
// Every process-wide pointer of the shared library, in one place: the world
// and the path finder, made by the engine's start-up and null before and
// after, and the hook slots the composition root installs (SharedHooks.h).
class DatabaseEntry;
class Game;
class LevelGraphics;
class ResourceHandle;
struct TileShaderBlendFlags;
class LevelWorldLink;
class PathFinder;
class World;

// All of them live in one object, gSharedSystems; each name below is a fixed
// alias of its field (constant-initialised, so a read is one load, as it was
// for a variable of its own).
struct SharedSystems {
    // ---- Systems ----
    World* world = nullptr;
    PathFinder* pathFinder = nullptr;

    // ---- Hook slots ----
    // The world that owns the levels (Level.h).
    LevelWorldLink* levelWorldLink = nullptr;
    // Shader facts for collision, sight and the map, from the graphics layer
    // (LevelCells.h).
    LevelGraphics* levelGraphics = nullptr;
    // The world's say in an ambient object's chance (Area.h).
    float (*areaAmbientChanceHook)(Game* game, float chance, DatabaseEntry* objectEntry,
                                   int levelIndex) = nullptr;
    // The graphics layer's shader facts for tile presentation
    // (LevelPresentation.h).
    bool (*tileShaderBlendQuery)(const ResourceHandle& shader, TileShaderBlendFlags& flags) = nullptr;
    ResourceHandle (*levelTileShaderSource)(int levelIndex, int tileColumn, int tileRow,
                                            bool fallBack) = nullptr;
};
extern SharedSystems gSharedSystems;

inline World*& gWorld = gSharedSystems.world;
inline PathFinder*& gPathFinder = gSharedSystems.pathFinder;
inline LevelWorldLink*& gLevelWorldLink = gSharedSystems.levelWorldLink;
inline LevelGraphics*& gLevelGraphics = gSharedSystems.levelGraphics;
