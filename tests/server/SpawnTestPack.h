/*
 * Lays a block of extra definitions over the shipped pack and gives tests a world made from the
 * result. Control runs from the definition text through pack() into the fixture's SetUp, which
 * makes the world with a fresh spawn system and then seeds the random generator. Tests afterwards
 * fetch a definition by name, either from the global database or from one spawn table. Both
 * lookups therefore need the world to be made first.
 */
#pragma once
// The shipped pack with a few definitions the spawn tests pick out of the
// tables, and a fixture with a loaded spawn system on the server test world.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "server/game/SpawnSystem.h"
#include "shared/items/ItemBase.h"

#include "../support/PackOverlay.h"
#include "../support/ServerTestWorld.h"
#include "../support/SpawnWorld.h"

namespace spawntests {

// Definitions refer to one another by name, so a rename has to be made on both sides: TestSetTrio
// lists its three pieces and each piece names the set, while TestCycleA and TestCycleB point at
// each other and close a loop of two. Bases such as BaseWeaponSword are not defined in this text
// and must come from the pack underneath.
const char* const entries = R"(
TestUniqueLegendary
{
    Base                BaseWeaponSword
    Name                Test Double Relic
    ItemLevel           10
    Unique              1
    Legendary           1
    ModifiersAllowed    1
}
TestFixedUnique
{
    Base                BaseWeaponSword
    Name                Test Fixed Unique
    ItemLevel           10
    Unique              1
    SpawnChance         0
    ModifiersAllowed    1
}
TestFixedPlain
{
    Base                BaseWeaponSword
    Name                Test Fixed Plain
    ItemLevel           10
    SpawnChance         0
    ModifiersAllowed    0
}
TestNoDrop
{
    Type                Item
    SpawnChance         1
    NoDrop              1
}
TestZeroChance
{
    Type                Item
    SpawnChance         0
}
TestOpenRange
{
    Base                BaseWeaponAxe
    ItemLevel           20
    SpawnChance         0.5
    ModifiersAllowed    1
}
TestNoModifiers
{
    Base                BaseWeaponSword
    ItemLevel           10
    SpawnChance         0
    MaxModifiers        0
    ModifiersAllowed    1
}
TestQuestStart
{
    Type                Item
    ItemType            QuestStart
    ItemLevel           5
    MaxStack            1000
    SpawnChance         0
    ModifiersAllowed    0
}
TestRaceCrew
{
    Base                BaseCrew
    ItemLevel           5
    Covenant            RaceMeravin
    SpawnChance         0
}
TestModifierRange
{
    Type                MagicModifier
    Prefix              1
    MagicRequirement    Weapon
    MinLevel            7
    MaxLevel            10
    SpawnChance         4
}
TestEnhancementMajor
{
    Type                MonsterEnhancement
    EnhancementType     major
    SpawnChance         1
}
TestCycleA
{
    Type                Item
    ItemType            Heavy
    NextItemInCycle     TestCycleB
    SpawnChance         0
}
TestCycleB
{
    Type                Item
    ItemType            Heavy
    NextItemInCycle     TestCycleA
    SpawnChance         0
}
TestStack
{
    Type                Item
    ItemType            Other
    MaxStack            10
    SpawnChance         0
    ModifiersAllowed    0
}
TestNoTrade
{
    Type                Item
    ItemType            Other
    NoTrade             1
    SpawnChance         0
    ModifiersAllowed    0
}
TestSetTrio
{
    Type                        Info
    PartialBonusCount           2
    PartialBonusStatusEffect    StatusEffectBasicFire
    FullBonusStatusEffect       StatusEffectBasicCold
    Item                        TestTrioHelm
    Item                        TestTrioCoat
    Item                        TestTrioBlade
}
TestTrioHelm
{
    Base                BaseArmorMail
    ItemType            Head
    ItemLevel           5
    Set                 TestSetTrio
    SpawnChance         0
}
TestTrioCoat
{
    Base                BaseArmorMail
    ItemLevel           5
    Set                 TestSetTrio
    SpawnChance         0
}
TestTrioBlade
{
    Base                BaseWeaponSword
    ItemLevel           5
    Set                 TestSetTrio
    SpawnChance         0
}
TestTrapHigh
{
    Type                Trap
    SpawnChance         1
    MinLevel            100
    MaxLevel            300
}
)";

// The fixture loads exactly this pack, so a definition added to the text above reaches every
// SpawnTest without further wiring.
inline String pack()
{
    return packWithDatabaseFile("spawn", "SpawnTest.gdb", "Item", entries);
}

// Searches in table order and returns the first match, skipping infos that have no entry. Null
// means the table does not list the name, which a test can use to show that a definition was kept
// out.
inline const SpawnInfo* findInfo(const SpawnTable& table, const char* name)
{
    for (const SpawnInfo* info : table.getInfos())
        if (info->entry && info->entry->getName() == name)
            return info;
    return nullptr;
}

// Asks the whole database, so it can find a definition that a given spawn table leaves out.
inline DatabaseEntry* entry(const char* name)
{
    return gDatabase->findEntry(name);
}

class SpawnTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Must exist before the next line, which dereferences it.
        spawns = std::make_unique<SpawnSystem>();
        ASSERT_TRUE(spawnworld::make(world, pack(), *spawns));
        // Seeded last, so that random numbers drawn while the world is made do not shift the
        // sequence a test sees.
        setRandomSeed(0, 4321);
    }
    // Members are destroyed only after TearDown, so the global pointer is cleared here while the
    // system it may name still exists.
    void TearDown() override { setSpawnSystem(nullptr); }

    // Declared before spawns and so destroyed after it.
    ServerTestWorld world;
    std::unique_ptr<SpawnSystem> spawns;
};

// Whether any of the lines holds text.
inline bool anyLineHas(const std::vector<String>& lines, const char* text)
{
    for (const String& line : lines)
        if (line.find(text) != String::npos)
            return true;
    return false;
}

} // namespace spawntests
