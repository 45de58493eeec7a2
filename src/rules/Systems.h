#pragma once
// Every process-wide pointer of the rules library, in one place: the rules
// themselves, and the hook slots the layers above install.
class GameRules;
class WorldDifficultySource;
struct CharacterClassHooks;
struct CovenantTextHooks;
struct SkillDefinitionHooks;

// ---- Systems ----
// Null before GameRules::create and after GameRules::destroy.
extern GameRules* gGameRules;

// ---- Hook slots ----
// The world's difficulty, for monster levels (MonsterType.h, RulesHooks.h).
extern WorldDifficultySource* gWorldDifficultySource;
// What classes need of creatures and items (CharacterClass.h).
extern CharacterClassHooks gCharacterClassHooks;
// What coloured covenant names need of a running covenant (GameRulesLookups.h).
extern CovenantTextHooks gCovenantTextHooks;
// What skill definitions need of the layers above (SkillDefinition.h).
extern SkillDefinitionHooks gSkillDefinitionHooks;
