#pragma once
// Every process-wide pointer of the shared library, in one place: the world
// and the path finder, made by the engine's start-up and null before and
// after, and the hook slots the composition root installs (SharedHooks.h).
class LevelGraphics;
class LevelWorldLink;
class PathFinder;
class World;

// ---- Systems ----
extern World* gWorld;
extern PathFinder* gPathFinder;

// ---- Hook slots ----
// The world that owns the levels (Level.h).
extern LevelWorldLink* gLevelWorldLink;
// Shader facts for collision, sight and the map, from the graphics layer
// (LevelCells.h).
extern LevelGraphics* gLevelGraphics;
