// Quest texts on the shipped pack, as the quest screens ask for them.
//
//   BM_QuestListTexts         title and description of each quest of a
//                             50-quest list, name caches warm (goal under
//                             1 ms for the whole list)
//   BM_QuestFirstDescription  the first description of a fresh quest, with
//                             its generated names and level texts
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/shared/QuestTextTestWorld.h"

namespace {

const int listSize = 50;

struct QuestTextBenchWorld {
    bool start()
    {
        if (!engine.start(TestSystem::World | TestSystem::Localization, shippedPack()))
            return false;
        const char* names[] = {"Haven", "Driftfield", "Undervault"};
        for (int i = 0; i < 3; ++i) {
            Level* level = new Level;
            level->name = names[i];
            level->isDungeon = i == 2;
            level->parentLevel = i == 2 ? gWorld->getLevel(1) : nullptr;
            level->monsterLevel = 5;
            if (!gWorld->appendLevel(level))
                return false;
        }
        target = gGameRules->findMonsterType("MonsterMothDrifter");
        item = gDatabase->findEntry("GoodMedicalSupplies", String(), DbTypeItem);
        return target && item && !gGameRules->questDefinitions.empty();
    }

    void setUp(TextTestQuest& q, int index, uint32_t seed)
    {
        const QuestDefinition* definition =
            gGameRules->questDefinitions[index % static_cast<int>(gGameRules->questDefinitions.size())];
        q.setUpTarget = target;
        q.start(5, seed, definition->getDatabaseEntry(), startTime, 0, nullptr);
        q.setSourceLevel(0);
        q.levelIndex = 1;
        q.secondLevelIndex = 2;
        for (int slot = 0; slot < QuestBase::kNameSlots; ++slot)
            q.setNameSeed(seed * 3u + slot, slot);
        q.giverCovenant = 0;
        q.targetCovenant = 1;
        q.itemEntry = item;
        q.rewardItemEntry = item;
    }

    ~QuestTextBenchWorld() { engine.stop(); }

    TestEngine engine;
    TextTestGame game;
    Time startTime;
    MonsterType* target = nullptr;
    DatabaseEntry* item = nullptr;
};

void BM_QuestListTexts(benchmark::State& state)
{
    QuestTextBenchWorld world;
    if (!world.start()) {
        state.SkipWithError("no world");
        return;
    }
    std::vector<std::unique_ptr<TextTestQuest>> list;
    for (int i = 0; i < listSize; ++i) {
        list.push_back(std::make_unique<TextTestQuest>(&world.game));
        world.setUp(*list.back(), i, 100u + i);
    }
    const Position nobody;
    for (auto& q : list) // warm the name caches
        q->getText(5, world.startTime);
    for (auto _ : state) {
        for (auto& q : list) {
            benchmark::DoNotOptimize(q->getTitleText(false, nobody, true, true));
            benchmark::DoNotOptimize(q->getText(5, world.startTime));
        }
    }
}
BENCHMARK(BM_QuestListTexts)->Unit(benchmark::kMicrosecond);

void BM_QuestFirstDescription(benchmark::State& state)
{
    QuestTextBenchWorld world;
    if (!world.start()) {
        state.SkipWithError("no world");
        return;
    }
    // The first quest that needs generated names of every kind.
    int index = 0;
    const int count = static_cast<int>(gGameRules->questDefinitions.size());
    for (; index < count; ++index)
        if (gGameRules->questDefinitions[index]->questType == QuestTypeDelivery)
            break;
    uint32_t seed = 1;
    TextTestQuest warm(&world.game); // loads the seed files once
    world.setUp(warm, index, seed);
    warm.getText(5, world.startTime);
    for (auto _ : state) {
        TextTestQuest q(&world.game);
        world.setUp(q, index, ++seed);
        benchmark::DoNotOptimize(q.getText(5, world.startTime));
    }
}
BENCHMARK(BM_QuestFirstDescription)->Unit(benchmark::kMicrosecond);

} // namespace
