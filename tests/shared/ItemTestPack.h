#pragma once
// The item tests' world: the game rules of the shipped pack with a file of
// small item and modifier definitions, each made for one rule, and an entity
// whose statistics and modes a test sets.
#include <gtest/gtest.h>

#include <string>

#include "assets/Database.h"
#include "core/Stats.h"
#include "rules/GameRules.h"
#include "shared/entities/EntityBase.h"
#include "shared/items/ItemBase.h"

#include "../support/PackOverlay.h"
#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"

// Blocks with a Base line take over the fields of the named block and replace those they repeat:
// TestModStrength2 keeps the prefix and name of TestModStrength but raises its strength from 2 to
// 4, and TestAutoHeavy differs from TestAutoChest in its ItemType alone. TestSet and TestSetPiece
// name each other, and TestChained names the block that TestChain5, TestChain9 and TestChain12
// descend from, so rename such blocks together.
inline const std::string itemTestText = R"(
TestWeapon
{
    Type                 Item
    ItemType             HandPrimary
    ItemRequirement      WeaponSword
    MagicRequirement     Weapon
    MinDamageBase        4
    MinDamagePerLevel    1
    MaxDamageBase        6
    ItemLevel            6
    Speed                1.5
    MaxStack             1
    ModifiersAllowed     1
}
TestBare
{
    Type                 Item
    ItemType             Ring
}
TestLevelDiff
{
    Type                 Item
    ItemLevel            3
    LevelRequirement     1
    LevelRequirementDiff -5
}
TestUniqueLegendary
{
    Type                 Item
    Unique               1
    Legendary            1
}
TestSet
{
    Type                 Info
    PartialBonusCount    2
    PartialBonusStatusEffect StatusEffectDeepWound
    Item                 TestSetPiece
    Item                 TestOtherPiece
}
TestSetPiece
{
    Type                 Item
    Unique               1
    Set                  TestSet
}
TestSeeded
{
    Type                 Item
    ItemType             Chest
    MagicModifier        TestModStrength1
    MagicModifier        TestModFire1
    ModifiersAllowed     1
}
TestUniqueLevel
{
    Type                 Item
    ItemType             Neck
    Unique               1
    MinLevel             5
    ModifiersAllowed     1
}
TestRareLevel
{
    Type                 Item
    ItemType             Neck
    MinLevel             5
    ModifiersAllowed     1
}
TestChipItem
{
    Type                 Item
    FitsIntoSocket       1
    ModifiersAllowed     1
}
TestChained
{
    Type                      Item
    RequiredMagicModifierType TestChain
}
TestHeadPiece
{
    Type                 Item
    ItemType             Head
    ItemRequirement      ArmorCloth
    ModifiersAllowed     1
}
TestFireWeapon
{
    Type                 Item
    ItemType             HandPrimary
    ItemRequirement      WeaponSword
    Speed                2.0
    ModifiersAllowed     1
}
TestRequirements
{
    Type                 Item
    ItemType             Ring
    MinLevel             11
    StrengthReqBase      10
    ModifiersAllowed     1
}
TestAutoChest
{
    Type                 Item
    ItemType             Chest
    ItemRequirement      ArmorPlate
    AutoCalculateArmor   1
    ItemLevel            10
}
TestAutoHeavy
{
    Base                 TestAutoChest
    ItemType             Heavy
}
TestSpread
{
    Type                 Item
    ItemType             Ring
}
TestInstall
{
    Type                     Item
    ItemType                 Heavy
    StrengthReqBase          20
    InstallTimeMin           10
    InstallTimeMax           60
    InstallStatReductionMult 2
}

TestModStrength
{
    Type                     MagicModifier
    BaseOnly                 1
    Prefix                   1
    Name                     StrongWord
    StatChangeStrengthBase   2
}
TestModStrength1
{
    Base                     TestModStrength
}
TestModStrength2
{
    Base                     TestModStrength
    StatChangeStrengthBase   4
}
TestModFire
{
    Type                     MagicModifier
    BaseOnly                 1
    Name                     FireWord
    MinFireDamageBase        7.5
}
TestModFire1
{
    Base                     TestModFire
}
TestModUnbreakable
{
    Type                     MagicModifier
    Unbreakable              1
}
TestModDurable
{
    Type                     MagicModifier
    DurabilityMultBase       0.2
}
TestModHitA
{
    Type                     MagicModifier
    OnHitSkill               SkillA
    SkillChance              0.5
}
TestModHitB
{
    Type                     MagicModifier
    OnHitSkill               SkillB
}
TestModHeadOnly
{
    Type                     MagicModifier
    ItemTypeRequirement      Head
}
TestModWeaponOnly
{
    Type                     MagicModifier
    MagicRequirement         Weapon
}
TestModSuffix
{
    Type                     MagicModifier
    Name                     SuffixWord
}
TestModThird
{
    Type                     MagicModifier
    Prefix                   1
    Name                     ThirdWord
}
TestModMinLevel
{
    Type                     MagicModifier
    MinLevel                 30
}
TestModSocket
{
    Type                     MagicModifier
    AddsSocket               1
}
TestChain
{
    Type                     MagicModifier
    BaseOnly                 1
}
TestChain5
{
    Base                     TestChain
    ItemLevel                5
}
TestChain9
{
    Base                     TestChain
    ItemLevel                9
}
TestChain12
{
    Base                     TestChain
    ItemLevel                12
}
TestModArmor
{
    Type                     MagicModifier
    StatChangeArmorBase      10
}
TestModPercent
{
    Type                     MagicModifier
    StatMultStrengthBase     0.057
}
TestModCovenant
{
    Type                     MagicModifier
    CovMultInfluenceBase     1.3
}
TestModCursed
{
    Type                     MagicModifier
    Cursed                   1
}
)";

// The shipped rules with the test definitions; one copy per test program.
inline String itemTestPack()
{
    return packWithDatabaseFile("items", "ItemTest.gdb", "Item", itemTestText);
}

// A function that returns a value cannot use ASSERT, so a missing entry is recorded with EXPECT
// and the null still goes back to the caller, whose test runs on.
inline DatabaseEntry* itemEntry(const char* name)
{
    // Without a database the result is a null entry too, and the failure below names the
    // definition that was wanted.
    DatabaseEntry* found = gDatabase ? gDatabase->findEntry(name) : nullptr;
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// An item attached to a definition of the test pack.
inline ItemBase loadedItem(const char* definition, uint32_t seed = 0)
{
    ItemBase item;
    // The seed goes in before the definition is attached, so that it is already there for whatever
    // loading draws from it.
    item.randomSeed = seed;
    item.setDatabaseEntry(itemEntry(definition));
    return item;
}

// A holder with statistics and challenge modes set by the test.
class ItemHolder : public EntityBase {
  public:
    // Room for StatNum statistics must exist before a test sets or reads one.
    ItemHolder() { stats.setSize(StatNum); }
    // The interface wants a mutable pointer from a const method, hence the cast. With withStats
    // off the holder looks like an entity without statistics, yet getStat still reads the stored
    // values.
    Stats* getStats() const override { return withStats ? const_cast<Stats*>(&stats) : nullptr; }
    int getStat(CharacterStat stat) const override { return stats.get(stat); }
    bool isCursed() const override { return cursedMode; }
    bool isPrimaDonnaMode() const override { return primaDonna; }
    bool isNoLifeMode() const override { return noLife; }

    Stats stats;
    // The defaults describe an ordinary holder, with statistics present and the modes off, so a
    // test names only what it departs from.
    bool withStats = true;
    bool cursedMode = false;
    bool primaDonna = false;
    bool noLife = false;
};

class ItemTest : public testing::Test {
  protected:
    void SetUp() override
    {
        const String pack = itemTestPack();
        // An empty pack stops the test here, before the engine is started with it.
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Log, pack));
    }
    // googletest builds a new fixture for each test, so each starts its own engine, and items
    // local to a test body are gone before this member is destroyed.
    TestEngine engine;
};
