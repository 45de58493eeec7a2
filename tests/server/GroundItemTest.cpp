// Ground items: their lifetime and disappear sound, the fall that blocks a
// pick-up, their facing, the drops that make nothing, a full table with and
// without keepOnFailure, bound items and the saved state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/Database.h"
#include "core/Direction.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "core/SafePtr.h"
#include "rules/GameRules.h"
#include "server/entities/Gate.h"
#include "server/entities/ItemGround.h"
#include "shared/items/ItemBase.h"

#include "ScriptedEntityWorld.h"

namespace {

// Drops items into an open pocket of a scripted world and watches the entity table and the
// recorded sounds while time is advanced by hand. Ownership of the ItemBase runs through the
// tests: a drop that succeeds passes it to the ground item, takeItem passes it back, and a refused
// drop leaves it with the caller. The scatter entry takes its values from the gem entry through
// Base and adds RandomDirection.
const char* const groundEntries = R"(
TestGroundGem
{
    Type                        Item
    ModelName                   Loot/loot.mdl
    TimeOnGround                30
    DisappearSoundName          Sounds/testPoof.ogg
}

TestGroundScatter
{
    Base                        TestGroundGem
    RandomDirection             1
}
)";

const char* const poof = "Sounds/testPoof.ogg";

class GroundItemTest : public ScriptedEntityTest {
  protected:
    void SetUp() override
    {
        ScriptedEntityTest::SetUp();
        // The entries must be in the database before the first drop, because makeItem looks its
        // entry up by name.
        addEntries(groundEntries);
        // Drops search the laid-out floor for a free spot.
        place = cutPocket(1, 6);
        player = world.addPlayer(place + Vector2(3.0f, 0.0f));
        ASSERT_NE(player, nullptr);
    }

    ItemBase* makeItem(const char* entry = "TestGroundGem")
    {
        auto* item = new ItemBase;
        item->setDatabaseEntry(gDatabase->findEntry(entry));
        return item;
    }
    // Leaves keepOnFailure off, so a null result means that the item still belongs to the test.
    ItemGround* drop(ItemBase* item, bool noLifetime = false, bool playFall = false)
    {
        return ItemGround::dropItem(place, item, noLifetime, false, playFall, false);
    }
    int soundsNamed(const char* name)
    {
        const auto& sounds = world.connection.sounds;
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), String(name)));
    }
    // Compares addresses without reading the entity, so it can be asked about a ground item that
    // has already left the table.
    bool inTable(const Entity* entity)
    {
        for (const GameEntityData& slot : game().getEntityTable().getSlots())
            if (slot.entity == entity)
                return true;
        return false;
    }

    Position place;
    TestPlayer* player = nullptr;
};

TEST_F(GroundItemTest, ALifetimeEndsWithTheDisappearSound)
{
    ItemGround* ground = drop(makeItem());
    ASSERT_NE(ground, nullptr);
    EXPECT_FLOAT_EQ(ground->getLifetime(), 30.0f);
    // TimeOnGround is 30, so 29.5 s stops just short of the end and the next second passes it at
    // 30.5 s.
    runFor(29.5f);
    ASSERT_TRUE(inTable(ground));
    EXPECT_EQ(soundsNamed(poof), 0);
    runFor(1.0f);
    EXPECT_FALSE(inTable(ground));
    EXPECT_EQ(soundsNamed(poof), 1);
}

TEST_F(GroundItemTest, WithoutLifetimeItStays)
{
    ItemGround* ground = drop(makeItem(), true);
    ASSERT_NE(ground, nullptr);
    // A lifetime of 0 means that there is no limit; the wait below is twice the 30 s of the entry.
    EXPECT_EQ(ground->getLifetime(), 0.0f);
    runFor(60.0f);
    EXPECT_TRUE(inTable(ground));
}

TEST_F(GroundItemTest, APickedItemLeavesSilently)
{
    ItemGround* ground = drop(makeItem());
    ASSERT_NE(ground, nullptr);
    ItemBase* taken = ground->takeItem();
    ASSERT_NE(taken, nullptr);
    // The ground item goes while the taken item lives on, which is why its entry can still be read
    // below and the test has to delete it.
    game().getEntityTable().removeEntity(ground, true);
    EXPECT_EQ(soundsNamed(poof), 0);
    EXPECT_EQ(taken->getDatabaseEntry(), gDatabase->findEntry("TestGroundGem")) << "the picker owns it whole";
    delete taken;
}

TEST_F(GroundItemTest, NothingIsPickedUpWhileItFalls)
{
    ItemGround* ground = drop(makeItem(), false, true);
    ASSERT_NE(ground, nullptr);
    // Without this check the refusals below could pass for a reason other than the fall.
    ASSERT_TRUE(ground->isAnimationPlaying("fall"));
    EXPECT_FALSE(ground->canBePickedUp());
    EXPECT_FALSE(ground->canBePickedUpBy(player));
    runFor(2.0f);
    EXPECT_FALSE(ground->isAnimationPlaying("fall"));
    EXPECT_TRUE(ground->canBePickedUpBy(player));
    // Only 2 + 3 = 5 s of the 30 s lifetime pass in this test, so the end of the lifetime plays no
    // part in the silence checked below.
    ground->vanish();
    EXPECT_FALSE(ground->canBePickedUp()) << "a vanishing item is going";
    runFor(3.0f);
    EXPECT_EQ(soundsNamed(poof), 0) << "it vanished without its disappear sound";
}

TEST_F(GroundItemTest, ABoundItemIsPickedUpOnlyByItsPlayer)
{
    // Stands as far from the item as the first player, on the other side, so distance cannot
    // explain why one may take it and the other may not.
    TestPlayer* other = world.addPlayer(place + Vector2(-3.0f, 0.0f));
    ASSERT_NE(other, nullptr);
    ItemGround* ground = drop(makeItem());
    ASSERT_NE(ground, nullptr);
    ground->setSpecificPlayer(player);
    EXPECT_TRUE(ground->canBePickedUpBy(player));
    EXPECT_FALSE(ground->canBePickedUpBy(other));
    // A bound item also refuses a null player, who matches nobody.
    EXPECT_FALSE(ground->canBePickedUpBy(nullptr));
}

TEST_F(GroundItemTest, FacingIsOneOfEightOnlyWithRandomDirection)
{
    ItemGround* plain = drop(makeItem());
    ASSERT_NE(plain, nullptr);
    // An entry without RandomDirection gets the fixed direction 4.
    EXPECT_FLOAT_EQ(plain->getDirection(), getDirectionAngle(4));
    std::vector<float> angles;
    for (int d = 0; d < 8; ++d)
        angles.push_back(getDirectionAngle(d));
    // The facing is random, so each of the six drops is compared with all eight angles instead of
    // one expected value.
    for (int i = 0; i < 6; ++i) {
        ItemGround* scattered =
            ItemGround::dropItem(place, makeItem("TestGroundScatter"), true, true, false, false);
        ASSERT_NE(scattered, nullptr);
        const float facing = scattered->getDirection();
        EXPECT_TRUE(std::any_of(angles.begin(), angles.end(), [&](float a) {
            return std::fabs(a - facing) < 0.01f;
        })) << facing;
    }
}

TEST_F(GroundItemTest, AFailedDropLeavesTheItemToTheCaller)
{
    ItemBase* item = makeItem();
    // The pointer turns null when the item is deleted, which shows whether a failed drop freed it.
    SafePtr<ItemBase> probe(item);
    const int before = game().getEntityTable().countEntities();
    // Level -1 is no place to drop on; the next call fails for want of an item instead.
    EXPECT_EQ(ItemGround::dropItem(Position(-1, Vector2(200.0f, 200.0f)), item, false, true, true, false),
              nullptr);
    EXPECT_EQ(ItemGround::dropItem(place, nullptr, false, false, false, false), nullptr);
    ASSERT_NE(probe.get(), nullptr);
    EXPECT_EQ(game().getEntityTable().countEntities(), before) << "no ground item joined the world";
    delete item;
}

TEST_F(GroundItemTest, AFullTableRefusesTheGroundItem)
{
    // Gates are never purged, so the table stays full.
    while (game().getEntityTable().countEntities() < MaxGameEntities) {
        auto* gate = new Gate;
        gate->setPosition(place);
        // A refused gate would leave the count as it was and the loop would never end, so the test
        // stops here.
        ASSERT_NE(game().getEntityTable().addEntity(gate), -1);
    }
    ItemBase* item = makeItem();
    SafePtr<ItemBase> probe(item);

    EXPECT_EQ(ItemGround::dropItem(place, item, false, false, true, false), nullptr);
    ASSERT_NE(probe.get(), nullptr) << "without keepOnFailure the caller keeps the item";

    // The same item can be offered again because the refused drop above left it alone. With
    // keepOnFailure the ground item is returned although no slot holds it.
    ItemGround* kept = ItemGround::dropItem(place, item, false, false, true, true);
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(inTable(kept));
    EXPECT_EQ(kept->getItem(), item);
    delete kept; // the caller owns the ground item and, through it, the item
    EXPECT_EQ(probe.get(), nullptr);
}

TEST_F(GroundItemTest, TheSavedStateRestoresTheItem)
{
    // Three random modifiers make it Rare; the record rebuilds them.
    ItemBase* item = makeItem();
    // A fixed seed gives the loaded item a known value to be compared with.
    item->randomSeed = 7;
    for (const char* modifier : {"ModifierStrength1", "ModifierDexterity1", "ModifierVitality1"})
        ASSERT_TRUE(item->addModifier(gDatabase->findEntry(modifier), 0.5f, true));
    item->applyModifiers();
    ASSERT_TRUE(item->validate());
    // A precondition: the rarity comes from the modifiers, so finding it again after loading shows
    // that they were rebuilt.
    ASSERT_EQ(item->rarity, ItemRarityRare);
    item->identified = true;
    ItemGround* ground = drop(item, true);
    ASSERT_NE(ground, nullptr);
    PackedData data;
    ground->writeState(data);

    // Writing leaves the position at the end of the data; reading has to start from the beginning.
    data.resetPosition();
    // Starts without an item, so whatever getItem returns later was made by readState.
    ItemGround loaded(nullptr);
    ASSERT_TRUE(loaded.readState(data, GameRules::saveVersion));
    ASSERT_NE(loaded.getItem(), nullptr);
    EXPECT_EQ(loaded.getItem()->getDatabaseEntry(), item->getDatabaseEntry());
    EXPECT_EQ(loaded.getItem()->randomSeed, 7u);
    EXPECT_EQ(loaded.getItem()->rarity, ItemRarityRare);
    EXPECT_TRUE(loaded.getItem()->identified);

    // A record cut short, and one naming an entry that is no item.
    PackedData shortRecord;
    // Eight bits are all this record holds, far less than an item needs.
    shortRecord.writeInt(3, 8);
    PackedData crate;
    crate.writeString("ObjectCrate");
    crate.writeUnsigned(7, 32);
    crate.writeBool(false);
    crate.writeObjectStart(0);
    crate.writeObjectEnd();
    // Adds 12 * 32 = 384 bits of filler, so a reader that goes on past the entry name still finds
    // data.
    for (int i = 0; i < 12; ++i)
        crate.writeInt(1, 32);
    for (PackedData* record : {&shortRecord, &crate}) {
        record->resetPosition();
        // Each record gets a fresh ground item, and a refused one must be left without a half-read
        // item.
        ItemGround refused(nullptr);
        EXPECT_FALSE(refused.readState(*record, GameRules::saveVersion));
        EXPECT_EQ(refused.getItem(), nullptr);
    }
}

} // namespace
