#pragma once
// All randomness comes from seven independent linear congruential streams.
// Every draw names its stream, so a consumer that reseeds its own stream
// (world generation, quest texts, the packet scrambler) gets a repeatable
// sequence that draws on other streams cannot disturb. The arithmetic is
// fixed-width integer steps and single-precision floats, so a seed gives the
// same numbers on every machine.
//
// Streams: 0 general play, 1 world and level generation, 2 level layout,
// 3 repeatable sequences from a known seed, 4 name generator,
// 5 attachment definitions, 6 item definitions.

#include <cstdint>

#include "core/Containers.h"
#include "core/Systems.h"

class RandomGenerator {
  public:
    static constexpr int kNumStreams = 7;

    // Seeds every stream from the calendar time in seconds.
    RandomGenerator();
    // Seeds every stream as creation does, from the given time in seconds.
    explicit RandomGenerator(uint32_t timeSeconds);

    // One step of a stream; returns the new state. With avoidZero a state of
    // 0 becomes 1, for values that serve as non-zero seeds.
    uint32_t next(int stream, bool avoidZero = false);
    void setSeed(int stream, uint32_t value);
    uint32_t getSeed(int stream) const;
    // Uniform draw in [0, 1]; exactly 1 is possible after float rounding.
    float nextFloat(int stream);

  private:
    // An out-of-range stream index is a caller's bug: report it and use 0.
    int checkStream(int stream) const;

    uint32_t states[kNumStreams];
};

void createRandomGenerator();
void destroyRandomGenerator();

// Draws on the global generator (created on first use if start-up has not
// made it yet).
uint32_t randomNext(int stream);
void setRandomSeed(int stream, uint32_t value);
// x * r
float randomFloat(float x, int stream);
// min + (max - min) * r
float randomRange(float min, float max, int stream);
// 0 .. n - 1 (and -1 for n = 0).
int randomInt(int n, int stream);
// first .. last inclusive.
int randomIntRange(int first, int last, int stream);
bool randomCoinFlip(int stream);
// value +- value * fraction, on stream 0.
float randomVariance(float value, float fraction);
int randomVarianceInt(int value, float fraction);
// Rounds away from zero with probability equal to the fractional part, so
// the mean equals x; stream 0.
int randomRound(float x);
// Index picked in proportion to its weight; -1 when nothing has weight.
int randomWeightedIndex(const Array<float>& weights, int stream);
// First i in start .. count - 1 whose draw succeeds with the chance; count
// when none does.
int randomFirstSuccess(int start, int count, float chance, int stream);
// min(k, n) distinct indices of 0 .. n - 1; out is untouched when that is 0.
void randomSelection(int n, int k, Array<int>& out, int stream);
