// Pieces of entity names the tooltips and the recorded-monster text share.
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "core/FileSystem.h"
#include "core/String.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"

// Builds the title from markers such as $$Elite$$. With the name, a rare "Ogre" of level 12 gives
// the colour code, then "$$Elite$$ Ogre $$LevelAbrev$$ 12"; a common one has " $$Champion$$" at
// the end instead. Level 0 or less leaves the level out.
void GameClient::appendMonsterTitle(int rarity, const String& name, bool hideRarity, String& text, bool includeName,
                                    bool showRarity, int level) const
{
    // This assigns instead of appending, so text the caller wants in front must be added after the
    // call.
    if (rarity != MonsterRarityNormal && gGameRules)
        text = gGameRules->getMonsterRarityColorCode(rarity);
    const bool champion = rarity == MonsterRarityCommon || rarity == MonsterRarityUncommon;
    const bool elite = rarity == MonsterRarityRare || rarity == MonsterRarityVeryRare;
    if (includeName) {
        if (!showRarity || hideRarity) {
            text += name;
            return;
        }
        if (elite)
            text += "$$Elite$$ ";
        text += name;
        if (level > 0)
            text += formatString(" $$LevelAbrev$$ %d", level);
        if (champion)
            text += " $$Champion$$";
        return;
    }
    if (!showRarity || hideRarity)
        return;
    // Without the name, a boss of level 12 gives "$$LevelAbrev$$ 12 $$Boss$$".
    if (level > 0) {
        text += formatString("$$LevelAbrev$$ %d", level);
        if (rarity != MonsterRarityNormal)
            text += " ";
    }
    if (champion)
        text += "$$Champion$$";
    else if (elite)
        text += "$$Elite$$";
    else if (rarity == MonsterRarityUnique)
        text += "$$Unique$$";
    else if (rarity == MonsterRarityLegend)
        text += "$$Legend$$";
    else if (rarity == MonsterRarityBoss)
        text += "$$Boss$$";
}

void GameClient::appendBuildProgress(const EntityClient& entity, String& text) const
{
    if (!entity.archetypeIsStarbase() || !entity.monsterType)
        return;
    const Array<String>& stages = entity.monsterType->buildingModelName;
    for (size_t p = 0; p < stages.size(); ++p)
        if (stages[p].compareNoCase(entity.getModelName()) == 0) {
            // Dividing by the stage count plus one keeps the figure below 100 while building: with
            // four stages the first shows 20% and the last 80%. A model that matches no stage adds
            // nothing.
            const float percent = static_cast<float>(p + 1) * 100.0f / static_cast<float>(stages.size() + 1);
            text += formatString(" (%.0f%%)", static_cast<double>(percent));
            return;
        }
}
