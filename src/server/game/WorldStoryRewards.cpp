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
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/Chest.h"
#include "server/entities/FactionSystem.h"
#include "server/game/EntityTable.h"
#include "server/game/PlayerRoster.h"
#include "server/game/QuestBoard.h"
#include "server/game/Town.h"
#include "server/game/TownChat.h"
#include "server/game/VictoryState.h"
#include "server/game/WinTests.h"
#include "server/game/WorldNews.h"
#include "server/game/WorldStory.h"
#include "server/quests/Quest.h"
#include "shared/World.h"
#include "shared/game/GameEndKind.h"

namespace {

// Both random draws in placeRewardChest take their numbers from this stream.
const int playStream = 0;
const int messageNews = 3;
const int chestFacing = SouthWest;
// Lower and upper bound of the random distance between a reward chest and its anchor, before the
// open-spot search shifts it. Keep the minimum below the maximum, since both go straight into
// randomRange.
const float minChestDistance = 25.0f;
const float maxChestDistance = 125.0f;
// Open-spot rings around a destroyed covenant's home.
const int homeChestRings = 4;
const int questGiverLostReason = 2;
const int killedNpcFate = 1;
// Experience kind of the legend win's reward.
const int legendRewardExperienceKind = 8;
const int plainTextColor = 145;

// Database entry names that makeChest looks up among the chest entries. If an entry is absent, the
// lookup yields null and that chest is silently left out.
const char* const smallRewardChest = "ChestRewardSmall";
const char* const mediumRewardChest = "ChestRewardMedium";

// Tests a closed range, so it relies on the order of the rarity enum: each value from
// MonsterRarityUnique up to MonsterRarityBoss counts as rare. A rarity inserted between the two is
// picked up without a change here. announceDeath uses the result to choose between naming the
// killer in its rarity color and using the plain wording.
bool isRareKiller(int rarity)
{
    return rarity >= MonsterRarityUnique && rarity <= MonsterRarityBoss;
}

// Builds a chest that is not yet in the world. The caller owns the result and must either hand it
// to the entity table or delete it. Returns null when the database is absent, the name is empty or
// no chest entry has that name, so callers must test the result.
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

// Turns the block width into a count of grid cells for the open-spot search, rounding down: a
// block width of 100 with a grid size of 16 gives 6 rings. Without rules, or with a grid size of
// zero or less, the fixed ring count is used, which also avoids a division by zero.
int blockRings()
{
    return gGameRules && gGameRules->gridSize > 0.0f
               ? static_cast<int>(gGameRules->blockWidth / gGameRules->gridSize)
               : homeChestRings;
}

// Picks the ending from the last character only: "Orcs" gives a bare apostrophe, "Elf" gives 's.
// An empty name takes the 's ending, because the emptiness test comes before back(), which must
// not be called on an empty string.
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

// Puts one chest on a random point of a ring around the anchor, then moves it to an open spot. The
// result is null if the chest could not be made or the entity table refused it; callers use that
// to decide whether to send a message. A non-null result is already in the table, so callers must
// not delete it.
Entity* WorldStory::placeRewardChest(const String& entryName, int level, const Position& anchor,
                                     Player* player)
{
    Chest* chest = makeChest(entryName, level);
    if (!chest)
        return nullptr;
    // The upper limit is two pi, a full turn, so the chest can lie in any direction. With angle 0
    // and distance 100 the wanted point is 100 units further along x, with y unchanged.
    const float angle = randomFloat(6.2831853f, playStream);
    const float distance = randomRange(minChestDistance, maxChestDistance, playStream);
    const Position wanted(
        anchor.level, Vector2(anchor.x + std::cos(angle) * distance, anchor.y + std::sin(angle) * distance));
    // Starts as the wanted point because the search's return value is not checked; the variable
    // needs a usable position even if the search does not write one.
    Position spot = wanted;
    links.entities.findOpenPosition(wanted, blockRings(), spot, chest, false, false, true,
                                    chest->getCollisionMask());
    // The previous position is set to the same spot, so the new chest does not carry a differing
    // old position into the world.
    chest->setPosition(spot);
    chest->setPreviousPosition(spot);
    chest->setDirection(getDirectionAngle(chestFacing), false);
    // Ties the chest to one player when one is given; a null player leaves it without a specific
    // owner.
    if (player)
        chest->setSpecificPlayer(player);
    // A result of -1 means the table did not take the chest, so it still belongs to this method
    // and has to be freed here.
    if (links.entities.addEntity(chest) == -1) {
        delete chest;
        return nullptr;
    }
    return chest;
}

// ---- Win rewards ----

void WorldStory::giveWinRewards()
{
    // The flag makes the payout happen once. Without rules nothing is paid and the flag stays
    // unset, so a later call can still pay.
    if (links.victory.winRewardsGiven || !gGameRules)
        return;
    const GameRules& rules = *gGameRules;
    // The middle of the world's monster level range in integer division, plus the bonus from the
    // rules. With levels 10 to 15 and a bonus of 2 this is 25 / 2 = 12, then 14. Without a world
    // only the bonus remains.
    const int level = (gWorld ? (gWorld->getMinMonsterLevel() + gWorld->getMaxMonsterLevel()) / 2 : 0) +
                      rules.rewardChestLevelBonus;

    // Several win tests can hold at once, so the order of the chain below decides which one
    // becomes the kind: military first, then diplomatic, economic, fear and legend. The separate
    // flags are kept because the extra rewards further down test them again.
    const bool allied = links.winTests.isAlliedWithWinnerWin();
    const bool allAllied = links.winTests.isAllCovenantsAlliedWin();
    const bool economic = links.winTests.isEconomicWin();
    const bool fear = links.winTests.isFearWin();
    const bool legend = links.winTests.isLegendWin();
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
    // If no test holds, the kind recorded earlier is kept instead of being overwritten with 0.
    if (kind != 0)
        links.victory.winKind = kind;

    // Taken once before the player loop, so each player's chest count rests on the same number of
    // survivors.
    const int survivors = links.relations.countSurvivingCovenants(false);
    Covenant* winner = allied ? links.relations.getLastCovenant(false) : nullptr;
    Covenant* keptAlive = nullptr;
    // Finds the covenant the bonus asks to keep, matched by its definition entry. It stays null if
    // that covenant has been destroyed or no bonus is set, and then no bonus chest is given.
    if (links.victory.winBonusKeepCovenantAlive)
        for (Covenant* covenant : links.covenants)
            if (covenant && !covenant->destroyed &&
                covenant->getDefinitionEntry() == links.victory.winBonusKeepCovenantAlive)
                keptAlive = covenant;
    const int flag = gWorld ? gWorld->winPlayerFlag : -1;
    const String firstWinName = gWorld ? gWorld->firstWinRewardChest : String();

    for (Player* player : links.roster.players) {
        if (!player)
            continue;
        String firstWin;
        // The first-win chest goes only to players who do not have the world's win flag yet. A
        // flag of -1 or one beyond the flag count is never looked up, and firstWin stays empty.
        if (flag >= 0 && flag < PlayerFlagCount && !player->isFlagBitSet(flag))
            firstWin = firstWinName;
        // The one better chest of a win: the world's first-win chest if this player qualifies,
        // otherwise the medium one.
        const String single = firstWin.empty() ? String(mediumRewardChest) : firstWin;
        Array<String> plan;
        switch (kind) {
        case GameEndMilitary:
        case GameEndEconomic:
        case GameEndLegend:
            plan.push_back(single);
            break;
        case GameEndDiplomatic:
        case GameEndFear:
            // One small chest per surviving covenant. With 3 survivors, a fear win gives 3 small
            // chests plus the single one, 4 in all; a diplomatic win gives the 3 and adds a fourth
            // only if the player qualifies for the first-win chest.
            for (int i = 0; i < survivors; ++i)
                plan.push_back(smallRewardChest);
            if (kind == GameEndFear)
                plan.push_back(single);
            else if (!firstWin.empty())
                plan.push_back(firstWin);
            break;
        default:
            // No recognized kind of win: only the first-win chest can be earned.
            if (!firstWin.empty())
                plan.push_back(firstWin);
            break;
        }
        // Skips the rest of the loop body, so a player without a planned chest gets no bonus chest
        // for the kept covenant either.
        if (plan.empty())
            continue;

        bool placed = false;
        // The call stands left of the || on purpose: with the operands swapped, the first success
        // would short-circuit the rest and only one chest would appear. The single message below
        // covers all the chests placed.
        for (const String& name : plan)
            placed = placeRewardChest(name, level, player->getPosition(), player) != nullptr || placed;
        if (placed)
            links.news.sendMessageToPlayer(player,
                                           LocalizationSystem::makeKey("RewardChestAvailable", "%d", level),
                                           messageNews, true, 0, -1, -1);

        // Tests the win flags, not the kind. When all covenants are allied and the economic test
        // holds too, the player gets the diplomatic chests and the money as well.
        if (allied) {
            DatabaseEntry* type = winner ? winner->getRandomComponentType() : nullptr;
            if (type) {
                const Player::GivenItem given = player->giveItemByName(type->getName());
                String shown = type->getString("Name");
                // Falls back to the entry's own name so that the message is not blank when the
                // "Name" field is empty.
                if (shown.empty())
                    shown = type->getName();
                // No message if the item could not be handed over; otherwise the text tells
                // whether it was given or dropped on the ground.
                if (given != Player::GivenNowhere)
                    links.news.sendMessageToPlayer(player,
                                                   LocalizationSystem::makeKey(given == Player::GivenToGround
                                                                                   ? "MilitaryWinRewardGround"
                                                                                   : "MilitaryWinReward",
                                                                               "%s", shown.c_str()),
                                                   messageNews, true, 0, -1, -1);
            }
        } else if (economic) {
            // Rounded down, so 250 points at a multiplier of 0.05 pay 12, and a product below 1
            // pays nothing and sends no message.
            const int64_t reward =
                static_cast<int64_t>(std::floor(links.victory.economicPoints * rules.economicWinRewardMult));
            if (reward > 0) {
                // Added in 64 bits, as the sum can pass the int range: 2,000,000,000 plus
                // 500,000,000 does not fit 32 bits. The rules' cap applies only when it is
                // positive, and the final clamp to INT32_MAX makes the cast back to int lossless.
                int64_t money = static_cast<int64_t>(player->getStat(StatMoney)) + reward;
                if (rules.maxMoney > 0)
                    money = std::min<int64_t>(money, rules.maxMoney);
                player->setStat(StatMoney, static_cast<int>(std::min<int64_t>(money, INT32_MAX)));
                links.news.sendMessageToPlayer(
                    player,
                    LocalizationSystem::makeKey("EconomicWinReward", "%s",
                                                LocalizationSystem::formatNumber(
                                                    static_cast<int>(std::min<int64_t>(reward, INT32_MAX)))
                                                    .c_str()),
                    messageNews, true, 0, -1, -1);
            }
        } else if (legend) {
            const int gained = player->awardKillExperience(level, legendRewardExperienceKind, 1.0f);
            links.news.sendMessageToPlayer(
                player,
                LocalizationSystem::makeKey("LegendWinReward", "%s",
                                            LocalizationSystem::formatNumber(gained).c_str()),
                messageNews, true, 0, -1, -1);
        }

        if (keptAlive && placeRewardChest(mediumRewardChest, level, player->getPosition(), player))
            links.news.sendMessageToPlayer(
                player,
                LocalizationSystem::makeKey("BonusChestForKeepingCovenantAlive", "%s",
                                            colorNameOf(links.victory.winBonusKeepCovenantAlive).c_str()),
                messageNews, true, 0, -1, -1);
    }

    links.townChat.triggerNpcChat(
        NpcTypeNone, "TownSaved",
        LocalizationSystem::makeArgs("%s", gWorld ? gWorld->getLevelName(0).c_str() : ""));
    links.news.changeReputationOfPlayers(rules.townSavedReputationChange, level);
    // The persistent galaxy scores the win when the win is declared
    // (winGame), once, while the covenants still stand.
    // Re-read the size: a quest that reacts may add others.
    for (size_t i = 0; i < links.quests.quests.size(); ++i)
        if (Quest* quest = links.quests.quests[i]; quest && quest->valid)
            quest->onGameWon();
    // Set after all rewards and quest calls; from here on the check at the top turns further calls
    // away.
    links.victory.winRewardsGiven = true;
}

// ---- A covenant's end ----

void WorldStory::onCovenantDestroyed(Covenant* destroyed, Covenant* destroyer, const Position& position)
{
    // Tells of a covenant's fall in stages: watcher, bonus chests, quests, then the spoils.
    // Everything up to the quests also runs without a destroyer; influence, technology, money, the
    // home chest and the victory points need one.
    if (!destroyed || !gGameRules)
        return;
    // An index of -1 tells the watcher that no covenant did it.
    links.relations.tellWatcher(CovenantRelations::NoticeCovenantDestroyed, destroyed->covenantIndex,
                                destroyer ? destroyer->covenantIndex : -1, nullptr);
    const GameRules& rules = *gGameRules;
    const String destroyedName = links.news.getCovenantName(destroyed->covenantIndex);

    // The bonus depends only on which covenant fell, not on who destroyed it, so players also earn
    // it when monsters did the work.
    if (links.victory.winBonusDestroyCovenant &&
        destroyed->getDefinitionEntry() == links.victory.winBonusDestroyCovenant)
        for (Player* player : links.roster.players)
            if (player &&
                placeRewardChest(mediumRewardChest, destroyed->level, player->getPosition(), player))
                links.news.sendMessageToPlayer(
                    player,
                    LocalizationSystem::makeKey("BonusChestForDestroyingCovenant", "%s",
                                                colorNameOf(links.victory.winBonusDestroyCovenant).c_str()),
                    messageNews, true, 0, -1, -1);
    if (!destroyer) {
        links.news.broadcastMessage(
            LocalizationSystem::makeKey("XDestroyedByMonsters", "%s", destroyedName.c_str()), messageNews,
            true, 0, -1, -1);
        links.townChat.triggerNpcChat(NpcTypeNone, "MonstersDestroyedCovenant",
                                      LocalizationSystem::makeArgs("%s", destroyedName.c_str()));
    }
    // Goes by index and reads the size again each round, so the loop stays valid if a quest's
    // reaction adds quests to the list.
    for (size_t i = 0; i < links.quests.quests.size(); ++i)
        if (Quest* quest = links.quests.quests[i]; quest && quest->isOpen())
            quest->onCovenantDestroyed(destroyed);
    if (!destroyer)
        return;

    destroyer->onCovenantDestroyed(destroyed);
    destroyer->onCovenantDefeated(destroyed);
    const int influence = destroyer->influence.addForDestroyedCovenant(
        destroyed->influence, destroyer->getCovenantMultiplier(CovenantMultiplierTypeInfluence));
    const String destroyerName = links.news.getCovenantName(destroyer->covenantIndex);

    // Computed once and used three times below: for the choice of spoils, for the home chest and
    // for the victory points.
    const bool destroyerIsPlayers =
        destroyer->playerControlled || links.relations.isPlayerCovenant(destroyer);
    const bool playersInvolved =
        destroyerIsPlayers || destroyed->playerControlled || links.relations.isPlayerCovenant(destroyed);
    // If players are on either side, the technologies drop on the ground for someone to pick up.
    // Between two other covenants the winner takes money and technologies directly, and the news
    // lists the gains.
    if (playersInvolved) {
        // A negative level means there is no place to drop anything, so only the news is sent.
        if (position.level >= 0)
            for (int i = 0; i < rules.maxNumTakeTechTriesOnRaceConquer; ++i) {
                // The rule limits tries, not drops: a null pick, or one no covenant can use, still
                // spends a try.
                DatabaseEntry* technology = destroyed->getRandomTechnology();
                if (technology && links.relations.canAnyCovenantUseForTechnology(technology))
                    links.relations.dropTechnology(technology, position);
            }
        links.news.broadcastMessage(LocalizationSystem::makeKey("CovenantXDestroysCovenantYSimple", "%s %s",
                                                                destroyerName.c_str(), destroyedName.c_str()),
                                    messageNews, true, 0, -1, -1);
    } else {
        const int crystals = destroyed->getTradeCrystals(nullptr);
        // Counts below 1 become 0, so a negative amount never reaches earnMoney.
        const int money = crystals >= 1 ? crystals : 0;
        destroyer->earnMoney(money, nullptr);
        int learned = 0;
        for (int i = 0; i < rules.maxNumTakeTechTriesOnRaceConquer; ++i) {
            DatabaseEntry* technology = destroyed->getRandomTechnology();
            // Only technologies the destroyer lacks are learned and counted. With 3 tries that
            // pick nothing, a known one and a new one, the news reports 1.
            if (technology && !destroyer->knowsTechnology(technology)) {
                destroyer->learnTechnology(technology);
                ++learned;
            }
        }
        links.news.broadcastMessage(
            LocalizationSystem::makeKey("CovenantXDestroysCovenantY", "%s %s %s %s %d", destroyerName.c_str(),
                                        destroyedName.c_str(),
                                        LocalizationSystem::formatNumber(influence).c_str(),
                                        LocalizationSystem::formatNumber(money).c_str(), learned),
            messageNews, true, 0, -1, -1);
    }

    // The fallen covenant's home keeps a chest of what it held.
    if (Entity* home = destroyed->getHomePlanet()) {
        const int chestLevel = home->getStat(StatLevel) + rules.rewardChestLevelBonus;
        // A home level plus bonus of 0 or less gives no chest, and then neither branch below runs.
        Chest* chest = chestLevel > 0 ? makeChest(smallRewardChest, chestLevel) : nullptr;
        if (chest && destroyerIsPlayers) {
            Position spot = home->getPosition();
            links.entities.findOpenPosition(home->getPosition(), homeChestRings, spot, chest, false, false,
                                            true, chest->getCollisionMask());
            chest->setPosition(spot);
            chest->setPreviousPosition(spot);
            chest->setDirection(getDirectionAngle(chestFacing), false);
            if (links.entities.addEntity(chest) == -1) {
                delete chest;
            } else {
                // The first roster player whose covenant is the destroyer. It can stay null; the
                // chest still stands in the world then, the message is left out and the town chat
                // starts without a player.
                Player* hero = nullptr;
                for (Player* player : links.roster.players)
                    if (player && !hero && player->getCovenant() == destroyer)
                        hero = player;
                if (hero)
                    links.news.sendMessageToPlayer(
                        hero,
                        LocalizationSystem::makeKey("RewardChestAvailableInHouse", "%d %s%s", chestLevel,
                                                    destroyedName.c_str(),
                                                    possessiveEnding(destroyed->name).c_str()),
                        messageNews, true, 0, -1, -1);
                links.townChat.triggerNpcChat(NpcTypeNone, "PlayerDestroyedCovenant",
                                              LocalizationSystem::makeArgs("%s", destroyedName.c_str()),
                                              false, hero);
            }
        } else if (chest) {
            links.townChat.triggerNpcChat(
                NpcTypeNone, "CovenantDestroyedCovenant",
                LocalizationSystem::makeArgs("%s %s", destroyerName.c_str(), destroyedName.c_str()));
            // A computer-run destroyer opens it at once; nobody else would.
            if (auto* actorCovenant = dynamic_cast<ActorCovenant*>(destroyer))
                actorCovenant->openSimulatedChest(chest, nullptr, 0);
            // This chest never entered the entity table, so it is freed here whether or not it was
            // opened.
            delete chest;
        }
    }

    // The rules' fear and legend changes count only for destroyers on the players' side.
    if (destroyerIsPlayers) {
        links.victory.fearPoints += rules.fearChangeDestroyedRace;
        links.victory.legendPoints += rules.legendChangeDestroyedRace;
    }
}

// ---- A town NPC's death ----

void WorldStory::announceDeath(Entity* dead, Entity* killer, bool quiet)
{
    if (!dead)
        return;
    // Comes first and for each non-null entity, whatever the quiet flag says.
    links.town.onNpcRemoved(dead, questGiverLostReason);
    auto* npc = dynamic_cast<Actor*>(dead);
    auto* killerActor = dynamic_cast<Actor*>(killer);
    const String deadName = links.news.getEntityDisplayName(dead, true);
    const MonsterType* killerType = killerActor ? killerActor->getMonsterType() : nullptr;
    const String killerTypeName = killerType ? killerType->name : String();
    // Empty without a killing actor or without rules; the texts below then show the name with no
    // color in front.
    const String rarityColor =
        killerActor && gGameRules ? gGameRules->getMonsterRarityColorCode(killerActor->rarity) : String();
    const String plainColor = getColorCode(plainTextColor);

    // Holds back the broadcast for quiet deaths and for actors whose death was already processed.
    // The faction reputation change sits inside this block, so it is held back too, while the
    // chat, town and faction steps after it still run.
    if (!quiet && !(npc && npc->deathProcessed)) {
        const MonsterType* type = npc ? npc->getMonsterType() : nullptr;
        // Only quest givers and vendors count as known townsfolk. Anyone else gets the wandering
        // recruit text, which does not name the killer.
        const bool known = (npc && npc->archetype && npc->archetype->givesQuests) || (type && type->vendor);
        String text;
        if (!known) {
            text = LocalizationSystem::makeKey("XWanderingRecruitHasDied", "%s", deadName.c_str());
        } else if (killerActor && !killerActor->isNpc()) {
            // A rare killer is named in its rarity color, and the plain color code after the name
            // stops that color from running into the rest of the line.
            text = isRareKiller(killerActor->rarity)
                       ? LocalizationSystem::makeKey("XWasKilledByY", "%s %s%s%s", deadName.c_str(),
                                                     rarityColor.c_str(), killerTypeName.c_str(),
                                                     plainColor.c_str())
                       : LocalizationSystem::makeKey("XWaskilledByAY", "%s %s", deadName.c_str(),
                                                     killerTypeName.c_str());
        } else if (killerActor && killerActor != dead) {
            if (gFactionSystem && gGameRules && type && killerType)
                gFactionSystem->changeReputation(
                    gFactionSystem->getFactionIndex(killerType->getFactionName()),
                    gFactionSystem->getFactionIndex(type->getFactionName()),
                    gGameRules->fightKillOthersReputationChange);
            text = LocalizationSystem::makeKey("XWasKilledByY", "%s %s", deadName.c_str(),
                                               links.news.getEntityDisplayName(killer, true).c_str());
        } else if (dynamic_cast<Player*>(killer)) {
            text = LocalizationSystem::makeKey("XWasKilledByY", "%s %s", deadName.c_str(),
                                               links.news.getEntityDisplayName(killer, true).c_str());
        } else {
            text = LocalizationSystem::makeKey("XHasDied", "%s", deadName.c_str());
        }
        links.news.broadcastMessage(text, messageNews, true, 0, -1, -1);
    }

    // Needs a killer with a type name, so deaths without such a killer start no chat. Two topics
    // are triggered: one under the dead NPC's own type, which names only the killer, and one under
    // no type, which names both.
    if (killerActor && !killerTypeName.empty()) {
        const int ownType = npc ? npc->getNpcType() : NpcTypeNone;
        const String killerName = links.news.getEntityDisplayName(killer, false);
        if (isRareKiller(killerActor->rarity)) {
            links.townChat.triggerNpcChat(ownType, "NpcKilledByUniqueMonster",
                                          LocalizationSystem::makeArgs("%s%s%s", rarityColor.c_str(),
                                                                       killerName.c_str(),
                                                                       plainColor.c_str()));
            links.townChat.triggerNpcChat(
                NpcTypeNone, "OtherNpcKilledByUniqueMonster",
                LocalizationSystem::makeArgs("%s %s%s%s", deadName.c_str(), rarityColor.c_str(),
                                             killerName.c_str(), plainColor.c_str()));
        } else {
            links.townChat.triggerNpcChat(ownType, "NpcKilledByNormalMonster",
                                          LocalizationSystem::makeArgs("%s", killerName.c_str()));
            links.townChat.triggerNpcChat(
                NpcTypeNone, "OtherNpcKilledByNormalMonster",
                LocalizationSystem::makeArgs("%s %s", deadName.c_str(), killerName.c_str()));
        }
    }

    // The town's mood reacts only to the death of an actor; the three amounts come straight from
    // the rules.
    if (npc && gGameRules)
        links.town.applyTownReaction(npc, gGameRules->npcKilledHappinessChangeFamily,
                                     gGameRules->npcKilledHappinessChangeFriendsMult,
                                     gGameRules->npcKilledHappinessChangeInView);
    if (gFactionSystem)
        gFactionSystem->setNpcFate(dead, killedNpcFate);
}
