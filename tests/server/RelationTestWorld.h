#pragma once
// The world the relation and fear tests share: the shared server test world
// with a players' covenant and its player, and computer-run covenants whose
// definition the test owns, so every tuning value is the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "rules/CovenantDefinition.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"

#include "../support/ServerTestWorld.h"

// The players' covenant, noting the answers and reasons it is given.
class ListeningCovenant : public Covenant {
  public:
    void receiveDiplomacyResponse(Covenant*, int response) override { responses.push_back(response); }
    void notifyRelationChange(Covenant*, float amount, const String& text) override
    {
        reasons.push_back(text);
        told.push_back(amount);
    }
    std::vector<int> responses;
    std::vector<String> reasons;
    std::vector<float> told;
};

class RelationTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        // Covenants the world came with stand aside: the tests see only
        // their own.
        for (int i = 0; i < game().getCovenants().size(); ++i)
            if (Covenant* covenant = game().getCovenants().getCovenant(i))
                covenant->destroyed = true;
        // Rises are never capped below 100 by the pact thresholds.
        def.maxRelationAboveMinNeeded = 100.0f;
        playersDef.maxRelationAboveMinNeeded = 100.0f;
        for (int level = 0; level < CovenantDifficultyLevelCount; ++level) {
            def.positiveRelationMult[level] = 1.0f;
            def.negativeRelationMult[level] = 1.0f;
            playersDef.positiveRelationMult[level] = 1.0f;
            playersDef.negativeRelationMult[level] = 1.0f;
        }
        players = new ListeningCovenant;
        players->playerControlled = true;
        players->definition = &playersDef;
        add(players);
        player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
        ASSERT_NE(player, nullptr);
        player->setCovenantIndex(players->covenantIndex);
        actor = addActor();
        other = addActor();
    }

    void add(Covenant* covenant)
    {
        world.addCovenant(covenant);
    }
    // A computer-run covenant of the test's definition that has met every
    // covenant before it (Peace both ways).
    ActorCovenant* addActor()
    {
        auto* covenant = new ActorCovenant;
        covenant->definition = &def;
        covenant->difficultyLevel = CovenantDifficultyLevelAverage;
        add(covenant);
        for (int i = 0; i < covenant->covenantIndex; ++i)
            if (Covenant* before = game().getCovenants().getCovenant(i))
                setBothWays(covenant, before, CovenantTreatyPeace);
        return covenant;
    }
    // Silent: the covenants' treaty hooks hear only what a test does.
    static void setBothWays(Covenant* a, Covenant* b, int treaty)
    {
        a->setTreaty(b->covenantIndex, treaty, Time(), true);
        b->setTreaty(a->covenantIndex, treaty, Time(), true);
    }
    // Both raw and pinned ranges: a draw from [x, x) is x.
    static void pin(float& min, float& max, float value)
    {
        min = value;
        max = value;
    }

    std::vector<String> linesStarting(const char* head)
    {
        std::vector<String> out;
        for (const String& line : world.connection.linesOf(player))
            if (line.compare(0, std::char_traits<char>::length(head), head) == 0)
                out.push_back(line);
        return out;
    }

    Game& game() { return world.game(); }

    // Declared before the world: the covenants point at them until the
    // world is gone.
    CovenantDefinition def;
    CovenantDefinition playersDef;
    ServerTestWorld world;
    ListeningCovenant* players = nullptr; // owned by the Game
    TestPlayer* player = nullptr;
    ActorCovenant* actor = nullptr;
    ActorCovenant* other = nullptr;
};
