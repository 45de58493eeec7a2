// Chests: the entry's defaults, opening times, the locked answers, lock
// picking, triggers, restricted loot, contents, secret levels, anomalies,
// breaking, the viewer's tail, the saved state and bound chests.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "assets/LocalizationSystem.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "rules/GameEnums.h"
#include "server/entities/Chest.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Trap.h"
#include "server/entities/Trigger.h"
#include "server/quests/Quest.h"
#include "shared/items/ItemBase.h"

#include "ContainerTestWorld.h"

namespace {

// Entries the chest tests are built from, in the database's own text form. SetUp adds them before
// each test, chest() turns one into a placed chest, and the tests then use, pick, break, save or
// load it and compare its state with what the test world recorded. Base takes over the values of
// another entry: TestChestQuiet gets its key from TestChestCrypt and its model from TestChest. The
// item chances are 1 or 0.000001, so that a roll's outcome is practically settled beforehand.
const char* const chestEntries = R"(
TestChestGatherer
{
    Type                    Chest
    CollectDist             5
}

TestLooseGem
{
    Type                    Item
}

TestLooseCoins
{
    Type                    Money
}

TestChestBare
{
    Type                    Chest
}

TestChest
{
    Type                    Chest
    ModelName               Chest/chest.mdl
    UsableObject            1
    ItemChance              1
    MinItems                1
    MaxItems                2
    XpReward                10
}

TestChestSlow
{
    Base                    TestChest
    OpenTime                -1
}

TestChestBasicKey
{
    Base                    TestChest
    RequiresKey             KeyBasic
}

TestChestCrypt
{
    Base                    TestChest
    RequiresKey             KeyCrypt
}

TestChestQuiet
{
    Base                    TestChestCrypt
    Quiet                   1
}

TestChestQuestLocked
{
    Base                    TestChestCrypt
    QuestLocked             1
}

TestChestTriggered
{
    Base                    TestChest
    BasicKeyChance          0.5
}

TestTriggerUnlock
{
    Type                    Object
    UnlockName              UnlockTestHull
}

TestCrateTriggered
{
    Type                    Chest
    ModelName               Chest/chest.mdl
    CanAttack               1
    MinHealth               3
    MaxHealth               3
    BasicKeyChance          0.5
}

TestChestGold
{
    Base                    TestChest
    GoldOnly                1
    ItemChance              0.000001
}

TestChestUnlucky
{
    Base                    TestChest
    ItemChance              0.000001
}

TestChestSecret
{
    Base                    TestChest
    SecretLevelChance       1
}

TestAnomaly
{
    Base                    TestChest
    OpenText                $$AnomalyTextItem$$
}

TestAnomalyOther
{
    Base                    TestChest
    OpenText                $$SomethingElse$$
}

TestCrate
{
    Type                    Chest
    ModelName               Chest/chest.mdl
    CanAttack               1
    UsableObject            1
    MinHealth               2
    MaxHealth               2
    ChestItemBreakChance    1
}

TestCrateBroken
{
    Base                    TestCrate
    ChanceToStartBroken     1
}
)";

// Fixture for the chests. The base class brings the world, the player and the recorders for
// messages, sounds and loot; this class adds the entries, fixed opening times and helpers that
// read those recorders. Records gather over a whole test, so tests that loop over cases clear what
// they compare.
class ChestTest : public ContainerTest {
  protected:
    void SetUp() override
    {
        // gtest calls only the most derived SetUp, so the base set-up has to be called by hand,
        // before game() is used.
        ContainerTest::SetUp();
        addEntries(chestEntries);
        Game& g = game();
        // Round figures make the expected times easy to work out: 4 seconds when player and chest
        // have the same level, 1 less for each level the player is above, 0.5 more for each level
        // below, and not under 2.
        settingsOf(g).baseChestOpenTime = 4.0f;
        settingsOf(g).chestOpenTimeDecreasePerLevel = 1.0f;
        settingsOf(g).chestOpenTimeIncreasePerLevel = 0.5f;
        settingsOf(g).minChestOpenTime = 2.0f;
    }

    // A chest of the entry at level 10 placed beside the player.
    Chest* chest(const char* entryName, int level = 10)
    {
        auto* made = new Chest;
        made->setDatabaseEntry(entry(entryName));
        made->setChestLevel(level);
        // Both positions are set to the same place, so the new chest does not look as if it had
        // just moved there.
        made->setPosition(place);
        made->setPreviousPosition(place);
        made->setupForLevel(place.level);
        // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns a pointer. A refused entity shows as -1.
        EXPECT_NE(game().getEntityTable().addEntity(made), -1);
        return made;
    }
    // Compares whole recorded lines, so the right text sent with another message type counts as
    // not sent.
    bool sent(const Player* who, const String& text, int type)
    {
        const std::vector<String>& lines = linesOf(who);
        return std::find(lines.begin(), lines.end(), messageLine(text, type)) != lines.end();
    }
    // Counts awards, not their amounts. The tests below use kind 5 for a picked lock and kind 9
    // for an opened chest.
    int experienceOfKind(int kind)
    {
        return static_cast<int>(
            std::count_if(player->experienceAwards.begin(), player->experienceAwards.end(),
                          [kind](const TestPlayer::ExperienceAward& a) { return a.kind == kind; }));
    }
};

// ---- The entry ----

TEST_F(ChestTest, WithoutAnEntryTheConstructionValuesStayAndAnEntryReadsAbsentKeysAsZero)
{
    // No entry is ever set here, so these are the values the constructor leaves.
    Chest bare;
    EXPECT_FLOAT_EQ(bare.getItemChance(), 1.0f);
    EXPECT_EQ(bare.getMinItems(), 1);
    EXPECT_EQ(bare.getMaxItems(), 1);
    EXPECT_EQ(bare.getChestLevel(), 1);

    // TestChestBare has nothing but its type. Setting it overwrites the constructed values of 1
    // with 0, so an entry that leaves out ItemChance or MaxItems means none, not the default.
    Chest fromEntry;
    fromEntry.setDatabaseEntry(entry("TestChestBare"));
    EXPECT_FLOAT_EQ(fromEntry.getItemChance(), 0.0f);
    EXPECT_EQ(fromEntry.getMinItems(), 0);
    EXPECT_EQ(fromEntry.getMaxItems(), 0);
    EXPECT_FLOAT_EQ(fromEntry.getOpenTime(), 0.0f);

    // A level of 250 is cut to the limit instead of being refused, and StatSkill1 gives the same
    // cut value.
    fromEntry.setChestLevel(250);
    EXPECT_EQ(fromEntry.getChestLevel(), ChestLevelLimit);
    EXPECT_EQ(fromEntry.getStat(StatSkill1), ChestLevelLimit) << "its trap reads the chest level";
}

TEST_F(ChestTest, OpeningTakesTheEntrysTimeOrTheLevelRule)
{
    struct Case {
        const char* entry;
        int userLevel;
        float seconds; // 0: at once
        bool targeted; // the chest is the player's current target
    } cases[] = {
        {"TestChest", 10, 0.0f, false},
        {"TestChestSlow", 15, 2.0f, false}, // 4 - 5 x 1 is below the minimum of 2
        {"TestChestSlow", 5, 6.5f, false},  // 4 + 5 x 0.5
        // The player's own use event opens its target when the time is up.
        {"TestChestSlow", 5, 6.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << " user level " << c.userLevel << " targeted " << c.targeted);
        player->setStat(StatLevel, c.userLevel);
        // The last two cases expect a timer of the same length, so lines from an earlier case must
        // not be left to be searched.
        world.connection.clear();
        Chest* made = chest(c.entry);
        // The chest has to be in the world first, as the target is set by its entity number; -1
        // stands for no target.
        player->setTarget(c.targeted ? made->getEntityNumber() : -1);
        made->use(player);
        // Without an OpenTime the chest opens inside use() itself, so there is no timer or waiting
        // to check.
        if (c.seconds == 0.0f) {
            EXPECT_FALSE(made->isClosed());
            continue;
        }
        // Two paths lead to the same opening. For a targeted chest the player is in the using
        // state and its event does the opening; for an untargeted one the player is not using
        // anything, yet the chest must still open on time.
        EXPECT_EQ(player->isUsingEntity(), c.targeted);
        // The line is matched as text, so the number format counts: %f writes 6.5 as 6.500000.
        const String timer = formatString("timer %d %f %d", player->getEntityNumber(), c.seconds, 0);
        const std::vector<String>& lines = linesOf(player);
        EXPECT_NE(std::find(lines.begin(), lines.end(), timer), lines.end()) << "the client's timer bar";
        // Looks at the chest 0.1 seconds before and after the expected moment. For 6.5 seconds it
        // must be closed at 6.4 and open at 6.6.
        runFor(c.seconds - 0.1f);
        EXPECT_TRUE(made->isClosed());
        runFor(0.2f);
        EXPECT_FALSE(made->isClosed());
    }
}

// ---- Locks ----

TEST_F(ChestTest, LockedChestsAnswerByTheirKey)
{
    // The text a chest needing KeyCrypt should send, with the key's name put into it. The case
    // table keeps only a pointer to its characters, so this string has to live as long as the
    // table.
    const String cryptText = LocalizationSystem::makeKey("RequiresKeyXChest", "$$%s$$", "KeyCrypt");
    struct Case {
        const char* entry;
        bool carriesKey;
        bool questStillNeedsIt;
        const char* text; // null: no answer
        int type;
        bool opens;
    } cases[] = {
        {"TestChestBasicKey", false, false, "$$ChestLocked$$", 5, false},
        {"TestChestCrypt", false, false, cryptText.c_str(), 2, false},
        {"TestChestQuiet", false, false, nullptr, 0, false},
        {"TestChestQuestLocked", true, true, "$$ChestQuestLocked$$", 5, false},
        {"TestChestCrypt", true, false, nullptr, 0, true},
    };
    // A quest that forbids opening whatever chest it is asked about. With it on the board, a
    // quest-locked chest must stay shut even for a player who carries the key.
    struct RefusingQuest : Quest {
        bool allowsChestOpening(Entity*) override { return false; }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        world.connection.clear();
        // Leftovers would disturb the next case: the quest-locked one ends with its key unspent
        // and its quest still on the board.
        player->keyItems.clear();
        if (c.carriesKey)
            giveCryptKey(player);
        // The board holds its quests by pointer, so they are deleted along with being taken off
        // the list.
        game().getQuestBoard().quests.deleteMembers();
        if (c.questStillNeedsIt)
            game().getQuestBoard().quests.push_back(new RefusingQuest);
        Chest* made = chest(c.entry);
        made->use(player);
        EXPECT_EQ(made->isClosed(), !c.opens);
        if (c.text) {
            EXPECT_TRUE(sent(player, c.text, c.type));
            // A spoken refusal comes with the locked sound exactly once.
            EXPECT_EQ(std::count(world.connection.sounds.begin(), world.connection.sounds.end(),
                                 String(LockedSound)),
                      1);
        } else {
            // Reached by the quiet chest, which refuses without a word, and by the chest whose key
            // fits, which opens without one.
            EXPECT_TRUE(linesOf(player).empty());
        }
        // No key is left if none was given or if the chest opened. In the quest-locked case the
        // key was carried but the chest stayed shut, so the key must still be there.
        EXPECT_EQ(player->keyItems.empty(), !c.carriesKey || c.opens) << "a key is used up only to open";
    }
    game().getQuestBoard().quests.deleteMembers();
}

TEST_F(ChestTest, PickingALock)
{
    Trap* trap = nullptr;
    struct Case {
        const char* entry;
        int lockPicking;
        bool opens;
        int pickExperience;
        bool trapDisarmed;
    } cases[] = {
        {"TestChest", 0, true, 0, false},        // unlocked: always, no reward, no disarm attempt
        {"TestChestCrypt", 1000, true, 1, true}, // a sure pick
        {"TestChestCrypt", 0, false, 0, false},  // no skill, no chance
    };
    // With this skill a disarm attempt is sure to succeed, so a trap left unspent shows that no
    // attempt was made.
    player->setStat(StatDisarmTrap, 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << " skill " << c.lockPicking);
        player->experienceAwards.clear();
        world.connection.clear();
        player->setStat(StatLockPicking, c.lockPicking);
        Chest* made = chest(c.entry);
        // Every case gets the trap, the unlocked chest included, to show that picking an unlocked
        // chest leaves its trap armed.
        made->getLock().addTrap(entry("TestSeenTrap"));
        trap = made->getTrap();
        made->pickLock(player);
        EXPECT_EQ(made->isClosed(), !c.opens);
        EXPECT_EQ(experienceOfKind(5), c.pickExperience);
        EXPECT_EQ(trap->isSpent(), c.trapDisarmed);
        // The success text depends on the chest opening, not on a lock having been beaten, so the
        // unlocked chest sends it too.
        EXPECT_TRUE(sent(player, c.opens ? "$$LockPicked$$" : "$$LockPickFailed$$", 2));
        // Other kinds are skipped because opening the chest can add its own award to the same
        // list.
        for (const TestPlayer::ExperienceAward& award : player->experienceAwards)
            if (award.kind == 5) {
                EXPECT_EQ(award.level, place.level) << "the lock level is the level index";
                EXPECT_FLOAT_EQ(award.amount, 1.0f);
            }
    }
}

TEST_F(ChestTest, ATriggerChosenChestOpensOrBreaksWhenItFiresAndCanBePickedBefore)
{
    // TestChest has no BasicKeyChance and so cannot be triggered. The entries below have 0.5, and
    // each chest made from them must qualify, so this answer does not hang on a roll.
    EXPECT_FALSE(chest("TestChest")->canBeTriggered());
    Chest* usable = chest("TestChestTriggered");
    Chest* crate = chest("TestCrateTriggered");
    Chest* picked = chest("TestChestTriggered");
    for (Chest* made : {usable, crate, picked}) {
        ASSERT_TRUE(made->canBeTriggered());
        // The trigger's name takes the place of the required key, which is what locks the chest
        // until the trigger fires or the lock is picked.
        made->setTriggerName("Gate7");
        EXPECT_EQ(made->getRequiredKey(), "Gate7");
    }
    usable->use(player);
    EXPECT_TRUE(usable->isClosed()) << "locked until the trigger fires";

    // The third chest shows that the trigger is not the only way in: a sure pick opens it while
    // the other two wait.
    player->setStat(StatLockPicking, 1000);
    picked->pickLock(player);
    EXPECT_FALSE(picked->isClosed());

    // A trigger of another name must leave the waiting chests alone.
    game().getWorldServices().fireTrigger(player, nullptr, "Other");
    EXPECT_TRUE(usable->isClosed());
    EXPECT_FALSE(crate->isBroken());
    // Written in lower case on purpose, as trigger names are matched without regard to case. The
    // one firing opens the usable chest and breaks the crate, which can be attacked but has no
    // UsableObject.
    game().getWorldServices().fireTrigger(player, nullptr, "gate7");
    EXPECT_FALSE(usable->isClosed());
    EXPECT_TRUE(crate->isBroken());
}

// ---- Loot ----

TEST_F(ChestTest, AFailedRestrictedRollLeavesTheChestClosedWhileAnOrdinaryOneStillOpens)
{
    // For a GoldOnly chest the roll decides before anything else happens. When it fails, the chest
    // gives no gold and no experience and stays closed, so the same player can use it again and
    // roll anew.
    Chest* gold = chest("TestChestGold");
    gold->use(player);
    EXPECT_TRUE(gold->isClosed());
    EXPECT_TRUE(spawns.gold.empty());
    EXPECT_TRUE(player->experienceAwards.empty());
    gold->use(player);
    EXPECT_TRUE(gold->isClosed()) << "it can be tried again";

    // The same tiny chance on an ordinary chest does not hold it shut: it opens, rewards the
    // player and hands the loot request on to the spawn system.
    Chest* plain = chest("TestChestUnlucky");
    plain->use(player);
    EXPECT_FALSE(plain->isClosed());
    ASSERT_EQ(spawns.loot.size(), 1u) << "the spawn system rolls for an ordinary chest";
    EXPECT_EQ(experienceOfKind(9), 1);
}

TEST_F(ChestTest, ContentsAndSecretLevelsReplaceTheSpawnedLoot)
{
    Chest* holding = chest("TestChest");
    holding->addItem(new ItemBase);
    // A null item is ignored, so the contents still count one.
    holding->addItem(nullptr);
    EXPECT_EQ(holding->getContents().size(), 1u);
    holding->use(player);
    EXPECT_FALSE(holding->isClosed());
    // Opening hands the contents out, so nothing is left in the chest to be given a second time.
    EXPECT_TRUE(holding->getContents().empty());

    Chest* secret = chest("TestChestSecret");
    ASSERT_TRUE(secret->isSecretLevelChest());
    int gatesAsked = 0;
    // The hook records the request for a gate, which must start on the chest's level and be of the
    // secret type.
    game().getHooks().placeConnectionGates = [&](const Position& from, const Position&, int type) {
        EXPECT_EQ(from.level, place.level);
        EXPECT_EQ(type, GateTypeSecret);
        ++gatesAsked;
    };
    secret->use(player);
    EXPECT_FALSE(secret->isClosed());
    EXPECT_TRUE(spawns.loot.empty()) << "neither chest gives spawned loot";
    // A gate can only lead somewhere if the world data has secret levels, so the expected number
    // is read from that data.
    EXPECT_EQ(gatesAsked, gWorld->numSecretLevels > 0 ? 1 : 0);
}

TEST_F(ChestTest, AnAnomalyTellsWhetherItGaveAnything)
{
    // itemsMade is what the test's spawn system reports back to the chest. An anomaly whose text
    // promises an item switches to the nothing text when that number is 0; a chest with another
    // text keeps it even then.
    struct Case {
        const char* entry;
        int itemsMade;
        const char* shown;
    } cases[] = {
        {"TestAnomaly", 0, "$$AnomalyTextNothing$$"},
        {"TestAnomaly", 2, "$$AnomalyTextItem$$"},
        {"TestAnomalyOther", 0, "$$SomethingElse$$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << " " << c.itemsMade);
        world.connection.clear();
        spawns.itemsMade = c.itemsMade;
        chest(c.entry)->use(player);
        // Exactly one line, so the nothing text replaces the usual one and is not sent after it.
        EXPECT_EQ(linesOf(player).size(), 1u);
        EXPECT_TRUE(sent(player, c.shown, 2));
    }
}

// ---- Breaking ----

TEST_F(ChestTest, AChestThatStartsBrokenBreaksOnItsFirstFrameOnlyAndNotAfterLoading)
{
    Chest* made = chest("TestCrateBroken");
    PackedData saved;
    // Saved before the first tick, so the record holds a chest that is still whole.
    made->writeState(saved);
    world.tick();
    EXPECT_TRUE(made->isBroken());
    ASSERT_EQ(spawns.loot.size(), 1u);
    EXPECT_EQ(spawns.loot[0].extraMoney, 0) << "no opener";
    // One more second of frames. The chance to start broken is 1, so a roll on each frame would
    // ask for loot again.
    runFor(1.0f);
    EXPECT_EQ(spawns.loot.size(), 1u);

    Chest* loaded = chest("TestCrateBroken");
    // Reading goes on from the current position, which writing left at the end, so the record is
    // wound back first.
    saved.resetPosition();
    ASSERT_TRUE(loaded->readState(saved, GameRules::saveVersion));
    // This chest has the same entry with a break chance of 1, yet it stays whole: once a state has
    // been read, the first-frame roll is over.
    runFor(0.5f);
    EXPECT_FALSE(loaded->isBroken());
}

TEST_F(ChestTest, LootBreaksOnlyWhenTheChestIsBroken)
{
    Chest* opened = chest("TestCrate");
    opened->use(player);
    Chest* smashed = chest("TestCrate");
    // 100 damage is far beyond the crate's health of 2. The damage comes first and the notice of
    // the attack after it, and only then is the crate looked at.
    smashed->takeDamage(100, player, false, false, false, false, false, false, false, false);
    smashed->handleBeingAttacked(player);
    EXPECT_TRUE(smashed->isBroken());
    ASSERT_EQ(spawns.loot.size(), 2u);
    // The requests lie in the order they were made, the opened crate first. ChestItemBreakChance
    // is 1 for both, but opening passes on 0 and only smashing passes on the entry's value.
    EXPECT_FLOAT_EQ(spawns.loot[0].breakChance, 0.0f);
    EXPECT_FLOAT_EQ(spawns.loot[1].breakChance, 1.0f);
}

// ---- What a viewer is shown ----

TEST_F(ChestTest, TheViewerSeesTheDecoyUntilItsPerceptionReachesTheTrap)
{
    const int seenId = gDatabase->getEntryId(entry("TestSeenTrap"));
    const int decoyId = gDatabase->getEntryId(entry("TestDecoyTrap"));
    // What the viewer should see: a perception of 1000 finds the real trap, one of 0 gets the
    // decoy if there is one and otherwise nothing. Once the trap is spent neither it nor its decoy
    // is shown, however sharp the viewer.
    struct Case {
        bool decoy;
        int perception;
        bool spent;
        int seen; // 1: the trap, 2: the decoy, -1 none
    } cases[] = {
        {true, 0, false, 2},
        {false, 0, false, -1},
        {true, 1000, false, 1},
        {true, 1000, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "decoy " << c.decoy << " perception " << c.perception);
        Chest* made = chest("TestChestCrypt");
        made->getLock().addTrap(entry("TestSeenTrap"));
        if (c.decoy)
            made->getLock().addDecoy(entry("TestDecoyTrap"));
        player->setStat(StatPerception, c.perception);
        player->setStat(StatDisarmTrap, c.spent ? 1000 : 0);
        // The trap is spent by a real disarm with a skill that cannot fail; the ASSERT keeps the
        // case from going on with a live trap.
        if (c.spent) {
            ASSERT_TRUE(made->getTrap()->tryDisarm(player));
        }
        PackedData data;
        // The data is written for one viewer, so the same chest can look different to two players.
        // It carries no field names and has to be read in the order it was written, with the
        // viewer's tail last.
        made->writeUpdateData(data, player);
        data.resetPosition();
        EXPECT_TRUE(data.readBool()) << "can be opened";
        EXPECT_EQ(data.readString(), "");
        const ViewerTail tail = ViewerTail::read(data);
        EXPECT_TRUE(tail.locked);
        EXPECT_EQ(tail.seenTrap, c.seen == 1 ? seenId : c.seen == 2 ? decoyId : -1);
        // In the spent case the player has a disarm skill of 1000, so a chance of zero is only
        // expected in the others.
        if (!c.spent) {
            EXPECT_FLOAT_EQ(tail.disarmChance, 0.0f) << "no disarming skill";
        }
        if (c.perception == 0) {
            EXPECT_FLOAT_EQ(tail.perceptionChance, 0.0f);
        }
    }
}

// ---- The saved state ----

TEST_F(ChestTest, TheSavedStateRoundTripsAndADamagedRecordIsRefused)
{
    Chest* made = chest("TestChestCrypt");
    auto* item = new ItemBase;
    item->setDatabaseEntry(entry("TestCryptKey"));
    ASSERT_TRUE(item->validate());
    // An unusual value, so that finding it again shows it came from the record.
    item->durability = 7;
    made->addItem(item);
    made->setChestName("Hoard");
    PackedData saved;
    made->writeState(saved);

    // The receiving chest has another entry, one without a key. The key and the name checked below
    // can therefore only come from the saved state.
    Chest* loaded = chest("TestChest");
    saved.resetPosition();
    ASSERT_TRUE(loaded->readState(saved, GameRules::saveVersion));
    EXPECT_EQ(loaded->getRequiredKey(), "KeyCrypt");
    EXPECT_EQ(loaded->getChestName(), "Hoard");
    ASSERT_EQ(loaded->getContents().size(), 1u);
    EXPECT_EQ(loaded->getContents()[0]->entry, item->entry);
    EXPECT_EQ(loaded->getContents()[0]->durability, 7);

    struct Case {
        const char* what;
        PackedData data;
    };
    // Each record copies only the beginning of a chest's state, a 32-bit item count and then the
    // items, and goes wrong in one way.
    std::vector<Case> damaged(4);
    damaged[0].what = "cut short";
    // One item is announced, but the record ends after that item's entry id.
    damaged[0].data.writeInt(1, 32);
    writeDatabaseEntryId(damaged[0].data, item->entry);
    damaged[1].what = "a count that cannot fit";
    // The count is 1073741824, while nothing at all follows it.
    damaged[1].data.writeInt(1 << 30, 32);
    damaged[2].what = "a negative count";
    damaged[2].data.writeInt(-1, 32);
    damaged[3].what = "an item of no known entry";
    damaged[3].data.writeInt(1, 32);
    damaged[3].data.writeInt(0x7ffe1234, 32);
    // Fills in further fields after the unknown entry id, so that the id and not a record that
    // ends too soon is the reason for refusal.
    for (int i = 0; i < 6; ++i)
        damaged[3].data.writeInt(0, 32);
    damaged[3].data.writeString("x");
    damaged[3].data.writeBool(false);
    damaged[3].data.writeString("");
    damaged[3].data.writeString("");
    for (Case& c : damaged) {
        SCOPED_TRACE(c.what);
        c.data.resetPosition();
        EXPECT_FALSE(loaded->readState(c.data, 1));
        // A refused record must not leave the chest half changed. The same chest goes through all
        // four cases, so damage done by one would also show in the next.
        EXPECT_EQ(loaded->getRequiredKey(), "KeyCrypt") << "left as it was";
        EXPECT_EQ(loaded->getContents().size(), 1u);
    }
}

// ---- Bound chests ----

TEST_F(ChestTest, AnOpenedChestReachesTheQuestsUnlessItIsTheLevelsBonusChest)
{
    // The shipped evidence case is solved by opening the chest that holds
    // the proof; a level's bonus chest only marks its level.
    struct Case {
        // questsOwn tells whether the quest's proof lies in the chest that gets opened. The bonus
        // case sets it as well, to show that the bonus mark wins even over the right chest.
        const char* what;
        bool questsOwn;
        bool bonus;
        bool solved;
    };
    const Case cases[] = {
        {"the evidence chest", true, false, true},
        {"another quest chest", false, false, false},
        {"a bonus chest", true, true, false},
    };
    const int level = place.level;
    // The level is used as an index into bonusChestOpened, so its range is checked before the
    // first write.
    ASSERT_GE(level, 0);
    ASSERT_LT(level, static_cast<int>(game().getLevelState().bonusChestOpened.size()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game().getLevelState().bonusChestOpened[level] = false;
        auto* quest = new Quest;
        quest->setUp(entry("QuestEvidence"), 5, 7, game().getClock().getGameTime(), nullptr);
        game().getQuestBoard().addQuest(quest, nullptr);
        // The flags are cleared by hand after the quest has been added, so each case starts with a
        // quest that can still be solved.
        quest->refused = false;
        quest->failed = false;
        quest->completed = false;
        // The quest's index is read after addQuest, since the board and the player's journal both
        // find it by that number.
        const int index = quest->index;
        // Held, so the world keeps it once it is done.
        ASSERT_TRUE(player->addQuest(index));
        Chest* opened = chest("TestChest");
        opened->setQuestChest(true);
        if (c.bonus)
            opened->setBonusChest(true);
        // If the proof lies elsewhere the quest gets a second chest. The opened one is still
        // marked as a quest chest, so the mark alone must not solve the quest.
        quest->chest = c.questsOwn ? static_cast<Entity*>(opened) : chest("TestChest");
        opened->use(player);
        ASSERT_FALSE(opened->isClosed());
        // A finished quest could have left the board; the checks below need it to be the same
        // object at the same index.
        ASSERT_EQ(game().getQuestBoard().getQuest(index), quest);
        EXPECT_EQ(quest->completed, c.solved);
        EXPECT_EQ(player->isQuestCompleteInJournal(index), c.solved);
        EXPECT_EQ(static_cast<bool>(game().getLevelState().bonusChestOpened[level]), c.bonus);
        // The journal's copy and the board's quest are both removed, so the next case does not
        // find an earlier result.
        player->clearQuestCopy(index);
        game().getQuestBoard().deleteQuestAt(index);
    }
}

TEST_F(ChestTest, OnlyItsOwnPlayerMayOpenOrPickABoundChest)
{
    TestPlayer* other = world.addPlayer(place + Vector2(-2.0f, 0.0f), 10);
    ASSERT_NE(other, nullptr);
    // The stranger's skill would surely beat the lock, so a chest that stays closed has refused
    // the person and not the attempt.
    other->setStat(StatLockPicking, 1000);
    Chest* made = chest("TestChestCrypt");
    made->setSpecificPlayer(player);
    made->pickLock(other);
    made->use(other);
    made->activate(other);
    EXPECT_TRUE(made->isClosed());
    EXPECT_EQ(made->getRequiredKey(), "KeyCrypt");
    // The stranger carries no key but is not even told that one is needed, so the binding is
    // checked before the lock gives its answer.
    EXPECT_TRUE(linesOf(other).empty());

    player->setStat(StatLockPicking, 1000);
    made->pickLock(player);
    EXPECT_FALSE(made->isClosed());
}

TEST_F(ChestTest, SpawnedByEntryNameAtTheLevelsMonsterLevel)
{
    Entity* made = game().getLevelSpawning().spawnObjectByName("ChestRewardMedium", place, false);
    // The cast gives null both for a failed spawn and for an entity that is not a chest, so one
    // check covers the two.
    auto* reward = dynamic_cast<Chest*>(made);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->getChestLevel(), gWorld->getLevelMonsterLevel(place.level));
    EXPECT_TRUE(reward->isUsable());
    EXPECT_NE(dynamic_cast<Chest*>(game().getLevelSpawning().spawnObjectByName("ChestRewardSmall", place, true)), nullptr);
}

// ---- The creators ----

TEST_F(ChestTest, TheCreatorsNameAndPlaceTheirChests)
{
    const Position spot = place + Vector2(0.0f, 8.0f);
    Chest* named = Chest::createNamedChest("Bob", "ChestRewardSmall", "DeadBodyName", 7, spot, false);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->getDatabaseEntry(), entry("ChestRewardSmall"));
    EXPECT_EQ(named->getChestLevel(), 7);
    EXPECT_EQ(named->getChestName(), LocalizationSystem::makeKey("DeadBodyName", "%s", "Bob"));
    EXPECT_GE(named->getEntityNumber(), 0) << "in the world";
    // An unknown entry name gives null, not a chest without an entry.
    EXPECT_EQ(Chest::createNamedChest("Bob", "NoSuchChest", "DeadBodyName", 7, spot, false), nullptr);

    Chest* statue = Chest::createStatue(player, spot, true);
    ASSERT_NE(statue, nullptr);
    EXPECT_EQ(statue->getDatabaseEntry(), entry(player->isMale() ? "ChestStatueMale" : "ChestStatueFemale"));
    // createStatue takes no level, and the statue stands at level 1 whatever the player's level
    // is.
    EXPECT_EQ(statue->getChestLevel(), 1);

    EXPECT_EQ(Chest::createDeadBodyChest(player, spot, false), nullptr) << "only a townsman leaves one";
    TestNpc* npc = world.addTownNpc(-1, NpcTypeNone, spot + Vector2(4.0f, 0.0f));
    // The body takes over the model of the one who died, so the townsman needs a known one to
    // compare with.
    npc->setModel("Sphere/sphere.mdl");
    Chest* body = Chest::createDeadBodyChest(npc, spot, true);
    ASSERT_NE(body, nullptr);
    // No level is passed for a body either; it follows the monster level of the place where it
    // lies.
    EXPECT_EQ(body->getChestLevel(), gWorld->getLevelMonsterLevel(spot.level));
    EXPECT_EQ(body->getModelName(), npc->getModelName());

    // Cleared so that the announcement of the gift is the only line that can be found.
    world.connection.clear();
    Chest* gift = Chest::createPersonalGift(npc, player, spot, true, true);
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->getDatabaseEntry(), entry("ChestPersonalGift"));
    ASSERT_EQ(linesOf(player).size(), 1u);
    EXPECT_NE(linesOf(player)[0].find("AnnouncePersonalGift"), String::npos);
    // rfind from position 0 can only match at the start, so this asks whether the line begins with
    // message type 8.
    EXPECT_EQ(linesOf(player)[0].rfind("msg 8 ", 0), 0u);
    EXPECT_EQ(Chest::createPersonalGift(player, npc, spot, true, true), nullptr) << "a player gives none";
}

TEST_F(ChestTest, ATownsmansBodyLeftInTheWorldBecomesASearchableChestWhereItFell)
{
    const Position spot = place + Vector2(12.0f, 0.0f);
    TestNpc* npc = world.addTownNpc(-1, NpcTypeNone, spot);
    npc->setModel("Sphere/sphere.mdl");
    const char* bodyEntry = npc->isMale() ? "ChestDeadBodyUniqueMale" : "ChestDeadBodyUniqueFemale";
    game().getEntityTable().leaveDeadBody(npc);
    const std::vector<Entity*> bodies = entitiesOf(bodyEntry);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]->getPosition().level, spot.level);
    // A bound and not an exact match, so the chest may stand a little away from where the townsman
    // fell.
    EXPECT_LT(bodies[0]->getPosition().getDistanceTo(spot), 64.0f);
    // The townsman is at this point marked for removal, and the chest takes over its place.
    EXPECT_TRUE(npc->isBeingRemoved());

    // A player's ship leaves nothing behind.
    EXPECT_EQ(player->createDeadBody(spot), nullptr);
    EXPECT_EQ(entitiesOf(bodyEntry).size(), 1u);
}

TEST_F(ChestTest, ATriggerWithAnUnlockGrantsItOnlyToThePlayerWhoSetsItOff)
{
    // Every firing gets a trigger of its own, so the one set off by the creature cannot influence
    // the player's.
    auto makeTrigger = [&]() {
        auto* trigger = new Trigger;
        trigger->setDatabaseEntry(entry("TestTriggerUnlock"));
        trigger->setPosition(place);
        EXPECT_NE(game().getEntityTable().addEntity(trigger), -1);
        return trigger;
    };
    TestNpc* npc = world.addTownNpc(-1, NpcTypeNone, place + Vector2(6.0f, 0.0f));
    makeTrigger()->fire(npc);
    EXPECT_TRUE(game().getWorldState().unlocks.empty()) << "a creature keeps no unlocks";
    makeTrigger()->fire(player);
    ASSERT_EQ(game().getWorldState().unlocks.size(), 1u);
    EXPECT_EQ(game().getWorldState().unlocks[0], "UnlockTestHull");
}

TEST_F(ChestTest, ARaisedStatueStandsInTown)
{
    game().getPlayerEvents().raiseStatue(player);
    // The entry depends on the player's sex, so both are counted together and must come to one
    // statue in all.
    EXPECT_EQ(entitiesOf("ChestStatueMale").size() + entitiesOf("ChestStatueFemale").size(), 1u);
}

// ---- The shipped chests and doors ----

class ContainerContentTest : public ScriptedEntityTest {
  protected:
    // The content tests ask for translations, so this fixture also starts the localization system
    // on the shipped pack. If the ASSERT fails here, gtest does not run the test body.
    void SetUp() override
    {
        ScriptedEntityTest::SetUp();
        ASSERT_TRUE(world.engine.start(TestSystem::Localization, shippedPack()));
    }
    // Follows the database's chain of entries of one type until it returns null. A type without
    // entries gives an empty list.
    std::vector<DatabaseEntry*> entriesOf(DatabaseEntryType type)
    {
        std::vector<DatabaseEntry*> out;
        for (DatabaseEntry* entry = gDatabase->getFirstEntryOfType(type); entry;
             entry = gDatabase->getNextEntryOfType(entry))
            out.push_back(entry);
        return out;
    }
};

TEST_F(ContainerContentTest, ShippedChestsAndDoorsSpawnQuietlyWithTheirAnimationsKeysAndTexts)
{
    // Entries that are looked up by name; the last four names come from the game rules, so a
    // renamed bonus chest is checked under its new name.
    const String named[] = {"ChestRewardSmall",
                            "ChestRewardMedium",
                            "ChestDeadBodyUniqueMale",
                            "ChestDeadBodyUniqueFemale",
                            "ChestStatueMale",
                            "ChestStatueFemale",
                            "ChestPersonalGift",
                            gGameRules->bonusChestNormalName,
                            gGameRules->bonusChestDecentName,
                            gGameRules->bonusChestGoodName,
                            gGameRules->bonusChestGreatName};
    for (const String& name : named) {
        DatabaseEntry* found = gDatabase->findEntry(name, String(), DbTypeChest);
        EXPECT_TRUE(found && gDatabase->getEntryType(found) == DbTypeChest) << name;
    }
    // The names stand here without the $$ marks that surround them in messages, as hasTranslation
    // expects them.
    for (const char* key : {"ChestLocked", "DoorLocked", "DoorStuck", "ChestQuestLocked", "RequiresKeyXChest",
                            "RequiresKeyXDoor", "LockPicked", "LockPickFailed", "NamedChestDestroyed",
                            "AnomalyTextItem", "AnomalyTextNothing", "DeadBodyName", "PlayerStatueName",
                            "PersonalGiftChestName", "AnnouncePersonalGift"})
        EXPECT_TRUE(gLocalizationSystem->hasTranslation(key)) << key;
    // Forgets what was logged so far, so the counts at the end cover only the spawning of the
    // chests and doors below.
    world.log().clear();

    const Position place(1, Vector2(100.0f, 100.0f));
    int kinds = 0;
    for (DatabaseEntryType type : {DbTypeChest, DbTypeDoor})
        for (DatabaseEntry* entry : entriesOf(type)) {
            SCOPED_TRACE(entry->getName());
            ++kinds;
            Entity* made = game().getLevelSpawning().spawnObjectByName(entry->getName(), place, true);
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->getNetworkObjectType(), type == DbTypeChest ? NetworkObjectTypeChest : 11);
            const String model = entry->getString("ModelName");
            // Only models kept under Chest/ or Door/ have to bring the full set of animations; a
            // chest that uses another model, as a body does, is let off.
            if (model.find("Chest/") == 0 || model.find("Door/") == 0) {
                for (const char* animation :
                     {"closed", "opening", "open", "closing", "break", "breaking", "broken"})
                    EXPECT_GE(made->getAnimationIndex(animation), 0) << animation;
            }
            // A key needs two texts, one under its own name and one with Simple added: KeyCrypt
            // and KeyCryptSimple.
            const String key = entry->getString("RequiresKey");
            if (!key.empty()) {
                EXPECT_TRUE(gLocalizationSystem->hasTranslation(key)) << key;
                EXPECT_TRUE(gLocalizationSystem->hasTranslation(key + "Simple")) << key;
            }
            const String text = entry->getString("OpenText");
            if (!text.empty()) {
                // Cuts the two $ signs off each end. For $$AnomalyTextItem$$, 19 characters long,
                // substr(2, 15) leaves AnomalyTextItem.
                EXPECT_TRUE(gLocalizationSystem->hasTranslation(text.substr(2, text.size() - 4))) << text;
            }
            // Taken away at once, as all of them are spawned on the same spot.
            game().getEntityTable().removeEntity(made, true);
        }
    // With no entries found, the loops above would pass without checking anything; this lower
    // bound prevents that.
    EXPECT_GE(kinds, 20);
    EXPECT_EQ(world.log().count(LogErrorLevel), 0);
    EXPECT_EQ(world.log().count(LogWarningLevel), 0);
}

} // namespace

// A placed chest gathers the items lying within its reach; money, and
// items beyond the reach, stay on the ground.
TEST_F(ChestTest, APlacedChestGathersTheGroundItemsWithinItsReach)
{
    struct Loose {
        const char* entry;
        float distance;
        bool gathered;
    };
    // The gatherer's CollectDist is 5. The gem at exactly 5 is still taken, so the edge belongs to
    // the reach, while the one at 6 stays. The coins lie well within reach at 2 and are left only
    // because of their type.
    const Loose cases[] = {{"TestLooseGem", 3.0f, true}, {"TestLooseGem", 5.0f, true},
                           {"TestLooseGem", 6.0f, false}, {"TestLooseCoins", 2.0f, false}};
    std::vector<ItemGround*> grounds;
    std::vector<ItemBase*> items;
    for (const Loose& loose : cases) {
        auto* item = new ItemBase;
        item->setDatabaseEntry(entry(loose.entry));
        auto* ground = new ItemGround(item);
        ground->setPosition(place + Vector2(loose.distance, 0.0f));
        ASSERT_NE(game().getEntityTable().addEntity(ground), -1);
        grounds.push_back(ground);
        items.push_back(item);
    }
    // Gathering may delete the ground entity, and the plain pointers in grounds would then dangle.
    // The watched pointers turn null instead, so gathered cases use these and the others use
    // grounds.
    std::vector<SafePtr<Entity>> watched(grounds.begin(), grounds.end());
    Chest* gatherer = chest("TestChestGatherer");
    gatherer->collectGroundItems();
    const Array<ItemBase*>& contents = gatherer->getContents();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // Compares addresses: the chest must hold the very item that lay on the ground, not a copy
        // of it.
        const bool inChest = std::find(contents.begin(), contents.end(), items[i]) != contents.end();
        EXPECT_EQ(inChest, cases[i].gathered);
        if (cases[i].gathered)
            EXPECT_TRUE(watched[i].get() == nullptr || !watched[i]->isInWorld());
        else
            EXPECT_EQ(grounds[i]->getItem(), items[i]);
    }
}
