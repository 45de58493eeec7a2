// What happens to a player reaches the whole world: joining, leaving,
// dying, deliveries, colonies, item quests.
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/Color.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/WorldModifier.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/GameSettings.h"
#include "server/game/PersistentGalaxy.h"
#include "server/game/PlayerEvents.h"
#include "server/game/PlayerRoster.h"
#include "server/game/QuestBoard.h"
#include "server/game/ServerConnection.h"
#include "server/game/Town.h"
#include "server/game/WorldNews.h"
#include "server/quests/Quest.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

// Messages shown large to the player.
const int messageAnnouncement = 2;

// In this file's unnamed namespace, so it does not clash with the helper of the same name in
// PlayerEvents.cpp.
String levelNameOf(int level)
{
    return gWorld ? gWorld->getLevelName(level) : String();
}

} // namespace

// The killer may be null or no actor at all. The news goes out first, then the quests, the town
// and the galaxy are told, each with the player still at hand.
void PlayerEvents::onPlayerDied(Player* player, Entity* killer)
{
    if (!player)
        return;
    const String level = levelNameOf(player->getPosition().level);
    const String victim = news.getEntityDisplayName(player, true);
    // A cast from null yields null, so a missing killer and one that is no actor both reach the
    // plain "has died" text.
    const auto* actor = dynamic_cast<const Actor*>(killer);
    const MonsterType* type = actor ? actor->getMonsterType() : nullptr;
    String text;
    // Tested before the monster type, so an NPC that also has a type goes by its display name.
    if (actor && actor->isNpc()) {
        text = LocalizationSystem::makeKey("PlayerXWasKilledByY", "%s %s %s", victim.c_str(),
                                           news.getEntityDisplayName(killer, true).c_str(), level.c_str());
    } else if (type && (type->rarity == MonsterRarityUnique || type->rarity == MonsterRarityLegend ||
                        type->rarity == MonsterRarityBoss)) {
        const String colour = gGameRules ? gGameRules->getMonsterRarityColorCode(type->rarity) : String();
        // Colour, name and closing colour code stand without spaces between them so that they form
        // one argument; the key still gets victim, killer and level. Without rules the colour is
        // empty and the closing code is still added.
        text = LocalizationSystem::makeKey("PlayerXWasKilledByY", "%s %s%s%s %s", victim.c_str(), colour.c_str(),
                                           type->name.c_str(), getColorCode(145).c_str(), level.c_str());
    } else if (type && !type->name.empty()) {
        // Other named monsters take a key of their own, with the bare type name and no colour.
        text = LocalizationSystem::makeKey("PlayerXWaskilledByAY", "%s %s %s", victim.c_str(), type->name.c_str(),
                                           level.c_str());
    } else {
        text = LocalizationSystem::makeKey("PlayerXHasDied", "%s %s", victim.c_str(), level.c_str());
    }
    news.broadcastMessage(text, WorldNews::MessageForeignNews, true, 0, -1, -1);
    // The size is read anew on each pass, so a quest appended while another reacts is reached too.
    // Slots may be null.
    for (size_t i = 0; i < links.quests.quests.size(); ++i)
        if (Quest* quest = links.quests.quests[i])
            quest->onPlayerDied(player);
    // An only-hope character's death takes its covenant and the town's main NPCs along.
    if (player->isFlagBitSet(PlayerFlagOnlyHope))
        links.town.applyHardcoreDeath(player);
    if (links.galaxy)
        links.galaxy->addFallenHero(*player, killer);
}

// The quests come first, then what the others share, then the beginning quest, and last the state
// kept in the roster's record. A beginning quest made here comes after the loop, so the loop does
// not pass it the join.
void PlayerEvents::onPlayerJoined(Player* player)
{
    if (!player)
        return;
    links.town.raiseTownNpcsToLevel(player);
    for (size_t i = 0; i < links.quests.quests.size(); ++i) {
        Quest* quest = links.quests.quests[i];
        if (!quest)
            continue;
        // Given before the quest hears of the join, so that its onPlayerJoined runs after the
        // player was handed it. addQuest takes the quest's index on the board, not the quest.
        if (quest->hasDefinitionFlag("AutoGiveToPlayer"))
            player->addQuest(static_cast<int>(i));
        quest->onPlayerJoined(player);
    }
    roster.shareWithJoiningPlayer(player);
    roster.shareKeysWithJoiningPlayer(player);
    offerBeginningQuest(player);
    if (links.connection && links.connection->isMultiplayer()) {
        const String name = links.connection ? links.connection->getPlayerName(*player) : String();
        news.broadcastMessage(LocalizationSystem::makeKey("PlayerJoinedGame", "%s", name.c_str()), WorldNews::MessageChat, true, 0,
                         -1, -1);
    }
    // Brings back what onTeleportStoneUsed and bindToJumpGate left in the record; without a record
    // the player keeps its own values.
    if (UniquePlayer* record = roster.getUniquePlayer(player, true)) {
        player->setStateFlag(PlayerFlagTeleportStone, record->teleportStone);
        player->boundGateLevel = record->boundGateLevel;
    }
    player->activateGate(0, true);
    player->createStashes();
}

// The counterpart of joining: it removes the stashes that onPlayerJoined created. The record needs
// no update here, since the stone and the gate are written when they are used. Without a
// connection the name is blank.
void PlayerEvents::onPlayerLeft(Player* player)
{
    if (!player)
        return;
    player->removeStashes();
    const String name = links.connection ? links.connection->getPlayerName(*player) : String();
    news.broadcastMessage(LocalizationSystem::makeKey("PlayerLeftGame", "%s", name.c_str()), WorldNews::MessageChat, true, 0, -1, -1);
}

// Follows the chain from its first quest through each NextQuest and makes the first one this
// player has not solved at the current difficulty. Solved quests are passed over one by one.
void PlayerEvents::offerBeginningQuest(Player* player)
{
    if (!player || links.quests.startingQuestsPending || !gDatabase)
        return;
    const int difficulty = gWorld ? gWorld->getDifficulty() : 0;
    // A solved bit of -1 means the quest has none, so such an open quest does not hold back the
    // offer.
    for (Quest* quest : links.quests.quests)
        if (quest && quest->isOpen() && quest->getQuestSolvedBit(difficulty) != -1)
            return;
    if (links.settings.beginningQuests.empty())
        return;
    // Just the first name of the setting is used; the rest of the chain comes from the entries
    // themselves.
    String name = links.settings.beginningQuests.front();
    // A chain may not come back to a quest it passed.
    for (int step = 0; step < 256; ++step) {
        // The entry is looked up with "Quest" in front, while the type number further down is
        // found by the bare name. A name without an entry ends the chain with no offer.
        DatabaseEntry* entry = gDatabase->findEntry("Quest" + name, String(), DbTypeQuest);
        if (!entry)
            return;
        const int bit = entry->getInt("QuestSolvedBit", 0);
        // Each difficulty has its own flag, counted up from the quest's bit: bit 40 at difficulty
        // 2 tests flag 42. A quest with -1 can't be marked solved and is skipped.
        if (bit != -1 && !player->isFlagBitSet(bit + difficulty)) {
            links.quests.createRandomQuestOfType(gQuestTypeNames.nameToNum(name, true), nullptr, -1);
            return;
        }
        name = entry->getString("NextQuest");
    }
}

namespace {

// Deliveries and colonisations ask every quest in order; the first that
// takes it ends the call.
template <class Accepts>
bool handOverToQuests(QuestBoard& board, WorldNews& news, Player* player, Entity* target, Accepts accepts)
{
    if (!player || !target)
        return false;
    // A target already being removed counts as handled: no quest is asked and the player gets no
    // refusal.
    if (target->isBeingRemoved())
        return true;
    // Stops at the first quest that accepts, so one delivery can't serve two quests; their order
    // on the board decides.
    for (size_t i = 0; i < board.quests.size(); ++i)
        if (Quest* quest = board.quests[i])
            if (accepts(*quest))
                return true;
    news.sendMessageToPlayer(player,
                             LocalizationSystem::makeKey("DontHavePackageForX", "%s",
                                                         news.getEntityDisplayName(target, true).c_str()),
                             WorldNews::MessageRefused, true, 0, -1, -1);
    return false;
}

} // namespace

// The lambda may use player and target freely, as handOverToQuests returns before calling it when
// either is null.
bool PlayerEvents::deliverPackage(Player* player, Entity* target)
{
    return handOverToQuests(links.quests, news, player, target, [&](Quest& q) { return q.acceptsDelivery(player, target); });
}

// Differs from deliverPackage just in the question put to each quest; the order and the refusal
// text are the same.
bool PlayerEvents::tryColonize(Player* player, Entity* target)
{
    return handOverToQuests(links.quests, news, player, target, [&](Quest& q) { return q.acceptsColonization(player, target); });
}

// False comes from a missing item or entry, a user that is no player, or full quest slots. Past
// those tests the result is true, even when no quest could be started and the player is told so.
bool PlayerEvents::startItemQuest(Entity* sentient, ItemBase* item)
{
    auto* player = dynamic_cast<Player*>(sentient);
    if (!item || !item->entry || !player)
        return false;
    // Tested before a quest is looked up or made, so none is created that the player has no room
    // for.
    if (!player->hasFreeQuestSlot()) {
        news.sendMessageToPlayer(player, "$$FullQuestSlots$$", WorldNews::MessageRefused, true, 0, -1, -1);
        return false;
    }
    DatabaseEntry* questEntry =
        gDatabase ? gDatabase->findEntry(item->entry->getString("QuestName"), String(), DbTypeQuest) : nullptr;
    // The type of the found entry is checked once more; one of another type is treated like a
    // missing entry.
    if (questEntry && gDatabase->getEntryType(questEntry) != DbTypeQuest)
        questEntry = nullptr;
    if (questEntry) {
        // The quest made when the item dropped waits for it; without one a
        // new quest starts.
        Quest* waiting =
            item->entry->getBool("StartQuestOnDrop") ? links.quests.findWaitingItemQuest(questEntry) : nullptr;
        if (waiting) {
            // The mark is cleared before the player takes the quest, which from then on is no
            // longer held for an item.
            waiting->itemQuest = false;
            player->addQuest(waiting->index);
            return true;
        }
        // The item's level is handed to the new quest. If none can be made, control falls through
        // to the message below.
        if (Quest* quest = links.quests.createRandomQuest(questEntry, nullptr, item->level, false, false)) {
            player->addQuest(quest->index);
            return true;
        }
    }
    news.sendMessageToPlayer(player, LocalizationSystem::makeKey("ItemQuestStartBad"), messageAnnouncement, true, 0, -1,
                        -1);
    return true;
}
