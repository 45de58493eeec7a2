// What happens to a player reaches the whole world: joining, leaving,
// dying, secrets, the teleport stone, binding to a gate, beacons,
// deliveries; and the names every announcement gives entities.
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

const int playStream = 0;
const float secretSoundRange = 100.0f;
const char* const secretSound = "Sounds/secretFound.ogg";
// Messages shown large to the player.
const int messageAnnouncement = 2;

String levelNameOf(int level)
{
    return gWorld ? gWorld->getLevelName(level) : String();
}

// Who hears of a secret: everybody when the world shares, else the finder
// when it is a player.
Array<Player*> secretReceivers(const Game& game, Entity* finder, bool shared)
{
    Array<Player*> out;
    if (shared)
        game.getPlayerRoster().collectPlayers(out);
    else if (auto* player = dynamic_cast<Player*>(finder))
        out.push_back(player);
    return out;
}

} // namespace

String WorldNews::getEntityDisplayName(const Entity* entity, bool withAffiliation, bool actorNameOption) const
{
    if (!entity)
        return String();
    // Actors carry no name text: theirs is generated or their type's.
    const auto* actor = dynamic_cast<const Actor*>(entity);
    String name = actor ? actor->getDisplayName(actorNameOption) : entity->getEntityName();
    if (!withAffiliation)
        return name;
    if (const Covenant* covenant = entity->getCovenant())
        return name + " (" + (gGameRules ? gGameRules->getCovenantNameText(covenant) : covenant->getName()) + ")";
    if (!actor)
        return name;
    const int type = actor->getNpcType();
    if (type == NpcTypeNone || type == NpcTypeOneShot)
        return name;
    String role;
    if (type == NpcTypeVendorWandering && entity->getPosition().level != 0)
        role = "$$NpcTypeVendorWandering$$";
    else if (actor->getMonsterType())
        role = actor->getMonsterType()->npcTitle;
    if (role.empty())
        role = "$$NpcType" + gNpcTypeNames.numToName(static_cast<NpcType>(type)) + "$$";
    return name + " (" + role + ")";
}

void Game::onSecretFound(Entity* finder, int level, bool secret, bool illusion, bool quiet, DatabaseEntry* entry)
{
    if (!finder || !gGameRules)
        return;
    const bool shared = gGameRules->shouldShareScore || gGameRules->shouldShareXP;
    Array<Player*> receivers = secretReceivers(*this, finder, shared);
    victory.legendPoints += gGameRules->legendChangeSecretFound;
    if (quiet)
        return;
    for (Player* receiver : receivers) {
        if (entry) {
            news.sendMessageToPlayer(receiver, entry->getString("FoundMessage"), messageAnnouncement, false, 0, -1, -1);
            receiver->playSound(entry->getString("FoundSound"), secretSoundRange, 0);
        } else {
            const char* key = secret && illusion ? "$$FoundSecretIllusion$$"
                              : illusion         ? "$$FoundIllusion$$"
                                                 : "$$SecretFound$$";
            news.sendMessageToPlayer(receiver, key, messageAnnouncement, false, 0, -1, -1);
            receiver->playSound(secretSound, secretSoundRange, 0);
        }
        receiver->setStat(StatSecretsFound, receiver->getStat(StatSecretsFound) + 1);
        receiver->awardKillExperience(gWorld ? gWorld->getLevelMonsterLevel(level) : 0, 1, 1.0f);
        if (gGameRules->scoreForSecret > 0) {
            receiver->setStat(StatScore, receiver->getStat(StatScore) + gGameRules->scoreForSecret);
            news.sendToPlayer(receiver, formatString("dmg %d %s+%d$$ScorePrint$$", receiver->getEntityNumber(),
                                                makeTextCode('f', 6).c_str(), gGameRules->scoreForSecret));
        }
    }
}

void Game::onSuperSecretFound(Entity* finder)
{
    if (!finder || !gGameRules)
        return;
    for (Player* receiver : secretReceivers(*this, finder, gGameRules->shouldShareScore)) {
        news.sendMessageToPlayer(receiver, "$$SuperSecretFound$$", messageAnnouncement, true, 0, -1, -1);
        receiver->playSound(secretSound, secretSoundRange, 0);
        if (gGameRules->scoreForSuperSecret > 0) {
            receiver->setStat(StatScore, receiver->getStat(StatScore) + gGameRules->scoreForSuperSecret);
            news.sendToPlayer(receiver, formatString("dmg %d %s+%d$$ScorePrint$$", receiver->getEntityNumber(),
                                                makeTextCode('f', 6).c_str(), gGameRules->scoreForSuperSecret));
        }
    }
}

void Game::onPlayerDied(Player* player, Entity* killer)
{
    if (!player)
        return;
    const String level = levelNameOf(player->getPosition().level);
    const String victim = getEntityDisplayName(player, true);
    const auto* actor = dynamic_cast<const Actor*>(killer);
    const MonsterType* type = actor ? actor->getMonsterType() : nullptr;
    String text;
    if (actor && actor->isNpc()) {
        text = LocalizationSystem::makeKey("PlayerXWasKilledByY", "%s %s %s", victim.c_str(),
                                           getEntityDisplayName(killer, true).c_str(), level.c_str());
    } else if (type && (type->rarity == MonsterRarityUnique || type->rarity == MonsterRarityLegend ||
                        type->rarity == MonsterRarityBoss)) {
        const String colour = gGameRules ? gGameRules->getMonsterRarityColorCode(type->rarity) : String();
        text = LocalizationSystem::makeKey("PlayerXWasKilledByY", "%s %s%s%s %s", victim.c_str(), colour.c_str(),
                                           type->name.c_str(), getColorCode(145).c_str(), level.c_str());
    } else if (type && !type->name.empty()) {
        text = LocalizationSystem::makeKey("PlayerXWaskilledByAY", "%s %s %s", victim.c_str(), type->name.c_str(),
                                           level.c_str());
    } else {
        text = LocalizationSystem::makeKey("PlayerXHasDied", "%s %s", victim.c_str(), level.c_str());
    }
    news.broadcastMessage(text, WorldNews::MessageForeignNews, true, 0, -1, -1);
    for (size_t i = 0; i < questBoard.quests.size(); ++i)
        if (Quest* quest = questBoard.quests[i])
            quest->onPlayerDied(player);
    // An only-hope character's death takes its covenant and the town's main NPCs along.
    if (player->isFlagBitSet(PlayerFlagOnlyHope))
        applyHardcoreDeath(player);
    if (persistentGalaxy)
        persistentGalaxy->addFallenHero(*player, killer);
}

void Game::onPlayerJoined(Player* player)
{
    if (!player)
        return;
    town.raiseTownNpcsToLevel(player);
    for (size_t i = 0; i < questBoard.quests.size(); ++i) {
        Quest* quest = questBoard.quests[i];
        if (!quest)
            continue;
        if (quest->hasDefinitionFlag("AutoGiveToPlayer"))
            player->addQuest(static_cast<int>(i));
        quest->onPlayerJoined(player);
    }
    shareWithJoiningPlayer(player);
    shareKeysWithJoiningPlayer(player);
    offerBeginningQuest(player);
    if (isMultiplayer()) {
        const String name = connection ? connection->getPlayerName(*player) : String();
        news.broadcastMessage(LocalizationSystem::makeKey("PlayerJoinedGame", "%s", name.c_str()), WorldNews::MessageChat, true, 0,
                         -1, -1);
    }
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
    player->removeStashes();
    const String name = connection ? connection->getPlayerName(*player) : String();
    news.broadcastMessage(LocalizationSystem::makeKey("PlayerLeftGame", "%s", name.c_str()), WorldNews::MessageChat, true, 0, -1, -1);
}

void Game::offerBeginningQuest(Player* player)
{
    if (!player || questBoard.startingQuestsPending || !gDatabase)
        return;
    const int difficulty = gWorld ? gWorld->getDifficulty() : 0;
    for (Quest* quest : questBoard.quests)
        if (quest && quest->isOpen() && quest->getQuestSolvedBit(difficulty) != -1)
            return;
    if (settings.beginningQuests.empty())
        return;
    String name = settings.beginningQuests.front();
    // A chain may not come back to a quest it passed.
    for (int step = 0; step < 256; ++step) {
        DatabaseEntry* entry = gDatabase->findEntry("Quest" + name, String(), DbTypeQuest);
        if (!entry)
            return;
        const int bit = entry->getInt("QuestSolvedBit", 0);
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
    if (!player || !target)
        return false;
    if (target->isBeingRemoved())
        return true;
    for (size_t i = 0; i < game.getQuestBoard().quests.size(); ++i)
        if (Quest* quest = game.getQuestBoard().quests[i])
            if (accepts(*quest))
                return true;
    game.getNews().sendMessageToPlayer(player,
                             LocalizationSystem::makeKey("DontHavePackageForX", "%s",
                                                         game.getEntityDisplayName(target, true).c_str()),
                             WorldNews::MessageRefused, true, 0, -1, -1);
    return false;
}

} // namespace

bool Game::deliverPackage(Player* player, Entity* target)
{
    return handOverToQuests(*this, player, target, [&](Quest& q) { return q.acceptsDelivery(player, target); });
}

bool Game::tryColonize(Player* player, Entity* target)
{
    return handOverToQuests(*this, player, target, [&](Quest& q) { return q.acceptsColonization(player, target); });
}

bool Game::startItemQuest(Entity* sentient, ItemBase* item)
{
    auto* player = dynamic_cast<Player*>(sentient);
    if (!item || !item->entry || !player)
        return false;
    if (!player->hasFreeQuestSlot()) {
        news.sendMessageToPlayer(player, "$$FullQuestSlots$$", WorldNews::MessageRefused, true, 0, -1, -1);
        return false;
    }
    DatabaseEntry* questEntry =
        gDatabase ? gDatabase->findEntry(item->entry->getString("QuestName"), String(), DbTypeQuest) : nullptr;
    if (questEntry && gDatabase->getEntryType(questEntry) != DbTypeQuest)
        questEntry = nullptr;
    if (questEntry) {
        // The quest made when the item dropped waits for it; without one a
        // new quest starts.
        Quest* waiting =
            item->entry->getBool("StartQuestOnDrop") ? questBoard.findWaitingItemQuest(questEntry) : nullptr;
        if (waiting) {
            waiting->itemQuest = false;
            player->addQuest(waiting->index);
            return true;
        }
        if (Quest* quest = questBoard.createRandomQuest(questEntry, nullptr, item->level, false, false)) {
            player->addQuest(quest->index);
            return true;
        }
    }
    news.sendMessageToPlayer(player, LocalizationSystem::makeKey("ItemQuestStartBad"), messageAnnouncement, true, 0, -1,
                        -1);
    return true;
}

void Game::onTeleportStoneUsed(Player* player)
{
    if (!player)
        return;
    if (UniquePlayer* record = playerRoster.getUniquePlayer(player, true))
        record->teleportStone = false;
    news.broadcastMessage(LocalizationSystem::makeKey(player->female ? "UsedTeleportStoneFemale" : "UsedTeleportStoneMale",
                                                 "%s", getEntityDisplayName(player, true).c_str()),
                     WorldNews::MessageForeignNews, true, 0, -1, -1);
}

void Game::bindToJumpGate(Player* player, int level)
{
    if (!player)
        return;
    if (UniquePlayer* record = playerRoster.getUniquePlayer(player, true))
        record->boundGateLevel = level;
    news.broadcastMessage(LocalizationSystem::makeKey("XBoundToJumpGateY", "%s %s", getEntityDisplayName(player, true).c_str(),
                                                 levelNameOf(level).c_str()),
                     WorldNews::MessageForeignNews, true, 0, -1, -1);
}

void Game::requestBeacon(Player* player, Covenant* covenant)
{
    if (!player || !covenant || !covenant->definition)
        return;
    Covenant* own = player->getCovenant();
    if (!own || covenant->getTreaty(own) != CovenantTreatyAlliance)
        return;
    DatabaseEntry* definitionEntry = covenant->definition->getDatabaseEntry();
    const String beacon = definitionEntry ? definitionEntry->getString("Beacon") : String();
    if (beacon.empty())
        return;
    const String name = gGameRules ? gGameRules->getCovenantNameText(covenant) : covenant->name;
    if (player->carriesItemNamed(beacon)) {
        news.sendMessageToPlayer(player, LocalizationSystem::makeKey("AlreadyHaveBeacon", "%s", name.c_str()),
                            WorldNews::MessageRefused, true, 0, -1, -1);
        return;
    }
    switch (player->giveItemByName(beacon)) {
    case Player::GivenToInventory:
        news.sendMessageToPlayer(player, LocalizationSystem::makeKey("BeaconReceived", "%s", name.c_str()), messageAnnouncement,
                            true, 0, -1, -1);
        break;
    case Player::GivenToGround:
        news.sendMessageToPlayer(player, LocalizationSystem::makeKey("BeaconReceivedGround"), messageAnnouncement, true, 0, -1,
                            -1);
        break;
    default:
        break;
    }
}

void Game::announceGameStart()
{
    if (!gGameRules)
        return;
    // The list holds tokens ("$$StartGameText$$"); the level's name goes in
    // as the argument of that token's key.
    const String start = LocalizationSystem::removeKeyMarkers(gGameRules->getRandomStartGameText());
    if (!start.empty())
        news.broadcastMessage(LocalizationSystem::makeKey(start, "%s", levelNameOf(0).c_str()), WorldNews::MessageForeignNews, true, 0,
                         -1, -1);
    if (gGameRules->maxWorldModifiers > 0) {
        String text = "$$KnownWorldModifiers$$: ";
        bool any = false;
        for (const WorldModifier* modifier : worldModifiers.getList()) {
            if (modifier->secret || modifier->levelIndex != -1)
                continue;
            if (any)
                text += ", ";
            DatabaseEntry* entry = modifier->getDatabaseEntry();
            // The shipped names are text keys; the players' clients
            // translate the token.
            const String name = entry ? entry->getString("Name") : String();
            text += gLocalizationSystem ? gLocalizationSystem->markKeyIfBare(name) : name;
            any = true;
        }
        if (!any)
            text += "$$NoKnownWorldModifiers$$";
        news.broadcastMessage(text, WorldNews::MessageForeignNews, true, 0, -1, -1);
    }
    auto colorName = [](DatabaseEntry* entry) { return entry ? entry->getString("ColorName") : String(); };
    if (victory.winBonusKeepCovenantAlive)
        news.broadcastMessage(
            LocalizationSystem::makeKey("WinBonusKeepCovenantAlive", "%s",
                                        colorName(victory.winBonusKeepCovenantAlive).c_str()),
            WorldNews::MessageForeignNews, true, 0, -1, -1);
    if (victory.winBonusDestroyCovenant)
        news.broadcastMessage(LocalizationSystem::makeKey("WinBonusDestroyCovenant", "%s",
                                                          colorName(victory.winBonusDestroyCovenant).c_str()),
                              WorldNews::MessageForeignNews, true, 0, -1, -1);
    if (victory.winBonusBuildAlliance && victory.winBonusCovenant5)
        news.broadcastMessage(LocalizationSystem::makeKey("WinBonusBuildAlliance", "%s %s",
                                                          colorName(victory.winBonusBuildAlliance).c_str(),
                                                          colorName(victory.winBonusCovenant5).c_str()),
                              WorldNews::MessageForeignNews, true, 0, -1, -1);
    if (victory.winBonusStartWar && victory.winBonusCovenant6)
        news.broadcastMessage(LocalizationSystem::makeKey("WinBonusStartWar", "%s %s",
                                                          colorName(victory.winBonusStartWar).c_str(),
                                                          colorName(victory.winBonusCovenant6).c_str()),
                              WorldNews::MessageForeignNews, true, 0, -1, -1);
}

void Game::raiseStatue(Entity* hero)
{
    if (!hero || !gWorld || !createChestStatue)
        return;
    if (createChestStatue(*hero, gWorld->townCenterPosition))
        news.broadcastMessage(LocalizationSystem::makeKey("StatueInXHonor", "%s", hero->getEntityName().c_str()),
                         WorldNews::MessageForeignNews, true, 0, -1, -1);
}

String Game::getRandomStarterArmor()
{
    const bool leather = randomInt(2, playStream) == 1;
    const int piece = randomInt(4, playStream);
    static const char* const leatherNames[] = {"ChestLeather1", "GreavesLeather1", "GlovesLeather1", "BootsLeather1"};
    static const char* const clothNames[] = {"ChestCloth1", "GreavesCloth1", "GlovesCloth1", "BootsCloth1"};
    return leather ? leatherNames[piece] : clothNames[piece];
}
