/*
 * Steps the per-stream states and shapes the resulting numbers into ranges, coin flips, roundings,
 * weighted picks and selections. The free functions go through one global generator; all but the
 * raw step and the seeding build on nextFloat, which advances its stream twice. How many draws a
 * function takes is therefore part of its behaviour: changing it shifts everything later read from
 * that stream under the same seed.
 */
#include "core/RandomGenerator.h"

#include <cmath>
#include <ctime>

#include "core/LogSystem.h"
#include "core/SystemPointer.h"

namespace {
const uint32_t kMultiplier = 569813u;
const uint32_t kIncrement = 9116991u;
// 2^-31, exact in single precision.
const float kDrawScale = 1.0f / 2147483648.0f;

RandomGenerator& globalGenerator()
{
    if (!gRandomGenerator)
        createRandomGenerator();
    return *gRandomGenerator;
}

float draw(int stream)
{
    return globalGenerator().nextFloat(stream);
}

// Scales n by a draw and maps the top value (r can round up to exactly 1)
// back into 0 .. n - 1.
int scaledIndex(int n, float r)
{
    // The cast truncates: n = 6 and r = 0.5 give 3, while r = 1 gives 6 and is pulled back to 5.
    // With n = 0 the result is -1.
    int i = static_cast<int>(static_cast<float>(n) * r);
    if (i == n)
        i = n - 1;
    return i;
}
} // namespace

RandomGenerator::RandomGenerator() : RandomGenerator(static_cast<uint32_t>(std::time(nullptr))) {}

RandomGenerator::RandomGenerator(uint32_t timeSeconds)
{
    for (int stream = 0; stream < kNumStreams; ++stream) {
        states[stream] = timeSeconds;
        // Three floats advance the stream six steps away from the raw time.
        for (int i = 0; i < 3; ++i)
            nextFloat(stream);
    }
}

int RandomGenerator::checkStream(int stream) const
{
    if (stream >= 0 && stream < kNumStreams)
        return stream;
    // The caller carries on with stream 0, so a bad index also advances or reseeds that stream.
    logError(formatString("Invalid random stream %d\n", stream));
    return 0;
}

uint32_t RandomGenerator::next(int stream, bool avoidZero)
{
    stream = checkStream(stream);
    // Unsigned arithmetic wraps modulo 2^32 by definition.
    uint32_t state = states[stream] * kMultiplier + kIncrement;
    // The replacement is stored too, so the sequence continues from 1.
    if (avoidZero && state == 0)
        state = 1;
    states[stream] = state;
    return state;
}

void RandomGenerator::setSeed(int stream, uint32_t value)
{
    // The value is stored as it is, without warm-up steps, so putting back a value from getSeed
    // resumes the sequence at that point.
    states[checkStream(stream)] = value;
}

uint32_t RandomGenerator::getSeed(int stream) const
{
    return states[checkStream(stream)];
}

float RandomGenerator::nextFloat(int stream)
{
    // Only the upper halves are used, since the low bits of such a generator repeat after short
    // periods. The first step fills the low 16 bits and the second the 15 above, so swapping them
    // changes every sequence.
    uint32_t a = next(stream);
    uint32_t b = next(stream);
    // The 31-bit integer is exact; converting it rounds once to single
    // precision, the same as summing the two halves as floats.
    uint32_t bits = (((b >> 16) & 32767u) << 16) | (a >> 16);
    return static_cast<float>(bits) * kDrawScale;
}

void createRandomGenerator()
{
    replaceSystem(gRandomGenerator, new RandomGenerator());
}

void destroyRandomGenerator()
{
    destroySystem(gRandomGenerator);
}

uint32_t randomNext(int stream)
{
    // A single step, where the float draws take two; the result may be 0.
    return globalGenerator().next(stream, false);
}

void setRandomSeed(int stream, uint32_t value)
{
    globalGenerator().setSeed(stream, value);
}

float randomFloat(float x, int stream)
{
    return x * draw(stream);
}

float randomRange(float min, float max, int stream)
{
    return min + (max - min) * draw(stream);
}

int randomInt(int n, int stream)
{
    return scaledIndex(n, draw(stream));
}

int randomIntRange(int first, int last, int stream)
{
    // For 3 .. 5 the index runs over three values, 0 .. 2, and is then shifted by first.
    return first + scaledIndex(last - first + 1, draw(stream));
}

bool randomCoinFlip(int stream)
{
    return scaledIndex(100, draw(stream)) < 50;
}

float randomVariance(float value, float fraction)
{
    float r = draw(0);
    return value - value * fraction + 2.0f * value * fraction * r;
}

int randomVarianceInt(int value, float fraction)
{
    float r = draw(0);
    float v = static_cast<float>(value);
    // Adding 0.5 before floor rounds the offset to the nearest integer: value 10 and fraction 0.2
    // give 8 for r = 0 and 12 for r = 1.
    return value + static_cast<int>(std::floor(2.0f * v * fraction * r - v * fraction + 0.5f));
}

int randomRound(float x)
{
    float r = draw(0);
    if (x >= 0.0f) {
        int result = static_cast<int>(std::floor(x));
        // 2.3 becomes 3 when r is below 0.3, otherwise 2. A whole number never moves, though its
        // draw is still spent.
        if (x - std::trunc(x) > r)
            ++result;
        return result;
    }
    int result = static_cast<int>(std::ceil(x));
    if (-x - std::trunc(-x) > r)
        --result;
    return result;
}

int randomWeightedIndex(const Array<float>& weights, int stream)
{
    float total = 0.0f;
    for (float w : weights)
        total += w;
    float target = draw(stream) * total;
    float running = 0.0f;
    for (size_t j = 0; j < weights.size(); ++j) {
        running += weights[j];
        // The strict comparison keeps zero weights from being picked: with weights 1, 0, 3 a
        // target of 1 passes over the first two and gives index 2.
        if (target < running)
            return static_cast<int>(j);
    }
    // A draw of exactly 1 (or float rounding of the sums) can pass the end
    // although something has weight; that belongs to the last weighted entry
    // rather than reporting no pick.
    if (total > 0.0f) {
        for (size_t j = weights.size(); j-- > 0;)
            if (weights[j] > 0.0f)
                return static_cast<int>(j);
    }
    return -1;
}

int randomFirstSuccess(int start, int count, float chance, int stream)
{
    for (int i = start; i < count; ++i) {
        // Drawing stops at the first success, so the number of draws varies; a chance of 0 never
        // succeeds.
        if (chance > draw(stream))
            return i;
    }
    return count;
}

void randomSelection(int n, int k, Array<int>& out, int stream)
{
    if (k > n)
        k = n;
    if (k <= 0)
        return;
    Array<int> work;
    work.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        work[i] = i;
    out.clear();
    out.resize(static_cast<size_t>(k));
    for (int pick = 0; pick < k; ++pick) {
        // Each chosen index is swapped to the end and n shrinks past it, so it can't come up
        // again: from 0 1 2 3, picking 1 leaves 0 3 2 to draw from.
        int i = scaledIndex(n, draw(stream));
        int chosen = work[i];
        out[pick] = chosen;
        work[i] = work[n - 1];
        work[n - 1] = chosen;
        --n;
    }
}
