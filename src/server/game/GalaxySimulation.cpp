/*
 * Runs a newly generated galaxy without players for a set span of game days and records its
 * diplomacy as lines of text. The run checks its settings, resets and starts the world, then
 * drives Game::update in equal steps and keeps the wall-clock time of each one apart from the
 * history. Lines arrive by two paths: notices pushed by the covenant relations during an update,
 * and a comparison after every step with the values last written. Both paths share the remembered
 * tables, so a change written through one is not written again through the other. The median of
 * the update times is taken from what the last run left behind.
 */
#include "server/game/GalaxySimulation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "platform/AdventureSettings.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/game/Game.h"
#include "shared/World.h"

namespace {

// Names of TradeItemKind values 0..15, for the trade lines.
const char* const tradeItemKindNames[] = {
    "None",    "Influence", "Peace",           "NonAggressionPact",  "MutualProtectionPact", "Alliance",
    "Gold",    "Item",      "Crystals",        "NewRoute",           "SharedAdventure",      "Agreement",
    "Contact", "JumpGate",  "PlanetKnowledge", "TechnologyKnowledge"};

String tradeItemKindName(int kind)
{
    // The bound follows the array, so a name added at its end is picked up without another edit.
    // Kind 15 gives "TechnologyKnowledge"; 16 gives "Kind16" and -1 gives "Kind-1".
    const int count = static_cast<int>(sizeof(tradeItemKindNames) / sizeof(tradeItemKindNames[0]));
    return kind >= 0 && kind < count ? String(tradeItemKindNames[kind]) : formatString("Kind%d", kind);
}

String treatyName(int treaty)
{
    // An empty name is replaced by the number, as in "Treaty12", so the history line still tells
    // such values apart.
    const String name = gCovenantTreatyNames.numToName(static_cast<CovenantTreaty>(treaty));
    return name.empty() ? formatString("Treaty%d", treaty) : name;
}

String routeName(int route)
{
    const String name = gTradeRouteNames.numToName(static_cast<TradeRoute>(route));
    return name.empty() ? formatString("Route%d", route) : name;
}

// The covenants a new galaxy may start with at world difficulty 0.
int countStartingRaces()
{
    // The result becomes the number of covenants only when the settings ask for none; see
    // adventureSettings.
    int count = 0;
    for (int i = 0; i < gGameRules->getNumCovenantDefinitions(); ++i) {
        const CovenantDefinition* definition = gGameRules->getCovenantDefinition(i);
        if (definition && definition->canStart && definition->minDifficultyLevel <= 0)
            ++count;
    }
    return count;
}

// Writes the history while the world runs: the Game's diplomacy notices as
// they come, and after every step what changed without one (a first contact,
// a level, a destroyed covenant's cleared table).
class HistoryWriter {
  public:
    HistoryWriter(Game& game, String& history) : game(game), history(history) {}

    // The covenants and their standing at the start.
    void writeStart(const GalaxySimulationSettings& settings)
    {
        append(formatString("galaxy seed %u covenants %d step %.3f days %g", settings.seed,
                            game.getCovenants().size(), settings.step, settings.days));
        // The tables are sized once, here, and noteChanges takes its count from them, so this
        // method has to run before any notice or comparison.
        const int count = game.getCovenants().size();
        // Pairs start as strangers; what the set-up agreed shows as changes.
        treaties.assign(count * count, CovenantTreatyUnknown);
        routes.assign(count * count, TradeRouteNone);
        levels.assign(count, 0);
        destroyed.assign(count, false);
        for (int i = 0; i < count; ++i) {
            const Covenant* covenant = game.getCovenants().getCovenant(i);
            if (!covenant)
                continue;
            const DatabaseEntry* entry = covenant->getDefinitionEntry();
            append(formatString("covenant %d %s level %d%s", i, entry ? entry->getName().c_str() : "-",
                                covenant->level, covenant->destroyed ? " destroyed" : ""));
            // Level and destroyed flag are remembered as just printed, so the comparison below
            // writes only the treaties and routes that differ from the blank start.
            levels[i] = covenant->level;
            destroyed[i] = covenant->destroyed;
        }
        noteChanges();
        writeRelations();
    }

    void onNotice(CovenantRelations::DiplomacyNotice notice, int a, int b, const Array<TradeItem>* items)
    {
        switch (notice) {
        case CovenantRelations::NoticeTreaty:
        case CovenantRelations::NoticeTradeRoute:
            // The numbers a and b are not needed, as the comparison finds the changed pair itself.
            // Running it at the notice stamps the change with the moment it happened and keeps two
            // changes within one step as two lines; the comparison after the step would see only
            // the last value.
            noteChanges();
            break;
        case CovenantRelations::NoticeTrade: {
            String text = formatString("trade %d %d", a, b);
            // One group per item follows the two covenant numbers, as kind/side/value, for example
            // "Gold/0/500". Without an item list the line ends after the numbers.
            if (items)
                for (const TradeItem& item : *items)
                    text += formatString(" %s/%d/%d", tradeItemKindName(item.kind).c_str(), item.side,
                                         item.value);
            stamped(text);
            break;
        }
        case CovenantRelations::NoticeRaidStarted:
            stamped(formatString("raid started %d %d", a, b));
            break;
        case CovenantRelations::NoticeRaidEnded:
            stamped(formatString("raid ended %d %d", a, b));
            break;
        case CovenantRelations::NoticeCovenantDestroyed:
            // Marked before the line is written so that the next noteChanges does not report the
            // same destruction a second time. The bound guards against a number outside the tables
            // sized at the start.
            if (a >= 0 && a < static_cast<int>(destroyed.size()))
                destroyed[a] = true;
            // A negative b means that no covenant did it.
            stamped(b >= 0 ? formatString("destroyed %d by %d", a, b)
                           : formatString("destroyed %d by monsters", a));
            break;
        }
    }

    // Treaties and routes of every pair (one line per pair that changed),
    // then levels and destroyed flags no notice told of.
    void noteChanges()
    {
        const int count = static_cast<int>(levels.size());
        for (int i = 0; i < count; ++i) {
            const Covenant* first = game.getCovenants().getCovenant(i);
            if (!first)
                continue;
            for (int j = i + 1; j < count; ++j) {
                if (!game.getCovenants().getCovenant(j))
                    continue;
                // With 4 covenants the pair 1 and 3 is kept at 1 * 4 + 3 = 7. Only the lower
                // number's view of the pair is read, so a pair gives one line and not two.
                const int at = i * count + j;
                const int treaty = first->getTreaty(j);
                if (treaty != treaties[at]) {
                    stamped(formatString("treaty %d %d %s %s", i, j, treatyName(treaties[at]).c_str(),
                                         treatyName(treaty).c_str()));
                    treaties[at] = treaty;
                }
                const int route = first->getTradeRoute(j);
                if (route != routes[at]) {
                    stamped(formatString("route %d %d %s %s", i, j, routeName(routes[at]).c_str(),
                                         routeName(route).c_str()));
                    routes[at] = route;
                }
            }
        }
        for (int i = 0; i < count; ++i) {
            const Covenant* covenant = game.getCovenants().getCovenant(i);
            if (!covenant)
                continue;
            if (covenant->level != levels[i]) {
                stamped(formatString("level %d %d", i, covenant->level));
                levels[i] = covenant->level;
            }
            // Reached with an unset flag only when no notice named this covenant. The flag is
            // never cleared again, so a covenant gets at most one such line.
            if (covenant->destroyed && !destroyed[i]) {
                stamped(formatString("destroyed %d", i));
                destroyed[i] = true;
            }
        }
    }

    // Every covenant's relation toward every other, one row per covenant.
    void writeRelations()
    {
        stamped("relations");
        const int count = static_cast<int>(levels.size());
        for (int i = 0; i < count; ++i) {
            const Covenant* covenant = game.getCovenants().getCovenant(i);
            if (!covenant)
                continue;
            String row = formatString("  %d:", i);
            // The dash holds the covenant's own column, so column j stands for covenant j in every
            // row.
            for (int j = 0; j < count; ++j)
                row += j == i ? String(" -") : formatString(" %.2f", covenant->getRelation(j));
            append(row);
        }
    }

  private:
    void append(const String& text)
    {
        history += text;
        history += "\n";
    }
    // The line behind the game clock.
    void stamped(const String& text)
    {
        // Game time, not wall-clock time, so the stamp does not depend on how fast the machine
        // runs. Day 3 at 04:05 and 7.5 seconds reads "3d 04:05:07.50 ".
        const Time& clock = game.getClock().getGameTime();
        append(formatString("%dd %02d:%02d:%05.2f ", clock.days, clock.hours, clock.minutes,
                            static_cast<double>(clock.seconds)) +
               text);
    }

    Game& game;
    String& history;
    // Pairs i < j at i * count + j.
    std::vector<int> treaties;
    std::vector<int> routes;
    std::vector<int> levels;
    std::vector<bool> destroyed;
};

// The Game's switches for the run, put back as they were afterwards.
class RunSwitches {
  public:
    // Reads the switch at construction, so the object must exist before the run changes it.
    explicit RunSwitches(Game& game) : game(game), advanced(game.getWorldState().advanceWithoutPlayers) {}
    ~RunSwitches()
    {
        game.getWorldState().advanceWithoutPlayers = advanced;
        // The watcher holds a reference to the writer, a local of run(), and must be gone when
        // run() returns by whatever path; a later notice would otherwise reach a destroyed object.
        game.getCovenantRelations().diplomacyWatcher = nullptr;
    }
    // A copy would restore the switch and drop the watcher a second time, at its own end.
    RunSwitches(const RunSwitches&) = delete;
    RunSwitches& operator=(const RunSwitches&) = delete;

  private:
    Game& game;
    bool advanced;
};

} // namespace

AdventureSettings GalaxySimulationSettings::adventureSettings(int startingRaces) const
{
    AdventureSettings adventure;
    // Every stream from the seed and the timers afresh, so that the world
    // does not depend on what ran before it.
    adventure.seed = seed;
    adventure.restartTimers = true;
    adventure.worldName = worldEntryName;
    adventure.numCovenants = numberOfCovenants > 0 ? numberOfCovenants : startingRaces;
    adventure.covenantStartingLevel = covenantStartingLevel;
    adventure.covenantDifficulty = covenantDifficultyLevel;
    // The galaxy's monsters start where its covenants do, as on the opening
    // screen: crews far above every level's monsters find no battles, earn
    // no experience and so no influence or taxes.
    adventure.monsterStartingLevel = covenantStartingLevel;
    adventure.involvement = "Minimal";
    return adventure;
}

bool GalaxySimulation::run()
{
    // Cleared before any check, so a refused run leaves an empty history and no times instead of
    // those of the run before.
    history.clear();
    updateMilliseconds.clear();
    Game* game = gGame;
    if (!game || !gWorld || !gGameRules) {
        logError("The galaxy simulation needs a running world, rules and server world\n");
        return false;
    }
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // values.
    if (!(settings.step > 0.0f) || !(settings.days > 0.0)) {
        logError(formatString("The galaxy simulation needs a positive step and span (step %g, days %g)\n",
                              static_cast<double>(settings.step), settings.days));
        return false;
    }
    const float worldHours = gGameRules->realToWorldTimeFactor;
    if (!(worldHours > 0.0f)) {
        logError("The galaxy simulation needs a world clock (RealToWorldTimeFactor above 0)\n");
        return false;
    }

    // The settings are checked before this point, so a refused step, span or clock leaves the
    // running world as it was.
    game->reset();
    if (!game->startAdventure(settings.adventureSettings(countStartingRaces()))) {
        logError(formatString("The galaxy simulation could not generate the world \"%s\"\n",
                              settings.worldEntryName.c_str()));
        return false;
    }
    if (!game->getWorldState().worldReady || game->getCovenants().size() == 0) {
        logError(formatString("The galaxy simulation could not generate the world \"%s\"\n",
                              settings.worldEntryName.c_str()));
        return false;
    }

    RunSwitches switches(*game);
    game->getWorldState().advanceWithoutPlayers = true;
    game->getCovenantRelations().covenantActivity = true;
    HistoryWriter writer(*game, history);
    // Comes before the watcher is installed, because onNotice compares with the tables filled
    // here.
    writer.writeStart(settings);
    game->getCovenantRelations().diplomacyWatcher = [&writer](CovenantRelations::DiplomacyNotice notice,
                                                              int a, int b, const Array<TradeItem>* items) {
        writer.onNotice(notice, a, b, items);
    };

    // A calendar hour is 3600 / RealToWorldTimeFactor game seconds.
    const double hourSeconds = 3600.0 / static_cast<double>(worldHours);
    // With a factor of 30 an hour is 120 game seconds, so a step of 0.5 gives 240 steps. A step
    // that does not divide the hour is rounded to the nearest count: 50 gives 2 steps, or 100
    // seconds. The lower bound of 1 keeps the world moving when a step is longer than two hours.
    const long stepsPerHour = std::max(1L, std::lround(hourSeconds / static_cast<double>(settings.step)));
    // Only whole hours are run: 0.5 days give 12, while 0.03 days give 0.72 and so none, which
    // leaves just the start in the history and still counts as success.
    const long hours = std::lround(std::floor(settings.days * 24.0));
    for (long hour = 0; hour < hours; ++hour) {
        for (long step = 0; step < stepsPerHour; ++step) {
            const auto started = std::chrono::steady_clock::now();
            game->update(settings.step);
            // Taken before noteChanges, so the time covers the update and the notices written
            // during it but not the comparison.
            updateMilliseconds.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
            writer.noteChanges();
        }
        writer.writeRelations();
    }
    return true;
}

double GalaxySimulation::getUpdateMedianMilliseconds() const
{
    if (updateMilliseconds.empty())
        return 0.0;
    // Works on a copy because nth_element reorders its range, and the recorded times stay in step
    // order.
    std::vector<double> sorted = updateMilliseconds;
    // For an even count this is the upper of the two middle values, not their mean: the times 1,
    // 2, 3 and 4 give 3.
    const size_t middle = sorted.size() / 2;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(middle), sorted.end());
    return sorted[middle];
}

String GalaxySimulation::getDigestText() const
{
    // Padded with zeros to 16 hex digits, so digests have one width. The cast matches the format,
    // since uint64_t may be a different type of the same size.
    return formatString("%016llx", static_cast<unsigned long long>(getDigest()));
}

uint64_t GalaxySimulation::digestOf(const String& text)
{
    // The 64-bit FNV-1a hash: each byte is mixed in before the multiplication, so the order of the
    // characters counts. The product wraps modulo 2^64, which is defined for unsigned numbers.
    uint64_t hash = 14695981039346656037ull;
    for (char c : text) {
        // Without the cast a char above 127 could be sign-extended where char is signed and flip
        // the upper bits too, giving another digest on another platform.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}
