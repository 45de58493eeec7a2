// The client's covenant mirror: a covenant record written by the server's
// covenant writer reads back into the same values, in full and as a delta;
// records that break a bound are refused whole; the destroyed sound and the
// "LowRelation" hint follow the changes between two reads; the offered
// items are client items; the covenant's questions about traits, quests and
// trade routes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "../support/RecordingSoundHooks.h"
#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "client/Client.h"
#include "client/covenants/CovenantClient.h"
#include "client/game/GameClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/PackedDataObject.h"
#include "rules/CovenantTrait.h"
#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"

namespace {

// Hints the mirrors ask for.
class HintHost : public EntityClientHost {
  public:
    // Names are appended in the order of the requests, so a test can compare the full list and
    // notice a hint asked for twice as well as one left out.
    void showHint(const String& name) override { hints.push_back(name); }
    std::vector<String> hints;
};

// One server world with two covenants: an ActorCovenant with definition 0, which the tests change
// and write, and a plain Covenant with definition 1 as the partner for relations, treaties and
// trade routes. write() turns the first into a record and read() feeds a record to a mirror. Tests
// use them in pairs and change the covenant between two pairs, so that a second read sees a
// difference.
class CovenantClientTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        // Traits 0 and 1 of the rules are used by the tests below, so a rule set with fewer than
        // two is refused before any of them looks one up.
        ASSERT_GE(gGameRules->getNumCovenantTraits(), 2);
        covenant = new ActorCovenant;
        covenant->setDefinitionIndex(0);
        // The order of adding matters. Later tests count on this covenant having index 0, the
        // partner index 1, and a covenant added after them index 2.
        world.game().getCovenants().addCovenant(covenant);
        other = new Covenant;
        other->setDefinitionIndex(1);
        world.addCovenant(other);
    }
    // The host is a global pointer, and the hint test points it at an object on its own stack.
    // That object is gone when TearDown runs, so the pointer has to be cleared before another
    // mirror asks for a hint.
    void TearDown() override { setEntityClientHost(nullptr); }

    // The server covenant's record; bit-packed as a delta against baseline
    // (its record handed back in written), or in byte mode.
    PackedData write(bool bitMode, PackedDataObject* baseline = nullptr, PackedDataObject** written = nullptr)
    {
        PackedData data;
        data.bitMode = bitMode;
        data.beginDeltaWrite(baseline, false);
        covenant->writeState(data);
        data.endDeltaWrite(true);
        // Taking the object hands it to the caller, who has to give it to releaseToPool once no
        // later delta needs it as a baseline.
        if (written)
            *written = data.takeObject();
        // Writing leaves the position at the end of the record; it goes back to the start so the
        // same data can be handed straight to read().
        data.resetPosition();
        return data;
    }
    // The baseline must be the object kept from this mirror's earlier read, matching the one the
    // writer compared against. A delta carries differences, so another baseline would yield other
    // values. For a full record both sides use null.
    bool read(CovenantClient& mirror, PackedData& data, PackedDataObject* baseline = nullptr,
              PackedDataObject** kept = nullptr)
    {
        data.beginDeltaRead(baseline, false);
        const bool good = mirror.readPackedData(data);
        // The delta read is closed for a refused record too, which is why the result is held in
        // good until the end instead of being returned at once.
        data.endDeltaRead();
        if (kept)
            *kept = data.takeObject();
        return good;
    }

    ServerTestWorld world;
    ActorCovenant* covenant = nullptr; // owned by the Game
    Covenant* other = nullptr;
};

TEST_F(CovenantClientTest, ARecordWrittenByTheServerReadsBackIntoTheSameValues)
{
    const int otherIndex = other->covenantIndex;
    // The first read sees a covenant of default values; the second the
    // changed one, as a delta in bit mode.
    CovenantClient deltaMirror;
    // Each side remembers the first record in its own object: written is the server's copy and
    // kept is the client's. The second write compares against written and the second read against
    // kept, as two separate programs would do it.
    PackedDataObject* written = nullptr;
    PackedDataObject* kept = nullptr;
    PackedData first = write(true, nullptr, &written);
    ASSERT_TRUE(read(deltaMirror, first, nullptr, &kept));

    covenant->name = "Vanguard";
    covenant->position = Position(3, Vector2(120.0f, -40.5f));
    // The entry serves as a recognisable value here: the check below asks that the same entry
    // comes back, whatever kind of entry it is.
    covenant->destroyedByEntry = gDatabase->getEntryAt(7);
    // The components get 10, 20, 30 and 40 in index order. That is where the later checks take 10
    // for AdventureInfluence, 40 for TransferredInfluence and 100 for the total.
    for (int component = 0; component < CovenantInfluenceComponentCount; ++component)
        covenant->influence.add(component, 10 * (component + 1));
    // No two stats share a number, so a writer and a reader that disagree about their order fail
    // the checks instead of passing by chance.
    covenant->setStat(CovenantStatGuardCosts, 7);
    covenant->setStat(CovenantStatPeople, 11);
    covenant->setStat(CovenantStatItems, 12);
    covenant->setStat(CovenantStatLifeStone, 13);
    covenant->setStat(CovenantStatHouse, 14);
    covenant->setStat(CovenantStatMoney, 15);
    covenant->level = 6;
    covenant->setRelation(otherIndex, 33.5f);
    covenant->setTreaty(otherIndex, CovenantTreatyWar, Time(), true);
    Time opened;
    opened.set(2, 3, 4, 5.0f);
    covenant->setTradeRoute(otherIndex, TradeRouteSmall, opened);
    // The traits are listed in reverse of their order in the rules, so the checks also show that
    // the order of the list survives the trip.
    covenant->traits = {gGameRules->getCovenantTrait(1), gGameRules->getCovenantTrait(0)};
    covenant->raidTargetIndex = otherIndex;
    // A treaty known by hearsay between two covenants. paid is not set here, and the checks below
    // expect it to read back as false while known reads back as true.
    CovenantThirdPartyTreaty heard;
    heard.covenantA = otherIndex;
    heard.covenantB = covenant->covenantIndex;
    heard.treaty = CovenantTreatyAlliance;
    heard.time = opened;
    heard.known = true;
    covenant->thirdPartyTreaties = {heard};

    // The delta pass continues on the mirror that already read the default values; the byte pass
    // starts from a fresh mirror and has no baseline. Both have to end in the same state, so they
    // share one list of checks.
    for (bool delta : {true, false}) {
        SCOPED_TRACE(delta ? "bit-packed delta" : "byte mode");
        CovenantClient byteMirror;
        CovenantClient& mirror = delta ? deltaMirror : byteMirror;
        if (delta) {
            PackedDataObject* again = nullptr;
            PackedData changed = write(true, written, &again);
            PackedDataObject* keptAgain = nullptr;
            ASSERT_TRUE(read(mirror, changed, kept, &keptAgain));
            // No third record follows, so the objects of this second round go back to the pool at
            // once. The first round's pair is released after the loop.
            PackedDataObject::releaseToPool(again);
            PackedDataObject::releaseToPool(keptAgain);
        } else {
            PackedData bytes = write(false);
            ASSERT_TRUE(read(mirror, bytes));
        }
        EXPECT_EQ(mirror.definitionIndex, 0);
        EXPECT_EQ(mirror.getDefinition(), gGameRules->getCovenantDefinition(0));
        EXPECT_EQ(mirror.name, "Vanguard");
        EXPECT_EQ(mirror.position.level, 3);
        EXPECT_FLOAT_EQ(mirror.position.x, 120.0f);
        EXPECT_FLOAT_EQ(mirror.position.y, -40.5f);
        EXPECT_FALSE(mirror.destroyed);
        EXPECT_EQ(mirror.destroyedByEntry, covenant->destroyedByEntry);
        EXPECT_EQ(mirror.getInfluenceComponent(AdventureInfluence), 10);
        EXPECT_EQ(mirror.getInfluenceComponent(TransferredInfluence), 40);
        EXPECT_EQ(mirror.getTotalInfluence(), 100);
        EXPECT_EQ(mirror.getStat(CovenantStatGuardCosts), 7);
        EXPECT_EQ(mirror.getStat(CovenantStatPeople), 11);
        EXPECT_EQ(mirror.getStat(CovenantStatItems), 12);
        EXPECT_EQ(mirror.getStat(CovenantStatLifeStone), 13);
        EXPECT_EQ(mirror.getStat(CovenantStatHouse), 14);
        EXPECT_EQ(mirror.getStat(CovenantStatMoney), 15);
        EXPECT_EQ(mirror.getLevel(), 6);
        EXPECT_EQ(mirror.getHealth(), covenant->getHealth());
        EXPECT_EQ(mirror.getMaxHealth(), covenant->getMaxHealth());
        // The relation table has one place per covenant of the game, the covenant's own place
        // included, so its size equals that of the server's list.
        EXPECT_EQ(mirror.getNumRelations(), world.game().getCovenants().size());
        EXPECT_FLOAT_EQ(mirror.getRelation(otherIndex), 33.5f);
        EXPECT_EQ(mirror.getTreaty(otherIndex), CovenantTreatyWar);
        EXPECT_EQ(mirror.getTradeRoute(otherIndex), TradeRouteSmall);
        EXPECT_TRUE(mirror.getTradeRouteTime(otherIndex) == opened);
        ASSERT_EQ(mirror.getNumTraits(), 2);
        EXPECT_EQ(mirror.traits[0], gGameRules->getCovenantTrait(1));
        EXPECT_EQ(mirror.traits[1], gGameRules->getCovenantTrait(0));
        // This field is compared with the covenant's trade crystals, not with the
        // CovenantStatMoney value of 15 that was checked above.
        EXPECT_EQ(mirror.money, covenant->getTradeCrystals(nullptr));
        EXPECT_EQ(mirror.raidTargetIndex, otherIndex);
        EXPECT_EQ(mirror.numPlanets, covenant->getNumPlanets());
        EXPECT_EQ(mirror.numOtherMembers, covenant->getNumNonPlanetMembers());
        // One heard treaty was sent, so index 0 gives a record and index 1, just past the end,
        // gives null.
        ASSERT_NE(mirror.getOtherTreaty(0), nullptr);
        EXPECT_EQ(mirror.getOtherTreaty(0)->covenantA, otherIndex);
        EXPECT_EQ(mirror.getOtherTreaty(0)->treaty, CovenantTreatyAlliance);
        EXPECT_TRUE(mirror.getOtherTreaty(0)->known);
        EXPECT_FALSE(mirror.getOtherTreaty(0)->paid);
        EXPECT_EQ(mirror.getOtherTreaty(1), nullptr);
        EXPECT_TRUE(mirror.initialized);
    }
    PackedDataObject::releaseToPool(written);
    PackedDataObject::releaseToPool(kept);
}

// Each case spoils one value and sends it together with a perfectly good new name. The mirror
// still being called "Before" shows that the reader does not take over the good part of a record
// whose other part is refused.
TEST_F(CovenantClientTest, ARecordThatBreaksABoundIsRefusedWhole)
{
    CovenantClient mirror;
    covenant->name = "Before";
    PackedData good = write(false);
    ASSERT_TRUE(read(mirror, good));

    struct Case {
        const char* what;
        // The index of the partner is passed in because the treaty and route setters need to know
        // toward whom the bad value is set; the other cases ignore it.
        void (*spoil)(ActorCovenant& covenant, int otherIndex);
    };
    // The bad values lie outside what the reader accepts: 42 is no treaty, TradeRouteCount is one
    // past the last route, and 99 is far beyond the two covenants of this world.
    const Case cases[] = {
        {"a treaty that is none", [](ActorCovenant& c, int i) { c.setTreaty(i, 42, Time(), true); }},
        {"a trade route that is none", [](ActorCovenant& c, int i) { c.setTradeRoute(i, TradeRouteCount); }},
        {"a raid target outside the covenants", [](ActorCovenant& c, int) { c.raidTargetIndex = 99; }},
        {"a trait the rules do not have", [](ActorCovenant& c, int) { c.traits = {nullptr}; }},
        {"a treaty between covenants that cannot be",
         [](ActorCovenant& c, int) {
             CovenantThirdPartyTreaty odd;
             odd.covenantA = 40;
             c.thirdPartyTreaties = {odd};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ActorCovenant& server = *covenant;
        server.name = "After";
        c.spoil(server, other->covenantIndex);
        PackedData bad = write(false);
        EXPECT_FALSE(read(mirror, bad));
        // A refusal shows in two places: the reader's return value and the failed state of the
        // data itself. Code that holds just the data can still tell that the record was bad.
        EXPECT_TRUE(bad.hasFailed());
        EXPECT_EQ(mirror.name, "Before");
        // Back to a sound covenant for the next case.
        server.setTreaty(other->covenantIndex, CovenantTreatyPeace, Time(), true);
        server.setTradeRoute(other->covenantIndex, TradeRouteNone);
        server.raidTargetIndex = -1;
        server.traits.clear();
        server.thirdPartyTreaties.clear();
    }
}

TEST_F(CovenantClientTest, TheDestroyedSoundPlaysOnlyWhenASeenCovenantFalls)
{
    // The recording hooks have to stand before the first mirror is made, because a mirror already
    // has its destroyedSound when its constructor is done, as the name check below shows.
    RecordingSoundHooks sounds;
    const String destroyedSound = "Sounds/raceDestroyed.ogg";
    CovenantClient mirror;
    EXPECT_EQ(sounds.nameOf(mirror.destroyedSound), destroyedSound);
    covenant->destroyed = true;
    PackedData first = write(false);
    ASSERT_TRUE(read(mirror, first));
    EXPECT_EQ(sounds.countPlays(destroyedSound), 0); // destroyed when first seen

    CovenantClient seen;
    covenant->destroyed = false;
    PackedData alive = write(false);
    ASSERT_TRUE(read(seen, alive));
    covenant->destroyed = true;
    // The same destroyed state is sent twice. The first read is the change from alive to destroyed
    // and plays the sound; the second finds the covenant already fallen and adds no play, so the
    // count stays at 1.
    for (int i = 0; i < 2; ++i) {
        PackedData fallen = write(false);
        ASSERT_TRUE(read(seen, fallen));
    }
    EXPECT_EQ(sounds.countPlays(destroyedSound), 1);
    EXPECT_EQ(sounds.plays.back().level, -1);
    EXPECT_TRUE(seen.destroyed);
}

TEST_F(CovenantClientTest, AFallToLowRelationTowardTheLastCovenantShowsTheHint)
{
    // Three client covenants: index 2 is the last.
    GameClient game;
    for (int i = 0; i < 3; ++i)
        game.getCovenant(i, true);
    game.covenantCount = 3;
    HintHost host;
    setEntityClientHost(&host);
    // The server needs a third covenant as well, otherwise the written record would have no
    // relation toward index 2 for the mirror to read.
    auto* third = new Covenant;
    world.addCovenant(third);
    ASSERT_EQ(third->covenantIndex, 2);

    struct Case {
        const char* what;
        int toward;
        int ownIndex;
        float from;
        float to;
        bool hint;
    };
    // The hint needs a crossing: a relation above 45 in the earlier record and at most 45 in the
    // later one. From 50 to 45 crosses the limit, while 45 to 30 starts on it and gives no hint.
    const Case cases[] = {
        {"50 to 45 toward the last", 2, 0, 50.0f, 45.0f, true},
        {"45 to 30: it was not above 45", 2, 0, 45.0f, 30.0f, false},
        {"toward a covenant that is not the last", 1, 0, 50.0f, 40.0f, false},
        {"toward itself", 2, 2, 50.0f, 40.0f, false},
        {"a rise", 2, 0, 40.0f, 60.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CovenantClient mirror;
        // The index is set on the mirror alone; the server covenant stays the same in all cases.
        // For "toward itself" the mirror takes index 2, so the relation toward 2 is one toward its
        // own covenant.
        mirror.covenantIndex = c.ownIndex;
        covenant->setRelation(c.toward, c.from);
        PackedData before = write(false);
        ASSERT_TRUE(read(mirror, before));
        // Whatever the first read asked for is dropped, so the comparison covers just the change
        // between the two records.
        host.hints.clear();
        covenant->setRelation(c.toward, c.to);
        PackedData after = write(false);
        ASSERT_TRUE(read(mirror, after));
        EXPECT_EQ(host.hints, c.hint ? std::vector<String>{"LowRelation"} : std::vector<String>{});
    }
}

TEST_F(CovenantClientTest, AnOfferedItemIsAClientItemOfItsEntryAndStaysForAnIdThatNamesNoOtherItem)
{
    CovenantClient mirror;
    DatabaseEntry* crew = gDatabase->findEntry("Crew0");
    DatabaseEntry* potion = gDatabase->findEntry("PotionHealth1");
    ASSERT_NE(crew, nullptr);
    ASSERT_NE(potion, nullptr);
    // An entry the database has but which describes no item, needed for the case that must leave
    // the offer as it was.
    DatabaseEntry* notAnItem = gDatabase->findEntry("GameSystem");
    ASSERT_NE(notAnItem, nullptr);

    mirror.setOfferedItem(4, crew);
    ItemClient* item = mirror.getOfferedItem(4);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getDatabaseEntry(), crew);
    EXPECT_NE(item->getOnUseSkill(), nullptr) << "its skills are made";
    EXPECT_GT(item->getValue(false), 0);

    // The cases run one after another on the same slot, and each must leave the very same object
    // in place. The pointer comparison also shows that offering the same entry again does not
    // build a new item.
    const struct {
        const char* what;
        int slot;
        DatabaseEntry* entry;
    } keeps[] = {
        {"no entry (id -1)", 4, nullptr},
        {"the same entry", 4, crew},
        {"an entry that is no item", 4, notAnItem},
        {"a slot above 9", 10, potion},
        {"a slot below 0", -1, potion},
    };
    for (const auto& c : keeps) {
        SCOPED_TRACE(c.what);
        mirror.setOfferedItem(c.slot, c.entry);
        EXPECT_EQ(mirror.getOfferedItem(4), item);
        EXPECT_EQ(item->getDatabaseEntry(), crew);
    }
    // Slots run from 0 to 9. The two calls with a slot outside that range stored nothing, and
    // asking for such a slot gives null.
    EXPECT_EQ(mirror.getOfferedItem(10), nullptr);
    EXPECT_EQ(mirror.getOfferedItem(-1), nullptr);

    // A different entry that is an item does replace the offer. From here on the old item pointer
    // is left alone, since the replaced object need not exist any more.
    mirror.setOfferedItem(4, potion);
    ASSERT_NE(mirror.getOfferedItem(4), nullptr);
    EXPECT_EQ(mirror.getOfferedItem(4)->getDatabaseEntry(), potion);
}

TEST_F(CovenantClientTest, TheTraitsWithTextSkipThoseWithoutATexture)
{
    CovenantTrait* plain = gGameRules->getCovenantTrait(0);
    CovenantTrait* shown = gGameRules->getCovenantTrait(1);
    // The traits belong to the rules that other code shares, so both texture names are put back
    // when the scope ends.
    ScopedValue<String> noTexture(plain->textureName, String());
    ScopedValue<String> texture(shown->textureName, String("Traits/shown"));
    CovenantClient mirror;
    mirror.traits = {plain, shown};
    EXPECT_EQ(mirror.getTrait(0, false), plain);
    // With the filter on, the index counts just the traits that have a texture: plain is skipped,
    // shown becomes number 0, and there is no number 1.
    EXPECT_EQ(mirror.getTrait(0, true), shown);
    EXPECT_EQ(mirror.getTrait(1, true), nullptr);
    EXPECT_EQ(mirror.getTrait(2, false), nullptr);
    EXPECT_EQ(mirror.getTrait(-1, false), nullptr);
}

TEST_F(CovenantClientTest, AnOfferedQuestIsForThePlayerOnlyWhileOpenShownAndNotHeld)
{
    GameClient game;
    Client client;
    // The mirror reaches the local player through the global client, so this test's own client
    // takes that place until the scope ends.
    ScopedValue<Client*> ownClient(gClient, &client);
    client.player = std::make_unique<PlayerClient>();
    auto* player = static_cast<PlayerClient*>(client.player.get());
    ASSERT_FALSE(gGameRules->questDefinitions.empty());
    QuestDefinition* definition = gGameRules->questDefinitions[0];
    ScopedValue<bool> shown(definition->stayHidden, false);

    auto* quest = new QuestClient;
    quest->definition = definition;
    quest->questLevel = 1;
    // Index 0 ties the pieces together: the mirror offers quest 0, the client game holds the quest
    // at position 0, and the player's slot names 0 while the quest is held.
    quest->questIndex = 0;
    game.quests.push_back(quest);
    CovenantClient mirror;
    mirror.offeredQuests = {0};

    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool forPlayer;
        bool solved;
    };
    // Each case differs by one change from an open quest, which is shown, offered, not held, and
    // neither failed nor completed. A completed quest is no longer one for the player but is the
    // one state that counts as solved.
    const Case cases[] = {
        {"open", [] {}, true, false},
        {"held by the player",
         [&] {
             player->questSlots[0]->definition = definition;
             player->questSlots[0]->questLevel = 1;
             player->questSlots[0]->questIndex = 0;
         },
         false, false},
        {"failed", [&] { quest->failed = true; }, false, false},
        {"complete", [&] { quest->completed = true; }, false, true},
        {"hidden", [&] { definition->stayHidden = true; }, false, false},
        {"not offered", [&] { mirror.offeredQuests.clear(); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        EXPECT_EQ(mirror.hasQuestForPlayer(), c.forPlayer);
        EXPECT_EQ(mirror.hasSolvedQuest(), c.solved);
        quest->failed = quest->completed = false;
        definition->stayHidden = false;
        // The slot is given up through its level alone; its definition and index may keep what the
        // "held" case put there.
        player->questSlots[0]->questLevel = -1;
        mirror.offeredQuests = {0};
    }
    // A solved quest needs a local player to be seen.
    quest->completed = true;
    EXPECT_TRUE(mirror.hasSolvedQuest());
    client.player.reset();
    EXPECT_FALSE(mirror.hasSolvedQuest());
}

TEST_F(CovenantClientTest, ATradeRoutesIncomeIsTheServerCovenantsForTheSameRecordsAndClock)
{
    const int otherIndex = other->covenantIndex;
    // Influence and level differ between the two covenants, so a formula that mixes up the two
    // sides has unequal numbers to work with.
    covenant->influence.add(AdventureInfluence, 900);
    other->influence.add(AdventureInfluence, 400);
    covenant->level = 4;
    other->level = 6;
    Time opened;
    opened.set(1, 2, 0, 0.0f);
    covenant->setTradeRoute(otherIndex, TradeRouteSmall, opened);
    Time now;
    now.set(3, 5, 30, 0.0f);
    world.game().getClock().getGameTime() = now;

    // The client game holds both mirrors, read from the server's records,
    // at the server's clock.
    GameClient game;
    game.gameTime = now;
    CovenantClient* mirrors[2] = {game.getCovenant(0, true), game.getCovenant(1, true)};
    Covenant* servers[2] = {covenant, other};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(mirrors[i]->covenantIndex, servers[i]->covenantIndex);
        PackedData data;
        // The record is written by hand because the fixture's write() covers just the first
        // covenant, and the income needs both partners on the client.
        data.bitMode = false;
        data.beginDeltaWrite(nullptr, false);
        servers[i]->writeState(data);
        data.endDeltaWrite(true);
        data.resetPosition();
        ASSERT_TRUE(read(*mirrors[i], data));
    }
    // Taxes go into the income as an argument. They are compared first, so that a difference there
    // is not mistaken for an error in the route formula.
    ASSERT_EQ(mirrors[0]->getTaxes(), covenant->getTaxes());
    ASSERT_EQ(mirrors[1]->getTaxes(), other->getTaxes());
    for (int route : {TradeRouteSmall, TradeRouteNone}) {
        SCOPED_TRACE(route);
        const int expected = covenant->getTradeRouteIncome(covenant->getTaxes(), otherIndex,
                                                           static_cast<TradeRoute>(route), opened);
        EXPECT_EQ(mirrors[0]->getTradeRouteIncome(mirrors[0]->getTaxes(), otherIndex,
                                                  static_cast<TradeRoute>(route), opened),
                  expected);
    }
    // This form is given just the partner, so route and opening time have to come from the record
    // the mirror has read.
    EXPECT_EQ(mirrors[0]->getTradeRouteIncomeWith(otherIndex), covenant->getTradeRouteIncomeWith(otherIndex));
    // No mirror of the other covenant: nothing.
    EXPECT_EQ(mirrors[0]->getTradeRouteIncome(100, 7, TradeRouteSmall, opened), 0);
}

} // namespace
