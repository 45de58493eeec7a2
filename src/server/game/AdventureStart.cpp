// The making of a new world: the new-world screen's settings as names, the
// galaxy laid out with its world modifiers, and the covenants of the new
// galaxy: which ones, where they start, their first relations, extra planets
// and ships, the dormant covenants that new races wake later, their strength
// from the persistent galaxy, and the covenants the win bonuses are about.
#include "server/game/AdventureStart.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "platform/AdventureSettings.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "rules/WorldModifier.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/creatures/Actor.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/FactionSystem.h"
#include "server/game/Game.h"
#include "server/game/PersistentGalaxy.h"
#include "shared/World.h"

namespace {

// Indexed by the size setting minus one, so the order must follow the settings 1 to 5.
const char* const worldSizeNames[] = {"Tiny", "Small", "Standard", "Large", "Huge"};

// The ship kind a covenant's extra planets each get two of: planet guards.
const int freeShipKind = 3;
// Given for each extra planet, not for the home planet: a covenant that starts with 3 planets gets
// 4 ships this way.
const int freeShipsPerPlanet = 2;

// Appended without activation: the whole list is activated once at the end.
void appendModifier(WorldModifiers& modifiers, const String& name)
{
    // A name that yields no modifier is skipped without an error.
    if (std::unique_ptr<WorldModifier> modifier = WorldModifier::create(WorldModifier::findEntry(name)))
        modifiers.append(std::move(modifier));
}

// Rounds down, so -2.5 becomes -3. The limits are compared as doubles before the cast, because
// casting a value outside the int range is undefined.
int floorToInt(double value)
{
    const double floored = std::floor(value);
    // Only NaN differs from itself; it counts as 0.
    if (!(floored == floored))
        return 0;
    return floored >= INT_MAX ? INT_MAX : floored <= INT_MIN ? INT_MIN : static_cast<int>(floored);
}

// Adds in 64 bits and stops at the int limits, so a huge stock stays at INT_MAX instead of
// wrapping to a negative number.
int saturatedAdd(int a, int b)
{
    const long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

} // namespace

// ---- World settings ----

String chooseWorldSizeName(int setting, bool oneSystem)
{
    if (oneSystem)
        return "OneSystem";
    // Huge is only ever chosen, never drawn.
    if (setting < 1 || setting > 5)
        setting = randomIntRange(1, 4, 0);
    // The setting is within 1 to 5 by now, either given or drawn, so 3 gives "Standard".
    return worldSizeNames[setting - 1];
}

// Setting 2 has no case of its own: it gets the normal pace, as does any number outside 0 to 4.
String getWorldPaceModifierName(int setting)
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

// This scale has only three steps, so the same number means something else than for the world
// pace: 2 is fast here and normal there.
String getNpcPaceModifierName(int setting)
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

String getLeadershipModifierName(const String& involvement)
{
    // An unknown or out-of-range name falls back to minimal involvement.
    int value = gLeadershipInvolvementNames.nameToNum(involvement);
    if (value < LeadershipInvolvementMinimal || value >= LeadershipInvolvementCount)
        value = LeadershipInvolvementMinimal;
    // The draw yields a value below LeadershipInvolvementRandom, so the real choices must stay in
    // front of it in the enum.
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

// Estimates the galaxy's planets, divides them among the covenants and takes the settled share,
// rounded up. With 40 open systems of 2 to 4 planets there are 120; 8 covenants get 15 each, and a
// share of 0.5 makes 7.5, so 8. The result includes the home planet and is at least 1.
int getStartingPlanetsPerCovenant(int worldTime, int numberOfCovenants)
{
    if (worldTime <= 1 || !gWorld || !gGameRules)
        return 1;
    // Secret levels do not count as systems to settle.
    const int systems = gWorld->getNumLevels() - gWorld->numSecretLevels;
    // Without a "BaseSystem" entry the estimate stays at one planet per system.
    double expected = systems;
    if (DatabaseEntry* system = gDatabase ? gDatabase->findEntry("BaseSystem") : nullptr)
        expected = systems *
                   (system->getInt("MinPlanets", 0) + static_cast<double>(system->getInt("MaxPlanets", 0))) *
                   0.5;
    // A count of 0 or less must not be divided by.
    if (numberOfCovenants > 0)
        expected /= numberOfCovenants;
    const float percent =
        worldTime == 2 ? gGameRules->partiallySettledSectorPercent : gGameRules->settledSectorPercent;
    const double planets = std::ceil(expected * percent);
    // Far more than any system holds; keeps hostile settings from overflowing.
    return planets >= 1.0e6 ? 1000000 : std::max(static_cast<int>(planets), 1);
}

// Makes the world once; a second call is refused while worldReady is set. The order matters:
// levels must exist before the per-level data is sized, planets before covenants look for homes,
// and covenants before the win bonuses choose among them. False means that no world was made
// ready.
bool AdventureStart::generateWorld(const AdventureSettings& settings)
{
    if (links.state.worldReady || !gWorld || !gGameRules)
        return false;
    const GameRules& rules = *gGameRules;
    int offset =
        settings.monsterStartingLevel > 0 ? std::min(settings.monsterStartingLevel, rules.maxLevel) : 1;
    // Clamped because it indexes the difficulty table below.
    const int tier = std::clamp(settings.worldDifficulty, 0, static_cast<int>(WorldDifficultyLevelCount) - 1);
    // The levels that the difficulty already adds are taken off: a wanted start of 30 with a
    // difficulty start of 20 leaves an offset of 10, and a wanted start of 15 leaves 0.
    offset = std::max(offset - rules.difficultyMonsterLevelStart[tier], 0);

    // A copy, since the settings are the caller's and only the world's creation needs the adjusted
    // values.
    AdventureSettings world = settings;
    world.monsterLevelOffset = offset;
    // A one-system world overrides even a size name given in the settings; otherwise a given name
    // wins over the numeric setting.
    if (links.state.oneSystemWorld || world.worldSizeName.empty())
        world.worldSizeName = chooseWorldSizeName(settings.worldSize, links.state.oneSystemWorld);
    // An entry that is no world (a name of something else) lays out no
    // levels: nothing could be played in it.
    if (!gWorld->create(world) || gWorld->getNumLevels() <= 0)
        return false;

    // Drawn before the reseeding below; after it, the value would follow from the world seed.
    gWorld->setSecretSeed(randomNext(0));
    const uint32_t seed = gWorld->getSeed();
    // From here on, the draws from generator 0, such as the world time and the choice of
    // covenants, start from the world's seed.
    setRandomSeed(0, seed);
    setRandomSeed(3, seed);
    setRandomSeed(4, seed);
    gWorld->addPermanentAnchor(0);
    links.world.resizeLevelData();
    // One empty mask per level, which is why this has to wait until the level count is known.
    links.levels.levelCovenantMasks.assign(gWorld->getNumLevels(), 0u);
    if (gFactionSystem)
        gFactionSystem->reload();

    // A one-system world gets none of these modifiers, not even the extra ones named in the
    // settings.
    if (!links.state.oneSystemWorld) {
        links.modifiers.selectWorldModifiers(*gWorld, gWorld->getMinMonsterLevel());
        appendModifier(links.modifiers, getWorldPaceModifierName(settings.worldPace));
        appendModifier(links.modifiers, getNpcPaceModifierName(settings.npcPace));
        if (settings.dangerousMonsters)
            appendModifier(links.modifiers, "WorldModifierDangerousMonsters");
        appendModifier(links.modifiers, getLeadershipModifierName(settings.involvement));
        for (const String& name : settings.extraModifiers)
            appendModifier(links.modifiers, name);
        links.modifiers.activateAll();
    }

    // Anything outside 1 to 3 means a random world time.
    int worldTime = settings.worldTime;
    if (worldTime < 1 || worldTime > 3)
        worldTime = randomIntRange(1, 3, 0);
    // This uses the number of covenants asked for, as the final number is only settled in
    // setupCovenants.
    const int startingPlanets = getStartingPlanetsPerCovenant(worldTime, settings.numCovenants);

    if (!links.state.oneSystemWorld)
        links.town.placeGates(false);
    links.world.getCovenantPlanets().generatePlanets();
    if (!links.state.oneSystemWorld)
        links.town.placeStashes();

    // Needs the generated planets: homes are chosen among them and the extra starting planets are
    // taken from them.
    setupCovenants(settings.covenantStartingLevel, settings.covenantDifficulty, gWorld->getDifficulty(),
                   settings.numCovenants, startingPlanets);
    chooseWinBonusCovenants();

    links.world.covenantDifficulty = settings.covenantDifficulty;
    links.clock.setHourOfDay(randomFloat(24.0f, 0));
    links.world.dayOfYear = randomInt(360, 0);
    // The first update with a player makes the new world's starting quests;
    // the background world behind the menus tells no story.
    links.quests.startingQuestsPending = !links.state.fakeGame;
    // Set last, so a call that failed earlier does not block another attempt.
    links.state.worldReady = true;
    return true;
}

// What the world's own creation lays out: the named entry, or the default
// world for a name the database lacks, and at least one of its sections.
bool namesLayableWorld(const String& worldEntryName)
{
    if (!gDatabase)
        return false;
    DatabaseEntry* entry = gDatabase->findEntry(worldEntryName);
    if (!entry)
        entry = gDatabase->findEntry("World");
    if (!entry)
        return false;
    // One section that exists is enough; a world whose list is empty or names only missing entries
    // is refused.
    Array<String> sections;
    entry->getStringList("Section", sections);
    for (const String& section : sections)
        if (gDatabase->findEntry(section))
            return true;
    return false;
}

// Takes its arguments in the order in which giveStartingPlanets calls the planetValueOf hook.
float covenantPlanetValue(const Covenant& covenant, const Entity& planet, const Entity* home)
{
    return covenant.getPlanetValue(&planet, true, home, false);
}

// ---- Covenant set-up ----

int chooseCovenantCount(int asked, int least, int most)
{
    // A number within the limits is taken as asked. With limits 3 and 8, asking for 5 gives 5,
    // while asking for 0 draws from 4 to 8.
    if (asked >= least && asked <= most)
        return asked;
    // The minimum itself is never drawn; with nothing above it to draw,
    // the maximum stands.
    if (least >= most)
        return std::max(most, 0);
    return std::max(randomIntRange(least + 1, most, 0), 0);
}

// Works in passes over all covenants: choose the definitions, place every covenant, set relations,
// then hand out extra planets. Relations have to wait for the second pass because each covenant
// must find the others already registered. Dormant covenants and the persistent bonuses follow at
// the end.
void AdventureStart::setupCovenants(int covenantStartingLevel, int covenantDifficultyLevel,
                                    int worldDifficulty, int numberOfCovenants, int startingPlanets)
{
    if (!gGameRules || !gDatabase || !gWorld)
        return;
    // Without a town level to start in, the covenants plan from the start.
    links.relations.covenantActivity = !gGameRules->townIsFirstLevel;
    Array<String> fixedNames;
    Array<int> fixedPlanets;
    gWorld->getStartingCovenants(fixedNames, fixedPlanets);

    Array<const CovenantDefinition*> chosen;
    // Covenants named by the world bypass the count, the difficulty limit and the availability
    // check; names that lead to no covenant definition are dropped.
    if (!fixedNames.empty()) {
        for (const String& name : fixedNames) {
            DatabaseEntry* entry = gDatabase->findEntry(name, String(), DbTypeCovenant);
            if (entry && gDatabase->getEntryType(entry) == DbTypeCovenant)
                if (const CovenantDefinition* definition = gGameRules->findCovenantDefinition(entry))
                    chosen.push_back(definition);
        }
    } else {
        int count =
            chooseCovenantCount(numberOfCovenants, gGameRules->minAiCovenants, gGameRules->maxAiCovenants);
        // Ends the whole set-up, so no dormant covenants are added either.
        if (count == 0)
            return;
        Array<const CovenantDefinition*> candidates;
        for (int i = 0; i < gGameRules->getNumCovenantDefinitions(); ++i) {
            CovenantDefinition* definition = gGameRules->getCovenantDefinition(i);
            // With a persistent galaxy its own availability decides, and canStart is not looked
            // at.
            if (definition && definition->minDifficultyLevel <= worldDifficulty &&
                (links.persistentGalaxy ? links.persistentGalaxy->isCovenantAvailable(definition)
                                        : definition->canStart))
                candidates.push_back(definition);
        }
        // No more can be picked than there are candidates, so the galaxy may start with fewer
        // covenants than asked for.
        count = std::min(count, static_cast<int>(candidates.size()));
        Array<int> picks;
        randomSelection(static_cast<int>(candidates.size()), count, picks, 0);
        for (int pick : picks)
            chosen.push_back(candidates[pick]);
    }

    // Covenants never start below the world's weakest monsters: a setting of 5 in a world starting
    // at 12 gives 12.
    const int level = std::max(gWorld->getMinMonsterLevel(), covenantStartingLevel);
    Array<Covenant*> placed;
    for (size_t r = 0; r < chosen.size(); ++r) {
        auto* covenant = new ActorCovenant;
        // Registered before it is set up; this function keeps no ownership and deletes none of
        // them.
        links.covenants.addCovenant(covenant);
        CovenantPlanets::setCovenantDefinition(*covenant, chosen[r]);
        const Position home = links.world.getCovenantPlanets().chooseHomePosition(r > 0, covenant);
        covenant->setupInWorld(level,
                               std::clamp(covenantDifficultyLevel, 0, CovenantDifficultyLevelCount - 1), home,
                               false, false);
        covenant->recalculateStats();
        placed.push_back(covenant);
    }
    for (Covenant* covenant : placed) {
        if (auto* computerRun = dynamic_cast<ActorCovenant*>(covenant))
            computerRun->setStartingRelations();
        else
            links.world.getCovenantPlanets().giveFirstRelations(*covenant, false);
    }

    // Four parallel lists, one index per relation. They are applied after the general first
    // relations, so the world's own values replace those.
    Array<String> first, second, treaties;
    Array<float> values;
    gWorld->getStartingRelations(first, second, values, treaties);
    for (size_t i = 0; i < first.size(); ++i) {
        Covenant* a = links.covenants.findCovenantByDefinitionName(first[i]);
        Covenant* b = links.covenants.findCovenantByDefinitionName(second[i]);
        // A pair is skipped when either covenant did not make it into this galaxy.
        if (!a || !b || a == b)
            continue;
        // Set on both sides, because each covenant stores its own view of the other.
        a->setRelation(b->covenantIndex, values[i]);
        b->setRelation(a->covenantIndex, values[i]);
        links.relations.setTreaty(a->covenantIndex, b->covenantIndex,
                                  gCovenantTreatyNames.nameToNum(treaties[i]), true, nullptr);
    }

    giveStartingPlanets(placed, fixedPlanets, startingPlanets);

    for (int i = 0; i < gGameRules->extraCovenants; ++i) {
        auto* dormant = new ActorCovenant;
        links.covenants.addCovenant(dormant);
        // Definition 0 is used for every dormant covenant, whichever ones are already in play.
        CovenantPlanets::setCovenantDefinition(*dormant, gGameRules->getCovenantDefinition(0));
        dormant->setupTimers();
        // Marks the slot as not in play; the strength loop below passes over it for this reason.
        dormant->destroyed = true;
    }

    if (links.persistentGalaxy) {
        for (Covenant* covenant : links.covenants) {
            if (!covenant || covenant->destroyed || !covenant->isComputerRun())
                continue;
            const float strength =
                links.persistentGalaxy->getCovenantPowerMult(covenant, links.covenants.all());
            // Written as a negation so that NaN is skipped along with strengths of 1 or less: this
            // step only ever adds.
            if (!(strength > 1.0f))
                continue;
            // Only the part above 1 is added: strength 1.5 turns a technology of 100 into 150.
            const double extra = static_cast<double>(strength) - 1.0;
            const int technology = covenant->getStat(CovenantStatTechnology);
            const int money = covenant->getStat(CovenantStatMoney);
            covenant->setStat(CovenantStatTechnology,
                              saturatedAdd(technology, floorToInt(technology * extra)));
            covenant->setStat(CovenantStatMoney, saturatedAdd(money, floorToInt(money * extra)));
            Entity* home = covenant->getHomePlanet();
            const float creditsCost = gGameRules->raceShipCreditsCostMult;
            if (home && creditsCost != 0.0f) {
                // The home planet gets minerals to match the added money, in the ratio of the ship
                // costs. With extra 0.5, money 1000, mineral cost 2 and credits cost 4 this is
                // 250. It counts from the money before the raise, and a credits cost of 0 is ruled
                // out above as it would divide by zero.
                const double minerals = extra * money * gGameRules->raceShipMineralCostMult / creditsCost;
                home->setStat(StatMinerals, saturatedAdd(home->getStat(StatMinerals), floorToInt(minerals)));
            }
        }
    }
    links.covenants.markWorldCovenants();
}

// Hands out the planets beyond the home in rounds, one per covenant and round, so that the first
// covenant cannot take all the good ones before the others choose. With 3 and 2 wanted, both take
// one in round 1 and only the first takes another in round 2.
void AdventureStart::giveStartingPlanets(const Array<Covenant*>& placed, const Array<int>& fixedPlanets,
                                         int startingPlanets)
{
    Array<int> wanted;
    int most = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
        int value = 1;
        // A fixed list overrides the general number, and covenants beyond its end get only their
        // home.
        if (!fixedPlanets.empty())
            value = i < fixedPlanets.size() ? fixedPlanets[i] : 1;
        else if (startingPlanets > 1)
            value = startingPlanets;
        wanted.push_back(value);
        most = std::max(most, value);
    }
    // Everybody has just a home, so the costly valuation of every planet for every covenant is not
    // needed.
    if (most <= 1)
        return;

    Array<Actor*> planets;
    for (const GameEntityData& slot : links.entities.getSlots())
        if (slot.entity && slot.entity->isPlanet())
            if (auto* planet = dynamic_cast<Actor*>(slot.entity))
                planets.push_back(planet);
    // Valued once, before any extra planet is taken.
    Array<Array<float>> values(placed.size());
    // Indexed by covenant, then planet, in the order of the two lists. Without the hook all values
    // stay 0, and as only positive values are chosen below, no extra planets are handed out.
    for (size_t c = 0; c < placed.size(); ++c) {
        values[c].resize(planets.size(), 0.0f);
        if (placed[c]->destroyed)
            continue;
        for (size_t p = 0; p < planets.size(); ++p)
            values[c][p] = links.hooks.planetValueOf ? links.hooks.planetValueOf(*placed[c], *planets[p],
                                                                                 placed[c]->getHomePlanet())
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
            // Only planets without a covenant count, checked anew each round since earlier picks
            // take planets away. On equal values the one found first stays.
            for (size_t p = 0; p < planets.size(); ++p)
                if (planets[p]->getCovenantIndex() == -1 && values[c][p] > 0.0f &&
                    (best < 0 || values[c][p] > values[c][best]))
                    best = static_cast<int>(p);
            // If colonizing fails, the covenant goes without a planet and ships this round; no
            // second choice is tried.
            if (best < 0 || !links.services.colonizePlanet(planets[best], covenant, false))
                continue;
            for (int ship = 0; ship < freeShipsPerPlanet; ++ship) {
                // The hook, when set, replaces the covenant's own ship building.
                if (links.hooks.buildFreeShip)
                    links.hooks.buildFreeShip(*covenant, *planets[best], freeShipKind);
                else if (auto* computerRun = dynamic_cast<ActorCovenant*>(covenant))
                    computerRun->createShip(planets[best], planets[best], freeShipKind, false, true, false,
                                            true, false);
            }
        }
    }
}

// ---- Win-bonus targets ----

void AdventureStart::chooseWinBonusCovenants()
{
    // Cleared first, so that the early return below leaves no targets from an earlier choice.
    links.victory.winBonusKeepCovenantAlive = nullptr;
    links.victory.winBonusDestroyCovenant = nullptr;
    links.victory.winBonusBuildAlliance = nullptr;
    links.victory.winBonusCovenant5 = nullptr;
    links.victory.winBonusStartWar = nullptr;
    links.victory.winBonusCovenant6 = nullptr;
    // These bonuses are left out in a one-system world and wherever a modifier turns leadership
    // quests on.
    if (links.state.oneSystemWorld ||
        links.services.getModifiedValue(ModifiedNumberLeadershipQuests, -1, 1.0f) > 0.0f || !gGameRules)
        return;
    const GameRules& rules = *gGameRules;
    auto anyComputerRun = [this](Covenant* leaveOut) {
        return links.relations.getRandomCovenant(false, leaveOut, false, false, false, false, Position(),
                                                 false, false, false, false);
    };
    auto entryOf = [](const Covenant* covenant) {
        return covenant ? covenant->getDefinitionEntry() : nullptr;
    };

    Covenant* keepAlive = nullptr;
    // Each bonus makes its own draw, so any number of them can be active together. A chance of 0
    // never beats the draw.
    if (rules.winBonusKeepCovenantAliveChance > randomFloat(1.0f, 0)) {
        keepAlive = links.relations.pickPersistentCovenant();
        if (!keepAlive)
            keepAlive = anyComputerRun(nullptr);
    }
    Covenant* destroy = nullptr;
    if (rules.winBonusDestroyCovenantChance > randomFloat(1.0f, 0)) {
        destroy = links.relations.pickPersistentRival();
        // The fallback leaves out the covenant to be kept alive, but the persistent rival may
        // still be the same one; that case is sorted out further down.
        if (!destroy)
            destroy = anyComputerRun(keepAlive);
        if (destroy)
            ++destroy->level;
    }
    Covenant* allyA = nullptr;
    Covenant* allyB = nullptr;
    if (rules.winBonusBuildAllianceChance > randomFloat(1.0f, 0))
        links.relations.pickPersistentAllyPair(allyA, allyB);
    Covenant* warA = nullptr;
    Covenant* warB = nullptr;
    if (rules.winBonusStartWarChance > randomFloat(1.0f, 0)) {
        links.relations.pickPersistentPair(warA, warB);
        // A war can only be asked for where peace holds, so both sides must rate each other at 40
        // or more: 55 and 35 drop the pair.
        if (!warA || !warB || warA->getRelation(warB->covenantIndex) < 40.0f ||
            warB->getRelation(warA->covenantIndex) < 40.0f)
            warA = warB = nullptr;
    }
    // The same covenant cannot be both kept alive and destroyed; keeping it alive wins.
    if (destroy == keepAlive)
        destroy = nullptr;
    // Compared in both orders, because the two picks may name the same pair the other way round.
    // The alliance wins over the war.
    if (warA && ((warA == allyA && warB == allyB) || (warA == allyB && warB == allyA)))
        warA = warB = nullptr;

    // The victory state holds definition entries, not pointers to the covenants themselves.
    links.victory.winBonusKeepCovenantAlive = entryOf(keepAlive);
    links.victory.winBonusDestroyCovenant = entryOf(destroy);
    // A pair is stored whole or not at all, so a lone ally leaves both fields null.
    if (allyA && allyB) {
        links.victory.winBonusBuildAlliance = entryOf(allyA);
        links.victory.winBonusCovenant5 = entryOf(allyB);
    }
    if (warA && warB) {
        links.victory.winBonusStartWar = entryOf(warA);
        links.victory.winBonusCovenant6 = entryOf(warB);
    }
}
