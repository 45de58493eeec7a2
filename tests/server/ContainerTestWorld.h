#pragma once
// What the chest and door tests share: a spawn system that notes the loot it
// is asked for and hands out a chosen trap definition, the lock's viewer
// tail read back, the msg line a player is sent, and a key item entry.
#include <gtest/gtest.h>

#include <vector>

#include "core/PackedData.h"
#include "server/entities/Chest.h"
#include "server/game/SpawnSystem.h"

#include "ScriptedEntityWorld.h"

const char* const containerTestEntries = R"(
TestCryptKey
{
    Type                    Item
    KeyName                 KeyCrypt
}

TestSeenTrap
{
    Type                    Trap
    TriggerChance           1
    CanBeDisarmed           1
}

TestDecoyTrap
{
    Type                    Trap
    TriggerChance           1
}
)";

class RecordingSpawnSystem : public SpawnSystem {
  public:
    struct Loot {
        Chest* chest = nullptr;
        int extraMoney = 0;
        float breakChance = 0.0f;
    };
    bool spawnBlock(int, int, bool, bool) override { return false; }
    bool isBlockCentreSpawnable(int, int) override { return false; }
    Entity* spawnMonster(const Position&, MonsterType*, int, int, int) override { return nullptr; }
    DatabaseEntry* getRandomTrapEntry(int) override { return trapEntry; }
    int getNumItemsToDrop(int, int maxItems, int) override { return maxItems; }
    int spawnChestLoot(Chest& chest, int extraMoney, int, int, float breakChance) override
    {
        loot.push_back({&chest, extraMoney, breakChance});
        return itemsMade;
    }
    void dropGold(const Position&, int, int extraMoney) override { gold.push_back(extraMoney); }

    DatabaseEntry* trapEntry = nullptr;
    int itemsMade = 0;
    std::vector<Loot> loot;
    std::vector<int> gold;
};

// The lock's part of the snapshot as a viewer receives it.
struct ViewerTail {
    bool locked = false;
    float pickChance = 0.0f;
    float perceptionChance = 0.0f;
    int seenTrap = 0;
    float disarmChance = 0.0f;

    static ViewerTail read(PackedData& data)
    {
        ViewerTail tail;
        tail.locked = data.readBool();
        tail.pickChance = data.readFloat();
        tail.perceptionChance = data.readFloat();
        tail.seenTrap = data.readInt(32);
        tail.disarmChance = data.readFloat();
        EXPECT_FALSE(data.hasFailed());
        return tail;
    }
};

class ContainerTest : public ScriptedEntityTest {
  protected:
    void SetUp() override
    {
        ScriptedEntityTest::SetUp();
        addEntries(containerTestEntries);
        setSpawnSystem(&spawns);
        place = Position(1, Vector2(100.0f, 100.0f));
        player = world.addPlayer(place + Vector2(2.0f, 0.0f), 10);
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override
    {
        setSpawnSystem(nullptr);
        game().getHooks().placeConnectionGates = nullptr;
    }

    // The msg line a player gets for text of that type.
    static String messageLine(const String& text, int type)
    {
        return WorldNews::makeMessageLine(text, type, true, 0, -1, -1);
    }
    const std::vector<String>& linesOf(const Player* who) { return world.connection.linesOf(who); }
    void giveCryptKey(Player* who) { who->keyItems.push_back(gDatabase->findEntry("TestCryptKey")); }
    DatabaseEntry* entry(const char* name) { return gDatabase->findEntry(name); }

    RecordingSpawnSystem spawns;
    Position place;
    TestPlayer* player = nullptr;
};
