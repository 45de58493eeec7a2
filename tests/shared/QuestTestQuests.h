#pragma once
// Two quest kinds for the shared quest's tests, standing for the two sides
// that derive from QuestBase: a "server" quest that answers its NPCs from a
// town list and a "client" quest that answers them from what it was told
// and remembers its progress after each set-up. Both hang on one small game
// object whose difficulty index the time multiplier reads.
//
// QuestTestPack() is the shipped pack with the test's quest definitions
// beside the shipped ones (names start with "Qt"; each names its type, as
// the database reads it from the entry).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/RandomGenerator.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "shared/game/GameBase.h"
#include "shared/quests/QuestBase.h"

#include "../support/PackOverlay.h"
#include "../support/RulesTestSystems.h"

class QuestTestGame : public GameBase {
  public:
    String getCovenantName(int) override { return String(); }
    float getCovenantCatchUpRatio(int) override { return 1.0f; }
    void loadSettings() override {}
};

// The server's side: its town holds the NPCs.
class ServerTestQuest final : public QuestBase {
  public:
    explicit ServerTestQuest(GameBase* game = nullptr) : game(game) {}
    ~ServerTestQuest() = default;

    GameBase* getGame() override { return game; }
    int getNpcCount() override { return static_cast<int>(town.size()); }
    String getNpcName(int i) override { return i >= 0 && i < getNpcCount() ? town[i] : String(); }
    int getNpcType(int i) override { return i >= 0 && i < getNpcCount() ? townTypes[i] : NpcTypeNone; }

    GameBase* game;
    std::vector<String> town{"Ava", "Bram", "Cole", "Dara", "Eli"};
    std::vector<int> townTypes{NpcTypeWarmaster, NpcTypeApothecary, NpcTypeSteward, NpcTypeRecruit,
                               NpcTypeOneShot};
};

// The client's side: the NPC count came with the world state; it notes the
// progress it saw after every set-up.
class ClientTestQuest final : public QuestBase {
  public:
    explicit ClientTestQuest(GameBase* game = nullptr) : game(game) {}
    ~ClientTestQuest() = default;

    void reset() override { ++resets; }
    void afterSetUp(bool fromRecord, QuestBase*, EntityBase*, EntityBase*, DatabaseEntry*) override
    {
        seenProgress = progress;
        seenFromRecord = fromRecord;
    }
    GameBase* getGame() override { return game; }
    int getNpcCount() override { return knownNpcs; }
    String getNpcName(int) override { return String(); }
    int getNpcType(int) override { return 0; }

    GameBase* game;
    int knownNpcs = 5;
    int resets = 0;
    int seenProgress = -1;
    bool seenFromRecord = true;
};

// A quest whose NPC count is asked of something that draws on stream 3.
class MeddlingTestQuest final : public QuestBase {
  public:
    ~MeddlingTestQuest() = default;
    GameBase* getGame() override { return nullptr; }
    int getNpcCount() override
    {
        randomNext(QuestBase::kQuestStream);
        return 5;
    }
    String getNpcName(int) override { return String(); }
    int getNpcType(int) override { return 0; }
};

inline const char* questTestPackText()
{
    return R"(QtKillFive
{
    Type Quest
    QuestType KillMonsters
    Count 5
    XpMinRewardPerMonster 10
    XpMaxRewardPerMonster 20
    MoneyRewardMinMultiplier 1
    MoneyRewardMaxMultiplier 2
    QuestSolvedBit -1
    QuestSolvedBitExact -1
}
QtKillBare
{
    Type Quest
    QuestType KillMonsters
}
QtKillDungeon
{
    Type Quest
    QuestType KillMonsters
    Count 3
    DungeonCountMult 1.5
}
QtForced
{
    Type Quest
    QuestType KillMonsters
    ForceLevel 12
}
QtBarbarians
{
    Type Quest
    QuestType WarAgainstBarbarians
    XpMinRewardPerMonster 10
    XpMaxRewardPerMonster 10
    MoneyRewardMinMultiplier 1
    MoneyRewardMaxMultiplier 1
    MinCountMult 3
    MaxCountMult 6
}
QtTreasure
{
    Type Quest
    QuestType TreasureMap
    XpMinRewardPerMonster 10
    XpMaxRewardPerMonster 10
    MoneyRewardMinMultiplier 1
    MoneyRewardMaxMultiplier 1
}
QtTimed
{
    Type Quest
    QuestType KillMonsters
    MinTime 600
    MaxTime 600
}
QtTimedHard
{
    Type Quest
    QuestType KillMonsters
    MinTime 600
    MaxTime 600
    UseDifficultyTimeMult 1
}
QtSolvedExact
{
    Type Quest
    QuestType Thief
    QuestSolvedBit 3
    QuestSolvedBitExact 7
}
QtSolvedNone
{
    Type Quest
    QuestType Thief
    QuestSolvedBit -1
    QuestSolvedBitExact -1
}
QtSolvedOffset
{
    Type Quest
    QuestType Thief
    QuestSolvedBit 3
    QuestSolvedBitExact -1
}
QtTraps
{
    Type Quest
    QuestType Traps
    HasWorldLevel 1
    InTown 1
    MinCount 2
    MaxCount 6
}
QtVendor
{
    Type Quest
    QuestType WanderingVendor
    HasWorldLevel 1
    InTown 1
}
QtDelivery
{
    Type Quest
    QuestType Delivery
    HasWorldLevel 1
    InTown 1
    XpMinRewardPerMonster 5
    XpMaxRewardPerMonster 50
    MoneyRewardMinMultiplier 0.5
    MoneyRewardMaxMultiplier 3
    CostMinMultiplier 1
    CostMaxMultiplier 4
    MinTime 300
    MaxTime 900
}
QtWinStopper
{
    Type Quest
    QuestType PreventWinType
    PreventsWinDiplomatic 1
    PreventsWinMilitary 1
    PreventsWinEconomic 1
    PreventsWinFear 1
    PreventsWinLegend 1
}
QtKidnap
{
    Type Quest
    QuestType Kidnapping
    CostMinMultiplier 2
    CostMaxMultiplier 2
    QuestionFormat QtRansomQuestion
    AnswerFormat QtPay
    AnswerFormat QtRefuse
    TextList QtKidnapTextA
    TextList QtKidnapTextB
}
QtRecruit
{
    Type Quest
    QuestType Recruit
    MinLevelChange -1
    MaxLevelChange 3
    MinCount 2
    MaxCount 4
    XpMinRewardPerMonster 3
    XpMaxRewardPerMonster 9
}
QtBoss
{
    Type Quest
    QuestType Boss
    XpMinRewardPerMonster 40
    XpMaxRewardPerMonster 80
    MoneyRewardMinMultiplier 1
    MoneyRewardMaxMultiplier 5
}
QtGroup
{
    Type Quest
    QuestType KillMonsterGroup
    XpMinRewardPerMonster 4
    XpMaxRewardPerMonster 8
}
QtItems
{
    Type Quest
    QuestType LevelQuestItem
    MinCount 3
    MaxCount 7
    XpMinRewardPerMonster 2
    XpMaxRewardPerMonster 6
    MoneyRewardMinMultiplier 1
    MoneyRewardMaxMultiplier 2
}
QtPoison
{
    Type Quest
    QuestType PoisonedSupply
    MinCount 1
    MaxCount 3
    TextList QtPoisonA
    TextList QtPoisonB
    TextList QtPoisonC
}
QtSiege
{
    Type Quest
    QuestType Siege
    MinCount 4
    MaxCount 9
    HasWorldLevel 1
}
QtClear
{
    Type Quest
    QuestType ClearLevel
    MinCount 10
    MaxCount 20
}
QtColonize
{
    Type Quest
    QuestType Colonize
    XpMinRewardPerMonster 100
    XpMaxRewardPerMonster 200
}
QtScored
{
    Type Quest
    QuestType Thief
    ScoreBase 10
    ScorePerCount 3
    ReturnNpcType Apothecary
    FollowPlayer 1
}
)";
}

inline String questTestPack()
{
    return packWithDatabaseFile("quest-base", "QuestBaseTests.gdb", "Quest", questTestPackText());
}

// The rules of the shipped pack with the test quests; each test begins with
// stream 3 in a state no quest seed gives.
class QuestTestFixture : public ::testing::Test {
  protected:
    void SetUp() override
    {
        const String pack = questTestPack();
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(engine.start(TestSystem::Rules, pack));
        setRandomSeed(QuestBase::kQuestStream, 0xdeadbeefu);
    }
    void TearDown() override { engine.stop(); }

    DatabaseEntry* quest(const char* name)
    {
        DatabaseEntry* entry = gDatabase->findEntry(name, String(), DbTypeQuest);
        EXPECT_NE(entry, nullptr) << name;
        return entry;
    }

    // A monster kind that spawns on its own chance; the spawn ranges follow it.
    MonsterType* spawningMonster()
    {
        for (MonsterType* type : gGameRules->monsterTypes)
            if (type->getSpawnChance() > 0.0f && !type->isUnique() && !type->isLegend())
                return type;
        ADD_FAILURE() << "the shipped pack has no monster kind with a spawn chance";
        return nullptr;
    }

    TestEngine engine;
    QuestTestGame game;
    Time startTime = [] {
        Time t;
        t.set(3, 4, 5, 6.0f);
        return t;
    }();
};
