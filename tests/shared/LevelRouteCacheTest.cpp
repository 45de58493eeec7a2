// The level route cache: steps kept, replaced and forgotten, the two
// generations and the bound on its memory at the level limit.
#include <gtest/gtest.h>

#include "shared/LevelRouteCache.h"
#include "shared/World.h"

namespace {

TEST(LevelRouteCacheTest, StoresReplacesAndRefusesOutOfRange)
{
    LevelRouteCache cache;
    EXPECT_TRUE(cache.empty());
    EXPECT_EQ(cache.get(3, 7), -1);
    cache.set(3, 7, 4);
    cache.set(7, 3, 6);
    EXPECT_EQ(cache.get(3, 7), 4);
    EXPECT_EQ(cache.get(7, 3), 6);
    cache.set(3, 7, 5);
    EXPECT_EQ(cache.get(3, 7), 5);
    EXPECT_EQ(cache.size(), 2u);

    for (int bad : {-1, LevelRouteCache::maxLevel + 1}) {
        cache.set(bad, 1, 1);
        cache.set(1, bad, 1);
        EXPECT_EQ(cache.get(bad, 1), -1);
        EXPECT_EQ(cache.get(1, bad), -1);
    }
    EXPECT_EQ(cache.size(), 2u);
    cache.set(LevelRouteCache::maxLevel, LevelRouteCache::maxLevel, 9);
    EXPECT_EQ(cache.get(LevelRouteCache::maxLevel, LevelRouteCache::maxLevel), 9);

    cache.clear();
    EXPECT_TRUE(cache.empty());
    EXPECT_EQ(cache.get(3, 7), -1);
    EXPECT_EQ(cache.getMemoryBytes(), 0u);
}

TEST(LevelRouteCacheTest, AFullGenerationPushesOutTheOlderOneButKeepsStepsInUse)
{
    const int limit = 100;
    LevelRouteCache cache(limit);
    for (int i = 0; i < limit; ++i)
        cache.set(0, i, i);
    EXPECT_EQ(cache.size(), static_cast<size_t>(limit));
    // The next generation: the first one is still there to be asked.
    for (int i = 0; i < limit; ++i)
        cache.set(1, i, i);
    EXPECT_EQ(cache.get(0, 5), 5) << "asked for, it moves to the newer generation";
    // A third generation drops the first, except the step asked for.
    for (int i = 0; i < limit; ++i)
        cache.set(2, i, i);
    EXPECT_EQ(cache.get(0, 5), 5);
    EXPECT_EQ(cache.get(0, 6), -1);
    EXPECT_EQ(cache.get(2, limit - 1), limit - 1);
    EXPECT_LE(cache.size(), 2u * limit);
}

// Steps of every route through a galaxy at the level limit would fill a
// levels x levels table (1.6 GB); the cache stays at its two generations.
TEST(LevelRouteCacheTest, MemoryStaysBoundedAtTheLevelLimit)
{
    LevelRouteCache cache;
    const size_t limit = cache.getGenerationLimit();
    const int levels = World::maxLevels;
    size_t written = 0;
    for (int from = 0; written < 3 * limit; from = (from + 7919) % levels)
        for (int to = 0; to < levels && written < 3 * limit; to += 3, ++written)
            cache.set(from, to, (to + 1) % levels);
    EXPECT_LE(cache.size(), 2 * limit);
    EXPECT_LE(cache.getMemoryBytes(), size_t(40) << 20);
}

} // namespace
