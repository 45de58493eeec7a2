// A skill's texts: where the power cost stands, the maxed and the unheld
// skill, the required states, the number formats, the range, and stored
// tooltips of shipped skills at levels 0, 1 and their maximum.
//
// The stored tooltips live in tests/fixtures/skills/<skill>_<level>.txt, byte
// for byte what buildSkillText appends. After an intended change, run
//     VOIDWAKE_REGENERATE_GOLDEN=1 ./shared_tests --gtest_filter='*SkillText*'
// to rewrite them, and review the difference before committing it.
#include <gtest/gtest.h>

#include <set>

#include "app/SkillHooks.h"
#include "assets/LocalizationSystem.h"
#include "core/Color.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "shared/skills/SkillBase.h"

#include "../support/GoldenText.h"
#include "../support/PackOverlay.h"
#include "../support/RulesTestSystems.h"
#include "../support/SkillTestEntries.h"
#include "../support/TestEngine.h"

namespace {

using Loc = LocalizationSystem;

// Each entry changes one property that affects the text, so a failing case points at one rule.
// They share TextSkillBase, and TextPowerGrowsPer is not tested itself: it supplies the 2 power
// that TextPowerGrows adds per level. It stands before the skill that names it.
const std::string testSkills = skillTestBaseEntry("TextSkillBase", "    Type Skill\n"
                                                                   "    MaxRangeDamageMult 1\n"
                                                                   "    CompactText 1\n") +
                               R"(
TextPowerFlat
{
    Type Skill
    Base TextSkillBase
    Power 5
    MaxSkillLevel 3
}
TextPowerGrowsPer
{
    Type Skill
    Base TextSkillBase
    Power 2
}
TextPowerGrows
{
    Type Skill
    Base TextSkillBase
    PerLevel TextPowerGrowsPer
    Power 5
    MaxSkillLevel 3
}
TextBasic
{
    Type Skill
    Base TextSkillBase
    BasicSkill 1
    Passive 1
}
TextOneState
{
    Type Skill
    Base TextSkillBase
    Passive 1
    RequiredEntityState-One EnemyMinorDistraction
    RequiredEntityState-One EnemyDecentDistraction
    RequiredEntityState-One EnemyMajorDistraction
}
TextThreeStates
{
    Type Skill
    Base TextSkillBase
    Passive 1
    RequiredEntityState-One Block
    RequiredEntityState-One Parry
    RequiredEntityState-One Dodge
}
TextTwoDecimals
{
    Type Skill
    Base TextSkillBase
    Passive 1
    StatChangePerAttributeChange 0.05
    StatChangePerAttributeStat Defense
    StatChangePerAttributeAttribute Strength
}
TextOneDecimal
{
    Type Skill
    Base TextSkillBase
    Passive 1
    StatChangePerAttributeChange 0.5
    StatChangePerAttributeStat Defense
    StatChangePerAttributeAttribute Strength
}
TextRange
{
    Type Skill
    Base TextSkillBase
    Passive 1
    MaxRange 160
}
)";

// One statistic holds the level of whichever skill is being shown. Tests that pass level -1 must
// set it first, as it keeps its value between calls within a test.
const int levelStat = StatSkill1;

// Builds tooltips from a pack overlaid with the small skills above. The viewer is a bare class and
// a set of statistics that each test adjusts, and the expected strings are the untranslated keys
// between $$ marks, so wording changes in a language do not matter.
class SkillTextsTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The hooks must be in place before the engine starts, because starting it loads the pack
        // and builds the definitions.
        installSkillDefinitionHooks();
        const String pack = packWithDatabaseFile("skilltexts", "SkillTextTest.gdb", "Skill", testSkills);
        // An empty path means the overlay could not be written. Stopping here gives a clearer
        // failure than an engine start on a missing pack.
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Localization | TestSystem::Log, pack));
        gGameRules->showSkillDetails = true;
        // The class supplies the name of the power, which returns inside the expected cost lines
        // as $$PowerNameAdrenaline$$.
        characterClass.powerName = "PowerNameAdrenaline";
        // The size comes before any value, so that every statistic up to StatNum has a slot to be
        // set.
        stats.setSize(StatNum);
        stats.set(StatLevel, 10);
    }
    void TearDown() override
    {
        // Reverses SetUp: the engine and its rules go first, the hooks they were built with last.
        engine.stop();
        removeSkillDefinitionHooks();
    }

    // The text of a skill at a level (-1: from the level statistic).
    std::string text(const char* name, int level, bool hideMoney = true)
    {
        const SkillDefinition* definition = gGameRules->findSkillDefinition(name);
        // A non-fatal check, since gtest's ASSERT macros return without a value and cannot be used
        // in a function that returns a string.
        EXPECT_NE(definition, nullptr) << name;
        String out;
        buildSkillText(definition, stats, &characterClass, levelStat, hideMoney, level, false, nullptr, out);
        return out;
    }

    TestEngine engine;
    CharacterClass characterClass;
    Stats stats;
};

int countOf(const std::string& text, const std::string& part)
{
    int count = 0;
    // Moves on by one character after a hit rather than by the length of the part, so overlapping
    // matches count as well: "aa" stands twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(SkillTextsTest, PowerCostStandsOnceOrInEachLevelPart)
{
    const std::string flat = text("TextPowerFlat", 1);
    // makeKey writes the key together with its arguments, so the number is part of the searched
    // string and a cost of 5 is not mistaken for another cost.
    const std::string five = Loc::makeKey("PowerNeededX", "%s %d", "$$PowerNameAdrenaline$$", 5);
    EXPECT_EQ(countOf(flat, five), 1) << flat;
    // A cost that is the same at each level belongs to the general part, above the heading of the
    // current level.
    EXPECT_LT(flat.find(five), flat.find("$$AtCurrentSkillLevel$$ (1)\n")) << flat;

    const std::string grows = text("TextPowerGrows", 1);
    // The cost at level 2 is the base 5 plus 2 for one further level, so 7. Level 1 still costs
    // the plain 5.
    const std::string seven = Loc::makeKey("PowerNeededX", "%s %d", "$$PowerNameAdrenaline$$", 7);
    // Searches the beginning of the key without its numbers, so a third cost line with any value
    // would be noticed.
    EXPECT_EQ(countOf(grows, "$$PowerNeededX"), 2) << grows;
    // With a growing cost, each amount stands below the heading of its own level: 5 under level 1
    // and 7 under level 2.
    EXPECT_GT(grows.find(five), grows.find("$$AtCurrentSkillLevel$$ (1)\n")) << grows;
    EXPECT_GT(grows.find(seven), grows.find("$$AtNextSkillLevel$$ (2)\n")) << grows;
}

TEST_F(SkillTextsTest, MaxedAndUnheldSkills)
{
    // The colour codes are part of the expected text: one switches the colour for the line and the
    // second switches it again after it, so text that follows does not take on the colour of the
    // maxed line.
    const std::string maxedPart = getColorCode(61) + "\n$$SkillMaxed$$" + getColorCode(145);
    struct Case {
        const char* skill;
        int levelInStats;
        bool maxed;
    };
    // The first two cases sit on either side of the limit: MaxSkillLevel is 3, so level 3 is maxed
    // and level 2 is not. The third has 0 in the statistic and is still maxed.
    const Case cases[] = {
        {"TextPowerFlat", 3, true},
        {"TextPowerFlat", 2, false},
        {"TextBasic", 0, true}, // a basic skill is level 1 and maxed
    };
    for (const Case& c : cases) {
        stats.set(levelStat, c.levelInStats);
        // The same number of points in each case, so the skill and its level are all that differ
        // between them.
        stats.set(StatSkillPointsLeft, 100);
        const std::string shown = text(c.skill, -1);
        EXPECT_EQ(contains(shown, maxedPart), c.maxed) << c.skill << shown;
        // The maxed line and the two lines about the next level exclude each other, so both must
        // be absent exactly when the maxed line is present.
        EXPECT_EQ(contains(shown, "$$AtNextSkillLevel$$"), !c.maxed) << c.skill << shown;
        EXPECT_EQ(contains(shown, "$$CostForNextPoint$$: "), !c.maxed) << c.skill << shown;
    }

    // At level 0 a skill that is not basic counts as unheld. The text then has the notice,
    // followed directly by what level 1 would give, and no part for a current level.
    stats.set(levelStat, 0);
    const std::string unheld = text("TextPowerFlat", -1);
    EXPECT_TRUE(contains(unheld, getColorCode(1) + "$$DontHaveThisSkill$$\n" + getColorCode(145) +
                                     "\n$$AtNextSkillLevel$$ (1)\n"))
        << unheld;
    EXPECT_FALSE(contains(unheld, "$$AtCurrentSkillLevel$$"));
}

// Checks single lines in full, including line breaks and number formats. The names of states and
// statistics are taken from the same tables the game uses, so renaming one does not break the
// test.
TEST_F(SkillTextsTest, DetailLinesAsWritten)
{
    const String defense = characterStatNumToName(StatDefense, true);
    const String strength = characterStatNumToName(StatStrength, true);
    struct Case {
        const char* skill;
        std::string line;
    };
    // Minor, decent and major distraction are steps of one scale, so requiring any of them
    // shortens to "at least" the lowest. Block, Parry and Dodge have no such order and are listed,
    // with a line break after the second. The number of decimals follows the value: 0.05 needs
    // two, 0.5 one. A range of 160 units is shown as 10 feet, at 16 units per foot.
    const Case cases[] = {
        {"TextOneState",
         "$$Requires$$: $$AtLeast$$ " + std::string(entityStateNumToName(EntityStateEnemyMinorDistraction, true)) +
             "\n"},
        {"TextThreeStates", "$$RequiresOne$$: " + std::string(entityStateNumToName(EntityStateBlock, true)) + ", " +
                                entityStateNumToName(EntityStateParry, true) + ",\n  $$or$$ " +
                                entityStateNumToName(EntityStateDodge, true) + "\n"},
        {"TextTwoDecimals",
         Loc::makeKey("StatChangePerAttribute", "%+.2f %s %s", 0.05, defense.c_str(), strength.c_str()) + "\n"},
        {"TextOneDecimal",
         Loc::makeKey("StatChangePerAttribute", "%+.1f %s %s", 0.5, defense.c_str(), strength.c_str()) + "\n"},
        {"TextRange", Loc::makeKey("RangeInFeet", "%.0f %.0f", 0.0, 10.0) + "\n"},
    };
    for (const Case& c : cases) {
        // The level is passed in directly, so the level statistic has no influence on these cases.
        const std::string shown = text(c.skill, 1);
        EXPECT_TRUE(contains(shown, c.line)) << c.skill << "\n" << shown << "\nwanted\n" << c.line;
    }
    // Expected and actual text both come from makeKey, so a formatting error there would cancel
    // out. This compares its output with a literal.
    EXPECT_TRUE(contains(Loc::makeKey("StatChangePerAttribute", "%+.2f %s %s", 0.05, "a", "b"), "+0.05"));
    // The higher steps must be gone from the text, not just preceded by the short form.
    EXPECT_FALSE(contains(text("TextOneState", 1), "MajorDistraction"));
}

// ---- Stored tooltips of shipped skills ----

// A basic attack, a skill that grows with levels and a passive one.
const char* const shippedSkills[] = {"SkillPilotGunBurst", "SkillPilotPiercingShot", "SkillPilotMarksman"};

// Uses the same engine and statistics as the parent but shows skills of the shipped pack. Both
// tests below draw on the same generated texts, so what is stored is also what is checked for
// translations.
class ShippedSkillTextTest : public SkillTextsTest {
  protected:
    // The viewer is a fighter pilot of level 10 with a few points and coins.
    std::vector<std::pair<std::string, std::string>> shippedTexts()
    {
        // The shipped class replaces the fixture's bare one, so the power name in these texts
        // comes from the pack.
        const CharacterClass* pilot = gGameRules->findCharacterClass("ClassFighterPilot");
        EXPECT_NE(pilot, nullptr);
        stats.set(StatSkillPointsLeft, 3);
        stats.set(StatMoney, 500);
        std::vector<std::pair<std::string, std::string>> texts;
        for (const char* name : shippedSkills) {
            const SkillDefinition* definition = gGameRules->findSkillDefinition(name);
            EXPECT_NE(definition, nullptr) << name;
            if (!definition)
                continue;
            const int maximum = definition->getMaxSkillLevel();
            for (int level : {0, 1, maximum}) {
                if (level == maximum && maximum <= 1)
                    continue;
                // The level goes through the statistic, with -1 passed below, so the stored text
                // follows the path used for a viewer's own skill, including the unheld form at
                // level 0.
                stats.set(levelStat, level);
                String out;
                // Money is not hidden here, unlike the default in text(), so any lines that depend
                // on it are part of the stored result.
                buildSkillText(definition, stats, pilot, levelStat, false, -1, false, nullptr, out);
                // The label is also the file name without its extension: level 1 of the first
                // skill gives SkillPilotGunBurst_1.
                texts.emplace_back(std::string(name) + "_" + std::to_string(level), out);
            }
        }
        return texts;
    }
};

TEST_F(ShippedSkillTextTest, MatchesStoredText)
{
    for (const auto& [name, shown] : shippedTexts())
        goldentext::expectMatches("skills", name, shown);
}

TEST_F(ShippedSkillTextTest, EveryKeyHasAnEnglishText)
{
    // The shipped texts do not use every kind of line, so some hand-built skills are added to
    // bring in more keys, such as those for required states and range.
    std::vector<std::pair<std::string, std::string>> all = shippedTexts();
    for (const char* name : {"TextPowerGrows", "TextOneState", "TextThreeStates", "TextTwoDecimals", "TextRange"})
        all.emplace_back(name, text(name, 1, false));
    for (const auto& [name, shown] : all) {
        std::set<std::string> keys;
        goldentext::collectKeys(shown, keys);
        // Without this, a text in which no key was recognised would pass the loop below with
        // nothing checked.
        EXPECT_FALSE(keys.empty()) << name;
        for (const std::string& key : keys)
            EXPECT_TRUE(gLocalizationSystem->hasTranslation(String(key))) << name << ": " << key;
        // A second check from the other side: after translation no $$ may remain. It catches a
        // marker that was left in place even though each collected key has a text.
        const String translated = gLocalizationSystem->toCodePageString(gLocalizationSystem->translateText(shown));
        EXPECT_EQ(translated.find("$$"), std::string::npos) << name << ": " << translated;
    }
}

} // namespace
