#pragma once
// Every process-wide pointer of the rules library, in one place: the rules
// themselves, and the hook slot the composition root installs with the world.
class GameRules;
class WorldDifficultySource;

// ---- Systems ----
// Null before GameRules::create and after GameRules::destroy.
extern GameRules* gGameRules;

// ---- Hook slots ----
// The world's difficulty, for monster levels (MonsterType.h, RulesHooks.h).
extern WorldDifficultySource* gWorldDifficultySource;
