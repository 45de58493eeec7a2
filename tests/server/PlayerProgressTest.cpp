// The server player's numbers: attributes, experience factors, stamina,
// hunger, item timers, equipment effects, level-up, bonuses and sprees.
#include <gtest/gtest.h>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "rules/GameRules.h"
#include "server/creatures/Inventory.h"
#include "server/game/SpawnSystem.h"
#include "shared/items/ItemBase.h"
#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"

namespace {

// Drives one level 5 player straight through its own methods in a fresh world, then reads back its
// stats, flags and the text lines recorded for its client. The world has to be made before a
// player can join it, and the helpers add further players and monsters to the same entity table.
// Most tests walk a table of cases with a single player, so each pass writes back the stats it
// depends on before acting. Game rules are global objects, so tests that need exact numbers set
// the rule themselves.
class PlayerProgressTest : public ::testing::Test {
  protected:
    // A failed assert here ends the setup and gtest skips the test body, so the tests may use
    // player without a null check.
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        player = world.addPlayer(here, 5);
        ASSERT_NE(player, nullptr);
    }
    // Counts lines that contain the text anywhere, each line once at most. The recorded lines pile
    // up over a test, so a loop that expects an exact count clears the connection between its
    // cases.
    int countLines(const Player* who, const char* text)
    {
        int count = 0;
        for (const String& line : world.connection.linesOf(who))
            if (line.find(text) != String::npos)
                ++count;
        return count;
    }
    int countLines(const char* text) { return countLines(player, text); }
    DatabaseEntry* entry(const char* name) { return gDatabase->findEntry(name); }
    // Makes a bare Player instead of the fixture's TestPlayer, with position and level set before
    // it enters the entity table. The table answers -1 when it takes nothing. That is checked with
    // EXPECT because gtest's ASSERT macros only work in functions returning void.
    Player* addPlainPlayer(int level)
    {
        auto* plain = new Player;
        plain->setPosition(here);
        plain->setStat(StatLevel, level);
        EXPECT_NE(world.game().getEntityTable().addEntity(plain), -1);
        return plain;
    }
    // Health is 10 of 10, so the monster enters the table alive. As in addPlainPlayer, a failed
    // insertion is reported with EXPECT and the pointer is returned all the same.
    TestNpc* addMonster(const Position& position)
    {
        auto* monster = new TestNpc;
        monster->setMaxHealth(10);
        monster->setHealth(10);
        monster->setPosition(position);
        EXPECT_NE(world.game().getEntityTable().addEntity(monster), -1);
        return monster;
    }

    // Declared first, so it is destroyed after the other members. The player pointer is only
    // borrowed from it; the fixture deletes nothing.
    ServerTestWorld world;
    const Position here = Position(0, Vector2(100.0f, 100.0f));
    TestPlayer* player = nullptr;
};

// ---- Attributes ----

TEST_F(PlayerProgressTest, IncAtrbRaisesOnlyAnAttributeBelowItsMaximum)
{
    // Read from the rules so that the last case starts exactly at the limit, whatever the loaded
    // data says.
    const int maximum = gGameRules->maxBaseAttribute[0];
    struct Case {
        const char* name;
        int base;
        bool raised;
    };
    // Letter case does not matter, but the name must be the attribute's short one: BaseStrength is
    // refused although the stat behind it is the one raised, and Level is refused although it is a
    // stat too.
    const Case cases[] = {
        {"Strength", 10, true},
        {"strength", 10, true},
        {"BaseStrength", 10, false},
        {"NoSuchStatistic", 10, false},
        {"", 10, false},
        {"Level", 10, false},
        {"Strength", maximum, false},
    };
    // A raise must move both numbers together: strength 10 becomes 11 and the 2 points become 1. A
    // refusal must leave both alone, so no point is lost on a bad name or a full attribute.
    for (const Case& c : cases) {
        player->setStat(StatBaseStrength, c.base);
        player->setStat(StatAttributePointsLeft, 2);
        player->increaseAttribute(c.name);
        EXPECT_EQ(player->getStat(StatBaseStrength), c.raised ? c.base + 1 : c.base) << c.name;
        EXPECT_EQ(player->getStat(StatAttributePointsLeft), c.raised ? 1 : 2) << c.name;
    }
    // Name and value are ones that worked above, so the empty pool of points is the only reason
    // left to refuse.
    player->setStat(StatBaseStrength, 10);
    player->setStat(StatAttributePointsLeft, 0);
    player->increaseAttribute("Strength");
    EXPECT_EQ(player->getStat(StatBaseStrength), 10) << "no point to spend";
}

// ---- Experience factors ----

TEST_F(PlayerProgressTest, EgoHalvesExperienceFromLowerSourcesOnly)
{
    // The players are level 10, so these sources are one level below, equal and above. Only 9
    // counts as lower; an equal level already gives the full amount.
    for (int sourceLevel : {9, 10, 12}) {
        // Fresh players each time: a gain that levels one up would change
        // which sources count as lower.
        Player* plain = addPlainPlayer(10);
        // Same level and same arguments as the plain player, so a difference in the gain can only
        // come from the flag.
        Player* ego = addPlainPlayer(10);
        ego->setStateFlag(PlayerFlagEgo, true);
        const int full = plain->awardKillExperience(sourceLevel, 0, 200.0f);
        const int gained = ego->awardKillExperience(sourceLevel, 0, 200.0f);
        // With a full gain of 0 or 1 the halved amount could not be told from it within the
        // tolerance below.
        ASSERT_GT(full, 1) << sourceLevel;
        // The tolerance leaves the rounding of an odd amount open: for a full gain of 7 the half
        // is 3.5, and both 3 and 4 pass.
        if (sourceLevel < 10)
            EXPECT_NEAR(gained, full / 2.0, 1.0) << sourceLevel;
        else
            EXPECT_EQ(gained, full) << sourceLevel;
    }
}

TEST_F(PlayerProgressTest, LevelXpMultFollowsUnluckyAndPoverty)
{
    struct Case {
        bool unlucky;
        bool poverty;
        float mult;
    };
    // The two flags add up, they do not multiply: 1 + 0.05 + 0.05 is 1.10, while 1.05 * 1.05 would
    // be 1.1025 and fail.
    const Case cases[] = {{false, false, 1.0f}, {true, false, 1.05f}, {false, true, 1.05f}, {true, true, 1.10f}};
    for (const Case& c : cases) {
        // Both flags are written in each pass, also when false, because the player still carries
        // those of the case before.
        player->setStateFlag(PlayerFlagUnlucky, c.unlucky);
        player->setStateFlag(PlayerFlagPoverty, c.poverty);
        EXPECT_FLOAT_EQ(player->getLevelXpMult(), c.mult) << c.unlucky << c.poverty;
    }
}

// ---- Stamina and hunger ----

TEST_F(PlayerProgressTest, SprintingCostsStaminaOnlyNearAnAttacker)
{
    ScopedValue<bool> stamina(gGameRules->useStamina, true);
    player->useClass(gGameRules->findCharacterClass("ClassFighterPilot"));
    player->sprinting = true;
    player->setStat(StatMaxStamina, 100);
    player->setStat(StatStamina, 50);
    player->updateStamina(1.0f);
    // Out of combat stamina may stay or recover, so only a loss counts as a failure.
    EXPECT_GE(player->getStat(StatStamina), 50) << "out of combat";

    // Stands 50 units from the player, well inside the 300 that isAttackedWithin300 asks for.
    TestNpc* attacker = addMonster(Position(0, Vector2(150.0f, 100.0f)));
    player->addEngagedBy(attacker);
    // Confirms the one condition that differs from the first half, so that the loss below can be
    // put down to it.
    ASSERT_TRUE(player->isAttackedWithin300());
    // Set again because the first update may have raised it; the comparison with 50 needs the same
    // start.
    player->setStat(StatStamina, 50);
    player->updateStamina(1.0f);
    EXPECT_LT(player->getStat(StatStamina), 50);
}

TEST_F(PlayerProgressTest, HungerGrowsWithoutCapAndStarvingIsToldOnce)
{
    const int maximum = gGameRules->maxHunger;
    ASSERT_GT(maximum, 0);
    ASSERT_GT(gGameRules->hungerPerSecond, 0.0f);
    // Turns the rate into the time one point takes: at 0.1 points a second that is 10 seconds. The
    // assert above keeps this from dividing by zero.
    const float secondsPerPoint = 1.0f / gGameRules->hungerPerSecond;
    // Five points' worth of time passes without the hunger flag and must leave no trace.
    player->updateHunger(secondsPerPoint * 5.0f);
    EXPECT_EQ(player->getStat(StatHunger), 0) << "only in hunger play";

    player->setStateFlag(PlayerFlagHunger, true);
    // One below the maximum, so the next update lands exactly on it and the one after goes 3
    // beyond. A cap would show as maximum instead of maximum + 3.
    player->setStat(StatHunger, maximum - 1);
    player->updateHunger(secondsPerPoint);
    EXPECT_EQ(player->getStat(StatHunger), maximum);
    player->updateHunger(secondsPerPoint * 3.0f);
    EXPECT_EQ(player->getStat(StatHunger), maximum + 3);
    // Two updates ended at or above the maximum, yet the player is told once, while the status
    // effect stays on.
    EXPECT_EQ(countLines("PlayerStarving"), 1);
    EXPECT_TRUE(player->hasStatusEffect("StatusEffectStarving"));
}

// ---- Item timers ----

TEST_F(PlayerProgressTest, ItemTimersTellTheClientAndBlockReuse)
{
    // Timer 0 stands for no timer: starting it must neither block an item nor reach the client.
    player->startItemCooldown(ItemTimerNone, 5.0f);
    EXPECT_TRUE(world.connection.linesOf(player).empty()) << "timer 0 sends nothing";
    EXPECT_TRUE(player->isItemCooldownReady(ItemTimerNone));
    player->startItemCooldown(ItemTimerFood, 2.5f);
    // The line carries the timer's number and its length in seconds, so this also pins the value
    // of ItemTimerFood to 3.
    EXPECT_EQ(countLines("itemTimer 3 2.5"), 1);
    EXPECT_FALSE(player->isItemCooldownReady(ItemTimerFood));
    // Each timer runs on its own; waiting for food must not hold up a drink.
    EXPECT_TRUE(player->isItemCooldownReady(ItemTimerDrink));
    // One below the range, the first number past its end and one far outside. Such timers must be
    // ignored and read as ready, not used as an index.
    for (int bad : {-1, PlayerItemTimerCount, 99}) {
        player->startItemCooldown(bad, 1.0f);
        EXPECT_TRUE(player->isItemCooldownReady(bad)) << bad;
    }
    // Counts all lines of the test: only the food timer may have sent one, the bad numbers none.
    EXPECT_EQ(world.connection.linesOf(player).size(), 1u);
}

// ---- Equipment effects ----

TEST_F(PlayerProgressTest, EquipmentEffectRowsKeepTheBestOfTheirGroup)
{
    DatabaseEntry* lower = entry("ModifierStrength1");  // ItemLevel 1
    DatabaseEntry* higher = entry("ModifierStrength2"); // ItemLevel 15
    // Each row gets its own status effect, so the effects on the player tell which rows were
    // applied.
    DatabaseEntry* first = entry("StatusEffectNoStamina");
    DatabaseEntry* second = entry("StatusEffectStarving");
    ASSERT_TRUE(lower && higher && first && second);
    ItemBase* item = SpawnSystem::newItem(entry("WeaponSword1"));
    ASSERT_NE(item, nullptr);
    // The sword carries both modifiers, so neither row can drop out for want of its modifier.
    item->addModifier(lower, 1.0f, true);
    item->addModifier(higher, 1.0f, true);
    // Slot 3 of the equipment is the slot both effect rows name below.
    player->getInventory()->setItem(InventoryGroupIndexEquipment, 3, item, false, true);

    Game& game = world.game();
    struct Case {
        DatabaseEntry* firstModifier;
        DatabaseEntry* secondModifier;
        bool secondKept;
    };
    // A later row is applied only if its modifier beats the one before it in the group. Lower then
    // higher applies both rows; higher then lower stops at the first.
    const Case cases[] = {{lower, higher, true}, {higher, lower, false}};
    for (const Case& c : cases) {
        // The four lists are parallel: entry i of each makes up row i. Both rows share slot 3 and
        // batch 7, which puts them into one group, so the lists must stay equally long and in
        // step.
        game.getItemEffects().slots = {3, 3};
        game.getItemEffects().modifiers = {c.firstModifier, c.secondModifier};
        game.getItemEffects().statusEffects = {first, second};
        game.getItemEffects().batches = {7, 7};
        // Effects left from the case before would satisfy the checks by themselves, so the player
        // starts each case without them.
        player->removeAllStatusEffects();
        player->updateStatusEffects(0.0f);
        player->applyEquipmentEffects();
        EXPECT_TRUE(player->hasStatusEffect(first));
        EXPECT_EQ(player->hasStatusEffect(second), c.secondKept);
    }
}

// ---- Level-up ----

TEST_F(PlayerProgressTest, LevelHundredGainsNothing)
{
    // At 100 the level-up must report false and hand out nothing. The points start from 0, so even
    // a single one granted by mistake would show.
    player->setStat(StatLevel, 100);
    player->setStat(StatSkillPointsLeft, 0);
    player->setStat(StatAttributePointsLeft, 0);
    EXPECT_FALSE(player->levelUp(false));
    EXPECT_EQ(player->getStat(StatLevel), 100);
    EXPECT_EQ(player->getStat(StatSkillPointsLeft), 0);
    EXPECT_EQ(player->getStat(StatAttributePointsLeft), 0);
}

TEST_F(PlayerProgressTest, TheTownKeepsUpWithALevelUp)
{
    // The town's slots are set up first because the tutor is placed into slot 0.
    world.setTownSlots({"Tutor"});
    TestNpc* npc = world.addTownNpc<TestNpc>(0, NpcTypeTutor, Position(0, Vector2(10, 10)));
    ASSERT_NE(npc, nullptr);
    // The same level as the fixture's player, so one level-up takes both from 5 to 6.
    npc->setStat(StatLevel, 5);
    ASSERT_TRUE(player->levelUp(false));
    EXPECT_EQ(npc->getStat(StatLevel), 6);

    player->setStat(StatLevel, 100);
    EXPECT_FALSE(player->levelUp(false));
    EXPECT_EQ(npc->getStat(StatLevel), 6) << "a refused level-up raises nobody";
}

TEST_F(PlayerProgressTest, SkillPointsRiseEveryFewLevels)
{
    // Fixes all the numbers the expected points are built from, so the table does not depend on
    // the loaded rules.
    ScopedValue<int> between(gGameRules->levelsBetweenSkillPointRaises, 5);
    ScopedValue<int> base(gGameRules->baseSkillPointsPerLevel, 2);
    ScopedValue<int> raise(gGameRules->skillPointRaise, 1);
    ScopedValue<int> attributes(gGameRules->attributePointsPerLevel, 5);
    struct Case {
        int from;
        int points;
    };
    // Points are 2 plus 1 for each full 5 levels of the new level. From 3 to 4 gives 2 + 0, from 4
    // to 5 gives 2 + 1, and from 11 to 12 gives 2 + 2.
    const Case cases[] = {{3, 2}, {4, 3}, {11, 4}};
    for (const Case& c : cases) {
        player->setStat(StatLevel, c.from);
        player->setStat(StatSkillPointsLeft, 0);
        player->setStat(StatAttributePointsLeft, 0);
        ASSERT_TRUE(player->levelUp(false)) << c.from;
        EXPECT_EQ(player->getStat(StatSkillPointsLeft), c.points) << c.from;
        EXPECT_EQ(player->getStat(StatAttributePointsLeft), 5);
        // The reward's name follows the numbers when there is one.
        String told = LocalizationSystem::makeKey("NowLevelX", "%d %d %d", c.from + 1, 5, c.points);
        // Drops the key's $$ marks, after which substringFrom(9) skips the nine letters of
        // NowLevelX and leaves the part with the numbers. Name and numbers are then searched for
        // separately, since something may stand between them in the line.
        told.replaceAll("$$", "");
        int lines = 0;
        for (const String& line : world.connection.linesOf(player))
            if (line.find("NowLevelX") != String::npos && line.find(told.substringFrom(9)) != String::npos)
                ++lines;
        EXPECT_EQ(lines, 1) << c.from;
        world.connection.clear();
    }
    // An interval of 0 turns the raises off: reaching level 12 gives the base of 2, where the
    // interval of 5 gave 4.
    gGameRules->levelsBetweenSkillPointRaises = 0;
    player->setStat(StatLevel, 11);
    player->setStat(StatSkillPointsLeft, 0);
    ASSERT_TRUE(player->levelUp(false));
    EXPECT_EQ(player->getStat(StatSkillPointsLeft), 2) << "no raises";
}

// ---- Sprees and bonuses ----

TEST_F(PlayerProgressTest, SpecificSpreeKeepsTheOlderKillOfTheKind)
{
    DatabaseEntry* a = entry("WeaponSword1");
    DatabaseEntry* b = entry("WeaponBow1");
    struct Case {
        const char* order;
        bool completes;
    };
    // The third kill completes the spree only if it is of the same kind as the oldest one. ABA
    // does, with B in between not mattering; BAA does not, although its last two kills match.
    const Case cases[] = {{"ABA", true}, {"BAA", false}, {"AAA", true}, {"ABB", false}};
    for (const Case& c : cases) {
        // A fresh tracker for each order, or kills of the case before would still lie within the
        // 15 seconds.
        SpreeTracker tracker;
        Time now;
        bool done = false;
        // Kills come one second apart, and done keeps only the answer to the last of them.
        for (const char* kind = c.order; *kind; ++kind) {
            now.addSeconds(1.0f);
            done = player->recordSpreeEvent(*kind == 'A' ? a : b, now, 15.0f, 3, false, true, tracker);
        }
        EXPECT_EQ(done, c.completes) << c.order;
    }
    SpreeTracker slow;
    Time now;
    player->recordSpreeEvent(a, now, 15.0f, 2, false, false, slow);
    // 16 seconds against a window of 15: the first kill has expired, so the second one does not
    // make a pair.
    now.addSeconds(16.0f);
    EXPECT_FALSE(player->recordSpreeEvent(a, now, 15.0f, 2, false, false, slow)) << "outside the window";
    EXPECT_FALSE(player->recordSpreeEvent(nullptr, now, 15.0f, 1, false, false, slow)) << "no kind";
}

TEST_F(PlayerProgressTest, BigHitsShakeTheScreen)
{
    // With this factor at 1.0 and a maximum health of 100, the cases lie on both sides of 100
    // points: 150 shakes, 99 does not. A special hit shakes below that too, but not when it does
    // no damage.
    ScopedValue<float> percent(gGameRules->specialHitDamagePercent, 1.0f);
    player->setMaxHealth(100);
    player->setHealth(100);
    ASSERT_EQ(player->getMaxHealth(), 100);
    struct Case {
        int damage;
        bool special;
        bool shakes;
    };
    const Case cases[] = {{150, false, true}, {99, false, false}, {99, true, true}, {0, true, false}};
    for (const Case& c : cases) {
        world.connection.clear();
        player->takeHit(c.damage, nullptr, false, false, c.special, false, false, false);
        EXPECT_EQ(countLines("shake "), c.shakes ? 1 : 0) << c.damage << " " << c.special;
    }
    world.connection.clear();
    // 500 would be far more than enough as a direct hit; marked as damage over time it must not
    // shake.
    player->takeHit(500, nullptr, true, false, false, false, false, false);
    EXPECT_EQ(countLines("shake "), 0) << "damage over time";
}

TEST_F(PlayerProgressTest, ACompletedSpreeGivesOneOfKillingOrCourage)
{
    // A single kill completes a spree, so one call of checkKillSprees is enough for each case.
    ScopedValue<int> count(gGameRules->bonusKillingSpreeCount, 1);
    // The specific spree and the massacre are worth 0 here, and a bonus of 0 never fires, so they
    // cannot mix into the counted lines.
    ScopedValue<int> specific(gGameRules->bonusSpecificKillingSpreeScore, 0);
    ScopedValue<int> massacre(gGameRules->bonusMassacreScore, 0);
    ScopedValue<int> killing(gGameRules->bonusKillingSpreeScore, 100);
    ScopedValue<int> courage(gGameRules->bonusCourageSpreeScore, 200);
    ScopedValue<int> courageHealth(gGameRules->bonusCourageSpreeHealth, 25);
    TestNpc* victim = addMonster(here);
    victim->monsterType = gGameRules->getMonsterType(0);
    ASSERT_NE(victim->monsterType, nullptr);
    player->setMaxHealth(100);

    struct Case {
        int health;
        int killingScore;
        int courageLines;
        int killingLines;
    };
    // 10 of 100 health is under the 25 for courage, 90 is above it, and one bonus replaces the
    // other. The last case shows that a killing score of 0 silences courage as well, although
    // courage itself is still worth 200.
    const Case cases[] = {{10, 100, 1, 0}, {90, 100, 0, 1}, {10, 0, 0, 0}};
    for (const Case& c : cases) {
        world.connection.clear();
        player->setHealth(c.health);
        gGameRules->bonusKillingSpreeScore = c.killingScore;
        player->checkKillSprees(victim);
        EXPECT_EQ(countLines("BonusCourageSpree"), c.courageLines) << c.health << " " << c.killingScore;
        EXPECT_EQ(countLines("BonusKillingSpree"), c.killingLines) << c.health << " " << c.killingScore;
    }
}

TEST_F(PlayerProgressTest, FirstBloodNeedsRealDamageBeforeAnyTaken)
{
    TestNpc* target = addMonster(here);
    struct Case {
        int taken;
        int dealt;
        int lines;
    };
    // A hit for 0 is no first blood, a hit for 5 is, and the same hit after taking 3 points no
    // longer counts.
    const Case cases[] = {{0, 0, 0}, {0, 5, 1}, {3, 5, 0}};
    for (const Case& c : cases) {
        // The bonus depends on all damage since the player joined, so each case needs a player
        // without a history.
        TestPlayer* fresh = world.addPlayer(here);
        ASSERT_NE(fresh, nullptr);
        if (c.taken > 0)
            fresh->handleDamageTaken(c.taken, target, false, false);
        fresh->handleSuccessfulHit(c.dealt, target, true, false, false, false, true);
        EXPECT_EQ(countLines(fresh, "BonusFirstBlood"), c.lines) << c.taken << " " << c.dealt;
    }
    const int score = player->getStat(StatScore);
    player->awardBonus("BonusOverkill", 0, String());
    EXPECT_EQ(player->getStat(StatScore), score) << "a bonus of 0 never fires";
    player->awardBonus("BonusOverkill", 40, String());
    EXPECT_EQ(player->getStat(StatScore), score + 40);
    // Counts bonuses given, not points: of the two calls above only the one worth 40 adds to it.
    EXPECT_EQ(player->getGameStat(CharacterFunStatBonusScores), 1);
}

TEST_F(PlayerProgressTest, LostGameCountsAndAnHonorableDeathFollows)
{
    player->setMaxHealth(100);
    // At full health, so the death further down can only come from the flag.
    player->setHealth(100);
    player->gameLost();
    EXPECT_EQ(player->getGameStat(CharacterFunStatGamesLost), 1);
    EXPECT_TRUE(player->isAlive());
    player->setStateFlag(PlayerFlagHonorableDeath, true);
    // The same call as before, now with the flag: the loss is still counted and the player dies of
    // it.
    player->gameLost();
    EXPECT_EQ(player->getGameStat(CharacterFunStatGamesLost), 2);
    EXPECT_FALSE(player->isAlive());
}

} // namespace
