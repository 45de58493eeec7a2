/*
 * SetUp makes a pack from the entries text, starts the world on it and looks up the index of the
 * test class, which addSentient gives to each creature it puts in the entity table. Tests then
 * steer a creature through plain public fields: its overridden hooks read them at each call, so a
 * new value counts from the next call on. RecordingSkills works only once a test installs it as
 * the item skill provider, and afterwards the test reads what it recorded. TearDown resets the
 * world first and removes the provider after that.
 */
#pragma once
// The shipped pack with a few classes and status effects of known numbers,
// a sentient whose hooks a test can steer, and a fixture that starts the
// server test world on them.
#include <gtest/gtest.h>

#include "assets/Database.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/StatusEffect.h"
#include "server/items/Item.h"
#include "server/items/ItemSkills.h"

#include "../support/PackOverlay.h"
#include "../support/ServerTestWorld.h"

namespace sentienttests {

// Tests count on these numbers, so a changed value here changes what they must expect. The effects
// in TestGroup differ mainly in EffectType, which lets one rule for sharing a group be set against
// another. Among the skills, Blast and BlastToo tie at 0.8 above Strike at 0.5, while the passive
// Guard has 9, so a choice by priority that forgot to skip passives would show at once.
const char* const entries = R"(
SentientTestClass
{
    Type                Class
    MaxPower            40
    BasePower           5
    PowerStart          -1
    HealthPerLevel      10
    StrengthPerLevel    1
    SpecificMissTypePercent 0.5
    DefensePerDex       1.0
}
SentientTestTreeA
{
    Type    SkillTree
    Skill   SkillA1
    Skill   SkillA2
}
SentientTestTreeB
{
    Type    SkillTree
    Skill   SkillB1
    Skill   SkillB2
    Skill   SkillB3
    Skill   SkillB4
    Skill   SkillB5
}
SentientTestHalve
{
    Type            StatusEffect
    StatMultDefense -1.0
}
SentientTestDouble
{
    Type            StatusEffect
    StatMultDefense 1.0
}
SentientTestFlat
{
    Type                StatusEffect
    Forever             1
    StatChangeDefense   7
    StatChangeStrength  2
}
SentientTestOnlyOne
{
    Type        StatusEffect
    EffectType  OnlyOne
    GroupName   TestGroup
    TotalTime   10
}
SentientTestKeepOld
{
    Type        StatusEffect
    EffectType  OnlyOneKeepOld
    GroupName   TestGroup
    TotalTime   10
}
SentientTestResetTime
{
    Type        StatusEffect
    EffectType  OnlyOneKeepOldResetTime
    GroupName   TestGroup
    TotalTime   10
}
SentientTestPerInflicter
{
    Type        StatusEffect
    EffectType  OnePerInflicter
    GroupName   TestGroup
    TotalTime   10
}
SentientTestMaxCount
{
    Type        StatusEffect
    EffectType  MaxCount
    MaxCount    3
    GroupName   TestGroup
    TotalTime   10
}
SentientTestCancel
{
    Type        StatusEffect
    EffectType  Cancel
    GroupName   TestGroup
    TotalTime   10
}
SentientTestNormal
{
    Type        StatusEffect
    TotalTime   1
}
SentientTestForDead
{
    Type            StatusEffect
    CanAddToDead    1
}
SentientTestLowHealth
{
    Type    StatusEffect
}
SentientTestPoison
{
    Type            StatusEffect
    GroupName       Venom
    DamageType      Poison
    HealthChange    -30
    TotalTime       10
}
SentientTestShield
{
    Type                StatusEffect
    GroupName           Shielding
    Strength            10
    StatChangeDefense   5
}
SentientTestBoarder
{
    Type        StatusEffect
    Boarder     1
}
SentientTestRaidBanner
{
    Type            StatusEffect
    Public          1
    OnlyWhenRaiding 1
}
SentientTestBanner
{
    Type        StatusEffect
    Public      1
}
SentientTestStrike
{
    Type            Skill
    BasePriority    0.5
    NeedsEnemy      1
}
SentientTestBlast
{
    Type            Skill
    BasePriority    0.8
}
SentientTestBlastToo
{
    Type            Skill
    BasePriority    0.8
}
SentientTestGuard
{
    Type            Skill
    Passive         1
    BasePriority    9
    Skill           SentientTestStrike
    StatusEffect    SentientTestFlat
}
SentientTestWard
{
    Type            Skill
    Passive         1
    Skill           SentientTestBlast
    StatusEffect    SentientTestNormal
}
SentientTestCharm
{
    Base            WeaponSword1
    PassiveSkill    SentientTestGuard
}
SentientTestGrapple
{
    Base            WeaponSword1
    OnUseSkill      SentientTestStrike
}
SentientTestSet
{
    Type                        Info
    PartialBonusCount           2
    PartialBonusStatusEffect    SentientTestSetBonus
    Item                        SentientTestSetHelm
    Item                        SentientTestSetBoots
    Item                        SentientTestSetGloves
}
SentientTestSetBonus
{
    Type                StatusEffect
    EffectType          OnlyOne
    GroupName           SentientTestSet
    StatChangeDefense   3
}
SentientTestSetHelm
{
    Base    WeaponSword1
    Set     SentientTestSet
}
SentientTestSetBoots
{
    Base    WeaponSword1
    Set     SentientTestSet
}
SentientTestBurn
{
    Type            StatusEffect
    GroupName       Flames
    DamageType      Fire
    HealthChange    -30
    TotalTime       10
}
)";

// A sentient whose subclass hooks the tests set.
class SteeredSentient : public Sentient {
  public:
    // Replaces the value instead of adding to it, and only where both stat and phase match: an
    // entry for phase 1 with value 5 turns 12 into 5 in phase 1 and leaves the other phases alone.
    // The loop runs to the end, so of two entries for the same stat and phase the later one wins.
    void updateStatSpecific(CharacterStat stat, int& value, int phase) override
    {
        for (const Forced& f : forced)
            if (f.stat == stat && f.phase == phase)
                value = f.value;
    }
    bool isFragileMode() const override { return fragile; }
    bool isClumsyMode() const override { return clumsy; }
    float getBaseSize() const override { return baseSize; }
    Entity* getEnemy() const override { return enemy.get(); }
    Entity* getCurrentTarget() const override { return currentTarget.get(); }
    bool isPeacefulTowards(const Entity*) const override { return peaceful; }
    bool isEnemy(const EntityBase*) const override { return enemies; }
    // Stands in for the inherited reaction, which is not called. The count grows with each call,
    // but only the latest user is kept.
    void activate(Entity* user) override
    {
        ++activations;
        activatedBy = user;
    }
    int activations = 0;
    Entity* activatedBy = nullptr;

    struct Forced {
        CharacterStat stat;
        int phase;
        int value;
    };
    Array<Forced> forced;
    bool fragile = false;
    bool clumsy = false;
    float baseSize = 1.0f;
    SafePtr<Entity> enemy;
    SafePtr<Entity> currentTarget;
    // This flag and the next answer for whatever entity is asked about, null and the sentient
    // itself included. By default everyone is therefore an enemy and nobody is at peace.
    bool peaceful = false;
    bool enemies = true;
};

// A skills subsystem stand-in: it records the uses and ended boardings the
// sentient and its items ask for, and gives every passive skill the same
// three power gains.
class RecordingSkills : public ItemSkillProvider {
  public:
    // The pointers are kept as they came and own nothing, so compare them while the skill and the
    // creatures still exist.
    struct Use {
        Skill* skill;
        Sentient* holder;
        Entity* target;
    };
    struct Boarding {
        Entity* target;
        int tag;
    };
    // Makes a new blank skill at each call, whatever name and level are asked for, so two requests
    // for one name give two distinct pointers.
    Skill* createSkill(const String&, int, Item*) override { return new Skill; }
    void setLevel(Skill*, int) override {}
    void think(Skill*, float, Item*) override {}
    // Reports success every time, so the caller goes on as after a real use. Uses stay in call
    // order, repeats included.
    bool tryToUse(Skill* skill, Sentient* holder, Entity* target, Item*) override
    {
        uses.push_back({skill, holder, target});
        return true;
    }
    bool isRunning(const Skill*) const override { return false; }
    float getDamagePerSecond(const Skill*) const override { return 0.0f; }
    bool canBoard(const Skill*) const override { return false; }
    bool isBoarding(const Skill*) const override { return false; }
    void endBoarding(Skill*, Entity* target, int tag) override { boardings.push_back({target, tag}); }
    void addStatContribution(const Skill*, int, int&, Sentient*) override {}
    float getStatPercent(const Skill*, int, Sentient*) const override { return 0.0f; }
    float getDynamicStatPercent(const Skill*, int, Sentient*) const override { return 0.0f; }
    void addDynamicStatValue(const Skill*, int, int, Sentient*, float&) const override {}
    // Gives the same answer for every skill. The range check keeps the array access in bounds:
    // with gains of 1, 2 and 3, index 1 gives 2, while -1 and 3 give 0.
    float getPassiveValue(const Skill*, int which) const override
    {
        return which >= 0 && which < 3 ? passiveValues[which] : 0.0f;
    }
    Array<Use> uses;
    Array<Boarding> boardings;
    float passiveValues[3] = {};
};

// A validated server item of the entry, or null.
inline Item* makeItem(const char* name)
{
    DatabaseEntry* found = gDatabase->findEntry(name);
    EXPECT_NE(found, nullptr) << name;
    // EXPECT_NE records the failure but does not leave the function, and the fatal ASSERT forms
    // cannot be used in a function that returns a value. Hence the explicit return, and callers
    // must expect null.
    if (!found)
        return nullptr;
    auto* item = new Item;
    item->setDatabaseEntry(found);
    // An item that fails validation marks the test as failed but is still returned.
    EXPECT_TRUE(item->validate()) << name;
    return item;
}

} // namespace sentienttests

class SentientTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The order matters: the pack must exist before the world can start on it, and the class
        // can be found only once the rules are loaded. A failed ASSERT leaves SetUp, and the test
        // body is then skipped.
        const String pack = packWithDatabaseFile("sentient", "SentientTests.gdb", "Class", sentienttests::entries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(world.make(pack));
        const CharacterClass* found = gGameRules->findCharacterClass("SentientTestClass");
        ASSERT_NE(found, nullptr);
        testClass = found->index;
    }
    void TearDown() override
    {
        // Items go with the world, so the provider stays installed until they are gone. Clearing
        // it afterwards keeps the next test from finding a pointer to this fixture's destroyed
        // skills member.
        world.reset();
        setItemSkillProvider(nullptr);
    }
    Game& game() { return world.game(); }

    // A steered sentient of the test class in the world's table.
    sentienttests::SteeredSentient* addSentient(const Position& at = Position(1, Vector2(100.0f, 100.0f)))
    {
        auto* sentient = new sentienttests::SteeredSentient;
        // The class is set before the stats are recalculated, so that they come from the test
        // class's numbers. Sentients added without a position all stand on the same spot of level
        // 1.
        sentient->setCharacterClass(testClass, false);
        sentient->setPosition(at);
        sentient->recalculateStats(true);
        EXPECT_NE(game().getEntityTable().addEntity(sentient), -1);
        return sentient;
    }
    static DatabaseEntry* entry(const char* name)
    {
        DatabaseEntry* found = gDatabase->findEntry(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Effects of the definition that are not marked removed.
    static int activeCount(const Sentient& sentient, const char* name)
    {
        int count = 0;
        // Effects marked removed can still be in the list, so its plain size would count too many.
        for (const StatusEffect* effect : sentient.getStatusEffectList())
            if (!effect->isRemoved() && effect->getName() == name)
                ++count;
        return count;
    }

    int testClass = -1;
    // Installed by the tests that need it; outlives the world's items.
    sentienttests::RecordingSkills skills;
    // Members are destroyed in reverse order of declaration, so the world, being last, goes before
    // skills. Keep it below.
    ServerTestWorld world;
};
