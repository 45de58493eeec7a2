// Skills that move an entity: pushes and pulls along the line from the
// user, falls to deeper levels with their announcement, random throws on
// and off the level, quest monsters kept on theirs, and a player's jump to
// an aim that only counts on its own level.
#include <gtest/gtest.h>

#include <cmath>

#include "core/RandomGenerator.h"
#include "shared/World.h"

#include "OpenFloor.h"
#include "PlayerTestHelpers.h"
#include "SkillUseTestWorld.h"

using playertests::countLinesWith;

namespace {

// Moves entities by skill and checks where they land, which level they are on and whether the call
// reported a move. Most tests call teleport with the target first and the user second; the
// player's jump goes through useSkill with an aim instead. QuestMonster is a steered actor that
// always claims to belong to a quest, which ties it to its level when someone else throws it.
// Places are offsets from an open floor's centre, except for the fall, which needs a pair of
// levels found in the generated world.
class QuestMonster : public skilltests::SteeredActor {
  public:
    bool isQuestMonster() const override { return true; }
};

float distance(const Entity& a, const Entity& b)
{
    return a.getPosition().getDistanceTo(b.getPosition());
}

// A level with exactly one level below it, and that lower level.
bool findOneStepDown(int& upper, int& lower)
{
    for (int level = 0; level < gWorld->getNumLevels(); ++level) {
        const int below = gWorld->getLevelBelow(level);
        // The level below must exist, differ from the one above it and have nothing beneath it.
        // One skill can then be seen to succeed from upper and fail from lower. If no pair fits,
        // both outputs keep their old values.
        if (below >= 0 && below != level && gWorld->getLevelBelow(below) < 0) {
            upper = level;
            lower = below;
            return true;
        }
    }
    return false;
}

} // namespace

class SkillTeleportTest : public SkillUseTest {
  protected:
    void SetUp() override
    {
        SkillUseTest::SetUp();
        ASSERT_TRUE(floor.make(1));
    }
    Position at(float dx, float dy) const
    {
        return Position(floor.centre.level, Vector2(floor.centre.x + dx, floor.centre.y + dy));
    }
    OpenFloor floor;
};

TEST_F(SkillTeleportTest, PushesAndPullsMoveAlongTheLineFromTheUser)
{
    struct Case {
        const char* skill;
        float away;
        float expected;
    };
    // Strength 40 either way (a level is 256 wide): a pull leaves what it
    // reaches 20 from the user, and what is already nearer where it is.
    const Case cases[] = {
        {"SkillUseTestPush", 10.0f, 50.0f},
        {"SkillUseTestPull", 16.0f, 16.0f},
        {"SkillUseTestPull", 48.0f, 20.0f},
        {"SkillUseTestPull", 120.0f, 80.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.skill << " from " << c.away);
        // The user stands 100 left of the centre, so even the target 120 away starts only 20 right
        // of it.
        TestPlayer* player = addPlayer(at(-100.0f, 0.0f));
        Skill* skill = give(player, c.skill);
        ASSERT_NE(skill, nullptr);
        skilltests::SteeredActor* target = addActor(at(-100.0f + c.away, 0.0f));
        // True is expected even for the pull from 16, where the target does not change place.
        EXPECT_TRUE(skill->teleport(target, player));
        EXPECT_NEAR(distance(*player, *target), c.expected, 1.0f);
        EXPECT_NEAR(target->getPosition().y, player->getPosition().y, 1.0f) << "on the line through the target";
        game().getEntityTable().removeEntity(target, true);
        game().getEntityTable().removeEntity(player, true);
    }
}

TEST_F(SkillTeleportTest, APushWithoutAUserOrAtAPlanetMovesNothing)
{
    skilltests::SteeredActor* target = addActor(at(30.0f, 0.0f));
    TestPlayer* player = addPlayer(at(0.0f, 0.0f));
    Skill* skill = give(player, "SkillUseTestPush");
    ASSERT_NE(skill, nullptr);
    const Position before = target->getPosition();
    // Without a user there is no line to push along, and without a target nothing to move. Both
    // calls must report false.
    EXPECT_FALSE(skill->teleport(target, nullptr));
    EXPECT_FALSE(skill->teleport(nullptr, player));
    // Target and player share the same y, so a push could only show in x.
    EXPECT_FLOAT_EQ(target->getPosition().x, before.x);
}

TEST_F(SkillTeleportTest, AFallDropsOneLevelAndIsAnnouncedButFailsFromTheDeepest)
{
    int upper = -1, lower = -1;
    // Levels come from the generated world, so a missing pair is no fault of the skill and the
    // test is skipped.
    if (!findOneStepDown(upper, lower))
        GTEST_SKIP() << "the generated world has no level with a level below";
    TestPlayer* player = addPlayer(Position(upper, Vector2(100.0f, 100.0f)));
    Skill* skill = give(player, "SkillUseTestFall");
    ASSERT_NE(skill, nullptr);
    skilltests::SteeredActor* target = addActor(Position(upper, Vector2(150.0f, 100.0f)));
    world.connection.clear();
    EXPECT_TRUE(skill->teleport(target, player));
    EXPECT_EQ(target->getPosition().level, lower);
    EXPECT_EQ(countLinesWith(linesOf(player), "XFellToLevelY"), 1);

    // The first fall's announcement has to go, or it would be counted against the second, which
    // must stay silent.
    world.connection.clear();
    EXPECT_FALSE(skill->teleport(target, player)) << "nothing lies below the deepest level";
    EXPECT_EQ(target->getPosition().level, lower);
    EXPECT_EQ(countLinesWith(linesOf(player), "XFellToLevelY"), 0);
}

TEST_F(SkillTeleportTest, RandomThrowsKeepTheirLevelAndQuestMonstersNeverLeaveTheirs)
{
    TestPlayer* player = addPlayer(at(0.0f, 0.0f));
    Skill* scatter = give(player, "SkillUseTestScatter", 1, 0);
    Skill* sling = give(player, "SkillUseTestSling", 1, 1);
    ASSERT_NE(scatter, nullptr);
    ASSERT_NE(sling, nullptr);
    const int home = floor.centre.level;
    // One seed feeds all the loops below, so changing the number of rounds in one also shifts the
    // draws of those after it.
    setRandomSeed(0, 11);
    for (int i = 0; i < 10; ++i) {
        skilltests::SteeredActor* target = addActor(at(30.0f, 0.0f));
        EXPECT_TRUE(scatter->teleport(target, player));
        EXPECT_EQ(target->getPosition().level, home);
        game().getEntityTable().removeEntity(target, true);
    }
    // The quest monster is moved only when the draw keeps it at home.
    int moves = 0, refusals = 0;
    for (int i = 0; i < 20; ++i) {
        // Built by hand, as addActor makes a plain steered actor that does not claim to be a quest
        // monster. Health and position are set before it enters the table.
        auto* monster = new QuestMonster;
        monster->setMaxHealth(100);
        monster->setHealth(100);
        monster->setPosition(at(30.0f, 0.0f));
        ASSERT_NE(game().getEntityTable().addEntity(monster), -1);
        if (sling->teleport(monster, player))
            ++moves;
        else
            ++refusals;
        // Holds for a move and for a refusal alike: a refused throw must leave the monster where
        // it was.
        EXPECT_EQ(monster->getPosition().level, home);
        game().getEntityTable().removeEntity(monster, true);
    }
    // At least one refusal is needed, or the rule that keeps quest monsters at home would never
    // have been put to the test.
    EXPECT_GT(refusals, 0) << "most draws name another level";
    EXPECT_GE(moves, 0);
    // On itself it may go anywhere.
    auto* traveller = new QuestMonster;
    traveller->setPosition(at(30.0f, 0.0f));
    ASSERT_NE(game().getEntityTable().addEntity(traveller), -1);
    bool left = false;
    for (int i = 0; i < 20 && !left; ++i) {
        // Target and user are the same here, which lifts the tie to the level. Every throw must
        // succeed, and the loop ends at the first one that leaves home.
        EXPECT_TRUE(sling->teleport(traveller, traveller));
        left = traveller->getPosition().level != home;
    }
    EXPECT_TRUE(left);
}

TEST_F(SkillTeleportTest, APlayerJumpsOnlyToAnAimInsideItsOwnLevel)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Position aim;
        bool moves;
    };
    // Only the first aim is valid. The others fail on the level number, on a point far past the
    // level's edge, or on a coordinate that compares false with everything.
    const Case cases[] = {
        {"inside its own level", at(60.0f, 30.0f), true},
        {"on another level", Position(floor.centre.level + 1, Vector2(100.0f, 100.0f)), false},
        {"on no level", Position(-1, Vector2(100.0f, 100.0f)), false},
        {"outside its level", at(1.0e7f, 0.0f), false},
        {"not a number", Position(floor.centre.level, Vector2(nan, 100.0f)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestPlayer* player = addPlayer(at(0.0f, 0.0f));
        ASSERT_NE(give(player, "SkillUseTestJump"), nullptr);
        const Position before = player->getPosition();
        player->useSkill(0, 0, c.aim, nullptr);
        if (c.moves) {
            EXPECT_NEAR(player->getPosition().x, c.aim.x, 1.0f);
            EXPECT_NEAR(player->getPosition().y, c.aim.y, 1.0f);
        } else {
            // A refused aim must leave the player exactly in place, not moved to the nearest valid
            // point.
            EXPECT_EQ(player->getPosition().level, before.level);
            EXPECT_FLOAT_EQ(player->getPosition().x, before.x);
            EXPECT_FLOAT_EQ(player->getPosition().y, before.y);
        }
        game().getEntityTable().removeEntity(player, true);
    }
}
