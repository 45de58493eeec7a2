// The all-time statistics of past characters: one record per name and
// covenant, the best values with their holders and the comparisons of the
// monster and time statistics, the totals, the achievement names of old
// and new files, the file written and read back the same, and hostile
// files refused and never written over.
#include <gtest/gtest.h>

#include <climits>

#include "../support/ScopedValue.h"
#include "RecordsTestWorld.h"
#include "client/game/GameClient.h"
#include "rules/CharacterClass.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/StatNames.h"

namespace all_time_statistics_test {

namespace {

// Drives the saved-player list through the world that RecordsTestWorld builds, on small record
// sets made in memory or byte by byte. Tests add records, set single stats, then ask the list for
// a best value or total and compare holder and number. File tests write a file by hand or by a
// save, load it through the list or the global functions, and check both memory and bytes.
// Settings that change how a holder is spelled are held by ScopedValue, so each test gives them
// back at the end of its scope.
class AllTimeStatisticsTest : public ::testing::Test, public RecordsTestWorld {
  protected:
    void SetUp() override
    {
        // makeRecords returns null on success, otherwise the reason for its failure. A fatal
        // assertion in SetUp keeps the test body from running, so no test works on a half-built
        // world.
        const char* why = makeRecords();
        ASSERT_EQ(why, nullptr) << why;
    }

    // Looks the global up on each call, because some tests destroy and create the list again. A
    // reference kept across that would point at the freed list.
    SavedPlayerStatsList& stats() { return *gSavedPlayerStats; }
    std::pair<String, int> best(int kind, int index, const DatabaseEntry* cls = nullptr,
                                const Array<int>* flags = nullptr)
    {
        String holder;
        // The starting values differ from the "-" and 0 expected of an empty list, so that result
        // shows both outputs were written by the search.
        int value = -1;
        stats().findBestSavedPlayerStat(kind, index, cls, flags, holder, value);
        return {holder, value};
    }
    // A monster type whose kill is worth experience.
    const MonsterType* monster()
    {
        // Walks the types by index until the lookup returns null, so the result is null when no
        // type qualifies. Callers that store a killer need a type, which is why the killer test
        // asserts it first.
        for (int i = 0;; ++i) {
            const MonsterType* type = gGameRules->getMonsterType(i);
            if (!type)
                return nullptr;
            // A fresh block for each type, so a reference stored for an earlier type can't answer
            // for this one.
            Stats probe;
            probe.setSize(SavedPlayerStats::funCount);
            gGameRules->storeMonsterReference(type, 5, 0, 5, probe, CharacterFunStatWeakestMonsterKilledBy);
            if (gGameRules->getStoredMonsterXp(probe, CharacterFunStatWeakestMonsterKilledBy, false) > 0)
                return type;
        }
    }
    // A killer of that level in the record's "WeakestMonsterKilledBy"; -1
    // for none.
    void killedBy(SavedPlayerStats& record, int level)
    {
        if (level < 0) {
            // A killer fills two stats, the value and its Info partner, and "never killed" has to
            // set both. Resetting only one would leave half of an old reference behind.
            record.funStats.set(CharacterFunStatWeakestMonsterKilledBy, -1);
            record.funStats.set(CharacterFunStatWeakestMonsterKilledByInfo, 0);
            return;
        }
        gGameRules->storeMonsterReference(monster(), level, 0, level, record.funStats,
                                          CharacterFunStatWeakestMonsterKilledBy);
    }
    // A whole file of the current version holding the given records' blocks.
    static PackedData fileWith(int version, int records, int normalCount, bool names)
    {
        PackedData data;
        // The order of these writes is the file's layout: version, record count, the records, then
        // the achievement names. Tests that cut or extend the result rely on it, for example that
        // the first 4 bytes are the version.
        data.writeInt(version, 32);
        data.writeInt(records, 32);
        for (int i = 0; i < records; ++i) {
            data.writeString("Ada");
            data.writeString("");
            // Each block is preceded by its count, so a test can write blocks longer or shorter
            // than the program's own.
            data.writeInt(normalCount, 32);
            for (int v = 0; v < normalCount; ++v)
                data.writeInt(v == StatLevel ? 7 : 0, 32);
            // Two empty stat blocks follow the normal one, then a flag vector with a single set
            // flag.
            data.writeInt(0, 32);
            data.writeInt(0, 32);
            data.writeInt(1, 32);
            data.writeBool(true);
        }
        // Left out for versions without a name list, and for tests that append their own ending.
        if (names) {
            data.writeInt(1, 32);
            data.writeString("NewName");
        }
        return data;
    }
};

TEST_F(AllTimeStatisticsTest, ARecordIsTheNameWithTheCovenantsName)
{
    SavedPlayerStats& first = addRecord("Ada", "Wolves");
    EXPECT_NE(&addRecord("Ada", "Hawks"), &first) << "the same name in another covenant";
    // Adding an existing pair of name and covenant returns the record already there, so the count
    // below is 3 after four calls.
    EXPECT_EQ(&addRecord("Ada", "Wolves"), &first);
    EXPECT_NE(&addRecord("ada", "Wolves"), &first) << "names compare exactly";
    EXPECT_EQ(stats().records.size(), 3u);

    // The local player's record follows its covenant's name: a renamed
    // covenant starts a new record, its blocks from the player.
    player()->setEntityName("Vega");
    player()->stats.set(StatLevel, 4);
    covenant->name = "Ravens";
    SavedPlayerStats* mine = stats().getSavedPlayerRecord();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->covenantName, "Ravens");
    EXPECT_EQ(mine->normalStats.get(StatLevel), 4);
    // Written to the local player's current record, here the one under Ravens. The 9 stays there:
    // after the next rename the new record starts with 0 kills.
    stats().setFunStat(CharacterFunStatKills, 9);
    EXPECT_EQ(mine->funStats.get(CharacterFunStatKills), 9);
    covenant->name = "Crows";
    SavedPlayerStats* renamed = stats().getSavedPlayerRecord();
    EXPECT_NE(renamed, mine);
    EXPECT_EQ(renamed->funStats.get(CharacterFunStatKills), 0);
    // Three records added by hand plus Vega under Ravens and Vega under Crows.
    EXPECT_EQ(stats().records.size(), 5u);
}

TEST_F(AllTimeStatisticsTest, WithoutRecordsTheBestIsADashAndTotalsAreZero)
{
    for (int kind : {StatTypeGlobalNormal, StatTypeGlobalFun, StatTypeGlobalOther}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(best(kind, 0), std::make_pair(String("-"), 0));
        EXPECT_EQ(stats().getSavedPlayerStatTotal(kind, 0), 0);
    }
    EXPECT_EQ(GameClient::findBestSavedPlayerLevel(), 0);
}

TEST_F(AllTimeStatisticsTest, TheBestValueKeepsTheEarlierHolderOfATie)
{
    // With covenants off and a class index that has no class, the holder is the bare name, so the
    // checks can compare against "Bo" alone.
    ScopedValue<bool> covenants(gGameRules->usingCovenants, false);
    addRecord("Ada", "").funStats.set(CharacterFunStatGoldFound, 50);
    addRecord("Bo", "").funStats.set(CharacterFunStatGoldFound, 80);
    addRecord("Cy", "").funStats.set(CharacterFunStatGoldFound, 80);
    // Level decides, then experience.
    stats().records[0]->normalStats.set(StatLevel, 9);
    // Ada and Bo are now level at 9. On level alone the earlier Ada would keep the place; Bo's 10
    // experience takes it.
    stats().records[1]->normalStats.set(StatLevel, 9);
    stats().records[1]->normalStats.set(StatXp, 10);
    for (auto& record : stats().records)
        record->normalStats.set(StatClass, 9999);

    EXPECT_EQ(best(StatTypeGlobalFun, CharacterFunStatGoldFound), std::make_pair(String("Bo"), 80));
    EXPECT_EQ(best(StatTypeGlobalNormal, StatLevel), std::make_pair(String("Bo"), 9));
    EXPECT_EQ(GameClient::findBestSavedPlayerLevel(), 9);
}

TEST_F(AllTimeStatisticsTest, TheWeakestKillerCountsOnlyRecordsKilledByOne)
{
    ASSERT_NE(monster(), nullptr);
    struct Case {
        const char* what;
        std::vector<int> killerLevels; // -1: never killed
        const char* holder;
    };
    // A record's holder name is its position, so "P3" is the fourth entry. In {-1, 8, -1, 2}, P1
    // replaces the empty P0, P2 has no killer and changes nothing, and P3 wins because level 2 is
    // weaker than level 8.
    const Case cases[] = {
        {"a positive record replaces a best of 0", {-1, 8}, "P1"},
        {"0 never wins", {8, -1}, "P0"},
        {"the weaker killer wins", {-1, 8, -1, 2}, "P3"},
        {"a stronger killer does not", {2, 8}, "P0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, or the killers of the case before would still compete.
        stats().records.clear();
        for (size_t i = 0; i < c.killerLevels.size(); ++i) {
            SavedPlayerStats& record = addRecord(("P" + std::to_string(i)).c_str(), "");
            record.normalStats.set(StatClass, 9999);
            killedBy(record, c.killerLevels[i]);
        }
        ScopedValue<bool> covenants(gGameRules->usingCovenants, false);
        EXPECT_EQ(best(StatTypeGlobalFun, CharacterFunStatWeakestMonsterKilledBy).first, c.holder);
        EXPECT_EQ(best(StatTypeGlobalFun, CharacterFunStatWeakestMonsterKilledByInfo).first, c.holder)
            << "the pair's second value compares as the first";
    }
}

TEST_F(AllTimeStatisticsTest, TotalsStopAtTheLargestInteger)
{
    // The true sum is 6000000000. Wrapped to 32 bits it would be 1705032704, still positive, so
    // looking for a negative end result would not catch the overflow; the limit has to hold at
    // each addition.
    for (const char* name : {"A", "B", "C"})
        addRecord(name, "").otherStats.set(StatOtherIndexEquipmentWorth, 2000000000);
    addRecord("D", "").normalStats.set(StatMoney, 5);
    EXPECT_EQ(stats().getSavedPlayerStatTotal(StatTypeGlobalOther, StatOtherIndexEquipmentWorth), INT_MAX);
    EXPECT_EQ(stats().getSavedPlayerStatTotal(StatTypeTotalNormal, StatMoney), 5);
}

TEST_F(AllTimeStatisticsTest, TheHolderShowsTheClassTitleAndTheCovenant)
{
    SavedPlayerStats& record = addRecord("Ada", "Wolves");
    record.funStats.set(CharacterFunStatKills, 3);
    const int pilot = gGameRules->getCharacterClassIndex("ClassFighterPilot");
    ASSERT_NE(gGameRules->getCharacterClass(pilot), nullptr);
    // The title is asked from the class itself, so the expected text follows the shipped data. It
    // must not be empty, or the cases below would expect empty brackets.
    const String title = gGameRules->getCharacterClass(pilot)->getNameWithSkillTrees(&record.normalStats, -1, -1);
    ASSERT_FALSE(title.empty());
    struct Case {
        int classIndex;
        bool covenants;
        bool shared;
        String holder;
    };
    // The brackets appear when there is a title or a covenant to show. Without a title the
    // covenant part keeps its leading space, hence "Ada ( $$JournalFrom$$ Wolves)". A covenant
    // shared by the players is not shown, even with covenants on.
    const Case cases[] = {
        {9999, true, false, "Ada ( $$JournalFrom$$ Wolves)"},
        {9999, false, false, "Ada"},
        {9999, true, true, "Ada"},
        {pilot, false, false, "Ada (" + title + ")"},
        {pilot, true, false, "Ada (" + title + " $$JournalFrom$$ Wolves)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        record.normalStats.set(StatClass, c.classIndex);
        ScopedValue<bool> covenants(gGameRules->usingCovenants, c.covenants);
        ScopedValue<bool> shared(gGameRules->playersShareCovenant, c.shared);
        EXPECT_EQ(best(StatTypeGlobalFun, CharacterFunStatKills), std::make_pair(c.holder, 3));
    }
}

TEST_F(AllTimeStatisticsTest, ClassAndFlagFiltersChooseAmongThePastCharacters)
{
    const int pilot = gGameRules->getCharacterClassIndex("ClassFighterPilot");
    const int engineer = gGameRules->getCharacterClassIndex("ClassEngineer");
    DatabaseEntry* pilotEntry = gDatabase->findEntry("ClassFighterPilot");
    // The filters can only be told apart if both classes exist and differ.
    ASSERT_TRUE(pilot != engineer && gGameRules->getCharacterClass(engineer) && pilotEntry);
    ScopedValue<bool> covenants(gGameRules->usingCovenants, false);
    SavedPlayerStats& flown = addRecord("Pilot", "");
    flown.normalStats.set(StatClass, pilot);
    flown.normalStats.set(StatMoney, 10);
    // The pilot has only flag 2, the engineer has flags 0 to 2. Flag 0 therefore picks out the
    // engineer, and flag 0 together with the pilot's class matches nobody.
    flown.flags = BitArray(3, false);
    flown.flags[2] = true;
    SavedPlayerStats& other = addRecord("Engineer", "");
    other.normalStats.set(StatClass, engineer);
    other.normalStats.set(StatMoney, 99);
    other.flags = BitArray(3, true);

    const Array<int> flagTwo = {2};
    const Array<int> flagZero = {0};
    const Array<int> beyond = {7};
    EXPECT_EQ(best(StatTypeGlobalNormal, StatMoney).second, 99);
    EXPECT_EQ(best(StatTypeGlobalNormal, StatMoney, pilotEntry).second, 10);
    EXPECT_EQ(best(StatTypeGlobalNormal, StatMoney, nullptr, &flagZero).second, 99);
    // Both filters must hold for the same record. No record passes, so the holder is the same dash
    // as for an empty list.
    EXPECT_EQ(best(StatTypeGlobalNormal, StatMoney, pilotEntry, &flagZero).first, "-");
    EXPECT_TRUE(stats().hasSavedPlayerWithFlags(flagTwo, pilotEntry));
    EXPECT_FALSE(stats().hasSavedPlayerWithFlags(flagZero, pilotEntry));
    EXPECT_FALSE(stats().hasSavedPlayerWithFlags(beyond, nullptr)) << "a flag beyond the vector is not set";
}

TEST_F(AllTimeStatisticsTest, AchievementNamesAreUniqueAndComeOnlyFromNewerFiles)
{
    stats().addUnlockedName("Old");
    stats().addUnlockedName("Old");
    EXPECT_EQ(stats().unlockedNames, (Array<String>{"Old"}));
    // Achievement names are found without regard to case, unlike record names, where "ada" and
    // "Ada" are two records.
    EXPECT_TRUE(stats().hasUnlockedName("OLD"));

    // Version 127 has no names: those in memory stay. From 128 the file's
    // replace them. Records are appended either way.
    writeFile(SavedPlayerStatsList::fileName, fileWith(127, 1, 158, false));
    stats().load();
    EXPECT_EQ(stats().unlockedNames, (Array<String>{"Old"}));
    writeFile(SavedPlayerStatsList::fileName, fileWith(128, 1, 158, true));
    stats().load();
    EXPECT_EQ(stats().unlockedNames, (Array<String>{"NewName"}));
    // One record from each of the two loads; the second load did not clear the first's.
    ASSERT_EQ(stats().records.size(), 2u);
    EXPECT_EQ(stats().records[1]->normalStats.get(StatLevel), 7);
    EXPECT_TRUE(stats().records[1]->flags[0]);
}

TEST_F(AllTimeStatisticsTest, TheFileReadsBackAndWritesTheSameBytes)
{
    SavedPlayerStats& record = addRecord("Ada", "Wolves");
    record.normalStats.set(StatLevel, 12);
    record.funStats.set(CharacterFunStatKills, 40);
    record.otherStats.set(StatOtherIndexDps, 1234);
    record.flags = BitArray{true, false, true};
    addRecord("Bo", "");
    stats().addUnlockedName("AchievementVeteranPilot");
    ASSERT_TRUE(stats().save());
    const std::vector<char> first = fileBytes(SavedPlayerStatsList::fileName);
    ASSERT_FALSE(first.empty());

    // The list is made anew, so everything checked below can only come from the file. The
    // reference to the old record must not be used from here on.
    destroyGlobalStats();
    createGlobalStats();
    loadGlobalStats();
    ASSERT_EQ(stats().records.size(), 2u);
    const SavedPlayerStats& read = *stats().records[0];
    EXPECT_EQ(read.name, "Ada");
    EXPECT_EQ(read.covenantName, "Wolves");
    EXPECT_EQ(read.normalStats.get(StatLevel), 12);
    EXPECT_EQ(read.funStats.get(CharacterFunStatKills), 40);
    EXPECT_EQ(read.otherStats.get(StatOtherIndexDps), 1234);
    EXPECT_EQ(read.flags, (BitArray{true, false, true}));
    EXPECT_EQ(stats().unlockedNames, (Array<String>{"AchievementVeteranPilot"}));
    saveGlobalStats();
    // Equal bytes after load and save show that reading loses nothing the file holds and that
    // writing keeps the order of records and names.
    EXPECT_EQ(fileBytes(SavedPlayerStatsList::fileName), first);

    // Blocks longer than this program's keep their first values; shorter
    // ones leave the rest 0.
    for (int count : {160, 3}) {
        SCOPED_TRACE(count);
        destroyGlobalStats();
        createGlobalStats();
        writeFile(SavedPlayerStatsList::fileName, fileWith(150, 1, count, true));
        loadGlobalStats();
        ASSERT_EQ(stats().records.size(), 1u);
        EXPECT_EQ(stats().records[0]->normalStats.getSize(), SavedPlayerStats::normalCount);
        // fileWith writes the 7 only if the block is long enough to reach StatLevel. Otherwise the
        // value was never in the file and must read as 0.
        EXPECT_EQ(stats().records[0]->normalStats.get(StatLevel), count > StatLevel ? 7 : 0);
    }
}

TEST_F(AllTimeStatisticsTest, AHostileFileIsRefusedAndNeverWrittenOver)
{
    const PackedData whole = fileWith(150, 2, 158, true);
    PackedData truncated = whole;
    // The cut falls inside the last name, after both records have been read whole. The load must
    // still leave no records, so nothing may be kept until the entire file has proved good.
    truncated.resize(whole.size() - 6);
    PackedData trailing = whole;
    trailing.writeInt(0, 32);
    PackedData hugeRecords;
    hugeRecords.writeInt(150, 32);
    hugeRecords.writeInt(0x7fffffff, 32);
    PackedData hugeBlock = fileWith(150, 0, 0, false);
    // Keeps the version alone, so that the test can write its own record count after it.
    hugeBlock.resize(4);
    hugeBlock.writeInt(1, 32);
    hugeBlock.writeString("Ada");
    hugeBlock.writeString("");
    // At 4 bytes a value this count needs 2^32 bytes, which is 0 in 32-bit arithmetic. A size
    // check done in 32 bits would let it through.
    hugeBlock.writeInt(0x40000000, 32);
    PackedData hugeFlags = fileWith(150, 1, 0, false);
    hugeFlags.resize(hugeFlags.size() - 8);
    hugeFlags.writeInt(0x7fffffff, 32);
    PackedData hugeNames = fileWith(150, 0, 0, false);
    // The file was built without names, so this count takes the place of the name list's, with
    // nothing behind it.
    hugeNames.writeInt(0x7fffffff, 32);
    PackedData negative = fileWith(150, 0, 0, false);
    negative.resize(4);
    negative.writeInt(-1, 32);
    const struct {
        const char* what;
        PackedData bytes;
    } cases[] = {
        {"too new", fileWith(151, 1, 158, true)},
        {"no version", fileWith(0, 0, 0, true)},
        {"truncated", truncated},
        {"bytes after its end", trailing},
        {"a record count beyond the data", hugeRecords},
        {"a block count beyond the data", hugeBlock},
        {"a flag count beyond the data", hugeFlags},
        {"a name count beyond the data", hugeNames},
        {"a negative record count", negative},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        destroyGlobalStats();
        createGlobalStats();
        // A refused file must not touch the names in memory, although a good file of this version
        // would replace them.
        stats().addUnlockedName("KeptInMemory");
        writeFile(SavedPlayerStatsList::fileName, c.bytes);
        const std::vector<char> before = fileBytes(SavedPlayerStatsList::fileName);
        // The log keeps growing over the cases, so only the difference counts: one more line for
        // each refused load.
        const int errors = w.world.log().countContaining("Save game is either corrupt");
        loadGlobalStats();
        EXPECT_TRUE(stats().records.empty());
        EXPECT_EQ(stats().unlockedNames, (Array<String>{"KeptInMemory"}));
        EXPECT_EQ(w.world.log().countContaining("Save game is either corrupt"), errors + 1);
        EXPECT_TRUE(SavedPlayerStatsList::isFileRefused());

        // Every save of the run passes it by with one line.
        addRecord("Ada", "");
        const int skipped = w.world.log().countContaining("Not saving chars/global.sts");
        // Saves through both the link and the global function, which accounts for the two extra
        // lines expected below.
        link->saveGlobalStats();
        saveGlobalStats();
        EXPECT_EQ(w.world.log().countContaining("Not saving chars/global.sts"), skipped + 2);
        EXPECT_EQ(fileBytes(SavedPlayerStatsList::fileName), before);
        // Making a backup would already mean that the save had begun to replace the file.
        EXPECT_FALSE(exists(std::string(SavedPlayerStatsList::fileName) + ".bak"));
    }
}

} // namespace

} // namespace all_time_statistics_test
