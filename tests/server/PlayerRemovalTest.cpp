// A player taken out of the world at once, after using skills: its status
// effects, the effects it left on others, its pets and its monsters must not
// keep it alive, and the world goes on updating without it.
#include <gtest/gtest.h>

#include "core/SafePtr.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"
#include "rules/SkillTree.h"
#include "server/creatures/Actor.h"
#include "server/creatures/SkillList.h"
#include "server/skills/Skill.h"
#include "server/skills/SkillProvider.h"

#include "../support/ServerTestWorld.h"

// Uses each skill of each character class once on a monster, then deletes the player while
// whatever the skill started may still be running. The world keeps ticking afterwards, so anything
// that still holds the dead player would be touched in those frames. One world serves all skills,
// so each pass also takes its monster away again.
class PlayerRemovalTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        installServerSkills();
    }
    // Gtest runs this even when SetUp stopped at its assert, so the skills may not have been
    // installed when they are removed here.
    void TearDown() override
    {
        removeServerSkills();
        world.reset();
    }

    Actor* addMonster(const Position& at)
    {
        // A real Actor with 1000 health, so that most single uses of a skill leave it standing to
        // carry effects on.
        auto* actor = new Actor;
        actor->setMaxHealth(1000);
        actor->setHealth(1000);
        actor->setPosition(at);
        actor->setCovenantIndex(-1);
        EXPECT_NE(world.game().getEntityTable().addEntity(actor), -1);
        return actor;
    }

    ServerTestWorld world;
};

TEST_F(PlayerRemovalTest, EveryClassSkillUserIsRemovedAtOnceWithoutHarm)
{
    for (int c = 0; c < gGameRules->getNumCharacterClasses(); ++c) {
        const CharacterClass* cls = gGameRules->getCharacterClass(c);
        // The null checks sit in the loop conditions, so a missing class or skill tree is passed
        // over instead of ending the test.
        for (int t = 0; cls && t < static_cast<int>(cls->skillTrees.size()); ++t)
            for (int i = 0; cls->skillTrees[t] && i < cls->skillTrees[t]->getNumSkills(); ++i) {
                SCOPED_TRACE(cls->skillTrees[t]->getSkill(i)->getName());
                const Position here(1, Vector2(200.0f, 200.0f));
                TestPlayer* player = world.addPlayer(here, 20);
                ASSERT_NE(player, nullptr);
                player->setCharacterClass(cls->index, false);
                // Each tree owns a block of 20 stats: skill 3 of tree 2 is StatSkill1 + 43. The
                // point has to be there before the stats and the skill list are rebuilt from it.
                player->setStat(static_cast<CharacterStat>(StatSkill1 + 20 * t + i), 1);
                player->recalculateStats(true);
                player->getSkillList()->rebuildFromClass(player, cls);
                // Filled after the recalculation, because that is what sets the maximum.
                player->setStat(StatPower, player->getStat(StatMaxPower));
                player->setHealth(player->getMaxHealth() / 4);
                Actor* monster = addMonster(Position(1, Vector2(here.x + 2.0f, here.y)));
                // The use may kill the monster, and the game delete it.
                const SafePtr<Entity> victim(monster);
                player->setTarget(monster->getEntityNumber());
                Skill* skill = player->findSkill(t, i);
                ASSERT_NE(skill, nullptr);
                // The answer is ignored on purpose: a skill that refuses must leave a removable
                // player just the same.
                skill->tryToUse(player, monster, 0, false, nullptr);
                for (int frame = 0; frame < 30; ++frame)
                    world.tick();
                // Kept as a bare address for comparing; the player is gone after the next line and
                // must not be read through it.
                const void* gone = player;
                world.game().getEntityTable().removeEntity(player, true);
                for (int frame = 0; frame < 60; ++frame)
                    world.tick();
                for (const Player* slot : world.game().getPlayerRoster().players)
                    EXPECT_NE(static_cast<const void*>(slot), gone);
                // Asked of the SafePtr because the raw monster pointer may be dangling by now.
                world.game().getEntityTable().removeEntity(victim.get(), true);
            }
    }
}
