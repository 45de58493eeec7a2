// The client's items: the service actions and the item use the interface
// starts (the lines they queue, the refusals they show, the sounds they
// play), the client item's sounds, skills and reuse, and the client game's
// interface sounds and refused-action message.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "../support/RecordingSoundHooks.h"
#include "../support/ScopedValue.h"
#include "assets/Database.h"
#include "client/Client.h"
#include "client/covenants/CovenantClient.h"
#include "app/Hooks.h"
#include "client/game/GameClient.h"
#include "client/game/GameClientLink.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemActions.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "client/skills/SkillClient.h"
#include "core/UserVarSystem.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"
#include "rules/StatNames.h"

namespace itemclienttest {

// SetUp asserts the invalid-action and sell paths against the shipped "GameSystem" entry, so a
// changed path there fails in the fixture before any test body runs.
const char* const invalidSound = "Sounds/Interface/invalidAction.wav";
const char* const sellSound = "Sounds/Interface/sellItem.wav";
const char* const achievementSound = "Sounds/achievementUnlocked.ogg";
// The player's entity number, and so the owner expected of a sound that is played at the local
// player.
const int playerIndex = 12;
const char* const boardingSkill = "SkillCrewBoardingParty";

struct ShownText {
    String text;
    int x = 0;
    int y = 0;
    float seconds = 0.0f;
    int kind = 0;
    bool centred = false;
};

// The client's hooks as far as the texts on the screen go.
class TextHooks : public ClientHooks {
  public:
    // The last flag is unnamed and not recorded, so no test here can check it.
    void addTextMessage(const String& text, int x, int y, float seconds, int kind, bool centred, bool) override
    {
        texts.push_back({text, x, y, seconds, kind, centred});
    }
    std::vector<String> shown() const
    {
        std::vector<String> out;
        for (const ShownText& t : texts)
            out.push_back(t.text);
        return out;
    }
    std::vector<ShownText> texts;
};

// A client with the real client game, its link and a local player, and the
// interface sounds the refusals and services play named in "GameSystem".
class ItemClientTest : public ::testing::Test {
  protected:
    // The order matters: the database must be loaded before its entry is read, and the sound
    // recorder is in place before the client game exists, so that a handle the game resolves can
    // be turned back into a name.
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::UserVars, shippedPack()));
        DatabaseEntry* system = gDatabase->findEntry("GameSystem");
        ASSERT_NE(system, nullptr);
        ASSERT_EQ(system->getString("SoundNameInvalidAction"), invalidSound);
        ASSERT_EQ(system->getString("SoundNameSellItem"), sellSound);
        sounds.emplace();
        game = std::make_unique<GameClient>();
        installGameClientHooks(*game);
        link = std::make_unique<GameClientLink>(*game);
        // gClient points at this fixture's client until ownClient is reset in TearDown.
        ownClient.emplace(gClient, &client);
        client.setHooks(&texts);
        client.setGameLink(link.get());
        // client.player owns the player. The fixture's player is a borrowed pointer to the same
        // object and dangles once client.player is reset.
        client.player = link->makePlayer();
        player = static_cast<PlayerClient*>(client.player.get());
        player->setEntityNumber(playerIndex);
        player->setPosition(Position(0, Vector2(100.0f, 100.0f)));
        // Drops whatever played while the player was set up, so a test can count its plays from
        // zero.
        sounds->plays.clear();
    }
    // The player goes first, while gClient and the game hooks still stand, because its destruction
    // may reach them. Google Test runs TearDown even after a failed assertion in SetUp, so the
    // game may be null here.
    void TearDown() override
    {
        client.player.reset();
        ownClient.reset();
        if (game)
            removeGameClientHooks(*game);
    }

    // An item of the test's making at (group, slot) of the player's
    // inventory.
    ItemClient& place(int group, int slot, ItemClient* item = nullptr)
    {
        InventoryClient& inventory = *player->getClientInventory();
        // The group grows to just fit the slot and is never shrunk: slot 3 in a smaller group
        // makes its size 4.
        if (inventory.getInventorySize(group) <= slot)
            inventory.setInventorySize(group, slot + 1);
        if (!item)
            item = new ItemClient();
        // The inventory takes the item over and deletes it later, so a test must not free what it
        // placed. The returned reference dies with the item.
        inventory.setItem(group, slot, item, false, true);
        item->inventoryGroup = group;
        item->inventorySlot = slot;
        return *item;
    }
    // An item made from a shipped entry, loaded and validated.
    ItemClient* make(const char* entry)
    {
        // The caller owns the result, and the tests here wrap it in a unique_ptr. It sits in no
        // inventory, unlike an item from place.
        auto* item = new ItemClient();
        DatabaseEntry* found = gDatabase->findEntry(entry);
        // This has to be an EXPECT: the ASSERT macros return without a value, which a function
        // returning a pointer cannot do.
        EXPECT_NE(found, nullptr) << entry;
        item->setDatabaseEntry(found);
        item->applyModifiers();
        EXPECT_TRUE(item->validate());
        return item;
    }
    // The text of the commands waiting in the client's queue, in the order they were added.
    // Reading them does not empty the queue.
    std::vector<String> queued() const
    {
        std::vector<String> lines;
        for (const SavedCommand& command : client.commandQueue)
            lines.push_back(command.command);
        return lines;
    }
    void setMoney(int value) { player->stats.set(StatMoney, value); }
    // A monster mirror the player may attack, at distance from the player.
    EntityClient& monster(int index, float distance)
    {
        // The fixture keeps the monster behind a unique_ptr, so the returned reference stays valid
        // when a later call makes the vector grow.
        owned.push_back(std::make_unique<EntityClient>());
        EntityClient& entity = *owned.back();
        entity.setDatabaseEntry(gDatabase->findEntry("MonsterMothDrifter"));
        entity.setEntityNumber(index);
        entity.canAttack = true;
        entity.setMaxHealth(10);
        entity.setHealth(10);
        entity.stopFadeIn();
        // The offset is along x alone, so the distance between the two is exactly the number
        // passed in.
        entity.setPosition(player->getPosition() + Vector2(distance, 0.0f));
        return entity;
    }
    // Stopped sounds are not cleared here. A test that counts them has to empty sounds->stops
    // itself.
    void clearRecords()
    {
        client.commandQueue.clear();
        texts.texts.clear();
        sounds->plays.clear();
    }

    // Members are destroyed in reverse order, so the client goes before the link, game, sound
    // recorder and text hooks it was given, and the engine goes last. Keep that order when adding
    // a member.
    TestEngine engine;
    TextHooks texts;
    std::optional<RecordingSoundHooks> sounds;
    std::unique_ptr<GameClient> game;
    std::unique_ptr<GameClientLink> link;
    Client client;
    std::optional<ScopedValue<Client*>> ownClient;
    PlayerClient* player = nullptr;
    std::vector<std::unique_ptr<EntityClient>> owned;
};

// ---- Service actions ----

struct ServiceCase {
    const char* what;
    // Runs before the records are cleared, so a line, text or sound caused by the arranging does
    // not count towards the case.
    std::function<void()> arrange;
    void (*action)(int group, int slot);
    int group;
    int slot;
    // The three lists are compared whole and in order. An empty one means that nothing of that
    // kind may happen, which is how the silent refusals are told from the spoken ones.
    std::vector<String> lines;
    std::vector<String> shown;
    std::vector<String> played;
};

// Each case sets up one slot, runs one action on it and compares the queued lines, the texts and
// the sounds. Prices are pinned by cases one coin apart: the exact price goes through and one less
// is refused.
TEST_F(ItemClientTest, ServiceActionsChargeWhatTheyCostAndRefuseWhatThePlayerCannotPay)
{
    // A repair that costs 10: worth 40, a quarter of it, fully worn.
    ScopedValue<float> highPercent(gGameRules->maxRepairCostPercent, 0.25f);
    // With the lowest and highest percent equal, the repair costs a quarter of the value whatever
    // would otherwise choose a point between them.
    ScopedValue<float> lowPercent(gGameRules->minRepairCostPercent, 0.25f);
    ScopedValue<float> reduce(gGameRules->reducePowerLoadCostMult, 0.25f);
    ScopedValue<float> orderBase(gGameRules->customOrderCostBase, 100.0f);
    ScopedValue<float> orderPerLevel(gGameRules->customOrderCostPerLevel, 10.0f);
    // The price of a custom order follows from these values and the two levels. The cases at 160
    // and 159 fix it exactly, so changing any of the three here moves both.
    ScopedValue<int> orderBoost(gGameRules->customOrderVendorLevelBoost, 2);

    // A vendor of a covenant whose repairs cost a quarter more.
    CovenantClient* vendorCovenant = game->getCovenant(0, true);
    ASSERT_NE(vendorCovenant, nullptr);
    // This completes the chain from the vendor to its factor: the vendor's covenant index finds
    // the client covenant, whose definition index finds the definition holding repairCostMult.
    vendorCovenant->setDefinitionIndex(0);
    CovenantDefinition* definition = gGameRules->getCovenantDefinition(0);
    ASSERT_NE(definition, nullptr);
    // 10 times 1.25 is 12.5, and the vendor cases expect 13 to be charged: the half coin goes
    // against the player.
    ScopedValue<float> repairMult(definition->repairCostMult, 1.25f);
    EntityClient vendor;
    vendor.setEntityNumber(40);
    vendor.isVendor = true;
    vendor.setCovenantIndex(0);
    vendor.level = 5;

    auto worn = [this](int group, int slot, bool crew) {
        ItemClient& item = place(group, slot);
        item.maxDurability = 10;
        // No durability left out of 10 makes the wear complete, so the full quarter of 40 is
        // charged and not a part of it.
        item.durability = 0;
        item.cachedValue = 40;
        item.crew = crew;
    };
    auto valued = [this](int group, int slot, int value) { place(group, slot).cachedValue = value; };
    auto atVendor = [this, &vendor] { player->setTarget(&vendor, false); };

    const ServiceCase cases[] = {
        {"nothing to repair", [&] { place(1, 3).cachedValue = 40; }, ItemActions::repairItem, 1, 3, {},
         {"$$ItemDoesntNeedRepair$$"}, {invalidSound}},
        {"a crew member needs no repair",
         [&] {
             // The crew flag alone decides the message here: the item has no other field set by
             // the case.
             ItemClient& crew = place(1, 3);
             crew.crew = true;
         },
         ItemActions::repairItem, 1, 3, {}, {"$$ItemDoesntNeedRepairCrew$$"}, {invalidSound}},
        {"10 at the vendor is 13: 12 is too little",
         [&] {
             worn(1, 3, false);
             atVendor();
             setMoney(12);
         },
         ItemActions::repairItem, 1, 3, {}, {"$$DontHaveEnoughMoneyToRepairItem$$"}, {invalidSound}},
        {"10 at the vendor is 13: 13 pays",
         [&] {
             worn(1, 3, false);
             atVendor();
             setMoney(13);
         },
         ItemActions::repairItem, 1, 3, {"repairItem 1 3"}, {}, {}},
        {"10 without a vendor: 10 pays",
         [&] {
             worn(1, 3, false);
             setMoney(10);
         },
         ItemActions::repairItem, 1, 3, {"repairItem 1 3"}, {}, {}},
        {"a vendor's factor past the int range is more than any purse",
         [&] {
             worn(1, 3, false);
             // 10 times 1.0e10 is 1.0e11, far past the largest int of about 2.1e9. Converting such
             // a float to int is undefined in C++, and a price that came out negative or small
             // would let the player pay, so the case expects a refusal even with a million.
             definition->repairCostMult = 1.0e10f;
             atVendor();
             setMoney(1000000);
         },
         ItemActions::repairItem, 1, 3, {}, {"$$DontHaveEnoughMoneyToRepairItem$$"}, {invalidSound}},
        {"no crew pay, nothing at all",
         [&] {
             // The purse is full, so the silence comes from there being no pay to give and not
             // from a lack of money.
             place(1, 4);
             setMoney(1000);
         },
         ItemActions::payCrew, 1, 4, {}, {}, {}},
        {"a quarter of 200 is 50: 100 pays",
         [&] {
             valued(2, 5, 200);
             setMoney(100);
         },
         ItemActions::reducePowerLoad, 2, 5, {"tryToReducePowerLoad 2 5"}, {}, {sellSound}},
        {"a quarter of 200 is 50: 49 is too little",
         [&] {
             // 200 times 0.25 is 50. One coin short gives the refusal text and the invalid-action
             // sound in place of the sell sound.
             valued(2, 5, 200);
             setMoney(49);
         },
         ItemActions::reducePowerLoad, 2, 5, {}, {"$$DontHaveEnoughMoneyToReducePowerLoad$$"}, {invalidSound}},
        {"nothing to reduce on an item of no value", [&] { valued(2, 5, 0); }, ItemActions::reducePowerLoad, 2, 5,
         {}, {}, {}},
        {"a custom order needs a vendor",
         [&] {
             // Money is plentiful and no target is set, so the missing vendor is what stops the
             // order. It does so without a text or a sound.
             place(0, 0);
             setMoney(100000);
         },
         ItemActions::customOrder, 0, 0, {}, {}, {}},
        {"level 10 at a level-5 vendor: 160",
         [&] {
             place(0, 0);
             // The level is not put back between cases, so a later case that depends on it must
             // set its own.
             player->stats.set(StatLevel, 10);
             atVendor();
             setMoney(160);
         },
         ItemActions::customOrder, 0, 0, {"tryToCustomOrder 0 0"}, {}, {sellSound}},
        {"level 10 at a level-5 vendor: 159 is too little",
         [&] {
             place(0, 0);
             player->stats.set(StatLevel, 10);
             atVendor();
             setMoney(159);
         },
         ItemActions::customOrder, 0, 0, {}, {"$$DontHaveEnoughMoneyForCustomOrder$$"}, {invalidSound}},
        {"an empty slot", [&] { setMoney(100000); }, ItemActions::enhanceItem, 0, 9, {}, {}, {}},
    };
    for (const ServiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts back what an earlier case may have changed: the factor raised to 1.0e10, the vendor
        // as target and the money. Without this the result of a case would depend on its place in
        // the list.
        definition->repairCostMult = 1.25f;
        player->setTarget(nullptr, false);
        setMoney(0);
        c.arrange();
        // This must stand between arranging and acting, so that what is compared comes from the
        // action alone.
        clearRecords();
        c.action(c.group, c.slot);
        EXPECT_EQ(queued(), c.lines);
        EXPECT_EQ(texts.shown(), c.shown);
        EXPECT_EQ(sounds->playedNames(), c.played);
        // Several cases share a slot, so the item is removed before the next one. The empty-slot
        // case comes through here with nothing to delete.
        player->getClientInventory()->deleteItem(c.group, c.slot);
    }
}

TEST_F(ItemClientTest, ActionsWithoutALocalPlayerDoNothing)
{
    // The item and the money are set while the player still exists, since both go through it. They
    // give the action something to charge, so that the missing player is what stops it.
    place(1, 0).cachedValue = 500;
    setMoney(100000);
    // From here the fixture's player pointer is dangling, and neither it nor place may be used in
    // this test.
    client.player.reset();
    ItemActions::reducePowerLoad(1, 0);
    EXPECT_FALSE(ItemActions::useItem(1, 0, false));
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(texts.texts.empty());
    EXPECT_TRUE(sounds->plays.empty());
}

// ---- Using an item ----

TEST_F(ItemClientTest, ANonConsumableInABagIsSentWithoutTargetPowerOrTimerCheck)
{
    SkillDefinition* skill = gGameRules->findSkillDefinition(boardingSkill);
    ASSERT_NE(skill, nullptr);
    ScopedValue<float> power(skill->power, 50.0f);
    ItemClient& item = place(3, 0);
    item.itemType = ItemTypeHandPrimary;
    item.onUseSkillName = boardingSkill;
    // Auto-targeting with no target, a skill that needs power and a timer still running are
    // conditions under which other tests here see a use held back. Together they show that this
    // path skips those checks.
    item.autoTarget = true;
    item.itemTimer = 1;
    item.itemTimerTime = 10.0f;
    item.createSkills();
    ASSERT_NE(item.getOnUseSkill(), nullptr);
    ASSERT_GT(item.getOnUseSkill()->getPowerNeeded(), 0);
    player->startTimer(1, 4.0f);

    EXPECT_TRUE(ItemActions::useItem(3, 0, true));
    ASSERT_EQ(queued().size(), 1u);
    // rfind with position 0 finding the text at 0 is a "starts with" test, so whatever follows the
    // target in the line is left open. The -1 stands where the target's number would be.
    EXPECT_EQ(queued()[0].rfind("useItem 3 0 -1 ", 0), 0u) << queued()[0];
    EXPECT_TRUE(texts.texts.empty());
    // The line is queued without marking the skill as pending, unlike the targeted use in the
    // range test.
    EXPECT_FALSE(item.getOnUseSkill()->isUsePending());

    // A potion in the same bag takes the checks.
    ItemClient& potion = place(3, 1);
    potion.itemType = ItemTypePotion;
    EXPECT_FALSE(ItemActions::isUsedFromBag(3, potion));
    // Both the group and the type count: the same hand item is used from the bag in group 3 but
    // not in group 0.
    EXPECT_TRUE(ItemActions::isUsedFromBag(3, item));
    EXPECT_FALSE(ItemActions::isUsedFromBag(0, item));
}

TEST_F(ItemClientTest, TooLittlePowerRefusesTheUseAndSaysSoOnlyOnAFreshClick)
{
    SkillDefinition* skill = gGameRules->findSkillDefinition(boardingSkill);
    ASSERT_NE(skill, nullptr);
    ScopedValue<float> power(skill->power, 30.0f);
    ItemClient& item = place(0, 2);
    item.onUseSkillName = boardingSkill;
    item.createSkills();
    // The need is read from the skill and not assumed to be the 30 set above, so the player can be
    // put exactly one point short.
    const int needed = item.getOnUseSkill()->getPowerNeeded();
    ASSERT_GT(needed, 0);
    player->stats.set(StatPower, needed - 1);

    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "held" : "clicked");
        clearRecords();
        // The result is true although nothing is sent: a use refused for power still counts as
        // handled. Compare the auto-target test, where a missing target gives false.
        EXPECT_TRUE(ItemActions::useItem(0, 2, held));
        EXPECT_TRUE(queued().empty());
        if (held) {
            EXPECT_TRUE(texts.texts.empty());
        } else {
            ASSERT_EQ(texts.texts.size(), 1u);
            // Only a part of the text is looked for, so the message may carry more around it.
            EXPECT_NE(texts.texts[0].text.find("NotEnoughPower"), String::npos) << texts.texts[0].text;
            EXPECT_EQ(sounds->playedNames(), std::vector<String>{invalidSound});
        }
    }
}

TEST_F(ItemClientTest, AHeldUseWaitsWhileTheItemsTimerRuns)
{
    ItemClient& item = place(0, 1);
    item.itemTimer = 2;
    item.itemTimerTime = 10.0f;
    // The player's timer and the item share the number 2, and that match is what makes the held
    // use wait. The timer has 4 seconds to run and no time passes in the test.
    player->startTimer(2, 4.0f);
    EXPECT_TRUE(ItemActions::useItem(0, 1, true));
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(texts.texts.empty());

    // A fresh click is the server's to judge.
    EXPECT_TRUE(ItemActions::useItem(0, 1, false));
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_EQ(queued()[0].rfind("useItem 0 1 -1 ", 0), 0u) << queued()[0];
}

TEST_F(ItemClientTest, AnAutoTargetItemNeedsSomethingToAttackUnlessItBoards)
{
    ItemClient& item = place(0, 3);
    item.autoTarget = true;
    // No target was ever set, so the use is turned down with false and nothing reaches the queue.
    EXPECT_FALSE(ItemActions::useItem(0, 3, false));
    EXPECT_TRUE(queued().empty());

    // A boarding item goes on without a target, and clears the one it had.
    EntityClient& stale = monster(30, 1.0f);
    // At no health the monster is nothing to attack although it stands 1 away, so distance cannot
    // be the reason it is dropped.
    stale.setHealth(0);
    player->setTarget(&stale, false);
    item.setBoarding(true);
    EXPECT_TRUE(ItemActions::useItem(0, 3, false));
    // The target is cleared on the player itself as well as left out of the line, which therefore
    // carries -1 and not 30.
    EXPECT_EQ(player->target.get(), nullptr);
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_EQ(queued()[0].rfind("useItem 0 3 -1 ", 0), 0u) << queued()[0];
}

TEST_F(ItemClientTest, ATargetBeyondTheSkillsRangeIsDroppedUnlessTheLongRangeLockIsOn)
{
    SkillDefinition* skill = gGameRules->findSkillDefinition(boardingSkill);
    ASSERT_NE(skill, nullptr);
    // The limit of 50 lies between the two distances used, 20 and 80.
    ScopedValue<float> range(skill->maxRange, 50.0f);
    ItemClient& item = place(0, 4);
    item.autoTarget = true;
    item.onUseSkillName = boardingSkill;
    item.createSkills();
    const struct {
        const char* what;
        float distance;
        bool lock;
        bool sent;
    } cases[] = {
        {"within range", 20.0f, false, true},
        {"beyond range", 80.0f, false, false},
        {"beyond range with the lock", 80.0f, true, true},
    };
    int index = 50;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearRecords();
        gUserVarSystem->setVar("ui_longRangeTargetLock", c.lock ? "1" : "0");
        // Each case gets a monster with a number of its own, 50 to 52, so the queued line shows
        // which target was sent and cannot match one from an earlier case.
        EntityClient& target = monster(index, c.distance);
        player->setTarget(&target, false);
        // Makes sure the monster counts as something to attack before the use, so that a refusal
        // can only come from its distance.
        ASSERT_EQ(target.getCursorType(true, 0, false), 2);
        // A case that sends leaves the skill pending. Clearing it lets the later check prove that
        // this very use set it.
        item.getOnUseSkill()->setUsePending(false);
        EXPECT_EQ(ItemActions::useItem(0, 4, true), c.sent);
        if (c.sent) {
            ASSERT_EQ(queued().size(), 1u);
            EXPECT_EQ(queued()[0].rfind(formatString("useItem 0 4 %d ", index), 0), 0u) << queued()[0];
            EXPECT_TRUE(item.getOnUseSkill()->isUsePending());
            EXPECT_EQ(player->target.get(), &target);
        } else {
            EXPECT_TRUE(queued().empty());
        }
        ++index;
    }
}

// ---- The client item ----

TEST_F(ItemClientTest, AnItemsSoundsLoadThroughTheHooksAndAnEmptyNameEmptiesTheHandle)
{
    DatabaseEntry* entry = gDatabase->findEntry("Crew0");
    ASSERT_NE(entry, nullptr);
    // The keys go into the loaded entry before make reads it; set afterwards, they would not reach
    // the item.
    entry->setKey("UseSoundName", "Sounds/Test/use.ogg");
    entry->setKey("DropSoundName", "Sounds/Test/drop.ogg");
    entry->setKey("ShowSkillHint", "1");
    std::unique_ptr<ItemClient> item(make("Crew0"));
    EXPECT_EQ(sounds->nameOf(item->useSound), "Sounds/Test/use.ogg");
    EXPECT_EQ(sounds->nameOf(item->dropSound), "Sounds/Test/drop.ogg");
    EXPECT_TRUE(item->showSkillHint);
    item->playDropSound();
    ASSERT_EQ(sounds->plays.size(), 1u);
    EXPECT_EQ(sounds->plays[0].name, "Sounds/Test/drop.ogg");
    // The item was made outside any inventory, yet the drop sound belongs to the local player.
    EXPECT_EQ(sounds->plays[0].owner, playerIndex);
    EXPECT_EQ(sounds->plays[0].level, -1);

    // An entry without the keys empties both handles.
    item->load(gDatabase->findEntry("Crew2"));
    EXPECT_TRUE(item->dropSound.isEmpty());
    EXPECT_TRUE(item->useSound.isEmpty());
    EXPECT_FALSE(item->showSkillHint);
    sounds->plays.clear();
    // An empty handle is passed over quietly, so an item without a drop sound can still be asked
    // to play it.
    item->playDropSound();
    EXPECT_TRUE(sounds->plays.empty());
}

TEST_F(ItemClientTest, TheSkillsAreMadeAtTheItemsLevelAndOnlyTheOnUseOneKnowsItsItem)
{
    std::unique_ptr<ItemClient> item(make("Crew2"));
    SkillClient* onUse = item->getOnUseSkill();
    ASSERT_NE(onUse, nullptr);
    EXPECT_EQ(onUse->getDefinition(), gGameRules->findSkillDefinition(boardingSkill));
    EXPECT_EQ(onUse->getFixedLevel(), item->level);
    EXPECT_EQ(onUse->getItem(), item.get());
    EXPECT_EQ(item->getPassiveSkill(), nullptr);
    EXPECT_TRUE(item->canBoard());

    item->passiveSkillName = boardingSkill;
    item->level = 7;
    // Skills do not follow a changed name or level by themselves. createSkills has to be called
    // again, and it builds from the values the item holds at that moment.
    item->createSkills();
    ASSERT_NE(item->getPassiveSkill(), nullptr);
    EXPECT_EQ(item->getPassiveSkill()->getFixedLevel(), 7);
    EXPECT_EQ(item->getPassiveSkill()->getItem(), nullptr);

    item->onUseSkillName = "NoSuchSkill";
    item->createSkills();
    // An unknown skill name removes the earlier on-use skill and does not keep it. The boarding
    // and damage queries must then cope with there being none.
    EXPECT_EQ(item->getOnUseSkill(), nullptr);
    EXPECT_FALSE(item->canBoard());
    EXPECT_EQ(item->getSkillDamagePerSecond(), 0.0f);
}

TEST_F(ItemClientTest, TheReusePercentIsTheOnUseSkillsTimeLeftOverItsLength)
{
    const struct {
        const char* what;
        bool skill;
        float length;
        float elapsed;
        float percent;
    } cases[] = {
        {"2 of 8 left", true, 8.0f, 6.0f, 0.25f},
        {"done", true, 8.0f, 9.0f, 0.0f},
        {"a reuse of no length", true, 0.0f, 0.0f, 0.0f},
        {"no skill", false, 8.0f, 6.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ItemClient item;
        item.onUseSkillName = c.skill ? boardingSkill : "";
        item.createSkills();
        if (SkillClient* skill = item.getOnUseSkill())
            skill->startReuseTimer(c.length);
        // Moves the running timer on by the elapsed time: 6 of 8 seconds leave 2, and 2 / 8 is
        // 0.25. With 9 seconds the timer is past its end and the percent stays at 0 and does not
        // go negative.
        item.think(c.elapsed, nullptr);
        const float percent = item.getReuseTimePercent();
        // A length of 0 would give 0 / 0, which is not a number, so that case needs an answer of
        // its own.
        EXPECT_FALSE(std::isnan(percent));
        EXPECT_FLOAT_EQ(percent, c.percent);
    }
}

TEST_F(ItemClientTest, ThePriceFactorIsTheClientGamesOneForTheItemsType)
{
    // Three different factors show which one a type picks: food the first, drink the second, and
    // both the potion and the hand item the third.
    game->worldScale1 = 2.0f;
    game->worldScale2 = 3.0f;
    game->worldScale3 = 5.0f;
    const struct {
        int type;
        float factor;
    } cases[] = {{ItemTypeFood, 2.0f}, {ItemTypeDrink, 3.0f}, {ItemTypePotion, 5.0f}, {ItemTypeHandPrimary, 5.0f}};
    for (const auto& c : cases) {
        ItemClient item;
        item.itemType = c.type;
        EXPECT_EQ(item.getPriceMult(), c.factor) << "type " << c.type;
        item.cachedValue = 10;
        // The factor reaches the value as well: a cached 10 becomes 20, 30 or 50.
        EXPECT_EQ(item.getValue(false), static_cast<int>(10 * c.factor)) << "type " << c.type;
    }
}

TEST_F(ItemClientTest, AnInventoryKeepsOnlyAPlayerAsItsOwner)
{
    InventoryClient inventory;
    inventory.setOwner(player);
    EXPECT_EQ(inventory.getOwner(), player);
    EntityClient other;
    // An owner that is no player empties the field; the player set before does not remain.
    inventory.setOwner(&other);
    EXPECT_EQ(inventory.getOwner(), nullptr);
    // createItem hands over a new item through its base type. The temporary unique_ptr frees it at
    // the end of the statement, after the cast has shown its real type.
    EXPECT_NE(dynamic_cast<ItemClient*>(std::unique_ptr<ItemBase>(inventory.createItem()).get()), nullptr);
}

TEST_F(ItemClientTest, AnInstallTimerEndingTellsThePlayerButNotAPlayerBeingDestroyed)
{
    player->sounds[PlayerSoundComponentInstalled].unsafeSetIndex(RecordingSoundHooks::firstIndex + 100000);
    // A running install timer on an equipped item ends: the player hears.
    ItemClient& installing = place(InventoryGroupIndexEquipment, 0);
    installing.itemTimerClock.start(1.0f);
    ASSERT_TRUE(installing.isTimerActive());
    // Half a second of the 1-second timer has gone, so the player's flag is raised. The next step
    // brings the total to 1.5, which ends the timer, lowers the flag and stops one sound.
    installing.think(0.5f, player);
    EXPECT_TRUE(player->componentTimerActive);
    installing.think(1.0f, player);
    EXPECT_FALSE(installing.isTimerActive());
    EXPECT_FALSE(player->componentTimerActive);
    EXPECT_EQ(sounds->stops.size(), 1u);

    // The player goes while its item installs, as the client object holds
    // it: the item it deletes calls nothing back into it.
    ItemClient& again = place(InventoryGroupIndexEquipment, 1);
    // Five seconds with no think call after them, so the timer is certain to be running when the
    // player is deleted.
    again.itemTimerClock.start(5.0f);
    sounds->plays.clear();
    sounds->stops.clear();
    PlayerClient* doomed = player;
    player = nullptr;
    // The player is deleted while client.player still points at it, which is the state under test.
    // The release afterwards drops the pointer without a second delete, and TearDown then finds
    // nothing to reset.
    delete doomed;
    (void)client.player.release();
    EXPECT_TRUE(sounds->plays.empty());
    EXPECT_TRUE(sounds->stops.empty());
}

// ---- Interface sounds and the refused-action message ----

TEST_F(ItemClientTest, ARefusedActionPlaysItsSoundAtThePlayerAndShowsTheTextInTheMiddle)
{
    // The second argument silences the sound: false plays it, and the call with true further down
    // shows the text alone.
    game->showInvalidActionMessage("$$X$$", false);
    ASSERT_EQ(sounds->plays.size(), 1u);
    EXPECT_EQ(sounds->plays[0].name, invalidSound);
    EXPECT_EQ(sounds->plays[0].owner, playerIndex);
    EXPECT_EQ(sounds->plays[0].level, -1);
    EXPECT_FALSE(sounds->plays[0].looped);
    ASSERT_EQ(texts.texts.size(), 1u);
    EXPECT_EQ(texts.texts[0].text, "$$X$$");
    EXPECT_EQ(texts.texts[0].kind, 8);
    EXPECT_TRUE(texts.texts[0].centred);
    EXPECT_FLOAT_EQ(texts.texts[0].seconds, 1.5f);
    // The horizontal place is checked and the vertical one is left free.
    EXPECT_EQ(texts.texts[0].x, 320);

    clearRecords();
    game->showInvalidActionMessage("$$Y$$", true);
    EXPECT_TRUE(sounds->plays.empty());
    EXPECT_EQ(texts.shown(), std::vector<String>{"$$Y$$"});
}

TEST_F(ItemClientTest, InterfaceSoundKindsPlayTheirHandlesAndOthersNothing)
{
    const struct {
        int kind;
        // With -1 the sound goes to the local player; any other number tried here becomes the
        // owner itself, as 33 does.
        int entity;
        std::vector<String> played;
        // Not compared when nothing is expected to play, so the 0 in those cases has no meaning.
        int owner;
    } cases[] = {
        {6, -1, {invalidSound}, playerIndex},
        {9, 33, {sellSound}, 33},
        {13, -1, {achievementSound}, playerIndex},
        {14, -1, {}, 0},
        {-1, -1, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        sounds->plays.clear();
        game->playInterfaceSound(c.kind, c.entity, -1);
        EXPECT_EQ(sounds->playedNames(), c.played);
        if (!sounds->plays.empty()) {
            EXPECT_EQ(sounds->plays[0].owner, c.owner);
        }
    }
    // The shipped "GameSystem" entry names every interface sound.
    EXPECT_EQ(sounds->nameOf(game->interfaceSounds.getHandle(InterfaceSounds::ItemPickup)),
              "Sounds/Interface/itemPickup.wav");
}

} // namespace itemclienttest
