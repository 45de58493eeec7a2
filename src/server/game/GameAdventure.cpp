// Starting an adventure: a saved world or a newly made one (the
// AdventureStart part), the start announcement, and a fresh world that keeps
// the connected players.
#include "assets/LocalizationSystem.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "platform/AdventureSettings.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Player.h"
#include "server/game/AdventureStart.h"
#include "server/game/Game.h"
#include "server/game/PersistentGalaxy.h"
#include "shared/World.h"

namespace {

// Every stream from the one seed, each its own way, so that a start does not
// depend on what ran before it.
void seedEveryStream(uint32_t seed)
{
    for (int stream = 0; stream < RandomGenerator::kNumStreams; ++stream)
        setRandomSeed(stream, seed + 0x9E3779B9u * static_cast<uint32_t>(stream));
}

} // namespace

// ---- Starting ----

bool Game::startAdventure(const AdventureSettings& settings)
{
    // A running world is never replaced behind its players' backs.
    if (!settings.loadSaved && worldState.worldReady) {
        logError(formatString("An adventure is already running; \"%s\" does not start\n",
                              settings.worldName.c_str()));
        return false;
    }
    if (settings.restartTimers)
        for (Timer* timer :
             {&covenants.getUpkeepTimer(), &questBoard.newQuestTimer, &questBoard.newLeadershipQuestTimer,
              &questBoard.newEventTimer, &questBoard.oldQuestTimer, &entityTable.getPurgeTimer(),
              &victory.winConfirmTimer})
            timer->stop();
    if (settings.seed)
        seedEveryStream(*settings.seed);
    worldState.oneSystemWorld = settings.oneSystem;
    levelState.startLevelIndex = 0;
    if (settings.loadSaved) {
        if (!save.loadWorld(settings.playerName)) {
            logError(formatString("The adventure \"%s\" could not be loaded; it does not start\n",
                                  settings.playerName.c_str()));
            reset();
            return false;
        }
    } else {
        if (persistentGalaxy && !worldState.fakeGame) {
            persistentGalaxy->choose(settings.persistentWorldName);
            persistentGalaxy->load();
        }
        if (!adventureStart.generateWorld(settings)) {
            logError(formatString("The world \"%s\" could not be generated; the adventure does not start\n",
                                  settings.worldName.c_str()));
            reset();
            return false;
        }
        if (hooks.placeStartingTownNpcs)
            hooks.placeStartingTownNpcs();
    }
    worldState.worldReady = true;
    const DatabaseEntry* entry = gWorld ? gWorld->entry : nullptr;
    const String name = entry ? entry->getString("Name") : String();
    if (!name.empty())
        news.broadcastMessage(LocalizationSystem::makeKey("AdventureStarted", "%s", name.c_str()), WorldNews::MessageChat, true, 0,
                         -1, -1);
    return true;
}

bool Game::restartKeepingPlayers(const AdventureSettings& settings)
{
    if (!namesLayableWorld(settings.worldName)) {
        logWarning(formatString("newWorld: \"%s\" names no world to lay out; the running world goes on\n",
                                settings.worldName.c_str()));
        return false;
    }
    Array<Player*> kept;
    Covenant* keptCovenant = nullptr;
    for (Player*& slot : playerRoster.players) {
        Player* player = slot;
        if (!player)
            continue;
        if (Covenant* covenant = player->getCovenant()) {
            // The object stays; only its place in this world's list goes.
            covenants.release(covenant);
            // The players' crew goes along: the records take what the
            // creatures are now, as the old world goes with them.
            if (auto* own = dynamic_cast<PlayerCovenant*>(covenant))
                own->refreshRecruits();
            else
                covenant->recruits.clear();
            keptCovenant = covenant;
        }
        entityTable.unlinkEntity(*player);
        kept.push_back(player);
    }

    reset();
    AdventureSettings fresh = settings;
    fresh.loadSaved = false;
    const bool started = startAdventure(fresh);

    if (keptCovenant) {
        // It takes the next index and is not one of the world's own
        // covenants, which the world save writes as computer-run.
        covenants.addCovenant(keptCovenant);
        // Its town objects and crew are made again in the new world.
        if (auto* own = dynamic_cast<PlayerCovenant*>(keptCovenant))
            own->moveToNewWorld();
        territory.giveFirstRelations(*keptCovenant, true);
    }

    for (Player* player : kept) {
        if (entityTable.addEntity(player) == -1) {
            logError("Failed to readd players!\n");
            delete player;
            continue;
        }
        player->knownGates.clear();
        player->warp(worldServices.getStartPosition(), false);
        player->setCovenantIndex(keptCovenant ? keptCovenant->covenantIndex : -1);
        town.raiseTownNpcsToLevel(player);
        if (gWorld)
            gWorld->setEntityLevel(player->getEntityNumber(), levelState.startLevelIndex, true, true);
        onPlayerJoined(player);
    }
    return started;
}
