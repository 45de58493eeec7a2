// What a new quest is about: the goals of a monster group, the two sides of
// a war and of a truce, the killer a revenge hunts, and the kinds refused
// once the players know too much.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/RandomGenerator.h"
#include "server/entities/FactionSystem.h"

#include "QuestTestWorld.h"

namespace {

// Unique types 1 to 8 share one faction and alone stand at level 140; the
// three far ones alone at level 120, both above every shipped type. The war sides stand
// apart at levels 1..80; the two newcomers alone stand at level 150.
const char* const entries = R"(
TestSubjectArchetype
{
    Type                     MonsterArchetype
    Base                     ArchetypeVoidMoth
    SpawnChance              0
    InitChance               0
    CanHaveUprising          1
    CanBeQuestGoal           1
    CanMove                  1
    FactionName              FactionPirates
}
TestSubjectMaleArchetype
{
    Type                     MonsterArchetype
    Base                     TestSubjectArchetype
    Male                     1
}
TestSubjectMachineArchetype
{
    Type                     MonsterArchetype
    Base                     TestSubjectArchetype
    FactionName              FactionMachines
}
TestSubjectVoidArchetype
{
    Type                     MonsterArchetype
    Base                     TestSubjectArchetype
    FactionName              FactionVoidCreatures
}
TestSubjectUniqueBase
{
    Type                     MonsterType
    Base                     MonsterTypeBase
    BaseOnly                 1
    Archetype                TestSubjectArchetype
    Rarity                   Unique
    MinLevel                 135
    MaxLevel                 140
}
TestSubjectUnique1 { Base TestSubjectUniqueBase }
TestSubjectUnique2 { Base TestSubjectUniqueBase }
TestSubjectUnique3 { Base TestSubjectUniqueBase }
TestSubjectUnique4 { Base TestSubjectUniqueBase }
TestSubjectUnique5 { Base TestSubjectUniqueBase }
TestSubjectUnique6 { Base TestSubjectUniqueBase }
TestSubjectUnique7 { Base TestSubjectUniqueBase }
TestSubjectUnique8 { Base TestSubjectUniqueBase }
TestSubjectFarBase
{
    Base                     TestSubjectUniqueBase
    BaseOnly                 1
    MinLevel                 120
    MaxLevel                 120
}
TestSubjectFar1 { Base TestSubjectFarBase }
TestSubjectFar2 { Base TestSubjectFarBase }
TestSubjectFar3 { Base TestSubjectFarBase }
TestSubjectPirate
{
    Type                     MonsterType
    Base                     MonsterTypeBase
    Archetype                TestSubjectArchetype
    MinLevel                 1
    MaxLevel                 80
}
TestSubjectMachine
{
    Base                     TestSubjectPirate
    Archetype                TestSubjectMachineArchetype
}
TestSubjectMale
{
    Base                     TestSubjectPirate
    Archetype                TestSubjectMaleArchetype
}
TestSubjectNewcomer1
{
    Base                     TestSubjectPirate
    Archetype                TestSubjectVoidArchetype
    MinLevel                 150
    MaxLevel                 150
}
TestSubjectNewcomer2 { Base TestSubjectNewcomer1 }
TestSubjectKidnapperArchetype
{
    Type                     MonsterArchetype
    Base                     TestSubjectArchetype
    CanKidnap                1
}
TestSubjectKidnapper
{
    Base                     TestSubjectUniqueBase
    Archetype                TestSubjectKidnapperArchetype
    MinLevel                 130
    MaxLevel                 130
}

QuestTestGroup
{
    Type                     Quest
    DuplicatesAllowed        1
    QuestType                KillMonsterGroup
    MinCount                 2
    MaxCount                 4
    MinLevelChange           135
    MaxLevelChange           135
}
QuestTestGroupFar
{
    Base                     QuestTestGroup
    MinCount                 2
    MaxCount                 2
    MinLevelChange           115
    MaxLevelChange           115
}
QuestTestWar
{
    Type                     Quest
    DuplicatesAllowed        1
    QuestType                War
    ReputationMult           1
}
QuestTestWarOfNewcomers
{
    Base                     QuestTestWar
    MinLevelChange           145
    MaxLevelChange           145
}
QuestTestWarSellingNothing
{
    Base                     QuestTestWarOfNewcomers
    SellItem                 1
}
QuestTestTruce
{
    Type                     Quest
    DuplicatesAllowed        1
    QuestType                Truce
}
QuestTestParent
{
    Type                     Quest
    DuplicatesAllowed        1
    QuestType                KillMonsters
}
QuestTestKidnapping
{
    Type                     Quest
    DuplicatesAllowed        1
    QuestType                Kidnapping
    SpecificHappinessChange  -10
}
QuestTestRevenge
{
    Type                     Quest
    DuplicatesAllowed        1
    QuestType                Revenge
    TextList                 TestRevengeHer1
    TextList                 TestRevengeHer2
    TextList                 TestRevengeHim1
    TextList                 TestRevengeHim2
}
QuestTestGates
{
    Type                     Quest
    DuplicatesAllowed        1
    QuestType                ActivateAllGates
}
QuestTestLocate
{
    Type                     Quest
    DuplicatesAllowed        1
    QuestType                LocateAnyRace
}
)";

// Fixture for the choice of subjects, tested apart from the quest board. A test builds a quest
// with fresh(), sets by hand what the choice should find (goals, subjectIndex, a parent's npc1),
// calls chooseSubjects and reads refused and the goals. choose() joins the steps when nothing has
// to be set in between. Side effects such as wars, news lines and happiness land in the shared
// world, so tests that loop undo them or clear the connection before the next pass.
class QuestSubjectTest : public QuestTestWorld {
  protected:
    // The entries have to be in place before the player and the faction lookups, since both need
    // the world that makeWorld builds.
    void SetUp() override
    {
        makeWorld("quest-subjects", entries);
        player = world.addPlayer(Position(0, Vector2(10.0f, 10.0f)));
        ASSERT_NE(player, nullptr);
        ASSERT_NE(gFactionSystem, nullptr);
        // The order of the names is relied on by index: factions[0] is the pirates, [1] the
        // machines, [2] the void creatures. A negative index means the name was not found and
        // stops the setup.
        for (const char* name : {"FactionPirates", "FactionMachines", "FactionVoidCreatures"}) {
            factions.push_back(gFactionSystem->getFactionIndex(name));
            ASSERT_GE(factions.back(), 0) << name;
        }
    }
    void TearDown() override
    {
        // These quests were not handed to the quest board, so the fixture owns them. TearDown runs
        // before the fixture's members are destroyed, so the world still exists while the quests
        // are deleted.
        for (Quest* quest : made)
            delete quest;
    }

    // A new quest of the entry, rolled but with nothing chosen yet.
    Quest* fresh(const char* name, int level = 5)
    {
        auto* quest = new Quest;
        // Recorded before anything else happens to it, so the quest is deleted even when an
        // assertion ends the test early.
        made.push_back(quest);
        // The qualified call runs the base class's setup step alone, which leaves the choice of
        // subjects to the caller. The level changes in the entries count from this level: 5 + 135
        // gives 140 for QuestTestGroup, 5 + 115 gives 120 for QuestTestGroupFar, and 5 + 145 gives
        // 150 for the newcomers' war.
        quest->QuestBase::setUp(level, 7, entry(name), game().getClock().getGameTime(), 0);
        quest->rollFromSeed(false);
        // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns
        // void. The helpers below that return a value follow the same rule.
        EXPECT_TRUE(quest->isValid()) << name;
        return quest;
    }
    // The subjects of a new quest of the entry.
    Quest* choose(const char* name, Quest* parent = nullptr, Entity* giverEntity = nullptr,
                  Entity* other = nullptr)
    {
        Quest* quest = fresh(name);
        // The result is not checked here: a refused quest is returned like any other, and the test
        // decides whether refused was expected.
        quest->chooseSubjects(false, parent, giverEntity, other, nullptr);
        return quest;
    }
    MonsterType* type(const char* name)
    {
        MonsterType* found = gGameRules->findMonsterType(name);
        // A missing type is reported with its name, but the null pointer is still returned to the
        // caller.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QuestGoal goalOf(MonsterType* monsterType)
    {
        // Just the type and the required count are filled in; the other fields keep what
        // QuestGoal's constructor gives them. That is enough for a parent whose goals stand for
        // the two sides of a war.
        QuestGoal goal;
        goal.monsterType = monsterType;
        goal.required = 1;
        return goal;
    }
    // Every pair of the three factions at the given reputation, both ways.
    void setReputations(float value)
    {
        // Three factions give six ordered pairs. A faction's reputation with itself is skipped and
        // keeps its value.
        for (int a : factions)
            for (int b : factions)
                if (a != b)
                    gFactionSystem->setReputation(a, b, value);
    }
    int faction(const MonsterType* monsterType)
    {
        return gFactionSystem->getFactionIndex(monsterType->getFactionName());
    }
    std::vector<String> linesWith(const char* key)
    {
        std::vector<String> found;
        // Looks through what the connection has noted for this player since it was last cleared. A
        // test that counts the lines of one pass therefore has to clear the connection at the
        // start of that pass.
        for (const String& line : world.connection.linesOf(player))
            if (line.find(key) != std::string::npos)
                found.push_back(line);
        return found;
    }
    Actor* actorOf(MonsterType* monsterType)
    {
        Actor* actor = addActor();
        // Both fields are set by hand because assigning the type is a plain store and does not
        // bring its archetype along.
        actor->monsterType = monsterType;
        actor->archetype = monsterType->archetype;
        return actor;
    }

    Player* player = nullptr;
    // Faction indices in the order of the names in SetUp; tests address them by position.
    std::vector<int> factions;
    // Owned quests, deleted in TearDown.
    std::vector<Quest*> made;
};

TEST_F(QuestSubjectTest, AMonsterGroupHasTwoGoalsHalfTheTimeAndDistinctFreeUniques)
{
    const int runs = 400;
    // Indexed by the number of goals, so five slots are needed for a count of 4, and slots 0 and 1
    // stay at zero.
    int withCount[5] = {};
    for (int run = 0; run < runs; ++run) {
        // Every quest gets the same seed 7 from fresh(), so the spread over the runs comes from
        // reseeding the global generator. Fixed seeds also make the counted shares repeat from one
        // test run to the next.
        setRandomSeed(0, 1000 + run);
        Quest* quest = choose("QuestTestGroup");
        // The pool is exactly large enough for the largest group: four goals need 2 * 4 = 8 free
        // uniques, and level 140 holds eight.
        ASSERT_FALSE(quest->refused) << "eight free uniques are enough for four goals";
        const int goals = static_cast<int>(quest->goals.size());
        // The two bounds must be fatal, since the count is used as an array index right after
        // them.
        ASSERT_GE(goals, 2);
        ASSERT_LE(goals, 4);
        ++withCount[goals];
        std::set<const MonsterType*> seen;
        for (const QuestGoal& goal : quest->goals) {
            ASSERT_NE(goal.monsterType, nullptr);
            EXPECT_TRUE(goal.monsterType->isUnique());
            EXPECT_EQ(goal.count, 0);
            // MinCount and MaxCount set how many goals the group has, not how many kills a goal
            // asks for; each goal is one kill.
            EXPECT_EQ(goal.required, 1);
            // The entries are all of rarity Unique, yet a goal may ask for the legend form
            // instead, so both values are accepted.
            EXPECT_TRUE(goal.rarity == MonsterRarityUnique || goal.rarity == MonsterRarityLegend);
            EXPECT_TRUE(seen.insert(goal.monsterType).second) << "a type serves one goal";
        }
    }
    // Of 400 runs about 200 should have two goals and about 100 each three and four. The margin of
    // 0.08 allows 168 to 232 runs here, a little over three standard deviations; 0.07 is about as
    // wide for a share of a quarter.
    EXPECT_NEAR(withCount[2] / double(runs), 0.5, 0.08);
    EXPECT_NEAR(withCount[3] / double(runs), 0.25, 0.07);
    EXPECT_NEAR(withCount[4] / double(runs), 0.25, 0.07);
}

// The refusing side of the rule that the test above meets exactly: quest level 5 + 115 = 120
// leaves the three far types, one short of the 2 * 2 = 4 needed.
TEST_F(QuestSubjectTest, AMonsterGroupNeedsTwiceAsManyFreeUniquesAsGoals)
{
    // Two goals need four candidates; level 120 holds three.
    EXPECT_TRUE(choose("QuestTestGroupFar")->refused);
}

TEST_F(QuestSubjectTest, AWarFromAWarAlwaysStartsAndTellsOfTheNewSide)
{
    // At this reputation a war without a parent starts in about a quarter of the tries, as a later
    // test measures. Twenty starts in a row therefore show that the parent makes the difference.
    setReputations(50.0f);
    MonsterType* pirate = type("TestSubjectPirate");
    MonsterType* machine = type("TestSubjectMachine");
    Quest* parent = fresh("QuestTestWar");
    // The sides are given by hand and the parent does not choose subjects itself, so it declares
    // no war and sends no news of its own.
    parent->goals = {goalOf(pirate), goalOf(machine)};
    for (int run = 0; run < 20; ++run) {
        setRandomSeed(0, 50 + run);
        // Drops the line of the run before, so that the count of one below belongs to this run.
        world.connection.clear();
        Quest* quest = fresh("QuestTestWarOfNewcomers");
        quest->chooseSubjects(false, parent, nullptr, nullptr, nullptr);
        ASSERT_FALSE(quest->refused) << "run " << run;
        ASSERT_EQ(quest->goals.size(), 2u);
        MonsterType* stayed = quest->goals[0].monsterType;
        MonsterType* joined = quest->goals[1].monsterType;
        // Either side of the parent's war may stay, so what follows is worked out from the side
        // that was picked.
        ASSERT_TRUE(stayed == pirate || stayed == machine);
        EXPECT_EQ(faction(joined), factions[2]) << "the open side is drawn from the quest's levels";
        EXPECT_TRUE(gFactionSystem->isAtWar(faction(stayed), faction(joined)));

        const std::vector<String> lines = linesWith("QuestEventWarWar");
        ASSERT_EQ(lines.size(), 1u);
        // The news names three factions in a fixed order: the one that joined, the side that
        // dropped out, the side that stayed. If the pirates stayed, that is void creatures,
        // machines, pirates, each followed by "@@".
        const MonsterType* otherSide = stayed == pirate ? machine : pirate;
        const String names = gFactionSystem->getFactionDisplayName(faction(joined)) + "@@" +
                             gFactionSystem->getFactionDisplayName(faction(otherSide)) + "@@" +
                             gFactionSystem->getFactionDisplayName(faction(stayed)) + "@@";
        EXPECT_NE(lines[0].find(names), std::string::npos) << lines[0];

        // A refusal after the choice takes the war back.
        quest->undoSubjectChoice();
        // The reputations are set once before the loop, so the next run also needs this war gone.
        EXPECT_FALSE(gFactionSystem->isAtWar(faction(stayed), faction(joined)));
    }
}

TEST_F(QuestSubjectTest, AWarQuestRefusedAfterItsWarBeganLeavesThePeace)
{
    setReputations(50.0f);
    Quest* parent = fresh("QuestTestWar");
    parent->goals = {goalOf(type("TestSubjectPirate")), goalOf(type("TestSubjectMachine"))};
    // It has nothing to sell, so it is refused after the war began.
    auto* quest = new Quest;
    made.push_back(quest);
    // The full setup, unlike fresh(), makes the choice itself and goes on to the steps after it,
    // which is where the refusal has to come from.
    quest->setUp(entry("QuestTestWarSellingNothing"), 5, 7, game().getClock().getGameTime(), parent);
    ASSERT_TRUE(quest->refused);
    // A refusal alone could also have come before any war. The news line shows that one was
    // declared, which gives the peace checked below its meaning.
    ASSERT_EQ(linesWith("QuestEventWarWar").size(), 1u) << "the war had begun";
    for (int a : factions)
        for (int b : factions)
            EXPECT_FALSE(gFactionSystem->isAtWar(a, b)) << a << " " << b;
}

TEST_F(QuestSubjectTest, AWarWithoutParentAtRelationFiftyStartsOneTimeInFour)
{
    setReputations(50.0f);
    // Without a parent the two sides come from the giver and the other entity: a pirate and a
    // machine, so the war is between factions[0] and factions[1].
    Actor* pirate = actorOf(type("TestSubjectPirate"));
    Actor* machine = actorOf(type("TestSubjectMachine"));
    const int runs = 400;
    int started = 0;
    for (int run = 0; run < runs; ++run) {
        setRandomSeed(0, 7000 + run);
        Quest* quest = choose("QuestTestWar", nullptr, pirate, machine);
        if (quest->refused) {
            // A refused try must leave no war behind, or the tries after it would not start from
            // the same relation.
            EXPECT_FALSE(gFactionSystem->isAtWar(factions[0], factions[1]));
            continue;
        }
        ++started;
        EXPECT_TRUE(gFactionSystem->isAtWar(factions[0], factions[1]));
        // Ends the war again so that each try is made at peace; otherwise the first success would
        // change the odds of the rest.
        quest->undoSubjectChoice();
    }
    // A quarter of 400 is 100 starts; the margin lets 76 to 124 pass.
    EXPECT_NEAR(started / double(runs), 0.25, 0.06);
    // The connection is not cleared in this test, so the check covers all 400 runs at once.
    EXPECT_TRUE(linesWith("QuestEventWarWar").empty()) << "only a war from a war is news";
}

TEST_F(QuestSubjectTest, ATruceEndsAWarAndIsNewsOnlyWhenThereWasOne)
{
    Quest* parent = fresh("QuestTestWar");
    // The truce takes its two sides from the parent's goals. The parent was not asked to choose
    // subjects, so any war here is the one declared directly in the loop.
    parent->goals = {goalOf(type("TestSubjectPirate")), goalOf(type("TestSubjectMachine"))};
    for (bool atWar : {false, true}) {
        world.connection.clear();
        if (atWar)
            gFactionSystem->declareWar(factions[0], factions[1]);
        Quest* quest = choose("QuestTestTruce", parent);
        // A truce between sides already at peace is still accepted; what sets the two passes apart
        // is the news line.
        EXPECT_FALSE(quest->refused) << atWar;
        EXPECT_FALSE(gFactionSystem->isAtWar(factions[0], factions[1])) << atWar;
        EXPECT_EQ(linesWith("QuestEventEndWar").size(), atWar ? 1u : 0u) << atWar;
    }
}

TEST_F(QuestSubjectTest, ARevengeTextMustFitTheMurderedGiversGender)
{
    // The index follows the order of the TextList lines in QuestTestRevenge, so 3 is
    // TestRevengeHim2. TestSubjectPirate has no Male flag and takes the texts about a woman: index
    // 3 is refused for it and index 0 accepted.
    struct Case {
        int textIndex; // of four texts: 0 and 1 tell of a woman, 2 and 3 of a man
        const char* giverType;
        bool refused;
    };
    const Case cases[] = {
        {3, "TestSubjectPirate", true},
        {3, "TestSubjectMale", false},
        {0, "TestSubjectPirate", false},
        {1, "TestSubjectMale", true},
    };
    Actor* killer = actorOf(type("TestSubjectUnique1"));
    for (const Case& c : cases) {
        Actor* murdered = actorOf(type(c.giverType));
        // The quest reaches its target along this chain: the parent's npc1 is the murdered giver,
        // and that actor's killer supplies the monster type.
        murdered->killer = killer;
        Quest* parent = fresh("QuestTestParent");
        parent->npc1 = murdered;
        Quest* quest = fresh("QuestTestRevenge");
        // Has to be set after the roll in fresh() and before the choice, which is why choose()
        // cannot be used here.
        quest->subjectIndex = c.textIndex;
        quest->chooseSubjects(false, parent, nullptr, nullptr, nullptr);
        EXPECT_EQ(quest->refused, c.refused) << c.textIndex << " " << c.giverType;
        if (!c.refused) {
            EXPECT_EQ(quest->getTargetMonsterType(0), type("TestSubjectUnique1"))
                << "the killer is the target";
        }
    }
}

TEST_F(QuestSubjectTest, AKidnappingSaddensItsTownNpcUntilTheQuestIsTakenBack)
{
    struct Case {
        NpcType role;
        bool refused;
    };
    // A steward is never kidnapped.
    const Case cases[] = {{NpcTypeNormal, false}, {NpcTypeSteward, true}};
    Quest* parent = fresh("QuestTestParent");
    // The kidnapper is handed down: the quest takes over its parent's target type, whose archetype
    // has CanKidnap set.
    parent->setTargetMonsterType(type("TestSubjectKidnapper"));
    for (const Case& c : cases) {
        world.setTownSlots({"Normal"});
        auto* npc = world.addTownNpc(0, c.role, Position(0, Vector2(100.0f, 100.0f)));
        Quest* quest = fresh("QuestTestKidnapping");
        quest->subjectIndex = 0;
        quest->chooseSubjects(false, parent, nullptr, nullptr, nullptr);
        EXPECT_EQ(quest->refused, c.refused) << c.role;
        if (c.refused) {
            // The refusal must come before the NPC is touched, so the list has to be empty and not
            // merely add up to zero.
            EXPECT_TRUE(npc->happinessChanges.empty()) << c.role;
            continue;
        }
        EXPECT_EQ(quest->getTargetMonsterType(0), type("TestSubjectKidnapper"));
        ASSERT_EQ(npc->happinessChanges.size(), 1u);
        EXPECT_FLOAT_EQ(npc->happinessChanges[0], -10.0f);
        quest->undoSubjectChoice();
        // Undoing appends the opposite change instead of removing the first: -10 and then +10,
        // which leaves the NPC's happiness where it was.
        ASSERT_EQ(npc->happinessChanges.size(), 2u);
        EXPECT_FLOAT_EQ(npc->happinessChanges[1], 10.0f);
    }
}

TEST_F(QuestSubjectTest, KnowingHalfTheGatesOrMeetingAnyoneRefusesTheSearches)
{
    std::vector<int> gateLevels;
    for (int level = 0; level < gWorld->getNumLevels(); ++level)
        if (gWorld->hasJumpGate(level))
            gateLevels.push_back(level);
    // Also keeps the index arithmetic below valid: with no gates half would be 0, and half - 1
    // would wrap around as an unsigned value.
    ASSERT_GE(gateLevels.size(), 2u) << "the world has gates to find";
    // Rounded up, so with five gates half is 3: the loop activates two, which is still allowed,
    // and the third tips the quest into refusal. With two gates half is 1 and the loop activates
    // none.
    const size_t half = (gateLevels.size() + 1) / 2;
    for (size_t i = 0; i + 1 < half; ++i)
        player->activateGate(gateLevels[i], true);
    EXPECT_FALSE(choose("QuestTestGates")->refused) << "fewer than half are known";
    player->activateGate(gateLevels[half - 1], true);
    EXPECT_TRUE(choose("QuestTestGates")->refused) << "half are known";

    Covenant* players = addCovenant();
    players->playerControlled = true;
    player->setCovenantIndex(players->covenantIndex);
    Covenant* stranger = addCovenant();
    // Every other covenant of the world is set to not knowing the players, so that the stranger's
    // treaty alone decides the outcome below.
    for (int i = 0; i < game().getCovenants().size(); ++i)
        if (Covenant* covenant = game().getCovenants().getCovenant(i); covenant != players)
            covenant->setTreaty(players->covenantIndex, CovenantTreatyUnknown);
    EXPECT_FALSE(choose("QuestTestLocate")->refused) << "nobody has met the players";
    stranger->setTreaty(players->covenantIndex, CovenantTreatyPeace);
    EXPECT_TRUE(choose("QuestTestLocate")->refused) << "a covenant has met the players";
}

} // namespace
