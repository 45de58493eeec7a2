// Paid searches for a quest's item or enemy, the background scan for vendors
// that stock the item (its per-frame budget, its reports, the planet made to
// stock it) and the fee of a jump gate.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Player.h"
#include "server/creatures/Vendor.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/items/Item.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

#include "../support/ServerTestWorld.h"

namespace {

// A quest whose enemy search answers as told.
class EnemyQuest : public Quest {
  public:
    // Counts the call before answering, so a search that finds nothing is still seen as tried. The
    // answer decides whether the player is charged.
    bool sendEnemySearch(Player*) override
    {
        ++searches;
        return answers;
    }
    bool answers = true;
    int searches = 0;
};

// Builds a world with two made-up items, one player and the player's covenant. Tests either go
// through searchForItem, which checks the quest and takes the money, or queue a search directly
// with addItemSearch, and then drive the scan frame by frame.
class ItemSearchTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // Has to come first: the database, the rules and the game used below belong to the world
        // it makes.
        ASSERT_TRUE(world.make());
        // A planet made to stock the item makes it through the spawn system.
        spawns = std::make_unique<SpawnSystem>();
        // The system is registered as a raw pointer while the fixture owns it, so TearDown must
        // unregister it before the unique_ptr frees it.
        setSpawnSystem(spawns.get());
        spawns->loadSettings();
        // Two entries with names of their own, so no shipped vendor stock or item can match a
        // search by accident. The widget is the item that must not be reported.
        const std::string items = "SearchTestGizmo\n{\n    Name Gizmo\n}\nSearchTestWidget\n{\n    Name Widget\n}\n";
        gDatabase->loadSubDatabase("item-search-test.gdb", DbTypeNone, 92, -1);
        gDatabase->parseText(reinterpret_cast<const unsigned char*>(items.data()), static_cast<int>(items.size()));
        gizmo = gDatabase->findEntry("SearchTestGizmo");
        widget = gDatabase->findEntry("SearchTestWidget");
        ASSERT_TRUE(gizmo && widget);
        // The whole table in one frame unless a test says otherwise.
        gGameRules->maxNumThingsLookedAtInSearches = 100000;

        playersCovenant = addCovenant(true);
        player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
        ASSERT_NE(player, nullptr);
        // Whether a vendor's covenant counts as met is judged from the player's side, so the
        // player needs a covenant marked as player controlled.
        player->setCovenantIndex(playersCovenant->covenantIndex);
    }

    Covenant* addCovenant(bool playerControlled = false)
    {
        auto* covenant = new Covenant;
        covenant->playerControlled = playerControlled;
        return world.addCovenant(covenant);
    }
    // A quest for gizmo at level 5 in the next free list index, held by the
    // player unless told.
    template <class Q = Quest> Q* addQuest(int type = QuestTypeNeededItem, bool held = true)
    {
        auto* quest = new Q;
        quest->type = type;
        quest->level = questLevel;
        quest->targetObject = gizmo;
        // Taken before push_back, so the index equals the quest's position in the list: with two
        // quests present the new one gets 2. Searches look quests up by this index.
        quest->index = static_cast<int>(game().getQuestBoard().quests.size());
        game().getQuestBoard().quests.push_back(quest);
        if (held)
            player->addQuest(quest->index);
        return quest;
    }
    // A living vendor on level 1 with the given stock (entry, item level).
    Vendor* addVendor(const String& name, Covenant* covenant,
                      std::vector<std::pair<DatabaseEntry*, int>> stock = {})
    {
        // Ownership passes to the entity table at the end. The level and the health matter to the
        // tests: reports name level 1, and a vendor without health is left out.
        auto* vendor = new Vendor;
        vendor->generatedName = name;
        vendor->setMaxHealth(10);
        vendor->setHealth(10);
        vendor->setPosition(Position(1, Vector2(200.0f, 200.0f)));
        // With null the vendor keeps its default covenant index, and such a vendor is reported by
        // name.
        if (covenant)
            vendor->setCovenantIndex(covenant->covenantIndex);
        int slot = 4;
        for (const auto& item : stock) {
            ItemBase* made = SpawnSystem::newItem(item.first);
            // A non-fatal check, because gtest's fatal assertions return without a value and so
            // cannot be used in a function that returns one. The null test after it keeps a failed
            // item from being written to.
            EXPECT_NE(made, nullptr);
            if (made)
                made->level = item.second;
            vendor->setStockSlot(slot++, made);
        }
        EXPECT_NE(game().getEntityTable().addEntity(vendor), -1);
        return vendor;
    }
    int money() const { return player->getStat(StatMoney); }
    const std::vector<String>& lines() { return world.connection.linesOf(player); }
    // Lines of the player that carry the key.
    int countLines(const char* key)
    {
        // The key must be followed by the block opener, when it has arguments, or by the closing
        // $$. Without that, counting ItemSearchData would also count ItemSearchDataFailed and
        // ItemSearchDataUnknownRace, whose names start the same way.
        int count = 0;
        for (const String& line : lines())
            if (line.find(String("$$") + key + LocalizationSystem::blockOpener) != String::npos ||
                line.find(String("$$") + key + "$$") != String::npos)
                ++count;
        return count;
    }
    static String reportLine(const String& text) { return WorldNews::makeMessageLine(text, 3, true, 0, -1, -1); }
    // Frames until the queue empties, at most limit.
    int runSearches(int limit)
    {
        // The result alone does not tell whether the queue emptied in the last allowed frame: with
        // a limit of 1 it is 1 either way. Tests that care look at the queue too.
        int frames = 0;
        while (!game().getWorldState().itemSearches.empty() && frames < limit) {
            game().updateItemSearches();
            ++frames;
        }
        return frames;
    }
    Game& game() { return world.game(); }

    // Clears the global pointer while the spawn system still exists; the members are destroyed
    // after this.
    void TearDown() override { setSpawnSystem(nullptr); }
    // Declared before the spawn system, so it is destroyed after it.
    ServerTestWorld world;
    std::unique_ptr<SpawnSystem> spawns;
    DatabaseEntry* gizmo = nullptr;
    DatabaseEntry* widget = nullptr;
    Covenant* playersCovenant = nullptr;
    Player* player = nullptr;
    const int questLevel = 5;
};

// Checks the boundary of both prices: money equal to the price is enough and leaves 0, while price
// - 1 is refused, stays untouched and gives one message. A successful search says nothing at this
// point.
TEST_F(ItemSearchTest, TheExactPriceSearchesAndOneCopperLessIsRefused)
{
    const int itemPrice = gGameRules->getSearchForItemPrice(questLevel);
    const int enemyPrice = gGameRules->getSearchForEnemyPrice(questLevel);
    ASSERT_GT(itemPrice, 0);
    Quest* quest = addQuest();
    auto* enemyQuest = addQuest<EnemyQuest>(QuestTypeNeededItem);

    struct Case {
        const char* name;
        bool item;
        int money;
        bool paid;
        const char* refusal;
    } cases[] = {
        {"item, exact price", true, itemPrice, true, nullptr},
        {"item, one short", true, itemPrice - 1, false, "$$CantAffordItemSearch$$"},
        {"enemy, exact price", false, enemyPrice, true, nullptr},
        {"enemy, one short", false, enemyPrice - 1, false, "$$CantAffordEnemySearch$$"},
    };
    for (const Case& c : cases) {
        // Each case starts with an empty queue, since a search for the same item by the same
        // player would be refused as a repetition and hide the effect of the money.
        game().getWorldState().itemSearches.clear();
        world.connection.clear();
        enemyQuest->searches = 0;
        player->setStat(StatMoney, c.money);
        if (c.item)
            game().searchForItem(player, quest->index);
        else
            game().searchForEnemy(player, enemyQuest->index);
        EXPECT_EQ(money(), c.paid ? 0 : c.money) << c.name;
        if (c.item)
            EXPECT_EQ(game().getWorldState().itemSearches.size(), c.paid ? 1u : 0u) << c.name;
        else
            EXPECT_EQ(enemyQuest->searches, c.paid ? 1 : 0) << c.name;
        if (c.refusal) {
            ASSERT_EQ(lines().size(), 1u) << c.name;
            EXPECT_EQ(lines()[0], WorldNews::makeMessageLine(c.refusal, 4, true, 0, -1, -1)) << c.name;
        } else {
            EXPECT_TRUE(lines().empty()) << c.name;
        }
    }

    // The queued search is the quest's item at the quest's level, kept at
    // the giver's place.
    Vendor* giver = addVendor("Giver", nullptr);
    // The giver has to be set before the search, because the target position is taken when the
    // search is queued.
    quest->giver = giver;
    game().getWorldState().itemSearches.clear();
    player->setStat(StatMoney, itemPrice);
    game().searchForItem(player, quest->index);
    ASSERT_EQ(game().getWorldState().itemSearches.size(), 1u);
    const ItemSearch& search = game().getWorldState().itemSearches[0];
    EXPECT_EQ(search.searcher.get(), player);
    EXPECT_EQ(search.itemEntry, gizmo);
    EXPECT_EQ(search.minItemLevel, questLevel);
    EXPECT_EQ(search.targetPosition.level, giver->getPosition().level);
}

// Every case must leave three things alone: the money, the one queued search and the player's
// messages. The refusals are silent, unlike the one for lack of money.
TEST_F(ItemSearchTest, NothingIsChargedWithoutASearchForAQuestThePlayerHolds)
{
    const int price = gGameRules->getSearchForItemPrice(questLevel);
    Quest* held = addQuest();
    // The quest is in the board's list but not with the player, so its index is valid and only the
    // holding check can refuse it.
    Quest* notHeld = addQuest(QuestTypeNeededItem, false);
    Quest* otherKind = addQuest(QuestTypeAssassin);
    Quest* noItem = addQuest();
    noItem->targetObject = nullptr;
    Quest* finished = addQuest();
    finished->completed = true;
    auto* silent = addQuest<EnemyQuest>();
    silent->answers = false;

    struct Case {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"a quest the player does not hold", [&] { game().searchForItem(player, notHeld->index); }},
        {"an index past the list", [&] { game().searchForItem(player, 99); }},
        {"a negative index", [&] { game().searchForItem(player, -1); }},
        {"a quest that needs no item", [&] { game().searchForItem(player, otherKind->index); }},
        {"a needed-item quest without its item", [&] { game().searchForItem(player, noItem->index); }},
        {"a finished quest", [&] { game().searchForItem(player, finished->index); }},
        {"the same search again", [&] { game().searchForItem(player, held->index); }},
        {"an enemy search with no answer", [&] { game().searchForEnemy(player, silent->index); }},
        {"an enemy search for a quest not held", [&] { game().searchForEnemy(player, notHeld->index); }},
        {"no player", [&] { game().searchForItem(nullptr, held->index); }},
    };
    // Ten times the item price, so an item search in the table is not refused for lack of money.
    // The first search takes one price, which leaves nine as the amount to compare with.
    player->setStat(StatMoney, 10 * price);
    game().searchForItem(player, held->index);
    ASSERT_EQ(game().getWorldState().itemSearches.size(), 1u);
    const int before = money();
    for (const Case& c : cases) {
        world.connection.clear();
        c.act();
        EXPECT_EQ(money(), before) << c.name;
        EXPECT_EQ(game().getWorldState().itemSearches.size(), 1u) << c.name;
        EXPECT_TRUE(lines().empty()) << c.name;
    }

    // A dead player searches for nothing.
    player->setMaxHealth(10);
    player->setHealth(0);
    // Emptied so that the refusal comes from the player being dead and not from the search already
    // being queued.
    game().getWorldState().itemSearches.clear();
    game().searchForItem(player, held->index);
    EXPECT_TRUE(game().getWorldState().itemSearches.empty());
    EXPECT_EQ(money(), before);
}

// The minimum level is 5. Ann's items at 6 and 5 count, her widget is another entry, Low's 4 is
// too low and Dead is skipped despite a 9. Bob's covenant has a treaty with the player's, so his
// name may be shown.
TEST_F(ItemSearchTest, EveryMatchingItemOfEveryLivingVendorIsReported)
{
    Covenant* met = addCovenant();
    met->setTreaty(playersCovenant->covenantIndex, CovenantTreatyPeace);
    addVendor("Ann", nullptr, {{gizmo, 6}, {widget, 9}, {gizmo, 5}});
    addVendor("Low", nullptr, {{gizmo, 4}});
    Vendor* dead = addVendor("Dead", nullptr, {{gizmo, 9}});
    dead->setHealth(0);
    addVendor("Bob", met, {{gizmo, 7}});

    game().addItemSearch(player, gizmo, questLevel, nullptr);
    // The large budget from SetUp lets one frame scan the whole table, so the search is finished
    // and gone after it.
    EXPECT_EQ(runSearches(1), 1);
    const String level = gWorld->getLevelName(1);
    auto data = [&](const char* vendor, int itemLevel) {
        return reportLine(LocalizationSystem::makeKey("ItemSearchData", "%s %s %d %s", vendor, "Gizmo", itemLevel,
                                                      level.c_str()));
    };
    // The order matters: vendors come in the order of their entity slots and items in the order of
    // their stock slots, so Ann's 6 stands before her 5 and Bob comes last.
    std::vector<String> expected = {data("Ann", 6), data("Ann", 5), data("Bob", 7)};
    EXPECT_EQ(lines(), expected);
}

TEST_F(ItemSearchTest, AVendorOfACovenantThePlayersHaveNotMetIsNotNamed)
{
    // No treaty is set with the player's covenant, which is what makes it unmet. The report then
    // uses a different key that carries the item, its level and the place, but no vendor.
    Covenant* stranger = addCovenant();
    addVendor("Hidden", stranger, {{gizmo, 8}});
    game().addItemSearch(player, gizmo, questLevel, nullptr);
    runSearches(1);
    const String expected = reportLine(
        LocalizationSystem::makeKey("ItemSearchDataUnknownRace", "%s %d %s", "Gizmo", 8, gWorld->getLevelName(1).c_str()));
    EXPECT_EQ(lines(), std::vector<String>{expected});
}

// The budget counts things looked at, entity slots and stock slots alike, and nextSlot carries the
// position from one frame to the next.
TEST_F(ItemSearchTest, TheBudgetBoundsWhatOneFrameLooksAt)
{
    gGameRules->maxNumThingsLookedAtInSearches = 100;
    game().addItemSearch(player, gizmo, questLevel, nullptr);
    EXPECT_EQ(runSearches(39), 39);
    EXPECT_EQ(game().getWorldState().itemSearches.size(), 1u)
        << "4000 slots at 100 a frame take at least 40 frames";
    // 39 frames of 100 slots reach 3900, and the fortieth covers 3900 to 3999 and ends the search.
    // The table has no vendor here, so no stock slots add to the count.
    EXPECT_EQ(game().getWorldState().itemSearches[0].nextSlot, 3900);
    runSearches(1);
    EXPECT_TRUE(game().getWorldState().itemSearches.empty());
    EXPECT_EQ(countLines("ItemSearchDataFailed"), 1) << "no vendor and no covenant planet";

    // Stock slots count too: a budget of 30 covers the player's slot, the
    // vendor's with its 25 stock slots, and three more.
    world.connection.clear();
    gGameRules->maxNumThingsLookedAtInSearches = 30;
    addVendor("Ann", nullptr, {{gizmo, 5}});
    game().addItemSearch(player, gizmo, questLevel, nullptr);
    game().updateItemSearches();
    // The count is 1 for the player in slot 0, 1 + 25 for the vendor in slot 1 and 3 for the empty
    // slots 2 to 4, which makes 30. The next frame would go on at slot 5.
    EXPECT_EQ(game().getWorldState().itemSearches[0].nextSlot, 5);

    // Zero stops the scan altogether; the search stays queued at its place instead of failing,
    // even after 50 frames.
    gGameRules->maxNumThingsLookedAtInSearches = 0;
    runSearches(50);
    EXPECT_EQ(game().getWorldState().itemSearches[0].nextSlot, 5) << "no budget, no progress";
}

// The first pass finds nothing, so a covenant's planet is made to stock the item and the search
// stays queued. The second pass finds it there. The player is told nothing until then.
TEST_F(ItemSearchTest, WhenNoVendorHasItACovenantPlanetStocksItAndTheNextPassStartsThere)
{
    // Added before the planet, so it takes the lower entity slot. That lets the test see whether
    // the second pass begins at the planet or at the start of the table.
    Vendor* earlier = addVendor("Earlier", nullptr, {{widget, 5}});
    Covenant* owner = addCovenant();
    Vendor* planet = addVendor("Planet", owner);
    // Both are needed: the home planet makes the covenant eligible, and the list holds the planets
    // that can be given the stock.
    owner->homePlanet = planet;
    owner->planets.push_back(planet);
    Quest* quest = addQuest();
    quest->giver = earlier;
    player->setStat(StatMoney, gGameRules->getSearchForItemPrice(questLevel));
    game().searchForItem(player, quest->index);

    runSearches(1);
    ASSERT_EQ(game().getWorldState().itemSearches.size(), 1u);
    EXPECT_EQ(game().getWorldState().itemSearches[0].nextSlot, planet->getEntityNumber());
    EXPECT_TRUE(planet->hasItemInStock(gizmo, 0));
    const Item* stocked = nullptr;
    // Stops at the first filled slot. The planet was added without stock, so whatever is found
    // there was put in by the search.
    for (int slot = 0; slot < planet->getNumStockSlots() && !stocked; ++slot)
        stocked = planet->getStockItem(slot);
    ASSERT_NE(stocked, nullptr);
    EXPECT_EQ(stocked->getDatabaseEntry(), gizmo);
    EXPECT_EQ(stocked->getEffectiveLevel(), questLevel);
    EXPECT_TRUE(lines().empty());

    // The second pass starts at the planet: a lower vendor that stocked the
    // item meanwhile is not looked at again.
    earlier->stockItem(gizmo, 9, true);
    runSearches(1);
    EXPECT_TRUE(game().getWorldState().itemSearches.empty());
    EXPECT_EQ(countLines("ItemSearchDataUnknownRace"), 1) << "the players have not met the owner";
    EXPECT_EQ(countLines("ItemSearchData"), 0);
    EXPECT_EQ(countLines("ItemSearchDataFailed"), 0);
}

// In both cases the search must end in its first frame with one failure message, and must not stay
// queued for a second pass.
TEST_F(ItemSearchTest, WithoutAStockingPlanetTheSearchFailsOnce)
{
    struct Case {
        const char* name;
        bool homePlanet;
        bool vendorPlanet;
    } cases[] = {
        // No home planet: never drawn by closeness, whatever planets it has.
        {"a covenant without a home planet", false, true},
        {"a planet that is no vendor", true, false},
    };
    for (const Case& c : cases) {
        // Messages are cleared so that the count of failures belongs to this case alone.
        world.connection.clear();
        Covenant* owner = addCovenant();
        Entity* planet = nullptr;
        if (c.vendorPlanet) {
            planet = addVendor("Planet", owner);
        } else {
            planet = new Entity;
            planet->setPosition(Position(1, Vector2(50.0f, 50.0f)));
            EXPECT_NE(game().getEntityTable().addEntity(planet), -1);
        }
        owner->planets.push_back(planet);
        if (c.homePlanet)
            owner->homePlanet = planet;
        game().addItemSearch(player, gizmo, questLevel, player);
        EXPECT_EQ(runSearches(5), 1) << c.name;
        EXPECT_EQ(countLines("ItemSearchDataFailed"), 1) << c.name;
        // Takes the covenant out of the choice for the next case. Its planets remain in the table,
        // so otherwise the first covenant could affect the second result.
        owner->destroyed = true;
    }
}

TEST_F(ItemSearchTest, ASearchWhoseSearcherLeftIsDroppedSilently)
{
    // This stock would match, so the silence below is due to the missing searcher and not to an
    // empty result.
    addVendor("Ann", nullptr, {{gizmo, 5}});
    game().addItemSearch(player, gizmo, questLevel, nullptr);
    game().getEntityTable().removeEntity(player, true);
    // The removal deletes the player, so the fixture's pointer is dropped. For the same reason the
    // last check looks at the lines of the whole connection and not at those of one player.
    player = nullptr;
    EXPECT_EQ(runSearches(5), 1);
    EXPECT_TRUE(world.connection.lines.empty());
}

// payGateFee answers whether the jump may go ahead, and money moves only along with a yes. With
// real money the owner receives the fee, so a gate without an owner refuses; without real money
// the fee is taken and reaches nobody.
TEST_F(ItemSearchTest, AGateFeeIsTakenOnlyWhenTheJumpGoesAhead)
{
    const int level = 2;
    ASSERT_LT(level, gWorld->getNumLevels());
    Covenant* owner = addCovenant();
    player->activateGate(level, true);

    struct Case {
        const char* name;
        bool realMoney;
        bool owned;
        int shortBy;
        bool allowed;
        bool charged;
    } cases[] = {
        {"owners are paid", true, true, 0, true, true},
        {"nobody to pay", true, false, 0, false, false},
        {"fee kept by nobody", false, false, 0, true, true},
        {"one copper short", true, true, 1, false, false},
    };
    for (const Case& c : cases) {
        world.connection.clear();
        gGameRules->vendorsUseRealMoney = c.realMoney;
        game().getLevelState().setJumpGateOwner(owner->covenantIndex, level, c.owned);
        owner->setStat(CovenantStatMoney, 0);
        // Asked again in every case, after the money rule and the owner are set, so that the
        // player's money is measured against the price that holds for this case.
        const int price = game().getCovenantPlanets().getJumpGatePriceFor(player, level);
        ASSERT_GT(price, 0) << c.name;
        player->setStat(StatMoney, price - c.shortBy);

        EXPECT_EQ(game().payGateFee(player, level), c.allowed) << c.name;
        EXPECT_EQ(money(), c.charged ? 0 : price - c.shortBy) << c.name;
        // The owner's money was reset to 0 above, so it equals the price exactly when the fee was
        // both charged and passed on.
        EXPECT_EQ(owner->getStat(CovenantStatMoney), c.charged && c.realMoney ? price : 0) << c.name;
        // Only the lack of money gives this message; the gate with nobody to pay refuses without
        // it.
        EXPECT_EQ(countLines("CantAffordGate"), c.shortBy > 0 ? 1 : 0) << c.name;
    }

    EXPECT_FALSE(game().payGateFee(nullptr, level));
    // With no money at all, a yes can come only from the gate being the player's bound one. The
    // case before it checks that a null player gets a no.
    player->boundGateLevel = level;
    player->setStat(StatMoney, 0);
    EXPECT_TRUE(game().payGateFee(player, level)) << "the bound gate is free";
}

} // namespace
