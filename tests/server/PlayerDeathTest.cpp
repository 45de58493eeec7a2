// The player's death and return: limited lives, hardcore and semi-hardcore
// play, the escape pod, the soul stone and the experience debt, a new world,
// and the starting kit of a new character.
#include <gtest/gtest.h>

#include <cmath>

#include "../support/PackOverlay.h"
#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "SpawnWorldTest.h"
#include "assets/Database.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/entities/ItemGround.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "shared/items/ItemBase.h"

namespace {

// A class whose starting list holds a bag and a sword, with no weapon of
// its own choosing.
const char* const entries = R"(
TestClassKit
{
    Base                     ClassPlayer
    Name                     ClassFighterPilotName
    StartingMoney            50
    StartingItem             Bag1
    StartingItem             Sword1-Crude
}
)";

// The test class is laid over the normal pack, so its entry can be looked up by name like the
// others.
String pack()
{
    return packWithDatabaseFile("death", "DeathTest.gdb", "Class", entries);
}

// A covenant whose members wait two seconds to rise.
class FixedRezCovenant : public Covenant {
  public:
    float getResurrectionTime(const Entity*) const override { return 2.0f; }
};

class PlayerDeathTest : public SpawnWorldTest<SpawnSystem> {
  protected:
    void SetUp() override
    {
        // An ASSERT inside a helper only leaves that helper. The wrapper makes a failed world stop
        // SetUp too, before player is used.
        ASSERT_NO_FATAL_FAILURE(makeWorld(pack(), 77));
        ASSERT_NO_FATAL_FAILURE(openFirstLevel(20));
        // The order matters: class first, then the attributes it gives, then the statistics worked
        // out from them, and the health last, because it is filled to the maximum just computed.
        player->setCharacterClass(gGameRules->getCharacterClassIndex("ClassFighterPilot"), false);
        player->setBaseAttributesFromClass();
        player->recalculateStats(false);
        player->setHealth(player->getMaxHealth());
        player->setPosition(place);
        player->setPreviousPosition(place);
        // A round number for the debt checks: a death costs a tenth, so 1000 gives a debt of 100.
        player->setStat(StatXpNeeded, 1000);
    }

    // A pirate that names itself to the client by its monster type.
    Actor* addPirate()
    {
        auto* pirate = new Actor;
        pirate->setMonsterType(gGameRules->findMonsterType("MonsterPirateSkiff"), 1, false);
        pirate->setPosition(place);
        EXPECT_NE(game().getEntityTable().addEntity(pirate), -1);
        return pirate;
    }

    // Health goes to 0 before the death is handled, as in a real kill. The player may be alive
    // again on return if an escape pod steps in. A null killer stands for a death with nobody to
    // blame.
    void die(Entity* killer)
    {
        player->setHealth(0);
        player->handleDeath(killer);
    }

    // Counts lines, not hits, so a text found twice in one line counts once. The lines reach back
    // to the last clear of the connection.
    int countLines(const char* text)
    {
        int count = 0;
        for (const String& line : world.connection.linesOf(player))
            count += line.find(text) != String::npos ? 1 : 0;
        return count;
    }

    // The soul stones on the ground.
    Array<ItemGround*> soulStones()
    {
        Array<ItemGround*> found;
        DatabaseEntry* stone = gDatabase->findEntry("ObjectSoulStone");
        // An empty slot gives a null pointer, which dynamic_cast passes on as null, so gaps and
        // other kinds of entity drop out in the same test.
        for (int slot = 0; slot < MaxGameEntities; ++slot)
            if (auto* ground = dynamic_cast<ItemGround*>(game().getEntityTable().getEntity(slot)))
                if (ground->getItem() && ground->getItem()->entry == stone)
                    found.push_back(ground);
        return found;
    }

    // An item of entry in the first equipment slot that takes it.
    ItemBase* equip(const char* entryName)
    {
        ItemBase* item = SpawnSystem::newItem(gDatabase->findEntry(entryName));
        EXPECT_NE(item, nullptr) << entryName;
        if (!item)
            return nullptr;
        Inventory* inventory = player->getInventory();
        // Tries the free slots in turn until addItem returns 0, which counts as success here. From
        // then on the inventory holds the item; if no slot takes it, it is deleted here and the
        // test is marked as failed.
        for (int slot = 0; slot < inventory->getInventorySize(InventoryGroupIndexEquipment); ++slot)
            if (!inventory->getItem(InventoryGroupIndexEquipment, slot) &&
                inventory->addItem(item, InventoryGroupIndexEquipment, slot, 1, false) == 0)
                return item;
        ADD_FAILURE() << "no equipment slot took " << entryName;
        delete item;
        return nullptr;
    }
    void unequip(const ItemBase* item)
    {
        Inventory* inventory = player->getInventory();
        for (int slot = 0; slot < inventory->getInventorySize(InventoryGroupIndexEquipment); ++slot)
            if (inventory->getItem(InventoryGroupIndexEquipment, slot) == item)
                inventory->deleteItem(InventoryGroupIndexEquipment, slot);
    }
};

TEST_F(PlayerDeathTest, LimitedLivesCountDownAndRunOutOnlyAlone)
{
    ScopedValue<bool> limited(gGameRules->limitedLives, true);
    ASSERT_GT(gGameRules->bonusNoLivesLeftScore, 0);
    struct Case {
        const char* name;
        int lives;
        bool multiplayer;
        int livesAfter;
        const char* notice; // the start of the line, "" for none
        bool bonus;
        bool comesBackAgain;
    };
    // With one life alone, the first return still works and takes the count from 1 to 0, and the
    // next death is final. With two, the count goes from 2 to 1 and the second return works as
    // well. In company no life is taken and no notice is sent.
    const Case cases[] = {
        {"the last life alone", 1, false, 0, "$$XLivesLeft~<0@@", true, false},
        {"two lives alone", 2, false, 1, "$$OneLifeLeft", false, true},
        {"three lives alone", 3, false, 2, "$$XLivesLeft~<2@@", false, true},
        {"the last life in company", 1, true, 1, "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.connection.clear();
        world.connection.multiplayer = c.multiplayer;
        player->setStat(StatLives, c.lives);
        player->setStat(StatScore, 0);
        die(nullptr);
        player->resurrect(true);
        EXPECT_FALSE(player->isDead());
        EXPECT_EQ(player->getStat(StatLives), c.livesAfter);
        // Adds up both wordings, so a wrong notice sent beside the right one is caught too.
        EXPECT_EQ(countLines("$$XLivesLeft") + countLines("$$OneLifeLeft"), c.notice[0] ? 1 : 0);
        if (c.notice[0]) {
            EXPECT_EQ(countLines(c.notice), 1);
        }
        EXPECT_EQ(countLines("BonusNoLivesLeft"), c.bonus ? 1 : 0);
        EXPECT_EQ(player->getStat(StatScore), c.bonus ? gGameRules->bonusNoLivesLeftScore : 0);

        die(nullptr);
        player->resurrect(true);
        EXPECT_EQ(player->isDead(), !c.comesBackAgain);
        // A row that ends in final death is revived by hand, so the next one starts with a living
        // player.
        if (player->isDead())
            player->setHealth(player->getMaxHealth());
    }
    world.connection.multiplayer = false;
}

TEST_F(PlayerDeathTest, HardcoreAndSemiHardcoreStayDead)
{
    const int penalty = gGameRules->semiHardcorePenalty;
    ASSERT_GT(penalty, 0);
    player->setStateFlag(PlayerFlagHardcore, true);
    die(nullptr);
    player->resurrect(true);
    EXPECT_TRUE(player->isDead()) << "hardcore";
    // The player is still dead from the hardcore death. Only the flags change, so the return
    // further down is tried on that same death.
    player->setStateFlag(PlayerFlagHardcore, false);

    // Semi-hardcore with two penalties of vitality: the first return warns
    // everyone, the second death is the last.
    player->setStateFlag(PlayerFlagSemiHardcore, true);
    // Each return costs one penalty. From 2 * penalty the first leaves one penalty, enough to come
    // back but with the warning. The second leaves 0, and the player stays dead although the
    // vitality has been taken.
    player->setStat(StatBaseVitality, 2 * penalty);
    world.connection.clear();
    player->resurrect(true);
    EXPECT_FALSE(player->isDead());
    EXPECT_EQ(player->getStat(StatBaseVitality), penalty);
    EXPECT_EQ(countLines("$$SemiHardcoreWarning"), 1);
    EXPECT_EQ(countLines("$$PlayerResurrected"), 1);

    die(nullptr);
    world.connection.clear();
    player->resurrect(true);
    EXPECT_TRUE(player->isDead());
    EXPECT_EQ(player->getStat(StatBaseVitality), 0);
    EXPECT_EQ(countLines("$$PlayerResurrected"), 0);
}

TEST_F(PlayerDeathTest, ASemiHardcoreReturnWithVitalityToSpareWarnsNoOne)
{
    const int penalty = gGameRules->semiHardcorePenalty;
    player->setStateFlag(PlayerFlagSemiHardcore, true);
    // After the return 2 * penalty is left, enough for one more return, so the warning is not due
    // yet.
    player->setStat(StatBaseVitality, 3 * penalty);
    die(nullptr);
    player->resurrect(true);
    EXPECT_FALSE(player->isDead());
    EXPECT_EQ(countLines("$$SemiHardcoreWarning"), 0);
}

TEST_F(PlayerDeathTest, ADeathLeavesDebtAStoneAndALineUnlessAnIntactPodSavesThePlayer)
{
    ScopedValue<bool> pods(gGameRules->useEscapePods, true);
    struct Case {
        const char* name;
        const char* pod; // nullptr: none equipped
        bool broken;
        bool dies;
    };
    const Case cases[] = {
        {"no pod", nullptr, false, true},
        {"an intact pod", "EscapePod1", false, false},
        {"a broken pod", "EscapePod1", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.connection.clear();
        // Debt, pod flag and health carry over from the row before, so they are put back before
        // this row's death.
        player->setStat(StatXpDebt, 0);
        player->setStateFlag(PlayerFlagInEscapePod, false);
        player->setHealth(player->getMaxHealth());
        // Stones from earlier rows stay on the ground, so the check compares with the number
        // before this death.
        const size_t stonesBefore = soulStones().size();
        ItemBase* pod = c.pod ? equip(c.pod) : nullptr;
        if (c.pod) {
            ASSERT_NE(pod, nullptr);
        }
        // Durability 0 is what makes the pod broken; it stays in its slot and must still not save
        // the player.
        if (pod && c.broken)
            pod->setDurability(0);
        Actor* pirate = addPirate();
        // The death line names the killer by this id, so it has to be a real one for the line to
        // be matched.
        ASSERT_NE(pirate->getDatabaseId(), -1);

        die(pirate);
        EXPECT_EQ(player->isDead(), c.dies);
        EXPECT_EQ(player->inEscapePod(), !c.dies);
        EXPECT_EQ(countLines(formatString("death %d", pirate->getDatabaseId()).c_str()), c.dies ? 1 : 0);
        EXPECT_EQ(player->getStat(StatXpDebt), c.dies ? 100 : 0) << "a tenth of the 1000 needed";
        EXPECT_EQ(soulStones().size(), stonesBefore + (c.dies ? 1 : 0));

        // Taken off again so that the pod can't play a part in the next row.
        if (pod)
            unequip(pod);
        game().getEntityTable().removeEntity(pirate, true);
    }
}

TEST_F(PlayerDeathTest, TheSoulStoneCarriesTheClassAndPaysBackTheDebtWhenPickedUp)
{
    die(nullptr);
    const int debt = player->getStat(StatXpDebt);
    ASSERT_EQ(debt, 100);
    Array<ItemGround*> stones = soulStones();
    ASSERT_EQ(stones.size(), 1u);
    ItemGround* stone = stones[0];
    const ItemBase* item = stone->getItem();
    // The stack count is the amount of debt the stone will pay back, rounded down. With a debt of
    // 100 and a reduction of 0.25 it would be 25.
    EXPECT_EQ(item->stackCount, static_cast<int>(std::floor(debt * settingsOf(game()).soulStoneXpReduction)));
    ASSERT_NE(item->sourceEntry, nullptr);
    EXPECT_EQ(gDatabase->getEntryType(item->sourceEntry), DbTypeClass);
    EXPECT_EQ(item->sourceEntry, player->getCharacterClass()->getDatabaseEntry());
    EXPECT_EQ(stone->getSpecificPlayer(), player);
    EXPECT_EQ(stone->getLifetime(), 0.0f) << "it never expires";

    player->resurrect(true);
    ASSERT_FALSE(player->isDead());
    // The player has to be alive and standing at the stone for the pick-up to count.
    player->setPosition(stone->getPosition());
    // Copied first, because picking the stone up removes it from the ground and item may no longer
    // be valid afterwards.
    const int paid = item->stackCount;
    player->pickUpGroundEntity(stone->getEntityNumber());
    EXPECT_EQ(player->getStat(StatXpDebt), debt - paid);
    EXPECT_TRUE(soulStones().empty());
}

TEST_F(PlayerDeathTest, AKillByAnotherCovenantOfAFullCovenantCostsNoDebt)
{
    ScopedValue<bool> full(gGameRules->playerCovenantAFullCovenant, true);
    auto* own = new Covenant;
    auto* rival = new Covenant;
    game().getCovenants().addCovenant(own);
    game().getCovenants().addCovenant(rival);
    player->setCovenant(own);
    Actor* pirate = addPirate();
    // The pirate is joined to its covenant by index alone; the check below makes sure that this
    // leads to the rival, since the rule depends on whose covenant killed.
    pirate->setCovenantIndex(rival->covenantIndex);
    ASSERT_EQ(pirate->getCovenant(), rival);

    // The death itself stands: only the debt, and with it the stone, is left out.
    die(pirate);
    EXPECT_EQ(player->getStat(StatXpDebt), 0);
    EXPECT_TRUE(soulStones().empty());
    EXPECT_TRUE(player->isDead());
}

TEST_F(PlayerDeathTest, ResurrectingAtWarWaitsForTheCovenant)
{
    auto* own = new FixedRezCovenant;
    auto* rival = new Covenant;
    game().getCovenants().addCovenant(own);
    game().getCovenants().addCovenant(rival);
    player->setCovenant(own);
    die(nullptr);

    // Set on the player's own covenant only, and that is enough to turn the return into a wait.
    own->setTreaty(rival->covenantIndex, CovenantTreatyWar);
    player->resurrectOrEscape();
    EXPECT_TRUE(player->isDead()) << "the return is queued";
    // The client is told of the wait, with the covenant's two seconds in the line.
    EXPECT_EQ(countLines(formatString("timer %d 2.000000 %d", player->getEntityNumber(), TimedActionResurrecting).c_str()),
              1);
    // The ticks have to add up to more than the two seconds of waiting.
    for (int step = 0; step < 50; ++step)
        world.tick();
    EXPECT_FALSE(player->isDead());

    die(nullptr);
    own->setTreaty(rival->covenantIndex, CovenantTreatyPeace);
    player->resurrectOrEscape();
    EXPECT_FALSE(player->isDead()) << "at peace the player comes back at once";
}

TEST_F(PlayerDeathTest, ANewWorldEmptiesTheSlotsAndBringsThePlayerBack)
{
    auto* quest = new Quest;
    // The index is the quest's position on the board, so it is taken from the size just before the
    // quest is added.
    quest->index = static_cast<int>(game().getQuestBoard().quests.size());
    game().getQuestBoard().quests.push_back(quest);
    ASSERT_TRUE(player->addQuest(quest->index));
    // An engineer's power refills; a pilot's does not.
    player->setCharacterClass(gGameRules->getCharacterClassIndex("ClassEngineer"), false);
    player->recalculateStats(false);
    ASSERT_TRUE(player->getCharacterClass()->canRegenPower);
    ASSERT_GT(player->getStat(StatMaxPower), 0);
    // Emptied so that full power afterwards can only come from the new world.
    player->setStat(StatPower, 0);
    die(nullptr);

    player->startNewWorld();
    EXPECT_FALSE(player->isDead());
    EXPECT_EQ(player->getHealth(), player->getMaxHealth());
    EXPECT_FALSE(player->holdsQuest(quest->index));
    EXPECT_EQ(player->getStat(StatPower), player->getStat(StatMaxPower));
}

TEST_F(PlayerDeathTest, TheStartingKitComesFromTheClassAndBareBonesKeepOnlyTheBag)
{
    DatabaseEntry* bag = gDatabase->findEntry("Bag1");
    DatabaseEntry* sword = gDatabase->findEntry("Sword1-Crude");
    ASSERT_NE(bag, nullptr);
    ASSERT_NE(sword, nullptr);
    struct Case {
        const char* name;
        bool bareBones;
        bool swordGiven;
    };
    const Case cases[] = {
        {"a normal character", false, true},
        {"bare bones", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new player for each row, so the items of the first can't be counted for the second.
        TestPlayer* fresh = world.addPlayer(place);
        ASSERT_NE(fresh, nullptr);
        fresh->setCharacterClass(gGameRules->getCharacterClassIndex("TestClassKit"), false);
        ASSERT_EQ(fresh->getCharacterClass()->getDatabaseEntry()->getName(), String("TestClassKit"));
        fresh->setStateFlag(PlayerFlagBareBones, c.bareBones);
        // Starting from 0 makes the 50 below the money of the kit. Bare bones get it too; only the
        // sword is held back.
        fresh->setStat(StatMoney, 0);
        fresh->giveStartingKit();

        EXPECT_EQ(fresh->getStat(StatMoney), 50);
        Inventory* inventory = fresh->getInventory();
        int bags = 0;
        int swords = 0;
        // Goes through the groups from the main one on, because the kit may end up worn or stowed
        // and the test doesn't care which.
        for (int group = InventoryGroupIndexMain; group < InventoryGroupIndexCount; ++group)
            for (int slot = 0; slot < inventory->getInventorySize(group); ++slot)
                if (const ItemBase* item = inventory->getItem(group, slot)) {
                    bags += item->entry == bag ? 1 : 0;
                    swords += item->entry == sword ? 1 : 0;
                }
        EXPECT_EQ(bags, 1);
        EXPECT_EQ(swords, c.swordGiven ? 1 : 0);
        game().getEntityTable().removeEntity(fresh, true);
    }
}

TEST_F(PlayerDeathTest, WithoutAClassTheKitIsEmpty)
{
    // Having no class is a valid state: the call must return without giving money and without
    // failing on the null class.
    player->useClass(nullptr);
    player->setStat(StatMoney, 0);
    player->giveStartingKit();
    EXPECT_EQ(player->getStat(StatMoney), 0);
}

} // namespace
