// A computer-run covenant's fear, damage memory, raid ending and war
// targets.
#include <algorithm>

#include "server/entities/Gate.h"

#include "RelationTestWorld.h"

namespace {

// A total power of value (the People power alone, at the shipped weight 1).
void setTotalPower(Covenant& covenant, int value)
{
    // Clearing the rest first makes the total exactly value, whatever an earlier call or the
    // fixture had set.
    for (int power = 0; power < CovenantPowerCount; ++power)
        covenant.setPower(static_cast<CovenantPower>(power), 0);
    covenant.setPower(CovenantPowerPeople, value);
}

} // namespace

class FearTest : public RelationTest {};

TEST_F(FearTest, BaseFearIsScaledByThePowerRatioWithinItsClampAndCapped)
{
    def.baseFear = 10.0f;
    def.minPowerDiff = 0.5f;
    def.maxPowerDiff = 2.0f;
    struct Case {
        const char* name;
        int own;
        int theirs;
        float maxFear;
        float fear;
    };
    // Fear is 10 times their power over its own, with the ratio held between 0.5 and 2. So 10/100
    // counts as 0.5 and gives 5, 150/100 gives 15, and 1000/100 counts as 2 and gives 20, or 12
    // under the lower cap. Without power of its own there is no ratio to form and the base fear
    // stays.
    const Case cases[] = {
        {"far weaker", 100, 10, 100.0f, 5.0f},      {"equal", 100, 100, 100.0f, 10.0f},
        {"a little stronger", 100, 150, 100.0f, 15.0f}, {"far stronger", 100, 1000, 100.0f, 20.0f},
        {"capped", 100, 1000, 12.0f, 12.0f},         {"no power of its own", 0, 1000, 100.0f, 10.0f},
    };
    for (const Case& c : cases) {
        def.maxFear = c.maxFear;
        setTotalPower(*actor, c.own);
        setTotalPower(*other, c.theirs);
        actor->updateFear(other);
        EXPECT_FLOAT_EQ(actor->relationRecords[other->covenantIndex].fear, c.fear) << c.name;
    }
}

TEST_F(FearTest, RaidsWarsAndPactsMultiplyFear)
{
    def.baseFear = 10.0f;
    def.maxFear = 1000.0f;
    // Equal clamp bounds fix the power ratio at 1, so the three multipliers alone shape the
    // result.
    def.minPowerDiff = 1.0f;
    def.maxPowerDiff = 1.0f;
    def.fearMultBeingRaided = 2.0f;
    def.fearMultOtherWars = 3.0f;
    def.fearMultProtectionPacts = 0.5f;
    ActorCovenant* third = addActor();
    ActorCovenant* fourth = addActor();
    // None of the three conditions involves other, the covenant whose fear is measured: third
    // raids the actor, fourth is at war with it and players has the pact. Together they give 10 x
    // 2 x 3 x 0.5 = 30.
    third->raidTargetIndex = actor->covenantIndex;
    setBothWays(actor, fourth, CovenantTreatyWar);
    setBothWays(actor, players, CovenantTreatyMutualProtectionPact);
    actor->updateFear(other);
    EXPECT_FLOAT_EQ(actor->relationRecords[other->covenantIndex].fear, 10.0f * 2.0f * 3.0f * 0.5f);
}

TEST_F(FearTest, TheDamageMemoryNamesTheDestroyingCovenant)
{
    def.destroyBonusIfRaiding = 3.0f;
    ActorCovenant* third = addActor();
    struct Case {
        const char* name;
        float fromOther;
        float fromThird;
        float fromNobody;
        bool thirdRaids;
        Covenant* destroyer;
    };
    // The raid bonus multiplies the memory: 20 x 3 = 60 beats 30, while 0 x 3 is still nothing, so
    // a raider that did no damage is not named. Damage from nobody competes too, and 25 beats 20,
    // which leaves no covenant to blame.
    const Case cases[] = {
        {"attacked by nobody, though raided", 0.0f, 0.0f, 0.0f, true, nullptr},
        {"the heaviest memory", 10.0f, 20.0f, 0.0f, false, third},
        {"a tie goes to the first", 20.0f, 20.0f, 0.0f, false, other},
        {"a raider weighs more", 30.0f, 20.0f, 0.0f, true, third},
        {"monsters did more", 10.0f, 20.0f, 25.0f, false, nullptr},
    };
    for (const Case& c : cases) {
        actor->relationRecords[other->covenantIndex].damageTaken = c.fromOther;
        actor->relationRecords[third->covenantIndex].damageTaken = c.fromThird;
        actor->damageTakenOther = c.fromNobody;
        third->raidTargetIndex = c.thirdRaids ? actor->covenantIndex : -1;
        EXPECT_EQ(actor->getDestroyingCovenant(), c.destroyer) << c.name;
    }
}

TEST_F(FearTest, TheMainEnemyOutweighsEveryOtherMemory)
{
    actor->markAsMainEnemy(other);
    // A memory of 0 names no destroyer, so marking has to leave something above it even when no
    // damage was done.
    EXPECT_FLOAT_EQ(actor->getDamageReceivedFrom(other), 1.0f) << "an empty memory";
    actor->relationRecords[players->covenantIndex].damageTaken = 10.0f;
    actor->markAsMainEnemy(other);
    // The new value must pass the 10 remembered of players, or getDestroyingCovenant would go on
    // naming players.
    EXPECT_FLOAT_EQ(actor->getDamageReceivedFrom(other), 12.0f);
    EXPECT_EQ(actor->getDestroyingCovenant(), other);
}

TEST_F(FearTest, DamageFadesOncePerRelationPeriodButNotBelowZero)
{
    def.damageForgetPerSec = 0.5f;
    def.timeBetweenRandomRelationChanges = 10.0f;
    actor->relationRecords[other->covenantIndex].damageTaken = 12.0f;
    actor->damageTakenOther = 3.0f;
    actor->decayDamage(other);
    actor->decayDamage(nullptr);
    // One period takes 0.5 x 10 = 5: 12 falls to 7, and 3 would fall to -2 but stops at 0. A null
    // covenant stands for damage that no covenant did, kept in damageTakenOther.
    EXPECT_FLOAT_EQ(actor->getDamageReceivedFrom(other), 7.0f);
    EXPECT_FLOAT_EQ(actor->getDamageReceivedFrom(nullptr), 0.0f);
}

// Starts with a raid of the actor on other under way. Tests then vary the lifestones, the age of
// the raid and the stop chances.
class RaidTest : public FearTest {
  protected:
    void SetUp() override
    {
        FearTest::SetUp();
        // Late enough that a raid begun 600 seconds ago still has a start time above zero.
        game().getClock().getGameTime().setSeconds(1000.0f);
        actor->raidTargetIndex = other->covenantIndex;
        // The target index alone is not enough: shouldStopRaid ends a raid at once when the treaty
        // no longer makes the target an enemy.
        setBothWays(actor, other, CovenantTreatyRaid);
        // Shares of full health. The values the tests use fall one into each band: 100 is whole,
        // 70 damaged, 40 threatened and 10 in danger.
        def.lifeStoneDangerLevel = 0.2f;
        def.lifeStoneThreatenedLevel = 0.5f;
        def.lifeStoneDamagedLevel = 0.8f;
        def.winningRaidLifeStoneDifference = 0.1f;
        def.winningRaidWellLifeStoneDifference = 0.3f;
        def.mediumRaidTime.setSeconds(60.0f);
        def.longRaidTime.setSeconds(120.0f);
    }
    // A lifestone at that share of its health for the covenant.
    void giveLifestone(Covenant& covenant, int health)
    {
        auto* stone = new Entity();
        stone->setMaxHealth(100);
        stone->setHealth(health);
        ASSERT_NE(game().getEntityTable().addEntity(stone), -1);
        covenant.setLifestone(stone);
    }
};

TEST_F(RaidTest, WithoutStopChancesARaidGoesOnWhateverTheLifestonesAndItsAge)
{
    for (int ownHealth : {100, 70, 40, 10}) {
        for (int theirHealth : {100, 50, 5}) {
            giveLifestone(*actor, ownHealth);
            giveLifestone(*other, theirHealth);
            // The ages cover a fresh raid, one between the medium limit of 60 and the long limit
            // of 120, and one far past both.
            for (float age : {0.0f, 90.0f, 600.0f}) {
                actor->raidStartTime = game().getClock().getGameTime() + (-age);
                // The first look starts the timer, the second tests.
                EXPECT_FALSE(actor->shouldStopRaid());
                EXPECT_FALSE(actor->shouldStopRaid()) << ownHealth << " " << theirHealth << " " << age;
            }
        }
    }
}

TEST_F(RaidTest, StopChancesEndARaid)
{
    giveLifestone(*actor, 100);
    giveLifestone(*other, 100);
    struct Case {
        const char* name;
        // Points at the one chance the case changes. It is put back to 0 at the end of the case,
        // so the cases do not add up.
        float* change;
        int ownHealth;
        float age;
        bool stops;
    };
    // An age of 200 is past the long limit of 120 and 90 is not; a health of 10% is below the
    // danger level of 20% and 70% is not.
    const Case cases[] = {
        {"a long raid", &def.stopRaidChanceChangeLongRaid, 100, 200.0f, true},
        {"not yet long", &def.stopRaidChanceChangeLongRaid, 100, 90.0f, false},
        {"a lifestone in danger", &def.stopRaidChanceChangeLifeStoneDanger, 10, 0.0f, true},
        {"a lifestone only damaged", &def.stopRaidChanceChangeLifeStoneDanger, 70, 0.0f, false},
    };
    for (const Case& c : cases) {
        *c.change = -1.0f;
        actor->getLifestone()->setHealth(c.ownHealth);
        actor->raidStartTime = game().getClock().getGameTime() + (-c.age);
        // A timer left running by the previous case would make the first call test already;
        // stopped, the first call starts it and the second gives the verdict.
        actor->stopRaidTimer.stop();
        actor->shouldStopRaid();
        EXPECT_EQ(actor->shouldStopRaid(), c.stops) << c.name;
        *c.change = 0.0f;
    }
}

TEST_F(RaidTest, ARaidOnAMissingOrFallenTargetStopsAtOnce)
{
    other->destroyed = true;
    EXPECT_TRUE(actor->shouldStopRaid());
    other->destroyed = false;
    setBothWays(actor, other, CovenantTreatyPeace);
    // A timer that is running and already due lets this single call decide, without a first look
    // to start it.
    actor->stopRaidTimer.start(0.0f);
    EXPECT_TRUE(actor->shouldStopRaid()) << "no longer an enemy";
}

TEST_F(RaidTest, EndingARaidTakesTheGateAway)
{
    ASSERT_TRUE(actor->createRaidGate(Position(1, Vector2(300.0f, 300.0f))));
    auto* gate = dynamic_cast<Gate*>(actor->raidGate.get());
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->getGateType(), GateTypePlayer);
    EXPECT_EQ(gate->getCovenantIndex(), actor->covenantIndex);
    // Taken now because the gate is gone after endRaid, and its number is then the one way to ask
    // the table about it.
    const int number = gate->getEntityNumber();
    // Moves the clock on, so the end time checked below cannot be mistaken for the moment the gate
    // was made.
    game().getClock().getGameTime().addSeconds(42.0f);

    actor->endRaid();
    EXPECT_EQ(actor->raidTargetIndex, -1);
    EXPECT_EQ(actor->raidGate.get(), nullptr);
    EXPECT_EQ(game().getEntityTable().getEntity(number), nullptr);
    EXPECT_EQ(actor->adventureState, 4);
    EXPECT_TRUE(actor->lastRaidEndTime == game().getClock().getGameTime());
}

class WarTargetTest : public FearTest {
  protected:
    void SetUp() override
    {
        FearTest::SetUp();
        def.desiredWarWeakRaceMult = 1.0f;
        // Only the weak attract: the leader scores nothing.
        def.desiredWarLeaderMult = 0.0f;
        third = addActor();
        // Leaves other, at 40, as the one covenant weaker than the actor's 100, and third, at 500,
        // as the leader.
        setTotalPower(*actor, 100);
        setTotalPower(*other, 40);
        setTotalPower(*third, 500);
        // The players' covenant counts as a full covenant in the shipped
        // rules; as strong as the covenant, a war on it would gain nothing.
        setTotalPower(*players, 100);
        game().getClock().getGameTime().setSeconds(1000.0f);
    }
    ActorCovenant* third = nullptr;
};

TEST_F(WarTargetTest, TheWeakestMetCovenantIsWanted)
{
    EXPECT_EQ(actor->getDesiredWarTarget(false), other);
}

TEST_F(WarTargetTest, NoTargetInTheFirstNineHundredSecondsUnlessForced)
{
    game().getClock().getGameTime() = Time();
    game().getClock().getGameTime().setSeconds(899.0f);
    EXPECT_EQ(actor->getDesiredWarTarget(false), nullptr);
    EXPECT_EQ(actor->getDesiredWarTarget(true), other);
}

TEST_F(WarTargetTest, AnUnmetCandidateLeavesNoTarget)
{
    ActorCovenant* stranger = addActor();
    setBothWays(actor, stranger, CovenantTreatyUnknown);
    // The weak covenant other is still there and would be wanted, yet one candidate not met is
    // enough to hold back the choice.
    EXPECT_EQ(actor->getDesiredWarTarget(false), nullptr);
}

TEST_F(WarTargetTest, APactPartnerIsNeverWantedAndWarKeepsItBusy)
{
    setBothWays(actor, other, CovenantTreatyAlliance);
    // Tests only that the ally is passed over; which other target is named, or none, is left open.
    EXPECT_NE(actor->getDesiredWarTarget(false), other);
    setBothWays(actor, third, CovenantTreatyWar);
    EXPECT_EQ(actor->getDesiredWarTarget(false), nullptr);
}

TEST_F(WarTargetTest, TwoCovenantsShareATargetAsStrongAsThem)
{
    // Allies of each other, both would fight the leader.
    def.desiredWarLeaderMult = 1.0f;
    setBothWays(actor, other, CovenantTreatyAlliance);
    setBothWays(other, actor, CovenantTreatyAlliance);
    setTotalPower(*actor, 100);
    setTotalPower(*other, 100);
    // Both must want third on their own, or the result of sharesWarTarget would say nothing about
    // strength.
    ASSERT_EQ(actor->getDesiredWarTarget(true), third);
    ASSERT_EQ(other->getDesiredWarTarget(true), third);
    EXPECT_TRUE(actor->sharesWarTarget(other));
    // At 500 the leader outweighed the two together, who have 200; at 50 it is weaker than either
    // alone and no longer worth sharing.
    setTotalPower(*third, 50);
    EXPECT_FALSE(actor->sharesWarTarget(other));
}

TEST_F(WarTargetTest, ThePeaceThresholdFallsWithFear)
{
    def.relationForPeaceTreaty[CovenantDifficultyLevelAverage] = 40.0f;
    actor->multipliers[CovenantMultiplierTypeStartWar] = 1.5f;
    actor->relationRecords[other->covenantIndex].fear = 12.0f;
    // The threshold is 40 x 1.5 = 60, less the fear of 12: the more it fears a covenant, the lower
    // the relation at which it accepts peace.
    EXPECT_FLOAT_EQ(actor->getRelationForPeace(other), 48.0f);
}
