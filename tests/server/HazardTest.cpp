// Hazards: reading a definition (the response lists matched by index),
// making a prop damageable, the damage responses, what owner death and
// deletion spawn and how the spawned objects are dressed and credited, the
// source strengths, the per-frame drops, spreading chains and restored
// entities, and the shipped hazardous props.
#include <gtest/gtest.h>

#include <regex>

#include "core/EventSystem.h"
#include "server/entities/Hazard.h"

#include "ScriptedEntityWorld.h"

namespace {

// Spawns props whose Hazard key names a definition and drives them through damage, death, deletion
// and time. Responses to damage act at once, drops follow the death or removal of the owner, and
// spreading waits on a queued event. Results are read by listing the world's entities by entry
// name, so cases that share a world remove what they spawned or count it by level. A hook on the
// game turns the TestTrap entry into the recording class below.
const char* const hazardEntries = R"(
TestHazardResponses
{
    Type                    Info
    DamageResponseType      Fire
    DamageResponseDestroy   1
    DamageResponseSpawn     TestSpawnA
    DamageResponseType      Cold
    DamageResponseDestroy   0
    DamageResponseSpawn     TestSpawnB
    FadeTime                0.5
}

TestHazardSource
{
    Type                    Info
    SourceType              Fire
    SourceStrength          2.4
}

TestHazardDropper
{
    Type                    Info
    OnDeathSpawn            TestTrap
    OnDeleteSpawn           TestSpawnB
    SpawnInvisible          1
    TriggerSpawn            1
    SpawnFadeIn             0.5
    SpawnScaleIn            0.5
}

TestHazardSpread
{
    Type                    Info
    SpreadChance            1
    SpreadTime              2
}

TestProp
{
    Type                    Object
    Hazard                  TestHazardResponses
}

TestSourceProp
{
    Type                    Object
    Hazard                  TestHazardSource
}

TestDropperProp
{
    Type                    Object
    Hazard                  TestHazardDropper
}

TestFire
{
    Type                    Object
    Radius                  0.4
    Solid                   1
    SolidType               Liquid
    Hazard                  TestHazardSpread
}

TestSpawnA
{
    Type                    Object
}

TestSpawnB
{
    Type                    Object
}

TestTrap
{
    Type                    Object
}
)";

// A spawned object that can be set off, remembering how.
class TestTrap : public Entity {
  public:
    bool canBeTriggered() const override { return true; }
    void setTriggerName(const String& value) override { triggerName = value; }
    // Keeps the last source and name and counts the calls, so a test can tell one trigger from
    // several.
    void trigger(Entity* source, const String& how) override
    {
        ++triggers;
        triggeredBy = source;
        triggeredHow = how;
    }
    String triggerName;
    int triggers = 0;
    Entity* triggeredBy = nullptr;
    String triggeredHow;
};

class HazardTest : public ScriptedEntityTest {
  protected:
    void SetUp() override
    {
        ScriptedEntityTest::SetUp();
        addEntries(hazardEntries);
        // Returning null leaves the other entries to the ordinary choice of class, so TestSpawnA
        // and the rest still spawn.
        game().getHooks().objectKindOf = [](DatabaseEntry* entry) -> Entity* {
            return entry->getName() == "TestTrap" ? new TestTrap : nullptr;
        };
    }
    void TearDown() override { game().getHooks().objectKindOf = nullptr; }

    // A failed spawn is reported under its entry name but null is still returned, so the caller's
    // next use of it has to allow for that.
    Entity* spawn(const char* entry, const Position& where = Position(1, Vector2(20.0f, 20.0f)))
    {
        Entity* entity = game().getLevelSpawning().spawnObjectByName(entry, where, false);
        EXPECT_NE(entity, nullptr) << entry;
        return entity;
    }
    void kill(Entity* entity, Entity* attacker)
    {
        // Ten more than the current health always exceeds it: a prop with 5 health takes 15.
        entity->takeDamage(entity->getHealth() + 10, attacker, false, false, false, false, false, false, false,
                           false);
        ASSERT_TRUE(entity->isDead());
    }
    // A fire made as the world loader makes a saved one, or as any new one.
    Entity* makeFire(const Position& where, bool restored)
    {
        auto* fire = new Entity;
        // The flag is set before the entry is applied and before the table takes the fire, so both
        // steps already see whether it is restored.
        fire->setRestored(restored);
        fire->setDatabaseEntry(gDatabase->findEntry("TestFire"));
        fire->setPosition(where);
        EXPECT_NE(game().getEntityTable().addEntity(fire), -1);
        return fire;
    }
};

TEST_F(HazardTest, DamageResponsesFollowTheirTypeByIndex)
{
    // Each response is read across the three lists at one index: Fire is first, with destroy 1 and
    // TestSpawnA, and Cold second, with destroy 0 and TestSpawnB. Lightning is in no list and does
    // nothing.
    struct Case {
        DamageType type;
        bool destroyed;
        size_t spawnedA, spawnedB;
    } cases[] = {
        {DamageTypeFire, true, 1, 0},
        {DamageTypeCold, false, 0, 1},
        {DamageTypeLightning, false, 0, 0},
    };
    // The attacker is itself a TestSpawnA, which is why one is taken off the count below and the
    // loops pass over it.
    Entity* attacker = spawn("TestSpawnA", Position(1, Vector2(40.0f, 40.0f)));
    for (const Case& c : cases) {
        SCOPED_TRACE(damageTypeNumToName(c.type));
        Entity* prop = spawn("TestProp");
        prop->onDamageTaken(attacker, 5, c.type);
        EXPECT_EQ(prop->isBeingRemoved(), c.destroyed);
        std::vector<Entity*> spawnedA = entitiesOf("TestSpawnA");
        std::vector<Entity*> spawnedB = entitiesOf("TestSpawnB");
        EXPECT_EQ(spawnedA.size() - 1, c.spawnedA) << "besides the attacker";
        EXPECT_EQ(spawnedB.size(), c.spawnedB);
        for (Entity* object : spawnedA) {
            if (object != attacker) {
                // The attacker has no creator of its own here, so the credit stops at the
                // attacker.
                EXPECT_EQ(object->getCreator(), attacker);
            }
        }
        for (Entity* object : spawnedB)
            EXPECT_EQ(object->getCreator(), attacker);
        if (c.destroyed) {
            // The prop is marked for removal at once but still fully visible; the 0.5 s fade is
            // over after the 0.6 s below.
            EXPECT_NEAR(prop->getAlpha(), 1.0f, 1e-6f);
            runFor(0.6f);
            EXPECT_EQ(entitiesOf("TestProp").size(), 0u) << "faded out over FadeTime";
        }
        // Clears what this case left, so the next one starts with the attacker alone.
        for (Entity* object : entitiesOf("TestSpawnB"))
            game().getEntityTable().removeEntity(object, true);
        for (Entity* object : entitiesOf("TestProp"))
            game().getEntityTable().removeEntity(object, true);
        for (Entity* object : entitiesOf("TestSpawnA"))
            if (object != attacker)
                game().getEntityTable().removeEntity(object, true);
    }
}

TEST_F(HazardTest, OnlyAResponseMakesAPropWithoutHealthDamageable)
{
    // TestProp has a damage response and gets 1 health from it; a hazard that is only a source
    // gives none, and neither does the crate.
    struct Case {
        const char* entry;
        int maxHealth;
    } cases[] = {{"TestProp", 1}, {"TestSourceProp", 0}, {"ObjectCrate", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Entity* prop = spawn(c.entry);
        EXPECT_EQ(prop->getMaxHealth(), c.maxHealth);
        EXPECT_EQ(prop->getHealth(), c.maxHealth);
    }
}

TEST_F(HazardTest, ResponseListsOfDifferentLengthsUseTheMatchedPrefixAndAreReportedOnce)
{
    // The lists hold 2 types, 1 destroy flag and 2 spawns, so only index 0 is complete: Fire, not
    // destroyed, TestSpawnA.
    addEntries(R"(
TestHazardUneven
{
    Type                    Info
    DamageResponseType      Fire
    DamageResponseType      Cold
    DamageResponseDestroy   0
    DamageResponseSpawn     TestSpawnA
    DamageResponseSpawn     TestSpawnB
}

TestUnevenProp
{
    Type                    Object
    Hazard                  TestHazardUneven
}
)");
    // Emptied before the first prop reads the definition, so the count below covers just these two
    // spawns.
    world.log().clear();
    Entity* first = spawn("TestUnevenProp");
    Entity* second = spawn("TestUnevenProp");
    ASSERT_EQ(first->getHazards().size(), 1u);
    EXPECT_EQ(first->getHazards()[0]->getNumResponses(), 1);
    const std::vector<String> warnings = world.log().texts(LogWarningLevel);
    ASSERT_EQ(warnings.size(), 1u) << "one report for both props";
    EXPECT_NE(warnings[0].find("TestHazardUneven"), String::npos);
    EXPECT_NE(warnings[0].find("Database/scripted-test-96.gdb"), String::npos);

    second->onDamageTaken(nullptr, 5, DamageTypeCold);
    EXPECT_TRUE(entitiesOf("TestSpawnB").empty()) << "the second response is incomplete";
    // The prop is still there for a second hit, since the Cold hit found no response.
    second->onDamageTaken(nullptr, 5, DamageTypeFire);
    EXPECT_EQ(entitiesOf("TestSpawnA").size(), 1u);
}

TEST_F(HazardTest, SourceStrengthRoundsToTheNearestAndCountsForItsTypeOnly)
{
    // The strengths round to the nearest whole number: 2.4 gives 2, 2.5 gives 3 and 1.6 gives 2.
    struct Case {
        const char* sourceType;
        float strength;
        int fire, cold, physical;
    } cases[] = {
        {"Fire", 2.4f, 2, 0, 0},
        {"Fire", 2.5f, 3, 0, 0},
        {"Physical", 1.6f, 0, 0, 2},
        {"Plasma", 3.0f, 0, 0, 3}, // an unknown name reads as Physical
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceType << " " << c.strength);
        DatabaseEntry definition(gDatabase, "TestStrength");
        definition.setKey("SourceType", c.sourceType);
        // Written as text, so the strength is parsed like one from a database file.
        definition.setKey("SourceStrength", formatString("%g", c.strength));
        auto* prop = new Entity;
        prop->addHazard("TestHazardResponses"); // no source: the first positive one counts
        // This hazard belongs to the test and is deleted before the prop is asked, so the prop's
        // own strengths come from the two hazards added by name.
        Hazard* hazard = Hazard::create(&definition, prop);
        ASSERT_NE(hazard, nullptr);
        EXPECT_EQ(hazard->getSourceStrength(DamageTypeFire), c.fire);
        EXPECT_EQ(hazard->getSourceStrength(DamageTypeCold), c.cold);
        EXPECT_EQ(hazard->getPhysicalSourceStrength(), c.physical);
        delete hazard;

        prop->addHazard("TestHazardSource");
        // The first hazard has no source and is passed over; the second gives 2.4, rounded to 2,
        // whatever the case.
        EXPECT_EQ(prop->getHazardStrength(DamageTypeFire), 2);
        EXPECT_EQ(prop->getHazardStrength(DamageTypeCold), 0);
        EXPECT_EQ(prop->getHazardPhysicalStrength(), 0);
        EXPECT_TRUE(prop->hasActiveHazard());
        // The prop never entered the entity table, so the test frees it.
        delete prop;
    }
}

TEST_F(HazardTest, DeathAndDeletionSpawnDressedObjectsCreditedToTheOrigin)
{
    Entity* origin = spawn("TestSpawnA", Position(1, Vector2(50.0f, 50.0f)));
    Entity* attacker = spawn("TestSpawnA", Position(1, Vector2(40.0f, 40.0f)));
    // Makes a chain of two, origin then attacker, to tell who is credited from who set off the
    // trap.
    attacker->setCreator(origin);
    Entity* prop = spawn("TestDropperProp");
    // The dropper has no damage response to give it health, so the test supplies some before it
    // can be killed.
    prop->setMaxHealth(5);
    prop->setHealth(5);
    kill(prop, attacker);

    std::vector<Entity*> traps = entitiesOf("TestTrap");
    ASSERT_EQ(traps.size(), 1u);
    // The cast relies on the objectKindOf hook, which makes a TestTrap for this entry.
    auto* trap = static_cast<TestTrap*>(traps[0]);
    EXPECT_EQ(trap->getPosition().getDistanceTo(prop->getPosition()), 0.0f);
    EXPECT_EQ(trap->triggers, 1) << "set off at once";
    // The trigger names the direct attacker, while the creator checked below is the origin behind
    // it.
    EXPECT_EQ(trap->triggeredBy, attacker);
    // The number in the name varies, so only its form is checked: hazard followed by one to three
    // digits.
    EXPECT_TRUE(std::regex_match(trap->triggeredHow.c_str(), std::regex("hazard[0-9]{1,3}")))
        << trap->triggeredHow;
    EXPECT_EQ(trap->triggerName, trap->triggeredHow);
    EXPECT_EQ(trap->getCreator(), origin) << "credited along the chain";
    // Fade and growth both start from 0 and take 0.5 s, so 0.55 s is enough for both to reach 1.
    EXPECT_EQ(trap->getAlpha(), 0.0f);
    EXPECT_EQ(trap->getScale(), 0.0f);
    runFor(0.55f);
    EXPECT_EQ(trap->getAlpha(), 1.0f) << "faded in";
    EXPECT_EQ(trap->getScale(), 1.0f) << "grown to its own size";

    // Deletion spawns a plain object, which ignores TriggerSpawn, with no source.
    prop->fadeRemove(0.0f);
    // A fade of 0 s still needs a tick before the prop is gone and its deletion spawn exists.
    world.tick();
    std::vector<Entity*> leftovers = entitiesOf("TestSpawnB");
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_EQ(leftovers[0]->getCreator(), nullptr);
    EXPECT_TRUE(entitiesOf("TestDropperProp").empty());
}

TEST_F(HazardTest, EveryFrameMayDropAnotherObjectNearTheOwner)
{
    // At a chance of 1 each of the 5 updates drops one object, and at 0 none does, so neither
    // result depends on luck.
    struct Case {
        float chance;
        size_t dropped;
    } cases[] = {{1.0f, 5}, {0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chance);
        DatabaseEntry definition(gDatabase, "TestDropEveryFrame");
        definition.setKey("SpawnOtherChance", formatString("%g", c.chance));
        definition.setKey("SpawnOtherName", "TestSpawnB");
        Entity* owner = spawn("TestSpawnA");
        Hazard* hazard = Hazard::create(&definition, owner);
        // Calls update directly, so there are exactly five frames whatever the tick length.
        for (int frame = 0; frame < 5; ++frame)
            hazard->update();
        std::vector<Entity*> dropped = entitiesOf("TestSpawnB");
        EXPECT_EQ(dropped.size(), c.dropped);
        for (Entity* object : dropped) {
            EXPECT_LT(object->getPosition().getDistanceTo(owner->getPosition()), 0.01f);
            // Removes the dropped objects, as the next case expects to find none.
            game().getEntityTable().removeEntity(object, true);
        }
        delete hazard;
    }
}

TEST_F(HazardTest, ASpreadingFireCopiesItselfEveryTwoSecondsUntilNoSpotRemains)
{
    const Position centre = cutPocket(0, 3);
    makeFire(centre, false);
    // Stops at 1.95 s, just before the SpreadTime of 2 s, and the next step passes it at 2.05 s.
    runFor(1.95f);
    EXPECT_EQ(entitiesOf("TestFire").size(), 1u);
    runFor(0.1f);
    EXPECT_EQ(entitiesOf("TestFire").size(), 2u) << "the first copy, one cell away";

    size_t previous = 2;
    int quietPeriods = 0;
    // The chain counts as ended after three periods in a row without a new fire. SpreadChance is
    // 1, so a quiet period is not bad luck, and the limit of 60 stops a chain that never ends.
    for (int period = 0; period < 60 && quietPeriods < 3; ++period) {
        runFor(2.0f);
        const size_t now = entitiesOf("TestFire").size();
        // If every fire kept spreading, the count could grow by more than one in a period.
        EXPECT_LE(now, previous + 1) << "only the newest copy spreads";
        quietPeriods = now == previous ? quietPeriods + 1 : 0;
        previous = now;
    }
    EXPECT_EQ(quietPeriods, 3) << "the chain ended";
    EXPECT_GT(previous, 3u) << "a chain, not a single copy";
    std::vector<Entity*> fires = entitiesOf("TestFire");
    for (size_t i = 0; i < fires.size(); ++i) {
        // No spread event may still be waiting, or the chain would only have paused.
        EXPECT_FALSE(isQueued(fires[i], "spread"));
        EXPECT_FALSE(gWorld->isPositionBlocked(fires[i]->getPosition())) << "on open floor";
        // Starting at i + 1 compares each pair once and never a fire with itself.
        for (size_t j = i + 1; j < fires.size(); ++j)
            EXPECT_GE(fires[i]->getPosition().getDistanceTo(fires[j]->getPosition()), 0.5f) << "never stacked";
    }
}

TEST_F(HazardTest, RestoredFiresDoNotSpreadButNewOnesDo)
{
    struct Case {
        bool restored;
        size_t fires;
    } cases[] = {{true, 1}, {false, 2}};
    // Each case gets a level of its own, so the fires of the first are not counted in the second.
    int level = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.restored ? "restored" : "new");
        const Position centre = cutPocket(level++, 1);
        Entity* fire = makeFire(centre, c.restored);
        // Whether the fire will spread is settled when it is made: the event is already queued for
        // a new one and absent for a restored one.
        EXPECT_EQ(isQueued(fire, "spread"), !c.restored);
        runFor(2.05f);
        size_t onLevel = 0;
        for (Entity* other : entitiesOf("TestFire"))
            onLevel += other->getPosition().level == centre.level ? 1 : 0;
        EXPECT_EQ(onLevel, c.fires);
    }
}

TEST_F(HazardTest, ShippedHazardPropsReactAsDescribed)
{
    world.addPlayer(Position(1, Vector2(25.0f, 20.0f)));
    struct Case {
        const char* prop;
        bool kill;
        DamageType type;
        const char* leaves;
        size_t left;
    } cases[] = {
        {"ObjectFuelBarrel", true, DamageTypePhysical, "ObjectBurningPatch", 1},
        {"ObjectFuelBarrel", false, DamageTypeFire, "ObjectBurningPatch", 1},
        {"ObjectIceCrystal", false, DamageTypeCold, "ObjectIceShards", 1},
        {"ObjectIceCrystal", false, DamageTypeFire, "ObjectIceShards", 0},
    };
    // Starts the log afresh, so the checks at the end cover every prop in the table of cases.
    world.log().clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prop << (c.kill ? " killed" : " hit"));
        // Empties the world between cases but keeps the player.
        for (const GameEntityData& slot : game().getEntityTable().getSlots())
            if (slot.entity && !dynamic_cast<Player*>(slot.entity))
                game().getEntityTable().removeEntity(slot.entity, true);
        Entity* attacker = spawn("ObjectCrate", Position(1, Vector2(40.0f, 40.0f)));
        Entity* prop = spawn(c.prop);
        ASSERT_GT(prop->getMaxHealth(), 0);
        if (c.kill)
            kill(prop, attacker);
        else
            prop->onDamageTaken(attacker, 1, c.type);
        EXPECT_EQ(entitiesOf(c.leaves).size(), c.left);
        // In these cases a prop is removed exactly when it leaves something behind.
        EXPECT_EQ(prop->isBeingRemoved(), c.left > 0);
        if (c.kill) {
            bool blast = false;
            // The burst is recognised by its model, as its entry name is not needed here.
            for (const GameEntityData& slot : game().getEntityTable().getSlots())
                blast = blast || (slot.entity && slot.entity->getModelName() == "Models/Blast/blast.mdl");
            EXPECT_TRUE(blast) << "the burst is shown";
        }
    }
    EXPECT_EQ(world.log().count(LogErrorLevel), 0);
    EXPECT_EQ(world.log().count(LogWarningLevel), 0);
}

} // namespace
