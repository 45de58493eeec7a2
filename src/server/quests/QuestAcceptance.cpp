// Whether a quest may exist now, whether a player may take it, what taking
// it costs, and the gates an open quest blocks.
#include <algorithm>
#include <cmath>
#include <set>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/LogSystem.h"
#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"
#include "rules/StatNames.h"
#include "rules/WorldModifier.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/items/Item.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

namespace {

// Returns null for an empty name, without a database, or when the entry found is not a quest
// entry, so callers need only one null check.
DatabaseEntry* findQuestEntry(const String& name)
{
    if (name.empty() || !gDatabase)
        return nullptr;
    DatabaseEntry* entry = gDatabase->findEntry(name, String(), DbTypeQuest);
    return entry && gDatabase->getEntryType(entry) == DbTypeQuest ? entry : nullptr;
}

// Recursive: the result is the highest MinLevel among this entry and the quest entries reached
// through its two link fields. An entry with 5 that links to one with 12 and one with 8 gives 12.
// A missing link counts as 0, so the result is not below 0.
int minLevelOf(const DatabaseEntry* entry, std::set<const DatabaseEntry*>& visited)
{
    if (!entry)
        return 0;
    // Both branches share the set, so a loop of links ends here. Returning 0 loses nothing,
    // because the call that first reached the entry already counts its own level.
    if (!visited.insert(entry).second) {
        logWarning("Quest minimum level: \"" + entry->getName() +
                   "\" is reached again through GetMinLevelFrom or StartQuestOnAllPlanets; the chain stops there\n");
        return 0;
    }
    const int own = entry->getInt("MinLevel", 0);
    int source = minLevelOf(findQuestEntry(entry->getString("GetMinLevelFrom")), visited);
    const String allPlanets = entry->getString("StartQuestOnAllPlanets");
    if (!allPlanets.empty())
        source = std::max(source, minLevelOf(findQuestEntry(allPlanets), visited));
    return std::max(own, source);
}

// Matches by entry address against the game's list of modifiers. An unknown name counts as
// inactive, which makes canStart refuse the quest.
bool isWorldModifierActive(const String& name)
{
    const DatabaseEntry* entry = WorldModifier::findEntry(name);
    if (!entry || !gGame)
        return false;
    for (const WorldModifier* modifier : gGame->getWorldModifiers().getList())
        if (modifier && modifier->getDatabaseEntry() == entry)
            return true;
    return false;
}

void sendRefusal(Player* player, const String& text, int type)
{
    if (gGame)
        gGame->getNews().sendMessageToPlayer(player, text, type, true, 0, -1, -1);
}

} // namespace

int getQuestMinLevel(const DatabaseEntry* entry)
{
    // Needs a fresh set for each query: a kept one would already hold the entry and give 0 the
    // second time.
    std::set<const DatabaseEntry*> visited;
    return minLevelOf(entry, visited);
}

int Quest::getMinLevel() const
{
    return getQuestMinLevel(definition ? definition->getDatabaseEntry() : nullptr);
}

// A chain of vetoes: the first condition that fails refuses the quest, and a field left at its
// neutral value skips its check.
bool Quest::canStart()
{
    if (!definition || !gGame)
        return false;
    const QuestDefinition& d = *definition;
    Game& game = *gGame;
    // After the game is won, only event and optional quests may still start.
    if (!d.eventOnly && !d.optional && game.getVictory().gameWon)
        return false;
    if (questLevel < getMinLevel())
        return false;
    // WorldDifficultyLevelCount serves as the value for no requirement. With a real requirement, a
    // missing world refuses the quest.
    if (d.requiredDifficulty != WorldDifficultyLevelCount && (!gWorld || d.requiredDifficulty != gWorld->getDifficulty()))
        return false;
    // Only the player at roster index 0 is measured; if there is none, the check passes.
    if (d.minReputationLevel > 0) {
        const Player* first = game.getPlayerRoster().getPlayer(0);
        if (first && first->getStat(StatReputationLevel) < d.minReputationLevel)
            return false;
    }
    if (d.minGameTime > 0.0f) {
        // Turns the clock into seconds: 1 day, 2 hours, 3 minutes and 4 seconds give (1440 + 120 +
        // 3) * 60 + 4 = 93784.
        const Time& clock = game.getClock().getGameTime();
        const double seconds =
            ((static_cast<double>(clock.days) * 1440.0 + clock.hours * 60.0 + clock.minutes) * 60.0) + clock.seconds;
        if (seconds < d.minGameTime)
            return false;
    }
    // An index of -1 means the level could not be found. That refuses only quests that need a
    // level; the later checks guard against the negative index themselves.
    const int mainLevel = getLevelIndex(false);
    if (d.hasWorldLevel && mainLevel == -1)
        return false;
    if (d.hasDestWorldLevel && getSecondLevelIndex(false) == -1)
        return false;
    if (d.aboveGroundOnly && gWorld && mainLevel >= 0 && gWorld->isDungeonLevel(mainLevel))
        return false;
    // One player who has visited the level is enough to refuse.
    if (d.requiresUnexploredLevel)
        for (const Player* player : game.getPlayerRoster().players)
            if (player && mainLevel >= 0 && player->isLevelVisited(mainLevel))
                return false;
    if (d.noPlayerInTown && !game.getWorldState().worldReady && game.getPlayerRoster().isAnyPlayerOnLevel(0))
        return false;
    if (d.needNpcType != NpcTypeNone) {
        const Actor* npc = game.getRandomTownNpc(d.needNpcType);
        if (!npc || npc->isDead())
            return false;
    }
    // A missing return NPC is acceptable as long as the town still has a slot where one could
    // live.
    if (d.returnNpcType != NpcTypeNone && d.returnNpcType != NpcTypeOneShot &&
        !game.getRandomTownNpc(d.returnNpcType) && !game.getTown().hasUsableTownNpcSlot(d.returnNpcType))
        return false;
    // Each player must be strictly below the quest: for level 10, a player at 9 passes and one at
    // 10 blocks it.
    if (d.alwaysHigherLevel)
        for (const Player* player : game.getPlayerRoster().players)
            if (player && player->getStat(StatLevel) >= questLevel)
                return false;
    if (d.npcReward != NpcTypeNone && game.getTown().findReplaceableTownNpc(d.npcReward) == -1)
        return false;
    if (!d.worldModifier.empty() && !isWorldModifierActive(d.worldModifier))
        return false;
    if (d.highStress && !game.getWorldRules().allowsHighStressQuests())
        return false;
    return true;
}

// The report flag only decides whether the player is told the reason; the verdict is the same
// either way.
bool Quest::canAccept(Player* player, bool report)
{
    if (!player)
        return false;
    const QuestDefinition* d = definition;
    // Without a definition there are no restrictions to apply, unlike in canStart, which refuses.
    if (!d)
        return true;
    if (d->canOnlyAcceptInPerson) {
        const Entity* target = player->getCurrentTarget();
        const Entity* giverEntity = getGiver();
        // Both null tests are needed, or a player without a target would match a quest without a
        // giver.
        if (!target || !giverEntity || target != giverEntity) {
            if (report)
                sendRefusal(player, "$$CanOnlyAcceptInPerson$$", WorldNews::MessageRefused);
            return false;
        }
    }
    if (d->requiresEmptySlotType != ItemSlotTypeNone && player->findFreeEquipSlot(d->requiresEmptySlotType) == -1) {
        if (report) {
            const String slotName = formatString("$$%s$$", itemSlotTypeNumToName(d->requiresEmptySlotType).c_str());
            sendRefusal(player, LocalizationSystem::makeKey("MustHaveFreeSlotX", "%s", slotName.c_str()),
                        WorldNews::MessageRefused);
        }
        return false;
    }
    if (d->playerCanOnlyDoOneAtATime) {
        for (int slot = 0; slot < PlayerQuestSlots; ++slot) {
            const Quest* held = player->questSlots[slot] != -1 ? player->getQuestCopy(slot) : nullptr;
            // Compares definitions, not quests, so a second quest made from the same definition is
            // refused too.
            if (held && held->isValid() && held->definition == d) {
                if (report)
                    sendRefusal(player, "$$OnlyOneQuestAtATime$$", WorldNews::MessageRefused);
                return false;
            }
        }
    }
    return true;
}

// The bet is taken only once the starting item is in the player's slot, so
// a quest the player does not get costs nothing.
bool Quest::prepareAcceptance(Player* player)
{
    if (!player)
        return false;
    const QuestDefinition* d = definition;
    int bet = 0;
    if (d && d->betNoDeath) {
        // Half the money reward, rounded down: a reward of 101 gives a bet of 50. A player with
        // exactly the bet can still pay.
        bet = static_cast<int>(std::floor(0.5 * getMoneyReward(true)));
        if (player->getStat(StatMoney) < bet) {
            sendRefusal(player, "$$NotEnoughMoneyForBet$$", WorldNews::MessageOwnNews);
            return false;
        }
    }
    if (d && d->requiresEmptySlotType != ItemSlotTypeNone) {
        // The slot is looked up again here, because the item needs its index and not just the
        // knowledge that one is free.
        const int slot = player->findFreeEquipSlot(d->requiresEmptySlotType);
        if (slot == -1)
            return false;
        ItemBase* made = gSpawnSystem && d->defaultItem
                             ? gSpawnSystem->createItemFromSpawnList(questLevel, d->defaultItem, 0)
                             : nullptr;
        Inventory* inventory = player->getInventory();
        // Until setItem takes the item, this method owns it and must delete it on failure.
        // Deleting null is harmless when nothing was made.
        if (!made || !inventory) {
            delete made;
            return false;
        }
        inventory->setItem(InventoryGroupIndexEquipment, slot, made, true, false);
        if (auto* item = dynamic_cast<Item*>(made))
            item->repairFully(player);
    }
    if (bet > 0)
        player->setStat(StatMoney, std::max(0, player->getStat(StatMoney) - bet));
    return true;
}

// False means the gate is blocked, with the reason in message. A quest that is over or does not
// block gates returns true early and leaves message untouched.
bool Quest::allowsGatePassage(int fromLevel, const Position& destination, String* message)
{
    if (completed || failed || !definition || !definition->blocksGate)
        return true;
    // The text is written before the route is tested, so the passing case below has to clear it
    // again.
    if (message) {
        if (questType == QuestTypeUprising)
            *message = LocalizationSystem::makeKey("GateIsBlockedUprising", "%s",
                                                   getTargetName(false, false, 0, false, 1).c_str());
        else if (questType == QuestTypeUniqueMonsterSpotted)
            *message = LocalizationSystem::makeKey("GateIsBlockedUnique", "%s",
                                                   getTargetName(false, true, 0, false, 1).c_str());
        else
            *message = LocalizationSystem::makeKey("GateIsBlocked");
    }
    const int at = getLevelIndex(false);
    const int to = destination.level;
    // Blocked when the trip starts at, ends at or crosses the quest's level. With the quest on 5,
    // trips from 3 to 7 and from 7 to 3 are blocked, while 3 to 4 passes.
    if (fromLevel == at || to == at || (at < fromLevel && to < at) || (fromLevel < at && at < to))
        return false;
    if (message)
        message->clear();
    return true;
}
