// The win text and the game summary it reports. The summary's names come
// from players and quests, so the text goes as one quoted argument.
#include <cmath>

#include "assets/LocalizationSystem.h"
#include "core/Color.h"
#include "core/CommandSystem.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityWorld.h"
#include "server/game/PersistentGalaxy.h"
#include "server/game/PlayerRoster.h"
#include "server/game/VictoryState.h"
#include "server/game/WorldNews.h"
#include "server/game/WorldStory.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

// Feeds the figures that winGame later prints in its summary. A dead monster competes for the
// toughest kill, while a dead NPC may raise the death count. Entities that are not actors, actors
// without a type and deaths without rules are ignored.
void WorldStory::recordActorDeath(Entity* actor)
{
    const auto* facts = dynamic_cast<const Actor*>(actor);
    MonsterType* type = facts ? facts->getMonsterType() : nullptr;
    if (!facts || !type || !gGameRules)
        return;
    if (!facts->isNpc()) {
        const int value =
            gGameRules->getMonsterXp(1, actor->getStat(StatLevel), facts->getMonsterLevel(), type, false);
        // Only a lower value is turned away, so of two equal kills the later one is remembered.
        if (value < links.victory.toughestKillValue)
            return;
        links.victory.toughestKillValue = value;
        links.victory.toughestKillName = type->name;
        // The color code is wrapped around the stored name itself, because the summary inserts
        // that name as plain text.
        if (type->isUnique() || type->isLegend())
            links.victory.toughestKillName = gGameRules->getMonsterRarityColorCode(type->rarity) +
                                             links.victory.toughestKillName + getColorCode(145);
        return;
    }
    if (facts->hasExcusingStatusEffect() || !type->archetype)
        return;
    const float change =
        links.world.getModifiedValue(ModifiedNumberNpcKilledReputationChange, actor->getPosition().level,
                                     static_cast<float>(type->archetype->reputationChangeForKill));
    // Rounding up means only a loss of at least one full point counts: -1.5 becomes -1 and is
    // counted, -0.5 becomes zero and is not.
    if (std::ceil(change) < 0.0f)
        ++links.victory.npcDeathsCounted;
}

// Declares the win, sends the summary and books each player's statistics. Only the galaxy report
// is held to one time by gameWon, which is why that check comes before the flag is set; the other
// steps run on each call.
void WorldStory::winGame(bool fullWin)
{
    // The galaxy hears of a win once, while the covenants still stand.
    if (links.galaxy && !links.victory.gameWon)
        for (Covenant* covenant : links.covenants)
            if (covenant && !covenant->destroyed)
                links.galaxy->onGameWon(covenant, links.victory.winKind);
    links.victory.gameOver = true;
    links.victory.gameWon = true;

    String wonText =
        gGameRules ? LocalizationSystem::removeKeyMarkers(gGameRules->getRandomWonGameText()) : String();
    String levelName = gWorld ? gWorld->getLevelName(0) : String();
    // The chosen win text serves as the key, and the seven values must keep the order and types of
    // the format string.
    String summary = LocalizationSystem::makeKey(
        wonText, "%s %s %s %d %d %d %d", levelName.c_str(), links.victory.bestQuestTitle.c_str(),
        links.victory.toughestKillName.c_str(), links.victory.questsSolved, links.victory.questsFailed,
        links.victory.questsFailedOther, links.victory.npcDeathsCounted);
    links.news.sendToAllPlayers("wonGameText " + CommandSystem::quoteArgument(summary));

    if (gGameRules && gGameRules->winConditionAllCovenantsAllied) {
        // Counted before endAllCovenants below, while the destroyed flags still tell who survived.
        // Covenants controlled by players are left out.
        int risen = 0;
        for (Covenant* covenant : links.covenants)
            if (covenant && !covenant->destroyed && !covenant->playerControlled)
                ++risen;
        for (Player* player : links.roster.players)
            if (player)
                player->addGameStat(CharacterFunStatAlliesRisenToPower, risen);
    }
    if (gGameRules && gGameRules->usingCovenants)
        links.covenants.endAllCovenants();

    int winFlag = gWorld ? gWorld->winPlayerFlag : -1;
    for (Player* player : links.roster.players) {
        if (!player)
            continue;
        player->addGameStat(fullWin ? CharacterFunStatGamesWon : CharacterFunStatGamesPartiallyWon, 1);
        // The win kind is used directly as a statistic index, so the two sets of numbers must stay
        // aligned. A kind outside this range adds only the general win statistic above.
        if (links.victory.winKind >= CharacterFunStatGamesWonDiplomatic &&
            links.victory.winKind <= CharacterFunStatGamesWonQuests)
            player->addGameStat(links.victory.winKind, 1);
        // This is the same world value that giveWinRewards reads when it decides on the first-win
        // chest. A negative value means the world has no such flag.
        if (winFlag >= 0 && winFlag <= 82)
            player->setStateFlag(winFlag, true);
    }
}

// Turns a win that was reached but still waiting into a full one. Clearing winReached before
// winGame makes a second call return at once, and the timer is stopped because its wait is over.
void WorldStory::confirmPendingWin()
{
    if (!links.victory.winReached)
        return;
    links.victory.winConfirmTimer.stop();
    links.victory.winReached = false;
    links.victory.winConfirmed = true;
    winGame(true);
}
