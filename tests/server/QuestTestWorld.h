#pragma once
// A server test world whose quest file holds only the entries a quest test
// gives, with helpers to set a world quest up from one of them and to place
// actors, planets and covenants for it.
#include <gtest/gtest.h>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/PlanetType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

#include "../support/NotingCovenant.h"
#include "../support/PackOverlay.h"
#include "../support/ServerTestWorld.h"

class QuestTestWorld : public testing::Test {
  protected:
    // packName names the copy; entries is the whole quest file.
    void makeWorld(const char* packName, const char* entries)
    {
        const String pack = packWithDatabaseFile(packName, "Quests.gdb", "Quest", entries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(world.make(pack));
    }

    DatabaseEntry* entry(const char* name)
    {
        DatabaseEntry* found = gDatabase->findEntry(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // A quest set up from the entry (not yet in the list); parent may be
    // null.
    Quest* setUp(const char* name, int level = 5, unsigned seed = 7, Quest* parent = nullptr)
    {
        auto* quest = new Quest;
        quest->setUp(entry(name), level, seed, game().getClock().getGameTime(), parent);
        return quest;
    }
    // Set up and added to the world's list; null (and deleted) when refused.
    Quest* addQuest(const char* name, int level = 5, unsigned seed = 7, Quest* parent = nullptr)
    {
        Quest* quest = setUp(name, level, seed, parent);
        if (quest->refused || quest->failed) {
            delete quest;
            return nullptr;
        }
        game().getQuestBoard().addQuest(quest, parent);
        return quest;
    }

    // A world quest of the entry in the list with what its own start made
    // forgotten (the tests give it the NPCs they need), held by holder so
    // that it stays listed once it ends.
    Quest& addHeldQuest(const char* name, Player* holder)
    {
        Quest* quest = setUp(name);
        quest->refused = false;
        quest->failed = false;
        quest->completed = false;
        quest->failReason = QuestFailNone;
        quest->npc1 = nullptr;
        quest->npc2 = nullptr;
        quest->removeEntities();
        quest->entities.clear();
        quest->entityCount = 0;
        game().getQuestBoard().addQuest(quest, nullptr);
        holder->addQuest(quest->index);
        world.connection.clear();
        return *quest;
    }

    Actor* addActor(const Position& position = Position(1, Vector2(50.0f, 50.0f)))
    {
        auto* actor = new Actor;
        actor->setMaxHealth(10);
        actor->setHealth(10);
        actor->setPosition(position);
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        // As if loaded: references in a world save name saved numbers.
        actor->setSavedNumber(actor->getEntityNumber());
        return actor;
    }
    Actor* addPlanet(Covenant* covenant = nullptr)
    {
        Actor* planet = addActor();
        planet->planetType = anyPlanetType();
        if (covenant)
            planet->setCovenantIndex(covenant->covenantIndex);
        return planet;
    }
    NotingCovenant* addCovenant() { return world.addCovenant<NotingCovenant>(); }
    static PlanetType* anyPlanetType()
    {
        PlanetType* type = gGameRules->findPlanetType("PlanetTerran");
        EXPECT_NE(type, nullptr) << "the shipped pack's terran planet type";
        return type;
    }

    Game& game() { return world.game(); }
    ServerTestWorld world;
};
