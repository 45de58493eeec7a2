// What the shipped quests do to the creatures and objects they place: the
// NPCs a quest must keep alive cannot be hurt and turn on nobody; the
// creatures players are to talk to are no targets of theirs; an uprising's
// creatures do not grow back; a quest's chest shows on the map and opening
// it ends the quest. And the notices that reach quests from the world: a
// summoned creature joins the band of a town attack, a planet already in
// unrest takes no second disorder, a freighter's delivery ends a quest.
#include <gtest/gtest.h>

#include <string>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/PlanetType.h"
#include "server/combat/CombatSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/SkillList.h"
#include "server/entities/Chest.h"
#include "server/entities/Damage.h"
#include "server/game/Covenant.h"
#include "server/game/Quest.h"
#include "server/skills/Skill.h"
#include "shared/World.h"

#include "../support/ScopedValue.h"
#include "../support/SpawnWorld.h"

namespace {

class QuestMarkingTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(spawnworld::make(world, shippedPack(), spawns));
        player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)), 10);
        ASSERT_NE(player, nullptr);
    }
    Game& game() { return world.game(); }

    // A world quest of the shipped entry after its own start, tried at a few
    // levels and seeds (a start may find no subject or place); null when
    // every try was refused.
    Quest* startShipped(const char* name, Entity* giverEntity = nullptr, Entity* other = nullptr)
    {
        DatabaseEntry* entry = gDatabase->findEntry(name);
        EXPECT_NE(entry, nullptr) << name;
        for (int level : {5, 10, 20, 40}) {
            for (unsigned seed = 1; seed <= 40 && entry; ++seed) {
                setRandomSeed(0, seed);
                auto* quest = new Quest;
                quest->setUpForEntities(entry, level, seed, game().gameTime, giverEntity, other, nullptr);
                if (quest->failed || quest->refused) {
                    delete quest;
                    continue;
                }
                game().addQuest(quest, nullptr);
                return quest;
            }
        }
        ADD_FAILURE() << name << " never started";
        return nullptr;
    }

    Actor* spawnMonster(const char* typeName, const Position& at)
    {
        MonsterType* type = gGameRules->findMonsterType(typeName);
        EXPECT_NE(type, nullptr) << typeName;
        auto* actor = new Actor;
        actor->setMonsterType(type, 5, false);
        actor->setPosition(at);
        EXPECT_NE(game().addEntity(actor), -1);
        return actor;
    }

    Covenant* addCovenant()
    {
        auto* covenant = new Covenant;
        game().addCovenant(covenant);
        game().numCovenants = game().getNumCovenants();
        return covenant;
    }
    Actor* addPlanet(Covenant* covenant, const Position& at)
    {
        auto* planet = new Actor;
        planet->planetType = gGameRules->findPlanetType("PlanetTerran");
        EXPECT_NE(planet->planetType, nullptr);
        planet->setMaxHealth(100);
        planet->setHealth(100);
        planet->setPosition(at);
        EXPECT_NE(game().addEntity(planet), -1);
        planet->setCovenantIndex(covenant->covenantIndex);
        return planet;
    }

    void TearDown() override { spawnworld::unmake(world); }

    ServerTestWorld world;
    SpawnSystem spawns;
    TestPlayer* player = nullptr;
};

} // namespace

TEST_F(QuestMarkingTest, TheNpcsAQuestMustKeepAliveCannotBeHurtAndTurnOnNobody)
{
    struct Case {
        const char* entry;
        bool giverSide; // the protected NPC is npc1 (else npc2)
    };
    const Case cases[] = {
        {"QuestEscort", true},
        {"QuestRescueNpc", false},
        {"QuestKidnapping", true},
        {"QuestDelivery", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        world.reset();
        player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)), 10);
        ASSERT_NE(player, nullptr);
        game().spawnStartingTownNpcs();
        Entity* giverEntity = nullptr;
        Entity* receiver = nullptr;
        if (std::string(c.entry) == "QuestDelivery") {
            // Cargo from a covenant's planet to a trader waiting on level 1.
            giverEntity = addPlanet(addCovenant(), Position(1, Vector2(300.0f, 300.0f)));
            receiver = spawnMonster("MonsterMothDrifter", Position(1, Vector2(200.0f, 120.0f)));
        }
        Quest* quest = startShipped(c.entry, giverEntity, receiver);
        ASSERT_NE(quest, nullptr);
        auto* npc = dynamic_cast<Actor*>(c.giverSide ? quest->npc1.get() : quest->npc2.get());
        ASSERT_NE(npc, nullptr);
        if (receiver) {
            EXPECT_EQ(npc, receiver);
        }
        EXPECT_TRUE(npc->isInvulnerable());

        Actor* raider = spawnMonster("MonsterMothDrifter", npc->getPosition() + Vector2(5.0f, 0.0f));
        const int health = npc->getHealth();
        for (Entity* attacker : {static_cast<Entity*>(raider), static_cast<Entity*>(player)}) {
            Damage damage;
            gCombatSystem->attack(attacker, npc, nullptr, true, damage);
            gCombatSystem->applyDamage(attacker, npc, 500, DamageTypePhysical, false, false, false);
            EXPECT_FALSE(npc->countsAsEnemy(attacker)) << "no hate for an attacker";
        }
        EXPECT_EQ(npc->getHealth(), health);
        EXPECT_TRUE(npc->isAlive());
    }

    // The same blows on a creature no quest protects.
    Actor* moth = spawnMonster("MonsterMothDrifter", Position(1, Vector2(400.0f, 400.0f)));
    const int before = moth->getHealth();
    gCombatSystem->applyDamage(player, moth, 1, DamageTypePhysical, false, false, false);
    EXPECT_LT(moth->getHealth(), before);
    EXPECT_TRUE(moth->countsAsEnemy(player));
}

TEST_F(QuestMarkingTest, ACreatureThatTalksToPlayersIsNoTargetOfTheirs)
{
    // A monster with a hunt of its own to offer.
    Quest* hunt = startShipped("QuestMonsterQuest");
    ASSERT_NE(hunt, nullptr);
    auto* asker = dynamic_cast<Actor*>(hunt->npc1.get());
    ASSERT_NE(asker, nullptr);
    EXPECT_FALSE(player->isEnemy(asker));

    // A kidnapper waits for the ransom answer; refused, it is fair game.
    world.reset();
    player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)), 10);
    game().spawnStartingTownNpcs();
    Quest* ransom = startShipped("QuestKidnapping");
    ASSERT_NE(ransom, nullptr);
    ASSERT_TRUE(ransom->questionPending);
    auto* kidnapper = dynamic_cast<Actor*>(game().findEntityOfMonsterType(ransom->getTargetMonsterType(0), -1));
    ASSERT_NE(kidnapper, nullptr);
    EXPECT_FALSE(player->isEnemy(kidnapper));
    ransom->answerQuestion(player, kidnapper, 1);
    EXPECT_TRUE(player->isEnemy(kidnapper));
}

TEST_F(QuestMarkingTest, AnUprisingsCreaturesDoNotGrowBackWhereTheyFell)
{
    Quest* uprising = startShipped("QuestUprising");
    ASSERT_NE(uprising, nullptr);
    const MonsterType* risen = uprising->getTargetMonsterType(0);
    Actor* creature = nullptr;
    for (int i = 0; i < MaxGameEntities && !creature; ++i)
        if (auto* actor = dynamic_cast<Actor*>(game().getEntity(i)); actor && actor->getMonsterType() == risen)
            creature = actor;
    ASSERT_NE(creature, nullptr);
    const int level = creature->getPosition().level;
    ASSERT_GT(level, 0);
    const size_t respawns = game().levelData[level].respawnList.size();
    gCombatSystem->killEntity(creature, player, true, nullptr);
    EXPECT_EQ(game().levelData[level].respawnList.size(), respawns);

    // A creature of the level's own population does grow back.
    Actor* native = spawnMonster("MonsterMothDrifter", Position(level, Vector2(150.0f, 150.0f)));
    gCombatSystem->killEntity(native, player, true, nullptr);
    EXPECT_EQ(game().levelData[level].respawnList.size(), respawns + 1);
}

TEST_F(QuestMarkingTest, AQuestsChestShowsOnTheMapAndOpeningItEndsTheQuest)
{
    for (const char* entry : {"QuestTreasureMap", "QuestEvidence"}) {
        SCOPED_TRACE(entry);
        world.reset();
        player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)), 10);
        game().spawnStartingTownNpcs();
        // The evidence names an informant and a suspect.
        const bool evidence = std::string(entry) == "QuestEvidence";
        Actor* informant = evidence ? spawnMonster("MonsterMothDrifter", Position(1, Vector2(200.0f, 200.0f))) : nullptr;
        Actor* suspect = evidence ? spawnMonster("MonsterMothDrifter", Position(1, Vector2(500.0f, 200.0f))) : nullptr;
        Quest* quest = startShipped(entry, informant, suspect);
        ASSERT_NE(quest, nullptr);
        const int index = quest->index;
        ASSERT_TRUE(player->addQuest(index));
        auto* box = dynamic_cast<Chest*>(quest->chest.get());
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isQuestObject());
        EXPECT_TRUE(box->isQuestChest());
        box->activate(player);
        EXPECT_TRUE(game().getQuest(index) != quest || quest->completed);
        EXPECT_TRUE(player->isQuestCompleteInJournal(index) || !player->holdsQuest(index));
    }
}

TEST_F(QuestMarkingTest, WhatAnAttackerOfTheTownSummonsJoinsTheAttack)
{
    Quest* attack = startShipped("QuestTownAttack");
    ASSERT_NE(attack, nullptr);
    Actor* attacker = nullptr;
    for (const SafePtr<Entity>& held : attack->entities)
        if (auto* actor = dynamic_cast<Actor*>(held.get()); actor && actor->isAlive() && !attacker)
            attacker = actor;
    ASSERT_NE(attacker, nullptr);
    ASSERT_NE(attacker->getSkillList(), nullptr);
    attacker->setStat(StatSkill1, 1);
    Skill* swarm = attacker->getSkillList()->addSkillByName("SkillEngineerDroneSwarm", attacker, 0, 0, -1);
    ASSERT_NE(swarm, nullptr);
    const int before = attack->getEntityCount(true);
    ASSERT_TRUE(swarm->summonMonsters(attacker, nullptr, nullptr));
    EXPECT_GT(attack->getEntityCount(true), before);
    for (const SafePtr<Entity>& held : attack->entities) {
        if (auto* actor = dynamic_cast<Actor*>(held.get())) {
            EXPECT_TRUE(actor->isQuestMonster());
        }
    }

    // A player's own summons are no attackers.
    const int attackers = attack->getEntityCount(true);
    player->setStat(StatSkill1, 1);
    Skill* own = player->getSkillList()->addSkillByName("SkillEngineerDroneSwarm", player, 0, 0, -1);
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(own->summonMonsters(player, nullptr, nullptr));
    EXPECT_EQ(attack->getEntityCount(true), attackers);
}

TEST_F(QuestMarkingTest, APlanetInUnrestTakesNoSecondDisorder)
{
    Covenant* spreader = addCovenant();
    Covenant* owner = addCovenant();
    spreader->setStat(CovenantStatMoney, 100000);
    Actor* planet = addPlanet(owner, Position(1, Vector2(300.0f, 300.0f)));
    // The unrest sends for help from another planet of the owner.
    Actor* neighbour = addPlanet(owner, Position(1, Vector2(360.0f, 300.0f)));
    owner->addMember(planet);
    owner->addMember(neighbour);
    ScopedValue<float> sure(gGameRules->propagandaChance[RumorPlanningWellCrafted], 1.0f);
    auto disorders = [&] {
        int count = 0;
        for (Quest* quest : game().quests)
            count += quest && quest->npc1.get() == planet ? 1 : 0;
        return count;
    };
    game().performPropaganda(spreader, nullptr, planet, RumorPlanningWellCrafted, true);
    ASSERT_EQ(disorders(), 1);
    game().performPropaganda(spreader, nullptr, planet, RumorPlanningWellCrafted, true);
    EXPECT_EQ(disorders(), 1);

    // Its neighbour may still rise.
    game().performPropaganda(spreader, nullptr, neighbour, RumorPlanningWellCrafted, true);
    int neighbourDisorders = 0;
    for (Quest* quest : game().quests)
        neighbourDisorders += quest && quest->npc1.get() == neighbour ? 1 : 0;
    EXPECT_EQ(neighbourDisorders, 1);
}
