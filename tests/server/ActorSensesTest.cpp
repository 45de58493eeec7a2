// Actor senses and reactions: the enemy scan and its ranges, followers,
// hearing, hate from heals, kills, calls for help, the hate list's choice,
// hunger, donations, and the lifestone behaviour.
#include <gtest/gtest.h>

#include "assets/Database.h"
#include "core/EventSystem.h"
#include "rules/MonsterArchetype.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorLifestoneRegen.h"
#include "server/creatures/BehaviorSleep.h"
#include "server/entities/FactionSystem.h"
#include "server/quests/Quest.h"

#include "CreatureTestPack.h"
#include "OpenFloor.h"

namespace {

// These entries are joined to the shared test entries and loaded as a game database, which gives
// the hunter its ranges, limits and reward effects. The fixture then places creatures along one
// line through the centre of an open floor, so the distance between two of them is the difference
// of their offsets. Each test calls a sense or behaviour directly or hands the actor a named
// event, and then looks at its hate list, effects, stats or orders. Timers, the hate list and the
// global rules keep their state between steps, so tests reset them wherever one check could hide
// the next.
const char* const sensesEntries = R"(
TestArchetypeHunter
{
    Base                                TestArchetypeBase
    HealingHateMult                     1
    BehaviorStack                       TestStackSleep
    FactionName                         FactionPirates
    CanMove                             1
    CanTurn                             1
    BaseAggressionRange                 40
    SensesTime                          2
    EnemyStealthedAggressionMultiplier  1
    EnemyStealthedAggressionChance      1
    Follower                            TestArchetypePup
    MaxFollowers                        2
    FollowerRange                       30
    ClearFollowerEnemies                1
    FollowerStatusEffect                TestEffectFollower
    SuccessfullKillStatusEffect         TestEffectKill
    DonationRewardChance                1
    DonationRewardChanceSuccessMult     0.5
    DonationRewardStatusEffect          TestEffectGift
}
TestArchetypePup
{
    Base            TestArchetypeBase
    CanBeAttacked   1
    BehaviorStack   TestStackSleep
    FactionName     FactionPirates
}
TestArchetypeBaker
{
    Base            TestArchetypeBase
    CanBeAttacked   1
    BehaviorStack   TestStackSleep
    Class           ClassNpc
    Npc             1
    NpcType         Steward
    CanBeHurt       1
    FactionName     FactionTownsfolk
}
TestMonsterHunter
{
    Type        MonsterType
    Archetype   TestArchetypeHunter
    MinLevel    1
    MaxLevel    10
}
TestMonsterPup
{
    Type        MonsterType
    Archetype   TestArchetypePup
    MinLevel    1
    MaxLevel    10
}
TestMonsterBaker
{
    Type        MonsterType
    Archetype   TestArchetypeBaker
    MinLevel    1
    MaxLevel    10
}
TestEffectFollower
{
    Type    StatusEffect
}
TestEffectKill
{
    Type    StatusEffect
}
TestEffectGift
{
    Type    StatusEffect
}
TestEffectNoAttack
{
    Type        StatusEffect
    CantAttack  1
}
)";

// An actor that records its orders and may be given a covenant lifestone.
class SensingActor : public Actor {
  public:
    // Only notes the order, and the actor stays where the test put it. Distances therefore change
    // only through setPosition.
    void moveTo(const Position& target) override { moves.push_back(target); }
    void stopMoving(bool) override {}
    // Replaces the covenant lookup, so a test can supply a lifestone, or take it away, by setting
    // one field.
    Entity* getCovenantLifestone() const override { return lifestone.get(); }
    std::vector<Position> moves;
    SafePtr<Entity> lifestone;
};

// Counts the uses of it.
class CountingStone : public Entity {
  public:
    void use(Entity*) override { ++uses; }
    void stopUsing(Entity*) override { ++stops; }
    int uses = 0;
    int stops = 0;
};

class ActorSensesTest : public testing::Test {
  protected:
    // The order matters: the world is made from the pack, and the floor is looked for in that
    // world. A failed ASSERT in SetUp keeps the test body from running.
    void SetUp() override
    {
        const String pack = packWithDatabaseFile("senses", "SensesTests.gdb", "MonsterType",
                                                 std::string(creaturetests::entries) + sensesEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(world.make(pack));
        ASSERT_TRUE(floor.make());
    }
    Game& game() { return world.game(); }
    // The offset runs along x from the floor's centre and may be negative: spot(-55) lies 55 units
    // to the other side.
    Position spot(float dx) const
    {
        return Position(floor.level->index, Vector2(floor.centre.x + dx, floor.centre.y));
    }

    // Every actor starts at level 1 and has its type and position before it enters the entity
    // table. The pointer is returned for direct use, and the tests never delete it.
    SensingActor* addActor(const char* typeName, float dx)
    {
        auto* actor = new SensingActor;
        actor->setMonsterType(gGameRules->findMonsterType(typeName), 1, false);
        actor->setPosition(spot(dx));
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        return actor;
    }
    Player* addPlayer(float dx)
    {
        Player* player = world.addPlayer(spot(dx));
        EXPECT_NE(player, nullptr);
        // A player without a class has no health and counts as dead.
        if (player) {
            player->setMaxHealth(100);
            player->setHealth(100);
        }
        return player;
    }
    // A named event with two objects and a number, handed to the actor.
    static void send(Actor* actor, const char* name, SafeClass* first, SafeClass* second, int number)
    {
        // The payload is read in the order written: first object, second object if there is one,
        // then the number. A null second is left out and not written as an empty reference, so it
        // may only be null for events that carry one object.
        Event* event = gEventSystem->createEventByName(name);
        ASSERT_NE(event, nullptr) << name;
        event->writeObject(first);
        if (second)
            event->writeObject(second);
        event->writeInt(number, 32);
        actor->processEvent(event, true);
    }

    ServerTestWorld world;
    OpenFloor floor;
};

// Each creature but the near one is ruled out by a single cause. The hidden player at 10 and the
// kin at 5 are well within range, so only the flag and the faction can keep them off the list. The
// far player stands at 55, just beyond the range of 50, which is the 40 of the entry times 1.25.
TEST_F(ActorSensesTest, TheScanAddsOnlyHostileVisibleCandidatesWithinTheirRange)
{
    SensingActor* hunter = addActor("TestMonsterHunter", 0.0f);
    Player* near = addPlayer(30.0f);
    Player* far = addPlayer(-55.0f);
    Player* hidden = addPlayer(10.0f);
    hidden->setFlag(EntityFlagHidden, true);
    SensingActor* kin = addActor("TestMonsterPup", 5.0f);
    ASSERT_EQ(game().getEntityTable().getFactionRelationLevel(hunter, near), 0) << "pirates hate players";
    // A hated player is noticed at 1.25 times the range (the shipped escape
    // notice leaves it whole).
    ASSERT_FLOAT_EQ(hunter->getAggressionRange(near), 50.0f);

    hunter->scanForEnemies();
    EXPECT_TRUE(hunter->countsAsEnemy(near));
    EXPECT_FALSE(hunter->countsAsEnemy(far)) << "beyond its range";
    EXPECT_FALSE(hunter->countsAsEnemy(hidden));
    EXPECT_FALSE(hunter->countsAsEnemy(kin)) << "its own faction";
}

// updateSenses tells by its result whether it looked around. Three separate things hold it back
// here, and each is set up so that the one before it no longer applies.
TEST_F(ActorSensesTest, SensesArePacedAndSkippedWhileChasingOrUnableToAttack)
{
    SensingActor* hunter = addActor("TestMonsterHunter", 0.0f);
    Player* player = addPlayer(30.0f);
    EXPECT_TRUE(hunter->updateSenses());
    EXPECT_TRUE(hunter->countsAsEnemy(player));
    // The senses timer holds the next scan off.
    EXPECT_FALSE(hunter->updateSenses());

    // One that can chase its enemy does not look around.
    hunter->sensesTimer.start(0.0f);
    // Being on the hate list is not enough: chooseEnemy has to make the player the current enemy
    // before the hunter counts as chasing.
    hunter->chooseEnemy(0.1f);
    ASSERT_EQ(hunter->getEnemy(), player);
    EXPECT_FALSE(hunter->updateSenses());

    // One that cannot attack does not either.
    hunter->clearEnemies();
    hunter->addStatusEffectByName("TestEffectNoAttack", hunter, 1, false);
    EXPECT_FALSE(hunter->updateSenses());
}

TEST_F(ActorSensesTest, AStealthedTargetIsNoticedOnlyByTheRollNearTheEdge)
{
    SensingActor* hunter = addActor("TestMonsterHunter", 0.0f);
    // At 25 the player stands at exactly half of the range of 50 that applies to a hated player.
    Player* player = addPlayer(25.0f);
    player->setStateBit(12, true);
    // Within half the range the chance is 1 - (range / 2) / range = 0.5.
    int noticed = 0;
    // With a chance of 0.5, 200 runs give about 100 notices with a spread of about 7. The bounds
    // 60 and 140 lie more than five spreads away, so chance alone will hardly ever fail the test.
    for (int run = 0; run < 200; ++run) {
        // Without this, one notice would stay on the hate list and count in every later run.
        hunter->clearEnemies();
        hunter->scanForEnemies();
        noticed += hunter->countsAsEnemy(player) ? 1 : 0;
    }
    EXPECT_GT(noticed, 60);
    EXPECT_LT(noticed, 140);
    // Unstealthed it is never missed.
    player->setStateBit(12, false);
    hunter->clearEnemies();
    hunter->scanForEnemies();
    EXPECT_TRUE(hunter->countsAsEnemy(player));
}

// All three near pups are within the range of 30, so only the limit of 2 can keep one out. The
// test does not say which one. The baker at 8 is close enough but of another archetype, and the
// distant pup is of the right one but stands at 60.
TEST_F(ActorSensesTest, FollowersOfTheListedKindJoinUpToTheLimit)
{
    SensingActor* leader = addActor("TestMonsterHunter", 0.0f);
    SensingActor* pups[] = {addActor("TestMonsterPup", 5.0f), addActor("TestMonsterPup", 10.0f),
                            addActor("TestMonsterPup", 15.0f)};
    SensingActor* stranger = addActor("TestMonsterBaker", 8.0f);
    SensingActor* distant = addActor("TestMonsterPup", 60.0f);
    Player* player = addPlayer(200.0f);
    // Each pup gets an enemy beforehand, as an empty hate list after joining would otherwise prove
    // nothing.
    for (SensingActor* pup : pups)
        pup->addEnemy(player);

    leader->recruitFollowers();
    Array<Sentient*> followers;
    leader->getFollowers(followers);
    ASSERT_EQ(followers.size(), 2u);
    for (Sentient* follower : followers) {
        auto* pup = dynamic_cast<SensingActor*>(follower);
        ASSERT_NE(pup, nullptr);
        EXPECT_TRUE(pup->getHateList().empty()) << "ClearFollowerEnemies";
        EXPECT_TRUE(pup->hasStatusEffect("TestEffectFollower"));
    }
    EXPECT_EQ(stranger->getLeader(false), nullptr);
    EXPECT_EQ(distant->getLeader(false), nullptr);
}

// The sources stand 300 units away, far beyond the range of sight, so only the sound can put them
// on the list.
TEST_F(ActorSensesTest, HearingAddsAHostileSourceOncePerSensesTime)
{
    SensingActor* hunter = addActor("TestMonsterHunter", 0.0f);
    SensingActor* kin = addActor("TestMonsterPup", 300.0f);
    Player* player = addPlayer(300.0f);
    Player* second = addPlayer(-300.0f);

    send(hunter, "HeardSound", player, nullptr, 0);
    EXPECT_TRUE(hunter->countsAsEnemy(player));
    // The hearing timer holds the next sound off.
    send(hunter, "HeardSound", second, nullptr, 0);
    EXPECT_FALSE(hunter->countsAsEnemy(second));

    hunter->clearEnemies();
    // The first sound started this timer. It is ended here so that the refusal below can only come
    // from being deaf.
    hunter->hearingTimer.start(0.0f);
    hunter->deaf = true;
    send(hunter, "HeardSound", player, nullptr, 0);
    EXPECT_FALSE(hunter->countsAsEnemy(player)) << "deaf";

    hunter->deaf = false;
    // Makes sure the two really are on good terms. Players stand at 0 with the hunter, and were
    // added on hearing.
    ASSERT_GT(game().getEntityTable().getFactionRelationLevel(hunter, kin), 1);
    send(hunter, "HeardSound", kin, nullptr, 0);
    EXPECT_FALSE(hunter->countsAsEnemy(kin)) << "not disliked";
}

// The healer gains hate only if the healed one is already an enemy and is somebody else. The
// amount is the healing times the rule's factor and the hunter's own: 40 * 0.5 * 1 = 20.
TEST_F(ActorSensesTest, HealingAnEnemyDrawsHateToTheHealer)
{
    SensingActor* hunter = addActor("TestMonsterHunter", 0.0f);
    Player* healed = addPlayer(100.0f);
    Player* healer = addPlayer(120.0f);
    Player* bystander = addPlayer(140.0f);
    // The rules are global, so the old factor is kept and put back at the end. The body uses only
    // EXPECT, so a failed check does not skip that.
    const float mult = gGameRules->healHateMult;
    gGameRules->healHateMult = 0.5f;

    send(hunter, "EnemyHealed", bystander, healer, 40);
    EXPECT_FALSE(hunter->countsAsEnemy(healer)) << "the healed one is no enemy";

    hunter->addEnemy(healed);
    send(hunter, "EnemyHealed", healed, healer, 40);
    EXPECT_FLOAT_EQ(hunter->getHate(healer), 20.0f);
    send(hunter, "EnemyHealed", healed, healed, 40);
    // The healed player was added without any hate, so a remaining 0 shows that its own healing
    // added none.
    EXPECT_FLOAT_EQ(hunter->getHate(healed), 0.0f) << "healing itself";
    gGameRules->healHateMult = mult;
}

// Two separate events are at work. EnemyKilled only takes the victim off the hate list, and the
// reward effect comes with SuccessfulKill.
TEST_F(ActorSensesTest, KillsAreForgottenAndRewarded)
{
    SensingActor* hunter = addActor("TestMonsterHunter", 0.0f);
    SensingActor* victim = addActor("TestMonsterBaker", 10.0f);
    hunter->addEnemy(victim);
    send(hunter, "EnemyKilled", victim, nullptr, 0);
    EXPECT_FALSE(hunter->countsAsEnemy(victim));
    EXPECT_FALSE(hunter->hasStatusEffect("TestEffectKill"));
    send(hunter, "SuccessfulKill", victim, nullptr, 0);
    EXPECT_TRUE(hunter->hasStatusEffect("TestEffectKill"));
}

// One working sense is enough: with both gone the call is ignored, and with hearing back the same
// call adds the attacker.
TEST_F(ActorSensesTest, CallsForHelpAddTheAttackerUnlessDeafAndBlind)
{
    SensingActor* helper = addActor("TestMonsterHunter", 0.0f);
    SensingActor* member = addActor("TestMonsterPup", 10.0f);
    Player* attacker = addPlayer(50.0f);
    helper->blind = true;
    helper->deaf = true;
    helper->groupMemberAttacked(attacker, member);
    EXPECT_FALSE(helper->countsAsEnemy(attacker));
    helper->deaf = false;
    helper->groupMemberAttacked(attacker, member);
    EXPECT_TRUE(helper->countsAsEnemy(attacker));

    // A follower joins its leader's attack on a sentient.
    member->setLeader(helper);
    Player* target = addPlayer(60.0f);
    member->assistLeader(target);
    EXPECT_TRUE(member->countsAsEnemy(target));
}

// Follows two entries through the choice: 2 and 5 make the second the enemy, the forced switch
// lifts the first to 2 + 1.1 * 5 = 7.5, and its death hands the place back to the second.
TEST_F(ActorSensesTest, TheMostHatedBecomesTheEnemyAndTheDeadAreSkipped)
{
    SensingActor* hunter = addActor("TestMonsterHunter", 0.0f);
    SensingActor* first = addActor("TestMonsterBaker", 50.0f);
    SensingActor* second = addActor("TestMonsterBaker", 60.0f);
    hunter->addHate(first, 2.0f, 0);
    hunter->addHate(second, 5.0f, 0);
    hunter->chooseEnemy(0.1f);
    EXPECT_EQ(hunter->getEnemy(), second);

    // Forcing a switch adds 1.1 times the enemy's hate.
    hunter->makeTopEnemy(first, 0);
    EXPECT_EQ(hunter->getEnemy(), first);
    EXPECT_FLOAT_EQ(hunter->getHate(first), 7.5f);

    // At 7.5 the first would still win by hate alone. Choosing marks it with -1 instead of
    // removing it, so the 5 of the second is now the highest.
    first->setHealth(0);
    hunter->chooseEnemy(0.1f);
    EXPECT_TRUE(hunter->countsAsEnemy(first)) << "the entry stays";
    EXPECT_FLOAT_EQ(hunter->getHate(first), -1.0f);
    EXPECT_EQ(hunter->getEnemy(), second);
}

// An NPC at full hunger has three ways on: pay for food, eat on credit, or ask for food through a
// quest. Setting the money and the credit chance decides which one is taken.
TEST_F(ActorSensesTest, AHungryNpcThatCannotPayAsksForFoodOnce)
{
    SensingActor* baker = addActor("TestMonsterBaker", 0.0f);
    baker->setPosition(Position(0, Vector2(100.0f, 100.0f)));
    // Quests take their level from the players.
    addPlayer(300.0f);
    GameRules& rules = *gGameRules;
    const int maxHunger = rules.maxHunger;
    const float perSecond = rules.npcHungerPerSecond;
    const float credit = rules.foodOnCreditChance;
    rules.maxHunger = 100;
    // With no growth, hunger changes only where the test sets it, and a credit chance of 0 rules
    // out eating without money.
    rules.npcHungerPerSecond = 0.0f;
    rules.foodOnCreditChance = 0.0f;
    // Worked out by the game's own function from the same level and world scale, so the checks on
    // the money hold whatever the price is.
    const int cost = Town::getNpcFoodCost(baker->getStat(StatLevel), game().worldScale1);
    ASSERT_GT(cost, 0);
    // Counts the quests on the board that this NPC offers. The list may hold empty places, which
    // are skipped.
    auto asked = [&] {
        int count = 0;
        for (const Quest* quest : game().getQuestBoard().quests)
            count += quest && quest->isOfferedBy(baker, nullptr) ? 1 : 0;
        return count;
    };

    // With the money it eats and pays.
    baker->setStat(StatHunger, 100);
    // Three more than the meal costs, so the 3 left over shows that exactly the price was taken.
    baker->setStat(StatMoney, cost + 3);
    baker->updateHunger(0.1f);
    EXPECT_EQ(baker->getStat(StatHunger), 0);
    EXPECT_EQ(baker->getStat(StatMoney), 3);

    // Without, it asks when it first gets there, and never again while it
    // waits.
    baker->setStat(StatHunger, 99);
    baker->setStat(StatMoney, 0);
    // At 10 a second, a frame of 0.1 seconds adds 1, which takes the hunger from 99 to the maximum
    // of 100. The quest is asked for on that step, so the hunger has to start below the maximum.
    rules.npcHungerPerSecond = 10.0f;
    baker->updateHunger(0.1f);
    ASSERT_GE(baker->getStat(StatHunger), 100);
    const int first = asked();
    EXPECT_EQ(first, 1);
    // Twenty more frames at full hunger must not add another quest.
    for (int frame = 0; frame < 20; ++frame)
        baker->updateHunger(0.1f);
    EXPECT_EQ(asked(), first);
    EXPECT_EQ(baker->getStat(StatMoney), 0);

    // On credit it eats and owes.
    rules.foodOnCreditChance = 1.0f;
    // Put back below the maximum so that the next frame reaches it anew. The credit chance is now
    // 1, so the NPC eats for certain, and its money goes from 0 to minus the price.
    baker->setStat(StatHunger, 99);
    baker->updateHunger(0.1f);
    EXPECT_EQ(baker->getStat(StatHunger), 0);
    EXPECT_EQ(baker->getStat(StatMoney), -cost);

    // These rules are global and are put back for whatever runs next.
    rules.maxHunger = maxHunger;
    rules.npcHungerPerSecond = perSecond;
    rules.foodOnCreditChance = credit;
}

// The entry's reward chance of 1 makes the first reward certain. Success then multiplies the
// chance by 0.5, which leaves 0.5 for the next donation.
TEST_F(ActorSensesTest, ADonationRewardsTheDonorAndTheChanceFalls)
{
    SensingActor* trader = addActor("TestMonsterHunter", 0.0f);
    Player* donor = addPlayer(20.0f);
    trader->onDonation(donor);
    EXPECT_TRUE(donor->hasStatusEffect("TestEffectGift"));
    EXPECT_FLOAT_EQ(trader->donationChance, 0.5f);
}

// The actor never walks by itself here, since moveTo only notes the target. Both the stone and the
// actor are moved by hand to pass each distance in turn.
TEST_F(ActorSensesTest, TheLifestoneIsUsedOnceWithinReachAndAGoneStoneEndsTheBehaviour)
{
    auto* regen = new BehaviorLifestoneRegen;
    regen->settings.maxDistance = 300.0f;
    auto* sleep = new BehaviorSleep;
    SensingActor* actor = addActor("TestMonsterHunter", 0.0f);
    // The behaviours that came with the actor's type are dropped, so that only the two below can
    // be chosen. Sleep comes second and takes over whenever the lifestone behaviour does not
    // apply.
    actor->behaviors.deleteMembers();
    actor->behaviors.clear();
    for (BehaviorBase* behavior : {static_cast<BehaviorBase*>(regen), static_cast<BehaviorBase*>(sleep)}) {
        behavior->setOwner(actor);
        actor->behaviors.push_back(behavior);
    }
    auto* stone = new CountingStone;
    stone->setPosition(spot(200.0f));
    ASSERT_NE(game().getEntityTable().addEntity(stone), -1);
    actor->lifestone = stone;
    // At half health there is something to regain, so the refusal at 400 units comes from the
    // distance and not from full health. The limit set above is 300.
    actor->setHealth(actor->getMaxHealth() / 2);
    ASSERT_LT(actor->getHealth(), actor->getMaxHealth());

    // Too far away: it does not start.
    stone->setPosition(spot(400.0f));
    actor->updateBehaviors(0.1f);
    EXPECT_EQ(actor->getCurrentBehavior(), sleep);

    stone->setPosition(spot(200.0f));
    actor->updateBehaviors(0.1f);
    ASSERT_EQ(actor->getCurrentBehavior(), regen);
    EXPECT_FALSE(actor->moves.empty()) << "it heads for the stone";
    // At 200 units the behaviour has started and claimed the stone, but the use itself waits until
    // the actor is close.
    EXPECT_EQ(stone->uses, 0);
    EXPECT_TRUE(actor->isUsing(stone));

    // Within 96 units it uses the stone, once.
    actor->setPosition(spot(120.0f));
    for (int frame = 0; frame < 5; ++frame)
        actor->updateBehaviors(0.1f);
    EXPECT_EQ(stone->uses, 1);

    // The stone goes: the next selection ends the behaviour.
    actor->lifestone = nullptr;
    actor->updateBehaviors(0.1f);
    EXPECT_EQ(actor->getCurrentBehavior(), sleep);
    EXPECT_FALSE(regen->isUsingLifestone());
}

} // namespace
