// Starting an adventure: a saved world or a newly generated one, the world
// settings of the new-world screen (size, pace, modifiers, how settled the
// galaxy is), the start announcement, and a fresh world that keeps the
// connected players.
#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "platform/AdventureSettings.h"
#include "rules/GameRules.h"
#include "rules/WorldModifier.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Player.h"
#include "server/entities/FactionSystem.h"
#include "server/game/Game.h"
#include "server/game/PersistentGalaxy.h"
#include "shared/World.h"

namespace {

const char* const worldSizeNames[] = {"Tiny", "Small", "Standard", "Large", "Huge"};

// Appended without activation: the whole list is activated once at the end.
void appendModifier(WorldModifiers& modifiers, const String& name)
{
    if (std::unique_ptr<WorldModifier> modifier = WorldModifier::create(WorldModifier::findEntry(name)))
        modifiers.append(std::move(modifier));
}

// Every stream from the one seed, each its own way, so that a start does not
// depend on what ran before it.
void seedEveryStream(uint32_t seed)
{
    for (int stream = 0; stream < RandomGenerator::kNumStreams; ++stream)
        setRandomSeed(stream, seed + 0x9E3779B9u * static_cast<uint32_t>(stream));
}

} // namespace

// ---- World settings ----

String Game::chooseWorldSizeName(int setting, bool oneSystem)
{
    if (oneSystem)
        return "OneSystem";
    // Huge is only ever chosen, never drawn.
    if (setting < 1 || setting > 5)
        setting = randomIntRange(1, 4, 0);
    return worldSizeNames[setting - 1];
}

String Game::getWorldPaceModifierName(int setting)
{
    switch (setting) {
    case 0:
        return "WorldModifierVerySlowPace";
    case 1:
        return "WorldModifierSlowPace";
    case 3:
        return "WorldModifierFastPace";
    case 4:
        return "WorldModifierVeryFastPace";
    default:
        return "WorldModifierNormalPace";
    }
}

String Game::getNpcPaceModifierName(int setting)
{
    switch (setting) {
    case 0:
        return "WorldModifierSlowNpcPace";
    case 2:
        return "WorldModifierFastNpcPace";
    default:
        return "WorldModifierNormalNpcPace";
    }
}

String Game::getLeadershipModifierName(const String& involvement)
{
    int value = gLeadershipInvolvementNames.nameToNum(involvement);
    if (value < LeadershipInvolvementMinimal || value >= LeadershipInvolvementCount)
        value = LeadershipInvolvementMinimal;
    if (value == LeadershipInvolvementRandom)
        value = randomInt(LeadershipInvolvementRandom, 0);
    switch (value) {
    case LeadershipInvolvementLight:
        return "WorldModifierLeadershipInvolvementLight";
    case LeadershipInvolvementMedium:
        return "WorldModifierLeadershipInvolvementMedium";
    case LeadershipInvolvementHeavy:
        return "WorldModifierLeadershipInvolvementHeavy";
    default:
        return "WorldModifierLeadershipInvolvementMinimal";
    }
}

int Game::getStartingPlanetsPerCovenant(int worldTime, int numberOfCovenants) const
{
    if (worldTime <= 1 || !gWorld || !gGameRules)
        return 1;
    const int systems = gWorld->getNumLevels() - gWorld->numSecretLevels;
    double expected = systems;
    if (DatabaseEntry* system = gDatabase ? gDatabase->findEntry("BaseSystem") : nullptr)
        expected = systems * (system->getInt("MinPlanets", 0) + static_cast<double>(system->getInt("MaxPlanets", 0))) *
                   0.5;
    if (numberOfCovenants > 0)
        expected /= numberOfCovenants;
    const float percent =
        worldTime == 2 ? gGameRules->partiallySettledSectorPercent : gGameRules->settledSectorPercent;
    const double planets = std::ceil(expected * percent);
    // Far more than any system holds; keeps hostile settings from overflowing.
    return planets >= 1.0e6 ? 1000000 : std::max(static_cast<int>(planets), 1);
}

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
        if (!generateWorld(settings)) {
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

bool Game::generateWorld(const AdventureSettings& settings)
{
    if (worldState.worldReady || !gWorld || !gGameRules)
        return false;
    const GameRules& rules = *gGameRules;
    int offset =
        settings.monsterStartingLevel > 0 ? std::min(settings.monsterStartingLevel, rules.maxLevel) : 1;
    const int tier = std::clamp(settings.worldDifficulty, 0, static_cast<int>(WorldDifficultyLevelCount) - 1);
    offset = std::max(offset - rules.difficultyMonsterLevelStart[tier], 0);

    AdventureSettings world = settings;
    world.monsterLevelOffset = offset;
    if (worldState.oneSystemWorld || world.worldSizeName.empty())
        world.worldSizeName = chooseWorldSizeName(settings.worldSize, worldState.oneSystemWorld);
    // An entry that is no world (a name of something else) lays out no
    // levels: nothing could be played in it.
    if (!gWorld->create(world) || gWorld->getNumLevels() <= 0)
        return false;

    gWorld->setSecretSeed(randomNext(0));
    const uint32_t seed = gWorld->getSeed();
    setRandomSeed(0, seed);
    setRandomSeed(3, seed);
    setRandomSeed(4, seed);
    gWorld->addPermanentAnchor(0);
    levelSpawning.resizeLevelData();
    levelState.levelCovenantMasks.assign(gWorld->getNumLevels(), 0u);
    if (gFactionSystem)
        gFactionSystem->reload();

    if (!worldState.oneSystemWorld) {
        worldModifiers.selectWorldModifiers(*gWorld, gWorld->getMinMonsterLevel());
        appendModifier(worldModifiers, getWorldPaceModifierName(settings.worldPace));
        appendModifier(worldModifiers, getNpcPaceModifierName(settings.npcPace));
        if (settings.dangerousMonsters)
            appendModifier(worldModifiers, "WorldModifierDangerousMonsters");
        appendModifier(worldModifiers, getLeadershipModifierName(settings.involvement));
        for (const String& name : settings.extraModifiers)
            appendModifier(worldModifiers, name);
        worldModifiers.activateAll();
    }

    int worldTime = settings.worldTime;
    if (worldTime < 1 || worldTime > 3)
        worldTime = randomIntRange(1, 3, 0);
    const int startingPlanets = getStartingPlanetsPerCovenant(worldTime, settings.numCovenants);

    if (!worldState.oneSystemWorld)
        town.placeGates(false);
    generatePlanets();
    if (!worldState.oneSystemWorld)
        town.placeStashes();

    setupCovenants(settings.covenantStartingLevel, settings.covenantDifficulty, gWorld->getDifficulty(),
                   settings.numCovenants, startingPlanets);
    chooseWinBonusCovenants();

    covenantDifficulty = settings.covenantDifficulty;
    clock.setHourOfDay(randomFloat(24.0f, 0));
    dayOfYear = randomInt(360, 0);
    // The first update with a player makes the new world's starting quests;
    // the background world behind the menus tells no story.
    questBoard.startingQuestsPending = !worldState.fakeGame;
    worldState.worldReady = true;
    return true;
}

// What the world's own creation lays out: the named entry, or the default
// world for a name the database lacks, and at least one of its sections.
bool Game::namesLayableWorld(const String& worldEntryName)
{
    if (!gDatabase)
        return false;
    DatabaseEntry* entry = gDatabase->findEntry(worldEntryName);
    if (!entry)
        entry = gDatabase->findEntry("World");
    if (!entry)
        return false;
    Array<String> sections;
    entry->getStringList("Section", sections);
    for (const String& section : sections)
        if (gDatabase->findEntry(section))
            return true;
    return false;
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
        unlinkEntity(*player);
        kept.push_back(player);
    }

    reset();
    AdventureSettings fresh = settings;
    fresh.loadSaved = false;
    const bool started = startAdventure(fresh);

    if (keptCovenant) {
        // It takes the next index and is not one of the world's own
        // covenants, which the world save writes as computer-run.
        addCovenant(keptCovenant);
        // Its town objects and crew are made again in the new world.
        if (auto* own = dynamic_cast<PlayerCovenant*>(keptCovenant))
            own->moveToNewWorld();
        giveFirstRelations(*keptCovenant, true);
    }

    for (Player* player : kept) {
        if (addEntity(player) == -1) {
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
        playerEvents.onPlayerJoined(player);
    }
    return started;
}
