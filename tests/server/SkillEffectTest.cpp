// The effects of an executed use with a fixed seed and the recording seams:
// when an attack without targets ends the use unpaid, turning, projectiles
// toward the aim (and none toward an aim the client made up), extra
// enemies, shared health, a support skill's damage, power on a kill, hit
// strength, and alerts.
#include <cmath>
#include <limits>

#include "core/RandomGenerator.h"
#include "server/creatures/Player.h"
#include "server/entities/FactionSystem.h"

#include "PlayerTestHelpers.h"
#include "SkillUseTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace skill_effect_test {

using skilltests::SteeredActor;

// The same world; the effect tests are named apart.
class SkillEffectTest : public SkillUseTest {};

// An attack that finds nobody is refused before anything happens: no cost, no self effect, no
// cooldown. An attack that reaches an enemy but misses is a full use, so the cost is taken and the
// user's own effect still runs.
TEST_F(SkillEffectTest, AnAttackWithoutAnyTargetEndsTheUseUnpaidButAMissPays)
{
    // Seeded before the world fills, so that each draw of the test repeats from run to run.
    setRandomSeed(0, 77);
    TestPlayer* player = addPlayer();
    // Half health lets a heal show as well as its absence: 50 must stay 50 in the refused use and
    // become 55 in the paid one.
    player->setHealth(50);
    Skill* skill = give(player, "SkillUseTestStrikeAndMend");
    ASSERT_NE(skill, nullptr);

    EXPECT_FALSE(skill->tryToUse(player, nullptr, 2, true, nullptr));
    EXPECT_EQ(player->getHealth(), 50) << "no self effect";
    EXPECT_EQ(player->getStat(StatPower), 100) << "nothing paid";
    EXPECT_TRUE(skill->isReady());

    // Attack and defence both 0: the attack misses, and still counts.
    SteeredActor* enemy = addActor();
    player->setStat(StatAttack, 0);
    enemy->setStat(StatDefense, 0);
    EXPECT_TRUE(skill->tryToUse(player, enemy, 2, true, nullptr));
    // An ASSERT, since the two checks below say something about a miss only if the blow really
    // missed.
    ASSERT_EQ(enemy->getHealth(), 100) << "the attack missed";
    EXPECT_EQ(player->getHealth(), 55);
    // The power stood at 100 after the refused use, so 96 is the cost of 4 taken by this one use.
    EXPECT_EQ(player->getStat(StatPower), 96);
}

// Neither a target nor an aim is given, so the change of heading from 90 to 45 can come only from
// the skill's own turn.
TEST_F(SkillEffectTest, BothTurnsSetTurnLeft)
{
    TestPlayer* player = addPlayer();
    player->setDirection(90.0f, false);
    Skill* skill = give(player, "SkillUseTestTurn");
    ASSERT_NE(skill, nullptr);
    EXPECT_TRUE(skill->tryToUse(player, nullptr, 2, true, nullptr));
    EXPECT_FLOAT_EQ(player->getDirection(), 45.0f);
}

// The aim reaches the server from the client, so it must be checked before it steers anything. A
// refused aim must leave no projectile and must not turn the player either; checking only the
// shots would miss the second half.
TEST_F(SkillEffectTest, AnAimOffThePlayersLevelMovesAndFiresNothingTowardIt)
{
    // Each ordered comparison with NaN is false, so a test that only asks whether x is too small
    // or too large lets it through. It therefore needs its own row.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Position aim;
        int shots;
    };
    // The first row proves that the skill fires at all; without it the rows that expect 0 would
    // pass for a skill that never shoots.
    const Case cases[] = {
        {"inside its own level", Position(1, Vector2(200.0f, 100.0f)), 3},
        {"on another level", Position(2, Vector2(200.0f, 100.0f)), 0},
        {"on no level", Position(-1, Vector2(200.0f, 100.0f)), 0},
        {"left of its level", Position(1, Vector2(-10.0f, 100.0f)), 0},
        {"far past its level", Position(1, Vector2(1.0e9f, 100.0f)), 0},
        {"not a number", Position(1, Vector2(nan, 100.0f)), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The world is not restarted between the rows. Each one adds its own player and counts the
        // projectiles of that player alone, so shots left from an earlier row do not matter.
        TestPlayer* player = addPlayer();
        // Starting at 90 makes both outcomes visible: turning to the aim ends near 0, and refusing
        // it leaves 90.
        player->setDirection(90.0f, false);
        ASSERT_NE(give(player, "SkillUseTestVolley"), nullptr);
        // Goes through the player's own entry point, which takes the aim, instead of calling
        // tryToUse on the skill as the other tests do.
        player->useSkill(0, 0, c.aim, nullptr);
        const std::vector<Projectile*> shots = projectilesOf(player);
        ASSERT_EQ(static_cast<int>(shots.size()), c.shots);
        int extras = 0;
        for (const Projectile* shot : shots) {
            // Holds for the extras as well as for the first shot: they all share the one aim. In
            // the refused rows the list is empty and the loop checks nothing.
            EXPECT_EQ(shot->getTargetPosition().level, c.aim.level);
            EXPECT_FLOAT_EQ(shot->getTargetPosition().x, c.aim.x);
            extras += shot->getSpeed() == 150.0f ? 1 : 0; // the extra entry's speed
        }
        if (c.shots > 0) {
            EXPECT_EQ(extras, 2) << "the first is the plain projectile, the others its extras";
            EXPECT_NEAR(std::fabs(player->getDirection()), 0.0f, 0.01f) << "it faces the aim (east)";
        } else {
            EXPECT_FLOAT_EQ(player->getDirection(), 90.0f) << "it does not turn toward it";
        }
    }
}

// The skill marks the main target and at most two others, so the total is 1 + min(others, 2): 4
// others give 3, 1 gives 2 and 0 gives 1. Running short of others is no failure, and the use still
// succeeds.
TEST_F(SkillEffectTest, ExtraEnemiesAddDistinctOthersToTheMainTarget)
{
    struct Case {
        int others;
        int marked;
    };
    for (const Case& c : {Case{4, 3}, Case{1, 2}, Case{0, 1}}) {
        SCOPED_TRACE(c.others);
        // Seeded anew for each case, so that its draws do not depend on how many the case before
        // it used up.
        setRandomSeed(0, 5);
        SteeredActor* user = addActor(Position(1, Vector2(100.0f, 100.0f)));
        Skill* skill = give(user, "SkillUseTestMarkMany");
        ASSERT_NE(skill, nullptr);
        SteeredActor* main = addActor(Position(1, Vector2(130.0f, 100.0f)));
        Array<SteeredActor*> others;
        for (int i = 0; i < c.others; ++i)
            others.push_back(addActor(Position(1, Vector2(100.0f, 130.0f + 20.0f * i))));
        EXPECT_TRUE(skill->tryToUse(user, main, 2, true, nullptr));
        // Exactly one: the search for extras must not pick the main target a second time.
        EXPECT_EQ(activeCount(*main, "SkillUseTestMark"), 1);
        int marked = activeCount(*main, "SkillUseTestMark");
        for (SteeredActor* other : others) {
            // The total alone would not catch a repeat, since one actor marked twice adds as much
            // as two actors marked once.
            EXPECT_LE(activeCount(*other, "SkillUseTestMark"), 1) << "each one once";
            marked += activeCount(*other, "SkillUseTestMark");
        }
        EXPECT_EQ(marked, c.marked);
        EXPECT_EQ(activeCount(*user, "SkillUseTestMark"), 0);
        // Without this the four others of the first case could still stand near the user, and the
        // case with a single other might find a second extra.
        restart();
    }
}

// The blast is centred on the aim, not on the user. The two enemies by the aim at (200, 100) are
// 10 and about 14 away from it, while the third is 20 from the user but 80 from the aim.
TEST_F(SkillEffectTest, AllEnemiesAtTheAimHitsThoseAroundTheAimOnly)
{
    struct Case {
        const char* what;
        Position aim;
        int nearAim, nearUser;
    };
    const Case cases[] = {
        {"an aim on its level", Position(1, Vector2(200.0f, 100.0f)), 2, 0},
        {"an aim on another level", Position(2, Vector2(200.0f, 100.0f)), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestPlayer* player = addPlayer(Position(1, Vector2(100.0f, 100.0f)));
        ASSERT_NE(give(player, "SkillUseTestBlastAtAim"), nullptr);
        SteeredActor* besideUser = addActor(Position(1, Vector2(120.0f, 100.0f)));
        SteeredActor* atAim = addActor(Position(1, Vector2(200.0f, 110.0f)));
        SteeredActor* nearAim = addActor(Position(1, Vector2(190.0f, 90.0f)));
        // No target is named, so the enemies can be found only by searching around a point.
        player->useSkill(0, 0, c.aim, nullptr);
        EXPECT_EQ(activeCount(*atAim, "SkillUseTestMark") + activeCount(*nearAim, "SkillUseTestMark"), c.nearAim);
        // Zero in both rows: a refused aim must not make the blast fall back to the user's own
        // place.
        EXPECT_EQ(activeCount(*besideUser, "SkillUseTestMark"), c.nearUser);
        restart();
    }
}

// Health flows only from the fuller user to the friend. With 100 and 41 the difference is 59, half
// of it rounded down is 29, and so 71 and 70 remain: the total of 141 is kept and the odd point
// stays with the user. With 30 and 41 the user has less, so nothing moves, yet the use still
// counts.
TEST_F(SkillEffectTest, SharedHealthMeetsHalfWay)
{
    struct Case {
        int user;
        int friendHealth;
        int userAfter;
        int friendAfter;
    };
    for (const Case& c : {Case{100, 41, 71, 70}, Case{30, 41, 30, 41}}) {
        SCOPED_TRACE(c.friendHealth);
        TestPlayer* player = addPlayer();
        TestPlayer* mate = addPlayer(Position(1, Vector2(120.0f, 100.0f)));
        player->setHealth(c.user);
        mate->setHealth(c.friendHealth);
        Skill* skill = give(player, "SkillUseTestShare");
        ASSERT_NE(skill, nullptr);
        EXPECT_TRUE(skill->tryToUse(player, mate, 2, true, nullptr));
        EXPECT_EQ(player->getHealth(), c.userAfter);
        EXPECT_EQ(mate->getHealth(), c.friendAfter);
    }
}

// The friend starts below 100 so that a gain would show as clearly as a loss; it must stay at 60.
// For the user only the direction is checked, not the size of the damage.
TEST_F(SkillEffectTest, ASupportSkillsDamageHurtsItsUserNotTheFriend)
{
    TestPlayer* player = addPlayer();
    TestPlayer* mate = addPlayer(Position(1, Vector2(120.0f, 100.0f)));
    mate->setHealth(60);
    Skill* skill = give(player, "SkillUseTestCostlyMend");
    ASSERT_NE(skill, nullptr);
    EXPECT_TRUE(skill->tryToUse(player, mate, 2, true, nullptr));
    EXPECT_EQ(mate->getHealth(), 60);
    EXPECT_LT(player->getHealth(), 100);
}

TEST_F(SkillEffectTest, PowerOnAKillComesOnlyFromAKill)
{
    // The same blow without PowerAdded measures what a kill gives anyway.
    const auto gain = [this](const char* name, int targetHealth) {
        // Each call brings its own player and enemy. Two calls stand in one expression below, and
        // the language does not fix which of them runs first.
        TestPlayer* player = addPlayer();
        player->setStat(StatPower, 50);
        SteeredActor* enemy = addActor(Position(1, Vector2(130.0f, 100.0f)), targetHealth);
        Skill* skill = give(player, name);
        // EXPECT with a plain return, because a fatal ASSERT needs a function returning void and
        // this lambda returns a number.
        EXPECT_NE(skill, nullptr);
        if (!skill)
            return 0;
        EXPECT_TRUE(skill->tryToUse(player, enemy, 2, true, nullptr));
        EXPECT_LT(enemy->getHealth(), targetHealth) << "the blow landed";
        return player->getStat(StatPower) - 50;
    };
    // Subtracting the plain blow removes whatever any kill gives, so the 7 left is the skill's own
    // share.
    EXPECT_EQ(gain("SkillUseTestDrain", 100) - gain("SkillUseTestBlow", 100), 7) << "the blow kills";
    EXPECT_EQ(gain("SkillUseTestDrain", 1000000), 0) << "the target survives";
}

// The hit strength test sits between the status effect and the power gain. Failing it must keep
// what was already applied and drop only what follows.
TEST_F(SkillEffectTest, AWeakHitStrengthStopsTheStepsAfterTheEffect)
{
    TestPlayer* player = addPlayer();
    player->setStat(StatPower, 50);
    SteeredActor* enemy = addActor();
    enemy->setStat(StatLevel, 30);
    Skill* skill = give(player, "SkillUseTestWeakBlow");
    ASSERT_NE(skill, nullptr);
    // A chance of exactly 0 at target level 30 makes the test fail whatever is drawn, so no seed
    // is needed here.
    ASSERT_EQ(skill->getDefinition()->getHitStrengthChance(1, 30.0f), 0.0f);
    EXPECT_TRUE(skill->tryToUse(player, enemy, 2, true, nullptr));
    EXPECT_EQ(activeCount(*enemy, "SkillUseTestMark"), 1) << "the effect comes before the test";
    EXPECT_EQ(player->getStat(StatPower), 50) << "no power after it";
}

// The range is measured from the target at (150, 100), not from the user. The near listener is 50
// away and the far one 120, so the skill's range must lie between the two.
TEST_F(SkillEffectTest, ALoudHitIsHeardByHostileCreaturesWithinItsRangeOfTheTarget)
{
    TestPlayer* player = addPlayer(Position(1, Vector2(100.0f, 100.0f)));
    player->setFactionByName("FactionPlayers");
    SteeredActor* target = addActor(Position(1, Vector2(150.0f, 100.0f)));
    SteeredActor* near = addActor(Position(1, Vector2(150.0f, 150.0f)));
    SteeredActor* far = addActor(Position(1, Vector2(150.0f, 220.0f)));
    // Both listeners get the same hostile faction, so distance is the only thing that tells them
    // apart.
    for (SteeredActor* listener : {near, far})
        listener->setFactionByName("FactionPirates");
    Skill* skill = give(player, "SkillUseTestLoudBlow");
    ASSERT_NE(skill, nullptr);
    EXPECT_TRUE(skill->tryToUse(player, target, 2, true, nullptr));
    EXPECT_TRUE(near->countsAsEnemy(player));
    EXPECT_FALSE(far->countsAsEnemy(player)) << "out of earshot of the target";
}

TEST_F(SkillEffectTest, AnAlertToAllGivesEveryActorInRangeHateOne)
{
    TestPlayer* player = addPlayer(Position(1, Vector2(240.0f, 20.0f)));
    SteeredActor* user = addActor(Position(1, Vector2(100.0f, 100.0f)));
    // The use names no target, so the hate must be directed at the user's own current enemy. The
    // player stands about 161 from the user, while the two near actors are 50 and 60 away and the
    // far one about 184.
    user->steeredEnemy = player;
    SteeredActor* near = addActor(Position(1, Vector2(150.0f, 100.0f)));
    SteeredActor* nearToo = addActor(Position(1, Vector2(100.0f, 160.0f)));
    SteeredActor* far = addActor(Position(1, Vector2(230.0f, 230.0f)));
    Skill* skill = give(user, "SkillUseTestAlarm");
    ASSERT_NE(skill, nullptr);
    EXPECT_TRUE(skill->tryToUse(user, nullptr, 2, true, nullptr));
    EXPECT_FLOAT_EQ(near->getHate(player), 1.0f);
    EXPECT_FLOAT_EQ(nearToo->getHate(player), 1.0f);
    EXPECT_FLOAT_EQ(far->getHate(player), 0.0f);
    EXPECT_FLOAT_EQ(user->getHate(player), 0.0f) << "the search never finds the user";
}

// An actor found by more than one pass must still gain 3, not 6. The far actor shares the faction
// of the kin but stands about 184 away, which shows that the faction does not lift the range.
TEST_F(SkillEffectTest, MoraleChangesEachActorOnceWhicheverPassesFoundIt)
{
    struct Case {
        const char* skill;
        float user;
        float kin;
        float stranger;
    };
    const Case cases[] = {
        {"SkillUseTestRally", 3.0f, 3.0f, 3.0f},
        {"SkillUseTestRallyKin", 0.0f, 3.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        SteeredActor* user = addActor(Position(1, Vector2(100.0f, 100.0f)));
        SteeredActor* kin = addActor(Position(1, Vector2(150.0f, 100.0f)));
        kin->setFactionByName("SkillUseTestKin");
        SteeredActor* stranger = addActor(Position(1, Vector2(100.0f, 160.0f)));
        SteeredActor* far = addActor(Position(1, Vector2(230.0f, 230.0f)));
        far->setFactionByName("SkillUseTestKin");
        // Taken after the factions are set and before the use, so that only the skill's change is
        // measured. The indices below follow this order.
        const float before[] = {user->getMorale(), kin->getMorale(), stranger->getMorale(), far->getMorale()};
        Skill* skill = give(user, c.skill);
        ASSERT_NE(skill, nullptr);
        EXPECT_TRUE(skill->tryToUse(user, nullptr, 2, true, nullptr));
        EXPECT_FLOAT_EQ(user->getMorale() - before[0], c.user);
        EXPECT_FLOAT_EQ(kin->getMorale() - before[1], c.kin);
        EXPECT_FLOAT_EQ(stranger->getMorale() - before[2], c.stranger);
        EXPECT_FLOAT_EQ(far->getMorale() - before[3], 0.0f);
        restart();
    }
}

// The two skills fail at different moments. The first is refused outright and keeps its 100 power.
// The second is carried out and pays 5, leaving 95, but without a target to test against its
// effect is skipped and the health stays at 50.
TEST_F(SkillEffectTest, TestsThatNeedAnEffectTargetFailWithoutOne)
{
    struct Case {
        const char* skill;
        bool carriedOut; // paid and timed, its effects skipped
    };
    const Case cases[] = {
        {"SkillUseTestPlanetOnly", false},
        {"SkillUseTestSureMend", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        TestPlayer* player = addPlayer();
        player->setHealth(50);
        Skill* skill = give(player, c.skill);
        ASSERT_NE(skill, nullptr);
        EXPECT_EQ(skill->tryToUse(player, nullptr, 2, true, nullptr), c.carriedOut);
        EXPECT_EQ(player->getStat(StatPower), c.carriedOut ? 95 : 100);
        EXPECT_EQ(player->getHealth(), 50) << "no effect without something to measure";
    }
}

TEST_F(SkillEffectTest, AnAttackSkipsWhatItsUserLovesWhereOtherSkillsActOnIt)
{
    struct Case {
        const char* skill;
        int marks;
    };
    for (const Case& c : {Case{"SkillUseTestMarkOne", 0}, Case{"SkillUseTestMarkAny", 1}}) {
        SCOPED_TRACE(c.skill);
        SteeredActor* user = addActor(Position(1, Vector2(100.0f, 100.0f)));
        SteeredActor* beloved = addActor(Position(1, Vector2(130.0f, 100.0f)));
        user->setFactionByName("SkillUseTestLovers");
        beloved->setFactionByName("SkillUseTestBeloved");
        // Comes after both factions are set, since it reads them from the actors. The ASSERT below
        // confirms that a reputation of 100 really gives relation level 4, without which neither
        // case would test anything.
        gFactionSystem->setReputation(user->getFaction(), beloved->getFaction(), 100.0f);
        ASSERT_EQ(gFactionSystem->getRelationLevel(user, beloved), 4);
        Skill* skill = give(user, c.skill);
        ASSERT_NE(skill, nullptr);
        // Unlike an attack with no target at all, which returns false, one whose only target is
        // skipped still succeeds. Only the mark tells the two skills apart.
        EXPECT_TRUE(skill->tryToUse(user, beloved, 2, true, nullptr)) << "a skipped target still counts";
        EXPECT_EQ(activeCount(*beloved, "SkillUseTestMark"), c.marks);
    }
}

}  // namespace skill_effect_test
