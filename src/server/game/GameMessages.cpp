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
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/game/PersistentGalaxy.h"
#include "server/game/ServerConnection.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

void Game::recordQuestSolved(const Quest* quest)
{
    victory.recordQuestSolved(quest);
}

// Feeds two parts of the summary. A dead monster competes for the toughest kill, while a dead NPC
// may raise the death count. Entities that are not actors, or have no monster type, leave both
// alone.
void Game::recordActorDeath(Entity* actor)
{
    const auto* facts = dynamic_cast<const Actor*>(actor);
    MonsterType* type = facts ? facts->getMonsterType() : nullptr;
    if (!facts || !type || !gGameRules)
        return;
    if (!facts->isNpc()) {
        // The first argument is fixed at 1, so kills are compared on the same footing whoever made
        // them.
        const int value =
            gGameRules->getMonsterXp(1, actor->getStat(StatLevel), facts->getMonsterLevel(), type, false);
        // Only a lower value is turned away, so on a tie the later kill replaces the earlier one.
        if (value < victory.toughestKillValue)
            return;
        victory.toughestKillValue = value;
        victory.toughestKillName = type->name;
        // The rarity colour goes in front of the name and a second colour code behind it, so the
        // rest of the summary does not take on the rarity's colour.
        if (type->isUnique() || type->isLegend())
            victory.toughestKillName = gGameRules->getMonsterRarityColorCode(type->rarity) + victory.toughestKillName +
                               getColorCode(145);
        return;
    }
    if (facts->hasExcusingStatusEffect() || !type->archetype)
        return;
    const float change = getModifiedValue(ModifiedNumberNpcKilledReputationChange, actor->getPosition().level,
                                          static_cast<float>(type->archetype->reputationChangeForKill));
    // Rounding up means that only a loss of at least one whole point counts: -0.4 rounds up to
    // zero and is ignored, while -1.5 becomes -1 and adds a death.
    if (std::ceil(change) < 0.0f)
        ++victory.npcDeathsCounted;
}

// Only the report to the galaxy is held back on a repeated call. The message and the player stats
// are issued each time, so callers must call this once per win.
void Game::winGame(bool fullWin)
{
    // The galaxy hears of a win once, while the covenants still stand.
    if (persistentGalaxy && !victory.gameWon)
        for (Covenant* covenant : covenants)
            if (covenant && !covenant->destroyed)
                persistentGalaxy->onGameWon(covenant, victory.winKind);
    // Set after the galaxy report, whose condition reads gameWon.
    victory.gameOver = true;
    victory.gameWon = true;

    String wonText = gGameRules ? LocalizationSystem::removeKeyMarkers(gGameRules->getRandomWonGameText()) : String();
    String levelName = gWorld ? gWorld->getLevelName(0) : String();
    // The win text serves as the key, and the seven values fill it by position, so their order and
    // types must stay in step with the format.
    String summary = LocalizationSystem::makeKey(wonText, "%s %s %s %d %d %d %d", levelName.c_str(),
                                                 victory.bestQuestTitle.c_str(), victory.toughestKillName.c_str(), victory.questsSolved,
                                                 victory.questsFailed, victory.questsFailedOther, victory.npcDeathsCounted);
    news.sendToAllPlayers("wonGameText " + CommandSystem::quoteArgument(summary));

    // The count must come before endAllCovenants below, because it looks for covenants that still
    // stand. Covenants under player control are left out.
    if (gGameRules && gGameRules->winConditionAllCovenantsAllied) {
        int risen = 0;
        for (Covenant* covenant : covenants)
            if (covenant && !covenant->destroyed && !covenant->playerControlled)
                ++risen;
        for (Player* player : playerRoster.players)
            if (player)
                player->addGameStat(CharacterFunStatAlliesRisenToPower, risen);
    }
    if (gGameRules && gGameRules->usingCovenants)
        covenants.endAllCovenants();

    int winFlag = gWorld ? gWorld->winPlayerFlag : -1;
    for (Player* player : playerRoster.players) {
        if (!player)
            continue;
        player->addGameStat(fullWin ? CharacterFunStatGamesWon : CharacterFunStatGamesPartiallyWon, 1);
        // The kind of win doubles as the index of the stat to raise, so this range test depends on
        // the order of the enum. Other values raise no extra stat.
        if (victory.winKind >= CharacterFunStatGamesWonDiplomatic && victory.winKind <= CharacterFunStatGamesWonQuests)
            player->addGameStat(victory.winKind, 1);
        // Without a world the flag is -1 and fails this test; flags above 82 are ignored too.
        if (winFlag >= 0 && winFlag <= 82)
            player->setStateFlag(winFlag, true);
    }
}

// Turns a reached win into a confirmed full win. Clearing winReached before winGame makes a second
// call return at the guard.
void Game::confirmPendingWin()
{
    if (!victory.winReached)
        return;
    victory.winConfirmTimer.stop();
    victory.winReached = false;
    victory.winConfirmed = true;
    winGame(true);
}
