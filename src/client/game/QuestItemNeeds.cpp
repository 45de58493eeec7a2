// The client game's answers about items that open quests want: the slot's
// quest mark, the tool-tip's line naming who needs the item, and whether
// the targeted person is the one the item goes to.
#include "assets/LocalizationSystem.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "client/quests/QuestClient.h"
#include "shared/items/ItemBase.h"

bool GameClient::isItemNeededByQuest(const ItemBase* item) const
{
    if (!item)
        return false;
    for (QuestClient* quest : quests)
        if (quest && quest->isValid() && quest->isNeededItem(item))
            return true;
    return false;
}

bool GameClient::isQuestItemFor(const ItemBase* item, const EntityClient* entity) const
{
    if (!item || !entity)
        return false;
    for (QuestClient* quest : quests)
        if (quest && quest->isValid() && quest->isNeededItem(item) && quest->isNeededItemTarget(entity))
            return true;
    return false;
}

void GameClient::appendQuestNeedText(const ItemBase* item, const String& key, int levelIndex, String& text) const
{
    if (!item)
        return;
    bool first = true;
    for (QuestClient* quest : quests) {
        if (!quest || !quest->isValid() || !quest->isNeededItem(item))
            continue;
        if (!first)
            text += "\n";
        first = false;
        if (quest->getLevelIndex(false) == levelIndex)
            text += "$$QuestTitlePlayerInQuestLevel$$";
        const String planet = quest->getNameText(1);
        const String level = quest->getLevelText(false, false, false);
        text += LocalizationSystem::makeKey(key, "%s %s", planet.c_str(), level.c_str());
    }
}
