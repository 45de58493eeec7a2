// What the game screens order from the server: quest answers, treaty
// cancellations, vendor orders and spies priced by the rules, rumours, the
// chat line; the two victory flags' menus; the character mailed as a page;
// and the text of a recorded monster. A refusal sends nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "../support/RecordingSoundHooks.h"
#include "../support/ScopedValue.h"
#include "GameClientTableWorld.h"
#include "client/game/ClientOrders.h"
#include "client/game/TradeOrderCommands.h"
#include "client/quests/QuestClient.h"
#include "core/Color.h"
#include "platform/Systems.h"
#include "platform/WebPageOpener.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/CovenantDefinition.h"
#include "rules/MonsterType.h"
#include "rules/StatNames.h"

namespace client_orders_test {

// Stands in for the platform's page and mail opener. It stores what it is asked to open and
// returns true, so the calling code follows its success path and the test can read the exact
// address, subject and body afterwards.
class MailRecorder : public WebPageOpener {
  public:
    bool openWebPage(const String& address) override
    {
        pages.push_back(address);
        return true;
    }
    bool openMail(const String& address, const String& subject, const String& body) override
    {
        mails.push_back({address, subject, body});
        return true;
    }
    struct Mail {
        String address;
        String subject;
        String body;
    };
    std::vector<String> pages;
    std::vector<Mail> mails;
};

// The fixture puts the client's world, a player and a selected covenant in place, then lets a test
// set menu variables, run a command line as a menu would, and compare what reached the server and
// the interface hooks.
class ClientOrdersTest : public ::testing::Test, public GameClientTableWorld {
  protected:
    void SetUp() override
    {
        // A null result means the world was built; otherwise it is the reason, printed by the
        // assertion. The fatal failure ends SetUp here and keeps the test body from running on a
        // half-built world.
        const char* why = make();
        ASSERT_EQ(why, nullptr) << why;
        makePlayer();
        game->covenantCount = covenantMirrors;
        // Covenant 2 is the one the treaty commands name when the player cancels something, which
        // is where the 2 in "cancelTreaty 2" comes from.
        game->setSelectedCovenant(2);
    }
    void setVar(const char* name, const String& value) { gUserVarSystem->setVar(name, value); }
    // Empties the command queue and the lists the tests compare, so a table row sees its own
    // effects and not those of the row before. The hooks' save counter is left alone and keeps
    // counting through a test.
    void clearRecords()
    {
        w.client->commandQueue.clear();
        w.hooks.textMessages.clear();
        w.hooks.hiddenMenus.clear();
        w.hooks.shownMenus.clear();
        w.hooks.pushed.clear();
        w.hooks.popped.clear();
    }
    // Keeps just the text of the recorded messages, in the order they were shown. A test that
    // cares about the screen position has to read the hook's list itself.
    std::vector<String> messages() const
    {
        std::vector<String> texts;
        for (const auto& message : w.hooks.textMessages)
            texts.push_back(message.text);
        return texts;
    }
    // A vendor of covenant 1 as the player's target.
    EntityClient* vendorTarget(int level)
    {
        EntityClient* vendor = addEntity(150);
        vendor->isVendor = true;
        // Orders placed with this vendor carry its covenant as their first number, as in
        // "OrderBomb 1 3", and the repair test sets its price factor on the same covenant.
        vendor->setCovenantIndex(1);
        // The level goes into the price of an order, so a test that works out the expected price
        // must pass the rules the same number.
        vendor->level = level;
        player()->setTarget(vendor, true);
        return vendor;
    }
    // Makes the quest in a slot look active. Slot and index differ on purpose in the tests:
    // solving and skipping send the index, while declining sends the slot, so a mix-up of the two
    // shows in the sent line.
    QuestClient* holdQuest(int slot, int index)
    {
        // The player owns its slots: fill the one there.
        QuestClient* quest = player()->questSlots[slot];
        quest->definition = gGameRules->findQuestDefinitionByType(QuestTypeKillMonsters);
        quest->questLevel = 0;
        quest->questIndex = index;
        return quest;
    }
};

TEST_F(ClientOrdersTest, TreatyAndQuestCommandsSendWhatTheScreensChose)
{
    holdQuest(1, 17);
    // Slot 2 holds a failed quest. Declining it sends the order at once, whereas declining the
    // running quest in slot 1 first pushes the confirmation menu.
    QuestClient* failed = holdQuest(2, 18);
    failed->failed = true;
    holdQuest(3, 19);
    // A row sets one menu variable and runs one command. "SelectedQuest" is passed on as text,
    // even "the 3rd", but "SelectedActiveQuest" is looked up as a slot: 1 becomes "solveQuest 17".
    // Slots 0 and 5 were not filled above, so those rows send nothing. The last row answers the
    // confirmation, so it declines without asking again.
    struct Case {
        const char* variable;
        const char* value;
        const char* line;
        std::vector<String> sent;
        std::vector<String> pushed;
    } cases[] = {
        {"TreatyToCancel", "tradeRoute", "cancelCurrentTreaty", {"cancelTradeRoute 2"}, {}},
        {"TreatyToCancel", "MAINTREATY", "cancelCurrentTreaty", {"cancelTreaty 2"}, {}},
        {"TreatyToCancel", "Alliance", "cancelCurrentTreaty", {}, {}},
        {"SelectedQuest", "12", "ClientAcceptQuest", {"acceptQuest 12"}, {}},
        {"SelectedQuest", "the 3rd", "ClientSkipQuest", {"skipQuest the 3rd"}, {}},
        {"SelectedQuest", "7", "ClientSolveQuest", {"solveQuest 7"}, {}},
        {"SelectedActiveQuest", "1", "ClientSolvePlayerQuest", {"solveQuest 17"}, {}},
        {"SelectedActiveQuest", "0", "ClientSolvePlayerQuest", {}, {}},
        {"QuestToSkip", "3", "ClientSkipPlayerQuest", {"skipQuest 19"}, {}},
        {"QuestToSkip", "5", "ClientSkipPlayerQuest", {}, {}},
        {"QuestToDecline", "2", "StartDeclineQuest", {"declineQuest 2"}, {}},
        {"QuestToDecline", "1", "StartDeclineQuest", {}, {"DeclineQuestConfirm"}},
        {"QuestToDecline", "0", "StartDeclineQuest", {}, {}},
        {"QuestToDecline", "1", "ClientDeclineQuest", {"declineQuest 1"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << " with " << c.variable << " " << c.value);
        clearRecords();
        setVar(c.variable, c.value);
        // The command reports success even in the rows where it sends nothing, so its result can't
        // be used to tell an order from a refusal.
        EXPECT_TRUE(fromMenu(c.line));
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(w.hooks.pushed, c.pushed);
    }
}

// The text travels as one quoted argument, so a double quote inside it would end the argument
// early and a line break would end the command. Double quotes become single ones; breaks and tabs
// are dropped without a space in their place, which joins "first" and "second".
TEST_F(ClientOrdersTest, ChatStaysOneQuotedArgumentOfOneLine)
{
    struct Case {
        const char* text;
        const char* line;
    } cases[] = {
        {"hello", "chat \"hello\""},
        {"say \"hi\" twice", "chat \"say 'hi' twice\""},
        {"first\nsecond\r\tthird", "chat \"firstsecondthird\""},
        {"", "chat \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ClientOrders::chatLine(c.text), c.line);
    }
    // The command itself must go through the same clean-up as chatLine, so this checks the queued
    // line and not just the helper.
    game_client_commands::chatClient({"a \"quote\"\nand more"});
    EXPECT_EQ(sent(), std::vector<String>{"chat \"a 'quote'and more\""});

    game->serverReports().setNpcChatText("Greetings");
    fromMenu("clearNpcChat");
    EXPECT_EQ(game->serverReports().getNpcChatText(), "");
}

TEST_F(ClientOrdersTest, SelectingAnotherPlayerTargetsItsSlotsEntity)
{
    addEntity(130);
    // Slot 0 names the entity added above. Slot 1 names 999, for which this test adds no entity,
    // so a filled slot alone isn't enough to get a target.
    w.client->slotEntity = {130, 999};
    fromMenu("selectClientEntity 0");
    EXPECT_EQ(player()->getTargetIndex(false), 130);
    // The target is dropped first; otherwise the refused lines below would leave 130 in place and
    // the check for -1 would say nothing about them.
    player()->setTarget(nullptr, true);
    // The three refusals differ: an entity that was not added, a slot one past the end of the
    // list, and a negative slot. They leave the target empty and show no message.
    for (const char* line : {"selectClientEntity 1", "selectClientEntity 2", "selectClientEntity -1"}) {
        fromMenu(line);
        EXPECT_EQ(player()->getTargetIndex(false), -1) << line;
    }
    EXPECT_TRUE(messages().empty());

    // With no player there is nothing to give a target to, and this case does tell the user.
    w.client->player.reset();
    fromMenu("selectClientEntity 0");
    EXPECT_EQ(messages(), std::vector<String>{"$$NotCloseEnough$$"});
}

TEST_F(ClientOrdersTest, RumoursNeedACovenantAndCloseTheirMenus)
{
    // Covenant 5 becomes the selected one and so ends up as the last number of the sent order.
    // Covenant 6 is not set up here, and the table expects it to be refused.
    game->getCovenant(5, true);
    game->setSelectedCovenant(5);
    // The covenant from the variable is put between the second and third argument, and the
    // selected covenant goes last: "2 1 0" about 3 becomes "2 1 3 0 5". The rows ending in 0 and 1
    // also close different menus. A refused row closes none, so the player can still choose a
    // covenant.
    struct Case {
        const char* covenant;
        const char* line;
        std::vector<String> sent;
        std::vector<String> hidden;
        std::vector<String> popped;
        const char* refusal;
    } cases[] = {
        {"3", "startRumorClient 2 1 0", {"startRumor 2 1 3 0 5"}, {"RelationsRumor"}, {"Relations"}, nullptr},
        {"3", "startRumorClient 1 0 1", {"startRumor 1 0 3 1 5"}, {"Rumor", "VendorMenuWithQuests"}, {}, nullptr},
        {"6", "startRumorClient 2 1 0", {}, {}, {}, "$$MustSelectCovenant$$"},
        {"-1", "startRumorClient 2 1 0", {}, {}, {}, "$$MustSelectCovenant$$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << " about " << c.covenant);
        clearRecords();
        setVar("rumorCovenant", c.covenant);
        fromMenu(c.line);
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(w.hooks.hiddenMenus, c.hidden);
        EXPECT_EQ(w.hooks.popped, c.popped);
        EXPECT_EQ(messages(), c.refusal ? std::vector<String>{c.refusal} : std::vector<String>{});
    }
}

TEST_F(ClientOrdersTest, RepairsArePricedByTheRulesAndTheVendorsFactor)
{
    // One point of structure costs one, with no price increase.
    ScopedValue<float> perPoint(gGameRules->valueEachPoint[ItemStatStructureRepair], 1.0f);
    ScopedValue<float> interval(gGameRules->intervalForPriceIncrease, 0.0f);
    game->getCovenant(1, false)->setDefinition("RaceMeravin");
    // The definition is reached as const through the covenant, so the cast is needed to change its
    // factor. The change is scoped because the definition belongs to the rules and not to this
    // test.
    auto* definition = const_cast<CovenantDefinition*>(game->getCovenant(1, false)->getDefinition());
    ASSERT_NE(definition, nullptr);
    ScopedValue<float> factor(definition->repairCostMult, 1.5f);
    // Three points of damage cost 3, and the vendor's factor of 1.5 makes that 4.5. Money of 5
    // covers it and 4 does not, so the fraction may not simply be cut off. Away from a vendor the
    // factor is left out and 3 is enough. With no damage, repairing everything gives a message
    // while repairing the structure stays silent.
    struct Case {
        int damage;
        bool vendor;
        int money;
        const char* line;
        std::vector<String> sent;
        const char* refusal;
    } cases[] = {
        {3, true, 5, "ClientRepairAll", {"RepairAll"}, nullptr},
        {3, true, 4, "ClientRepairAll", {}, "$$DontHaveEnoughMoneyToRepairEverything$$"},
        {3, false, 3, "ClientRepairAll", {"RepairAll"}, nullptr},
        {0, true, 100, "ClientRepairAll", {}, "$$NothingNeedsRepaired$$"},
        {3, true, 5, "ClientRepairStructure", {"RepairStructure"}, nullptr},
        {3, true, 4, "ClientRepairStructure", {}, "$$CantAffordRepair$$"},
        {0, true, 100, "ClientRepairStructure", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << " damage " << c.damage << " money " << c.money
                                        << (c.vendor ? " at a vendor" : ""));
        if (c.vendor)
            vendorTarget(4);
        else
            player()->setTarget(nullptr, true);
        // Clearing comes after the target is set, so whatever choosing a target may record isn't
        // counted as an effect of the repair command.
        clearRecords();
        // The maximum goes in before the current health, so the gap between them is exactly the
        // row's damage: 100 and 97 for a damage of 3.
        player()->setMaxHealth(100);
        player()->setHealth(100 - c.damage);
        player()->stats.set(StatMoney, c.money);
        fromMenu(c.line);
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(messages(), c.refusal ? std::vector<String>{c.refusal} : std::vector<String>{});
    }
}

TEST_F(ClientOrdersTest, OrdersAndSpiesNeedAVendorACovenantAndTheMoney)
{
    EntityClient* vendor = vendorTarget(6);
    // The relation and the level set here must match the numbers passed to the price functions
    // below. Changing one side alone would move the expected price away from the one the command
    // works out.
    game->getCovenant(1, false)->setRelation(3, 30.0f);
    game->getCovenant(3, false)->level = 4;
    // Prices are asked from the rules instead of written down, so the rows stay right when the
    // balance data changes. Using the price and the price less one tests both sides of the limit.
    const int bomb = gGameRules->getOrderBombCost(6, 30.0f);
    const int item = gGameRules->getOrderNewItemCost(6);
    const int propaganda = gGameRules->getHireSpyPropagandaCost(4, 30.0f);
    const int rumour = gGameRules->getHireSpyPositiveRumorCost(4, 30.0f);
    // A price of zero would turn the "one short" rows into a negative sum of money and prove
    // nothing, so the test stops here if the data gives one.
    ASSERT_GT(bomb, 0);
    ASSERT_GT(item, 0);
    ASSERT_GT(propaganda, 0);
    ASSERT_GT(rumour, 0);
    // Set once for the whole table: it is the middle number of "HireSpyPositiveRumor 1 4 3",
    // between the vendor's covenant and the one in spyCovenant3.
    setVar("spyCovenant2", "4");
    // A bomb the player can't afford still closes its menus, but a spy the player can't afford
    // leaves them open. A missing covenant closes nothing in either case.
    struct Case {
        const char* line;
        const char* covenantVariable;
        const char* covenant;
        int money;
        std::vector<String> sent;
        const char* refusal;
        std::vector<String> hidden;
    } cases[] = {
        {"ClientOrderNewItem", nullptr, nullptr, item, {"OrderNewItem"}, nullptr, {}},
        {"ClientOrderNewItem", nullptr, nullptr, item - 1, {}, "$$CantAffordOrderNewItem$$", {}},
        {"ClientOrderBomb", "bombCovenant", "-1", bomb, {}, "$$MustSelectCovenant$$", {}},
        {"ClientOrderBomb", "bombCovenant", "3", bomb - 1, {}, "$$CantAffordOrderBomb$$",
         {"OrderBomb", "VendorMenuWithQuests"}},
        {"ClientOrderBomb", "bombCovenant", "3", bomb, {"OrderBomb 1 3"}, nullptr,
         {"OrderBomb", "VendorMenuWithQuests"}},
        {"hireSpyPropagandaClient", "spyCovenant1", "3", propaganda, {"HireSpyPropaganda 1 3"}, nullptr,
         {"HireSpy", "VendorMenuWithQuests"}},
        {"hireSpyPropagandaClient", "spyCovenant1", "3", propaganda - 1, {}, "$$CantAffordOrderHireSpy$$", {}},
        {"hireSpyPropagandaClient", "spyCovenant1", "9", propaganda, {}, "$$MustSelectCovenant$$", {}},
        {"hireSpyPositiveRumorClient", "spyCovenant3", "3", rumour, {"HireSpyPositiveRumor 1 4 3"}, nullptr,
         {"HireSpy", "VendorMenuWithQuests"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << " money " << c.money);
        clearRecords();
        // The new-item rows have no covenant to choose and carry null here, which must not reach
        // setVar.
        if (c.covenantVariable)
            setVar(c.covenantVariable, c.covenant);
        player()->stats.set(StatMoney, c.money);
        fromMenu(c.line);
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(messages(), c.refusal ? std::vector<String>{c.refusal} : std::vector<String>{});
        EXPECT_EQ(w.hooks.hiddenMenus, c.hidden);
    }

    // Not a vendor: nothing at all, whatever the money.
    vendor->isVendor = false;
    // The table's last value for this variable was 9, which is refused by itself. A covenant
    // accepted above makes the missing vendor the reason that nothing is sent.
    setVar("spyCovenant1", "3");
    player()->stats.set(StatMoney, 1000000);
    for (const char* line : {"ClientOrderNewItem", "ClientOrderBomb", "hireSpyEspionageClient"}) {
        SCOPED_TRACE(line);
        clearRecords();
        fromMenu(line);
        EXPECT_TRUE(sent().empty());
        EXPECT_TRUE(messages().empty());
    }
}

TEST_F(ClientOrdersTest, VictoryFlagsShowTheirMenusOncePerChange)
{
    RecordingSoundHooks sounds;
    game->loadSettings();
    // This number should come back as the owner of the victory sound below.
    player()->setEntityIndex(100);
    game->setAlliedVictory(true);
    game->setAlliedVictory(true);
    EXPECT_EQ(w.hooks.saves, 1) << "a repeated flag saves once";
    // The hook lists are not cleared in this test, so later expectations repeat the earlier
    // entries and also check their order.
    EXPECT_EQ(w.hooks.shownMenus, std::vector<String>{"AlliedVictory"});
    game->setAlliedVictory(false);
    EXPECT_EQ(w.hooks.hiddenMenus, std::vector<String>{"AlliedVictory"});

    game->setConfirmWin(true);
    game->setConfirmWin(true);
    EXPECT_EQ(w.hooks.shownMenus, (std::vector<String>{"AlliedVictory", "ConfirmWin"}));
    // The flag was set twice, so one recorded sound shows that the repeat is ignored. The
    // assertion also guards the indexing that follows.
    ASSERT_EQ(sounds.plays.size(), 1u);
    EXPECT_EQ(sounds.plays[0].name, "Sounds/Interface/wonGame.wav");
    EXPECT_EQ(sounds.plays[0].owner, 100);
    EXPECT_EQ(sounds.plays[0].soundId, 0);
    game->setConfirmWin(false);
    EXPECT_EQ(w.hooks.hiddenMenus, (std::vector<String>{"AlliedVictory", "ConfirmWin"}));
    // Still one save from the first allied victory: neither clearing that flag nor confirming the
    // win adds another.
    EXPECT_EQ(w.hooks.saves, 1);
}

TEST_F(ClientOrdersTest, TheCharacterIsMailed)
{
    MailRecorder recorder;
    // The recorder is declared before the scoped pointer, so the pointer is put back before the
    // recorder is destroyed.
    ScopedValue<WebPageOpener*> opener(gWebPageOpener, &recorder);
    fromMenu("emailCharHtml");
    ASSERT_EQ(recorder.mails.size(), 1u);
    EXPECT_EQ(recorder.mails[0].address, "");
    EXPECT_EQ(recorder.mails[0].subject, "My Voidwake character");
    EXPECT_EQ(recorder.mails[0].body, "Highlight this sentence and hit Ctrl-V to add character");
    EXPECT_EQ(messages(), (std::vector<String>{"$$OpeningEmail$$", "$$OpeningEmail$$"}));
    ASSERT_FALSE(w.hooks.textMessages.empty());
    // Half of 640 by 480, so the notice appears in the middle of the screen.
    EXPECT_EQ(w.hooks.textMessages[0].x, 320);
    EXPECT_EQ(w.hooks.textMessages[0].y, 240);
}

TEST_F(ClientOrdersTest, TextsOfQuestTitlesAndRecordedMonsters)
{
    const MonsterType* type = gGameRules->getMonsterType(0);
    // Both pointers are needed for the id on the next line, so data without a first monster type
    // stops the test instead of crashing it.
    ASSERT_TRUE(type && type->getDatabaseEntry());
    const int id = type->getDatabaseEntry()->getId();
    String champion;
    // The expected titles are built by the game's own title function, so the table tests what
    // getSavedMonsterText adds around them and not how a title is worded.
    game->appendMonsterTitle(MonsterRarityCommon, type->name, false, champion, true, true, 0);
    String plain;
    game->appendMonsterTitle(MonsterRarityNormal, type->name, false, plain, true, true, 0);
    // The packed number holds the monster's level in its low byte, the rarity in the next and the
    // "at level" number from bit 16: 12, 1 and 9 give 590092. A plain 3 is level 3 with rarity 0,
    // which gets the normal title and no colour code. Negative ids give the "none" text whatever
    // is packed with them.
    struct Case {
        int id;
        int packed;
        bool withAtLevel;
        String text;
    } cases[] = {
        {id, 12 | (1 << 8) | (9 << 16), true,
         champion + getColorCode(145) + " ($$SavedMonsterTextLevel$$ 12) $$SavedMonsterTextAtLevel$$ 9"},
        {id, 12 | (1 << 8) | (9 << 16), false, champion + getColorCode(145) + " ($$SavedMonsterTextLevel$$ 12)"},
        {id, 3, false, plain + " ($$SavedMonsterTextLevel$$ 3)"},
        {-1, 3, true, "$$SavedMonsterTextNone$$"},
        {-77, 3, true, "$$SavedMonsterTextNone$$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.packed);
        EXPECT_EQ(game->getSavedMonsterText(c.id, c.packed, c.withAtLevel), c.text);
    }

    EXPECT_EQ(game->getQuestTitleText(0, false), "") << "no quests";
    EXPECT_EQ(game->getQuestTitleText(-1, false), "");
}

} // namespace client_orders_test
