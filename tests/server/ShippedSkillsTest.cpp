// The shipped content: every skill of every class's skill trees is learnt at
// level 1 by a character of that class, is usable there with the target its
// kind asks for, and using it (or, for a passive skill, its upkeep) succeeds
// and writes no error line. An attack gets a hostile monster beside the
// character, a salvage a wreck, a support skill the character itself and a
// pet command a pet.
#include <gtest/gtest.h>

#include <algorithm>

#include "assets/Database.h"
#include "core/DebugSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"
#include "rules/SkillTree.h"
#include "server/creatures/Actor.h"
#include "server/creatures/SkillList.h"
#include "server/skills/Skill.h"
#include "server/combat/CombatSystem.h"
#include "server/skills/SkillProvider.h"

#include "../support/LogCapture.h"
#include "../support/ServerTestWorld.h"
#include "OpenFloor.h"

namespace {

int countErrors(const LogCapture& log)
{
    return static_cast<int>(log.texts(LogErrorLevel).size());
}

String joinLines(const std::vector<String>& lines)
{
    String all;
    for (const String& line : lines)
        all += line + "\n";
    return all;
}

} // namespace

class ShippedSkillsTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        installServerSkills();
    }
    void TearDown() override
    {
        removeServerSkills();
        world.reset();
    }

    // A plain monster: no faction and no covenant, so any player may fight it.
    Actor* addTarget(const Position& at, bool dead)
    {
        auto* actor = new Actor;
        actor->setMaxHealth(1000);
        actor->setHealth(dead ? 0 : 1000);
        actor->setPosition(at);
        actor->setCovenantIndex(-1);
        EXPECT_NE(world.game().getEntityTable().addEntity(actor), -1);
        return actor;
    }

    ServerTestWorld world;
};

TEST_F(ShippedSkillsTest, EveryClassTreeSkillIsTriedAtLevelOneWithoutErrors)
{
    int checked = 0;
    for (int c = 0; c < gGameRules->getNumCharacterClasses(); ++c) {
        const CharacterClass* cls = gGameRules->getCharacterClass(c);
        if (!cls || cls->skillTrees.empty())
            continue;
        for (int t = 0; t < static_cast<int>(cls->skillTrees.size()); ++t) {
            const SkillTree* tree = cls->skillTrees[t];
            ASSERT_NE(tree, nullptr) << cls->getName();
            for (int i = 0; i < tree->getNumSkills(); ++i) {
                SkillDefinition* definition = tree->getSkill(i);
                ASSERT_NE(definition, nullptr) << cls->getName() << " tree " << t << " place " << i;
                SCOPED_TRACE(testing::Message() << cls->getName() << ": " << definition->getName());
                // Apart, so that one use does not reach the next one's creatures.
                const Position here(1, Vector2(100.0f + 300.0f * static_cast<float>(checked % 8),
                                               100.0f + 300.0f * static_cast<float>(checked / 8)));
                TestPlayer* player = world.addPlayer(here, std::max(1, definition->getMinCharLevel(1)));
                ASSERT_NE(player, nullptr);
                player->setCharacterClass(cls->index, false);
                player->setStat(static_cast<CharacterStat>(StatSkill1 + 20 * t + i), 1);
                player->recalculateStats(true);
                player->getSkillList()->rebuildFromClass(player, cls);
                Skill* skill = player->findSkill(t, i);
                ASSERT_NE(skill, nullptr);
                ASSERT_EQ(skill->getSkillLevel(), 1);
                player->setStat(StatPower, player->getStat(StatMaxPower));
                player->setStat(StatStamina, player->getStat(StatMaxStamina));
                // Wounded, so that a repair has something to mend; deeper for
                // an escape kept for the badly hurt.
                const float wounded = definition->maxHealthPercent > 0.0f ? 0.5f * definition->maxHealthPercent : 0.5f;
                player->setHealth(static_cast<int>(static_cast<float>(player->getMaxHealth()) * wounded));
                // A skill that answers a dodge or an evasion gets both.
                if (skill->requiresEntityState())
                    player->setStateBits((1u << EntityStateDodge) | (1u << EntityStateEvade));

                Entity* target = nullptr;
                if (definition->needsEnemy || definition->needsDeadBody)
                    target = addTarget(Position(1, Vector2(here.x + 3.0f, here.y + 3.0f)), definition->needsDeadBody);
                else if (definition->needsFriend)
                    target = player;
                // The game checks a use against the enemy the player picked.
                if (target && target != player)
                    player->setTarget(target->getEntityNumber());
                // An area attack finds its victims around the user.
                if (definition->allEnemies && !target)
                    addTarget(Position(1, Vector2(here.x + 3.0f, here.y + 3.0f)), false);
                if (definition->allPets) {
                    Actor* pet = addTarget(Position(1, Vector2(here.x - 3.0f, here.y)), false);
                    player->addFollower(pet, -1);
                    pet->setPet(true);
                }

                const int errorsBefore = countErrors(world.log());
                if (definition->passive) {
                    world.tick();
                } else {
                    EXPECT_EQ(static_cast<int>(skill->canUse(player, target, 0, false, nullptr)),
                              static_cast<int>(SkillUseResult::Usable));
                    // This world clears a wreck at once, so a salvage is
                    // carried out without waiting for its cast.
                    skill->tryToUse(player, target, definition->needsDeadBody ? 2 : 0, false, nullptr);
                    for (int frame = 0; frame < 300; ++frame)
                        world.tick();
                    // A use that went through, after its cast or animation.
                    const auto& sent = world.connection.linesOf(player);
                    EXPECT_NE(std::find(sent.begin(), sent.end(), formatString("usedSkill %d %d 1", t, i)), sent.end())
                        << joinLines(sent);
                }
                EXPECT_EQ(countErrors(world.log()), errorsBefore) << joinLines(world.log().texts(LogErrorLevel));
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0) << "the shipped classes hold skill trees";
}

// A ranged attack reaches as far as its skill says: a level-10 fighter
// pilot's gun burst hurts a shipped moth anywhere inside its range, on any side, and
// neither the use nor the attack itself reaches past it.
TEST_F(ShippedSkillsTest, AGunBurstHitsAMothAnywhereInsideItsRange)
{
    OpenFloor floor;
    ASSERT_TRUE(floor.make(1));
    TestPlayer* player = world.addPlayer(floor.centre, 10);
    ASSERT_NE(player, nullptr);
    const CharacterClass* pilot = gGameRules->findCharacterClass("ClassFighterPilot");
    ASSERT_NE(pilot, nullptr);
    player->setCharacterClass(pilot->index, false);
    player->recalculateStats(true);
    player->getSkillList()->rebuildFromClass(player, pilot);
    SkillDefinition* gunBurst = gGameRules->findSkillDefinition("SkillPilotGunBurst");
    ASSERT_NE(gunBurst, nullptr);
    Skill* skill = player->findSkillByDefinition(gunBurst);
    ASSERT_NE(skill, nullptr);

    auto* moth = new Actor;
    moth->setMonsterType(gGameRules->findMonsterType("MonsterMothDrifter"), 5, false);
    moth->setPosition(floor.centre);
    ASSERT_NE(world.game().getEntityTable().addEntity(moth), -1);
    ASSERT_TRUE(player->isEnemy(moth));
    // Sturdy enough to take every shot of the test.
    const int sturdy = 1000000;
    moth->setMaxHealth(sturdy);
    player->setTarget(moth->getEntityNumber());

    const float beyond = gunBurst->maxRange + player->getRadius() + moth->getRadius() + 1.0f;
    // A ship turns only by flying: a foe that came alongside or behind it
    // must be in the guns' reach too, or a close fight would stall.
    struct Case {
        float apart; // centre to centre
        bool behind;
        bool reached;
    };
    const Case cases[] = {{3.0f, false, true}, {6.0f, true, true}, {9.0f, true, true}, {beyond, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.apart << " units apart" << (c.behind ? ", behind" : ""));
        moth->setHealth(sturdy);
        moth->setPosition(Position(floor.centre.level, Vector2(floor.centre.x + c.apart, floor.centre.y)));
        player->faceTowards(moth->getPosition(), c.behind);
        // Shots may miss: a handful of them, each as soon as the guns are ready.
        for (int shot = 0; shot < 8; ++shot) {
            skill->think(5.0f);
            skill->tryToUse(player, moth, 2, false, nullptr);
        }
        EXPECT_EQ(moth->getHealth() < sturdy, c.reached) << "damage " << sturdy - moth->getHealth();
        // The attack itself, without the use's own range check.
        if (!c.reached) {
            EXPECT_EQ(gCombatSystem->attackWithSkill(player, moth, gunBurst, false, 1.0f), 0);
        }
    }
}

// Boarding goes across with the crew an item carries: a class-tree skill
// has no item, so one that boards would spend its power for nothing.
TEST_F(ShippedSkillsTest, NoClassTreeSkillBoards)
{
    int checked = 0;
    for (int c = 0; c < gGameRules->getNumCharacterClasses(); ++c) {
        const CharacterClass* cls = gGameRules->getCharacterClass(c);
        for (const SkillTree* tree : cls ? cls->skillTrees : Array<SkillTree*>())
            for (int i = 0; tree && i < tree->getNumSkills(); ++i)
                if (const SkillDefinition* definition = tree->getSkill(i)) {
                    EXPECT_FALSE(definition->boardEnemy) << cls->getName() << ": " << definition->getName();
                    ++checked;
                }
    }
    EXPECT_GT(checked, 0);
}
