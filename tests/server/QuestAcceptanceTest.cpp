// Whether a quest may start, whether a player may take it, what taking it
// costs, and the gate trips an open quest blocks.
#include <gtest/gtest.h>

#include "rules/QuestDefinition.h"
#include "rules/StatNames.h"
#include "server/creatures/Inventory.h"

#include "QuestTestWorld.h"

namespace {

// Entries the tests look up by name. Expected values below rest on the numbers here: a reputation
// of 3, minimum levels of 10 and 4. The two loop entries point at each other through different
// fields, GetMinLevelFrom one way and StartQuestOnAllPlanets the other, so the loop closes only if
// both are followed.
const char* const questEntries = R"(
// Both name their target: at a harder difficulty no ordinary type is left
// for their level to pick from.
QuestAccPlain
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    DefaultMonster           MonsterMothDrifter
}
QuestAccElite
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    DefaultMonster           MonsterMothDrifter
    RequiredDifficulty       Elite
}
QuestAccUnknownDifficulty
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    RequiredDifficulty       NoSuchDifficulty
}
QuestAccReputation
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    MinReputationLevel       3
}
QuestAccLevelSource
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    MinLevel                 10
}
QuestAccChained
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    MinLevel                 3
    GetMinLevelFrom          QuestAccLevelSource
}
QuestAccLoopA
{
    Type                     Quest
    QuestType                KillMonsters
    MinLevel                 2
    GetMinLevelFrom          QuestAccLoopB
}
QuestAccLoopB
{
    Type                     Quest
    QuestType                KillMonsters
    MinLevel                 4
    StartQuestOnAllPlanets   QuestAccLoopA
}
QuestAccGate
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    BlocksGate               1
}
QuestAccInPerson
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    CanOnlyAcceptInPerson    1
}
QuestAccOneAtATime
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    PlayerCanOnlyDoOneAtATime 1
}
QuestAccItemWithoutSlot
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    DefaultItem              WeaponDagger1
}
QuestAccBet
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    BetNoDeath               1
    MoneyRewardMinMultiplier 1
    MoneyRewardMaxMultiplier 1
}
)";

class QuestAcceptanceTest : public QuestTestWorld {
  protected:
    void SetUp() override { makeWorld("quest-acceptance", questEntries); }

    Player* addPlayer(int level = 1) { return world.addPlayer(Position(1, Vector2(60.0f, 60.0f)), level); }
    const std::vector<String>& linesOf(const Player* player) { return world.connection.linesOf(player); }
    // A slot type the player has a free equipment location of; -1 when none.
    static int freeSlotType(const Player& player)
    {
        // ItemSlotTypeNone is both the end of the scan and the value for no slot, so it is never
        // returned. The lowest type with a free location wins.
        for (int type = 0; type < ItemSlotTypeNone; ++type)
            if (player.findFreeEquipSlot(type) != -1)
                return type;
        return -1;
    }
    // A player without an inventory counts as 0.
    static int countEquipped(const Player& player)
    {
        return player.getInventory() ? player.getInventory()->countItems(InventoryGroupIndexEquipment) : 0;
    }
};

// An entry without a required difficulty starts at 0 and at 3. Elite starts at 2 but not at 0. A
// name that is not known acts like difficulty 0: it starts there and is refused at 2.
TEST_F(QuestAcceptanceTest, TheRequiredDifficultyMustBeTheWorlds)
{
    struct Case {
        const char* definition;
        int difficulty;
        bool starts;
    } cases[] = {
        {"QuestAccPlain", 0, true},
        {"QuestAccPlain", 3, true},
        {"QuestAccElite", 2, true},
        {"QuestAccElite", 0, false},
        {"QuestAccUnknownDifficulty", 0, true},
        {"QuestAccUnknownDifficulty", 2, false},
    };
    for (const Case& c : cases) {
        // Set before the quest is built, because the choice of a target type already depends on
        // the difficulty.
        gWorld->difficulty = c.difficulty;
        Quest* quest = setUp(c.definition);
        EXPECT_EQ(quest->canStart(), c.starts) << c.definition << " at difficulty " << c.difficulty;
        // The refused flag must be the opposite of the answer, so it is read after canStart has
        // run.
        EXPECT_EQ(quest->refused, !c.starts) << c.definition << " at difficulty " << c.difficulty;
        // Quests from setUp belong to the test and are deleted in each round, unlike those from
        // addQuest.
        delete quest;
    }
}

// The entry asks for 3. A first player with 2 is refused although the second has 5, and an empty
// first slot lets the quest start although the second player has 0.
TEST_F(QuestAcceptanceTest, ReputationIsReadFromTheFirstPlayerSlotOnly)
{
    struct Case {
        const char* name;
        int firstReputation; // -1: slot 0 empty
        int secondReputation;
        bool starts;
    } cases[] = {
        {"empty first slot", -1, 0, true},
        {"first player below", 2, 5, false},
        {"first player enough", 3, 0, true},
    };
    for (const Case& c : cases) {
        // Empties the roster so that the next player added lands in slot 0, which the assertion
        // below confirms.
        world.reset();
        Player* first = addPlayer();
        Player* second = addPlayer();
        ASSERT_EQ(game().getPlayerRoster().getPlayer(0), first) << c.name;
        first->setStat(StatReputationLevel, c.firstReputation);
        second->setStat(StatReputationLevel, c.secondReputation);
        // The slot is emptied by hand while the player still exists. The pointer goes back at the
        // end of the round, before the next reset.
        if (c.firstReputation == -1)
            game().getPlayerRoster().players[0] = nullptr;
        Quest* quest = setUp("QuestAccReputation");
        EXPECT_EQ(quest->canStart(), c.starts) << c.name;
        delete quest;
        if (c.firstReputation == -1)
            game().getPlayerRoster().players[0] = first;
    }
}

// The chained entry has 3 of its own but takes its level from a source with 10, so a quest of
// level 9 is refused and 10 is the first to start. No entry at all gives 0.
TEST_F(QuestAcceptanceTest, AMinimumLevelChainIsFollowedToItsEnd)
{
    EXPECT_EQ(getQuestMinLevel(nullptr), 0);
    EXPECT_EQ(getQuestMinLevel(entry("QuestAccChained")), 10);
    for (int level : {9, 10, 11}) {
        Quest* quest = setUp("QuestAccChained", level);
        EXPECT_EQ(quest->canStart(), level >= 10) << "quest level " << level;
        delete quest;
    }
}

TEST_F(QuestAcceptanceTest, ALoopingMinimumLevelChainEndsWithALogLine)
{
    // Cleared so that the count below covers this one call.
    world.log().clear();
    // The walk goes from A with 2 to B with 4 and back to A, where it stops, logs once and gives
    // 4.
    EXPECT_EQ(getQuestMinLevel(entry("QuestAccLoopA")), 4);
    EXPECT_EQ(world.log().countContaining("\"QuestAccLoopA\" is reached again"), 1);
}

// Both ends of a trip count, and so does every level between them, in either direction. A trip
// from 2 to 5 is stopped by a quest in 2, 3, 4 or 5 but not by one in 1 or 6.
TEST_F(QuestAcceptanceTest, AnOpenBlockingQuestStopsEveryTripThatTouchesItsLevel)
{
    Quest* quest = addQuest("QuestAccGate");
    ASSERT_NE(quest, nullptr);
    struct Case {
        int questLevel;
        int from;
        int to;
        bool allowed;
    } cases[] = {
        {2, 2, 5, false}, {3, 2, 5, false}, {4, 2, 5, false}, {5, 2, 5, false},
        {3, 5, 2, false}, {6, 2, 5, true},  {1, 2, 5, true},  {4, 6, 7, true},
    };
    for (const Case& c : cases) {
        // One quest serves all rows by being moved from level to level, so the board has to read
        // its level at the time of the call.
        quest->levelIndex = c.questLevel;
        // Starts non-empty so that an allowed trip shows the call emptied the text.
        String message = "before";
        const bool allowed = game().getQuestBoard().isGatePassageAllowed(c.from, Position(c.to, Vector2(1.0f, 1.0f)), &message);
        EXPECT_EQ(allowed, c.allowed) << "quest in " << c.questLevel << ", " << c.from << " -> " << c.to;
        EXPECT_EQ(message.empty(), c.allowed) << "quest in " << c.questLevel;
        if (!c.allowed) {
            EXPECT_NE(message.find("GateIsBlocked"), String::npos) << message;
        }
    }
}

TEST_F(QuestAcceptanceTest, AFailedOrCompletedQuestNeverBlocksAGate)
{
    Quest* quest = addQuest("QuestAccGate");
    ASSERT_NE(quest, nullptr);
    // Level 3 lies within the trip from 2 to 5, so an open quest here would block it.
    quest->levelIndex = 3;
    for (bool failed : {true, false}) {
        quest->failed = failed;
        // Exactly one of the two flags is set in each round, which shows that either alone is
        // enough.
        quest->completed = !failed;
        String message = "kept";
        EXPECT_TRUE(game().getQuestBoard().isGatePassageAllowed(2, Position(5, Vector2(1.0f, 1.0f)), &message));
        EXPECT_EQ(message, "kept") << "the message is left as it was";
    }
}

// The second argument of canAccept decides only whether the player is told; the answer is the same
// both ways.
TEST_F(QuestAcceptanceTest, RefusalsAreSentOnlyWhenReported)
{
    Player* player = addPlayer();
    Quest* inPerson = addQuest("QuestAccInPerson");
    Quest* oneAtATime = addQuest("QuestAccOneAtATime");
    Quest* another = addQuest("QuestAccOneAtATime", 6);
    ASSERT_TRUE(inPerson && oneAtATime && another);
    // Taking the first quest is what makes the other one of the same definition refusable.
    ASSERT_NE(player->acceptQuest(oneAtATime->index), nullptr);
    struct Case {
        Quest* quest;
        const char* text;
    } cases[] = {{inPerson, "$$CanOnlyAcceptInPerson$$"}, {another, "$$OnlyOneQuestAtATime$$"}};
    for (const Case& c : cases) {
        world.connection.clear();
        EXPECT_FALSE(c.quest->canAccept(player, false)) << c.text;
        EXPECT_TRUE(linesOf(player).empty()) << c.text;
        EXPECT_FALSE(c.quest->canAccept(player, true)) << c.text;
        ASSERT_EQ(linesOf(player).size(), 1u) << c.text;
        EXPECT_NE(linesOf(player)[0].find(c.text), String::npos) << linesOf(player)[0];
    }
    // Without a player the answer is a refusal, even when reporting is asked for.
    EXPECT_FALSE(inPerson->canAccept(nullptr, true));
}

// The entry names a DefaultItem but no slot type. Preparation still succeeds, and the item is not
// made.
TEST_F(QuestAcceptanceTest, AQuestWithoutASlotTypeMakesNoStartingItem)
{
    Player* player = addPlayer();
    Quest* quest = addQuest("QuestAccItemWithoutSlot");
    ASSERT_NE(quest, nullptr);
    // Counted beforehand, so the test holds whatever the player already wears.
    const int before = countEquipped(*player);
    EXPECT_TRUE(quest->prepareAcceptance(player));
    EXPECT_EQ(countEquipped(*player), before);
}

// The bet is taken only once the starting item is in place: a quest the
// player does not get costs nothing.
TEST_F(QuestAcceptanceTest, TheBetIsTakenOnlyWhenTheQuestIsTaken)
{
    Player* player = addPlayer();
    Quest* quest = addQuest("QuestAccBet");
    ASSERT_NE(quest, nullptr);
    // The bet is half the reward. With a reward of 100 it is 50: a player with 49 is refused and
    // keeps 49, and one with 150 ends with 100. Both multipliers are 1, which leaves no spread
    // between them.
    const int bet = quest->getMoneyReward(true) / 2;
    // With a bet of 0, a paid row would look the same as an unpaid one.
    ASSERT_GT(bet, 0);
    struct Case {
        const char* name;
        int money;
        bool needsItemThatCannotBeMade;
        bool taken;
        int moneyAfter;
        bool refusalSent;
    } cases[] = {
        {"too little money", bet - 1, false, false, bet - 1, true},
        {"no starting item", bet * 3, true, false, bet * 3, false},
        {"bet paid", bet * 3, false, true, bet * 2, false},
    };
    for (const Case& c : cases) {
        world.connection.clear();
        player->setStat(StatMoney, c.money);
        // The rows share one definition, so the slot type written by the row before must be undone
        // first.
        quest->definition->requiresEmptySlotType = ItemSlotTypeNone;
        if (c.needsItemThatCannotBeMade) {
            // A free location is chosen so that the failure comes from the missing item and not
            // from a lack of room.
            const int type = freeSlotType(*player);
            ASSERT_NE(type, -1) << "the test player has a free equipment location";
            quest->definition->requiresEmptySlotType = type; // and no DefaultItem
        }
        EXPECT_EQ(quest->prepareAcceptance(player), c.taken) << c.name;
        EXPECT_EQ(player->getStat(StatMoney), c.moneyAfter) << c.name;
        // Searches all lines for this one text, since a row may fail for another reason and must
        // then not mention the bet.
        bool refused = false;
        for (const String& line : linesOf(player))
            refused = refused || line.find("NotEnoughMoneyForBet") != String::npos;
        EXPECT_EQ(refused, c.refusalSent) << c.name;
    }
    // Leaves the definition as it was before the rows changed it.
    quest->definition->requiresEmptySlotType = ItemSlotTypeNone;
}

TEST_F(QuestAcceptanceTest, ATakenQuestNeedsAFreeJournalSlot)
{
    Player* player = addPlayer();
    for (int i = 0; i < PlayerQuestSlots; ++i) {
        Quest* quest = addQuest("QuestAccPlain", 5, 100 + i);
        ASSERT_NE(quest, nullptr);
        // Each of these must succeed, so that the full journal is what stops the extra quest.
        ASSERT_NE(player->acceptQuest(quest->index), nullptr) << i;
    }
    Quest* extra = addQuest("QuestAccPlain", 5, 200);
    ASSERT_NE(extra, nullptr);
    // Drops whatever was sent while the journal was filled, so that the refusal is the one line
    // left.
    world.connection.clear();
    EXPECT_EQ(player->acceptQuest(extra->index), nullptr);
    ASSERT_EQ(linesOf(player).size(), 1u);
    EXPECT_NE(linesOf(player)[0].find("$$FullQuestSlots$$"), String::npos);
}

} // namespace
