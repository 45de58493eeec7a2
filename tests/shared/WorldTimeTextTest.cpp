// The world's time text: the current time and both time goals, each goal
// coloured by whether the time is still within it.
#include <gtest/gtest.h>

#include "assets/LocalizationSystem.h"
#include "core/Time.h"
#include "shared/World.h"

#include "../support/WorldSettings.h"
#include "../support/WorldTestSystems.h"

namespace {

TEST(WorldTimeTextTest, GoalsAreColouredByWhetherTheTimeIsWithinThem)
{
    TestEngine engine;
    ASSERT_TRUE(engine.start(TestSystem::World, shippedPack()));
    ASSERT_TRUE(gWorld->create(worldsettings::of("World", 1u)));
    // The shipped world's goals: 4 hours great, 8 hours good.
    ASSERT_EQ(gWorld->greatTimeInSeconds, 14400);
    ASSERT_EQ(gWorld->goodTimeInSeconds, 28800);

    auto key = [](const char* name, const char* time) {
        return LocalizationSystem::makeKey(name, "%s", time);
    };
    struct Case {
        int hours;
        const char* current;
        const char* greatColour;
        const char* goodColour;
    };
    const Case cases[] = {
        {1, " 1:00:00", "^c002", "^c002"},
        {5, " 5:00:00", "^c001", "^c002"},
        {8, " 8:00:00", "^c001", "^c001"}, // at the goal is no longer within it
    };
    for (const Case& c : cases) {
        Time t;
        t.set(0, c.hours, 0, 0.0f);
        const String expected = key("CurrentTime", c.current) + "\n\n" + c.greatColour +
                                key("GreatTime", " 4:00:00") + "^c145\n" + c.goodColour +
                                key("GoodTime", " 8:00:00") + "^c145";
        EXPECT_EQ(gWorld->getTimeText(t), expected) << c.hours << " hours";
    }
}

} // namespace
