// The hall of heroes over 200 saved characters of the shipped rules, half
// of them hardcore (each with an equipped weapon), in the user folder of
// the tests' engine.
//
// BM_HallOfHeroesFirstBuild: the text built from the files, every file read
//   (hardcore ones twice). Goal: under 200 ms.
// BM_HallOfHeroesUnchanged: the text asked again with no file changed, as
//   the text source is every frame. Goal: under 0.1 ms.
#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include <memory>

#include "../tests/support/RulesTestSystems.h"
#include "../tests/support/TestEngine.h"
#include "../tests/support/TestPaths.h"
#include "assets/Database.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/entities/EntityClient.h"
#include "client/game/HallOfHeroes.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"

namespace {

const int characterCount = 200;

struct SavedCharacters {
    TestEngine engine;

    bool make()
    {
        if (!engine.start(TestSystem::Rules | TestSystem::UserVars | TestSystem::FileSystem |
                              TestSystem::Localization,
                          String(VOIDWAKE_SOURCE_DATA)))
            return false;
        DatabaseEntry* weapon = gDatabase->findEntry("WeaponSword1");
        const int classIndex = gGameRules->getCharacterClassIndex("ClassFighterPilot");
        if (!weapon || classIndex < 0)
            return false;
        for (int i = 0; i < characterCount; ++i) {
            EntityClient ship;
            ship.setMaxHealth(100);
            ship.setHealth(i % 7 == 0 ? 0 : 100);
            PlayerClient player;
            player.worldEntity = &ship;
            player.setEntityName(formatString("Captain %03d", i));
            player.stats.set(StatClass, classIndex);
            player.stats.set(StatLevel, 1 + i % 50);
            player.stats.set(StatXp, 10 * i);
            player.stats.set(StatXpNeeded, 4000);
            player.playerFlags[i % 2 == 0 ? PlayerFlagHardcore : PlayerFlagEgo] = true;
            InventoryClient& inventory = *player.getClientInventory();
            inventory.setInventorySize(InventoryGroupIndexEquipment, 2);
            auto* item = new ItemClient();
            item->processDatabaseEntry(weapon);
            inventory.setItem(InventoryGroupIndexEquipment, 1, item, false, true);
            PlayerCovenantClient covenant;
            player.saveCharacter(&covenant);
        }
        return true;
    }
};

void BM_HallOfHeroesFirstBuild(benchmark::State& state)
{
    SavedCharacters saved;
    if (!saved.make()) {
        state.SkipWithError("no engine or characters");
        return;
    }
    for (auto _ : state) {
        HallOfHeroes hall;
        benchmark::DoNotOptimize(hall.buildText(10));
    }
}
BENCHMARK(BM_HallOfHeroesFirstBuild)->Unit(benchmark::kMillisecond)->MinTime(benchrun::minTime(1.0));

void BM_HallOfHeroesUnchanged(benchmark::State& state)
{
    SavedCharacters saved;
    if (!saved.make()) {
        state.SkipWithError("no engine or characters");
        return;
    }
    HallOfHeroes hall;
    hall.buildText(10);
    for (auto _ : state)
        benchmark::DoNotOptimize(hall.buildText(10));
    state.counters["builds"] = hall.getBuildCount();
}
BENCHMARK(BM_HallOfHeroesUnchanged)->Unit(benchmark::kMicrosecond)->MinTime(benchrun::minTime(0.5));

} // namespace
