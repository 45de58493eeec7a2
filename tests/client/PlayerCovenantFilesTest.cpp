// The player covenant's files and its part of the join: "Chars/global.cov",
// the history file and the covenant's part of the character file each read
// back into the same bytes; older character files lack the newer fields;
// with "PlayersShareCovenant" there is no file and no connect part; the
// server's join reader takes the connect part as it was; and hostile files
// are refused, left as they were and never saved over in that run.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "../support/LogCapture.h"
#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "assets/Database.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "core/FileSystem.h"
#include "core/PackedData.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "shared/items/ItemBase.h"

namespace player_covenant_files {

// Checks what PlayerCovenantClient stores and sends by writing it, reading it into another object
// and comparing values and raw bytes. filledCovenant supplies a populated covenant, and
// writeHandPart builds character parts of older versions or with odd counts. Reading a character
// part takes two calls: readCharacterPart parses it and applyCharacterPart installs the result, so
// a refused part changes nothing. The list of refused files is static and outlives a covenant
// object, so the fixture clears it before and after each test. The join test hands the client's
// output to the server's readCharacterCovenant.
int entryIdOf(const char* name)
{
    DatabaseEntry* entry = gDatabase->findEntry(name);
    return entry ? gDatabase->getEntryId(entry) : -1;
}

// The level and the seed are what the tests use to tell recruits apart after reading; the monster,
// the enhancement and the skill are the same for each one.
std::unique_ptr<RecruitClient> makeRecruit(int level, unsigned seed)
{
    auto recruit = std::make_unique<RecruitClient>();
    recruit->monsterEntryId = entryIdOf("MonsterMothDrifter");
    recruit->stats.set(StatLevel, level);
    recruit->enhancements = {entryIdOf("EnhancementMinorTough")};
    recruit->skills = {entryIdOf("SkillPilotGunBurst")};
    recruit->nameSeed = static_cast<int>(seed);
    return recruit;
}

// Takes the buffer from its start whatever the read position is, so a part that was already read
// can still be compared.
std::vector<char> bytesOf(const PackedData& data)
{
    return std::vector<char>(data.getData(), data.getData() + data.getSize());
}

// The covenant's character part of a given file version, written by hand.
struct HandPart {
    // Not limited to the size of the covenant's table, which lets a test send more recruits than
    // fit.
    int recruits = 0;
    // The empty statement in the middle has to keep its place: the tests look for "War" at index
    // 2.
    std::vector<String> statements{"Peace", "", "War"};
    std::vector<bool> ignored{false, true};
};

// Writes the fields in the order readCharacterPart expects and leaves out those that the given
// version did not have yet.
void writeHandPart(PackedData& data, const HandPart& part, int version)
{
    // The recruit count is the first thing in the part, at offset 0; the damaged count test
    // patches it there.
    data.writeInt(part.recruits, 32);
    for (int i = 0; i < part.recruits; ++i)
        makeRecruit(2 + i, 50u + static_cast<unsigned>(i))->write(data);
    // Read back as the covenant's health, which shows that the recruits before it were consumed
    // exactly.
    data.writeInt(60, 32);
    data.writeInt(90, 32);
    data.writeInt(1234, 32);
    data.writeString("Dust.Riders");
    data.writeInt(3, 32);
    data.writeInt(4, 32);
    Stats fun;
    fun.setSize(4);
    fun.set(1, 7);
    // The count goes in front of the values, so the reader learns the size from the data.
    fun.writePackedWithCount(data);
    Stats values;
    values.setSize(CovenantStatCount);
    values.set(CovenantStatMaxNPCs, 6);
    values.set(CovenantStatMoney, 1234);
    values.writePackedWithCount(data);
    // Version 121 ends before the statements; 122 is the first that has them.
    if (version > 121) {
        data.writeInt(static_cast<int>(part.statements.size()), 32);
        for (const String& statement : part.statements)
            data.writeString(statement);
    }
    // Version 134 still lacks the ignored flags; 135 is the first that has them. They come last,
    // so their count can be located from the end of the part.
    if (version > 134) {
        data.writeInt(static_cast<int>(part.ignored.size()), 32);
        for (bool flag : part.ignored)
            data.writeBool(flag);
    }
}

class PlayerCovenantFilesTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        ASSERT_NE(gFileSystem, nullptr);
        // The tests need separate covenants for files to be written at all. The value is set after
        // the world is made and put back when the fixture goes.
        separate = std::make_unique<ScopedValue<bool>>(gGameRules->playersShareCovenant, false);
        // A refusal left by an earlier test would keep this test's saves from writing the same
        // path.
        PlayerCovenantClient::forgetRefusedFiles();
    }
    void TearDown() override { PlayerCovenantClient::forgetRefusedFiles(); }

    // A covenant with something in every field its files keep.
    std::unique_ptr<PlayerCovenantClient> filledCovenant()
    {
        auto covenant = std::make_unique<PlayerCovenantClient>();
        // The inventory as a snapshot brings it: the server covenant's.
        auto* source = new PlayerCovenant;
        world.addCovenant(source);
        auto* bag = new ItemBase;
        bag->setDatabaseEntry(gDatabase->findEntry("Bag1"));
        static_cast<Inventory*>(source->inventory)->setItem(InventoryGroupIndexStash, 2, bag);
        PackedData items;
        // The server's and the client's inventories hold different item classes, so the contents
        // cross over as serialised data, rewound between writing and reading.
        source->inventory->writeData(items, false);
        items.resetPosition();
        EXPECT_TRUE(covenant->inventory->readData(items, true, false, GameRules::saveVersion));
        EXPECT_NE(covenant->inventory->getItem(InventoryGroupIndexStash, 2), nullptr);
        covenant->recruits[0] = makeRecruit(3, 11);
        // Slot 1 is left empty on purpose: the character part closes the gap, while the join data
        // keeps it.
        covenant->recruits[2] = makeRecruit(5, 12);
        // Set by hand, because the recruits were put straight into their slots.
        covenant->numRecruits = 2;
        covenant->setMaxHealth(100);
        covenant->setHealth(40);
        covenant->setStat(CovenantStatMoney, 250);
        covenant->setStat(CovenantStatMaxNPCs, 4);
        covenant->name = "Drifters";
        covenant->lastInfluenceLeader = 2;
        covenant->lastPowerLeader = 1;
        covenant->funStatTotals.set(0, 3);
        covenant->offers.statements = {"", "Hear us"};
        // Only index 2 is ignored, so a list read one place off would show.
        covenant->offers.covenantIgnored = {false, false, true};
        Time at;
        at.set(0, 0, 3, 0.0f);
        covenant->history.nextHistoryTime = at;
        // Makes snapshots at minutes 0, 1 and 2, with power 0, 10 and 20 and influence 0, -1 and
        // -2.
        for (int m = 0; m < 3; ++m) {
            Time when;
            when.set(0, 0, m, 0.0f);
            WorldHistorySnapshot* snapshot = covenant->history.getHistorySnapshotAt(when, 3);
            snapshot->covenants[1].power[2] = 10 * m;
            snapshot->covenants[2].influence[3] = -m;
        }
        // Filled in directly to match the extremes of the snapshots above: power 20 and influence
        // -2.
        covenant->history.maxPower[2] = 20;
        covenant->history.minInfluence[3] = -2;
        return covenant;
    }
    // Rewinds the part before returning it, so it can go straight to readCharacterPart.
    PackedData characterPart(PlayerCovenantClient& covenant)
    {
        PackedData data;
        covenant.writeCharacterPart(data);
        data.resetPosition();
        return data;
    }
    // Gives the real path on disk, so that the tests can read and damage files without going
    // through the game's own loading and saving.
    String userPath(const String& relative) const
    {
        return FileSystem::resolvePath(gFileSystem->getFullPath(relative, DirWritableUser));
    }
    // A file that cannot be opened gives an empty vector and no error, so the tests check for
    // emptiness before relying on a comparison.
    std::vector<char> fileBytes(const String& relative) const
    {
        std::ifstream in(userPath(relative).c_str(), std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void store(const String& relative, const std::vector<char>& bytes)
    {
        ASSERT_TRUE(gFileSystem->saveFileSafely(relative, DirWritableUser, bytes.data(),
                                                static_cast<int>(bytes.size())));
    }

    ServerTestWorld world;
    std::unique_ptr<ScopedValue<bool>> separate;
};

} // namespace player_covenant_files

using namespace player_covenant_files;

TEST_F(PlayerCovenantFilesTest, EachFileReadBackWritesTheSameBytes)
{
    std::unique_ptr<PlayerCovenantClient> saved = filledCovenant();
    saved->saveFiles("Vela");
    const std::vector<char> shared = fileBytes(PlayerCovenantClient::getSharedFilePath());
    const std::vector<char> history = fileBytes(PlayerCovenantClient::getHistoryFilePath("Vela"));
    // Without these checks two missing files would compare as equal further down.
    ASSERT_FALSE(shared.empty());
    ASSERT_FALSE(history.empty());

    PlayerCovenantClient loaded;
    EXPECT_TRUE(loaded.loadGlobalCovenantFile());
    EXPECT_TRUE(loaded.globalCovenantLoaded);
    EXPECT_NE(loaded.inventory->getItem(InventoryGroupIndexStash, 2), nullptr);
    EXPECT_TRUE(loaded.loadHistory("Vela"));
    ASSERT_EQ(loaded.getHistoryCount(), 3);
    // The snapshot at index 2 is that of minute 2, so its power is 10 * 2 = 20.
    EXPECT_EQ(loaded.getHistorySnapshot(2)->covenants[1].power[2], 20);
    EXPECT_EQ(loaded.getHistorySnapshot(2)->covenants[2].influence[3], -2);
    EXPECT_EQ(loaded.history.nextHistoryTime.minutes, 3);
    EXPECT_EQ(loaded.history.maxPower[2], 20);
    EXPECT_EQ(loaded.history.minInfluence[3], -2);

    PackedData part = characterPart(*saved);
    ASSERT_TRUE(loaded.readCharacterPart(part, GameRules::saveVersion));
    EXPECT_EQ(part.getRemainingSize(), 0);
    EXPECT_FALSE(loaded.characterDataLoaded) << "nothing is applied before the whole file is read";
    loaded.applyCharacterPart();
    EXPECT_TRUE(loaded.characterDataLoaded);
    EXPECT_EQ(loaded.numRecruits, 2);
    ASSERT_NE(loaded.getRecruit(0), nullptr);
    ASSERT_NE(loaded.getRecruit(1), nullptr) << "recruits fill the slots from 0";
    // Level 5 and seed 12 belong to the recruit saved in slot 2, which has moved up to slot 1.
    EXPECT_EQ(loaded.getRecruit(1)->stats.get(StatLevel), 5);
    EXPECT_EQ(loaded.getRecruit(1)->nameSeed, 12);
    EXPECT_EQ(loaded.getHealth(), 40);
    EXPECT_EQ(loaded.getMaxHealth(), 100);
    EXPECT_EQ(loaded.getStat(CovenantStatMoney), 250);
    EXPECT_EQ(loaded.getName(), "Drifters");
    EXPECT_EQ(loaded.lastInfluenceLeader, 2);
    EXPECT_EQ(loaded.lastPowerLeader, 1);
    EXPECT_EQ(loaded.funStatTotals.get(0), 3);
    EXPECT_EQ(loaded.getStatement(1), "Hear us");
    EXPECT_TRUE(loaded.isCovenantIgnored(2));

    // Writes over the same two files from the loaded covenant, so any field lost or altered in
    // reading would change the bytes.
    loaded.saveFiles("Vela");
    EXPECT_EQ(fileBytes(PlayerCovenantClient::getSharedFilePath()), shared);
    EXPECT_EQ(fileBytes(PlayerCovenantClient::getHistoryFilePath("Vela")), history);
    // The slots closed up: the part written again is that of the slots
    // 0 and 1, which is what was read.
    PackedData again = characterPart(loaded);
    PackedData firstPart = characterPart(*saved);
    // The saved covenant still has its recruits in slots 0 and 2, the loaded one in 0 and 1; equal
    // bytes mean that the part holds no slot numbers.
    EXPECT_EQ(bytesOf(again), bytesOf(firstPart));
}

TEST_F(PlayerCovenantFilesTest, AHistoryWithoutSnapshotsReadsBackEmptyWithItsTime)
{
    PlayerCovenantClient saved;
    Time at;
    at.set(1, 2, 3, 0.0f);
    saved.history.nextHistoryTime = at;
    saved.saveHistory("Vela");
    const std::vector<char> bytes = fileBytes(PlayerCovenantClient::getHistoryFilePath("Vela"));
    // Keeps the tail reads below from starting before the beginning of the buffer.
    ASSERT_GE(bytes.size(), 8u);
    // Reads the int that starts the given number of bytes before the end. memcpy is used because
    // that place need not be aligned for an int.
    const auto tail = [&](size_t back) {
        int value = 0;
        std::memcpy(&value, bytes.data() + bytes.size() - back, 4);
        return value;
    };
    // With no snapshots after them, the two counts are the last eight bytes of the file.
    EXPECT_EQ(tail(8), 0) << "S";
    EXPECT_EQ(tail(4), 0) << "C";

    // Starts with three snapshots and a maximum of 20, so the load has to clear the old history
    // and ranges, not just add nothing.
    std::unique_ptr<PlayerCovenantClient> loaded = filledCovenant();
    ASSERT_TRUE(loaded->loadHistory("Vela"));
    EXPECT_EQ(loaded->getHistoryCount(), 0);
    EXPECT_EQ(loaded->history.nextHistoryTime, at);
    EXPECT_EQ(loaded->history.maxPower[2], 0);
}

TEST_F(PlayerCovenantFilesTest, ANameWithAFullStopIsSavedAndReadUnderTheSameFileName)
{
    EXPECT_EQ(PlayerCovenantClient::getHistoryFilePath("Dr.Vela"), "chars/DrVela.his");
    // The slash is dropped along with the stops, so a name cannot lead out of the chars folder.
    EXPECT_EQ(PlayerCovenantClient::getHistoryFilePath("../x"), "chars/x.his");
    std::unique_ptr<PlayerCovenantClient> saved = filledCovenant();
    saved->saveHistory("Dr.Vela");
    // Uses the literal path, so the test does not depend on the function that builds the name.
    EXPECT_FALSE(fileBytes("chars/DrVela.his").empty());
    PlayerCovenantClient loaded;
    ASSERT_TRUE(loaded.loadHistory("Dr.Vela"));
    EXPECT_EQ(loaded.getHistoryCount(), 3);
}

TEST_F(PlayerCovenantFilesTest, OlderCharacterFilesLackStatementsAndIgnores)
{
    struct Case {
        int version;
        bool statements;
        bool ignores;
    };
    // Takes the versions on either side of both limits: 121 and 122 for the statements, 134 and
    // 135 for the ignored flags.
    const Case cases[] = {{121, false, false}, {122, true, false}, {134, true, false}, {135, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        PackedData data;
        writeHandPart(data, HandPart(), c.version);
        data.resetPosition();
        PlayerCovenantClient covenant;
        ASSERT_TRUE(covenant.readCharacterPart(data, c.version));
        // A reader that expected a newer field would run past the end; one that skipped a field
        // would leave bytes behind.
        EXPECT_EQ(data.getRemainingSize(), 0);
        covenant.applyCharacterPart();
        EXPECT_EQ(covenant.getName(), "Dust.Riders");
        EXPECT_EQ(covenant.getStat(CovenantStatMaxNPCs), 6);
        EXPECT_EQ(covenant.funStatTotals.get(1), 7);
        // Asking for a statement that was never read gives an empty string.
        EXPECT_EQ(covenant.getStatement(2), c.statements ? "War" : "");
        EXPECT_EQ(covenant.offers.statements.size(), c.statements ? 3u : 0u);
        EXPECT_EQ(covenant.isCovenantIgnored(1), c.ignores);
    }
}

TEST_F(PlayerCovenantFilesTest, MoreRecruitsThanTheTableKeepsTheFirstOnes)
{
    PlayerCovenantClient covenant;
    const int table = covenant.getRecruitSlotCount();
    ASSERT_GT(table, 0);
    HandPart part;
    // Two more than fit, so both the last recruit kept and the first one dropped are covered.
    part.recruits = table + 2;
    PackedData data;
    writeHandPart(data, part, GameRules::saveVersion);
    data.resetPosition();
    ASSERT_TRUE(covenant.readCharacterPart(data, GameRules::saveVersion));
    EXPECT_EQ(data.getRemainingSize(), 0) << "the dropped recruits are read through";
    covenant.applyCharacterPart();
    EXPECT_EQ(covenant.numRecruits, table);
    for (int slot = 0; slot < table; ++slot) {
        ASSERT_NE(covenant.getRecruit(slot), nullptr) << slot;
        // writeHandPart gives recruit i the level 2 + i, so this shows that the first ones were
        // kept, in their order.
        EXPECT_EQ(covenant.getRecruit(slot)->stats.get(StatLevel), 2 + slot);
    }
    EXPECT_EQ(covenant.getHealth(), 60) << "what follows is read in step";
}

TEST_F(PlayerCovenantFilesTest, DamagedCountsInTheCharacterPartRefuseItBeforeAnythingIsSized)
{
    struct Case {
        const char* what;
        int patchOffset; // from the start: the recruit count; from the end: the ignored count
        bool fromEnd;
    };
    HandPart part;
    PackedData good;
    writeHandPart(good, part, GameRules::saveVersion);
    // In this mode a flag takes four bytes, as the count does. With two flags the count therefore
    // starts 4 + 4 * 2 = 12 bytes before the end.
    const int ignoredCountAt = good.getSize() - 4 - 4 * static_cast<int>(part.ignored.size());
    const Case cases[] = {{"a huge recruit count", 0, false},
                          {"a huge ignored count", ignoredCountAt, false}};
    for (const Case& c : cases) {
        // Covers a negative count and one of 1073741824, far more than the data could hold.
        for (int count : {-1, 1 << 30}) {
            SCOPED_TRACE(testing::Message() << c.what << " " << count);
            PackedData data;
            data.writeBytes(good.getData(), good.getSize());
            // Overwrites the count in place, so the rest of the part stays as it was and the count
            // is the only damage.
            std::memcpy(data.getData() + c.patchOffset, &count, 4);
            data.resetPosition();
            PlayerCovenantClient covenant;
            covenant.name = "Kept";
            EXPECT_FALSE(covenant.readCharacterPart(data, GameRules::saveVersion));
            // Called although the read failed: with nothing parsed it must leave the name and the
            // loaded flag alone.
            covenant.applyCharacterPart();
            EXPECT_EQ(covenant.getName(), "Kept");
            EXPECT_FALSE(covenant.characterDataLoaded);
        }
    }
    // A step of 7 does not divide evenly into four-byte fields, so cuts fall inside fields as well
    // as between them. The first cut leaves no data at all.
    for (int cut = 0; cut < good.getSize(); cut += 7) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        PackedData data;
        data.writeBytes(good.getData(), cut);
        data.resetPosition();
        PlayerCovenantClient covenant;
        EXPECT_FALSE(covenant.readCharacterPart(data, GameRules::saveVersion));
    }
}

TEST_F(PlayerCovenantFilesTest, WithASharedCovenantThereIsNoFileAndNoConnectPart)
{
    std::unique_ptr<PlayerCovenantClient> covenant = filledCovenant();
    // Saved while sharing is still off, so that there is a file the later save could overwrite.
    covenant->saveGlobalCovenantFile();
    const std::vector<char> before = fileBytes(PlayerCovenantClient::getSharedFilePath());
    ASSERT_FALSE(before.empty());

    // Lies over the fixture's own override and puts back false when the test ends.
    ScopedValue<bool> shared(gGameRules->playersShareCovenant, true);
    // Makes the covenant differ from the file, so that a save which did go through would show in
    // the bytes.
    covenant->inventory->deleteItem(InventoryGroupIndexStash, 2);
    covenant->saveFiles("Vela");
    EXPECT_EQ(fileBytes(PlayerCovenantClient::getSharedFilePath()), before) << "not written";
    PlayerCovenantClient other;
    EXPECT_FALSE(other.loadGlobalCovenantFile()) << "not read";
    EXPECT_FALSE(other.globalCovenantLoaded);
    PackedData join;
    join.bitMode = true;
    covenant->writeJoinData(join);
    // The part is absent altogether: not even a flag is written to say so.
    EXPECT_EQ(join.getSize(), 0);
}

TEST_F(PlayerCovenantFilesTest, TheServersJoinReaderTakesTheConnectPartAsItWas)
{
    std::unique_ptr<PlayerCovenantClient> covenant = filledCovenant();
    // This covenant was filled in memory, not loaded. Without the two flags, its join data would
    // report that there is nothing to take over.
    covenant->globalCovenantLoaded = true;
    covenant->characterDataLoaded = true;
    PackedData join;
    join.bitMode = true;
    covenant->writeJoinData(join);
    join.resetPosition();

    auto* own = new PlayerCovenant;
    world.addCovenant(own);
    ASSERT_TRUE(own->readCharacterCovenant(join));
    EXPECT_FALSE(join.hasFailed());
    EXPECT_LT(join.getRemainingBits(), 8u);
    EXPECT_EQ(own->getName(), "Drifters");
    EXPECT_NE(own->inventory->getItem(InventoryGroupIndexStash, 2), nullptr);
    EXPECT_EQ(own->getNumRecruits(), 2);
    // The join data keeps the slots as they are, so the recruits must come out in 0 and 2, not
    // closed up as in the character part.
    for (int slot : {0, 2}) {
        SCOPED_TRACE(slot);
        const Recruit* recruit = own->getRecruitAt(slot);
        ASSERT_NE(recruit, nullptr);
        const RecruitClient* sent = covenant->getRecruit(slot);
        EXPECT_EQ(recruit->monsterEntryId, sent->monsterEntryId);
        EXPECT_EQ(recruit->nameSeed, sent->nameSeed);
        EXPECT_EQ(recruit->enhancements, sent->enhancements);
        EXPECT_EQ(recruit->skills, sent->skills);
    }
    EXPECT_EQ(own->getStat(CovenantStatMoney), 250);
    EXPECT_EQ(own->getStat(CovenantStatMaxNPCs), 4);
    ASSERT_NE(own->getLifestone(), nullptr);
    // The server keeps the covenant's health on its lifestone, which must exist once the part has
    // been read.
    EXPECT_EQ(own->getLifestone()->getHealth(), 40);
    EXPECT_EQ(own->getLifestone()->getMaxHealth(), 100);

    // Without loaded files the part says so, and the server gives the
    // covenant its own start.
    PlayerCovenantClient fresh;
    // The name is sent even when no file was loaded, and the server takes it over.
    fresh.name = "Nobody";
    PackedData bare;
    bare.bitMode = true;
    fresh.writeJoinData(bare);
    bare.resetPosition();
    auto* second = new PlayerCovenant;
    world.addCovenant(second);
    ASSERT_TRUE(second->readCharacterCovenant(bare));
    EXPECT_EQ(second->getName(), "Nobody");
    EXPECT_EQ(second->getNumRecruits(), 0);
}

TEST_F(PlayerCovenantFilesTest, HostileFilesAreRefusedLeftAsTheyWereAndNotSavedOver)
{
    std::unique_ptr<PlayerCovenantClient> good = filledCovenant();
    good->saveFiles("Vela");
    const std::vector<char> shared = fileBytes(PlayerCovenantClient::getSharedFilePath());
    const std::vector<char> history = fileBytes(PlayerCovenantClient::getHistoryFilePath("Vela"));
    // Takes the bytes by value, so each case gets its own damaged copy and the good files stay
    // intact for the others.
    const auto patched = [](std::vector<char> bytes, size_t at, int value) {
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    // The history's S and C follow the version, the time (16 bytes) and the
    // ranges (72 bytes).
    const size_t countsAt = 4 + 16 + 72;
    struct Case {
        const char* what;
        bool sharedFile;
        std::vector<char> bytes;
    };
    // Thirty days are 30 * 24 * 60 = 43200 minutes, so 43201 is the first value of S past the
    // limit. One surplus byte is enough to refuse the shared file.
    const Case cases[] = {
        {"global.cov too new", true, patched(shared, 0, GameRules::saveVersion + 1)},
        {"global.cov cut short", true, std::vector<char>(shared.begin(), shared.begin() + shared.size() / 2)},
        {"global.cov with bytes after it", true,
         [&] {
             std::vector<char> longer = shared;
             longer.push_back(1);
             return longer;
         }()},
        {"history too new", false, patched(history, 0, 3)},
        {"history cut short", false, std::vector<char>(history.begin(), history.end() - 5)},
        {"history with a huge S", false, patched(history, countsAt, 1 << 30)},
        {"history with a huge C", false, patched(history, countsAt + 4, 1 << 20)},
        {"history past 30 days", false, patched(history, countsAt, 43201)},
        {"history with a negative S", false, patched(history, countsAt, -3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerCovenantClient::forgetRefusedFiles();
        const String path = c.sharedFile ? PlayerCovenantClient::getSharedFilePath()
                                         : PlayerCovenantClient::getHistoryFilePath("Vela");
        // Alone, with no backup a loader could fall back to.
        gFileSystem->deleteFile(path + ".bak", DirWritableUser);
        {
            // Written straight to disk, past the game's own saving. The inner block closes the
            // stream, so the bytes are on disk before the load.
            std::ofstream out(userPath(path).c_str(), std::ios::binary | std::ios::trunc);
            out.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        }
        // Starts here so that the counts below cover this case's load and save and nothing logged
        // before.
        LogCapture log;
        PlayerCovenantClient covenant;
        // A mark that the history file does not hold: its own next time is minute 3, so 9
        // surviving means that nothing was applied.
        covenant.history.nextHistoryTime.set(0, 0, 9, 0.0f);
        const bool loaded = c.sharedFile ? covenant.loadGlobalCovenantFile() : covenant.loadHistory("Vela");
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(covenant.globalCovenantLoaded);
        EXPECT_EQ(covenant.history.nextHistoryTime.minutes, 9) << "the covenant keeps what it had";
        EXPECT_EQ(log.countContaining("cannot be used"), 1);
        EXPECT_TRUE(PlayerCovenantClient::isFileRefused(path));

        // Saves both files, but only the damaged one was refused, hence a single message about it.
        covenant.saveFiles("Vela");
        EXPECT_EQ(fileBytes(path), c.bytes) << "the save-all leaves it as it was";
        EXPECT_EQ(log.countContaining("it was refused when loaded"), 1);
        // Restore the good files for the next case.
        PlayerCovenantClient::forgetRefusedFiles();
        // Works only after the refusals are forgotten; until then the save would pass over the
        // damaged file.
        good->saveFiles("Vela");
    }
}
