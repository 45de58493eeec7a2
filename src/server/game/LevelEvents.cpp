/*
 * Runs the steps for a level coming into play and drops it from the active list on unload.
 * Activation lists the level first, then moves blocked entities, tells the quests and places the
 * chest; the chat comes last, as it needs gWorld and gGameRules.
 */
#include "server/game/LevelEvents.h"

#include "assets/LocalizationSystem.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "server/game/EntityTable.h"
#include "server/game/GameHooks.h"
#include "server/game/LevelState.h"
#include "server/game/Town.h"
#include "server/game/TownChat.h"
#include "server/game/WorldState.h"
#include "shared/World.h"

void LevelEvents::onLevelActivated(int level)
{
    if (!links.state.worldReady || links.levels.isLevelActivated(level))
        return;
    links.levels.activatedLevels.push_back(level);
    links.entities.relocateBlockedEntities(level);
    if (links.hooks.tellQuestsOfLevelActivated)
        links.hooks.tellQuestsOfLevelActivated(level);
    links.town.placeBonusChest(level);
    if (!gWorld || !gGameRules)
        return;
    const int blocks = gGameRules->blocksPerLevelX * gGameRules->blocksPerLevelX;
    for (int slot = 0; slot < blocks; ++slot) {
        if (gWorld->getBlockSlotFlag(level, slot)) {
            links.chat.triggerNpcChat(
                NpcTypeNone, "SpecialLevel",
                LocalizationSystem::makeArgs("%s", gWorld->getLevelName(level).c_str()));
            // One flagged slot is enough, so three of them still cause a single chat.
            return;
        }
    }
}

void LevelEvents::onLevelUnloaded(int level)
{
    links.levels.activatedLevels.remove(level);
}
