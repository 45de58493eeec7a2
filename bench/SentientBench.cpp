// Sentient statistics and the idle frame, on the shipped pack.
//
//   BM_SentientRecalculatePlayer   recalculateStats of a player with 35
//                                  equipped items, 10 status effects and
//                                  60 skills (goal 100 us)
//   BM_SentientRecalculateMonster  recalculateStats of a plain shipped
//                                  monster (goal 20 us)
//   BM_SentientIdleThink           one think of 4,000 idle sentients that
//                                  recalculate nothing (goal under 5 ms)
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "assets/Database.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/SkillDefinition.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/SkillList.h"
#include "server/game/Game.h"
#include "server/game/Player.h"
#include "shared/items/ItemBase.h"

#include "../tests/support/PackOverlay.h"
#include "../tests/support/ServerTestWorld.h"

namespace {

const float frameSeconds = 0.05f;
const int equippedItems = 35;
const int effectCount = 10;
const int skillCount = 60;
const int idleCount = 4000;

// Effects that change statistics, as buffs and debuffs do.
const char* const benchEffects = R"(
BenchEffectA
{
    Type                StatusEffect
    StatChangeStrength  2
    StatChangeDefense   5
    StatMultAttack      0.1
}
BenchEffectB
{
    Type                StatusEffect
    StatChangeMaxHealth 10
    StatMultDefense     -0.2
    DynamicStatChangeCriticalHit 1
}
)";

bool makeWorld(ServerTestWorld& world, benchmark::State& state)
{
    const String pack = packWithDatabaseFile("sentientbench", "SentientBench.gdb", "StatusEffect", benchEffects);
    if (pack.empty() || !world.make(pack)) {
        state.SkipWithError("no world");
        return false;
    }
    return true;
}

// Every equipment slot holds an item with a few flat and percentage changes.
void equip(Sentient& sentient)
{
    Inventory* inventory = sentient.getInventory();
    inventory->setInventorySize(InventoryGroupIndexEquipment, equippedItems);
    for (int slot = 0; slot < equippedItems; ++slot) {
        auto* item = new ItemBase;
        item->statChanges.setSize(StatNum);
        item->statPercentChanges.setSize(StatNum);
        item->statChanges.set(StatStrength, 1);
        item->statChanges.set(StatMaxHealth, 5 + slot);
        item->statChanges.set(StatResistanceFire, 2);
        item->statPercentChanges.set(StatAttack, 3);
        item->durability = 50;
        item->maxDurability = 50;
        inventory->setItem(InventoryGroupIndexEquipment, slot, item);
    }
}

void BM_SentientRecalculatePlayer(benchmark::State& state)
{
    // The definition outlives the world, whose player's skills point at it.
    static SkillDefinition skill;
    ServerTestWorld world;
    if (!makeWorld(world, state))
        return;
    const CharacterClass* cls = gGameRules->findCharacterClass("ClassFighterPilot");
    DatabaseEntry* skillEntry = gDatabase->findEntry("SkillTrapMissile");
    Player* player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
    if (!cls || !skillEntry || !player) {
        state.SkipWithError("no shipped class or skill, or no room for the player");
        return;
    }
    skill.setDatabaseEntry(skillEntry);
    player->setCharacterClass(cls->index, false);
    equip(*player);
    player->recalculateStats(true);
    const char* effects[] = {"BenchEffectA", "BenchEffectB"};
    for (int i = 0; i < effectCount; ++i)
        player->addStatusEffectByName(effects[i % 2], player, 1, false);
    for (int i = 0; i < skillCount; ++i)
        player->getSkillList()->addSkill(&skill, player, i / 20, i % 20, true, -1);
    for (auto _ : state)
        player->recalculateStats(false);
    state.counters["effects"] = static_cast<double>(player->getStatusEffectList().size());
    state.counters["skills"] = static_cast<double>(player->getSkillCount());
}
BENCHMARK(BM_SentientRecalculatePlayer)->Unit(benchmark::kMicrosecond);

void BM_SentientRecalculateMonster(benchmark::State& state)
{
    ServerTestWorld world;
    if (!makeWorld(world, state))
        return;
    MonsterType* type = gGameRules->findMonsterType("MonsterMothDrifter");
    if (!type) {
        state.SkipWithError("no shipped moth");
        return;
    }
    auto actor = std::make_unique<Actor>();
    actor->setMonsterType(type, 5, false);
    for (auto _ : state)
        actor->recalculateStats(false);
}
BENCHMARK(BM_SentientRecalculateMonster)->Unit(benchmark::kMicrosecond);

void BM_SentientIdleThink(benchmark::State& state)
{
    ServerTestWorld world;
    if (!makeWorld(world, state))
        return;
    const CharacterClass* cls = gGameRules->findCharacterClass("ClassMonster");
    if (!cls) {
        state.SkipWithError("no shipped monster class");
        return;
    }
    std::vector<std::unique_ptr<Sentient>> idle;
    for (int i = 0; i < idleCount; ++i) {
        idle.push_back(std::make_unique<Sentient>());
        idle.back()->setCharacterClass(cls->index, false);
        idle.back()->recalculateStats(true);
    }
    for (auto _ : state)
        for (const auto& sentient : idle)
            sentient->think(frameSeconds);
}
BENCHMARK(BM_SentientIdleThink)->Unit(benchmark::kMillisecond);

} // namespace
