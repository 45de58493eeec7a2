// Projectiles in the world's fixed 50 ms steps: firing, homing shots that
// lose their target, lobs, rings (cones, ticks, falloff, walls), beam
// chains, death projectiles, the stack limit, straight shots past a kill,
// life in view, the snapshot part, beam relevance and child generations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "core/PackedData.h"
#include "core/PackedDataObject.h"
#include "server/combat/CombatSystem.h"
#include "server/entities/Projectile.h"

#include "OpenFloor.h"
#include "ScriptedEntityWorld.h"

namespace {

// Definitions with round numbers for the 50 ms step: a Speed of 40 moves 2 units a step, 50 moves
// 2.5, and a Life of 1 lasts 20 steps. Entries with a Base take over its keys and change one or
// two, so editing TestPulse, TestFan2, TestPiercing, TestBeam or TestHoming changes the tests of
// their variants as well.
const char* const projectileEntries = R"(
TestHoming
{
    Type                    Projectile
    ProjectileType          Normal
    Speed                   40
    Explosion               Blast/blast.mdl
}

TestLob
{
    Type                    Projectile
    ProjectileType          Lob
    Speed                   50
    LobSpeed                20
    Explosion               Blast/blast.mdl
}

TestStraightLob
{
    Type                    Projectile
    ProjectileType          StraightLob
    Speed                   40
    RandomForwardMinDistance 10
    RandomForwardMaxDistance 20
}

TestCone
{
    Type                    Projectile
    ProjectileType          Ring
    StartDistance           100
    ConeDegrees             90
    Life                    1
}

TestPulse
{
    Type                    Projectile
    ProjectileType          Ring
    StartDistance           50
    ConstantDamage          1
    DamageTime              0.5
    Life                    2
}

TestPulsePaused
{
    Base                    TestPulse
    DamagePause             1
}

TestFalloff
{
    Type                    Projectile
    ProjectileType          Ring
    Speed                   100
    Life                    1
    FullDamageRange         50
    MaxRangeDamageMult      0.5
}

TestBlast
{
    Type                    Projectile
    ProjectileType          Ring
    StartDistance           60
    Life                    1
}

TestChain
{
    Type                    Projectile
    ProjectileType          Beam
    MaxChains               3
    ChainTime               0.2
    ChainDistance           40
    Life                    2
}

TestChild
{
    Type                    Projectile
    ProjectileType          Ring
    Life                    5
}

TestFan2
{
    Type                    Projectile
    ProjectileType          Ring
    Life                    5
    HealthBase              5
    TouchDistance           4
    OnDeathSpawnProj        TestChild
    OnDeathSpawnMinCount    2
    OnDeathSpawnMaxCount    2
}

TestFan3
{
    Base                    TestFan2
    OnDeathSpawnMinCount    3
    OnDeathSpawnMaxCount    3
}

TestFan4
{
    Base                    TestFan2
    OnDeathSpawnMinCount    4
    OnDeathSpawnMaxCount    4
}

TestStack
{
    Type                    Projectile
    ProjectileType          Ring
    Life                    10
    MaxStack                2
}

TestPiercing
{
    Type                    Projectile
    ProjectileType          Straight
    Speed                   40
    Life                    3
    TouchDistance           3
    ContinueIfVictimDestroyed 1
}

TestStopping
{
    Base                    TestPiercing
    ContinueIfVictimDestroyed 0
}

TestShattering
{
    Base                    TestPiercing
    DestroyIfVictimNotDestroyed 1
}

TestLingering
{
    Type                    Projectile
    ProjectileType          Ring
    Life                    0.5
    DontExpireInView        1
}

TestBeam
{
    Type                    Projectile
    ProjectileType          Beam
    Life                    1
}

TestSelfBeam
{
    Base                    TestBeam
    UseSelfAsAttacker       1
}

TestMine
{
    Type                    Projectile
    ProjectileType          Ring
    SteppedOnEffect         Blast/blast.mdl
}

TestSeeker
{
    Base                    TestHoming
    TeleportDestroys        1
}

TestLoop
{
    Type                    Projectile
    ProjectileType          Ring
    Life                    0.1
    ExplodeAtEndOfLife      1
    ExplosionProjectile     TestLoop
    NumExplosionProjectiles 2
}
)";

// Something to shoot at that remembers every amount it was dealt.
class Dummy : public Entity {
  public:
    explicit Dummy(int hitPoints)
    {
        setMaxHealth(hitPoints);
        setHealth(hitPoints);
    }
    void takeDamage(int amount, Entity* attacker, bool damageOverTime, bool reflected, bool critical,
                    bool crushing, bool stunning, bool deepWound, bool reachesStructure,
                    bool bypassShields) override
    {
        // Noted before the base class deals with it, so the list holds the amount asked for,
        // whatever the health left, and the killing hit is in it too.
        hits.push_back(amount);
        Entity::takeDamage(amount, attacker, damageOverTime, reflected, critical, crushing, stunning,
                           deepWound, reachesStructure, bypassShields);
    }
    std::vector<int> hits;
};

// Answers relevance the way the connection does outside the player's box:
// by asking the entity.
class AskingConnection : public RecordingConnection {
  public:
    bool isEntityVisible(Entity& entity, Entity& player) override
    {
        // An entity's relevance check may come back here for another entity, so a circle of beams
        // would recurse without end. The limit of 1000 turns that into a count the test can reject
        // instead of a stack overflow.
        ++asked;
        return asked < 1000 && entity.isRelevantTo(&player);
    }
    int asked = 0;
};

// Degrees from -180 to 180, counted from the positive x axis towards positive y: the vector (0,
// 100) gives 90.
float angleOf(const Vector2& v)
{
    return std::atan2(v.y, v.x) * 180.0f / 3.1415927f;
}

class ProjectileTest : public ScriptedEntityTest {
  protected:
    void SetUp() override
    {
        ScriptedEntityTest::SetUp();
        // The entries have to be in the database before a test fires one of them by name.
        addEntries(projectileEntries);
        ASSERT_TRUE(floor.make()) << "no level with every block usable";
        centre = floor.centre;
        // Effects appear only within 1000 of a player; this one stays out
        // of every ring's reach.
        watcher = world.addPlayer(centre + Vector2(0.0f, 300.0f));
        ASSERT_NE(watcher, nullptr);
    }
    // The hook may hold a lambda that refers to a local variable of a test, so it must not outlive
    // that test.
    void TearDown() override { game().getHooks().dropProjectileItems = nullptr; }

    // The previous position is set as well, so the entity does not seem to have travelled here
    // from somewhere else during its first step. A failure is reported with EXPECT because ASSERT
    // can't be used in a function that returns a value.
    template <class T = Dummy> T* place(T* entity, const Vector2& offset)
    {
        entity->setPosition(centre + offset);
        entity->setPreviousPosition(centre + offset);
        EXPECT_NE(game().getEntityTable().addEntity(entity), -1);
        return entity;
    }
    Dummy* dummy(const Vector2& offset, int hitPoints = 100) { return place(new Dummy(hitPoints), offset); }
    // A plain entity at the centre of the floor. The facing is in degrees, and the radius stays 0
    // unless a test wants a wider ring search.
    Entity* shooter(float facing = 0.0f, float radius = 0.0f)
    {
        auto* entity = place(new Entity, Vector2());
        entity->setDirection(facing, false);
        entity->setRadius(radius);
        return entity;
    }
    // Minimum and maximum damage are the same, so there is no roll and tests can expect exact
    // amounts. The result is null when the name does not lead to a Projectile entry.
    Projectile* fire(const char* name, Entity* attacker, Entity* target, const Position& aim, int damage = 20)
    {
        return attacker->fireProjectile(name, Damage(damage, damage, DamageTypePhysical), false, false,
                                        attacker, target, aim, nullptr, 1, 0.0f, Damage(), nullptr, nullptr,
                                        0.0f, false, false, nullptr, 1.0f);
    }
    std::vector<Projectile*> projectilesOf(const char* entryName)
    {
        std::vector<Projectile*> out;
        // The static_cast holds because the entries asked for here are of Type Projectile; a name
        // of another Type would make it invalid.
        for (Entity* entity : entitiesOf(entryName))
            out.push_back(static_cast<Projectile*>(entity));
        return out;
    }
    // Explosions are found by their model, as they are separate entities from the shot. The
    // definitions say Blast/blast.mdl, while the entity carries the path with Models/ in front.
    std::vector<Entity*> blasts()
    {
        std::vector<Entity*> out;
        for (const GameEntityData& slot : game().getEntityTable().getSlots())
            if (slot.entity && slot.entity->getModelName().compareNoCase("Models/Blast/blast.mdl") == 0)
                out.push_back(slot.entity);
        return out;
    }

    OpenFloor floor;
    Position centre;
    // Explosion effects need a player within 1000, so tests that count blasts depend on this one
    // being there.
    Player* watcher = nullptr;
};

// ---- Firing and homing ----

TEST_F(ProjectileTest, FiringNeedsAnAttackerAndAProjectileEntry)
{
    Entity* attacker = shooter();
    const Position aim = centre + Vector2(50.0f, 0.0f);
    // The call is made on a valid entity, but the attacker argument is null, and that alone is
    // enough to refuse the shot.
    EXPECT_EQ(attacker->fireProjectile("TestLob", Damage(), false, false, nullptr, nullptr, aim, nullptr, 1,
                                       0.0f, Damage(), nullptr, nullptr, 0.0f, false, false, nullptr, 1.0f),
              nullptr);
    EXPECT_EQ(fire("NoSuchProjectile", attacker, nullptr, aim), nullptr);
    // The name exists in the database, so this is refused for its Type and not for being unknown.
    EXPECT_EQ(fire("ObjectCrate", attacker, nullptr, aim), nullptr) << "an Object entry";
    Projectile* lob = fire("TestLob", attacker, nullptr, aim);
    ASSERT_NE(lob, nullptr);
    // The shot is already in the entity table under its own number when fireProjectile returns.
    EXPECT_EQ(game().getEntityTable().getEntity(lob->getEntityNumber()), lob);
    EXPECT_EQ(lob->getAttacker(), attacker);
}

TEST_F(ProjectileTest, HomingShotWhoseTargetIsDeletedVanishesWithoutExploding)
{
    Entity* attacker = shooter();
    Dummy* target = dummy(Vector2(80.0f, 0.0f));
    // A SafePtr turns null once its entity is deleted, which is how these tests see a shot
    // disappear; a raw pointer would be left dangling.
    SafePtr<Entity> shot = fire("TestHoming", attacker, target, target->getPosition());
    ASSERT_NE(shot.get(), nullptr);
    runFor(0.5f);
    ASSERT_NE(shot.get(), nullptr);
    // Half a second at a Speed of 40 is 20 units. The check asks for 15 to leave some slack, and
    // the target at 80 is still far off.
    EXPECT_GT(shot->getPosition().x, centre.x + 15.0f) << "it flies";

    game().getEntityTable().removeEntity(target, true);
    // The target vanishes in mid flight. Two steps are enough for the shot to notice, and it must
    // go without leaving a blast.
    runFor(0.1f);
    EXPECT_EQ(shot.get(), nullptr);
    EXPECT_TRUE(blasts().empty());
}

TEST_F(ProjectileTest, LobRisesForHalfTheWayAndExplodesWhereItLands)
{
    Entity* attacker = shooter();
    const Position aim = centre + Vector2(100.0f, 0.0f);
    SafePtr<Projectile> lob = fire("TestLob", attacker, nullptr, aim);
    ASSERT_NE(lob.get(), nullptr);
    float peak = 0.0f, peakAt = 0.0f, lastHeight = 0.0f;
    // The flight of 100 units at a Speed of 50 takes 2 seconds, or 40 steps; the limit of 60 ends
    // the loop should the lob never land.
    for (int step = 0; step < 60 && lob.get(); ++step) {
        world.tick();
        // Stops before reading a lob that is gone or going, so lastHeight keeps the value of its
        // last step in flight.
        if (!lob.get() || lob->isBeingRemoved())
            break;
        lastHeight = lob->getHeight();
        if (lastHeight > peak) {
            peak = lastHeight;
            peakAt = lob->getPosition().x - centre.x;
        }
    }
    // A step covers 2.5 units forward and, at a LobSpeed of 20, 1 unit up, so both tolerances
    // allow for one step. Half of the 2 second flight at 20 a second gives the peak of 20.
    EXPECT_NEAR(peakAt, 50.0f, 2.5f) << "the top of the arc is half way";
    EXPECT_NEAR(peak, 20.0f, 1.01f);
    EXPECT_NEAR(lastHeight, 0.0f, 1.01f) << "down again where it lands";
    // One more step, since a lob marked for removal is still in the table when the loop breaks
    // off.
    world.tick();
    EXPECT_EQ(lob.get(), nullptr);
    ASSERT_EQ(blasts().size(), 1u);
    EXPECT_LE(blasts()[0]->getPosition().getDistanceTo(aim), 2.5f);
}

TEST_F(ProjectileTest, StraightLobLandsAheadWithinItsRangeAndHasNoTarget)
{
    Entity* attacker = shooter(0.0f);
    Dummy* aside = dummy(Vector2(0.0f, 50.0f));
    for (int shot = 0; shot < 6; ++shot) {
        // A target standing to the side is passed on purpose: this kind must ignore it and pick a
        // random point 10 to 20 ahead. Six shots try several draws from that range.
        SafePtr<Projectile> lob = fire("TestStraightLob", attacker, aside, aside->getPosition());
        ASSERT_NE(lob.get(), nullptr);
        EXPECT_EQ(lob->getTarget(), nullptr);
        const Position landing = lob->getTargetPosition();
        const Vector2 ahead = landing - centre;
        EXPECT_GE(ahead.x, 10.0f - 1e-3f);
        EXPECT_LE(ahead.x, 20.0f + 1e-3f);
        EXPECT_NEAR(ahead.y, 0.0f, 1e-3f) << "along the attacker's facing";
        Position last = lob->getPosition();
        while (lob.get() && !lob->isBeingRemoved()) {
            // Saved before the step, because the lob may be deleted during it. The last saved
            // position can therefore be one step of 2 units short of the landing point.
            last = lob->getPosition();
            world.tick();
        }
        EXPECT_LE(last.getDistanceTo(landing), 2.0f) << "it lands there";
        runFor(0.1f);
    }
    EXPECT_TRUE(aside->hits.empty());
}

// ---- Rings ----

TEST_F(ProjectileTest, ConeRingHitsOnlyWithinHalfItsAngleOfTheFacing)
{
    Entity* attacker = shooter(0.0f);
    struct Case {
        float angle;
        bool hit;
    };
    // ConeDegrees of 90 leaves 45 to either side of the facing: -40 is inside and 50 is outside.
    // The dummies stand 50 away and the ring starts at 100, so one step reaches them and only the
    // angle decides.
    const Case cases[] = {{0.0f, true},   {30.0f, true},   {-40.0f, true},
                          {50.0f, false}, {-90.0f, false}, {180.0f, false}};
    std::vector<Dummy*> victims;
    for (const Case& c : cases) {
        Vector2 offset;
        offset.setFromAngle(c.angle);
        victims.push_back(dummy(offset * 50.0f));
    }
    ASSERT_NE(fire("TestCone", attacker, nullptr, centre), nullptr);
    world.tick();
    for (size_t i = 0; i < victims.size(); ++i)
        EXPECT_EQ(victims[i]->hits.size(), cases[i].hit ? 1u : 0u) << "at " << cases[i].angle << " degrees";
}

TEST_F(ProjectileTest, ConstantDamageRingHitsOnItsTicks)
{
    struct Case {
        const char* name;
        std::vector<int> ticks;
    };
    // The damage of 20 is spread over the ring's 2 seconds: 10 a tick.
    const Case cases[] = {{"TestPulse", {1, 11, 21, 31}}, {"TestPulsePaused", {11, 21, 31}}};
    // DamageTime of 0.5 is 10 steps, hence the distance between the ticks. DamagePause leaves out
    // the tick at the start, so the first hit comes at step 11.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* attacker = shooter();
        // 1000 hit points keep the victim alive through the whole series of hits.
        Dummy* victim = dummy(Vector2(30.0f, 0.0f), 1000);
        ASSERT_NE(fire(c.name, attacker, nullptr, centre), nullptr);
        std::vector<int> ticks;
        // 44 steps are 2.2 seconds, a little past the ring's Life of 2, so the check that it is
        // gone can follow at once.
        for (int tick = 1; tick <= 44; ++tick) {
            const size_t before = victim->hits.size();
            world.tick();
            if (victim->hits.size() > before)
                ticks.push_back(tick);
        }
        EXPECT_EQ(ticks, c.ticks);
        for (int amount : victim->hits)
            EXPECT_EQ(amount, 10);
        EXPECT_TRUE(projectilesOf(c.name).empty()) << "gone with its life";
        // The next case puts its attacker and victim on the same spots, so these have to go first.
        game().getEntityTable().removeEntity(attacker, true);
        game().getEntityTable().removeEntity(victim, true);
    }
}

TEST_F(ProjectileTest, GrowingRingDealsFullDamageToItsFullRangeThenLess)
{
    // The attacker's radius widens the search, so the ring reaches the
    // farthest victim before its one second is over.
    Entity* attacker = shooter(0.0f, 20.0f);
    // Distance to expected damage. Speed 100 for a Life of 1 gives a range of 100, and damage
    // falls from full at 50 to half at 100: at 75 it is midway, so 20 times 0.75 makes 15.
    const std::map<float, int> expected = {{30.0f, 20}, {50.0f, 20}, {75.0f, 15}, {100.0f, 10}};
    std::map<float, Dummy*> victims;
    float angle = 0.0f;
    for (const auto& entry : expected) {
        Vector2 offset;
        offset.setFromAngle(angle);
        // Turning by 80 degrees puts the four dummies at 0, 80, 160 and 240, so none stands in
        // front of another.
        angle += 80.0f;
        victims[entry.first] = dummy(offset * entry.first);
    }
    ASSERT_NE(fire("TestFalloff", attacker, nullptr, centre), nullptr);
    runFor(1.1f);
    for (const auto& entry : expected) {
        SCOPED_TRACE(entry.first);
        // One hit exactly: a ring that grows over a victim for several steps must not count it
        // again.
        ASSERT_EQ(victims[entry.first]->hits.size(), 1u);
        EXPECT_EQ(victims[entry.first]->hits[0], entry.second);
    }
}

TEST_F(ProjectileTest, RingNeverHitsBehindAWallAndAPulseOnlyOnceItIsOpen)
{
    const int column = static_cast<int>(centre.x) + 20;
    const int row = static_cast<int>(centre.y);
    // A wall 20 units along x and 11 rows high hides the dummy at 40 on that axis. The other one
    // is just as far away along y with nothing between, so the wall is the difference.
    floor.setWall(column, row - 5, row + 5, true);
    Entity* attacker = shooter();
    Dummy* behind = dummy(Vector2(40.0f, 0.0f));
    Dummy* open = dummy(Vector2(0.0f, 40.0f));
    ASSERT_NE(fire("TestBlast", attacker, nullptr, centre), nullptr);
    runFor(1.1f);
    EXPECT_TRUE(behind->hits.empty());
    EXPECT_EQ(open->hits.size(), 1u);

    ASSERT_NE(fire("TestPulse", attacker, nullptr, centre), nullptr);
    // This step is the pulse's first damage tick, and the wall is still up. The ring may reach the
    // victim later, so a blocked tick must not count as a hit.
    world.tick();
    EXPECT_TRUE(behind->hits.empty());
    floor.setWall(column, row - 5, row + 5, false);
    // Nine steps bring the pulse to step 10, just short of its second tick at step 11. The two
    // steps after that pass it.
    runFor(0.45f);
    EXPECT_TRUE(behind->hits.empty()) << "the next tick has not come";
    runFor(0.1f);
    EXPECT_EQ(behind->hits.size(), 1u);
}

// ---- Beams ----

TEST_F(ProjectileTest, ThreeBeamChainJumpsTwiceNeverToAVictimHitBefore)
{
    Entity* attacker = shooter();
    // Neighbours are 30 apart, within the ChainDistance of 40, while the first and third are about
    // 42 apart, so the chain has to pass through the second. The fourth is in reach of the third
    // and is spared by MaxChains alone, which counts the fired beam as well.
    Dummy* first = dummy(Vector2(30.0f, 0.0f));
    Dummy* second = dummy(Vector2(60.0f, 0.0f));
    Dummy* third = dummy(Vector2(60.0f, 30.0f));
    Dummy* fourth = dummy(Vector2(60.0f, 60.0f));
    ASSERT_NE(fire("TestChain", attacker, first, first->getPosition(), 10), nullptr);
    // The fired beam stands for step 0. A growing count reveals the later ones, which works
    // because a beam's Life of 2 seconds outlasts the 30 steps watched and none expires in
    // between.
    std::vector<int> appeared = {0};
    for (int tick = 1; tick <= 30; ++tick) {
        const size_t before = projectilesOf("TestChain").size();
        world.tick();
        if (projectilesOf("TestChain").size() > before)
            appeared.push_back(tick);
    }
    ASSERT_EQ(appeared.size(), 3u);
    for (size_t i = 1; i < appeared.size(); ++i) {
        // ChainTime of 0.2 is 4 steps, with one step of slack either way.
        const int gap = appeared[i] - appeared[i - 1];
        EXPECT_GE(gap, 3) << "0.2 seconds after the beam before";
        EXPECT_LE(gap, 5);
    }
    for (Dummy* victim : {first, second, third})
        EXPECT_EQ(victim->hits, std::vector<int>{10});
    EXPECT_TRUE(fourth->hits.empty());
}

TEST_F(ProjectileTest, BeamRelevanceStopsAtAnEntityAlreadyAsked)
{
    AskingConnection asking;
    game().setConnection(&asking);
    Entity* attacker = shooter();
    Dummy* farAway = dummy(Vector2(100.0f, 0.0f));
    Projectile* self = fire("TestSelfBeam", attacker, farAway, farAway->getPosition());
    ASSERT_NE(self, nullptr);
    // UseSelfAsAttacker makes the beam its own attacker, the shortest circle a relevance check can
    // run into.
    ASSERT_EQ(self->getAttacker(), self);
    EXPECT_FALSE(self->isRelevantTo(watcher));

    Projectile* a = fire("TestBeam", attacker, farAway, farAway->getPosition());
    Projectile* b = fire("TestBeam", attacker, farAway, farAway->getPosition());
    // Two beams that name each other as attacker form a circle of two. The question must end there
    // with no, after few calls to the connection.
    a->setAttacker(b);
    b->setAttacker(a);
    EXPECT_FALSE(a->isRelevantTo(watcher));
    EXPECT_LT(asking.asked, 100);

    // A target the player cares about makes the beam relevant.
    farAway->setQuestObject(true);
    EXPECT_TRUE(a->isRelevantTo(watcher));
    // The connection goes back to the world's own, as asking is a local that ends with this test.
    game().setConnection(&world.connection);
}

// ---- Destruction and children ----

TEST_F(ProjectileTest, DeathProjectilesFanOutByTheirCount)
{
    struct Case {
        const char* name;
        std::vector<float> angles;
    };
    // Angles are measured from the parent's aim. Two children take -30 and 0, three spread 45 to
    // either side, and four all go straight ahead.
    const Case cases[] = {{"TestFan2", {-30.0f, 0.0f}},
                          {"TestFan3", {-45.0f, 0.0f, 45.0f}},
                          {"TestFan4", {0.0f, 0.0f, 0.0f, 0.0f}}};
    Entity* attacker = shooter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Children live for 5 seconds, so those of the case before would still be counted.
        for (Projectile* earlier : projectilesOf("TestChild"))
            game().getEntityTable().removeEntity(earlier, true);
        Projectile* parent = fire(c.name, attacker, nullptr, centre + Vector2(0.0f, 100.0f));
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(parent->getMaxHealth(), 5);
        // 50 damage against the 5 hit points from HealthBase destroys the parent at once, and the
        // children are there without another step.
        gCombatSystem->applyDamage(attacker, parent, 50, DamageTypePhysical, false, false, false);
        ASSERT_TRUE(parent->isBeingRemoved());
        std::vector<float> angles;
        for (Projectile* child : projectilesOf("TestChild")) {
            // The parent aimed at (0, 100), which is 90 degrees, so taking 90 off leaves the fan's
            // own angle. The length shows that a child keeps the parent's aiming distance.
            const Vector2 aim = child->getTargetPosition() - centre;
            angles.push_back(angleOf(aim) - 90.0f);
            EXPECT_NEAR(aim.length(), 100.0f, 1e-2f);
            const Vector2 start = child->getPosition() - centre;
            EXPECT_NEAR(start.length(), 4.0f, 1e-3f) << "TouchDistance ahead";
            EXPECT_EQ(child->getGeneration(), 1);
        }
        // The table's order need not be the order of the fan, so the angles are sorted to match
        // the expected lists. The sizes are compared before indexing.
        std::sort(angles.begin(), angles.end());
        ASSERT_EQ(angles.size(), c.angles.size());
        for (size_t i = 0; i < angles.size(); ++i)
            EXPECT_NEAR(angles[i], c.angles[i], 1e-2f);
        runFor(0.1f);
    }
}

TEST_F(ProjectileTest, MaxStackRemovesTheThirdOfOneDefinitionNearby)
{
    Entity* attacker = shooter();
    std::vector<SafePtr<Entity>> shots;
    for (int i = 0; i < 3; ++i) {
        // All three lie at the same spot, and their Life of 10 seconds rules out expiry. With a
        // MaxStack of 2 the newest has to go and the two older ones stay.
        shots.push_back(SafePtr<Entity>(fire("TestStack", attacker, nullptr, centre)));
        ASSERT_NE(shots.back().get(), nullptr);
        world.tick();
    }
    world.tick();
    EXPECT_NE(shots[0].get(), nullptr);
    EXPECT_NE(shots[1].get(), nullptr);
    EXPECT_EQ(shots[2].get(), nullptr);
}

TEST_F(ProjectileTest, StraightShotGoesOnPastAKillOnlyWhenItSaysSo)
{
    struct Case {
        const char* name;
        bool reachesSecond;
        bool destroyed;
    };
    const Case cases[] = {
        {"TestPiercing", true, false}, {"TestStopping", false, false}, {"TestShattering", true, true}};
    int destructions = 0;
    // Counts how often a shot is destroyed rather than merely ending, which the entity table alone
    // does not show.
    game().getHooks().dropProjectileItems = [&](Entity&, float) { ++destructions; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        destructions = 0;
        Entity* attacker = shooter(0.0f);
        Dummy* weak = dummy(Vector2(10.0f, 0.0f), 10);
        Dummy* strong = dummy(Vector2(20.0f, 0.0f), 1000);
        for (Dummy* victim : {weak, strong})
            victim->setSolid(false);
        // 50 damage kills the dummy with 10 hit points and not the one with 1000. One second
        // carries the shot up to 40 units, past both at 10 and 20, and its Life is 3, so a missing
        // shot was ended by a victim.
        SafePtr<Entity> shot = fire(c.name, attacker, nullptr, centre + Vector2(100.0f, 0.0f), 50);
        runFor(1.0f);
        EXPECT_TRUE(weak->isDead());
        EXPECT_EQ(strong->hits.size(), c.reachesSecond ? 1u : 0u);
        EXPECT_EQ(shot.get(), nullptr) << "no shot stays after a victim that survived or stopped it";
        EXPECT_EQ(destructions, c.destroyed ? 1 : 0);
        // The cast gives the braced list one element type, as it can't be deduced from a mix of
        // Entity and Dummy pointers.
        for (Entity* entity : {attacker, static_cast<Entity*>(weak), static_cast<Entity*>(strong)})
            game().getEntityTable().removeEntity(entity, true);
    }
}

TEST_F(ProjectileTest, DontExpireInViewLivesOnWhileAPlayerIsNear)
{
    Entity* attacker = shooter();
    watcher->setPosition(centre + Vector2(10.0f, 0.0f));
    SafePtr<Entity> ring = fire("TestLingering", attacker, nullptr, centre);
    // Six times the ring's Life of 0.5, so the player at 10 units is what keeps it. Once that
    // player is back at 300, the ring may expire.
    runFor(3.0f);
    EXPECT_NE(ring.get(), nullptr) << "a player is within the on-screen distance";
    watcher->setPosition(centre + Vector2(0.0f, 300.0f));
    runFor(1.2f);
    EXPECT_EQ(ring.get(), nullptr);
}

TEST_F(ProjectileTest, DefinitionLeadingBackToItselfStopsAfterAFewGenerations)
{
    Entity* attacker = shooter();
    ASSERT_NE(fire("TestLoop", attacker, nullptr, centre), nullptr);
    // Each generation is made at once, two for every one before it.
    std::vector<int> most(Projectile::maxGeneration + 2, 0);
    for (int tick = 0; tick < 40; ++tick) {
        world.tick();
        std::vector<int> alive(most.size(), 0);
        for (Projectile* p : projectilesOf("TestLoop"))
            ++alive[std::min(p->getGeneration(), static_cast<int>(most.size()) - 1)];
        for (size_t g = 0; g < most.size(); ++g)
            most[g] = std::max(most[g], alive[g]);
    }
    for (int g = 1; g <= Projectile::maxGeneration; ++g)
        EXPECT_EQ(most[g], 1 << g) << "generation " << g;
    EXPECT_EQ(most.back(), 0) << "none deeper";
    EXPECT_TRUE(projectilesOf("TestLoop").empty());
    EXPECT_EQ(world.log().countContaining("TestLoop"), 1) << "reported once";
}

// ---- What skills, players and teleports do to projectiles ----

TEST_F(ProjectileTest, SlowdownNeverSpeedsAShotBackUpUnlessForced)
{
    struct Case {
        float factor;
        bool force;
        float result;
    };
    // The cases build on each other, as one shot goes through them in order: 0.8 leaves the 0.5
    // from before in place, 0.3 is slower and is taken, and 2.0 gets through because it is forced.
    const Case cases[] = {{0.5f, false, 0.5f}, {0.8f, false, 0.5f}, {0.3f, false, 0.3f}, {2.0f, true, 2.0f}};
    Projectile* shot = fire("TestHoming", shooter(), dummy(Vector2(80.0f, 0.0f)), centre);
    ASSERT_NE(shot, nullptr);
    for (const Case& c : cases) {
        shot->setSpeedMultiplier(c.factor, c.force);
        EXPECT_FLOAT_EQ(shot->getSpeedMultiplier(), c.result) << c.factor << (c.force ? " forced" : "");
    }
}

TEST_F(ProjectileTest, HackedMissileTurnsOnItsShooter)
{
    Entity* attacker = shooter();
    Dummy* target = dummy(Vector2(80.0f, 0.0f));
    Projectile* shot = fire("TestHoming", attacker, target, target->getPosition());
    shot->hack();
    // Attacker and target change places, so the missile flies back at whoever fired it. The single
    // attachment is the effect that marks it as hacked.
    EXPECT_EQ(shot->getAttacker(), target);
    EXPECT_EQ(shot->getTarget(), attacker);
    ASSERT_EQ(shot->getAttachments().size(), 1u);
    EXPECT_EQ(shot->getAttachments()[0]->getModelName(), "Models/Effects/hackedMissile.mdl");
}

TEST_F(ProjectileTest, SteppedOnMineShowsItsEffectAndGoesOnce)
{
    Projectile* mine = fire("TestMine", shooter(), nullptr, centre);
    ASSERT_NE(mine, nullptr);
    mine->steppedOn(watcher);
    EXPECT_TRUE(mine->isBeingRemoved());
    EXPECT_EQ(blasts().size(), 1u);
    // No step runs between the two calls, so the mine still exists and is only marked for removal;
    // the second call must find that mark and add no effect.
    mine->steppedOn(watcher);
    EXPECT_EQ(blasts().size(), 1u) << "already going";
}

TEST_F(ProjectileTest, TeleportRemovesOnlyTheShotsThatGoWithIt)
{
    Entity* attacker = shooter();
    Dummy* jumper = dummy(Vector2(80.0f, 0.0f));
    // Three shots that differ in one point each: the first has TeleportDestroys and aims at the
    // jumper, the second lacks that key, and the third has it but aims at someone else. The
    // matching one is gone without waiting for a step.
    SafePtr<Entity> seeker = fire("TestSeeker", attacker, jumper, jumper->getPosition());
    SafePtr<Entity> homing = fire("TestHoming", attacker, jumper, jumper->getPosition());
    SafePtr<Entity> elsewhere = fire("TestSeeker", attacker, dummy(Vector2(0.0f, 80.0f)), centre);
    Projectile::removeAimedAtTeleporter(*jumper);
    EXPECT_EQ(seeker.get(), nullptr);
    EXPECT_NE(homing.get(), nullptr);
    EXPECT_NE(elsewhere.get(), nullptr);
}

// ---- What the clients see ----

TEST_F(ProjectileTest, SnapshotPartRoundTripsAgainstItsBaseline)
{
    Entity* attacker = shooter();
    Dummy* target = dummy(Vector2(40.0f, 0.0f));
    Projectile* beam = fire("TestBeam", attacker, target, target->getPosition());
    Projectile* lob = fire("TestLob", attacker, nullptr, centre + Vector2(0.0f, 60.0f));
    ASSERT_NE(beam, nullptr);
    ASSERT_NE(lob, nullptr);
    // One step lifts the lob off the ground, so that its height in the snapshot is above zero.
    world.tick();

    // Each side keeps the object of the last part as its next baseline.
    PackedDataObject* writerBase = nullptr;
    PackedDataObject* readerBase = nullptr;
    // Hands the old baseline back to the pool and takes the new object out of the stream, so it
    // outlives the stream that made it. On the first call the old baseline is null.
    auto keep = [](PackedDataObject*& base, PackedData& data) {
        PackedDataObject::releaseToPool(base);
        base = data.takeObject();
    };
    // Writes a part against the writer's baseline and reads it back against the reader's. Both
    // baselines must move on together after each part, or fields left out as unchanged would be
    // filled in from the wrong object.
    auto send = [&](Projectile& projectile) {
        PackedData stream;
        stream.bitMode = true;
        stream.beginDeltaWrite(writerBase, false);
        projectile.writeUpdateData(stream, watcher);
        stream.endDeltaWrite(true);
        keep(writerBase, stream);
        stream.resetPosition();
        stream.beginDeltaRead(readerBase, false);
        ProjectileUpdate update;
        EXPECT_TRUE(update.read(stream));
        stream.endDeltaRead();
        keep(readerBase, stream);
        return update;
    };
    ProjectileUpdate first = send(*beam);
    EXPECT_TRUE(first.beam);
    EXPECT_EQ(first.startEntity, attacker->getEntityNumber());
    EXPECT_EQ(first.targetEntity, target->getEntityNumber());
    EXPECT_EQ(first.aimPoint.level, target->getPosition().level);
    EXPECT_FLOAT_EQ(first.aimPoint.x, target->getPosition().x);

    // Moving the target changes the beam's aim point but not its start entity, so one field has to
    // arrive anew while the other comes from the baseline.
    target->setPosition(centre + Vector2(45.0f, 5.0f));
    ProjectileUpdate moved = send(*beam);
    EXPECT_FLOAT_EQ(moved.aimPoint.y, target->getPosition().y);
    EXPECT_EQ(moved.startEntity, attacker->getEntityNumber()) << "unchanged, from the baseline";

    // The lob is sent against the beam's baseline, where the entity fields were set. The values of
    // -1 must therefore be carried across and not left at the beam's numbers.
    ProjectileUpdate shell = send(*lob);
    EXPECT_FALSE(shell.beam);
    EXPECT_EQ(shell.startEntity, -1);
    EXPECT_EQ(shell.startTag, -1);
    EXPECT_EQ(shell.targetEntity, -1);
    EXPECT_EQ(shell.targetTag, -1);
    EXPECT_FLOAT_EQ(shell.aimPoint.y, lob->getTargetPosition().y);
    EXPECT_FLOAT_EQ(shell.height, lob->getHeight());
    EXPECT_GT(shell.height, 0.0f);
    PackedDataObject::releaseToPool(writerBase);
    PackedDataObject::releaseToPool(readerBase);

    // A part that ends after its first flag. The read has to report failure and leave the update
    // at its defaults instead of filling in half of it.
    PackedData shortData;
    shortData.writeBool(true);
    shortData.resetPosition();
    ProjectileUpdate refused;
    EXPECT_FALSE(refused.read(shortData));
    EXPECT_EQ(refused.startEntity, -1) << "left as it was";
}

} // namespace
