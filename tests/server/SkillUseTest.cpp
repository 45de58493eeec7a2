// One use of a skill on the server: refusals and their texts, the timed
// steps and when the bill is paid, the readiness roll of computer-run
// users, the stand-still effect and the upkeep of passive skills.
#include "core/Containers.h"
#include "rules/GameRules.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/game/SpawnSystem.h"
#include "server/items/Item.h"

#include "../support/ScopedValue.h"
#include "PlayerTestHelpers.h"
#include "SkillUseTestWorld.h"

using playertests::countLinesWith;

TEST_F(SkillUseTest, AMissingSkillIsRefusedWithItsTextWhileAnItemsUsePasses)
{
    TestPlayer* player = addPlayer();
    // Level 0 at place 3: the skill is in the list, but the player's statistic says it is not
    // owned. The place returns in the lines below, where "usedSkill 0 3 0" reads tree 0, place 3,
    // not carried out.
    Skill* skill = give(player, "SkillUseTestPlain", 0, 3);
    ASSERT_NE(skill, nullptr);

    EXPECT_FALSE(skill->tryToUse(player, nullptr, 0, false, nullptr));
    EXPECT_EQ(countLinesWith(linesOf(player), "msg 5 \"$$DontHaveSkill$$\" 1 0 -1 -1"), 1);
    EXPECT_EQ(countLinesWith(linesOf(player), "usedSkill 0 3 0"), 1);
    EXPECT_EQ(player->getStat(StatPower), 100) << "a refusal costs nothing";
    EXPECT_TRUE(skill->isReady()) << "nor starts the reuse timer";

    // Drops the lines of the refusal, so the counts below belong to the item use alone.
    world.connection.clear();
    Item item;
    item.inventoryGroup = 2;
    item.inventorySlot = 7;
    // With an item behind the use the missing level is no obstacle, but the power is still
    // charged: 100 - 5 = 95. The line sent names the item's group 2 and slot 7 instead of the
    // skill.
    EXPECT_TRUE(skill->tryToUse(player, nullptr, 2, true, &item));
    EXPECT_EQ(countLinesWith(linesOf(player), "DontHaveSkill"), 0);
    EXPECT_EQ(countLinesWith(linesOf(player), "usedItem 2 7 1"), 1);
    EXPECT_EQ(player->getStat(StatPower), 95);
}

TEST_F(SkillUseTest, ACastQueuesItsNextStepAndPaysOnlyWhenItExecutes)
{
    TestPlayer* player = addPlayer();
    Skill* skill = give(player, "SkillUseTestCast");
    ASSERT_NE(skill, nullptr);

    // False does not always mean refused. A use that has only queued its next step also returns
    // false and sends a closing 0, so isUsingSkill is what tells the two apart.
    EXPECT_FALSE(skill->tryToUse(player, nullptr, 0, false, nullptr));
    EXPECT_TRUE(player->isUsingSkill(skill)) << "step 1 waits for the cast";
    EXPECT_EQ(player->getStat(StatPower), 100);
    EXPECT_EQ(countLinesWith(linesOf(player), "usedSkill 0 0 0"), 1);

    // Asked again while its step waits: busy, and silent about it.
    world.connection.clear();
    // canUse gives the reason that tryToUse keeps to itself here: it returns false and sends no
    // text.
    EXPECT_EQ(skill->canUse(player, nullptr, 0, false, nullptr), SkillUseResult::Busy);
    EXPECT_FALSE(skill->tryToUse(player, nullptr, 0, false, nullptr));
    EXPECT_EQ(countLinesWith(linesOf(player), "msg"), 0);
    EXPECT_EQ(player->getStat(StatPower), 100);

    // The cast ends: the queued step runs and the use is paid.
    world.connection.clear();
    // Thirty ticks have to outlast the skill's TotalTime of 1. If the world's tick became shorter,
    // or the cast longer, this count would have to grow.
    for (int i = 0; i < 30; ++i)
        world.tick();
    EXPECT_FALSE(player->isUsingSkill(skill));
    // 95 and not 90: neither the start of the cast nor the second attempt during it was charged.
    EXPECT_EQ(player->getStat(StatPower), 95);
    EXPECT_EQ(countLinesWith(linesOf(player), "usedSkill 0 0 1"), 1);
}

TEST_F(SkillUseTest, BlockingEffectsRefuseWithTheRightText)
{
    struct Case {
        const char* what;
        const char* effect;
        const char* skill;
        const char* text; // null: usable
    };
    // Read as rules: the spell block stops spells only; the skill block stops plain skills and
    // spells but spares basic attacks; the attack block stops basic attacks only. A spell has a
    // text of its own only when it is blocked as a spell.
    const Case cases[] = {
        {"a spell blocked only as a spell", "SkillUseTestNoSpells", "SkillUseTestSpell",
         "$$BlockedFromUsingSpells$$"},
        {"a skill under the spell block", "SkillUseTestNoSpells", "SkillUseTestPlain", nullptr},
        {"a skill blocked as a skill", "SkillUseTestNoSkills", "SkillUseTestPlain", "$$BlockedFromUsing$$"},
        {"a spell blocked as a skill", "SkillUseTestNoSkills", "SkillUseTestSpell", "$$BlockedFromUsing$$"},
        {"a basic attack under the skill block", "SkillUseTestNoSkills", "SkillUseTestBasic", nullptr},
        {"a basic attack blocked as an attack", "SkillUseTestNoAttacks", "SkillUseTestBasic",
         "$$BlockedFromUsing$$"},
        {"a skill under the attack block", "SkillUseTestNoAttacks", "SkillUseTestPlain", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new player for each row, since the blocking effects are Forever 1 and would otherwise
        // pile up from row to row.
        TestPlayer* player = addPlayer();
        Skill* skill = give(player, c.skill);
        ASSERT_NE(skill, nullptr);
        player->addStatusEffectByName(c.effect, player, 1, false);
        // Without this the rows that expect a usable skill would also pass if the effect had never
        // been applied.
        ASSERT_EQ(activeCount(*player, c.effect), 1);
        // Cleared after the effect is on, so that only what the use itself sends is counted.
        world.connection.clear();
        EXPECT_EQ(skill->tryToUse(player, nullptr, 0, false, nullptr), c.text == nullptr);
        if (c.text)
            EXPECT_EQ(countLinesWith(linesOf(player), String("msg 5 \"") + c.text + "\""), 1);
        else
            EXPECT_EQ(countLinesWith(linesOf(player), "msg"), 0);
    }
}

TEST_F(SkillUseTest, UseAllRageEmptiesThePowerWhateverTheCost)
{
    TestPlayer* player = addPlayer();
    // 42 is neither the maximum nor the cost. Paying the listed Power of 3 would leave 39, so a
    // result of 0 shows that the whole store was taken.
    player->setStat(StatPower, 42);
    Skill* skill = give(player, "SkillUseTestRage");
    ASSERT_NE(skill, nullptr);
    EXPECT_TRUE(skill->tryToUse(player, nullptr, 0, false, nullptr));
    EXPECT_EQ(player->getStat(StatPower), 0);
}

TEST_F(SkillUseTest, AComputerRunSkillIsReadyAsItsUseCheckSays)
{
    skilltests::SteeredActor* actor = addActor();
    actor->setStat(StatMaxPower, 100);
    actor->setStat(StatPower, 100);
    // The two skills get different places, 1 and 0 being level and place here, because give
    // derives the level statistic from the place.
    Skill* unchecked = give(actor, "SkillUseTestPlain", 1, 0);
    Skill* checked = give(actor, "SkillUseTestChecked", 1, 1);
    ASSERT_TRUE(unchecked && checked);

    for (int use = 0; use < 3; ++use) {
        SCOPED_TRACE(use);
        // Takes the reuse timer out of the picture, so a refusal could come only from the
        // readiness roll.
        unchecked->stopReuseTimer();
        EXPECT_TRUE(unchecked->tryToUse(actor, nullptr, 0, false, nullptr)) << "UseCheckTime 0: always ready";
        EXPECT_TRUE(unchecked->isReadyToUse());
    }

    EXPECT_TRUE(checked->tryToUse(actor, nullptr, 0, false, nullptr)) << "ready until its first use";
    // Thirty updates of one second run well past the UseCheckTime of 5, so the roll has had
    // several chances; with a chance of 0 none may succeed.
    for (int second = 0; second < 30; ++second)
        checked->update(1.0f, nullptr);
    EXPECT_FALSE(checked->isReadyToUse()) << "UseCheckChance 0 never rolls it ready again";
    EXPECT_EQ(checked->canUse(actor, nullptr, 0, false, nullptr), SkillUseResult::NotReady);
}

TEST_F(SkillUseTest, StandStillToCastGivesTheEffectAtTwentiethsOfTheTotalTime)
{
    // Switches the rule on for this test and puts the old value back when the scope ends, even
    // after a failed assertion.
    ScopedValue<bool> enforced(gGameRules->enforceSpellStandStill, true);
    struct Case {
        const char* skill;
        int level; // 0: no effect
    };
    // The level is the total time in twentieths of a second, rounded down: 0.49 * 20 = 9.8 gives
    // 9. For 0.04 it is 0.8, which gives 0, and then no effect is added at all.
    for (const Case& c : {Case{"SkillUseTestSteady", 9}, Case{"SkillUseTestQuick", 0}}) {
        SCOPED_TRACE(c.skill);
        TestPlayer* player = addPlayer();
        Skill* skill = give(player, c.skill);
        ASSERT_NE(skill, nullptr);
        // The result is left unread because a use that starts a timed step returns false as well;
        // only the effect matters here.
        skill->tryToUse(player, nullptr, 0, false, nullptr);
        EXPECT_EQ(levelOf(*player, "StatusEffectStandStill"), c.level);
    }
}

TEST_F(SkillUseTest, APassiveSkillKeepsItsEffectAtItsOwnLevel)
{
    TestPlayer* player = addPlayer();
    // Level 2 rather than give's default of 1, so an effect added at a fixed level 1 would be
    // noticed.
    Skill* skill = give(player, "SkillUseTestPassive", 2);
    ASSERT_NE(skill, nullptr);
    skill->update(0.05f, nullptr);
    EXPECT_EQ(levelOf(*player, "SkillUseTestAura"), 2);

    // Raises the level behind the skill's back. The next update has to notice that the running
    // aura is out of date and replace it, leaving one aura at level 3 and not a second beside the
    // first.
    player->setStat(StatSkill1, 3);
    skill->update(0.05f, nullptr);
    // A step of 0 runs the effects' own update without letting any time pass.
    player->updateStatusEffects(0.0f);
    EXPECT_EQ(levelOf(*player, "SkillUseTestAura"), 3);
    EXPECT_EQ(activeCount(*player, "SkillUseTestAura"), 1);

    // The aura is Forever 1 and has no duration to run out, so it is the skill that must take it
    // away.
    skill->removePassiveEffect(false);
    EXPECT_EQ(activeCount(*player, "SkillUseTestAura"), 0);
}

TEST_F(SkillUseTest, ARaisedLevelAddsOnlyThePositiveStatChangesWithoutACap)
{
    TestPlayer* player = addPlayer();
    player->setStat(StatStrength, 10);
    player->setStat(StatDexterity, 10);
    Skill* skill = give(player, "SkillUseTestTraining");
    ASSERT_NE(skill, nullptr);
    player->setStat(StatSkill1, 2);
    // One step, from 1 to 2, adds one share of the positive change: 10 + 2 = 12. The -1 on
    // dexterity is left out, so it stays at 10.
    skill->levelRaised(2);
    EXPECT_EQ(player->getStat(StatStrength), 12);
    EXPECT_EQ(player->getStat(StatDexterity), 10);
}

TEST_F(SkillUseTest, ARaisedLevelBringsThePowerupsOfItsItemTypeUpToTheOwner)
{
    // The family's bands come from the spawn system's tables.
    struct ScopedSpawns {
        // The member spawns is already built when this body runs, and the destructor body runs
        // before it is destroyed, so the global pointer never refers to a dead spawn system.
        ScopedSpawns()
        {
            setSpawnSystem(&spawns);
            spawns.loadSettings();
        }
        ~ScopedSpawns() { setSpawnSystem(nullptr); }
        SpawnSystem spawns;
    } installed;
    ASSERT_TRUE(installed.spawns.isLoaded());
    TestPlayer* player = addPlayer();
    player->setStat(StatLevel, 20);
    Skill* skill = give(player, "SkillUseTestPotionLore");
    ASSERT_NE(skill, nullptr);
    const int first = gGameRules->inventoryPowerupsStart;
    // The test fills two neighbouring powerup slots, so the rules must provide at least two.
    ASSERT_GT(gGameRules->inventoryNumPowerups, 1);
    Item* gel = playertests::makeItem("PotionHealth1", 3);
    Item* dagger = playertests::makeItem("WeaponDagger12");
    ASSERT_TRUE(gel && dagger);
    // The upgrade aims at the owner's level of 20; a gel already there would leave nothing to
    // observe.
    ASSERT_LT(gel->level, 20);
    // Copied now, because the upgrade may put another object in the slot. After the second
    // levelRaised the test reads the slot again and no longer reads through gel.
    const int gelGain = gel->healthGainMax;
    const int daggerLevel = dagger->level;
    player->getInventory()->setItem(InventoryGroupIndexMain, first, gel);
    player->getInventory()->setItem(InventoryGroupIndexMain, first + 1, dagger);

    skill->levelRaised(1);
    EXPECT_EQ(player->getItem(InventoryGroupIndexMain, first), gel) << "the first level upgrades nothing";

    skill->levelRaised(2);
    const ItemBase* upgraded = player->getItem(InventoryGroupIndexMain, first);
    ASSERT_NE(upgraded, nullptr);
    // The upgrade changes the database entry to the family's member for level 20, and the stack of
    // 3 carries over to it.
    EXPECT_EQ(upgraded->getDatabaseEntry(), gDatabase->findEntry("PotionHealth20"));
    EXPECT_EQ(upgraded->level, 20);
    EXPECT_EQ(upgraded->stackCount, 3);
    EXPECT_GT(upgraded->healthGainMax, gelGain);
    EXPECT_EQ(player->getItem(InventoryGroupIndexMain, first + 1), dagger) << "another type stays";
    EXPECT_EQ(dagger->level, daggerLevel);
}

TEST_F(SkillUseTest, WithAutoAttackTheChecksReadTheUsersEnemy)
{
    // Overrides the false that SetUp chose. It is undone at the end of the body, before TearDown
    // restores the value from before the test.
    ScopedValue<bool> autoAttack(gGameRules->autoAttack, true);
    skilltests::SteeredActor* user = addActor(Position(1, Vector2(100.0f, 100.0f)));
    skilltests::SteeredActor* target = addActor(Position(1, Vector2(130.0f, 100.0f)));
    Skill* skill = give(user, "SkillUseTestMarkOne");
    ASSERT_NE(skill, nullptr);
    EXPECT_FALSE(skill->tryToUse(user, target, 2, true, nullptr))
        << "no enemy: the given target does not count";
    EXPECT_EQ(activeCount(*target, "SkillUseTestMark"), 0);
    // Nothing changes between the two attempts but the user's own enemy, so the refusal above
    // cannot come from distance or cost.
    user->steeredEnemy = target;
    EXPECT_TRUE(skill->tryToUse(user, target, 2, true, nullptr));
    EXPECT_EQ(activeCount(*target, "SkillUseTestMark"), 1);
}

TEST_F(SkillUseTest, AStepQueuedBeforeTheListIsRebuiltRunsNoOtherSkill)
{
    TestPlayer* player = addPlayer();
    SkillDefinition* cast = gGameRules->findSkillDefinition("SkillUseTestCast");
    ASSERT_NE(cast, nullptr);
    // Added by place, as a class's list is: the player's first think
    // rebuilds the list for its class.
    player->setStat(StatSkill1, 1);
    // Deliberately not give: that adds by name, which would keep the list from being rebuilt and
    // leave nothing to test.
    Skill* skill = player->getSkillList()->addSkill(cast, player, 0, 0, false, -1);
    skill->tryToUse(player, nullptr, 0, false, nullptr);
    // Null asks for any skill at all. Without a step waiting here, the zero counts below would
    // prove nothing.
    ASSERT_TRUE(player->isUsingSkill(nullptr));
    world.connection.clear();
    // Only the player is looked at after these ticks, not skill: the list that held it has been
    // rebuilt in the meantime.
    for (int i = 0; i < 30; ++i)
        world.tick();
    EXPECT_EQ(countLinesWith(linesOf(player), "usedSkill"), 0) << "no skill ran in its place";
    EXPECT_EQ(countLinesWith(linesOf(player), "msg"), 0);
    EXPECT_EQ(player->getStat(StatPower), 100);
}
