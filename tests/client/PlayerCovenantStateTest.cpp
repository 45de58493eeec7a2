// The player's covenant between snapshots: offers and statements other
// covenants send it and the player's ignore lists, the lifestone alarm and
// warnings, the per-minute history of every covenant's power, the recruit
// hint and list, and the all-time totals that follow the server's values.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../support/LogCapture.h"
#include "../support/RecordingSoundHooks.h"
#include "../support/RulesTestSystems.h"
#include "client/covenants/CovenantClient.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/entities/EntityClient.h"
#include "core/CommandSystem.h"
#include "rules/GameRules.h"

namespace player_covenant_state {

// One recorded showTextMessage call. The fields stand in the order of that method's parameters
// because the record is built by position from a braced list, so swapping x and y here would mix
// them up without a compile error.
struct ShownText {
    String text;
    int x = 0;
    int y = 0;
    float seconds = 0.0f;
    int kind = 0;
};

// The client game as the covenant sees it, with mirrors the test sets up.
class TestHost : public PlayerCovenantHost {
  public:
    int getCovenantCount() override { return covenantCount; }
    // The bound comes from the mirrors themselves, and a slot may hold null once a test has reset
    // it. The covenant must therefore cope with a null mirror even for an index below the count.
    CovenantClient* getCovenantMirror(int index) override
    {
        return index >= 0 && index < static_cast<int>(mirrors.size())
                   ? mirrors[static_cast<size_t>(index)].get()
                   : nullptr;
    }
    bool hasGameStarted() override { return started; }
    Time getGameTime() override { return now; }
    int getSelectedCovenant() override { return selected; }
    int getPlayerEntityIndex() override { return playerEntity; }
    // No test here needs the covenant to find an entity, so every index gives null; the comma
    // expression only uses up the parameter.
    EntityClient* getEntity(int index) override { return (void)index, nullptr; }
    void showHint(const String& name) override { hints.push_back(name); }
    void showTextMessage(const String& text, int x, int y, float seconds, int kind) override
    {
        texts.push_back({text, x, y, seconds, kind});
    }

    // n mirrors of indices 0..n-1.
    void makeMirrors(int n)
    {
        // The count and the mirrors change together, as the covenant would see it when the number
        // of covenants changes. The old mirrors are destroyed, so pointers taken from them earlier
        // are dead.
        covenantCount = n;
        mirrors.clear();
        for (int i = 0; i < n; ++i) {
            mirrors.push_back(std::make_unique<CovenantClient>());
            mirrors.back()->covenantIndex = i;
        }
    }
    std::vector<String> textsShown() const
    {
        std::vector<String> out;
        for (const ShownText& shown : texts)
            out.push_back(shown.text);
        return out;
    }

    int covenantCount = 0;
    std::vector<std::unique_ptr<CovenantClient>> mirrors;
    bool started = true;
    Time now;
    int selected = -1;
    // The offer test expects this number as the owner of the request sound.
    int playerEntity = 7;
    std::vector<String> hints;
    std::vector<ShownText> texts;
};

// The items differ in their last field, so offerWithItems(3) holds 100, 101 and 102. A count of 0
// would give a type without items, which the covenant takes as a withdrawal.
TradeOffer offerWithItems(int count)
{
    TradeOffer offer;
    offer.type = OfferGift;
    for (int i = 0; i < count; ++i)
        offer.items.push_back(TradeItem{0, 0, 100 + i});
    return offer;
}

// Only the minutes are set. They count from 0, so recording up to minute(3) makes four snapshots.
Time minute(int m)
{
    Time time;
    time.set(0, 0, m, 0.0f);
    return time;
}

class PlayerCovenantStateTest : public ::testing::Test {
  protected:
    // The order matters: the engine supplies the rules, the host is installed and given its
    // mirrors, and only then is the covenant made, so nothing it asks while being built meets a
    // missing host. If the engine fails to start, SetUp returns early and the test body does not
    // run.
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Log, shippedPack()));
        setPlayerCovenantHost(&host);
        host.makeMirrors(4);
        covenant = std::make_unique<PlayerCovenantClient>();
        // Index 0 makes mirror 0 the player's own covenant, so a treaty that another mirror holds
        // towards 0 is a treaty with the player.
        covenant->covenantIndex = 0;
    }
    // The covenant goes while its host is still installed, the reverse of SetUp. The host is a
    // fixture member, so the global pointer must be cleared before the fixture ends.
    void TearDown() override
    {
        covenant.reset();
        setPlayerCovenantHost(nullptr);
    }

    TestEngine engine;
    // As a member it is in place before SetUp runs, so it hears the sounds that the covenant asks
    // for during construction.
    RecordingSoundHooks sounds;
    TestHost host;
    std::unique_ptr<PlayerCovenantClient> covenant;
};

} // namespace player_covenant_state

using namespace player_covenant_state;

TEST_F(PlayerCovenantStateTest, TheFourSoundsAreAskedForByName)
{
    // Guards the iterator arithmetic below. Only the last four loads are compared, so sounds asked
    // for before the covenant's own do not disturb the check.
    ASSERT_GE(sounds.loaded.size(), 4u);
    const std::vector<String> own(sounds.loaded.end() - 4, sounds.loaded.end());
    EXPECT_EQ(own, (std::vector<String>{"Sounds/alarm.ogg", "Sounds/treatyRequest.snd",
                                        "Sounds/declaredWar.snd", "Sounds/startedRaid.ogg"}));
}

TEST_F(PlayerCovenantStateTest, AnIgnoredCovenantsOfferWithItemsIsDroppedAndAWithdrawalStillKept)
{
    covenant->setTradeOffer(2, offerWithItems(2));
    ASSERT_NE(covenant->getTradeOffer(2), nullptr);
    EXPECT_EQ(covenant->getTradeOffer(2)->items.size(), 2u);
    EXPECT_EQ(covenant->getTradeOffer(2)->type, OfferGift);
    EXPECT_EQ(sounds.countPlays("Sounds/treatyRequest.snd"), 1);
    EXPECT_EQ(sounds.plays.back().owner, host.playerEntity);
    EXPECT_EQ(sounds.plays.back().level, -1) << "the sound has no place";

    // Ignoring acts when an offer arrives and not on what is already stored: the earlier two items
    // stay readable while the new three are turned away.
    covenant->setCovenantIgnored(2, true);
    covenant->setTradeOffer(2, offerWithItems(3));
    EXPECT_EQ(covenant->getTradeOffer(2)->items.size(), 2u) << "an ignored covenant's offer is dropped";
    // An offer without items takes back the earlier one. It has to pass the ignore check, or the
    // old offer would stay with nothing to remove it. The type goes from gift to demand to prove
    // that the new offer was stored and not merely the old items cleared.
    TradeOffer withdrawal;
    withdrawal.type = OfferDemand;
    covenant->setTradeOffer(2, withdrawal);
    EXPECT_TRUE(covenant->getTradeOffer(2)->items.empty()) << "an empty offer from it is still stored";
    EXPECT_EQ(covenant->getTradeOffer(2)->type, OfferDemand);
    EXPECT_EQ(sounds.countPlays("Sounds/treatyRequest.snd"), 1) << "neither made a sound";
}

TEST_F(PlayerCovenantStateTest, OffersOutsideTheCovenantsAndTheirIgnoresChangeNothing)
{
    // With four covenants, 4 is the first index past the end. Each setter must leave such an index
    // alone, and each getter must answer with its empty value: null, false or an empty string.
    for (int index : {-1, 4, 31, 1000}) {
        SCOPED_TRACE(index);
        covenant->setTradeOffer(index, offerWithItems(1));
        EXPECT_EQ(covenant->getTradeOffer(index), nullptr);
        covenant->ignoreTrade(index);
        EXPECT_FALSE(covenant->isTradeIgnored(index));
        covenant->setCovenantIgnored(index, true);
        EXPECT_FALSE(covenant->isCovenantIgnored(index));
        covenant->setStatement(index, "Hear us");
        EXPECT_EQ(covenant->getStatement(index), "");
    }
    // The loop tried an offer and a statement for each index, and a rejected one must be silent
    // too.
    EXPECT_TRUE(sounds.plays.empty());
    EXPECT_EQ(covenant->findPendingTradeOffer(), -1);
}

TEST_F(PlayerCovenantStateTest, APendingOfferSkipsIgnoredMissingAndDestroyedCovenants)
{
    // Three offers wait at once, and the lowest index that still qualifies is found. The steps
    // below rule them out in turn: 1 by ignoring its trade, 2 by its destruction, 3 by having no
    // mirror.
    covenant->setTradeOffer(1, offerWithItems(1));
    covenant->setTradeOffer(2, offerWithItems(1));
    covenant->setTradeOffer(3, offerWithItems(1));
    EXPECT_EQ(covenant->findPendingTradeOffer(), 1);
    covenant->ignoreTrade(1);
    EXPECT_EQ(covenant->findPendingTradeOffer(), 2);
    host.mirrors[2]->destroyed = true;
    EXPECT_EQ(covenant->findPendingTradeOffer(), 3);
    host.mirrors[3].reset();
    EXPECT_FALSE(covenant->hasPendingTradeOffer());
    // Offer 1 comes back because ignoring hid it without deleting it. Offers 2 and 3 stay out,
    // since their covenants are still destroyed or missing.
    covenant->clearTradeIgnores();
    EXPECT_EQ(covenant->findPendingTradeOffer(), 1) << "ignored only until the relations screen closes";
    covenant->clearTradeOffer(1);
    EXPECT_EQ(covenant->findPendingTradeOffer(), -1);
}

TEST_F(PlayerCovenantStateTest, ASecondStatementReplacesTheFirstWithoutASecondSound)
{
    covenant->setStatement(3, "We want peace");
    // The slot is still full, so the text is replaced in silence. The sound marks the step from no
    // statement to one, not each new text.
    covenant->setStatement(3, "We want war");
    EXPECT_EQ(covenant->getStatement(3), "We want war");
    EXPECT_EQ(sounds.countPlays("Sounds/treatyRequest.snd"), 1);
    EXPECT_EQ(covenant->findPendingStatement(), 3);
    // The current statement is that of the covenant selected in the host, which starts at -1.
    host.selected = 3;
    EXPECT_EQ(covenant->getCurrentStatement(), "We want war");

    // The slot is emptied first, so the empty text at the end can only mean that the ignored
    // covenant's statement was dropped.
    covenant->clearStatement(3);
    EXPECT_FALSE(covenant->hasPendingStatement());
    covenant->setCovenantIgnored(3, true);
    covenant->setStatement(3, "Listen");
    EXPECT_EQ(covenant->getStatement(3), "") << "an ignored covenant's statement is dropped";
}

TEST_F(PlayerCovenantStateTest, TheAlarmSoundsAtOnceThenEveryFiveSecondsAndStopsWhenClear)
{
    covenant->think(0.1f);
    EXPECT_EQ(sounds.countPlays("Sounds/alarm.ogg"), 0);
    covenant->raided = true;
    covenant->think(0.1f);
    EXPECT_EQ(sounds.countPlays("Sounds/alarm.ogg"), 1) << "at once";
    // Forty-nine steps of 0.1 bring the time since the first alarm to 4.9 seconds. The step of
    // 0.11 then makes 5.01, so that float rounding in the added tenths cannot leave the sum just
    // short of five.
    for (int i = 0; i < 49; ++i)
        covenant->think(0.1f);
    EXPECT_EQ(sounds.countPlays("Sounds/alarm.ogg"), 1) << "not before 5 seconds";
    covenant->think(0.11f);
    EXPECT_EQ(sounds.countPlays("Sounds/alarm.ogg"), 2);
    // The cause changes between two thinks, so one of the two flags is set at each of them and the
    // alarm has no calm moment. The 51 steps make 5.1 seconds, room for one more sound.
    covenant->raided = false;
    covenant->underAttack = true;
    for (int i = 0; i < 51; ++i)
        covenant->think(0.1f);
    EXPECT_EQ(sounds.countPlays("Sounds/alarm.ogg"), 3) << "an attack keeps it going";
    covenant->underAttack = false;
    // Twenty seconds would hold several more alarms if the timer still ran.
    for (int i = 0; i < 200; ++i)
        covenant->think(0.1f);
    EXPECT_EQ(sounds.countPlays("Sounds/alarm.ogg"), 3);
}

TEST_F(PlayerCovenantStateTest, LifestoneWarningsFireOnceForEachThresholdCrossedDownwards)
{
    struct Step {
        int health;
        const char* shown; // null: nothing
    };
    // The order is part of the test, since each health is compared with the one before it. The
    // first 80 crosses no threshold, 5 after 5 is no new crossing, and the climb back to 80 goes
    // the wrong way. From there 70, 40, 20 and 9 cross one threshold each.
    const Step steps[] = {
        {80, nullptr},
        {5, "$$LifestoneAlmostDestroyed$$"}, // straight past three thresholds: only the lowest
        {5, nullptr},
        {80, nullptr},
        {70, "$$LifestoneIsDamaged$$"},
        {40, "$$LifestoneIsThreatened$$"},
        {20, "$$LifestoneInDanger$$"},
        {9, "$$LifestoneAlmostDestroyed$$"},
        {100, nullptr},
    };
    covenant->setMaxHealth(100);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.health);
        host.texts.clear();
        covenant->setHealth(step.health);
        covenant->think(0.05f);
        if (!step.shown) {
            EXPECT_TRUE(host.texts.empty());
            continue;
        }
        // Fatal because texts[0] is read next. It also proves that the fall from 80 to 5 shows one
        // message and not one for each threshold passed.
        ASSERT_EQ(host.texts.size(), 1u);
        EXPECT_EQ(host.texts[0].text, step.shown);
        EXPECT_EQ(host.texts[0].x, 320);
        EXPECT_EQ(host.texts[0].y, 240);
        EXPECT_FLOAT_EQ(host.texts[0].seconds, 5.0f);
        EXPECT_EQ(host.texts[0].kind, 5);
    }
    // A maximum of 0 gives no fraction to work out, and a health of 0 must then not read as a
    // lifestone almost destroyed.
    covenant->setMaxHealth(0);
    covenant->setHealth(0);
    host.texts.clear();
    covenant->think(0.05f);
    EXPECT_TRUE(host.texts.empty()) << "no maximum counts as whole";
}

TEST_F(PlayerCovenantStateTest, TheTreatiesFollowTheMirrors)
{
    // Mirror 2 holds its treaty towards covenant 0, and the player's think copies it into the
    // player's own entry for covenant 2.
    host.mirrors[2]->setTreaty(0, CovenantTreatyAlliance);
    covenant->think(0.05f);
    EXPECT_EQ(covenant->getTreaty(2), CovenantTreatyAlliance);
    EXPECT_FALSE(covenant->isAllyBeingRaided());
    // The raid flag is read from the mirror at the moment of asking, so no think is needed here,
    // unlike for a changed treaty.
    host.mirrors[2]->beingRaided = true;
    EXPECT_TRUE(covenant->isAllyBeingRaided());
    // The raid moves from the ally to the enemy, so a check for just any raided mirror would fail.
    host.mirrors[3]->setTreaty(0, CovenantTreatyWar);
    host.mirrors[3]->beingRaided = true;
    host.mirrors[2]->beingRaided = false;
    covenant->think(0.05f);
    EXPECT_FALSE(covenant->isAllyBeingRaided()) << "an enemy's raid is no ally's";
    EXPECT_EQ(covenant->getCovenantMirror(), host.mirrors[0].get());
}

TEST_F(PlayerCovenantStateTest, AClockJumpLeavesZeroedMinutesAndFillsTheNewOne)
{
    host.mirrors[1]->setPower(CovenantPowerPeople, 40);
    host.mirrors[1]->setInfluenceComponent(WorldInfluence, -6);
    // Recording at minute 3 fills minutes 0 to 3, hence four snapshots. The jump to 10 adds seven
    // more: 4 to 9 as gaps, and 10 with the power of that moment, 55.
    host.now = minute(3);
    covenant->recordHistory();
    ASSERT_EQ(covenant->getHistoryCount(), 4);
    host.mirrors[1]->setPower(CovenantPowerPeople, 55);
    host.now = minute(10);
    covenant->recordHistory();
    ASSERT_EQ(covenant->getHistoryCount(), 11);
    for (int m = 4; m <= 9; ++m) {
        SCOPED_TRACE(m);
        const WorldHistorySnapshot* gap = covenant->getHistorySnapshot(m);
        ASSERT_NE(gap, nullptr);
        // A gap still has an entry for each of the four covenants, so it can be indexed like any
        // other minute. Its power is 0 and not the 40 recorded last.
        ASSERT_EQ(gap->covenants.size(), 4u);
        EXPECT_EQ(gap->covenants[1].power[CovenantPowerPeople], 0);
    }
    EXPECT_EQ(covenant->getHistorySnapshot(3)->covenants[1].power[CovenantPowerPeople], 40);
    EXPECT_EQ(covenant->getHistorySnapshot(10)->covenants[1].power[CovenantPowerPeople], 55);
    EXPECT_EQ(covenant->getHistorySnapshot(10)->covenants[1].influence[WorldInfluence], -6);
    // The extremes span the whole history: 55 is the larger of 40 and 55, and the influence was -6
    // both times. With minute 10 done, 11 is the next one due.
    EXPECT_EQ(covenant->history.maxPower[CovenantPowerPeople], 55);
    EXPECT_EQ(covenant->history.minInfluence[WorldInfluence], -6);
    EXPECT_EQ(covenant->history.nextHistoryTime.minutes, 11);
    EXPECT_EQ(covenant->getHistorySnapshot(11), nullptr);
    EXPECT_EQ(covenant->getHistorySnapshot(-1), nullptr);
}

TEST_F(PlayerCovenantStateTest, HistoryWaitsForTheGameAndStartsOverWhenTheCovenantsChange)
{
    host.started = false;
    covenant->recordHistory();
    EXPECT_EQ(covenant->getHistoryCount(), 0);
    host.started = true;
    host.now = minute(2);
    covenant->recordHistory();
    EXPECT_EQ(covenant->getHistoryCount(), 3);
    // A change from four covenants to five drops the old snapshots, which have no entry for the
    // fifth. The clock still stands at minute 2, so the rebuild ends with three snapshots again,
    // now five entries wide.
    host.makeMirrors(5);
    covenant->recordHistory();
    ASSERT_EQ(covenant->getHistoryCount(), 3) << "dropped, then rebuilt to the current minute";
    EXPECT_EQ(covenant->getHistorySnapshot(0)->covenants.size(), 5u);

    // Reset also winds the next due time back to minute 0, so recording starts from the beginning.
    covenant->reset();
    EXPECT_EQ(covenant->getHistoryCount(), 0);
    EXPECT_EQ(covenant->history.nextHistoryTime.minutes, 0);
}

TEST_F(PlayerCovenantStateTest, AFarDayStopsTheHistoryWithOneLineInsteadOfMillionsOfMinutes)
{
    LogCapture log;
    Time far;
    // 5000 days are 7,200,000 minutes, which would need a snapshot each if the gap were filled.
    // Nothing is stored instead, and the second call at the same time adds no second log line.
    far.set(5000, 0, 0, 0.0f);
    host.now = far;
    covenant->recordHistory();
    covenant->recordHistory();
    EXPECT_EQ(covenant->getHistoryCount(), 0);
    EXPECT_EQ(log.countContaining("covenant history is full"), 1);
    // The stop is not lasting: with the clock back in range, minutes 0 and 1 are recorded as
    // usual.
    host.now = minute(1);
    covenant->recordHistory();
    EXPECT_EQ(covenant->getHistoryCount(), 2);
}

TEST_F(PlayerCovenantStateTest, TheRecruitListAndFindingRecruitsByEntity)
{
    // Slots 0 and 2 stay empty, so list positions and slot numbers differ: the second entry is
    // slot 3. The value carries the slot number as text and so leads back to the recruit.
    covenant->recruits[1] = std::make_unique<RecruitClient>();
    covenant->recruits[1]->entityIndex = 40;
    covenant->recruits[1]->text = "Moth";
    covenant->recruits[3] = std::make_unique<RecruitClient>();
    covenant->recruits[3]->text = "Drifter";
    std::vector<Info> list;
    covenant->listRecruits(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].text, "Moth");
    EXPECT_EQ(list[0].value, "1");
    EXPECT_TRUE(list[0].enabled);
    EXPECT_EQ(list[1].value, "3");

    // A recruit is found by comparing entity numbers: 40 matches the entityIndex of slot 1, while
    // 41 and a null entity give -1.
    EntityClient crew;
    crew.setEntityNumber(40);
    EntityClient stranger;
    stranger.setEntityNumber(41);
    EXPECT_EQ(covenant->findRecruitSlot(&crew), 1);
    EXPECT_EQ(covenant->findRecruitSlot(&stranger), -1);
    EXPECT_EQ(covenant->findRecruitSlot(nullptr), -1);
    EXPECT_FALSE(covenant->isRecruitCandidate(&stranger));
    // The candidate is not made here, so construction must already have supplied the object; only
    // its entity number changes.
    covenant->recruitCandidate->entityIndex = 41;
    EXPECT_TRUE(covenant->isRecruitCandidate(&stranger));
    EXPECT_FALSE(covenant->isRecruitCandidate(nullptr));
}

TEST_F(PlayerCovenantStateTest, ResetKeepsIgnoredOffersAndRecruitsButClearsTheRest)
{
    // The offer and its ignore flag are set together to show that they part on reset: the items go
    // and the flag stays. Ignoring a whole covenant, as with 3 below, is cleared.
    covenant->setTradeOffer(1, offerWithItems(1));
    covenant->ignoreTrade(1);
    covenant->setStatement(2, "Hello");
    covenant->setCovenantIgnored(3, true);
    covenant->raided = covenant->underAttack = covenant->raiding = true;
    covenant->lastPowerLeader = 2;
    covenant->recruits[0] = std::make_unique<RecruitClient>();
    covenant->reset();
    EXPECT_TRUE(covenant->getTradeOffer(1)->items.empty());
    EXPECT_TRUE(covenant->isTradeIgnored(1));
    EXPECT_EQ(covenant->getStatement(2), "");
    EXPECT_FALSE(covenant->isCovenantIgnored(3));
    EXPECT_FALSE(covenant->raided || covenant->underAttack || covenant->raiding);
    EXPECT_EQ(covenant->lastPowerLeader, -1);
    // Back at whole, the fraction lets the next low health count as a fresh fall and warn again.
    EXPECT_FLOAT_EQ(covenant->lastLifestoneFraction, 1.0f);
    EXPECT_NE(covenant->getRecruit(0), nullptr);
}
