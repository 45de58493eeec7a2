// Trade routes and trade checks, trades between two sentients, and the
// covenant and world news: kills, monsters at planets, overthrown rulers,
// discoveries, won sectors and the sounds every player hears.
#include <string>

#include "assets/Database.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/entities/ItemGround.h"
#include "shared/items/ItemBase.h"

#include "../support/SpawnWorld.h"
#include "DiplomacyTestWorld.h"
#include "HiddenQuestEntries.h"

namespace {

// Checks what covenants, players and quests get to hear when diplomacy or the world changes, and
// when nothing may be said. SetUp puts three covenants a, b and c into the base fixture's world
// and then empties the recorded connection, so a test counts only what its own calls sent. The
// tests call the relations, news and world story code directly, then read two outputs: messages
// and sounds on the connection, and notes kept by the covenants and the quest. Tests that loop
// over cases either rebuild the world with world.reset() followed by SetUp(), which also renews a,
// b and c, or clear the recordings between cases.
class CovenantNewsTest : public DiplomacyTest {
  protected:
    void SetUp() override
    {
        DiplomacyTest::SetUp();
        a = addCovenant();
        b = addCovenant();
        c = addCovenant();
        // Must come last: whatever setting up the world and adding the covenants sent would
        // otherwise be counted by tests that expect no message or exactly one.
        world.connection.clear();
    }

    // A planet of the covenant on level 1.
    Actor* addPlanet(Covenant* owner)
    {
        auto* planet = new Actor;
        planet->planetType = gGameRules->findPlanetType("PlanetTerran");
        planet->setPosition(Position(1, Vector2(400.0f, 400.0f)));
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void. The same holds for the other helpers that return a pointer.
        EXPECT_NE(game().getEntityTable().addEntity(planet), -1);
        // With a null owner the planet keeps the covenant index a new Actor has, which the tests
        // use as a planet without covenant.
        if (owner)
            planet->setCovenantIndex(owner->covenantIndex);
        return planet;
    }
    // A trading partner with a main group of the given size.
    TestPlayer* addTrader(int slots)
    {
        TestPlayer* trader = world.addPlayer(Position(1, Vector2(200.0f, 100.0f)));
        // Group 2 is the main group. A size of 0 gives a partner who has no room there to receive
        // anything.
        if (trader)
            trader->getInventory()->setInventorySize(2, slots);
        return trader;
    }

    // Set anew by each SetUp, so a pointer kept from before world.reset() must not be used
    // afterwards.
    NoticeCovenant* a = nullptr;
    NoticeCovenant* b = nullptr;
    NoticeCovenant* c = nullptr;
};

// Each row starts from the route each side has stored, asks for one route and checks three things
// apart: the stored routes, the message to players and the routeBroken notice to covenants.
// Silence suppresses the message but not the notice.
TEST_F(CovenantNewsTest, RouteChangesAreToldOnlyWhenSomethingChanged)
{
    struct Case {
        const char* name;
        // The two sides are stored separately, so a row can start with a route that only one of
        // them knows.
        int oldA;
        int oldB;
        int route;
        bool silent;
        const char* key; // null: nothing said
        // Whether the covenants get the routeBroken notice. It is separate from key because a
        // silent cancellation has the notice without a message.
        bool cancelled;
    };
    const Case cases[] = {
        {"none where there was none", TradeRouteNone, TradeRouteNone, TradeRouteNone, false, nullptr, false},
        {"the route both already have", TradeRouteSmall, TradeRouteSmall, TradeRouteSmall, false, nullptr,
         false},
        {"a route only one side had", TradeRouteSmall, TradeRouteNone, TradeRouteSmall, false,
         "XAndYStartZTradeRoute", false},
        {"a new route", TradeRouteNone, TradeRouteNone, TradeRouteHuge, false, "XAndYStartZTradeRoute",
         false},
        {"a cancelled route", TradeRouteMedium, TradeRouteMedium, TradeRouteNone, false,
         "XCancelledYTradeRouteWithZ", true},
        {"a silent cancellation still notifies", TradeRouteMedium, TradeRouteMedium, TradeRouteNone, true,
         nullptr, true},
        {"a route one side kept is cancelled", TradeRouteNone, TradeRouteTiny, TradeRouteNone, false,
         "XCancelledYTradeRouteWithZ", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh world for each row, so that neither messages nor notices of the row before are
        // counted.
        world.reset();
        SetUp();
        a->setTradeRoute(b->covenantIndex, test.oldA);
        b->setTradeRoute(a->covenantIndex, test.oldB);
        // Unlike the two calls above, which each store one side, this one has to bring both sides
        // to the same route.
        game().getCovenantRelations().setTradeRoute(a, b, test.route, test.silent);
        EXPECT_EQ(a->getTradeRoute(b->covenantIndex), test.route);
        EXPECT_EQ(b->getTradeRoute(a->covenantIndex), test.route);
        if (test.key) {
            EXPECT_EQ(countHeard(test.key), 1);
        }
        // The total is checked as well as the key, so a row with null fails on any message at all,
        // and a row with a key fails on an extra one.
        EXPECT_EQ(messages().size(), test.key ? 1u : 0u);
        // The notice carries the old route as a had it. In the last row a had TradeRouteNone and b
        // had TradeRouteTiny, and the number expected is that of TradeRouteNone.
        const std::string notice =
            formatString("routeBroken %d %d %d", a->covenantIndex, b->covenantIndex, test.oldA);
        // The notice goes to covenants that have no part in the route too: c and the players'
        // covenant must have it whenever a and b do.
        for (NoticeCovenant* covenant : {players, a, b, c})
            EXPECT_EQ(covenant->has(notice), test.cancelled);
    }
}

// Runs one item at a time through the check, mostly in pairs of rows that differ in a single
// condition, so that a wrong result points at that condition.
TEST_F(CovenantNewsTest, TheTradeCheckReadsEachItemByKind)
{
    const CovenantDefinition anyTreaty;
    struct Case {
        const char* name;
        int treaty; // between a and b
        // The first field is the side that gives, 0 for a and 1 for b, then come the kind and a
        // value whose meaning depends on the kind. The money rows use side 1 because only b is
        // given money below.
        TradeItem item;
        bool valid;
    };
    const Case cases[] = {
        {"an alliance between allies", CovenantTreatyAlliance, {0, TradeAlliance, 0}, false},
        {"an alliance between protectors", CovenantTreatyMutualProtectionPact, {0, TradeAlliance, 0}, true},
        {"peace at peace", CovenantTreatyPeace, {1, TradePeace, 0}, false},
        {"peace at war", CovenantTreatyWar, {1, TradePeace, 0}, true},
        {"a war on a destroyed covenant", CovenantTreatyPeace, {0, TradeAgreement, 0}, false},
        {"a war on a standing covenant", CovenantTreatyPeace, {0, TradeAgreement, 0}, true},
        {"a route outside the sizes", CovenantTreatyPeace, {0, TradeNewRoute, 6}, false},
        {"more money than held", CovenantTreatyPeace, {1, TradeCrystals, 51}, false},
        {"the money held", CovenantTreatyPeace, {1, TradeCrystals, 50}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        world.reset();
        SetUp();
        // A covenant needs a definition to allow a treaty.
        a->definition = &anyTreaty;
        b->definition = &anyTreaty;
        setBothWays(a, b, test.treaty);
        // Sets the limit for the two money rows: 50 crystals can be paid in full, 51 are one too
        // many.
        b->setStat(CovenantStatMoney, 50);
        TradeItem item = test.item;
        // The index of c is known only after SetUp, so the table holds 0 and the real value is
        // filled in here.
        if (item.kind == TradeAgreement) {
            // The two agreement rows are otherwise the same, so the state of c alone decides
            // between them.
            c->destroyed = !test.valid;
            // The treaty sits in the low 16 bits and the target covenant above them. With a
            // covenant index of 3 the upper part would be 3 * 65536 = 196608, to which the
            // treaty's number is added.
            item.value = CovenantTreatyWar | (c->covenantIndex << 16);
        }
        EXPECT_EQ(game().getCovenantRelations().isTradeValid(Array<TradeItem>{item}, a, b, nullptr),
                  test.valid);
    }
}

// A trade is all or nothing. The first item could be handed over and only the second cannot be
// paid, so an implementation that moved items while checking them would fail here.
TEST_F(CovenantNewsTest, ATradeThatASideCannotPayMovesNothing)
{
    TestPlayer* partner = addTrader(4);
    ASSERT_NE(partner, nullptr);
    player->getInventory()->setInventorySize(2, 4);
    player->setStat(StatMoney, 100);
    partner->setStat(StatMoney, 20);
    auto* item = new ItemBase;
    player->getInventory()->setItem(2, 1, item);
    Array<TradeItem> items(2);
    // An inventory item is named by its group in the low 16 bits and its slot above them: group 2,
    // slot 1 gives 2 + 65536 = 65538.
    items[0] = {0, TradeInventoryItem, 2 | (1 << 16)};
    // Side 1 is the partner, who holds 20 and is asked for 50.
    items[1] = {1, TradeGold, 50};
    EXPECT_FALSE(game().getNews().executePlayerTrade(items, player, partner));
    EXPECT_EQ(player->getStat(StatMoney), 100);
    EXPECT_EQ(partner->getStat(StatMoney), 20);
    EXPECT_EQ(player->getInventory()->getItem(2, 1), item);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(world.connection.linesOf(partner).empty());

    // Exactly what the partner holds, so the limit itself must pass: the player goes from 100 to
    // 120 and the partner from 20 to 0.
    items[1].value = 20;
    EXPECT_TRUE(game().getNews().executePlayerTrade(items, player, partner));
    EXPECT_EQ(player->getStat(StatMoney), 120);
    EXPECT_EQ(partner->getStat(StatMoney), 0);
    EXPECT_EQ(player->getInventory()->getItem(2, 1), nullptr);
    // The item came from slot 1 but lands in slot 0 of the partner's empty main group, so the slot
    // it had before is not kept.
    EXPECT_EQ(partner->getInventory()->getItem(2, 0), item);
    EXPECT_TRUE(heard("TradeExecuted"));
}

// A full inventory does not stop a trade. The item leaves the giver and is laid near the receiver,
// reserved for that player.
TEST_F(CovenantNewsTest, AnItemWithoutRoomLiesOnTheGroundForItsReceiver)
{
    TestPlayer* partner = addTrader(0);
    ASSERT_NE(partner, nullptr);
    player->getInventory()->setInventorySize(2, 1);
    auto* item = new ItemBase;
    // The partner's main group has no slots, so the item is offered from group 0 instead.
    partner->getInventory()->setInventorySize(0, 1);
    partner->getInventory()->setItem(0, 0, item);
    player->getInventory()->setItem(2, 0, new ItemBase); // the player's only slot is taken
    // The receiver's level is laid out, as a player's level is.
    spawnworld::prepareLevel(*gWorld->getLevel(player->getPosition().level));
    Array<TradeItem> items(1);
    // Value 0 means group 0, slot 0, by the same packing of group and slot as in the test above.
    items[0] = {1, TradeInventoryItem, 0};
    ASSERT_TRUE(game().getNews().executePlayerTrade(items, player, partner));
    // The trade reports only success, so the ground entity has to be searched for in the entity
    // table by the item it holds.
    ItemGround* lying = nullptr;
    for (int slot = 0; slot < MaxGameEntities; ++slot)
        if (auto* ground = dynamic_cast<ItemGround*>(game().getEntityTable().getEntity(slot)))
            if (ground->getItem() == item)
                lying = ground;
    ASSERT_NE(lying, nullptr);
    EXPECT_EQ(lying->getSpecificPlayer(), player);
    EXPECT_EQ(lying->getPosition().level, player->getPosition().level);
    EXPECT_LT(lying->getPosition().getDistanceTo(player->getPosition()), 50.0f);
    EXPECT_EQ(partner->getInventory()->getItem(0, 0), nullptr);
    EXPECT_TRUE(heard("TradeItemDropped"));
}

// The message needs both conditions: extra set to 1 and an answer of false. The first two calls
// each miss one of them. Messages are not cleared in between, so the last call has to be the one
// that speaks.
TEST_F(CovenantNewsTest, OnlyARefusedPeaceProposalIsAnnounced)
{
    TradeOffer offer;
    offer.extra = 1;
    game().getNews().announcePeaceRejected(a, b, offer, true);
    EXPECT_TRUE(messages().empty());
    offer.extra = 0;
    game().getNews().announcePeaceRejected(a, b, offer, false);
    EXPECT_TRUE(messages().empty());
    offer.extra = 1;
    game().getNews().announcePeaceRejected(a, b, offer, false);
    EXPECT_TRUE(heard("XRejectsPeaceTreatyFromY"));
}

// The actor passed as killer and the one recorded on the planet differ on purpose. The recorded
// one has to win in the notice as well as in the message.
TEST_F(CovenantNewsTest, ALostPlanetNamesTheRecordedKiller)
{
    Actor* planet = addPlanet(a);
    auto* companion = new Actor;
    companion->setPosition(Position(1, Vector2(410.0f, 400.0f)));
    ASSERT_NE(game().getEntityTable().addEntity(companion), -1);
    // Both candidates get a name that can be found in the text, so the test can show which was
    // used and that the other was not.
    companion->generatedName = "Companion";
    player->setEntityName("Captain");
    planet->killer = player;
    // The result is false although the loss is announced, so it must not be read as whether
    // anything was said.
    EXPECT_FALSE(game().getWorldStory().onEntityKilled(planet, companion));
    const std::string heardKill =
        formatString("killed %d %d", planet->getEntityNumber(), player->getEntityNumber());
    for (NoticeCovenant* covenant : {players, a, b, c})
        EXPECT_TRUE(covenant->has(heardKill));
    const String line = lineOf("ADestroysBInC");
    ASSERT_FALSE(line.empty());
    EXPECT_NE(line.find("Captain"), String::npos) << line;
    EXPECT_EQ(line.find("Companion"), String::npos) << line;
    EXPECT_EQ(messages().size(), 1u);
}

// Covenant notices and player messages follow different rules. The players' covenant is told of
// the kill because its player did it, yet no message goes out for a planet that belongs to nobody.
TEST_F(CovenantNewsTest, APlanetWithoutCovenantIsNotAnnounced)
{
    Actor* planet = addPlanet(nullptr);
    EXPECT_FALSE(game().getWorldStory().onEntityKilled(planet, player));
    EXPECT_TRUE(
        players->has(formatString("killed %d %d", planet->getEntityNumber(), player->getEntityNumber())));
    EXPECT_TRUE(messages().empty());
    // Neither side has a covenant: nobody hears of it.
    auto* stray = new Actor;
    ASSERT_NE(game().getEntityTable().addEntity(stray), -1);
    Actor* wild = addPlanet(nullptr);
    // The first kill left a note here, which would hide whether the second one adds any.
    players->diplomacyNotes.clear();
    game().getWorldStory().onEntityKilled(wild, stray);
    EXPECT_TRUE(players->diplomacyNotes.empty());
}

TEST_F(CovenantNewsTest, OnlyTheRarestMonstersAtAPlanetAreNews)
{
    Actor* planet = addPlanet(a);
    struct Case {
        int rarity;
        bool announced;
    };
    const Case cases[] = {{MonsterRarityRare, false},
                          {MonsterRarityVeryRare, false},
                          {MonsterRarityUnique, true},
                          {MonsterRarityBoss, true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.rarity);
        // heard() looks through everything recorded, so a line from one rarity would otherwise
        // count for the next.
        world.connection.clear();
        Actor monster;
        monster.rarity = test.rarity;
        game().getNews().announceMonsterAttackingPlanet(&monster, planet);
        EXPECT_EQ(heard("XMonsterAttackingPlanetYInZ"), test.announced);
    }
    // The highest rarity in the table rules rarity out as the cause: only the unowned or null
    // planet can keep these two calls quiet.
    Actor boss;
    boss.rarity = MonsterRarityBoss;
    world.connection.clear();
    game().getNews().announceMonsterAttackingPlanet(&boss, addPlanet(nullptr));
    game().getNews().announceMonsterAttackingPlanet(&boss, nullptr);
    EXPECT_TRUE(messages().empty());
}

// With the quest entry hidden the discovery returns false and players hear nothing, but the quests
// are still notified. An item without a database entry does not even get that far.
TEST_F(CovenantNewsTest, WithoutTheTechnologyQuestADiscoveryIsNoNews)
{
    HiddenQuestEntries hidden({"QuestTechnologyKnowledge"});
    ASSERT_TRUE(hidden.allHidden());
    ItemBase technology;
    technology.entry = gDatabase->findEntry("RaceMeravin"); // any entry stands for the technology
    ASSERT_NE(technology.entry, nullptr);
    EXPECT_FALSE(game().getNews().onTechnologyDiscovered(player, &technology));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(quest->diplomacyNotes, Array<String>{"technologyDiscovered"}) << "the quests still hear of it";
    ItemBase plain;
    EXPECT_FALSE(game().getNews().onTechnologyDiscovered(player, &plain));
    // Still the one note from the call before: the plain item added none.
    EXPECT_EQ(quest->diplomacyNotes.size(), 1u);
}

TEST_F(CovenantNewsTest, RebelsTakeOverOnlyWhereTheyAreNotAlreadyRuling)
{
    const int meravin = gGameRules->getCovenantDefinitionIndex("RaceMeravin");
    const int rebels = gGameRules->getCovenantDefinitionIndex("RaceHraskeld");
    ASSERT_GE(meravin, 0);
    ASSERT_GE(rebels, 0);
    CovenantDefinition* ruled = gGameRules->getCovenantDefinition(meravin);
    // This changes a definition in the shared game rules, not in the world, so the test has to
    // undo it itself at the end.
    ruled->rebelsVersion = "RaceHraskeld";
    struct Case {
        const char* name;
        bool playerControlled;
        bool rebelsRuleElsewhere;
        bool overthrown;
    };
    const Case cases[] = {{"a computer-run covenant", false, false, true},
                          {"the rebels already rule another covenant", false, true, false},
                          {"the players' covenant", true, false, false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        world.reset();
        SetUp();
        a->definition = ruled;
        a->playerControlled = test.playerControlled;
        // A covenant that already has the rebels' definition is enough to block the takeover.
        // Otherwise b has no definition at all.
        b->definition = test.rebelsRuleElsewhere ? gGameRules->getCovenantDefinition(rebels) : nullptr;
        game().getNews().overthrowRace(a);
        // One flag drives all three checks: the new definition, the message and the quest note
        // come together or not at all.
        EXPECT_EQ(a->definition == gGameRules->getCovenantDefinition(rebels), test.overthrown);
        EXPECT_EQ(heard("RaceOverthrow"), test.overthrown);
        EXPECT_EQ(quest->diplomacyNotes.size(), test.overthrown ? 1u : 0u);
    }
    ruled->rebelsVersion.clear();
}

// With the quest entry hidden neither a real planet nor null counts as a discovery, and the legend
// points stay as they were.
TEST_F(CovenantNewsTest, WithoutThePlanetQuestADiscoveryCountsNothing)
{
    HiddenQuestEntries hidden({"QuestPlanetKnowledge"});
    ASSERT_TRUE(hidden.allHidden());
    Actor* planet = addPlanet(a);
    const float legend = game().getVictory().legendPoints;
    EXPECT_FALSE(game().getNews().onPlanetDiscovered(planet, player));
    EXPECT_FALSE(game().getNews().onPlanetDiscovered(nullptr, player));
    EXPECT_EQ(game().getVictory().legendPoints, legend);
}

TEST_F(CovenantNewsTest, SoundsReachEveryPlayerOnce)
{
    TestPlayer* second = addTrader(0);
    ASSERT_NE(second, nullptr);
    // The result is the number of players reached: the fixture's player and the second one.
    EXPECT_EQ(game().getNews().playSoundToAllPlayers("Sounds/x.ogg", 0.0f, 0), 2);
    EXPECT_EQ(world.connection.sounds.size(), 2u);
    world.connection.clear();
    // Covenants the players never met sign their pacts unheard.
    NoticeCovenant* stranger = addCovenant();
    NoticeCovenant* other = addCovenant();
    // An unknown treaty toward the players' covenant is what makes these two unmet.
    setBothWays(stranger, players, CovenantTreatyUnknown);
    setBothWays(other, players, CovenantTreatyUnknown);
    game().getNews().playNonAggressionSound(stranger, other);
    EXPECT_TRUE(world.connection.sounds.empty());
    // One side the players know is enough: a was not set to unknown, so both players hear the
    // sound although the other side is a stranger.
    game().getNews().playNonAggressionSound(a, other);
    EXPECT_EQ(world.connection.sounds.size(), 2u);
}

} // namespace
