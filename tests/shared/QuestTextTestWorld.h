/*
 * Runs the real quest code on a started world and localization system, with a pack that adds the
 * test definitions as a database file. For each test SetUp builds the pack, starts the engine,
 * appends the levels and only then fills in the monster kinds. A test then calls start(), which
 * sets a quest up, places it and gives it its target, in that order. TextTestGame and
 * TextTestQuest answer the quest code's virtual calls from public members, so a test changes an
 * answer by assigning to one. Levels are addressed by index throughout, which makes the order of
 * appending part of the contract.
 */
#pragma once
// A small world for the quest text tests: three named levels (a town, a
// field one jump away and a dungeon floor below the field), a game object
// that names two covenants, a quest whose town NPCs the test sets, made-up
// monster kinds whose names and rarities the expected texts spell out, and
// the test definitions below beside the shipped ones (names start "Qx").
//
// The facts the server's set-up picks (target type, covenants, giver,
// parent, name seeds, levels) are set by the tests themselves.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/Color.h"
#include "core/Position.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "shared/Level.h"
#include "shared/World.h"
#include "shared/game/GameBase.h"
#include "shared/quests/QuestBase.h"

#include "../support/PackOverlay.h"
#include "../support/WorldTestSystems.h"

class TextTestGame : public GameBase {
  public:
    String getCovenantName(int index) override
    {
        // Uses find because operator[] would add an empty entry for an unknown index. Such an
        // index gives an empty name.
        auto found = covenants.find(index);
        return found == covenants.end() ? String() : found->second;
    }
    // The index is ignored: one ratio serves all covenants.
    float getCovenantCatchUpRatio(int) override { return catchUp; }
    // Left empty so that the test game reads no settings.
    void loadSettings() override {}

    std::map<int, String> covenants{{0, "^c010Meravin^c145"}, {1, "^c011Hraskeld^c145"}};
    float catchUp = 1.0f;
};

// Keeps a plain pointer to the game, which must outlive the quest. The fixture's game member does
// so for quests local to a test.
class TextTestQuest final : public QuestBase {
  public:
    explicit TextTestQuest(GameBase* game) : game(game) {}
    ~TextTestQuest() = default;

    // The server hands the target over before the goals are built; the
    // kinds that hunt a group get two goals of it.
    void afterSetUp(bool fromRecord, QuestBase*, EntityBase*, EntityBase*, DatabaseEntry*) override
    {
        // Does nothing unless a test has filled setUpTarget before starting the quest, and nothing
        // for a quest restored from a record.
        if (fromRecord || !setUpTarget)
            return;
        setTargetMonsterType(setUpTarget);
        if (questType == QuestTypeKillMonsterGroup || questType == QuestTypeMeeting ||
            questType == QuestTypeMonsterQuest) {
            goals.resize(2);
            for (QuestGoal& goal : goals)
                goal.monsterType = setUpTarget;
        }
    }
    GameBase* getGame() override { return game; }
    int getNpcCount() override { return static_cast<int>(town.size()); }
    String getNpcName(int i) override { return i >= 0 && i < getNpcCount() ? town[i] : String(); }
    // The bounds check uses the size of town, so townTypes must have at least as many entries. A
    // test that changes one list has to change the other.
    int getNpcType(int i) override { return i >= 0 && i < getNpcCount() ? townTypes[i] : 0; }

    GameBase* game;
    MonsterType* setUpTarget = nullptr;
    std::vector<String> town{"Ava Rell", "Bram Oko", "Cole Dunn"};
    std::vector<int> townTypes{NpcTypeApothecary, NpcTypeNormal, NpcTypeWarmaster};
};

// Entries derive from BaseQuest and set just the fields a test depends on. QxPlain and QxArmour
// zero their score and reputation fields so that a reward line holds only what the test adds.
// QxBare has a title but no text of its own, and QxListed uses lists in place of single keys.
inline const char* questTextTestPackText()
{
    return R"(QxKill
{
    Base BaseQuest
    QuestType KillMonsters
    TitleText QxKillTitle
    Text QxKillText
    NeedsMonsterType 1
    HasWorldLevel 1
}
QxListed
{
    Base BaseQuest
    QuestType Boss
    TitleList QxListedTitleA
    TitleList QxListedTitleB
    TextList QxListedTextA
}
QxParent
{
    Base BaseQuest
    QuestType Renegade
}
QxFollow
{
    Base BaseQuest
    QuestType Boss
    Text QxFollowText
    AnnounceText QxFollowAnnounce
}
QxBare
{
    Base BaseQuest
    QuestType KillMonsters
    TitleText QxBareTitle
    HasWorldLevel 1
}
QxReturn
{
    Base BaseQuest
    QuestType KillMonsters
    TitleText QxKillTitle
    Text QxKillText
    NeedsMonsterType 1
    ReturnForReward 1
    ReturnToMonster 1
    TalkToText QxTalkTo
}
QxHidden
{
    Base BaseQuest
    QuestType KillMonsterGroup
    TitleText QxKillTitle
    NeedsMonsterType 1
    HideProgress 1
}
QxPlain
{
    Base BaseQuest
    QuestType Thief
    TitleText QxPlainTitle
    Text QxPlainText
    ScoreBase 0
    ScorePerCount 0
    ReputationChangeSuccess 0
}
QxSpawn
{
    Base BaseQuest
    QuestType KillMonsters
    HasWorldLevel 1
    MonsterRarityMultiplier 4
}
QxKillMember
{
    Base BaseQuest
    QuestType KillCovenantMember
    TitleText QxKillTitle
}
QxTraps
{
    Base BaseQuest
    QuestType Traps
    TitleText QxKillTitle
    Text QxTrapsText
    NeedsMonsterType 1
}
QxScout
{
    Base BaseQuest
    QuestType MonsterScout
    TitleText QxScoutTitle
    Text QxScoutText
    ThanksText QxScoutThanks
}
QxNeed
{
    Base BaseQuest
    QuestType NeededItem
    TitleText QxNeedTitle
    Text QxNeedText
    PickRandomCovenantPlanet 1
}
QxArmour
{
    Base BaseQuest
    QuestType Thief
    TitleText QxPlainTitle
    ArmorReward 1
    SellItem 1
    ScoreBase 0
    ScorePerCount 0
    ReputationChangeSuccess 0
}
)";
}

// An empty result means the pack could not be made; SetUp checks for that before starting the
// engine.
inline String questTextTestPack()
{
    return packWithDatabaseFile("quest-text", "QuestTextTests.gdb", "Quest", questTextTestPackText());
}

class QuestTextFixture : public ::testing::Test {
  protected:
    void SetUp() override
    {
        const String pack = questTextTestPack();
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(engine.start(TestSystem::World | TestSystem::Localization, pack));
        // The order fixes the indices: Haven 0, Driftfield 1, Undervault 2. Driftfield must exist
        // before Undervault, which takes level 1 as its parent, and link() and place() rely on the
        // same numbers.
        addLevel("Haven", false, nullptr);
        addLevel("Driftfield", false, nullptr);
        addLevel("Undervault", true, gWorld->getLevel(1));
        link(0, 1);

        // The item texts build their plural from this, as in the Glands of the monster item line.
        archetype.questItemName = "Gland";
        inanimateArchetype.inanimate = true;
        makeType(grub, "Grub", "Grubs", MonsterRarityNormal, &archetype);
        makeType(bigGrub, "Grubmother", "", MonsterRarityUnique, &archetype);
        bigGrub.ordinaryName = "Grub";
        makeType(oldGrub, "Elder Grub", "", MonsterRarityLegend, &archetype);
        oldGrub.ordinaryName = "Grub";
        makeType(grubling, "Grubling", "Grublings", MonsterRarityNormal, &archetype);
        // Makes a grubling count as a grub where kills are matched, but not the other way round.
        grubling.baseType = &grub;
        makeType(turret, "Turret", "Turrets", MonsterRarityNormal, &inanimateArchetype);
        // A fixed seed makes the picks drawn from the quest stream the same in each run.
        setRandomSeed(QuestBase::kQuestStream, 0xdeadbeefu);
    }
    void TearDown() override { engine.stop(); }

    DatabaseEntry* entry(const char* name)
    {
        DatabaseEntry* found = gDatabase->findEntry(name, String(), DbTypeQuest);
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void. An unknown
        // name is reported and null is returned.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // A quest of the definition, set up at level 5 from seed 7, placed in
    // the field with the town as its source.
    void start(TextTestQuest& q, const char* definition, MonsterType* target = nullptr)
    {
        q.start(5, 7u, entry(definition), startTime, 0, nullptr);
        // ASSERT leaves only this helper, so the calling test goes on after a failure here.
        ASSERT_TRUE(q.isValid()) << definition;
        place(q, 1);
        // Runs with a null target too, so it replaces whatever afterSetUp chose from setUpTarget.
        // Pass the target here as well if it should last.
        q.setTargetMonsterType(target);
    }

    static void place(QuestBase& q, int level)
    {
        q.setSourceLevel(0);
        q.levelIndex = level;
        // The second level is the dungeon, whichever level is passed in.
        q.secondLevelIndex = 2;
    }

    void addTranslation(const String& key, const String& text)
    {
        gLocalizationSystem->addTranslation(widen(key), widen(text));
    }

    static String expand(const String& text)
    {
        return gLocalizationSystem->toCodePageString(gLocalizationSystem->translateText(text));
    }

    static UCString widen(const String& text)
    {
        UCString wide;
        // Each byte goes through unsigned char so that values above 127 stay positive where char
        // is signed: 0xE4 becomes 228 and not -28 turned into some large character code.
        for (char c : text)
            wide.push_back(static_cast<unsigned char>(c));
        return wide;
    }

    static String monsterColor(int rarity) { return gGameRules->getMonsterRarityColorCode(rarity); }

    TestEngine engine;
    TextTestGame game;
    MonsterArchetype archetype;
    MonsterArchetype inanimateArchetype;
    MonsterType grub, bigGrub, oldGrub, grubling, turret;
    // Filled by a lambda called on the spot, since set() has to run on an existing Time. A
    // constant start keeps the tests independent of the clock.
    Time startTime = [] {
        Time t;
        t.set(1, 2, 3, 4.0f);
        return t;
    }();

  private:
    void addLevel(const char* name, bool dungeon, Level* parent)
    {
        Level* level = new Level;
        level->name = name;
        level->isDungeon = dungeon;
        level->parentLevel = parent;
        // The same level that start() gives its quests.
        level->monsterLevel = 5;
        ASSERT_TRUE(gWorld->appendLevel(level));
    }

    // A connector names only its target, so a two-way path needs one on each side. Both levels
    // must already be in the world.
    static void link(int a, int b)
    {
        LevelPointConnector there;
        there.targetLevel = b;
        gWorld->getLevel(a)->connectors.push_back(there);
        LevelPointConnector back;
        back.targetLevel = a;
        gWorld->getLevel(b)->connectors.push_back(back);
    }

    // Leaves ordinaryName and baseType alone; SetUp sets those afterwards where needed. The
    // archetype is kept by pointer, so it has to live as long as the type.
    static void makeType(MonsterType& type, const char* name, const char* pluralName, MonsterRarity rarity,
                         MonsterArchetype* kind)
    {
        type.name = name;
        type.pluralName = pluralName;
        type.rarity = rarity;
        type.archetype = kind;
    }
};
