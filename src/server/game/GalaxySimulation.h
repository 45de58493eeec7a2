#pragma once
// A galaxy left to its computer-run covenants: a world generated from a seed
// with the shipped races and no player, the covenants planning from the
// first step, advanced at a fixed step of game time for a span of days of
// the world's calendar. What their diplomacy does is written as a history:
// treaty and trade-route changes with their game times, trades carried out,
// raids started and ended, covenants destroyed or levelled, and the relation
// table every hour of the calendar; the digest of that text identifies a run.
// The same seed and settings give the same history, byte for byte.
//
// It runs on the Game, world and rules that are already up (a test's server
// world or the simulation program's engine) and leaves the Game holding the
// simulated world.
#include <cstdint>
#include <vector>

#include "core/String.h"

struct AdventureSettings;

struct GalaxySimulationSettings {
    uint32_t seed = 1;
    // 0: every shipped race that can start a new galaxy.
    int numberOfCovenants = 0;
    // Game seconds per update: a coarse step, so that long spans run fast;
    // the covenants' turns run on timers and keep their pace.
    float step = 1.0f;
    // Days of the world's calendar (RealToWorldTimeFactor scales them from
    // game seconds); the run ends on the last whole hour.
    double days = 1.0;
    int covenantStartingLevel = 20;
    int covenantDifficultyLevel = 1;
    String worldEntryName = "World";

    // The start of the simulated galaxy; startingRaces stands in for a
    // covenant count of 0.
    AdventureSettings adventureSettings(int startingRaces) const;
};

class GalaxySimulation {
  public:
    explicit GalaxySimulation(const GalaxySimulationSettings& settings) : settings(settings) {}

    // Generates the galaxy and runs it for the span. False, with a log line
    // and whatever history was written so far, when there is no Game, world
    // or rules, or the galaxy could not be generated.
    bool run();

    const String& getHistory() const { return history; }
    // The wall-clock time of the median world update, in milliseconds; not
    // part of the history, which stays the same on every machine.
    double getUpdateMedianMilliseconds() const;
    uint64_t getDigest() const { return digestOf(history); }
    // The digest as 16 lower-case hex digits.
    String getDigestText() const;
    // FNV-1a, 64 bits, over the text's bytes.
    static uint64_t digestOf(const String& text);

  private:
    GalaxySimulationSettings settings;
    String history;
    std::vector<double> updateMilliseconds;
};
