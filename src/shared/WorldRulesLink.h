#pragma once
// The world's answers to the rules: level start positions and secret levels
// for the formulas, the difficulty for monster levels. Both read gWorld at
// each call, so they answer as "no world" (the rules' neutral answers) while
// none exists. The composition root installs them (RulesHooks.h).
#include "rules/GameRulesFormulas.h"
#include "rules/MonsterType.h"

class WorldRulesView : public RulesWorldView {
  public:
    Vector2 getLevelStartPosition(int level, const String& suffix) const override;
    bool isSecretLevel(int level) const override;
};

class WorldDifficulty : public WorldDifficultySource {
  public:
    int getWorldDifficulty() const override;
    int getMonsterLevelOffset() const override;
};
