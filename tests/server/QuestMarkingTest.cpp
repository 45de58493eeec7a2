// What the shipped quests do to the creatures and objects they place: the
// NPCs a quest must keep alive cannot be hurt and turn on nobody; a
// creature that offers players a hunt is no target of theirs; a quest's
// chest shows on the map and opening it ends the quest. And a planet
// already in unrest takes no second disorder.
#include <gtest/gtest.h>

#include <string>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/PlanetType.h"
#include "server/combat/CombatSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "server/entities/Damage.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

#include "../support/ScopedValue.h"
#include "../support/SpawnWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_marking_test {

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
                quest->setUpForEntities(entry, level, seed, game().getClock().getGameTime(), giverEntity,
                                        other, nullptr);
                if (quest->failed || quest->refused) {
                    delete quest;
                    continue;
                }
                game().getQuestBoard().addQuest(quest, nullptr);
                return quest;
            }
        }
        ADD_FAILURE() << name << " never started";
        return nullptr;
    }

    // A world quest of the shipped entry whose own start is left aside: the
    // test gives it the creatures it needs.
    Quest* placeShipped(const char* name)
    {
        auto* quest = new Quest;
        quest->setUp(gDatabase->findEntry(name), 5, 7, game().getClock().getGameTime(), nullptr);
        quest->refused = quest->failed = quest->completed = false;
        game().getQuestBoard().addQuest(quest, nullptr);
        return quest;
    }

    Actor* spawnMonster(const char* typeName, const Position& at)
    {
        MonsterType* type = gGameRules->findMonsterType(typeName);
        EXPECT_NE(type, nullptr) << typeName;
        auto* actor = new Actor;
        actor->setMonsterType(type, 5, false);
        actor->setPosition(at);
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        return actor;
    }

    Covenant* addCovenant() { return world.addCovenant(); }
    Actor* addPlanet(Covenant* covenant, const Position& at)
    {
        auto* planet = new Actor;
        planet->planetType = gGameRules->findPlanetType("PlanetTerran");
        EXPECT_NE(planet->planetType, nullptr);
        planet->setMaxHealth(100);
        planet->setHealth(100);
        planet->setPosition(at);
        EXPECT_NE(game().getEntityTable().addEntity(planet), -1);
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
        {"QuestDelivery", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        world.reset();
        player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)), 10);
        ASSERT_NE(player, nullptr);
        game().getWorldStory().spawnStartingTownNpcs();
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
        const int health = npc->getHealth() + npc->getStat(StatShields);
        for (Entity* attacker : {static_cast<Entity*>(raider), static_cast<Entity*>(player)}) {
            Damage damage;
            gCombatSystem->attack(attacker, npc, nullptr, true, damage);
            gCombatSystem->dealDirectDamage(npc, 500, attacker, 0);
            EXPECT_FALSE(npc->countsAsEnemy(attacker)) << "no hate for an attacker";
        }
        EXPECT_EQ(npc->getHealth() + npc->getStat(StatShields), health);
        EXPECT_TRUE(npc->isAlive());
    }

    // The same blows on a creature no quest protects.
    Actor* moth = spawnMonster("MonsterMothDrifter", Position(1, Vector2(400.0f, 400.0f)));
    const int before = moth->getHealth() + moth->getStat(StatShields);
    Damage damage;
    gCombatSystem->attack(player, moth, nullptr, true, damage);
    gCombatSystem->dealDirectDamage(moth, 10, player, 0);
    EXPECT_LT(moth->getHealth() + moth->getStat(StatShields), before);
    EXPECT_TRUE(moth->countsAsEnemy(player));
}

TEST_F(QuestMarkingTest, ACreatureThatOffersAHuntIsNoTargetOfPlayers)
{
    // A monster with a hunt of its own to offer, marked by its quest again
    // as a loaded world does.
    Quest* hunt = placeShipped("QuestMonsterQuest");
    ASSERT_EQ(hunt->questType, QuestTypeMonsterQuest);
    Actor* asker = spawnMonster("MonsterMothDrifter", Position(1, Vector2(150.0f, 100.0f)));
    Actor* stranger = spawnMonster("MonsterMothDrifter", Position(1, Vector2(180.0f, 100.0f)));
    hunt->npc1 = asker;
    hunt->startByType(true, nullptr, nullptr, nullptr, nullptr);
    ASSERT_FALSE(hunt->refused);
    EXPECT_FALSE(player->isEnemy(asker));
    EXPECT_TRUE(player->isEnemy(stranger));
}

TEST_F(QuestMarkingTest, AQuestsChestShowsOnTheMapAndOpeningItEndsTheQuest)
{
    for (const char* entry : {"QuestTreasureMap", "QuestEvidence"}) {
        SCOPED_TRACE(entry);
        world.reset();
        player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)), 10);
        game().getWorldStory().spawnStartingTownNpcs();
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
        EXPECT_TRUE(game().getQuestBoard().getQuest(index) != quest || quest->completed);
        EXPECT_TRUE(player->isQuestCompleteInJournal(index) || !player->holdsQuest(index));
    }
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
        for (Quest* quest : game().getQuestBoard().quests)
            count += quest && quest->npc1.get() == planet ? 1 : 0;
        return count;
    };
    game().getCovenantRelations().performPropaganda(spreader, nullptr, planet, RumorPlanningWellCrafted,
                                                    true);
    ASSERT_EQ(disorders(), 1);
    game().getCovenantRelations().performPropaganda(spreader, nullptr, planet, RumorPlanningWellCrafted,
                                                    true);
    EXPECT_EQ(disorders(), 1);

    // Its neighbour may still rise.
    game().getCovenantRelations().performPropaganda(spreader, nullptr, neighbour, RumorPlanningWellCrafted,
                                                    true);
    int neighbourDisorders = 0;
    for (Quest* quest : game().getQuestBoard().quests)
        neighbourDisorders += quest && quest->npc1.get() == neighbour ? 1 : 0;
    EXPECT_EQ(neighbourDisorders, 1);
}

}  // namespace quest_marking_test
