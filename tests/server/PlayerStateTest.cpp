// The player's own state record (network object type 0): its field order
// against a stored stream, and what the client reads out of it.
//
// The stored stream is tests/fixtures/player/state.hex. When the record's
// format changes on purpose, write it again by running this test with
// VOIDWAKE_REGENERATE_FIXTURES=1 in the environment, and check the new file
// in with the change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../support/ServerTestWorld.h"
#include "../support/TestPaths.h"
#include "assets/Database.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "shared/items/ItemBase.h"

namespace {

const std::string goldenPath = std::string(VOIDWAKE_FIXTURES) + "/player/state.hex";
// These counts size the arrays of ClientState, and readClientState loops over those arrays. The
// values are plain 32-bit reads with nothing between the groups, so a count that is one off from
// the writer's shifts every later field by 32 bits.
const int stateStatCount = 69;
const int derivedValueCount = 11;
// The place of Money among the 69 statistics of the record.
const int moneyPlace = 37;

// A player whose animation state a test sets directly.
class StatePlayer : public TestPlayer {
  public:
    void setAnimationState(int index, int priority, int mode)
    {
        currentAnimation = index;
        animationPriority = priority;
        endMode = mode;
    }
    void setModelName(const String& name) { modelName = name; }
};

// The record as the client reads it.
struct ClientState {
    int entityNumber = 0;
    String model;
    int animation[3] = {};
    int stats[stateStatCount] = {};
    int derived[derivedValueCount] = {};
    Position playerGate;
    Position raidGate;
    int skills[60] = {};
    unsigned flagWord = 0;
    String name;
    String mainSlot3; // the entry of the item in (Main, 3)
    Array<int> followers;
    int funStats[CharacterFunStatCount] = {};
    unsigned stateBits = 0;
    int autoTarget = 0;
    int tradeRequestTarget = 0;
    int tradePartner = 0;
    int tradeCount = 0;
    int partnerFinalTradeCount = 0;
    BitArray visitedLevels;
    BitArray playerFlags;
    int musicEntry = 0;
    float musicVolume = 0.0f;
    int petStance = 0;
    int boundGate = 0;
};

// Reads one record; the known-gate list has as many flags as the player's.
// False when the record is short or leaves more than its padding unread.
bool readClientState(PackedData data, int knownGateCount, ClientState& out)
{
    // The stream comes in by value, so reading does not move the caller's position, and rewinding
    // starts this copy at its first bit. From here on the order of the reads is the format: a
    // group read too early or too late garbles what follows it.
    data.resetPosition();
    out.entityNumber = data.readInt(32);
    out.model = data.readString();
    for (int& value : out.animation)
        value = data.readInt(32);
    for (int& value : out.stats)
        value = data.readInt(32);
    for (int& value : out.derived)
        value = data.readInt(32);
    out.playerGate = readPosition(data);
    out.raidGate = readPosition(data);
    for (int& value : out.skills)
        value = data.readInt(32);
    out.flagWord = data.readUnsigned(32);
    // Only the item in (Main, 3) is kept, but the whole inventory has to be decoded, because the
    // name and everything after it begin where the inventory ends. On failure the fields that
    // follow stay at their defaults.
    Inventory inventory;
    if (!inventory.readData(data, false, false, 0))
        return false;
    if (const ItemBase* item = inventory.getItem(InventoryGroupIndexMain, 3))
        out.mainSlot3 = item->getDatabaseEntry() ? item->getDatabaseEntry()->getName() : String();
    out.name = data.readString();
    data.readIntArray(out.followers);
    for (int& value : out.funStats)
        value = data.readInt(32);
    out.stateBits = data.readUnsigned(32);
    // Each slot's quest is read into a temporary and dropped, just to move past it. The qualified
    // call picks the QuestBase reader even where Quest has one of its own.
    for (int slot = 0; slot < PlayerQuestSlots; ++slot)
        Quest().QuestBase::readPackedData(data, false, false, GameRules::saveVersion);
    // The number of flags is taken from the caller and not from the stream. A wrong count would
    // misplace the targets and trade fields that come next by one bit per flag.
    for (int gate = 0; gate < knownGateCount; ++gate)
        data.readBool();
    out.autoTarget = data.readInt(32);
    out.tradeRequestTarget = data.readInt(32);
    out.tradePartner = data.readInt(32);
    out.tradeCount = data.readInt(32);
    out.partnerFinalTradeCount = data.readInt(32);
    data.readBitArray(out.visitedLevels, true);
    data.readBitArray(out.playerFlags, true);
    out.musicEntry = data.readInt(32);
    out.musicVolume = data.readFloat();
    out.petStance = data.readInt(32);
    out.boundGate = data.readInt(32);
    // The bits are filled up to a whole byte, so 0 to 7 of them may be left over. A record of 8003
    // bits takes 1001 bytes, or 8008 bits, and leaves 5. Eight or more left means something was
    // written that this reader does not read.
    return !data.hasFailed() && data.getRemainingBits() < 8;
}

// Gives two lowercase digits per byte and a line break after every 32 bytes. 33 bytes give 64
// digits, a newline, 2 digits and the last newline; exactly 32 bytes end in two newlines.
std::string toHex(const PackedData& data)
{
    std::string text;
    char digits[3];
    for (int i = 0; i < data.getSize(); ++i) {
        // Without the cast a byte of 0x80 or more would be negative where char is signed, print as
        // eight digits such as fffffff0, and be cut to ff by the three-character buffer.
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(data.getData()[i]));
        text += digits;
        if (i % 32 == 31)
            text += '\n';
    }
    return text + '\n';
}

// A file that cannot be opened gives an empty string, not an error, so the caller has to test for
// empty.
std::string readText(const char* path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PlayerStateTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(world.make()); }

    // The fixture player, kept out of the world so that nothing the world
    // holds moves its numbers, and without class, model or effects so that
    // the data pack's tuning does not either: every group carries a value
    // of its own.
    std::unique_ptr<StatePlayer> makeGoldenPlayer()
    {
        auto player = std::make_unique<StatePlayer>();
        player->removeAllStatusEffects();
        player->updateStatusEffects(0.0f);
        player->useClass(nullptr);
        player->setModelName("Models/golden.mdl");
        player->setEntityNumber(3);
        player->setEntityName("Golden");
        player->setAnimationState(2, 5, AnimationEndLoop);
        if (ItemBase* dagger = SpawnSystem::newItem(gDatabase->findEntry("WeaponDagger1"))) {
            dagger->randomSeed = 77;
            player->getInventory()->setItem(InventoryGroupIndexMain, 3, dagger, false, true);
        }
        // Runs after the class and the dagger are set, so it overwrites whatever they left in
        // these statistics. The step of 7 makes all values differ: statistic 0 is 1000, 1 is 1007,
        // 10 is 1070. Two swapped places in the record therefore show.
        for (int stat = 0; stat < StatNum; ++stat)
            player->getStats()->set(stat, 1000 + 7 * stat);
        player->playerGatePosition = Position(2, Vector2(10.5f, 20.25f));
        player->raidGatePosition = Position(-1, Vector2(0.0f, 0.0f));
        player->setFlags(0x21);
        player->setStateBits(0x104);
        for (int stat = 0; stat < CharacterFunStatCount; ++stat)
            player->funStats.set(stat, 50 + stat);
        // Set after the loop, which would otherwise replace it. It is no whole second: 123456 ms
        // is 123 s and 456 ms, and the reader gets 123000.
        player->funStats.set(CharacterFunStatTimePlayedMilliSeconds, 123456);
        player->knownGates.setKnownByLevel(3, 0, true, true);
        player->knownGates.setKnownByLevel(5, 0, false, true);
        player->visitedLevels.assign(6, false);
        player->visitedLevels[0] = player->visitedLevels[4] = true;
        player->setFlagBit(PlayerFlagTutorialDone, true);
        player->setFlagBit(PlayerFlagTeleportStone, true);
        player->petStance = 2;
        player->boundGate = 4;

        // The fixture owns the followers and the partner, while the player only refers to them. A
        // test's player is a local of the test body and so is destroyed before them. The numbers
        // come out as 7 and 9.
        for (int i = 0; i < 2; ++i) {
            followers[i] = std::make_unique<TestNpc>();
            followers[i]->setEntityNumber(7 + 2 * i);
            player->addFollower(followers[i].get(), -1);
        }
        partner = std::make_unique<StatePlayer>();
        partner->setEntityNumber(12);
        partner->finalTradeCount = 3;
        player->autoTarget = followers[0].get();
        player->tradePartner = partner.get();
        player->tradeCount = 2;
        return player;
    }

    // Each call starts a new stream, with bitMode set before the first write. The player is not
    // const because writing can change it: an animation priority of 1 is gone from the next
    // record.
    PackedData writeState(Player& player)
    {
        PackedData data;
        data.bitMode = true;
        player.writeState(data);
        return data;
    }

    ServerTestWorld world;
    std::unique_ptr<TestNpc> followers[2];
    std::unique_ptr<StatePlayer> partner;
};

TEST_F(PlayerStateTest, StreamMatchesTheStoredOne)
{
    std::unique_ptr<StatePlayer> player = makeGoldenPlayer();
    const std::string written = toHex(writeState(*player));
    const char* regenerate = std::getenv("VOIDWAKE_REGENERATE_FIXTURES");
    // Only the exact value 1 rewrites the fixture; 0 or an empty value still compares. The
    // rewriting run is reported as skipped, since it has compared nothing.
    if (regenerate && std::string(regenerate) == "1") {
        std::ofstream(goldenPath) << written;
        GTEST_SKIP() << "Wrote " << goldenPath;
    }
    const std::string stored = readText(goldenPath.c_str());
    ASSERT_FALSE(stored.empty()) << "No stored stream at " << goldenPath;
    EXPECT_EQ(written, stored);
}

TEST_F(PlayerStateTest, ClientReadsEachGroupWhereItWasWritten)
{
    std::unique_ptr<StatePlayer> player = makeGoldenPlayer();
    ClientState state;
    ASSERT_TRUE(readClientState(writeState(*player), player->knownGates.getCount(), state));

    EXPECT_EQ(state.entityNumber, 3);
    EXPECT_EQ(state.model, "Models/golden.mdl");
    EXPECT_EQ(state.mainSlot3, "WeaponDagger1");
    EXPECT_EQ(state.animation[0], 2);
    EXPECT_EQ(state.animation[1], 5);
    EXPECT_EQ(state.animation[2], AnimationEndLoop);
    EXPECT_EQ(state.stats[0], player->getStat(StatBaseStrength));
    EXPECT_EQ(state.stats[moneyPlace], player->getStat(StatMoney));
    EXPECT_EQ(state.stats[stateStatCount - 1], player->getStat(StatItemDps));
    EXPECT_EQ(state.playerGate.level, 2);
    EXPECT_FLOAT_EQ(state.playerGate.y, 20.25f);
    EXPECT_EQ(state.raidGate.level, -1);
    EXPECT_EQ(state.skills[0], player->getStat(StatSkill1));
    EXPECT_EQ(state.skills[59], player->getStat(StatSkill60));
    EXPECT_EQ(state.flagWord, 0x21u);
    EXPECT_EQ(state.name, "Golden");
    ASSERT_EQ(state.followers.size(), 2u);
    EXPECT_EQ(state.followers[0], 7);
    EXPECT_EQ(state.followers[1], 9);
    // The time played travels in whole seconds.
    EXPECT_EQ(state.funStats[CharacterFunStatTimePlayedMilliSeconds], 123000);
    EXPECT_EQ(state.funStats[CharacterFunStatCount - 1], 50 + CharacterFunStatCount - 1);
    EXPECT_EQ(state.stateBits, 0x104u);
    EXPECT_EQ(state.autoTarget, 7);
    EXPECT_EQ(state.tradeRequestTarget, -1);
    EXPECT_EQ(state.tradePartner, 12);
    EXPECT_EQ(state.tradeCount, 2);
    EXPECT_EQ(state.partnerFinalTradeCount, 3);
    ASSERT_EQ(state.visitedLevels.size(), 6u);
    EXPECT_TRUE(state.visitedLevels[4]);
    EXPECT_FALSE(state.visitedLevels[3]);
    ASSERT_EQ(state.playerFlags.size(), static_cast<size_t>(PlayerFlagCount));
    EXPECT_TRUE(state.playerFlags[PlayerFlagTeleportStone]);
    EXPECT_EQ(state.musicEntry, -1);
    EXPECT_EQ(state.musicVolume, 0.0f);
    EXPECT_EQ(state.petStance, 2);
    EXPECT_EQ(state.boundGate, 4);
}

TEST_F(PlayerStateTest, TheCombatMusicGoesOutAsItsEntryAndVolume)
{
    std::unique_ptr<StatePlayer> player = makeGoldenPlayer();
    MonsterType* moth = gGameRules->findMonsterType("MonsterMothDrifter");
    ASSERT_NE(moth, nullptr);
    Actor monster;
    monster.setMonsterType(moth, 4, false);
    DatabaseEntry* battle = gDatabase->findEntry("MusicBattle");
    ASSERT_NE(battle, nullptr);
    for (int i = 0; i < 3; ++i)
        player->musicEvent(&monster, MusicEventPain);
    // The update comes between the events and the writing, and the test does not advance the music
    // afterwards, so the volume in the record and the player's own volume belong to the same
    // moment.
    player->music.update(0.1f);

    ClientState state;
    ASSERT_TRUE(readClientState(writeState(*player), player->knownGates.getCount(), state));
    EXPECT_EQ(state.musicEntry, battle->getId());
    EXPECT_FLOAT_EQ(state.musicVolume, player->music.getVolume());
    // Without this the comparison above would also hold for silence, 0 against 0.
    EXPECT_GT(state.musicVolume, 0.0f);
}

TEST_F(PlayerStateTest, DerivedValuesAreHundredthsOfTheDynamicStatistics)
{
    std::unique_ptr<StatePlayer> player = makeGoldenPlayer();
    ClientState state;
    ASSERT_TRUE(readClientState(writeState(*player), player->knownGates.getCount(), state));
    // Floor, not rounding: a dynamic value of 12.345 goes out as 1234, and a negative one moves
    // away from zero, -0.005 becoming -1.
    EXPECT_EQ(state.derived[0],
              static_cast<int>(std::floor(100.0f * player->getDynamicStat(DynamicCharacterStatCriticalHit))));
    // Here the statistic is added unscaled, after the dynamic part is scaled: with 20 and a
    // dynamic 0.5 the result is 20 + 50 = 70. Place 8 scales the sum instead, so the same inputs
    // give 2050 there.
    EXPECT_EQ(state.derived[7],
              player->getStat(StatHealthRegen) +
                  static_cast<int>(std::floor(100.0f * player->getDynamicStat(DynamicCharacterStatHealthRegen))));
    // Power regeneration scales its statistic too.
    EXPECT_EQ(state.derived[8],
              static_cast<int>(std::floor(100.0f * (static_cast<float>(player->getStat(StatPowerRegen)) +
                                                    player->getDynamicStat(DynamicCharacterStatPowerRegen)))));
    EXPECT_EQ(state.derived[10],
              player->getStat(StatShieldsRegen) +
                  static_cast<int>(std::floor(100.0f * player->getDynamicStat(DynamicCharacterStatShieldsRegen))));
}

TEST_F(PlayerStateTest, PriorityOneGoesOutOnceOthersStay)
{
    // priority is what the player holds before the first record, second is what the second record
    // must show. Of the three cases only 1 drops, to 0.
    struct Case {
        int priority;
        int second;
    };
    for (const Case& c : {Case{1, 0}, Case{5, 5}, Case{0, 0}}) {
        SCOPED_TRACE(c.priority);
        StatePlayer player;
        player.setAnimationState(4, c.priority, AnimationEndStop);
        ClientState first;
        ClientState second;
        const PackedData once = writeState(player);
        const PackedData twice = writeState(player);
        ASSERT_TRUE(readClientState(once, player.knownGates.getCount(), first));
        ASSERT_TRUE(readClientState(twice, player.knownGates.getCount(), second));
        EXPECT_EQ(first.animation[1], c.priority);
        EXPECT_EQ(second.animation[1], c.second);
        EXPECT_EQ(second.animation[0], 4);
    }
}

TEST_F(PlayerStateTest, EmptyTargetsAndPartnerWriteMinusOne)
{
    StatePlayer player;
    // A partner that went away leaves an empty reference.
    {
        // gone ends with this block, before the record is written. The test rests on references
        // that empty themselves when their object is destroyed; a plain pointer would be left
        // dangling.
        StatePlayer gone;
        player.tradePartner = &gone;
        player.autoTarget = &gone;
    }
    ClientState state;
    const PackedData written = writeState(player);
    ASSERT_TRUE(readClientState(written, player.knownGates.getCount(), state));
    EXPECT_EQ(state.autoTarget, -1);
    EXPECT_EQ(state.tradeRequestTarget, -1);
    EXPECT_EQ(state.tradePartner, -1);
    EXPECT_EQ(state.partnerFinalTradeCount, -1);
    EXPECT_EQ(state.boundGate, -1);
}

TEST_F(PlayerStateTest, AnUnchangedStateChangesNothingAgainstItsBaseline)
{
    std::unique_ptr<StatePlayer> player = makeGoldenPlayer();
    PackedData baseline;
    baseline.bitMode = true;
    baseline.beginDeltaWrite(nullptr, true);
    // The golden animation priority of 5 matters here: a priority of 1 would fall to 0 after this
    // first write and show up as a change in the deltas below.
    player->writeState(baseline);
    baseline.endDeltaWrite(true);
    // The first pass writes the same state again. In the second, 123456 and 123999 ms both come to
    // 123 s; 124000 would count as a change.
    for (bool played : {false, true}) {
        // Less than a second more played is not news.
        if (played)
            player->funStats.set(CharacterFunStatTimePlayedMilliSeconds, 123999);
        PackedData delta;
        delta.bitMode = true;
        delta.beginDeltaWrite(baseline.deltaObject, true);
        player->writeState(delta);
        EXPECT_FALSE(delta.hasObjectChanged());
        delta.endDeltaWrite(false);
    }
}

} // namespace
