// The world state that every client keeps (read back field by field in the
// order a client reads it) and the baselines that snapshots are deltas of.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "assets/Database.h"
#include "core/Color.h"
#include "core/PackedData.h"
#include "core/PackedDataObject.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/game/PersistentGalaxy.h"
#include "server/game/Weather.h"
#include "server/quests/Quest.h"
#include "shared/quests/QuestRecord.h"

#include "../support/ServerTestWorld.h"
#include "CovenantStateRecord.h"

namespace {

// Tells where it was asked about: intensity level + 1, wind (x, y).
class PlaceWeather : public Weather {
  public:
    // Level 0 is written as 1, so it differs from a field left at zero. A player on level 2 at
    // (30, 40) yields 3, 30, 40, in the order readWorldState fills the weather array.
    void writePlayerWeather(PackedData& data, const Position& at) const override
    {
        data.writeFloat(static_cast<float>(at.level + 1));
        data.writeFloat(at.x);
        data.writeFloat(at.y);
    }
};

class NamedGalaxy : public PersistentGalaxy {
  public:
    // The picks choose nobody, and the pair picks leave their out pointers as they were; this
    // galaxy is only here for its name.
    Covenant* pickCovenant(const Array<Covenant*>&) override { return nullptr; }
    Covenant* pickRival(const Array<Covenant*>&) override { return nullptr; }
    void pickPairByHighMemory(const Array<Covenant*>&, Covenant*&, Covenant*&) override {}
    void pickPairByLowMemory(const Array<Covenant*>&, Covenant*&, Covenant*&) override {}
    String getName() const override { return "Andromeda"; }
};

// The 35 fields as a client reads them.
struct WorldState {
    Time time;
    int worldFlag = 0;
    bool won = false, lost = false, losing = false;
    float countdown = 0.0f;
    // These are database entry ids, with -1 for a bonus that has no entry.
    int keepAlive = 0, destroy = 0, allianceA = 0, allianceB = 0;
    bool allianceReached = false;
    int warA = 0, warB = 0;
    bool warReached = false;
    int winKind = 0, loseReason = 0;
    std::vector<bool> covenants; // present flags
    float hour = 0.0f;
    int day = 0;
    // Type number and name for each town slot; an empty slot is kept as 0 and an empty name.
    std::vector<std::pair<int, String>> town;
    std::vector<bool> quests; // present flags
    float scales[3] = {};
    float weather[3] = {}; // intensity, wind x, wind y
    std::vector<std::pair<int, int>> modifiers; // entry id, level
    // One set of owner bits for each level, so 6 stands for bits 1 and 2.
    std::vector<int> gateOwners;
    bool alliedVictory = false, winReached = false;
    float worldLight = 0.0f, entityLight = 0.0f, economic = 0.0f, fear = 0.0f, legend = 0.0f;
    String galaxy;
    bool whole = false; // read to the end, nothing left over, no failure
};

// Reads a count, that many elements and the closing mark. The loop also stops on a failed read, so
// a damaged count can't keep it filling the list.
template <class Element> std::vector<Element> readList(PackedData& data, Element (*readOne)(PackedData&))
{
    std::vector<Element> out;
    const int count = data.readObjectStart();
    for (int i = 0; i < count && !data.hasFailed(); ++i)
        out.push_back(readOne(data));
    data.readObjectEnd();
    return out;
}

// A listed quest carries the shared quest record the clients read, against
// the quest baseline (object type 2).
bool readQuestPresent(PackedData& data)
{
    const bool present = data.readOptionalObjectStart(gGame->getBaseline(2));
    if (present) {
        // The whole record is read although only its presence is returned, because the next list
        // element starts where this one ends.
        Quest record;
        record.QuestBase::readPackedData(data, false, false, GameRules::saveVersion);
        EXPECT_FALSE(data.hasFailed());
        EXPECT_NE(record.definition, nullptr) << "the record names its definition";
    }
    // The end call is made for an absent quest too, since the start call was made for it.
    data.readOptionalObjectEnd();
    return present;
}

bool readCovenantPresent(PackedData& data)
{
    // Covenants are read against no baseline, unlike the quests above.
    const bool present = data.readOptionalObjectStart(nullptr);
    CovenantRecord record;
    if (present)
        record.read(data);
    data.readOptionalObjectEnd();
    return present;
}

// Takes its own copy, so rewinding it leaves the caller's read position alone. The stream carries
// no field names: the order and widths here must match the writer, and one wrong read shifts
// everything after it.
WorldState readWorldState(PackedData data)
{
    data.resetPosition();
    WorldState s;
    s.time.readPacked(data);
    s.worldFlag = data.readInt(32);
    s.won = data.readBool();
    s.lost = data.readBool();
    s.losing = data.readBool();
    s.countdown = data.readFloat();
    s.keepAlive = data.readInt(32);
    s.destroy = data.readInt(32);
    s.allianceA = data.readInt(32);
    s.allianceB = data.readInt(32);
    s.allianceReached = data.readBool();
    s.warA = data.readInt(32);
    s.warB = data.readInt(32);
    s.warReached = data.readBool();
    s.winKind = data.readInt(32);
    s.loseReason = data.readInt(32);
    s.covenants = readList<bool>(data, readCovenantPresent);
    s.hour = data.readFloat();
    s.day = data.readInt(32);
    s.town = readList<std::pair<int, String>>(data, [](PackedData& d) {
        // Read into a local first, because C++ doesn't fix the order in which function arguments
        // are evaluated and the type comes before the name.
        const int type = d.readInt(32);
        return std::make_pair(type, d.readString());
    });
    s.quests = readList<bool>(data, readQuestPresent);
    for (float& scale : s.scales)
        scale = data.readFloat();
    for (float& value : s.weather)
        value = data.readFloat();
    s.modifiers = readList<std::pair<int, int>>(data, [](PackedData& d) {
        const int id = d.readInt(32);
        return std::make_pair(id, d.readInt(32));
    });
    s.gateOwners = readList<int>(data, [](PackedData& d) { return d.readInt(32); });
    s.alliedVictory = data.readBool();
    s.winReached = data.readBool();
    s.worldLight = data.readFloat();
    s.entityLight = data.readFloat();
    s.economic = data.readFloat();
    s.fear = data.readFloat();
    s.legend = data.readFloat();
    s.galaxy = data.readString();
    // A rest of under 8 bits is taken as the padding of the last byte; a full byte or more means
    // the writer sent something that was not read.
    s.whole = !data.hasFailed() && data.getRemainingBits() < 8;
    return s;
}

class GameSnapshotTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        // The weather belongs to the game, so it can only be replaced after make has succeeded.
        game().replaceWeather(std::make_unique<PlaceWeather>());
    }
    void TearDown() override
    {
        // A test may have set a galaxy that lived on its own stack and is gone by now, so the game
        // must let go of the pointer before the world is torn down. Without a game there is
        // nothing to clear.
        if (gGame)
            game().setPersistentGalaxy(nullptr);
    }

    WorldState snapshot(Player* player)
    {
        PackedData data;
        // Bit mode has to be set before the first write.
        data.bitMode = true;
        game().getWorldStateRecord().writeWorldState(player, data);
        return readWorldState(data);
    }

    Quest* addQuest()
    {
        auto* quest = new Quest;
        DatabaseEntry* definition = gDatabase->findEntry(QuestRecord::baselineDefinition, String(), DbTypeQuest);
        // A method that returns a value can't use ASSERT, so a missing definition is reported here
        // and the method goes on.
        EXPECT_NE(definition, nullptr);
        quest->QuestBase::start(2, 100u, definition, Time(), 0, nullptr);
        // The index is the list position, taken before push_back. Null entries count as well, so a
        // quest added after one quest and a null gets index 2.
        quest->index = static_cast<int>(game().getQuestBoard().quests.size());
        game().getQuestBoard().quests.push_back(quest);
        return quest;
    }

    static int idOf(const char* entryName)
    {
        DatabaseEntry* entry = gDatabase->findEntry(entryName);
        EXPECT_NE(entry, nullptr) << entryName;
        // A missing entry gives -2 and not -1, because -1 is what the stream sends for no bonus
        // and would match by accident.
        return entry ? entry->getId() : -2;
    }

    Game& game() { return world.game(); }

    ServerTestWorld world;
};

TEST_F(GameSnapshotTest, TheWorldStateIsWrittenInTheClientsOrder)
{
    Game& g = game();
    g.getClock().getGameTime().set(2, 3, 4, 5.5f);
    g.covenantDifficulty = 3;
    g.getVictory().gameWon = true;
    g.getVictory().losing = true;
    g.getVictory().loseCountdown = 12.5f;
    // Only one bonus of each pair is set, alternating between first and second, so two ids written
    // in the wrong order would show up.
    g.getVictory().winBonusKeepCovenantAlive = gDatabase->findEntry("WorldModifierCalmSpace");
    g.getVictory().winBonusBuildAlliance = gDatabase->findEntry("WorldModifierFamine");
    g.getVictory().winBonusFlagA = true;
    g.getVictory().winBonusCovenant6 = gDatabase->findEntry("WorldModifierMinefield");
    g.getVictory().winKind = GameEndEconomic;
    g.getVictory().loseKind = 2;
    g.getCovenants().addCovenant(new Covenant);
    g.getCovenants().addCovenant(new Covenant);
    g.getClock().setHourOfDay(23.99);
    g.dayOfYear = 200;
    g.worldScale1 = 1.5f;
    g.worldScale2 = 2.5f;
    g.worldScale3 = 3.5f;
    // 1 is bit 0 and 6 is bits 1 and 2.
    g.getLevelState().jumpGateOwners = {1, 6};
    g.getVictory().alliedVictoryOffered = true;
    g.getVictory().winReached = true;
    g.getVictory().economicPoints = 1.5f;
    g.getVictory().fearPoints = 2.5f;
    g.getVictory().legendPoints = 3.5f;
    NamedGalaxy galaxy;
    g.setPersistentGalaxy(&galaxy);
    // The level and both coordinates differ from each other, so the weather read back tells
    // whether the player's own place was asked about.
    Player* player = world.addPlayer(Position(2, Vector2(30.0f, 40.0f)));

    const WorldState s = snapshot(player);
    // If the stream wasn't read to its end, the fields below would be noise, so the test stops
    // here.
    ASSERT_TRUE(s.whole);
    EXPECT_TRUE(s.time == g.getClock().getGameTime());
    // This field carries covenantDifficulty, set to 3 above.
    EXPECT_EQ(s.worldFlag, 3);
    EXPECT_TRUE(s.won);
    EXPECT_FALSE(s.lost);
    EXPECT_TRUE(s.losing);
    EXPECT_FLOAT_EQ(s.countdown, 12.5f);
    EXPECT_EQ(s.keepAlive, idOf("WorldModifierCalmSpace"));
    EXPECT_EQ(s.destroy, -1);
    EXPECT_EQ(s.allianceA, idOf("WorldModifierFamine"));
    EXPECT_EQ(s.allianceB, -1);
    EXPECT_TRUE(s.allianceReached);
    EXPECT_EQ(s.warA, -1);
    EXPECT_EQ(s.warB, idOf("WorldModifierMinefield"));
    EXPECT_FALSE(s.warReached);
    EXPECT_EQ(s.winKind, GameEndEconomic);
    EXPECT_EQ(s.loseReason, 2);
    EXPECT_EQ(s.covenants, (std::vector<bool>{true, true}));
    // The clock holds a double and the stream a float, so the expected value goes through the same
    // narrowing and can be compared exactly.
    EXPECT_EQ(s.hour, static_cast<float>(23.99));
    EXPECT_EQ(s.day, 200);
    EXPECT_FLOAT_EQ(s.scales[0], 1.5f);
    EXPECT_FLOAT_EQ(s.scales[2], 3.5f);
    EXPECT_FLOAT_EQ(s.weather[0], 3.0f) << "the weather where the player stands";
    EXPECT_FLOAT_EQ(s.weather[1], 30.0f);
    EXPECT_FLOAT_EQ(s.weather[2], 40.0f);
    EXPECT_EQ(s.gateOwners, (std::vector<int>{1, 6}));
    EXPECT_TRUE(s.alliedVictory);
    EXPECT_TRUE(s.winReached);
    EXPECT_FLOAT_EQ(s.worldLight, 1.0f);
    EXPECT_FLOAT_EQ(s.entityLight, 1.0f);
    EXPECT_FLOAT_EQ(s.economic, 1.5f);
    EXPECT_FLOAT_EQ(s.fear, 2.5f);
    EXPECT_FLOAT_EQ(s.legend, 3.5f);
    EXPECT_EQ(s.galaxy, "Andromeda");
}

TEST_F(GameSnapshotTest, ListsKeepTheirLayoutWhateverTheyHold)
{
    // One secret and one open modifier are active. The count written ahead of the list must leave
    // out the secret one too, or the reader would take the next field for a modifier.
    ASSERT_NE(game().getWorldModifiers().addWorldModifier("WorldModifierNormalPace"), nullptr);
    ASSERT_NE(game().getWorldModifiers().addWorldModifier("WorldModifierCalmSpace"), nullptr);
    addQuest();
    // A null between two quests has to be sent as an absent element, so that the third keeps its
    // index on the client.
    game().getQuestBoard().quests.push_back(nullptr);
    addQuest();
    // Two slots, but an NPC is made only for the first, which leaves the second to be sent empty.
    world.setTownSlots({"Warmaster", "Steward"});
    // A shipped warmaster, called by the name it was given.
    Actor* warmaster = game().getTown().createTownNpcForSlot(0, nullptr);
    ASSERT_NE(warmaster, nullptr);
    const String name = warmaster->getDisplayName(false);
    ASSERT_FALSE(name.empty());

    const WorldState s = snapshot(nullptr);
    ASSERT_TRUE(s.whole);
    EXPECT_EQ(s.modifiers, (std::vector<std::pair<int, int>>{{idOf("WorldModifierCalmSpace"), -1}}))
        << "the secret modifier is left out of the count";
    EXPECT_EQ(s.quests, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(s.town, (std::vector<std::pair<int, String>>{{NpcTypeWarmaster, name}, {0, ""}}));
    EXPECT_FLOAT_EQ(s.weather[0], 1.0f) << "without a player, level 0";
    EXPECT_FLOAT_EQ(s.weather[1], 0.0f);
    EXPECT_FLOAT_EQ(s.weather[2], 0.0f);
    EXPECT_EQ(s.galaxy, "");
}

TEST_F(GameSnapshotTest, AnUnchangedWorldSendsNothingAgainstItsBaseline)
{
    game().replaceWeather(std::make_unique<Weather>());
    // The baseline of the world as this test's world stands.
    game().getBaselines().createBaselines();
    PackedDataObject* baseline = game().getBaseline(3);
    ASSERT_NE(baseline, nullptr);
    // The unchanged world comes first. One added second must then be enough to mark the record as
    // changed, which shows the first answer was no accident.
    for (bool changeTime : {false, true}) {
        if (changeTime)
            game().getClock().getGameTime().addSeconds(1.0f);
        PackedData data;
        data.bitMode = true;
        data.beginDeltaWrite(baseline, true);
        game().getWorldStateRecord().writeWorldState(nullptr, data);
        // Asked before endDeltaWrite, while the comparison with the baseline is still open.
        EXPECT_EQ(data.hasObjectChanged(), changeTime);
        data.endDeltaWrite(false);
    }
}

TEST_F(GameSnapshotTest, EveryClientGetsTheSameBaselines)
{
    // A client decodes snapshots against the baselines it got on joining, so one that joins late
    // must get the same bits as the first, whatever the world holds by then.
    PackedData first;
    game().getBaselines().writeBaselines(first);
    EXPECT_TRUE(first.bitMode);
    EXPECT_GT(first.getBitCount(), 0u);

    // The world moves on before a second client joins.
    game().getClock().getGameTime().addSeconds(500.0f);
    game().getCovenants().addCovenant(new Covenant);
    addQuest();
    world.addPlayer(Position(1, Vector2(10.0f, 10.0f)));
    PackedData late;
    game().getBaselines().writeBaselines(late);
    EXPECT_EQ(late.getBitCount(), first.getBitCount());
    // The casts compare the stored bytes alone and not the rest of the two objects. The bit count
    // above covers how far the last byte is used.
    EXPECT_EQ(static_cast<Array<char>&>(late), static_cast<Array<char>&>(first));
}

TEST_F(GameSnapshotTest, EveryKindOfRecordHasItsDefaultObjectsBaseline)
{
    for (int type : {0, 1, 2, 4, 10, 14})
        EXPECT_NE(game().getBaseline(type), nullptr) << type;

    // A default creature, seen as the snapshots see it, sends no field.
    const struct {
        const char* kind;
        int type;
        std::function<void(PackedData&)> write;
    } cases[] = {
        {"actor", 4,
         [](PackedData& data) {
             Actor actor;
             // The creature's light is put out first, since the baseline this is compared with is
             // meant to show no difference in any field.
             actor.setLight(Color(0.0f, 0.0f, 0.0f), 0.0f);
             // Snapshot and update data go into one record in this order, so that the fields line
             // up with those of the baseline.
             actor.writeSnapshot(data, true, nullptr);
             actor.writeUpdateData(data, nullptr);
         }},
        {"player entity", 10,
         [](PackedData& data) {
             Player player;
             player.writeSnapshot(data, true, nullptr);
             player.writeUpdateData(data, nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        PackedDataObject* baseline = game().getBaseline(c.type);
        ASSERT_NE(baseline, nullptr);
        PackedData data;
        data.bitMode = true;
        data.beginDeltaWrite(baseline, true);
        c.write(data);
        EXPECT_FALSE(data.hasObjectChanged());
        data.endDeltaWrite(false);
    }
}

TEST_F(GameSnapshotTest, TheClientInputBaselineIsEmptySoEveryFieldIsSent)
{
    EXPECT_EQ(game().getBaselines().getBaselineData(15).getBitCount(), 0u);
    PackedDataObject* empty = game().getBaseline(15);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->empty());
    // Runs once against an empty record and once against none. The same three zero values count as
    // 3 changes in the first case and 0 in the second.
    for (PackedDataObject* baseline : {empty, static_cast<PackedDataObject*>(nullptr)}) {
        PackedData data;
        data.bitMode = true;
        data.beginDeltaWrite(baseline, true);
        data.writeInt(0, 32);
        data.writeBool(false);
        data.writeFloat(0.0f);
        data.deltaObject->computeChanges();
        // Against nothing, zeros need not be sent; against the empty record
        // they must, since the client keeps it as its baseline.
        EXPECT_EQ(data.deltaObject->countChangedParms(), baseline ? 3 : 0);
        data.endDeltaWrite(false);
    }
}

TEST_F(GameSnapshotTest, ARegisteredRecorderMakesItsTypesBaseline)
{
    EXPECT_EQ(game().getBaseline(16), nullptr) << "nothing registered for the server data yet";
    // The recorders are registered on the class and not on this game, and take effect when
    // createBaselines runs next.
    Baselines::registerBaselineRecorder(16, [](PackedData& data) {
        data.writeString("Server", true);
        data.writeInt(7, 32, true);
    });
    Baselines::registerBaselineRecorder(15, [](PackedData& data) { data.writeInt(1, 32, true); });
    game().getBaselines().createBaselines();
    PackedDataObject* made = game().getBaseline(16);
    // Taken out again before the first ASSERT, which would leave the test and keep the recorder
    // for the tests that follow.
    Baselines::registerBaselineRecorder(16, nullptr);
    ASSERT_NE(made, nullptr);
    // Two fields were written, the string and the number.
    EXPECT_EQ(made->size(), 2u);
    EXPECT_TRUE(game().getBaseline(15)->empty()) << "the client input keeps no record";
}

} // namespace
