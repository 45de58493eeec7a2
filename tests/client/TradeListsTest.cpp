// The trade screen's lists: what each side can put into the offer, what is
// in it already, and the treaties and routes the covenants may agree on.
// What is offered hides from the lists that add it and returns once
// removed; an offered item that names nothing shows no row, and the rows
// keep the items' positions in the offer.
#include <gtest/gtest.h>

#include <iterator>

#include "../support/ScopedValue.h"
#include "GameClientTableWorld.h"
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "assets/Systems.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "core/Color.h"
#include "core/Money.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"

namespace trade_lists_test {

// Exercises the info lists behind the trade screen through the command system, as a menu would ask
// for them. Each test arranges covenants, bags and the current offer directly in the client's game
// state, requests a list by name and compares the rows' values and texts. Side 0 is the player,
// side 1 the selected covenant, and side 2 marks what both agree on, such as a treaty. SetUp must
// succeed first, because the helpers use the game, the player and covenant 2 that it prepares.
class TradeListsTest : public ::testing::Test, public GameClientTableWorld {
  protected:
    void SetUp() override
    {
        // Null means the world was built; otherwise the text is the reason. The reason is streamed
        // only when the assertion fails, so a null pointer is never printed.
        const char* why = make();
        ASSERT_EQ(why, nullptr) << why;
        makePlayer();
        game->covenantCount = covenantMirrors;
        game->setSelectedCovenant(2);
        // The treaty lists depend on what the covenant's race allows. This race permits an
        // alliance, which the treaties test asserts before relying on it.
        other()->setDefinition("RaceMeravin");
    }
    // SetUp selects this same covenant, so it is the one that the lists for the other side
    // describe.
    CovenantClient* other() { return game->getCovenant(2, false); }
    std::vector<Info> list(const char* source)
    {
        std::vector<Info> rows;
        gCommandSystem->getInfoList(source, rows);
        return rows;
    }
    std::vector<String> values(const char* source)
    {
        std::vector<String> out;
        for (const Info& row : list(source))
            out.push_back(row.value);
        return out;
    }
    // Values that start with prefix, in order.
    std::vector<String> valuesStarting(const char* source, const char* prefix)
    {
        // Treaty lists mix pact, adventure and route rows. Filtering by the start of the command
        // lets a test check one sort without fixing how the sorts follow each other.
        std::vector<String> out;
        for (const String& value : values(source))
            if (value.find(prefix) == 0)
                out.push_back(value);
        return out;
    }
    // Puts a new item into a slot and returns the same pointer that the inventory holds, so a test
    // can change the item's flags afterwards and see the list react.
    ItemClient* place(int group, int slot, int maxStack, int count)
    {
        InventoryClient& inventory = *player()->getClientInventory();
        // The group grows only when the slot lies outside it: slot 2 needs a size of 3. A group
        // that is already large enough keeps its size, and so the items placed earlier.
        if (inventory.getInventorySize(group) <= slot)
            inventory.setInventorySize(group, slot + 1);
        auto* item = new ItemClient();
        // Whichever item comes first in the database will do. The tests therefore read its display
        // name instead of spelling one out.
        item->processDatabaseEntry(gDatabase->getFirstEntryOfType(DbTypeItem));
        // Stack size and trade flags are set after the database entry is read, so the values
        // chosen here are the ones in force when the item enters the inventory.
        item->maxStack = maxStack;
        item->stackCount = count;
        item->noDrop = false;
        item->noTrade = false;
        inventory.setItem(group, slot, item, false, true);
        return item;
    }
    // Writes the offer straight into the game, past the menu commands, so a test can hold entries
    // that those commands might refuse.
    void setOffer(const std::vector<TradeItem>& items) { game->tradeOffer.assign(items.begin(), items.end()); }
};

// The number that ends each value is the side whose amount is being chosen. With both rules off,
// the list of all money shrinks to gold, and the list without gold becomes empty instead of
// showing disabled rows.
TEST_F(TradeListsTest, MoneyRowsFollowTheRulesInfluenceAndCrystals)
{
    // The two sides keep their money in different places: the player's is a statistic of the
    // character, the other side's a field of the covenant mirror. Different amounts reveal a list
    // that reads the wrong one.
    player()->stats.set(StatMoney, 12345);
    other()->money = 60;
    struct Case {
        bool influence;
        bool crystals;
        const char* source;
        std::vector<String> values;
    } cases[] = {
        {false, false, "getTradePlayerAllMoney", {"ChooseGoldAmount 0"}},
        {false, false, "getTradePlayerMoneyInfluence", {}},
        {true, true, "getTradeOtherAllMoney", {"ChooseGoldAmount 1", "ChooseInfluenceAmount 1", "ChooseCrystalsAmount 1"}},
        {true, false, "getTradePlayerMoneyInfluence", {"ChooseInfluenceAmount 0"}},
        {false, true, "getTradeOtherCrystals", {"ChooseCrystalsAmount 1"}},
        {true, true, "getTradePlayerGold", {"ChooseGoldAmount 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " influence " << c.influence << " crystals " << c.crystals);
        // Both overrides live for one pass of the loop, so a case cannot inherit the rules of the
        // case before it.
        ScopedValue<bool> influence(gGameRules->useInfluence, c.influence);
        ScopedValue<bool> crystals(gGameRules->useCrystals, c.crystals);
        EXPECT_EQ(values(c.source), c.values);
    }
    EXPECT_EQ(list("getTradePlayerGold")[0].text, formatMoney(12345, true));
    EXPECT_EQ(list("getTradeOtherGold")[0].text, formatMoney(60, true));
}

// In a value such as "addToOffer 2 3" the first number is side 2, the shared side, and the second
// is the kind of item: 2 is peace, and 3, 4 and 5 are the pacts in rising order.
TEST_F(TradeListsTest, TreatiesFollowTheCurrentTreatyAndWhatIsOffered)
{
    // Both rules stay on for the whole test. That gives the war case its point: adventures and
    // routes are allowed, yet the list holds nothing but peace.
    ScopedValue<bool> adventures(gGameRules->haveSharedAdventures, true);
    ScopedValue<bool> routes(gGameRules->havePlayerTradeRoutes, true);
    // The trailing space and the side belong to the prefix. It matches treaty rows and passes over
    // "addTradeRouteToOffer" and "addAdventureToOffer".
    const char* const pacts = "addToOffer 2 ";
    // If the race refused a pact, the expected rows below would be missing for a reason that has
    // nothing to do with the current treaty or the offer.
    ASSERT_TRUE(other()->allowsTreaty(CovenantTreatyAlliance)) << "the fixture's race allows every pact";

    // Index 0 stands for the player's covenant in the treaty and route tables of the other
    // mirrors.
    other()->setTreaty(0, CovenantTreatyWar);
    EXPECT_EQ(values("getTradeOtherTreaties"), std::vector<String>{"addToOffer 2 2"}) << "at war only peace";
    setOffer({{2, TradePeace, 0}});
    EXPECT_TRUE(values("getTradeOtherTreaties").empty());

    setOffer({});
    other()->setTreaty(0, CovenantTreatyPeace);
    EXPECT_EQ(valuesStarting("getTradeOtherTreaties", pacts),
              (std::vector<String>{"addToOffer 2 3", "addToOffer 2 4", "addToOffer 2 5"}));
    EXPECT_EQ(valuesStarting("getTradePlayerTreaties", "addAdventureToOffer"),
              std::vector<String>{"addAdventureToOffer"});
    // Each pass replaces the whole offer, so a single pact is offered at a time. Offering the
    // weakest must hide the stronger ones as well, since two pacts cannot be combined in one
    // offer.
    for (int kind : {TradeNonAggressionPact, TradeMutualProtectionPact, TradeAlliance}) {
        SCOPED_TRACE(kind);
        setOffer({{2, kind, 0}});
        EXPECT_TRUE(valuesStarting("getTradeOtherTreaties", pacts).empty()) << "one pact hides them all";
    }
    setOffer({});
    // With mutual protection in force, kinds 3 and 4 would bring nothing new, so only kind 5, the
    // alliance, is left to propose.
    other()->setTreaty(0, CovenantTreatyMutualProtectionPact);
    EXPECT_EQ(valuesStarting("getTradeOtherTreaties", pacts), std::vector<String>{"addToOffer 2 5"});

    // Routes larger than the one there, where the rules allow the size.
    other()->setTreaty(0, CovenantTreatyPeace);
    // With a small route in place only larger sizes qualify. Medium (3) and huge (5) are valid
    // here and large (4) is not, so the expected rows skip from 3 to 5.
    other()->setTradeRoute(0, TradeRouteSmall);
    ScopedValue<bool> medium(gGameRules->tradeRoutes[TradeRouteMedium].valid, true);
    ScopedValue<bool> large(gGameRules->tradeRoutes[TradeRouteLarge].valid, false);
    ScopedValue<bool> huge(gGameRules->tradeRoutes[TradeRouteHuge].valid, true);
    EXPECT_EQ(valuesStarting("getTradeOtherTreaties", "addTradeRouteToOffer"),
              (std::vector<String>{"addTradeRouteToOffer 3", "addTradeRouteToOffer 5"}));
    // This second override of the same flag is declared later and so destroyed first; the earlier
    // one then has the last word when the test ends.
    ScopedValue<bool> largeToo(gGameRules->tradeRoutes[TradeRouteLarge].valid, true);
    EXPECT_EQ(valuesStarting("getTradeOtherTreaties", "addTradeRouteToOffer").size(), 3u);
    // The offered route is size 4, yet sizes 3 and 5 disappear too: a new route in the offer hides
    // all route rows, just as one pact hides the pacts.
    setOffer({{2, TradeNewRoute, 4}});
    EXPECT_TRUE(valuesStarting("getTradeOtherTreaties", "addTradeRouteToOffer").empty());

    // The route and the pact in force, for the cancel screen.
    other()->setTreaty(0, CovenantTreatyAlliance);
    // The small route set earlier is still there, which is why a route row follows the alliance.
    EXPECT_EQ(values("getCurrentTreaties"), (std::vector<String>{"MainTreaty", "TradeRoute"}));
}

// The cancel screen's list: the pact and the route in force, then the
// active agreements about third covenants that the player's covenant made
// with the other one, shown but not clickable.
TEST_F(TradeListsTest, CurrentTreatiesListThePlayersAgreementsAboutThirdCovenants)
{
    using L = LocalizationSystem;
    // Peace gives no main treaty row and no route is set, so the rows below come from the
    // third-party agreements alone.
    other()->setTreaty(0, CovenantTreatyPeace);
    auto third = [](int a, int b, int treaty, bool known) {
        CovenantThirdPartyTreaty t;
        t.covenantA = a;
        t.covenantB = b;
        t.treaty = treaty;
        t.known = known;
        return t;
    };
    // The first, second and last entries pass. The third is dropped because covenant 1, not the
    // player's covenant 0, is the party to it, and the fourth because it is not marked known.
    other()->otherTreaties = {third(0, 3, CovenantTreatyPeace, true), third(0, 4, CovenantTreatyWar, true),
                              third(1, 3, CovenantTreatyWar, true), third(0, 3, CovenantTreatyWar, false),
                              third(0, 77, CovenantTreatyWar, true)};
    const std::vector<Info> rows = list("getCurrentTreaties");
    ASSERT_EQ(rows.size(), 3u) << "peace is no pact, and only the player's active agreements count";
    EXPECT_EQ(rows[0].text, L::makeKey("ThirdPartyPeaceTreatyXWithY", "%s %s", game->getCovenantName(0).c_str(),
                                       game->getCovenantName(3).c_str()));
    EXPECT_EQ(rows[1].text, L::makeKey("ThirdPartyWarTreatyAgainstX", "%s", game->getCovenantName(4).c_str()));
    // Covenant 77 has no mirror to take a name from. The agreement still gets its row, with an
    // empty name in the text.
    EXPECT_EQ(rows[2].text, L::makeKey("ThirdPartyWarTreatyAgainstX", "%s", "")) << "a covenant nobody mirrors";
    for (const Info& row : rows) {
        // An empty value leaves the row without a command, and the help must begin with the
        // description's key, whatever follows it.
        EXPECT_FALSE(row.enabled);
        EXPECT_EQ(row.value, "");
        EXPECT_EQ(row.help.find("$$ThirdPartyTreatyDesc"), 0u) << row.help;
    }
}

TEST_F(TradeListsTest, ContactsHideWhileOfferedAndAgreementsNameMetCovenants)
{
    // 3 met the player's covenant, which covenant 2 has not met; 1 met
    // covenant 2 and the player's covenant; 4 met covenant 2 only.
    game->getCovenant(3, false)->setTreaty(0, CovenantTreatyPeace);
    other()->setTreaty(0, CovenantTreatyPeace);
    game->getCovenant(1, false)->setTreaty(0, CovenantTreatyPeace);
    // Covenants 1 and 2 are at war, and the treaty is entered in both mirrors, here and in the
    // next line, so the answer does not depend on which mirror a list consults.
    game->getCovenant(1, false)->setTreaty(2, CovenantTreatyWar);
    other()->setTreaty(1, CovenantTreatyWar);
    other()->setTreaty(4, CovenantTreatyPeace);
    // The value reads side 0, kind 12 (a contact), covenant 3. Covenant 1 is absent from both
    // contact lists because both sides know it already.
    EXPECT_EQ(values("getTradePlayerContacts"), std::vector<String>{"addToOffer 0 12 3"});
    EXPECT_EQ(values("getTradeOtherContacts"), std::vector<String>{"addToOffer 1 12 4"});
    EXPECT_EQ(list("getTradePlayerContacts")[0].text,
              LocalizationSystem::makeKey("ContactWithX", "%s", game->getCovenantName(3).c_str()));

    // The real menu commands are used here, so the test covers the round trip: adding hides the
    // row, and removing position 0 brings the same row back.
    fromMenu("addToOffer 0 12 3");
    EXPECT_TRUE(values("getTradePlayerContacts").empty());
    fromMenu("removeFromOffer 0");
    EXPECT_EQ(values("getTradePlayerContacts"), std::vector<String>{"addToOffer 0 12 3"});

    // Only 1 met both: peace for the side at war with it, war on it.
    struct Case {
        // Type 2 for side 1 lists covenant 1, with which covenant 2 is at war. For side 0 the same
        // type lists nothing, since the player's covenant is already at peace with it. Types 11
        // and 12 yield no rows.
        const char* type;
        const char* side;
        std::vector<String> values;
    } cases[] = {
        {"2", "1", {"1"}}, {"2", "0", {}}, {"3", "2", {"1"}}, {"11", "1", {}}, {"12", "1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "agreement " << c.type << " side " << c.side);
        // This list takes no arguments in its name. It reads the agreement type and the side from
        // user variables, so both must be set before it is requested.
        gUserVarSystem->setVar("AgreementType", c.type);
        gUserVarSystem->setVar("TradeSide", c.side);
        EXPECT_EQ(values("getCovenantsForAgreement"), c.values);
    }
    // The packed value joins type 2 with covenant 1, exactly the choice that the first case above
    // offered.
    setOffer({{1, TradeAgreement, TradeItem::pack(2, 1)}});
    gUserVarSystem->setVar("AgreementType", "2");
    gUserVarSystem->setVar("TradeSide", "1");
    EXPECT_TRUE(values("getCovenantsForAgreement").empty()) << "already agreed";

    // A covenant another human player named with markup shows plain.
    CovenantClient* rival = game->getCovenant(3, false);
    rival->setDefinition("RacePlayer");
    // The name carries a colour code and a text key in dollar signs. Only "EvilQuit" may remain,
    // framed by the covenant's own colour and a closing colour code.
    rival->name = "^c001Evil$$Quit$$";
    // Drops the agreement left from the step above, so the contact list is built against an empty
    // offer.
    setOffer({});
    const std::vector<Info> contacts = list("getTradePlayerContacts");
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].text, LocalizationSystem::makeKey("ContactWithX", "%s",
                                                            (getColorCode(rival->getColor()) + "EvilQuit^c145").c_str()));
}

// Item values pack the bag group with the slot, and bag 1 is group 2. The stack in slot 0 shows
// its count in brackets, while the single item in slot 1 shows its bare name.
TEST_F(TradeListsTest, ItemRowsShowStacksAndTheOfferKeepsItsPositions)
{
    ItemClient* stack = place(InventoryGroupIndexBag1, 0, 20, 5);
    ItemClient* single = place(InventoryGroupIndexBag1, 1, 1, 1);
    const String stackName = stack->getDisplayName();
    std::vector<Info> items = list("getTradeAllPlayerItems");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, stackName + " (5)");
    EXPECT_EQ(items[0].value, formatString("addItemToOffer 0 %d", TradeItem::pack(2, 0)));
    EXPECT_EQ(items[1].text, single->getDisplayName());
    single->noTrade = true;
    EXPECT_EQ(list("getTradeAllPlayerItems").size(), 1u) << "not tradeable";
    single->noTrade = false;

    // An item of the offer that left the bags shows no row; the others keep
    // their places in the offer.
    setOffer({{0, TradeInventoryItem, TradeItem::pack(2, 0)},
              {0, TradeInventoryItem, TradeItem::pack(2, 7)},
              {0, TradeGold, 100},
              {2, TradePeace, 0},
              {1, TradeGold, 50}});
    items = list("getTradePlayerOffer");
    // Five entries give three rows. Slot 7 holds nothing, so entry 1 is skipped, and entry 4
    // belongs to side 1. Shared peace does appear in the player's list, and the third row removes
    // position 3, not 2.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, stackName + " (5)");
    EXPECT_EQ(items[0].value, "removeFromOffer 0");
    EXPECT_EQ(items[1].value, "removeFromOffer 2");
    EXPECT_EQ(items[2].value, "removeFromOffer 3");
    EXPECT_EQ(values("getTradeAllPlayerItems"), std::vector<String>{formatString("addItemToOffer 0 %d",
                                                                                 TradeItem::pack(2, 1))})
        << "what is offered is not listed again";

    // The other side: a partner's bag-3 item mirrored at group 18, a
    // covenant's loot item at group 15 itself.
    place(InventoryGroupIndexLootBag3, 2, 1, 1);
    place(InventoryGroupIndexLoot, 1, 1, 1);
    // Against a covenant only the loot group is listed; the item placed in the mirrored bag stays
    // out.
    EXPECT_EQ(values("getTradeOtherItems"), std::vector<String>{formatString("addItemToOffer 1 %d",
                                                                             TradeItem::pack(15, 1))});
    // The offer names the first item by the partner's own bag number, and the row is found through
    // the mirrored group. Loot slot 0 is empty, so the last entry has no row.
    setOffer({{1, TradeInventoryItem, TradeItem::pack(InventoryGroupIndexBag3, 2)},
              {1, TradeInventoryItem, TradeItem::pack(InventoryGroupIndexLoot, 1)},
              {1, TradeInventoryItem, TradeItem::pack(InventoryGroupIndexLoot, 0)}});
    EXPECT_EQ(values("getTradeOtherOffer"), (std::vector<String>{"removeFromOffer 0", "removeFromOffer 1"}));
    EXPECT_TRUE(values("getTradeOtherItems").empty());
}

// The covenant wrote this offer, so side 0 is the covenant itself and side 1 the player. Its 100
// shows under the other side and its 50 under the player.
TEST_F(TradeListsTest, IncomingOffersAreSeenFromTheCovenantsSide)
{
    covenant->offerFrom = 2;
    covenant->offer.items = {{0, TradeGold, 100}, {1, TradeGold, 50}, {2, TradePeace, 0}};
    EXPECT_EQ(list("getIncomingTradeOtherOffer")[0].text, formatMoney(100, true));
    EXPECT_EQ(list("getIncomingTradePlayerOffer")[0].text, formatMoney(50, true));
    // The 50 coins and the shared peace: side 2 counts towards the player's list here too.
    EXPECT_EQ(list("getIncomingTradePlayerOffer").size(), 2u);
    // The offer belongs to covenant 2. Selecting another covenant must hide it even though it is
    // still stored.
    game->setSelectedCovenant(3);
    EXPECT_TRUE(list("getIncomingTradeOtherOffer").empty()) << "no offer from covenant 3";
}

// Every kind's row in an offer list, from the kinds' table: its text
// names what is offered, and the rows keep the items' order.
TEST_F(TradeListsTest, EveryKindOfItemShowsItsOwnRow)
{
    ItemClient* item = place(InventoryGroupIndexBag1, 0, 1, 1);
    // The last three cases hold values that name no gate, planet or technology, so their texts are
    // the plain patterns with empty names.
    struct Case {
        TradeItem item;
        String text;
    } cases[] = {
        {{0, TradeInfluence, 1200}, "1,200 $$Influence$$"},
        {{2, TradePeace, 0}, gGameRules->getTreatyText(CovenantTreatyPeace)},
        {{2, TradeNonAggressionPact, 0}, gGameRules->getTreatyText(CovenantTreatyNonAggressionPact)},
        {{2, TradeMutualProtectionPact, 0}, gGameRules->getTreatyText(CovenantTreatyMutualProtectionPact)},
        {{2, TradeAlliance, 0}, gGameRules->getTreatyText(CovenantTreatyAlliance)},
        {{0, TradeGold, 305}, formatMoney(305, true)},
        {{0, TradeInventoryItem, TradeItem::pack(InventoryGroupIndexBag1, 0)}, item->getDisplayName()},
        {{0, TradeCrystals, 1}, "1 $$Crystal$$" + (gLocalizationSystem ? gLocalizationSystem->getPluralEnding(1) : String())},
        {{2, TradeNewRoute, TradeRouteSmall}, gGameRules->getTradeRouteText(TradeRouteSmall)},
        {{2, TradeSharedAdventure, 0}, "$$SharedAdventureTitle$$"},
        {{2, TradeAgreement, TradeItem::pack(CovenantTreatyWar, 3)},
         "$$DeclareWarOn$$ " + game->getCovenantName(3)},
        {{0, TradeContact, 3}, LocalizationSystem::makeKey("ContactWithX", "%s", game->getCovenantName(3).c_str())},
        {{0, TradeJumpGate, -1}, LocalizationSystem::makeKey("TradeJumpGateX", "%s", "")},
        {{0, TradePlanetKnowledge, 0}, LocalizationSystem::makeKey("TradePlanetKnowledgeX", "%s %s", "", "")},
        {{0, TradeTechnologyKnowledge, 0}, LocalizationSystem::makeKey("TradeTechnologyKnowledgeX", "%s %d", "", 0)},
    };
    // All cases use side 0 or 2, so none drops out of the player's list. Index i therefore means
    // the same case, offer entry and row throughout.
    std::vector<TradeItem> offer;
    for (const Case& c : cases)
        offer.push_back(c.item);
    setOffer(offer);
    const std::vector<Info> rows = list("getTradePlayerOffer");
    // This has to stop the test on a mismatch, because the loop below uses the row index to read
    // the case table.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "kind " << cases[i].item.kind);
        EXPECT_EQ(rows[i].text, cases[i].text);
        EXPECT_EQ(rows[i].value, formatString("removeFromOffer %d", static_cast<int>(i)));
    }
    // Treaties and routes explain themselves in the help text.
    EXPECT_EQ(rows[1].help, gGameRules->getTreatyDescription(CovenantTreatyPeace));
    // Row 8 is the small trade route, counted from 0 in the table above. A case inserted before it
    // shifts this index.
    EXPECT_EQ(rows[8].help, gGameRules->getTradeRouteDescription(TradeRouteSmall));
}

// Offer values from a hostile server that name nothing: no crash, an empty
// name or no row.
TEST_F(TradeListsTest, OfferRowsOfValuesThatNameNothing)
{
    // Kinds that are only described keep one row even when the value names nothing. An inventory
    // entry needs an actual item, so it vanishes with an unknown group or an empty slot, as does
    // the unknown kind 99.
    struct Case {
        TradeItem item;
        size_t rows;
    } cases[] = {
        {{0, TradeContact, 77}, 1},
        {{0, TradeContact, -1}, 1},
        {{1, TradeJumpGate, 99999}, 1},
        {{0, TradePlanetKnowledge, 500}, 1},
        {{0, TradeTechnologyKnowledge, -4}, 1},
        {{2, TradeAgreement, TradeItem::pack(77, 99)}, 1},
        {{2, TradeNewRoute, 42}, 1},
        {{0, TradeInventoryItem, TradeItem::pack(99, 3)}, 0},
        {{0, TradeInventoryItem, TradeItem::pack(InventoryGroupIndexEquipment, 0)}, 0},
        {{1, TradeInventoryItem, TradeItem::pack(InventoryGroupIndexStash, 0)}, 0},
        {{0, 99, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item.side << " " << c.item.kind << " " << c.item.value);
        setOffer({c.item});
        // Side 1 entries are looked for in the other side's list; sides 0 and 2 both appear in the
        // player's.
        EXPECT_EQ(list(c.item.side == 1 ? "getTradeOtherOffer" : "getTradePlayerOffer").size(), c.rows);
    }
}

} // namespace trade_lists_test
