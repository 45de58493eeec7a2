// A computer-run covenant's relation changes: the scaling and the cause
// sums, the events that feed them, the statements to players, starting
// relations, shared raids, agreements about third covenants, the
// "GetRelationCauses" answer and the answer to its own trade offer.
#include <cmath>
#include <limits>

#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"

#include "RelationTestWorld.h"

namespace {

// Adds up all the cause slots. Compared with a single slot, the total shows that a change was
// booked there and not spread over the others.
float sumOfCauses(const Covenant& covenant)
{
    float sum = 0.0f;
    for (float cause : covenant.relationCauses)
        sum += cause;
    return sum;
}

} // namespace

TEST_F(RelationTest, AChangeIsScaledByBothSidesAndSummedByCauseOnlyTowardThePlayers)
{
    // The factors differ from side to side and between the positive and negative kind, so a factor
    // that is left out or taken from the wrong kind changes the result. A gain of 10 becomes 10 *
    // 2 * 1.5 * 0.5 = 15, a plain loss of 4 becomes -4 * 3 * 0.5 * 2 = -12.
    actor->multipliers[CovenantMultiplierTypeDiplomacyPositive] = 2.0f;
    actor->multipliers[CovenantMultiplierTypeDiplomacyNegative] = 3.0f;
    for (Covenant* target : {static_cast<Covenant*>(players), static_cast<Covenant*>(other)}) {
        target->multipliers[CovenantMultiplierTypeDiplomacyPositive] = 1.5f;
        target->multipliers[CovenantMultiplierTypeDiplomacyNegative] = 0.5f;
    }
    // The target's definition for the changing covenant's difficulty.
    for (CovenantDefinition* d : {&playersDef, &def}) {
        d->positiveRelationMult[CovenantDifficultyLevelAverage] = 0.5f;
        d->negativeRelationMult[CovenantDifficultyLevelAverage] = 2.0f;
        // The actor is of Average difficulty, so this 7 must not show up in any result. It would
        // if the lookup took the wrong level.
        d->positiveRelationMult[CovenantDifficultyLevelHard] = 7.0f;
    }
    struct Case {
        const char* name;
        bool towardPlayers;
        float amount;
        bool positive;
        float change; // of the relation, and of cause 6 toward the players
    };
    // The flag chooses the set of factors and leaves the sign alone. With the positive flag, -4
    // becomes -4 * 2 * 1.5 * 0.5 = -6, so the relation ends at 44 and not at 38 as with the
    // negative factors.
    const Case cases[] = {
        {"a gain", true, 10.0f, true, 10.0f * 2.0f * 1.5f * 0.5f},
        {"a loss with the positive flag stays a loss", true, -4.0f, true, -4.0f * 2.0f * 1.5f * 0.5f},
        {"a loss", true, -4.0f, false, -4.0f * 3.0f * 0.5f * 2.0f},
        {"toward a computer-run covenant", false, 10.0f, true, 10.0f * 2.0f * 1.5f * 0.5f},
    };
    for (const Case& c : cases) {
        Covenant* target = c.towardPlayers ? static_cast<Covenant*>(players) : other;
        // Each case starts again at 50 with empty sums, because both the relation and the causes
        // would otherwise carry over. From 50 the largest gain here ends at 65, well below 100.
        actor->setRelation(target->covenantIndex, 50.0f);
        std::fill(std::begin(actor->relationCauses), std::end(actor->relationCauses), 0.0f);
        actor->changeRelationWithCause(target->covenantIndex, c.amount, c.positive, nullptr, 6);
        EXPECT_FLOAT_EQ(actor->getRelation(target->covenantIndex), 50.0f + c.change) << c.name;
        // Toward the other computer-run covenant the relation moves by the same 15, but the cause
        // slot has to stay at zero.
        EXPECT_FLOAT_EQ(actor->relationCauses[6], c.towardPlayers ? c.change : 0.0f) << c.name;
        EXPECT_FLOAT_EQ(sumOfCauses(*actor), actor->relationCauses[6]) << c.name;
    }
}

TEST_F(RelationTest, NothingMovesTowardAnUnmetPlayersCovenantItselfOrNoCovenant)
{
    setBothWays(actor, players, CovenantTreatyUnknown);
    // Read after the treaty was changed, so that only the calls below can make a difference.
    const float before = actor->getRelation(players->covenantIndex);
    actor->changeRelationWithCause(players->covenantIndex, 20.0f, true, nullptr, 1);
    actor->changeRelationWithCause(actor->covenantIndex, 20.0f, true, nullptr, 1);
    // An index past the end of the covenant list. The call has to return without touching a
    // relation or a cause.
    actor->changeRelationWithCause(game().getCovenants().size() + 3, 20.0f, true, nullptr, 1);
    EXPECT_FLOAT_EQ(actor->getRelation(players->covenantIndex), before);
    EXPECT_FLOAT_EQ(sumOfCauses(*actor), 0.0f);
}

TEST_F(RelationTest, AnAmountThatIsNotANumberIsDroppedWithALogLine)
{
    // A comparison with NaN is false, so NaN goes in with the negative flag, as does minus
    // infinity, while plus infinity goes in with the positive one. Both sets of factors thus meet
    // a bad amount.
    for (float amount : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()}) {
        // Without this, the line logged for the previous amount would satisfy the count for the
        // next one.
        world.log().clear();
        actor->changeRelationWithCause(players->covenantIndex, amount, amount > 0.0f, nullptr, 9);
        EXPECT_FLOAT_EQ(actor->getRelation(players->covenantIndex), 50.0f) << amount;
        EXPECT_FLOAT_EQ(actor->relationCauses[9], 0.0f) << amount;
        EXPECT_GE(world.log().countContaining("not a number"), 1) << amount;
    }
    // Finite factors whose product overflows are dropped the same way.
    actor->multipliers[CovenantMultiplierTypeDiplomacyPositive] = 3.0e38f;
    // 3.0e38 * 1.0e10 is far above the largest float, about 3.4e38, and becomes infinity. A check
    // of the incoming amount alone would let this through, so the product has to be checked as
    // well.
    actor->changeRelationWithCause(players->covenantIndex, 1.0e10f, true, nullptr, 9);
    EXPECT_FLOAT_EQ(actor->getRelation(players->covenantIndex), 50.0f);
    EXPECT_TRUE(std::isfinite(actor->relationCauses[9]));
}

TEST_F(RelationTest, ItemTradesAreMeasuredAgainstTheCovenantsWealth)
{
    // The amount is divided by the wealth, here the floor of 100, then multiplied by both factors
    // and held to the maximum. A sale of 50 gives 50 / 100 * 2 * 0.5 = 0.5. A sale of 5000 would
    // give 50 and is cut to 10.
    def.maxRelationChangePersistentTrade = 10.0f;
    def.relationChangePersistentTradeMult = 2.0f;
    def.relationChangeCrapItemsMult = 0.5f;
    def.minComparisionGold = 100;
    struct Case {
        const char* name;
        int amount;
        bool donation;
        float change;
        const char* reason;
    };
    // The sign of the amount and the donation flag choose the reason text. A null reason marks the
    // case in which the players must not be told anything.
    const Case cases[] = {
        {"a sale", 50, false, 50.0f / 100.0f * 2.0f * 0.5f, "$$RelationChangeBuyingSelling$$"},
        {"a donation", 50, true, 0.5f, "$$RelationChangeDonation$$"},
        {"a buy-back", -50, false, -0.5f, "$$RelationChangeBuyBack$$"},
        {"capped", 5000, false, 10.0f, "$$RelationChangeBuyingSelling$$"},
        {"nothing traded", 0, false, 0.0f, nullptr},
    };
    for (const Case& c : cases) {
        actor->setRelation(players->covenantIndex, 50.0f);
        players->reasons.clear();
        actor->onItemTraded(c.amount, c.donation, player);
        EXPECT_NEAR(actor->getRelation(players->covenantIndex), 50.0f + c.change, 1e-4f) << c.name;
        if (c.reason) {
            // Stops the test here when nothing was reported, since the next line reads the first
            // element.
            ASSERT_EQ(players->reasons.size(), 1u) << c.name;
            EXPECT_EQ(players->reasons[0], c.reason) << c.name;
        } else {
            EXPECT_TRUE(players->reasons.empty()) << c.name;
        }
    }
}

TEST_F(RelationTest, AZeroComparisonFloorGivesNoChange)
{
    def.maxRelationChangePersistentTrade = 10.0f;
    def.relationChangePersistentTradeMult = 1.0f;
    def.relationChangeCrapItemsMult = 1.0f;
    // No floor, no crystals, no items: the trade has nothing to be measured
    // against.
    for (int amount : {40, -40}) {
        actor->onItemTraded(amount, false, player);
        EXPECT_FLOAT_EQ(actor->getRelation(players->covenantIndex), 50.0f) << amount;
    }
}

TEST_F(RelationTest, QuestJealousyFollowsTheRelationTowardTheHelpedCovenant)
{
    def.questJealousyNeutral = 2.0f;
    def.questJealousyFriend = 6.0f;
    def.questJealousyEnemy = -4.0f;
    struct Case {
        float relation;
        int cause;
        float amount;
    };
    // The amount runs in straight lines through three points: enemy at relation 0, neutral at 50,
    // friend at 100. At 75 it lies halfway between 2 and 6, which is 4. The gains are booked under
    // cause 2, the loss under cause 3.
    const Case cases[] = {{50.0f, 2, 2.0f}, {100.0f, 2, 6.0f}, {0.0f, 3, -4.0f}, {75.0f, 2, 4.0f}};
    for (const Case& c : cases) {
        actor->setRelation(players->covenantIndex, c.relation);
        std::fill(std::begin(actor->relationCauses), std::end(actor->relationCauses), 0.0f);
        actor->reactToQuestSolved(player, players);
        EXPECT_FLOAT_EQ(actor->relationCauses[c.cause], c.amount) << c.relation;
        // The total equals the one amount, so nothing was booked under the other of the two
        // causes.
        EXPECT_FLOAT_EQ(sumOfCauses(*actor), c.amount) << c.relation;
    }
    // Neither for itself nor without the entity.
    std::fill(std::begin(actor->relationCauses), std::end(actor->relationCauses), 0.0f);
    // The first call names the actor as the covenant that was helped, the second has no entity.
    // Neither may add to a cause.
    actor->reactToQuestSolved(player, actor);
    actor->reactToQuestSolved(nullptr, players);
    EXPECT_FLOAT_EQ(sumOfCauses(*actor), 0.0f);
}

TEST_F(RelationTest, MissionsCostRelationUnderTheirOwnCause)
{
    // Pinning both ends of each range makes the random draw exact. Every kind of mission gets its
    // own number, so a handler that reads the wrong range is noticed.
    pin(def.relationChangeMinStartedPositiveRumor, def.relationChangeMaxStartedPositiveRumor, 3.0f);
    pin(def.relationChangeMinStartedNegativeRumor, def.relationChangeMaxStartedNegativeRumor, -4.0f);
    pin(def.relationChangeMinStartedPropaganda, def.relationChangeMaxStartedPropaganda, -5.0f);
    pin(def.relationChangeMinStartedEspionage, def.relationChangeMaxStartedEspionage, -6.0f);
    pin(def.relationChangeMinStartedSabotage, def.relationChangeMaxStartedSabotage, -7.0f);
    struct Case {
        const char* name;
        // The lambdas below capture nothing and therefore convert to a plain function pointer,
        // which lets one loop drive four different handlers.
        void (*start)(Covenant& victim, Covenant* culprit);
        float change;
        const char* reason;
    };
    const Case cases[] = {
        {"positive rumour", [](Covenant& v, Covenant* c) { v.onRumorCaught(c, true); }, 3.0f,
         "$$RelationChangeStartedRumor$$"},
        {"negative rumour", [](Covenant& v, Covenant* c) { v.onRumorCaught(c, false); }, -4.0f,
         "$$RelationChangeStartedRumor$$"},
        {"propaganda", [](Covenant& v, Covenant* c) { v.onPropagandaCaught(c); }, -5.0f,
         "$$RelationChangeStartedPropaganda$$"},
        {"espionage", [](Covenant& v, Covenant* c) { v.onEspionageCaught(c); }, -6.0f,
         "$$RelationChangeEspionage$$"},
        {"sabotage", [](Covenant& v, Covenant* c) { v.onSabotageCaught(c); }, -7.0f, "$$RelationChangeSabotage$$"},
    };
    for (const Case& c : cases) {
        actor->setRelation(players->covenantIndex, 50.0f);
        std::fill(std::begin(actor->relationCauses), std::end(actor->relationCauses), 0.0f);
        players->reasons.clear();
        // The actor is the victim and the players are the culprit, so it is the actor's relation
        // toward the players that moves.
        c.start(*actor, players);
        EXPECT_FLOAT_EQ(actor->getRelation(players->covenantIndex), 50.0f + c.change) << c.name;
        // All missions share slot 5, including the positive rumour, whose change is a gain.
        EXPECT_FLOAT_EQ(actor->relationCauses[5], c.change) << c.name;
        ASSERT_EQ(players->reasons.size(), 1u) << c.name;
        EXPECT_EQ(players->reasons[0], c.reason) << c.name;
    }
}

TEST_F(RelationTest, ABrokenTreatyCostsTheVictimMoreThanAnOnlooker)
{
    // The list is indexed by treaty, so it needs an entry for each one before a single entry can
    // be set. The zeros keep the other treaties free of charge.
    def.relationChangeCancelledTreaty.assign(CovenantTreatyCount, 0.0f);
    def.relationChangeCancelledTreaty[CovenantTreatyAlliance] = -20.0f;
    def.cancelledTreatyMultiplierNotMe = 0.25f;
    def.naturalHateMultCancelledTreaty = 2.0f;
    actor->relationRecords[players->covenantIndex].naturalHate = 1.5f;
    // The actor is the victim and pays in full: 50 - 20 = 30. Its natural hate toward the breaker
    // is multiplied as well, 1.5 * 2 = 3.
    actor->onTreatyBroken(players, actor, CovenantTreatyAlliance, player);
    EXPECT_FLOAT_EQ(actor->getRelation(players->covenantIndex), 30.0f);
    EXPECT_FLOAT_EQ(actor->relationRecords[players->covenantIndex].naturalHate, 3.0f);
    ASSERT_EQ(players->reasons.size(), 1u);
    EXPECT_EQ(players->reasons[0], "$$RelationChangeBrokeTreaty$$");

    // Here the victim is a third covenant, so the loss is scaled down: -20 * 0.25 = -5, which
    // leaves 45.
    other->onTreatyBroken(players, actor, CovenantTreatyAlliance, player);
    EXPECT_FLOAT_EQ(other->getRelation(players->covenantIndex), 45.0f);
    // The breaker does not blame itself.
    other->onTreatyBroken(other, players, CovenantTreatyAlliance, nullptr);
    EXPECT_FLOAT_EQ(other->getRelation(players->covenantIndex), 45.0f);
}

TEST_F(RelationTest, APeaceAfterAPactLeavesTheRelationJustBelowThePact)
{
    def.relationForAlliance = 80.0f;
    actor->setRelation(other->covenantIndex, 95.0f);
    // The second argument is the treaty that was in force before the peace. After an alliance the
    // relation is brought down to one below the alliance threshold, 80 - 1 = 79, however high it
    // was.
    actor->onPeaceMade(other, CovenantTreatyAlliance);
    EXPECT_FLOAT_EQ(actor->getRelation(other->covenantIndex), 79.0f);
    actor->setRelation(other->covenantIndex, 95.0f);
    // Peace after a war is no step down from a pact, so the 95 stays.
    actor->onPeaceMade(other, CovenantTreatyWar);
    EXPECT_FLOAT_EQ(actor->getRelation(other->covenantIndex), 95.0f);
}

TEST_F(RelationTest, StatementsPassTheRepeatFilter)
{
    // Replaces the test's own definition with a named one from the game data, which brings the
    // statement texts and the repeat time used below.
    actor->setDefinition("RaceMeravin");
    ASSERT_NE(actor->getDefinition(), nullptr);
    const float wait = actor->getDefinition()->statementMinRepeatTime;
    // The two ageings of wait - 1 below must add up to more than one wait, which needs a wait
    // above 2. With a wait of 10 they make 18. Only then does the silence after the second one
    // prove that the dropped repeat restarted the wait.
    ASSERT_GT(wait, 2.0f);
    actor->onFirstContact(players);
    ASSERT_EQ(linesStarting("covenantStatement").size(), 1u);
    EXPECT_NE(linesStarting("covenantStatement")[0].find("CovMeravinFirstContact"), String::npos);

    // Another key or other arguments pass.
    actor->sayStatement(players, "DiplomacyTextFirstContact", "Vessel", "");
    EXPECT_EQ(linesStarting("covenantStatement").size(), 2u);

    // A repeat within the wait is dropped and starts the wait again.
    actor->ageStatements(wait - 1.0f);
    actor->onFirstContact(players);
    actor->ageStatements(wait - 1.0f);
    actor->onFirstContact(players);
    EXPECT_EQ(linesStarting("covenantStatement").size(), 2u);
    // A full wait without another attempt removes the remembered statements, so the same line can
    // be said again.
    actor->ageStatements(wait);
    EXPECT_TRUE(actor->statements.empty());
    actor->onFirstContact(players);
    EXPECT_EQ(linesStarting("covenantStatement").size(), 3u);
}

TEST_F(RelationTest, NoStatementGoesToAnUnmetOrComputerRunCovenantOrUnderAllWar)
{
    actor->setDefinition("RaceMeravin");
    actor->onFirstContact(other);
    // The three obstacles are tried one at a time: a computer-run listener, all war, and an unmet
    // covenant. All war is switched off again before the last, so that the treaty alone keeps that
    // one silent.
    game().getCovenantRelations().allWar = true;
    actor->onFirstContact(players);
    game().getCovenantRelations().allWar = false;
    setBothWays(actor, players, CovenantTreatyUnknown);
    actor->onFirstContact(players);
    EXPECT_TRUE(linesStarting("covenantStatement").empty());
    EXPECT_TRUE(actor->statements.empty()) << "what is never said is not remembered";
}

TEST_F(RelationTest, AResetRelationIsExactlyTheStartingRelationLessItsRange)
{
    // The range is subtracted whole and not drawn from: 60 - 15 = 45.
    def.startingRelation = 60.0f;
    def.startingRelationRange = 15.0f;
    def.maxNaturalHate = 2.0f;
    def.naturalHateMult = 1.0f;
    def.enemyNaturalHateMult = 3.0f;
    def.friendNaturalHateMult = 0.5f;
    struct Case {
        const char* name;
        bool allWar;
        float relation;
        int treaty;
        float hateLimit;
    };
    // Natural hate is drawn at random and stays below 2 * 3 = 6, the maximum times the enemy
    // factor. Under all war the relation is 0 in place of 45, while the limit of the hate is the
    // same.
    const Case cases[] = {
        {"ordinary", false, 45.0f, CovenantTreatyUnknown, 2.0f * 3.0f},
        {"all at war", true, 0.0f, CovenantTreatyWar, 2.0f * 3.0f},
    };
    for (const Case& c : cases) {
        // Puts a treaty in place that neither case expects, so the one found afterwards must come
        // from the reset.
        setBothWays(actor, other, CovenantTreatyPeace);
        game().getCovenantRelations().allWar = c.allWar;
        // Repeated because the hate is random. The relation has to be the same in all twenty
        // rounds, and the hate has to stay within its limits.
        for (int round = 0; round < 20; ++round) {
            actor->resetRelation(other->covenantIndex);
            EXPECT_FLOAT_EQ(actor->getRelation(other->covenantIndex), c.relation) << c.name;
            const float hate = actor->relationRecords[other->covenantIndex].naturalHate;
            EXPECT_GE(hate, 0.0f) << c.name;
            EXPECT_LT(hate, c.hateLimit) << c.name;
        }
        EXPECT_EQ(actor->getTreaty(other->covenantIndex), c.treaty) << c.name;
    }
    game().getCovenantRelations().allWar = false;
    // Toward itself a covenant starts at 100, whatever its definition says.
    EXPECT_FLOAT_EQ(actor->getStartingRelation(actor->covenantIndex), 100.0f);
}

TEST_F(RelationTest, ASharedRaidIsJudgedOnlyWithItsOwnPartner)
{
    // With a minimum share of zero any damage will do, and the pinned reward makes the gain
    // exactly 5.
    def.sharedRaidMinTotalDamagePercent = 0.0f;
    def.sharedRaidSuccessMinRelation = 5.0f;
    def.sharedRaidSuccessMaxRelation = 5.0f;
    ActorCovenant* target = addActor();
    actor->raidTargetIndex = target->covenantIndex;
    // The raid is judged while the actor has a lifestone, so it gets one at full health. The stone
    // enters the entity table before it is handed to the covenant.
    auto* stone = new Entity();
    stone->setMaxHealth(100);
    stone->setHealth(100);
    ASSERT_NE(game().getEntityTable().addEntity(stone), -1);
    actor->setLifestone(stone);
    // The target keeps a record of the damage done by each covenant. The 30 stands under the
    // partner and nothing under the players.
    target->relationRecords[other->covenantIndex].damageTaken = 30.0f;
    actor->sharedRaidPartner = other->covenantIndex;

    // The players are not the partner, so the pending raid has to survive this call unchanged. If
    // it were cleared here, the real partner would lose its reward.
    actor->finishSharedRaid(players->covenantIndex);
    EXPECT_EQ(actor->sharedRaidPartner, other->covenantIndex);
    EXPECT_FLOAT_EQ(actor->getRelation(other->covenantIndex), 50.0f);

    actor->finishSharedRaid(other->covenantIndex);
    // -1 means that no shared raid is pending.
    EXPECT_EQ(actor->sharedRaidPartner, -1);
    EXPECT_FLOAT_EQ(actor->getRelation(other->covenantIndex), 55.0f) << "the partner did the damage";
}

TEST_F(RelationTest, AgreementsAboutThirdCovenantsLapse)
{
    def.thirdPartyTreatyTime = 60.0f;
    // Two overloads are used, one taking covenants and the other their indices. The first of the
    // two closing flags says whether the agreement is in force: set here, clear in the next call,
    // which is why the peace is not found below.
    actor->addThirdPartyTreaty(other, players, CovenantTreatyWar, 1, 0);
    actor->addThirdPartyTreaty(other->covenantIndex, players->covenantIndex, CovenantTreatyPeace, false, true);
    EXPECT_TRUE(actor->hasThirdPartyTreaty(CovenantTreatyWar, other->covenantIndex, players->covenantIndex));
    // The order of the two covenants counts. An agreement of one against the other does not hold
    // the other way round.
    EXPECT_FALSE(actor->hasThirdPartyTreaty(CovenantTreatyWar, players->covenantIndex, other->covenantIndex));
    EXPECT_FALSE(actor->hasThirdPartyTreaty(CovenantTreatyPeace, other->covenantIndex, players->covenantIndex))
        << "not in force";

    PackedData data;
    actor->writeThirdPartyTreaties(data);
    // Writing leaves the position at the end of the data, so it has to go back to the start before
    // reading.
    data.resetPosition();
    ASSERT_EQ(data.readObjectStart(), 2);
    // The reads have to follow the order of writing: both indices, the treaty, the time of
    // lapsing, then the two flags. Only the first agreement is read back.
    EXPECT_EQ(data.readInt(32), other->covenantIndex);
    EXPECT_EQ(data.readInt(32), players->covenantIndex);
    EXPECT_EQ(data.readInt(32), static_cast<int>(CovenantTreatyWar));
    Time lapses;
    lapses.readPacked(data);
    // The clock has not moved since the agreement was added, so it lapses exactly 60 seconds from
    // now.
    EXPECT_TRUE(lapses == game().getClock().getGameTime() + 60.0f);
    EXPECT_TRUE(data.readBool());
    EXPECT_FALSE(data.readBool());

    game().getClock().getGameTime().addSeconds(59.0f);
    actor->expireThirdPartyTreaties();
    EXPECT_EQ(actor->thirdPartyTreaties.size(), 2u);
    // 59 + 2 = 61 seconds is past the limit of 60. Both agreements go, including the one that was
    // not in force.
    game().getClock().getGameTime().addSeconds(2.0f);
    actor->expireThirdPartyTreaties();
    EXPECT_TRUE(actor->thirdPartyTreaties.empty());
}

TEST_F(RelationTest, GetRelationCausesAnswersTheTenSumsOfAComputerRunCovenant)
{
    // Ten different values from -1 to 3.5 in steps of a half, so two slots in the wrong order
    // would show. Halves are exact in a float, which lets the answer be compared as text.
    for (int cause = 0; cause < 10; ++cause)
        actor->relationCauses[cause] = 0.5f * static_cast<float>(cause) - 1.0f;
    game().getClientCommands().executeClientCommand(formatString("GetRelationCauses %d", actor->covenantIndex), nullptr, player);
    game().getClientCommands().executeClientCommand(formatString("GetRelationCauses %d", players->covenantIndex), nullptr, player);
    const std::vector<String> answers = linesStarting("RelationCauses");
    ASSERT_EQ(answers.size(), 1u) << "the players' own covenant gets no answer";
    // The sums follow in slot order with six decimals each, beginning with " -1.000000".
    String expected = "RelationCauses";
    for (int cause = 0; cause < 10; ++cause)
        expected += formatString(" %f", 0.5f * static_cast<float>(cause) - 1.0f);
    EXPECT_EQ(answers[0], expected);
}

// The entity behind a change hears of it with the scaled amount; a player
// passes it on to the crew it carries.
class CauseListener : public Entity {
  public:
    void onRelationChangeCaused(Covenant* covenant, float amount) override
    {
        // Both lists grow together, so the same position in each belongs to one call.
        from.push_back(covenant);
        amounts.push_back(amount);
    }
    std::vector<Covenant*> from;
    std::vector<float> amounts;
};

TEST_F(RelationTest, TheEntityThatCausedAChangeIsToldItsScaledAmount)
{
    actor->multipliers[CovenantMultiplierTypeDiplomacyNegative] = 2.0f;
    CauseListener source;
    // The entity hears -3 * 2 = -6, the amount after scaling, not the -3 passed in.
    actor->changeRelationWithCause(players->covenantIndex, -3.0f, false, &source, 4);
    ASSERT_EQ(source.amounts.size(), 1u);
    EXPECT_EQ(source.from[0], actor);
    EXPECT_FLOAT_EQ(source.amounts[0], -6.0f);
    // Nothing moved, nobody is told.
    actor->changeRelationWithCause(actor->covenantIndex, -3.0f, false, &source, 4);
    // The count stays at the one call from before.
    EXPECT_EQ(source.amounts.size(), 1u);
}

// ---- The answer to its own offer ----

class TradeAnswerTest : public RelationTest {
  protected:
    void SetUp() override
    {
        // Has to run first, since it creates the player and the actor used below.
        RelationTest::SetUp();
        player->setStat(StatMoney, 1000);
        TradeOffer asked;
        asked.type = OfferTrade;
        asked.addItem(TradeGold, 1, 500);
        actor->setOutstandingTrade(players->covenantIndex, asked, 60.0f, 4, player);
        // Without a pending offer the answers below would test nothing, so setting up fails at
        // once.
        ASSERT_TRUE(actor->hasOutstandingTrade(players->covenantIndex));
    }
    // Answers as the player's client would, by a command line. The amount of gold is a parameter
    // so that a test can repeat the offer faithfully or alter it.
    void answer(const char* verb, int gold)
    {
        game().getClientCommands().executeClientCommand(formatString("%s 0 %d 1 6 %d", verb, actor->covenantIndex, gold), nullptr,
                                    player);
    }
};

TEST_F(TradeAnswerTest, AcceptingWithAChangedAmountAnswersOfferExpiredAndMovesNothing)
{
    // 1 gold against the 500 that were asked. The mismatch also ends the offer, so the right
    // amount can't be sent afterwards.
    answer("acceptOffer", 1);
    ASSERT_EQ(players->responses.size(), 1u);
    EXPECT_EQ(players->responses[0], CovenantResponseOfferExpired);
    EXPECT_EQ(player->getStat(StatMoney), 1000);
    EXPECT_FALSE(actor->hasOutstandingTrade(players->covenantIndex));
}

TEST_F(TradeAnswerTest, AcceptingTheOfferAsMadeCarriesItOut)
{
    answer("acceptOffer", 500);
    ASSERT_EQ(players->responses.size(), 1u);
    EXPECT_EQ(players->responses[0], CovenantResponseTradeAcceptedConfirmation);
    // 1000 - 500 = 500: the gold leaves the player in the same command.
    EXPECT_EQ(player->getStat(StatMoney), 500);
    EXPECT_FALSE(actor->hasOutstandingTrade(players->covenantIndex));
}

TEST_F(TradeAnswerTest, ARefusedDemandCostsRelation)
{
    pin(def.relationChangeMinDemandRejected, def.relationChangeMaxDemandRejected, -6.0f);
    TradeOffer demand;
    demand.type = OfferDemand;
    demand.addItem(TradeGold, 1, 500);
    // Set for the same covenant as the trade from SetUp, so that the demand is what the player
    // refuses.
    actor->setOutstandingTrade(players->covenantIndex, demand, 60.0f, 4, player);
    answer("rejectOffer", 500);
    ASSERT_EQ(players->responses.size(), 1u);
    EXPECT_EQ(players->responses[0], CovenantResponseDemandRejectedConfirmation);
    // 50 - 6 = 44, booked under cause 4. The player keeps the money.
    EXPECT_FLOAT_EQ(actor->getRelation(players->covenantIndex), 44.0f);
    EXPECT_FLOAT_EQ(actor->relationCauses[4], -6.0f);
    ASSERT_EQ(players->reasons.size(), 1u);
    EXPECT_EQ(players->reasons[0], "$$RelationChangeRefusedDemand$$");
    EXPECT_EQ(player->getStat(StatMoney), 1000);
}

// A quest creature another covenant's hero kills near the home of a
// computer-run covenant earns that hero's covenant its thanks; one killed
// far away, or by the covenant's own, earns nothing.
TEST_F(RelationTest, AQuestCreatureKilledNearHomeEarnsTheKillersCovenantThanks)
{
    pin(def.relationChangeMinKilledThreateningQuestMonster, def.relationChangeMaxKilledThreateningQuestMonster, 4.0f);
    // The distances below are multiples of the reach in the game rules, so the cases hold when
    // that value is tuned. With a reach of zero, near and far would be the same spot.
    const float reach = gGameRules->maxDistanceThreateningMonster;
    ASSERT_GT(reach, 0.0f);
    actor->position = Position(1, Vector2(100.0f, 100.0f));
    MonsterType* moth = gGameRules->findMonsterType("MonsterMothDrifter");
    ASSERT_NE(moth, nullptr);
    struct Case {
        const char* name;
        float distance;
        bool byOwn;
        bool thanked;
    } cases[] = {
        {"near home", reach * 0.5f, false, true},
        {"far from home", reach * 2.0f, false, false},
        {"by its own", reach * 0.5f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* creature = new Actor;
        creature->setMonsterType(moth, 1, false);
        // Moved along one axis only, so the distance from home is exactly the one in the case.
        creature->setPosition(actor->position + Vector2(c.distance, 0.0f));
        ASSERT_NE(game().getEntityTable().addEntity(creature), -1);
        creature->setQuestMonster(true);
        // The player joins the actor's covenant for this one kill and is put back right after it,
        // or the next case would start with the wrong killer.
        if (c.byOwn)
            player->setCovenantIndex(actor->covenantIndex);
        actor->setRelation(players->covenantIndex, 50.0f);
        players->reasons.clear();
        game().getTown().onActorLost(creature, player);
        player->setCovenantIndex(players->covenantIndex);
        // The thanks grow with the creature's experience factor: the pinned 4 times that factor.
        const float expected = 4.0f * creature->getXpValueMult();
        EXPECT_FLOAT_EQ(actor->getRelation(players->covenantIndex), c.thanked ? 50.0f + expected : 50.0f);
        EXPECT_EQ(players->reasons.size(), c.thanked ? 1u : 0u);
        if (c.thanked && !players->reasons.empty()) {
            EXPECT_EQ(players->reasons[0], String("$$RelationChangeNearbyQuestEntity$$"));
        }
    }
}
