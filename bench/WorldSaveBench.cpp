// The world save file of the shipped "World" with 1,000 or 4,000 saved
// entities spread over its levels, each holding a reference to another one:
// writing the file (the stream and the safe save) and reading it back into a
// reset world (the galaxy made again, the entities recreated, the references
// resolved). The goal: loading 4,000 takes at most 4.4 times loading 1,000,
// so nothing in the load grows with the square of the entities.
//
// The file is written through the same stream and safe save as
// WorldSave::writeWorld, which also wants a host player: at 4,000 saved entities
// the table has no slot left for one.
#include <benchmark/benchmark.h>

#include "core/FileSystem.h"
#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/game/Game.h"
#include "shared/World.h"

#include "../tests/support/ServerTestWorld.h"
#include "../tests/support/TestPaths.h"

namespace {

const char* const character = "Bench";

// A saved object whose state is one reference to another entity.
class LinkedObject : public Entity {
  public:
    void writeState(PackedData& data) override { Game::writeEntityRef(data, target); }
    bool readState(PackedData& data, int) override { return gGame->readEntityRef(data, target); }

    SafePtr<Entity> target;
};

// The world with count saved crates, each pointing at another.
bool makeWorld(ServerTestWorld& world, int count, benchmark::State& state)
{
    if (!world.make(String(VOIDWAKE_SOURCE_DATA))) {
        state.SkipWithError("no world");
        return false;
    }
    Game& game = world.game();
    game.getHooks().objectKindOf = [](DatabaseEntry*) -> Entity* { return new LinkedObject; };
    RandomGenerator random;
    random.setSeed(0, 99);
    const int levels = gWorld->getNumLevels();
    const float width = gGameRules->levelWidth;
    const float height = gGameRules->levelHeight;
    Array<LinkedObject*> made;
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(random.next(0) % 10000) / 10000.0f * width;
        const float y = static_cast<float>(random.next(0) % 10000) / 10000.0f * height;
        auto* object = dynamic_cast<LinkedObject*>(
            game.getLevelSpawning().spawnObjectByName("ObjectCrate", Position(i % levels, Vector2(x, y)), false));
        if (!object) {
            state.SkipWithError("the table refused an entity");
            return false;
        }
        made.push_back(object);
    }
    for (int i = 0; i < count; ++i)
        made[i]->target = made[(i * 7 + 1) % count];
    return true;
}

// The saved crates in the table; a loaded world also holds what the load
// makes for the galaxy again.
int countLinked(Game& game)
{
    int found = 0;
    for (int slot = 0; slot < MaxGameEntities; ++slot)
        if (dynamic_cast<const LinkedObject*>(game.getEntityTable().getEntity(slot)))
            ++found;
    return found;
}

bool writeFile(Game& game, size_t& bytes)
{
    PackedData data;
    game.getWorldSave().writeWorldData(data);
    bytes = data.size();
    return gFileSystem->saveFileSafely(WorldSave::getWorldFilePath(character), DirWritableUser, data.getData(),
                                       data.getSize());
}

void BM_WorldSave(benchmark::State& state)
{
    ServerTestWorld world;
    const int count = static_cast<int>(state.range(0));
    if (!makeWorld(world, count, state))
        return;
    size_t bytes = 0;
    for (auto _ : state) {
        if (!writeFile(world.game(), bytes)) {
            state.SkipWithError("not written");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["entities"] = count;
    world.game().getHooks().objectKindOf = nullptr;
}
BENCHMARK(BM_WorldSave)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_WorldLoad(benchmark::State& state)
{
    ServerTestWorld world;
    const int count = static_cast<int>(state.range(0));
    if (!makeWorld(world, count, state))
        return;
    size_t bytes = 0;
    if (!writeFile(world.game(), bytes)) {
        state.SkipWithError("not written");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
        if (!world.game().getWorldSave().readWorld(character) || countLinked(world.game()) != count) {
            state.SkipWithError("not loaded");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["entities"] = count;
    world.game().getHooks().objectKindOf = nullptr;
}
BENCHMARK(BM_WorldLoad)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace
