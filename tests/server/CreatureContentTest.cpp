// The shipped pack's creature content: every archetype has a stack of
// behaviours that exist, every faction a type names is defined, and setting
// up any shipped monster type says nothing.
#include <gtest/gtest.h>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorBase.h"
#include "server/creatures/BehaviorStack.h"
#include "server/entities/FactionSystem.h"

#include "../support/ServerTestWorld.h"

namespace {

class CreatureContentTest : public testing::Test {
  protected:
    // A fatal failure here keeps gtest from running the test body, so the tests can use
    // gGameRules, gDatabase and gFactionSystem without null checks.
    void SetUp() override { ASSERT_TRUE(world.make()); }
    ServerTestWorld world;
};

TEST_F(CreatureContentTest, EveryArchetypeHasAStackOfBehavioursThatExist)
{
    // Without this check a pack that loaded no archetypes would pass, since the loop below would
    // not run at all.
    ASSERT_GT(gGameRules->getNumMonsterArchetypes(), 0);
    for (int i = 0; i < gGameRules->getNumMonsterArchetypes(); ++i) {
        const MonsterArchetype* archetype = gGameRules->getMonsterArchetype(i);
        const String stackName = archetype->getDatabaseEntry()->getString("BehaviorStack");
        EXPECT_FALSE(stackName.empty()) << archetype->getName();
        DatabaseEntry* stack = gDatabase->findEntry(stackName, String(), DbTypeBehaviorStack);
        // Fatal, unlike the checks around it, because the next step reads through the pointer.
        ASSERT_NE(stack, nullptr) << archetype->getName();
        Array<String> names;
        stack->getStringList("Behavior", names);
        EXPECT_FALSE(names.empty()) << stackName;
        for (const String& name : names) {
            const int type = actorBehaviorNameToNum(name);
            EXPECT_NE(getBehaviorCreator(static_cast<ActorBehavior>(type)), nullptr)
                << stackName << ": " << name;
        }
    }
}

TEST_F(CreatureContentTest, EveryShippedTypeSetsUpQuietlyWithAKnownFaction)
{
    ASSERT_NE(gDatabase->findEntry("StatusEffectBasicRegen", String(), DbTypeStatusEffect), nullptr);
    ASSERT_LT(gFactionSystem->changePerKill, 0.0f);
    EXPECT_NE(gFactionSystem->playerFaction, -1);
    EXPECT_NE(gFactionSystem->npcFaction, -1);
    // Messages logged while the world started are dropped here, so the counts at the end cover
    // just the setup of the types.
    world.log().clear();
    for (int i = 0; gGameRules->getMonsterType(i); ++i) {
        const MonsterType* type = gGameRules->getMonsterType(i);
        EXPECT_NE(gFactionSystem->getFactionIndex(type->getFactionName()), -1) << type->getEntryName();
        // A fresh actor for each type keeps state from carrying over. It is destroyed at the end
        // of its pass, before the log is counted, so anything logged by its destruction counts
        // too.
        Actor actor;
        actor.setMonsterType(gGameRules->getMonsterType(i), 5, false);
        EXPECT_FALSE(actor.getBehaviors().empty()) << type->getEntryName();
    }
    // gtest evaluates the streamed text only when the comparison fails, so front() is not called
    // when there are no errors.
    EXPECT_EQ(world.log().count(LogErrorLevel), 0) << world.log().texts(LogErrorLevel).front();
    EXPECT_EQ(world.log().count(LogWarningLevel), 0);
}

} // namespace
