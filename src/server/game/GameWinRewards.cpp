// Consequences the world tells as news: the players' win rewards, the end
// of a covenant and a town NPC's death.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/Color.h"
#include "core/Direction.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/Chest.h"
#include "server/entities/FactionSystem.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

namespace {

const int playStream = 0;
const int messageNews = 3;
const int chestFacing = SouthWest;
const float minChestDistance = 25.0f;
const float maxChestDistance = 125.0f;
// Open-spot rings around a destroyed covenant's home.
const int homeChestRings = 4;
const int questGiverLostReason = 2;
const int killedNpcFate = 1;
// Experience kind of the legend win's reward.
const int legendRewardExperienceKind = 8;
const int plainTextColor = 145;

const char* const smallRewardChest = "ChestRewardSmall";
const char* const mediumRewardChest = "ChestRewardMedium";

// A range test, so it relies on the rarities from Unique to Boss being numbered without a gap.
// Both ends count as rare.
bool isRareKiller(int rarity)
{
    return rarity >= MonsterRarityUnique && rarity <= MonsterRarityBoss;
}

// Returns a chest that is in no table yet and belongs to the caller, who must add it to the entity
// table or delete it. Null comes back without a database, with an empty name or when no chest
// entry is found.
Chest* makeChest(const String& entryName, int level)
{
    DatabaseEntry* entry =
        gDatabase && !entryName.empty() ? gDatabase->findEntry(entryName, String(), DbTypeChest) : nullptr;
    if (!entry)
        return nullptr;
    auto* chest = new Chest;
    chest->setChestLevel(level);
    chest->setDatabaseEntry(entry);
    return chest;
}

// The search radius in whole grid cells: a block width of 100 with a grid size of 8 gives 12. The
// test for a positive grid size also keeps the division from dividing by zero.
int blockRings()
{
    return gGameRules && gGameRules->gridSize > 0.0f
               ? static_cast<int>(gGameRules->blockWidth / gGameRules->gridSize)
               : homeChestRings;
}

// "Ross" takes a bare apostrophe and "Rex" takes 's. An empty name also gets 's. The name must
// come without colour codes, as only its last character is looked at.
String possessiveEnding(const String& plainName)
{
    const char last = plainName.empty() ? '\0' : plainName.back();
    return last == 's' || last == 'S' ? "'" : "'s";
}

String colorNameOf(const DatabaseEntry* definition)
{
    return definition ? definition->getString("ColorName") : String();
}

} // namespace

// Puts a chest at a random angle, 25 to 125 units from the anchor, moved to an open position near
// that point. Once added it belongs to the entity table, and the pointer returned is only for the
// caller's use. Null means nothing was placed and nothing is left to free.
Entity* Game::placeRewardChest(const String& entryName, int level, const Position& anchor, Player* player)
{
    Chest* chest = makeChest(entryName, level);
    if (!chest)
        return nullptr;
    // A full circle in radians. A quarter turn with a distance of 50 would aim at the anchor's x
    // and its y plus 50.
    const float angle = randomFloat(6.2831853f, playStream);
    const float distance = randomRange(minChestDistance, maxChestDistance, playStream);
    const Position wanted(
        anchor.level, Vector2(anchor.x + std::cos(angle) * distance, anchor.y + std::sin(angle) * distance));
    // Starts as the wanted point because the search result is not checked: if no open position is
    // written to it, the chest still has a place.
    Position spot = wanted;
    entityTable.findOpenPosition(wanted, blockRings(), spot, chest, false, false, true,
                                 chest->getCollisionMask());
    chest->setPosition(spot);
    // Set together with the position, so the chest does not start out with a previous position
    // somewhere else.
    chest->setPreviousPosition(spot);
    chest->setDirection(getDirectionAngle(chestFacing), false);
    if (player)
        chest->setSpecificPlayer(player);
    // On -1 the table has not taken the chest, so it is still ours to delete.
    if (entityTable.addEntity(chest) == -1) {
        delete chest;
        return nullptr;
    }
    return chest;
}

// ---- Win rewards ----

void Game::giveWinRewards()
{
    // Pays once per game: the flag is set at the very end, and a call that stops here for lack of
    // rules leaves it unset, so a later call can still pay.
    if (victory.winRewardsGiven || !gGameRules)
        return;
    const GameRules& rules = *gGameRules;
    // Whole-number average plus the bonus: monster levels 10 and 21 with a bonus of 2 give 15 + 2
    // = 17. Without a world only the bonus is left.
    const int level = (gWorld ? (gWorld->getMinMonsterLevel() + gWorld->getMaxMonsterLevel()) / 2 : 0) +
                      rules.rewardChestLevelBonus;

    const bool allied = isAlliedWithWinnerWin();
    const bool allAllied = isAllCovenantsAlliedWin();
    const bool economic = isEconomicWin();
    const bool fear = isFearWin();
    const bool legend = isLegendWin();
    // Several tests can pass together, and the first one in this order names the win. If none
    // passes, kind stays 0 and victory.winKind keeps its earlier value.
    int kind = 0;
    if (allied)
        kind = GameEndMilitary;
    else if (allAllied)
        kind = GameEndDiplomatic;
    else if (economic)
        kind = GameEndEconomic;
    else if (fear)
        kind = GameEndFear;
    else if (legend)
        kind = GameEndLegend;
    if (kind != 0)
        victory.winKind = kind;

    const int survivors = relations.countSurvivingCovenants(false);
    // Asked for only on an allied win, whose test has already made sure that exactly one covenant
    // survives.
    Covenant* winner = allied ? relations.getLastCovenant(false) : nullptr;
    Covenant* keptAlive = nullptr;
    // Matches by definition entry, and a destroyed covenant does not count, so keptAlive stays
    // null when the bonus was missed.
    if (victory.winBonusKeepCovenantAlive)
        for (Covenant* covenant : covenants)
            if (covenant && !covenant->destroyed &&
                covenant->getDefinitionEntry() == victory.winBonusKeepCovenantAlive)
                keptAlive = covenant;
    // -1 stands for no flag, which rules out a first-win chest for everyone.
    const int flag = gWorld ? gWorld->winPlayerFlag : -1;
    const String firstWinName = gWorld ? gWorld->firstWinRewardChest : String();

    for (Player* player : playerRoster.players) {
        if (!player)
            continue;
        String firstWin;
        // A flag out of range or already set on the player leaves firstWin empty. The flag is only
        // read in this method, not set.
        if (flag >= 0 && flag < PlayerFlagCount && !player->isFlagBitSet(flag))
            firstWin = firstWinName;
        // The first-win chest takes the place of the medium one here; it does not come on top of
        // it.
        const String single = firstWin.empty() ? String(mediumRewardChest) : firstWin;
        Array<String> plan;
        // With 4 survivors, a military, economic or legend win plans 1 chest, a fear win 4 small
        // ones plus the single, and a diplomatic win 4 small ones plus the first-win chest if
        // there is one. Without a win kind only a first-win chest is planned.
        switch (kind) {
        case GameEndMilitary:
        case GameEndEconomic:
        case GameEndLegend:
            plan.push_back(single);
            break;
        case GameEndDiplomatic:
        case GameEndFear:
            for (int i = 0; i < survivors; ++i)
                plan.push_back(smallRewardChest);
            if (kind == GameEndFear)
                plan.push_back(single);
            else if (!firstWin.empty())
                plan.push_back(firstWin);
            break;
        default:
            if (!firstWin.empty())
                plan.push_back(firstWin);
            break;
        }
        // Happens only when there is neither a win kind nor a first-win chest. It also skips the
        // bonus for a covenant kept alive.
        if (plan.empty())
            continue;

        bool placed = false;
        // The call has to stand left of the "or": the other way round, the first chest placed
        // would keep the rest of the plan from being tried.
        for (const String& name : plan)
            placed = placeRewardChest(name, level, player->getPosition(), player) != nullptr || placed;
        // One message covers the whole plan, and is sent if at least one chest found its place.
        if (placed)
            news.sendMessageToPlayer(player, LocalizationSystem::makeKey("RewardChestAvailable", "%d", level),
                                messageNews, true, 0, -1, -1);

        // These branches go by the single tests, not by kind. If the all-allied and the economic
        // test both pass, the chests follow the diplomatic plan and the money is paid as well.
        if (allied) {
            DatabaseEntry* type = winner ? winner->getRandomComponentType() : nullptr;
            if (type) {
                const Player::GivenItem given = player->giveItemByName(type->getName());
                String shown = type->getString("Name");
                if (shown.empty())
                    shown = type->getName();
                // An item that could not be handed over at all is passed over in silence; one left
                // on the ground gets its own text.
                if (given != Player::GivenNowhere)
                    news.sendMessageToPlayer(player,
                                        LocalizationSystem::makeKey(given == Player::GivenToGround
                                                                        ? "MilitaryWinRewardGround"
                                                                        : "MilitaryWinReward",
                                                                    "%s", shown.c_str()),
                                        messageNews, true, 0, -1, -1);
            }
        } else if (economic) {
            // Rounded down to whole money: 1250.6 points at a factor of 2 pay 2501.
            const int64_t reward =
                static_cast<int64_t>(std::floor(victory.economicPoints * rules.economicWinRewardMult));
            if (reward > 0) {
                // Summed in 64 bits, since the money held plus the reward can pass the range of
                // int before the limits below cut it.
                int64_t money = static_cast<int64_t>(player->getStat(StatMoney)) + reward;
                // A maxMoney of 0 or less means no limit but the int range. With 990 held, a
                // reward of 50 and a limit of 1000, the player ends at 1000 while the message
                // still names 50.
                if (rules.maxMoney > 0)
                    money = std::min<int64_t>(money, rules.maxMoney);
                player->setStat(StatMoney, static_cast<int>(std::min<int64_t>(money, INT32_MAX)));
                news.sendMessageToPlayer(
                    player,
                    LocalizationSystem::makeKey("EconomicWinReward", "%s",
                                                LocalizationSystem::formatNumber(
                                                    static_cast<int>(std::min<int64_t>(reward, INT32_MAX)))
                                                    .c_str()),
                    messageNews, true, 0, -1, -1);
            }
        } else if (legend) {
            const int gained = player->awardKillExperience(level, legendRewardExperienceKind, 1.0f);
            news.sendMessageToPlayer(player,
                                LocalizationSystem::makeKey("LegendWinReward", "%s",
                                                            LocalizationSystem::formatNumber(gained).c_str()),
                                messageNews, true, 0, -1, -1);
        }

        // Comes on top of the plan, one medium chest for each player, and is announced only if it
        // could be placed.
        if (keptAlive && placeRewardChest(mediumRewardChest, level, player->getPosition(), player))
            news.sendMessageToPlayer(player,
                                LocalizationSystem::makeKey("BonusChestForKeepingCovenantAlive", "%s",
                                                            colorNameOf(victory.winBonusKeepCovenantAlive).c_str()),
                                messageNews, true, 0, -1, -1);
    }

    // From here on the news concerns the town and the quests as a whole, so it stands outside the
    // player loop.
    townChat.triggerNpcChat(NpcTypeNone, "TownSaved",
                   LocalizationSystem::makeArgs("%s", gWorld ? gWorld->getLevelName(0).c_str() : ""));
    news.changeReputationOfPlayers(rules.townSavedReputationChange, level);
    // The persistent galaxy scores the win when the win is declared
    // (winGame), once, while the covenants still stand.
    tellEveryQuest([](Quest& quest) {
        if (quest.valid)
            quest.onGameWon();
    });
    victory.winRewardsGiven = true;
}

// ---- A covenant's end ----

void Game::onCovenantDestroyed(Covenant* destroyed, Covenant* destroyer, const Position& position)
{
    // A null destroyer means monsters did it. The watcher, the destroy bonus and the quests are
    // served in either case; the spoils further down need a destroyer.
    if (!destroyed || !gGameRules)
        return;
    relations.tellWatcher(CovenantRelations::NoticeCovenantDestroyed, destroyed->covenantIndex,
                          destroyer ? destroyer->covenantIndex : -1, nullptr);
    const GameRules& rules = *gGameRules;
    const String destroyedName = getCovenantName(destroyed->covenantIndex);

    // Each player gets this chest beside them, whoever brought the covenant down, at the level of
    // the destroyed covenant.
    if (victory.winBonusDestroyCovenant && destroyed->getDefinitionEntry() == victory.winBonusDestroyCovenant)
        for (Player* player : playerRoster.players)
            if (player &&
                placeRewardChest(mediumRewardChest, destroyed->level, player->getPosition(), player))
                news.sendMessageToPlayer(player,
                                    LocalizationSystem::makeKey("BonusChestForDestroyingCovenant", "%s",
                                                                colorNameOf(victory.winBonusDestroyCovenant).c_str()),
                                    messageNews, true, 0, -1, -1);
    if (!destroyer) {
        news.broadcastMessage(LocalizationSystem::makeKey("XDestroyedByMonsters", "%s", destroyedName.c_str()),
                         messageNews, true, 0, -1, -1);
        townChat.triggerNpcChat(NpcTypeNone, "MonstersDestroyedCovenant",
                       LocalizationSystem::makeArgs("%s", destroyedName.c_str()));
    }
    // Walked by index with the size read anew, so a quest that adds to the list in its handler
    // does not upset the loop.
    for (size_t i = 0; i < questBoard.quests.size(); ++i)
        if (Quest* quest = questBoard.quests[i]; quest && quest->isOpen())
            quest->onCovenantDestroyed(destroyed);
    if (!destroyer)
        return;

    destroyer->onCovenantDestroyed(destroyed);
    destroyer->onCovenantDefeated(destroyed);
    // The gain is kept only for the news text between computer-run covenants; the text with
    // players involved leaves it out.
    const int influence = destroyer->influence.addForDestroyedCovenant(
        destroyed->influence, destroyer->getCovenantMultiplier(CovenantMultiplierTypeInfluence));
    const String destroyerName = getCovenantName(destroyer->covenantIndex);

    // Two separate questions: players on either side decide whether technology drops to the ground
    // or is learned directly, while only a destroyer of the players' side gets the placed chest
    // and the fear and legend points.
    const bool destroyerIsPlayers = destroyer->playerControlled || relations.isPlayerCovenant(destroyer);
    const bool playersInvolved =
        destroyerIsPlayers || destroyed->playerControlled || relations.isPlayerCovenant(destroyed);
    if (playersInvolved) {
        // A negative level is no place in the world, so nothing can be dropped there.
        if (position.level >= 0)
            for (int i = 0; i < rules.maxNumTakeTechTriesOnRaceConquer; ++i) {
                // Each try draws anew and may come up empty or with something no covenant can use,
                // so the rule's number is an upper limit and not a promise.
                DatabaseEntry* technology = destroyed->getRandomTechnology();
                if (technology && relations.canAnyCovenantUseForTechnology(technology))
                    relations.dropTechnology(technology, position);
            }
        news.broadcastMessage(LocalizationSystem::makeKey("CovenantXDestroysCovenantYSimple", "%s %s",
                                                     destroyerName.c_str(), destroyedName.c_str()),
                         messageNews, true, 0, -1, -1);
    } else {
        const int crystals = destroyed->getTradeCrystals(nullptr);
        // Anything below 1 pays nothing, so a negative value cannot take money from the destroyer.
        const int money = crystals >= 1 ? crystals : 0;
        destroyer->earnMoney(money, nullptr);
        int learned = 0;
        for (int i = 0; i < rules.maxNumTakeTechTriesOnRaceConquer; ++i) {
            DatabaseEntry* technology = destroyed->getRandomTechnology();
            // Only technology new to the destroyer counts. If it already knows A and the tries
            // bring A, B and nothing, learned ends at 1.
            if (technology && !destroyer->knowsTechnology(technology)) {
                destroyer->learnTechnology(technology);
                ++learned;
            }
        }
        news.broadcastMessage(LocalizationSystem::makeKey(
                             "CovenantXDestroysCovenantY", "%s %s %s %s %d", destroyerName.c_str(),
                             destroyedName.c_str(), LocalizationSystem::formatNumber(influence).c_str(),
                             LocalizationSystem::formatNumber(money).c_str(), learned),
                         messageNews, true, 0, -1, -1);
    }

    // The fallen covenant's home keeps a chest of what it held.
    if (Entity* home = destroyed->getHomePlanet()) {
        // A sum of 0 or less yields no chest at all, and then neither the message nor the town
        // chats of this block follow.
        const int chestLevel = home->getStat(StatLevel) + rules.rewardChestLevelBonus;
        // Belongs to this block until the entity table accepts it; the other ways out delete it.
        Chest* chest = chestLevel > 0 ? makeChest(smallRewardChest, chestLevel) : nullptr;
        if (chest && destroyerIsPlayers) {
            Position spot = home->getPosition();
            // Searched from the home itself with a fixed number of rings, unlike the random spot
            // beside a player in placeRewardChest. This chest is not tied to one player either.
            entityTable.findOpenPosition(home->getPosition(), homeChestRings, spot, chest, false, false, true,
                                         chest->getCollisionMask());
            chest->setPosition(spot);
            chest->setPreviousPosition(spot);
            chest->setDirection(getDirectionAngle(chestFacing), false);
            if (entityTable.addEntity(chest) == -1) {
                delete chest;
            } else {
                // The first player in roster order who belongs to the destroyer. It can stay null,
                // for the destroyer also counts as the players' through its playerControlled flag;
                // then the message is dropped but the town chat still runs.
                Player* hero = nullptr;
                for (Player* player : playerRoster.players)
                    if (player && !hero && player->getCovenant() == destroyer)
                        hero = player;
                if (hero)
                    news.sendMessageToPlayer(hero,
                                        LocalizationSystem::makeKey(
                                            "RewardChestAvailableInHouse", "%d %s%s", chestLevel,
                                            destroyedName.c_str(), possessiveEnding(destroyed->name).c_str()),
                                        messageNews, true, 0, -1, -1);
                townChat.triggerNpcChat(NpcTypeNone, "PlayerDestroyedCovenant",
                               LocalizationSystem::makeArgs("%s", destroyedName.c_str()), false, hero);
            }
        } else if (chest) {
            townChat.triggerNpcChat(
                NpcTypeNone, "CovenantDestroyedCovenant",
                LocalizationSystem::makeArgs("%s %s", destroyerName.c_str(), destroyedName.c_str()));
            // A computer-run destroyer opens it at once; nobody else would.
            if (auto* actorCovenant = dynamic_cast<ActorCovenant*>(destroyer))
                actorCovenant->openSimulatedChest(chest, nullptr, 0);
            // This chest was never added to the entity table, so it ends here. openSimulatedChest
            // must be finished with it when it returns.
            delete chest;
        }
    }

    // isFearWin and isLegendWin compare these scores with the points needed, so a conquest can
    // bring on either win. The points do not depend on the fallen covenant having had a home.
    if (destroyerIsPlayers) {
        victory.fearPoints += rules.fearChangeDestroyedRace;
        victory.legendPoints += rules.legendChangeDestroyedRace;
    }
}

// ---- A town NPC's death ----

void Game::announceDeath(Entity* dead, Entity* killer, bool quiet)
{
    if (!dead)
        return;
    // Done for quiet deaths too. The dead entity is read down to the last line of this method, so
    // this call must leave it alive.
    town.onNpcRemoved(dead, questGiverLostReason);
    // Both casts give null for a null pointer or for something that is not an Actor, so the code
    // below tests npc and killerActor separately.
    auto* npc = dynamic_cast<Actor*>(dead);
    auto* killerActor = dynamic_cast<Actor*>(killer);
    const String deadName = news.getEntityDisplayName(dead, true);
    const MonsterType* killerType = killerActor ? killerActor->getMonsterType() : nullptr;
    const String killerTypeName = killerType ? killerType->name : String();
    const String rarityColor =
        killerActor && gGameRules ? gGameRules->getMonsterRarityColorCode(killerActor->rarity) : String();
    // Closes a coloured killer name, so that the text after it is plain again.
    const String plainColor = getColorCode(plainTextColor);

    // Holds back the broadcast for a quiet death or one already processed. The reputation change
    // between factions sits inside as well and is skipped with it; the chats and the town's
    // reaction below are not.
    if (!quiet && !(npc && npc->deathProcessed)) {
        const MonsterType* type = npc ? npc->getMonsterType() : nullptr;
        // Quest givers and vendors count as known. Others are reported as wandering recruits,
        // without naming a killer.
        const bool known = (npc && npc->archetype && npc->archetype->givesQuests) || (type && type->vendor);
        String text;
        if (!known) {
            text = LocalizationSystem::makeKey("XWanderingRecruitHasDied", "%s", deadName.c_str());
        } else if (killerActor && !killerActor->isNpc()) {
            // A rare killer is named in its colour as an individual; a common one is named only by
            // its type, through a key of its own.
            text = isRareKiller(killerActor->rarity)
                       ? LocalizationSystem::makeKey("XWasKilledByY", "%s %s%s%s", deadName.c_str(),
                                                     rarityColor.c_str(), killerTypeName.c_str(),
                                                     plainColor.c_str())
                       : LocalizationSystem::makeKey("XWaskilledByAY", "%s %s", deadName.c_str(),
                                                     killerTypeName.c_str());
        } else if (killerActor && killerActor != dead) {
            // Here one NPC killed another; an NPC that is its own killer does not get into this
            // branch. The reputation changes only if both monster types are known, since the
            // factions are looked up through them.
            if (gFactionSystem && gGameRules && type && killerType)
                gFactionSystem->changeReputation(
                    gFactionSystem->getFactionIndex(killerType->getFactionName()),
                    gFactionSystem->getFactionIndex(type->getFactionName()),
                    gGameRules->fightKillOthersReputationChange);
            text = LocalizationSystem::makeKey("XWasKilledByY", "%s %s", deadName.c_str(),
                                               news.getEntityDisplayName(killer, true).c_str());
        } else if (dynamic_cast<Player*>(killer)) {
            text = LocalizationSystem::makeKey("XWasKilledByY", "%s %s", deadName.c_str(),
                                               news.getEntityDisplayName(killer, true).c_str());
        } else {
            text = LocalizationSystem::makeKey("XHasDied", "%s", deadName.c_str());
        }
        news.broadcastMessage(text, messageNews, true, 0, -1, -1);
    }

    // Needs a killer with a named monster type, so deaths by other causes start no chat.
    if (killerActor && !killerTypeName.empty()) {
        const int ownType = npc ? npc->getNpcType() : NpcTypeNone;
        const String killerName = news.getEntityDisplayName(killer, false);
        // Each case starts two chats: one for the dead NPC's own type, which names only the
        // killer, and one under NpcTypeNone, which names the dead as well.
        if (isRareKiller(killerActor->rarity)) {
            townChat.triggerNpcChat(ownType, "NpcKilledByUniqueMonster",
                           LocalizationSystem::makeArgs("%s%s%s", rarityColor.c_str(), killerName.c_str(),
                                                        plainColor.c_str()));
            townChat.triggerNpcChat(NpcTypeNone, "OtherNpcKilledByUniqueMonster",
                           LocalizationSystem::makeArgs("%s %s%s%s", deadName.c_str(), rarityColor.c_str(),
                                                        killerName.c_str(), plainColor.c_str()));
        } else {
            townChat.triggerNpcChat(ownType, "NpcKilledByNormalMonster",
                           LocalizationSystem::makeArgs("%s", killerName.c_str()));
            townChat.triggerNpcChat(NpcTypeNone, "OtherNpcKilledByNormalMonster",
                           LocalizationSystem::makeArgs("%s %s", deadName.c_str(), killerName.c_str()));
        }
    }

    // The town grieves for quiet deaths too, but only for an Actor.
    if (npc && gGameRules)
        town.applyTownReaction(npc, gGameRules->npcKilledHappinessChangeFamily,
                               gGameRules->npcKilledHappinessChangeFriendsMult,
                               gGameRules->npcKilledHappinessChangeInView);
    if (gFactionSystem)
        gFactionSystem->setNpcFate(dead, killedNpcFate);
}
