/*
 * Carries a TestSnapshotState through the snapshot record interfaces and supplies blocks that
 * survive a write, a read and an exact comparison. The writer takes its fields from a state the
 * test owns; the reader decodes them into `pending` in the same order and widths. No tag marks a
 * field, so a change to one side's order or width needs the same change on the other. After an
 * accepted snapshot the test calls apply(), while discard() puts `pending` back to the last
 * applied values. The baseline store is separate from both and owns the records given to it.
 */
#pragma once
// What the protocol tests share: a baseline store per end of a link, small
// stand-in records for the snapshot's game state, entities, covenant and
// player state, and a message "received" as the peer would see it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

#include "core/PackedData.h"
#include "core/PackedDataObject.h"
#include "net/ProtocolBaselines.h"
#include "net/ProtocolEnvelopes.h"
#include "net/ProtocolReader.h"

// One end's kept records; no shared baselines, so a first delta carries
// every field.
class TestBaselineStore : public BaselineStore {
  public:
    // The map holds plain pointers, so records still kept at the end of a test return to the pool
    // only through this loop.
    ~TestBaselineStore() override
    {
        for (auto& kept : records)
            PackedDataObject::releaseToPool(kept.second);
    }
    // Null means nothing is kept for this pair. A returned record still belongs to the store.
    PackedDataObject* getBaseline(int type, int index) override
    {
        auto found = records.find({type, index});
        return found == records.end() ? nullptr : found->second;
    }
    // Takes over the object and replaces an earlier record of the same type and index. A null
    // object is ignored and leaves the earlier record in place.
    void storeBaseline(PackedDataObject* object, int type, int index) override
    {
        if (!object)
            return;
        auto key = std::make_pair(type, index);
        auto found = records.find(key);
        // The replaced record goes back to the pool here, so a pointer got earlier from
        // getBaseline for this key must not be used after the store.
        if (found != records.end())
            PackedDataObject::releaseToPool(found->second);
        records[key] = object;
    }
    bool has(int type, int index) const { return records.count({type, index}) > 0; }
    int size() const { return static_cast<int>(records.size()); }

  private:
    std::map<std::pair<int, int>, PackedDataObject*> records;
};

// What the stand-in records carry; equal on both ends after a good snapshot.
struct TestSnapshotState {
    int day = 0;
    String weather;
    std::map<int, int> entityHealth; // entity index -> health
    std::map<int, int> entityKind;
    int covenantMoney = 0;
    int playerLevel = 0;
    float playerExperience = 0.0f;
};

// The server side's stand-in: writes the fields of a TestSnapshotState.
class TestSnapshotWriter : public SnapshotRecordWriter {
  public:
    explicit TestSnapshotWriter(const TestSnapshotState& state, bool covenant = false)
        : state(state), covenant(covenant)
    {
    }
    void writeGameState(PackedData& data) override
    {
        data.writeInt(state.day, 32);
        data.writeString(state.weather);
    }
    void writeEntity(PackedData& data, int index, int) override
    {
        // An entity missing from the state is written as health 0 instead of being skipped, so the
        // record keeps its 32 bits and the reader stays in step.
        auto found = state.entityHealth.find(index);
        data.writeInt(found == state.entityHealth.end() ? 0 : found->second, 32);
    }
    bool hasCovenant() override { return covenant; }
    void writeCovenant(PackedData& data) override { data.writeInt(state.covenantMoney, 32); }
    void writePlayerState(PackedData& data) override
    {
        data.writeInt(state.playerLevel, 32);
        data.writeFloat(state.playerExperience);
    }

    // Held by reference: a test can change the state between two snapshots and the same writer
    // sends the new values, but the state must outlive the writer.
    const TestSnapshotState& state;
    bool covenant;
};

// The client side's stand-in: reads into `pending`; the test applies it to
// `applied` only when the snapshot was accepted, as the connection does.
class TestSnapshotReader : public SnapshotRecordReader {
  public:
    explicit TestSnapshotReader(bool covenant = false) : covenant(covenant) {}
    // Both fields are read before the result is chosen, so a forced failure leaves `pending`
    // already changed and gives discard() something to undo.
    bool readGameState(PackedData& data) override
    {
        pending.day = data.readInt(32);
        pending.weather = data.readString();
        return !failGameState;
    }
    // A second record for the same index overwrites the first in the maps but still adds to
    // entitiesRead, which counts calls, not distinct entities.
    bool readEntity(PackedData& data, int index, int kind) override
    {
        pending.entityHealth[index] = data.readInt(32);
        pending.entityKind[index] = kind;
        ++entitiesRead;
        return true;
    }
    bool hasCovenant() override { return covenant; }
    bool readCovenant(PackedData& data) override
    {
        pending.covenantMoney = data.readInt(32);
        return true;
    }
    bool readPlayerState(PackedData& data) override
    {
        pending.playerLevel = data.readInt(32);
        pending.playerExperience = data.readFloat();
        return true;
    }
    // Copies the whole state back, so entities added by a refused snapshot disappear too, not just
    // changed values. entitiesRead is left as it is.
    void discard() override
    {
        pending = applied;
        ++discards;
    }
    // `pending` is not cleared, so whatever the next snapshot does not read keeps its last
    // accepted value.
    void apply() { applied = pending; }

    bool covenant;
    // Set by a test to make readGameState report failure on otherwise readable data.
    bool failGameState = false;
    int entitiesRead = 0;
    int discards = 0;
    TestSnapshotState pending;
    TestSnapshotState applied;
};

// The bytes of a sent message as the receiver gets them: same bytes and
// length, read position at the start; the id already read, as the
// dispatcher does.
inline PackedData receivedAfterId(const PackedData& sent, int expectedId)
{
    PackedData received(sent);
    int id = -1;
    // EXPECT rather than ASSERT, because ASSERT macros cannot be used in a function that returns a
    // value. A wrong id is reported and the message is still returned.
    EXPECT_TRUE(readMessageId(received, id));
    EXPECT_EQ(id, expectedId);
    return received;
}

inline bool sameMessageBytes(const PackedData& a, const PackedData& b)
{
    // The sizes are compared first, which keeps std::equal from reading past the end of `b`.
    return a.getSize() == b.getSize() && std::equal(a.getData(), a.getData() + a.getSize(), b.getData());
}

// Declared before the operators that compare a `position` member, since they use this one. Floats
// are compared exactly, without a tolerance.
inline bool operator==(const Position& a, const Position& b)
{
    return a.level == b.level && a.x == b.x && a.y == b.y;
}
inline bool operator==(const SavedCommand& a, const SavedCommand& b)
{
    return a.command == b.command && a.frame == b.frame;
}
// A field left out here could be lost on the way without a round-trip test noticing, so a new
// settings field belongs in this list too.
inline bool operator==(const WorldSettings& a, const WorldSettings& b)
{
    return a.worldSizePreset == b.worldSizePreset && a.seed == b.seed && a.secondSeed == b.secondSeed &&
           a.worldName == b.worldName && a.monsterLevelOffset == b.monsterLevelOffset &&
           a.secretSeed == b.secretSeed && a.difficulty == b.difficulty && a.worldVariant == b.worldVariant;
}
inline bool operator==(const PlayerListSlot& a, const PlayerListSlot& b)
{
    return a.entityIndex == b.entityIndex && a.name == b.name && a.position == b.position &&
           a.health == b.health && a.maxHealth == b.maxHealth && a.level == b.level && a.treeA == b.treeA &&
           a.treeB == b.treeB;
}
inline bool operator==(const ClientInput& a, const ClientInput& b)
{
    return a.position == b.position && a.previousPosition == b.previousPosition && a.velocity == b.velocity &&
           a.direction == b.direction && a.actionType == b.actionType && a.targetIndex == b.targetIndex &&
           a.movedThisFrame == b.movedThisFrame && a.compareItemPrice == b.compareItemPrice;
}
inline bool operator==(const SnapshotSound& a, const SnapshotSound& b)
{
    return a.handle == b.handle && a.ownerIndex == b.ownerIndex && a.position == b.position &&
           a.volume == b.volume;
}

// A filled-in example of each block.
inline WorldSettings exampleWorld()
{
    WorldSettings world;
    world.worldSizePreset = 2;
    // Both this seed and secretSeed have bit 31 set, and the level offset is negative, so a lost
    // top bit or sign shows up in the comparison.
    world.seed = 0xDEADBEEFu;
    world.secondSeed = 77u;
    world.worldName = "WorldSpiral";
    world.monsterLevelOffset = -3;
    world.secretSeed = 0x80000001u;
    world.difficulty = 5;
    world.worldVariant = 0;
    return world;
}

inline Array<SavedCommand> exampleCommands()
{
    // The texts hold spaces and quotes, and frame 100000 does not fit in 16 bits, so cutting at a
    // quote or narrowing the number would show.
    return {{"dataRate 8000", 3}, {"say \"hello there\"", 4}, {"hnd 70000 \"a b.wav\"", 100000}};
}

inline PlayerList examplePlayerList()
{
    PlayerList list;
    list.worldName = "WorldSpiral";
    PlayerListSlot first;
    first.entityIndex = 12;
    first.name = "Vela";
    // Fractions here and in the other examples are halves and quarters, which a float holds
    // exactly, so exact comparison works.
    first.position = Position(3, Vector2(10.5f, -200.25f));
    first.health = 90;
    first.maxHealth = 120;
    first.level = 14;
    first.treeA = 2;
    first.treeB = 5;
    // Left at its defaults, so the list holds one filled and one untouched slot.
    PlayerListSlot empty;
    list.slots = {first, empty};
    return list;
}

inline ClientInput exampleInput()
{
    ClientInput input;
    input.position = Position(1, Vector2(100.0f, 250.75f));
    input.previousPosition = Position(1, Vector2(99.0f, 250.0f));
    input.velocity = 312.5f;
    input.direction = 271.0f;
    input.actionType = 31;
    // One below 4000, the target that the UDP test expects to be refused.
    input.targetIndex = 3999;
    input.movedThisFrame = true;
    input.compareItemPrice = true;
    return input;
}

inline Array<SnapshotSound> exampleSounds()
{
    SnapshotSound hit;
    // The two sounds cover both ends: handle 65535 is the largest 16-bit value and the other is 0,
    // while owner -1 checks that the sign survives.
    hit.handle = 65535;
    hit.ownerIndex = 17;
    hit.position = Position(0, Vector2(5.0f, 6.5f));
    hit.volume = 0.75f;
    SnapshotSound quiet;
    quiet.handle = 0;
    quiet.ownerIndex = -1;
    quiet.position = Position(2, Vector2(-1.0f, 0.0f));
    quiet.volume = 0.0f;
    return {hit, quiet};
}
