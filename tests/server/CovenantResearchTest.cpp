// A computer-run covenant's technology: the research choice, learning with
// its level-up, the research step, the best-technology cache, the power
// value and the random technology queries; and the shipped races' lines.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "assets/Database.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "shared/items/ItemBase.h"

#include "../support/PackOverlay.h"
#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "../support/SpawnWorld.h"

namespace {

// Three lines: A at levels 3 and 6, B at 3 and 9, C at 4.
std::string techEntry(const std::string& name, const std::string& base, int level)
{
    // ItemLevel is what separates two variants of one line. The value and the technology flag are
    // left out here because they stand in the base entry that Base names.
    return name + "\n{\n    Base             " + base + "\n    Name             \"" + name +
           "\"\n    ItemLevel        " + std::to_string(level) +
           "\n    MaxStack         1\n    Speed            0\n    ModifiersAllowed 1\n    CanSpawnOnVendor 0\n}\n";
}

std::string techBase(const std::string& name)
{
    // The base holds what a line shares: BaseValue and BaseValuePerLevel, from which the research
    // cost comes, and CanBeUsedForTech. It has BaseOnly set and no ItemLevel, so it can name a
    // line but cannot be learnt itself; the learning test relies on that.
    return name +
           "\n{\n    Type              Item\n    BaseOnly          1\n    SpawnChance       1\n"
           "    CanBeUsedForTech  1\n    ItemType          Other\n    BaseValue         100\n"
           "    BaseValuePerLevel 10\n    MaxStack          1\n    Speed             0\n"
           "    ModifiersAllowed  1\n    CanSpawnOnVendor  0\n}\n";
}

std::string techEntries()
{
    // Levels are picked around a covenant of level 2: A3 and B3 tie at the next level, C4 lies one
    // further, and A6 and B9 are far enough above to count in the power value.
    return techBase("TestTechBaseA") + techEntry("TestTechA3", "TestTechBaseA", 3) +
           techEntry("TestTechA6", "TestTechBaseA", 6) + techBase("TestTechBaseB") +
           techEntry("TestTechB3", "TestTechBaseB", 3) + techEntry("TestTechB9", "TestTechBaseB", 9) +
           techBase("TestTechBaseC") + techEntry("TestTechC4", "TestTechBaseC", 4);
}

// Fixture with one ActorCovenant at level 2 in a spawn world whose database also holds the test
// lines. Tests change def, the covenant's stats or the game rules and then call the covenant
// directly, so no game turn runs between two checks.
class CovenantResearchTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The entries have to be in the pack before the world is made from it, since the lookups
        // further down go through the database that the world loads.
        const String pack = packWithDatabaseFile("research", "ResearchTests.gdb", "Item", techEntries());
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(spawnworld::make(world, pack, spawns));
        // Covenants the world came with are marked destroyed before the tested one is added, which
        // leaves that one as the only covenant not destroyed.
        for (int i = 0; i < game().getCovenants().size(); ++i)
            if (Covenant* covenant = game().getCovenants().getCovenant(i))
                covenant->destroyed = true;
        covenant = new ActorCovenant;
        // The definition is attached before the covenant joins the world. It points at the
        // fixture's own def, so a later change through setLines takes effect without setting it
        // again.
        covenant->definition = &def;
        world.addCovenant(covenant);
        covenant->level = 2;
        setLines({"TestTechBaseA", "TestTechBaseB", "TestTechBaseC"}, {1.0f, 1.0f, 1.0f});
        for (const char* name : {"TestTechBaseA", "TestTechBaseB", "TestTechBaseC", "TestTechA3", "TestTechA6",
                                 "TestTechB3", "TestTechB9", "TestTechC4"}) {
            // Entries are looked up once and checked here, so a misspelt or unloaded name stops
            // the test with that name instead of passing a null entry into a case.
            entries[name] = gDatabase->findEntry(name);
            ASSERT_NE(entries[name], nullptr) << name;
        }
    }

    void setLines(std::vector<String> names, std::vector<float> priorities)
    {
        // Names and priorities are parallel lists: index 1 of one belongs to index 1 of the other,
        // so callers pass lists of equal length.
        def.researchTechName.clear();
        def.researchTechPriorityMult.clear();
        for (const String& name : names)
            def.researchTechName.push_back(name);
        for (float priority : priorities)
            def.researchTechPriorityMult.push_back(priority);
        // The cache is indexed by line. Without clearing it, an answer for the old line at index 0
        // could be given for the new one.
        covenant->bestTechnologies.clear();
    }
    // at() throws for a name that SetUp did not look up, where operator[] would quietly add a null
    // entry.
    DatabaseEntry* entry(const char* name) { return entries.at(name); }
    // What researching the entry costs: its item's value at the rules' rate.
    int costOf(const char* name)
    {
        // newItem hands over an item that the caller must delete, hence the unique_ptr. The
        // product is rounded up: a value of 130 at a rate of 0.25 gives 32.5 and so costs 33
        // points.
        std::unique_ptr<ItemBase> item(SpawnSystem::newItem(entry(name)));
        return static_cast<int>(
            std::ceil(static_cast<float>(item->getValue(true)) * gGameRules->researchCreditsToTechMult));
    }
    // No target reads as "none", so a case table can expect it like any other name.
    String targetName() const { return covenant->researchTarget ? covenant->researchTarget->getName() : "none"; }
    // Null slots are skipped because the technology list may contain them; its size alone would
    // count too many.
    int knownCount() const
    {
        int count = 0;
        for (const DatabaseEntry* known : covenant->technologies)
            count += known ? 1 : 0;
        return count;
    }

    void TearDown() override { spawnworld::unmake(world); }
    Game& game() { return world.game(); }

    // Declared before world, so it is destroyed after it: the covenant that the Game owns keeps a
    // pointer to this definition.
    CovenantDefinition def;
    ServerTestWorld world;
    SpawnSystem spawns;
    ActorCovenant* covenant = nullptr; // owned by the Game
    std::map<std::string, DatabaseEntry*> entries;
};

TEST_F(CovenantResearchTest, TheLowestLevelPerPriorityIsChosenTheEarlierLineOnATie)
{
    struct Case {
        const char* name;
        std::vector<float> priorities;
        const char* target;
    };
    // The score is the item level divided by the priority, and the lowest wins. With B at 2, B3
    // scores 3 / 2 = 1.5 against 3 for A3; with C at 2, C4 scores 4 / 2 = 2 against 3. Dividing is
    // also why a priority of 0 or below has to be left out.
    const std::vector<Case> cases = {
        {"equal scores keep the earlier line", {1.0f, 1.0f, 1.0f}, "TestTechA3"},
        {"a higher priority lowers the score", {1.0f, 2.0f, 1.0f}, "TestTechB3"},
        {"a level 4 can beat a level 3", {1.0f, 1.0f, 2.0f}, "TestTechC4"},
        {"priority 0 is never chosen", {0.0f, 0.0f, 0.1f}, "TestTechC4"},
        {"nor a negative one", {-1.0f, 0.0f, 0.0f}, "none"},
    };
    // The covenant is not reset between cases, so the last one also shows that a choice without
    // candidates drops the TestTechC4 target of the case before it.
    for (const Case& c : cases) {
        setLines({"TestTechBaseA", "TestTechBaseB", "TestTechBaseC"}, c.priorities);
        covenant->chooseResearch();
        EXPECT_EQ(targetName(), c.target) << c.name;
    }
    // A single line makes the winner certain, so its cost and score can be checked: level 3 over
    // priority 2 gives 1.5.
    setLines({"TestTechBaseA"}, {2.0f});
    covenant->chooseResearch();
    EXPECT_EQ(covenant->researchCost, costOf("TestTechA3"));
    EXPECT_FLOAT_EQ(covenant->researchValue, 1.5f);
}

TEST_F(CovenantResearchTest, ATechnologyAPlayerQuestsForComesFirst)
{
    TestPlayer* player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
    ASSERT_NE(player, nullptr);
    auto* quest = new Quest;
    // The index is taken before the push, so it equals the place the quest gets on the board. The
    // player's slot refers to the quest by that number.
    quest->index = static_cast<int>(game().getQuestBoard().quests.size());
    quest->type = QuestTypeTechnologyKnowledge;
    quest->targetObject = entry("TestTechC4");
    game().getQuestBoard().quests.push_back(quest);
    // -1 marks an empty slot. Clearing them all leaves the technology quest as the only one the
    // player holds.
    for (int& slot : player->questSlots)
        slot = -1;
    player->questSlots[0] = quest->index;
    // By score alone C4 would lose clearly, with 4 / 0.5 = 8 against 3 / 5 = 0.6 for A3 and B3.
    // Its being chosen, with a score of 0, can therefore come only from the quest.
    setLines({"TestTechBaseA", "TestTechBaseB", "TestTechBaseC"}, {5.0f, 5.0f, 0.5f});
    covenant->chooseResearch();
    EXPECT_EQ(targetName(), "TestTechC4");
    EXPECT_FLOAT_EQ(covenant->researchValue, 0.0f);
}

TEST_F(CovenantResearchTest, AtTheMaximumLevelNothingNewIsChosenAndNoMoneyBecomesResearch)
{
    // At the maximum level the choice returns without touching the target, unlike the lower
    // levels, where a choice without candidates clears it.
    covenant->level = gGameRules->maxLevel;
    covenant->researchTarget = entry("TestTechA6");
    covenant->chooseResearch();
    EXPECT_EQ(targetName(), "TestTechA6") << "the current research stays";

    // With no target and plenty of money, a step that converted first and looked at the level
    // later would show up in either stat.
    covenant->researchTarget = nullptr;
    covenant->setStat(CovenantStatMoney, 1000000);
    covenant->updateResearch(1.0f);
    EXPECT_EQ(covenant->researchTarget, nullptr);
    EXPECT_EQ(covenant->getStat(CovenantStatMoney), 1000000);
    EXPECT_EQ(covenant->getStat(CovenantStatTechnology), 0);
}

TEST_F(CovenantResearchTest, LearningAddsOnceAndTheLastOfTheNextLevelRaisesTheCovenant)
{
    // Level 3 has two technologies here, A3 and B3. Learning the first leaves the covenant at
    // level 2 with one known entry.
    EXPECT_TRUE(covenant->learnTechnology(entry("TestTechA3")));
    EXPECT_FALSE(covenant->learnTechnology(entry("TestTechA3"))) << "learnt twice";
    EXPECT_EQ(knownCount(), 1);
    EXPECT_EQ(covenant->getLevel(), 2) << "B3 is still to learn at level 3";
    EXPECT_FALSE(covenant->learnTechnology(nullptr));
    EXPECT_FALSE(covenant->learnTechnology(entry("TestTechBaseA"))) << "no item level above the covenant's";

    // B3 completes level 3, so the covenant rises. Known entries at or below the new level are
    // then dropped, which takes out both A3 and B3; C4 plays no part, being a level higher.
    EXPECT_TRUE(covenant->learnTechnology(entry("TestTechB3")));
    EXPECT_EQ(covenant->getLevel(), 3);
    EXPECT_EQ(knownCount(), 0) << "technologies at the new level are forgotten";
}

TEST_F(CovenantResearchTest, WithoutResearchLinesEveryTechnologyRaisesTheLevel)
{
    // With no lines there is nothing left to complete at the next level, so one learnt technology
    // of whatever level is enough to go from 2 to 3.
    setLines({}, {});
    covenant->chooseResearch();
    EXPECT_EQ(covenant->researchTarget, nullptr);
    EXPECT_TRUE(covenant->isResearchExhausted());
    EXPECT_TRUE(covenant->learnTechnology(entry("TestTechB9")));
    EXPECT_EQ(covenant->getLevel(), 3);
    covenant->calculatePowerTechnology();
    // No lines means no share for them. What remains is B9, kept because 9 is above the new level
    // 3: 10 * 6 = 60.
    EXPECT_EQ(covenant->getPower(CovenantPowerLifestone), 10 * (9 - 3));
}

TEST_F(CovenantResearchTest, ThePowerCountsTheLinesAndTheLevelsAboveItsOwn)
{
    covenant->technologies.push_back(entry("TestTechA6"));
    // The null entry stands between two real ones, so the sum has to skip it and go on instead of
    // stopping there.
    covenant->technologies.push_back(nullptr);
    covenant->technologies.push_back(entry("TestTechB9"));
    covenant->calculatePowerTechnology();
    // Three lines at level 2 give 60. A6 and B9 lie 4 and 7 levels above the covenant and give
    // 110, so 170 in all.
    EXPECT_EQ(covenant->getPower(CovenantPowerLifestone), 10 * 2 * 3 + 10 * ((6 - 2) + (9 - 2)));
}

TEST_F(CovenantResearchTest, ALearntTargetIsPaidAndCleared)
{
    covenant->researchTarget = entry("TestTechA3");
    // The cost is set by hand to make the sums plain: 50 points less 30 leave 20.
    covenant->researchCost = 30;
    covenant->setStat(CovenantStatTechnology, 50);
    EXPECT_TRUE(covenant->learnTechnology(entry("TestTechA3")));
    EXPECT_EQ(covenant->researchTarget, nullptr);
    EXPECT_EQ(covenant->getStat(CovenantStatTechnology), 20);

    // Known already: nothing learnt, but the matching target is paid and cleared.
    covenant->researchTarget = entry("TestTechA3");
    // The false result says only that nothing was added; payment still happens. The cost of 30
    // still stands and exceeds the 20 points left, so the stat stops at 0 instead of falling to
    // -10.
    EXPECT_FALSE(covenant->learnTechnology(entry("TestTechA3")));
    EXPECT_EQ(covenant->researchTarget, nullptr);
    EXPECT_EQ(covenant->getStat(CovenantStatTechnology), 0) << "never below 0";
    EXPECT_EQ(knownCount(), 1);
}

TEST_F(CovenantResearchTest, AResearchStepSucceedsFailsOrWaitsForPoints)
{
    ScopedValue<float> loss(gGameRules->researchFailureLossMult, 0.5f);
    // A worth of 0 turns off the conversion of money, so the points below move through research
    // alone and can be compared exactly.
    ScopedValue<float> worth(gGameRules->techWorthMult, 0.0f);
    covenant->chooseResearch();
    ASSERT_EQ(targetName(), "TestTechA3");
    const int cost = covenant->researchCost;
    // A cost above 1 is needed for cost - 1 to be a positive amount that is still too small.
    ASSERT_GT(cost, 1);

    {
        ScopedValue<float> chance(gGameRules->researchSuccessChance, 1.0f);
        // Success is certain in this block, so one missing point is the only thing that can hold
        // the step back. Waiting costs nothing.
        covenant->setStat(CovenantStatTechnology, cost - 1);
        covenant->updateResearch(1.0f);
        EXPECT_EQ(knownCount(), 0) << "too few points";
        EXPECT_EQ(covenant->getStat(CovenantStatTechnology), cost - 1);
    }
    {
        ScopedValue<float> chance(gGameRules->researchSuccessChance, 0.0f);
        // A failed try loses the rounded-up share, not the full cost. With a cost of 33, the 66
        // points would fall by 17 to 49, and the target is kept.
        covenant->setStat(CovenantStatTechnology, cost * 2);
        covenant->updateResearch(1.0f);
        EXPECT_EQ(knownCount(), 0);
        EXPECT_EQ(targetName(), "TestTechA3") << "tried again later";
        EXPECT_EQ(covenant->getStat(CovenantStatTechnology), cost * 2 - static_cast<int>(std::ceil(cost * 0.5f)));
    }
    {
        ScopedValue<float> chance(gGameRules->researchSuccessChance, 1.0f);
        // Exactly the cost is enough. The successful step leaves no target, and the one after it
        // picks B3, because A3 is known and B3 has the next best score.
        covenant->setStat(CovenantStatTechnology, cost);
        covenant->updateResearch(1.0f);
        EXPECT_EQ(knownCount(), 1);
        EXPECT_EQ(covenant->researchTarget, nullptr) << "the next step chooses anew";
        EXPECT_EQ(covenant->getStat(CovenantStatTechnology), 0);
        covenant->updateResearch(1.0f);
        EXPECT_EQ(targetName(), "TestTechB3");
    }
}

TEST_F(CovenantResearchTest, MoneyAboveTheReserveBecomesResearchPoints)
{
    ScopedValue<float> worth(gGameRules->techWorthMult, 2.0f);
    ScopedValue<float> chance(gGameRules->researchSuccessChance, 0.0f);
    // One base drop, nothing per level and a reserve factor of 1 make the reserve equal to one
    // average money drop at the covenant's level, which is what limit computes.
    def.startMoneyDropsBase = 1.0f;
    def.startMoneyDropsPerLevel = 0.0f;
    def.tooMuchMoneyMult = 1.0f;
    const int limit = static_cast<int>(std::ceil(std::floor(gGameRules->getAverageMoneyDrop(covenant->getLevel()))));
    ASSERT_GT(limit, 0);
    covenant->researchCost = 1000000; // never reached: the step stops after converting
    covenant->researchTarget = entry("TestTechA3");
    // The worth is the price of a point: 100 above the reserve at a worth of 2 become 50 points.
    // The second step finds exactly the reserve and converts nothing.
    covenant->setStat(CovenantStatMoney, limit + 100);
    covenant->updateResearch(1.0f);
    EXPECT_EQ(covenant->getStat(CovenantStatMoney), limit);
    EXPECT_EQ(covenant->getStat(CovenantStatTechnology), 50);
    covenant->updateResearch(1.0f);
    EXPECT_EQ(covenant->getStat(CovenantStatTechnology), 50) << "nothing above the reserve";
}

TEST_F(CovenantResearchTest, TheSurplusIsTakenFromTheLeaderWhoHoldsTheMoney)
{
    ScopedValue<bool> gold(gGameRules->useCrystalsAsGold, false);
    ScopedValue<float> worth(gGameRules->techWorthMult, 1.0f);
    def.startMoneyDropsBase = 1.0f;
    def.startMoneyDropsPerLevel = 0.0f;
    def.tooMuchMoneyMult = 1.0f;
    const int limit = static_cast<int>(std::ceil(std::floor(gGameRules->getAverageMoneyDrop(covenant->getLevel()))));
    ASSERT_GT(limit, 0);
    auto* creature = new Actor;
    creature->setPosition(Position(1, Vector2(300.0f, 300.0f)));
    ASSERT_NE(game().getEntityTable().addEntity(creature), -1);
    // The money sits on the leader's actor and not in the covenant's own stat; the
    // getTradeCrystals check below confirms that the covenant sees it there.
    creature->setStat(StatMoney, limit + 40);
    auto leader = std::make_unique<Recruit>();
    leader->hero = true;
    leader->actor = creature;
    covenant->recruits[0] = std::move(leader);
    ASSERT_EQ(covenant->getTradeCrystals(nullptr), limit + 40);
    covenant->researchCost = 1000000;
    covenant->researchTarget = entry("TestTechA3");
    // Several steps are run because one could not show a surplus that is credited but never taken:
    // that would give 120 points after three turns instead of 40.
    for (int turn = 0; turn < 3; ++turn)
        covenant->updateResearch(1.0f);
    EXPECT_EQ(creature->getStat(StatMoney), limit);
    EXPECT_EQ(covenant->getStat(CovenantStatTechnology), 40) << "the surplus counts once";
}

TEST_F(CovenantResearchTest, ATargetLearntAnotherWayDoesNotHoldResearchForever)
{
    ScopedValue<float> worth(gGameRules->techWorthMult, 0.0f);
    ScopedValue<float> chance(gGameRules->researchSuccessChance, 1.0f);
    covenant->chooseResearch();
    ASSERT_EQ(targetName(), "TestTechA3");
    // A trade teaches it before the research is done.
    covenant->technologies.push_back(entry("TestTechA3"));
    covenant->setStat(CovenantStatTechnology, covenant->researchCost);
    // Two steps are needed. The first tries to learn the known target, which adds nothing but pays
    // and clears it; the second then has no target and chooses B3.
    covenant->updateResearch(1.0f);
    covenant->updateResearch(1.0f);
    EXPECT_EQ(targetName(), "TestTechB3");
}

TEST_F(CovenantResearchTest, TheBestTechnologyCacheFollowsWhatItLearns)
{
    // Level 5 lies between the variants of A and of B, so the spawn lists can give A3 and B3 but
    // not yet A6 or B9.
    covenant->level = 5;
    EXPECT_EQ(covenant->getBestTechnology(-1), nullptr);
    EXPECT_EQ(covenant->getBestTechnology(3), nullptr);
    // Nothing learnt: what the spawn lists give at its level.
    EXPECT_EQ(covenant->getBestTechnology(0), entry("TestTechA3"));
    EXPECT_EQ(covenant->getBestTechnology(2), entry("TestTechC4"));
    EXPECT_EQ(covenant->getBestTechnologyFor(entry("TestTechBaseB")), entry("TestTechB3"));
    EXPECT_EQ(covenant->getBestTechnologyFor(nullptr), nullptr);
    EXPECT_EQ(covenant->getResearchLine(entry("TestTechA6")), entry("TestTechBaseA"));
    EXPECT_EQ(covenant->getResearchLine(entry("TestTechBaseA")), nullptr) << "no entry derives from itself";

    ASSERT_TRUE(covenant->learnTechnology(entry("TestTechA6")));
    EXPECT_EQ(covenant->getBestTechnology(0), entry("TestTechA6"));
    EXPECT_EQ(covenant->getBestTechnology(1), entry("TestTechB3"));
}

TEST_F(CovenantResearchTest, RandomQueriesPreferTheLinesAbovePriorityOne)
{
    struct Case {
        const char* name;
        std::vector<float> priorities;
        const char* preferred; // nullptr: none
        std::set<std::string> specific;
    };
    // A favourite is a line with a priority above 1. If there is one, the specific query draws
    // from the favourites only; if not, it falls back to all the lines, while the preferred query
    // gives null.
    const std::vector<Case> cases = {
        {"one favourite", {1.0f, 3.0f, 0.5f}, "TestTechBaseB", {"TestTechBaseB"}},
        {"no favourite", {1.0f, 1.0f, 1.0f}, nullptr, {"TestTechBaseA", "TestTechBaseB", "TestTechBaseC"}},
    };
    for (const Case& c : cases) {
        setLines({"TestTechBaseA", "TestTechBaseB", "TestTechBaseC"}, c.priorities);
        // The queries are random, so each is drawn repeatedly. The checks hold for every permitted
        // outcome and do not depend on luck.
        for (int draw = 0; draw < 10; ++draw) {
            const DatabaseEntry* preferred = ActorCovenant::getRandomPreferredResearchLine(covenant);
            EXPECT_EQ(preferred ? preferred->getName() : String("none"), c.preferred ? c.preferred : "none")
                << c.name;
            const DatabaseEntry* specific = covenant->getRandomCovenantSpecificComponentDatabaseType();
            ASSERT_NE(specific, nullptr) << c.name;
            EXPECT_EQ(c.specific.count(specific->getName()), 1u) << c.name << " " << specific->getName();
        }
    }
    setLines({}, {});
    EXPECT_EQ(covenant->getRandomCovenantSpecificComponentDatabaseType(), nullptr);
    EXPECT_EQ(covenant->getRandomTechnology(), nullptr);
}

TEST_F(CovenantResearchTest, ARandomTechnologyIsAKnownOneOrALinesBest)
{
    covenant->level = 5;
    covenant->technologies.push_back(entry("TestTechB9"));
    // B9 is the known one, and the others are the best of each line at level 5. A6 is missing on
    // purpose: it is neither known nor within reach.
    const std::set<std::string> allowed = {"TestTechB9", "TestTechA3", "TestTechB3", "TestTechC4"};
    std::set<std::string> seen;
    for (int draw = 0; draw < 60; ++draw) {
        const DatabaseEntry* technology = covenant->getRandomTechnology();
        ASSERT_NE(technology, nullptr);
        EXPECT_EQ(allowed.count(technology->getName()), 1u) << technology->getName();
        seen.insert(technology->getName());
    }
    // These two checks rest on the number of draws. If B9 came up once in four, 60 draws would all
    // miss it about three times in a hundred million.
    EXPECT_EQ(seen.count("TestTechB9"), 1u);
    EXPECT_GT(seen.size(), 1u);
}

// The shipped races research the ten ship families, each in its own way.
TEST(ShippedResearchLinesTest, EveryRaceNamesTheTenFamiliesWithItsOwnPriorities)
{
    ServerTestWorld world;
    SpawnSystem spawns;
    ASSERT_TRUE(spawnworld::make(world, shippedPack(), spawns));
    const char* const families[] = {"BaseWeaponBeam", "BaseWeaponBallistics", "BaseWeaponMissile", "BaseEngine",
                                    "BasePowerPlant", "BaseArmor",            "BaseShield",        "BaseComputer",
                                    "BaseStructure",  "BaseJammer"};
    // A set keeps equal vectors once, so its size matches the number of races only if no two
    // priority lists are the same.
    std::set<std::vector<float>> personalities;
    int races = 0;
    for (const char* race :
         {"RaceMeravin", "RaceHraskeld", "RaceOphiran", "RaceAltheme", "RaceBrundak", "RaceSkarrith"}) {
        SCOPED_TRACE(race);
        const CovenantDefinition* definition =
            gGameRules->getCovenantDefinition(gGameRules->getCovenantDefinitionIndex(race));
        ASSERT_NE(definition, nullptr);
        ASSERT_EQ(definition->researchTechName.size(), std::size(families));
        // Both lists are checked for length before the loop indexes them, and the names must also
        // stand in the order of families.
        ASSERT_EQ(definition->researchTechPriorityMult.size(), std::size(families));
        for (size_t i = 0; i < std::size(families); ++i) {
            EXPECT_EQ(definition->researchTechName[i], families[i]);
            DatabaseEntry* base = gDatabase->findEntry(families[i]);
            ASSERT_NE(base, nullptr) << families[i];
            // Every family has technologies spread over the covenant levels.
            int variants = 0;
            // The levels sampled are 1, 11, 21, 31 and 41. variants counts those that yield an
            // item usable as a technology, and at least two of the five must.
            for (int level = 1; level <= 50; level += 10) {
                std::unique_ptr<ItemBase> item(gSpawnSystem->createNextItemOfBase(level, base, {}));
                if (item && item->getDatabaseEntry()->getBool("CanBeUsedForTech"))
                    ++variants;
            }
            EXPECT_GE(variants, 2) << families[i];
        }
        // The priorities are copied into a std::vector, whose ordering the set needs to compare
        // them.
        personalities.insert(std::vector<float>(definition->researchTechPriorityMult.begin(),
                                                definition->researchTechPriorityMult.end()));
        ++races;
    }
    EXPECT_EQ(static_cast<int>(personalities.size()), races) << "no two races research alike";
    spawnworld::unmake(world);
}

} // namespace
