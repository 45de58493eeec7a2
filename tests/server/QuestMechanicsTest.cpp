// The quest kinds' own mechanics: the thief at the vendor, money theft,
// the supply multipliers, trigger timings, rescues and skipping.
#include <gtest/gtest.h>

#include <algorithm>

#include "rules/QuestDefinition.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Projectile.h"
#include "server/items/Item.h"

#include "PlayerTestHelpers.h"
#include "QuestTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_mechanics_test {

namespace {

const char* const questEntries = R"(
MechThief
{
    Type                     Quest
    QuestType                Thief
    MinItemsStolen           2
    MaxItemsStolen           2
    SpecificHappinessChange  -3
}
MechSupply
{
    Type                     Quest
    QuestType                KillMonsters
    TextList                 MechSupplyFoodRunsShort
    TextList                 MechSupplyFuelRunsShort
    MaxMult                  2
}
MechTrigger
{
    Type                     Quest
    QuestType                Trigger
    TriggerSpawnedStartTime  2
    TriggerSpawnedNextTime   1
}
MechRescue
{
    Type                     Quest
    QuestType                RescueNpc
    SafeRange                200
}
MechKidnapping
{
    Type                     Quest
    QuestType                Kidnapping
    SafeRange                200
}
MechStopped
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
}
MechNeededItem
{
    Type                     Quest
    QuestType                NeededItem
}
MechChained
{
    Type                     Quest
    QuestType                KillMonsters
    NextQuest                MechStopped
    DuplicatesAllowed        1
}
MechSiege
{
    Type                     Quest
    QuestType                KillMonsters
    DamageMult               2
}
MechSolvedBit
{
    Type                     Quest
    QuestType                KillMonsters
    QuestSolvedBit           40
}
)";

class QuestMechanicsTest : public QuestTestWorld {
  protected:
    void SetUp() override { makeWorld("quest-mechanics", questEntries); }

    // A world quest of the entry in the list; nothing of its kind's start
    // runs, the test wires it.
    Quest* place(const char* name, int required = 2) { return world.placeQuest(name, required); }
    Actor* addNpc(const Position& position, int money = 0)
    {
        Actor* npc = addActor(position);
        npc->npc = true;
        npc->setStat(StatMoney, money);
        return npc;
    }
    const std::vector<String>& linesOf(const Player* player) { return world.connection.linesOf(player); }
    bool anyLineHas(const std::vector<String>& lines, const char* text)
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const String& line) { return line.find(text) != String::npos; });
    }
};

} // namespace

// A vendor with nothing to take leaves the quest,
// the vendor and the players as they were; a stocked one loses items and
// the quest counts them.
TEST_F(QuestMechanicsTest, TheThiefCountsOnlyWhatItReallyTook)
{
    world.setTownSlots({"VendorBasic"});
    auto* vendor = world.addTownNpc<Vendor>(0, NpcTypeVendorBasic, Position(0, Vector2(100.0f, 100.0f)));
    TestPlayer* player = world.addPlayer(Position(0, Vector2(300.0f, 300.0f)));
    ASSERT_NE(player, nullptr);
    // News of a covenant reach players who have one.
    Covenant* players = addCovenant();
    players->playerControlled = true;
    player->setCovenantIndex(players->covenantIndex);
    Quest* quest = place("MechThief");
    quest->subjectIndex = 0;
    quest->npc1 = addNpc(Position(0, Vector2(150.0f, 150.0f)));

    struct Case {
        const char* name;
        const char* stock; // null: empty stock
        int expectedCount;
    } cases[] = {
        {"empty stock", nullptr, 0},
        {"stocked", "Bag1", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int slot = 0; slot < Vendor::StockSlotCount; ++slot)
            vendor->removeStockItem(slot);
        if (c.stock) {
            for (int slot : {4, 5, 6}) {
                Item* item = playertests::makeItem(c.stock);
                ASSERT_NE(item, nullptr);
                vendor->setStockSlot(slot, item);
            }
        }
        quest->counter = 0;
        world.connection.clear();
        const int happiness = vendor->getHappiness();

        quest->thiefSteals();

        EXPECT_EQ(quest->counter, c.expectedCount);
        const bool robbed = c.expectedCount > 0;
        EXPECT_EQ(anyLineHas(linesOf(player), "QuestThiefItemsStolen"), robbed);
        if (!robbed) {
            EXPECT_EQ(vendor->getHappiness(), happiness);
        }
    }
}

// Two thieves beside two rich NPCs: a call robs one, the next call the
// other, and the stolen money goes to the thief that took it.
TEST_F(QuestMechanicsTest, MoneyTheftRobsOneVictimPerCall)
{
    Quest* quest = place("MechThief");
    Actor* firstThief = addActor(Position(1, Vector2(60.0f, 60.0f)));
    Actor* secondThief = addActor(Position(1, Vector2(600.0f, 600.0f)));
    Actor* firstVictim = addNpc(Position(1, Vector2(70.0f, 60.0f)), 40);
    Actor* secondVictim = addNpc(Position(1, Vector2(610.0f, 600.0f)), 70);
    quest->addEntity(firstThief);
    quest->addEntity(secondThief);

    quest->stealMoney();
    EXPECT_EQ(firstVictim->getStat(StatMoney), 0);
    EXPECT_EQ(firstThief->getStat(StatMoney), 40);
    EXPECT_EQ(secondVictim->getStat(StatMoney), 70) << "one theft per call";

    quest->stealMoney();
    EXPECT_EQ(secondVictim->getStat(StatMoney), 0);
    EXPECT_EQ(secondThief->getStat(StatMoney), 70);
    EXPECT_EQ(firstThief->getStat(StatMoney), 40);
}

// The quest's text picks the world multiplier; a change is capped at
// MaxMult, and going back to 1 restores the world's value exactly.
TEST_F(QuestMechanicsTest, SupplyMultiplierIsCappedAndRestoredExactly)
{
    struct Case {
        const char* name;
        int textIndex;
        bool food;
    } cases[] = {
        {"a text about food", 0, true},
        {"any other text", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game().getWorldState().foodSupplyMult = 0.7f;
        game().getWorldState().otherSupplyMult = 1.3f;
        Quest* quest = place("MechSupply");
        quest->subjectIndex = c.textIndex;
        float& moved =
            c.food ? game().getWorldState().foodSupplyMult : game().getWorldState().otherSupplyMult;
        const float& kept =
            c.food ? game().getWorldState().otherSupplyMult : game().getWorldState().foodSupplyMult;
        const float start = moved;
        const float untouched = kept;

        quest->setSupplyMult(1.0f, 1.5f);
        EXPECT_FLOAT_EQ(moved, start * 1.5f);
        quest->setSupplyMult(quest->supplyMult, 3.5f);
        EXPECT_EQ(quest->supplyMult, 2.0f) << "capped at MaxMult";
        EXPECT_FLOAT_EQ(moved, start * 2.0f);
        quest->setSupplyMult(quest->supplyMult, quest->supplyMult);
        EXPECT_FLOAT_EQ(moved, start * 2.0f);
        quest->setSupplyMult(quest->supplyMult, 1.0f);
        EXPECT_EQ(moved, start) << "the world's value comes back exactly";
        EXPECT_EQ(kept, untouched);
    }
}

namespace {

// An object that notes, in a record it does not own, the test clock when
// it is set off; the record outlives the object's deletion.
class TriggerProbe : public Entity {
  public:
    TriggerProbe(float* firedAt, const float* clock) : firedAt(firedAt), clock(clock) {}
    void trigger(Entity*, const String& how) override
    {
        if (how == "TriggeredByEvent" && *firedAt < 0.0f)
            *firedAt = *clock;
    }
    float* firedAt;
    const float* clock;
};

} // namespace

// Three uses complete the quest; the use before the last sets the
// remaining objects off at start time plus one step each, and deletes each
// five seconds after its trigger.
TEST_F(QuestMechanicsTest, TriggerObjectsGoOffInTurnBeforeTheLastUse)
{
    Quest* quest = place("MechTrigger", 3);
    float firedAt[5] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    float deletedAt[5] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    float clock = 0.0f;
    Array<SafePtr<Entity>> objects;
    for (int i = 0; i < 5; ++i) {
        auto* probe = new TriggerProbe(&firedAt[i], &clock);
        probe->setPosition(Position(1, Vector2(60.0f + 20.0f * i, 60.0f)));
        ASSERT_NE(game().getEntityTable().addEntity(probe), -1);
        quest->addEntity(probe);
        objects.push_back(SafePtr<Entity>(probe));
    }
    Player* user = world.addPlayer(Position(1, Vector2(50.0f, 50.0f)));

    quest->onTriggerTouched(user, objects[0].get());
    EXPECT_EQ(quest->progress, 1);
    EXPECT_LT(firedAt[1], 0.0f) << "nothing is set off while more than one use is missing";
    quest->onTriggerTouched(user, objects[1].get());
    EXPECT_EQ(quest->progress, 2);
    EXPECT_EQ(quest->findEntity(objects[1].get()), -1) << "a used object leaves the list";

    for (int step = 1; step <= 200; ++step) {
        clock = static_cast<float>(step) * ServerTestWorld::tickSeconds;
        game().getTimedEvents().updateEvents(ServerTestWorld::tickSeconds);
        for (int i = 2; i < 5; ++i)
            if (!objects[i].get() && deletedAt[i] < 0.0f)
                deletedAt[i] = clock;
    }
    for (int i = 2; i < 5; ++i) {
        SCOPED_TRACE(i);
        const float expected = 2.0f + static_cast<float>(i - 2);
        EXPECT_NEAR(firedAt[i], expected, 0.06f);
        EXPECT_NEAR(deletedAt[i], expected + 5.0f, 0.06f);
    }
    EXPECT_TRUE(objects[0].get()) << "used objects without TriggerObject stay";
}

// A watched NPC stays where it is: the rescuer is told it is not safe and
// the quest stays open; skipping the safety check rescues it.
TEST_F(QuestMechanicsTest, ARescueUnderWatchIsRefusedUnlessSafetyIsSkipped)
{
    TestPlayer* player = world.addPlayer(Position(1, Vector2(40.0f, 60.0f)));
    ASSERT_NE(player, nullptr);
    Quest* quest = place("MechRescue");
    player->addQuest(quest->index);
    Actor* captive = addNpc(Position(1, Vector2(60.0f, 60.0f)));
    quest->npc2 = captive;
    addActor(Position(1, Vector2(80.0f, 60.0f)));

    EXPECT_FALSE(quest->rescue(captive, player, false));
    EXPECT_TRUE(anyLineHas(linesOf(player), "QuestRescueNotSafe"));
    EXPECT_FALSE(quest->completed);
    EXPECT_FALSE(captive->isBeingRemoved());

    world.connection.clear();
    EXPECT_TRUE(quest->rescue(captive, player, true));
    EXPECT_FALSE(anyLineHas(linesOf(player), "QuestRescueNotSafe"));
    EXPECT_TRUE(quest->completed);
    EXPECT_TRUE(player->isQuestCompleteInJournal(quest->index));
}

// Skipping needs the solved bit; with it the world quest goes, and a
// second player holding it is told it ended and loses the copy, so no
// journal keeps an index the next quest may take.
TEST_F(QuestMechanicsTest, SkippingEndsTheWorldQuestAndEveryCopy)
{
    TestPlayer* skipper = world.addPlayer(Position(1, Vector2(40.0f, 60.0f)));
    TestPlayer* other = world.addPlayer(Position(1, Vector2(400.0f, 60.0f)));
    ASSERT_NE(skipper, nullptr);
    ASSERT_NE(other, nullptr);
    Quest* quest = place("MechSolvedBit");
    const int index = quest->index;
    skipper->addQuest(index);
    other->addQuest(index);

    quest->skip(skipper);
    EXPECT_EQ(game().getQuestBoard().getQuest(index), quest) << "without the solved bit nothing happens";
    EXPECT_TRUE(other->holdsQuest(index));
    EXPECT_FALSE(anyLineHas(linesOf(skipper), "QuestSkipped"));

    const int bit = quest->QuestBase::getQuestSolvedBit(gWorld->getDifficulty());
    ASSERT_NE(bit, -1);
    skipper->setStateFlag(bit, true);
    EXPECT_TRUE(quest->isSolvedByPlayer(skipper));
    EXPECT_FALSE(quest->isSolvedByPlayer(other));

    skipper->skipQuest(index);
    EXPECT_EQ(game().getQuestBoard().getQuest(index), nullptr);
    EXPECT_FALSE(skipper->holdsQuest(index));
    EXPECT_FALSE(other->holdsQuest(index)) << "the other holder's copy ends with the world quest";
    EXPECT_FALSE(other->getQuestCopy(0)->valid) << "and its journal shows nothing in its place";
    EXPECT_EQ(game().getVictory().questsFailed + game().getVictory().questsFailedOther, 1) << "the other holder hears that the quest ended";
    EXPECT_TRUE(anyLineHas(linesOf(skipper), "QuestSkipped"));
}

// A kidnapped town NPC may leave only once its kidnapper is out of range;
// then it goes home, is no longer marked as rescuable or a quest monster,
// and the quest is complete.
TEST_F(QuestMechanicsTest, AKidnappedNpcGoesHomeOnceItsKidnapperIsFarAway)
{
    world.setTownSlots({"Normal"});
    TestPlayer* player = world.addPlayer(Position(1, Vector2(40.0f, 60.0f)));
    ASSERT_NE(player, nullptr);
    Actor* captive = world.addTownNpc(0, NpcTypeNormal, Position(1, Vector2(60.0f, 60.0f)));
    captive->setFlag(0x200, true);
    captive->setQuestMonster(true);
    Quest* quest = place("MechKidnapping");
    quest->subjectIndex = 0;
    quest->npc1 = captive;
    MonsterType* kidnapperType = gGameRules->findMonsterType("MonsterPirateSkiff");
    ASSERT_NE(kidnapperType, nullptr);
    quest->setTargetMonsterType(kidnapperType);
    quest->goals.resize(1);
    quest->goals[0].monsterType = kidnapperType;
    // Out of sight but within SafeRange: the kidnapper alone refuses.
    Actor* kidnapper = addActor(Position(1, Vector2(60.0f, 150.0f)));
    kidnapper->setMonsterType(kidnapperType, 5, false);
    kidnapper->setPosition(Position(1, Vector2(60.0f, 150.0f)));
    kidnapper->setAlpha(0.0f);

    EXPECT_FALSE(quest->rescue(captive, player, false));
    EXPECT_TRUE(anyLineHas(linesOf(player), "QuestRescueNotSafe"));
    EXPECT_FALSE(quest->completed);

    kidnapper->setPosition(Position(1, Vector2(900.0f, 900.0f)));
    world.connection.clear();
    EXPECT_FALSE(quest->rescue(captive, player, false)) << "a kidnapping rescue answers false";
    EXPECT_FALSE(anyLineHas(linesOf(player), "QuestRescueNotSafe"));
    EXPECT_TRUE(quest->completed);
    EXPECT_EQ(captive->getPosition().level, gWorld->getNpcPosition(0).level);
    EXPECT_EQ(captive->getFlags() & 0x200u, 0u);
    EXPECT_FALSE(captive->isQuestMonster());
}

// Stopping a list fails every open world quest of the named definitions;
// a NeededItem quest stops only those of its own giver.
TEST_F(QuestMechanicsTest, StoppingQuestsEndsTheNamedOnesOfTheRightGiver)
{
    TestPlayer* player = world.addPlayer(Position(1, Vector2(40.0f, 60.0f)));
    ASSERT_NE(player, nullptr);
    Actor* giver = addNpc(Position(1, Vector2(80.0f, 80.0f)));
    Actor* stranger = addNpc(Position(1, Vector2(120.0f, 80.0f)));
    struct Case {
        const char* stopper;
        bool strangersStops;
    } cases[] = {
        {"MechStopped", true},
        {"MechNeededItem", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopper);
        Quest* stopper = place(c.stopper);
        stopper->npc1 = giver;
        Quest* own = place("MechStopped");
        own->npc1 = giver;
        Quest* strangers = place("MechStopped");
        strangers->npc1 = stranger;
        Quest* done = place("MechStopped");
        done->npc1 = giver;
        done->completed = true;
        player->addQuest(own->index);
        player->addQuest(strangers->index);
        player->addQuest(done->index);
        const int ownIndex = own->index;

        Array<String> names;
        names.push_back("MechStopped");
        names.push_back("NoSuchQuestAnywhere");
        stopper->stopQuests(names);

        EXPECT_TRUE(own->failed);
        EXPECT_FALSE(own->obsolete);
        EXPECT_EQ(strangers->failed, c.strangersStops);
        EXPECT_FALSE(done->failed) << "a complete quest is left alone";
        EXPECT_FALSE(stopper->failed) << "the stopping quest itself goes on";
        ASSERT_NE(player->findQuestCopy(ownIndex), nullptr);
        EXPECT_TRUE(player->findQuestCopy(ownIndex)->failed) << "the journal shows it stopped";
        for (Quest* each : {own, strangers, done})
            player->clearQuestCopy(each->index);
    }
}

// NextQuest names the quest that follows; without one nothing starts.
TEST_F(QuestMechanicsTest, TheNextQuestStartsFromTheDefinition)
{
    // New quests take their level from the players.
    ASSERT_NE(world.addPlayer(Position(0, Vector2(1.0f, 1.0f)), 5), nullptr);
    Quest* chained = place("MechChained");
    Quest* next = chained->startNextQuest();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->definitionEntry, entry("MechStopped"));
    EXPECT_EQ(game().getQuestBoard().getQuest(next->index), next);

    Quest* last = place("MechStopped");
    EXPECT_EQ(last->startNextQuest(), nullptr);
}

// Every listed actor fires the shipped siege projectile at the town.
TEST_F(QuestMechanicsTest, EveryBesiegerFiresASiegeShell)
{
    Quest* quest = place("MechSiege");
    quest->addEntity(addActor(Position(1, Vector2(60.0f, 60.0f))));
    quest->addEntity(addActor(Position(1, Vector2(90.0f, 60.0f))));
    auto countShells = [&] {
        int shells = 0;
        for (int slot = 0; slot < MaxGameEntities; ++slot)
            if (auto* shot = dynamic_cast<Projectile*>(game().getEntityTable().getEntity(slot)))
                if (shot->getDatabaseEntry() == entry("ProjSiege"))
                    ++shells;
        return shells;
    };
    const int before = countShells();

    quest->fireSiege();

    EXPECT_EQ(countShells() - before, 2);
}

}  // namespace quest_mechanics_test
