// The shipped skills and skill trees: they load without a complaint, every
// captain class has its three trees, and every skill, tree or status effect
// the pack names somewhere exists.
#include <gtest/gtest.h>

#include "app/SkillHooks.h"
#include "assets/DefinitionList.h"
#include "assets/LocalizationSystem.h"
#include "rules/CharacterClass.h"
#include "rules/SkillDefinition.h"
#include "rules/SkillTree.h"

#include "../rules/RulesPackFixture.h"
#include "../support/TestPaths.h"

namespace {

// Keys whose values name a skill, and keys whose values name a status
// effect, wherever they stand.
const char* const skillKeys[] = {"DeathSkill", "RequiredSkill", "RandomSkill", "OnUseSkill",
                                 "OnHitSkill", "WhenHitSkill",  "PassiveSkill"};
// Skill names are resolved through findSkillDefinition, which needs a built definition. These
// names are looked up with findEntry and no type argument, so the check is that an entry of that
// name exists, not that it is a status effect.
const char* const effectKeys[] = {"StatusEffect",
                                  "MonsterStatusEffect",
                                  "EnhanceStatusEffect",
                                  "FollowerStatusEffect",
                                  "VictimRaiseDeadStatusEffect",
                                  "SuccessfullKillStatusEffect",
                                  "DonationRewardStatusEffect",
                                  "PartialBonusStatusEffect",
                                  "FullBonusStatusEffect",
                                  "LowHealthStatusEffectName"};

// Loads the source pack and builds the game rules anew for each test, because gtest constructs a
// fresh fixture per test. A test may therefore change the rules or start further systems without
// affecting the next one.
class SkillPackTest : public RulesPackFixture {
  protected:
    void SetUp() override
    {
        RulesPackFixture::SetUp();
        // The hooks go in before the database is loaded and the rules are created, so they are in
        // place while the skill definitions are built.
        installSkillDefinitionHooks();
        loadDatabase(VOIDWAKE_SOURCE_DATA);
        GameRules::create();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use gGameRules
        // without checking it again. TearDown still runs.
        ASSERT_NE(gGameRules, nullptr);
    }
    void TearDown() override
    {
        // The base teardown comes first, so the hooks outlast everything the fixture set up after
        // them.
        RulesPackFixture::TearDown();
        removeSkillDefinitionHooks();
    }

    // Collects the values of a key that may be repeated in one entry. The array is returned by
    // value, and a range-for over the call keeps it alive until the loop ends.
    static Array<String> values(const DatabaseEntry* entry, const char* key)
    {
        Array<String> out;
        entry->getStringList(key, out);
        return out;
    }
};

TEST_F(SkillPackTest, LoadsWithoutWarnings)
{
    // Each captured line is a pair of level and message. Anything at warning level or above fails,
    // and the message itself is printed as the reason.
    for (const auto& line : log.lines())
        EXPECT_LT(line.first, LogWarningLevel) << line.second;
    // A lower bound, so adding skills to the pack does not break the test. The tree count below is
    // exact: three captain classes with three trees each make 9, so a new tree or class means
    // changing that number too.
    EXPECT_GT(gGameRules->skillDefinitions.size(), 50u);
    EXPECT_EQ(gGameRules->skillTrees.size(), 9u);
}

TEST_F(SkillPackTest, EveryCaptainClassHasThreeFullTreesAndOneBasicAttack)
{
    int captains = 0;
    for (CharacterClass* characterClass : gGameRules->characterClasses) {
        DatabaseEntry* classEntry = characterClass->getDatabaseEntry();
        // Classes without the PlayerClass flag are not for captains and need no trees, so they are
        // left out of the count.
        if (!classEntry->getBool("PlayerClass"))
            continue;
        ++captains;
        const String className = classEntry->getName();
        // Counted over all three trees of a class, not per tree: the basic attack may stand in any
        // one of them, and the other two must then have none.
        int basicAttacks = 0;
        for (int t = 0; t < 3; ++t) {
            SkillTree* tree = characterClass->getSkillTree(t, nullptr);
            // Fatal, since the tree is dereferenced right after. It ends the whole test, so later
            // classes go unchecked until this one is repaired.
            ASSERT_NE(tree, nullptr) << className << " tree " << t;
            EXPECT_FALSE(tree->name.empty()) << tree->getName();
            EXPECT_GE(tree->getNumSkills(), 5) << tree->getName();
            EXPECT_LE(tree->getNumSkills(), 20) << tree->getName(); // only 20 have a level statistic
            for (int i = 0; i < tree->getNumSkills(); ++i) {
                SkillDefinition* skill = tree->getSkill(i);
                ASSERT_NE(skill, nullptr) << tree->getName() << " position " << i;
                EXPECT_FALSE(skill->name.empty()) << skill->getName();
                // Both flags are needed. A basic skill that is not an attack, or an attack that
                // must be learned, does not count towards the one expected.
                if (skill->basicSkill && skill->attack)
                    ++basicAttacks;
                // A per-level skill must be read before the skill naming it.
                const String perLevelName = skill->getDatabaseEntry()->getString("PerLevel");
                // The name is read from the raw entry and compared with the resolved pointer. A
                // name that is present while the pointer is null means the link was lost during
                // loading; a skill without the key passes.
                if (!perLevelName.empty()) {
                    EXPECT_NE(skill->perLevel, nullptr) << skill->getName() << " " << perLevelName;
                }
            }
        }
        EXPECT_EQ(basicAttacks, 1) << className;
    }
    EXPECT_EQ(captains, 3);
}

TEST_F(SkillPackTest, EverySkillTreeAndEffectNamedInThePackExists)
{
    // Goes through every entry type between the two sentinels, so a type added to the enumeration
    // before DbTypeCount is covered without touching this test.
    for (int type = DbTypeNone + 1; type < DbTypeCount; ++type) {
        for (DatabaseEntry* entry : entriesOfType(gDatabase, static_cast<DatabaseEntryType>(type))) {
            const String where = entry->getName();
            // The SkillTree key is checked in class entries alone; in other types it is left
            // unread here.
            if (type == DbTypeClass) {
                for (const String& tree : values(entry, "SkillTree"))
                    EXPECT_NE(gGameRules->findSkillTree(tree), nullptr) << where << " names tree " << tree;
            }
            // "Skill" names skills everywhere but in items and modifiers.
            if (type != DbTypeItem && type != DbTypeMagicModifier) {
                for (const String& skill : values(entry, "Skill"))
                    EXPECT_NE(gGameRules->findSkillDefinition(skill), nullptr)
                        << where << " names skill " << skill;
            }
            // These keys are checked in items and modifiers too, unlike the plain "Skill" key
            // above, because they name a skill in whatever type they occur.
            for (const char* key : skillKeys) {
                for (const String& skill : values(entry, key))
                    EXPECT_NE(gGameRules->findSkillDefinition(skill), nullptr)
                        << where << " names skill " << skill;
            }
            for (const char* key : effectKeys) {
                for (const String& effect : values(entry, key))
                    EXPECT_NE(gDatabase->findEntry(effect), nullptr) << where << " names effect " << effect;
            }
        }
    }
}

// Checks the links from a skill to other entries after loading: where the entry or the definition
// gives a name, the matching object must have been found.
TEST_F(SkillPackTest, SkillsFindWhatTheyFireAndSummon)
{
    for (SkillDefinition* skill : gGameRules->skillDefinitions) {
        const String where = skill->getName();
        if (!skill->projectile.empty()) {
            // The search is limited to projectiles, and the type of the result is confirmed
            // separately, so an entry of another type with the same name cannot satisfy the test.
            DatabaseEntry* projectile = gDatabase->findEntry(skill->projectile, String(), DbTypeProjectile);
            ASSERT_NE(projectile, nullptr) << where;
            EXPECT_EQ(gDatabase->getEntryType(projectile), DbTypeProjectile) << where;
        }
        if (!skill->statusEffectName.empty()) {
            ASSERT_NE(skill->statusEffect, nullptr) << where;
            // A status effect object alone is not enough: it must also be tied to a database
            // entry, which shows that the name led to a definition in the pack.
            EXPECT_NE(skill->statusEffect->getDatabaseEntry(), nullptr)
                << where << " " << skill->statusEffectName;
        }
        DatabaseEntry* entry = skill->getDatabaseEntry();
        if (!entry->getString("MonsterType").empty()) {
            EXPECT_NE(skill->monsterType, nullptr) << where;
        }
        // Compares counts: a skill naming three archetypes must hold three. A name dropped while
        // loading makes the list shorter than the values in the entry.
        EXPECT_EQ(skill->monsterArchetypes.size(), values(entry, "MonsterArchetype").size()) << where;
    }
}

// The names and descriptions a captain sees in the skill window.
TEST_F(SkillPackTest, ShownTextsAreTranslated)
{
    // Localization is started here because the other tests in this fixture do not need it. The
    // assertion is fatal since gLocalizationSystem is used right after.
    ASSERT_TRUE(engine.start(TestSystem::Localization));
    for (SkillTree* tree : gGameRules->skillTrees) {
        EXPECT_TRUE(gLocalizationSystem->hasTranslation(tree->name)) << tree->getName();
        EXPECT_TRUE(gLocalizationSystem->hasTranslation(tree->description)) << tree->getName();
        for (SkillDefinition* skill : tree->skills) {
            // A tree's list can have empty positions, so null is skipped here. Walking the trees
            // rather than all definitions limits the check to skills that a tree shows.
            if (!skill)
                continue;
            EXPECT_TRUE(gLocalizationSystem->hasTranslation(skill->name)) << skill->getName();
            EXPECT_TRUE(gLocalizationSystem->hasTranslation(skill->desc)) << skill->getName();
        }
    }
}

} // namespace
