// The lines the server world sends its players: news and chat ("msg"),
// reputation changes ("dmg"), covenant statements and the win text, and the
// game summary that the win text reports.
//
// Names, chat, covenant names and statements come from players, so every
// text goes into a line as one quoted, escaped argument; a player's text can
// neither end the line nor add a command to it.
#include <cmath>

#include "assets/LocalizationSystem.h"
#include "core/Color.h"
#include "core/CommandSystem.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/game/PersistentGalaxy.h"
#include "server/game/ServerConnection.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

namespace {

// News about other covenants is dropped while the world sends only chat.
bool isDropped(int type)
{
    return type == Game::MessageForeignNews && gGameRules && gGameRules->sendOnlyChatMessages;
}

} // namespace

String Game::makeMessageLine(const String& text, int type, bool quiet, int category, int covenantA,
                             int covenantB)
{
    return formatString("msg %d %s %d %d %d %d", type, CommandSystem::quoteArgument(text).c_str(),
                        quiet ? 1 : 0, category, covenantA, covenantB);
}

void Game::sendToAllPlayers(const String& line)
{
    for (Player* player : players)
        if (player)
            sendToPlayer(player, line);
}

bool Game::broadcastMessage(const String& text, int type, bool quiet, int category, int covenantA, int covenantB)
{
    if (isDropped(type))
        return false;
    String line = makeMessageLine(text, type, quiet, category, covenantA, covenantB);
    // Chat also reaches clients whose player is not in the world yet.
    if (type == MessageChat) {
        if (connection)
            connection->sendCommandToAll(line);
    } else {
        sendToAllPlayers(line);
    }
    return true;
}

bool Game::sendMessageToPlayer(Player* player, const String& text, int type, bool quiet, int category,
                               int covenantA, int covenantB)
{
    if (isDropped(type))
        return false;
    sendToPlayer(player, makeMessageLine(text, type, quiet, category, covenantA, covenantB));
    return true;
}

bool Game::sendMessageNear(const String& text, int type, const Position& position, float distance, bool quiet,
                           int category, int covenantA, int covenantB)
{
    if (isDropped(type))
        return false;
    sendToPlayersNear(makeMessageLine(text, type, quiet, category, covenantA, covenantB), position, distance,
                      nullptr);
    return true;
}

void Game::broadcastRelationMessage(Covenant* covenant1, Covenant* covenant2, Covenant* covenant3,
                                    const String& text, int treatyFilter, int category)
{
    Covenant* players = getPlayerCovenantOfSlot(0);
    if (!players)
        return;
    bool passes = false;
    for (Covenant* covenant : {covenant1, covenant2, covenant3})
        if (covenant && CovenantBase::treatyMeetsLevel(covenant->getTreaty(players), treatyFilter))
            passes = true;
    if (!passes)
        return;
    broadcastMessage(text, MessageForeignNews, true, category, covenant1 ? covenant1->covenantIndex : -1,
                     covenant2 ? covenant2->covenantIndex : -1);
}

bool Game::sendCovenantMessage(const String& text, int type, Covenant* covenant, int category)
{
    if (isDropped(type))
        return false;
    Covenant* players = getPlayerCovenantOfSlot(0);
    if (!players)
        return false;
    if (type == 0) {
        type = covenant == players ? MessageOwnNews : MessageForeignNews;
    } else if (type == 1) {
        type = covenant == players || (covenant && players->isAllied(covenant->covenantIndex))
                   ? MessageOwnNews
                   : MessageForeignNews;
    } else if (type == MessageCovenantNews) {
        // News of a covenant the players never met stays unsaid.
        if (covenant && covenant != players && !covenant->hasMet(players))
            return false;
        type = MessageForeignNews;
    }
    return broadcastMessage(text, type, true, category, covenant ? covenant->covenantIndex : -1, -1);
}

Covenant* Game::announceLifestoneDanger(int covenantIndex, float fraction)
{
    Covenant* covenant = getCovenant(covenantIndex);
    if (!covenant || covenant->destroyed)
        return covenant;
    const char* key = nullptr;
    if (fraction < 0.25f)
        key = "%s $$CovenantsLifestoneInDanger$$";
    else if (fraction < 0.5f)
        key = "%s $$CovenantsLifestoneIsThreatened$$";
    if (key)
        broadcastMessage(formatString(key, getCovenantName(covenantIndex).c_str()), MessageForeignNews, true, 0,
                         -1, -1);
    return covenant;
}

void Game::changeReputationOfPlayers(int amount, int level)
{
    if (amount == 0)
        return;
    for (Player* player : players) {
        if (!player)
            continue;
        int applied = player->changeReputation(amount, level);
        if (applied != 0)
            sendToPlayer(player, formatString("dmg %d %s$$rp$$", player->getEntityNumber(),
                                              LocalizationSystem::formatNumber(applied).c_str()));
    }
}

void Game::sendCovenantStatement(Player* player, Covenant* speaker, const String& statement)
{
    if (!player || !speaker || statement.empty())
        return;
    // One quoted argument: the client reads a number and one text.
    sendToPlayer(player, formatString("covenantStatement %d %s", speaker->covenantIndex,
                                      CommandSystem::quoteArgument(statement).c_str()));
}

void Game::sendCovenantStatementToPlayers(Covenant* addressed, Covenant* speaker, const String& statement)
{
    if (!addressed || !addressed->playerControlled)
        return;
    for (Player* player : players)
        sendCovenantStatement(player, speaker, statement);
}

void Game::recordQuestSolved(const Quest* quest)
{
    if (!quest)
        return;
    ++questsSolved;
    int score = quest->bestQuestBonus + quest->level;
    // An equal score hands the title to the later quest.
    if (score >= bestQuestScore) {
        bestQuestScore = score;
        bestQuestTitle = quest->titleText;
    }
}

void Game::recordActorDeath(Entity* actor)
{
    const auto* facts = dynamic_cast<const Actor*>(actor);
    MonsterType* type = facts ? facts->getMonsterType() : nullptr;
    if (!facts || !type || !gGameRules)
        return;
    if (!facts->isNpc()) {
        const int value =
            gGameRules->getMonsterXp(1, actor->getStat(StatLevel), facts->getMonsterLevel(), type, false);
        if (value < toughestKillValue)
            return;
        toughestKillValue = value;
        toughestKillName = type->name;
        if (type->isUnique() || type->isLegend())
            toughestKillName = gGameRules->getMonsterRarityColorCode(type->rarity) + toughestKillName +
                               getColorCode(145);
        return;
    }
    if (facts->hasExcusingStatusEffect() || !type->archetype)
        return;
    const float change = getModifiedValue(ModifiedNumberNpcKilledReputationChange, actor->getPosition().level,
                                          static_cast<float>(type->archetype->reputationChangeForKill));
    if (std::ceil(change) < 0.0f)
        ++npcDeathsCounted;
}

void Game::winGame(bool fullWin)
{
    // The galaxy hears of a win once, while the covenants still stand.
    if (persistentGalaxy && !gameWon)
        for (Covenant* covenant : covenants)
            if (covenant && !covenant->destroyed)
                persistentGalaxy->onGameWon(covenant, winKind);
    gameOver = true;
    gameWon = true;

    String wonText = gGameRules ? LocalizationSystem::removeKeyMarkers(gGameRules->getRandomWonGameText()) : String();
    String levelName = gWorld ? gWorld->getLevelName(0) : String();
    String summary = LocalizationSystem::makeKey(wonText, "%s %s %s %d %d %d %d", levelName.c_str(),
                                                 bestQuestTitle.c_str(), toughestKillName.c_str(), questsSolved,
                                                 questsFailed, questsFailedOther, npcDeathsCounted);
    sendToAllPlayers("wonGameText " + CommandSystem::quoteArgument(summary));

    if (gGameRules && gGameRules->winConditionAllCovenantsAllied) {
        int risen = 0;
        for (Covenant* covenant : covenants)
            if (covenant && !covenant->destroyed && !covenant->playerControlled)
                ++risen;
        for (Player* player : players)
            if (player)
                player->addGameStat(CharacterFunStatAlliesRisenToPower, risen);
    }
    if (gGameRules && gGameRules->usingCovenants)
        endAllCovenants();

    int winFlag = gWorld ? gWorld->winPlayerFlag : -1;
    for (Player* player : players) {
        if (!player)
            continue;
        player->addGameStat(fullWin ? CharacterFunStatGamesWon : CharacterFunStatGamesPartiallyWon, 1);
        if (winKind >= CharacterFunStatGamesWonDiplomatic && winKind <= CharacterFunStatGamesWonQuests)
            player->addGameStat(winKind, 1);
        if (winFlag >= 0 && winFlag <= 82)
            player->setStateFlag(winFlag, true);
    }
}

void Game::confirmPendingWin()
{
    if (!winReached)
        return;
    winConfirmTimer.stop();
    winReached = false;
    winConfirmed = true;
    winGame(true);
}
