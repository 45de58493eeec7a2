// The shipped adventure saved and loaded again, as the running program does
// it: the host's levels laid out and filled, the world saved, the Game reset
// and the saved world started again. Every saved entity comes back in its
// slot with its entry and kind, and no entity of either world lacks its
// definition.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "assets/Database.h"
#include "core/ClassInfo.h"
#include "core/RandomGenerator.h"
#include "platform/AdventureSettings.h"
#include "rules/GameRules.h"
#include "server/game/SpawnSystem.h"
#include "shared/World.h"

#include "../support/SpawnWorld.h"

namespace shippedworldsave {

const char* const character = "Voyager";

// What a slot of the entity table held.
struct Held {
    std::string entry;
    std::string kind;
    Position position;
    bool saved = false;
};

std::map<int, Held> entityTable()
{
    std::map<int, Held> table;
    for (int slot = 0; slot < MaxGameEntities; ++slot) {
        Entity* entity = gGame->getEntityTable().getEntity(slot);
        if (!entity)
            continue;
        Held held;
        held.entry = entity->getDatabaseEntry() ? entity->getDatabaseEntry()->getName().c_str() : "";
        const ClassInfo* info = entity->getClassInfo();
        held.kind = info ? info->getName().c_str() : "";
        held.position = entity->getPosition();
        held.saved = entity->shouldSave() && entity->isInWorld();
        table[slot] = held;
    }
    return table;
}

class ShippedWorldSaveTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(spawnworld::make(world, shippedPack(), spawns)); }
    void TearDown() override { spawnworld::unmake(world); }

    Game& game() { return world.game(); }

    // The host joins at the start and the world runs a few steps, so its
    // levels are laid out and filled as a player finds them.
    TestPlayer* join()
    {
        TestPlayer* host = world.addPlayer(game().getWorldServices().getStartPosition());
        if (!host)
            return nullptr;
        gWorld->setEntityLevel(host->getEntityNumber(), host->getPosition().level, true, true);
        for (int step = 0; step < 20; ++step) {
            gWorld->prepareAllLevels();
            game().update(0.05f);
        }
        return host;
    }

    // The shipped adventure as the menus start it; loaded, the saved world
    // of the test's character.
    AdventureSettings adventure(bool load) const
    {
        AdventureSettings settings;
        settings.readMenuChoices();
        settings.worldName = "World";
        settings.covenantStartingLevel = 1;
        settings.covenantDifficulty = 1;
        settings.monsterStartingLevel = 1;
        settings.loadSaved = load;
        if (load)
            settings.playerName = character;
        return settings;
    }

    SpawnSystem spawns;
    ServerTestWorld world;
};

TEST_F(ShippedWorldSaveTest, ASavedAndLoadedAdventureKeepsEveryEntityWithItsEntryAndKind)
{
    world.reset();
    setRandomSeed(0, 77);
    ASSERT_TRUE(game().startAdventure(adventure(false)));
    TestPlayer* host = join();
    ASSERT_NE(host, nullptr);
    const std::map<int, Held> before = entityTable();
    ASSERT_TRUE(game().getWorldSave().saveWorld(character));

    world.reset();
    ASSERT_TRUE(game().startAdventure(adventure(true)));
    host = join();
    ASSERT_NE(host, nullptr);
    const std::map<int, Held> after = entityTable();

    int saved = 0;
    for (const auto& [slot, held] : before) {
        if (!held.saved)
            continue;
        SCOPED_TRACE(testing::Message() << "slot " << slot << " " << held.entry << " " << held.kind);
        ++saved;
        auto found = after.find(slot);
        ASSERT_NE(found, after.end());
        EXPECT_EQ(found->second.entry, held.entry);
        EXPECT_EQ(found->second.kind, held.kind);
    }
    EXPECT_GT(saved, 0);
    // Every entity of either world has its definition: the gates of the
    // star lanes too, made anew on every load.
    int gates = 0;
    for (const std::map<int, Held>* table : {&before, &after})
        for (const auto& [slot, held] : *table) {
            EXPECT_FALSE(held.entry.empty()) << held.kind << " in slot " << slot << " at level "
                                             << held.position.level << " (" << held.position.x << ", "
                                             << held.position.y << ")";
            gates += held.kind == "Gate" ? 1 : 0;
        }
    EXPECT_GT(gates, 0);
}

// The entries of the entities standing on each spot, one string a spot.
std::map<std::string, std::vector<std::string>> entriesBySpot(const std::map<int, Held>& table)
{
    std::map<std::string, std::vector<std::string>> spots;
    for (const auto& [slot, held] : table) {
        const Position& at = held.position;
        spots[std::to_string(at.level) + " (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")"]
            .push_back(held.entry);
    }
    return spots;
}

// The covenants' lifestones and relic stands are made again from their
// records on every load; a saved copy would stand beside each new one and
// every save and load would add another set around each home.
TEST_F(ShippedWorldSaveTest, ALoadedAdventureHoldsNothingOfTheSavedWorldTwice)
{
    world.reset();
    setRandomSeed(0, 78);
    ASSERT_TRUE(game().startAdventure(adventure(false)));
    ASSERT_NE(join(), nullptr);
    int homes = 0;
    for (int i = 0; i < game().getCovenants().size(); ++i)
        homes += game().getCovenants().getCovenant(i)->getLifestone() ? 1 : 0;
    ASSERT_GT(homes, 0);
    const std::map<int, Held> before = entityTable();
    ASSERT_TRUE(game().getWorldSave().saveWorld(character));

    // Twice: the second load would find the first one's copies too.
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(testing::Message() << "load " << load);
        world.reset();
        ASSERT_TRUE(game().startAdventure(adventure(true)));
        ASSERT_NE(join(), nullptr);
        const std::map<int, Held> after = entityTable();
        for (const auto& [spot, entries] : entriesBySpot(after)) {
            std::map<std::string, int> count;
            for (const std::string& entry : entries)
                if (++count[entry] == 2)
                    ADD_FAILURE() << entry << " twice at level " << spot;
        }
        for (const char* entry : {"ObjectPedestal", "ObjectLifestone"}) {
            auto countOf = [&](const std::map<int, Held>& table) {
                int n = 0;
                for (const auto& [slot, held] : table)
                    n += held.entry == entry ? 1 : 0;
                return n;
            };
            EXPECT_EQ(countOf(after), countOf(before)) << entry;
        }
        ASSERT_TRUE(game().getWorldSave().saveWorld(character));
    }
}

// The level's activation on load moves what stands inside another solid
// object. The crates the layouts put on neighbouring tiles overlap: moved,
// they would stand over other spots (a saved ship's among them) and drift
// further with every save and load.
TEST_F(ShippedWorldSaveTest, TheLayoutsCratesComeBackOnTheirTiles)
{
    world.reset();
    setRandomSeed(0, 79);
    ASSERT_TRUE(game().startAdventure(adventure(false)));
    ASSERT_NE(join(), nullptr);
    // Two crates on neighbouring tiles near the start, as a layout puts them.
    const float tile = gGameRules->tileSize;
    const Position start = game().getWorldServices().getStartPosition();
    std::vector<int> slots;
    for (float x : {-10.0f, -9.0f}) {
        Position at = start + Vector2(x * tile + 0.5f, -10.0f * tile + 0.5f);
        Entity* crate = game().getLevelSpawning().spawnObjectByName("crate", at, false);
        ASSERT_NE(crate, nullptr);
        slots.push_back(crate->getEntityNumber());
    }
    const std::map<int, Held> before = entityTable();
    ASSERT_TRUE(game().getWorldSave().saveWorld(character));

    world.reset();
    ASSERT_TRUE(game().startAdventure(adventure(true)));
    ASSERT_NE(join(), nullptr);
    const std::map<int, Held> after = entityTable();
    for (int slot : slots) {
        SCOPED_TRACE(testing::Message() << "slot " << slot);
        const Held& saved = before.at(slot);
        auto found = after.find(slot);
        ASSERT_NE(found, after.end());
        EXPECT_EQ(found->second.entry, "crate");
        EXPECT_EQ(found->second.position.level, saved.position.level);
        EXPECT_EQ(found->second.position.x, saved.position.x);
        EXPECT_EQ(found->second.position.y, saved.position.y);
    }
}

} // namespace shippedworldsave
