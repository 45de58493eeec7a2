#pragma once
// The calls the rules make into the layers above them, in one place. The
// composition root installs each hook once its provider exists and removes it
// before the provider goes; the rules own none of them and work without them
// (see each hook's header for its neutral answer).
#include "rules/CharacterClass.h"
#include "rules/GameRulesLookups.h"

class RulesWorldView;
class WorldDifficultySource;

struct RulesHooks {
    // The world's level start positions and secret levels, for the formulas
    // (GameRulesFormulas.h). Installed on the game rules, which must exist.
    const RulesWorldView* worldView = nullptr;
    // The world's difficulty, for monster levels (MonsterType.h).
    WorldDifficultySource* difficultySource = nullptr;
    // Running covenants' colours and names; each function set is installed.
    CovenantTextHooks covenantText;
    // Creatures' and items' answers for character classes; each function set is installed.
    CharacterClassHooks characterClass;
};

// Installs each hook set in hooks; the others stay as they are.
void installRulesHooks(const RulesHooks& hooks);
// Removes each hook set in hooks that is still the installed one.
void removeRulesHooks(const RulesHooks& hooks);
