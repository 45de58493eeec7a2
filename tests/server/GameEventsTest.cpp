// The world's timed events at the test world's fixed step: when a queued
// event is delivered, that a handler's own follow-up waits a step, that
// cancelled events and events of deleted targets go back to the pool
// undelivered, and the look-up and hand-out helpers.
#include <gtest/gtest.h>

#include <vector>

#include "core/ClassInfo.h"
#include "core/EventSystem.h"
#include "server/game/Game.h"

#include "../support/ServerTestWorld.h"

namespace {

// Every value a ticker was handed, across tickers, so a deleted one's
// deliveries are seen too.
std::vector<int> allDeliveries;

// An entity that records the argument of each "TestPing" it handles and may
// queue a follow-up ping to itself from inside the handler.
class Ticker : public Entity {
  public:
    // Safe to call for each test: the block runs only while info is null, and then sets info, ping
    // and other together. It needs the class registry and the event system to exist, so the
    // fixture calls it after the world is made. Without a registry it returns null, which SetUp
    // checks.
    static ClassInfo* registerTicker()
    {
        if (!info && gClassRegistry) {
            Entity::registerClass();
            info = registerClassInfo("Ticker", "Entity");
            clearWithRegistry(&info);
            ping = gEventSystem->registerEvent("TestPing");
            other = gEventSystem->registerEvent("TestOther");
            // Only ping gets a handler here. An event of the other type can be queued to a ticker
            // and taken off the queue without leaving a trace in received.
            info->addEventHandler(ping, EventHandler<Listener>(&Ticker::onPing));
        }
        return info;
    }
    ClassInfo* getClassInfo() const override { return info ? info : Entity::getClassInfo(); }

    // Records the value first, then queues the follow-up, then cancels. The width read here must
    // match the 32 bits makePing writes.
    void onPing(Event* event)
    {
        const int value = event->readInt(32);
        received.push_back(value);
        allDeliveries.push_back(value);
        if (followUp >= 0) {
            queueEvent(makePing(followUp), 0.0f);
            // Cleared so that the follow-up's own delivery does not queue another one. With
            // followUp at 2, delivering 1 queues 2, and delivering 2 queues nothing.
            followUp = -1;
        }
        // This local hides the static event type of the same name for the length of the block. The
        // type being cancelled is ping.
        if (Entity* other = cancelOnPing) {
            cancelOnPing = nullptr;
            other->cancelQueuedEvents(ping);
        }
    }

    static Event* makePing(int value, Event* type = nullptr)
    {
        Event* event = gEventSystem->createEvent(type ? type : ping);
        event->writeInt(value, 32);
        return event;
    }

    static ClassInfo* info;
    static Event* ping;
    static Event* other;
    std::vector<int> received;
    int followUp = -1; // a value to queue from the handler, once
    Entity* cancelOnPing = nullptr; // whose pings the handler cancels, once
};
ClassInfo* Ticker::info = nullptr;
Event* Ticker::ping = nullptr;
Event* Ticker::other = nullptr;

class GameEventsTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        // No player here: the world moves on without one.
        game().getWorldState().advanceWithoutPlayers = true;
        ASSERT_NE(Ticker::registerTicker(), nullptr);
        // The vector is global and outlives the fixture, so values from an earlier test would
        // otherwise still be in it.
        allDeliveries.clear();
    }
    Game& game() { return world.game(); }

    Ticker* addTicker()
    {
        auto* ticker = new Ticker;
        ticker->setPosition(Position(0, Vector2(10, 10)));
        // A fatal ASSERT needs a function returning void, so a failed insertion is only recorded
        // here and the ticker is returned all the same.
        EXPECT_NE(game().getEntityTable().addEntity(ticker), -1);
        return ticker;
    }
    int pool() const { return gEventSystem->getPoolSize(); }

    ServerTestWorld world;
};

TEST_F(GameEventsTest, AnEventIsDeliveredByTheUpdateInWhichItFallsDue)
{
    struct Case {
        float delay;
        // An event whose delay equals one step is already due in the first update, so reaching the
        // due time is enough. A delay of 0.12 is still pending after two updates and delivered by
        // the third.
        int ticks; // the update that delivers it
    } cases[] = {{0.0f, 1}, {ServerTestWorld::tickSeconds, 1}, {0.12f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay);
        Ticker* ticker = addTicker();
        ticker->queueEvent(Ticker::makePing(7), c.delay);
        // Read once the event has been created and queued, so its return shows as exactly one
        // more. The pool checks in the other tests count the same way.
        const int pooled = pool();
        // Runs one update fewer than the case names: none for the first two cases, two for the
        // last. The event must still be undelivered at that point.
        for (int tick = 1; tick < c.ticks; ++tick)
            world.tick();
        EXPECT_TRUE(ticker->received.empty());
        world.tick();
        EXPECT_EQ(ticker->received, std::vector<int>{7});
        EXPECT_TRUE(game().getTimedEvents().queued().empty());
        EXPECT_EQ(pool(), pooled + 1) << "the delivered event is pooled again";
    }
}

TEST_F(GameEventsTest, AnEventAHandlerQueuesWaitsForTheNextUpdate)
{
    Ticker* ticker = addTicker();
    Ticker* later = addTicker();
    ticker->followUp = 2;
    ticker->queueEvent(Ticker::makePing(1), 0.0f);
    // A later event keeps the pass going past the one the handler appends.
    later->queueEvent(Ticker::makePing(9), 1.0f);
    world.tick();
    EXPECT_EQ(ticker->received, std::vector<int>{1});
    // What remains is the follow-up 2 and the distant 9. The follow-up has no delay and is due
    // already, yet it is held for the next update.
    EXPECT_EQ(game().getTimedEvents().queued().size(), 2u);
    world.tick();
    EXPECT_EQ(ticker->received, (std::vector<int>{1, 2}));
    EXPECT_EQ(game().getTimedEvents().queued().size(), 1u);
    EXPECT_TRUE(later->received.empty());
}

TEST_F(GameEventsTest, AnEventCancelledByAnEarlierHandlerOfThePassIsNotDelivered)
{
    Ticker* first = addTicker();
    Ticker* second = addTicker();
    // The order of queueing matters: the event of first is delivered first, and its handler
    // cancels the ping of second while the same pass is still running.
    first->cancelOnPing = second;
    first->queueEvent(Ticker::makePing(1), 0.0f);
    second->queueEvent(Ticker::makePing(2), 0.0f);
    const int pooled = pool();
    world.tick();
    EXPECT_EQ(first->received, std::vector<int>{1});
    EXPECT_TRUE(second->received.empty());
    EXPECT_EQ(game().getTimedEvents().queued().size(), 1u) << "the cancelled event waits for the next update";
    world.tick();
    EXPECT_TRUE(second->received.empty());
    EXPECT_TRUE(game().getTimedEvents().queued().empty());
    // Both events return to the pool, the delivered one and the cancelled one.
    EXPECT_EQ(pool(), pooled + 2);
}

TEST_F(GameEventsTest, ACancelledEventGoesBackToThePoolUndelivered)
{
    Ticker* ticker = addTicker();
    Ticker* bystander = addTicker();
    ticker->queueEvent(Ticker::makePing(1), 0.0f);
    ticker->queueEvent(Ticker::makePing(2, Ticker::other), 0.0f);
    bystander->queueEvent(Ticker::makePing(3), 0.0f);
    const int pooled = pool();

    // Only the ping of that target: not the other type, not the bystander's.
    EXPECT_TRUE(game().getTimedEvents().cancelMatchingEvents(ticker, Ticker::ping));
    // The return value tells whether a live event was cancelled. The first call cancelled the only
    // match, so the second finds none even though that event is still in the queue.
    EXPECT_FALSE(game().getTimedEvents().cancelMatchingEvents(ticker, Ticker::ping)) << "already cancelled";
    EXPECT_FALSE(ticker->hasQueuedEvent(Ticker::ping));
    EXPECT_TRUE(ticker->hasQueuedEvent(Ticker::other));
    EXPECT_EQ(game().getTimedEvents().queued().size(), 3u) << "kept until the next update";

    world.tick();
    EXPECT_TRUE(ticker->received.empty()) << "the other type has no handler";
    EXPECT_EQ(bystander->received, std::vector<int>{3});
    // All three come back by different routes: one cancelled, one of a type without a handler, one
    // delivered.
    EXPECT_EQ(pool(), pooled + 3);
    EXPECT_TRUE(game().getTimedEvents().queued().empty());

    // Cancelling everything of a listener.
    ticker->queueEvent(Ticker::makePing(4), 0.1f);
    game().getTimedEvents().cancelEventsFor(ticker);
    // Three updates outlast the delay of 0.1, so the empty list cannot be put down to the event
    // not being due yet.
    world.tick();
    world.tick();
    world.tick();
    EXPECT_TRUE(ticker->received.empty());
    EXPECT_TRUE(game().getTimedEvents().queued().empty());
}

TEST_F(GameEventsTest, AnEventForADeletedTargetIsNeverDelivered)
{
    struct Case {
        const char* name;
        bool inTable;
    } cases[] = {{"removed from the world", true}, {"a target outside the world deleted", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checked in place of the ticker's own received list, which is gone once the ticker is
        // deleted.
        allDeliveries.clear();
        Ticker* ticker = c.inTable ? addTicker() : new Ticker;
        // Queued while the target is alive. A ticker that was never added to the entity table can
        // queue events too, and deleting it directly must drop them just as removal from the table
        // does.
        ticker->queueEvent(Ticker::makePing(5), 0.1f);
        const int pooled = pool();
        if (c.inTable)
            game().getEntityTable().removeEntity(ticker, true);
        else
            delete ticker;
        for (int tick = 0; tick < 4; ++tick)
            world.tick();
        EXPECT_TRUE(allDeliveries.empty());
        EXPECT_TRUE(game().getTimedEvents().queued().empty());
        EXPECT_EQ(pool(), pooled + 1);
    }
}

TEST_F(GameEventsTest, FindingAPendingEventRewindsItAndLeavesItQueued)
{
    Ticker* ticker = addTicker();
    Ticker* stranger = addTicker();
    Event* event = Ticker::makePing(42);
    // The second value makes a lost rewind visible: after one read the position stands at 43, so a
    // look-up that did not go back to the start would yield 43 instead of 42.
    event->writeInt(43, 32);
    ticker->queueEvent(event, 0.1f);
    event->resetPosition();
    ASSERT_EQ(event->readInt(32), 42); // the read position moves on

    Event* found = game().getTimedEvents().findPendingEvent(Ticker::ping, ticker);
    ASSERT_EQ(found, event);
    EXPECT_EQ(found->readInt(32), 42) << "read again from the start";
    EXPECT_EQ(game().getTimedEvents().queued().size(), 1u);
    EXPECT_TRUE(game().getTimedEvents().hasPendingEvent(Ticker::ping, ticker));
    EXPECT_FALSE(game().getTimedEvents().hasPendingEvent(Ticker::other, ticker));
    EXPECT_FALSE(game().getTimedEvents().hasPendingEvent(Ticker::ping, stranger));

    world.tick();
    world.tick();
    // The handler receives 42 although the test has already read that value from the same event.
    EXPECT_EQ(ticker->received, std::vector<int>{42});

    // A cancelled event is no longer pending.
    ticker->queueEvent(Ticker::makePing(1), 1.0f);
    ticker->cancelQueuedEvents(Ticker::ping);
    // No update has run since the cancel, so the event is hidden by its cancelled state and not by
    // having left the queue.
    EXPECT_EQ(game().getTimedEvents().findPendingEvent(Ticker::ping, ticker), nullptr);
}

TEST_F(GameEventsTest, DeliveringToAllHandsTheSameArgumentsToEachThenPoolsTheEvent)
{
    Ticker* first = addTicker();
    Ticker* second = addTicker();
    Event* event = Ticker::makePing(9);
    const int pooled = pool();
    // The null entry in the middle is skipped without ending the round. Both tickers read 9 from
    // the one event, so its read position has to go back to the start between them.
    game().getTimedEvents().deliverEventToAll(event, Array<Listener*>{first, nullptr, second});
    EXPECT_EQ(first->received, std::vector<int>{9});
    EXPECT_EQ(second->received, std::vector<int>{9});
    // The event is pooled once for the whole call, not once per listener.
    EXPECT_EQ(pool(), pooled + 1);
    EXPECT_TRUE(game().getTimedEvents().queued().empty());
    // A null event is ignored: first keeps the single value it had.
    game().getTimedEvents().deliverEventToAll(nullptr, Array<Listener*>{first});
    EXPECT_EQ(first->received.size(), 1u);
}

} // namespace
