// Entity references in saved state: a reference survives a save and load of
// the world by saved number, whatever slots the entities get; numbers that
// name no slot read as none; a pointer of an object destroyed during the
// load is never written.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "core/PackedData.h"
#include "server/game/EntityReferences.h"
#include "server/game/Game.h"

#include "../support/ServerTestWorld.h"

namespace {

// An entity whose saved state is one reference to another entity.
class LinkedEntity : public Entity {
  public:
    void writeState(PackedData& data) override { Game::writeEntityRef(data, target); }
    bool readState(PackedData& data, int) override { return gGame->readEntityRef(data, target); }

    SafePtr<Entity> target;
};

class EntityReferenceTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(world.make()); }

    Game& game() { return world.game(); }

    // Adds the entity; fails the test when the table refuses it.
    template <class T> T* add(T* entity)
    {
        EXPECT_NE(game().getEntityTable().addEntity(entity), -1);
        return entity;
    }

    // One reference number as the stream carries it.
    static PackedData streamOf(int number)
    {
        PackedData data;
        data.writeInt(number, 32);
        data.resetPosition();
        return data;
    }

    ServerTestWorld world;
};

TEST_F(EntityReferenceTest, AReferenceFindsTheEntityItNamedWhateverItsNewSlot)
{
    // Slots 0 to 9, of which 0, 5 and 9 are saved; 9 points at 5, 5 at 0.
    std::vector<LinkedEntity*> original;
    for (int i = 0; i < 10; ++i)
        original.push_back(add(new LinkedEntity));
    ASSERT_EQ(original[9]->getEntityNumber(), 9);
    original[9]->target = original[5];
    original[5]->target = original[0];

    PackedData save;
    const int savedSlots[] = {0, 5, 9};
    for (int slot : savedSlots) {
        save.writeInt(original[slot]->getEntityNumber(), 32);
        original[slot]->writeState(save);
    }
    // The originals keep slots 0 to 9 through the load, so the loaded ones
    // get other slots; as entities not loaded they carry no saved number.
    // A pointer read before resolution keeps what it had.
    game().resetEntityRefFixups();
    Entity* occupant = original[1];
    save.resetPosition();
    std::vector<LinkedEntity*> loaded;
    for (int i = 0; i < 3; ++i) {
        auto* entity = new LinkedEntity;
        entity->setSavedNumber(save.readInt(32));
        entity->target = occupant;
        EntityRefOwnerScope owner(game().getEntityReferences(), entity);
        ASSERT_TRUE(entity->readState(save, 0));
        add(entity);
        loaded.push_back(entity);
    }
    ASSERT_FALSE(save.hasFailed());
    ASSERT_NE(loaded[1]->getEntityNumber(), 5);
    EXPECT_EQ(loaded[2]->target.get(), occupant);

    game().resolveEntityRefs();
    EXPECT_EQ(loaded[2]->target.get(), loaded[1]);
    EXPECT_EQ(loaded[1]->target.get(), loaded[0]);
    EXPECT_EQ(loaded[0]->target.get(), nullptr);

    for (LinkedEntity* entity : original)
        delete entity;
    EXPECT_EQ(loaded[2]->target.get(), loaded[1]);

    // After resolution a reference resolves at once by saved number.
    PackedData later = streamOf(9);
    SafePtr<Entity> pointer;
    ASSERT_TRUE(game().readEntityRef(later, pointer));
    EXPECT_EQ(pointer.get(), loaded[2]);
}

TEST_F(EntityReferenceTest, NumbersOutsideTheTableReadAsNoneInBothModes)
{
    // Entities that a careless search would match: every live entity has
    // saved number -1, and numbers beyond the table can be set on one.
    Entity* unsaved = add(new Entity);
    Entity* beyond = add(new Entity);
    beyond->setSavedNumber(MaxGameEntities);
    Entity* negative = add(new Entity);
    negative->setSavedNumber(-2);

    SafePtr<Entity> empty;
    PackedData written;
    Game::writeEntityRef(written, empty);
    written.resetPosition();
    EXPECT_EQ(written.readInt(32), -1);

    const int numbers[] = {-1, -2, MaxGameEntities, MaxGameEntities + 1, INT_MIN, INT_MAX};
    for (bool pendingMode : {false, true}) {
        for (int number : numbers) {
            SCOPED_TRACE(testing::Message()
                         << "number " << number << (pendingMode ? " pending" : " at once"));
            EXPECT_EQ(game().getEntityBySavedNumber(number), nullptr);
            if (pendingMode)
                game().resetEntityRefFixups();
            PackedData data = streamOf(number);
            SafePtr<Entity> pointer = unsaved;
            ASSERT_TRUE(game().readEntityRef(data, pointer));
            if (pendingMode)
                game().resolveEntityRefs();
            EXPECT_EQ(pointer.get(), nullptr);
        }
    }

    // A stream that ends before the reference refuses it and lists nothing.
    game().resetEntityRefFixups();
    PackedData truncated;
    SafePtr<Entity> pointer = negative;
    EXPECT_FALSE(game().readEntityRef(truncated, pointer));
    EXPECT_TRUE(game().getEntityReferences().pending.empty());
    game().resolveEntityRefs();
    EXPECT_EQ(pointer.get(), negative);
}

TEST_F(EntityReferenceTest, APointerOfAnEntityDestroyedDuringTheLoadIsNeverWritten)
{
    Entity* referenced = add(new Entity);
    referenced->setSavedNumber(3);

    game().resetEntityRefFixups();
    // A kept entity read in the same load still gets its reference.
    auto* kept = new LinkedEntity;
    {
        PackedData data = streamOf(3);
        EntityRefOwnerScope owner(game().getEntityReferences(), kept);
        ASSERT_TRUE(kept->readState(data, 0));
    }
    add(kept);

    // The refused entity lives in memory the test owns, so what the
    // resolution would write after its destruction is seen.
    alignas(LinkedEntity) unsigned char storage[sizeof(LinkedEntity)];
    auto* refused = new (storage) LinkedEntity;
    {
        PackedData data = streamOf(3);
        EntityRefOwnerScope owner(game().getEntityReferences(), refused);
        ASSERT_TRUE(refused->readState(data, 0));
    }
    for (int slot = 0; slot < MaxGameEntities; ++slot)
        if (!game().getEntityTable().getEntity(slot))
            add(new Entity);
    EXPECT_EQ(game().getEntityTable().addEntity(refused), -1);
    refused->~LinkedEntity();
    std::memset(storage, 0xA5, sizeof(storage));

    game().resolveEntityRefs();
    for (unsigned char byte : storage)
        ASSERT_EQ(byte, 0xA5);
    EXPECT_EQ(kept->target.get(), referenced);
}

TEST_F(EntityReferenceTest, TwoEntitiesWithOneSavedNumberResolveToTheLowerSlot)
{
    std::vector<Entity*> entities;
    for (int i = 0; i < 4; ++i)
        entities.push_back(add(new Entity));
    entities[3]->setSavedNumber(7);
    entities[1]->setSavedNumber(7);
    ASSERT_EQ(entities[1]->getEntityNumber(), 1);

    EXPECT_EQ(game().getEntityBySavedNumber(7), entities[1]);
    game().resetEntityRefFixups();
    PackedData data = streamOf(7);
    SafePtr<Entity> pointer;
    ASSERT_TRUE(game().readEntityRef(data, pointer));
    game().resolveEntityRefs();
    EXPECT_EQ(pointer.get(), entities[1]);
}

} // namespace
