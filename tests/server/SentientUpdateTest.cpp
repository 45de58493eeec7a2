// The frame: combat-feedback bits, regeneration and timed actions; and the
// group: shares and who may follow.
#include "core/ClassInfo.h"
#include "core/EventSystem.h"
#include "server/combat/CombatSystem.h"

#include "../support/ScopedValue.h"
#include "SentientTestWorld.h"

using sentienttests::SteeredSentient;

namespace {

// Takes a bit's number, not a mask: bit 3 tests the value 8. The unsigned 1 keeps the shift well
// defined up to bit 31.
bool hasBit(const Entity& entity, int bit)
{
    return (entity.getStateBits() & (1u << bit)) != 0;
}

int countTimerLines(const std::vector<String>& lines)
{
    int count = 0;
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a prefix test: "timer 7 ..." counts, a line with "timer" further on does not.
    for (const String& line : lines)
        count += line.rfind("timer ", 0) == 0 ? 1 : 0;
    return count;
}

// Notes who the hunters' news of help names; answers none of it.
class Hunter : public SteeredSentient {
  public:
    // Listens in on the handler lookup, so a notice is recorded when the event system looks for
    // its handler, whether or not there is one. Every lookup adds a pair, so the test's count of
    // one also means one lookup per notice.
    const EventHandler<Listener>* findEventHandler(Event* event) const override
    {
        if (event->getName() == "EnemyBuffed") {
            // Reading moves through the arguments, so it starts from the first one. The target
            // comes before the caster, and swapping the two reads would swap the recorded pair.
            event->resetPosition();
            SafeClass* target = event->readObject();
            SafeClass* caster = event->readObject();
            heard.push_back({target, caster});
        }
        return SteeredSentient::findEventHandler(event);
    }
    // Mutable because the lookup that fills it is const.
    mutable Array<std::pair<SafeClass*, SafeClass*>> heard;
};

} // namespace

TEST_F(SentientTest, CombatEventLightsItsBitForItsTime)
{
    ASSERT_NE(gCombatSystem, nullptr);
    const float lifetime = gCombatSystem->getCombatEventTime();
    // The test later steps by the lifetime less 0.1 seconds, which has to be a positive time.
    ASSERT_GT(lifetime, 0.1f);
    SteeredSentient* sentient = addSentient();
    SteeredSentient* enemy = addSentient();
    SteeredSentient* stranger = addSentient();
    sentient->enemy = enemy;
    ScopedValue<bool> specific(gGameRules->enemySpecificCombatEvents, true);

    sentient->noteCombatEvent(EntityStateCriticalHit, enemy->getEntityNumber());
    sentient->noteCombatEvent(EntityStateDodge, stranger->getEntityNumber());
    sentient->think(0.05f);
    EXPECT_TRUE(hasBit(*sentient, EntityStateCriticalHit));
    EXPECT_FALSE(hasBit(*sentient, EntityStateDodge)) << "only the enemy's events show";

    // The same event again restarts its time rather than adding a record.
    sentient->think(lifetime - 0.1f);
    // By now the first hit is 0.05 seconds short of its lifetime. Without a restart the next step
    // of 0.2 would carry it 0.15 past the end, so a bit still lit after that step proves the
    // restart.
    sentient->noteCombatEvent(EntityStateCriticalHit, enemy->getEntityNumber());
    // The two records are the critical hit and the stranger's dodge: an event that is not shown is
    // still recorded.
    EXPECT_EQ(sentient->getCombatEvents().size(), 2u);
    sentient->think(0.2f);
    EXPECT_TRUE(hasBit(*sentient, EntityStateCriticalHit));
    sentient->think(lifetime);
    EXPECT_FALSE(hasBit(*sentient, EntityStateCriticalHit));

    gGameRules->enemySpecificCombatEvents = false;
    // The stranger's first dodge has run out during the steps above, so it has to be noted again.
    sentient->noteCombatEvent(EntityStateDodge, stranger->getEntityNumber());
    sentient->think(0.05f);
    EXPECT_TRUE(hasBit(*sentient, EntityStateDodge)) << "any entity's events show";
}

TEST_F(SentientTest, EnemyDefenceBitsShowAsEnemyBits)
{
    SteeredSentient* sentient = addSentient();
    SteeredSentient* enemy = addSentient();
    sentient->enemy = enemy;
    enemy->setStateBit(EntityStateBlock, true);
    enemy->setStateBit(EntityStateStealthed, true);
    // Called directly, without the rest of a frame. Parry, which the enemy does not have, and the
    // sentient's own block bit are the controls: the enemy's bits must arrive under their enemy
    // names only.
    sentient->updateCombatState(0.05f);
    EXPECT_TRUE(hasBit(*sentient, EntityStateEnemyBlock));
    EXPECT_TRUE(hasBit(*sentient, EntityStateEnemyStealthed));
    EXPECT_FALSE(hasBit(*sentient, EntityStateEnemyParry));
    EXPECT_FALSE(hasBit(*sentient, EntityStateBlock));
}

TEST_F(SentientTest, FractionalRegenerationHealsOneOrTwo)
{
    SteeredSentient* sentient = addSentient();
    // Even 400 heals of 2 reach only 810 from 10, so the maximum never cuts a heal short and
    // spoils the count.
    sentient->setMaxHealth(100000);
    sentient->setHealth(10);
    sentient->setStat(StatHealthRegen, 150);
    const float dynamic = sentient->getDynamicStat(DynamicCharacterStatHealthRegen);
    // A dynamic bonus would come on top of the stat of 150 and move the heals out of the expected
    // 1 or 2, so the test stops here if there is one.
    ASSERT_FLOAT_EQ(dynamic, 0.0f) << "the shipped rules add to health regeneration";
    int twos = 0;
    const int ticks = 400;
    for (int i = 0; i < ticks; ++i) {
        const int before = sentient->getHealth();
        sentient->regenerate();
        const int healed = sentient->getHealth() - before;
        ASSERT_TRUE(healed == 1 || healed == 2) << healed;
        twos += healed == 2 ? 1 : 0;
    }
    // The heal is a random choice, so only a wide band is checked: more than 100 and fewer than
    // 300 twos in 400 calls. If both results are equally likely, about 200 are expected with a
    // spread of about 10, so chance alone will practically never break it.
    EXPECT_GT(twos, ticks / 4);
    EXPECT_LT(twos, ticks * 3 / 4);

    sentient->setHealth(0);
    sentient->regenerate();
    EXPECT_EQ(sentient->getHealth(), 0) << "the dead do not regenerate";
}

TEST_F(SentientTest, TimedActionOfAQueuedTypeSendsNothing)
{
    TestPlayer* player = world.addPlayer(Position(1, Vector2(200.0f, 200.0f)));
    ASSERT_NE(player, nullptr);
    Event* useEntity = Sentient::eventType("UseEntity");
    ASSERT_NE(useEntity, nullptr);
    player->startTimedAction(TimedActionOpeningChest, 2.0f, useEntity);
    const auto& lines = world.connection.linesOf(player);
    ASSERT_EQ(countTimerLines(lines), 1);
    // %f writes six decimals, so for entity 7 the line reads "timer 7 2.000000 3".
    EXPECT_EQ(lines.back(), formatString("timer %d %f %d", player->getEntityNumber(), 2.0f, 3));
    EXPECT_TRUE(player->hasQueuedEvent(useEntity));

    // The first event is still queued, so this second start sends no new timer line, although its
    // duration differs.
    player->startTimedAction(TimedActionOpeningChest, 5.0f, useEntity);
    EXPECT_EQ(countTimerLines(lines), 1);
}

TEST_F(SentientTest, CancellingTimedActionsLeavesRumorsQueued)
{
    SteeredSentient* sentient = addSentient();
    Event* rumor = Sentient::eventType("Rumor");
    Event* useEntity = Sentient::eventType("UseEntity");
    Event* gate = Sentient::eventType("CreateGate");
    ASSERT_TRUE(rumor && useEntity && gate);
    // The rumor goes through startTimedAction and must come first, since starting it later would
    // end the two queued by hand. No time passes in this test, so the five seconds cannot run out,
    // and whatever leaves the queue was cancelled.
    sentient->startTimedAction(TimedActionRumor, 5.0f, rumor);
    // A new timed action ends the others, so these are queued by hand.
    sentient->queueEvent(gEventSystem->createEvent(useEntity), 5.0f);
    sentient->queueEvent(gEventSystem->createEvent(gate), 5.0f);
    // The qualified name calls Sentient's own version, past any override in a subclass.
    sentient->Sentient::cancelTimedActions();
    EXPECT_TRUE(sentient->hasQueuedEvent(rumor));
    EXPECT_FALSE(sentient->hasQueuedEvent(useEntity));
    EXPECT_FALSE(sentient->hasQueuedEvent(gate));
}

TEST_F(SentientTest, GroupShareFallsWithEachMember)
{
    SteeredSentient* leader = addSentient();
    // The values follow half of (1 + 1/n) for n members: two give 0.75, three 0.6667 and four
    // 0.625.
    const float expected[] = {1.0f, 0.75f, 0.6667f, 0.625f};
    Array<Sentient*> members = {leader};
    EXPECT_NEAR(leader->getGroupShare(), expected[0], 1e-3f);
    for (int i = 1; i < 4; ++i) {
        SteeredSentient* follower = addSentient();
        leader->addFollower(follower, -1);
        members.push_back(follower);
        // Leader and followers are all asked again after each addition, since the share must be
        // the same for everyone in the group.
        for (Sentient* member : members)
            EXPECT_NEAR(member->getGroupShare(), expected[i], 1e-3f) << i + 1 << " members";
    }
    leader->removeAllFollowers();
    EXPECT_NEAR(leader->getGroupShare(), 1.0f, 1e-3f);
    EXPECT_EQ(members[1]->getLeader(), nullptr);
}

TEST_F(SentientTest, FollowersAreRefusedByTheGroupRules)
{
    SteeredSentient* leader = addSentient();
    SteeredSentient* ownLeader = addSentient();
    SteeredSentient* first = addSentient();
    SteeredSentient* second = addSentient();
    SteeredSentient* led = addSentient();
    SteeredSentient* heading = addSentient();
    SteeredSentient* free = addSentient();
    // The leader under test is itself led, and the table below still lets it take a loner: having
    // a leader bars the candidate, not the one who asks.
    ownLeader->addFollower(leader, -1);
    ownLeader->addFollower(led, -1);
    heading->addFollower(addSentient(), -1);
    ASSERT_EQ(leader->getLeader(), ownLeader);

    struct Case {
        const char* what;
        Sentient* candidate;
        int limit;
        bool allowed;
    };
    // A limit of -1 means no limit, while 0 refuses even the first follower. The same loner
    // appears with both, so only the limit can make the difference.
    const Case cases[] = {
        {"nobody", nullptr, -1, false},
        {"itself", leader, -1, false},
        {"its own leader", ownLeader, -1, false},
        {"one with a leader", led, -1, false},
        {"one with followers", heading, -1, false},
        {"a loner", free, -1, true},
        {"a loner at limit 0", free, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(leader->canAddFollower(c.candidate, c.limit), c.allowed) << c.what;

    SteeredSentient* head = addSentient();
    head->addFollower(first, 2);
    head->addFollower(second, 2);
    EXPECT_FALSE(head->canAddFollower(free, 2)) << "two followers fill a limit of 2";
    EXPECT_TRUE(head->canAddFollower(free, -1)) << "no limit";
}

TEST_F(SentientTest, GroupQuestionsFollowTheHead)
{
    SteeredSentient* leader = addSentient(Position(1, Vector2(100.0f, 100.0f)));
    SteeredSentient* near = addSentient(Position(1, Vector2(110.0f, 100.0f)));
    SteeredSentient* far = addSentient(Position(1, Vector2(900.0f, 100.0f)));
    leader->addFollower(near, -1);
    leader->addFollower(far, -1);
    // These two are 790 units apart and neither leads the other. They belong together because they
    // share a leader, and distance plays no part.
    EXPECT_TRUE(near->isInGroupOf(far));
    EXPECT_TRUE(leader->isInGroupOf(near));
    EXPECT_FALSE(near->isInGroupOf(nullptr));

    Array<Sentient*> inRange;
    leader->getGroupMembersInRange(inRange, 50.0f);
    EXPECT_TRUE(inRange.empty()) << "a head gathers nobody";
    // Asked of a follower, the list holds the follower first and then the leader, 10 units away.
    // The far one is outside the 50 and left out. The array is reused, which works because the
    // call above left it empty.
    near->getGroupMembersInRange(inRange, 50.0f);
    ASSERT_EQ(inRange.size(), 2u);
    EXPECT_EQ(inRange[0], near);
    EXPECT_EQ(inRange[1], leader);
}

TEST_F(SentientTest, AttackerIsListedOnce)
{
    SteeredSentient* target = addSentient();
    SteeredSentient* hunter = addSentient();
    target->addEngagedBy(hunter);
    // The repeat must leave a single entry, or the one removal below would not empty the list.
    target->addEngagedBy(hunter);
    EXPECT_EQ(target->getAttackers().size(), 1u);
    target->removeEngagedBy(hunter);
    EXPECT_TRUE(target->getAttackers().empty());
}

TEST_F(SentientTest, HuntersHearWhoHelpedTheirPrey)
{
    // The event is registered only if the loaded pack has not already done so.
    if (!gEventSystem->findEvent("EnemyBuffed"))
        gEventSystem->registerEvent("EnemyBuffed");
    SteeredSentient* prey = addSentient();
    SteeredSentient* helper = addSentient();
    // Built by hand because addSentient makes only plain steered sentients. These get a position
    // and a place in the table, but no class or stats.
    auto* first = new Hunter;
    auto* second = new Hunter;
    for (Hunter* hunter : {first, second}) {
        hunter->setPosition(Position(1, Vector2(300.0f, 100.0f)));
        ASSERT_NE(game().getEntityTable().addEntity(hunter), -1);
        prey->addEngagedBy(hunter);
    }

    Sentient::notifyBuffed(prey, prey, nullptr);
    EXPECT_TRUE(first->heard.empty()) << "helping itself is no news";

    Sentient::notifyBuffed(prey, helper, nullptr);
    // No frame runs in between, so the news must reach both hunters within the call itself.
    for (Hunter* hunter : {first, second}) {
        ASSERT_EQ(hunter->heard.size(), 1u);
        EXPECT_EQ(hunter->heard[0].first, prey);
        EXPECT_EQ(hunter->heard[0].second, helper);
    }
}

TEST_F(SentientTest, AQueuedUseCompletesTheTargetsUse)
{
    SteeredSentient* user = addSentient();
    SteeredSentient* thing = addSentient();
    Event* type = Sentient::eventType("UseEntity");
    ASSERT_NE(type, nullptr);
    // With no target the event must pass without effect. The count of exactly 1 further down also
    // shows that this first use was not kept and carried out later.
    user->processEvent(gEventSystem->createEvent(type), true);
    EXPECT_EQ(thing->activations, 0) << "no current target";
    user->currentTarget = thing;
    user->processEvent(gEventSystem->createEvent(type), true);
    EXPECT_EQ(thing->activations, 1);
    EXPECT_EQ(thing->activatedBy, user);
}
