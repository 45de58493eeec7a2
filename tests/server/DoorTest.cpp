// Doors: the locked and stuck answers, keys that stay used after loading,
// lock picking, secret doors and their neighbours, illusions, the partner
// half of a double-wide door, breaking, closing with something in the way,
// the attacker's surprise, the viewer's tail and the saved state.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "assets/LocalizationSystem.h"
#include "core/Direction.h"
#include "core/PackedData.h"
#include "server/creatures/Sentient.h"
#include "server/entities/Door.h"
#include "server/entities/Trap.h"

#include "ContainerTestWorld.h"

namespace {

// Each entry takes the values of its Base and adds the trait under test. The random parts are
// pinned: a StuckChance of 1 leaves no luck in sticking, and equal MinHealth and MaxHealth leave
// no range to roll in.
const char* const doorEntries = R"(
TestDoor
{
    Type                    Door
    ModelName               Door/door.mdl
    Radius                  1
    Solid                   1
    SolidType               Normal
    HoldPosition            1
}

TestDoorBasicKey
{
    Base                    TestDoor
    RequiresKey             KeyBasic
}

TestDoorCrypt
{
    Base                    TestDoor
    RequiresKey             KeyCrypt
}

TestDoorStuck
{
    Base                    TestDoor
    StuckChance             1
}

TestDoorSecret
{
    Base                    TestDoor
    Secret                  1
    RequiresKey             KeyCrypt
}

TestDoorDouble
{
    Base                    TestDoor
    ModelName               Door/doubleDoor.mdl
    DoubleWide              1
}

TestDoorIllusionDouble
{
    Base                    TestDoorDouble
    Illusion                1
    FadeTime                0.5
}

TestDoorBreakableDouble
{
    Base                    TestDoorDouble
    CanAttack               1
    MinHealth               5
    MaxHealth               5
    FadeTime                0.5
}

TestBlocker
{
    Type                    Object
    Radius                  1
    Solid                   1
    SolidType               Normal
}
)";

class DoorTest : public ContainerTest {
  protected:
    void SetUp() override
    {
        ContainerTest::SetUp();
        // Added after the base set-up, and before any test asks door() for one of these names.
        addEntries(doorEntries);
    }

    // Makes a door the way a level would hold it: entry, place and facing are set before
    // setupForLevel, and only then does it join the entity table. For a DoubleWide entry the
    // partner can be fetched from the returned main half. A refused slot fails the test but the
    // door is still returned.
    Door* door(const char* entryName, const Position& where, float facing = 90.0f)
    {
        auto* made = new Door;
        made->setDatabaseEntry(entry(entryName));
        made->setPosition(where);
        made->setPreviousPosition(where);
        made->setDirection(facing, false);
        made->setupForLevel(where.level);
        EXPECT_NE(game().getEntityTable().addEntity(made), -1);
        return made;
    }
    Door* door(const char* entryName) { return door(entryName, place); }
    // True only when a whole line equals the text together with its message type, so the right
    // words sent with the wrong type do not pass.
    bool sent(const Player* who, const String& text, int type)
    {
        const std::vector<String>& lines = linesOf(who);
        return std::find(lines.begin(), lines.end(), messageLine(text, type)) != lines.end();
    }
    float tile() const { return gGameRules->tileSize; }
};

// ---- Locks ----

TEST_F(DoorTest, LockedAndStuckDoorsAnswerAndStayShut)
{
    // The key's name is wrapped into a text key of its own, "$$KeyCryptSimple$$", and passed as
    // the argument. The string is held in a local because the case table keeps only a pointer to
    // its characters.
    const String cryptText = LocalizationSystem::makeKey("RequiresKeyXDoor", "$$%sSimple$$", "KeyCrypt");
    struct Case {
        const char* entry;
        bool carriesKey;
        const char* text; // null: it opens
        int type;
    } cases[] = {
        {"TestDoorBasicKey", false, "$$DoorLocked$$", 5},
        {"TestDoorCrypt", false, cryptText.c_str(), 2},
        {"TestDoorStuck", false, "$$DoorStuck$$", 5},
        {"TestDoorCrypt", true, nullptr, 0},
    };
    // All cases use the same spot and player, so each round clears the connection and the keys
    // first and removes its door at the end. Otherwise an earlier answer or sound could satisfy a
    // later case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        world.connection.clear();
        player->keyItems.clear();
        if (c.carriesKey)
            giveCryptKey(player);
        Door* made = door(c.entry);
        made->activate(player);
        if (c.text) {
            EXPECT_EQ(made->getState(), DoorClosed);
            EXPECT_TRUE(made->isSolid());
            EXPECT_TRUE(sent(player, c.text, c.type));
            // Exactly one sound is expected, and it is the same for a locked door and a stuck one;
            // only the message tells them apart.
            EXPECT_EQ(std::count(world.connection.sounds.begin(), world.connection.sounds.end(),
                                 String(LockedSound)),
                      1);
        } else {
            EXPECT_EQ(made->getState(), DoorOpening);
            EXPECT_TRUE(player->keyItems.empty()) << "the key is used up";
            // Opening with the key also blanks the door's own requirement, which is what lets it
            // be used without a key from then on.
            EXPECT_TRUE(made->getRequiredKey().empty());
        }
        game().getEntityTable().removeEntity(made, true);
    }
}

TEST_F(DoorTest, AKeyOnceUsedStaysUnusedAfterLoadingAndTheStateRoundTrips)
{
    giveCryptKey(player);
    Door* made = door("TestDoorCrypt");
    made->activate(player);
    // Long enough for the opening to finish, since a door that has just been activated is only in
    // DoorOpening.
    runFor(1.5f);
    ASSERT_TRUE(made->isOpen());
    EXPECT_FALSE(made->isSolid());
    PackedData saved;
    made->writeState(saved);

    // Built from the same entry, so it starts out closed and asking for the crypt key; only the
    // saved state can change that. It stands three tiles off, clear of the first door.
    Door* loaded = door("TestDoorCrypt", place + Vector2(0.0f, 3.0f * tile()));
    // Writing leaves the position at the end, so it is set back before reading.
    saved.resetPosition();
    ASSERT_TRUE(loaded->readState(saved, 1));
    EXPECT_TRUE(loaded->isOpen());
    EXPECT_FALSE(loaded->isSolid());
    EXPECT_TRUE(loaded->getRequiredKey().empty());
    world.connection.clear();
    loaded->activate(player);
    EXPECT_EQ(loaded->getState(), DoorClosing) << "no key asked for again";
    runFor(1.5f);
    EXPECT_EQ(loaded->getState(), DoorClosed);
    // This is the telling step: the door is shut again and the player's key was spent on the first
    // door, so it opens only if the cleared requirement was loaded.
    loaded->activate(player);
    EXPECT_EQ(loaded->getState(), DoorOpening);

    struct Case {
        const char* what;
        int state;
        bool whole;
    } damaged[] = {{"a state that is none of the four", 7, true}, {"cut short", DoorClosed, false}};
    // The first stream has every field but a state of 7. The second has a valid state and ends
    // after the key name, so only its length can make it fail.
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.what);
        PackedData data;
        data.writeInt(c.state, 32);
        data.writeString("KeyOther");
        if (c.whole) {
            data.writeBool(true);
            data.writeString("");
        }
        data.resetPosition();
        // A refused read must change nothing, so values cannot be stored as they are read. Both
        // streams carry "KeyOther" and the second says DoorClosed, yet the door stays open and
        // without a key.
        EXPECT_FALSE(made->readState(data, 1));
        EXPECT_TRUE(made->isOpen()) << "left as it was";
        EXPECT_TRUE(made->getRequiredKey().empty());
        EXPECT_FALSE(made->isStuck());
    }
}

TEST_F(DoorTest, PickingAnUnlockedDoorOpensItWithoutExperience)
{
    Door* made = door("TestDoor");
    // With no lock to beat, picking still opens the door and reports success, but gives no award
    // that could be repeated on open doors.
    made->pickLock(player);
    EXPECT_EQ(made->getState(), DoorOpening);
    EXPECT_TRUE(player->experienceAwards.empty());
    EXPECT_TRUE(sent(player, "$$LockPicked$$", 2));
}

// ---- Secret doors and illusions ----

TEST_F(DoorTest, ASecretDoorIgnoresItsKeyAndOpensItsKindNearby)
{
    // Four doors separate the two conditions for opening along: the neighbours one tile away
    // differ only in being secret, and the far one is secret but three tiles away.
    Door* secret = door("TestDoorSecret");
    Door* besideSecret = door("TestDoorSecret", place + Vector2(tile(), 0.0f));
    Door* besidePlain = door("TestDoor", place + Vector2(-tile(), 0.0f));
    Door* farSecret = door("TestDoorSecret", place + Vector2(0.0f, 3.0f * tile()));
    secret->activate(player);
    EXPECT_EQ(secret->getState(), DoorOpening) << "no key asked for";
    // Checked before any time passes, so the neighbour opens within the same activate call.
    EXPECT_EQ(besideSecret->getState(), DoorOpening);
    EXPECT_EQ(besidePlain->getState(), DoorClosed);
    EXPECT_EQ(farSecret->getState(), DoorClosed);
    runFor(1.5f);
    EXPECT_TRUE(secret->isOpen());
    EXPECT_FALSE(secret->shouldSave()) << "an opened secret door is not saved";
    EXPECT_TRUE(farSecret->shouldSave());
}

TEST_F(DoorTest, AnIllusionRemovesItselfAndItsPartner)
{
    Door* illusion = door("TestDoorIllusionDouble");
    ASSERT_NE(illusion->getPartner(), nullptr);
    // One call to door() put two entities in the table, because the partner half is an entity of
    // its own.
    EXPECT_EQ(entitiesOf("TestDoorIllusionDouble").size(), 2u);
    illusion->activate(player);
    // The way is free at once, while the two entities stay until the fade of 0.5 seconds is over.
    EXPECT_FALSE(illusion->isSolid());
    runFor(1.5f);
    EXPECT_TRUE(entitiesOf("TestDoorIllusionDouble").empty());
}

// ---- The partner half ----

TEST_F(DoorTest, ThePartnerStandsOneTileAlongTheDoorsWidth)
{
    struct Case {
        SimpleDirection facing;
        Vector2 offset; // in tiles
    } cases[] = {
        {North, Vector2(1.0f, 0.0f)}, {South, Vector2(1.0f, 0.0f)},     {East, Vector2(0.0f, 1.0f)},
        {West, Vector2(0.0f, 1.0f)},  {NorthEast, Vector2(0.0f, 1.0f)},
    };
    // Moves each pair three tiles on, at 0, 3, 6, 9 and 12 tiles. A partner reaching one tile
    // along y, as from 6 to 7, still keeps clear of the next pair.
    float y = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.facing));
        const Position where = place + Vector2(0.0f, y);
        y += 3.0f * tile();
        Door* made = door("TestDoorDouble", where, getDirectionAngle(c.facing));
        Door* partner = made->getPartner();
        ASSERT_NE(partner, nullptr);
        EXPECT_FALSE(partner->isMainHalf());
        // The link runs both ways, while only the door made first is the main half.
        EXPECT_EQ(partner->getPartner(), made);
        const Vector2 offset = partner->getPosition() - made->getPosition();
        EXPECT_NEAR(offset.x, c.offset.x * tile(), 0.01f);
        EXPECT_NEAR(offset.y, c.offset.y * tile(), 0.01f);
        EXPECT_TRUE(partner->isFlagSet(0)) << "its model is hidden";
        // A request to the partner reaches the main half.
        partner->activate(player);
        EXPECT_EQ(made->getState(), DoorOpening);
    }
}

TEST_F(DoorTest, DamageToEitherHalfIsSharedAndBreaksBoth)
{
    Door* made = door("TestDoorBreakableDouble");
    Door* partner = made->getPartner();
    ASSERT_NE(partner, nullptr);
    const int full = made->getMaxHealth();
    // Makes sure that one point of damage cannot break the door, which the first half of the test
    // relies on.
    ASSERT_GT(full, 1);
    // Each blow takes two calls, the damage and then the reaction to it, and the checks follow
    // both. With 5 health, the first blow leaves 4 on either half and the second, of 5, is more
    // than what remains.
    partner->takeDamage(1, player, false, false, false, false, false, false, false, false);
    partner->handleBeingAttacked(player);
    EXPECT_EQ(made->getHealth(), full - 1);
    EXPECT_EQ(partner->getHealth(), full - 1);
    EXPECT_FALSE(made->isBroken());

    partner->takeDamage(full, player, false, false, false, false, false, false, false, false);
    partner->handleBeingAttacked(player);
    EXPECT_TRUE(made->isBroken());
    EXPECT_TRUE(partner->isBroken());
    // A broken door stops blocking and drops out of the save straight away, before the fade
    // removes it.
    EXPECT_FALSE(made->isSolid());
    EXPECT_FALSE(made->shouldSave());
    runFor(2.0f);
    EXPECT_TRUE(entitiesOf("TestDoorBreakableDouble").empty()) << "both halves fade away";
}

// ---- Closing, attacks, the viewer ----

TEST_F(DoorTest, AnOpenDoorWithSomethingInItsWayStaysOpen)
{
    Door* made = door("TestDoor");
    made->activate(player);
    runFor(1.5f);
    ASSERT_TRUE(made->isOpen());
    auto* blocker = new Entity;
    blocker->setDatabaseEntry(entry("TestBlocker"));
    blocker->setPosition(made->getPosition());
    ASSERT_NE(game().getEntityTable().addEntity(blocker), -1);
    made->activate(player);
    // The request is dropped, not delayed: the door stays open and needs a new activate once the
    // way is clear.
    EXPECT_TRUE(made->isOpen());
    game().getEntityTable().removeEntity(blocker, true);
    made->activate(player);
    EXPECT_EQ(made->getState(), DoorClosing);
    // Solid from the moment closing starts, not only when the door is shut.
    EXPECT_TRUE(made->isSolid());
}

TEST_F(DoorTest, EveryAttackSurprisesTheAttackerEvenWithoutNoise)
{
    Door* made = door("TestDoor");
    // No damage is dealt beforehand, so the penalty comes from the attack being handled and not
    // from harm done.
    made->handleBeingAttacked(player);
    EXPECT_TRUE(player->hasStatusEffect("StatusEffectSurprisePenalty"));
}

TEST_F(DoorTest, AViewerWithoutPerceptionSeesTheDecoyAndThePartnerShowsTheMainHalf)
{
    Door* made = door("TestDoorDouble");
    made->getLock().addTrap(entry("TestSeenTrap"));
    made->getLock().addDecoy(entry("TestDecoyTrap"));
    // With no perception the viewer must be sent the decoy in place of the trap that is really
    // there.
    player->setStat(StatPerception, 0);
    PackedData fromMain, fromPartner;
    made->writeUpdateData(fromMain, player);
    made->getPartner()->writeUpdateData(fromPartner, player);
    // Compares the length of the two updates, not their contents; the fields are then read from
    // the main half's data alone.
    EXPECT_EQ(fromMain.getBitCount(), fromPartner.getBitCount());
    fromMain.resetPosition();
    const ViewerTail tail = ViewerTail::read(fromMain);
    EXPECT_FALSE(tail.locked);
    // The door has no key requirement, so it reads as unlocked with a certain pick, while the
    // decoy offers no chance to disarm.
    EXPECT_FLOAT_EQ(tail.pickChance, 1.0f);
    EXPECT_EQ(tail.seenTrap, gDatabase->getEntryId(entry("TestDecoyTrap")));
    EXPECT_FLOAT_EQ(tail.disarmChance, 0.0f);
}

TEST_F(DoorTest, SpawnedByEntryName)
{
    // Takes the spawn system's route instead of door(), with an entry that is not in the block
    // above. The cast gives null both when nothing was spawned and when the result is no Door.
    auto* made = dynamic_cast<Door*>(game().getLevelSpawning().spawnObjectByName("DoorDouble", place, false));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->getPartner(), nullptr);
}

} // namespace
