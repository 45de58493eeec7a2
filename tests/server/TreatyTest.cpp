// Treaties, war and peace: the one path of a treaty change, what it tells
// the players, the wars joined to honour pacts, the ceasefire a player buys,
// raids, the deal between two covenants and the win-bonus chests.
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assets/Database.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"

#include "DiplomacyTestWorld.h"

namespace {

// A chest as the object spawn makes it here: it remembers its owner.
class TestChest : public Entity {
  public:
    // The bonus reward hands over the receiving player through this call, and the test reads it
    // back from owner.
    void setSpecificPlayer(Entity* player) override { owner = player; }
    Entity* getSpecificPlayer() const override { return owner; }
    Entity* owner = nullptr;
};

// A creature set on one enemy.
class Foe : public Actor {
  public:
    // Lets the test name this creature's enemy directly, without any fighting or searching for a
    // target.
    Entity* getEnemy() const override { return target; }
    Entity* target = nullptr;
};

// The tests put covenants into a known state with setBothWays or raidTargetIndex, make one call on
// the covenant relations and compare what comes of it. Results show in four places: the treaty
// each side holds, the messages and sounds the player's connection received, the notes each
// NoticeCovenant keeps of what it was told, and the quest's diplomacyNotes. Besides the players'
// own covenant there are three more, a, b and c, which have no treaty with one another at first.
class TreatyTest : public DiplomacyTest {
  protected:
    void SetUp() override
    {
        DiplomacyTest::SetUp();
        a = addCovenant();
        b = addCovenant();
        c = addCovenant();
        // Whatever was sent while the world was set up is dropped, so message counts in the tests
        // start from zero.
        world.connection.clear();
    }

    // A new world with the same covenants and player.
    void restart()
    {
        // The members are filled anew by SetUp, but treaties, stats, quests and definitions set
        // before are gone, and so is anything a test's own pointers referred to. Tests must
        // therefore set their case up after this call.
        world.reset();
        SetUp();
    }
    // One direction only, the view that from has of to; the tests ask both ways round because each
    // side stores its own.
    int treaty(Covenant* from, Covenant* to) { return from->getTreaty(to); }
    int countChests()
    {
        int count = 0;
        // Looks through every slot, empty ones included, for which the cast gives null.
        for (int slot = 0; slot < MaxGameEntities; ++slot)
            if (dynamic_cast<TestChest*>(game().getEntityTable().getEntity(slot)))
                ++count;
        return count;
    }

    NoticeCovenant* a = nullptr;
    NoticeCovenant* b = nullptr;
    NoticeCovenant* c = nullptr;
};

TEST_F(TreatyTest, SetTreatyFollowsTheOldStateOfBothSides)
{
    using Setup = std::function<void(NoticeCovenant * a, NoticeCovenant * b)>;
    struct Case {
        const char* name;
        // Runs on fresh covenants and makes the old state that the change starts from.
        Setup setup;
        int requested;
        int expected;
        const char* key; // null: nothing is said
        // Kept apart from key, as the quests also hear of changes that are not announced.
        bool questHears;
    };
    // The old state decides both result and wording. A raid target on either side turns a
    // requested war into a raid. A treaty both sides hold already ends the call with nobody told.
    // Peace has three outcomes: silence between strangers, a declaration after a war, a cancelled
    // treaty after an alliance. War likewise ends a ceasefire or is declared outright.
    const Case cases[] = {
        {"a war on a covenant raiding the declarer is the raid, unannounced",
         [](NoticeCovenant* a, NoticeCovenant* b) { b->raidTargetIndex = a->covenantIndex; },
         CovenantTreatyWar, CovenantTreatyRaid, nullptr, true},
        {"a war on the covenant the declarer raids is the raid too",
         [](NoticeCovenant* a, NoticeCovenant* b) { a->raidTargetIndex = b->covenantIndex; },
         CovenantTreatyWar, CovenantTreatyRaid, nullptr, true},
        {"the treaty both sides already hold changes nothing",
         [](NoticeCovenant* a, NoticeCovenant* b) { setBothWays(a, b, CovenantTreatyNonAggressionPact); },
         CovenantTreatyNonAggressionPact, CovenantTreatyNonAggressionPact, nullptr, false},
        {"a treaty only one side holds is set on both and announced",
         [](NoticeCovenant* a, NoticeCovenant* b) {
             // The sides disagree here: a already holds the pact and b is at peace. Looking at a
             // alone would take the change for one that is already done and leave b behind.
             a->setTreaty(b->covenantIndex, CovenantTreatyNonAggressionPact);
             b->setTreaty(a->covenantIndex, CovenantTreatyPeace);
         },
         CovenantTreatyNonAggressionPact, CovenantTreatyNonAggressionPact, "XAndYHaveSignedZTreaty", true},
        {"peace between covenants that never met is silent", [](NoticeCovenant*, NoticeCovenant*) {},
         CovenantTreatyPeace, CovenantTreatyPeace, nullptr, true},
        {"peace after a war is declared",
         [](NoticeCovenant* a, NoticeCovenant* b) { setBothWays(a, b, CovenantTreatyWar); },
         CovenantTreatyPeace, CovenantTreatyPeace, "XAndYDeclarePeace", true},
        {"peace out of an alliance cancels the treaty",
         [](NoticeCovenant* a, NoticeCovenant* b) { setBothWays(a, b, CovenantTreatyAlliance); },
         CovenantTreatyPeace, CovenantTreatyPeace, "XCancelledTreatyWithY", true},
        {"a war during a ceasefire ends the ceasefire",
         [](NoticeCovenant* a, NoticeCovenant* b) { setBothWays(a, b, CovenantTreatyCeasefire); },
         CovenantTreatyWar, CovenantTreatyWar, "XAndYHaveEndedCeasefire", true},
        {"a plain war is declared",
         [](NoticeCovenant* a, NoticeCovenant* b) { setBothWays(a, b, CovenantTreatyPeace); },
         CovenantTreatyWar, CovenantTreatyWar, "XDeclaresWarOnY", true},
        {"a ceasefire is signed",
         [](NoticeCovenant* a, NoticeCovenant* b) { setBothWays(a, b, CovenantTreatyWar); },
         CovenantTreatyCeasefire, CovenantTreatyCeasefire, "XAndYHaveSignedCeasefire", true},
        {"an alliance is forged",
         [](NoticeCovenant* a, NoticeCovenant* b) { setBothWays(a, b, CovenantTreatyPeace); },
         CovenantTreatyAlliance, CovenantTreatyAlliance, "XAndYHaveForgedAnAlliance", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The old state matters in each case, so treaties left by the one before would change the
        // outcome.
        restart();
        test.setup(a, b);
        // The fourth argument is the silent flag and the last the player behind the change, here
        // none.
        game().getCovenantRelations().setTreaty(a->covenantIndex, b->covenantIndex, test.requested, false,
                                                nullptr);
        EXPECT_EQ(treaty(a, b), test.expected);
        EXPECT_EQ(treaty(b, a), test.expected);
        if (test.key) {
            EXPECT_EQ(countHeard(test.key), 1);
            // Counting all messages as well catches a second announcement under some other key.
            EXPECT_EQ(messages().size(), 1u) << "only the one announcement";
        } else {
            EXPECT_TRUE(messages().empty());
        }
        // The raid and the first peace are silent to the players, yet the quests hear of both;
        // only the treaty that was already in force reaches nobody.
        EXPECT_EQ(quest->diplomacyNotes.empty(), !test.questHears);
    }
}

TEST_F(TreatyTest, AWarDeclarationNamesBothCovenants)
{
    // One covenant of a shipped race: its race's name in the race's colour.
    const CovenantDefinition* race = gGameRules->getCovenantDefinition(0);
    ASSERT_NE(race, nullptr);
    ASSERT_FALSE(race->name.empty());
    // Only a gets a race; b keeps none, so the one line has to show a race's name for the first
    // and a covenant's own name for the second.
    CovenantPlanets::setCovenantDefinition(*a, race);
    game().getCovenantRelations().setTreaty(a->covenantIndex, b->covenantIndex, CovenantTreatyWar, false,
                                            nullptr);
    const String line = lineOf("XDeclaresWarOnY");
    EXPECT_NE(line.find(gGameRules->getCovenantDefinitionNameText(race)), String::npos) << line;
    EXPECT_NE(line.find(b->name), String::npos) << line;
}

TEST_F(TreatyTest, LeavingAPactTellsEveryCovenantWhoBrokeIt)
{
    setBothWays(a, b, CovenantTreatyAlliance);
    game().getCovenantRelations().setTreaty(a->covenantIndex, b->covenantIndex, CovenantTreatyPeace, false,
                                            player);
    // The note holds the covenant that left, the one it left, the treaty that was broken and the
    // entity number of the player behind it. The treaty is the old one, as peace is already in
    // force when the covenants are told.
    const std::string note = formatString("pactBroken %d %d %d %d", a->covenantIndex, b->covenantIndex,
                                          CovenantTreatyAlliance, player->getEntityNumber());
    // The players' covenant and c take no part in the alliance but are told as well.
    for (NoticeCovenant* covenant : {players, a, b, c})
        EXPECT_TRUE(covenant->has(note)) << "covenant " << covenant->covenantIndex;
    // Peace out of a war breaks nothing.
    restart();
    setBothWays(a, b, CovenantTreatyWar);
    game().getCovenantRelations().setTreaty(a->covenantIndex, b->covenantIndex, CovenantTreatyPeace, false,
                                            player);
    EXPECT_FALSE(c->has(formatString("pactBroken %d %d %d %d", a->covenantIndex, b->covenantIndex,
                                     CovenantTreatyWar, player->getEntityNumber())));
    // Stricter than the check above: c hears nothing at all of a peace between two others.
    EXPECT_TRUE(c->diplomacyNotes.empty());
}

TEST_F(TreatyTest, SilentChangesStillRunEverythingButTheAnnouncement)
{
    // Each side is told whom it made peace with and what it was before, so a's note names b, b's
    // names a, and both carry the war.
    setBothWays(a, b, CovenantTreatyWar);
    game().getCovenantRelations().setTreaty(a->covenantIndex, b->covenantIndex, CovenantTreatyPeace, true,
                                            nullptr);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(a->has(formatString("peaceMade %d %d", b->covenantIndex, CovenantTreatyWar)));
    EXPECT_TRUE(b->has(formatString("peaceMade %d %d", a->covenantIndex, CovenantTreatyWar)));
    EXPECT_EQ(quest->diplomacyNotes.size(), 1u);
}

TEST_F(TreatyTest, MissingEqualOrDestroyedCovenantsChangeNothing)
{
    // A covenant cannot make a treaty with itself, and 99 and -1 name no covenant. In each case
    // the call must return before it changes or tells anything.
    game().getCovenantRelations().setTreaty(a->covenantIndex, a->covenantIndex, CovenantTreatyWar, false,
                                            nullptr);
    game().getCovenantRelations().setTreaty(a->covenantIndex, 99, CovenantTreatyWar, false, nullptr);
    game().getCovenantRelations().setTreaty(-1, a->covenantIndex, CovenantTreatyWar, false, nullptr);
    // A destroyed covenant keeps its index, so it is still found and has to be turned away by this
    // flag. The treaty stays at Unknown, where new covenants start.
    b->destroyed = true;
    game().getCovenantRelations().setTreaty(a->covenantIndex, b->covenantIndex, CovenantTreatyWar, false,
                                            nullptr);
    EXPECT_EQ(treaty(a, b), CovenantTreatyUnknown);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(quest->diplomacyNotes.empty());
}

TEST_F(TreatyTest, AWarDuringACeasefireCallsInNoAllies)
{
    setBothWays(a, b, CovenantTreatyCeasefire);
    // c is bound to b, the side that is attacked, so it would come in if this counted as a new
    // war.
    setBothWays(b, c, CovenantTreatyAlliance);
    game().getCovenantRelations().setTreaty(a->covenantIndex, b->covenantIndex, CovenantTreatyWar, false,
                                            nullptr);
    // c and a never had a treaty, so the test asks only that no war came of it.
    EXPECT_NE(treaty(c, a), CovenantTreatyWar);
    EXPECT_FALSE(heard("DeclareWarHonorTreaty"));
    // The same war without the ceasefire brings the ally in, silently but
    // for the honour announcement.
    restart();
    setBothWays(a, b, CovenantTreatyPeace);
    setBothWays(b, c, CovenantTreatyAlliance);
    game().getCovenantRelations().setTreaty(a->covenantIndex, b->covenantIndex, CovenantTreatyWar, false,
                                            nullptr);
    EXPECT_EQ(treaty(c, a), CovenantTreatyWar);
    // The joined war is set on both sides, just like a declared one.
    EXPECT_EQ(treaty(a, c), CovenantTreatyWar);
    EXPECT_EQ(countHeard("DeclareWarHonorTreaty"), 1);
    EXPECT_EQ(countHeard("XDeclaresWarOnY"), 1) << "the joined war is not announced as a declaration";
}

TEST_F(TreatyTest, PactsDecideWhoJoinsAWar)
{
    struct Case {
        const char* name;
        int defenderWithC;  // b toward c
        int aggressorWithC; // a toward c
        int cJoins;         // -1 nobody, else the covenant c ends up at war with (0 a, 1 b)
    };
    // a declares war on b each time, and c acts on its pacts with the two. An alliance or a
    // protection pact with b sends it against a, so cJoins is 0; an alliance with a sends it
    // against b, so cJoins is 1. Equal pacts with both cancel out, and a non-aggression pact binds
    // c to nothing.
    const Case cases[] = {
        {"the defender's ally joins", CovenantTreatyAlliance, CovenantTreatyPeace, 0},
        {"the defender's protection pact joins", CovenantTreatyMutualProtectionPact, CovenantTreatyPeace, 0},
        {"a protection pact with both stays out", CovenantTreatyMutualProtectionPact,
         CovenantTreatyMutualProtectionPact, -1},
        {"allied with both stays out", CovenantTreatyAlliance, CovenantTreatyAlliance, -1},
        {"a non-aggression pact does not join", CovenantTreatyNonAggressionPact, CovenantTreatyPeace, -1},
        {"the aggressor's ally joins the aggressor", CovenantTreatyPeace, CovenantTreatyAlliance, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        restart();
        setBothWays(a, b, CovenantTreatyPeace);
        setBothWays(b, c, test.defenderWithC);
        setBothWays(a, c, test.aggressorWithC);
        game().getCovenantRelations().setTreaty(a->covenantIndex, b->covenantIndex, CovenantTreatyWar, false,
                                                nullptr);
        // Both directions are tested in each case: with cJoins at -1 both sides of the two
        // comparisons must be false, so c is at war with neither.
        EXPECT_EQ(treaty(c, a) == CovenantTreatyWar, test.cJoins == 0);
        EXPECT_EQ(treaty(c, b) == CovenantTreatyWar, test.cJoins == 1);
        EXPECT_EQ(heard("DeclareWarHonorTreaty"), test.cJoins != -1);
    }
}

TEST_F(TreatyTest, AnAllianceDrawsEachNewAllyIntoTheOthersWars)
{
    for (bool alreadyAllied : {false, true}) {
        SCOPED_TRACE(alreadyAllied ? "b allied with c" : "b at peace with c");
        restart();
        // a brings this war into the alliance. b is drawn into it unless it is itself allied with
        // c, which would make it fight its own ally.
        setBothWays(a, c, CovenantTreatyWar);
        setBothWays(b, c, alreadyAllied ? CovenantTreatyAlliance : CovenantTreatyPeace);
        game().getCovenantRelations().setTreaty(a->covenantIndex, b->covenantIndex, CovenantTreatyAlliance,
                                                false, nullptr);
        EXPECT_EQ(treaty(b, c) == CovenantTreatyWar, !alreadyAllied);
        // This differs from a war joined to honour a pact, where the key XDeclaresWarOnY is not
        // used for the joining covenant.
        EXPECT_EQ(heard("XDeclaresWarOnY"), !alreadyAllied) << "the new ally's war is announced";
        EXPECT_TRUE(heard("XAndYHaveForgedAnAlliance"));
    }
}

TEST_F(TreatyTest, AProtectionPactTurnsOnTheRaidersOfEitherSide)
{
    setBothWays(a, b, CovenantTreatyPeace);
    // Only the raid target is set, with no raid treaty between c and b, so it is this index that
    // marks c as a raider of b.
    c->raidTargetIndex = b->covenantIndex;
    game().getCovenantRelations().setTreaty(a->covenantIndex, b->covenantIndex,
                                            CovenantTreatyMutualProtectionPact, false, nullptr);
    // c raids b, so b's new protector goes to war with c.
    EXPECT_EQ(treaty(c, a), CovenantTreatyWar);
    // The pact was signed by a and b, yet it is a third covenant whose treaty changes, and again
    // on both sides.
    EXPECT_EQ(treaty(a, c), CovenantTreatyWar);
    EXPECT_TRUE(soundPlayed("Sounds/mutualProtectionPactSigned.ogg"));
}

// Eight covenants in one alliance but for the first: one declaration pulls
// in every ally through the nested calls, each pair once, and the quests
// hear of the outer change last.
TEST_F(TreatyTest, AChainOfPactsEndsWithEachPairSetOnce)
{
    std::vector<NoticeCovenant*> chain = {a, b, c};
    // a is the odd one out at index 0; the other seven are allied with one another below, which
    // makes 21 pairs.
    while (chain.size() < 8)
        chain.push_back(addCovenant());
    for (size_t i = 1; i < chain.size(); ++i)
        for (size_t j = i + 1; j < chain.size(); ++j)
            setBothWays(chain[i], chain[j], CovenantTreatyAlliance);
    // Peace with each of them first, so a war found afterwards was made by the one call below.
    for (size_t i = 1; i < chain.size(); ++i)
        setBothWays(chain[0], chain[i], CovenantTreatyPeace);

    game().getCovenantRelations().setTreaty(chain[0]->covenantIndex, chain[1]->covenantIndex,
                                            CovenantTreatyWar, false, nullptr);

    std::multiset<std::string> pairs;
    for (const String& note : quest->diplomacyNotes)
        pairs.insert(note);
    // Seven notes: one for the war that was declared and six for the allies that joined. An ally
    // that is pulled in calls on its own allies in turn, so without a stop for pairs already at
    // war there would be more.
    EXPECT_EQ(quest->diplomacyNotes.size(), chain.size() - 1);
    for (size_t i = 1; i < chain.size(); ++i) {
        EXPECT_EQ(treaty(chain[0], chain[i]), CovenantTreatyWar) << i;
        EXPECT_EQ(treaty(chain[i], chain[0]), CovenantTreatyWar) << i;
        // Counts how often this covenant was told of a change with the aggressor. The final treaty
        // alone would look right even if a pair had been set twice.
        const int changes =
            static_cast<int>(std::count(chain[i]->diplomacyNotes.begin(), chain[i]->diplomacyNotes.end(),
                                        formatString("treatyChanged %d", chain[0]->covenantIndex)));
        EXPECT_EQ(changes, 1) << i;
    }
    // The allies are called in before the outer change is passed on to the quests, so the notes of
    // the joined wars come first and the declared one last.
    EXPECT_EQ(quest->diplomacyNotes.back(), formatString("treaty %d %d %d", chain[0]->covenantIndex,
                                                         chain[1]->covenantIndex, CovenantTreatyWar));
    EXPECT_EQ(countHeard("XDeclaresWarOnY"), 1);
    // Every ally but chain[1], which was attacked itself, joins with one honour message.
    EXPECT_EQ(countHeard("DeclareWarHonorTreaty"), 6);
}

TEST_F(TreatyTest, ACeasefireCostsTheBaseTimesTheHate)
{
    struct Case {
        const char* name;
        int level;
        float relation;
        float hateMult;
        int cost;
    };
    // The base is 10.2 with 10 for each level above the first, and the result is rounded up. Level
    // 3 gives 10.2 + 2 * 10 = 30.2, so 31. Hate grows from none at relation 50 to full at 0: at 0
    // the price doubles to 20.4, so 21, and at 25 it is 1.5 times, 15.3, so 16. With a factor of
    // -1 full hate halves it to 5.1, so 6. A relation above 50 brings no discount.
    const Case cases[] = {
        {"liked: the base, rounded up", 1, 50.0f, 1.0f, 11},
        {"well liked: still the base", 1, 90.0f, 1.0f, 11},
        {"hated with a factor of 1: double", 1, 0.0f, 1.0f, 21},
        {"half hated", 1, 25.0f, 1.0f, 16},
        {"a negative factor divides", 1, 0.0f, -1.0f, 6},
        {"higher levels add their share", 3, 50.0f, 1.0f, 31},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        restart();
        gGameRules->ceasefireCostBase = 10.2f;
        gGameRules->ceasefireCostPerLevel = 10.0f;
        gGameRules->ceasefireHateMult = test.hateMult;
        a->level = test.level;
        // The relation that counts is the one a has toward the players, as it is a that is being
        // paid.
        a->setRelation(players->covenantIndex, test.relation);
        setBothWays(a, players, CovenantTreatyWar);
        // Trying with one coin too few and then with the exact sum pins the price from both sides:
        // a lower one would let the first purchase through, a higher one would refuse the second.
        player->setStat(StatMoney, test.cost - 1);
        game().getCovenantRelations().buyCeasefire(player, a);
        EXPECT_EQ(player->getStat(StatMoney), test.cost - 1) << "refused, nothing taken";
        EXPECT_TRUE(heard("NotEnoughMoney"));
        EXPECT_EQ(treaty(a, players), CovenantTreatyWar);
        player->setStat(StatMoney, test.cost);
        game().getCovenantRelations().buyCeasefire(player, a);
        // The second purchase takes all the money, so nothing was charged for the refused one
        // either.
        EXPECT_EQ(player->getStat(StatMoney), 0);
        EXPECT_EQ(treaty(a, players), CovenantTreatyCeasefire);
        EXPECT_EQ(treaty(players, a), CovenantTreatyCeasefire);
        EXPECT_TRUE(heard("XAndYHaveSignedCeasefire"));
    }
}

TEST_F(TreatyTest, NoCeasefireOutsideAWarOrWithEnemiesNear)
{
    gGameRules->ceasefireCostBase = 10.0f;
    // Ample for a base of 10, so none of the refusals in this test can be for want of money.
    player->setStat(StatMoney, 100);
    setBothWays(a, players, CovenantTreatyPeace);
    // Without a war, without a covenant or without a player the call ends in silence; no message
    // explains it.
    game().getCovenantRelations().buyCeasefire(player, a);
    game().getCovenantRelations().buyCeasefire(player, nullptr);
    game().getCovenantRelations().buyCeasefire(nullptr, a);
    EXPECT_EQ(player->getStat(StatMoney), 100);
    EXPECT_TRUE(messages().empty());

    setBothWays(a, players, CovenantTreatyWar);
    auto* foe = new Foe;
    // The foe must have the player as its enemy, be alive and have its place in the entity table
    // before it is counted among those engaged with the player.
    foe->target = player;
    foe->setMaxHealth(10);
    foe->setHealth(10);
    foe->setPosition(Position(1, Vector2(150.0f, 100.0f)));
    ASSERT_NE(game().getEntityTable().addEntity(foe), -1);
    player->addEngagedBy(foe);
    game().getCovenantRelations().buyCeasefire(player, a);
    // During a war a refusal is explained to the player. As with the silent ones, the money and
    // the treaty stay as they were.
    EXPECT_TRUE(heard("CeasefireNotSafe"));
    EXPECT_EQ(player->getStat(StatMoney), 100);
    EXPECT_EQ(treaty(a, players), CovenantTreatyWar);
}

TEST_F(TreatyTest, ARaidIsAnnouncedByItsStartNotByTheTreaty)
{
    setBothWays(a, b, CovenantTreatyPeace);
    // startRaid sets the raid treaty on both sides itself. The treaty path says nothing about a
    // raid, so the single message counted below is the one from the start of the raid.
    game().getCovenantRelations().startRaid(a->covenantIndex, b->covenantIndex);
    EXPECT_EQ(treaty(a, b), CovenantTreatyRaid);
    EXPECT_EQ(treaty(b, a), CovenantTreatyRaid);
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_TRUE(heard("XIsRaidingY"));
    // The covenant that is raided is told by whom.
    EXPECT_TRUE(b->has(formatString("raidStarted %d", a->covenantIndex)));
    EXPECT_TRUE(soundPlayed("Sounds/startedRaid.ogg"));
    // A raid on oneself and one on an index without a covenant are ignored, so the message count
    // stays at one.
    game().getCovenantRelations().startRaid(a->covenantIndex, a->covenantIndex);
    game().getCovenantRelations().startRaid(a->covenantIndex, 77);
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(TreatyTest, TheWarBonusIsGivenOnce)
{
    // The entry for the reward is added only if the loaded database has none; without it there
    // would be nothing to make the chest from.
    if (!gDatabase->findEntry("ChestRewardMedium")) {
        const std::string text = "ChestRewardMedium\n{\n    Type Chest\n}\n";
        gDatabase->loadSubDatabase("treaty-test.gdb", DbTypeNone, 97, -1);
        gDatabase->parseText(reinterpret_cast<const unsigned char*>(text.data()),
                             static_cast<int>(text.size()));
    }
    // Whatever entry is spawned becomes a TestChest, which is how countChests recognizes it and
    // how its owner can be read back.
    game().getHooks().objectKindOf = [](DatabaseEntry*) -> Entity* { return new TestChest; };
    a->setDefinition("RaceMeravin");
    b->setDefinition("RaceHraskeld");
    // The objective is compared by definition entry, so both names have to lead to one; two nulls
    // could otherwise pass for a match.
    ASSERT_NE(a->getDefinitionEntry(), nullptr);
    ASSERT_NE(b->getDefinitionEntry(), nullptr);
    // The objective names the pair in the other order.
    game().getVictory().winBonusStartWar = b->getDefinitionEntry();
    game().getVictory().winBonusCovenant6 = a->getDefinitionEntry();
    setBothWays(a, b, CovenantTreatyPeace);

    game().getCovenantRelations().setTreaty(a->covenantIndex, b->covenantIndex, CovenantTreatyWar, false,
                                            nullptr);
    // The flag marks the bonus as given and is what keeps later wars from paying again.
    EXPECT_TRUE(game().getVictory().winBonusFlagB);
    EXPECT_EQ(countChests(), 1);
    EXPECT_EQ(countHeard("BonusChestForStartingWar"), 1);
    for (int slot = 0; slot < MaxGameEntities; ++slot) {
        auto* chest = dynamic_cast<TestChest*>(game().getEntityTable().getEntity(slot));
        if (chest) {
            // The chest is meant for the one player, although the war is between two other
            // covenants.
            EXPECT_EQ(chest->owner, player);
        }
    }

    game().getCovenantRelations().setTreaty(a->covenantIndex, b->covenantIndex, CovenantTreatyPeace, false,
                                            nullptr);
    // Now b declares the war, which is the order the objective itself names. If either order could
    // pay separately, this would bring a second chest.
    game().getCovenantRelations().setTreaty(b->covenantIndex, a->covenantIndex, CovenantTreatyWar, false,
                                            nullptr);
    EXPECT_EQ(countChests(), 1);
    EXPECT_EQ(countHeard("BonusChestForStartingWar"), 1);
}

TEST_F(TreatyTest, AnUnmatchedPairLeavesTheBonusOpen)
{
    a->setDefinition("RaceMeravin");
    game().getVictory().winBonusStartWar = a->getDefinitionEntry();
    // a fits one half of the objective, but b was not given the other race here. One matching half
    // must not use up the bonus.
    game().getVictory().winBonusCovenant6 = gDatabase->findEntry("RaceOphiran");
    game().getCovenantRelations().setTreaty(a->covenantIndex, b->covenantIndex, CovenantTreatyWar, false,
                                            nullptr);
    EXPECT_FALSE(game().getVictory().winBonusFlagB);
}

TEST_F(TreatyTest, MutualAmountsAreNettedBeforeTheyMove)
{
    a->setStat(CovenantStatMoney, 100);
    b->setStat(CovenantStatMoney, 30);
    Array<TradeItem> items(2);
    // The first field tells who gives, 0 for the first covenant passed in and 1 for the second;
    // the last field is the amount.
    items[0] = {0, TradeGold, 100};
    items[1] = {1, TradeGold, 30};
    // Both items count as carried out, even the one that is netted down to nothing.
    EXPECT_EQ(game().getCovenantRelations().executeCovenantTrade(items, a, b, nullptr), 2);
    // The items are rewritten in place: 100 against 30 leaves 70 for a to give and 0 for b. So a
    // goes from 100 to 30 and b from 30 to 100.
    EXPECT_EQ(items[0].value, 70);
    EXPECT_EQ(items[1].value, 0);
    EXPECT_EQ(a->getStat(CovenantStatMoney), 30);
    EXPECT_EQ(b->getStat(CovenantStatMoney), 100);
}

TEST_F(TreatyTest, ADealRunsItsTreatiesAndSkipsWhatTheCheckRefuses)
{
    setBothWays(a, b, CovenantTreatyWar);
    // Influence is kept in several amounts; all 5 points sit in one of them, so the total is 5 and
    // the gift below takes everything.
    a->influence.amounts[3] = 5;
    Array<TradeItem> items(5);
    items[0] = {1, TradePeace, 0};
    items[1] = {0, TradeInfluence, 5};
    items[2] = {0, TradeNewRoute, 9};        // no route of that size
    items[3] = {0, TradeContact, 42};        // no such covenant
    items[4] = {0, TradePlanetKnowledge, 7}; // no such quest
    // Each item is checked on its own, so the three that are refused neither stop the deal nor
    // undo the peace and the influence.
    game().getCovenantRelations().executeCovenantTrade(items, a, b, nullptr);
    EXPECT_EQ(treaty(a, b), CovenantTreatyPeace);
    EXPECT_TRUE(heard("XAndYDeclarePeace"));
    EXPECT_EQ(a->getTotalInfluence(), 0);
    EXPECT_EQ(b->getTotalInfluence(), 5);
    EXPECT_EQ(a->getTradeRoute(b->covenantIndex), TradeRouteNone);
    // c took no part in the deal but learns who traded with whom.
    EXPECT_TRUE(c->has(formatString("thirdPartyTrade %d %d", a->covenantIndex, b->covenantIndex)));
    // The number in the note is the side the covenant had in the deal, 0 for a and 1 for b,
    // followed by its partner.
    EXPECT_TRUE(a->has(formatString("tradeCompleted 0 %d", b->covenantIndex)));
    EXPECT_TRUE(b->has(formatString("tradeCompleted 1 %d", a->covenantIndex)));
}

// A quest that counts the technologies it hears were learnt.
class TechnologyWatchingQuest : public Quest {
  public:
    void onTechnologyLearned(Covenant*, DatabaseEntry*) override { ++heard; }
    int heard = 0;
};

TEST_F(TreatyTest, ATradedTechnologyReachesEachQuestOnce)
{
    // Any entry will do as the technology here, as the deal only passes the pointer along and the
    // covenant remembers it.
    DatabaseEntry* technology = gDatabase->findEntry("ChestBasic");
    ASSERT_NE(technology, nullptr);
    auto* subject = new TechnologyWatchingQuest;
    subject->targetObject = technology;
    game().getQuestBoard().quests.push_back(subject);
    // A technology is traded by way of a quest: the item carries the quest's index on the board,
    // and the quest's targetObject is what gets learnt. The index is taken before the watcher is
    // added behind it.
    const int subjectIndex = static_cast<int>(game().getQuestBoard().quests.size()) - 1;
    auto* watcher = new TechnologyWatchingQuest;
    game().getQuestBoard().quests.push_back(watcher);

    Array<TradeItem> items(1);
    items[0] = {0, TradeTechnologyKnowledge, subjectIndex};
    game().getCovenantRelations().executeCovenantTrade(items, a, b, nullptr);
    EXPECT_TRUE(b->knowsTechnology(technology));
    // The subject is both the source of the technology and a listener, so it could easily be told
    // twice; the watcher shows that quests with no part in the deal are told too.
    EXPECT_EQ(subject->heard, 1);
    EXPECT_EQ(watcher->heard, 1);

    // Known already: nothing is learnt, nobody is told.
    game().getCovenantRelations().executeCovenantTrade(items, a, b, nullptr);
    EXPECT_EQ(watcher->heard, 1);
}

// Notes each payment the quests hear of, payer first.
class PaymentWatchingQuest : public Quest {
  public:
    void onCovenantsPaid(Covenant* payer, Covenant* paid) override { payments.push_back({payer, paid}); }
    std::vector<std::pair<Covenant*, Covenant*>> payments;
};

TEST_F(TreatyTest, APaidWarNamesThePayer)
{
    auto* watcher = new PaymentWatchingQuest;
    game().getQuestBoard().quests.push_back(watcher);
    setBothWays(a, c, CovenantTreatyPeace);
    setBothWays(b, c, CovenantTreatyPeace);
    a->setStat(CovenantStatMoney, 500);
    // b thinks more of what it gets than a of what it gives: a paid b.
    b->valueFactor = 2.0f;
    Array<TradeItem> items(2);
    // An agreement packs two numbers into one: the treaty in the lower 16 bits and the covenant it
    // is aimed at above them. With c at index 3 the upper part is 3 * 65536 = 196608, and the
    // treaty is added to that.
    items[0] = {1, TradeAgreement, CovenantTreatyWar | (c->covenantIndex << 16)};
    items[1] = {0, TradeCrystals, 500};
    game().getCovenantRelations().executeCovenantTrade(items, a, b, nullptr);
    EXPECT_EQ(treaty(a, c), CovenantTreatyWar);
    // The agreement binds both partners, so a goes to war with c as well and not just b, who gave
    // its word.
    EXPECT_EQ(treaty(b, c), CovenantTreatyWar);
    EXPECT_EQ(b->getStat(CovenantStatMoney), 500);
    const String line = lineOf("XPaidYToGoToWarWithZ");
    ASSERT_FALSE(line.empty());
    // The places of the two names in the line show their roles, as the payer has to be named
    // before the one who was paid.
    const size_t payer = line.find(a->name);
    const size_t paid = line.find(b->name);
    ASSERT_NE(payer, String::npos);
    ASSERT_NE(paid, String::npos);
    EXPECT_LT(payer, paid);
    ASSERT_EQ(watcher->payments.size(), 1u) << "the quests hear of the payment";
    EXPECT_EQ(watcher->payments[0].first, a);
    EXPECT_EQ(watcher->payments[0].second, b);
    // Valued alike, nobody paid anybody.
    restart();
    // The first watcher belonged to the world that was just reset, so a new one has to be put on
    // the new board.
    watcher = new PaymentWatchingQuest;
    game().getQuestBoard().quests.push_back(watcher);
    setBothWays(a, c, CovenantTreatyPeace);
    setBothWays(b, c, CovenantTreatyPeace);
    a->setStat(CovenantStatMoney, 500);
    // The items are used again. The covenants are added in the same order after the restart, so
    // the index packed into the first one still means c.
    game().getCovenantRelations().executeCovenantTrade(items, a, b, nullptr);
    // The war is agreed just the same; only the talk of a payment falls away, both in the messages
    // and for the quests.
    EXPECT_EQ(treaty(b, c), CovenantTreatyWar);
    EXPECT_FALSE(heard("XPaidYToGoToWarWithZ"));
    EXPECT_TRUE(watcher->payments.empty());
}

TEST_F(TreatyTest, CrystalsNeverGrowInADeal)
{
    struct Case {
        int held;
        int given;
        int giverAfter;
        int receiverAfter;
    };
    // A gift the giver cannot cover in full is dropped, not cut down: with 40 held and 100 given,
    // 40 and 0 remain. With 100 held and 60 given, 40 and 60 remain. A negative gift of -20 moves
    // nothing, so it cannot be used to draw money from the other side.
    const Case cases[] = {{40, 100, 40, 0}, {100, 60, 40, 60}, {0, 10, 0, 0}, {50, -20, 50, 0}};
    for (const Case& test : cases) {
        SCOPED_TRACE(formatString("%d held, %d given", test.held, test.given));
        // The world is not restarted between these cases, so both balances are set afresh each
        // time.
        a->setStat(CovenantStatMoney, test.held);
        b->setStat(CovenantStatMoney, 0);
        Array<TradeItem> items(1);
        items[0] = {0, TradeCrystals, test.given};
        game().getCovenantRelations().executeCovenantTrade(items, a, b, nullptr);
        EXPECT_EQ(a->getStat(CovenantStatMoney), test.giverAfter);
        EXPECT_EQ(b->getStat(CovenantStatMoney), test.receiverAfter);
        // What the two hold together must equal what was there before the deal, whatever amount
        // was asked for.
        EXPECT_EQ(a->getStat(CovenantStatMoney) + b->getStat(CovenantStatMoney), test.held);
    }
}

} // namespace
