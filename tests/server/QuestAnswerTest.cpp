// A quest's specific item reward (the reward rules, the class rule's second
// pass, inventory or ground) and the answer to a quest question (the index
// bound, the ransom, the refusal and the answers' follow-on quests).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "server/creatures/Inventory.h"
#include "server/entities/ItemGround.h"
#include "server/game/SpawnSystem.h"
#include "shared/items/ItemBase.h"

#include "OpenFloor.h"
#include "PlayerTestHelpers.h"
#include "QuestTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_answer_test {

namespace {

// Two AnswerFormat lines give the kidnapping two answers, so 0 and 1 are the valid indices, each
// with a follow-on of chance 1 that shows which answer was taken. The last two entries allow no
// item tries at all and differ only in ItemRewardSecret.
const char* const questEntries = R"(
AnswerKidnapping
{
    Type                     Quest
    QuestType                Kidnapping
    DuplicatesAllowed        1
    GoalMonsterQuestion      1
    AnswerFormat             AnswerTestPay
    AnswerFormat             AnswerTestRefuse
    HateMult                 2
    OnAnswer0QuestName       AnswerPaid
    OnAnswer0QuestChance     1
    OnAnswer1QuestName       AnswerRefused
    OnAnswer1QuestChance     1
}
AnswerPaid
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
}
AnswerRefused
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
}
AnswerWeapon
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    WeaponReward             1
    MaxItemGenerationTries   200
}
AnswerAnyItem
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    MaxItemGenerationTries   20
}
AnswerNoItem
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    MaxItemGenerationTries   0
}
AnswerNoItemSecret
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    MaxItemGenerationTries   0
    ItemRewardSecret         1
}
)";

class QuestAnswerTest : public QuestTestWorld {
  protected:
    void SetUp() override
    {
        makeWorld("quest-answers", questEntries);
        spawns = std::make_unique<SpawnSystem>();
        // Other code reaches the spawn system through this global pointer, while the fixture keeps
        // ownership. It is set before the settings are loaded and before any test makes an item or
        // quest.
        setSpawnSystem(spawns.get());
        spawns->loadSettings();
        settingsOf(game()).createQuestTries = 20;
        player = world.addPlayer(Position(1, Vector2(200.0f, 200.0f)), 5);
        ASSERT_NE(player, nullptr);
    }

    // Clears the global pointer while the object still exists. The fixture's members are destroyed
    // only after TearDown, so the pointer never outlives the spawn system.
    void TearDown() override { setSpawnSystem(nullptr); }

    // A world quest of the entry in the list, without its kind's start.
    Quest* place(const char* name) { return world.placeQuest(name, 1); }

    // A Kidnapping quest waiting for its answer: the kidnapper of the
    // goal-0 type holds the hostage for a ransom of 100.
    Quest* placeKidnapping()
    {
        // The world finds the kidnapper by its type: an earlier one goes.
        if (kidnapper)
            game().getEntityTable().removeEntity(kidnapper, true);
        Quest* quest = place("AnswerKidnapping");
        MonsterType* type = gGameRules->findMonsterType("MonsterDroneCutter");
        EXPECT_NE(type, nullptr);
        // The quest and the actor below must share this type, because the kidnapper is looked up
        // by it.
        quest->setTargetMonsterType(type);
        kidnapper = addActor(Position(1, Vector2(260.0f, 200.0f)));
        kidnapper->setDatabaseEntry(type->getDatabaseEntry());
        kidnapper->monsterType = type;
        kidnapper->setHealth(kidnapper->getMaxHealth());
        // The mark shows the kidnapper's state to the tests: it stays while he keeps to the
        // bargain and goes once he turns on the hostage.
        kidnapper->setQuestMonster(true);
        hostage = addActor(Position(1, Vector2(280.0f, 200.0f)));
        // The hostage is the quest's npc1, not the one asking. The first test uses this to answer
        // through the wrong actor.
        quest->npc1 = hostage;
        quest->cost = 100;
        // answerQuestion acts only on an open question, so this is set by hand in place of the
        // talk that would open it.
        quest->questionPending = true;
        return quest;
    }

    int questsOf(const char* name)
    {
        DatabaseEntry* wanted = entry(name);
        return static_cast<int>(
            std::count_if(game().getQuestBoard().quests.begin(), game().getQuestBoard().quests.end(),
                          [&](const Quest* q) { return q && q->definitionEntry == wanted; }));
    }
    int linesWith(const char* text) { return world.connection.linesWith(player, text); }
    // Counts the ground items on the whole level of the given position; the distance to it plays
    // no part.
    int groundItemsNear(const Position& where)
    {
        int count = 0;
        // Walks every slot of the entity table. The cast gives null for an empty slot as well as
        // for any other kind of entity, so both are skipped.
        for (int slot = 0; slot < MaxGameEntities; ++slot)
            if (auto* ground = dynamic_cast<ItemGround*>(game().getEntityTable().getEntity(slot)))
                count += ground->getPosition().level == where.level ? 1 : 0;
        return count;
    }

    std::unique_ptr<SpawnSystem> spawns;
    TestPlayer* player = nullptr;
    Actor* kidnapper = nullptr;
    Actor* hostage = nullptr;
};

TEST_F(QuestAnswerTest, AnAnswerOutsideTheAnswersIsIgnored)
{
    Quest* quest = placeKidnapping();
    player->setStat(StatMoney, 500);
    // The values just below and just above the valid answers 0 and 1. The question must stay open,
    // with no follow-on started and no money taken.
    for (int answer : {-1, 2}) {
        quest->answerQuestion(player, kidnapper, answer);
        EXPECT_TRUE(quest->questionPending) << answer;
    }
    EXPECT_EQ(questsOf("AnswerPaid") + questsOf("AnswerRefused"), 0);
    EXPECT_EQ(player->getStat(StatMoney), 500);
    // A valid index and enough money, so only the wrong actor can be the reason for the refusal.
    quest->answerQuestion(player, hostage, 0);
    EXPECT_TRUE(quest->questionPending) << "the hostage does not ask the question";
}

TEST_F(QuestAnswerTest, TheRansomIsPaidOrTheKidnapperTurnsOnTheHostage)
{
    struct Case {
        const char* what;
        int answer;
        int money;
        int moneyAfter;
        // The answer the quest ends up with, which can differ from the one given: a player who
        // agrees to pay without the money is treated as refusing.
        int storedAnswer;
        bool kidnapperAttacks;
        bool toldNoMoney;
    };
    // The ransom is 100. With 150 the player pays and keeps 50. With 99, one short, answer 0 is
    // stored as 1, nothing is taken and the player is told why. A refusal with 500 costs nothing
    // and brings no money message.
    const Case cases[] = {
        {"the player pays", 0, 150, 50, 0, false, false},
        {"the player cannot pay", 0, 99, 99, 1, true, true},
        {"the player refuses", 1, 500, 500, 1, true, false},
    };
    for (const Case& c : cases) {
        world.connection.clear();
        // Follow-ons of earlier cases stay in the list, so each case compares against its own
        // starting counts.
        const int paidBefore = questsOf("AnswerPaid");
        const int refusedBefore = questsOf("AnswerRefused");
        Quest* quest = placeKidnapping();
        player->setStat(StatMoney, c.money);
        quest->answerQuestion(player, kidnapper, c.answer);
        EXPECT_FALSE(quest->questionPending) << c.what;
        EXPECT_EQ(quest->answer, c.storedAnswer) << c.what;
        EXPECT_EQ(player->getStat(StatMoney), c.moneyAfter) << c.what;
        // The two checks go together: the kidnapper loses his quest mark exactly when he starts to
        // count the hostage as an enemy.
        EXPECT_EQ(kidnapper->isQuestMonster(), !c.kidnapperAttacks) << c.what;
        EXPECT_EQ(kidnapper->countsAsEnemy(hostage), c.kidnapperAttacks) << c.what;
        EXPECT_EQ(linesWith("NotEnoughMoney"), c.toldNoMoney ? 1 : 0) << c.what;
        // The follow-on belongs to the stored answer, so the player who cannot pay gets
        // AnswerRefused although he chose 0.
        EXPECT_EQ(questsOf("AnswerPaid") - paidBefore, c.storedAnswer == 0 ? 1 : 0) << c.what;
        EXPECT_EQ(questsOf("AnswerRefused") - refusedBefore, c.storedAnswer == 1 ? 1 : 0) << c.what;
    }
}

TEST_F(QuestAnswerTest, ARewardItemNoClassCanUseIsGivenWhenTheClassRuleIsDropped)
{
    Quest* quest = place("AnswerWeapon");
    // WeaponReward must still hold when the class rule is dropped, so the result has to be a
    // weapon and not just any item.
    ItemBase* item = quest->createRewardItem(player, 1.0f);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isWeapon());
    // The item was only created, not given to the player, so the test owns it.
    delete item;
}

TEST_F(QuestAnswerTest, TheItemGoesToTheInventoryOfTheOnlyPlayerElseToTheGround)
{
    // The ground item needs a free spot beside the player.
    OpenFloor floor;
    ASSERT_TRUE(floor.make());
    player->setPosition(floor.centre);
    // Four places in the first bag, so the item has room and a full inventory cannot send it to
    // the ground.
    player->getInventory()->setInventorySize(InventoryGroupIndexBag1, 4);
    Quest* quest = place("AnswerAnyItem");
    ASSERT_TRUE(quest->giveSpecificItemReward(player, 0.0f));
    EXPECT_EQ(linesWith("QuestSpecificItemRewardDirect"), 1);
    EXPECT_EQ(groundItemsNear(player->getPosition()), 0);
    EXPECT_NE(player->getInventory()->getItem(InventoryGroupIndexBag1, 0), nullptr);

    world.connection.clear();
    // A second player is all that changes: the same quest and receiver now get the item on the
    // ground.
    ASSERT_NE(world.addPlayer(Position(1, Vector2(600.0f, 600.0f)), 5), nullptr);
    ASSERT_TRUE(quest->giveSpecificItemReward(player, 0.0f));
    // The key without "Direct" is the beginning of the one with it. This check for none of the
    // longer key makes the next count stand for the ground message alone.
    EXPECT_EQ(linesWith("QuestSpecificItemRewardDirect"), 0);
    EXPECT_EQ(linesWith("QuestSpecificItemReward"), 1);
    EXPECT_EQ(groundItemsNear(player->getPosition()), 1);
}

TEST_F(QuestAnswerTest, NoItemIsReportedUnlessTheRewardIsSecret)
{
    struct Case {
        const char* entry;
        int told;
    };
    // With zero tries neither entry can produce an item, so both calls return false and only the
    // message to the player differs.
    for (const Case& c : {Case{"AnswerNoItem", 1}, Case{"AnswerNoItemSecret", 0}}) {
        world.connection.clear();
        Quest* quest = place(c.entry);
        EXPECT_FALSE(quest->giveSpecificItemReward(player, 0.0f)) << c.entry;
        EXPECT_EQ(linesWith("QuestItemRewardNone"), c.told) << c.entry;
    }
}

} // namespace

}  // namespace quest_answer_test
