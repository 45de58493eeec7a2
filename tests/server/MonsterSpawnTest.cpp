// Monster creation and placement: rarity upgrades and their fall-backs,
// rarity and extra enhancements, effect models, distance to the same
// archetype and the world's respawn through the spawn seam.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

#include "../support/PackOverlay.h"
#include "../support/ServerTestWorld.h"
#include "SpawnWorldTest.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace monster_spawn_test {

namespace {

// The three archetypes share a base and differ in what the tests compare: Crowd asks for no
// distance to its own kind, Loner asks for 500, and Trader is an Npc. Three of the types just pick
// one of these; TestMonsterAlwaysUnique also fixes its rarity.
const char* const entries = R"(
TestArchetypeCrowd
{
    Type                     MonsterArchetype
    Base                     ArchetypeVoidMoth
    SpawnChance              0
    InitChance               0
    MinDistanceFromSameType  0
}
TestArchetypeLoner
{
    Type                     MonsterArchetype
    Base                     ArchetypeVoidMoth
    SpawnChance              0
    InitChance               0
    MinDistanceFromSameType  500
}
TestArchetypeTrader
{
    Type                     MonsterArchetype
    Base                     ArchetypeVoidMoth
    SpawnChance              0
    InitChance               0
    Npc                      1
}
TestMonsterCrowd
{
    Type                     MonsterType
    Base                     MonsterTypeBase
    Archetype                TestArchetypeCrowd
    MinLevel                 1
    MaxLevel                 20
}
TestMonsterLoner
{
    Type                     MonsterType
    Base                     MonsterTypeBase
    Archetype                TestArchetypeLoner
    MinLevel                 1
    MaxLevel                 20
}
TestMonsterTrader
{
    Type                     MonsterType
    Base                     MonsterTypeBase
    Archetype                TestArchetypeTrader
    MinLevel                 1
    MaxLevel                 20
}
TestMonsterAlwaysUnique
{
    Type                     MonsterType
    Base                     MonsterTypeBase
    Archetype                TestArchetypeCrowd
    MinLevel                 1
    MaxLevel                 20
    Rarity                   Unique
}
)";

String pack()
{
    return packWithDatabaseFile("monsterspawn", "MonsterSpawnTest.gdb", "MonsterType", entries);
}

// An actor that notes every enhancement it is given.
class NotingActor : public Actor {
  public:
    // The name is noted before Actor handles the call, so the list holds what was asked for,
    // whatever Actor then does with it. Null is passed on but not noted.
    bool addEnhancement(DatabaseEntry* enhancement) override
    {
        if (enhancement)
            given.push_back(enhancement->getName());
        return Actor::addEnhancement(enhancement);
    }
    // Counts the noted names that lack the "EnhancementRarity" prefix; rfind with position 0
    // matches at the start alone. One "EnhancementRarityRare" and two other names give 2.
    int countExtra() const
    {
        int n = 0;
        for (const String& name : given)
            n += name.rfind("EnhancementRarity", 0) == 0 ? 0 : 1;
        return n;
    }
    bool hasRarityEnhancement() const
    {
        for (const String& name : given)
            if (name.rfind("EnhancementRarity", 0) == 0)
                return true;
        return false;
    }
    // In the order given, and names stay when an enhancement is later taken away, so this tells
    // what was handed out and not what is still active.
    std::vector<String> given;
};

class NotingSpawns : public SpawnSystem {
  public:
    // The hook through which the tests get actors that take notes. The static_casts to NotingActor
    // in this fixture and its tests rely on it.
    Actor* newMonsterEntity(MonsterType*) override { return new NotingActor; }
};

class MonsterSpawnTest : public SpawnWorldTest<NotingSpawns> {
  protected:
    void SetUp() override
    {
        // A fatal failure inside makeWorld returns from makeWorld alone; the macro makes it end
        // the set-up here too.
        ASSERT_NO_FATAL_FAILURE(makeWorld(pack(), 77));
        place = Position(1, Vector2(600.0f, 600.0f));
    }
    void TearDown() override
    {
        // The quests from holdBack are plain pointers freed here, while the game still exists. The
        // list is cleared before the base class tears down, so no deleted quest stays reachable
        // through the board.
        for (Quest* quest : game().getQuestBoard().quests)
            delete quest;
        game().getQuestBoard().quests.clear();
        SpawnWorldTest::TearDown();
    }
    MonsterType* type(const char* name) { return gGameRules->findMonsterType(name); }
    // Makes a level 5 monster without placing it in the world, so the caller owns it through the
    // returned pointer. With noExtra the enhancements beyond the rarity's own are left out.
    std::unique_ptr<NotingActor> make(const char* name, int rarity, bool noExtra = false)
    {
        return std::unique_ptr<NotingActor>(
            static_cast<NotingActor*>(spawns.createMonster(type(name), rarity, 5, false, noExtra, false, 1)));
    }
    // A valid quest aimed at the type holds it back.
    void holdBack(MonsterType* held)
    {
        auto* quest = new Quest;
        // The index is the quest's place in the list, so it has to be read before the push: the
        // first quest gets 0.
        quest->index = static_cast<int>(game().getQuestBoard().quests.size());
        quest->targetMonsterType = held;
        game().getQuestBoard().quests.push_back(quest);
    }
};

TEST_F(MonsterSpawnTest, UpgradesFallBackWhenNoVersionMayBeUsed)
{
    // No legend and no unique version: a VeryRare of the same type.
    MonsterType* drifter = type("MonsterMothDrifter");
    // These four checks guard the game data the fall-back depends on: with a legend or unique
    // version present, the request would no longer have to end at VeryRare.
    ASSERT_NE(drifter, nullptr);
    ASSERT_EQ(drifter->legendVersion, nullptr);
    ASSERT_TRUE(drifter->uniqueVersions.empty());
    auto legend = make("MonsterMothDrifter", MonsterRarityLegend);
    EXPECT_EQ(legend->getMonsterType(), drifter);
    // The request steps down from Legend to VeryRare and keeps the type, since neither kind of
    // version exists.
    EXPECT_EQ(legend->rarity, MonsterRarityVeryRare);

    // The unique version is taken while free, and falls back once a quest
    // holds it.
    MonsterType* cutter = type("MonsterDroneCutter");
    ASSERT_NE(cutter, nullptr);
    ASSERT_FALSE(cutter->uniqueVersions.empty());
    MonsterType* foreman = cutter->uniqueVersions[0];
    auto free = make("MonsterDroneCutter", MonsterRarityUnique);
    EXPECT_EQ(free->getMonsterType(), foreman);
    EXPECT_EQ(free->rarity, MonsterRarityUnique);
    // From here on a quest targets the unique version. The same request as before then has to
    // return the ordinary type, one step lower at VeryRare.
    holdBack(foreman);
    auto held = make("MonsterDroneCutter", MonsterRarityUnique);
    EXPECT_EQ(held->getMonsterType(), cutter);
    EXPECT_EQ(held->rarity, MonsterRarityVeryRare);
}

TEST_F(MonsterSpawnTest, ExtraEnhancementsByRarityAndKind)
{
    // Here extra counts the enhancements other than the rarity's own, which rarityEnhancement
    // covers separately.
    struct Case {
        const char* type;
        int rarity;
        int extra;
        bool rarityEnhancement;
    };
    // The npc type gets two more extras than the crowd type at the same rarity, 3 against 1 at
    // Rare and 4 against 2 at VeryRare, but no rarity enhancement.
    const Case cases[] = {
        {"TestMonsterCrowd", MonsterRarityNormal, 0, false},
        {"TestMonsterCrowd", MonsterRarityCommon, 1, true},
        {"TestMonsterCrowd", MonsterRarityRare, 1, true},
        {"TestMonsterCrowd", MonsterRarityVeryRare, 2, true},
        {"TestMonsterTrader", MonsterRarityRare, 3, false},
        {"TestMonsterTrader", MonsterRarityVeryRare, 4, false},
    };
    for (const Case& c : cases) {
        // The expectations below do not name their row, so the trace adds type and rarity to a
        // failure message.
        SCOPED_TRACE(testing::Message() << c.type << " rarity " << c.rarity);
        auto monster = make(c.type, c.rarity);
        EXPECT_EQ(monster->rarity, c.rarity);
        EXPECT_EQ(monster->countExtra(), c.extra);
        EXPECT_EQ(monster->hasRarityEnhancement(), c.rarityEnhancement);
    }
    // Without extras the rarity's own enhancement still comes.
    auto bare = make("TestMonsterCrowd", MonsterRarityRare, true);
    EXPECT_EQ(bare->countExtra(), 0);
    EXPECT_TRUE(bare->hasRarityEnhancement());
    // Starts at Common because Normal has no rarity enhancement, as the first row above shows. The
    // entry is found by a name put together from the prefix and the rarity's name, so renaming
    // either side breaks the lookup.
    for (int r = MonsterRarityCommon; r < MonsterRarityCount; ++r)
        EXPECT_NE(gDatabase->findEntry("EnhancementRarity" + monsterRarityNumToName(r)), nullptr) << r;
}

TEST_F(MonsterSpawnTest, FixedUniqueTypeIgnoresTheRollBounds)
{
    // The type's own Unique has to win whether the start is Normal or Rare, and although the other
    // bound is just Common.
    for (int start : {MonsterRarityNormal, MonsterRarityRare}) {
        auto monster = std::unique_ptr<Actor>(
            spawns.createRandomRarityMonster(type("TestMonsterAlwaysUnique"), 5, 1, false, start, MonsterRarityCommon));
        ASSERT_NE(monster, nullptr);
        EXPECT_EQ(monster->rarity, MonsterRarityUnique);
    }
}

TEST_F(MonsterSpawnTest, DistanceToTheSameArchetype)
{
    world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
    // This one stands in the world, while the second is merely made. The check therefore measures
    // from a candidate that is not placed yet to those that are.
    Actor* first = spawns.spawnMonsterOfType(place, type("TestMonsterLoner"), 5, 0, 0);
    ASSERT_NE(first, nullptr);
    auto second = make("TestMonsterLoner", MonsterRarityNormal);
    // The same spot is 0 away, less than the 500 the archetype asks for; the next line moves 1000
    // away and passes.
    EXPECT_FALSE(spawns.isFarFromSameType(second.get(), place));
    EXPECT_TRUE(spawns.isFarFromSameType(second.get(), place + Vector2(1000.0f, 0.0f)));

    // A distance of 0 always passes, even on the same spot.
    ASSERT_NE(spawns.spawnMonsterOfType(place, type("TestMonsterCrowd"), 5, 0, 0), nullptr);
    auto crowd = make("TestMonsterCrowd", MonsterRarityNormal);
    EXPECT_TRUE(spawns.isFarFromSameType(crowd.get(), place));
    // Without a monster the answer is no, so a caller does not go on to place nothing.
    EXPECT_FALSE(spawns.isFarFromSameType(nullptr, place));
}

// How many of the entity's attachments wear the model.
int wearing(Actor* actor, const char* model)
{
    // An attachment reference can be empty, so it is tested before its model name is read. The
    // name is matched in part, which lets callers leave out folder and extension.
    int n = 0;
    for (const SafePtr<Entity>& attached : actor->getAttachments())
        n += attached && attached->getModelName().find(model) != String::npos ? 1 : 0;
    return n;
}

TEST_F(MonsterSpawnTest, PlacementGivesHomeAndEffectModelButNotToNonPlayerCharacters)
{
    world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
    // The table is indexed by rarity. Two different models make it visible below which rarity's
    // effect the monster wears.
    spawns.effectModel[MonsterRarityRare] = "Effects/element_fire.mdl";
    spawns.effectModel[MonsterRarityUnique] = "Effects/element_cold.mdl";
    Actor* rare = spawns.spawnMonsterOfType(place, type("TestMonsterCrowd"), 5, MonsterRarityRare, MonsterRarityRare);
    ASSERT_NE(rare, nullptr);
    EXPECT_EQ(rare->rarity, MonsterRarityRare);
    // Compared with the monster's own position and not with place, so the check holds even if the
    // monster was put down somewhere else.
    EXPECT_EQ(rare->getHomePosition().getDistanceTo(rare->getPosition()), 0.0f);
    EXPECT_EQ(wearing(rare, "element_fire"), 1);

    Actor* trader =
        spawns.spawnMonsterOfType(place, type("TestMonsterTrader"), 5, MonsterRarityRare, MonsterRarityRare);
    ASSERT_NE(trader, nullptr);
    // The trader has the same rarity as the monster above, so its Npc archetype is what keeps the
    // model and the rarity enhancement away.
    EXPECT_EQ(wearing(trader, "element_fire"), 0);
    EXPECT_FALSE(static_cast<NotingActor*>(trader)->hasRarityEnhancement());

    // A rarity change swaps the enhancement and the model.
    spawns.changeMonsterRarity(rare, MonsterRarityUnique);
    EXPECT_EQ(rare->rarity, MonsterRarityUnique);
    EXPECT_EQ(wearing(rare, "element_fire"), 0);
    EXPECT_EQ(wearing(rare, "element_cold"), 1);
    // Asks for the active effects, because the list in NotingActor would still hold the Rare name
    // after its removal.
    EXPECT_FALSE(rare->hasStatusEffect("EnhancementRarityRare"));
    EXPECT_TRUE(rare->hasStatusEffect("EnhancementRarityUnique"));
}

TEST_F(MonsterSpawnTest, VendorTypesMakeVendors)
{
    // The fixture's own spawn system makes a NotingActor for whatever type it is asked, so the
    // choice of a Vendor can be seen only with the plain one.
    SpawnSystem plain;
    MonsterType* trader = type("TestMonsterTrader");
    // The type is shared through the rules, so the flag is set just for this one creation and
    // cleared before anything is checked.
    trader->vendor = true;
    std::unique_ptr<Actor> made(plain.createMonster(trader, MonsterRarityNormal, 5, false, false, false, 1));
    trader->vendor = false;
    EXPECT_NE(dynamic_cast<Vendor*>(made.get()), nullptr);
    EXPECT_EQ(plain.createMonster(nullptr, MonsterRarityNormal, 5, false, false, false, 1), nullptr);
}

TEST_F(MonsterSpawnTest, RespawnWithoutTypeMakesAMonsterOfTheLevel)
{
    world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
    int level = -1;
    // Looks for the first level from 1 on that has no npc chance and for which a monster can be
    // picked. Levels where the pick fails are passed over, and level stays -1 if none fits.
    for (int i = 1; i < gWorld->getNumLevels() && level < 0; ++i)
        if (gWorld->getNpcSpawnChance(i) == 0.0f) {
            int monsterLevel = 0;
            if (gWorld->pickSpawnMonster(i, monsterLevel))
                level = i;
        }
    ASSERT_GE(level, 0);
    bool made = false;
    // A single spot may refuse the spawn, so up to 20 are tried, 30 apart from x = 400 to 970,
    // ending at the first success. The null type leaves the choice of monster to the spawn system.
    for (int i = 0; i < 20 && !made; ++i)
        made = spawns.spawnMonster(Position(level, Vector2(400.0f + 30.0f * i, 400.0f)), nullptr, 7, 0, 0) != nullptr;
    EXPECT_TRUE(made);
}

} // namespace

}  // namespace monster_spawn_test
