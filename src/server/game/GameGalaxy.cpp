// The covenants of a new galaxy: which ones, where they start, their first
// relations, extra planets and ships, the dormant covenants that new races
// wake later, their strength from the persistent galaxy, and the covenants
// the win bonuses are about.
#include <algorithm>
#include <climits>
#include <cmath>

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "rules/WorldModifier.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/game/PersistentGalaxy.h"
#include "shared/World.h"

namespace {

// The ship kind a covenant's extra planets each get two of: planet guards.
const int freeShipKind = 3;
const int freeShipsPerPlanet = 2;

int floorToInt(double value)
{
    const double floored = std::floor(value);
    if (!(floored == floored))
        return 0;
    return floored >= INT_MAX ? INT_MAX : floored <= INT_MIN ? INT_MIN : static_cast<int>(floored);
}

int saturatedAdd(int a, int b)
{
    const long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

} // namespace

float Game::covenantPlanetValue(const Covenant& covenant, const Entity& planet, const Entity* home)
{
    return covenant.getPlanetValue(&planet, true, home, false);
}

// ---- Covenant set-up ----

int Game::chooseCovenantCount(int asked, int least, int most)
{
    if (asked >= least && asked <= most)
        return asked;
    // The minimum itself is never drawn; with nothing above it to draw,
    // the maximum stands.
    if (least >= most)
        return std::max(most, 0);
    return std::max(randomIntRange(least + 1, most, 0), 0);
}

void Game::setupCovenants(int covenantStartingLevel, int covenantDifficultyLevel, int worldDifficulty,
                          int numberOfCovenants, int startingPlanets)
{
    if (!gGameRules || !gDatabase || !gWorld)
        return;
    // Without a town level to start in, the covenants plan from the start.
    relations.covenantActivity = !gGameRules->townIsFirstLevel;
    Array<String> fixedNames;
    Array<int> fixedPlanets;
    gWorld->getStartingCovenants(fixedNames, fixedPlanets);

    Array<const CovenantDefinition*> chosen;
    if (!fixedNames.empty()) {
        for (const String& name : fixedNames) {
            DatabaseEntry* entry = gDatabase->findEntry(name, String(), DbTypeCovenant);
            if (entry && gDatabase->getEntryType(entry) == DbTypeCovenant)
                if (const CovenantDefinition* definition = gGameRules->findCovenantDefinition(entry))
                    chosen.push_back(definition);
        }
    } else {
        int count = chooseCovenantCount(numberOfCovenants, gGameRules->minAiCovenants, gGameRules->maxAiCovenants);
        if (count == 0)
            return;
        Array<const CovenantDefinition*> candidates;
        for (int i = 0; i < gGameRules->getNumCovenantDefinitions(); ++i) {
            CovenantDefinition* definition = gGameRules->getCovenantDefinition(i);
            if (definition && definition->minDifficultyLevel <= worldDifficulty &&
                (persistentGalaxy ? persistentGalaxy->isCovenantAvailable(definition) : definition->canStart))
                candidates.push_back(definition);
        }
        count = std::min(count, static_cast<int>(candidates.size()));
        Array<int> picks;
        randomSelection(static_cast<int>(candidates.size()), count, picks, 0);
        for (int pick : picks)
            chosen.push_back(candidates[pick]);
    }

    const int level = std::max(gWorld->getMinMonsterLevel(), covenantStartingLevel);
    Array<Covenant*> placed;
    for (size_t r = 0; r < chosen.size(); ++r) {
        auto* covenant = new ActorCovenant;
        covenants.addCovenant(covenant);
        CovenantPlanets::setCovenantDefinition(*covenant, chosen[r]);
        const Position home = territory.chooseHomePosition(r > 0, covenant);
        covenant->setupInWorld(level, std::clamp(covenantDifficultyLevel, 0, CovenantDifficultyLevelCount - 1), home,
                               false, false);
        covenant->recalculateStats();
        placed.push_back(covenant);
    }
    for (Covenant* covenant : placed) {
        if (auto* computerRun = dynamic_cast<ActorCovenant*>(covenant))
            computerRun->setStartingRelations();
        else
            territory.giveFirstRelations(*covenant, false);
    }

    Array<String> first, second, treaties;
    Array<float> values;
    gWorld->getStartingRelations(first, second, values, treaties);
    for (size_t i = 0; i < first.size(); ++i) {
        Covenant* a = findCovenantByDefinitionName(first[i]);
        Covenant* b = findCovenantByDefinitionName(second[i]);
        if (!a || !b || a == b)
            continue;
        a->setRelation(b->covenantIndex, values[i]);
        b->setRelation(a->covenantIndex, values[i]);
        relations.setTreaty(a->covenantIndex, b->covenantIndex, gCovenantTreatyNames.nameToNum(treaties[i]),
                            true, nullptr);
    }

    giveStartingPlanets(placed, fixedPlanets, startingPlanets);

    for (int i = 0; i < gGameRules->extraCovenants; ++i) {
        auto* dormant = new ActorCovenant;
        covenants.addCovenant(dormant);
        CovenantPlanets::setCovenantDefinition(*dormant, gGameRules->getCovenantDefinition(0));
        dormant->setupTimers();
        dormant->destroyed = true;
    }

    if (persistentGalaxy) {
        for (Covenant* covenant : covenants) {
            if (!covenant || covenant->destroyed || !covenant->isComputerRun())
                continue;
            const float strength = persistentGalaxy->getCovenantPowerMult(covenant, covenants.all());
            if (!(strength > 1.0f))
                continue;
            const double extra = static_cast<double>(strength) - 1.0;
            const int technology = covenant->getStat(CovenantStatTechnology);
            const int money = covenant->getStat(CovenantStatMoney);
            covenant->setStat(CovenantStatTechnology, saturatedAdd(technology, floorToInt(technology * extra)));
            covenant->setStat(CovenantStatMoney, saturatedAdd(money, floorToInt(money * extra)));
            Entity* home = covenant->getHomePlanet();
            const float creditsCost = gGameRules->raceShipCreditsCostMult;
            if (home && creditsCost != 0.0f) {
                const double minerals = extra * money * gGameRules->raceShipMineralCostMult / creditsCost;
                home->setStat(StatMinerals, saturatedAdd(home->getStat(StatMinerals), floorToInt(minerals)));
            }
        }
    }
    covenants.markWorldCovenants();
}

void Game::giveStartingPlanets(const Array<Covenant*>& placed, const Array<int>& fixedPlanets, int startingPlanets)
{
    Array<int> wanted;
    int most = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
        int value = 1;
        if (!fixedPlanets.empty())
            value = i < fixedPlanets.size() ? fixedPlanets[i] : 1;
        else if (startingPlanets > 1)
            value = startingPlanets;
        wanted.push_back(value);
        most = std::max(most, value);
    }
    if (most <= 1)
        return;

    Array<Actor*> planets;
    for (const GameEntityData& slot : entityTable.getSlots())
        if (slot.entity && slot.entity->isPlanet())
            if (auto* planet = dynamic_cast<Actor*>(slot.entity))
                planets.push_back(planet);
    // Valued once, before any extra planet is taken.
    Array<Array<float>> values(placed.size());
    for (size_t c = 0; c < placed.size(); ++c) {
        values[c].resize(planets.size(), 0.0f);
        if (placed[c]->destroyed)
            continue;
        for (size_t p = 0; p < planets.size(); ++p)
            values[c][p] = hooks.planetValueOf
                               ? hooks.planetValueOf(*placed[c], *planets[p], placed[c]->getHomePlanet())
                               : 0.0f;
    }
    // A covenant with n starting planets has its home and takes n - 1 more,
    // one per round.
    for (int round = 1; round < most; ++round) {
        for (size_t c = 0; c < placed.size(); ++c) {
            Covenant* covenant = placed[c];
            if (covenant->destroyed || wanted[c] <= round)
                continue;
            int best = -1;
            for (size_t p = 0; p < planets.size(); ++p)
                if (planets[p]->getCovenantIndex() == -1 && values[c][p] > 0.0f &&
                    (best < 0 || values[c][p] > values[c][best]))
                    best = static_cast<int>(p);
            if (best < 0 || !territory.colonizePlanet(planets[best], covenant, false))
                continue;
            for (int ship = 0; ship < freeShipsPerPlanet; ++ship) {
                if (hooks.buildFreeShip)
                    hooks.buildFreeShip(*covenant, *planets[best], freeShipKind);
                else if (auto* computerRun = dynamic_cast<ActorCovenant*>(covenant))
                    computerRun->createShip(planets[best], planets[best], freeShipKind, false, true, false, true, false);
            }
        }
    }
}

// ---- Win-bonus targets ----

void Game::chooseWinBonusCovenants()
{
    victory.winBonusKeepCovenantAlive = nullptr;
    victory.winBonusDestroyCovenant = nullptr;
    victory.winBonusBuildAlliance = nullptr;
    victory.winBonusCovenant5 = nullptr;
    victory.winBonusStartWar = nullptr;
    victory.winBonusCovenant6 = nullptr;
    if (worldState.oneSystemWorld || getModifiedValue(ModifiedNumberLeadershipQuests, -1, 1.0f) > 0.0f ||
        !gGameRules)
        return;
    const GameRules& rules = *gGameRules;
    auto anyComputerRun = [this](Covenant* leaveOut) {
        return relations.getRandomCovenant(false, leaveOut, false, false, false, false, Position(), false,
                                           false, false, false);
    };
    auto entryOf = [](const Covenant* covenant) {
        return covenant ? covenant->getDefinitionEntry() : nullptr;
    };

    Covenant* keepAlive = nullptr;
    if (rules.winBonusKeepCovenantAliveChance > randomFloat(1.0f, 0)) {
        keepAlive = relations.pickPersistentCovenant();
        if (!keepAlive)
            keepAlive = anyComputerRun(nullptr);
    }
    Covenant* destroy = nullptr;
    if (rules.winBonusDestroyCovenantChance > randomFloat(1.0f, 0)) {
        destroy = relations.pickPersistentRival();
        if (!destroy)
            destroy = anyComputerRun(keepAlive);
        if (destroy)
            ++destroy->level;
    }
    Covenant* allyA = nullptr;
    Covenant* allyB = nullptr;
    if (rules.winBonusBuildAllianceChance > randomFloat(1.0f, 0))
        relations.pickPersistentAllyPair(allyA, allyB);
    Covenant* warA = nullptr;
    Covenant* warB = nullptr;
    if (rules.winBonusStartWarChance > randomFloat(1.0f, 0)) {
        relations.pickPersistentPair(warA, warB);
        if (!warA || !warB || warA->getRelation(warB->covenantIndex) < 40.0f ||
            warB->getRelation(warA->covenantIndex) < 40.0f)
            warA = warB = nullptr;
    }
    if (destroy == keepAlive)
        destroy = nullptr;
    if (warA && ((warA == allyA && warB == allyB) || (warA == allyB && warB == allyA)))
        warA = warB = nullptr;

    victory.winBonusKeepCovenantAlive = entryOf(keepAlive);
    victory.winBonusDestroyCovenant = entryOf(destroy);
    if (allyA && allyB) {
        victory.winBonusBuildAlliance = entryOf(allyA);
        victory.winBonusCovenant5 = entryOf(allyB);
    }
    if (warA && warB) {
        victory.winBonusStartWar = entryOf(warA);
        victory.winBonusCovenant6 = entryOf(warB);
    }
}
