// A computer-run covenant's raid wish, joining an ally's raid, and its
// reactions to trades and kills of others.
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/entities/Entity.h"
#include "server/quests/Quest.h"

#include "RelationTestWorld.h"

namespace {

// Every multiplier 1: only the test's own conditions move the raid score.
void neutralRaidMults(CovenantDefinition& def)
{
    // Without this wantsToRaid refuses whatever the score is.
    def.canRaid = true;
    def.raidChanceMultBadRelations = 1.0f;
    for (float* mult :
         {&def.raidChanceMultEnemyOfAlly, &def.raidChanceMultEnemyRaiding, &def.raidChanceMultEnemyBeingRaided,
          &def.raidChanceMultBeingRaided, &def.raidChanceMultRaidedLately, &def.raidChanceMultLifeStoneDanger,
          &def.raidChanceMultLifeStoneThreatened, &def.raidChanceMultLifeStoneDamaged})
        *mult = 1.0f;
}

} // namespace

// Gives the raid tests a definition whose multipliers leave the score alone and a clock far into
// the game. A test then changes only the condition it is about.
class CovenantRaidTest : public RelationTest {
  protected:
    void SetUp() override
    {
        RelationTest::SetUp();
        // Has to follow the base SetUp, which prepares the definition and covenants used here.
        neutralRaidMults(def);
        // Late enough that a raid end 1000 seconds ago, as one test sets it, still lies after the
        // start of the game.
        game().getClock().getGameTime().setSeconds(100000.0f);
    }
    // Relation toward other placed so that its war desire is `desire`.
    void setWarDesire(float desire)
    {
        // The peace value is the relation needed for peace minus the present one. Setting the
        // relation to needed - desire therefore leaves the desire: for -50 the relation lies 50
        // above what peace needs.
        actor->setRelation(other->covenantIndex, actor->getRelationForPeace(other) - desire);
        // Catches a desire the relation's range cannot hold. A fatal failure here leaves only this
        // helper, and the calling test goes on.
        ASSERT_NEAR(actor->getPeaceValue(other, 2), desire, 1e-3f);
    }
};

// With neutral multipliers the score is 1 + desire * badRelationsMult / 100, and a raid needs at
// least 1. A desire of 0 gives just 1, -10 gives 0.9, and -50 with a multiplier of 2 gives 0.
TEST_F(CovenantRaidTest, TheRaidScoreMustReachOne)
{
    struct Case {
        const char* name;
        float desire;
        float badRelationsMult;
        // During the slow start the score shrinks by game time over this time: at 60 of 600
        // seconds a score of 5 becomes 0.5 and 20 becomes 2. With 0 there is no slow start.
        float slowStart;
        float gameSeconds;
        bool ignoreSlowStart;
        // An extra factor from the caller. 0 stands for none and not for a score of 0: the first
        // row passes 0 and still wants the raid.
        float mult;
        bool wanted;
    };
    const Case cases[] = {
        {"no war desire and every multiplier 1", 0.0f, 1.0f, 0.0f, 100000.0f, false, 0.0f, true},
        {"a desire of -100 / mult leaves nothing", -50.0f, 2.0f, 0.0f, 100000.0f, false, 0.0f, false},
        {"a small negative desire stays below 1", -10.0f, 1.0f, 0.0f, 100000.0f, false, 0.0f, false},
        {"early in the game a score of 5 becomes 0.5", 0.0f, 1.0f, 600.0f, 60.0f, false, 5.0f, false},
        {"early in the game a score of 20 becomes 2", 0.0f, 1.0f, 600.0f, 60.0f, false, 20.0f, true},
        {"the slow start ignored", 0.0f, 1.0f, 600.0f, 60.0f, true, 5.0f, true},
        {"a multiplier below 1", 0.0f, 1.0f, 0.0f, 100000.0f, false, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        def.raidChanceMultBadRelations = c.badRelationsMult;
        def.slowStartTime = c.slowStart;
        // A fresh Time first, so that nothing of the clock set for the row before carries over
        // into this one.
        game().getClock().getGameTime() = Time();
        game().getClock().getGameTime().setSeconds(c.gameSeconds);
        // Each row sets the relation again, since the world is not rebuilt between rows.
        setWarDesire(c.desire);
        EXPECT_EQ(actor->wantsToRaid(other->covenantIndex, c.ignoreSlowStart, c.mult), c.wanted);
    }
}

// Starts from a state in which the raid is wanted and then breaks one condition at a time, putting
// it back before the next. That way each refusal has a single cause.
TEST_F(CovenantRaidTest, NoRaidWhenItCannotOrAlreadyDoes)
{
    setWarDesire(0.0f);
    // The desire of 0 gives a score of exactly 1, so any factor below 1 is enough to turn the
    // answer around.
    ASSERT_TRUE(actor->wantsToRaid(other->covenantIndex, true, 0.0f));
    EXPECT_FALSE(actor->wantsToRaid(actor->covenantIndex, true, 0.0f)) << "itself";
    EXPECT_FALSE(actor->wantsToRaid(-1, true, 0.0f)) << "no covenant";

    // The raid ended 10 seconds ago, which is within 600, so the factor 0.5 brings the score from
    // 1 to 0.5. After 1000 seconds the factor no longer applies and the score is back at 1.
    def.minimumTimeBetweenRaids.setSeconds(600.0f);
    def.raidChanceMultRaidedLately = 0.5f;
    actor->lastRaidEndTime = game().getClock().getGameTime() + (-10.0f);
    EXPECT_FALSE(actor->wantsToRaid(other->covenantIndex, true, 0.0f)) << "raided lately";
    actor->lastRaidEndTime = game().getClock().getGameTime() + (-1000.0f);
    EXPECT_TRUE(actor->wantsToRaid(other->covenantIndex, true, 0.0f)) << "long ago";

    // The current target is another covenant than the one asked about: any raid under way blocks a
    // new one.
    actor->raidTargetIndex = players->covenantIndex;
    EXPECT_FALSE(actor->wantsToRaid(other->covenantIndex, true, 0.0f)) << "already raiding";
    actor->raidTargetIndex = -1;
    def.canRaid = false;
    EXPECT_FALSE(actor->wantsToRaid(other->covenantIndex, true, 0.0f)) << "CanRaid off";
    def.canRaid = true;
    // Comes last because it is not undone. Any check after it would be refused for this reason.
    other->destroyed = true;
    EXPECT_FALSE(actor->wantsToRaid(other->covenantIndex, true, 0.0f)) << "destroyed";
}

// Covers a covenant that does not want the raid. It gives up its relation to the target until that
// reaches 0, then raids all the same and records who asked as its partner.
TEST_F(CovenantRaidTest, AskedForHelpItTalksItselfIntoTheRaid)
{
    ActorCovenant* ally = addActor();
    struct Case {
        const char* name;
        bool canRaid;
        float relation;
        float relationAfter;
    };
    // Without CanRaid the wish never comes: the relation falls to 0 and it
    // raids anyway.
    const Case cases[] = {
        {"never wanting the raid", false, 30.0f, 0.0f},
        {"already at relation 0", false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps wantsToRaid false at every relation, so the lowering can end only at 0 and not at
        // some value where the wish appears.
        def.canRaid = c.canRaid;
        // The row before left a raid running, and a covenant that is already raiding does not
        // listen to a call for help.
        actor->raidTargetIndex = -1;
        // Puts the treaty back to war, since the raid of the row before turned it into a raid
        // treaty.
        setBothWays(actor, other, CovenantTreatyWar);
        actor->setRelation(other->covenantIndex, c.relation);

        actor->onHelpRequested(ally, other);
        EXPECT_FLOAT_EQ(actor->getRelation(other->covenantIndex), c.relationAfter);
        EXPECT_EQ(actor->raidTargetIndex, other->covenantIndex);
        EXPECT_EQ(actor->getTreaty(other->covenantIndex), CovenantTreatyRaid);
        EXPECT_EQ(actor->sharedRaidPartner, ally->covenantIndex);
    }
}

// The counterpart of the test above: here the raid is wanted from the start, so no relation is
// given up for it.
TEST_F(CovenantRaidTest, AnAskedCovenantThatWantsTheRaidKeepsItsRelation)
{
    ActorCovenant* ally = addActor();
    setBothWays(actor, other, CovenantTreatyWar);
    setWarDesire(0.0f);
    // Read after setWarDesire, which itself sets the relation.
    const float before = actor->getRelation(other->covenantIndex);
    actor->onHelpRequested(ally, other);
    EXPECT_FLOAT_EQ(actor->getRelation(other->covenantIndex), before);
    EXPECT_EQ(actor->raidTargetIndex, other->covenantIndex);

    // Already raiding: a second call for help is not heard.
    ActorCovenant* third = addActor();
    actor->onHelpRequested(ally, third);
    EXPECT_EQ(actor->raidTargetIndex, other->covenantIndex);
}

TEST_F(CovenantRaidTest, QuestsComeFromItsListsAndWarQuestsOnlyAtWar)
{
    // Two planets: a delivery or sabotage from one needs the other as its
    // target.
    for (float x : {300.0f, 600.0f}) {
        auto* planet = new Actor;
        planet->setMonsterType(gGameRules->findMonsterType("PlanetRocky"), 1, false);
        planet->setCovenantIndex(actor->covenantIndex);
        planet->setPosition(Position(1, Vector2(x, 300.0f)));
        ASSERT_NE(game().getEntityTable().addEntity(planet), -1);
        // The covenant's own list is filled by hand here, in addition to the index set on the
        // planet.
        actor->planets.push_back(planet);
    }
    def.randomQuestName = {"QuestDelivery"};
    // A chance of 1 makes the random and the war quest certain, so the counts below can be exact.
    def.randomQuestChance = {1.0f};
    def.warQuestName = {"QuestSabotage"};
    def.warQuestChance = {1.0f};
    def.improvementQuestName = {"QuestNeededItem"};
    // Counts quests by the name of their database entry and skips empty places on the board and
    // quests without an entry.
    const auto made = [&](const char* name) {
        int count = 0;
        for (const Quest* quest : game().getQuestBoard().quests)
            if (quest && quest->definitionEntry && quest->definitionEntry->getName() == name)
                ++count;
        return count;
    };
    struct Case {
        const char* name;
        bool atWar;
        // The least number of quests the covenant wants. In the last row the one delivery is below
        // 5, and a single improvement quest is added in that call, not four to fill the gap.
        int minQuests;
        int random, war, improvement;
    };
    const Case cases[] = {
        {"at peace", false, 0, 1, 0, 0},
        {"at war", true, 0, 1, 1, 0},
        {"short of its least number", false, 5, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The board holds plain pointers, so the quests are deleted before the list is cleared.
        // Clearing first would lose them, and leaving them would add to the counts of the next
        // row.
        for (Quest*& quest : game().getQuestBoard().quests)
            delete quest;
        game().getQuestBoard().quests.clear();
        setBothWays(actor, other, c.atWar ? CovenantTreatyWar : CovenantTreatyPeace);
        def.minQuestAtAllTimes = c.minQuests;
        actor->createQuests();
        EXPECT_EQ(made("QuestDelivery"), c.random);
        EXPECT_EQ(made("QuestSabotage"), c.war);
        EXPECT_EQ(made("QuestNeededItem"), c.improvement);
    }
}

// Pins the minimum and maximum of each relation change to the same value and sets both statement
// chances to 1. What is otherwise drawn from a range becomes an exact number that the tables can
// state.
class CovenantReactionTest : public RelationTest {
  protected:
    void SetUp() override
    {
        RelationTest::SetUp();
        pin(def.relationChangeMinTradeWithEnemy, def.relationChangeMaxTradeWithEnemy, -10.0f);
        pin(def.relationChangeMinDemandOfFriend, def.relationChangeMaxDemandOfFriend, -4.0f);
        pin(def.relationChangeMinKilledOurMember, def.relationChangeMaxKilledOurMember, -6.0f);
        pin(def.relationChangeMinKilledEnemy, def.relationChangeMaxKilledEnemy, 8.0f);
        def.complainStatementChance = 1.0f;
        def.praiseStatementChance = 1.0f;
        // The casts give the list a single element type, as the two pointers are of different
        // covenant classes.
        for (Covenant* covenant : {static_cast<Covenant*>(players), static_cast<Covenant*>(other)})
            actor->setRelation(covenant->covenantIndex, start);
    }
    // Relations run from 0 to 100: the middle shows a change either way.
    static constexpr float start = 50.0f;
    Entity* addMember(Covenant* covenant)
    {
        auto* entity = new Entity();
        // An index of -1 makes an entity without covenant, such as a wild monster.
        entity->setCovenantIndex(covenant ? covenant->covenantIndex : -1);
        EXPECT_NE(game().getEntityTable().addEntity(entity), -1);
        return entity;
    }
    // The relation as actor holds it toward the covenant, not the other way round.
    float relationTo(const Covenant* covenant) const { return actor->getRelation(covenant->covenantIndex); }
};

// Starting a raid on the same target again replaces the gate. Two gates, or a stale one left in
// the entity table, would fail here.
TEST_F(CovenantRaidTest, ARestartedRaidKeepsOneGate)
{
    setBothWays(actor, other, CovenantTreatyWar);
    // Moves the clock off the time SetUp gave it, so the start time can match only if startRaid
    // reads the clock.
    game().getClock().getGameTime().addSeconds(5.0f);
    actor->startRaid(other->covenantIndex);
    ASSERT_NE(actor->raidGate.get(), nullptr);
    EXPECT_EQ(actor->raidTargetIndex, other->covenantIndex);
    EXPECT_TRUE(actor->raidStartTime == game().getClock().getGameTime());
    // The number is kept and not the pointer, because the first gate is removed by the second
    // start.
    const int first = actor->raidGate->getEntityNumber();

    actor->startRaid(other->covenantIndex);
    ASSERT_NE(actor->raidGate.get(), nullptr);
    EXPECT_NE(actor->raidGate->getEntityNumber(), first);
    EXPECT_EQ(game().getEntityTable().getEntity(first), nullptr) << "the first gate is gone";
}

// The blame goes crosswise: if the offerer is an enemy the relation to the receiver falls, and if
// the receiver is one the relation to the offerer falls. A demand follows another rule, where only
// demanding from a friend costs the demanding side.
TEST_F(CovenantReactionTest, ATradeWithAnEnemyTaintsTheOtherSide)
{
    struct Case {
        const char* name;
        int type;
        bool playersEnemy;
        bool otherEnemy;
        // Has no effect in a row with pactWithOther, because the alliance is chosen first below.
        bool pactWithOther;
        float towardPlayers;
        float towardOther;
        size_t statements;
    };
    // players offers, other receives.
    const Case cases[] = {
        {"both enemies: both relations fall", OfferTrade, true, true, false, -10.0f, -10.0f, 1},
        {"only the offerer an enemy", OfferTrade, true, false, false, 0.0f, -10.0f, 0},
        {"only the receiver an enemy", OfferTrade, false, true, false, -10.0f, 0.0f, 1},
        {"no enemy", OfferTrade, false, false, false, 0.0f, 0.0f, 0},
        {"a demand on a friend", OfferDemand, true, true, true, -4.0f, 0.0f, 0},
        {"a demand on a stranger", OfferDemand, false, false, false, 0.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changes add up in the covenant: without this a fall from 50 to 40 would be the starting
        // point of the next row.
        actor->setRelation(players->covenantIndex, start);
        actor->setRelation(other->covenantIndex, start);
        actor->statements.clear();
        setBothWays(actor, players, c.playersEnemy ? CovenantTreatyWar : CovenantTreatyPeace);
        setBothWays(actor, other,
                    c.pactWithOther ? CovenantTreatyAlliance
                                    : (c.otherEnemy ? CovenantTreatyWar : CovenantTreatyPeace));
        TradeOffer offer;
        offer.type = c.type;

        // With players as offerer and other as receiver, a row of -10 and -10 takes both relations
        // from 50 to 40.
        actor->onTradeWithEnemy(offer, players, other, nullptr);
        EXPECT_FLOAT_EQ(relationTo(players), start + c.towardPlayers);
        EXPECT_FLOAT_EQ(relationTo(other), start + c.towardOther);
        // Only the players' covenant is told.
        EXPECT_EQ(actor->statements.size(), c.statements);
    }
}

TEST_F(CovenantReactionTest, KillsMoveRelationsByWhoKilledWhom)
{
    struct Case {
        const char* name;
        // The pointers stay good through the loop because the rows share one world. Rebuilding it
        // per row would leave them dangling.
        Covenant* killerCovenant;
        Covenant* victimCovenant;
        bool otherEnemy;
        float towardPlayers;
        size_t statements;
    };
    const Case cases[] = {
        {"a monster kills our member", nullptr, actor, false, 0.0f, 0},
        {"the players kill our member", players, actor, false, -6.0f, 1},
        {"the players kill an enemy's member", players, other, true, 8.0f, 1},
        {"the players kill a stranger's member", players, other, false, 0.0f, 0},
    };
    // Only the relation to the killer's covenant may move: 50 - 6 = 44 for our own member, 50 + 8
    // = 58 for an enemy's. The relation to other stays at 50 even when its member is the victim.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        actor->setRelation(players->covenantIndex, start);
        actor->statements.clear();
        setBothWays(actor, other, c.otherEnemy ? CovenantTreatyWar : CovenantTreatyPeace);
        Entity* victim = addMember(c.victimCovenant);
        Entity* killer = addMember(c.killerCovenant);

        actor->onMemberKilled(victim, killer);
        EXPECT_FLOAT_EQ(relationTo(players), start + c.towardPlayers);
        EXPECT_FLOAT_EQ(relationTo(other), start);
        EXPECT_EQ(actor->statements.size(), c.statements);
    }
}

// Three attacks with different damage, so the numbers show where each went: 7 to the attacking
// covenant's record, 3 to the sum for attackers without covenant, and 11 nowhere, because the
// victim was not a member of ours.
TEST_F(CovenantReactionTest, AttacksAreRememberedByTheAttackersCovenant)
{
    Entity* member = addMember(actor);
    actor->onMemberAttacked(member, addMember(other), 7, false);
    actor->onMemberAttacked(member, addMember(nullptr), 3, false);
    actor->onMemberAttacked(addMember(other), member, 11, false);
    EXPECT_FLOAT_EQ(actor->relationRecords[other->covenantIndex].damageTaken, 7.0f);
    EXPECT_FLOAT_EQ(actor->damageTakenOther, 3.0f);
    // Our own member dealt the 11, so a record kept without checking the victim's covenant would
    // show up here.
    EXPECT_FLOAT_EQ(actor->relationRecords[actor->covenantIndex].damageTaken, 0.0f);
}

// The first row is the only one that earns thanks. Each of the others changes one condition of it
// and must leave both the relation and the statements alone.
TEST_F(CovenantReactionTest, AThreatKilledNearAPlanetThanksTheKillersCovenant)
{
    pin(def.relationChangeMinKilledThreateningMonster, def.relationChangeMaxKilledThreateningMonster, 5.0f);
    // Builds the planet, the threat and the station at the same spot on level 1, so distance does
    // not set the rows apart.
    const auto addActorOf = [&](const char* type, Covenant* covenant) {
        auto* made = new Actor;
        made->setMonsterType(gGameRules->findMonsterType(type), 1, false);
        made->setCovenantIndex(covenant ? covenant->covenantIndex : -1);
        made->setPosition(Position(1, Vector2(300.0f, 300.0f)));
        EXPECT_NE(game().getEntityTable().addEntity(made), -1);
        return made;
    };
    // The threat is a ship of a covenant at war with ours: the faction rule
    // counts it as hated.
    Actor* planet = addActorOf("PlanetRocky", actor);
    ASSERT_TRUE(planet->isPlanet());
    ASSERT_GT(planet->getSavedRelationMult(), 0.0f);
    Actor* monster = addActorOf("MonsterMothDrifter", other);
    // Belongs to us like the planet, but its saved relation multiplier is 0, so saving it is worth
    // nothing.
    Actor* station = addActorOf("MonsterTurretLight", actor);
    ASSERT_FLOAT_EQ(station->getSavedRelationMult(), 0.0f);
    // The pinned 5 is scaled by what the monster is worth and by what was saved. With multipliers
    // of 2 and 0.5, for example, it would be 5 * 2 * 0.5 = 5.
    const float thanks = 5.0f * monster->getXpValueMult() * planet->getSavedRelationMult();
    // If this were 0, the row with thanks could not be told from those without.
    ASSERT_GT(thanks, 0.0f);

    struct Case {
        const char* name;
        Entity* killer;
        Actor* saved;
        // 2 earns thanks in the first row, while 1 stands for a monster that fought players only
        // and earns none.
        int fightState;
        bool playersAreEnemies;
        bool threatIsHated;
        float towardPlayers;
        size_t statements;
    };
    Entity* stranger = addMember(nullptr);
    Entity* ownMember = addMember(actor);
    const Case cases[] = {
        {"the players save our planet", player, planet, 2, false, true, thanks, 1},
        {"a killer without covenant", stranger, planet, 2, false, true, 0.0f, 0},
        {"our own member", ownMember, planet, 2, false, true, 0.0f, 0},
        {"the monster fought players only", player, planet, 1, false, true, 0.0f, 0},
        {"the players are our enemies", player, planet, 2, true, true, 0.0f, 0},
        {"a ship we do not hate", player, planet, 2, false, false, 0.0f, 0},
        {"nothing worth saving", player, station, 2, false, true, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBothWays(actor, players, c.playersAreEnemies ? CovenantTreatyWar : CovenantTreatyPeace);
        // This treaty decides whether the threat is hated, as the monster belongs to other. At
        // peace the same ship earns no thanks.
        setBothWays(actor, other, c.threatIsHated ? CovenantTreatyWar : CovenantTreatyPeace);
        actor->setRelation(players->covenantIndex, start);
        actor->statements.clear();
        monster->playerFightState = c.fightState;
        // Checks that the treaty really gives the faction level the row relies on: 1 or less
        // counts as hated. Otherwise a row without thanks could pass for the wrong reason.
        ASSERT_EQ(game().getEntityTable().getFactionRelationLevel(planet->getFactionEntity(), monster) <= 1,
                  c.threatIsHated);

        actor->onNearbyEnemy(monster, c.killer, c.saved);
        EXPECT_FLOAT_EQ(relationTo(players), start + c.towardPlayers);
        EXPECT_EQ(actor->statements.size(), c.statements);
    }
}
