/*
 * Checks how the global rules object answers look-ups and random picks, including empty lists,
 * unknown names and indexes out of range. Each test first calls createRules, with small text
 * tables or with none, and only then asks for entries or results, because gGameRules is the state
 * they all work on. Where no table is loaded, a test may fill the parallel lists of gGameRules by
 * hand. Weighted picks go through two helpers that reseed the generator: one measures how often
 * each value comes up, the other records the exact order of the draws.
 */
#include "rules/GameRulesLookups.h"

#include <map>

#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "rules/CharacterClass.h"
#include "rules/CovenantDefinition.h"
#include "rules/MonsterType.h"
#include "rules/Personality.h"
#include "rules/QuestDefinition.h"
#include "RulesPackFixture.h"

namespace {

using LookupsTest = RulesPackFixture;

// One seed for the draws that are measured or compared, so a test that passes once keeps passing
// instead of failing now and then by chance.
constexpr uint32_t fixedSeed = 20240611;
constexpr int draws = 20000;

// Counts what `pick` returns over many draws from a fixed seed. With 20000
// draws a share's standard deviation is at most 0.0036, so a tolerance of
// 0.02 is more than five deviations and this seed never trips it.
template <class Pick> std::map<String, double> shares(Pick pick)
{
    // Reseeding on entry makes the result independent of how many random numbers earlier code has
    // used.
    setRandomSeed(0, fixedSeed);
    std::map<String, double> counts;
    for (int i = 0; i < draws; ++i)
        counts[pick()] += 1.0;
    // Turns counts into fractions of all draws: 5000 hits become 0.25. A value that was never
    // picked has no key at all, which the count() and size() checks below rely on. Reading a
    // missing key with [] would add it with share 0.
    for (auto& count : counts)
        count.second /= draws;
    return counts;
}

// Records 50 picks in the order they come. Because each call starts from the same seed, two calls
// with the same pick must give equal lists, which is a stricter check than equal shares.
template <class Pick> std::vector<String> sequence(Pick pick)
{
    setRandomSeed(0, fixedSeed);
    std::vector<String> out;
    for (int i = 0; i < 50; ++i)
        out.push_back(pick());
    return out;
}

// Variants inherit their base's keys, so they switch its chances off.
const char* const questsText = R"(
QuestBase
{
    BaseOnly 1
}
Smuggling
{
    Base QuestBase
    QuestType Delivery
    RandomQuestChance 1
    RandomEventChance 3
}
Escort
{
    Base QuestBase
    RandomQuestChance 3
}
Smuggling2
{
    Base Smuggling
    RandomQuestChance 0
    RandomEventChance 0
    QuestType None
    VariantChance 1
    MinLevel 1
}
Smuggling3
{
    Base Smuggling
    RandomQuestChance 0
    RandomEventChance 0
    QuestType None
    VariantChance 3
    MinLevel 5
}
Smuggling4
{
    Base Smuggling
    RandomQuestChance 0
    RandomEventChance 0
    QuestType None
    VariantChance 0
}
)";

// The chances add up to 10, so the expected shares are 0.1, 0.3 and 0.6, and none for Coward. Each
// incompatibility is written on one side only: Greedy names Honest but Honest doesn't name Greedy,
// so the tests can tell whether a pick looks in both directions. Coward can't be drawn, but it
// clashes with the other three.
const char* const personalitiesText = R"(
Brave
{
    SpawnChance 1
}
Greedy
{
    SpawnChance 3
    IncompatiblePersonality Honest
}
Honest
{
    SpawnChance 6
}
Coward
{
    SpawnChance 0
    IncompatiblePersonality Brave
    IncompatiblePersonality Greedy
    IncompatiblePersonality Honest
}
)";

// ---- Weighted picks: frequencies and repeatability ----

TEST_F(LookupsTest, KarmaQuestPicksFollowTheirWeights)
{
    // With no tables loaded the karma lists start out empty, so the picks depend only on the names
    // and weights set here.
    createRules({});
    gGameRules->karmaNegativeQuestName = {"Raid", "Blockade", "Sabotage"};
    // Weights belong to names by index and needn't add up to 1. The total here is 10, so
    // "Sabotage" is expected in 7 / 10 of the draws.
    gGameRules->karmaNegativeQuestChance = {1.0f, 2.0f, 7.0f};
    gGameRules->karmaPositiveQuestName = {"Rescue", "Convoy"};
    // The total is 4, so "Rescue" should get 3 / 4 and "Convoy" 1 / 4.
    gGameRules->karmaPositiveQuestChance = {3.0f, 1.0f};

    auto negative = shares([] { return gGameRules->pickKarmaNegativeQuest(); });
    EXPECT_NEAR(negative["Raid"], 0.1, 0.02);
    EXPECT_NEAR(negative["Blockade"], 0.2, 0.02);
    EXPECT_NEAR(negative["Sabotage"], 0.7, 0.02);
    // An empty string is the answer when nothing can be picked. With positive weights no draw may
    // fall through to it.
    EXPECT_EQ(negative.count(""), 0u);

    auto positive = shares([] { return gGameRules->pickKarmaPositiveQuest(); });
    EXPECT_NEAR(positive["Rescue"], 0.75, 0.02);
    EXPECT_NEAR(positive["Convoy"], 0.25, 0.02);

    // sequence reseeds before each run, so both runs must match pick for pick.
    auto pick = [] { return gGameRules->pickKarmaNegativeQuest(); };
    EXPECT_EQ(sequence(pick), sequence(pick));
}

TEST_F(LookupsTest, EarthquakeHazardsAreWeightedWithinTheirLevel)
{
    createRules({});
    // Name, level and chance are matched by index, and the level list is one element shorter than
    // the other two. The large weight of "Orphan" makes a mistake easy to see: if it counted for
    // level 1, it would take 9 / 13 of the draws.
    gGameRules->earthquakeWeaknessHazardName = {"Crack", "Vent", "Sinkhole", "Rift", "Orphan"};
    gGameRules->earthquakeWeaknessHazardLevel = {1, 1, 2, 1};          // "Orphan" has no level
    gGameRules->earthquakeWeaknessHazardChance = {1.0f, 3.0f, 5.0f, 0.0f, 9.0f};

    // Only the weights of the asked level count: 1 + 3 = 4 for level 1, so "Crack" gets 1 / 4. The
    // 5 of "Sinkhole" stays out of the total.
    auto levelOne = shares([] { return gGameRules->pickEarthquakeWeaknessHazard(1); });
    EXPECT_NEAR(levelOne["Crack"], 0.25, 0.02);
    EXPECT_NEAR(levelOne["Vent"], 0.75, 0.02);
    EXPECT_EQ(levelOne.size(), 2u); // never the weightless "Rift", other levels or "Orphan"

    setRandomSeed(0, fixedSeed);
    // "Sinkhole" is the only hazard of level 2, so it is certain whatever the draw. No hazard has
    // level 7, which gives the empty string.
    EXPECT_EQ(gGameRules->pickEarthquakeWeaknessHazard(2), "Sinkhole");
    EXPECT_EQ(gGameRules->pickEarthquakeWeaknessHazard(7), "");
}

TEST_F(LookupsTest, PicksFromEmptyOrWeightlessListsGiveNothing)
{
    // Nothing is loaded, so the text, status effect, quest and hazard lists are all empty and each
    // pick has to cope without an element to choose.
    createRules({});
    EXPECT_EQ(gGameRules->getRandomStartGameText(), "");
    EXPECT_EQ(gGameRules->getRandomWonGameText(), "");
    EXPECT_EQ(gGameRules->getRandomLostGameText(), "");
    EXPECT_EQ(gGameRules->getRandomLowHealthStatusEffect(), "");
    EXPECT_EQ(gGameRules->pickKarmaNegativeQuest(), "");
    EXPECT_EQ(gGameRules->pickKarmaPositiveQuest(), "");
    EXPECT_EQ(gGameRules->pickEarthquakeWeaknessHazard(0), "");

    // Names are present but their weights add up to 0. The pick must report nothing and not fall
    // back to the first or last name.
    gGameRules->karmaNegativeQuestName = {"Raid", "Blockade"};
    gGameRules->karmaNegativeQuestChance = {0.0f, 0.0f};
    EXPECT_EQ(gGameRules->pickKarmaNegativeQuest(), "");

    // A single name holds the whole weight, so no drawn value, not even one at the edge of the
    // range, may miss it.
    gGameRules->karmaPositiveQuestName = {"Rescue"};
    gGameRules->karmaPositiveQuestChance = {1.0f};
    setRandomSeed(0, fixedSeed);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(gGameRules->pickKarmaPositiveQuest(), "Rescue");
}

TEST_F(LookupsTest, RandomListElementsAreUniform)
{
    createRules({});
    // These texts carry no weights, so each of the four should get 1 / 4 of the draws.
    gGameRules->wonGameText = {"WonA", "WonB", "WonC", "WonD"};
    auto won = shares([] { return gGameRules->getRandomWonGameText(); });
    // Checked before the loop, which only visits values that did come up: a text that was never
    // drawn would otherwise go unnoticed.
    ASSERT_EQ(won.size(), 4u);
    for (const auto& share : won)
        EXPECT_NEAR(share.second, 0.25, 0.02) << share.first;
}

TEST_F(LookupsTest, RandomQuestsAndEventsDrawOverExtrasAndDefinitions)
{
    createRules({{"Quests.gdb", "Quest", questsText}});
    // Extras and their weights are matched by index. The last argument of the pick equals the sum
    // of these weights: 4 here, and 0 for the empty lists passed to pickRandomEvent.
    Array<DatabaseEntry*> extras = {entry("Escort")};
    Array<float> extraWeights = {4.0f};

    // Extra 4, Smuggling 1, Escort 3: Escort both as extra and as definition.
    auto quests = shares([&] {
        DatabaseEntry* picked = gGameRules->pickRandomQuest(extras, extraWeights, 4.0f);
        // A null result is counted under a name of its own, so the check below can show that no
        // draw came back empty.
        return picked ? picked->getName() : String("null");
    });
    // The total is 4 + 1 + 3 = 8, and Escort collects 4 + 3 = 7 of it. The variants add nothing
    // because they set the chance inherited from Smuggling back to 0.
    EXPECT_NEAR(quests["Escort"], 7.0 / 8.0, 0.02);
    EXPECT_NEAR(quests["Smuggling"], 1.0 / 8.0, 0.02);
    EXPECT_EQ(quests.count("null"), 0u);

    // Events: only Smuggling has a chance.
    setRandomSeed(0, fixedSeed);
    DatabaseEntry* event = gGameRules->pickRandomEvent({}, {}, 0.0f);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getName(), "Smuggling");

    auto pick = [&] {
        DatabaseEntry* picked = gGameRules->pickRandomQuest(extras, extraWeights, 4.0f);
        return picked ? picked->getName() : String("null");
    };
    EXPECT_EQ(sequence(pick), sequence(pick));
}

TEST_F(LookupsTest, RandomEventWithoutAnyChanceIsNull)
{
    // The only quest has a quest chance but no event chance. The two are separate, so an event
    // pick has a total weight of 0 and gives null. No seed is needed, since the answer is the same
    // for any draw.
    createRules({{"Quests.gdb", "Quest", "Escort\n{\n    RandomQuestChance 3\n}\n"}});
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(gGameRules->pickRandomEvent({}, {}, 0.0f), nullptr);
}

TEST_F(LookupsTest, QuestVariantsAreDerivedQuestsAllowedAtTheLevel)
{
    createRules({{"Quests.gdb", "Quest", questsText}});
    // The variants name this quest as their Base, and that link is what makes them candidates.
    DatabaseEntry* base = entry("Smuggling");

    // Level 1: only Smuggling2 (Smuggling3 needs level 5, Smuggling4 has no chance).
    setRandomSeed(0, fixedSeed);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(gGameRules->pickQuestVariant(base, 1), entry("Smuggling2"));

    // MinLevel is inclusive, so level 5 admits Smuggling3. The weights are then 1 and 3, which
    // gives 1 / 4 and 3 / 4. The result can be used without a null check because two candidates
    // exist at this level.
    auto variants = shares([&] { return gGameRules->pickQuestVariant(base, 5)->getName(); });
    EXPECT_NEAR(variants["Smuggling2"], 0.25, 0.02);
    EXPECT_NEAR(variants["Smuggling3"], 0.75, 0.02);
    EXPECT_EQ(variants.size(), 2u);

    // Level 10 is above every MinLevel in the table, so the null comes from the missing variants
    // and not from the level.
    EXPECT_EQ(gGameRules->pickQuestVariant(entry("Escort"), 10), nullptr); // nothing derives from it
    EXPECT_EQ(gGameRules->pickQuestVariant(nullptr, 10), nullptr);
    // Variants exist, but level 0 is below the MinLevel 1 of Smuggling2, and Smuggling4 has no
    // chance at any level.
    EXPECT_EQ(gGameRules->pickQuestVariant(base, 0), nullptr);
}

TEST_F(LookupsTest, PersonalitiesAreDrawnBySpawnChanceAvoidingIncompatibleOnes)
{
    createRules({{"Personalities.gdb", "Personality", personalitiesText}});
    // A personality with SpawnChance 0 is still loaded. The look-up of Coward further down depends
    // on that.
    ASSERT_EQ(gGameRules->personalities.size(), 4u);

    // The list of personalities to avoid is empty here, so the plain spawn chances show: 1, 3 and
    // 6 out of 10.
    auto drawn = shares([] {
        Personality* personality = gGameRules->pickPersonality({});
        return personality ? personality->getName() : String("null");
    });
    EXPECT_NEAR(drawn["Brave"], 0.1, 0.02);
    EXPECT_NEAR(drawn["Greedy"], 0.3, 0.02);
    EXPECT_NEAR(drawn["Honest"], 0.6, 0.02);
    EXPECT_EQ(drawn.count("Coward"), 0u);

    // Honest rules out Greedy (Greedy names it): redraws land on Brave or Honest.
    Array<Personality*> avoid = {gGameRules->findPersonality("Honest")};
    setRandomSeed(0, fixedSeed);
    // Greedy holds 3 / 10 of the weight, so 200 draws that ignored the avoid list would
    // practically be sure to hit it. The null check comes first because the name is read through
    // the pointer.
    for (int i = 0; i < 200; ++i) {
        Personality* personality = gGameRules->pickPersonality(avoid);
        ASSERT_NE(personality, nullptr);
        ASSERT_NE(personality->getName(), "Greedy");
    }

    // Coward rules out every personality that can be drawn.
    Array<Personality*> everything = {gGameRules->findPersonality("Coward")};
    // Brave, Greedy and Honest all clash with Coward, and Coward itself has no chance. The redraws
    // must therefore end with null and not go on for ever.
    EXPECT_EQ(gGameRules->pickPersonality(everything), nullptr);
}

TEST_F(LookupsTest, PersonalityPickWithoutPersonalitiesIsNull)
{
    createRules({});
    EXPECT_EQ(gGameRules->pickPersonality({}), nullptr);
}

// ---- Look-ups ----

const char* const classesText = R"(
ClassPilot
{
    Name ClassPilotName
}
ClassEngineer
{
    Name ClassEngineerName
}
)";

// Raider is the ordinary case. Dockhand differs by Npc 1 and Drifter by InitChance 0, and the
// level look-up is expected to skip the monster types of both.
const char* const archetypesText = R"(
Raider
{
    Class ClassPilot
    InitChance 1
    SpawnChance 1
    ArchetypeName RaiderFolk
}
Dockhand
{
    Class ClassPilot
    InitChance 1
    SpawnChance 1
    Npc 1
}
Drifter
{
    Class ClassPilot
    InitChance 0
    SpawnChance 1
}
)";

// The order of these blocks matters, because the tests expect results in table order. The level
// ranges are chosen to overlap in part: Scout ends at 5 and Veteran starts at 6, so no level has
// both. The table is loaded with two different archetype tables, so a change here affects several
// tests.
const char* const monsterTypesText = R"(
RaiderScout
{
    Archetype Raider
    MinLevel 1
    MaxLevel 5
}
RaiderBoss
{
    Archetype Raider
    MinLevel 3
    MaxLevel 9
    Rarity Unique
}
RaiderLegend
{
    Archetype Raider
    MinLevel 1
    MaxLevel 9
    Rarity Legend
}
RaiderVeteran
{
    Archetype Raider
    MinLevel 6
    MaxLevel 9
}
DockWorker
{
    Archetype Dockhand
    MinLevel 1
    MaxLevel 9
}
DriftWreck
{
    Archetype Drifter
    MinLevel 1
    MaxLevel 9
}
)";

TEST_F(LookupsTest, MonsterTypesForALevelFollowRarityArchetypeAndLevelRange)
{
    createRules({{"Classes.gdb", "Class", classesText},
                 {"Archetypes.gdb", "MonsterArchetype", archetypesText},
                 {"MonsterTypes.gdb", "MonsterType", monsterTypesText}});
    ASSERT_EQ(gGameRules->monsterTypes.size(), 6u);

    struct Case {
        int level;
        int filter;
        std::vector<const char*> expected;
    };
    // At level 4 Scout (1 to 5), Boss (3 to 9) and Legend (1 to 9) fit, and Veteran (from 6)
    // doesn't. The Normal, Unique and Legend filters each keep one of them, while Rare keeps all
    // three. DockWorker and DriftWreck cover levels 1 to 9 yet appear in no case, because their
    // archetypes keep them out.
    const Case cases[] = {
        {4, MonsterRarityNormal, {"RaiderScout"}},
        {4, MonsterRarityUnique, {"RaiderBoss"}},
        {4, MonsterRarityLegend, {"RaiderLegend"}},
        {4, MonsterRarityRare, {"RaiderScout", "RaiderBoss", "RaiderLegend"}},
        {7, MonsterRarityNormal, {"RaiderVeteran"}},
        {10, MonsterRarityRare, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " filter " << c.filter);
        // The count and the indexed look-up must apply the same conditions: indexes 0 to count - 1
        // give a type each, and index count gives null. A wrong count ends the test here, before
        // the loop uses it.
        ASSERT_EQ(gGameRules->countMonsterTypesForLevel(c.level, c.filter), static_cast<int>(c.expected.size()));
        for (size_t n = 0; n < c.expected.size(); ++n) {
            MonsterType* type = gGameRules->getMonsterTypeForLevel(c.level, static_cast<int>(n), c.filter);
            ASSERT_NE(type, nullptr);
            EXPECT_EQ(type->getDatabaseEntry()->getName(), c.expected[n]);
        }
        EXPECT_EQ(gGameRules->getMonsterTypeForLevel(c.level, static_cast<int>(c.expected.size()), c.filter),
                  nullptr);
    }
}

// Raiders may guard, drifters may lead as bosses.
const char* const rolesArchetypesText = R"(
Raider
{
    Class ClassPilot
    InitChance 1
    SpawnChance 1
    CanBeGuard 1
}
Dockhand
{
    Class ClassPilot
    InitChance 1
    SpawnChance 1
    Npc 1
}
Drifter
{
    Class ClassPilot
    InitChance 1
    SpawnChance 1
    CanBeBoss 1
}
)";

TEST_F(LookupsTest, MonsterTypesByFilterKeepThoseOverlappingTheLevelRange)
{
    // The monster types are the same as in the level test, but Drifter now has InitChance 1 and
    // may be a boss, and Raider may be a guard.
    createRules({{"Classes.gdb", "Class", classesText},
                 {"Archetypes.gdb", "MonsterArchetype", rolesArchetypesText},
                 {"MonsterTypes.gdb", "MonsterType", monsterTypesText}});
    using R = GameRules;
    struct Case {
        const char* name;
        int filter;
        int minLevel, maxLevel;
        std::vector<const char*> expected;
    };
    // A type is kept if its level range shares at least one level with the asked range, ends
    // included: 5 to 6 still meets Scout (1 to 5) and already meets Veteran (6 to 9). Flags add
    // conditions, so Unique and Legend together match nothing, and the either-or case needs its
    // own flag. The boss flag looks at the archetype: DriftWreck passes through Drifter, while
    // RaiderBoss doesn't, as Raider lacks CanBeBoss. Without a filter even the Npc type DockWorker
    // is kept.
    const Case cases[] = {
        {"no filter, low range", 0, 1, 5, {"RaiderScout", "RaiderBoss", "RaiderLegend", "DockWorker", "DriftWreck"}},
        {"no filter, touching the ends", 0, 5, 6,
         {"RaiderScout", "RaiderBoss", "RaiderLegend", "RaiderVeteran", "DockWorker", "DriftWreck"}},
        {"no filter, above every type", 0, 10, 12, {}},
        {"unique and legend at once", R::MonsterTypeUnique | R::MonsterTypeLegend, 1, 9, {}},
        {"guards: not unique, not legend", R::MonsterTypeGuard, 1, 9, {"RaiderScout", "RaiderVeteran"}},
        {"guards in the high range", R::MonsterTypeGuard, 7, 9, {"RaiderVeteran"}},
        {"unique", R::MonsterTypeUnique, 1, 9, {"RaiderBoss"}},
        {"legend", R::MonsterTypeLegend, 1, 9, {"RaiderLegend"}},
        {"unique or legend", R::MonsterTypeUniqueOrLegend, 1, 9, {"RaiderBoss", "RaiderLegend"}},
        {"boss archetype", R::MonsterTypeBoss, 1, 9, {"DriftWreck"}},
        {"special with a boss archetype", R::MonsterTypeUniqueOrLegend | R::MonsterTypeBoss, 1, 9, {}},
    };
    for (const Case& c : cases) {
        Array<MonsterType*> out;
        out.push_back(nullptr); // emptied first
        gGameRules->collectMonsterTypes(c.filter, out, c.minLevel, c.maxLevel);
        // Comparing whole lists of names checks the order and the number of results as well, and a
        // failure prints readable names and not addresses.
        std::vector<String> names;
        for (MonsterType* type : out)
            names.push_back(type ? type->getDatabaseEntry()->getName() : String("(null)"));
        EXPECT_EQ(names, std::vector<String>(c.expected.begin(), c.expected.end())) << c.name;
    }
}

TEST_F(LookupsTest, MonsterTypesAreFoundByNameInAnyCaseAndByEntry)
{
    createRules({{"Classes.gdb", "Class", classesText},
                 {"Archetypes.gdb", "MonsterArchetype", archetypesText},
                 {"MonsterTypes.gdb", "MonsterType", monsterTypesText}});
    MonsterType* scout = gGameRules->findMonsterType("RaiderScout");
    ASSERT_NE(scout, nullptr);
    EXPECT_EQ(gGameRules->findMonsterType("raiderscout"), scout);
    EXPECT_EQ(gGameRules->findMonsterType("RAIDERSCOUT"), scout);
    // One letter too many must fail: the whole name has to match, not just its beginning.
    EXPECT_EQ(gGameRules->findMonsterType("RaiderScouts"), nullptr);
    EXPECT_EQ(gGameRules->findMonsterType(""), nullptr);
    EXPECT_EQ(gGameRules->findMonsterTypeByEntry(entry("RaiderScout")->getId()), scout);
    // This id is valid but belongs to an archetype, so no monster type has it.
    EXPECT_EQ(gGameRules->findMonsterTypeByEntry(entry("Raider")->getId()), nullptr);
    EXPECT_EQ(gGameRules->findMonsterTypeByEntry(-1), nullptr);

    // The match is on the ArchetypeName value "RaiderFolk", not on the entry name "Raider". Raider
    // comes first in its table and so has index 0.
    EXPECT_EQ(gGameRules->findMonsterArchetypeByArchetypeName("raiderfolk"), gGameRules->getMonsterArchetype(0));
    EXPECT_EQ(gGameRules->findMonsterArchetypeByArchetypeName("Nobody"), nullptr);
    EXPECT_EQ(gGameRules->getNumMonsterArchetypes(), 3);
    // Three archetypes use indexes 0 to 2, so 3 is the first index past the end.
    EXPECT_EQ(gGameRules->getMonsterArchetype(3), nullptr);

    // Written by name, read back by name.
    PackedData data;
    data.writeString("raiderboss");
    // Writing leaves the position behind the string, so it has to go back to the start before the
    // read. The name was written in lower case, so reading it back also has to ignore case.
    data.resetPosition();
    EXPECT_EQ(gGameRules->readMonsterTypeReference(data, true), gGameRules->findMonsterType("RaiderBoss"));
}

TEST_F(LookupsTest, ClassesAreFoundByNameAndTitleAndUnknownNamesGiveTheFirstClass)
{
    createRules({{"Classes.gdb", "Class", classesText}});
    ASSERT_EQ(gGameRules->getNumCharacterClasses(), 2);
    // Classes keep their table order, so index 1 is ClassEngineer.
    CharacterClass* engineer = gGameRules->getCharacterClass(1);
    ASSERT_NE(engineer, nullptr);
    EXPECT_EQ(gGameRules->getCharacterClass(2), nullptr);
    EXPECT_EQ(gGameRules->getCharacterClass(-1), nullptr);

    EXPECT_EQ(gGameRules->findCharacterClass("classengineer"), engineer);
    EXPECT_EQ(gGameRules->getCharacterClassIndex("ClassEngineer"), 1);
    // The index look-up answers 0 for an unknown name, which is also the index of ClassPilot. A
    // caller who must tell the two apart needs findCharacterClass, which gives null.
    EXPECT_EQ(gGameRules->getCharacterClassIndex("ClassNobody"), 0);
    EXPECT_EQ(gGameRules->findCharacterClass("ClassNobody"), nullptr);

    // The title is the value of the Name key, here "ClassEngineerName", and is matched in any case
    // like the class name.
    EXPECT_EQ(gGameRules->findCharacterClassByTitle("CLASSENGINEERNAME"), engineer);
    EXPECT_EQ(gGameRules->getCharacterClassIndexByTitle("ClassEngineerName"), 1);
    EXPECT_EQ(gGameRules->getCharacterClassIndexByTitle("Nobody"), 0);
}

TEST_F(LookupsTest, RecordsAreFoundByTheirEntry)
{
    createRules({{"Quests.gdb", "Quest", questsText},
                 {"Personalities.gdb", "Personality", personalitiesText}});
    QuestDefinition* escort = gGameRules->findQuestDefinition(entry("Escort"));
    ASSERT_NE(escort, nullptr);
    EXPECT_EQ(escort->getDatabaseEntry(), entry("Escort"));
    // Brave is a real entry, but of a personality, so no quest definition belongs to it.
    EXPECT_EQ(gGameRules->findQuestDefinition(entry("Brave")), nullptr);
    EXPECT_EQ(gGameRules->findQuestDefinition(nullptr), nullptr);
    // Smuggling is the only quest left with type Delivery: its variants would inherit the type,
    // which is why each of them sets QuestType None.
    EXPECT_EQ(gGameRules->findQuestDefinitionByType(QuestTypeDelivery), gGameRules->findQuestDefinition(entry("Smuggling")));
    EXPECT_EQ(gGameRules->findCrime(nullptr), nullptr);
    EXPECT_EQ(gGameRules->findBackground(nullptr), nullptr);
    EXPECT_EQ(gGameRules->findCovenantDefinition(nullptr), nullptr);
    // An index look-up can't answer null, so -1 stands for "not found".
    EXPECT_EQ(gGameRules->findHullIndex(nullptr), -1);
    EXPECT_EQ(gGameRules->findHull(entry("Escort")), nullptr);

    EXPECT_EQ(gGameRules->findPersonality("brave"), gGameRules->personalities[0]);
    EXPECT_EQ(gGameRules->findPersonality(""), nullptr);
}

TEST_F(LookupsTest, FontNamesOutsideTheTableReadFontZero)
{
    // The table gives bare names, and getFontName adds the folder in front and the extension
    // behind: "basic" becomes "Fonts/basic.fnt".
    createRules({}, "FontNone basic\n    FontDefault plain\n");
    String zero = gGameRules->getFontName(0);
    EXPECT_EQ(zero, "Fonts/basic.fnt");
    EXPECT_EQ(gGameRules->getFontName(1), "Fonts/plain.fnt");
    EXPECT_EQ(gGameRules->getFontName(FontTypeCount), zero);
    EXPECT_EQ(gGameRules->getFontName(-1), zero);
}

TEST_F(LookupsTest, FillTargetIsTheClosestItemLevelAndTheEarlierOnATie)
{
    createRules({{"Quests.gdb", "Quest", questsText}});
    // Any entries serve as sources and targets here.
    DatabaseEntry* source = entry("Escort");
    DatabaseEntry* low = entry("Smuggling2");
    DatabaseEntry* high = entry("Smuggling3");
    // Read the four lists by column: Escort to Smuggling2 at level 5 with 0.25, Smuggling to
    // Smuggling3 at level 7 with 0.5, Escort to Smuggling3 at level 9 with 0.75. The middle pair
    // has another source, so it must not win for Escort even though its level fits 7 exactly.
    gGameRules->fillSource = {source, entry("Smuggling"), source};
    gGameRules->fillTarget = {low, high, high};
    gGameRules->fillTargetItemLevel = {5, 7, 9};
    gGameRules->fillRemoveChance = {0.25f, 0.5f, 0.75f};

    float removeChance = -1.0f;
    // Levels 5 and 9 are both 2 away from 7, so the earlier pair wins.
    EXPECT_EQ(gGameRules->findFillTarget(source, 7, removeChance), low);
    EXPECT_FLOAT_EQ(removeChance, 0.25f);
    // For level 8 the distances are 3 and 1, so the later pair wins, and the remove chance has to
    // come from that same pair.
    EXPECT_EQ(gGameRules->findFillTarget(source, 8, removeChance), high);
    EXPECT_FLOAT_EQ(removeChance, 0.75f);

    // Set to a value no pair has, to show that a failed look-up leaves the caller's variable
    // alone.
    removeChance = -1.0f;
    EXPECT_EQ(gGameRules->findFillTarget(entry("Smuggling4"), 7, removeChance), nullptr);
    EXPECT_FLOAT_EQ(removeChance, -1.0f);
    EXPECT_EQ(gGameRules->findFillTarget(nullptr, 7, removeChance), nullptr);

    EXPECT_TRUE(gGameRules->isFillSource(source));
    EXPECT_FALSE(gGameRules->isFillSource(entry("Smuggling4")));
}

TEST_F(LookupsTest, NullTargetOfAnEarlierPairGivesWayToALaterOne)
{
    createRules({{"Quests.gdb", "Quest", questsText}});
    DatabaseEntry* source = entry("Escort");
    gGameRules->fillSource = {source, source};
    // The first pair fits level 0 exactly but has no target. The second is 20 levels away and must
    // still be chosen, so distance alone doesn't decide.
    gGameRules->fillTarget = {nullptr, entry("Smuggling3")};
    gGameRules->fillTargetItemLevel = {0, 20};
    gGameRules->fillRemoveChance = {0.1f, 0.2f};
    float removeChance = 0.0f;
    EXPECT_EQ(gGameRules->findFillTarget(source, 0, removeChance), entry("Smuggling3"));
}

TEST_F(LookupsTest, IndexLookupsOutsideTheirListsAreNull)
{
    createRules({});
    // The lists are empty, so 0 is out of range just like -1 and 5.
    for (int index : {-1, 0, 5}) {
        EXPECT_EQ(gGameRules->getSkillDefinition(index), nullptr);
        EXPECT_EQ(gGameRules->getSkillTree(index), nullptr);
        EXPECT_EQ(gGameRules->getCovenantDefinition(index), nullptr);
        EXPECT_EQ(gGameRules->getCovenantTrait(index), nullptr);
        EXPECT_EQ(gGameRules->getMonsterBaseInfo(index), nullptr);
        EXPECT_EQ(gGameRules->getHull(index), nullptr);
    }
    // Unlike the class index, which falls back to 0, an unknown skill gives -1.
    EXPECT_EQ(gGameRules->getSkillDefinitionIndex("Anything"), -1);
    EXPECT_EQ(gGameRules->findSkillDefinition("Anything"), nullptr);
}

// ---- Coloured names ----

TEST_F(LookupsTest, ColouredCovenantNamesWrapTheNameInItsColour)
{
    createRules({});
    EXPECT_EQ(gGameRules->getCovenantDefinitionNameText(nullptr), "");
    EXPECT_EQ(gGameRules->getCovenantNameText(nullptr), "");
    EXPECT_EQ(gGameRules->getCovenantShortNameText(nullptr), "");

    CovenantDefinition definition;
    definition.name = "CovenantTraders";
    definition.color = 5;
    // The colour is written with three digits, so 5 becomes "005". The closing code is ^c145
    // whatever the colour of the name.
    EXPECT_EQ(gGameRules->getCovenantDefinitionNameText(&definition), "^c005CovenantTraders^c145");

    // The hooks are global and would stay changed for later tests, so they are saved here and put
    // back at the end. The checks in between use EXPECT, which carries on after a failure, so the
    // last line is still reached.
    CovenantTextHooks saved = gCovenantTextHooks;
    // The hooks ignore their argument and return fixed values. The expected texts therefore show
    // colour 2 and the hook names, not the colour 5 and the name of the definition above.
    gCovenantTextHooks.getColor = [](const CovenantBase*) { return 2; };
    gCovenantTextHooks.getName = [](const CovenantBase*) { return String("Guild of Stars"); };
    gCovenantTextHooks.getShortName = [](const CovenantBase*) { return String("Guild"); };
    const CovenantBase* covenant = reinterpret_cast<const CovenantBase*>(&definition);
    EXPECT_EQ(gGameRules->getCovenantNameText(covenant), "^c002Guild of Stars^c145");
    EXPECT_EQ(gGameRules->getCovenantShortNameText(covenant), "^c002Guild^c145");
    gCovenantTextHooks = saved;
}

} // namespace
