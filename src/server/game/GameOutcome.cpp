// The host's win or loss: the tests the update runs each step, the loss and
// its news, and the news of a sector won.
#include "server/game/GameOutcome.h"

#include "assets/LocalizationSystem.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/game/ServerConnection.h"
#include "server/quests/Quest.h"

namespace {

// Read anew at each call and null while no rules are loaded, so callers test the result before
// use.
const GameRules* rules()
{
    return gGameRules;
}

// A null entry counts as not surviving, so loops over the registry need no null check of their
// own.
bool isSurvivingComputerCovenant(const Covenant* covenant)
{
    return covenant && !covenant->destroyed && covenant->isComputerRun();
}

void broadcastNews(WorldNews& news, const String& text)
{
    news.broadcastMessage(text, WorldNews::MessageForeignNews, true, 0, -1, -1);
}

} // namespace

Player* GameOutcome::getHostPlayer() const
{
    // Without a connection the number is -1. The cast gives null for a missing entity as well as
    // for one of another kind, so one null test covers each case.
    const int number = links.connection ? links.connection->getHostEntityNumber() : -1;
    return dynamic_cast<Player*>(links.entities.getEntity(number));
}

namespace {

// The kind of the win that holds, in the order the tests run.
int winKindOf(const Game& game)
{
    // The order matters when several wins hold at once: an alliance of all that is also an
    // economic win is recorded as diplomatic.
    if (game.getWinTests().isAllCovenantsAlliedWin())
        return GameEndDiplomatic;
    if (game.getWinTests().isAlliedWithWinnerWin())
        return GameEndMilitary;
    if (game.getWinTests().isEconomicWin())
        return GameEndEconomic;
    if (game.getWinTests().isFearWin())
        return GameEndFear;
    if (game.getWinTests().isLegendWin())
        return GameEndLegend;
    // Not reached from checkWinConditions while a test still holds, since it asks for the kind
    // only after one of the same five has passed.
    return GameEndMilitary;
}

} // namespace

bool GameOutcome::checkWinConditions(bool ignoreStartingQuests) const
{
    // The five win tests come first and count whatever the rules say; after them the first
    // condition switched on in the rules decides alone. Although the method is const it can write
    // winKind, because links holds a reference to the victory state.
    const GameRules* tuning = rules();
    if (!links.state.worldReady || links.state.fakeGame || !tuning)
        return false;
    // A game already over and lost cannot turn into a win. The cast is needed because
    // checkLoseConditions is not const: it records the lose kind as it runs.
    if (links.victory.gameOver && const_cast<GameOutcome*>(this)->checkLoseConditions())
        return false;
    const Player* host = getHostPlayer();
    if (!host || links.quests.isWinPrevented())
        return false;
    if (links.world.getWinTests().isAllCovenantsAlliedWin() || links.world.getWinTests().isAlliedWithWinnerWin() ||
        links.world.getWinTests().isEconomicWin() || links.world.getWinTests().isFearWin() || links.world.getWinTests().isLegendWin()) {
        links.victory.winKind = winKindOf(links.world);
        return true;
    }
    if (tuning->winConditionCovenantsEliminated) {
        // One computer-run covenant left standing is enough to refuse. The quest conditions below
        // are then not consulted, even if they are switched on.
        for (int i = 0; i < links.covenants.getWorldCovenantCount(); ++i)
            if (isSurvivingComputerCovenant(links.covenants[i]))
                return false;
        links.victory.winKind = GameEndMilitary;
        return true;
    }
    if (tuning->winConditionAllPlayerQuestsSolved) {
        // Only quests the host holds count. With three held, two completed and one optional still
        // open, the host wins, as long as at least one of the three is valid. Holding none, or
        // only invalid ones, is no win.
        bool holdsValid = false;
        for (size_t i = 0; i < links.quests.quests.size(); ++i) {
            const Quest* quest = links.quests.quests[i];
            // Quests are held by their index on the board, which is why this loop counts instead
            // of walking the pointers.
            if (!quest || !host->holdsQuest(static_cast<int>(i)))
                continue;
            if (quest->valid)
                holdsValid = true;
            if (!quest->completed && !quest->hasDefinitionFlag("Optional"))
                return false;
        }
        return !links.quests.quests.empty() && holdsValid;
    }
    if (tuning->winConditionAllWorldQuestsSolved) {
        // A board still waiting for its starting quests could be empty, and the loop below would
        // find nothing unsolved and pass. The caller can waive this wait.
        if (links.quests.startingQuestsPending && !ignoreStartingQuests)
            return false;
        for (const Quest* quest : links.quests.quests)
            if (quest && quest->valid && !quest->hasDefinitionFlag("Optional") && !quest->completed)
                return false;
        return true;
    }
    return false;
}

bool GameOutcome::checkAlliedVictory() const
{
    const GameRules* tuning = rules();
    if (!tuning || tuning->winConditionAllCovenantsAllied || !getHostPlayer())
        return false;
    // Measured from the covenant of player slot 0. Two arrangements count: every other survivor is
    // allied with it, or every survivor, this one included, is allied with the strongest.
    const Covenant* own = links.world.getPlayerCovenantOfSlot(0);
    if (!own || own->destroyed)
        return false;
    bool allAllied = true;
    for (const Covenant* covenant : links.covenants) {
        if (!covenant || covenant->destroyed || covenant == own)
            continue;
        if (covenant->getTreaty(own) != CovenantTreatyAlliance) {
            allAllied = false;
            break;
        }
    }
    if (allAllied)
        return true;
    // Second chance when the player's covenant lacks some ally. Say A is the strongest and both
    // the player and B are allied with A but not with each other: the first loop fails at B, this
    // one passes.
    const Covenant* strongest = links.relations.getStrongestCovenant(true);
    // If the strongest is the player's own covenant, the loop above has already given the answer.
    if (!strongest || strongest == own)
        return false;
    for (const Covenant* covenant : links.covenants) {
        if (!covenant || covenant->destroyed || covenant == strongest)
            continue;
        if (covenant->getTreaty(strongest) != CovenantTreatyAlliance)
            return false;
    }
    return true;
}

bool GameOutcome::checkAllCovenantsHostile() const
{
    const GameRules* tuning = rules();
    const Player* host = getHostPlayer();
    const Covenant* own = host ? host->getCovenant() : nullptr;
    if (!tuning || !tuning->loseConditionAllCovenantsEnemies || !own)
        return false;
    // A single surviving computer-run covenant at anything other than war, even without an
    // alliance, is enough to return false. Destroyed ones and those not run by the computer have
    // no say.
    for (int i = 0; i < links.covenants.getWorldCovenantCount(); ++i) {
        const Covenant* covenant = links.covenants[i];
        if (isSurvivingComputerCovenant(covenant) && covenant->getTreaty(own) != CovenantTreatyWar)
            return false;
    }
    return true;
}

bool GameOutcome::checkLoseConditions()
{
    // The first test that holds fixes loseKind, so the order decides between losses that hold
    // together: hostility of all comes before the military loss, and that before the economic one.
    const GameRules* tuning = rules();
    const Player* host = getHostPlayer();
    if (!links.state.worldReady || links.state.fakeGame || !host || !tuning)
        return false;
    if (checkAllCovenantsHostile()) {
        links.victory.loseKind = GameEndDiplomatic;
        return true;
    }
    if (links.world.getWinTests().isLostToUnalliedWinner()) {
        links.victory.loseKind = GameEndMilitary;
        return true;
    }
    if (links.world.isEconomicLoss()) {
        links.victory.loseKind = GameEndEconomic;
        return true;
    }
    const Covenant* own = host->getCovenant();
    if (tuning->loseConditionCovenantEliminated && own && own->destroyed)
        return true;
    if (!tuning->loseConditionMainNpcsDead)
        return false;
    // Dead, hostile and petrified are kept apart because the two rules below combine them
    // differently.
    struct MainNpc {
        bool unusable;
        bool petrified;
        bool missingOrDead;
    };
    auto judge = [&](NpcType type) {
        Actor* npc = links.town.getTownNpcOfType(type);
        // These starting values are the verdict on an absent NPC: unusable and missing, but not
        // petrified.
        MainNpc out{true, false, !npc || !npc->isAlive()};
        if (npc) {
            // A living NPC whose relation level to the host is below 2 is as useless as a dead
            // one: level 1 counts as unusable, level 2 does not. It still does not count as
            // missing or dead.
            out.unusable = !npc->isAlive() || links.entities.getFactionRelationLevel(npc, host) < 2;
            out.petrified = links.quests.findQuestOfTypeFor(npc, QuestTypePetrify, 0) != nullptr;
        }
        return out;
    };
    const MainNpc warmaster = judge(NpcTypeWarmaster);
    const MainNpc apothecary = judge(NpcTypeApothecary);
    const MainNpc steward = judge(NpcTypeSteward);
    auto gone = [](const MainNpc& npc) { return npc.unusable || npc.petrified; };
    // The first rule needs all three lost, each in its own way: a dead warmaster, a hostile
    // apothecary and a petrified steward together lose the game.
    if (gone(warmaster) && gone(apothecary) && gone(steward))
        return true;
    Actor* stewardNpc = links.town.getTownNpcOfType(NpcTypeSteward);
    // The second rule ignores the warmaster: the steward is petrified and the apothecary is
    // missing or dead. An apothecary who is alive but hostile does not satisfy it.
    return apothecary.missingOrDead && stewardNpc && steward.petrified;
}

void GameOutcome::loseGame(int kind)
{
    // The state is complete before the news goes out and the players are told, so whatever
    // onGameLost runs already finds the game over and lost.
    links.victory.gameOver = true;
    links.victory.loseKind = kind;
    links.victory.lossReached = true;
    announceLoss();
    for (Player* player : links.players.players)
        if (player)
            player->onGameLost();
}

void GameOutcome::announceLoss()
{
    // Tests the world again instead of reading loseKind. A loss for any other reason, such as the
    // death of the main NPCs, leaves the key null and sends no news.
    const char* key = nullptr;
    if (links.world.getWinTests().isLostToUnalliedWinner())
        key = "LostSectorMilitary";
    else if (checkAllCovenantsHostile())
        key = "LostSectorDiplomatic";
    else if (links.world.isEconomicLoss())
        key = "LostSectorEconomic";
    if (key)
        links.news.broadcastMessage(LocalizationSystem::makeKey(key), WorldNews::MessageForeignNews, true, 0,
                                    -1, -1);
}

bool GameOutcome::hasLost()
{
    // More than a query: with the world ready, checkLoseConditions runs before gameOver is looked
    // at, so it can record a lose kind while the game is still going.
    return links.state.worldReady && checkLoseConditions() && links.victory.gameOver;
}

void GameOutcome::announceWonSector(int)
{
    // Runs its own order, with the military win first. When that test holds but no last covenant
    // is found, nothing is sent and the later tests are not tried.
    if (links.world.getWinTests().isAlliedWithWinnerWin()) {
        if (Covenant* winner = links.relations.getLastCovenant(false))
            broadcastNews(links.news, LocalizationSystem::makeKey(
                                          "WonSectorMilitary", "%s",
                                          links.news.getCovenantName(winner->covenantIndex).c_str()));
    } else if (links.world.getWinTests().isAllCovenantsAlliedWin()) {
        // The count is sent along with its plural ending, since the ending depends on the number.
        // Without a localization system the ending is empty.
        const int count = links.relations.countSurvivingCovenants(false);
        const String ending = gLocalizationSystem ? gLocalizationSystem->getPluralEnding(count) : String();
        broadcastNews(links.news,
                      LocalizationSystem::makeKey("WonSectorDiplomatic", "%d %s", count, ending.c_str()));
    } else if (links.world.getWinTests().isEconomicWin()) {
        // This news and the two below have no arguments, so the finished key is written out
        // instead of being built by makeKey.
        broadcastNews(links.news, "$$WonSectorEconomic$$");
    } else if (links.world.getWinTests().isFearWin()) {
        broadcastNews(links.news, "$$WonSectorFear$$");
    } else if (links.world.getWinTests().isLegendWin()) {
        broadcastNews(links.news, "$$WonSectorLegend$$");
    }
}
