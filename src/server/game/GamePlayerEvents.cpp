// What happens to a player reaches the whole world: joining, leaving,
// dying, deliveries, item quests; and the names every announcement gives
// entities. Secrets, the teleport stone, gates, beacons and the start text
// are the PlayerEvents part's.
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
#include "server/game/Game.h"
#include "server/game/PersistentGalaxy.h"
#include "server/game/ServerConnection.h"
#include "server/quests/Quest.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

// Messages shown large to the player.
const int messageAnnouncement = 2;

// Empty without a world, so death messages can still be built.
String levelNameOf(int level)
{
    return gWorld ? gWorld->getLevelName(level) : String();
}

} // namespace

// Gives the bare name, or the name with one affiliation in brackets: the covenant if the entity
// has one, otherwise the role of an NPC. Null gives an empty text, so callers need not check
// first.
String WorldNews::getEntityDisplayName(const Entity* entity, bool withAffiliation, bool actorNameOption) const
{
    if (!entity)
        return String();
    // Actors carry no name text: theirs is generated or their type's.
    const auto* actor = dynamic_cast<const Actor*>(entity);
    String name = actor ? actor->getDisplayName(actorNameOption) : entity->getEntityName();
    if (!withAffiliation)
        return name;
    // A covenant ends the search, so an NPC that belongs to one shows the covenant and not its
    // role.
    if (const Covenant* covenant = entity->getCovenant())
        return name + " (" + (gGameRules ? gGameRules->getCovenantNameText(covenant) : covenant->getName()) + ")";
    if (!actor)
        return name;
    const int type = actor->getNpcType();
    // These two types have no role worth showing, so the name stays without brackets.
    if (type == NpcTypeNone || type == NpcTypeOneShot)
        return name;
    String role;
    // Away from level 0 a wandering vendor is always called that. On level 0 it goes by its type's
    // title like other NPCs.
    if (type == NpcTypeVendorWandering && entity->getPosition().level != 0)
        role = "$$NpcTypeVendorWandering$$";
    else if (actor->getMonsterType())
        role = actor->getMonsterType()->npcTitle;
    // Reached without a monster type or with an untitled one. The role is then a key made from the
    // NPC type's name, still to be translated.
    if (role.empty())
        role = "$$NpcType" + gNpcTypeNames.numToName(static_cast<NpcType>(type)) + "$$";
    return name + " (" + role + ")";
}



void Game::onPlayerDied(Player* player, Entity* killer)
{
    if (!player)
        return;
    // The victim's name and level are gathered before quests and the town react to the death, so
    // the news does not depend on what they change.
    const String level = levelNameOf(player->getPosition().level);
    const String victim = news.getEntityDisplayName(player, true);
    const auto* actor = dynamic_cast<const Actor*>(killer);
    const MonsterType* type = actor ? actor->getMonsterType() : nullptr;
    String text;
    // NPC killers come first and are named in full with their affiliation, even when their type is
    // also a unique or a boss.
    if (actor && actor->isNpc()) {
        text = LocalizationSystem::makeKey("PlayerXWasKilledByY", "%s %s %s", victim.c_str(),
                                           news.getEntityDisplayName(killer, true).c_str(), level.c_str());
    } else if (type && (type->rarity == MonsterRarityUnique || type->rarity == MonsterRarityLegend ||
                        type->rarity == MonsterRarityBoss)) {
        // The rarity read here is the type's, not the actor's own, so an ordinary monster that has
        // grown rarer is still announced by its type. The name is wrapped in two colour codes, the
        // second of which ends the killer's colour before the level name.
        const String colour = gGameRules ? gGameRules->getMonsterRarityColorCode(type->rarity) : String();
        text = LocalizationSystem::makeKey("PlayerXWasKilledByY", "%s %s%s%s %s", victim.c_str(), colour.c_str(),
                                           type->name.c_str(), getColorCode(145).c_str(), level.c_str());
    } else if (type && !type->name.empty()) {
        text = LocalizationSystem::makeKey("PlayerXWaskilledByAY", "%s %s %s", victim.c_str(), type->name.c_str(),
                                           level.c_str());
    } else {
        // Covers a null killer, another player, and a monster without a usable type name; the
        // message then names no killer.
        text = LocalizationSystem::makeKey("PlayerXHasDied", "%s %s", victim.c_str(), level.c_str());
    }
    news.broadcastMessage(text, WorldNews::MessageForeignNews, true, 0, -1, -1);
    // Walks by index and reads the size at each step, so a quest added while one reacts to the
    // death does not invalidate the loop.
    for (size_t i = 0; i < questBoard.quests.size(); ++i)
        if (Quest* quest = questBoard.quests[i])
            quest->onPlayerDied(player);
    // An only-hope character's death takes its covenant and the town's main NPCs along.
    if (player->isFlagBitSet(PlayerFlagOnlyHope))
        town.applyHardcoreDeath(player);
    if (persistentGalaxy)
        persistentGalaxy->addFallenHero(*player, killer);
}

void Game::onPlayerJoined(Player* player)
{
    if (!player)
        return;
    town.raiseTownNpcsToLevel(player);
    // The index serves twice: it finds the quest and is also what addQuest takes.
    for (size_t i = 0; i < questBoard.quests.size(); ++i) {
        Quest* quest = questBoard.quests[i];
        if (!quest)
            continue;
        // Given before the quest hears of the arrival, so its onPlayerJoined already finds the
        // player holding it.
        if (quest->hasDefinitionFlag("AutoGiveToPlayer"))
            player->addQuest(static_cast<int>(i));
        quest->onPlayerJoined(player);
    }
    shareWithJoiningPlayer(player);
    playerRoster.shareKeysWithJoiningPlayer(player);
    // Comes after the loop above, so a beginning quest created here does not pass through that
    // loop for this player.
    offerBeginningQuest(player);
    if (connection && connection->isMultiplayer()) {
        const String name = connection ? connection->getPlayerName(*player) : String();
        news.broadcastMessage(LocalizationSystem::makeKey("PlayerJoinedGame", "%s", name.c_str()), WorldNews::MessageChat, true, 0,
                         -1, -1);
    }
    // The roster's record outlives the player's entity: what it remembers of the teleport stone
    // and the bound gate replaces the values the player arrived with.
    if (UniquePlayer* record = playerRoster.getUniquePlayer(player, true)) {
        player->setStateFlag(PlayerFlagTeleportStone, record->teleportStone);
        player->boundGateLevel = record->boundGateLevel;
    }
    player->activateGate(0, true);
    player->createStashes();
}

void Game::onPlayerLeft(Player* player)
{
    if (!player)
        return;
    // Counterpart of createStashes in onPlayerJoined.
    player->removeStashes();
    const String name = connection ? connection->getPlayerName(*player) : String();
    news.broadcastMessage(LocalizationSystem::makeKey("PlayerLeftGame", "%s", name.c_str()), WorldNews::MessageChat, true, 0, -1, -1);
}

void Game::offerBeginningQuest(Player* player)
{
    if (!player || questBoard.startingQuestsPending || !gDatabase)
        return;
    const int difficulty = gWorld ? gWorld->getDifficulty() : 0;
    // One open quest that carries a solved bit is enough to hold back another; -1 marks quests
    // without one, and these do not block.
    for (Quest* quest : questBoard.quests)
        if (quest && quest->isOpen() && quest->getQuestSolvedBit(difficulty) != -1)
            return;
    if (settings.beginningQuests.empty())
        return;
    // The chain starts at the first configured quest and follows NextQuest until it meets one this
    // player has not solved. It ends without an offer when a name has no entry.
    String name = settings.beginningQuests.front();
    // A chain may not come back to a quest it passed.
    for (int step = 0; step < 256; ++step) {
        DatabaseEntry* entry = gDatabase->findEntry("Quest" + name, String(), DbTypeQuest);
        if (!entry)
            return;
        const int bit = entry->getInt("QuestSolvedBit", 0);
        // Each difficulty has its own flag, counted up from the quest's bit: bit 40 on difficulty
        // 2 is flag 42. A quest solved on one difficulty is therefore offered again on the next. A
        // bit of -1 cannot be tracked, so the chain passes over it.
        if (bit != -1 && !player->isFlagBitSet(bit + difficulty)) {
            questBoard.createRandomQuestOfType(gQuestTypeNames.nameToNum(name, true), nullptr, -1);
            return;
        }
        name = entry->getString("NextQuest");
    }
}

namespace {

// Deliveries and colonisations ask every quest in order; the first that
// takes it ends the call.
template <class Accepts>
bool handOverToQuests(Game& game, Player* player, Entity* target, Accepts accepts)
{
    // Returns true when the matter is settled and false when nobody took it. Only that last case
    // with a valid player and target tells the player so.
    if (!player || !target)
        return false;
    // A target on its way out counts as settled: no quest is asked and no refusal is shown, for
    // example when the same delivery is tried twice in a row.
    if (target->isBeingRemoved())
        return true;
    for (size_t i = 0; i < game.getQuestBoard().quests.size(); ++i)
        if (Quest* quest = game.getQuestBoard().quests[i])
            if (accepts(*quest))
                return true;
    game.getNews().sendMessageToPlayer(
        player,
        LocalizationSystem::makeKey("DontHavePackageForX", "%s",
                                    game.getNews().getEntityDisplayName(target, true).c_str()),
        WorldNews::MessageRefused, true, 0, -1, -1);
    return false;
}

} // namespace

bool Game::deliverPackage(Player* player, Entity* target)
{
    // The quest both decides and takes the package within acceptsDelivery, so no quest later on
    // the board sees it.
    return handOverToQuests(*this, player, target, [&](Quest& q) { return q.acceptsDelivery(player, target); });
}

bool Game::tryColonize(Player* player, Entity* target)
{
    // Shares the order, the results and even the refusal text of deliverPackage; only the question
    // put to each quest differs.
    return handOverToQuests(*this, player, target, [&](Quest& q) { return q.acceptsColonization(player, target); });
}

bool Game::startItemQuest(Entity* sentient, ItemBase* item)
{
    // False means the attempt was turned away early, for a missing item, no player or no free
    // slot. True means it was carried through, which includes the case where no quest could be
    // made.
    auto* player = dynamic_cast<Player*>(sentient);
    if (!item || !item->entry || !player)
        return false;
    if (!player->hasFreeQuestSlot()) {
        news.sendMessageToPlayer(player, "$$FullQuestSlots$$", WorldNews::MessageRefused, true, 0, -1, -1);
        return false;
    }
    DatabaseEntry* questEntry =
        gDatabase ? gDatabase->findEntry(item->entry->getString("QuestName"), String(), DbTypeQuest) : nullptr;
    // An entry of another kind under the same name is dropped, and the player gets the failure
    // message below.
    if (questEntry && gDatabase->getEntryType(questEntry) != DbTypeQuest)
        questEntry = nullptr;
    if (questEntry) {
        // The quest made when the item dropped waits for it; without one a
        // new quest starts.
        Quest* waiting =
            item->entry->getBool("StartQuestOnDrop") ? questBoard.findWaitingItemQuest(questEntry) : nullptr;
        if (waiting) {
            // Cleared before the quest is handed over, because from here on it belongs to a player
            // and no longer waits for its item.
            waiting->itemQuest = false;
            player->addQuest(waiting->index);
            return true;
        }
        // A new quest takes the item's level. If none can be made, control falls through to the
        // message below.
        if (Quest* quest = questBoard.createRandomQuest(questEntry, nullptr, item->level, false, false)) {
            player->addQuest(quest->index);
            return true;
        }
    }
    // Reached both when the item names no usable quest and when creating one failed.
    news.sendMessageToPlayer(player, LocalizationSystem::makeKey("ItemQuestStartBad"), messageAnnouncement, true, 0, -1,
                        -1);
    return true;
}






