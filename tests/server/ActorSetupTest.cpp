// An actor's construction and its set-up from a monster type: level and
// skill levels, hiding, what the type and archetype give it, skill points,
// its arrival in the world and a copied appearance.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/RandomGenerator.h"
#include "rules/MonsterArchetype.h"
#include "rules/Personality.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/StatusEffect.h"
#include "server/entities/FactionSystem.h"
#include "shared/items/ItemBase.h"

#include "CreatureTestPack.h"

namespace {

using ActorSetupTest = CreatureTest;

// Matches whole names only. The bool converts to 0 or 1, which lets the check on the random
// enhancements add two results and demand a sum of one.
bool contains(const std::vector<String>& names, const char* name)
{
    return std::find(names.begin(), names.end(), String(name)) != names.end();
}

TEST_F(ActorSetupTest, ANewActorHasTheGenericClassAndRegenerates)
{
    Actor actor;
    EXPECT_EQ(actor.getStat(StatLevel), 1);
    EXPECT_EQ(actor.getStat(StatLastSkillRaised), -1);
    EXPECT_EQ(actor.getOwnFaction(), -1);
    EXPECT_EQ(actor.getInventory()->getInventorySize(InventoryGroupIndexEquipment), 35);
    EXPECT_EQ(actor.getInventory()->getInventorySize(InventoryGroupIndexLoot), 8);
    // The size is asserted before the source and level checks index entry 0, so an empty list
    // stops the test instead of being read past its end.
    ASSERT_EQ(actor.getStatusEffectList().size(), 1u);
    EXPECT_EQ(statusEffectNames(actor), std::vector<String>{"StatusEffectBasicRegen"});
    EXPECT_EQ(actor.getStatusEffectList()[0]->getSource(), &actor);
    EXPECT_EQ(actor.getStatusEffectList()[0]->getLevel(), 1);
}

TEST_F(ActorSetupTest, TheLevelIsTheOneAskedForButSkill1IsAtLeastOne)
{
    // Level 0 is the edge: StatLevel and getMonsterLevel stay 0 while Skill1 is lifted to 1. From
    // level 1 up, as with 7, Skill1 equals the level asked for.
    struct Case {
        int level, skill1;
    } cases[] = {{0, 1}, {1, 1}, {7, 7}};
    for (const Case& c : cases) {
        Actor actor;
        actor.setMonsterType(type("TestMonsterEmpty"), c.level, false);
        EXPECT_EQ(actor.getStat(StatLevel), c.level);
        EXPECT_EQ(actor.getStat(StatSkill1), c.skill1) << "level " << c.level;
        EXPECT_EQ(actor.getMonsterLevel(), c.level);
    }
}

TEST_F(ActorSetupTest, OnlyAPositiveHideChanceHidesAndTheNextMayFollow)
{
    struct Case {
        const char* name;
        const char* type;
        bool previousHid;
        bool fromRecord;
        bool hidden;
    } cases[] = {
        {"hide chance 1", "TestMonsterHider", false, false, true},
        {"hide chance 0, right after a monster that hid", "TestMonsterEmpty", true, false, false},
        {"only the group's extra chance", "TestMonsterShy", true, false, false},
        {"restored from a record", "TestMonsterHider", true, true, false},
    };
    for (const Case& c : cases) {
        // The flag is world state shared by successive set-ups, so each case fixes it before its
        // actor is set up. The set-up then overwrites it: in the second case it goes from true to
        // false because this monster did not hide.
        game().getWorldState().lastMonsterHidden = c.previousHid;
        Actor actor;
        actor.setMonsterType(type(c.type), 3, c.fromRecord);
        EXPECT_EQ(actor.isHiddenFlagSet(), c.hidden) << c.name;
        EXPECT_EQ(game().getWorldState().lastMonsterHidden, c.hidden)
            << c.name << ": the flag tells the next set-up";
    }
}

TEST_F(ActorSetupTest, TheTypeAndItsArchetypeGiveEnhancementsSkillsFactionAndPersonalities)
{
    Actor actor;
    actor.setMonsterType(type("TestMonsterRecord"), 4, false);
    const std::vector<String> effects = statusEffectNames(actor);
    EXPECT_TRUE(contains(effects, "TestEnhancementArchetype"));
    EXPECT_TRUE(contains(effects, "TestEnhancementType"));
    // A sum of 1 rules out both failures at once: 0 if neither was given, 2 if both were.
    EXPECT_EQ(contains(effects, "TestEnhancementRandomA") + contains(effects, "TestEnhancementRandomB"), 1)
        << "one of the random enhancements";
    ASSERT_EQ(actor.getSkillCount(), 2);
    EXPECT_EQ(actor.getSkill(0)->getName(), "TestSkillFixed");
    EXPECT_EQ(actor.getSkill(1)->getName(), "TestSkillOwn");
    EXPECT_EQ(actor.getSkill(1)->getSkillLevel(), 4) << "a monster's skill takes Skill1, its level";
    EXPECT_EQ(actor.getOwnFaction(), gFactionSystem->getFactionIndex("TestFactionRecorded"));
    ASSERT_FALSE(actor.personalities.empty());
    EXPECT_EQ(actor.personalities[0], gGameRules->findPersonality("Cheerful"));
    EXPECT_EQ(actor.getBehaviors().size(), 1u);
    EXPECT_FALSE(actor.isNpc());
}

TEST_F(ActorSetupTest, SkillPointsGoToTheCheapestSkillAndFreeOnesDoNotEndlesslyRise)
{
    // 10 points: Cheap (2, 3, 4 a level, at most 3) and Dear (3, 4, ...);
    // Free costs nothing and has no maximum. Ties go to the first.
    Actor actor;
    actor.setMonsterType(type("TestMonsterTownNpc"), 1, false);
    ASSERT_TRUE(actor.isNpc());
    ASSERT_EQ(actor.getSkillCount(), 3);
    // The first level of Cheap takes 2 of the 10 points. Then Cheap and Dear both ask 3 and the
    // tie goes to Cheap, leaving 5. Now Cheap asks 4 and Dear 3, so Dear gets one level and 2
    // points remain, too few for the 4 that either asks next.
    EXPECT_EQ(actor.getSkill(0)->getLevelStat(), StatSkill2) << "a town NPC's skill has its own level";
    EXPECT_EQ(actor.getStat(StatSkill2), 2) << "cheap: 2 + 3";
    EXPECT_EQ(actor.getStat(StatSkill3), 1) << "dear: 3; 2 points left buy nothing";
    EXPECT_EQ(actor.getStat(StatSkill4), 0) << "free";
}

TEST_F(ActorSetupTest, AddedToTheWorldItDrawsItsLooksFromItsAppearanceSeed)
{
    const unsigned seed = 424242;
    setRandomSeed(5, seed);
    const uint32_t firstDraw = randomNext(5);
    auto* actor = new Actor;
    actor->setMonsterType(type("TestMonsterEmpty"), 2, false);
    // The seed is written after the type set-up, so this value is what addEntity finds, whatever
    // the set-up did to the field. Stream 5 is then set to seed 1, so the expected draw comes back
    // only if the stream is seeded again.
    actor->appearanceSeed = seed;
    setRandomSeed(5, 1);
    ASSERT_NE(game().getEntityTable().addEntity(actor), -1);
    EXPECT_EQ(randomNext(5), firstDraw) << "stream 5 starts over from the appearance seed";
}

TEST_F(ActorSetupTest, ACopiedAppearanceTakesSeedsAndModelAndDropsTheEquipment)
{
    Actor* model = addActor("TestMonsterRecord");
    Actor* copy = addActor("TestMonsterEmpty");
    // Slot 4 is filled first, because the final null check would prove nothing on a slot that was
    // empty all along.
    copy->getInventory()->setItem(InventoryGroupIndexEquipment, 4, new ItemBase);
    copy->copyAppearance(*model);
    EXPECT_EQ(copy->getNameSeed(), model->getNameSeed());
    EXPECT_EQ(copy->getAppearanceSeed(), model->getAppearanceSeed());
    EXPECT_EQ(copy->getModelName(), model->getModelName());
    EXPECT_EQ(copy->getItem(InventoryGroupIndexEquipment, 4), nullptr);
}

} // namespace
