// The world's covenants as a whole: counting and ranking, the weighted pick
// and its filters, definitions for new covenants, adding the players'
// covenant back, the win and loss tests, and the notices every covenant
// hears.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/Database.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Player.h"
#include "server/entities/Projectile.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

#include "../support/ServerTestWorld.h"

namespace {

// A covenant that writes down the notices it hears, and answers the
// war-target questions as told.
class RecordingCovenant : public Covenant {
  public:
    // The log is borrowed from the fixture, not owned. Several covenants write into the same
    // vector, so its order shows who heard a notice before whom.
    explicit RecordingCovenant(std::vector<std::string>* log) : log(log) {}

    void onTreatyBroken(Covenant* a, Covenant* b, int treaty, Entity*) override
    {
        note("treaty", a, b, treaty);
    }
    // These overrides differ in what they keep: route and treaty notices record the level or
    // treaty as the value, and notices without such a number write 0.
    void onTradeRouteBroken(Covenant* a, Covenant* b, int route) override { note("route", a, b, route); }
    // The offer and the entity are dropped, so a test can check who heard of a trade but not what
    // was traded.
    void onTradeWithEnemy(const TradeOffer&, Covenant* a, Covenant* b, Entity*) override { note("trade", a, b, 0); }
    // Notices about a single covenant put it in the first place and null in the second, which
    // note() writes as -1.
    void onFirstContact(Covenant* other) override { note("meet", other, nullptr, 0); }
    void onHostilitiesEnded(Covenant* other) override { note("peace", other, nullptr, 0); }
    void onPeaceMade(Covenant* other, int treaty) override { note("pact", other, nullptr, treaty); }
    void updateViewOfPair(Covenant* a, Covenant* b) override { note("view", a, b, 0); }
    // Compares pointers, so with the default null target no real covenant counts as shared until a
    // test sets sharedTarget.
    bool sharesDesiredWarTarget(const Covenant* other) const override { return other == sharedTarget; }
    float getSharedDesiredWarCovenantWeightMult() const override { return sharedTargetMult; }

    const Covenant* sharedTarget = nullptr;
    float sharedTargetMult = 1.0f;

  private:
    // "<who> <what> <a> <b> <value>" with covenant indices.
    void note(const char* what, Covenant* a, Covenant* b, int value)
    {
        // Example: "1 treaty 0 1 3" means covenant 1 heard that covenants 0 and 1 changed to
        // treaty 3. A null covenant becomes -1. Tests compare these strings exactly, so a change
        // of format breaks their expected lists.
        log->push_back(std::to_string(covenantIndex) + " " + what + " " +
                       std::to_string(a ? a->covenantIndex : -1) + " " +
                       std::to_string(b ? b->covenantIndex : -1) + " " + std::to_string(value));
    }
    std::vector<std::string>* log;
};

// Fixture shared by the tests below. GoogleTest builds a new object for each test, so the world,
// the notices and the planets start afresh and covenant indices count from 0 again, in the order
// the covenants are added.
class GameCovenantsTest : public testing::Test {
  protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // world that was not built.
    void SetUp() override { ASSERT_TRUE(world.make()); }

    // A covenant of that power added through the Game (which owns it).
    RecordingCovenant* addCovenant(float power, bool playerControlled = false)
    {
        // Power arrives as a float but is stored as a whole number, so a fraction is cut off: 2.9
        // would become 2.
        auto* covenant = new RecordingCovenant(&notices);
        covenant->setPower(CovenantPowerHouse, static_cast<int>(power));
        // Must be set before the covenant is added: adding is the moment when a player-controlled
        // covenant takes over the relations kept from a save.
        covenant->playerControlled = playerControlled;
        return world.addCovenant(covenant);
    }
    // The players' covenant: controlled by players and a player's own.
    RecordingCovenant* addPlayersCovenant(float power)
    {
        // The covenant goes in first because its index, which the player is then given, is
        // assigned on adding.
        RecordingCovenant* covenant = addCovenant(power, true);
        Player* player = world.addPlayer(Position());
        if (player)
            player->setCovenantIndex(covenant->covenantIndex);
        return covenant;
    }
    // Writes the same treaty on both sides, so code that asks either covenant about the other gets
    // the same answer.
    static void setTreatyBothWays(Covenant* a, Covenant* b, int treaty)
    {
        a->setTreaty(b->covenantIndex, treaty);
        b->setTreaty(a->covenantIndex, treaty);
    }
    // How often each covenant index comes out of draws picks.
    template <class Pick> std::map<int, int> countPicks(int draws, Pick pick)
    {
        // A pick that yields null is counted under -1, so "nothing chosen" can be tested like a
        // covenant. Reading with [] inserts a missing key with 0, so check size() or count()
        // before indexing the map.
        std::map<int, int> counts;
        for (int i = 0; i < draws; ++i) {
            Covenant* covenant = pick();
            ++counts[covenant ? covenant->covenantIndex : -1];
        }
        return counts;
    }
    // Passes no reference covenant and turns all the filters and weights off, which leaves an even
    // draw among the eligible covenants.
    Covenant* pickPlain(bool includePlayers = false)
    {
        return game().getCovenantRelations().getRandomCovenant(includePlayers, nullptr, false, false, false,
                                                               false, Position(), false, false, false, false);
    }
    // An entity standing on a level, kept by the test.
    Entity* makePlanet(int level)
    {
        // The planet is not entered in the game's entity table. The fixture's vector owns it, and
        // since the vector holds pointers, the returned address stays valid when more planets are
        // added.
        auto planet = std::make_unique<Entity>();
        planet->setPosition(Position(level, Vector2(100.0f, 100.0f)));
        planets.push_back(std::move(planet));
        return planets.back().get();
    }
    void parse(const std::string& text)
    {
        // The sub-database is set up before the text is parsed; the test then looks up the parsed
        // entry by name in gDatabase.
        gDatabase->loadSubDatabase("covenants-test.gdb", DbTypeNone, 91, -1);
        gDatabase->parseText(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    }
    Game& game() { return world.game(); }

    ServerTestWorld world;
    std::vector<std::string> notices;
    std::vector<std::unique_ptr<Entity>> planets;
};

TEST_F(GameCovenantsTest, CountingAndRankingLeaveThePlayersOutUnlessAsked)
{
    // With no covenants, the count and the average are 0 and the lookups give null. The average in
    // particular must not divide by the zero count.
    EXPECT_EQ(game().getCovenantRelations().countSurvivingCovenants(true), 0);
    EXPECT_EQ(game().getCovenantRelations().getStrongestCovenant(true), nullptr);
    EXPECT_EQ(game().getCovenantRelations().getWeakestCovenant(true), nullptr);
    EXPECT_FLOAT_EQ(game().getCovenantRelations().getAverageCovenantPower(true), 0.0f);
    EXPECT_EQ(game().getCovenantRelations().getLastCovenant(true), nullptr);

    Covenant* first = addCovenant(10.0f);
    Covenant* second = addCovenant(10.0f);
    // Its power of 500 would make it the strongest and lift the averages, so a destroyed covenant
    // slipping into the ranking shows at once.
    Covenant* gone = addCovenant(500.0f);
    gone->destroyed = true;
    Covenant* players = addPlayersCovenant(100.0f);

    EXPECT_EQ(game().getCovenantRelations().countSurvivingCovenants(false), 2);
    EXPECT_EQ(game().getCovenantRelations().countSurvivingCovenants(true), 3);
    EXPECT_TRUE(game().getCovenantRelations().isPlayerCovenant(players));
    EXPECT_FALSE(game().getCovenantRelations().isPlayerCovenant(first));
    // Equal power: the lower index, both ways.
    EXPECT_EQ(game().getCovenantRelations().getStrongestCovenant(false), first);
    EXPECT_EQ(game().getCovenantRelations().getWeakestCovenant(false), first);
    EXPECT_EQ(game().getCovenantRelations().getStrongestCovenant(true), players);
    EXPECT_FLOAT_EQ(game().getCovenantRelations().getAverageCovenantPower(false), 10.0f);
    // (10 + 10 + 100) / 3 = 40. The destroyed covenant adds neither its power to the sum nor
    // itself to the count.
    EXPECT_FLOAT_EQ(game().getCovenantRelations().getAverageCovenantPower(true), 40.0f);

    // getLastCovenant answers only when exactly one covenant is left among those counted; with two
    // or more it gives null, not the first it finds.
    EXPECT_EQ(game().getCovenantRelations().getLastCovenant(false), nullptr)
        << "two computer-run covenants survive";
    second->destroyed = true;
    EXPECT_EQ(game().getCovenantRelations().getLastCovenant(false), first);
    EXPECT_EQ(game().getCovenantRelations().getLastCovenant(true), nullptr)
        << "with the players' covenant two survive";
}

TEST_F(GameCovenantsTest, CatchUpRatioIsTheStrongestsPowerOverOwnCappedByTheRules)
{
    Covenant* strongest = addCovenant(90.0f);
    Covenant* third = addCovenant(30.0f);
    Covenant* powerless = addCovenant(0.0f);
    // One row per index and cap. With the strongest at 90, a covenant of 30 gets 90 / 30 = 3,
    // which a cap of 2.5 cuts to 2.5. A power of 0 gives 1 instead of a division by zero, and so
    // do indices outside the list, -1 and 99.
    struct Case {
        int index;
        float cap;
        float expected;
    } cases[] = {
        {strongest->covenantIndex, 10.0f, 1.0f},
        {third->covenantIndex, 10.0f, 3.0f},
        {third->covenantIndex, 2.5f, 2.5f},
        {powerless->covenantIndex, 10.0f, 1.0f},
        {-1, 10.0f, 1.0f},
        {99, 10.0f, 1.0f},
    };
    for (const Case& c : cases) {
        gGameRules->maxCovenantPowerQuestRewardMult = c.cap;
        EXPECT_FLOAT_EQ(game().getCovenantCatchUpRatio(c.index), c.expected) << c.index << " cap " << c.cap;
    }
}

TEST_F(GameCovenantsTest, ReferenceFiltersDropWarRaidUnmetAndItself)
{
    RecordingCovenant* reference = addCovenant(1.0f);
    Covenant* atWar = addCovenant(1000.0f);
    Covenant* raided = addCovenant(1000.0f);
    // No treaty is set towards this one, and that is what makes it count as unmet.
    Covenant* unmet = addCovenant(1000.0f);
    // The one covenant that passes the filters has power 1 against 1000 for each of the others, so
    // a leaking filter would almost surely change the result within 200 weighted draws.
    Covenant* atPeace = addCovenant(1.0f);
    reference->setTreaty(atWar->covenantIndex, CovenantTreatyWar);
    reference->setTreaty(raided->covenantIndex, CovenantTreatyRaid);
    reference->setTreaty(atPeace->covenantIndex, CovenantTreatyPeace);

    std::map<int, int> picks = countPicks(200, [&] {
        return game().getCovenantRelations().getRandomCovenant(false, reference, true, true, true, false,
                                                               Position(), false, false, false, false);
    });
    // Checked before the map is indexed, since an indexed key that was absent would raise the
    // size.
    EXPECT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[atPeace->covenantIndex], 200)
        << "war, raid and unmet covenants are never chosen, whatever their power";

    // Without the filters the heavy ones win nearly always.
    picks = countPicks(200, [&] {
        return game().getCovenantRelations().getRandomCovenant(false, reference, true, false, false, false,
                                                               Position(), false, false, false, false);
    });
    // Uses count() so that the check itself does not create an entry for the reference.
    EXPECT_EQ(picks.count(reference->covenantIndex), 0u) << "the reference is never its own pick";
    // By power the peaceful covenant holds 1 part in 3001, so of 200 picks nearly all go to the
    // three heavy ones. The margin of 10 keeps chance from failing the test.
    EXPECT_GT(picks[atWar->covenantIndex] + picks[raided->covenantIndex] + picks[unmet->covenantIndex], 190);
}

TEST_F(GameCovenantsTest, WithoutWeightsEverySurvivingComputerRunCovenantIsEquallyLikely)
{
    // The powers differ widely on purpose: if power still counted, b would take 500 of 521 parts
    // of the draws instead of a third.
    Covenant* a = addCovenant(1.0f);
    Covenant* b = addCovenant(500.0f);
    Covenant* c = addCovenant(20.0f);
    addCovenant(1000.0f)->destroyed = true;
    Covenant* players = addPlayersCovenant(1000.0f);

    // Each of the three should come up about 1000 times. The standard deviation is about 26, so
    // the allowed 150 either way is more than five of them and a chance failure is very unlikely.
    const int draws = 3000;
    std::map<int, int> picks = countPicks(draws, [&] { return pickPlain(); });
    EXPECT_EQ(picks.size(), 3u) << "neither the destroyed nor the players' covenant";
    for (Covenant* covenant : {a, b, c}) {
        EXPECT_GT(picks[covenant->covenantIndex], draws / 3 - 150) << covenant->covenantIndex;
        EXPECT_LT(picks[covenant->covenantIndex], draws / 3 + 150) << covenant->covenantIndex;
    }
    picks = countPicks(draws, [&] { return pickPlain(true); });
    // With four equal candidates about 750 of the 3000 picks fall to the players' covenant, so
    // more than 0 is a loose bound.
    EXPECT_GT(picks[players->covenantIndex], 0) << "included when asked";
}

TEST_F(GameCovenantsTest, EachWeightFavoursWhatItNames)
{
    // Power 0 keeps the reference out of the power total, so the total is 10 + 90 = 100 and the
    // weights are easy to work out.
    RecordingCovenant* reference = addCovenant(0.0f);
    Covenant* weak = addCovenant(10.0f);
    Covenant* strong = addCovenant(90.0f);
    for (Covenant* other : {weak, strong})
        reference->setTreaty(other->covenantIndex, CovenantTreatyPeace);

    // Each row turns on one weight, except that weakness is combined with power to show which of
    // the two wins. A null favoured covenant means that each draw must yield nothing.
    struct Case {
        const char* name;
        bool power, sharedTarget, weakness, badRelation, unrest;
        Covenant* favoured; // chosen at least 70% of the time; null: never anything
    } cases[] = {
        {"power", true, false, false, false, false, strong},
        // Weakness overrides the power weight: total 100, weights 90 and 10.
        {"weakness", true, false, true, false, false, weak},
        {"bad relation", false, false, false, true, false, weak},
        {"shared war target", false, true, false, false, false, strong},
        {"persistent unrest without a galaxy record", true, false, false, false, true, nullptr},
    };
    reference->setRelation(weak->covenantIndex, 0.0f);    // weight 100
    reference->setRelation(strong->covenantIndex, 90.0f); // weight 10
    reference->sharedTarget = strong;
    // A factor of 20 against 1 gives the shared target about 95% of the draws, roughly 381 of 400.
    reference->sharedTargetMult = 20.0f;
    for (const Case& c : cases) {
        // Expected shares are 90% for power and for weakness and 100 / 110, about 91%, for bad
        // relation. The bound of 280 out of 400, or 70%, lies far below them, yet above the half
        // that an even draw would give.
        std::map<int, int> picks = countPicks(400, [&] {
            return game().getCovenantRelations().getRandomCovenant(false, reference, c.power, false, false,
                                                                   false, Position(), c.sharedTarget,
                                                                   c.weakness, c.badRelation, c.unrest);
        });
        if (!c.favoured)
            EXPECT_EQ(picks[-1], 400) << c.name;
        else
            EXPECT_GT(picks[c.favoured->covenantIndex], 280) << c.name;
    }

    // A multiplier of 0 takes the shared target out altogether.
    reference->sharedTargetMult = 0.0f;
    std::map<int, int> picks = countPicks(200, [&] {
        return game().getCovenantRelations().getRandomCovenant(false, reference, false, false, false, false,
                                                               Position(), true, false, false, false);
    });
    // With the strong covenant's weight at 0, the weak one holds all the weight that is left, so
    // the count is exact and no margin is needed.
    EXPECT_EQ(picks[weak->covenantIndex], 200);
}

TEST_F(GameCovenantsTest, ClosenessPrefersNearHomesAndNeverPicksACovenantWithoutOne)
{
    // Finds the first level at least one jump from level 0, where the near home stands. The loop
    // stops once a level is found, and the assertion below ends the test if the world has none.
    int farLevel = -1;
    for (int level = 1; level < gWorld->getNumLevels() && farLevel == -1; ++level)
        if (gWorld->getJumpDistance(0, level) >= 1)
            farLevel = level;
    ASSERT_NE(farLevel, -1) << "the test world has a level away from the town";

    Covenant* homeless = addCovenant(1.0f);
    Covenant* near = addCovenant(1.0f);
    Covenant* far = addCovenant(1.0f);
    // The homeless covenant keeps an empty homePlanet, which must rule it out of a draw by
    // closeness.
    near->homePlanet = makePlanet(0);
    far->homePlanet = makePlanet(farLevel);
    // Only the near covenant lists a planet. The closeness draw reads homePlanet, while the planet
    // pick takes from this list, so the two can disagree for the far one.
    near->planets.push_back(near->homePlanet);

    const Position town(0, Vector2(50.0f, 50.0f));
    std::map<int, int> picks = countPicks(600, [&] {
        return game().getCovenantRelations().getRandomCovenant(false, nullptr, false, false, false, true,
                                                               town, false, false, false, false);
    });
    EXPECT_EQ(picks.count(homeless->covenantIndex), 0u);
    // At one jump the weights are 2000 and 1000, so the near covenant gets about 400 of 600 picks.
    // More jumps make the far share smaller still.
    EXPECT_GT(picks[near->covenantIndex], picks[far->covenantIndex]) << "2000 against 1000 / jumps";
    EXPECT_GT(picks[far->covenantIndex], 0);

    // The planet pick takes a planet of the covenant drawn; the far one has
    // none listed, so it yields nothing.
    int planetsFound = 0;
    for (int i = 0; i < 200; ++i) {
        Entity* planet =
            game().getCovenantRelations().pickRandomCovenantPlanet(false, nullptr, false, true, town);
        if (planet) {
            EXPECT_EQ(planet, near->homePlanet.get());
            ++planetsFound;
        }
    }
    // The near covenant wins at least two draws in three, about 133 or more of 200. Staying below
    // 200 shows that the far covenant was drawn too and gave null, rather than the pick being
    // repeated for another covenant.
    EXPECT_GT(planetsFound, 100);
    EXPECT_LT(planetsFound, 200);

    homeless->destroyed = near->destroyed = far->destroyed = true;
    // The near covenant still has its planet listed, but with no survivor to draw there is no
    // planet to return.
    EXPECT_EQ(game().getCovenantRelations().pickRandomCovenantPlanet(false, nullptr, false, true, town),
              nullptr);
}

TEST_F(GameCovenantsTest, DefinitionsAreFoundByNameAndNewCovenantsTakeAnUnusedOne)
{
    // At least two definitions are needed, so that one can stay free while another is in use.
    ASSERT_GT(gGameRules->getNumCovenantDefinitions(), 1);
    Covenant* meravin = addCovenant(1.0f);
    meravin->setDefinition("RaceMeravin");
    ASSERT_NE(meravin->getDefinitionEntry(), nullptr);
    EXPECT_EQ(game().getCovenants().findCovenantByDefinitionName("RaceMeravin"), meravin);
    EXPECT_EQ(game().getCovenants().findCovenantByDefinitionName("GameSystem"), nullptr)
        << "not a covenant entry";
    EXPECT_EQ(game().getCovenants().findCovenantByDefinitionName("NoSuchRace"), nullptr);
    // The name lookup skips destroyed covenants, although the definition is still set on them.
    meravin->destroyed = true;
    EXPECT_EQ(game().getCovenants().findCovenantByDefinitionName("RaceMeravin"), nullptr);
    meravin->destroyed = false;

    // Every definition but the last is in use.
    const int count = gGameRules->getNumCovenantDefinitions();
    CovenantDefinition* left = gGameRules->getCovenantDefinition(count - 1);
    // Adds a covenant for each definition from 0 to count - 2. The earlier covenant still holds
    // RaceMeravin as well, so the test relies on that entry not being the last.
    for (int i = 0; i < count - 1; ++i)
        addCovenant(1.0f)->setDefinitionIndex(i);
    // The free definition is altered directly so that it qualifies whatever the loaded rules say;
    // the steps below then spoil one condition at a time.
    left->minDifficultyLevel = 0;
    left->rebels = false;
    EXPECT_EQ(game().getCovenantRelations().pickUnusedCovenantDefinition(false), left);

    left->rebels = true;
    EXPECT_EQ(game().getCovenantRelations().pickUnusedCovenantDefinition(false), nullptr);
    // Passing true lets rebel definitions in; with false the same free definition was refused.
    EXPECT_EQ(game().getCovenantRelations().pickUnusedCovenantDefinition(true), left);
    left->rebels = false;
    // One step above the world's difficulty is enough to exclude it. The rebel flag is cleared
    // first, so the difficulty alone explains the null.
    left->minDifficultyLevel = gWorld->getDifficulty() + 1;
    EXPECT_EQ(game().getCovenantRelations().pickUnusedCovenantDefinition(true), nullptr)
        << "too hard for this world";
}

TEST_F(GameCovenantsTest, ReusableSlotPrefersADestroyedCovenantThePlayersNeverMet)
{
    Covenant* players = addPlayersCovenant(1.0f);
    Covenant* metThenGone = addCovenant(1.0f);
    // No covenant is destroyed yet, so there is no slot to reuse and the answer is -1.
    EXPECT_EQ(game().getCovenantRelations().findReusableCovenantSlot(), -1);

    metThenGone->destroyed = true;
    // The treaty towards the players is what marks this covenant as met.
    metThenGone->setTreaty(players->covenantIndex, CovenantTreatyPeace);
    // A met covenant's slot is still reused when there is nothing better.
    EXPECT_EQ(game().getCovenantRelations().findReusableCovenantSlot(), metThenGone->covenantIndex);

    Covenant* unmetGone = addCovenant(1.0f);
    unmetGone->destroyed = true;
    // The unmet covenant wins although it has the higher index, so the search must not stop at the
    // first destroyed covenant.
    EXPECT_EQ(game().getCovenantRelations().findReusableCovenantSlot(), unmetGone->covenantIndex);
}

TEST_F(GameCovenantsTest, ThePlayersCovenantTakesBackTheRelationsTheSaveKept)
{
    // A reference to the game's own record, so the later checks on pending see what addCovenant
    // did to it.
    StoredCovenantRelations& stored = game().getCovenants().getStoredRelations();
    stored.pending = true;
    const int influence[4] = {1, 2, 3, 4};
    std::copy(influence, influence + 4, stored.influence);
    // Treaties and trade routes are listed by covenant index: entry 0 concerns covenant 0 and
    // entry 1 covenant 1.
    stored.treaties = {CovenantTreatyAlliance, CovenantTreatyWar};
    stored.tradeRoutes = {0, 3};
    stored.raidTargetIndex = 1;

    // Adding null must be ignored and use up no index; the next covenant still gets 0.
    game().getCovenants().addCovenant(nullptr);
    EXPECT_EQ(game().getCovenants().size(), 0);
    Covenant* computer = addCovenant(1.0f);
    EXPECT_EQ(computer->covenantIndex, 0);
    EXPECT_EQ(computer->getTotalInfluence(), 0) << "a computer-run covenant takes nothing";
    EXPECT_TRUE(stored.pending);

    Covenant* players = addCovenant(1.0f, true);
    EXPECT_EQ(players->covenantIndex, 1);
    // The four kept influences add up: 1 + 2 + 3 + 4 = 10.
    EXPECT_EQ(players->getTotalInfluence(), 10);
    EXPECT_EQ(players->getTreaty(computer), CovenantTreatyAlliance);
    // Entry 1 is the players' covenant itself. War is an unlikely treaty with oneself, so reading
    // it back shows that the list is copied by index as it stands.
    EXPECT_EQ(players->getTreaty(players), CovenantTreatyWar);
    EXPECT_EQ(players->getTradeRoute(1), 3);
    EXPECT_EQ(players->raidTargetIndex, 1);
    // Taking the record clears the flag, which is why the next player-controlled covenant starts
    // without influence.
    EXPECT_FALSE(stored.pending);

    Covenant* later = addCovenant(1.0f, true);
    EXPECT_EQ(later->getTotalInfluence(), 0) << "the record is taken once";
}

TEST_F(GameCovenantsTest, PointWinsNeedTheirSettingTheirPointsAndNoQuestAgainst)
{
    gGameRules->winConditionEconomicPoints = gGameRules->winConditionFearPoints = true;
    gGameRules->winConditionLegendPoints = true;
    gGameRules->fearPointsNeededForWin = 100.0f;
    gGameRules->legendPointsNeededForWin = 100.0f;
    gGameRules->economicPointsNeededForWin = 100.0f;
    // The points needed grow with this factor. If it were 0, the thresholds would be 0 too and the
    // check just below one would mean little, hence the assertion.
    const float factor = gWorld->getSectionMinLevelsMult();
    ASSERT_GT(factor, 0.0f) << "the test world has a size preset";
    const float fearNeeded = 100.0f * factor;
    const float economicNeeded = gGameRules->getEconomicPointsNeeded(factor, gWorld->getMinMonsterLevel());
    ASSERT_GT(economicNeeded, 0.0f);

    // Half a point short must not win, while the legend and economic points sit exactly on their
    // thresholds and must. Legend can use fearNeeded because both settings are 100.
    game().getVictory().fearPoints = fearNeeded - 0.5f;
    game().getVictory().legendPoints = fearNeeded;
    game().getVictory().economicPoints = economicNeeded;
    EXPECT_FALSE(game().getWinTests().isFearWin());
    EXPECT_TRUE(game().getWinTests().isLegendWin());
    EXPECT_TRUE(game().getWinTests().isEconomicWin());

    // An open quest against the legend win holds it back.
    parse("CovenantsTestQuest\n{\n    PreventsWinLegend 1\n}\n");
    auto* quest = new Quest;
    quest->definitionEntry = gDatabase->findEntry("CovenantsTestQuest");
    // The index is the quest's position in the list, so it has to be read before the quest is
    // pushed.
    quest->index = static_cast<int>(game().getQuestBoard().quests.size());
    game().getQuestBoard().quests.push_back(quest);
    EXPECT_FALSE(game().getWinTests().isLegendWin());
    // The quest names the legend win alone, so the economic win must not be affected.
    EXPECT_TRUE(game().getWinTests().isEconomicWin());

    // The points still suffice, so turning the setting off is what ends the win.
    gGameRules->winConditionEconomicPoints = false;
    EXPECT_FALSE(game().getWinTests().isEconomicWin());
}

TEST_F(GameCovenantsTest, TreatyWinsAndTheLossReadTheComputerRunSurvivors)
{
    gGameRules->winConditionAlliedWithWinningCovenant = true;
    gGameRules->loseConditionWinningCovenantNotAlly = true;
    gGameRules->winConditionAllCovenantsAllied = true;
    Covenant* players = addPlayersCovenant(1.0f);
    Covenant* a = addCovenant(1.0f);
    Covenant* b = addCovenant(1.0f);
    Covenant* c = addCovenant(1.0f);
    c->destroyed = true; // a destroyed covenant's treaties do not count

    // Each row gives b's survival, the three treaties between a, b and the players, and the
    // expected answer of each test. With b gone, an allied a counts as the winner's ally but does
    // not make the win of all covenants allied.
    struct Case {
        const char* name;
        bool bSurvives;
        int aPlayers, bPlayers, aB;
        bool alliedWithWinner, lost, allAllied;
    } cases[] = {
        {"all allied", true, CovenantTreatyAlliance, CovenantTreatyAlliance, CovenantTreatyAlliance, false, false,
         true},
        {"two computer covenants, one pair at peace", true, CovenantTreatyAlliance, CovenantTreatyAlliance,
         CovenantTreatyPeace, false, false, false},
        {"one survivor allied", false, CovenantTreatyAlliance, CovenantTreatyWar, CovenantTreatyWar, true, false,
         false},
        {"one survivor at peace", false, CovenantTreatyPeace, CovenantTreatyAlliance, CovenantTreatyAlliance, false,
         true, false},
    };
    for (const Case& k : cases) {
        // Set in each round, together with the three treaties, because the covenants are shared by
        // the rows and would carry over the state of the row before.
        b->destroyed = !k.bSurvives;
        setTreatyBothWays(a, players, k.aPlayers);
        setTreatyBothWays(b, players, k.bPlayers);
        setTreatyBothWays(a, b, k.aB);
        EXPECT_EQ(game().getWinTests().isAlliedWithWinnerWin(), k.alliedWithWinner) << k.name;
        EXPECT_EQ(game().getWinTests().isLostToUnalliedWinner(), k.lost) << k.name;
        EXPECT_EQ(game().getWinTests().isAllCovenantsAlliedWin(), k.allAllied) << k.name;
    }

    // Each test is off without its setting.
    gGameRules->winConditionAlliedWithWinningCovenant = false;
    gGameRules->loseConditionWinningCovenantNotAlly = false;
    b->destroyed = true;
    // This is the state that counted as a loss in the last row, so the switched-off setting is
    // what now prevents it.
    setTreatyBothWays(a, players, CovenantTreatyPeace);
    EXPECT_FALSE(game().getWinTests().isAlliedWithWinnerWin());
    EXPECT_FALSE(game().getWinTests().isLostToUnalliedWinner());
}

TEST_F(GameCovenantsTest, NoticesReachTheSurvivorsTheyConcernInOrder)
{
    RecordingCovenant* a = addCovenant(1.0f);
    RecordingCovenant* b = addCovenant(1.0f);
    addCovenant(1.0f);                          // 2: an onlooker
    addCovenant(1.0f)->destroyed = true;        // 3: hears nothing
    RecordingCovenant* players = addPlayersCovenant(1.0f); // 4: no onlooker's view
    // Left at its defaults, since the recording covenant does not write the offer down.
    TradeOffer offer;

    // Each row is one call and the full list it must cause, in order of covenant index. Treaty and
    // route changes reach both parties and the onlookers, a trade reaches the onlookers alone, and
    // an introduction reaches the others but not the newcomer.
    struct Case {
        const char* name;
        std::function<void()> notice;
        std::vector<std::string> heard;
    } cases[] = {
        {"treaty change",
         [&] { game().getCovenantRelations().notifyTreatyChange(a, b, CovenantTreatyWar, nullptr); },
         {"0 treaty 0 1 3", "1 treaty 0 1 3", "2 treaty 0 1 3", "4 treaty 0 1 3"}},
        {"trade route change",
         [&] { game().getCovenantRelations().notifyTradeRouteChange(a, b, 2); },
         {"0 route 0 1 2", "1 route 0 1 2", "2 route 0 1 2", "4 route 0 1 2"}},
        {"trade",
         [&] { game().getCovenantRelations().notifyTrade(offer, a, b, nullptr); },
         {"2 trade 0 1 0", "4 trade 0 1 0"}},
        {"introduction",
         [&] { game().getCovenantRelations().introduceCovenant(players); },
         {"0 meet 4 -1 0", "1 meet 4 -1 0", "2 meet 4 -1 0"}},
        {"end of hostilities",
         [&] { game().getCovenantRelations().endHostilities(a, b); },
         {"0 peace 1 -1 0", "1 peace 0 -1 0"}},
        {"alliance change",
         [&] {
             // The two parties hear different values, 8 for a and 7 for b, so the order of the two
             // treaty arguments matters. The onlooker then updates its view of the pair once in
             // each direction.
             game().getCovenantRelations().changeAlliance(a, b, CovenantTreatyAlliance,
                                                          CovenantTreatyMutualProtectionPact);
         },
         {"0 pact 1 -1 8", "1 pact 0 -1 7", "2 view 0 1 0", "2 view 1 0 0"}},
    };
    for (const Case& c : cases) {
        // The log is shared by the rows, so it is emptied to keep one row's notices out of the
        // next comparison.
        notices.clear();
        c.notice();
        // Comparing vectors checks the order as well as the content, so an extra, missing or
        // swapped notice fails the row.
        EXPECT_EQ(notices, c.heard) << c.name;
    }
}

TEST_F(GameCovenantsTest, ADestroyedCovenantsTreatiesAndRoutesResetBothWays)
{
    Covenant* gone = addCovenant(1.0f);
    Covenant* other = addCovenant(1.0f);
    Covenant* third = addCovenant(1.0f);
    setTreatyBothWays(gone, other, CovenantTreatyWar);
    setTreatyBothWays(gone, third, CovenantTreatyAlliance);
    // A treaty and a trade route between the two remaining covenants serve as controls; the reset
    // must not touch them.
    setTreatyBothWays(other, third, CovenantTreatyWar);
    gone->setTradeRoute(other->covenantIndex, 4);
    other->setTradeRoute(gone->covenantIndex, 4);
    other->setTradeRoute(third->covenantIndex, 2);

    game().getCovenantRelations().resetTreatiesOf(gone->covenantIndex);
    game().getCovenantRelations().resetTradeRoutesOf(gone->covenantIndex);
    // An index that belongs to no covenant must change nothing.
    game().getCovenantRelations().resetTreatiesOf(99);
    for (Covenant* c : {other, third}) {
        // A reset treaty ends at peace, whether it was a war or an alliance before, and a reset
        // route ends at 0.
        EXPECT_EQ(gone->getTreaty(c), CovenantTreatyPeace);
        EXPECT_EQ(c->getTreaty(gone), CovenantTreatyPeace);
        EXPECT_EQ(gone->getTradeRoute(c->covenantIndex), 0);
        EXPECT_EQ(c->getTradeRoute(gone->covenantIndex), 0);
    }
    EXPECT_EQ(other->getTreaty(third), CovenantTreatyWar) << "other pairs keep theirs";
    EXPECT_EQ(other->getTradeRoute(third->covenantIndex), 2);
}

TEST_F(GameCovenantsTest, ProjectilesBetweenTwoCovenantsAreRemovedEitherWay)
{
    game().getWorldState().advanceWithoutPlayers = true; // no player: the world moves on alone
    Covenant* a = addCovenant(1.0f);
    Covenant* b = addCovenant(1.0f);
    Covenant* c = addCovenant(1.0f);
    // The covenant is set before the entity enters the table. addEntity gives -1 on failure, which
    // would leave the later checks without meaning.
    auto member = [&](Covenant* covenant) {
        auto* entity = new Entity;
        entity->setCovenantIndex(covenant->covenantIndex);
        EXPECT_NE(game().getEntityTable().addEntity(entity), -1);
        return entity;
    };
    Entity* ofA = member(a);
    Entity* ofB = member(b);
    Entity* ofC = member(c);
    // Returns a SafePtr because the projectile may be deleted during a tick: the pointer then
    // reads as null, where a raw one would dangle.
    auto shot = [&](Entity* from, Entity* at) {
        auto* projectile = new Projectile;
        projectile->setAttacker(from);
        projectile->setTarget(at);
        EXPECT_NE(game().getEntityTable().addEntity(projectile), -1);
        return SafePtr<Entity>(projectile);
    };
    SafePtr<Entity> aToB = shot(ofA, ofB);
    SafePtr<Entity> bToA = shot(ofB, ofA);
    // The control: it shares its attacker's covenant with a shot that must go, but its target
    // belongs to a third covenant.
    SafePtr<Entity> aToC = shot(ofA, ofC);

    game().getCovenantRelations().removeProjectilesBetween(a, nullptr);
    // Removal takes effect during a tick, so one has to pass before the survival of the shot
    // proves anything.
    world.tick();
    EXPECT_NE(aToB.get(), nullptr) << "nothing without both covenants";

    // A homing shot without a target ends at its own next step; until then
    // the removal leaves it alone.
    SafePtr<Entity> aAtNothing = shot(ofA, nullptr);
    game().getCovenantRelations().removeProjectilesBetween(a, b);
    // Right after the call the projectile still exists; it is gone after the next tick. Code that
    // runs in between can still meet it.
    EXPECT_NE(aToB.get(), nullptr) << "removal goes through the delete event";
    EXPECT_FALSE(aAtNothing->isBeingRemoved());
    world.tick();
    EXPECT_EQ(aToB.get(), nullptr);
    EXPECT_EQ(bToA.get(), nullptr);
    // It has lived through the same ticks as the removed shots, so their end comes from the
    // removal and not from the passing of time.
    EXPECT_NE(aToC.get(), nullptr);
}

} // namespace
