// The weighted tables every spawn pick rests on.
#include "core/RandomGenerator.h"
#include "server/game/SpawnSystem.h"

namespace {

const int SpawnStream = 0;

int clampInt(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

} // namespace

// The full chance counts at minLevel and fades evenly above it. With chance 10 and levels 5 to 9,
// level 7 gives (1 - 2/5) * 10 = 6 and level 9 gives 2. The + 1 keeps the weight at maxLevel above
// zero.
float SpawnInfo::getWeight(int level) const
{
    if (!holds(level))
        return 0.0f;
    if (level == minLevel)
        return chance;
    // Single precision on purpose: the same sums on every machine.
    const float fade = static_cast<float>(level - minLevel) / static_cast<float>(maxLevel - minLevel + 1);
    return (1.0f - fade) * chance;
}

SpawnTable::~SpawnTable()
{
    clear();
}

void SpawnTable::addWeights(const SpawnInfo& info)
{
    for (int level = info.minLevel; level <= info.maxLevel; ++level)
        levelWeight[level] += info.getWeight(level);
}

void SpawnTable::addSpawnInfo(SpawnInfo* info)
{
    if (!info)
        return;
    // The upper limit is clamped first because the lower one is clamped against it. Afterwards 1
    // <= minLevel <= maxLevel holds, which addWeights needs to index levelWeight.
    info->maxLevel = clampInt(info->maxLevel, 1, maxLevel);
    info->minLevel = clampInt(info->minLevel, 1, info->maxLevel);
    addWeights(*info);
    infos.push_back(info);
}

SpawnInfo* SpawnTable::pickSpawnInfo(int level) const
{
    const int at = clampInt(level, 1, maxLevel);
    // The draw is measured against the running sum: with weights 6 and 2, a draw of 7 passes the
    // first and picks the second.
    const float r = randomFloat(levelWeight[at], SpawnStream);
    float sum = 0.0f;
    for (SpawnInfo* info : infos) {
        // A candidate without weight here is never the pick, also when the
        // draw is exactly 0.
        const float weight = info->getWeight(at);
        if (!(weight > 0.0f))
            continue;
        sum += weight;
        if (sum >= r)
            return info;
    }
    return nullptr;
}

void SpawnTable::clear()
{
    for (SpawnInfo* info : infos)
        delete info;
    infos.clear();
    for (float& weight : levelWeight)
        weight = 0.0f;
}

int SpawnTable::removeFromSource(const WorldModifier* source)
{
    int removed = 0;
    Array<SpawnInfo*> kept;
    for (SpawnInfo* info : infos) {
        if (info->source == source) {
            delete info;
            ++removed;
        } else {
            kept.push_back(info);
        }
    }
    if (removed == 0)
        return 0;
    infos.swap(kept);
    // The sums are rebuilt in list order instead of subtracted from, so no rounding remainder
    // stays behind and they match the sum pickSpawnInfo runs up.
    for (float& weight : levelWeight)
        weight = 0.0f;
    for (const SpawnInfo* info : infos)
        addWeights(*info);
    return removed;
}

float SpawnTable::getLevelWeight(int level) const
{
    return level >= 0 && level <= maxLevel ? levelWeight[level] : 0.0f;
}
