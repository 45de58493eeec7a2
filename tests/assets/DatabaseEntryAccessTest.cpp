/*
 * Checks how a data record gets its values from the definition database through the installed
 * access object. The fixture parses a small weapons text into file index 3 and installs the
 * access; a record then picks an entry by name or id, which makes it read its keys again. The
 * tests cover values inherited over Base, misses that clear the record, and lookups while the
 * database or the access is absent. Both are global, so a test that takes one away has to leave a
 * state that TearDown can still clean up.
 */
#include "assets/DatabaseEntryAccess.h"

#include <gtest/gtest.h>

#include "assets/Database.h"

namespace {

// A definition record as the game's are: it reads its keys whenever its entry
// changes, and falls back to the defaults when the entry is cleared.
class WeaponDefinition : public SimpleData {
  public:
    // Runs on a change of entry, with null when the entry is cleared; the getters then give zero
    // or false. Counting the calls lets the tests tell a reload from a selection that changed
    // nothing.
    void processDatabaseEntry(DatabaseEntry* entry) override
    {
        ++loads;
        loadedFrom = entry;
        damage = getInt("Damage");
        speed = getFloat("Speed");
        heavy = getBool("Heavy");
    }

    int loads = 0;
    DatabaseEntry* loadedFrom = nullptr;
    // Starts at -1 so that a value read as 0 can be told from one that was never read.
    int damage = -1;
    float speed = -1.0f;
    bool heavy = false;
};

const char* const weaponsText = "// weapons\n"
                                "BladeBase\n"
                                "{\n"
                                "    Type Item\n"
                                "    BaseOnly 1\n"
                                "    Damage 4\n"
                                "    Speed 1.5\n"
                                "}\n"
                                "Greatsword\n"
                                "{\n"
                                "    Base BladeBase\n"
                                "    Damage 11\n"
                                "    Heavy 1\n"
                                "}\n"
                                "Dagger\n"
                                "{\n"
                                "    Base BladeBase\n"
                                "    Speed 3.25\n"
                                "    Damage \"\"\n"
                                "}\n";

class DatabaseEntryAccessTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        createDatabase();
        // Makes file 3 with no type and no companion; parseText then fills it. Ids are the file
        // index shifted left by 16 plus the position in the file, so BladeBase gets (3 << 16) + 0
        // = 196608 and Greatsword 196609.
        gDatabase->loadSubDatabase("weapons.gdb", DbTypeNone, 3, -1);
        gDatabase->parseText(reinterpret_cast<const unsigned char*>(weaponsText),
                             static_cast<int>(std::char_traits<char>::length(weaponsText)));
        setDatabaseEntryAccess(new TextDatabaseEntryAccess);
    }

    void TearDown() override
    {
        // Goes in the reverse order of SetUp, so the access is gone before the database it looks
        // things up in. One test has already destroyed the access by now, so a second call has to
        // be accepted.
        destroyDatabaseEntryAccess();
        destroyDatabase();
    }
};

TEST_F(DatabaseEntryAccessTest, DefinitionReadsItsKeysFromTheDatabase)
{
    struct Case {
        const char* name;
        const char* entryName; // as stored
        int damage;
        float speed;
        bool heavy;
    } cases[] = {
        {"greatsword", "Greatsword", 11, 1.5f, true}, // Speed from the Base
        {"DAGGER", "Dagger", 0, 3.25f, false},        // an empty value reads as the default
        {"BladeBase", "BladeBase", 4, 1.5f, false},
    };
    for (const Case& c : cases) {
        WeaponDefinition weapon;
        weapon.setDatabaseEntryByName(c.name);
        ASSERT_NE(weapon.getDatabaseEntry(), nullptr) << c.name;
        EXPECT_EQ(weapon.loads, 1) << c.name;
        EXPECT_EQ(weapon.loadedFrom, gDatabase->findEntry(c.name)) << c.name;
        EXPECT_EQ(weapon.getName(), c.entryName);
        EXPECT_EQ(weapon.damage, c.damage) << c.name;
        EXPECT_FLOAT_EQ(weapon.speed, c.speed) << c.name;
        EXPECT_EQ(weapon.heavy, c.heavy) << c.name;
        // The type comes down the Base chain from BladeBase.
        EXPECT_EQ(weapon.getDatabaseEntryType(), DbTypeItem) << c.name;
        EXPECT_EQ(weapon.getDatabaseId(), weapon.getDatabaseEntry()->getId()) << c.name;
        EXPECT_EQ(weapon.getDatabaseId() >> 16, 3) << c.name; // the file's index
    }
}

TEST_F(DatabaseEntryAccessTest, EntriesFoundByIdAndMissingOnesClear)
{
    const int id = gDatabase->findEntry("Greatsword")->getId();
    WeaponDefinition weapon;
    weapon.setDatabaseEntryById(id);
    EXPECT_EQ(weapon.getName(), "Greatsword");
    EXPECT_EQ(weapon.damage, 11);

    // The same entry again loads nothing.
    weapon.setDatabaseEntryByName("GREATSWORD");
    // The upper-case name leads to the entry already set, so the count stays at the 1 from the
    // selection by id.
    EXPECT_EQ(weapon.loads, 1);

    // Unknown ids and names clear the entry; the reads fall back to zero.
    struct Miss {
        const char* what;
        int id;
        const char* name;
    } misses[] = {
        {"id of an unknown file", (7 << 16) + 0, nullptr},
        {"ordinal past the file's entries", id + 50, nullptr},
        {"negative id", -1, nullptr},
        {"unknown name", 0, "Halberd"},
        {"empty name", 0, ""},
    };
    for (const Miss& m : misses) {
        // Returns to a valid entry before each miss, so that clearing it is a real change and
        // raises the count by exactly one. The count is taken after this step because the step
        // itself may load.
        weapon.setDatabaseEntryById(id);
        int loadsBefore = weapon.loads;
        if (m.name)
            weapon.setDatabaseEntryByName(m.name);
        else
            weapon.setDatabaseEntryById(m.id);
        EXPECT_EQ(weapon.getDatabaseEntry(), nullptr) << m.what;
        EXPECT_EQ(weapon.loads, loadsBefore + 1) << m.what;
        EXPECT_EQ(weapon.damage, 0) << m.what;
        EXPECT_FLOAT_EQ(weapon.speed, 0.0f) << m.what;
        EXPECT_EQ(weapon.getDatabaseId(), -1) << m.what;
        EXPECT_EQ(weapon.getDatabaseEntryType(), 0) << m.what;
        EXPECT_EQ(weapon.getName(), "") << m.what;
    }
}

TEST_F(DatabaseEntryAccessTest, AccessForwardsDefaultsAndCopesWithoutDatabase)
{
    TextDatabaseEntryAccess access;
    DatabaseEntry* dagger = access.findEntry("dagger");
    ASSERT_NE(dagger, nullptr);
    EXPECT_EQ(access.getEntry(dagger->getId()), dagger);
    // A missing key, an empty value and a null entry all give the caller's default here.
    EXPECT_EQ(access.getInt(dagger, "Missing", 42), 42);
    EXPECT_EQ(access.getInt(dagger, "Damage", 42), 42); // empty value
    EXPECT_FLOAT_EQ(access.getFloat(dagger, "Missing", 2.5f), 2.5f);
    EXPECT_FALSE(access.getBool(dagger, "Missing"));
    EXPECT_EQ(access.getInt(nullptr, "Damage", 7), 7);
    EXPECT_EQ(access.getEntryId(nullptr), -1);
    EXPECT_EQ(access.getEntryName(nullptr), "");

    // Without the global database lookups find nothing, while an entry that
    // is still alive answers its type by its own Base chain.
    Database* database = gDatabase;
    // The pointer is put back at the end because TearDown destroys the database through it.
    gDatabase = nullptr;
    EXPECT_EQ(access.getEntryType(dagger), DbTypeItem);
    EXPECT_EQ(access.findEntry("dagger"), nullptr);
    EXPECT_EQ(access.getEntry(dagger->getId()), nullptr);
    gDatabase = database;
}

TEST_F(DatabaseEntryAccessTest, WithoutTheAccessEntriesHaveNoKeys)
{
    WeaponDefinition weapon;
    weapon.setDatabaseEntryByName("Greatsword");
    ASSERT_EQ(weapon.damage, 11);

    // The record still has its entry selected, but its reads go through the access, so they fall
    // back to zero and an empty name. A new selection by name then finds nothing and clears the
    // entry.
    destroyDatabaseEntryAccess();
    EXPECT_EQ(weapon.getInt("Damage"), 0);
    EXPECT_EQ(weapon.getName(), "");
    weapon.setDatabaseEntryByName("Dagger"); // nothing to find it with
    EXPECT_EQ(weapon.getDatabaseEntry(), nullptr);
}

} // namespace
