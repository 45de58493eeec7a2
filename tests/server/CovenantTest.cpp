// The server covenant: its recruit places, its answer to an attack on a
// member (war, alarm, lifestone), its end, the guards and relics of its
// house group, and the lifestone's part in resurrection.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assets/Database.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/entities/FactionSystem.h"
#include "shared/items/ItemBase.h"

#include "../support/NotingCovenant.h"
#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"

namespace {

// A covenant whose leader and destroyer a test chooses.
class TestCovenant : public NotingCovenant {
  public:
    // Both overrides read a plain pointer that starts as null, so a test has no leader and no
    // destroyer until it sets one. Changing the pointer takes effect at the next call.
    Entity* getLeader() const override { return leader; }
    Covenant* getDestroyingCovenant() const override { return destroyer; }
    Entity* leader = nullptr;
    Covenant* destroyer = nullptr;
};

// Each test starts with two covenants in one world: own is the one under test, other is its
// opponent, ally or trade partner. The fixture keeps bare pointers to both and deletes neither.
class CovenantTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework pass over the test body, so the tests may
        // use own and other without checking them for null.
        ASSERT_TRUE(world.make());
        own = addCovenant();
        other = addCovenant();
        // The definition supplies the resurrection times that a later test reads back through
        // own->definition. The second covenant is given none here.
        own->setDefinition("RaceMeravin");
        // This place is the home from which the alarm distance and the guard posts are measured.
        // Both sums start from 1000 on each axis.
        own->position = Position(1, Vector2(1000.0f, 1000.0f));
    }
    Game& game() { return world.game(); }
    TestCovenant* addCovenant() { return world.addCovenant<TestCovenant>(); }
    // A plain entity of the covenant (null: none) at the place.
    Entity* addEntity(Covenant* covenant, const Position& place, int maxHealth = 100)
    {
        // The entity goes to the entity table as a bare pointer, and no test deletes it. A result
        // of -1 from the table means that it was not added.
        auto* entity = new Entity;
        entity->setPosition(place);
        entity->setMaxHealth(maxHealth);
        entity->setHealth(maxHealth);
        EXPECT_NE(game().getEntityTable().addEntity(entity), -1);
        // With no covenant the entity keeps the index it was built with, which is how the tests
        // make lifestones and attackers that belong to nobody.
        if (covenant)
            entity->setCovenantIndex(covenant->covenantIndex);
        return entity;
    }
    // The creature stands at own's home but belongs to no covenant yet. A test makes it a member
    // by hiring it or by setting its covenant index.
    Actor* addMonster(const char* typeName)
    {
        MonsterType* type = gGameRules->findMonsterType(typeName);
        EXPECT_NE(type, nullptr) << typeName;
        auto* actor = new Actor;
        actor->setMonsterType(type, 1, false);
        actor->setPosition(own->position);
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        return actor;
    }
    // A shipped monster type to back guard items.
    static const char* guardType() { return "MonsterMothDrifter"; }
    // Writing the cached value fixes what the item is worth, so comparisons between guards do not
    // depend on shipped prices. The caller owns the item until it is put into the house group.
    ItemBase* guardItem(int value)
    {
        auto* item = new ItemBase;
        item->setSourceEntry(gDatabase->findEntry(guardType()));
        item->cachedValue = value;
        return item;
    }
    // The cast is unchecked: it relies on the covenant's inventory really being an Inventory.
    Inventory& house() { return *static_cast<Inventory*>(own->inventory); }
    // Treaty set on both sides at the current game time (also when it
    // stays the same: the clock restarts).
    void setTreaty(int treaty)
    {
        // Going through Unknown first makes the second pair of calls a real change even if the
        // wanted treaty is already in force. Without this step a repeated Peace might keep its old
        // time stamp, and the cases that count seconds since the treaty would measure from the
        // wrong moment.
        own->setTreaty(other->covenantIndex, CovenantTreatyUnknown, Time(), true);
        other->setTreaty(own->covenantIndex, CovenantTreatyUnknown, Time(), true);
        own->setTreaty(other->covenantIndex, static_cast<CovenantTreaty>(treaty),
                       game().getClock().getGameTime(), true);
        other->setTreaty(own->covenantIndex, static_cast<CovenantTreaty>(treaty),
                         game().getClock().getGameTime(), true);
    }

    ServerTestWorld world;
    TestCovenant* own = nullptr;
    TestCovenant* other = nullptr;
};

// The recruit list has a fixed length with gaps in it: hiring fills a free place, and removal
// empties one without shortening the list or moving the others.
TEST_F(CovenantTest, RecruitPlacesEndAtTheirNumber)
{
    const int places = own->getMaxRecruits();
    ASSERT_GT(places, 0);
    Actor* hired = addMonster(guardType());
    ASSERT_TRUE(own->canTakeRecruit(hired));
    // Null is refused, not treated as an empty place to fill.
    EXPECT_FALSE(own->canTakeRecruit(nullptr));
    own->addRecruit(hired);
    EXPECT_EQ(own->getNumRecruits(), 1);
    EXPECT_EQ(own->getRecruitEntity(0), hired);
    EXPECT_EQ(hired->getCovenantIndex(), own->covenantIndex);
    ASSERT_NE(own->findRecruit(hired), nullptr);
    EXPECT_FALSE(own->findRecruit(hired)->hero) << "a covenant hires basic crew";
    // Hiring is keyed by creature, so a second call for the same one must leave the count at 1.
    own->addRecruit(hired);
    EXPECT_EQ(own->getNumRecruits(), 1) << "no second place for the same creature";
    // One index below the first and one past the last must both give null, so callers may probe an
    // index without a range check of their own.
    EXPECT_EQ(own->getRecruitEntity(-1), nullptr);
    EXPECT_EQ(own->getRecruitEntity(static_cast<int>(own->recruits.size())), nullptr);
    // The length already equals the number of places after a single hire, so the list's size must
    // not be read as the number of recruits. getNumRecruits counts the filled ones.
    EXPECT_EQ(static_cast<int>(own->recruits.size()), places);

    // Counting starts at 1 because the first creature already holds place 0.
    for (int i = 1; i < places; ++i)
        own->addRecruit(addMonster(guardType()));
    EXPECT_EQ(own->getNumRecruits(), places);
    Actor* extra = addMonster(guardType());
    EXPECT_FALSE(own->canTakeRecruit(extra));
    // The refusal must also hold when a caller does not ask canTakeRecruit first: addRecruit on a
    // full list changes nothing.
    own->addRecruit(extra);
    EXPECT_EQ(own->findRecruit(extra), nullptr);

    // The gap appears at the index that was removed, and the next hire would go there, since the
    // first free index is 0 again.
    own->removeRecruit(0);
    EXPECT_EQ(own->getNumRecruits(), places - 1);
    EXPECT_EQ(own->getFreeRecruitIndex(), 0);
}

TEST_F(CovenantTest, AnAttackStartsAWarOnlyTenSecondsAfterTheTreaty)
{
    struct Case {
        float secondsAfter;
        bool playerControlled;
        int treaty;
    };
    // The limit is bracketed by 9.9 seconds, where Peace holds, and 10.5 seconds, where War
    // follows. The last case shows that a player's covenant is not drawn into war even after 60
    // seconds; that choice stays with the player.
    const Case cases[] = {
        {5.0f, false, CovenantTreatyPeace},
        {9.9f, false, CovenantTreatyPeace},
        {10.5f, false, CovenantTreatyWar},
        {60.0f, true, CovenantTreatyPeace},
    };
    for (const Case& c : cases) {
        own->playerControlled = c.playerControlled;
        // The treaty must be stamped before the clock moves. An earlier case may have left the two
        // at war, so each case starts again from Peace.
        setTreaty(CovenantTreatyPeace);
        // The fight is thousands of units away from own's home at 1000, 1000, so the alarm plays
        // no part here.
        Entity* victim = addEntity(own, Position(1, Vector2(5000.0f, 5000.0f)));
        Entity* attacker = addEntity(other, Position(1, Vector2(5010.0f, 5000.0f)));
        // The clock hands out its time by reference, so this moves the game's own time forward and
        // not a copy.
        game().getClock().getGameTime().addSeconds(c.secondsAfter);
        own->onMemberAttacked(victim, attacker, 5, true);
        EXPECT_EQ(own->getTreaty(other->covenantIndex), c.treaty) << c.secondsAfter;
    }
}

TEST_F(CovenantTest, AHitNearHomeRaisesTheAlarmForTenSeconds)
{
    struct Case {
        float distance;
        bool silent;
        bool alarm;
    };
    // The radius excludes its edge: 199 units raises the alarm and exactly 200 does not. The
    // silent flag suppresses it even inside the radius.
    const Case cases[] = {{199.0f, false, true}, {200.0f, false, false}, {199.0f, true, false}};
    for (const Case& c : cases) {
        // An alarm raised by an earlier case would still be running, because no game time passes
        // between cases.
        own->clearAlarm();
        Position place = own->position;
        // Moving along one axis keeps the distance from home equal to the number in the table.
        place.x += c.distance;
        Entity* victim = addEntity(own, place);
        // The attacker has no covenant, so the alarm is shown to depend on the hit itself and not
        // on a treaty with the attacker's side.
        Entity* attacker = addEntity(nullptr, place);
        own->onMemberAttacked(victim, attacker, 1, c.silent);
        EXPECT_EQ(own->isAlarmActive(), c.alarm) << c.distance << " " << c.silent;
    }
    game().getClock().getGameTime().addSeconds(10.0f);
    EXPECT_FALSE(own->isAlarmActive());
}

// The first call must clear the money, end the war on both sides and stop resurrection. The second
// must leave everything alone, or the other covenant and the clients would be told twice.
TEST_F(CovenantTest, DestroyingTwiceEndsTheCovenantOnce)
{
    own->destroyer = other;
    own->setStat(CovenantStatMoney, 500);
    setTreaty(CovenantTreatyWar);
    Entity* stone = addEntity(nullptr, own->position);
    own->setLifestone(stone);

    own->destroy(nullptr, true, true);
    EXPECT_TRUE(own->destroyed);
    EXPECT_EQ(own->getStat(CovenantStatMoney), 0);
    EXPECT_EQ(own->getTreaty(other->covenantIndex), CovenantTreatyPeace);
    // The other side's record is checked as well, since each covenant stores its own view of the
    // treaty and a war could otherwise remain on one side.
    EXPECT_EQ(other->getTreaty(own->covenantIndex), CovenantTreatyPeace);
    // A result of -1 means that nobody can be resurrected here any more. It differs from 0, which
    // is the answer for a null entity.
    EXPECT_FLOAT_EQ(own->getResurrectionTime(stone), -1.0f);
    // The counts are taken after the first call, so its own notes and announcements are allowed
    // and later ones are not.
    const size_t notes = other->diplomacyNotes.size();
    const size_t announcements = world.connection.toAllClients.size();

    // The 7 is a marker: if the clearing steps ran again, the money would return to 0.
    own->setStat(CovenantStatMoney, 7);
    own->destroy(nullptr, true, true);
    EXPECT_EQ(own->getStat(CovenantStatMoney), 7) << "the second call does nothing";
    EXPECT_EQ(other->diplomacyNotes.size(), notes);
    EXPECT_EQ(world.connection.toAllClients.size(), announcements);
}

TEST_F(CovenantTest, TheLifestoneDyingDestroysTheCovenant)
{
    Entity* stone = addEntity(nullptr, own->position);
    // Becoming the lifestone changes the entity too: it joins the covenant and can no longer be
    // moved, although it was created without a covenant.
    own->setLifestone(stone);
    EXPECT_EQ(stone->getCovenantIndex(), own->covenantIndex);
    EXPECT_FALSE(stone->isMovable());
    Entity* attacker = addEntity(other, own->position);
    own->onMemberAttacked(stone, attacker, 10, true);
    EXPECT_FALSE(own->destroyed);
    // The health is brought to 0 before the report, because the covenant acts on the stone's state
    // when it is told of the attack. The earlier report, with health left, must not end it.
    stone->setHealth(0);
    own->onMemberAttacked(stone, attacker, 10, true);
    EXPECT_TRUE(own->destroyed);
}

TEST_F(CovenantTest, TheGuardSlotToFillIsTheFirstFreeOrTheCheapest)
{
    // Per slot 0..3: 0 empty, a value otherwise, negative for a broken item.
    struct Case {
        int values[4];
        int expected;
    };
    // In the first case slot 0 is taken and slot 1 is the first empty one. In the third, slot 2
    // holds the broken item and is chosen over working guards. In the last, slots 1 and 3 both
    // hold 20, and the tie goes to the lower slot.
    const Case cases[] = {
        {{10, 0, 0, 0}, 1}, {{0, 0, 0, 0}, 0}, {{10, 20, -5, 30}, 2}, {{40, 20, 30, 20}, 1},
    };
    for (const Case& c : cases) {
        for (int slot = 0; slot < 4; ++slot) {
            // The slot is emptied first, so a zero in the table really means empty and no item of
            // the previous case remains.
            house().deleteItem(InventoryGroupIndexHouse, slot);
            if (!c.values[slot])
                continue;
            // The sign carries only the broken flag, so the item's worth is the absolute number:
            // -5 becomes a broken item worth 5.
            ItemBase* item = guardItem(std::abs(c.values[slot]));
            // The item needs a source archetype to stand for a guard; otherwise the slot choice
            // would be tested with something that is no guard item.
            ASSERT_TRUE(item->hasSourceArchetype());
            item->setBrokenFlag(c.values[slot] < 0);
            house().setItem(InventoryGroupIndexHouse, slot, item, false, true);
        }
        EXPECT_EQ(own->getGuardSlotToFill(), c.expected);
    }
}

TEST_F(CovenantTest, AGuardStandsAtItsPostWithItsStoredHealth)
{
    ItemBase* item = guardItem(50);
    // The stack count of a guard item serves as its stored health, so this guard must appear with
    // 3 health and not with the full health of its type.
    item->stackCount = 3;
    house().setItem(InventoryGroupIndexHouse, 1, item, false, true);
    own->spawnGuard(item, 1);
    Actor* guard = own->getGuard(1);
    ASSERT_NE(guard, nullptr);
    EXPECT_TRUE(guard->isGuard());
    EXPECT_FALSE(guard->getSharesEffects());
    EXPECT_EQ(guard->getCovenantIndex(), own->covenantIndex);
    EXPECT_EQ(guard->getHealth(), 3);
    const float tile = gGameRules->tileSize;
    // The post of slot 1 lies three tiles from home along both axes. The tile size comes from the
    // rules, so the check follows a change there.
    EXPECT_FLOAT_EQ(guard->getPosition().x, own->position.x + 3 * tile);
    EXPECT_FLOAT_EQ(guard->getPosition().y, own->position.y + 3 * tile);
    EXPECT_EQ(own->getMostValuableGuardSlot(), 1);

    // Releasing ends the guard's service but not its existence: the creature can still be read
    // afterwards, now without covenant or guard flag. Its item stays in the house as broken, so
    // the slot no longer counts when the most valuable guard is sought.
    own->releaseGuard(1);
    EXPECT_EQ(own->getGuard(1), nullptr);
    EXPECT_EQ(guard->getCovenantIndex(), -1);
    EXPECT_FALSE(guard->isGuard());
    EXPECT_TRUE(item->isBroken());
    EXPECT_EQ(own->getMostValuableGuardSlot(), -1);

    own->destroyed = true;
    std::unique_ptr<ItemBase> refused(guardItem(5)); // the caller keeps its item
    own->spawnGuard(refused.get(), 2);
    EXPECT_EQ(own->getGuard(2), nullptr) << "a destroyed covenant spawns no guard";
}

TEST_F(CovenantTest, RelicsAreShownOnThePedestals)
{
    std::unique_ptr<ItemBase> early(guardItem(5)); // the caller keeps its item
    // Relics use house slots 4 to 7 while displays count from 0, so slot 4 belongs to display 0
    // and slot 5 to display 1.
    own->placeRelic(early.get(), 4);
    EXPECT_EQ(own->relicDisplays[0].get(), nullptr) << "no pedestal yet";
    own->createPedestals();
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(own->pedestals[i].get(), nullptr) << i;
        EXPECT_EQ(own->pedestals[i]->getDatabaseEntry(), gDatabase->findEntry("ObjectPedestal"));
    }
    auto* relic = new ItemBase;
    relic->setDatabaseEntry(gDatabase->findEntry("WeaponSword12"));
    house().setItem(InventoryGroupIndexHouse, 5, relic, false, true);
    own->placeRelic(relic, 5);
    Entity* display = own->relicDisplays[1].get();
    ASSERT_NE(display, nullptr);
    // The display and the item have separate lives. Removing the display clears the pointer on the
    // pedestal, while the relic itself remains in its house slot.
    own->removeRelicDisplay(5);
    EXPECT_EQ(own->relicDisplays[1].get(), nullptr);
    EXPECT_EQ(house().getItem(InventoryGroupIndexHouse, 5), relic) << "the covenant keeps the relic";
}

TEST_F(CovenantTest, ResurrectionIsPaidFromTheLifestoneDownToAQuarter)
{
    struct Case {
        int stoneHealth;
        int memberMaxHealth;
        int after;
    };
    // The price is the member's maximum health, and payment stops at 25 of the stone's 100. From
    // 30, a price of 50 would go below the floor, so it ends at 25; from 100 it ends at 50. A
    // stone already at 20 is neither charged nor raised to 25.
    const Case cases[] = {{30, 50, 25}, {20, 50, 20}, {100, 50, 50}, {26, 1, 25}};
    Entity* stone = addEntity(nullptr, own->position, 100);
    own->setLifestone(stone);
    for (const Case& c : cases) {
        stone->setHealth(c.stoneHealth);
        Entity* member = addEntity(own, own->position, c.memberMaxHealth);
        own->payForResurrection(member);
        EXPECT_EQ(stone->getHealth(), c.after) << c.stoneHealth;
    }
    Actor* guard = addMonster(guardType());
    // The guard flag alone makes the difference here, since the stone at 80 could have paid.
    guard->setGuard(true);
    stone->setHealth(80);
    own->payForResurrection(guard);
    EXPECT_EQ(stone->getHealth(), 80) << "guards rise for free";
}

TEST_F(CovenantTest, ResurrectionTakesLongerAsTheLifestoneWeakens)
{
    Entity* stone = addEntity(nullptr, own->position, 100);
    own->setLifestone(stone);
    Entity* member = addEntity(own, own->position);
    const CovenantDefinition* definition = own->definition;
    ASSERT_NE(definition, nullptr);
    struct Case {
        int stoneHealth;
        float seconds;
    };
    // The time runs in a straight line from the longest at 0 health to the shortest at full
    // health, so half health gives the mean of the two.
    const Case cases[] = {{100, definition->minRezTime},
                          {0, definition->maxRezTime},
                          {50, (definition->minRezTime + definition->maxRezTime) / 2.0f}};
    for (const Case& c : cases) {
        stone->setHealth(c.stoneHealth);
        EXPECT_FLOAT_EQ(own->getResurrectionTime(member), c.seconds) << c.stoneHealth;
    }
    // The stone is still at 50 from the last case, yet the leader's time is built from the
    // shortest time and the hero multiplier. The leader does not wait longer for a weak stone.
    own->leader = member;
    EXPECT_FLOAT_EQ(own->getResurrectionTime(member), definition->minRezTime * definition->heroRezTimeMult);
    EXPECT_FLOAT_EQ(own->getResurrectionTime(nullptr), 0.0f);
}

} // namespace

namespace {

TEST_F(CovenantTest, IncomeFollowsTheTaxesMultiplierAndRoutesTheLowerTaxes)
{
    ScopedValue<bool> taxed(gGameRules->useTaxes, true);
    // Taxes large enough that a route's share of them is worth something.
    ScopedValue<float> taxMult(gGameRules->taxMult, 1000.0f);
    // The least influence that pays any taxes, and far more.
    int poor = 1;
    // Doubling finds a power of two that pays: if taxes began at 100, the loop would stop at 128.
    // The upper bound ends the search if no amount pays, and the check on poorTaxes below then
    // fails.
    while (poor < (1 << 28) && gGameRules->getCovenantTax(poor) <= 0)
        poor *= 2;
    other->influence.amounts[0] = poor;
    // The factor of 64 makes own clearly richer, so that the two possible route values differ and
    // the test can tell which side's taxes were used.
    own->influence.amounts[0] = poor * 64;
    const int richTaxes = own->getTaxes();
    const int poorTaxes = other->getTaxes();
    ASSERT_GT(richTaxes, poorTaxes);
    ASSERT_GT(poorTaxes, 0);

    // Open for long enough that the route gives its full share of the taxes.
    game().getClock().getGameTime().days = 400;
    // A default time lies at the start of the calendar, so with the clock at day 400 the route
    // counts as long open.
    const Time openedAt;
    const int route = own->getTradeRouteIncome(richTaxes, other->covenantIndex, TradeRouteSmall, openedAt);
    EXPECT_EQ(route,
              gGameRules->getTradeRouteValue(poorTaxes, TradeRouteSmall, game().getClock().getGameTime()));
    EXPECT_LT(route,
              gGameRules->getTradeRouteValue(richTaxes, TradeRouteSmall, game().getClock().getGameTime()))
        << "the poorer side bounds the route";
    EXPECT_EQ(own->getTradeRouteIncome(richTaxes, 30, TradeRouteSmall, openedAt), 0) << "no such covenant";

    own->setTradeRoute(other->covenantIndex, TradeRouteSmall, openedAt);
    // The qualified call goes past the override and gives the income before the taxes multiplier,
    // which is the base for the cases below.
    const int base = own->CovenantBase::getIncome();
    EXPECT_EQ(base, richTaxes + route - own->getGuardCosts());
    struct Case {
        float taxesMult;
        int income;
    };
    // The multiplier scales the whole sum, guard costs included, and the fraction is dropped: a
    // base of 101 at 0.5 gives 50.
    const Case cases[] = {{1.0f, base}, {0.5f, base / 2}, {0.0f, 0}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.taxesMult);
        own->multipliers[CovenantMultiplierTypeTaxes] = test.taxesMult;
        EXPECT_EQ(own->getIncome(), test.income);
    }
}

TEST_F(CovenantTest, ExperienceBecomesInfluenceScaledByTheInfluenceMultiplier)
{
    struct Case {
        const char* name;
        int source;
        float mult;
        int component; // the influence part that grows
    };
    // Source 0 feeds the adventure part and source 2 the world part. The doubled case shows that
    // the multiplier is applied during the gain.
    const Case cases[] = {{"combat", 0, 1.0f, AdventureInfluence},
                          {"combat, doubled", 0, 2.0f, AdventureInfluence},
                          {"a quest", 2, 1.0f, WorldInfluence}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Influence adds up, so it is cleared to let each case be compared with a fresh expected
        // value.
        own->influence.clear();
        own->multipliers[CovenantMultiplierTypeInfluence] = test.mult;
        CovenantInfluence expected;
        expected.gainFromXp(3, test.source, 500, test.mult);
        own->gainInfluenceFromXp(3, test.source, 500);
        // Without this check two zeros would also count as equal. The comparison of totals below
        // then shows that no other part grew by mistake.
        EXPECT_GT(own->influence.amounts[test.component], 0);
        EXPECT_EQ(own->influence.amounts[test.component], expected.amounts[test.component]);
        EXPECT_EQ(own->getTotalInfluence(), expected.getTotal());
    }
}

// A member's kill and quest experience reach its covenant as influence (what
// its taxes grow from); a creature of no covenant gives nobody any.
TEST_F(CovenantTest, AMembersExperienceBecomesItsCovenantsInfluence)
{
    // Crew gain experience; plain monsters do not.
    Actor* member = addMonster("CovenantCrew");
    member->setCovenantIndex(own->covenantIndex);
    Actor* stray = addMonster("CovenantCrew");
    ASSERT_EQ(own->getTotalInfluence(), 0);

    struct Case {
        const char* name;
        int kind;
        int component;
    };
    const Case cases[] = {{"a kill", 0, AdventureInfluence}, {"a quest", 2, WorldInfluence}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        own->influence.clear();
        // The call returns the experience really awarded, which may differ from the 400 passed in.
        // Influence is computed from that result, so the expected value must use it too.
        const int gained = member->awardKillExperience(1, c.kind, 400.0f);
        ASSERT_GT(gained, 0);
        CovenantInfluence expected;
        expected.gainFromXp(1, c.kind, gained, own->getCovenantMultiplier(CovenantMultiplierTypeInfluence));
        EXPECT_GT(own->influence.amounts[c.component], 0);
        EXPECT_EQ(own->influence.amounts[c.component], expected.amounts[c.component]);
        EXPECT_EQ(other->getTotalInfluence(), 0);
    }

    const int before = own->getTotalInfluence();
    // The stray does gain experience, so the unchanged totals come from its lack of a covenant and
    // not from an award of nothing.
    ASSERT_GT(stray->awardKillExperience(1, 0, 400.0f), 0);
    EXPECT_EQ(own->getTotalInfluence(), before);
    EXPECT_EQ(other->getTotalInfluence(), 0);
}

TEST_F(CovenantTest, TheFactionIsLookedUpByName)
{
    const MonsterType* type = gGameRules->findMonsterType(guardType());
    ASSERT_NE(type, nullptr);
    own->setFaction(type->getFactionName());
    EXPECT_EQ(own->factionIndex, gFactionSystem->getFactionIndex(type->getFactionName()));
    EXPECT_NE(own->factionIndex, -1);
    // An unknown name resets the index to -1; the faction found before is not kept.
    own->setFaction("NoSuchFaction");
    EXPECT_EQ(own->factionIndex, -1);
}

} // namespace

namespace {

TEST_F(CovenantTest, RaidsAndEnemiesAreCountedOverTheOtherCovenants)
{
    TestCovenant* third = addCovenant();
    TestCovenant* fourth = addCovenant();
    // Each covenant stores its own view of a treaty, so both sides are set to keep the relation
    // symmetrical.
    const auto both = [](Covenant* a, Covenant* b, int treaty) {
        a->setTreaty(b->covenantIndex, treaty, Time(), true);
        b->setTreaty(a->covenantIndex, treaty, Time(), true);
    };
    EXPECT_FALSE(own->isRaiding());
    EXPECT_FALSE(own->isBeingRaided(nullptr));
    EXPECT_EQ(own->countEnemies(nullptr, true), 0);

    // other raids own; third has own as its target but the treaty is War.
    other->raidTargetIndex = own->covenantIndex;
    both(own, other, CovenantTreatyRaid);
    third->raidTargetIndex = own->covenantIndex;
    both(own, third, CovenantTreatyWar);
    EXPECT_TRUE(other->isRaiding());
    EXPECT_FALSE(third->isRaiding()) << "a target without the Raid treaty is no raid";
    EXPECT_TRUE(own->isBeingRaided(nullptr));
    EXPECT_FALSE(own->isBeingRaided(other)) << "the only raider is left out";
    // This count goes by target alone and therefore includes the third covenant at war, while
    // isBeingRaided also asks for the Raid treaty. That is why leaving out the one real raider
    // gives false above although two are counted here.
    EXPECT_EQ(own->countRaiders(nullptr), 2);
    EXPECT_EQ(own->countRaiders(third), 1);

    struct Case {
        const char* name;
        const Covenant* except;
        bool countRaids;
        int enemies;
    };
    // The third covenant is the war enemy and the other one the raider. Wars alone give 1, raids
    // added give 2, and leaving out the third leaves the raider.
    const Case cases[] = {{"wars only", nullptr, false, 1},
                          {"wars and raids", nullptr, true, 2},
                          {"one left out", third, true, 1}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(own->countEnemies(test.except, test.countRaids), test.enemies);
    }
    third->destroyed = true;
    EXPECT_EQ(own->countEnemies(nullptr, true), 1) << "a destroyed covenant is nobody's enemy";
    // The flag is put back because the third covenant takes part in the alliance checks below.
    third->destroyed = false;

    // own is allied with fourth, and other is at war with fourth.
    both(own, fourth, CovenantTreatyAlliance);
    both(other, fourth, CovenantTreatyWar);
    EXPECT_TRUE(own->isEnemyOfPartner(other));
    EXPECT_FALSE(own->isEnemyOfPartner(third));
    // The fourth covenant is own's ally and has no alliance with the third yet, so it is the one
    // partner counted.
    EXPECT_EQ(own->countPartnersNotAlliedWith(third, CovenantTreatyAlliance), 1);
    both(third, fourth, CovenantTreatyAlliance);
    EXPECT_EQ(own->countPartnersNotAlliedWith(third, CovenantTreatyAlliance), 0)
        << "a partner the other is allied with does not count";
    EXPECT_EQ(own->countPartnersNotAlliedWith(fourth, CovenantTreatyAlliance), 0) << "the other itself";
}

} // namespace
