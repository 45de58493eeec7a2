/*
 * Supplies database text and a gtest fixture for tests that need actors with known, small setups.
 * The fixture writes the text into a pack as an extra database file, starts the server world on
 * that pack, and then registers skill definitions by hand with the global rules. Tests then name a
 * monster type from the text and get back an actor that is already placed and in the entity table.
 * The order matters: entries can be looked up only once the world is running, and the rules must
 * drop the skill pointers before the fixture frees them.
 */
#pragma once
// The shipped pack with the archetypes, types, stacks, behaviour data,
// enhancements, skills and effects the creature tests set actors up from,
// and a fixture that starts the server test world on it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/SkillDefinition.h"
#include "server/creatures/Actor.h"
#include "server/creatures/StatusEffect.h"

#include "../support/PackOverlay.h"
#include "../support/ServerTestWorld.h"

namespace creaturetests {

// Each block is an entry name followed by its fields, and a repeated field such as Behavior or
// RequiredSkill gives several values. Archetypes take their shared fields from TestArchetypeBase
// through Base, so a change there reaches all of them. Monster types point at archetypes by name,
// and archetypes at stacks, data and skills, so a rename must be made at both ends.
// TestArchetypeMixed names TestIdleDataMissing on purpose: no entry here defines it, while
// BehaviorDataDefaultIdle is defined.
const char* const entries = R"(
TestStackMixed
{
    Type        BehaviorStack
    Behavior    melee
    Behavior    Sprint
    Behavior    Idle
    Behavior    Jump
    Behavior    Sleep
}
TestStackIdle
{
    Type        BehaviorStack
    Behavior    Idle
}
TestStackEmpty
{
    Type        BehaviorStack
}
TestStackSleep
{
    Type        BehaviorStack
    Behavior    Sleep
}
TestIdleDataOwn
{
    Type                BehaviorData
    MinSoundDistance    40
}
BehaviorDataDefaultIdle
{
    Type                BehaviorData
    IdleDistance        300
}

TestArchetypeBase
{
    Type        MonsterArchetype
    BaseOnly    1
    Class       ClassMonster
    BaseSpeed   10
    Radius      2
    HealthMult  1
    DefenseMult 1
    AttackMult  1
}
TestArchetypeMixed
{
    Base            TestArchetypeBase
    BehaviorStack   TestStackMixed
    IdleData        TestIdleDataMissing
}
TestArchetypeOwnData
{
    Base            TestArchetypeBase
    BehaviorStack   TestStackIdle
    IdleData        TestIdleDataOwn
}
TestArchetypeEmpty
{
    Base            TestArchetypeBase
    BehaviorStack   TestStackEmpty
}
TestArchetypeHider
{
    Base            TestArchetypeBase
    HideChance      1
}
TestArchetypeShy
{
    Base                    TestArchetypeBase
    GroupExtraHideChance    1
}
TestArchetypeRecord
{
    Base                TestArchetypeBase
    BehaviorStack       TestStackSleep
    ModelName           Sphere/sphere
    HideChance          1
    Skill               TestSkillFixed
    Enhancement         TestEnhancementArchetype
    PersonalityName     Cheerful
    MinPersonalities    1
    MaxPersonalities    1
    FactionName         TestFactionRecorded
}
TestArchetypeTownNpc
{
    Base                TestArchetypeBase
    Class               ClassNpc
    Npc                 1
    NpcType             Steward
    UseSkillPoints      1
    StartingSkillPoints 10
    RequiredSkill       TestSkillCheap
    RequiredSkill       TestSkillDear
    RequiredSkill       TestSkillFree
}

TestMonsterMixed
{
    Type        MonsterType
    Archetype   TestArchetypeMixed
    MinLevel    1
    MaxLevel    10
}
TestMonsterOwnData
{
    Type        MonsterType
    Archetype   TestArchetypeOwnData
    MinLevel    1
    MaxLevel    10
}
TestMonsterEmpty
{
    Type        MonsterType
    Archetype   TestArchetypeEmpty
    MinLevel    0
    MaxLevel    10
}
TestMonsterHider
{
    Type        MonsterType
    Archetype   TestArchetypeHider
    MinLevel    1
    MaxLevel    10
}
TestMonsterShy
{
    Type        MonsterType
    Archetype   TestArchetypeShy
    MinLevel    1
    MaxLevel    10
}
TestMonsterRecord
{
    Type                MonsterType
    Archetype           TestArchetypeRecord
    MinLevel            1
    MaxLevel            10
    Skill               TestSkillOwn
    Enhancement         TestEnhancementType
    RandomEnhancement   TestEnhancementRandomA
    RandomEnhancement   TestEnhancementRandomB
}
TestMonsterTownNpc
{
    Type        MonsterType
    Archetype   TestArchetypeTownNpc
    MinLevel    1
    MaxLevel    10
}

TestEnhancementArchetype
{
    Type    MonsterEnhancement
}
TestEnhancementType
{
    Type    MonsterEnhancement
}
TestEnhancementRandomA
{
    Type    MonsterEnhancement
}
TestEnhancementRandomB
{
    Type    MonsterEnhancement
}
TestEffectSaved
{
    Type    StatusEffect
    Save    1
}

TestSkillFixed
{
    Type    Skill
}
TestSkillOwn
{
    Type    Skill
}
TestSkillCheap
{
    Type                    Skill
    BaseCost                2
    CostIncreasePerLevel    1
    ComparePointsMult       1
    MaxLevel                3
}
TestSkillDear
{
    Type                    Skill
    BaseCost                3
    CostIncreasePerLevel    1
    ComparePointsMult       1
}
TestSkillFree
{
    Type        Skill
    StatReq     Strength
}
)";

// The skills the entries define; the rules build no skill definitions yet.
const char* const skillNames[] = {"TestSkillFixed", "TestSkillOwn", "TestSkillCheap", "TestSkillDear",
                                  "TestSkillFree"};

} // namespace creaturetests

// Members are destroyed in reverse order of declaration, so world goes before skills and the
// definitions outlive the world that may refer to them. Keep that order when adding members.
class CreatureTest : public testing::Test {
  protected:
    void SetUp() override
    {
        const String pack =
            packWithDatabaseFile("creatures", "CreatureTests.gdb", "MonsterType", creaturetests::entries);
        // Stops before the world is started on a pack that could not be put together.
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(world.make(pack));
        for (const char* name : creaturetests::skillNames) {
            // The rules keep the raw pointer, so each definition gets its own heap allocation. Its
            // address then stays the same when the vector grows, which would not hold for
            // definitions stored by value.
            skills.push_back(std::make_unique<SkillDefinition>());
            skills.back()->setDatabaseEntry(gDatabase->findEntry(name));
            gGameRules->skillDefinitions.push_back(skills.back().get());
        }
    }
    void TearDown() override
    {
        // gtest runs TearDown even after SetUp failed fatally, so the rules may not exist. Just
        // the pointers added by this fixture are taken out, and this has to happen before the
        // unique_ptrs free them.
        if (gGameRules)
            for (const auto& skill : skills)
                gGameRules->skillDefinitions.remove(skill.get());
    }
    Game& game() { return world.game(); }
    static MonsterType* type(const char* name)
    {
        // A non-void function cannot use ASSERT, so an unknown name is recorded as a failure and
        // null is still returned to the caller.
        MonsterType* found = gGameRules->findMonsterType(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Set up from the type and entered into the world's table.
    Actor* addActor(const char* typeName, int level = 1, bool fromRecord = false)
    {
        auto* actor = new Actor;
        // The type and position are set before the actor enters the table, so it is never listed
        // there half set up.
        actor->setMonsterType(type(typeName), level, fromRecord);
        actor->setPosition(Position(1, Vector2(100.0f, 100.0f)));
        // An id of -1 means the table did not take the actor. Nothing in this fixture deletes the
        // actor afterwards.
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        return actor;
    }
    // Every effect on the creature that is not marked removed (the entity
    // operation lists only the public ones).
    static std::vector<String> statusEffectNames(const Sentient& creature)
    {
        // The names are collected as strings of their own, so a test can compare lists taken
        // before and after effects change.
        std::vector<String> names;
        for (const StatusEffect* effect : creature.getStatusEffectList())
            if (!effect->isRemoved())
                names.push_back(effect->getName());
        return names;
    }

    std::vector<std::unique_ptr<SkillDefinition>> skills;
    ServerTestWorld world;
};
