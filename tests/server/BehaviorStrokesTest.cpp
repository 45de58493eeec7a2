// One-stroke behaviours: suicide, teleport away, the raid teleport's raider
// count, and a skill use that holds on while pending and waits afterwards.
#include <gtest/gtest.h>

#include "core/EventSystem.h"
#include "rules/MonsterArchetype.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorStrokes.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"

#include "../support/ScopedValue.h"
#include "CreatureTestPack.h"

namespace {

// An actor whose best skill is always ready.
class SkillfulActor : public Actor {
  public:
    // The chosen skill is whatever the test stores in best, so best must be set before the
    // behaviour is asked to run.
    Skill* getChosenSkill() const override { return best; }
    // A result of 0 counts as usable: the skill test expects shouldRun to succeed with it.
    int canUseSkill(Skill*, Entity*) const override { return 0; }
    // Only counts the call. No skill really starts, so the test itself has to queue the pending
    // event and report the finish.
    void tryToUseSkill(Skill*, Entity*) override { ++uses; }
    Skill* best = nullptr;
    int uses = 0;
};

// Both actors stand on level 1 at y 100, the owner at x 300 and its foe at x 200. The foe is thus
// 100 units away, and straight away from it means growing x.
class BehaviorStrokesTest : public CreatureTest {
  protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        owner = addActor("TestMonsterEmpty");
        owner->setPosition(at(300.0f, 100.0f));
        foe = addActor("TestMonsterEmpty");
        foe->setPosition(at(200.0f, 100.0f));
        owner->addEnemy(foe);
        owner->enemy = foe;
    }
    static Position at(float x, float y) { return Position(1, Vector2(x, y)); }

    Actor* owner = nullptr;
    Actor* foe = nullptr;
};

TEST_F(BehaviorStrokesTest, SuicideClearsHealthWithNoKillerOnlyWithinItsRange)
{
    BehaviorSuicide suicide;
    suicide.setOwner(owner);
    // At 99 units the foe is just inside the range of 100 set below, so the range setting alone
    // changes the answer.
    foe->setPosition(owner->getPosition() + Vector2(99.0f, 0.0f));
    EXPECT_FALSE(suicide.shouldRun()) << "a range of 0 never runs";
    suicide.settings.maxSuicideRange = 100.0f;
    ASSERT_TRUE(suicide.shouldRun());
    suicide.activate();
    EXPECT_EQ(owner->getHealth(), 0);
    EXPECT_EQ(owner->getKiller(), nullptr);
    EXPECT_FALSE(suicide.shouldContinue());
}

TEST_F(BehaviorStrokesTest, ATeleportLandsStraightAwayFromTheEnemyThenWaits)
{
    BehaviorTeleport teleport;
    teleport.setOwner(owner);
    // The foe is 100 units off, closer than this 150, which is what makes the teleport want to
    // run.
    teleport.settings.minRange = 150.0f;
    teleport.teleportTimer.setMinMaxTime(4.0f, 4.4f);
    ASSERT_TRUE(teleport.shouldRun());
    teleport.activate();
    // From x 300, away from the foe at 200, the landing point is expected 200 units further on,
    // with y unchanged. Each axis may be off by 20.
    EXPECT_NEAR(owner->getPosition().x, 500.0f, 20.0f);
    EXPECT_NEAR(owner->getPosition().y, 100.0f, 20.0f);
    teleport.end();
    const float wait = teleport.teleportTimer.getTimeLeft();
    EXPECT_GE(wait, 4.0f);
    EXPECT_LE(wait, 4.4f);
    // Ten units is well inside the minimum range, so only the running timer can hold the teleport
    // back. Passing exactly the time left then frees it.
    foe->setPosition(owner->getPosition() + Vector2(-10.0f, 0.0f));
    EXPECT_FALSE(teleport.shouldRun());
    teleport.updateTimers(wait);
    EXPECT_TRUE(teleport.shouldRun());

    // An enemy standing on it: the vector is zero, it stays.
    foe->setPosition(owner->getPosition());
    const Position before = owner->getPosition();
    // Called without asking shouldRun, because only the handling of a zero direction matters here.
    teleport.activate();
    EXPECT_NEAR(owner->getPosition().x, before.x, 20.0f);
    EXPECT_NEAR(owner->getPosition().y, before.y, 20.0f);
}

namespace raid {
// The count stub reads these two when it is called, so a case must set them before it calls
// shouldRun.
int alive = 0;
int dead = 0;
bool yes(const Covenant&)
{
    return true;
}
bool isRaider(const Covenant&, const Entity&)
{
    return true;
}
void count(const Covenant&, int& a, int& d)
{
    a = alive;
    d = dead;
}
// Not constant, because the follower test moves the site for its own run. Both home slots of the
// queries answer with it.
Position homeAt(1, Vector2(2000.0f, 100.0f));
bool home(const Covenant&, Position& out)
{
    out = homeAt;
    return true;
}
} // namespace raid

TEST_F(BehaviorStrokesTest, RaidersGoOnlyWhileTheDeadDoNotOutnumberTheLiving)
{
    auto* own = new Covenant;
    auto* target = new Covenant;
    game().getCovenants().addCovenant(own);
    game().getCovenants().addCovenant(target);
    own->raidTargetIndex = target->covenantIndex;
    owner->setCovenantIndex(own->covenantIndex);
    // SetUp listed an enemy for the owner. It is cleared so that the raider counts are what the
    // cases vary.
    owner->clearEnemies();
    ScopedValue<RaidQueries> queries(
        gRaidQueries, RaidQueries{raid::yes, raid::isRaider, raid::yes, raid::count, raid::home, raid::home});
    BehaviorTeleportRaid teleport;
    teleport.setOwner(owner);
    teleport.settings.maxRange = 500.0f;
    struct Case {
        int alive, dead;
        bool goes;
    };
    // The limit is strict: 4 dead against 3 alive refuses, while an even 4 against 4 still goes.
    for (const Case& c : {Case{3, 4, false}, Case{4, 4, true}}) {
        SCOPED_TRACE(testing::Message() << c.alive << " alive, " << c.dead << " dead");
        raid::alive = c.alive;
        raid::dead = c.dead;
        EXPECT_EQ(teleport.shouldRun(), c.goes);
    }
}

TEST_F(BehaviorStrokesTest, AFollowerAtTheRaidSiteWaitsForItsLeaderThere)
{
    auto* own = new Covenant;
    auto* target = new Covenant;
    game().getCovenants().addCovenant(own);
    game().getCovenants().addCovenant(target);
    own->raidTargetIndex = target->covenantIndex;
    // The site lies at x 300 on level 0, so owner and leader are placed on level 0 too, unlike in
    // the other tests.
    ScopedValue<Position> site(raid::homeAt, Position(0, Vector2(300.0f, 100.0f)));
    ScopedValue<RaidQueries> queries(
        gRaidQueries, RaidQueries{raid::yes, raid::isRaider, raid::yes, raid::count, raid::home, raid::home});
    owner->setPosition(Position(0, Vector2(100.0f, 100.0f)));
    owner->setCovenantIndex(own->covenantIndex);
    Player* leader = world.addPlayer(Position(0, Vector2(3000.0f, 100.0f)));
    ASSERT_NE(leader, nullptr);
    leader->setCovenantIndex(own->covenantIndex);
    owner->setLeader(leader);
    ASSERT_EQ(owner->getLeader(false), leader);

    ScopedValue<bool> walks(owner->archetype->canMove, true);
    BehaviorTeleportToLeader teleport;
    teleport.setOwner(owner);
    teleport.settings.maxRange = 100.0f;
    EXPECT_FALSE(teleport.shouldRun()) << "the leader is away from the raid site";
    // The leader is now 300 units from the site instead of 2700. It is still 500 from the owner,
    // beyond the range of 100, so there is a reason to teleport.
    leader->setPosition(Position(0, Vector2(600.0f, 100.0f)));
    EXPECT_TRUE(teleport.shouldRun());
}

TEST_F(BehaviorStrokesTest, APendingSkillUseHoldsOnAndTheSkillWaitKeepsItFromStarting)
{
    auto* caster = new SkillfulActor;
    caster->setMonsterType(type("TestMonsterEmpty"), 1, false);
    caster->setPosition(at(100.0f, 300.0f));
    ASSERT_NE(game().getEntityTable().addEntity(caster), -1);
    // The added skill becomes the one getChosenSkill returns.
    caster->best = caster->addSkill(skills[0].get(), 1);
    ASSERT_NE(caster->best, nullptr);
    MonsterArchetype& archetype = *caster->archetype;
    ScopedValue<bool> wait(archetype.hasSkillWait, true);
    // Low and full health, minimum and maximum, all get 3.0, so the wait is exactly 3 whatever the
    // caster's health or the random draw.
    ScopedValue<float> lowA(archetype.minSkillWaitLowHealth, 3.0f);
    ScopedValue<float> lowB(archetype.maxSkillWaitLowHealth, 3.0f);
    ScopedValue<float> fullA(archetype.minSkillWaitFullHealth, 3.0f);
    ScopedValue<float> fullB(archetype.maxSkillWaitFullHealth, 3.0f);

    BehaviorUseSkill use;
    use.setOwner(caster);
    ASSERT_TRUE(use.shouldRun());
    use.activate();
    EXPECT_EQ(caster->uses, 1);

    Event* type = gEventSystem->findEvent("UseSkill");
    if (!type)
        type = gEventSystem->registerEvent("UseSkill");
    // The delay of 10 keeps the event pending, and no time passes before the checks. It is
    // therefore the finished event, not the delay running out, that releases the behaviour.
    caster->queueEvent(gEventSystem->createEvent(type), 10.0f);
    EXPECT_TRUE(use.mustContinue());
    use.processSimpleEvent(SimpleEventSkillFinished, nullptr);
    EXPECT_FALSE(use.mustContinue());
    use.end();

    // 2.9 of the 3.0 has passed, so the wait still blocks. The next 0.2 brings it to 3.1 and the
    // skill may start again.
    use.updateTimers(2.9f);
    EXPECT_FALSE(use.shouldRun());
    use.updateTimers(0.2f);
    EXPECT_TRUE(use.shouldRun());
}

} // namespace
