/*
 * Forwards the rules' questions about levels and difficulty to gWorld at each call; without a
 * world the answers are a default vector, false and 0.
 */
#include "shared/WorldRulesLink.h"

#include "shared/World.h"

Vector2 WorldRulesView::getLevelStartPosition(int level, const String& suffix) const
{
    return gWorld ? gWorld->getLevelStartPosition(level, suffix) : Vector2();
}

bool WorldRulesView::isSecretLevel(int level) const { return gWorld && gWorld->isSecretLevel(level); }

int WorldDifficulty::getWorldDifficulty() const { return gWorld ? gWorld->getDifficulty() : 0; }

int WorldDifficulty::getMonsterLevelOffset() const { return gWorld ? gWorld->getMonsterLevelOffset() : 0; }
