#pragma once
// The server test world on a pack with a test's own skill entries, the
// server's skills installed, and computer-run creatures whose current enemy
// the test decides. For the tests of what a skill does for and to its owner
// outside a use: the computer-run choice and the owner's numbers.
#include <gtest/gtest.h>
#include <string>

#include "core/SafePtr.h"
#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/SkillList.h"
#include "server/skills/Skill.h"
#include "server/skills/SkillProvider.h"

#include "../support/PackOverlay.h"
#include "../support/ServerTestWorld.h"
#include "../support/SkillTestEntries.h"

namespace skillowner {

class SteeredActor : public Actor {
  public:
    Entity* getEnemy() const override { return steeredEnemy.get(); }
    SafePtr<Entity> steeredEnemy;
};

} // namespace skillowner

class SkillOwnerTest : public testing::Test {
  protected:
    // name: the pack's own name; entries: its database text, loaded as a
    // "Skill" file.
    SkillOwnerTest(std::string packName, std::string text)
        : name(std::move(packName)), entries(std::move(text))
    {
    }

    void SetUp() override
    {
        pack = packWithDatabaseFile(name, "SkillOwnerTests.gdb", "Skill", entries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(world.make(pack));
        installServerSkills();
    }
    void TearDown() override
    {
        removeServerSkills();
        world.reset();
    }
    Game& game() { return world.game(); }

    skillowner::SteeredActor* addActor(float x = 150.0f, int health = 100)
    {
        auto* actor = new skillowner::SteeredActor;
        actor->setMaxHealth(health);
        actor->setHealth(health);
        actor->setPosition(Position(1, Vector2(x, 100.0f)));
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        return actor;
    }
    // The skill of that definition at tree 0, place index, with the level
    // statistic set to level (0: the owner lacks it).
    static Skill* give(Sentient* owner, const char* name, int level = 1, int index = 0)
    {
        EXPECT_NE(gGameRules->findSkillDefinition(name), nullptr) << name;
        owner->setStat(static_cast<CharacterStat>(StatSkill1 + index), level);
        return owner->getSkillList()->addSkillByName(name, owner, 0, index, -1);
    }

    std::string name;
    std::string entries;
    String pack;
    ServerTestWorld world;
};
