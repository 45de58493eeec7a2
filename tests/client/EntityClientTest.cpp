// The entity mirror's own model: defaults and reuse through the pool of
// client-only slots, the parent chain (loops included) behind alpha,
// hiding, visibility and scale, and the covenant and statistic queries.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/entities/EntityClient.h"
#include "client/entities/StatusEffectClient.h"
#include "shared/covenants/CovenantBase.h"

namespace {

// A mirror whose replicated alpha a test sets directly.
struct TestEntity : EntityClient {
    void setReplicatedAlpha(float value) { alpha = value; }
    void setLightType(LightType value) { lightType = value; }
};

// A client game as far as the mirrors ask it: a table, covenants, fog.
class TableHost : public EntityClientHost {
  public:
    // The constructor registers this host for the mirrors and the destructor takes it away again,
    // so no pointer to a dead host is left behind for the next test. All slots start null, and the
    // table has its full size from the beginning because add() writes into it by index.
    TableHost() : table(EntityClient::tableSize, nullptr) { setEntityClientHost(this); }
    ~TableHost() override { setEntityClientHost(nullptr); }

    EntityClient* getEntity(int index) override
    {
        // An index outside the table, such as the -1 of an unattached entity, gives null just as
        // an empty slot does.
        return index >= 0 && index < static_cast<int>(table.size()) ? table[static_cast<size_t>(index)]
                                                                    : nullptr;
    }
    CovenantBase* getCovenant(int index) override
    {
        // With one covenant in the list, index 0 finds it while 3 and -1 give null. An entity can
        // therefore carry a covenant index that the client has no covenant for.
        return index >= 0 && index < static_cast<int>(covenants.size())
                   ? covenants[static_cast<size_t>(index)].get()
                   : nullptr;
    }
    int getPlayerCovenantIndex() override { return playerCovenant; }
    // The position is ignored: one flag answers for the whole map, so a test switches the fog
    // everywhere at once.
    bool isRevealed(const Position&) override { return revealed; }
    bool isGamePaused() override { return paused; }

    // A mirror owned by the test at index, visible at full alpha.
    TestEntity& add(int index)
    {
        // The entities are held by pointer so that their addresses stay put when the vector grows;
        // the table and the returned references rely on that. Adding twice at one index replaces
        // the table entry, and the earlier entity lives on in owned until the host goes.
        owned.push_back(std::make_unique<TestEntity>());
        TestEntity& entity = *owned.back();
        entity.setEntityNumber(index);
        // A running fade would decide what getAlpha() answers, starting from 0, so it is ended
        // here to let the replicated alpha show.
        entity.stopFadeIn();
        // The index is not checked here, so it must lie between 0 and tableSize - 1.
        table[static_cast<size_t>(index)] = &entity;
        return entity;
    }

    // Plain pointers without ownership; the entities belong to owned.
    Array<EntityClient*> table;
    std::vector<std::unique_ptr<TestEntity>> owned;
    std::vector<std::unique_ptr<CovenantBase>> covenants;
    int playerCovenant = -1;
    bool revealed = true;
    bool paused = false;
};

// The parent is named by its table index and looked up through the host, and -1 detaches.
void attach(EntityClient& child, int parent)
{
    child.setAttachedTo(parent, 0);
}

} // namespace

TEST(EntityClientModel, GetStatAnswersAttackSpeedAndNothingElse)
{
    EntityClient entity;
    entity.attackSpeed = 42;
    // Level and power get values other than 0, so an answer taken from these fields would differ
    // from the expected 0.
    entity.level = 7;
    entity.power = 5;
    const struct {
        CharacterStat stat;
        int expected;
    } cases[] = {{StatAttackSpeed, 42}, {StatLevel, 0}, {StatPower, 0}, {StatMaxPower, 0}, {StatHull, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(entity.getStat(c.stat), c.expected) << characterStatNumToName(c.stat, false);
}

TEST(EntityClientModel, DisplayLevelIsTheOwnersOnlyForAPlanetOfACovenant)
{
    TableHost host;
    host.covenants.push_back(std::make_unique<CovenantBase>());
    // The covenant's 9 and the entity's own 4 differ, so each result tells which level was used.
    host.covenants[0]->level = 9;
    const struct {
        const char* name;
        LightType light;
        int covenant;
        int expected;
    } cases[] = {
        {"planet without covenant", LightTypePlanet, -1, 4},
        {"planet of covenant 0", LightTypePlanet, 0, 9},
        {"planet of a covenant the client lacks", LightTypePlanet, 3, 4},
        {"ship of covenant 0", LightTypeNormal, 0, 4},
    };
    for (const auto& c : cases) {
        // Each case gets a new mirror in slot 10, so no light type or covenant carries over from
        // the case before.
        TestEntity& entity = host.add(10);
        entity.level = 4;
        entity.setCovenantIndex(c.covenant);
        entity.setLightType(c.light);
        EXPECT_EQ(entity.getDisplayLevel(), c.expected) << c.name;
    }
}

TEST(EntityClientModel, AShipFacesItsDirectionUntilAnOrientationIsGivenAndThenThatOne)
{
    // A ship no snapshot has turned yet (the own one, flown by its client)
    // faces its direction: a zero facing failed every forward-arc test.
    const struct {
        float direction;
        // The expected vector is the cosine and sine of the direction in degrees: 90 gives (0, 1)
        // and -90 gives (0, -1).
        float x, y;
    } cases[] = {{0.0f, 1.0f, 0.0f}, {90.0f, 0.0f, 1.0f}, {180.0f, -1.0f, 0.0f}, {-90.0f, 0.0f, -1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        EntityClient ship;
        ship.setDirection(c.direction, false);
        const Vector2 facing = ship.getFacingVector();
        // The comparison needs a tolerance because the cosine of 90 degrees does not come out as
        // exactly 0 in floating point.
        EXPECT_NEAR(facing.x, c.x, 1e-4f);
        EXPECT_NEAR(facing.y, c.y, 1e-4f);
    }
    // A given orientation wins over the direction.
    EntityClient turned;
    // Direction 0 alone would face (1, 0) and the yaw of 180 faces (-1, 0), so the sign of x shows
    // which of the two was used.
    turned.setDirection(0.0f, false);
    Matrix3x3 back;
    back.setFromYaw(180.0f);
    turned.setOrientationMatrix(back);
    EXPECT_NEAR(turned.getFacingVector().x, -1.0f, 1e-4f);
    EXPECT_NEAR(turned.getFacingVector().y, 0.0f, 1e-4f);
}

TEST(EntityClientModel, CovenantQueriesAnswerFalseWithoutACovenant)
{
    TableHost host;
    EntityClient& entity = host.add(1);
    // The host's covenant list is empty, so index 2 leads to no covenant. Membership still holds
    // because it rests on the two indices being equal, while the spy and repair queries need the
    // covenant itself and fall back to false and a factor of 1.
    entity.setCovenantIndex(2);
    host.playerCovenant = 2;
    EXPECT_TRUE(entity.isInPlayerCovenant());
    EXPECT_FALSE(entity.canHireSpy());
    EXPECT_FLOAT_EQ(entity.getRepairCostMult(), 1.0f);
    host.playerCovenant = -1;
    entity.setCovenantIndex(-1);
    EXPECT_FALSE(entity.isInPlayerCovenant()) << "-1 on both sides is no shared covenant";
}

TEST(EntityClientModel, AnAttachedAlphaIsTheProductAndDetachingRestoresIt)
{
    TableHost host;
    TestEntity& parent = host.add(5);
    TestEntity& child = host.add(6);
    parent.setReplicatedAlpha(0.5f);
    child.setReplicatedAlpha(0.8f);
    attach(child, 5);
    // 0.5 of the parent times 0.8 of the child.
    EXPECT_FLOAT_EQ(child.getAlpha(), 0.4f);
    // The child's own 0.8 must survive being attached, so the product may not be written back into
    // its replicated alpha.
    attach(child, -1);
    EXPECT_FLOAT_EQ(child.getAlpha(), 0.8f);
    // Index 77 lies inside the table, but its slot is null.
    attach(child, 77);
    EXPECT_FLOAT_EQ(child.getAlpha(), 0.8f) << "a missing parent counts as none";
}

// A server may send any attachment: a chain that loops or runs on too long
// is answered as if the entity hung on nothing, without endless recursion.
TEST(EntityClientModel, ParentChainsThatLoopOrRunTooDeepCountAsNoParent)
{
    // A chain of this many entities gives the first one maxParentDepth + 1 ancestors, one more
    // than the limit.
    const int deep = EntityClient::maxParentDepth + 2;
    const struct {
        const char* name;
        // For example, {1, 2, 1} hangs entity 0 on 1, 1 on 2 and 2 back on 1: a loop that never
        // returns to entity 0, so a check for meeting the starting entity again would not end it.
        std::vector<int> links; // entity i hangs on links[i] (an index into this list), -1 none
        bool childHasParent;
    } cases[] = {
        {"own index", {0}, false},
        {"A on B on A", {1, 0}, false},
        {"A on B on C on B", {1, 2, 1}, false},
        {"a chain of three", {1, 2, -1}, true},
        {"a chain too deep",
         [deep] {
             std::vector<int> links;
             // Each entity hangs on the next and the last on none, so this chain is refused for
             // its length and not for a loop.
             for (int i = 0; i < deep; ++i)
                 links.push_back(i + 1 < deep ? i + 1 : -1);
             return links;
         }(),
         false},
    };
    for (const auto& c : cases) {
        TableHost host;
        std::vector<TestEntity*> chain;
        for (size_t i = 0; i < c.links.size(); ++i)
            chain.push_back(&host.add(100 + static_cast<int>(i)));
        // All entities are in the table before the first link is made, since a link may point to a
        // later one. Link 1 becomes table index 101, while -1 stays as it is.
        for (size_t i = 0; i < c.links.size(); ++i)
            attach(*chain[i], c.links[i] == -1 ? -1 : 100 + c.links[i]);
        // Every other link hidden, half transparent and twice as large, so
        // any parent taken into account shows.
        for (size_t i = 1; i < chain.size(); ++i) {
            chain[i]->setReplicatedAlpha(0.5f);
            chain[i]->setFlags(1u << EntityClient::flagHidden);
            chain[i]->setScale(2.0f);
            chain[i]->hideWhenOutOfSight = true;
        }
        // Nothing is revealed now, but hideWhenOutOfSight was set on the other links only, so the
        // child can be lost to the fog only through a parent.
        host.revealed = false;
        TestEntity& child = *chain[0];
        child.setScale(1.0f);
        EXPECT_EQ(child.getAttachedParent() != nullptr, c.childHasParent) << c.name;
        EXPECT_EQ(child.isHidden(), c.childHasParent) << c.name;
        EXPECT_EQ(child.isVisibleToPlayer(), !c.childHasParent) << c.name;
        // In the chain of three both ancestors have scale 2, yet the child answers 2 and not 4:
        // the scale does not multiply up the whole chain.
        EXPECT_FLOAT_EQ(child.getScale(), c.childHasParent ? 2.0f : 1.0f) << c.name;
        // Alpha does multiply along the whole chain: 1 * 0.5 * 0.5 = 0.25 for the chain of three.
        EXPECT_FLOAT_EQ(child.getAlpha(), c.childHasParent ? 0.25f : 1.0f) << c.name;
    }
}

TEST(EntityClientModel, HiddenComesFromTheMarkerTheFlagOrTheParentsFlag)
{
    TableHost host;
    EntityClient& parent = host.add(1);
    EntityClient& child = host.add(2);
    attach(child, 1);
    EXPECT_FALSE(child.isHidden());
    parent.setFlags(1u << EntityClient::flagHidden);
    EXPECT_TRUE(child.isHidden());
    // The parent's flag is cleared first, so that the marker alone accounts for the child being
    // hidden.
    parent.setFlags(0);
    child.hiddenMarker = true;
    EXPECT_TRUE(child.isHidden());
}

TEST(EntityClientModel, FadingInStartsOnlyWhileTheGameRuns)
{
    TableHost host;
    EntityClient& entity = host.add(3);
    host.paused = true;
    // The return value is true when the fade could not start and false once it has, so it must not
    // be read as success.
    EXPECT_TRUE(entity.startFadeIn());
    EXPECT_FALSE(entity.isFadingIn);
    host.paused = false;
    EXPECT_FALSE(entity.startFadeIn());
    EXPECT_TRUE(entity.isFadingIn);
    // The fade begins at 0 and overrides the full alpha that add() left the entity with.
    EXPECT_FLOAT_EQ(entity.getAlpha(), 0.0f);
}

TEST(EntityClientModel, QuestsOfferedAnswerInsideTheList)
{
    EntityClient entity;
    entity.questIds = {4, 9};
    EXPECT_EQ(entity.getNumQuests(), 2);
    EXPECT_EQ(entity.getQuestId(1), 9);
    // Two quests make 0 and 1 the valid positions; one past the end and a negative one both give
    // -1 instead of reading outside the list.
    EXPECT_EQ(entity.getQuestId(2), -1);
    EXPECT_EQ(entity.getQuestId(-1), -1);
    EXPECT_TRUE(entity.hasQuest(4));
    EXPECT_FALSE(entity.hasQuest(5));
}

TEST(EntityClientModel, NeedsRepairOnlyWithHealthToCompare)
{
    EntityClient entity;
    // The shields are short from the start, 1 of 5, yet this does not count until a maximum health
    // is set.
    entity.shields = 1;
    entity.maxShields = 5;
    EXPECT_FALSE(entity.needsRepair()) << "no max health";
    entity.setMaxHealth(10);
    entity.setHealth(10);
    // Health is full at 10 of 10, so the missing shields alone call for the repair.
    EXPECT_TRUE(entity.needsRepair());
    entity.shields = 5;
    EXPECT_FALSE(entity.needsRepair());
}

// ---- The client-only slots ----

namespace {

// Every field a reset sets, apart from strings, handles and owned lists.
void expectFresh(const EntityClient& e, const char* context)
{
    // The expected values come from a newly constructed entity and not from written constants, so
    // a changed default needs no change here. A field added to the reset needs its own line below.
    const EntityClient fresh;
    SCOPED_TRACE(context);
    EXPECT_EQ(e.timerElapsed, fresh.timerElapsed);
    EXPECT_EQ(e.timerDuration, fresh.timerDuration);
    EXPECT_EQ(e.timerType, fresh.timerType);
    EXPECT_EQ(e.power, fresh.power);
    EXPECT_EQ(e.maxShields, fresh.maxShields);
    EXPECT_EQ(e.characterClassIndex, fresh.characterClassIndex);
    EXPECT_EQ(e.isNpc, fresh.isNpc);
    EXPECT_EQ(e.npcType, fresh.npcType);
    EXPECT_EQ(e.isStash, fresh.isStash);
    EXPECT_EQ(e.isGate, fresh.isGate);
    EXPECT_EQ(e.canBeSelected, fresh.canBeSelected);
    EXPECT_EQ(e.isInanimateEntity, fresh.isInanimateEntity);
    EXPECT_EQ(e.itemsCanChangeSkin, fresh.itemsCanChangeSkin);
    EXPECT_EQ(e.isLocked, fresh.isLocked);
    EXPECT_EQ(e.trapId, fresh.trapId);
    EXPECT_EQ(e.level, fresh.level);
    EXPECT_EQ(e.moveSpeed, fresh.moveSpeed);
    EXPECT_EQ(e.hull, fresh.hull);
    EXPECT_EQ(e.questIds, fresh.questIds);
    EXPECT_EQ(e.monsterRarity, fresh.monsterRarity);
    // The positions in this list are compared by their level.
    EXPECT_EQ(e.gateDestination.level, fresh.gateDestination.level);
    EXPECT_EQ(e.gateType, fresh.gateType);
    EXPECT_EQ(e.itemType, fresh.itemType);
    EXPECT_EQ(e.moneyAmount, fresh.moneyAmount);
    EXPECT_EQ(e.questItemEntry, fresh.questItemEntry);
    EXPECT_EQ(e.hasOrientationOverride, fresh.hasOrientationOverride);
    EXPECT_EQ(e.scaleMultiplier, fresh.scaleMultiplier);
    EXPECT_EQ(e.selectSizeMult, fresh.selectSizeMult);
    EXPECT_EQ(e.highlightable, fresh.highlightable);
    EXPECT_EQ(e.moveTarget.level, fresh.moveTarget.level);
    EXPECT_EQ(e.hasMoveTarget, fresh.hasMoveTarget);
    EXPECT_EQ(e.turnRate, fresh.turnRate);
    EXPECT_EQ(e.isFadingIn, fresh.isFadingIn);
    EXPECT_EQ(e.fadeAlpha, fresh.fadeAlpha);
    EXPECT_EQ(e.showBlip, fresh.showBlip);
    EXPECT_EQ(e.lightingFrame, fresh.lightingFrame);
    EXPECT_EQ(e.renderPosition.level, fresh.renderPosition.level);
    EXPECT_EQ(e.isBeam, fresh.isBeam);
    EXPECT_EQ(e.beamTargetEntity, fresh.beamTargetEntity);
    EXPECT_EQ(e.getAnimationCounter(), fresh.getAnimationCounter());
    EXPECT_TRUE(e.damageEvents.empty());
    EXPECT_TRUE(e.getStatusEffects().empty());
}

} // namespace

TEST(EntityClientPoolTest, AReleasedAndReusedEntityEqualsAFreshOne)
{
    Array<EntityClient*> table(EntityClient::tableSize, nullptr);
    EntityClientPool pool;
    EntityClient* first = pool.allocate(table);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getEntityNumber(), EntityClient::firstLocalIndex);
    // From here on the entity is given values of many kinds, so that a field the reset passes over
    // shows up in expectFresh().
    first->startTimer(3.0f, TimedActionMiningRock);
    first->power = 8;
    first->isGate = true;
    first->canBeSelected = false;
    first->trapId = 12;
    first->questIds = {1, 2};
    first->moneyAmount = 40;
    first->setMoveTarget(Position(2, Vector2(5.0f, 5.0f)));
    first->setOrientationMatrix(Matrix3x3());
    first->stopFadeIn();
    first->addDamageEvent("12");
    first->customName = "Old crate";
    // The effect is handed over as a plain pointer; the test keeps no copy and does not delete it.
    first->statusEffects.push_back(new StatusEffectClient());

    pool.release(table, EntityClient::firstLocalIndex);
    EXPECT_EQ(table[EntityClient::firstLocalIndex], nullptr);
    EXPECT_EQ(pool.getSpareCount(), 1);
    EntityClient* again = pool.allocate(table);
    // The same address must come back, otherwise expectFresh() would look at a newly made entity
    // and prove nothing about the reset.
    ASSERT_EQ(again, first) << "the spare is taken before a new one is made";
    EXPECT_EQ(pool.getSpareCount(), 0);
    expectFresh(*again, "reused");
    EXPECT_EQ(again->customName, "Old crate") << "strings keep their contents until reuse overwrites them";
    pool.release(table, EntityClient::firstLocalIndex);
}

TEST(EntityClientPoolTest, WithEveryClientOnlySlotTakenARequestGivesNone)
{
    Array<EntityClient*> table(EntityClient::tableSize, nullptr);
    EntityClientPool pool;
    // The loop runs once for each client-only slot, and the pool hands them out in ascending order
    // from firstLocalIndex.
    for (int i = 0; i < EntityClient::tableSize - EntityClient::firstLocalIndex; ++i) {
        EntityClient* made = pool.allocate(table);
        ASSERT_NE(made, nullptr) << i;
        EXPECT_EQ(made->getEntityNumber(), EntityClient::firstLocalIndex + i);
    }
    // This copy of the full table shows that neither the refused request nor the releases outside
    // the range change a slot.
    const Array<EntityClient*> before = table;
    EXPECT_EQ(pool.allocate(table), nullptr);
    EXPECT_EQ(table, before);
    // tableSize is one past the last slot and -1 lies before the first, so release() has to check
    // the index before it touches the table.
    for (int index : {-1, 0, 3999, EntityClient::tableSize})
        pool.release(table, index); // outside the client-only slots: nothing
    EXPECT_EQ(table, before);
    for (int i = EntityClient::firstLocalIndex; i < EntityClient::tableSize; ++i)
        pool.release(table, i);
    // Every released entity is kept as a spare, so the pool must be able to hold as many as there
    // are client-only slots.
    EXPECT_EQ(pool.getSpareCount(), EntityClient::tableSize - EntityClient::firstLocalIndex);
}
