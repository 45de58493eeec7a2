// Planets, colonies and races: the square planet search, colonising and
// handing planets over, the level covenant mask, the covenant limit of the
// race operations, race and subrace splits with their announcements, and
// the stars and planets a new world's systems get.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"
#include "shared/Level.h"
#include "shared/World.h"

#include "../support/PackOverlay.h"
#include "../support/ServerTestWorld.h"

namespace {

// Two races made from a shipped one: its rebels and a subrace of it.
const char* const raceFile = "RaceMeravinRebels\n{\n    Base RaceMeravin\n    Rebels 1\n}\n\n"
                             "RaceMeravinSeceders\n{\n    Base RaceMeravin\n}\n";
// This is the mask form of the flag, as setFlag takes it. isFlagSet takes the bit number instead,
// so the tests below ask for 11.
const unsigned undiscovered = 1u << 11;

// Each test runs in a world built on a pack with two extra races, with one player inside to
// receive the news. The tests set up planets and covenants through the helpers, call the planet
// operations, and then check ownership, the level masks and the last news line.
class PlanetTest : public ::testing::Test {
  protected:
    // The pack has to exist before the engine starts with it, and the engine before the world is
    // made. Only then can definition find the two added races.
    void SetUp() override
    {
        const String pack = packWithDatabaseFile("planetRaces", "PlanetRaces.gdb", "Covenant", raceFile);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(world.engine.start(TestSystem::Game | TestSystem::Localization, pack));
        ASSERT_TRUE(world.make(pack));
        // News reaches the players in the world.
        observer = world.addPlayer(Position(4, Vector2(100.0f, 100.0f)));
        ASSERT_NE(observer, nullptr);
        // Whatever the player was sent on joining is dropped, so lastNews sees only lines caused
        // by the test.
        world.connection.clear();
    }
    void TearDown() override
    {
        // Some tests write rebelsVersion into the definition itself, which is reached through the
        // global database and rules and not through the world. It is cleared here so that the next
        // test does not inherit it.
        if (CovenantDefinition* meravin = definition("RaceMeravin"))
            meravin->rebelsVersion.clear();
    }

    Game& game() { return world.game(); }
    // The result is null when the database has no such race. Tests that write through the pointer
    // directly rely on the race being there.
    static CovenantDefinition* definition(const char* name)
    {
        DatabaseEntry* entry = gDatabase->findEntry(name, String(), DbTypeCovenant);
        return entry ? gGameRules->findCovenantDefinition(entry) : nullptr;
    }

    // The planet starts without an owner, and nothing here updates the level mask. That happens on
    // colonising or through an explicit update.
    Actor* makePlanet(int level, float x, float y, const char* type = "PlanetRocky")
    {
        auto* planet = new Actor;
        planet->setMonsterType(gGameRules->findMonsterType(type), 1, false);
        planet->setPosition(Position(level, Vector2(x, y)));
        EXPECT_NE(game().getEntityTable().addEntity(planet), -1);
        return planet;
    }
    // A null name leaves the covenant without a definition. A destroyed covenant serves as a free
    // place that a race split or a new race can wake.
    Covenant* makeCovenant(const char* definitionName, bool destroyed = false)
    {
        auto* covenant = new Covenant;
        game().getCovenants().addCovenant(covenant);
        if (definitionName)
            CovenantPlanets::setCovenantDefinition(*covenant, definition(definitionName));
        covenant->destroyed = destroyed;
        return covenant;
    }
    // Active covenants without definitions until count are active.
    void fillActiveCovenants(int count)
    {
        // The count is read anew each round and every round adds one active covenant, so the loop
        // ends exactly at count. If that many are already active, nothing is added.
        while (game().getCovenants().countActiveCovenants() < count)
            makeCovenant(nullptr);
    }
    int planetsOf(const Covenant* covenant) { return world.planetsOf(covenant->covenantIndex); }
    String lastNews()
    {
        const std::vector<String>& lines = world.connection.linesOf(observer);
        // An empty string stands for no news, so a test that looks for a key fails with a readable
        // message instead of reading the back of an empty list.
        return lines.empty() ? String() : lines.back();
    }

    ServerTestWorld world;
    TestPlayer* observer = nullptr;
};

TEST_F(PlanetTest, APlanetIsFoundWithinASquareOfFiftyOnEachSide)
{
    Actor* planet = makePlanet(1, 500.0f, 500.0f);
    ASSERT_TRUE(planet->isPlanet());
    struct Case {
        float x, y;
        bool found;
    };
    // The edge itself belongs to the square: 50 off on one axis is found and 50.5 is not. The last
    // row is 51 off on both axes.
    const Case cases[] = {
        {550.0f, 500.0f, true},  {500.0f, 450.0f, true}, {540.0f, 460.0f, true}, // 56.6 away, inside the square
        {550.5f, 500.0f, false}, {500.0f, 549.0f, true}, {449.0f, 551.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game().getCovenantPlanets().getPlanetAt(Position(1, Vector2(c.x, c.y))), c.found ? planet : nullptr)
            << c.x << " " << c.y;
    // The same coordinates on another level find nothing, since the level has to match too.
    EXPECT_EQ(game().getCovenantPlanets().getPlanetAt(Position(2, Vector2(500.0f, 500.0f))), nullptr);
}

TEST_F(PlanetTest, ColonisingTakesOnlyAnUnownedPlanet)
{
    Covenant* meravin = makeCovenant("RaceMeravin");
    Covenant* ophiran = makeCovenant("RaceOphiran");
    Actor* planet = makePlanet(1, 500.0f, 500.0f);
    // The flag is set first, so the check below shows that colonising clears it.
    planet->setFlag(undiscovered, true);

    // A missing planet or covenant is refused without effect, so the planet is still free for the
    // real attempt.
    EXPECT_FALSE(game().getCovenantPlanets().colonizePlanet(nullptr, meravin, false));
    EXPECT_FALSE(game().getCovenantPlanets().colonizePlanet(planet, nullptr, false));
    // The last argument makes the planet the home planet of its new owner, as the check of
    // getHomePlanet shows.
    ASSERT_TRUE(game().getCovenantPlanets().colonizePlanet(planet, meravin, true));
    EXPECT_EQ(planet->getCovenant(), meravin);
    EXPECT_EQ(meravin->getHomePlanet(), planet);
    EXPECT_FALSE(planet->isFlagSet(11));
    EXPECT_EQ(game().getLevelState().getLevelCovenantMask(1), 1u << meravin->covenantIndex);
    // The number is kept to show that the refused second attempt does not reset the population
    // either.
    const int population = planet->getStat(StatPopulation);

    EXPECT_FALSE(game().getCovenantPlanets().colonizePlanet(planet, ophiran, false));
    EXPECT_EQ(planet->getCovenant(), meravin);
    EXPECT_EQ(planet->getStat(StatPopulation), population);
    EXPECT_EQ(planetsOf(ophiran), 0);
    EXPECT_EQ(game().getLevelState().getLevelCovenantMask(1), 1u << meravin->covenantIndex);
}

TEST_F(PlanetTest, TheLevelMaskHasBitsForCovenantsZeroToThirtyOnly)
{
    Actor* low = makePlanet(1, 200.0f, 200.0f);
    Actor* high = makePlanet(1, 800.0f, 800.0f);
    Actor* beyond = makePlanet(1, 400.0f, 800.0f);
    // The indexes are set directly, so no covenants with these numbers are needed. This skips the
    // colonising step, which is why the mask must be updated by hand.
    low->setCovenantIndex(0);
    high->setCovenantIndex(30);
    beyond->setCovenantIndex(31);
    game().getCovenantPlanets().updateLevelCovenantMask(1);
    // Covenant 31 owns a planet here but leaves no bit, so the mask alone cannot tell that it is
    // present.
    EXPECT_EQ(game().getLevelState().getLevelCovenantMask(1), (1u << 0) | (1u << 30));
    // Rebuilt, never updated: a planet that left takes its bit along.
    high->setCovenantIndex(-1);
    game().getCovenantPlanets().updateLevelCovenantMask(1);
    EXPECT_EQ(game().getLevelState().getLevelCovenantMask(1), 1u);
    // A level below or beyond the valid range reads as an empty mask.
    EXPECT_EQ(game().getLevelState().getLevelCovenantMask(-1), 0u);
    EXPECT_EQ(game().getLevelState().getLevelCovenantMask(gWorld->getNumLevels()), 0u);
}

TEST_F(PlanetTest, ThirtyTwoActiveCovenantsLetNoRaceOperationCreateAnything)
{
    // One assignment serves all six rounds, because the definition is not rebuilt when the world
    // is reset. Without it the race split would have no rebels to create.
    definition("RaceMeravin")->rebelsVersion = "RaceMeravinRebels";
    enum Operation { NewRace, SplitRace, SplitSubrace };
    for (Operation operation : {NewRace, SplitRace, SplitSubrace}) {
        // The two counts sit on either side of the limit: at 32 active covenants each operation
        // must refuse, at 31 there is room for exactly one more.
        for (int active : {32, 31}) {
            SCOPED_TRACE(formatString("operation %d, %d active", operation, active));
            world.reset();
            game().getWorldState().worldReady = true;
            Covenant* parent = makeCovenant("RaceMeravin");
            Actor* first = makePlanet(1, 200.0f, 200.0f);
            Actor* second = makePlanet(2, 700.0f, 700.0f);
            Actor* fresh = makePlanet(3, 400.0f, 400.0f);
            // The parent gets two planets, so it still has one left after a split.
            for (Actor* planet : {first, second})
                ASSERT_TRUE(game().getCovenantPlanets().colonizePlanet(planet, parent, false));
            Covenant* dormant = makeCovenant(nullptr, true); // never counted
            // The parent is already active and counts towards the total, while the dormant
            // covenant does not.
            fillActiveCovenants(active);

            const bool allowed = active < 32;
            bool made = false;
            if (operation == NewRace)
                made = game().getCovenantPlanets().createNewRace(fresh, "RaceOphiran", 0.0f, parent) != nullptr;
            else if (operation == SplitRace)
                made = game().getCovenantPlanets().splitRace(parent);
            else
                made = game().getCovenantPlanets().splitSubrace(first, "RaceMeravinSeceders", nullptr, 0.0f, 0.0f);
            EXPECT_EQ(made, allowed);
            // An operation that succeeds wakes the dormant covenant, and one that is refused
            // leaves it destroyed.
            EXPECT_EQ(!dormant->destroyed, allowed);
            // A split only moves planets, so the sum stays at 2. A new race settles the fresh
            // planet as well, which makes it 3, but only when it was allowed.
            EXPECT_EQ(planetsOf(parent) + planetsOf(dormant), 2 + (operation == NewRace && allowed ? 1 : 0));
            EXPECT_EQ(planetsOf(dormant) > 0, allowed);
        }
    }
}

TEST_F(PlanetTest, ARaceSplitWithoutCivilWarMovesOnePlanet)
{
    definition("RaceMeravin")->rebelsVersion = "RaceMeravinRebels";
    Covenant* parent = makeCovenant("RaceMeravin");
    // The dormant covenant still carries the parent's race, so the check of its name below shows
    // that the split gives it the rebels' definition.
    Covenant* dormant = makeCovenant("RaceMeravin", true);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(game().getCovenantPlanets().colonizePlanet(makePlanet(1 + i, 300.0f, 300.0f), parent, false));
    // The money is set after colonising so that the split starts from exactly 400. One planet of
    // four then takes 400 / 4 = 100 along and 300 stay.
    parent->setStat(CovenantStatMoney, 400);
    world.connection.clear();

    ASSERT_TRUE(game().getCovenantPlanets().splitRace(parent));
    EXPECT_FALSE(dormant->destroyed);
    EXPECT_EQ(dormant->getDefinitionEntry()->getName(), "RaceMeravinRebels");
    EXPECT_EQ(planetsOf(dormant), 1);
    EXPECT_EQ(planetsOf(parent), 3);
    // A quarter of the planets takes a quarter of the crystals.
    EXPECT_EQ(dormant->getStat(CovenantStatMoney), 100);
    EXPECT_EQ(parent->getStat(CovenantStatMoney), 300);
    EXPECT_NE(lastNews().find("RaceSplitInto2"), String::npos) << lastNews().c_str();
    // The rebels exist now: a second split has nobody to wake.
    EXPECT_FALSE(game().getCovenantPlanets().splitRace(parent));
}

TEST_F(PlanetTest, ASubraceAnnouncementUsesFromOnlyWithAQuest)
{
    ASSERT_NE(gLocalizationSystem, nullptr);
    // The text for the quest key is present from the start. The first announcement therefore lacks
    // the From part because no quest was given, not because the text was missing.
    gLocalizationSystem->addTranslation(UCString(L"SubraceSplitRaceMeravinSecedersFromRaceOphiran"),
                                        UCString(L"from a quest"));
    Covenant* owner = makeCovenant("RaceMeravin");
    makeCovenant(nullptr, true);
    makeCovenant(nullptr, true);
    Actor* first = makePlanet(1, 300.0f, 300.0f);
    Actor* second = makePlanet(2, 300.0f, 300.0f);
    Actor* third = makePlanet(3, 300.0f, 300.0f);
    for (Actor* planet : {first, second, third})
        ASSERT_TRUE(game().getCovenantPlanets().colonizePlanet(planet, owner, false));
    world.connection.clear();

    ASSERT_TRUE(game().getCovenantPlanets().splitSubrace(first, "RaceMeravinSeceders", nullptr, 0.0f, 0.0f));
    // The announcement is copied, since two checks and the search for the plural ending all need
    // this same line.
    const String news = lastNews();
    EXPECT_NE(news.find("SubraceSplit"), String::npos) << news.c_str();
    EXPECT_EQ(news.find("From"), String::npos) << news.c_str();
    // No planet beyond the first: the count 0 and its plural ending.
    const String ending = gLocalizationSystem->getPluralEnding(0);
    // The count and its plural ending travel as separate fields between @@ marks, so a count of 0
    // must appear with the ending the localization gives for 0.
    EXPECT_NE(news.find(formatString("@@0@@%s@@", ending.c_str())), String::npos) << news.c_str();

    // The subrace exists now: a planet that splits off joins it.
    Quest quest;
    // The quest's entry supplies the race named after From in the key, here RaceOphiran.
    quest.definitionEntry = gDatabase->findEntry("RaceOphiran", String(), DbTypeCovenant);
    // As the subrace is already active, no covenant is founded. The news is that of a planet
    // changing sides, and the quest is marked failed.
    ASSERT_TRUE(game().getCovenantPlanets().splitSubrace(second, "RaceMeravinSeceders", &quest, 0.0f, 0.0f));
    EXPECT_NE(lastNews().find("PlanetXLeftYForZ"), String::npos) << lastNews().c_str();
    EXPECT_TRUE(quest.failed);
    EXPECT_EQ(second->getCovenant(), first->getCovenant());

    // A new subrace founded with a quest uses its own key.
    game().getCovenant(first->getCovenantIndex())->destroyed = true;
    world.connection.clear();
    // A second quest is needed because the first one has already failed.
    Quest fresh;
    fresh.definitionEntry = quest.definitionEntry;
    ASSERT_TRUE(game().getCovenantPlanets().splitSubrace(third, "RaceMeravinSeceders", &fresh, 0.0f, 0.0f));
    EXPECT_NE(lastNews().find("SubraceSplitRaceMeravinSecedersFromRaceOphiran"), String::npos)
        << lastNews().c_str();
}

TEST_F(PlanetTest, ASubraceMustDeriveFromItsOwnersRace)
{
    Covenant* owner = makeCovenant("RaceOphiran");
    // A free covenant is at hand, so the refusal below comes from the race and not from a lack of
    // room.
    makeCovenant(nullptr, true);
    Actor* planet = makePlanet(1, 300.0f, 300.0f);
    ASSERT_TRUE(game().getCovenantPlanets().colonizePlanet(planet, owner, false));
    // The seceders are based on RaceMeravin while the owner is RaceOphiran, so the split is
    // refused and the planet stays. A race name the database does not know is refused in the same
    // way.
    EXPECT_FALSE(game().getCovenantPlanets().splitSubrace(planet, "RaceMeravinSeceders", nullptr, 0.0f, 0.0f));
    EXPECT_EQ(planet->getCovenant(), owner);
    EXPECT_FALSE(game().getCovenantPlanets().splitSubrace(planet, "NoSuchRace", nullptr, 0.0f, 0.0f));
}

TEST_F(PlanetTest, ADefectingPlanetGoesToAnotherComputerRunCovenant)
{
    Covenant* owner = makeCovenant("RaceMeravin");
    Covenant* taker = makeCovenant("RaceOphiran");
    auto* players = makeCovenant("RacePlayer");
    // This covenant is there to be passed over: the checks below accept only the other
    // computer-run one as the taker.
    players->playerControlled = true;
    Actor* kept = makePlanet(1, 300.0f, 300.0f);
    Actor* leaving = makePlanet(2, 300.0f, 300.0f);
    ASSERT_TRUE(game().getCovenantPlanets().colonizePlanet(kept, owner, true));
    ASSERT_TRUE(game().getCovenantPlanets().colonizePlanet(leaving, owner, false));
    world.connection.clear();

    // The draw may fall on the owner itself: then nothing happens.
    for (int i = 0; i < 64 && leaving->getCovenant() == owner; ++i)
        game().getCovenantPlanets().planetLeavesCovenant(leaving);
    EXPECT_EQ(leaving->getCovenant(), taker);
    // Level 2 held only this planet, so its mask must now show the taker's bit and no longer the
    // owner's.
    EXPECT_EQ(game().getLevelState().getLevelCovenantMask(2), 1u << taker->covenantIndex);
    EXPECT_FALSE(owner->destroyed);
    EXPECT_NE(lastNews().find("PlanetXLeftYForZ"), String::npos) << lastNews().c_str();

    // The last planet leaving ends its covenant.
    for (int i = 0; i < 64 && kept->getCovenant() == owner; ++i)
        game().getCovenantPlanets().planetLeavesCovenant(kept);
    // Giving up the home planet is no exception. It goes as well, and with no planet left the
    // owner is destroyed.
    EXPECT_EQ(kept->getCovenant(), taker);
    EXPECT_TRUE(owner->destroyed);
}

TEST_F(PlanetTest, ACovenantThatLosesAPlanetRemembersTheTakerAsItsMainEnemy)
{
    // The damage records read here belong to ActorCovenant, so the owner is built by hand, as
    // makeCovenant creates a plain Covenant.
    auto* owner = new ActorCovenant;
    game().getCovenants().addCovenant(owner);
    CovenantPlanets::setCovenantDefinition(*owner, definition("RaceMeravin"));
    Covenant* taker = makeCovenant("RaceOphiran");
    auto* players = makeCovenant("RacePlayer");
    players->playerControlled = true;
    // A head start of 10 makes the players the main enemy, so the change of that rank further down
    // must come from the lost planet.
    owner->relationRecords[players->covenantIndex].damageTaken = 10.0f;
    ASSERT_EQ(owner->getDestroyingCovenant(), players);
    Actor* kept = makePlanet(1, 300.0f, 300.0f);
    Actor* leaving = makePlanet(2, 300.0f, 300.0f);
    ASSERT_TRUE(game().getCovenantPlanets().colonizePlanet(kept, owner, true));
    ASSERT_TRUE(game().getCovenantPlanets().colonizePlanet(leaving, owner, false));

    for (int i = 0; i < 64 && leaving->getCovenant() == owner; ++i)
        game().getCovenantPlanets().planetLeavesCovenant(leaving);
    ASSERT_EQ(leaving->getCovenant(), taker);
    EXPECT_FALSE(owner->destroyed);
    // The taker is lifted just above the worst enemy so far: 10 x 1.1 + 1 = 12, against 10 for the
    // players.
    EXPECT_FLOAT_EQ(owner->getDamageReceivedFrom(taker), 10.0f * 1.1f + 1.0f);
    EXPECT_EQ(owner->getDestroyingCovenant(), taker);
}

// ---- Generation ----

TEST_F(PlanetTest, SystemsGetStarsAndPlanetsAndTheHomeSystemStartsWithATerranWorld)
{
    // The log is emptied first, so the error and warning counts at the end cover the generation
    // alone.
    world.log().clear();
    game().getCovenantPlanets().generatePlanets();
    int stars = 0;
    int planets = 0;
    Actor* firstOnHome = nullptr;
    for (int slot = 0; slot < MaxGameEntities; ++slot) {
        // An empty slot yields null, and the cast also gives null for entities that are not
        // actors, so one check skips both.
        auto* actor = dynamic_cast<Actor*>(game().getEntityTable().getEntity(slot));
        if (!actor)
            continue;
        if (actor->isStar())
            ++stars;
        if (!actor->isPlanet())
            continue;
        ++planets;
        // Generated planets start out undiscovered and without an owner, the state that colonising
        // later ends.
        EXPECT_TRUE(actor->isFlagSet(11));
        EXPECT_EQ(actor->getCovenantIndex(), -1);
        // The slots are walked in ascending order, so this keeps the planet with the lowest slot
        // on level 0, which must be the terran one.
        if (actor->getPosition().level == 0 && !firstOnHome)
            firstOnHome = actor;
    }
    EXPECT_GT(stars, 0);
    EXPECT_GT(planets, stars);
    ASSERT_NE(firstOnHome, nullptr);
    EXPECT_EQ(firstOnHome->getMonsterType()->getEntryName(), "PlanetTerranMedium");
    EXPECT_EQ(world.log().count(LogErrorLevel), 0);
    EXPECT_EQ(world.log().count(LogWarningLevel), 0);
}

TEST_F(PlanetTest, ThePlanetsOfALevelAreRenamedUntilTheirNamesDiffer)
{
    world.log().clear();
    game().getCovenantPlanets().generatePlanets();
    // Names are gathered per level, since the same name may appear again on another level.
    std::map<int, std::set<std::string>> namesByLevel;
    int planets = 0;
    for (int slot = 0; slot < MaxGameEntities; ++slot) {
        const Entity* planet = game().getEntityTable().getEntity(slot);
        if (!planet || !planet->isPlanet())
            continue;
        ++planets;
        const String name = game().getNews().getEntityDisplayName(planet);
        EXPECT_FALSE(name.empty()) << slot;
        // The insert reports false when the name is already in the set of that level, which is how
        // a duplicate is caught.
        EXPECT_TRUE(namesByLevel[planet->getPosition().level].insert(name.c_str()).second)
            << name << " twice on level " << planet->getPosition().level;
    }
    EXPECT_GT(planets, 0);
    // The generation logs this text when it gives up on finding a different name, so a count of 0
    // means that no planet was left with a shared one.
    EXPECT_EQ(world.log().countContaining("keeps a name used on its level"), 0);
}

} // namespace
