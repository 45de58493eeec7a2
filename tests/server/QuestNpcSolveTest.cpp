// Rivals of the players: town NPCs who gather or settle a quest, and
// computer-run covenants who take it over.
#include <gtest/gtest.h>

#include "rules/QuestDefinition.h"
#include "server/creatures/Vendor.h"
#include "server/game/SpawnSystem.h"
#include "shared/items/ItemBase.h"

#include "../support/ScopedValue.h"
#include "QuestTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_npc_solve_test {

namespace {

// All four definitions allow duplicates, because the case loops open the same entry several times
// while the earlier quests are still listed. The kill quest sets MinCount and MaxCount both to 2,
// which leaves no range for its count. The gather chances of the item quest are equal, but the
// tests pass their own weights to tryNpcGather.
const char* const questEntries = R"(
QuestRivalDebt
{
    Type                     Quest
    QuestType                Debt
    DuplicatesAllowed        1
    HasWorldLevel            1
    NoPortal                 1
}
QuestRivalItem
{
    Type                     Quest
    QuestType                LevelQuestItem
    DuplicatesAllowed        1
    HasWorldLevel            1
    NoPortal                 1
    NpcGatherSuccessChance   1
    NpcGatherFailureChance   1
    NpcGatherNothingChance   1
}
QuestRivalNeededItem
{
    Type                     Quest
    QuestType                NeededItem
    DuplicatesAllowed        1
    HasWorldLevel            1
    NoPortal                 1
}
QuestRivalKill
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    HasWorldLevel            1
    NoPortal                 1
    MinCount                 2
    MaxCount                 2
}
)";

class QuestNpcSolveTest : public QuestTestWorld {
  protected:
    // A failed assertion in SetUp keeps gtest from running the test body, so the tests can use
    // player and players unchecked.
    void SetUp() override
    {
        // The world comes first, since the covenant and the player are both added to it.
        makeWorld("quest-rivals", questEntries);
        players = addCovenant();
        player = world.addPlayer(Position(1, Vector2(300.0f, 300.0f)));
        ASSERT_NE(player, nullptr);
        // The player belongs to the covenant in players, which stands for the quest's own side
        // when a test asks who may take the quest over.
        player->setCovenant(players);
    }

    // A world quest of the entry in the list with its own start forgotten;
    // held keeps it listed once it ends.
    Quest& open(const char* name, bool held = true)
    {
        Quest* quest = setUp(name);
        // Whatever the quest's own start decided is wiped, so each test begins with an open quest
        // and gives it just the NPCs its case needs.
        quest->refused = false;
        quest->failed = false;
        quest->completed = false;
        quest->npc1 = nullptr;
        quest->npc2 = nullptr;
        game().getQuestBoard().addQuest(quest, nullptr);
        // The index is read only after the board has taken the quest. The player's copy is what
        // keeps an ended quest listed, so a test may go on reading the returned reference after
        // the quest has failed.
        if (held)
            player->addQuest(quest->index);
        // Lines sent while the quest was being set up must not count in linesWith.
        world.connection.clear();
        return *quest;
    }
    // The money is set explicitly, so a test can work out the exact sum the NPC must end with.
    TestNpc* townNpc(NpcType type, int money)
    {
        TestNpc* npc = world.addTownNpc(-1, type, Position(0, Vector2(150.0f, 150.0f)));
        npc->setStat(StatMoney, money);
        return npc;
    }
    int linesWith(const char* text) { return world.connection.linesWith(player, text); }

    Covenant* players = nullptr;
    TestPlayer* player = nullptr;
};

// Settling shows as a failure of the players' quest with the reason QuestFailSolvedByNpc. All
// three weights are 1 in every case, so the NPC's type and money alone explain the different
// results.
TEST_F(QuestNpcSolveTest, ADebtWithNothingOwedIsSettledByANormalNpcWithMoney)
{
    const struct {
        NpcType type;
        int money;
        bool settles;
    } cases[] = {
        {NpcTypeNormal, 10, true},
        {NpcTypeNormal, 0, false},
        {NpcTypeTutor, 10, false},
    };
    // Each pass opens a new quest with its own debtor and payer, so no result carries over to the
    // next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " money " << c.money);
        Quest& q = open("QuestRivalDebt");
        Actor* debtor = addActor();
        debtor->setStat(StatMoney, 0);
        q.npc1 = debtor;
        TestNpc* payer = townNpc(c.type, c.money);
        q.tryNpcGather(payer, 1.0f, 1.0f, 1.0f);
        EXPECT_EQ(q.failed, c.settles);
        EXPECT_EQ(q.failReason, c.settles ? QuestFailSolvedByNpc : QuestFailNone);
        EXPECT_EQ(debtor->getStat(StatMoney), 0) << "nothing was owed, nothing is paid";
        // With a debt of 0 the payer loses nothing: the normal NPC with 10 ends with 10 plus the
        // reward, the others keep what they had.
        EXPECT_EQ(payer->getStat(StatMoney), c.money + (c.settles ? q.getMoneyReward(true) : 0));
    }
}

// The payment is the smaller of two sums: the debt is 1000000 and the food cost far less, so the
// food cost is paid. The payer starts with foodCost + 1, keeps 1 and then gets the reward. All
// weights are 0, so the settlement does not depend on them.
TEST_F(QuestNpcSolveTest, TheNpcPaysTheSmallerOfDebtAndFoodCost)
{
    Quest& q = open("QuestRivalDebt");
    // The definition is shared by every quest of the entry, so the flag is changed only for the
    // length of this test.
    ScopedValue<bool> food(q.definition->solveConditionFood, true);
    Actor* debtor = addActor();
    debtor->setStat(StatMoney, -1000000);
    debtor->setStat(StatLevel, 3);
    q.npc1 = debtor;
    // The level 3 here has to match the debtor's StatLevel set above, or the expected payment
    // would be wrong.
    const int foodCost = Town::getNpcFoodCost(3, game().worldScale1);
    // With a cost of 0 the test could not tell a payment from none.
    ASSERT_GT(foodCost, 0);
    TestNpc* payer = townNpc(NpcTypeNormal, foodCost + 1);
    q.tryNpcGather(payer, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(q.failed);
    EXPECT_EQ(debtor->getStat(StatMoney), -1000000 + foodCost);
    EXPECT_EQ(payer->getStat(StatMoney), 1 + q.getMoneyReward(true));
}

// The success and failure handlers are called directly, without the weighted draw, so the refusal
// must come from the handlers themselves. A refused failure also spares the NPC, who would
// otherwise be removed.
TEST_F(QuestNpcSolveTest, TheGiverAndTheSecondNpcNeverGatherTheirOwnQuest)
{
    Quest& q = open("QuestRivalItem");
    TestNpc* giver = townNpc(NpcTypeNormal, 5);
    TestNpc* second = townNpc(NpcTypeNormal, 5);
    q.npc1 = giver;
    q.npc2 = second;
    for (Entity* npc : {static_cast<Entity*>(giver), static_cast<Entity*>(second)}) {
        EXPECT_FALSE(q.onNpcGatherSuccess(npc));
        q.onNpcGatherFailure(npc);
        EXPECT_FALSE(npc->isBeingRemoved());
        EXPECT_EQ(npc->getStat(StatMoney), 5);
    }
    EXPECT_FALSE(q.failed);
    // This is the common beginning of the success and failure line names, so one count covers
    // both.
    EXPECT_EQ(linesWith("QuestEventGather"), 0);
}

// One quest goes through three attempts, and their order matters: neither the empty draw nor the
// failure ends it, so the last NPC can still win it. A single non-zero weight makes the outcome
// certain, the first argument for success and the second for failure.
TEST_F(QuestNpcSolveTest, AGatherWithoutWeightsDoesNothingAndAFailureCostsTheNpc)
{
    Quest& q = open("QuestRivalItem");
    TestNpc* gatherer = townNpc(NpcTypeNormal, 5);
    q.tryNpcGather(gatherer, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(q.failed);
    EXPECT_FALSE(gatherer->isBeingRemoved());

    q.tryNpcGather(gatherer, 0.0f, 1.0f, 0.0f);
    EXPECT_FALSE(q.failed) << "the quest stays the players'";
    EXPECT_TRUE(gatherer->isBeingRemoved()) << "the gatherer died out there";
    EXPECT_EQ(linesWith("QuestEventGatherFailureLevelItem"), 1);

    TestNpc* winner = townNpc(NpcTypeNormal, 5);
    q.tryNpcGather(winner, 1.0f, 0.0f, 0.0f);
    EXPECT_TRUE(q.failed);
    EXPECT_EQ(q.failReason, QuestFailSolvedByNpc);
    EXPECT_EQ(linesWith("QuestEventGatherSuccessLevelItem"), 1);
    ASSERT_FALSE(winner->happinessChanges.empty());
}

TEST_F(QuestNpcSolveTest, OnlyAForeignCovenantTakesAQuestOver)
{
    Covenant* partner = addCovenant();
    // The partnership is entered on the partner's side only, and that is enough for the refusal.
    partner->adventurePartnerIndex = players->covenantIndex;
    Covenant* rival = addCovenant();
    // The rival appears twice with only the leadership flag changed, which shows that the flag
    // alone blocks the takeover.
    const struct {
        const char* what;
        Covenant* covenant;
        bool leadership;
        bool takesOver;
    } cases[] = {
        {"players", players, false, false},
        {"adventure partner", partner, false, false},
        {"rival, leadership quest", rival, true, false},
        {"rival", rival, false, true},
        {"none", nullptr, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Quest& q = open("QuestRivalKill");
        // The flag lives in the shared definition, so it is scoped to one pass and does not leak
        // into the next case.
        ScopedValue<bool> leadership(q.definition->leadership, c.leadership);
        EXPECT_EQ(q.onCovenantSolved(c.covenant), c.takesOver);
        EXPECT_EQ(q.failed, c.takesOver);
        EXPECT_EQ(q.failReason, c.takesOver ? QuestFailSolvedByCovenant : QuestFailNone);
    }
}

// The kill counts and the killer gets one experience award in both passes. Only the player's copy
// decides whether a line is sent and whether the quest stays on the board.
TEST_F(QuestNpcSolveTest, AKillOfAnUnheldQuestEndsItWithoutALine)
{
    Covenant* rival = addCovenant();
    for (bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "unheld");
        Quest& q = open("QuestRivalKill", held);
        // The unheld quest is dropped by the kill, after which q refers to nothing. The index is
        // copied now so the board can be asked later.
        const int at = q.index;
        TestPlayer* killer = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)), 1);
        ASSERT_NE(killer, nullptr);
        // Adding the killer may send lines of its own, so the log is emptied again just before the
        // kill.
        world.connection.clear();
        EXPECT_TRUE(q.onKilledByCovenant(killer, rival));
        EXPECT_EQ(killer->experienceAwards.size(), 1u);
        EXPECT_EQ(linesWith("QuestCovKillMonster"), held ? 1 : 0);
        EXPECT_EQ(game().getQuestBoard().getQuest(at) != nullptr, held) << "an unheld quest is dropped";
        // The killer leaves so that the next pass can add a player with the same number 1.
        game().getEntityTable().removeEntity(killer, true);
    }
}

TEST_F(QuestNpcSolveTest, AVendorWhoStocksTheNeededItemGivesItToItsCovenant)
{
    world.setTownSlots({"VendorBasic"});
    auto* vendor = world.addTownNpc<Vendor>(0, NpcTypeVendorBasic, Position(0, Vector2(150.0f, 100.0f)));
    vendor->setVendorLevel(1);
    // The first slot of the random kind is used; the search stops as soon as stockSlot is no
    // longer -1.
    int stockSlot = -1;
    for (int slot = 0; slot < vendor->getNumStockSlots() && stockSlot == -1; ++slot)
        if (vendor->getSlotType(slot) == VendorSlotRandom)
            stockSlot = slot;
    ASSERT_NE(stockSlot, -1);
    Covenant* rival = addCovenant();
    vendor->setCovenantIndex(rival->covenantIndex);
    DatabaseEntry* needed = entry("Goods1");
    ASSERT_NE(needed, nullptr);

    for (bool isNeeded : {false, true}) {
        SCOPED_TRACE(isNeeded ? "the needed item" : "another item");
        Quest& q = open("QuestRivalNeededItem");
        // The stocked item is Goods1 in both passes and only the wanted entry changes, so the
        // match between the two decides the result.
        ScopedValue<DatabaseEntry*> wanted(q.definition->defaultItem, isNeeded ? needed : entry("WeaponSword1"));
        q.npc1 = vendor;
        ItemBase* stocked = SpawnSystem::newItem(needed);
        ASSERT_NE(stocked, nullptr);
        // The item gets the quest's level, so a difference in level cannot be the reason for a
        // refusal.
        stocked->level = q.level;
        vendor->setStockSlot(stockSlot, stocked);
        ASSERT_NE(vendor->getStockItem(stockSlot), nullptr);
        game().getQuestBoard().offerVendorItemToQuests(vendor, Vendor::StockGroup, stockSlot);
        EXPECT_EQ(q.failed, isNeeded);
        EXPECT_EQ(q.failReason, isNeeded ? QuestFailSolvedByCovenant : QuestFailNone);
        EXPECT_EQ(vendor->getStockItem(stockSlot) == nullptr, isNeeded) << "the vendor's covenant keeps the item";
        // In the first pass the item is still in stock, so the slot is emptied for the next one.
        vendor->removeStockItem(stockSlot);
        // The player's copy and the quest both go before the next pass. The definition is shared,
        // so a leftover quest would then want Goods1 too and could take the offered item first.
        player->clearQuestCopy(q.index);
        game().getQuestBoard().deleteQuestAt(q.index);
    }
}

} // namespace

}  // namespace quest_npc_solve_test
