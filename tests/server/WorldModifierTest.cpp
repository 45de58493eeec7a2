/*
 * Checks how world modifiers are read from the database, chosen for a world or level, applied,
 * taken back and saved. The number tests build modifiers by hand and need no engine, while the
 * WorldModifierTest cases start one on a copy of the source pack with extra test entries. These
 * cases look at the records in gGameRules or put independent copies from make() into a
 * WorldModifiers list. A test that touches levels has to call generate() first, and one that
 * checks outside effects has to call setTargets() before it adds or activates anything.
 */
#include "server/game/WorldModifiers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "assets/Database.h"
#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "shared/Level.h"
#include "shared/World.h"

#include "../support/AssetTestSystems.h"
#include "../support/LogCapture.h"
#include "../support/TestPaths.h"
#include "../support/WorldSettings.h"
#include "../support/WorldTestSystems.h"

namespace {

// ---- Numbers: no database needed ----

WorldModifier numberModifier(float factor, float change, int levelIndex)
{
    // Only the Money kind is filled in; the other kinds keep their defaults, which must leave a
    // number unchanged. A level index of -1 makes the modifier act on the whole world.
    WorldModifier modifier;
    modifier.numberFactors[ModifiedNumberMoney] = factor;
    modifier.numberChanges[ModifiedNumberMoney] = change;
    modifier.levelIndex = levelIndex;
    return modifier;
}

TEST(WorldModifierNumberTest, FactorIsASignedBonusAndTheChangeComesAfter)
{
    struct Case {
        float factor, change;
        int modifierLevel, askedLevel;
        float expected; // from 10
    };
    // A factor f of 0 or more multiplies by 1 + f, and a negative one divides by 1 - f. So -3
    // gives 10 / 4 = 2.5, and factor 1 with change 3 gives 10 x 2 + 3 = 23. A world-wide modifier
    // answers for every level asked, a level modifier only for its own.
    const Case cases[] = {
        {-1.0f, 0.0f, -1, 0, 5.0f}, // -1 halves
        {1.0f, 0.0f, -1, 0, 20.0f}, // 1 doubles
        {0.0f, 0.0f, -1, 0, 10.0f}, // 0 and 0 leave it
        {0.5f, 0.0f, -1, 4, 15.0f}, // 0.5 gives x1.5
        {-3.0f, 0.0f, -1, 4, 2.5f}, // -3 gives a quarter
        {1.0f, 3.0f, -1, 0, 23.0f}, // factor first, then the change
        {0.0f, -4.0f, -1, 9, 6.0f}, // a change alone
        {1.0f, 0.0f, 3, 3, 20.0f},  // a level-3 modifier on level 3
        {1.0f, 3.0f, 3, 2, 10.0f},  // ... and not on level 2
        {1.0f, 3.0f, 3, -1, 10.0f}, // ... nor on a world-wide question
    };
    for (const Case& c : cases) {
        WorldModifier modifier = numberModifier(c.factor, c.change, c.modifierLevel);
        float value = 10.0f;
        modifier.modifyNumber(ModifiedNumberMoney, c.askedLevel, value);
        EXPECT_FLOAT_EQ(value, c.expected)
            << c.factor << " " << c.change << " level " << c.modifierLevel << " asked " << c.askedLevel;
        // The same modifier is asked for a kind it does not set, so a mix-up of the table index
        // would show here.
        float other = 10.0f;
        modifier.modifyNumber(ModifiedNumberChests, c.askedLevel, other);
        EXPECT_FLOAT_EQ(other, 10.0f) << "another kind stays";
    }
    // Kinds outside the table change nothing.
    WorldModifier modifier = numberModifier(1.0f, 1.0f, -1);
    float value = 10.0f;
    // The count constant lies one past the last kind and -1 lies before the first; both are used
    // as an index into the factor tables and must be turned away before that.
    modifier.modifyNumber(ModifiedNumberCount, 0, value);
    modifier.modifyNumber(static_cast<ModifiedNumberType>(-1), 0, value);
    EXPECT_FLOAT_EQ(value, 10.0f);
}

TEST(WorldModifierNumberTest, TheListAppliesEveryModifierInOrder)
{
    WorldModifiers list;
    // The order matters: doubling and then adding 3 gives 23 on level 2, while the reverse would
    // give (10 + 3) x 2 = 26.
    list.append(std::make_unique<WorldModifier>(numberModifier(1.0f, 0.0f, -1)));
    list.append(std::make_unique<WorldModifier>(numberModifier(0.0f, 3.0f, 2)));
    EXPECT_FLOAT_EQ(list.modifyNumber(ModifiedNumberMoney, 2, 10.0f), 23.0f);
    // On level 1 the second modifier does not act, because it belongs to level 2, so just the
    // doubling remains.
    EXPECT_FLOAT_EQ(list.modifyNumber(ModifiedNumberMoney, 1, 10.0f), 20.0f);
    EXPECT_EQ(getModifiedNumberTypeNames().nameToNum("LeadershipQuests"), ModifiedNumberLeadershipQuests);
    EXPECT_EQ(getModifiedNumberTypeNames().numToName(ModifiedNumberMoney), "Money");
}

// ---- On the shipped pack plus test entries ----

// Loads after the listed files: test entries next to the shipped ones.
const char* const testEntries = R"(
ModifierListWorld
{
    Base                     World
    Modifier                 WorldModifierPirateHaven
    Modifier                 WorldModifierLawfulSpace
    Modifier                 NoSuchModifier
    Modifier                 WorldModifierPirateHaven
}

TestSpikes
{
    Type                     MonsterEnhancement
    SpawnChance              3
    EnhancementType          Minor
    MinLevel                 2
    MaxLevel                 9
}

TestRepeater
{
    Type                     WorldModifier
    World                    1
    Level                    1
    SpawnChance              1
    NumModifiersChange       1
}

TestEffects
{
    Type                     WorldModifier
    EnhancementType          TestSpikes
    EnhancementChanceMult    2
    EnhancementType          NoSuchEnhancement
    EnhancementChanceMult    5
    QuestType                QuestSalvage
    QuestExtraChance         4
    EventType                EventRaid
    EventExtraChance         2
    FoodPriceMult            2
    ItemPriceMult            0.5
}

TestSalvage
{
    Type                     WorldModifier
    ObjectType               ChestSalvageCrate
    ObjectChanceMult         2
    ObjectType               NoSuchObject
    ObjectChanceMult         3
}

// Archetype display names, one written in other letter case.
TestSwarm
{
    Type                     WorldModifier
    MonsterArchetype         archetypevoidmothname
    MonsterChanceMult        2
    MonsterArchetype         ArchetypeScrapDroneName
    MonsterChanceMult        2
    MonsterArchetype         ArchetypePirateRaiderName
    MonsterChanceMult        2
    MonsterArchetype         NoSuchArchetype
    MonsterChanceMult        2
}

// Factors that would make weights or prices negative, or not divisible.
TestHostileFactors
{
    Type                     WorldModifier
    ObjectType               ChestLocker
    ObjectChanceMult         -2
    ObjectType               ChestArmory
    ObjectChanceMult         1.5
    MonsterArchetype         ArchetypeScrapDroneName
    MonsterChanceMult        1e-30
    FoodPriceMult            -1
    DrinkPriceMult           3
}

TestGreedy
{
    Type                     WorldModifier
    NumModifiersChange       2147483647
}

TestMismatched
{
    Type                     WorldModifier
    ObjectType               ChestSalvageCrate
    ObjectType               ChestLocker
    ObjectChanceMult         2
    QuestType                QuestSalvage
    QuestExtraChance         1
}
)";

// One call to the quest side: the sign and kind in one word, then the name and weight as they were
// passed.
struct RecordedCandidate {
    String kind;
    String name;
    float weight;
};

// Stands in for the quest side and notes all four callbacks in one list. With a single list a test
// can compare the order across quests and events, which separate counters would lose.
class RecordingQuests : public ModifierQuestEffects {
  public:
    void addQuestCandidate(const String& name, float weight) override
    {
        calls.push_back({"+quest", name, weight});
    }
    void removeQuestCandidate(const String& name, float weight) override
    {
        calls.push_back({"-quest", name, weight});
    }
    void addEventCandidate(const String& name, float weight) override
    {
        calls.push_back({"+event", name, weight});
    }
    void removeEventCandidate(const String& name, float weight) override
    {
        calls.push_back({"-event", name, weight});
    }
    std::vector<RecordedCandidate> calls;
};

// Starts a full engine for each test on its own copy of the pack, so a test may change the rules'
// records freely without putting them back.
class WorldModifierTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The pack is copied below the engine's root so that the test entries go into the copy and
        // the source data stays untouched.
        String pack = engine.root() + "/pack";
        std::filesystem::copy(VOIDWAKE_SOURCE_DATA, pack.c_str(), std::filesystem::copy_options::recursive);
        // The stream is a temporary, so it is flushed and closed at the end of this statement.
        // That has to happen before the engine starts and reads the folder.
        std::ofstream((pack + "/Database/ZTestModifiers.gdb").c_str()) << testEntries;
        ASSERT_TRUE(engine.start(TestSystem::World | TestSystem::NameGenerator | TestSystem::Random, pack));
        ASSERT_NE(gGameRules, nullptr);
    }

    void generate(const char* worldName = "World")
    {
        ASSERT_TRUE(gWorld->create(worldsettings::of(worldName, 7u)));
        // Several tests name levels 2 and 3 directly, so at least four levels must exist.
        ASSERT_GT(gWorld->getNumLevels(), 3);
    }

    std::unique_ptr<WorldModifier> make(const char* name, int levelIndex = -1)
    {
        // Goes from the name to the database entry to a fresh modifier, which the caller owns. An
        // unknown name reports a failure here and returns null.
        std::unique_ptr<WorldModifier> modifier = WorldModifier::create(WorldModifier::findEntry(name));
        EXPECT_NE(modifier, nullptr) << name;
        if (modifier)
            modifier->levelIndex = levelIndex;
        return modifier;
    }

    // Only the named entries may be drawn for worlds / levels.
    void onlyCandidate(const char* name)
    {
        // Flags are only ever cleared: an entry that could not be drawn for a world before cannot
        // be drawn afterwards, even if it is the named one. The change is made in the rules' own
        // records, since a selection draws from those.
        for (WorldModifier* record : gGameRules->worldModifiers) {
            bool keep = record->getName() == name;
            record->forWorld = record->forWorld && keep;
            record->forLevel = record->forLevel && keep;
        }
    }

    static std::vector<String> names(const WorldModifiers& list)
    {
        // Writes each modifier as name@level, for example "WorldModifierFamine@-1", so one
        // comparison covers names, levels and order.
        std::vector<String> out;
        for (const WorldModifier* modifier : list.getList())
            out.push_back(modifier->getName() + "@" + formatString("%d", modifier->levelIndex));
        return out;
    }

    // Declared before the engine so that it is already capturing when the pack loads, and is
    // destroyed after it. The reading test counts messages from that load.
    LogCapture log;
    TestEngine engine;
};

TEST_F(WorldModifierTest, ReadingPairsListsAndEmptiesMismatchedPairs)
{
    // The records were read during SetUp; this test inspects the result and the messages logged
    // then.
    const WorldModifier* mismatched = gGameRules->worldModifiers.findByName("TestMismatched");
    ASSERT_NE(mismatched, nullptr);
    // Two object types against one factor leave it open which type the factor belongs to, so both
    // lists are emptied instead of pairing the first two.
    EXPECT_TRUE(mismatched->objectTypes.empty());
    EXPECT_TRUE(mismatched->objectChanceFactors.empty());
    EXPECT_EQ(mismatched->questTypes.size(), 1u); // the other pair stays usable
    EXPECT_EQ(log.countContaining("Mismatched ObjectType and ObjectChanceMult list size in TestMismatched"),
              1);

    const WorldModifier* port = gGameRules->worldModifiers.findByName("WorldModifierRestlessPort");
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(port->isNpcTypeDisallowedOnStart(NpcTypeGambler));
    EXPECT_FALSE(port->isNpcTypeDisallowedOnStart(NpcTypeTutor));
    ASSERT_EQ(port->activities.size(), 2u);
    EXPECT_EQ(port->activities[0], gDatabase->findEntry("ActivitySteal"));
    float chance = 4.0f;
    // The record has level index -1, so the question for level 0 is answered too, and 4 becomes 8.
    port->modifyActivityChance(gDatabase->findEntry("ActivitySteal"), 0, chance);
    EXPECT_FLOAT_EQ(chance, 8.0f);
    EXPECT_FLOAT_EQ(port->numberChanges[ModifiedNumberBanishReputation], -5.0f);

    const WorldModifier* hostile = gGameRules->worldModifiers.findByName("TestHostileFactors");
    ASSERT_NE(hostile, nullptr);
    // The factor -2 becomes 0 while the valid 1.5 keeps its place, so types and factors still
    // match by index.
    EXPECT_EQ(hostile->objectChanceFactors, (Array<float>{0.0f, 1.5f}));
    // A factor of 1e-30 is positive but far too small to divide by when the effect is taken back,
    // so it is treated as 0 as well.
    EXPECT_EQ(hostile->monsterChanceFactors, (Array<float>{0.0f}));
    EXPECT_FLOAT_EQ(hostile->foodPriceFactor, 0.0f);
    EXPECT_FLOAT_EQ(hostile->drinkPriceFactor, 3.0f);
    // One message for each changed value: the object factor -2, the monster factor 1e-30 and the
    // food price -1. The valid factors 1.5 and 3 log nothing.
    EXPECT_EQ(log.countContaining("TestHostileFactors"), 3);

    // The count change is bounded: a selection never draws more than 100 times.
    EXPECT_EQ(gGameRules->worldModifiers.findByName("TestGreedy")->modifierCountChange, 100);
    EXPECT_EQ(log.countContaining("TestGreedy"), 1);

    // Ambient chances follow the level the modifier acts on.
    std::unique_ptr<WorldModifier> belt = make("WorldModifierAsteroidBelt", 2);
    DatabaseEntry* asteroid = gDatabase->findEntry("ObjectAsteroid");
    float onLevel = 3.0f, elsewhere = 3.0f, noEntry = 3.0f;
    // The copy sits on level 2, so 3 becomes 6 there and stays 3 on level 1. Without an entry
    // nothing can match, and the chance stays as well.
    belt->modifyAmbientObjectChance(asteroid, 2, onLevel);
    belt->modifyAmbientObjectChance(asteroid, 1, elsewhere);
    belt->modifyAmbientObjectChance(nullptr, 2, noEntry);
    EXPECT_FLOAT_EQ(onLevel, 6.0f);
    EXPECT_FLOAT_EQ(elsewhere, 3.0f);
    EXPECT_FLOAT_EQ(noEntry, 3.0f);

    // A copy for the running world is independent of the rules' record.
    std::unique_ptr<WorldModifier> copy = make("WorldModifierRestlessPort", 4);
    EXPECT_NE(copy.get(), port);
    // The copy was given level 4; the shared record must still say -1, or later copies would begin
    // with a wrong level.
    EXPECT_EQ(port->levelIndex, -1);
    EXPECT_EQ(WorldModifier::create(gDatabase->findEntry("ActivitySteal")), nullptr)
        << "not a modifier entry";
    EXPECT_EQ(WorldModifier::create(nullptr), nullptr);
}

// Runs one candidate at a time against a prepared list. Two things can refuse it there, too many
// copies or an incompatible name, and both look only at modifiers with the candidate's level
// index.
TEST_F(WorldModifierTest, CompatibilityCountsCopiesAndIncompatibleNamesAtOneLevel)
{
    struct Existing {
        const char* name;
        int level;
    };
    struct Case {
        const char* what;
        std::vector<Existing> list;
        const char* candidate;
        int candidateLevel;
        // Lets one entry serve several limits: 0 or more replaces the limit on the candidate,
        // while -1 keeps the one from the database.
        int maxCopies; // -1: as read
        int playerLevel;
        bool expected;
    };
    // Limits 0 and 1 both refuse a second copy; limit 2 takes a second and refuses a third.
    // World-wide counts as a level of its own, so -1 and 3 do not clash. It is enough that one of
    // the two names the other as incompatible. A minimum player level of 5 refuses 4 and admits 5.
    const Case cases[] = {
        {"empty list", {}, "WorldModifierSolarStorms", -1, -1, 1, true},
        {"second copy, max 0",
         {{"WorldModifierSolarStorms", -1}},
         "WorldModifierSolarStorms",
         -1,
         0,
         1,
         false},
        {"second copy, max 1",
         {{"WorldModifierSolarStorms", -1}},
         "WorldModifierSolarStorms",
         -1,
         1,
         1,
         false},
        {"second copy, max 2",
         {{"WorldModifierSolarStorms", -1}},
         "WorldModifierSolarStorms",
         -1,
         2,
         1,
         true},
        {"third copy, max 2",
         {{"WorldModifierSolarStorms", -1}, {"WorldModifierSolarStorms", -1}},
         "WorldModifierSolarStorms",
         -1,
         2,
         1,
         false},
        {"same entry at another level",
         {{"WorldModifierMinefield", 2}},
         "WorldModifierMinefield",
         3,
         -1,
         1,
         true},
        {"same entry world and level",
         {{"WorldModifierMinefield", -1}},
         "WorldModifierMinefield",
         3,
         -1,
         1,
         true},
        {"candidate lists the other",
         {{"WorldModifierLawfulSpace", -1}},
         "WorldModifierPirateHaven",
         -1,
         -1,
         1,
         false},
        {"the other lists the candidate",
         {{"WorldModifierPirateHaven", -1}},
         "WorldModifierLawfulSpace",
         -1,
         -1,
         1,
         false},
        {"incompatible at another level",
         {{"WorldModifierDroneNest", 1}},
         "WorldModifierQuietSystem",
         2,
         -1,
         1,
         true},
        {"unrelated", {{"WorldModifierPirateHaven", -1}}, "WorldModifierFamine", -1, -1, 1, true},
        {"below MinPlayerLevel", {}, "WorldModifierVeteranCrews", -1, -1, 4, false},
        {"at MinPlayerLevel", {}, "WorldModifierVeteranCrews", -1, -1, 5, true},
    };
    for (const Case& c : cases) {
        WorldModifiers list;
        // append() takes the modifiers without a compatibility test, which allows lists here that
        // a selection would not build.
        for (const Existing& existing : c.list)
            list.append(make(existing.name, existing.level));
        std::unique_ptr<WorldModifier> candidate = make(c.candidate, c.candidateLevel);
        ASSERT_NE(candidate, nullptr);
        if (c.maxCopies >= 0)
            candidate->maxCopies = c.maxCopies;
        EXPECT_EQ(WorldModifier::isCompatible(*candidate, list.getList(), c.playerLevel), c.expected)
            << c.what;
    }
    WorldModifiers list;
    list.append(make("WorldModifierLawfulSpace"));
    EXPECT_FALSE(list.canAdd("worldmodifierpiratehaven", 1)) << "names ignore case";
    EXPECT_TRUE(list.canAdd("WorldModifierFamine", 1));
    EXPECT_FALSE(list.canAdd("NoSuchModifier", 1));
    EXPECT_FALSE(list.canAdd("ActivitySteal", 1)) << "an entry of another type";
    // canAdd() only answers the question; after four calls the list still holds just the one
    // modifier.
    EXPECT_EQ(list.count(), 1);
}

TEST_F(WorldModifierTest, AWorldNamingModifiersGetsExactlyThose)
{
    // This world's entry names its own modifiers, so the selection follows that list and not a
    // random draw.
    generate("ModifierListWorld");
    gGameRules->minWorldModifiers = 3;
    gGameRules->maxWorldModifiers = 3;
    WorldModifiers list;
    list.append(make("WorldModifierFamine")); // a new selection replaces it
    // Four names are listed and one of them is unknown, so three modifiers remain, in the order
    // written and all of them world-wide.
    list.selectWorldModifiers(*gWorld, 1);
    // Incompatible and repeated names are all taken; the unknown one is not.
    EXPECT_EQ(names(list), (std::vector<String>{"WorldModifierPirateHaven@-1", "WorldModifierLawfulSpace@-1",
                                                "WorldModifierPirateHaven@-1"}));
}

TEST_F(WorldModifierTest, ASelectionStopsAfterAHundredDraws)
{
    generate();
    // With one entry left to draw, each pick lands on it and the run of picks is known in advance.
    onlyCandidate("TestRepeater");
    gGameRules->minWorldModifiers = 1;
    gGameRules->maxWorldModifiers = 1;
    // The seed is set immediately before the selection, so the draws taken from this stream
    // afterwards belong to the selection alone.
    setRandomSeed(0, 1234);
    WorldModifiers list;
    list.selectWorldModifiers(*gWorld, 1);
    // The next value of the stream serves as a marker of how many draws the selection used.
    const float after = randomFloat(1.0f, 0);
    // The first pick is kept and leaves one still to pick; every later pick
    // is a refused second copy, so the count of draws ends it: the count
    // draw and 100 picks.
    EXPECT_EQ(names(list), (std::vector<String>{"TestRepeater@-1"}));
    setRandomSeed(0, 1234);
    // Replays the stream: one draw for the count and 100 picks make 101, so the value after them
    // must equal the marker. One draw more or less in the selection would shift it.
    for (int i = 0; i < 101; ++i)
        randomFloat(1.0f, 0);
    EXPECT_EQ(randomFloat(1.0f, 0), after);
}

TEST_F(WorldModifierTest, LevelSelectionSkipsSecretLevels)
{
    generate();
    onlyCandidate("TestRepeater");
    // A chance of 1 gives each level that takes part a modifier, so the expected list can be built
    // from the levels alone.
    gGameRules->levelModifierChance = 1.0f;
    WorldModifiers list;
    list.selectLevelModifiers(*gWorld, 1);
    std::vector<String> expected;
    // The expected list is in level order and leaves the secret levels out, so both the order and
    // the skipping are tested.
    for (int i = 0; i < gWorld->getNumLevels(); ++i)
        if (!gWorld->isSecretLevel(i))
            expected.push_back("TestRepeater@" + formatString("%d", i));
    EXPECT_EQ(names(list), expected);

    gGameRules->levelModifierChance = 0.0f;
    // Unlike a world selection, a level selection does not clear the list first: the modifiers
    // from the first call must still be there.
    list.selectLevelModifiers(*gWorld, 1);
    EXPECT_EQ(names(list), expected) << "nothing added without a chance";
}

TEST_F(WorldModifierTest, DeactivatingTakesBackObjectChancesOnTheLevelsItActsOn)
{
    generate();
    DatabaseEntry* crate = gDatabase->findEntry("ChestSalvageCrate");
    // Adds up all spawn records of the crate on a level, since the same entry may be listed more
    // than once.
    auto crateChance = [&](int level) {
        float sum = 0.0f;
        for (const SimpleSpawnInfo* info : gWorld->getLevel(level)->chestSpawns.records)
            if (info->entry == crate)
                sum += info->chance;
        return sum;
    };
    // Looks for the first level that spawns the crate. On a level without it the doubling would
    // leave 0 at 0 and the test would prove nothing.
    int target = -1;
    for (int i = 0; i < gWorld->getNumLevels() && target < 0; ++i)
        if (crateChance(i) > 0.0f)
            target = i;
    ASSERT_GE(target, 0) << "no level spawns the crate";
    std::vector<float> before;
    for (int i = 0; i < gWorld->getNumLevels(); ++i)
        before.push_back(crateChance(i));

    WorldModifiers list;
    // Only the world is given as a target, because the modifier under test changes nothing but
    // object chances.
    list.setTargets({gWorld, nullptr, nullptr, nullptr});
    // append() only stores the modifier and returns a pointer to it; the effects start with
    // activate(). The list owns the object, so the pointer is good as long as it stays in the
    // list.
    WorldModifier* modifier = list.append(make("TestSalvage", target));
    list.activate(*modifier);
    // Just the target level is doubled. The other levels are compared too, which catches a
    // modifier that ignores its level index.
    for (int i = 0; i < gWorld->getNumLevels(); ++i)
        EXPECT_FLOAT_EQ(crateChance(i), i == target ? before[i] * 2.0f : before[i]) << "level " << i;
    list.deactivate(*modifier);
    // The factor is divided out again, so each level returns to its first value; the float
    // comparison allows for rounding.
    for (int i = 0; i < gWorld->getNumLevels(); ++i)
        EXPECT_FLOAT_EQ(crateChance(i), before[i]) << "level " << i;
}

TEST_F(WorldModifierTest, DeactivatingFreesTheQuestSpawnsItAddedToLevels)
{
    generate();
    // Counts the quest spawns that carry a monster type and point back to the given modifier. The
    // source pointer is only compared, never read, so a removed modifier may be passed.
    auto fromSource = [&](const WorldModifier* source) {
        int records = 0;
        for (int i = 0; i < gWorld->getNumLevels(); ++i)
            for (const QuestSpawnInfo& info : gWorld->getLevel(i)->questSpawns)
                records += info.monsterType && info.source == source;
        return records;
    };
    std::vector<float> totals;
    // The running total is kept apart from the records, so it needs its own check that removal
    // lowers it again.
    for (int i = 0; i < gWorld->getNumLevels(); ++i)
        totals.push_back(gWorld->getLevel(i)->questSpawnChanceTotal);

    WorldModifiers list;
    list.setTargets({gWorld, nullptr, nullptr, nullptr});
    // The same entry is added twice on purpose: the names are equal, so only the source pointer
    // tells the spawns of the two copies apart.
    WorldModifier* first = list.addWorldModifier("TestSwarm");
    WorldModifier* second = list.addWorldModifier("TestSwarm");
    // Without any spawns the later checks for 0 would pass for no reason, so the test stops here
    // in that case.
    ASSERT_GT(fromSource(second), 0) << "no level of the world uses the archetypes";
    EXPECT_EQ(fromSource(first), fromSource(second));
    EXPECT_TRUE(list.removeWorldModifier("TestSwarm"));
    // The first copy went (its address is only compared); the second keeps
    // its own spawns.
    EXPECT_EQ(fromSource(first), 0);
    EXPECT_GT(fromSource(second), 0);
    EXPECT_TRUE(list.removeWorldModifier("TestSwarm"));
    EXPECT_EQ(fromSource(second), 0);
    // Adding and subtracting floats need not cancel exactly, hence a tolerance instead of an equal
    // comparison.
    for (int i = 0; i < gWorld->getNumLevels(); ++i)
        EXPECT_NEAR(gWorld->getLevel(i)->questSpawnChanceTotal, totals[i], 1e-3f) << "level " << i;
}

// Adds the same modifier twice and removes the copies one by one, so that each removal must undo
// exactly one share of chances, prices and quest candidates.
TEST_F(WorldModifierTest, DeactivatingTakesBackEnhancementsCandidatesAndPrices)
{
    EnhancementChanceRecorder spawns;
    RecordingQuests quests;
    PriceFactors prices;
    WorldModifiers list;
    // The world is null here and the other three targets are recorders. They have to be set before
    // the first add, because addWorldModifier() applies the effects at once.
    list.setTargets({nullptr, &spawns, &quests, &prices});
    WorldModifier* first = list.addWorldModifier("TestEffects");
    WorldModifier* second = list.addWorldModifier("TestEffects");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    DatabaseEntry* spikes = gDatabase->findEntry("TestSpikes");
    EXPECT_FLOAT_EQ(spawns.getChance(spikes, EnhancementList::Minor), 12.0f); // 3 x 2, twice
    ASSERT_EQ(spawns.getChances().size(), 2u) << "the unknown name adds nothing";
    // The level range comes from the enhancement entry, which says 2 to 9, not from the modifier.
    EXPECT_EQ(spawns.getChances()[0].minLevel, 2);
    EXPECT_EQ(spawns.getChances()[0].maxLevel, 9);
    // Both copies multiply: food 2 x 2 = 4 and item 0.5 x 0.5 = 0.25. The entry gives no drink
    // factor, so drink stays at 1.
    EXPECT_FLOAT_EQ(prices.food, 4.0f);
    EXPECT_FLOAT_EQ(prices.drink, 1.0f);
    EXPECT_FLOAT_EQ(prices.item, 0.25f);

    // Removing one copy takes back its own chances only.
    EXPECT_TRUE(list.removeWorldModifier("TestEffects"));
    EXPECT_FLOAT_EQ(spawns.getChance(spikes, EnhancementList::Minor), 6.0f);
    ASSERT_EQ(spawns.getChances().size(), 1u);
    // The remaining record belongs to the second copy, which shows that the removal took the first
    // in list order and matched chances by source.
    EXPECT_EQ(spawns.getChances()[0].source, second);
    // Each removal divides by the copy's own factor: food 4 / 2 = 2 and item 0.25 / 0.5 = 0.5.
    EXPECT_FLOAT_EQ(prices.food, 2.0f);
    EXPECT_FLOAT_EQ(prices.item, 0.5f);
    EXPECT_TRUE(list.removeWorldModifier("TestEffects"));
    EXPECT_TRUE(spawns.getChances().empty());
    EXPECT_FLOAT_EQ(prices.food, 1.0f);
    EXPECT_FLOAT_EQ(prices.item, 1.0f);

    std::vector<String> calls;
    // The test weights are whole numbers, so the cast to int loses nothing and keeps the expected
    // texts short.
    for (const RecordedCandidate& call : quests.calls)
        calls.push_back(call.kind + " " + call.name + " " +
                        formatString("%d", static_cast<int>(call.weight)));
    // Each copy reports its quest before its event, when added and when removed, and a removal
    // passes the same weight as the add so that the other side can subtract it.
    EXPECT_EQ(calls,
              (std::vector<String>{"+quest QuestSalvage 4", "+event EventRaid 2", "+quest QuestSalvage 4",
                                   "+event EventRaid 2", "-quest QuestSalvage 4", "-event EventRaid 2",
                                   "-quest QuestSalvage 4", "-event EventRaid 2"}));
}

TEST_F(WorldModifierTest, AddAndRemoveByName)
{
    WorldModifiers list;
    // No targets are set in this test: adding and removing has to work on the list alone.
    list.addWorldModifier("WorldModifierFamine");
    list.addWorldModifier("WorldModifierSolarStorms");
    list.addWorldModifier("worldmodifierfamine"); // no compatibility test here
    // An unknown name and an entry of another type both return null and leave the list as it was.
    EXPECT_EQ(list.addWorldModifier("NoSuchModifier"), nullptr);
    EXPECT_EQ(list.addWorldModifier("ActivitySteal"), nullptr);
    EXPECT_EQ(names(list), (std::vector<String>{"WorldModifierFamine@-1", "WorldModifierSolarStorms@-1",
                                                "WorldModifierFamine@-1"}));
    // A modifier active twice is removed once, the first in list order.
    WorldModifier* last = list.get(2);
    EXPECT_TRUE(list.removeWorldModifier("WorldModifierFamine"));
    EXPECT_EQ(names(list), (std::vector<String>{"WorldModifierSolarStorms@-1", "WorldModifierFamine@-1"}));
    // Removing the first element moves the last from index 2 to 1, but the object itself stays at
    // its address, so pointers to other modifiers remain usable.
    EXPECT_EQ(list.get(1), last);
    EXPECT_FALSE(list.removeWorldModifier("NoSuchModifier"));
    // This name is a known modifier that is not in the list, so the removal reports false just as
    // for an unknown name.
    EXPECT_FALSE(list.removeWorldModifier("WorldModifierCalmSpace"));
    EXPECT_EQ(list.count(), 2);

    list.clear();
    // A name counts only if it starts with "WorldModifier_"; the rest is then looked up. An
    // unknown rest, an empty rest and another prefix are passed over, which leaves one of the
    // four.
    list.addDebugWorldModifiers(Array<String>{"WorldModifier_WorldModifierCalmSpace",
                                         "WorldModifier_NoSuchModifier", "WorldModifier_",
                                         "Quest_WorldModifierFamine"});
    EXPECT_EQ(names(list), (std::vector<String>{"WorldModifierCalmSpace@-1"}));
}

TEST_F(WorldModifierTest, UserVariablesThatAreSetAddModifiers)
{
    // The user variables are started in addition to the systems from SetUp, and must be running
    // before a variable can be set.
    ASSERT_TRUE(engine.start(TestSystem::UserVars));
    gUserVarSystem->setVar("WorldModifier_WorldModifierFamine", "1");
    // A variable holding 0 counts as not set, so this modifier must stay out although its name is
    // valid.
    gUserVarSystem->setVar("WorldModifier_WorldModifierCalmSpace", "0");
    gUserVarSystem->setVar("WorldModifier_NoSuchModifier", "1");
    WorldModifiers list;
    list.addDebugWorldModifiers();
    EXPECT_EQ(names(list), (std::vector<String>{"WorldModifierFamine@-1"}));
}

// ---- Save list ----

TEST_F(WorldModifierTest, TheSaveListRoundTrips)
{
    // Reading checks the level indices against a world, so one has to exist before the list with
    // levels 2 and 3 is read back.
    generate();
    // PackedData is tried in both of its modes, as the list has to read back the same from either.
    for (bool bitMode : {false, true}) {
        WorldModifiers list;
        list.append(make("WorldModifierFamine"));
        list.append(make("WorldModifierMinefield", 2));
        list.append(make("WorldModifierMinefield", 3));
        PackedData data;
        data.bitMode = bitMode;
        list.write(data);
        // Writing leaves the position at the end, so it is set back before the same buffer is
        // read.
        data.resetPosition();
        WorldModifiers back;
        back.append(make("WorldModifierCalmSpace")); // replaced
        // The current save version is passed, so the level indices are expected in the data and
        // come back with the names.
        ASSERT_TRUE(back.read(data, GameRules::saveVersion, gWorld)) << bitMode;
        EXPECT_FALSE(data.hasFailed());
        EXPECT_EQ(names(back), names(list)) << bitMode;
    }
}

TEST_F(WorldModifierTest, ReadingAListChecksVersionNamesLevelsAndCount)
{
    generate();
    // Levels run from 0 to this number less one, which makes the number itself the first index
    // that names no level.
    const int levels = gWorld->getNumLevels();
    struct Record {
        const char* name;
        int level;
    };
    struct Case {
        const char* what;
        int version;
        // Kept apart from the number of records so that a case can announce more entries than it
        // writes, or a negative number.
        int count; // written as the count
        std::vector<Record> records;
        bool ok;
        std::vector<String> expected;
        int logLines;
    };
    // Version 124 stores names only, so both entries become world-wide. From 125 on a level
    // follows each name and is consumed even if the name is unknown. Of the levels in the third
    // case only -1 is valid, and each dropped one logs a line. A bad count or missing data fails
    // the whole read: the list ends up empty, without the entries read so far, and one line is
    // logged.
    const Case cases[] = {
        {"version 124 has no level indices",
         124,
         2,
         {{"WorldModifierFamine", 0}, {"WorldModifierMinefield", 0}},
         true,
         {"WorldModifierFamine@-1", "WorldModifierMinefield@-1"},
         0},
        {"unknown name skipped, its level consumed",
         125,
         2,
         {{"NoSuchModifier", 1}, {"WorldModifierMinefield", 1}},
         true,
         {"WorldModifierMinefield@1"},
         0},
        {"level naming no level dropped",
         150,
         3,
         {{"WorldModifierMinefield", levels}, {"WorldModifierMinefield", -7}, {"WorldModifierFamine", -1}},
         true,
         {"WorldModifierFamine@-1"},
         2},
        {"count beyond the data", 150, 1000000, {{"WorldModifierFamine", -1}}, false, {}, 1},
        {"negative count", 150, -1, {}, false, {}, 1},
        {"data ends early", 150, 3, {{"WorldModifierFamine", -1}}, false, {}, 1},
    };
    for (const Case& c : cases) {
        PackedData data;
        data.writeInt(c.count, 32);
        for (const Record& record : c.records) {
            data.writeString(record.name);
            // Follows the format by version; writing a level for version 124 would make the reader
            // take it for the start of the next name.
            if (c.version >= 125)
                data.writeInt(record.level, 32);
        }
        data.resetPosition();
        // Cleared for each case, so the number of lines at the end counts the messages of this
        // read alone.
        log.clear();
        WorldModifiers list;
        EXPECT_EQ(list.read(data, c.version, gWorld), c.ok) << c.what;
        EXPECT_EQ(names(list), c.expected) << c.what;
        // The failed state of the data must agree with the return value, because whatever reads on
        // after this list relies on it.
        EXPECT_EQ(data.hasFailed(), !c.ok) << c.what;
        EXPECT_EQ(static_cast<int>(log.size()), c.logLines) << c.what;
    }
}

// ---- The shipped pack ----

TEST(WorldModifierShippedPackTest, LoadsCleanlyWithTheSettingsModifiersAndTheirTexts)
{
    // Captures from before the engine starts, since the messages of interest are those logged
    // while the pack loads.
    LogCapture log;
    TestEngine engine;
    // Uses the shipped pack directly, without the test entries, whose deliberate mistakes would
    // log warnings.
    ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Localization, shippedPack()));
    for (const auto& line : log.lines())
        EXPECT_LT(line.first, LogWarningLevel) << line.second;
    // Each of these names has to resolve to a modifier entry; the loop reports each missing one
    // separately.
    const char* const settingsModifiers[] = {
        "WorldModifierVerySlowPace",
        "WorldModifierSlowPace",
        "WorldModifierNormalPace",
        "WorldModifierFastPace",
        "WorldModifierVeryFastPace",
        "WorldModifierSlowNpcPace",
        "WorldModifierNormalNpcPace",
        "WorldModifierFastNpcPace",
        "WorldModifierDangerousMonsters",
        "WorldModifierLeadershipInvolvementMinimal",
        "WorldModifierLeadershipInvolvementLight",
        "WorldModifierLeadershipInvolvementMedium",
        "WorldModifierLeadershipInvolvementHeavy",
    };
    for (const char* name : settingsModifiers)
        EXPECT_NE(WorldModifier::findEntry(name), nullptr) << name;
    int drawable = 0;
    for (const WorldModifier* modifier : gGameRules->worldModifiers) {
        const DatabaseEntry* entry = modifier->getDatabaseEntry();
        // Both keys hold text keys and not the final text, so each must be filled in and also be
        // known to the localization.
        for (const char* key : {"Name", "Description"}) {
            String text = entry->getString(key);
            EXPECT_FALSE(text.empty()) << modifier->getName() << " " << key;
            EXPECT_TRUE(gLocalizationSystem->hasTranslation(text)) << text;
        }
        // The condition adds 1 for each entry that can be drawn for a world or for a level; one
        // that allows both still counts once.
        drawable += modifier->forWorld || modifier->forLevel;
    }
    EXPECT_GE(drawable, 12);
}

} // namespace
