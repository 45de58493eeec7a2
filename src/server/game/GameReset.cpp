// The reset that throws one world away.
#include "core/EventSystem.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Player.h"
#include "server/entities/FactionSystem.h"
#include "server/game/Game.h"
#include "server/game/Weather.h"
#include "server/quests/Quest.h"

void Game::reset()
{
    worldState.begun = false;

    worldState.remainingStartPositions = settings.covenantStartPositions;
    worldState.remainingStartCount = static_cast<int>(worldState.remainingStartPositions.size());

    levelState.homeLevel = -1;
    clock.reset();
    covenants.forgetWorldCovenants();

    levelState.activatedLevels.clear();
    levelState.levelData.clear();
    entityTable.clearLevels();
    levelState.bonusChestOpened.clear();
    levelState.bonusChestPlaced.clear();

    timedEvents.releaseAllEvents();

    entityTable.clearSlots();
    // Destroying entities may have queued some.
    timedEvents.releaseAllEvents();

    playerRoster.players.clear();
    covenants.destroyAll();

    covenants.getStoredRelations().clear();

    dayOfYear = 0;
    levelState.secretLevelCursor = -1;

    for (Quest*& quest : questBoard.quests) {
        Quest* taken = quest;
        quest = nullptr;
        delete taken;
    }
    questBoard.quests.clear();
    questBoard.startingQuestsPending = false;
    questBoard.candidates.quests.clear();
    questBoard.candidates.events.clear();

    if (weather)
        weather->reset();

    worldScale1 = 1.0f;
    worldScale2 = 1.0f;
    worldScale3 = 1.0f;
    townChat.dynamicChats.clear();
    worldState.unlocks.clear();
    town.mainGate = nullptr;

    // Kills of this world changed the factions; a new world starts from the
    // database's opinions.
    if (gFactionSystem)
        gFactionSystem->reload();
    worldState.lastMonsterHidden = false;

    // Deleted without deactivation: the world they changed goes with them,
    // and their enhancement chances and prices are cleared here.
    worldModifiers.clear();
    enhancementChances.clear();
    priceFactors = PriceFactors();

    timedEvents.releaseAllEvents();
    playerRoster.uniquePlayers.deleteMembers();

    levelState.jumpGateOwners.clear();
    levelState.levelCovenantMasks.clear();

    // After the entities went: nothing their teardown counted stays.
    victory.reset(gGameRules ? gGameRules->loseTime : 0.0f);

    worldState.foodSupplyMult = 1.0f;
    worldState.otherSupplyMult = 1.0f;
    victory.winBonusKeepCovenantAlive = nullptr;
    victory.winBonusDestroyCovenant = nullptr;
    victory.winBonusBuildAlliance = nullptr;
    victory.winBonusStartWar = nullptr;
    victory.winBonusCovenant5 = nullptr;
    victory.winBonusCovenant6 = nullptr;
    victory.winBonusFlagA = false;
    victory.winBonusFlagB = false;
    relations.playerDiplomacyUsed = false;
    // Without a town level to start in, the covenants plan from the start
    // (a loaded world too).
    relations.covenantActivity = gGameRules && !gGameRules->townIsFirstLevel;
    save.savedStrings.clear();
    save.persistentGalaxyName.clear();
    save.loadSlot = -1;
    town.tutorRefused = false;
    worldState.fakeGame = false;
    worldState.worldReady = false;
}
