// Model attachments: entities hung on tags of another entity's model, how
// they are found again and detached, what happens to them when either side
// goes, temporary ones, the definitions with their random alternatives, and
// a full entity table.
#include <gtest/gtest.h>

#include <set>

#include "rules/Attachment.h"

#include "ScriptedEntityWorld.h"

namespace {

// Every parent in these tests wears this model, because attachments are placed by looking up a tag
// name in the parent's model.
const char* const crateModel = "Crate/crate.mdl"; // tags: contents, lid_handle, loot
// Names are passed without the Models/ folder, but getModelName() reports them with it, so
// expectations compare against "Models/Sphere/sphere.mdl".
const char* const sphereModel = "Sphere/sphere.mdl";
const char* const flameModel = "Flame/flame.mdl";

// Remembers the items handed to it.
class ItemTaker : public Entity {
  public:
    // Overrides the base without calling it, so an item is only recorded here. The entry pointer
    // is borrowed from the database and must not be deleted.
    void receiveItem(DatabaseEntry* entry, bool spawn, int, bool) override { received.emplace_back(entry, spawn); }
    std::vector<std::pair<DatabaseEntry*, bool>> received;
};

class AttachmentTest : public ScriptedEntityTest {
  protected:
    // The default argument builds a new Entity on each call. The entity table holds the parent
    // afterwards, so tests remove it through the table. EXPECT is used because a gtest ASSERT
    // cannot appear in a function that returns a value.
    Entity* addParent(Entity* parent = new Entity)
    {
        parent->setModel(crateModel);
        parent->setPosition(Position(1, Vector2(20.0f, 20.0f)));
        EXPECT_NE(game().getEntityTable().addEntity(parent), -1);
        // Without this check, a model that failed to load could let later tag comparisons agree on
        // the same invalid index.
        EXPECT_GE(parent->getTagIndex("loot"), 0) << "the crate model and its tags are loaded";
        return parent;
    }
    static int tagOf(const Entity* child)
    {
        // Both start at -1, so a child without a parent reads as -1 even if getAttachedTo() leaves
        // them untouched.
        int parent = -1, tag = -1;
        child->getAttachedTo(parent, tag);
        return tag;
    }
    static int parentOf(const Entity* child)
    {
        int parent = -1, tag = -1;
        child->getAttachedTo(parent, tag);
        return parent;
    }
    // Compares addresses only and never reads through child.
    static bool lists(Entity* parent, const Entity* child)
    {
        for (const SafePtr<Entity>& attached : parent->getAttachments())
            if (attached.get() == child)
                return true;
        return false;
    }
};

TEST_F(AttachmentTest, AnAttachmentHangsOnItsParentsTagAsAWorldEntity)
{
    Entity* parent = addParent();
    Entity* child = parent->attachModel(sphereModel, "loot", 0.5f, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(game().getEntityTable().getEntity(child->getEntityNumber()), child);
    EXPECT_EQ(child->getModelName(), "Models/Sphere/sphere.mdl");
    EXPECT_EQ(child->getScale(), 0.5f);
    EXPECT_EQ(parentOf(child), parent->getEntityNumber());
    EXPECT_EQ(tagOf(child), parent->getTagIndex("loot"));
    EXPECT_TRUE(lists(parent, child));
    EXPECT_FALSE(child->shouldSave()) << "saved with its parent, never by itself";

    // Detaching only cuts the link on both sides. The child stays alive, which is why it can still
    // be queried below.
    child->detachFromParent();
    EXPECT_FALSE(lists(parent, child));
    EXPECT_EQ(parentOf(child), -1);
    EXPECT_EQ(tagOf(child), -1);
}

// Each case gets a fresh parent with the same three children, so removed is an index into a known
// order. Asking for the sphere on "no_such_tag" gives 0, as the sphere on loot was attached before
// the one on contents. The flame asked for on "contents" gives -1, because the crate does have
// that tag and so no other tag is tried.
TEST_F(AttachmentTest, DetachingLooksForTheTagThenForAnyTagWhereEitherHasNone)
{
    struct Case {
        const char* name;
        const char* model;
        const char* tag;
        int removed; // index into {on loot, on contents, flame on loot}; -1 none
    } cases[] = {
        {"the exact tag", sphereModel, "contents", 1},
        {"a tag the model lacks: the first of that model", sphereModel, "no_such_tag", 0},
        {"no attachment of that model", crateModel, "loot", -1},
        {"that model on another tag only", flameModel, "contents", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* parent = addParent();
        // Safe pointers are needed because one child may be deleted by the tick below, and a raw
        // pointer to it would dangle.
        SafePtr<Entity> children[3] = {
            SafePtr<Entity>(parent->attachModel(sphereModel, "loot", 1.0f, nullptr)),
            SafePtr<Entity>(parent->attachModel(sphereModel, "contents", 1.0f, nullptr)),
            SafePtr<Entity>(parent->attachModel(flameModel, "loot", 1.0f, nullptr)),
        };
        EXPECT_EQ(parent->detachModel(c.model, c.tag), c.removed >= 0);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(children[i]);
            EXPECT_EQ(lists(parent, children[i].get()), i != c.removed) << i;
            // The detached child leaves the list at once, but its deletion is only queued, so it
            // can still be inspected here.
            EXPECT_EQ(isQueued(children[i].get(), "delete"), i == c.removed) << i;
        }
        // One tick runs the queued delete; from then on the removed child's pointer tests false.
        world.tick();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(static_cast<bool>(children[i]), i != c.removed) << i;
        game().getEntityTable().removeEntity(parent, true);
    }
}

TEST_F(AttachmentTest, AParentTakesItsAttachmentsAlongAndAChildLeavesItsParent)
{
    Entity* parent = addParent();
    SafePtr<Entity> first(parent->attachModel(sphereModel, "loot", 1.0f, nullptr));
    SafePtr<Entity> second(parent->attachModel(flameModel, "contents", 1.0f, nullptr));
    ASSERT_TRUE(first && second);
    // Read while the child still exists, since afterwards the number is the only way to ask the
    // table about it.
    const int firstNumber = first->getEntityNumber();

    game().getEntityTable().removeEntity(second.get(), true);
    EXPECT_EQ(parent->getAttachments().size(), 1u) << "the deleted child left the list";
    EXPECT_TRUE(lists(parent, first.get()));

    // Counted after the second child has gone, so removing the parent must lower it by exactly
    // two: the parent and the first child.
    const int count = game().getEntityTable().countEntities();
    game().getEntityTable().removeEntity(parent, true);
    EXPECT_FALSE(first);
    EXPECT_EQ(game().getEntityTable().getEntity(firstNumber), nullptr);
    EXPECT_EQ(game().getEntityTable().countEntities(), count - 2);
}

TEST_F(AttachmentTest, AttachmentsMadeBeforeTheParentEntersTheWorldPointAtItsNumber)
{
    // Built by hand because addParent() would enter the parent into the table before anything
    // could be attached.
    auto* parent = new Entity;
    parent->setModel(crateModel);
    Entity* child = parent->attachModel(sphereModel, "lid_handle", 1.0f, nullptr);
    ASSERT_NE(child, nullptr);
    // The parent has no number yet, while the tag is already resolved from its model. Adding the
    // parent must fill in the number and leave the tag alone.
    EXPECT_EQ(parentOf(child), -1);
    const int tag = tagOf(child);
    EXPECT_GE(tag, 0);
    ASSERT_NE(game().getEntityTable().addEntity(parent), -1);
    EXPECT_EQ(parentOf(child), parent->getEntityNumber());
    EXPECT_EQ(tagOf(child), tag);
}

TEST_F(AttachmentTest, ATemporaryAttachmentIsHiddenAndEndsAfterItsLifetime)
{
    Entity* parent = addParent();
    EXPECT_EQ(parent->addTemporaryAttachment("", "loot", 1.0f), nullptr);
    // The last argument is the lifetime in seconds, not a scale as in attachModel(), so the scale
    // stays 1 below.
    SafePtr<Entity> flash(parent->addTemporaryAttachment(sphereModel, "loot", 0.5f));
    ASSERT_TRUE(flash);
    EXPECT_TRUE(flash->getFlags() & EntityFlagHideModel);
    EXPECT_EQ(flash->getScale(), 1.0f);
    // Stops just short of the 0.5 second lifetime; the next run brings the total to 0.55, just
    // past it.
    runFor(0.45f);
    EXPECT_TRUE(flash);
    runFor(0.1f);
    EXPECT_FALSE(flash);
    EXPECT_TRUE(parent->getAttachments().empty());
}

TEST_F(AttachmentTest, DefinitionsPickOneAlternativeAndHandOverTheirItem)
{
    Attachment glow, spark, either, cargo;
    glow.modelName = sphereModel;
    glow.tagName = "loot";
    spark.modelName = flameModel;
    spark.tagName = "contents";
    // The holder keeps plain pointers, so glow and spark must outlive its use.
    either.randomAttachments = {&glow, &spark};
    cargo.itemName = "ObjectCrate";

    auto* taker = new ItemTaker;
    addParent(taker);
    std::set<String> models;
    // With even odds, 20 draws would all land on one model about twice in a million runs, so
    // seeing both is a dependable expectation.
    for (int i = 0; i < 20; ++i)
        taker->addAttachment(&either);
    ASSERT_EQ(taker->getAttachments().size(), 20u) << "one alternative each time, never the holder";
    for (const SafePtr<Entity>& attached : taker->getAttachments())
        models.insert(attached->getModelName());
    EXPECT_EQ(models, (std::set<String>{"Models/Sphere/sphere.mdl", "Models/Flame/flame.mdl"}));

    // This definition has an item but no model, so it goes to receiveItem() and adds nothing to
    // the list.
    taker->addAttachment(&cargo);
    EXPECT_EQ(taker->getAttachments().size(), 20u) << "no model, no entity";
    ASSERT_EQ(taker->received.size(), 1u);
    EXPECT_EQ(taker->received[0].first, gDatabase->findEntry("ObjectCrate"));
}

TEST_F(AttachmentTest, AnEntryNamesItsAttachmentsAndTheUnknownAreSkipped)
{
    addEntries(R"(
TestCarrier
{
    Type        Object
    Attachment  AttachmentSensorDish
    Attachment  NoSuchAttachment
    Attachment  AttachmentGunPods
}
)");
    ASSERT_NE(gGameRules->findAttachment("AttachmentSensorDish"), nullptr);
    Entity* parent = addParent();
    DatabaseEntry* carrier = gDatabase->findEntry("TestCarrier");
    // The unknown name stands between two known ones, so finding the gun pods at index 1 shows
    // that skipping it neither ends the walk nor leaves a gap.
    parent->addAttachmentsFrom(carrier);
    ASSERT_EQ(parent->getAttachments().size(), 2u);
    EXPECT_EQ(parent->getAttachments()[0]->getModelName(), "Models/Parts/sensorDish.mdl");
    EXPECT_EQ(parent->getAttachments()[1]->getModelName(), "Models/Parts/gunPods.mdl");
    parent->removeAttachmentsFrom(carrier);
    EXPECT_TRUE(parent->getAttachments().empty());
}

TEST_F(AttachmentTest, AFullTableRefusesAnAttachmentAndKeepsNothingOfIt)
{
    Entity* parent = addParent();
    // The parent already counts, so the loop fills whatever slots remain and ends exactly at the
    // limit.
    while (game().getEntityTable().countEntities() < MaxGameEntities)
        ASSERT_NE(game().getEntityTable().addEntity(new Entity), -1);
    // Taken before the refused calls, so any event they leave behind shows up as a difference.
    const int pooled = gEventSystem->getPoolSize();
    EXPECT_EQ(parent->attachModel(sphereModel, "loot", 1.0f, gDatabase->findEntry("ObjectBarrelBurst")), nullptr);
    EXPECT_EQ(parent->addTemporaryAttachment(sphereModel, "loot", 1.0f), nullptr);
    EXPECT_TRUE(parent->getAttachments().empty());
    EXPECT_EQ(game().getEntityTable().countEntities(), MaxGameEntities);
    // Outlasts the 1 second lifetime asked for above, so a leftover removal event would have come
    // due by now.
    runFor(1.05f);
    EXPECT_EQ(gEventSystem->getPoolSize(), pooled) << "the refused entity's own events were dropped";
    EXPECT_TRUE(game().getTimedEvents().queued().empty());
}

} // namespace
