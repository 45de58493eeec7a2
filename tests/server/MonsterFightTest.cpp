// A headless monster fight: the shared test world at 50 ms steps, from a
// fixed seed, on an open level. Two monsters of hostile factions fight until
// one dies; the death is processed once (loot and money asked of the spawn
// system), the kill is credited, the factions remember it and the corpse
// fades and goes. A monster also hunts and hits the stand-in player. The
// "dmg" lines of a run are digested so that a change of draw order shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/entities/FactionSystem.h"
#include "server/game/SpawnSystem.h"
#include "shared/PathFinder.h"
#include "shared/World.h"

#include "../support/PackOverlay.h"
#include "../support/ServerTestWorld.h"
#include "OpenFloor.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace monster_fight_test {

namespace {

// The digest of the fight's "dmg" lines and end tick from the seed below.
const uint64_t storedDigest = 14316991802022280709ull;

const char* const entries = R"(
FightFactionRed
{
    Type                        Faction
    DefaultReputation           50
    ReputationWith              FightFactionBlue
    ReputationFightFactionBlue  0
}
FightFactionBlue
{
    Type                        Faction
    DefaultReputation           50
    ReputationWith              FightFactionRed
    ReputationFightFactionRed   0
}
FightFactionRaiders
{
    Type                        Faction
    DefaultReputation           50
    ReputationWith              FactionPlayers
    ReputationFactionPlayers    0
}

FightStack
{
    Type        BehaviorStack
    Behavior    Approach
    Behavior    Melee
    Behavior    Idle
}
FightApproachData
{
    Type                BehaviorData
    MaxOptimalRange     16
    MaxRange            20
}

FightArchetype
{
    Type                    MonsterArchetype
    Class                   ClassMonster
    BehaviorStack           FightStack
    ApproachData            FightApproachData
    StartActive             1
    CanMove                 1
    CanTurn                 1
    CanBeAttacked           1
    CanBeHurt               1
    CanBeSelected           1
    BaseAggressionRange     60
    BaseSpeed               12
    Radius                  2
    AttackTime              1
    SensesTime              0.5
    HearingTime             0.5
    HealthMult              1
    AttackMult              1
    DefenseMult             1
    ArmorMult               1
    XpMult                  1
    ScoreForKill            10
    DamagePercentPhysical   1
    DeathFadeTime           1
    RemoveFadeTime          0.5
    MoraleBase              50
    MoraleMin               -100
    MoraleMax               100
}
FightMonsterRed
{
    Type                    MonsterType
    Archetype               FightArchetype
    FactionName             FightFactionRed
    MinLevel                1
    MaxLevel                10
    DamagePercentPhysical   1
}
FightMonsterBlue
{
    Type                    MonsterType
    Archetype               FightArchetype
    FactionName             FightFactionBlue
    MinLevel                1
    MaxLevel                10
    DamagePercentPhysical   1
}
FightMonsterRaider
{
    Type                    MonsterType
    Archetype               FightArchetype
    FactionName             FightFactionRaiders
    MinLevel                1
    MaxLevel                10
    DamagePercentPhysical   1
}
)";

// Notes what a dying monster asks of the spawn system.
class RecordingSpawns : public SpawnSystem {
  public:
    void dropLoot(Entity& creature, float, int, int, int) override { looted.push_back(creature.getEntityNumber()); }
    void spawnMoney(const Position&, int amount) override { piles.push_back(amount); }

    std::vector<int> looted;
    std::vector<int> piles;
};

uint64_t digestOf(const std::vector<String>& lines, int endTick)
{
    // FNV-1a over the lines and the end tick: integers and text only.
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    for (const String& line : lines) {
        for (char c : line)
            mix(static_cast<unsigned char>(c));
        mix('\n');
    }
    for (int shift = 0; shift < 32; shift += 8)
        mix(static_cast<unsigned char>((static_cast<uint32_t>(endTick) >> shift) & 0xff));
    return hash;
}

String joined(const std::vector<String>& lines)
{
    String text;
    for (const String& line : lines)
        text += line + "; ";
    return text;
}

// What one run of the fight left behind.
struct FightResult {
    std::vector<String> dmgLines;
    int endTick = -1;
    int deathTick = -1;
    int victimNumber = -1;
    int winnerNumber = -1;
    int killerNumber = -1;
    std::vector<int> corpseStates;
    float lowestAlpha = 1.0f;
    std::vector<int> looted;
    std::vector<int> piles;
    float reputationBefore = 0.0f;
    float reputationAfter = 0.0f;
};

class MonsterFightTest : public testing::Test {
  protected:
    static constexpr uint32_t seed = 20261216;
    // A minute of fighting is far more than either side lasts.
    static constexpr int maxTicks = 60 * 20;

    void SetUp() override
    {
        pack = packWithDatabaseFile("fight", "FightTests.gdb", "MonsterType", entries);
        ASSERT_FALSE(pack.empty());
        setSpawnSystem(&spawns);
        // The walkers plan their ways on the level's grid.
        if (!gPathFinder) {
            PathFinder::createPathFinder();
            ownsPathFinder = true;
        }
    }
    void TearDown() override
    {
        if (ownsPathFinder)
            PathFinder::destroyPathFinder();
        setSpawnSystem(nullptr);
    }

    // A fresh world from the seed with its open level.
    bool makeWorld()
    {
        if (started)
            world.reset();
        started = true;
        spawns.looted.clear();
        spawns.piles.clear();
        if (!world.make(pack, "World", seed))
            return false;
        // The rest of the world stays out of the fight.
        world.holdWorldStill();
        floor = OpenFloor();
        return floor.make();
    }
    // One 50 ms step of the test world.
    void step() { world.tick(); }
    Position at(float dx, float dy) const { return floor.centre + Vector2(dx, dy); }
    Actor* addMonster(const char* typeName, const Position& where)
    {
        MonsterType* type = gGameRules->findMonsterType(typeName);
        EXPECT_NE(type, nullptr) << typeName;
        if (!type)
            return nullptr;
        auto* actor = new Actor;
        actor->setMonsterType(type, 3, false);
        actor->setPosition(where);
        actor->setPreviousPosition(where);
        if (world.game().getEntityTable().addEntity(actor) == -1) {
            delete actor;
            return nullptr;
        }
        return actor;
    }
    static std::vector<String> dmgLines(const std::vector<String>& lines)
    {
        std::vector<String> out;
        for (const String& line : lines)
            if (line.rfind("dmg ", 0) == 0)
                out.push_back(line);
        return out;
    }

    FightResult runFight()
    {
        FightResult result;
        if (!makeWorld()) {
            ADD_FAILURE() << "no open level";
            return result;
        }
        // The onlooker sees the fight from within the on-screen distance but
        // is nobody's enemy.
        TestPlayer* onlooker = world.addPlayer(at(0.0f, 40.0f));
        Actor* red = addMonster("FightMonsterRed", at(-12.0f, 0.0f));
        Actor* blue = addMonster("FightMonsterBlue", at(12.0f, 0.0f));
        if (!onlooker || !red || !blue) {
            ADD_FAILURE() << "the fighters were not placed";
            return result;
        }
        red->setStat(StatMoney, 51);
        blue->setStat(StatMoney, 51);
        const int redFaction = red->getFaction();
        const int blueFaction = blue->getFaction();
        const float redTowardBlue = gFactionSystem->getReputation(redFaction, blueFaction);
        const float blueTowardRed = gFactionSystem->getReputation(blueFaction, redFaction);
        SafePtr<Actor> redRef(red);
        SafePtr<Actor> blueRef(blue);

        for (int tick = 0; tick < maxTicks; ++tick) {
            step();
            Actor* dead = nullptr;
            if (redRef && redRef->isDead())
                dead = redRef.get();
            if (blueRef && blueRef->isDead())
                dead = blueRef.get();
            if (dead && result.victimNumber == -1) {
                result.deathTick = tick;
                result.victimNumber = dead->getEntityNumber();
                Actor* winner = dead == redRef.get() ? blueRef.get() : redRef.get();
                result.winnerNumber = winner ? winner->getEntityNumber() : -1;
                Entity* killer = dead->getKiller();
                result.killerNumber = killer ? killer->getEntityNumber() : -1;
                // The victim's faction toward the killer's.
                const bool redDied = dead == redRef.get();
                result.reputationBefore = redDied ? redTowardBlue : blueTowardRed;
                result.reputationAfter = redDied ? gFactionSystem->getReputation(redFaction, blueFaction)
                                                 : gFactionSystem->getReputation(blueFaction, redFaction);
            }
            // A victim killed after its own turn is still alive in its state
            // until its next think.
            if (dead && dead->getDeathState() != CorpseAlive) {
                if (result.corpseStates.empty() || result.corpseStates.back() != dead->getDeathState())
                    result.corpseStates.push_back(dead->getDeathState());
                result.lowestAlpha = std::min(result.lowestAlpha, dead->getAlpha());
            }
            if (result.victimNumber != -1 && !world.game().getEntityTable().getEntity(result.victimNumber)) {
                result.endTick = tick;
                break;
            }
        }
        result.dmgLines = dmgLines(world.connection.linesOf(onlooker));
        result.looted = spawns.looted;
        result.piles = spawns.piles;
        return result;
    }

    String pack;
    bool ownsPathFinder = false;
    bool started = false;
    RecordingSpawns spawns;
    OpenFloor floor;
    ServerTestWorld world;
};

TEST_F(MonsterFightTest, TwoHostileMonstersFightUntilOneDiesIsCreditedAndGoes)
{
    const FightResult first = runFight();
    ASSERT_NE(first.victimNumber, -1) << "nobody died within a minute";
    ASSERT_NE(first.endTick, -1) << "the corpse was never removed";
    EXPECT_FALSE(first.dmgLines.empty());

    // Processed once: one loot drop, and 51 money as five piles and the rest.
    EXPECT_EQ(first.looted, std::vector<int>{first.victimNumber});
    EXPECT_EQ(first.piles, (std::vector<int>{10, 10, 10, 10, 10, 1}));
    EXPECT_EQ(first.killerNumber, first.winnerNumber);
    // The victim's faction thinks less of the killer's.
    EXPECT_LT(first.reputationAfter, first.reputationBefore);
    // Without a "dying" animation the body lies at once, then fades and is
    // removed.
    EXPECT_EQ(first.corpseStates, (std::vector<int>{CorpseDead, CorpseFading, CorpseRemove}));
    EXPECT_LT(first.lowestAlpha, 0.01f);
    EXPECT_GT(first.endTick, first.deathTick);

    const FightResult second = runFight();
    EXPECT_EQ(second.dmgLines, first.dmgLines);
    EXPECT_EQ(second.endTick, first.endTick);
    EXPECT_EQ(second.victimNumber, first.victimNumber);

    const uint64_t digest = digestOf(first.dmgLines, first.endTick);
    EXPECT_EQ(digest, storedDigest) << "digest " << digest << " over " << first.dmgLines.size()
                                    << " lines, end tick " << first.endTick << ": " << joined(first.dmgLines);
}

TEST_F(MonsterFightTest, AMonsterHuntsAndHitsTheStandInPlayer)
{
    ASSERT_TRUE(makeWorld());
    TestPlayer* player = world.addPlayer(at(0.0f, 0.0f), 3);
    ASSERT_NE(player, nullptr);
    // The stand-in player joins no faction by itself, and is placed only
    // where it stands, not on the tile it claims.
    player->setFactionByName("FactionPlayers");
    player->setPreviousPosition(player->getPosition());
    player->setMaxHealth(100000);
    player->setHealth(100000);
    // No defence to parry or dodge with: the first blow lands.
    player->setStat(StatDefense, 0);
    Actor* raider = addMonster("FightMonsterRaider", at(10.0f, 0.0f));
    ASSERT_NE(raider, nullptr);
    const int start = player->getHealth();
    const String hit = formatString("dmg %d ", player->getEntityNumber());
    bool struck = false;
    for (int tick = 0; tick < 30 * 20 && !struck; ++tick) {
        step();
        for (const String& line : world.connection.linesOf(player))
            struck = struck || line.rfind(hit, 0) == 0;
    }
    EXPECT_TRUE(struck);
    EXPECT_LT(player->getHealth(), start);
    EXPECT_TRUE(raider->countsAsEnemy(player));
    EXPECT_LT(raider->getPosition().getDistanceTo(player->getPosition()), 10.0f);
}

} // namespace

}  // namespace monster_fight_test
