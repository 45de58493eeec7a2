// The use-object behaviour: which object it picks, how often it looks, and
// what using money, torches, triggers and held objects does.
#include <gtest/gtest.h>

#include "assets/Database.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorUseObject.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Torch.h"
#include "server/entities/Trigger.h"
#include "shared/items/ItemBase.h"

#include "../support/PackOverlay.h"
#include "../support/ServerTestWorld.h"

namespace {

// Added to the pack's database so that addMoney can look the coins up by this name.
const char* const coinEntries = R"(
UseTestCoins
{
    Type        Money
    MaxStack    1000000
}
)";

// An object that counts how it is used.
class HeldObject : public Entity {
  public:
    // Three separate counters tell a held use from a single one: a held use must raise starts and
    // leave uses at 0, and ending it must raise stops.
    void use(Entity*) override { ++starts; }
    void activate(Entity*) override { ++uses; }
    void stopUsing(Entity*) override { ++stops; }
    int starts = 0;
    int uses = 0;
    int stops = 0;
};

// The user stands at x 100 on level 1 and everything else shares its y, so the distance to an
// object is its x minus 100.
class BehaviorUseObjectTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The overlay has to exist before the world is made from it, since the coin entry is
        // looked up in the loaded database.
        const String pack = packWithDatabaseFile("useobject", "UseObjectTests.gdb", "Money", coinEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(world.make(pack));
        user = new Actor;
        user->setMaxHealth(10);
        user->setHealth(10);
        user->setPosition(at(100.0f));
        ASSERT_NE(game().getEntityTable().addEntity(user), -1);
        behavior.setOwner(user);
        // Reaches up to x 600, so every object the tests place is within range and range never
        // decides a choice.
        behavior.settings.maxRange = 500.0f;
    }

    Game& game() { return world.game(); }
    static Position at(float x) { return Position(1, Vector2(x, 100.0f)); }
    // The amount may be 0, which gives an item on the ground with an empty stack.
    ItemGround* addMoney(float x, int amount)
    {
        auto* item = new ItemBase;
        item->setDatabaseEntry(gDatabase->findEntry("UseTestCoins"));
        item->stackCount = amount;
        auto* ground = new ItemGround(item);
        ground->setPosition(at(x));
        EXPECT_NE(game().getEntityTable().addEntity(ground), -1);
        return ground;
    }
    Torch* addTorch(float x)
    {
        auto* torch = dynamic_cast<Torch*>(game().getLevelSpawning().spawnObjectByName("TorchLamp", at(x), false));
        // A fatal assertion cannot be used in a function that returns a value, so a failed spawn
        // is reported here and the null check below keeps the helper from crashing.
        EXPECT_NE(torch, nullptr);
        if (torch)
            torch->setLit(true);
        return torch;
    }
    Trigger* addTrigger(float x)
    {
        auto* trigger = new Trigger;
        trigger->setDatabaseEntry(gDatabase->findEntry("TriggerAmbushLever"));
        trigger->setPosition(at(x));
        EXPECT_NE(game().getEntityTable().addEntity(trigger), -1);
        // Checked here because a trigger monsters cannot use would make the search tests fail for
        // the wrong reason.
        EXPECT_TRUE(trigger->canMonsterUseIt());
        return trigger;
    }
    // Starts the behaviour and walks it to its target.
    void runToTarget()
    {
        // Path finding is reported as successful by hand, between two thinks, so no test depends
        // on a real walk. Callers add at least one more think before they check what the use did.
        behavior.activate();
        behavior.think(0.05f);
        behavior.processSimpleEvent(SimpleEventPathFindingSuccess, nullptr);
        behavior.think(0.05f);
    }

    ServerTestWorld world;
    Actor* user = nullptr;
    BehaviorUseObject behavior;
};

TEST_F(BehaviorUseObjectTest, OnlyTheFirstOptionSetDecidesWhatIsAccepted)
{
    // From the user the money is 300 units away, the torch 50 and the trigger 100. Gold still wins
    // the first case, so the order of the options beats distance.
    ItemGround* money = addMoney(400.0f, 30);
    Torch* torch = addTorch(150.0f);
    Trigger* trigger = addTrigger(200.0f);
    struct Case {
        const char* name;
        bool gold, torches, triggers;
        Entity* expected;
    };
    const Case cases[] = {
        {"gold before the nearer torch", true, true, true, money},
        {"torches before the trigger", false, true, true, torch},
        {"triggers alone", false, false, true, trigger},
        {"nothing to look for", false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        behavior.settings.pickupGold = c.gold;
        behavior.settings.turnTorchesOff = c.torches;
        behavior.settings.useTriggers = c.triggers;
        // The search is called directly, without the sense timer or a started behaviour, so one
        // case cannot delay the next.
        EXPECT_EQ(behavior.findObject(), c.expected);
    }
}

TEST_F(BehaviorUseObjectTest, AnUnlitTorchOrAFiredTriggerIsNeverChosen)
{
    Torch* torch = addTorch(150.0f);
    behavior.settings.turnTorchesOff = true;
    runToTarget();
    behavior.think(0.05f);
    EXPECT_FALSE(torch->isLit());
    EXPECT_FALSE(behavior.shouldContinue()) << "done after one use";
    EXPECT_EQ(behavior.findObject(), nullptr);

    // The torch option has to go off first: while it is set it alone decides, and the trigger
    // would not be considered.
    behavior.settings.turnTorchesOff = false;
    behavior.settings.useTriggers = true;
    Trigger* trigger = addTrigger(200.0f);
    EXPECT_EQ(behavior.findObject(), trigger);
    // Fired directly rather than through the behaviour, so that only the trigger's own state
    // changes between the two searches.
    trigger->fire(user);
    ASSERT_TRUE(trigger->isTriggered());
    EXPECT_EQ(behavior.findObject(), nullptr);
}

TEST_F(BehaviorUseObjectTest, WithSenseTimeZeroEveryPassSearches)
{
    behavior.settings.pickupGold = true;
    EXPECT_FALSE(behavior.shouldRun()) << "nothing there";
    ItemGround* money = addMoney(300.0f, 5);
    EXPECT_TRUE(behavior.shouldRun()) << "found on the very next pass";

    // With a sense time the next search waits for the timer.
    game().getEntityTable().removeEntity(money, true);
    behavior.senseTimer.setTimeRange(5.0f, 0.1f);
    // Stopping the timer lets the next pass search at once. That search finds nothing and starts
    // the wait, which is why the coins added afterwards go unnoticed until the timers move on.
    behavior.senseTimer.stop();
    EXPECT_FALSE(behavior.shouldRun());
    addMoney(300.0f, 5);
    EXPECT_FALSE(behavior.shouldRun()) << "the timer runs";
    behavior.updateTimers(5.6f);
    EXPECT_TRUE(behavior.shouldRun());
}

TEST_F(BehaviorUseObjectTest, MoneyIsPickedUpOnlyWithAStack)
{
    for (int amount : {25, 0}) {
        SCOPED_TRACE(testing::Message() << "a stack of " << amount);
        // Reset on each pass, as the first one leaves 10 + 25 = 35. The empty stack must leave the
        // 10 as it is.
        user->setStat(StatMoney, 10);
        ItemGround* money = addMoney(300.0f, amount);
        behavior.settings.pickupGold = true;
        runToTarget();
        EXPECT_EQ(behavior.target.get(), money) << "walked to";
        behavior.think(0.05f);
        EXPECT_EQ(user->getStat(StatMoney), 10 + amount);
        // The stack of 25 is taken off the ground. The stack of 0 stays, yet the behaviour still
        // ends, so it does not keep trying the same item.
        EXPECT_EQ(money->isBeingRemoved(), amount > 0);
        EXPECT_FALSE(behavior.shouldContinue());
        // The same behaviour object serves both passes, so it is ended before it is activated
        // again.
        behavior.end();
        // The empty stack was not picked up, so the test removes it itself.
        if (amount == 0)
            game().getEntityTable().removeEntity(money, true);
    }
}

TEST_F(BehaviorUseObjectTest, AHeldUseEndsAndIsStoppedWhenItsEnemyAttacks)
{
    auto* object = new HeldObject;
    object->setDatabaseEntry(gDatabase->findEntry("TorchBrazier"));
    object->setPosition(at(200.0f));
    ASSERT_NE(game().getEntityTable().addEntity(object), -1);
    // The object carries this same database entry, which is how the behaviour recognises what it
    // may use.
    behavior.settings.useObjectEntry = gDatabase->findEntry("TorchBrazier");
    behavior.settings.holdUse = true;
    runToTarget();
    behavior.think(0.05f);
    // The second think shows that holding on does not start the use again.
    behavior.think(0.05f);
    EXPECT_EQ(object->starts, 1) << "the held use starts once";
    EXPECT_EQ(object->uses, 0);
    EXPECT_TRUE(behavior.shouldContinue());

    auto* foe = new Actor;
    foe->setMaxHealth(10);
    foe->setHealth(10);
    foe->setPosition(at(150.0f));
    ASSERT_NE(game().getEntityTable().addEntity(foe), -1);
    user->enemy = foe;
    EXPECT_TRUE(behavior.shouldContinue()) << "an enemy that is not after it";
    // Being the user's enemy was not enough. The hold breaks only once the foe has the user as its
    // own enemy.
    foe->enemy = user;
    EXPECT_FALSE(behavior.shouldContinue());
    behavior.end();
    // Ending the behaviour is what releases the object, and it does so once.
    EXPECT_EQ(object->stops, 1);
    EXPECT_FALSE(behavior.shouldRun()) << "no new use while it is fought";
}

} // namespace
