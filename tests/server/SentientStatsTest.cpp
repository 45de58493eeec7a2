// The statistics recalculation: final adjustments, percentages, scale, the
// class's kept power maximum, what no recalculation may touch, and the
// stored numbers of a fully equipped player.
#include "rules/Hull.h"
#include "rules/StatNames.h"
#include "server/creatures/Inventory.h"
#include "server/entities/Damage.h"

#include "../support/EquippedPlayer.h"
#include "../support/GoldenText.h"
#include "SentientTestWorld.h"

using sentienttests::SteeredSentient;

// The two flags act on values that the final adjustments have already set, so they halve the
// forced numbers and not the class's.
TEST_F(SentientTest, FragileHalvesMaxHealthAndClumsyHalvesDexterity)
{
    SteeredSentient* sentient = addSentient();
    // Odd numbers show the rounding: 101 / 2 gives 50 and 7 / 2 gives 3, both cut down.
    // Percentages, tested further below, round up instead.
    sentient->forced.push_back({StatMaxHealth, StatCalcFinal, 101});
    sentient->forced.push_back({StatDexterity, StatCalcFinal, 7});
    sentient->recalculateStats(false);
    EXPECT_EQ(sentient->getStat(StatMaxHealth), 101);
    EXPECT_EQ(sentient->getStat(StatDexterity), 7);

    sentient->fragile = true;
    sentient->clumsy = true;
    // The argument asks for a refill, which is why health is expected at the new maximum of 50.
    sentient->recalculateStats(true);
    EXPECT_EQ(sentient->getStat(StatMaxHealth), 50);
    EXPECT_EQ(sentient->getMaxHealth(), 50);
    EXPECT_EQ(sentient->getHealth(), 50);
    EXPECT_EQ(sentient->getStat(StatDexterity), 3);
}

// The hull is the ship: its structure and plating are the base of the
// captain's hull points and defence, and its attribute bonuses count.
TEST_F(SentientTest, TheHullGivesItsStructureDefenseAndAttributeBonuses)
{
    SteeredSentient* sentient = addSentient();
    // Taken before the hull is set, so the checks measure what the hull adds, whatever the class
    // gives.
    const int health = sentient->getStat(StatMaxHealth);
    const int defense = sentient->getStat(StatDefense);
    const int dexterity = sentient->getStat(StatDexterity);

    sentient->setHullByName("HullShuttle", true);
    const Hull* hull = sentient->getHull();
    ASSERT_NE(hull, nullptr);
    // With a zero in the shipped hull the sums below would hold even if the hull were ignored, so
    // each part has to be above 0.
    ASSERT_GT(hull->baseStructure, 0);
    ASSERT_GT(hull->defense, 0);
    const int bonus = hull->getBonus(StatDexterity);
    ASSERT_GT(bonus, 0);
    // DefensePerDex 1.0: each point of dexterity is a point of defence.
    EXPECT_EQ(sentient->getStat(StatDexterity), dexterity + bonus);
    EXPECT_EQ(sentient->getStat(StatMaxHealth), health + hull->baseStructure);
    // The dexterity bonus shows up twice: in dexterity itself and, at one point of defence each,
    // on top of the hull's own defence.
    EXPECT_EQ(sentient->getStat(StatDefense), defense + hull->defense + bonus);

    // Without a hull only the class counts again.
    sentient->setHull(nullptr, true);
    // Back to the exact starting numbers, so nothing of the hull was left behind in a base value.
    EXPECT_EQ(sentient->getStat(StatMaxHealth), health);
    EXPECT_EQ(sentient->getStat(StatDefense), defense);
    EXPECT_EQ(sentient->getStat(StatDexterity), dexterity);
}

// A percentage is turned into a factor: -1.0 halves the value and does not take it to zero, and
// +1.0 doubles it.
TEST_F(SentientTest, PercentagesBecomeMultipliersRoundedUp)
{
    struct Case {
        const char* effect;
        int base;
        int expected;
    };
    const Case cases[] = {
        {"SentientTestHalve", 11, 6},   // -1.0: times 0.5, 5.5 rounds up
        {"SentientTestDouble", 11, 22}, // +1.0: times 2
        {"SentientTestHalve", 10, 5},
    };
    for (const Case& c : cases) {
        SteeredSentient* sentient = addSentient();
        // Forced at the base stage, so the percentage of the effect still applies to it. It has to
        // be in place before the effect is added, because the test asks for no recalculation of
        // its own.
        sentient->forced.push_back({StatDefense, StatCalcBase, c.base});
        sentient->addStatusEffectByName(c.effect, sentient, 1, false);
        EXPECT_EQ(sentient->getStat(StatDefense), c.expected) << c.effect << " of " << c.base;
    }
}

// A recalculation must start from the base values each time. If it built on its last result, the
// defense of 3 + 7 = 10 would be 17 after the second pass.
TEST_F(SentientTest, FlatEffectChangesCountOnceWhateverTheRecalculations)
{
    SteeredSentient* sentient = addSentient();
    // Strength is 5 from this base plus 2 from the effect. The base is set once, so it must also
    // outlast the three recalculations.
    sentient->setStat(StatBaseStrength, 5);
    sentient->forced.push_back({StatDefense, StatCalcBase, 3});
    sentient->addStatusEffectByName("SentientTestFlat", sentient, 1, false);
    for (int i = 0; i < 3; ++i) {
        sentient->recalculateStats(false);
        EXPECT_EQ(sentient->getStat(StatDefense), 10);
        EXPECT_EQ(sentient->getStat(StatStrength), 7);
    }
}

// The size statistic is a whole number in hundredths of the base size, and the scale is that
// number divided by 100: 1.5 gives 150 and then 1.5 again.
TEST_F(SentientTest, SizeGivesTheScale)
{
    struct Case {
        float baseSize;
        int size;
        float scale;
    };
    for (const Case& c : {Case{1.0f, 100, 1.0f}, Case{1.5f, 150, 1.5f}, Case{0.5f, 50, 0.5f}}) {
        SteeredSentient* sentient = addSentient();
        sentient->baseSize = c.baseSize;
        sentient->recalculateStats(false);
        EXPECT_EQ(sentient->getStat(StatSize), c.size);
        EXPECT_FLOAT_EQ(sentient->getScale(), c.scale);
    }
}

// The maximum is 40 + 5 = 45 from the class. A final adjustment, which does change other
// statistics, has no hold on it.
TEST_F(SentientTest, ClassMaxPowerStaysAndPowerIsCutToIt)
{
    SteeredSentient* sentient = addSentient();
    // MaxPower 40 and BasePower 5 in the class; nothing changes it later.
    sentient->forced.push_back({StatMaxPower, StatCalcFinal, 999});
    // With a refill, power rises to the maximum.
    sentient->recalculateStats(true);
    EXPECT_EQ(sentient->getStat(StatMaxPower), 45);
    EXPECT_EQ(sentient->getStat(StatPower), 45);
    // Above the maximum on purpose. The recalculation without a refill leaves power alone below
    // 45, but still cuts it to 45 from above.
    sentient->setStat(StatPower, 80);
    sentient->recalculateStats(false);
    EXPECT_EQ(sentient->getStat(StatPower), 45);
}

// Without a refill, health changes only when it no longer fits under the maximum.
TEST_F(SentientTest, HealthStaysWithoutRefillUnlessAboveTheMaximum)
{
    SteeredSentient* sentient = addSentient();
    sentient->forced.push_back({StatMaxHealth, StatCalcFinal, 100});
    sentient->recalculateStats(true);
    sentient->setHealth(60);
    sentient->recalculateStats(false);
    EXPECT_EQ(sentient->getHealth(), 60);
    // Changes the adjustment already pushed instead of adding another for the same statistic. The
    // maximum is now 40, so the health of 60 has to come down.
    sentient->forced.back().value = 40;
    sentient->recalculateStats(false);
    EXPECT_EQ(sentient->getHealth(), 40);
}

// These statistics are stored state and not results, so a recalculation that cleared and rebuilt
// them would lose a player's progress.
TEST_F(SentientTest, RecalculationsLeaveLevelExperiencePowerClassAndSkillsAlone)
{
    SteeredSentient* sentient = addSentient();
    sentient->setStat(StatLevel, 7);
    sentient->setStat(StatXp, 123);
    // Below the class maximum of 45, so the cut to the maximum cannot be what changes it.
    sentient->setStat(StatPower, 12);
    sentient->setStat(StatSkill3, 4);
    sentient->setStat(StatSkill60, 2);
    // Several passes, so that a small change made by each would add up and show.
    for (int i = 0; i < 5; ++i)
        sentient->recalculateStats(false);
    EXPECT_EQ(sentient->getStat(StatLevel), 7);
    EXPECT_EQ(sentient->getStat(StatXp), 123);
    EXPECT_EQ(sentient->getStat(StatPower), 12);
    EXPECT_EQ(sentient->getStat(StatClass), testClass);
    EXPECT_EQ(sentient->getStat(StatSkill3), 4);
    EXPECT_EQ(sentient->getStat(StatSkill60), 2);
}

TEST_F(SentientTest, SpecificMissTypesShareTheDefense)
{
    SteeredSentient* sentient = addSentient();
    // Nine points of dexterity give nine of defense. The odd number matters: half of it is 4.5,
    // and only rounding up gives the 5 expected below.
    sentient->setStat(StatBaseDexterity, 9);
    sentient->recalculateStats(false);
    ASSERT_EQ(sentient->getStat(StatDefense), 9);
    // The class gives each specific miss type half the defense, rounded up.
    for (CharacterStat stat : {StatBlock, StatParry, StatDeflection, StatDodge, StatEvade})
        EXPECT_EQ(sentient->getStat(stat), 5) << characterStatNumToName(stat, false);
}

// The set bonus is an effect that updateItemSetEffects adds once enough pieces are equipped. The
// method may be called again at any time, so it must not add a second one.
TEST_F(SentientTest, ASetBonusComesWithEnoughPiecesAndOnlyOnce)
{
    SteeredSentient* sentient = addSentient();
    Inventory* inventory = sentient->getInventory();
    // The pieces go into slots 1 and 30, so the equipment group needs its size first.
    inventory->setInventorySize(InventoryGroupIndexEquipment, 35);
    // Read before the first piece is put on, so the difference at the end holds both pieces and
    // the bonus.
    const int defense = sentient->getStat(StatDefense);
    Item* helm = sentienttests::makeItem("SentientTestSetHelm");
    ASSERT_NE(helm, nullptr);
    inventory->setItem(InventoryGroupIndexEquipment, 1, helm);
    sentient->updateItemSetEffects();
    EXPECT_EQ(activeCount(*sentient, "SentientTestSetBonus"), 0) << "one piece of two";

    Item* boots = sentienttests::makeItem("SentientTestSetBoots");
    ASSERT_NE(boots, nullptr);
    inventory->setItem(InventoryGroupIndexEquipment, 30, boots);
    sentient->updateItemSetEffects();
    // The repeat is the point here: the bonus is already active and must stay at one.
    sentient->updateItemSetEffects();
    EXPECT_EQ(activeCount(*sentient, "SentientTestSetBonus"), 1);
    // The pieces bring their own defense besides the bonus of 3. A bonus counted twice would leave
    // the sum 3 too high.
    EXPECT_EQ(sentient->getStat(StatDefense) - defense, 3 + helm->getDefense() + boots->getDefense());
}

namespace equippedstats {

// Writes one line for each number in a fixed order, so two players or two moments can be compared
// as text and a difference shows as the line of the statistic concerned.
std::string describe(Player& player)
{
    std::string text;
    for (int s = 0; s < StatNum; ++s)
        text += formatString("%s %d\n", characterStatNumToName(s, false).c_str(),
                             player.getStat(static_cast<CharacterStat>(s)))
                    .c_str();
    // Six significant digits keep float noise below that out of the comparison. The dynamic values
    // are asked for with null for both other arguments, as is the damage below.
    for (int d = 0; d < DynamicCharacterStatCount; ++d)
        text += formatString("Dynamic%s %.6g\n", dynamicCharacterStatNumToName(d, false).c_str(),
                             player.getDynamicStat(static_cast<DynamicCharacterStat>(d), nullptr, nullptr))
                    .c_str();
    Damage damage;
    player.getDamage(nullptr, nullptr, damage);
    for (int type = 0; type < DamageTypeCount; ++type) {
        // Start at zero, so a type for which getRange writes nothing still gives a defined line.
        int minDamage = 0;
        int maxDamage = 0;
        damage.getRange(static_cast<DamageType>(type), minDamage, maxDamage);
        // Types are written by number, so reordering DamageType changes the stored text even when
        // no damage has changed.
        text += formatString("Damage%d %d %d\n", type, minDamage, maxDamage).c_str();
    }
    text += formatString("MaxHealth %d\n", player.getMaxHealth()).c_str();
    return text;
}

// A fully equipped player's numbers after a recalculation, compared with the
// stored ones (tests/fixtures/player/equipped-stats.txt): every statistic,
// every dynamic statistic and the damage by type. A faster recalculation must
// give the same numbers; regenerate the file only for a change of rules or of
// the shipped entries the player is made of.
TEST(EquippedPlayerStatsTest, RecalculationGivesTheStoredNumbers)
{
    ServerTestWorld world;
    ASSERT_TRUE(world.make());
    const equippedplayer::Made made = equippedplayer::make(world);
    // The name of the missing entry is streamed only when the check fails, so the null of a good
    // run is never printed.
    ASSERT_EQ(made.missing, nullptr) << "no shipped " << made.missing;
    ASSERT_NE(made.player, nullptr);
    // Guards the comparison itself: a player made with few items could give steady numbers while
    // leaving most of the rules untested.
    EXPECT_GE(made.items, 15);
    EXPECT_EQ(made.skills, equippedplayer::skillCount);

    // Taken before the extra recalculation, as it serves both the stored file and the comparison
    // after it.
    const std::string first = describe(*made.player);
    goldentext::expectMatches("player", "equipped-stats", first);
    made.player->recalculateStats(false);
    // Compared with the first text and not with the file, so a number that drifts is told apart
    // from one that was different from the start.
    EXPECT_EQ(describe(*made.player), first) << "a second recalculation changes nothing";
}

} // namespace equippedstats
