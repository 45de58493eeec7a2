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
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "rules/WorldModifier.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/entities/FactionSystem.h"
#include "server/game/Covenant.h"
#include "server/game/Game.h"
#include "server/game/PersistentGalaxy.h"
#include "server/game/Player.h"
#include "shared/World.h"

namespace {

const char* const worldSizeNames[] = {"Tiny", "Small", "Standard", "Large", "Huge"};
const char* const debugModifierPrefix = "WorldModifier_";

int intSetting(const char* name)
{
    return gUserVarSystem ? gUserVarSystem->getIntVar(name) : 0;
}

String stringSetting(const char* name)
{
    return gUserVarSystem ? gUserVarSystem->getStringVar(name) : String();
}

bool boolSetting(const char* name)
{
    return gUserVarSystem && gUserVarSystem->getBoolVar(name);
}

// Appended without activation: the whole list is activated once at the end.
void appendModifier(WorldModifiers& modifiers, const String& name)
{
    if (std::unique_ptr<WorldModifier> modifier = WorldModifier::create(WorldModifier::findEntry(name)))
        modifiers.append(std::move(modifier));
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

bool Game::startAdventure(bool load, int covenantStartingLevel, int covenantDifficultyLevel, int worldDifficulty,
                          int numberOfCovenants, const String& worldEntryName, const String& saveName,
                          int monsterStartingLevel, bool oneSystem)
{
    // A running world is never replaced behind its players' backs.
    if (!load && worldReady) {
        logError(formatString("An adventure is already running; \"%s\" does not start\n", worldEntryName.c_str()));
        return false;
    }
    oneSystemWorld = oneSystem;
    startLevelIndex = 0;
    if (load) {
        if (!loadWorld(saveName)) {
            logError(formatString("The adventure \"%s\" could not be loaded; it does not start\n", saveName.c_str()));
            reset();
            return false;
        }
    } else {
        if (persistentGalaxy && !fakeGame) {
            persistentGalaxy->choose(stringSetting("PersistentWorldName"));
            persistentGalaxy->load();
        }
        if (!generateWorld(covenantStartingLevel, covenantDifficultyLevel, worldDifficulty, numberOfCovenants,
                           worldEntryName, monsterStartingLevel)) {
            logError(formatString("The world \"%s\" could not be generated; the adventure does not start\n",
                                  worldEntryName.c_str()));
            reset();
            return false;
        }
        if (placeStartingTownNpcs)
            placeStartingTownNpcs();
    }
    worldReady = true;
    const DatabaseEntry* entry = gWorld ? gWorld->entry : nullptr;
    const String name = entry ? entry->getString("Name") : String();
    if (!name.empty())
        broadcastMessage(LocalizationSystem::makeKey("AdventureStarted", "%s", name.c_str()), MessageChat, true, 0,
                         -1, -1);
    return true;
}

bool Game::generateWorld(int covenantStartingLevel, int covenantDifficultyLevel, int worldDifficulty,
                         int numberOfCovenants, const String& worldEntryName, int monsterStartingLevel)
{
    if (worldReady || !gWorld || !gGameRules)
        return false;
    const GameRules& rules = *gGameRules;
    int offset = monsterStartingLevel > 0 ? std::min(monsterStartingLevel, rules.maxLevel) : 1;
    const int tier = std::clamp(worldDifficulty, 0, static_cast<int>(WorldDifficultyLevelCount) - 1);
    offset = std::max(offset - rules.difficultyMonsterLevelStart[tier], 0);

    gWorld->clearSeeds();
    gWorld->worldSizeEntryId = -1;
    const String sizeName = chooseWorldSizeName(intSetting("WorldSize"), oneSystemWorld);
    // An entry that is no world (a name of something else) lays out no
    // levels: nothing could be played in it.
    if (!gWorld->create(worldEntryName, worldDifficulty, offset, sizeName, 0) || gWorld->getNumLevels() <= 0)
        return false;

    gWorld->setSecretSeed(randomNext(0));
    const uint32_t seed = gWorld->getSeed();
    setRandomSeed(0, seed);
    setRandomSeed(3, seed);
    setRandomSeed(4, seed);
    gWorld->addPermanentAnchor(0);
    resizeLevelData();
    levelCovenantMasks.assign(gWorld->getNumLevels(), 0u);
    if (gFactionSystem)
        gFactionSystem->reload();

    if (!oneSystemWorld) {
        worldModifiers.selectWorldModifiers(*gWorld, gWorld->getMinMonsterLevel());
        appendModifier(worldModifiers, getWorldPaceModifierName(intSetting("WorldPace")));
        appendModifier(worldModifiers, getNpcPaceModifierName(intSetting("WorldNpcPace")));
        if (boolSetting("WorldDangerousMonsters"))
            appendModifier(worldModifiers, "WorldModifierDangerousMonsters");
        appendModifier(worldModifiers, getLeadershipModifierName(stringSetting("ZarvoInvolvement")));
        if (gUserVarSystem) {
            std::vector<UserVar*> variables;
            gUserVarSystem->collectByPrefix(debugModifierPrefix, variables);
            const size_t prefixLength = String(debugModifierPrefix).size();
            for (const UserVar* variable : variables)
                if (variable && variable->getBool() && variable->getName().size() > prefixLength)
                    appendModifier(worldModifiers, variable->getName().substr(prefixLength));
        }
        worldModifiers.activateAll();
    }

    int worldTime = intSetting("WorldTime");
    if (worldTime < 1 || worldTime > 3)
        worldTime = randomIntRange(1, 3, 0);
    const int startingPlanets = getStartingPlanetsPerCovenant(worldTime, numberOfCovenants);

    if (!oneSystemWorld)
        placeGates(false);
    generatePlanets();
    if (!oneSystemWorld)
        placeStashes();

    setupCovenants(covenantStartingLevel, covenantDifficultyLevel, gWorld->getDifficulty(), numberOfCovenants,
                   startingPlanets);
    chooseWinBonusCovenants();

    covenantDifficulty = covenantDifficultyLevel;
    hourOfDay = randomFloat(24.0f, 0);
    dayOfYear = randomInt(360, 0);
    worldReady = true;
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

bool Game::restartKeepingPlayers(int covenantStartingLevel, int covenantDifficultyLevel, int worldDifficulty,
                                 int numberOfCovenants, int monsterStartingLevel, const String& worldEntryName)
{
    if (!namesLayableWorld(worldEntryName)) {
        logWarning(formatString("newWorld: \"%s\" names no world to lay out; the running world goes on\n",
                                worldEntryName.c_str()));
        return false;
    }
    Array<Player*> kept;
    Covenant* keptCovenant = nullptr;
    for (Player*& slot : players) {
        Player* player = slot;
        if (!player)
            continue;
        if (Covenant* covenant = player->getCovenant()) {
            // The object stays; only its place in this world's list goes.
            for (Covenant*& held : covenants)
                if (held == covenant)
                    held = nullptr;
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
    const bool started = startAdventure(false, covenantStartingLevel, covenantDifficultyLevel, worldDifficulty,
                                        numberOfCovenants, worldEntryName, String(), monsterStartingLevel, false);

    if (keptCovenant) {
        addCovenant(keptCovenant);
        numCovenants = getNumCovenants();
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
        player->warp(getStartPosition(), false);
        player->setCovenantIndex(keptCovenant ? keptCovenant->covenantIndex : -1);
        raiseTownNpcsToLevel(player);
        if (gWorld)
            gWorld->setEntityLevel(player->getEntityNumber(), startLevelIndex, true, true);
        onPlayerJoined(player);
    }
    return started;
}
