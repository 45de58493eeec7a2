// The lines the client sends the server for the player's requests: one
// table of command lines in and lines out, with the guards that send
// nothing, and the throw and fill modes.
#include <gtest/gtest.h>

#include <functional>

#include "GameClientTableWorld.h"
#include "client/game/ClientRequests.h"
#include "client/quests/QuestClient.h"
#include "rules/GameEnums.h"

namespace client_requests_test {

// Each test runs on a freshly built client with a player and three further entities. Tests put
// state straight into the client, drive it through fromMenu, fromServer or a direct call, and
// compare the queued command lines as exact text, so spacing, argument order and number format all
// count.
class ClientRequestsTest : public ::testing::Test, public GameClientTableWorld {
  protected:
    void SetUp() override
    {
        // make() reports failure as a message and success as null, which is why the message is
        // streamed only into a failed assertion.
        const char* why = make();
        ASSERT_EQ(why, nullptr) << why;
        ASSERT_NE(makePlayer(), nullptr);
        // The sound test expects its plays to be owned by this index, and the table rows name the
        // entities 120 to 122 by number, so these values can't change alone.
        player()->setEntityIndex(100);
        for (int number : {120, 121, 122})
            addEntity(number);
    }
    // Lets a later comparison see just the lines sent after this call.
    void clearSent() { w.client->commandQueue.clear(); }

    RecordingSoundHooks sounds;
};

TEST_F(ClientRequestsTest, EachRequestSendsItsLineFromItsSources)
{
    using Setup = std::function<void(ClientRequestsTest&)>;
    // These helpers return setups that run later, inside the loop, so each captures its arguments
    // by value; a reference would dangle once the helper has returned.
    auto selected = [](int covenant) {
        return [covenant](ClientRequestsTest& t) { t.game->selectedCovenant = covenant; };
    };
    auto target = [](int number) {
        return [number](ClientRequestsTest& t) { t.player()->setTarget(t.game->getEntity(number), true); };
    };
    // The list is copied into an Array first because the storage behind an initializer_list is
    // gone by the time the setup runs.
    auto party = [](std::initializer_list<int> members) {
        Array<int> list(members);
        return [list](ClientRequestsTest& t) { t.player()->setPartyMembers(list); };
    };
    // The entity sits at index 2 behind two -1 entries, so "invite 2" and "kickout 2" prove that
    // the position in the list is sent and not the entity number.
    auto recruit = [](int number) {
        return [number](ClientRequestsTest& t) { t.covenant->recruitEntities = {-1, -1, number}; };
    };
    auto offer = [](std::vector<TradeItem> items) {
        return [items](ClientRequestsTest& t) {
            for (const TradeItem& item : items)
                t.game->tradeOffer.push_back(item);
        };
    };
    // One item is enough to show the layout: kept(3, 0) gives "acceptOffer 0 3 2 10 0", which is
    // the type, the covenant, then the item's three values, with TradeSharedAdventure written as
    // 10.
    auto kept = [](int from, int type) {
        return [from, type](ClientRequestsTest& t) {
            t.covenant->offerFrom = from;
            t.covenant->offer.type = type;
            t.covenant->offer.items.push_back({2, TradeSharedAdventure, 0});
        };
    };
    // In a row this has to follow setups that reach through the player, such as target; noCovenant
    // likewise has to follow recruit and kept.
    auto noPlayer = [](ClientRequestsTest& t) { t.w.client->player.reset(); };
    auto noCovenant = [](ClientRequestsTest& t) { t.w.client->playerCovenant.reset(); };

    // Setups run in the order listed, and an empty sent list means that the request must queue
    // nothing.
    struct Case {
        const char* line;
        std::vector<Setup> setups;
        std::vector<String> sent;
    };
    // Argument order differs between requests: with covenant 4 selected,
    // "startInfluenceRumorClient 2 1" sends the covenant first and drops the 1, while the
    // propaganda, espionage and sabotage lines keep both arguments and put the covenant last. For
    // npcRemove the argument is a party position, so 1 in {120, 121} sends 121 and 5 sends
    // nothing.
    const Case cases[] = {
        {"War", {}, {"declareWar -1"}},
        {"War", {selected(3)}, {"declareWar 3"}},
        {"CeasefireClient", {selected(2)}, {"ceaseFire 2"}},
        {"requestBeaconClient", {selected(2)}, {"requestBeacon 2"}},
        {"ClientGetRelationCauses", {selected(1)}, {"GetRelationCauses 1"}},
        {"startInfluenceRumorClient 2 1", {selected(4)}, {"startInfluenceRumor 4 2"}},
        {"startPropagandaClient 3 1", {selected(4)}, {"startPropaganda 3 1 4"}},
        {"startEspionageClient 1 0", {selected(4)}, {"startEspionage 1 0 4"}},
        {"startSabotageClient 2 1", {selected(4)}, {"startSabotage 2 1 4"}},
        {"offerTrade 2", {selected(4)}, {"offer 2 4"}},
        {"offerTrade 1", {selected(4), offer({{0, 1, 500}, {1, 3, 2}})}, {"offer 1 4 0 1 500 1 3 2"}},
        {"npcRecruit 1", {target(120)}, {"recruit 120 1"}},
        {"npcRecruit 1", {}, {}},
        {"npcRecruit 1", {target(120), noPlayer}, {}},
        {"npcDirectInvite", {target(121), recruit(121)}, {"invite 2"}},
        {"npcDirectInvite", {target(120), recruit(121)}, {}},
        {"npcDirectInvite", {target(121), recruit(121), noCovenant}, {}},
        {"npcDirectKick", {target(121), recruit(121)}, {"kickout 2"}},
        {"npcDirectRemove", {target(122)}, {"removeNpc 122"}},
        {"npcRemove 1", {party({120, 121})}, {"removeNpc 121"}},
        {"npcRemove 5", {party({120, 121})}, {}},
        {"clientForceFood 0", {party({120})}, {"forceFood 120"}},
        {"clientForcePotion 0", {party({120})}, {"forcePotion 120"}},
        {"npcRescue", {target(120)}, {"rescue 120"}},
        {"npcDelivery", {target(120)}, {"delivery 120"}},
        {"colonizePlanet", {target(121)}, {"colonize 121"}},
        {"npcEscort", {target(122)}, {"escort 122"}},
        {"ClientIncrementAttribute Strength", {}, {"IncAtrb Strength"}},
        {"ClientDecrementAttribute Captain", {noPlayer}, {"DecAtrb Captain"}},
        {"ClientSearchForItem 3", {}, {}},
        {"acceptTrade", {selected(3), kept(3, 0)}, {"acceptOffer 0 3 2 10 0"}},
        {"rejectTradeClient", {selected(3), kept(3, 1)}, {"rejectOffer 1 3 2 10 0"}},
        {"acceptTrade", {selected(2), kept(3, 0)}, {}},
        {"acceptTrade", {selected(3), kept(3, 0), noCovenant}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        game->selectedCovenant = -1;
        game->tradeOffer.clear();
        covenant->recruitEntities.clear();
        // Differs from the -1 used for no selection, so a reset offer never matches a reset
        // selection; an answer goes out just when the two are equal.
        covenant->offerFrom = -2;
        covenant->offer = TradeOffer();
        player()->setTarget(nullptr, true);
        player()->setPartyMembers({});
        // Comes after the resets and before the setups, so leftovers from the previous row can't
        // count towards this one.
        clearSent();
        for (const Setup& setup : c.setups)
            setup(*this);
        // A request stopped by a guard still counts as a handled line, so true is expected even
        // where nothing is sent.
        EXPECT_TRUE(fromMenu(c.line));
        EXPECT_EQ(sent(), c.sent);
        // The next row's resets use the player and the covenant, so whatever a setup removed is
        // rebuilt here.
        if (!w.client->player)
            makePlayer();
        if (!w.client->playerCovenant)
            makePlayer();
    }
}

// With type 2 and covenant 3 the line ends after "2 3"; no item count or placeholder follows.
TEST_F(ClientRequestsTest, AnEmptyKeptOfferIsAnsweredWithTheHeaderAlone)
{
    game->selectedCovenant = 3;
    covenant->offerFrom = 3;
    covenant->offer.type = 2;
    fromMenu("acceptTrade");
    EXPECT_EQ(sent(), std::vector<String>{"acceptOffer 2 3"});
}

TEST_F(ClientRequestsTest, AskingForTheRelationCausesClearsThemUntilTheAnswer)
{
    // Non-zero values at both ends, one with a fraction and one negative, make the zeros checked
    // after the request meaningful.
    fromServer("RelationCauses 1.5 2 3 4 5 6 7 8 9 -10");
    EXPECT_EQ(game->serverReports().getRelationCause(0), 1.5f);
    EXPECT_EQ(game->serverReports().getRelationCause(9), -10.0f);
    fromMenu("ClientGetRelationCauses");
    for (int i = 0; i < ServerReports::relationCauseCount; ++i)
        EXPECT_EQ(game->serverReports().getRelationCause(i), 0.0f) << i;
}

// Raising and lowering share the AttributeIncrease sound, so two requests give two plays of the
// same name.
TEST_F(ClientRequestsTest, AnAttributeLineIsFollowedByItsSound)
{
    fromMenu("ClientIncrementAttribute Strength");
    fromMenu("ClientDecrementAttribute Strength");
    const ResourceHandle& sound = game->interfaceSounds.getHandle(InterfaceSounds::AttributeIncrease);
    ASSERT_EQ(sounds.plays.size(), 2u);
    for (const auto& play : sounds.plays) {
        EXPECT_EQ(play.name, sounds.nameOf(sound));
        EXPECT_EQ(play.owner, 100) << "at the player";
    }
}

// The argument 3 picks the slot, but the line carries the questIndex stored there, 17. Slots 4 and
// 12 are given no quest here and add no line.
TEST_F(ClientRequestsTest, ASearchNamesTheQuestHeldInTheSlot)
{
    QuestClient* quest = player()->questSlots[3];
    quest->definition = gGameRules->findQuestDefinitionByType(QuestTypeKillMonsters);
    ASSERT_NE(quest->definition, nullptr);
    quest->questLevel = 0;
    quest->questIndex = 17;
    fromMenu("ClientSearchForItem 3");
    fromMenu("ClientSearchForItem 4");
    fromMenu("ClientSearchForItem 12");
    EXPECT_EQ(sent(), std::vector<String>{"SearchForItem 17"});
}

// An overlong line is dropped whole and logged once, since a cut one would reach the server with a
// different meaning.
TEST_F(ClientRequestsTest, ALineBeyondTheFormattingLimitIsNotSentNorCut)
{
    const String name(2000, 'x');
    fromMenu("ClientIncrementAttribute " + name);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(logged("not sent"), 1);

    // An offer too long for one line goes out whole or not at all.
    for (int i = 0; i < 100; ++i)
        game->tradeOffer.push_back({0, TradeInventoryItem, 1000000 + i});
    fromMenu("offerTrade 0");
    EXPECT_TRUE(sent().empty());
    // Twenty items fit: the header "offer 0 -1" has 10 characters and each item 12, giving 250.
    // The values from 1000000 up all have seven digits, which keeps the item length constant.
    game->tradeOffer.resize(20);
    fromMenu("offerTrade 0");
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].size(), String("offer 0 -1").size() + 20 * String(" 0 7 1000000").size());
}

TEST_F(ClientRequestsTest, TheServersWarpMovesThePlayerAndIsConfirmed)
{
    // Both flags start opposite to what the warp must leave, so the checks below can't pass on
    // initial values.
    player()->pathPlan.moving = true;
    player()->pathPlan.stepReached = false;
    fromServer("warp 3 10.3 -4.0");
    EXPECT_EQ(sent(), std::vector<String>{"warpConfirm 3 10.3 -4.0"});
    EXPECT_EQ(player()->getPosition().level, 3);
    EXPECT_FLOAT_EQ(player()->getPosition().x, 10.3f);
    EXPECT_FLOAT_EQ(player()->getPosition().y, -4.0f);
    EXPECT_FALSE(player()->pathPlan.moving);
    EXPECT_TRUE(player()->pathPlan.stepReached);
    EXPECT_FALSE(player()->hasMoveTarget);

    // Without a character nothing moves and nothing is confirmed.
    clearSent();
    w.client->player.reset();
    fromServer("warp 2 5.0 5.0");
    EXPECT_TRUE(sent().empty());
}

TEST_F(ClientRequestsTest, ThrowAndFillSendTheirLinesAndEndTheirModes)
{
    game->startThrow(2, 7);
    EXPECT_TRUE(game->throwAndFill.throwPending);
    // Coordinates are cut towards zero, not rounded down: -2.7 becomes -2 and 5.9 becomes 5. The 2
    // and 7 come from startThrow and the 1 is the position's level.
    game->sendThrowObject(Position(1, Vector2(-2.7f, 5.9f)));
    EXPECT_EQ(sent(), std::vector<String>{"ThrowObject 2 7 1 -2 5"});
    EXPECT_FALSE(game->throwAndFill.throwPending);

    // A click on empty space ends the fill mode and sends nothing.
    clearSent();
    game->startFill(1, 4);
    EXPECT_TRUE(game->isItemTargeting());
    game->sendFillObject(5, 5);
    EXPECT_TRUE(sent().empty());
    EXPECT_FALSE(game->throwAndFill.fillPending);

    // Without a character the mode stays on.
    game->startFill(1, 4);
    w.client->player.reset();
    game->sendFillObject(5, 5);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(game->throwAndFill.fillPending);
}

// Unlike the item search, declining sends the slot number itself and needs no quest set up in it.
TEST_F(ClientRequestsTest, TheDeclineOperationSendsTheSlotAsGiven)
{
    game->sendDeclineQuest(4);
    EXPECT_EQ(sent(), std::vector<String>{"declineQuest 4"});
}

} // namespace client_requests_test
