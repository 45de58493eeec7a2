// What a quest's events lead to: a faction war won, related quests moved
// on, a thief shown at a vendor, and a colony package delivered.
#include <gtest/gtest.h>

#include <memory>

#include "rules/QuestDefinition.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Vendor.h"
#include "server/entities/FactionSystem.h"
#include "server/game/SpawnSystem.h"
#include "shared/items/ItemBase.h"

#include "../support/ScopedValue.h"
#include "QuestTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_event_outcome_test {

namespace {

// Every entry allows duplicates because tests open the same one repeatedly in one world; the
// escalation test has four QuestOutcomeKill quests open together.
const char* const questEntries = R"(
QuestOutcomeKill
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    HasWorldLevel            1
    NoPortal                 1
    MinCount                 2
    MaxCount                 2
}
QuestOutcomeWar
{
    Type                     Quest
    QuestType                War
    DuplicatesAllowed        1
    HasWorldLevel            1
    NoPortal                 1
}
QuestOutcomeThief
{
    Type                     Quest
    QuestType                Thief
    DuplicatesAllowed        1
    HasWorldLevel            1
    NoPortal                 1
}
QuestOutcomeColonize
{
    Type                     Quest
    QuestType                Colonize
    DuplicatesAllowed        1
    HasWorldLevel            1
    NoPortal                 1
}
)";

// Each test gets a new world with one player who belongs to a covenant. The tests bring a quest
// into a known state with open(), set what they need on it and call the event directly, so no
// frame has to run.
class QuestEventOutcomeTest : public QuestTestWorld {
  protected:
    void SetUp() override
    {
        makeWorld("quest-event-outcomes", questEntries);
        players = addCovenant();
        player = world.addPlayer(Position(1, Vector2(300.0f, 300.0f)));
        ASSERT_NE(player, nullptr);
        player->setCovenant(players);
    }

    // A world quest of the entry in the list with its own start forgotten,
    // held by the player so that it stays listed once it ends.
    Quest& open(const char* name)
    {
        Quest* quest = setUp(name);
        quest->refused = false;
        quest->failed = false;
        quest->completed = false;
        // With both creatures cleared, a test decides for itself who gives the quest and whom it
        // concerns.
        quest->npc1 = nullptr;
        quest->npc2 = nullptr;
        game().getQuestBoard().addQuest(quest, nullptr);
        player->addQuest(quest->index);
        // Done last, so that linesWith() doesn't count messages sent while the quest was being set
        // up.
        world.connection.clear();
        return *quest;
    }
    // Grows the goals up to the index and leaves a longer list alone: goal 1 on a quest with one
    // goal makes it two. Goal 0 also sets the quest's own target type, so that the two agree.
    static void target(Quest& q, int goal, MonsterType* type)
    {
        if (static_cast<int>(q.goals.size()) <= goal)
            q.goals.resize(goal + 1);
        q.goals[goal].monsterType = type;
        if (goal == 0)
            q.setTargetMonsterType(type);
    }
    int linesWith(const char* text) { return world.connection.linesWith(player, text); }

    Covenant* players = nullptr;
    TestPlayer* player = nullptr;
};

TEST_F(QuestEventOutcomeTest, AWarIsWonOnlyWhileTheFactionsFight)
{
    MonsterType* ours = gGameRules->findMonsterType("MonsterMothDrifter");
    MonsterType* theirs = gGameRules->findMonsterType("MonsterDroneCutter");
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(theirs, nullptr);
    // The monster types belong to the shared rules, so their faction names are put back when the
    // test ends.
    ScopedValue<String> ourFaction(ours->factionName, String("FactionPirates"));
    ScopedValue<String> theirFaction(theirs->factionName, String("FactionMachines"));
    const int a = gFactionSystem->getFactionIndex("FactionPirates");
    const int b = gFactionSystem->getFactionIndex("FactionMachines");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);

    // Each round sets peace or war itself and doesn't build on what the round before left behind.
    for (bool atWar : {false, true}) {
        SCOPED_TRACE(atWar ? "at war" : "at peace");
        if (atWar)
            gFactionSystem->declareWar(a, b);
        else
            gFactionSystem->makePeace(a, b);
        Quest& war = open("QuestOutcomeWar");
        target(war, 0, theirs);
        target(war, 1, ours);
        // The kill quest hunts the type that is goal 1 of the war quest; this is what relates the
        // two.
        Quest& kill = open("QuestOutcomeKill");
        target(kill, 0, ours);

        // Called on the kill quest, but the effect is looked for on the war quest. With the
        // factions at war it must fail that quest, make peace and tell the player once; at peace
        // it must leave it open and stay silent.
        kill.winWar();
        EXPECT_EQ(war.failed, atWar);
        EXPECT_FALSE(war.obsolete);
        EXPECT_FALSE(gFactionSystem->isAtWar(a, b));
        EXPECT_EQ(linesWith("QuestEventWonWar"), atWar ? 1 : 0);
        EXPECT_FALSE(kill.failed) << "the winner's own quest goes on";
        // Both quests go before the next round, so that its winWar() can't meet an old war quest.
        // The player's copy is cleared first, while the quest can still be read for its index.
        for (Quest* done : {&war, &kill}) {
            player->clearQuestCopy(done->index);
            game().getQuestBoard().deleteQuestAt(done->index);
        }
    }
}

TEST_F(QuestEventOutcomeTest, EscalationStaysWithinTheGiverAndItsGroup)
{
    Covenant* other = addCovenant();
    struct Member {
        const char* what;
        int giver;
        int group;
        bool advanced;
    };
    // The first row is the quest that escalates, and it moves on as well. The last two rows each
    // differ from it in one value, the giver or the group.
    const Member members[] = {
        {"the escalating quest", players->covenantIndex, 3, true},
        {"same giver and group", players->covenantIndex, 3, true},
        {"another giver", other->covenantIndex, 3, false},
        {"another group", players->covenantIndex, 4, false},
    };
    // Each member gets its own copy of the entry's definition, so that only
    // the group differs between them.
    QuestDefinition* shared = nullptr;
    // The quests point at these copies, so they must live as long as the test. Each copy is a heap
    // object of its own, so a growing vector doesn't move it.
    std::vector<std::unique_ptr<QuestDefinition>> definitions;
    std::vector<Quest*> quests;
    for (const Member& m : members) {
        Quest& q = open("QuestOutcomeKill");
        shared = q.definition;
        definitions.push_back(std::make_unique<QuestDefinition>(*q.definition));
        q.definition = definitions.back().get();
        q.definition->escalateOtherQuestTypeIndex = m.group;
        // A chance of 1 takes luck out of the result. The amount of 30 shortens a timer of 100 to
        // 70.
        q.definition->escalateOtherQuestChance = 1.0f;
        q.definition->escalateOtherQuestAmount = 30.0f;
        q.giverCovenant = m.giver;
        q.eventTimer.start(100.0f);
        quests.push_back(&q);
    }
    quests[0]->escalateOtherQuests();
    for (size_t i = 0; i < quests.size(); ++i) {
        SCOPED_TRACE(members[i].what);
        EXPECT_FLOAT_EQ(quests[i]->eventTimer.getTimeLeft(), members[i].advanced ? 70.0f : 100.0f);
        // The quests outlive the copies, so each gets the entry's definition back. The check above
        // doesn't end the test when it fails, so this line is reached for every quest.
        quests[i]->definition = shared;
    }
}

TEST_F(QuestEventOutcomeTest, AnNpcEscalatesOnlyItsOwnOpenQuest)
{
    Actor* giver = addActor();
    // The definition's group is set to 1 for each case, so a group of 2 is the one that doesn't
    // match. byGiver tells whether the quest's own giver or a newly added actor escalates.
    const struct {
        const char* what;
        bool failed;
        bool completed;
        bool spawnWhenCompleted;
        int group;
        bool byGiver;
        bool advanced;
    } cases[] = {
        {"open", false, false, false, 1, true, true},
        {"another NPC", false, false, false, 1, false, false},
        {"another group", false, false, false, 2, true, false},
        {"failed", true, false, false, 1, true, false},
        {"completed", false, true, false, 1, true, false},
        {"completed, events go on", false, true, true, 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Quest& q = open("QuestOutcomeKill");
        // The definition is shared by the quests of this entry, so both changes last for one round
        // only.
        ScopedValue<int> group(q.definition->escalateOtherQuestTypeIndex, 1);
        ScopedValue<bool> spawn(q.definition->spawnEventsWhenCompleted, c.spawnWhenCompleted);
        q.npc1 = giver;
        q.failed = c.failed;
        q.completed = c.completed;
        q.eventTimer.start(500.0f);
        // The amount of 1000 is more than the 500 left on the timer, so this also shows that the
        // time stops at 0 and doesn't become negative.
        EXPECT_EQ(q.escalateFromNpc(c.byGiver ? giver : addActor(), c.group, 1000.0f), c.advanced);
        EXPECT_FLOAT_EQ(q.eventTimer.getTimeLeft(), c.advanced ? 0.0f : 500.0f);
    }
}

TEST_F(QuestEventOutcomeTest, AThiefWithoutAVendorHidesUnlessItMayWin)
{
    // Without town slots there is no vendor where the thief could show up.
    world.setTownSlots({});
    for (bool canWin : {false, true}) {
        SCOPED_TRACE(canWin ? "may win" : "may not win");
        Quest& q = open("QuestOutcomeThief");
        q.npc1 = addActor();
        q.thiefHidden = false;
        // The result tells whether the thief won. A win fails the quest for the player, so both
        // values follow canWin.
        EXPECT_EQ(q.showThief(canWin), canWin);
        EXPECT_EQ(q.failed, canWin) << "the thief won";
        if (!canWin) {
            EXPECT_TRUE(q.thiefHidden);
        }
    }
}

TEST_F(QuestEventOutcomeTest, AThiefShowsUpAtAVendorWithGoodsToTake)
{
    world.setTownSlots({"Steward", "VendorBasic"});
    world.addTownNpc(0, NpcTypeSteward, Position(0, Vector2(100.0f, 100.0f)));
    auto* vendor = world.addTownNpc<Vendor>(1, NpcTypeVendorBasic, Position(0, Vector2(150.0f, 100.0f)));
    vendor->setVendorLevel(1);
    int randomSlot = -1;
    // Takes the first slot of the random kind. A result of -1 has to stop the test, since it is
    // used as a slot number below.
    for (int slot = 0; slot < vendor->getNumStockSlots() && randomSlot == -1; ++slot)
        if (vendor->getSlotType(slot) == VendorSlotRandom)
            randomSlot = slot;
    ASSERT_NE(randomSlot, -1);
    vendor->setStockSlot(randomSlot, SpawnSystem::newItem(gDatabase->findEntry("Goods1")));

    Quest& q = open("QuestOutcomeThief");
    Actor* thief = addActor();
    q.npc1 = thief;
    q.thiefHidden = true;
    // The thief may win here, yet the result is false: with a vendor that has goods it shows up
    // instead of winning, and the quest stays open.
    EXPECT_FALSE(q.showThief(true));
    EXPECT_FALSE(q.thiefHidden);
    EXPECT_FALSE(q.failed);
    EXPECT_EQ(q.subjectIndex, 1) << "the vendor's town slot";
    EXPECT_FLOAT_EQ(thief->getPosition().getDistanceTo(gWorld->getNpcPosition(1)), 0.0f);
}

class ColonyPackageTest : public QuestEventOutcomeTest {
  protected:
    void SetUp() override
    {
        // The base must run first, because the covenant is added to the world it makes.
        QuestEventOutcomeTest::SetUp();
        giverCovenant = addCovenant();
        package = entry("WeaponSword1");
        ASSERT_NE(package, nullptr);
    }
    // An open colony quest of a computer-run covenant's giver for a free
    // planet.
    Quest& colonyQuest()
    {
        Quest& q = open("QuestOutcomeColonize");
        q.definition->defaultItem = package;
        q.definition->crossRaceChance = 0.0f;
        // The giver is a planet of giverCovenant and the target is one without a covenant, so a
        // change of owner can be seen after the delivery.
        q.npc1 = addPlanet(giverCovenant);
        q.npc2 = addPlanet();
        return q;
    }
    void carryPackage()
    {
        auto* item = new ItemBase;
        item->entry = package;
        item->cachedValue = 40;
        // setItem hands back the item that was in the slot, which is deleted here; deleting null
        // does nothing. The new item belongs to the inventory from now on.
        delete player->getInventory()->setItem(InventoryGroupIndexEquipment, 2, item);
    }
    bool carriesPackage() const
    {
        const ItemBase* item = player->getInventory()->getItem(InventoryGroupIndexEquipment, 2);
        return item && item->entry == package;
    }

    Covenant* giverCovenant = nullptr;
    DatabaseEntry* package = nullptr;
};

TEST_F(ColonyPackageTest, OnlyACarriedPackageColonisesThePlanet)
{
    for (bool carried : {false, true}) {
        SCOPED_TRACE(carried ? "carried" : "not carried");
        Quest& q = colonyQuest();
        // Kept apart from the quest, so that the planet can be checked after the delivery has
        // completed the quest.
        Entity* planet = q.npc2.get();
        if (carried)
            carryPackage();
        world.connection.clear();
        EXPECT_EQ(game().getPlayerEvents().deliverPackage(player, planet), carried);
        EXPECT_EQ(q.completed, carried);
        EXPECT_EQ(planet->getCovenant() == giverCovenant, carried) << "colonised by the giver's covenant";
        // Holds in both rounds for different reasons: there was no package, or it was handed over.
        EXPECT_FALSE(carriesPackage());
        EXPECT_EQ(linesWith("DontHavePackageForX"), carried ? 0 : 1);
    }
}

TEST_F(ColonyPackageTest, APlanetNoColonyQuestNamesTakesNothing)
{
    // An open colony quest exists, but for another planet. The refusal therefore comes from the
    // planet, and the player keeps the package.
    colonyQuest();
    Actor* elsewhere = addPlanet();
    carryPackage();
    world.connection.clear();
    EXPECT_FALSE(game().getPlayerEvents().deliverPackage(player, elsewhere));
    EXPECT_TRUE(carriesPackage());
    EXPECT_EQ(linesWith("DontHavePackageForX"), 1);
    EXPECT_EQ(elsewhere->getCovenant(), nullptr);
}

TEST_F(ColonyPackageTest, MineralsForShipsFollowThePackagesValue)
{
    Quest& q = colonyQuest();
    ScopedValue<bool> minerals(q.definition->mineralsForShip, true);
    ScopedValue<float> mult(gGameRules->raceShipMineralCostMult, 1.5f);
    Entity* planet = q.npc2.get();
    // Only the gain is compared, so the planet may own minerals beforehand.
    const int before = planet->getStat(StatMinerals);
    carryPackage();
    ASSERT_TRUE(game().getPlayerEvents().deliverPackage(player, planet));
    EXPECT_EQ(planet->getStat(StatMinerals) - before, 120) << "1.5 times twice the value 40";
}

} // namespace

}  // namespace quest_event_outcome_test
