/*
 * Tests one entity at a time against EntityWorldDouble, which records what the entity asks of its
 * world, instead of running a real game. The fixture builds a fresh engine and a fresh double for
 * each test, so counters and recorded lines start empty. StatEntity supplies the overrides that
 * the damage and use tests watch or set. The snapshot and save tests write an entity into
 * PackedData, read it back and compare. The snapshot test carries a baseline from one send to the
 * next, so its sends depend on their order.
 */
#include <gtest/gtest.h>

#include <map>

#include "assets/Database.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "core/PackedDataObject.h"
#include "server/entities/Entity.h"
#include "server/entities/UseCheck.h"

#include "../support/RulesTestSystems.h"
#include "EntityWorldDouble.h"
#include "../support/TestEngine.h"
#include "../support/TestPaths.h"

namespace {

// A kind that keeps statistics and counts the structure layer.
class StatEntity : public Entity {
  public:
    int getStat(CharacterStat stat) const override
    {
        // Looking up with find keeps a read from adding an entry; a stat that was never set reads
        // as 0.
        auto found = stats.find(stat);
        return found == stats.end() ? 0 : found->second;
    }
    void setStat(CharacterStat stat, int value) override { stats[stat] = value; }
    int handleArmorPlatingDamage(int amount) override
    {
        // The amount goes back unchanged, so the expected health can be worked out from shields
        // and damage alone while the counter shows whether this layer was asked.
        ++platingCalls;
        return amount;
    }
    int handleStructureDamage(int amount) override
    {
        ++structureCalls;
        return amount;
    }
    Entity* getSpecificPlayer() const override { return owner; }

    std::map<CharacterStat, int> stats;
    int platingCalls = 0;
    int structureCalls = 0;
    // Stays null for a target that belongs to nobody; the use check test points it at a player.
    Entity* owner = nullptr;
};

class EntityTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Events | TestSystem::Log, String(VOIDWAKE_SOURCE_DATA)));
    }
    // Declared before world, so it is destroyed after it: the double's destructor still finds the
    // event system and can release the events it kept.
    TestEngine engine;
    EntityWorldDouble world;
};

TEST_F(EntityTest, DamageGoesThroughTheLayersInOrder)
{
    struct Case {
        const char* name;
        int amount, shields;
        bool undying, reachesStructure, bypassShields;
        int shieldsAfter, healthAfter, layer, platingCalls, structureCalls;
    };
    // Each row starts from 100 health. In the first, 10 shields take 10 of the 30 points and the
    // other 20 leave 80 health. With bypass the whole 30 comes off health, the shields keep their
    // 10 and plating is not asked. Plating is asked even when the shields take the whole hit, but
    // not for an amount of 0. The undying row reports a health hit although health stays at 100.
    const Case cases[] = {
        {"shields soak part", 30, 10, false, false, false, 0, 80, HitLayerHealth, 1, 0},
        {"shields soak all", 5, 10, false, false, false, 5, 100, HitLayerShields, 1, 0},
        {"bypass skips shields and plating", 30, 10, false, true, true, 10, 70, HitLayerHealth, 0, 1},
        {"structure without bypass", 30, 0, false, true, false, 0, 70, HitLayerHealth, 1, 1},
        {"undying survives", 500, 0, true, false, false, 0, 100, HitLayerHealth, 1, 0},
        {"below one does nothing", 0, 10, false, false, false, 10, 100, HitLayerNone, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatEntity entity;
        entity.setMaxHealth(100);
        entity.setHealth(100);
        entity.setStat(StatShields, c.shields);
        entity.setFlag(EntityFlagUndying, c.undying);
        // The ninth and tenth arguments are the ones under test; since they are plain bools,
        // swapping them would compile without complaint.
        entity.takeDamage(c.amount, nullptr, false, false, false, false, false, false, c.reachesStructure,
                          c.bypassShields);
        EXPECT_EQ(entity.getStat(StatShields), c.shieldsAfter);
        EXPECT_EQ(entity.getHealth(), c.healthAfter);
        EXPECT_EQ(entity.getHitLayer(), c.layer);
        EXPECT_EQ(entity.platingCalls, c.platingCalls);
        EXPECT_EQ(entity.structureCalls, c.structureCalls);
    }
}

TEST_F(EntityTest, DeadOrProtectedEntitiesTakeNoDamage)
{
    StatEntity entity;
    entity.setMaxHealth(10);
    entity.setHealth(10);
    // The same hit of 50 is used three times, so only the entity's state can explain the different
    // outcomes: protected, alive, then dead.
    entity.setFlag(EntityFlagNoDamage, true);
    entity.takeDamage(50, nullptr, false, false, false, false, false, false, false, false);
    EXPECT_EQ(entity.getHealth(), 10);
    entity.setFlag(EntityFlagNoDamage, false);
    entity.takeDamage(50, nullptr, false, false, false, false, false, false, false, false);
    EXPECT_TRUE(entity.isDead());
    EXPECT_EQ(world.deathEffects, 1);
    // A hit on a dead entity must not run the death a second time, so the effect count stays at 1.
    entity.takeDamage(50, nullptr, false, false, false, false, false, false, false, false);
    EXPECT_EQ(world.deathEffects, 1);
    // Healing does not revive: a dead entity gains 0 although its maximum is 10.
    EXPECT_EQ(entity.heal(5, nullptr, true), 0);
}

TEST_F(EntityTest, HealingStopsAtTheMaximumAndShowsTheRequest)
{
    Entity entity;
    entity.setEntityNumber(17);
    entity.setMaxHealth(100);
    entity.setHealth(90);
    // Only 100 - 90 = 10 points fit, and that is what heal returns, while the line sent to players
    // carries the requested 50.
    EXPECT_EQ(entity.heal(50, nullptr, true), 10);
    EXPECT_EQ(entity.getHealth(), 100);
    ASSERT_EQ(world.lines.size(), 1u);
    EXPECT_EQ(world.lines[0], "dmg 17 +50");
    EXPECT_EQ(entity.heal(50, nullptr, true), 0);
    EXPECT_EQ(world.lines.size(), 1u) << "nothing healed, nothing shown";
}

TEST_F(EntityTest, HealthPerLevelNeedsBothBounds)
{
    // The entity is given a pointer to this entry, so the entry is declared first and outlives it.
    DatabaseEntry entry(gDatabase, "TestObject");
    entry.setKey("MinHealthPerLevel", "5");
    entry.setKey("MaxHealthPerLevel", "0");
    Entity entity;
    entity.setDatabaseEntry(&entry);
    entity.setMaxHealth(7);
    entity.setHealth(7);
    // With a minimum of 5 but a maximum of 0, no per-level health is rolled and the 7 set by hand
    // stays.
    entity.setupForLevel(0);
    EXPECT_EQ(entity.getMaxHealth(), 7);
    EXPECT_EQ(entity.getHealth(), 7);
}

TEST_F(EntityTest, ShippedBarrelReadsItsEntry)
{
    Entity barrel;
    barrel.setDatabaseEntryByName("ObjectBarrel");
    ASSERT_NE(barrel.getDatabaseEntry(), nullptr);
    EXPECT_TRUE(barrel.disappearsOnDeath());
    EXPECT_TRUE(barrel.isSolid());
    EXPECT_FLOAT_EQ(barrel.getScale(), 0.8f);
    barrel.setupForLevel(0); // monster level 3, 4..6 per level
    // The double answers every level with its default monster level of 3, so the bounds are 3 * 4
    // = 12 and 3 * 6 = 18. The test accepts the whole range because the rolled value is not fixed.
    EXPECT_GE(barrel.getMaxHealth(), 12);
    EXPECT_LE(barrel.getMaxHealth(), 18);
    EXPECT_EQ(barrel.getHealth(), barrel.getMaxHealth());

    Entity lamp;
    lamp.setDatabaseEntryByName("ObjectLamp");
    EXPECT_FALSE(lamp.isMovable());
    EXPECT_TRUE(lamp.isFlagSet(1));
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
}

TEST_F(EntityTest, CollisionMaskNames)
{
    DatabaseEntry entry(gDatabase, "TestObject");
    Entity entity;
    // The name is matched although it is written in lower case.
    entry.setKey("CollisionMask", "teleport");
    entity.processDatabaseEntry(&entry);
    EXPECT_EQ(entity.getCollisionMask(), CollisionMaskTeleport);
    // The second entry goes to the same entity, so the mask from the first one must survive an
    // unknown name, and the log has to carry that name.
    DatabaseEntry unknown(gDatabase, "TestObject2");
    unknown.setKey("CollisionMask", "Sideways");
    entity.processDatabaseEntry(&unknown);
    EXPECT_EQ(entity.getCollisionMask(), CollisionMaskTeleport);
    EXPECT_EQ(engine.log().countContaining("Unknown collision mask Sideways"), 1);
}

// ---- Snapshot ----

// What a client reads of the common part, in the order it is sent.
struct Common {
    int id, covenant, attachedTo, tag, lightType, model, health, maxHealth, animation, startCount;
    unsigned flags, endMode;
    bool solid, quest;
    Position position, previous;
    float direction, scale, alpha;
    int effects;
};

// The stream holds values without names, so the order and bit widths here have to match
// Entity::writeSnapshot exactly. One read too many, too few or of another width shifts everything
// after it.
Common readCommon(PackedData& data)
{
    Common c{};
    c.id = data.readInt(32);
    c.flags = data.readUnsigned(32);
    c.solid = data.readBool();
    c.covenant = data.readInt(32);
    c.position = readPosition(data);
    c.previous = readPosition(data);
    c.attachedTo = data.readInt(13);
    c.tag = data.readInt(32);
    // These floats are not compared, but they still have to be consumed to reach the light type.
    for (int i = 0; i < 4; ++i)
        data.readFloat();
    c.lightType = data.readInt(32);
    data.readFloat();
    data.readFloat();
    c.model = data.readInt(32);
    c.health = data.readInt(32);
    c.maxHealth = data.readInt(32);
    c.animation = data.readInt(32);
    // Two bits hold only the values 0 to 3.
    c.endMode = data.readUnsigned(2);
    c.startCount = data.readInt(32);
    c.direction = data.readFloat();
    c.scale = data.readFloat();
    c.alpha = data.readFloat();
    BitArray bits;
    data.readBitArray(bits, true);
    c.quest = data.readBool();
    // The list is opened and closed with nothing read in between, so this reader fits only an
    // entity without effects.
    c.effects = data.readObjectStart();
    data.readObjectEnd();
    return c;
}

// Writes one snapshot against a baseline and reads it back against the
// reader's copy of that baseline; both sides keep the new object.
Common sendSnapshot(Entity& entity, Entity* receiver, bool baseline, PackedDataObject*& writerBase,
                    PackedDataObject*& readerBase)
{
    PackedData out;
    // The reader below sets the same mode; otherwise the two sides would disagree about field
    // widths.
    out.bitMode = true;
    out.beginDeltaWrite(writerBase, false);
    entity.writeSnapshot(out, baseline, receiver);
    out.endDeltaWrite(true);
    // The old baseline is released only after endDeltaWrite, because the delta is written against
    // it. The object taken from the stream then becomes the baseline for the next call, and the
    // caller has to release the last one. On the first call the pointer is null.
    PackedDataObject::releaseToPool(writerBase);
    writerBase = out.takeObject();

    PackedData in(out);
    in.resetPosition();
    in.bitMode = true;
    in.beginDeltaRead(readerBase, false);
    Common read = readCommon(in);
    in.endDeltaRead();
    EXPECT_FALSE(in.hasFailed());
    PackedDataObject::releaseToPool(readerBase);
    readerBase = in.takeObject();
    return read;
}

TEST_F(EntityTest, SnapshotRoundTripsThroughBaselineAndDelta)
{
    Entity entity;
    entity.setPosition(Position(2, Vector2(5.0f, 6.0f)));
    entity.setDirection(90.0f, false);
    entity.setMaxHealth(40);
    entity.setHealth(30);
    entity.setCovenantIndex(3);
    // A receiver other than the entity itself, because an entity's own snapshot leaves out its
    // position and direction, as the third send shows.
    Entity other;

    PackedDataObject* writerBase = nullptr;
    PackedDataObject* readerBase = nullptr;
    Common first = sendSnapshot(entity, &other, true, writerBase, readerBase);
    EXPECT_EQ(first.position.level, 2);
    EXPECT_FLOAT_EQ(first.position.x, 5.0f);
    EXPECT_FLOAT_EQ(first.direction, 90.0f);
    EXPECT_EQ(first.health, 30);
    EXPECT_EQ(first.covenant, 3);
    EXPECT_EQ(first.animation, 0) << "a baseline without animation";
    EXPECT_EQ(first.endMode, 1u);
    EXPECT_EQ(first.effects, 0);

    // Only health and flags change before the second send, so a maximum of 40 and level 2 can come
    // out right only through the reader's baseline.
    entity.setHealth(12);
    entity.setFlags(EntityFlagHidden);
    Common second = sendSnapshot(entity, &other, false, writerBase, readerBase);
    EXPECT_EQ(second.health, 12);
    EXPECT_EQ(second.flags, EntityFlagHidden);
    EXPECT_EQ(second.maxHealth, 40) << "unchanged values come from the baseline";
    EXPECT_EQ(second.position.level, 2);

    // Sent to itself, the entity reports level -1 and zeros although it still stands on level 2
    // facing 90 degrees.
    Common own = sendSnapshot(entity, &entity, false, writerBase, readerBase);
    EXPECT_EQ(own.position.level, -1);
    EXPECT_EQ(own.previous.level, -1);
    EXPECT_FLOAT_EQ(own.position.x, 0.0f);
    EXPECT_FLOAT_EQ(own.direction, 0.0f);
    // These are the objects from the last send; nothing else releases them.
    PackedDataObject::releaseToPool(writerBase);
    PackedDataObject::releaseToPool(readerBase);
}

// ---- Save header ----

TEST_F(EntityTest, SaveHeaderRoundTrips)
{
    Entity saved;
    saved.setDatabaseEntryByName("ObjectCrate");
    saved.setPosition(Position(3, Vector2(1.5f, 2.5f)));
    saved.setDirection(45.0f, false);
    saved.setEntityName("Supply crate");
    saved.setEntityNumber(77);
    saved.setCovenantIndex(2);
    PackedData data;
    saved.writeSaveHeader(data);

    data.resetPosition();
    Entity loaded;
    ASSERT_TRUE(loaded.readSaveHeader(data));
    EXPECT_EQ(loaded.getPosition().level, 3);
    EXPECT_FLOAT_EQ(loaded.getPosition().y, 2.5f);
    EXPECT_FLOAT_EQ(loaded.getDirection(), 45.0f);
    EXPECT_EQ(loaded.getEntityName(), "Supply crate");
    // Compares pointers: the header has to lead back to the same database entry, not to an equal
    // one.
    EXPECT_EQ(loaded.getDatabaseEntry(), saved.getDatabaseEntry());
    // The number from the save comes back as the saved number, kept apart from the loaded entity's
    // own number.
    EXPECT_EQ(loaded.getSavedNumber(), 77);
    EXPECT_EQ(loaded.getCovenantIndex(), 2);
}

TEST_F(EntityTest, DamagedSaveHeaderIsRefusedWhole)
{
    struct Case {
        const char* name;
        int level;
        int cut; // bytes taken off the end
    };
    // The double has 4 levels, so 0 to 3 are valid, 4 is the first one past the end, and -2 lies
    // below the -1 that means unplaced.
    const Case cases[] = {
        {"level past the world", 4, 0},
        {"level below -1", -2, 0},
        {"cut short", 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity source;
        source.setPosition(Position(c.level, Vector2(1.0f, 1.0f)));
        source.setEntityName("Intruder");
        PackedData full;
        source.writeSaveHeader(full);
        PackedData data;
        // With cut 0 the end is getSize() - 1, the last byte, so the level rows are refused for
        // their level alone. With cut 3 the last three bytes are missing.
        data.appendData(full, 0, full.getSize() - 1 - c.cut);
        data.resetPosition();

        Entity target;
        // The name and the level -1 of a fresh entity must both survive, which shows that nothing
        // is applied before the whole header has been accepted.
        target.setEntityName("Before");
        EXPECT_FALSE(target.readSaveHeader(data));
        EXPECT_EQ(target.getEntityName(), "Before");
        EXPECT_EQ(target.getPosition().level, -1);
    }
    EXPECT_EQ(engine.log().countContaining("Entity save header refused"), 3);

    PackedData minusOne;
    Entity unplaced;
    unplaced.writeSaveHeader(minusOne);
    minusOne.resetPosition();
    Entity loaded;
    EXPECT_TRUE(loaded.readSaveHeader(minusOne)) << "level -1 is an entity outside every level";
}

TEST_F(EntityTest, OnlyWholeFreeStandingEntitiesAreSaved)
{
    Entity crate;
    crate.setDatabaseEntryByName("ObjectCrate");
    EXPECT_TRUE(crate.shouldSave());
    // The same crate could be saved a line earlier, so the attachment alone turns the answer.
    crate.setAttachedTo(5, 0);
    EXPECT_FALSE(crate.shouldSave());

    Entity burst;
    burst.setDatabaseEntryByName("ObjectBarrelBurst");
    EXPECT_FALSE(burst.shouldSave()) << "DontSave";
}

// ---- Use check ----

TEST_F(EntityTest, UseCheckMeasuresOnTheServer)
{
    ASSERT_NE(gEventSystem, nullptr);
    Event* deleteType = gEventSystem->registerEvent("delete");
    StatEntity player;
    player.setPosition(Position(1, Vector2(10.0f, 10.0f)));
    StatEntity stranger;

    struct Case {
        const char* name;
        Position where;
        bool removing;
        Entity* owner;
        bool allowed;
    };
    // The client stops at its approach distance, farther than a melee reach.
    const float stopped = 10.0f + 2.0f * player.getRadius() + gGameRules->nextToDistance - 0.2f;
    // The stopped distance is two radii, at which two equal entities touch, plus nextToDistance,
    // less 0.2 to stay just inside it. Each refused row differs from the first row in a single
    // respect, so it shows one reason for refusal.
    const Case cases[] = {
        {"beside the player", Position(1, Vector2(11.0f, 10.0f)), false, nullptr, true},
        {"where the client stops", Position(1, Vector2(stopped, 10.0f)), false, nullptr, true},
        {"the player's own", Position(1, Vector2(11.0f, 10.0f)), false, &player, true},
        {"another level", Position(2, Vector2(11.0f, 10.0f)), false, nullptr, false},
        {"out of reach", Position(1, Vector2(40.0f, 10.0f)), false, nullptr, false},
        {"being removed", Position(1, Vector2(11.0f, 10.0f)), true, nullptr, false},
        {"another player's", Position(1, Vector2(11.0f, 10.0f)), false, &stranger, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatEntity target;
        target.setPosition(c.where);
        target.owner = c.owner;
        target.setMaxHealth(10);
        target.setHealth(10);
        // A queued delete event is what makes the target count as being removed. The double only
        // stores the event, so the target still exists when it is checked.
        if (c.removing)
            target.queueEvent(gEventSystem->createEvent(deleteType), 0.0f);
        // The log keeps growing over the rows, so each row compares against its own starting
        // count: one developer line for a refusal, none for a permission.
        int before = engine.log().count(LogDeveloperLevel);
        EXPECT_EQ(canPlayerUse(&player, &target, "open"), c.allowed);
        EXPECT_EQ(engine.log().count(LogDeveloperLevel) - before, c.allowed ? 0 : 1);
        // The check only answers; it must not change the target's health or level.
        EXPECT_EQ(target.getHealth(), 10);
        EXPECT_EQ(target.getPosition().level, c.where.level);
    }
    EXPECT_FALSE(canPlayerUse(&player, nullptr, "open"));
}

} // namespace
