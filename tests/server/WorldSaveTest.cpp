// The world save file: a full world saved, loaded and saved again gives the
// same bytes; references find their entities by saved number; files of
// older versions follow their gates; damaged files are refused whole and
// left alone; a failed write keeps the previous file.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <vector>

#include "assets/Database.h"
#include "core/FileSystem.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/FactionSystem.h"
#include "server/entities/TrapGround.h"
#include "server/entities/Trigger.h"
#include "server/game/PersistentGalaxy.h"
#include "server/game/Weather.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

#include "../support/ServerTestWorld.h"

namespace {

// A saved object whose state is one reference to another entity.
class LinkedObject : public Entity {
  public:
    // The state is one entity reference and nothing else. That is why WorldFile::bytes can write
    // the same state by hand as a single 32-bit number.
    void writeState(PackedData& data) override { Game::writeEntityRef(data, target); }
    bool readState(PackedData& data, int) override { return gGame->readEntityRef(data, target); }

    // Empty by default, which stands for a reference to nothing. The SafePtr is what the tests
    // follow after a load to see which entity the saved number led to.
    SafePtr<Entity> target;
};

// The entry that spawned and hand-written objects carry. The hook set in SetUp turns it into a
// LinkedObject.
const char* const crate = "ObjectCrate";
const char* const character = "Hero";
const char* const leadership = "WorldModifierLeadershipInvolvementMinimal";

// One entity record as the file carries it: header, then a LinkedObject's
// state.
struct EntityRecord {
    String entry = crate;
    // Besides being the saved number, this sets the x position in bytes(), so records with
    // different numbers do not stand on one spot.
    int number = 0;
    int target = -1;
    int level = 1;
};

// A hand-written world file of any version: the least world (no levels,
// covenants or quests) with a value in every gated field, so a gate read
// wrongly puts the later fields, and the final galaxy name, out of step.
struct WorldFile {
    // The gates in bytes() compare against this, so changing it alone gives the layout of that
    // older version.
    int version = GameRules::saveVersion;
    int levelCount = 0;
    int covenantCount = 0;
    int questCount = 0;
    std::vector<EntityRecord> entities;
    String modifier = "WorldModifierCalmSpace";
    String bonusCovenant = "RaceMeravin";
    // The host covenant's block, written when host is set.
    bool host = false;
    std::vector<int> hostTreaties;
    std::vector<int> hostRoutes;
    int hostRaidTarget = -1;
    // Lets the file claim a treaty count that its list does not have, for testing counts that the
    // data behind them cannot fill.
    int hostTreatyCount = -1; // -1: the list's size

    // The order of the writes is the file format, so a field added or moved here must match what
    // the loader reads. A gate such as "version > 147" means that 148 is the first version to hold
    // the field. Counts are written as given even when no records follow, which the damaged-file
    // variants use.
    PackedData bytes() const
    {
        PackedData d;
        d.writeInt(version, 32);
        d.writeString("World");
        d.writeInt(0, 32);
        d.writeUnsigned(777, 32);
        if (version > 147)
            d.writeUnsigned(4242, 32);
        d.writeInt(0, 32);
        d.writeInt(0, 32);
        d.writeString("");
        d.writeInt(levelCount, 32);
        Time clock;
        clock.hours = 5;
        clock.writePacked(d);
        d.writeDouble(6.5);
        d.writeInt(100, 32);
        for (bool flag : {true, false, false, false, false})
            d.writeBool(flag);
        // Version 112 has no countdown here and the next bytes are the covenant count; version 113
        // has 33.0 in between. A loader with the gate one off would read that float as the count.
        if (version > 112)
            d.writeFloat(33.0f);
        d.writeInt(covenantCount, 32);
        d.writeBool(host);
        if (host) {
            for (int part : {1, 2, 3, 4})
                d.writeInt(part, 32);
            for (const std::vector<int>* list : {&hostTreaties, &hostRoutes}) {
                // Only the treaty list can carry a false count. With three treaties and
                // hostTreatyCount at INT_MAX, the file holds INT_MAX, three treaties, then the
                // routes with their true count.
                const bool claimed = list == &hostTreaties && hostTreatyCount != -1;
                d.writeInt(claimed ? hostTreatyCount : static_cast<int>(list->size()), 32);
                for (int value : *list)
                    d.writeInt(value, 32);
            }
            d.writeInt(hostRaidTarget, 32);
        }
        d.writeUnsigned(0, 32);              // factions
        d.writeInt(0, 32);                   // fronts
        d.writeStringArray(Array<String>()); // saved strings
        d.writeInt(1, 32);
        d.writeString(modifier);
        if (version > 124)
            d.writeInt(-1, 32);
        // The entity list has no count. A true stands before each record and a false ends the
        // list, so leaving out that false would make the loader take the following fields for
        // another record.
        for (const EntityRecord& record : entities) {
            d.writeBool(true);
            d.writeInt(record.level, 32);
            // Number 4 gives x = 260 and number 9 gives x = 460.
            d.writeFloat(100.0f + 40.0f * record.number);
            d.writeFloat(200.0f);
            d.writeFloat(0.0f);
            d.writeString("");
            d.writeString(record.entry);
            d.writeInt(record.number, 32);
            d.writeInt(-1, 32);
            // This is the part LinkedObject::readState takes in. It holds the number of the entity
            // pointed at, or -1 for none; the fields above it are the common header.
            d.writeInt(record.target, 32);
        }
        d.writeBool(false);
        d.writeInt(0, 32);  // town NPCs
        d.writeBool(false); // NPC relationships
        d.writeUnsigned(questCount, 32);
        d.writeUnsigned(1, 32); // one unique player
        d.writeUnsigned(99, 32);
        d.writeBool(false);
        if (version > 107)
            d.writeInt(3, 32);
        d.writeIntArray(Array<int>());
        d.writeInt(5, 32);
        d.writeString("Best");
        d.writeInt(7, 32);
        d.writeString("Kill");
        // The values differ so that a slip by one field shows. The version test expects the last
        // one, 4, as npcDeathsCounted.
        for (int value : {1, 2, 3, 4})
            d.writeInt(value, 32);
        if (version > 120)
            for (float points : {1.5f, 2.5f, 3.5f})
                d.writeFloat(points);
        if (version > 129)
            d.writeInt(GameEndEconomic, 32);
        if (version > 131)
            d.writeInt(GameEndFear, 32);
        if (version > 146)
            d.writeBool(true);
        // Two covenant names came with version 126 and four more with 138. A file of version 137
        // therefore has two names followed by the galaxy name, and one of 138 has six.
        if (version > 125)
            for (int i = 0; i < 2; ++i)
                d.writeString(bonusCovenant);
        if (version > 137)
            for (int i = 0; i < 4; ++i)
                d.writeString(bonusCovenant);
        if (version > 143) {
            d.writeBool(true);
            d.writeBool(true);
        }
        // The galaxy name stays last although its gate is older than the two above it. Being last,
        // it comes out right only if the fields before it were read in step.
        if (version > 136)
            d.writeString("Andromeda");
        return d;
    }
};

// Each test runs on a fresh fixture and so on its own world. The helpers below build worlds, put
// files in place and read them back as raw bytes.
class WorldSaveTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The hooks belong to the game, so the world has to be made before the next line can use
        // it.
        ASSERT_TRUE(world.make());
        // The entry is ignored: both spawned objects and those made during a load become
        // LinkedObjects, which is what lets the tests cast them and follow their targets.
        game().getHooks().objectKindOf = [](DatabaseEntry*) -> Entity* { return new LinkedObject; };
    }
    // Runs even when a failed ASSERT ends a test early, so neither the hook nor a pointer to a
    // test's local galaxy is left set when the world is torn down.
    void TearDown() override
    {
        game().getHooks().objectKindOf = nullptr;
        game().setPersistentGalaxy(nullptr);
    }

    Game& game() { return world.game(); }
    static String path() { return WorldSave::getWorldFilePath(character); }

    LinkedObject* spawn(float x, int level = 1)
    {
        auto* made = dynamic_cast<LinkedObject*>(
            game().getLevelSpawning().spawnObjectByName(crate, Position(level, Vector2(x, 300.0f)), false));
        // An EXPECT, because ASSERT can only be used in functions that return void. The result may
        // therefore be null after a failure, and callers use it unchecked.
        EXPECT_NE(made, nullptr);
        return made;
    }

    static std::vector<char> fileBytes()
    {
        PackedData data;
        // A file that cannot be read and an empty file both give an empty vector. The tests take
        // an empty result to mean that nothing was written.
        if (!gFileSystem->readFileToBuffer(path(), DirWritableUser, data))
            return {};
        return std::vector<char>(data.begin(), data.end());
    }
    // The file alone, written in place: no backup stands beside it.
    static void putFile(const PackedData& data)
    {
        GenericFile* file = gFileSystem->openFileForWrite(path(), DirWritableUser);
        ASSERT_NE(file, nullptr);
        // An EXPECT rather than an ASSERT, so that a failed write still goes on to close the file.
        EXPECT_TRUE(gFileSystem->writeBytes(file, data.getData(), data.getSize()));
        ASSERT_TRUE(gFileSystem->closeFile(file));
    }

    // The world ends as the connection ends it.
    void resetWorld()
    {
        world.reset();
        // Cleared by hand so that a later true must come from the load and not from the world
        // before it.
        game().getWorldState().worldReady = false;
    }

    // Several crates in slots with gaps, each pointing at the next; two
    // computer-run covenants and the host's; a quest, a front, a modifier,
    // a player identity and the closing statistics.
    std::vector<LinkedObject*> buildFullWorld()
    {
        // The host has a model and an entry like any saved object, yet
        // players are never in the file's entity list.
        TestPlayer* host = world.addPlayer(Position(1, Vector2(500.0f, 500.0f)));
        // With an entry and a model the host looks like any saved object, so its absence from the
        // file cannot come from lacking either.
        host->setDatabaseEntry(gDatabase->findEntry(crate));
        EXPECT_FALSE(host->getModelName().empty());
        std::vector<LinkedObject*> crates;
        for (int i = 0; i < 16; ++i)
            crates.push_back(spawn(100.0f + 40.0f * i));
        // Gaps: the loaded ones must come back in these very slots.
        for (int gone : {3, 7, 8})
            game().getEntityTable().removeEntity(crates[gone], true);
        // Erased from the back so that the smaller indices still name the removed crates. Taking
        // out 3 first would move the old crate 8 to index 7. The pointers must go, since the loop
        // below writes through those that remain.
        crates.erase(crates.begin() + 8);
        crates.erase(crates.begin() + 7);
        crates.erase(crates.begin() + 3);
        // The 13 remaining crates form a ring: each points to a higher number except the last,
        // which points back to the first. The load so meets references in both directions.
        for (size_t i = 0; i < crates.size(); ++i)
            crates[i]->target = crates[(i + 1) % crates.size()];

        // The amounts depend on i (money 100 and 200, influence 7 and 8), so two covenants swapped
        // or read twice would change the second file.
        for (int i = 0; i < 2; ++i) {
            auto* covenant = new ActorCovenant;
            covenant->name = i ? "Second" : "First";
            covenant->setDefinition("RaceMeravin");
            covenant->setStat(CovenantStatMoney, 100 * (i + 1));
            covenant->influence.amounts[2] = 7 + i;
            covenant->setTreaty(1, CovenantTreatyPeace);
            covenant->setRelation(1, 61.5f);
            game().getCovenants().addCovenant(covenant);
        }
        // Called while the list holds just the two computer-run covenants. The host's is added
        // afterwards and so is not there to be marked.
        game().getCovenants().markWorldCovenants();
        addHostCovenant();

        auto* quest = new Quest;
        quest->setUp(gDatabase->findEntry("QuestKillMonsters"), 5, 11, game().getClock().getGameTime(),
                     nullptr);
        quest->counter = 7;
        quest->giver = crates[5];
        // The empty first slot checks that a quest keeps its place in the list instead of moving
        // up. The index set below has to agree with that place.
        game().getQuestBoard().quests = {nullptr, quest};
        quest->index = 1;

        PackedData fronts;
        // The weather takes fronts through its packed form, so one is written as a count and a
        // record, and the data is rewound before it is read.
        fronts.writeInt(1, 32);
        Front front;
        front.holdTimer.start(100.0f);
        front.intensity = 0.7f;
        front.position = Position(1, Vector2(400.0f, 400.0f));
        front.fullRadius = 50.0f;
        front.fadeRadius = 80.0f;
        front.write(fronts);
        fronts.resetPosition();
        EXPECT_TRUE(game().getWeather()->readFronts(fronts));

        game().getWorldModifiers().addWorldModifier("WorldModifierCalmSpace");
        game().getWorldSave().savedStrings = {"first", "second"};
        auto* unique = new UniquePlayer;
        unique->playerId = 42;
        unique->boundGateLevel = 2;
        game().getPlayerRoster().uniquePlayers.push_back(unique);
        // The statistics and clock values from here on differ from zero or empty, so a field that
        // is dropped on the way shows up as a difference in the bytes.
        game().getClock().getGameTime().hours = 9;
        game().getClock().setHourOfDay(14.25);
        game().getWorldState().begun = true;
        game().getVictory().questsSolved = 3;
        game().getVictory().bestQuestTitle = "Best";
        game().getVictory().legendPoints = 12.5f;
        game().getVictory().winBonusStartWar = gDatabase->findEntry("RaceMeravin");
        return crates;
    }

    // The host's covenant after the computer-run ones; a loaded world hands
    // it the relations kept for it.
    void addHostCovenant()
    {
        auto* covenant = new Covenant;
        covenant->playerControlled = true;
        covenant->name = "Host";
        // The first call, on a new world, sets the relations. After a load they are pending, so
        // nothing is set here, and the second file can match only if addCovenant hands the stored
        // ones over.
        if (!game().getCovenants().getStoredRelations().pending) {
            covenant->influence.amounts[0] = 11;
            covenant->setTreaty(0, CovenantTreatyWar);
            covenant->setTreaty(1, CovenantTreatyAlliance);
            covenant->setTradeRoute(1, TradeRouteSmall);
            covenant->raidTargetIndex = 1;
        }
        // The covenant is added before its index is read for the player on the next line. That
        // line also needs the host to be in the roster already as player 0.
        game().getCovenants().addCovenant(covenant);
        game().getPlayerRoster().getPlayer(0)->setCovenantIndex(covenant->covenantIndex);
    }

    // Declared in the fixture, so it outlives TearDown, which still uses the game.
    ServerTestWorld world;
};

TEST_F(WorldSaveTest, AFullWorldSavesLoadsAndSavesToTheSameBytes)
{
    std::vector<int> numbers;
    // The numbers are kept instead of the pointers, because the entities do not outlive the reset
    // below.
    for (LinkedObject* made : buildFullWorld())
        numbers.push_back(made->getEntityNumber());
    // The player holds slot 0 and the 16 crates slots 1 to 16. Removing crates 3, 7 and 8 frees
    // slots 4, 8 and 9, leaving 1, 2, 3, 5 and so on. Without such gaps, a load that simply filled
    // slots in order would pass too.
    ASSERT_EQ(numbers[3], 5) << "slot 4 was freed before saving";
    const int giverNumber = game().getQuestBoard().getQuest(1)->giver->getEntityNumber();
    const int saved = game().getEntityTable().countEntities() - 1; // all but the player
    ASSERT_TRUE(game().getWorldSave().saveWorld(character));
    const std::vector<char> first = fileBytes();
    ASSERT_FALSE(first.empty());
    // Kept to see that it changes. As the two files must still be equal, the seed cannot be part
    // of what is saved.
    const uint32_t secretSeed = gWorld->getSecretSeed();

    resetWorld();
    ASSERT_TRUE(game().getWorldSave().loadWorld(character));
    EXPECT_TRUE(game().getWorldState().worldReady);
    // The town's gates and stashes are placed anew beside what was saved.
    int kept = 0;
    for (int slot = 0; slot < MaxGameEntities; ++slot)
        kept +=
            game().getEntityTable().getEntity(slot) && game().getEntityTable().getEntity(slot)->shouldSave()
                ? 1
                : 0;
    EXPECT_EQ(kept, saved);
    EXPECT_NE(gWorld->getSecretSeed(), secretSeed) << "the secret levels are made anew";
    // Every saved entity is back in the slot of its number, pointing at the
    // entity it pointed at; the freed slots stay free.
    for (size_t i = 0; i < numbers.size(); ++i) {
        SCOPED_TRACE(numbers[i]);
        auto* loaded = dynamic_cast<LinkedObject*>(game().getEntityTable().getEntity(numbers[i]));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->getSavedNumber(), numbers[i]);
        ASSERT_NE(loaded->target.get(), nullptr);
        // The modulo closes the ring, so the last crate is checked against the first.
        EXPECT_EQ(loaded->target->getEntityNumber(), numbers[(i + 1) % numbers.size()]);
    }
    // The load may put a new town object into the freed slot, so the slot need not be empty; it
    // just must not hold something that would be saved.
    EXPECT_TRUE(!game().getEntityTable().getEntity(4) || !game().getEntityTable().getEntity(4)->shouldSave());
    ASSERT_NE(game().getQuestBoard().getQuest(1), nullptr);
    EXPECT_EQ(game().getQuestBoard().getQuest(1)->giver.get(),
              game().getEntityTable().getEntity(giverNumber));
    EXPECT_EQ(game().getQuestBoard().getQuest(1)->counter, 7);
    EXPECT_EQ(game().getQuestBoard().getQuest(1)->definitionEntry, gDatabase->findEntry("QuestKillMonsters"));
    EXPECT_EQ(game().getQuestBoard().getQuest(0), nullptr);
    // Two and not three: the host's covenant is not rebuilt by the load. Its relations wait as
    // stored ones until the host's covenant is added.
    ASSERT_EQ(game().getCovenants().size(), 2);
    EXPECT_FLOAT_EQ(game().getCovenants()[1]->getRelation(1), 61.5f);
    EXPECT_EQ(game().getWeather()->getActiveFronts(), 1);
    EXPECT_TRUE(game().getCovenants().getStoredRelations().pending);

    // The host joins again (into a free slot) and takes its relations back.
    world.addPlayer(Position(1, Vector2(500.0f, 500.0f)));
    addHostCovenant();
    // The first file came from saveWorld and this one from writeWorld, so the comparison also
    // holds the two calls to the same file contents.
    ASSERT_TRUE(game().getWorldSave().writeWorld(character));
    const std::vector<char> second = fileBytes();
    // Finds the first differing byte for the failure message. If one file is merely a shorter
    // start of the other, this stops at the shorter length.
    size_t differ = 0;
    while (differ < first.size() && differ < second.size() && first[differ] == second[differ])
        ++differ;
    EXPECT_TRUE(second == first) << "first difference at byte " << differ << " of " << first.size();
}

TEST_F(WorldSaveTest, ReferencesFindTheirEntityBySavedNumberWhateverItsSlot)
{
    world.addPlayer(Position(1, Vector2(500.0f, 500.0f)));
    std::vector<LinkedObject*> crates;
    for (int i = 0; i < 13; ++i)
        crates.push_back(spawn(100.0f + 40.0f * i));
    // Slot 0 is the player's, so crates[i] has number i + 1. The saved numbers 12, 1 and 2 looked
    // up after the load rest on this.
    ASSERT_EQ(crates[11]->getEntityNumber(), 12);
    // An entity that is not saved: the reference to it reads back empty.
    auto* unsaved = spawn(700.0f);
    unsaved->setDontSave(true);
    crates[0]->target = crates[11];
    crates[1]->target = unsaved;
    ASSERT_TRUE(game().getWorldSave().writeWorld(character));

    resetWorld();
    // Entities made before the load hold slots 0 to 14, so the loaded ones
    // cannot take their numbers.
    std::vector<Entity*> squatters;
    // The saved crates have numbers 1 to 13 and the unsaved one 14, so fillers in 0 to 14 cover
    // them all and each loaded crate must take another slot.
    for (int i = 0; i < 15; ++i) {
        squatters.push_back(new Entity);
        ASSERT_NE(game().getEntityTable().addEntity(squatters.back()), -1);
    }
    ASSERT_TRUE(game().getWorldSave().readWorld(character));
    Entity* former12 = game().getEntityBySavedNumber(12);
    ASSERT_NE(former12, nullptr);
    // Guards the test itself: if the entity had got slot 12 back, looking it up by slot would work
    // as well and the test would prove nothing.
    EXPECT_NE(former12->getEntityNumber(), 12);
    auto* referrer = dynamic_cast<LinkedObject*>(game().getEntityBySavedNumber(1));
    ASSERT_NE(referrer, nullptr);
    EXPECT_EQ(referrer->target.get(), former12);
    auto* toUnsaved = dynamic_cast<LinkedObject*>(game().getEntityBySavedNumber(2));
    ASSERT_NE(toUnsaved, nullptr);
    // A filler sits in slot 14, the unsaved crate's old number. If that number had been saved and
    // were taken for a slot, the filler would turn up here instead of null.
    EXPECT_EQ(toUnsaved->target.get(), nullptr);
}

TEST_F(WorldSaveTest, SecretGatePairsSurviveWhileTheSecretLevelsChange)
{
    world.addPlayer(Position(1, Vector2(500.0f, 500.0f)));
    // A pair of gates into a secret place: saved entities that name each
    // other, unlike the secret levels, which are made again.
    LinkedObject* entrance = spawn(100.0f, 2);
    LinkedObject* exit = spawn(200.0f, 3);
    // With each naming the other, whichever is read first refers to an entity that does not exist
    // yet. The load has to resolve references once both are there.
    entrance->target = exit;
    exit->target = entrance;
    const int entranceNumber = entrance->getEntityNumber();
    const uint32_t before = gWorld->getSecretSeed();
    ASSERT_TRUE(game().getWorldSave().writeWorld(character));
    resetWorld();
    ASSERT_TRUE(game().getWorldSave().readWorld(character));
    EXPECT_NE(gWorld->getSecretSeed(), before);
    auto* loadedEntrance = dynamic_cast<LinkedObject*>(game().getEntityTable().getEntity(entranceNumber));
    ASSERT_NE(loadedEntrance, nullptr);
    ASSERT_NE(loadedEntrance->target.get(), nullptr);
    // Level 3 tells the exit from the entrance on level 2, so a gate pointing at itself would fail
    // here.
    EXPECT_EQ(loadedEntrance->target->getPosition().level, 3);
    EXPECT_EQ(dynamic_cast<LinkedObject*>(loadedEntrance->target.get())->target.get(), loadedEntrance);
}

TEST_F(WorldSaveTest, OlderFilesFollowTheirVersionGates)
{
    // The name that files up to version 136 must fall back to, as they carry none of their own. It
    // differs from the file's "Andromeda", so the two sources cannot be confused.
    gUserVarSystem->setVar("LastPersistentWorldName", "Remembered");
    DatabaseEntry* bonus = gDatabase->findEntry("RaceMeravin");
    ASSERT_NE(bonus, nullptr);
    // The list has versions on both sides of each gate: 107 and 108 for the gate level, 112 and
    // 113 for the countdown, 145 and 146 for the implied modifier. A gate that is off by one fails
    // at one of its two neighbours.
    for (int version : {100, 107, 108, 112, 113, 120, 121, 125, 126, 129, 130, 131,
                        132, 136, 137, 138, 143, 144, 145, 146, 147, 148, 150}) {
        SCOPED_TRACE(version);
        // Each version starts from an empty world, so a value left by the version before cannot
        // pass for one that was loaded or defaulted.
        resetWorld();
        WorldFile file;
        file.version = version;
        putFile(file.bytes());
        ASSERT_TRUE(game().getWorldSave().readWorld(character));
        Game& g = game();
        EXPECT_EQ(gWorld->getSeed(), 777u);
        EXPECT_EQ(gWorld->getInstanceNumber(), version > 147 ? 4242u : 0u);
        EXPECT_EQ(g.getClock().getGameTime().hours, 5);
        EXPECT_EQ(g.dayOfYear, 100);
        EXPECT_TRUE(g.getWorldState().begun);
        // A missing field does not always mean zero: the countdown falls back to the rules' own
        // time.
        EXPECT_FLOAT_EQ(g.getVictory().loseCountdown, version > 112 ? 33.0f : gGameRules->loseTime);
        // An ASSERT, since the next lines index the list and would read past its end if it were
        // empty.
        ASSERT_EQ(g.getPlayerRoster().uniquePlayers.size(), 1u);
        EXPECT_EQ(g.getPlayerRoster().uniquePlayers[0]->playerId, 99u);
        EXPECT_EQ(g.getPlayerRoster().uniquePlayers[0]->boundGateLevel, version > 107 ? 3 : 0);
        EXPECT_EQ(g.getVictory().toughestKillName, "Kill");
        EXPECT_EQ(g.getVictory().npcDeathsCounted, 4);
        EXPECT_FLOAT_EQ(g.getVictory().legendPoints, version > 120 ? 3.5f : 0.0f);
        EXPECT_EQ(g.getVictory().winKind, version > 129 ? GameEndEconomic : 0);
        EXPECT_EQ(g.getVictory().loseKind, version > 131 ? GameEndFear : 0);
        EXPECT_EQ(g.getVictory().winReached, version > 146);
        EXPECT_EQ(g.getVictory().winBonusDestroyCovenant, version > 125 ? bonus : nullptr);
        EXPECT_EQ(g.getVictory().winBonusCovenant6, version > 137 ? bonus : nullptr);
        EXPECT_EQ(g.getVictory().winBonusFlagB, version > 143);
        EXPECT_EQ(g.getWorldSave().persistentGalaxyName, version > 136 ? "Andromeda" : "Remembered");
        // The implied leadership modifier joins files up to 145.
        ASSERT_EQ(g.getWorldModifiers().count(), version <= 145 ? 2 : 1);
        EXPECT_EQ(g.getWorldModifiers().get(0)->getName(), "WorldModifierCalmSpace");
        // The modifier from the file stays first and the implied one is added behind it.
        if (version <= 145) {
            EXPECT_EQ(g.getWorldModifiers().get(1)->getName(), leadership);
        }
    }
}

TEST_F(WorldSaveTest, LoadingChoosesTheGalaxyTheFileNamesAndSavingWritesIt)
{
    // A local of the test, which is why the game's pointer to it is cleared on the last line,
    // before the galaxy goes out of scope.
    PersistentGalaxy galaxy;
    game().setPersistentGalaxy(&galaxy);
    WorldFile file;
    putFile(file.bytes());
    ASSERT_TRUE(game().getWorldSave().loadWorld(character));
    EXPECT_EQ(galaxy.getName(), "Andromeda");
    // Loading brings no player back, and a world without a host is not written, so one has to join
    // before the save.
    world.addPlayer(Position(1, Vector2(500.0f, 500.0f)));
    ASSERT_TRUE(game().getWorldSave().saveWorld(character));
    EXPECT_TRUE(gFileSystem->fileExists(galaxy.getFilePath(), DirWritableUser));
    game().setPersistentGalaxy(nullptr);
}

// Every way a file can be refused ends the same: false, the world reset and
// not ready, one line in the log, the file as it was, the program going on.
TEST_F(WorldSaveTest, DamagedFilesAreRefusedWhole)
{
    // Filled completely before the first load is tried. The cuts come from the full world built
    // below, which the loop over this list resets.
    std::vector<std::pair<String, PackedData>> damaged;
    {
        // A full world's file cut short at every length, but for steps
        // through the long run of level records (cut at each record's end
        // and inside the first).
        buildFullWorld();
        ASSERT_TRUE(game().getWorldSave().writeWorld(character));
        const std::vector<char> full = fileBytes();
        const int size = static_cast<int>(full.size());
        PackedData levels;
        std::vector<int> recordEnds;
        // The level records are written again on the side to learn where each ends. Records of 10
        // and 12 bytes, for example, would give the ends 10 and 22.
        for (const GameLevelData& level : game().getLevelState().levelData) {
            level.write(levels);
            recordEnds.push_back(levels.getSize());
        }
        // After the version, two names, five numbers and the level count.
        const int levelsStart = static_cast<int>(4 + gWorld->getWorldName().size() + 1 + 5 * 4 +
                                                 gWorld->getWorldSizeName().size() + 1 + 4);
        ASSERT_GT(recordEnds.size(), 1u);
        // Proves the computed start against the real file. In the hand-written layout, with names
        // "World" and "", it would be 4 + 6 + 20 + 1 + 4 = 35. A field added ahead of the levels
        // must be added to the sum too.
        ASSERT_TRUE(std::equal(levels.begin(), levels.end(), full.begin() + levelsStart));
        std::vector<int> lengths;
        // Length 0, an empty file, is included. The full size is not, since that file is whole and
        // would load.
        for (int length = 0; length < size; ++length) {
            // With a start of 35 and record ends 10 and 22, lengths 46 to 56 are left out here.
            // The loop below adds the record ends back; 45 and 57 are already in the list and are
            // simply tried twice.
            const bool inLaterRecords =
                length > levelsStart + recordEnds[0] && length < levelsStart + recordEnds.back();
            if (!inLaterRecords)
                lengths.push_back(length);
        }
        for (int end : recordEnds)
            lengths.push_back(levelsStart + end);
        for (int length : lengths) {
            PackedData cut;
            cut.insert(cut.end(), full.begin(), full.begin() + length);
            damaged.emplace_back(formatString("cut at %d of %d", length, size), cut);
        }
    }
    // Each variant starts from a file that would load and changes one thing, so the refusal can be
    // put down to that change.
    auto variant = [&](const char* name, const std::function<void(WorldFile&)>& change) {
        WorldFile file;
        change(file);
        damaged.emplace_back(name, file.bytes());
    };
    // The file claims records it does not have. The load must end in a refusal, not in reserving
    // room or looping for the claimed number.
    variant("a huge covenant count", [](WorldFile& f) { f.covenantCount = INT_MAX; });
    variant("a huge quest count", [](WorldFile& f) { f.questCount = 100000000; });
    variant("a negative level count", [](WorldFile& f) { f.levelCount = -1; });
    variant("a negative covenant count", [](WorldFile& f) { f.covenantCount = -5; });
    variant("an unknown entity entry", [](WorldFile& f) {
        // A good record comes first, so an entity may already exist when the bad one is met. The
        // check for an empty entity table then covers its removal.
        f.entities = {{crate, 1, -1}, {"NoSuchThing", 2, -1}};
    });
    variant("two entities with one number", [](WorldFile& f) {
        f.entities = {{crate, 6, -1}, {crate, 6, -1}};
    });
    variant("an entity number beyond the table", [](WorldFile& f) {
        // Slots run from 0 to MaxGameEntities - 1, so this is the first number that does not fit.
        f.entities = {{crate, MaxGameEntities, -1}};
    });
    variant("an entity on no level", [](WorldFile& f) { f.entities = {{crate, 1, -1, 100000}}; });
    // One above 150, the highest version the gate test loads.
    variant("version 151", [](WorldFile& f) { f.version = 151; });
    // The inner lambda may capture the arguments by reference because variant calls it at once and
    // does not keep it.
    auto hostVariant = [&](const char* name, std::vector<int> treaties, std::vector<int> routes, int target) {
        variant(name, [&](WorldFile& f) {
            f.host = true;
            f.hostTreaties = treaties;
            f.hostRoutes = routes;
            f.hostRaidTarget = target;
        });
    };
    // The first treaty is valid and the second is one past the last kind, so checking the first
    // entry alone would let the file through.
    hostVariant("a host treaty that is no treaty", {CovenantTreatyPeace, CovenantTreatyCount}, {0, 0}, -1);
    hostVariant("a negative host treaty", {-1}, {0}, -1);
    hostVariant("a host route that is no route", {CovenantTreatyWar}, {TradeRouteCount}, -1);
    hostVariant("a host raid target past the covenants", {CovenantTreatyWar}, {0}, CovenantBase::MaxCovenants);
    variant("a huge host treaty count", [](WorldFile& f) {
        f.host = true;
        f.hostTreaties.assign(3, CovenantTreatyWar);
        f.hostRoutes.assign(3, 0);
        // Three real treaties stand behind the count, so reading starts well and runs on into the
        // routes and the fields after them.
        f.hostTreatyCount = INT_MAX;
    });
    variant("version 0", [](WorldFile& f) { f.version = 0; });

    for (const auto& named : damaged) {
        SCOPED_TRACE(named.first);
        resetWorld();
        // Something of an earlier world, to see that the refusal clears it.
        world.addPlayer(Position(1, Vector2(500.0f, 500.0f)));
        putFile(named.second);
        const std::vector<char> onDisk = fileBytes();
        // Cleared after the setup, so the count below covers the load alone.
        world.log().clear();

        EXPECT_FALSE(game().getWorldSave().loadWorld(character));
        EXPECT_FALSE(game().getWorldState().worldReady);
        // The player added above counts as an entity, so zero shows that the refusal emptied the
        // world and did not just leave out the file's content.
        EXPECT_EQ(game().getEntityTable().countEntities(), 0);
        EXPECT_EQ(game().getCovenants().size(), 0);
        EXPECT_TRUE(game().getQuestBoard().quests.empty());
        // A quest's shared record also names why it was refused.
        EXPECT_EQ(world.log().count(LogErrorLevel) + world.log().count(LogWarningLevel) -
                      world.log().countContaining("Quest record refused"),
                  1);
        EXPECT_EQ(fileBytes(), onDisk);
        // Nothing is written over it while the world is not ready.
        EXPECT_FALSE(game().getWorldSave().saveWorld(character));
        EXPECT_EQ(fileBytes(), onDisk);
    }

    // The program goes on: a good file loads after all those.
    resetWorld();
    WorldFile good;
    // The two point at each other, so the first record names an entity that is read after it.
    good.entities = {{crate, 4, 9}, {crate, 9, 4}};
    putFile(good.bytes());
    ASSERT_TRUE(game().getWorldSave().loadWorld(character));
    auto* four = dynamic_cast<LinkedObject*>(game().getEntityTable().getEntity(4));
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->target.get(), game().getEntityTable().getEntity(9));
}

TEST_F(WorldSaveTest, AMissingFileLoadsNothingAndChangesNothing)
{
    world.addPlayer(Position(1, Vector2(500.0f, 500.0f)));
    world.log().clear();
    EXPECT_FALSE(game().getWorldSave().loadWorld("Nobody"));
    // Unlike a damaged file, a missing one leaves the running world ready, with its player still
    // in it and not a line in the log.
    EXPECT_TRUE(game().getWorldState().worldReady);
    EXPECT_EQ(game().getEntityTable().countEntities(), 1);
    EXPECT_TRUE(world.log().empty());
}

TEST_F(WorldSaveTest, WritingReportsWhetherTheFileWasWritten)
{
    // No host player yet: nothing is written.
    EXPECT_FALSE(game().getWorldSave().writeWorld(character));
    // Shows that no file was there to begin with, so the later checks for an empty result do speak
    // about the refused writes.
    EXPECT_TRUE(fileBytes().empty());
    world.addPlayer(Position(1, Vector2(500.0f, 500.0f)));
    // The reasons to refuse are tried one at a time: no host, then a world that is not ready, then
    // a fake game. Each is undone before the next, so none hides another.
    game().getWorldState().worldReady = false;
    EXPECT_FALSE(game().getWorldSave().writeWorld(character));
    EXPECT_TRUE(fileBytes().empty());
    game().getWorldState().worldReady = true;
    game().getWorldState().fakeGame = true;
    EXPECT_FALSE(game().getWorldSave().saveWorld(character));
    EXPECT_TRUE(fileBytes().empty());
    game().getWorldState().fakeGame = false;

    ASSERT_TRUE(game().getWorldSave().writeWorld(character));
    const std::vector<char> first = fileBytes();
    ASSERT_FALSE(first.empty());

    // The new file cannot be made: the call says so and the old file stays.
    spawn(300.0f);
    const String temporary = gFileSystem->getFullPath(path() + ".tmp", DirWritableUser);
    // A directory under the temporary name keeps a file of that name from being opened, which
    // makes the write fail before the real file is touched.
    std::filesystem::create_directories(temporary.c_str());
    world.log().clear();
    EXPECT_FALSE(game().getWorldSave().writeWorld(character));
    EXPECT_EQ(world.log().count(LogErrorLevel), 1);
    EXPECT_EQ(fileBytes(), first);
    // Clears the obstacle so that the next write shows the failure left nothing behind that blocks
    // later saves.
    std::filesystem::remove(temporary.c_str());
    EXPECT_TRUE(game().getWorldSave().writeWorld(character));
    // The crate spawned before the failed write is now in the file. This also shows that the
    // earlier equality meant the old file had been kept, not that there was nothing new to write.
    EXPECT_NE(fileBytes(), first);
}

TEST_F(WorldSaveTest, TheFileNameLosesWhatAFileNameMayNotHold)
{
    // Dots and slash are both dropped, so the name cannot lead out of the chars folder.
    EXPECT_EQ(WorldSave::getWorldFilePath("../Hero"), "chars/Hero.wld");
    EXPECT_EQ(WorldSave::getWorldFilePath("a/b:c"), "chars/abc.wld");
}

} // namespace

// Without a test kind the shipped kinds come back as themselves: a monster
// by its type's entry, a ground trap keeping its trigger name, a trigger.
TEST_F(WorldSaveTest, ShippedKindsComeBackAsTheirKinds)
{
    // SetUp installed the test kind for all entries, so it has to be taken out before anything is
    // spawned here.
    game().getHooks().objectKindOf = nullptr;
    world.addPlayer(Position(1, Vector2(500.0f, 500.0f)));
    struct Case {
        const char* entry;
        // Tests the class by cast, because the entry alone would still match if the load made a
        // plain object from it.
        std::function<bool(Entity*)> isKind;
    };
    const Case cases[] = {
        {"MonsterMothDrifter", [](Entity* e) { return dynamic_cast<Actor*>(e) != nullptr; }},
        {"TrapGroundMine", [](Entity* e) { return dynamic_cast<TrapGround*>(e) != nullptr; }},
        {"TriggerPressurePlate", [](Entity* e) { return dynamic_cast<Trigger*>(e) != nullptr; }},
    };
    std::vector<int> numbers;
    float x = 100.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Entity* made = game().getLevelSpawning().spawnObjectByName(c.entry, Position(1, Vector2(x, 300.0f)), false);
        ASSERT_NE(made, nullptr);
        // Checked before saving as well, so a wrong kind after the load cannot be blamed on the
        // spawn.
        ASSERT_TRUE(c.isKind(made));
        numbers.push_back(made->getEntityNumber());
        x += 60.0f;
    }
    ASSERT_TRUE(game().getWorldSave().saveWorld(character));
    const std::vector<char> first = fileBytes();

    resetWorld();
    ASSERT_TRUE(game().getWorldSave().loadWorld(character));
    for (size_t i = 0; i < numbers.size(); ++i) {
        SCOPED_TRACE(cases[i].entry);
        Entity* loaded = game().getEntityTable().getEntity(numbers[i]);
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(cases[i].isKind(loaded));
        EXPECT_EQ(loaded->getDatabaseEntry(), gDatabase->findEntry(cases[i].entry));
    }
    // The host was not in the file, and the second save needs one. The equal bytes then cover
    // state that the casts and entries above do not look at.
    world.addPlayer(Position(1, Vector2(500.0f, 500.0f)));
    ASSERT_TRUE(game().getWorldSave().saveWorld(character));
    EXPECT_EQ(fileBytes(), first);
}
