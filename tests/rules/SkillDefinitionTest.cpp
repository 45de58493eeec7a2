// Reading skills from their entries: the per-level link, the gated keys,
// the statistic tables, the delayed skills and the links made after loading.
#include "rules/SkillDefinition.h"

#include <gtest/gtest.h>

#include "rules/SkillTree.h"

#include "../support/ScopedValue.h"
#include "../support/SkillTestEntries.h"
#include "RulesPackFixture.h"

namespace {

// A status effect maker in place of the game's, noting the level asked for.
class NotedEffect : public SimpleData {
  public:
    // Starts at 0, so the 1 expected later can only come from the level handed to the maker.
    int level = 0;
};

// Has the signature of the makeStatusEffect hook. The entry may be null: a skill that names an
// unknown effect still asks for one, and the object is then made without an entry.
SimpleData* makeNotedEffect(DatabaseEntry* entry, int level)
{
    auto* effect = new NotedEffect;
    effect->setDatabaseEntry(entry);
    effect->level = level;
    return effect;
}

class SkillDefinitionTest : public RulesPackFixture {
  protected:
    // Writes the skills behind a common base entry, with the entries they refer to in a separate
    // file that loads first. Those entries carry their own Type line, since the file's type is
    // just Info.
    void load(const String& skills, const String& others = String())
    {
        // PackFile keeps bare pointers into these strings, so they are held in members that
        // outlive createRules, where the files are written.
        skillText = skillTestBaseEntry("TestSkillBase") + skills;
        otherText = others;
        std::vector<PackFile> files;
        if (!otherText.empty())
            files.push_back({"Others.gdb", "Info", otherText.c_str()});
        files.push_back({"Skills.gdb", "Skill", skillText.c_str()});
        createRules(files);
    }

    // Unlike record, this returns null without recording a failure, so a test can also expect a
    // skill to be absent.
    SkillDefinition* skill(const char* name) { return gGameRules->findSkillDefinition(name); }

    String skillText;
    String otherText;
};

TEST_F(SkillDefinitionTest, PerLevelFindsOnlySkillsReadBeforeIt)
{
    load(R"(
GrowsEarly
{
    Base TestSkillBase
    ReuseTime 10
}
EarlyPerLevel
{
    Base TestSkillBase
    ReuseTime -0.5
}
GrowsLate
{
    Base TestSkillBase
    PerLevel LatePerLevel
    ReuseTime 10
}
LatePerLevel
{
    Base TestSkillBase
    ReuseTime -0.5
}
Grows
{
    Base TestSkillBase
    PerLevel EarlyPerLevel
    ReuseTime 10
}
)");
    ASSERT_NE(skill("Grows"), nullptr);
    EXPECT_EQ(skill("Grows")->perLevel, skill("EarlyPerLevel"));
    // The per-level skill adds its value once for each level above the first: 10 + 2 * -0.5 = 9 at
    // level 3.
    EXPECT_FLOAT_EQ(skill("Grows")->getReuseTime(3, nullptr), 9.0f);
    // LatePerLevel stands below GrowsLate in the text, so the link stays null and the time stays
    // at 10 on level 3. Moving an entry within a skill file can thus change a skill's numbers.
    EXPECT_EQ(skill("GrowsLate")->perLevel, nullptr);
    EXPECT_FLOAT_EQ(skill("GrowsLate")->getReuseTime(3, nullptr), 10.0f);
    EXPECT_EQ(skill("GrowsEarly")->perLevel, nullptr);
    // Base-only entries are not skills.
    EXPECT_EQ(skill("TestSkillBase"), nullptr);
}

TEST_F(SkillDefinitionTest, StatMultStoresThousandthsTruncatedTowardZero)
{
    load(R"(
Mults
{
    Base TestSkillBase
    StatMultStrength 0.25
    StatMultDexterity -0.0005
    StatMultAttack -0.2509
    StatChangeArmor 7
}
)");
    SkillDefinition* mults = skill("Mults");
    ASSERT_NE(mults, nullptr);
    EXPECT_EQ(mults->statMult.get(StatStrength), 250);
    // -0.0005 * 1000 is -0.5, which becomes 0; rounding down would give -1.
    EXPECT_EQ(mults->statMult.get(StatDexterity), 0);
    // -250.9 loses its fraction and becomes -250, where rounding to nearest would give -251.
    EXPECT_EQ(mults->statMult.get(StatAttack), -250);
    // The StatChange keys are stored as written, without the factor of 1000.
    EXPECT_EQ(mults->statChange.get(StatArmor), 7);
    EXPECT_EQ(mults->statChange.get(StatStrength), 0);
    // The table has a slot for every statistic however few keys are given, so any statistic below
    // StatNum can be looked up.
    EXPECT_EQ(mults->statMult.getSize(), StatNum);
}

TEST_F(SkillDefinitionTest, ExplosionKeysCountOnlyForAnExplodingSkill)
{
    load(R"(
Dud
{
    Base TestSkillBase
    Explosion 0
    ExplosionDamage 50
    ExplosionRange 6
    ExplosionDamageType Fire
}
Bang
{
    Base TestSkillBase
    Explosion 1
    ExplosionDamage 50
    ExplosionRange 6
    ExplosionDamageType Fire
}
)");
    // With Explosion 0 the other three keys are ignored and the fields keep their defaults,
    // although the entry gives 50, 6 and Fire.
    EXPECT_EQ(skill("Dud")->explosionDamage, 0);
    EXPECT_EQ(skill("Dud")->getExplosionDamage(1), 0);
    EXPECT_FLOAT_EQ(skill("Dud")->explosionRange, 0.0f);
    EXPECT_EQ(skill("Dud")->explosionDamageType, DamageTypePhysical);
    EXPECT_EQ(skill("Bang")->explosionDamage, 50);
    EXPECT_FLOAT_EQ(skill("Bang")->explosionRange, 6.0f);
    EXPECT_EQ(skill("Bang")->explosionDamageType, DamageTypeFire);
}

TEST_F(SkillDefinitionTest, MismatchedDelayListsAreLoggedAndEmptied)
{
    load(R"(
Mismatched
{
    Base TestSkillBase
    DelaySkillName A
    DelaySkillName B
    DelaySkillName C
    DelaySkillTime 1
    DelaySkillTime 2
}
Matched
{
    Base TestSkillBase
    DelaySkillName A
    DelaySkillName B
    DelaySkillTime 1
    DelaySkillTime 2.5
}
)");
    // Three names stand against two times. Both lists are emptied rather than cut to the shorter
    // one, so an index valid in one list is valid in the other.
    EXPECT_EQ(log.countContaining("DelaySkillName/DelaySkillTime don't match"), 1);
    EXPECT_TRUE(skill("Mismatched")->delaySkillNames.empty());
    EXPECT_TRUE(skill("Mismatched")->delaySkillTimes.empty());
    ASSERT_EQ(skill("Matched")->delaySkillNames.size(), 2u);
    EXPECT_EQ(skill("Matched")->delaySkillNames[1], "B");
    EXPECT_FLOAT_EQ(skill("Matched")->delaySkillTimes[1], 2.5f);
}

TEST_F(SkillDefinitionTest, RequiredEntityStatesBecomeBitMasks)
{
    load(R"(
Distracted
{
    Base TestSkillBase
    RequiredEntityState-One EnemyMinorDistraction
    RequiredEntityState-One EnemyDecentDistraction
    RequiredEntityState-All Block
    RequiredEntityState-All Parry
}
)");
    SkillDefinition* distracted = skill("Distracted");
    // Each state's number is a bit position and repeated keys are combined, here bits 22 and 23.
    // The One and All keys fill separate masks, so Block and Parry, bits 0 and 1, appear only in
    // the second.
    EXPECT_EQ(distracted->requiredEntityStatesOne, (1u << 22) | (1u << 23));
    EXPECT_EQ(distracted->requiredEntityStatesAll, (1u << 0) | (1u << 1));
}

TEST_F(SkillDefinitionTest, MonsterKeysAreReadOnlyForSkillsThatSpawn)
{
    load(R"(
NoSpawn
{
    Base TestSkillBase
    MonsterArchetype TestArchetype
    MonsterType TestMonster
    MinMonsterRarity Rare
    MaxMonsterRarity Unique
}
Summon
{
    Base TestSkillBase
    MonstersToSpawn 2
    MonsterArchetype TestArchetype
    MonsterArchetype NoSuchArchetype
    MonsterType TestMonster
    MinMonsterRarity Rare
    DespawnMonsterType TestMonster
    DespawnMonsterType NoSuchMonster
    DespawnMonsterType TestMonster
}
)",
         R"(
TestArchetype
{
    Type MonsterArchetype
}
TestMonster
{
    Type MonsterType
}
)");
    SkillDefinition* none = skill("NoSpawn");
    // NoSpawn has no MonstersToSpawn, so its monster keys are skipped: the rarity range stays
    // Normal to Legend and not the Rare to Unique of the entry.
    EXPECT_TRUE(none->monsterArchetypes.empty());
    EXPECT_EQ(none->monsterType, nullptr);
    EXPECT_EQ(none->minMonsterRarity, MonsterRarityNormal);
    EXPECT_EQ(none->maxMonsterRarity, MonsterRarityLegend);

    SkillDefinition* summon = skill("Summon");
    // The unknown archetype is dropped, so this list holds no null, in contrast to the despawn
    // list below.
    ASSERT_EQ(summon->monsterArchetypes.size(), 1u);
    EXPECT_EQ(summon->monsterArchetypes[0], entry("TestArchetype"));
    EXPECT_EQ(summon->monsterType, entry("TestMonster"));
    EXPECT_EQ(summon->minMonsterRarity, MonsterRarityRare);
    // Without the key the upper bound is Legend.
    EXPECT_EQ(summon->maxMonsterRarity, MonsterRarityLegend);
    // The despawn list keeps a hole for the unknown name.
    ASSERT_EQ(summon->despawnMonsterTypes.size(), 3u);
    // TestMonster is named twice and kept twice; the list isn't reduced to distinct types. Code
    // that walks it must expect both duplicates and nulls.
    EXPECT_EQ(summon->despawnMonsterTypes[0], entry("TestMonster"));
    EXPECT_EQ(summon->despawnMonsterTypes[1], nullptr);
    EXPECT_EQ(summon->despawnMonsterTypes[2], entry("TestMonster"));
}

TEST_F(SkillDefinitionTest, AbsentEnumerationKeysGiveDefaultsAndAreReported)
{
    load(R"(
Bare
{
    MaxDamage 4
}
)");
    // Bare is the one skill here without a Base, so nothing supplies the enumeration keys it
    // leaves out.
    SkillDefinition* bare = skill("Bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->skillType, SkillTypeDirectDamage);
    EXPECT_EQ(bare->statReq, StatNone);
    EXPECT_EQ(bare->upgradeItemType, ItemTypeOther);
    EXPECT_EQ(bare->statChangePerAttributeStat, StatNone);
    // An absent SkillType is reported just like a misspelled one, whereas quest definitions pass
    // over absent names in silence.
    EXPECT_EQ(log.countContaining("Unknown SkillType name"), 1);
    // Read only when the change is not 0, so not reported.
    EXPECT_EQ(log.countContaining("Unknown CharacterStat name"), 1); // StatReq alone
}

TEST_F(SkillDefinitionTest, StatusEffectsAreMadeWithTheirPerLevelCompanion)
{
    SkillDefinitionHooks standIn;
    standIn.makeStatusEffect = makeNotedEffect;
    // Must be in place before load, because the effects are made while the skills are read.
    ScopedValue<SkillDefinitionHooks> installed(gSkillDefinitionHooks, standIn);
    load(R"(
Burns
{
    Base TestSkillBase
    StatusEffect TestBurn
    MonstersToSpawn 1
    MonsterStatusEffect TestBoost
}
Missing
{
    Base TestSkillBase
    StatusEffect NoSuchEffect
}
)",
         R"(
TestBurnPerLevel
{
    Type StatusEffect
    Alpha 1
}
TestBurn
{
    Type StatusEffect
    PerLevel TestBurnPerLevel
    Alpha 1
}
TestBoost
{
    Type StatusEffect
    Alpha 1
}
)");
    SkillDefinition* burns = skill("Burns");
    ASSERT_NE(burns->statusEffect, nullptr);
    EXPECT_EQ(burns->statusEffect->getDatabaseEntry(), entry("TestBurn"));
    // The cast succeeds only for an object from makeNotedEffect, which proves that the hook was
    // used.
    auto* burn = dynamic_cast<NotedEffect*>(burns->statusEffect.get());
    ASSERT_NE(burn, nullptr);
    EXPECT_EQ(burn->level, 1);
    ASSERT_NE(burns->statusEffectPerLevel, nullptr);
    // The companion is found through the PerLevel key of the effect's own entry, not through a key
    // of the skill. TestBoost has no such key, so its companion is null further down.
    EXPECT_EQ(burns->statusEffectPerLevel->getDatabaseEntry(), entry("TestBurnPerLevel"));
    EXPECT_EQ(burns->monsterStatusEffectName, "TestBoost");
    ASSERT_NE(burns->monsterStatusEffect, nullptr);
    EXPECT_EQ(burns->monsterStatusEffectPerLevel, nullptr);

    // An unknown name still gives an effect, without entry or companion.
    SkillDefinition* missing = skill("Missing");
    ASSERT_NE(missing->statusEffect, nullptr);
    // A non-null effect is therefore no proof that its name was found; the entry has to be checked
    // as well.
    EXPECT_EQ(missing->statusEffect->getDatabaseEntry(), nullptr);
    EXPECT_EQ(missing->statusEffectPerLevel, nullptr);
    // Without a MonsterStatusEffect key no effect is made at all, unlike the case of an unknown
    // name.
    EXPECT_EQ(missing->monsterStatusEffect, nullptr);
}

TEST_F(SkillDefinitionTest, EnhancedSkillsAreLinkedInAnyOrder)
{
    load(R"(
Booster
{
    Base TestSkillBase
    Skill Later
    Skill NoSuchSkill
    Skill Earlier
}
Later
{
    Base TestSkillBase
}
Earlier
{
    Base TestSkillBase
}
)");
    const Array<SkillDefinition*>& enhanced = skill("Booster")->enhancedSkills;
    // Both targets stand below Booster in the text and are still found, which a PerLevel link
    // would not manage. NoSuchSkill is dropped, so three keys give two links in key order.
    ASSERT_EQ(enhanced.size(), 2u);
    EXPECT_EQ(enhanced[0], skill("Later"));
    EXPECT_EQ(enhanced[1], skill("Earlier"));
}

TEST_F(SkillDefinitionTest, SkillTreeKeepsHolesForUnknownNames)
{
    String trees = R"(
Tree
{
    Name TreeName
    Desc TreeDesc
    Skill First
    Skill NoSuchSkill
    Skill Second
    StartingSkills 1
}
)";
    // Builds the pack without load, which has no way to add a file of type SkillTree. The skills
    // are listed ahead of the tree that names them.
    skillText = skillTestBaseEntry("TestSkillBase") +
                String("First\n{\n    Base TestSkillBase\n}\nSecond\n{\n    Base TestSkillBase\n}\n");
    createRules({{"Skills.gdb", "Skill", skillText.c_str()}, {"Trees.gdb", "SkillTree", trees.c_str()}});
    SkillTree* tree = gGameRules->findSkillTree("Tree");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->name, "TreeName");
    EXPECT_EQ(tree->description, "TreeDesc");
    EXPECT_EQ(tree->startingSkills, 1);
    // The unknown name keeps its place, so Second stays at index 2, the position of its key.
    ASSERT_EQ(tree->getNumSkills(), 3);
    EXPECT_EQ(tree->getSkill(0), skill("First"));
    EXPECT_EQ(tree->getSkill(1), nullptr);
    EXPECT_EQ(tree->getSkill(2), skill("Second"));
    // An index outside 0 to 2 also gives null, so null alone doesn't tell a hole from the end of
    // the tree; a loop needs getNumSkills as its bound.
    EXPECT_EQ(tree->getSkill(3), nullptr);
    EXPECT_EQ(tree->getSkill(-1), nullptr);
}

} // namespace
