// The players' covenant's lines to its player (offers, answers, expired
// offers, relation changes) and the knowledge it offers its trade partners.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/CommandSystem.h"
#include "rules/QuestDefinition.h"
#include "server/covenants/PlayerCovenant.h"

#include "DiplomacyTestWorld.h"

namespace {

// A partner that answers every offer made to it at once, as a computer-run
// covenant answers the players' knowledge offers.
class AnsweringCovenant : public NoticeCovenant {
  public:
    // The base class handles the offer first, so it is on record before the answer goes out. The
    // answer arrives while the sender is still inside its own offering call, which is the nesting
    // that the knowledge round has to cope with.
    void receiveTradeOffer(Covenant* from, const TradeOffer& offer, Entity* trader) override
    {
        NoticeCovenant::receiveTradeOffer(from, offer, trader);
        // An offer without a sender is only recorded, as there is nobody to answer.
        if (answer && from)
            from->receiveTradeAnswer(this, offer, true, CovenantResponseOfferGood, trader);
    }
    // When false, offers are recorded but stay unanswered.
    bool answer = true;
};

// Sets up one players' covenant with a leader and one partner at peace with it. Tests compare the
// lines sent to the leader and the offers and notes that the partner has recorded.
class PlayerCovenantMessagesTest : public testing::Test {
  protected:
    // The hero needs the covenant's index, so the covenant is added first. The partner comes after
    // own because the two are made to meet at once.
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        own = new PlayerCovenant;
        world.addCovenant(own);
        own->name = "Free Wing";
        hero = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
        ASSERT_NE(hero, nullptr);
        // The link is made from both sides: the player carries the covenant's index, and the
        // covenant knows the player as its hero.
        hero->setCovenantIndex(own->covenantIndex);
        own->setHero(hero);
        partner = addCovenant<NoticeCovenant>("Meravin");
        hiddenDefinition.stayHidden = true;
        itemEntry = gDatabase->findEntry("Bag1", String(), DbTypeItem);
        ASSERT_NE(itemEntry, nullptr);
        // Drops whatever was sent while setting up, so tests see only the lines they cause
        // themselves.
        world.connection.clear();
    }

    // A covenant the players have met at Peace.
    template <class T> T* addCovenant(const char* name)
    {
        auto* covenant = world.addCovenant<T>();
        covenant->setDefinition("RaceMeravin");
        covenant->name = name;
        meet(covenant, own);
        return covenant;
    }
    // A treaty is kept by each side separately, so both have to be set for two covenants to have
    // met.
    static void meet(Covenant* a, Covenant* b)
    {
        a->setTreaty(b->covenantIndex, CovenantTreatyPeace, Time(), true);
        b->setTreaty(a->covenantIndex, CovenantTreatyPeace, Time(), true);
    }
    // The route the partner sees toward the players (the one the offers
    // read) and the players' side of it.
    void openRoute(Covenant* covenant, int route)
    {
        covenant->setTradeRoute(own->covenantIndex, route);
        own->setTradeRoute(covenant->covenantIndex, route);
    }

    // A valid quest of the world's list; answers its index.
    int addQuest(QuestType type, int giver, bool hidden, DatabaseEntry* item, int money)
    {
        auto* quest = new Quest;
        // Taken before the quest is added, so the index equals its place in the list: the first
        // quest of an empty list gets 0. Tests rely on this when they find a quest again by its
        // index.
        quest->index = static_cast<int>(game().getQuestBoard().quests.size());
        quest->questLevel = 1;
        quest->questType = type;
        // The quest keeps only a pointer to one of the fixture's two definitions, which is why
        // those have to outlive it.
        quest->definition = hidden ? &hiddenDefinition : &plainDefinition;
        quest->giverCovenant = giver;
        quest->itemEntry = item;
        quest->moneyReward = money;
        game().getQuestBoard().quests.push_back(quest);
        return quest->index;
    }

    // One round of knowledge offers: the first turn starts the timer, the
    // longest period later the offers go out.
    void runOfferRound()
    {
        // The first call passes no time. The second passes the longest possible wait and a tenth
        // of a second more, so exactly one round is due whatever wait was chosen.
        own->offerKnowledgeTrades(0.0f);
        own->offerKnowledgeTrades(PlayerCovenant::KnowledgeOfferPeriod *
                                      (1.0f + PlayerCovenant::KnowledgeOfferVariance) +
                                  0.1f);
    }

    // Refers to the connection's live list, which changes when lines are sent or cleared.
    // heroLines returns a copy instead.
    const std::vector<String>& linesOf(const Player* player) { return world.connection.linesOf(player); }
    std::vector<String> heroLines() { return linesOf(hero); }

    // Writes each item as side, kind and value, with a space between items. Side 0, kind 12, value
    // 3 followed by side 1, kind 6, value 40 gives "{0 12 3} {1 6 40}".
    static std::string itemsOf(const TradeOffer& offer)
    {
        std::string out;
        for (const TradeItem& item : offer.items)
            out += formatString("%s{%d %d %d}", out.empty() ? "" : " ", item.side, item.kind, item.value);
        return out;
    }
    // One text for each offer, in order of arrival: the type, the sender's index, a colon and the
    // items. The trader is not part of it and has to be checked separately.
    static std::vector<std::string> offersReceived(const Covenant* covenant)
    {
        std::vector<std::string> out;
        for (const Covenant::ReceivedOffer& received : covenant->receivedOffers)
            out.push_back(formatString("%d %d: ", received.offer.type, received.from) + itemsOf(received.offer));
        return out;
    }

    Game& game() { return world.game(); }

    // Declared before the world: the world's quests point at them.
    QuestDefinition hiddenDefinition;
    QuestDefinition plainDefinition;
    ServerTestWorld world;
    PlayerCovenant* own = nullptr;
    TestPlayer* hero = nullptr;
    NoticeCovenant* partner = nullptr;
    DatabaseEntry* itemEntry = nullptr;
};

// ---- Lines to the player ----

TEST_F(PlayerCovenantMessagesTest, OfferReachesTheTraderOnlyWithATraderAndOutsideAllWar)
{
    // The expected line holds the offer's type, the partner's index and then side, kind and value
    // for each item. The demand for 250 gold on side 1 thus gives "1 6 250", and contact with
    // covenant 3 on side 0 gives "0 12 3".
    TradeOffer offer;
    offer.type = OfferDemand;
    offer.items.push_back({1, TradeGold, 250});
    offer.items.push_back({0, TradeContact, 3});
    // Left as constructed, with no items. The line for it ends after the partner's index.
    TradeOffer withdrawn;
    const String full = formatString("offerToPlayer 1 %d 1 6 250 0 12 3", partner->covenantIndex);
    const String bare = formatString("offerToPlayer 0 %d", partner->covenantIndex);
    struct Case {
        const char* name;
        const TradeOffer* offer;
        bool withTrader;
        bool allWar;
        const String* expected; // null: nothing is sent
    };
    const Case cases[] = {
        {"items in the offer's order", &offer, true, false, &full},
        {"a withdrawn offer carries no items", &withdrawn, true, false, &bare},
        {"no trader", &offer, false, false, nullptr},
        {"every covenant at war", &offer, true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.connection.clear();
        // Lives for one pass of the loop, so the war setting belongs to this case only.
        ScopedValue<bool> allWar(game().getCovenantRelations().allWar, c.allWar);
        own->receiveTradeOffer(partner, *c.offer, c.withTrader ? hero : nullptr);
        if (c.expected)
            EXPECT_EQ(heroLines(), std::vector<String>{*c.expected});
        else
            EXPECT_TRUE(heroLines().empty());
    }
}

TEST_F(PlayerCovenantMessagesTest, AnswerToThePlayersOfferIsCarriedOutAndReported)
{
    TradeOffer trade;
    trade.items.push_back({0, TradeContact, own->covenantIndex});
    // Starts as a copy, so both offers share the contact item and the counter-proposal adds 40
    // gold asked from side 1.
    TradeOffer counter = trade;
    counter.type = OfferAskCounter;
    counter.items.push_back({1, TradeGold, 40});
    const int p = partner->covenantIndex;
    struct Case {
        const char* name;
        const TradeOffer* offer;
        bool accepted;
        int response;
        bool withTrader;
        bool carriedOut;
        std::vector<String> lines;
    };
    // The response decides whether a counter-proposal is shown. With CovenantResponseOfferGood the
    // offer line comes first and the response line second, with CovenantResponseOfferBad only the
    // response is sent. An accepted trade without a trader is neither carried out nor reported.
    const Case cases[] = {
        {"accepted", &trade, true, CovenantResponseTradeAccepted, true, true,
         {formatString("dipRes 8 %d", p)}},
        {"rejected", &trade, false, CovenantResponseTradeRejected, true, false,
         {formatString("dipRes 9 %d", p)}},
        {"accepted without a trader", &trade, true, CovenantResponseTradeAccepted, false, false, {}},
        {"a completed counter-proposal is shown as an offer", &counter, false, CovenantResponseOfferGood, true,
         false, {formatString("offerToPlayer 3 %d 0 12 %d 1 6 40", p, own->covenantIndex),
                 formatString("dipRes 2 %d", p)}},
        {"a counter-proposal it could not complete", &counter, false, CovenantResponseOfferBad, true, false,
         {formatString("dipRes 4 %d", p)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.connection.clear();
        // The partner's notes pile up over the cases, so an earlier completed trade would
        // otherwise count for a later one.
        partner->diplomacyNotes.clear();
        own->receiveTradeAnswer(partner, *c.offer, c.accepted, c.response, c.withTrader ? hero : nullptr);
        // Looks at the partner's side, since the lines to the player alone do not prove that the
        // trade took place.
        EXPECT_EQ(partner->has(formatString("tradeCompleted 1 %d", own->covenantIndex)), c.carriedOut);
        EXPECT_EQ(heroLines(), c.lines);
    }
}

TEST_F(PlayerCovenantMessagesTest, ResponsesAndExpiredOffersGoToTheLeader)
{
    // Neither call names a player, so the covenant has to find the receiver through its hero.
    own->receiveDiplomacyResponse(partner, CovenantResponseDemandRejectedConfirmation);
    own->tradeOfferExpired(partner);
    EXPECT_EQ(heroLines(), (std::vector<String>{formatString("dipRes 15 %d", partner->covenantIndex),
                                                formatString("offerExpired %d", partner->covenantIndex)}));

    world.connection.clear();
    // Without a hero the lines must not go to somebody else, so the check below covers the whole
    // connection and not just the former hero.
    own->clearHero();
    own->receiveDiplomacyResponse(partner, CovenantResponseDemandRejectedConfirmation);
    own->tradeOfferExpired(partner);
    EXPECT_TRUE(world.connection.lines.empty());
}

// ---- Relation changes ----

TEST_F(PlayerCovenantMessagesTest, RelationChangeIsPrintedWithDecimalsBySize)
{
    // The texts the client shows, read from the shipped pack.
    ASSERT_TRUE(world.engine.start(TestSystem::Localization, shippedPack()));
    // The change is told to both players, not just to the hero.
    TestPlayer* second = world.addPlayer(Position(1, Vector2(300.0f, 100.0f)));
    ASSERT_NE(second, nullptr);
    struct Case {
        float amount;
        const char* shown;
    };
    // Small amounts get as many decimals as they need, up to three: 0.05 shows two and 0.005 shows
    // three. At 0.0005 nothing is left and "+0" appears. From 1 upward there is one decimal, so 1
    // gives "+1.0" and 12.25, halfway between two results, is expected as "+12.2". The sign is
    // always written.
    const Case cases[] = {
        {0.5f, "+0.5"}, {0.05f, "+0.05"}, {0.005f, "+0.005"}, {0.0005f, "+0"},
        {1.0f, "+1.0"}, {12.25f, "+12.2"}, {-0.05f, "-0.05"}, {-3.0f, "-3.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        world.connection.clear();
        own->notifyRelationChange(partner, c.amount, "$$RelationChangeTrade$$");
        for (TestPlayer* player : {hero, second}) {
            const std::vector<String>& lines = linesOf(player);
            // An ASSERT, because the first line is read next. It also shows that a player gets the
            // change once.
            ASSERT_EQ(lines.size(), 1u);
            // Read back as the client reads it: the number, then one text.
            String name;
            CommandArgs args;
            gCommandSystem->parseCommandLine(lines[0], name, args);
            EXPECT_EQ(name, "dmg");
            // The text contains spaces, so it counts as one argument only if it was quoted
            // properly.
            ASSERT_EQ(args.size(), 2u);
            EXPECT_EQ(args[0], formatString("%d", player->getEntityNumber()));
            const String shown =
                gLocalizationSystem->toCodePageString(gLocalizationSystem->translateText(args[1]));
            // The name comes in the covenant's colour.
            const String prefix = String(c.shown) + " relation with ";
            // Only the start, the name and the end are compared, because the colour codes around
            // the name lie between them.
            EXPECT_EQ(shown.compare(0, prefix.size(), prefix), 0) << shown;
            EXPECT_NE(shown.find("Meravin"), String::npos) << shown;
            const String reason = ": A trade between you was made.";
            // The length is checked first, since subtracting a longer reason from a shorter text
            // would wrap around to a huge position.
            EXPECT_TRUE(shown.size() > reason.size() &&
                        shown.compare(shown.size() - reason.size(), reason.size(), reason) == 0)
                << shown;
        }
    }
}

// Three reasons for silence: no change, no covenant and a destroyed covenant. Destroying the
// partner comes last, because the first call needs it alive to prove that the zero amount is what
// stops the line.
TEST_F(PlayerCovenantMessagesTest, RelationChangeSendsNothingWithoutAChangeOrACovenant)
{
    own->notifyRelationChange(partner, 0.0f, "$$RelationChangeTrade$$");
    own->notifyRelationChange(nullptr, 2.0f, "$$RelationChangeTrade$$");
    partner->destroyed = true;
    own->notifyRelationChange(partner, 2.0f, "$$RelationChangeTrade$$");
    EXPECT_TRUE(world.connection.lines.empty());
}

TEST_F(PlayerCovenantMessagesTest, HostileCovenantNameStaysInsideTheRelationText)
{
    // The name holds a quote, a semicolon and a line break, each of which could end the text or
    // begin a new command. The rival is a players' covenant here, the kind whose name comes from a
    // client.
    PlayerCovenant* rival = addCovenant<PlayerCovenant>("x\" ; msg 3 \"owned\nkick 0");
    own->notifyRelationChange(rival, 1.0f, "$$RelationChangeTrade$$");
    // Binding the returned copy to a const reference keeps it alive to the end of the test.
    const std::vector<String>& lines = heroLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find('\n'), String::npos);
    String name;
    CommandArgs args;
    gCommandSystem->parseCommandLine(lines[0], name, args);
    EXPECT_EQ(name, "dmg");
    // A quote that got through would split the text into more arguments, so exactly two means that
    // the name stayed inside.
    EXPECT_EQ(args.size(), 2u);
}

// ---- Knowledge offers ----

TEST_F(PlayerCovenantMessagesTest, KnowledgeOffersGoOutOncePerPeriod)
{
    openRoute(partner, TradeRouteSmall);
    const int q = addQuest(QuestTypeTechnologyKnowledge, partner->covenantIndex, true, itemEntry, 0);

    own->offerKnowledgeTrades(0.0f); // the first turn only starts the timer
    EXPECT_TRUE(partner->receivedOffers.empty());
    // 26.9 seconds lies just below the shortest wait. The next step brings the total to 33.1, just
    // above the longest, so the result does not depend on the wait chosen.
    own->offerKnowledgeTrades(26.9f);
    EXPECT_TRUE(partner->receivedOffers.empty()) << "the period is at least 27 seconds";
    own->offerKnowledgeTrades(6.2f);
    ASSERT_EQ(partner->receivedOffers.size(), 1u) << "and at most 33";
    EXPECT_EQ(partner->receivedOffers[0].trader, hero);
    EXPECT_EQ(offersReceived(partner)[0], formatString("0 %d: {0 15 %d}", own->covenantIndex, q));
    // The busy mark must be cleared when the round ends, even though this partner has not
    // answered.
    EXPECT_FALSE(own->offersBusy);

    // One second is far below the shortest wait, and the 32.5 that follow make 33.5 since the last
    // round, again beyond the longest.
    own->offerKnowledgeTrades(1.0f);
    EXPECT_EQ(partner->receivedOffers.size(), 1u) << "the timer started again";
    own->offerKnowledgeTrades(32.5f);
    EXPECT_EQ(partner->receivedOffers.size(), 2u);
}

TEST_F(PlayerCovenantMessagesTest, OnlyTheKnowledgeThePartnerWaitsOnIsOffered)
{
    // It has met the players but not the partner, so contact with it is itself knowledge worth
    // offering. It also serves as the other giver.
    NoticeCovenant* bystander = addCovenant<NoticeCovenant>("Hraskeld");
    openRoute(partner, TradeRouteSmall);
    const int p = partner->covenantIndex;
    const int b = bystander->covenantIndex;
    // The accepted technology quest is hidden, names an item and has the partner as giver. Each of
    // the next three breaks one of these conditions.
    const int technology = addQuest(QuestTypeTechnologyKnowledge, p, true, itemEntry, 0);
    addQuest(QuestTypeTechnologyKnowledge, p, false, itemEntry, 0);  // not a hidden one
    addQuest(QuestTypeTechnologyKnowledge, p, true, nullptr, 0);     // names no item
    addQuest(QuestTypeTechnologyKnowledge, b, true, itemEntry, 0);   // another giver
    const int planet = addQuest(QuestTypePlanetKnowledge, p, false, nullptr, 0);
    addQuest(QuestTypePlanetKnowledge, p, false, nullptr, 150);      // pays money
    addQuest(QuestTypePlanetKnowledge, b, false, nullptr, 0);        // another giver
    // Matches the accepted planet quest in every argument, so only the negative level set below
    // can keep it out.
    const int invalid = addQuest(QuestTypePlanetKnowledge, p, false, nullptr, 0);
    game().getQuestBoard().quests[invalid]->questLevel = -1;

    runOfferRound();

    const int o = own->covenantIndex;
    // The order counts as well: technology first, then contact, then planet. Each piece of
    // knowledge travels in an offer of its own.
    EXPECT_EQ(offersReceived(partner), (std::vector<std::string>{
                                           formatString("0 %d: {0 15 %d}", o, technology),
                                           formatString("0 %d: {0 12 %d}", o, b),
                                           formatString("0 %d: {0 14 %d}", o, planet),
                                       }));
    EXPECT_TRUE(offersReceived(bystander).empty()) << "no trade route with it";
    EXPECT_TRUE(heroLines().empty());
}

TEST_F(PlayerCovenantMessagesTest, ContactIsOfferedOnlyWithACovenantThatMetThePlayers)
{
    openRoute(partner, TradeRouteSmall);
    struct Case {
        const char* name;
        bool partnerMetIt;
        bool itMetPlayers;
        bool offered;
    };
    const Case cases[] = {
        {"unknown to the partner, known to the players", false, true, true},
        {"the partner knows it already", true, true, false},
        {"it never met the players", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoticeCovenant* third = addCovenant<NoticeCovenant>("Ophiran");
        // addCovenant has already made the two meet, so this has to be undone on both sides.
        if (!c.itMetPlayers) {
            third->setTreaty(own->covenantIndex, CovenantTreatyUnknown, Time(), true);
            own->setTreaty(third->covenantIndex, CovenantTreatyUnknown, Time(), true);
        }
        if (c.partnerMetIt)
            meet(partner, third);
        // Leaves only the offers of this round, so that the count below is that of a single round.
        partner->receivedOffers.clear();
        runOfferRound();
        const std::string contact = formatString("0 %d: {0 12 %d}", own->covenantIndex, third->covenantIndex);
        const std::vector<std::string> received = offersReceived(partner);
        // Counts the one contact offer and ignores others, so knowledge about other covenants
        // cannot disturb the result.
        EXPECT_EQ(std::count(received.begin(), received.end(), contact), c.offered ? 1 : 0);
        third->destroyed = true; // out of the later cases
    }
}

TEST_F(PlayerCovenantMessagesTest, TinyRouteAsksForGoldTheOthersGiveKnowledgeAway)
{
    // It also takes up the first index, so q is at least 1 and the division by q further down is
    // defined.
    addQuest(QuestTypeTechnologyKnowledge, -1, true, itemEntry, 0); // nobody's: never offered
    const int q = addQuest(QuestTypeTechnologyKnowledge, partner->covenantIndex, true, itemEntry, 0);
    // The same item that the covenant is expected to offer, kept so that its worth can be asked of
    // the partner later.
    const TradeItem knowledge{0, TradeTechnologyKnowledge, q};
    const int wealth = 100000;
    partner->setStat(CovenantStatMoney, wealth);
    // The test partner values knowledge at its quest index times a factor:
    // worth is given as a share of what its whole wealth in gold is worth.
    const float allGold = partner->getGoldTradeValue(wealth, false);
    ASSERT_GT(allGold, 0.0f);
    struct Case {
        const char* name;
        int route;
        int money;
        float worthShare;
        bool offered;
        bool gold;
    };
    // A tiny route needs a price, so the offer fails if the partner has no gold, if the knowledge
    // is worth twice all its gold or if it is worth nothing. The small and huge routes are tried
    // with no money at all, which shows that no price is involved there.
    const Case cases[] = {
        {"no route", TradeRouteNone, wealth, 0.1f, false, false},
        {"tiny route, gold that pays", TradeRouteTiny, wealth, 0.1f, true, true},
        {"tiny route, no gold", TradeRouteTiny, 0, 0.1f, false, false},
        {"tiny route, worth more than all its gold", TradeRouteTiny, wealth, 2.0f, false, false},
        {"tiny route, knowledge worth nothing", TradeRouteTiny, wealth, 0.0f, false, false},
        {"small route", TradeRouteSmall, 0, 0.1f, true, false},
        {"huge route", TradeRouteHuge, 0, 0.1f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openRoute(partner, c.route);
        partner->setStat(CovenantStatMoney, c.money);
        // Solved for the factor: the index times the factor has to equal the wanted share. With a
        // share of 0.1, q times the factor is a tenth of what all 100000 gold is worth to the
        // partner.
        partner->valueFactor = c.worthShare * allGold / static_cast<float>(q);
        partner->receivedOffers.clear();
        runOfferRound();
        // An ASSERT, since the first offer is read below when one is expected.
        ASSERT_EQ(partner->receivedOffers.size(), c.offered ? 1u : 0u);
        if (!c.offered)
            continue;
        const TradeOffer& offer = partner->receivedOffers[0].offer;
        EXPECT_EQ(offer.type, OfferTrade);
        ASSERT_EQ(offer.items.size(), c.gold ? 2u : 1u);
        EXPECT_EQ(offer.items[0].side, 0);
        EXPECT_EQ(offer.items[0].kind, TradeTechnologyKnowledge);
        EXPECT_EQ(offer.items[0].value, q);
        if (!c.gold)
            continue;
        // One gold less than the least amount the partner would pay.
        const TradeItem& gold = offer.items[1];
        EXPECT_EQ(gold.side, 1);
        EXPECT_EQ(gold.kind, TradeGold);
        // Asked of the partner itself, so the price is measured by the valuation of the side that
        // would pay.
        const float worth = partner->getTradeItemValue(knowledge, own, 1, 0);
        // The two checks pin down one amount: the gold asked is worth less than the knowledge, and
        // one more piece would reach or pass its worth.
        EXPECT_LT(partner->getGoldTradeValue(gold.value, false), worth);
        EXPECT_GE(partner->getGoldTradeValue(gold.value + 1, false), worth);
    }
}

TEST_F(PlayerCovenantMessagesTest, AnswersToKnowledgeOffersAreCarriedOutWithoutTellingThePlayer)
{
    auto* answering = addCovenant<AnsweringCovenant>("Hraskeld");
    openRoute(answering, TradeRouteSmall);
    addQuest(QuestTypeTechnologyKnowledge, answering->covenantIndex, true, itemEntry, 0);

    runOfferRound();

    ASSERT_FALSE(answering->receivedOffers.empty()); // the technology, and contact with the other
    // The partner's note proves that the accepted answer was acted upon, although the player heard
    // nothing of it.
    EXPECT_TRUE(answering->has(formatString("tradeCompleted 1 %d", own->covenantIndex)));
    // Other lines may still arrive, so only the two commands that report answers and offers are
    // ruled out. The lengths 7 and 14 include the space after the command's name.
    for (const String& line : heroLines()) {
        EXPECT_NE(line.compare(0, 7, "dipRes "), 0) << line;
        EXPECT_NE(line.compare(0, 14, "offerToPlayer "), 0) << line;
    }
    EXPECT_FALSE(own->offersBusy);

    // The same answer to an offer the player made is reported.
    world.connection.clear();
    // The round is over by now, so the covenant takes this as an answer to the player. It is a
    // refusal, which completes no further trade and leaves a single line.
    own->receiveTradeAnswer(answering, answering->receivedOffers[0].offer, false, CovenantResponseTradeRejected,
                            hero);
    EXPECT_EQ(heroLines(), std::vector<String>{formatString("dipRes 9 %d", answering->covenantIndex)});
}

} // namespace
