// The town NPCs' activity behaviour: how often it rolls, which activities
// an NPC may pick, who takes part, theft and marriage.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "rules/Activity.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "server/creatures/BehaviorActivity.h"
#include "server/entities/FactionSystem.h"
#include "shared/World.h"

#include "../support/PackOverlay.h"
#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"

namespace {

// Two activities only NPCs far happier than the shipped ones allow can do;
// the first entry is only their shared base.
const char* const activityEntries = R"(
ActivityTestHappyOnly
{
    Type                Activity
    BaseOnly            1
    MinHappiness        200
    MaxHappiness        1000
    MinMoneyMult        0
    MaxMoneyMult        100000
    UseWeight           1
    RandomTargetNpc     1
}
ActivityTestWalk
{
    Base                ActivityTestHappyOnly
    WalkToTarget        1
}
ActivityTestTriangle
{
    Base                    ActivityTestHappyOnly
    RandomThirdPartyNpc     1
    HappinessChange         5
    TargetHappinessChange   5
}
)";

// Shares its x with the home of slot 0 but lies 180 units further along y, away from the whole row
// of homes.
const Position noHome(0, Vector2(20.0f, 200.0f));

class BehaviorActivityTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The extra activities must be in the pack before the world is made from it, as the tests
        // look them up in the loaded game rules.
        const String pack =
            packWithDatabaseFile("activities", "ActivityTests.gdb", "Activity", activityEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(world.make(pack));
        // Homes far apart, each in its own grid cell.
        world.setTownSlots({"Normal", "Normal", "Normal"});
        for (int slot = 0; slot < 3; ++slot)
            gWorld->npcPositions[slot] = home(slot);
    }

    // Homes run along x at 100 unit steps: slot 0 is at (20, 20), slot 2 at (220, 20).
    static Position home(int slot) { return Position(0, Vector2(20.0f + 100.0f * slot, 20.0f)); }
    TestNpc* addNpc(int slot, NpcType type, const Position& where, bool male = false)
    {
        TestNpc* npc = world.addTownNpc(slot, type, where);
        if (male) {
            // Each archetype has its own allocation, so the pointer given to an NPC stays valid
            // when the vector grows.
            males.push_back(std::make_unique<MonsterArchetype>());
            males.back()->npc = true;
            males.back()->npcType = type;
            males.back()->male = true;
            npc->archetype = males.back().get();
        }
        return npc;
    }
    // There is one behavior object per test. A second call hands it to another NPC, and references
    // returned earlier then act for that NPC too.
    BehaviorActivity& behaviorOf(Actor* npc)
    {
        behavior.setOwner(npc);
        return behavior;
    }

    // Declared first: the NPCs of the world point at them.
    std::vector<std::unique_ptr<MonsterArchetype>> males;
    ServerTestWorld world;
    // Declared last and so destroyed first, while the NPC it has as owner still exists.
    BehaviorActivity behavior;
};

// Happiness 60 reaches both levels, yet only the first chance, 0.1, may count; rolling both would
// give 1 - 0.9 * 0.5 = 0.55. Happiness 30 misses 50 and rolls 0.5, and 10 reaches neither, so it
// never runs.
TEST_F(BehaviorActivityTest, OnlyTheFirstThresholdReachedIsRolled)
{
    TestNpc* npc = addNpc(-1, NpcTypeNormal, home(0));
    BehaviorActivity& activity = behaviorOf(npc);
    // The two lists are parallel: level 50 goes with chance 0.1, level 20 with 0.5. The higher
    // level must come first, or it would never be the first one reached.
    activity.settings.minHappyLevels = {50, 20};
    activity.settings.happyActivityChances = {0.1f, 0.5f};
    struct Case {
        int happiness;
        float low, high;
    };
    for (const Case& c : {Case{60, 0.07f, 0.13f}, Case{30, 0.45f, 0.55f}, Case{10, 0.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "happiness " << c.happiness);
        npc->setHappiness(c.happiness);
        int runs = 0;
        // At 4000 passes the standard deviation is about 0.005 for chance 0.1 and 0.008 for 0.5,
        // so the accepted bands are roughly six deviations wide on each side.
        const int passes = 4000;
        for (int pass = 0; pass < passes; ++pass)
            runs += activity.shouldRun() ? 1 : 0;
        const float rate = static_cast<float>(runs) / passes;
        EXPECT_GE(rate, c.low);
        EXPECT_LE(rate, c.high);
    }
}

TEST_F(BehaviorActivityTest, AWalkingActivityIsForNormalNpcsOnly)
{
    const Activity* walk = gGameRules->activities.findByName("ActivityTestWalk");
    const Activity* triangle = gGameRules->activities.findByName("ActivityTestTriangle");
    ASSERT_NE(walk, nullptr);
    ASSERT_NE(triangle, nullptr);
    for (NpcType type : {NpcTypeNormal, NpcTypeGambler}) {
        SCOPED_TRACE(type == NpcTypeNormal ? "Normal" : "Gambler");
        TestNpc* npc = addNpc(-1, type, home(0));
        // Inside the 200 to 1000 range of the test activities and above what the shipped ones
        // allow, so only the test entries compete.
        npc->setHappiness(500);
        BehaviorActivity& activity = behaviorOf(npc);
        EXPECT_EQ(activity.isAllowed(*walk, false), type == NpcTypeNormal);
        // A normal NPC may draw either test activity, so its pick cannot be predicted.
        if (type == NpcTypeNormal)
            continue;
        // For the gambler the walk drops out and the base entry is not a candidate, which leaves
        // one possible result. Repeating the pick would expose a walk that still took part in the
        // draw.
        for (int pick = 0; pick < 30; ++pick)
            EXPECT_EQ(activity.pickActivity(), triangle);
    }
}

TEST_F(BehaviorActivityTest, AThirdPartyThatIsTheTargetEndsTheRunBeforeAnything)
{
    TestNpc* npc = addNpc(-1, NpcTypeGambler, home(0));
    npc->setHappiness(500);
    // The only town NPC is both the target and the third party.
    TestNpc* only = addNpc(1, NpcTypeNormal, home(1));
    BehaviorActivity& activity = behaviorOf(npc);
    // Picks the activity, the target and the third party in one go. The gambler can only get the
    // triangle, and with a single candidate both roles fall to the same NPC.
    activity.activate();
    ASSERT_NE(activity.activity, nullptr);
    EXPECT_EQ(activity.targetNpc.get(), only);
    EXPECT_EQ(activity.thirdParty.get(), only);
    EXPECT_TRUE(activity.isDone());
    EXPECT_FALSE(activity.shouldContinue());
    // The triangle carries a happiness change of 5 for both sides, so empty lists show that the
    // run ended before any effect was applied.
    EXPECT_TRUE(npc->happinessChanges.empty());
    EXPECT_TRUE(only->happinessChanges.empty());
}

TEST_F(BehaviorActivityTest, ATheftNeverTakesMoreThanTheVictimHas)
{
    struct Case {
        int victimMoney;
        float normalMult, minMult;
        int taken;
    };
    // A victim with 7 and a multiplier of 5 would lose 35, so the cap leaves 7. With 100 and 0.25
    // the loss is 25, below the cap. With nothing held, nothing moves.
    const Case cases[] = {{7, 5.0f, 100.0f, 7}, {100, 0.25f, 0.0f, 25}, {0, 1.0f, 1.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "victim holds " << c.victimMoney);
        TestNpc* thief = addNpc(-1, NpcTypeNormal, home(0));
        TestNpc* victim = addNpc(-1, NpcTypeNormal, home(0) + Vector2(20.0f, 0.0f));
        // Starting above zero shows that the loot is added to the thief's money and does not
        // replace it: 3 + 25 = 28 in the second case.
        thief->setStat(StatMoney, 3);
        victim->setStat(StatMoney, c.victimMoney);
        Activity theft;
        theft.steal = true;
        // Certain success takes the dice out of the test.
        theft.stealSuccessChance = 1.0f;
        theft.stealNormalMult = c.normalMult;
        theft.stealMinMult = c.minMult;
        BehaviorActivity& activity = behaviorOf(thief);
        // Set directly, without activate(), so that perform() works on exactly this activity and
        // victim.
        activity.activity = &theft;
        activity.targetNpc = victim;
        activity.perform();
        EXPECT_EQ(victim->getStat(StatMoney), c.victimMoney - c.taken);
        EXPECT_EQ(thief->getStat(StatMoney), 3 + c.taken);
        // The definition lives only for this pass while the behavior lives for the whole test, so
        // the pointer is cleared before it would dangle.
        activity.activity = nullptr;
    }
}

TEST_F(BehaviorActivityTest, AMarriageNeedsTheHomeCellOfAnotherSlot)
{
    // Fixes the threshold at 60 for this test, so the reputation of 80 set below is enough
    // whatever the shipped value is.
    ScopedValue<float> least(gGameRules->minReputationForMarriage, 60.0f);
    for (bool atHome : {false, true}) {
        SCOPED_TRACE(atHome ? "standing in slot 2's home" : "standing in no home");
        // Slots and homes are set up anew for each pass, so the second does not depend on what the
        // first left behind.
        world.setTownSlots({"Normal", "Normal", "Normal"});
        for (int slot = 0; slot < 3; ++slot)
            gWorld->npcPositions[slot] = home(slot);
        // The suitor holds slot 0 but stands either in slot 2's home or in none. Where he stands
        // is the only thing that differs between the passes.
        TestNpc* suitor = addNpc(0, NpcTypeNormal, atHome ? home(2) : noHome, true);
        TestNpc* bride = addNpc(1, NpcTypeNormal, home(1));
        TestNpc* lodger = addNpc(2, NpcTypeNormal, home(2) + Vector2(5.0f, 0.0f));
        ASSERT_TRUE(gFactionSystem->canMarry(suitor));
        ASSERT_TRUE(gFactionSystem->canMarry(bride));
        gFactionSystem->findNpcRelationship(bride, suitor, true)->value = 80.0f;
        Activity marriage;
        marriage.marriage = true;
        BehaviorActivity& activity = behaviorOf(suitor);
        activity.activity = &marriage;
        activity.targetNpc = bride;
        activity.perform();
        // Both passes meet the same reputation and canMarry() conditions, so a null spouse in the
        // first comes from the place alone.
        EXPECT_EQ(gFactionSystem->getSpouse(suitor), atHome ? bride : nullptr);
        // The couple move into the house it stands in; its lodger takes
        // the bride's.
        EXPECT_EQ(world.game().getTown().getTownNpc(2), atHome ? static_cast<Actor*>(bride) : lodger);
        EXPECT_EQ(world.game().getTown().getTownNpc(1), atHome ? static_cast<Actor*>(lodger) : bride);
        activity.activity = nullptr;
    }
}

} // namespace
