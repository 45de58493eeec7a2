/*
 * Checks that safe pointers turn null when their target dies, and that data objects reload only
 * when their database entry changes. A target keeps a list of the pointers aimed at it, so each
 * way of creating, copying, moving or destroying a pointer has to keep that list exact; the tests
 * read its length and then delete the target. The data object tests install a fake database
 * through a global and use a small subclass that logs each load. A last test runs with no database
 * installed.
 */
#include "core/SafePtr.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/Containers.h"
#include "core/SafeClass.h"
#include "core/SimpleData.h"

namespace {

class Thing : public SafeClass {
  public:
    int value = 0;
};

// Adds nothing of its own; it serves to test conversion from a pointer to a derived type into one
// to its base.
class ShinyThing : public Thing {};

// Every way game code holds safe pointers; each case fills `held` with
// pointers to the object and returns them for checking after it dies.
struct HoldCase {
    const char* name;
    // The second argument receives getters and the third the owners of the holders. Getters return
    // references, so the checks see the held pointer itself and not a copy, which would be a new
    // pointer with its own registration. shared_ptr<void> lets owners of different types share one
    // vector and still destroys each correctly.
    std::function<void(Thing*, std::vector<std::function<const SafePtr<Thing>&()>>&,
                       std::vector<std::shared_ptr<void>>&)>
        hold;
};

TEST(SafePtrTest, DestroyingTheTargetNullsEveryPointerToIt)
{
    using Getters = std::vector<std::function<const SafePtr<Thing>&()>>;
    using Keep = std::vector<std::shared_ptr<void>>;
    const HoldCase cases[] = {
        {"many plain pointers",
         [](Thing* t, Getters& get, Keep& keep) {
             for (int i = 0; i < 5; ++i) {
                 auto p = std::make_shared<SafePtr<Thing>>(t);
                 keep.push_back(p);
                 get.push_back([p]() -> const SafePtr<Thing>& { return *p; });
             }
         }},
        {"copies and assignments",
         [](Thing* t, Getters& get, Keep& keep) {
             // Covers copy construction from a set pointer and copy assignment onto an empty one.
             auto a = std::make_shared<SafePtr<Thing>>(t);
             auto b = std::make_shared<SafePtr<Thing>>(*a);
             auto c = std::make_shared<SafePtr<Thing>>();
             *c = *b;
             keep.insert(keep.end(), {a, b, c});
             for (auto p : {a, b, c})
                 get.push_back([p]() -> const SafePtr<Thing>& { return *p; });
         }},
        {"moved pointers",
         [](Thing* t, Getters& get, Keep& keep) {
             // Both sources are locals that die when this function returns. The pointers they were
             // moved into must hold registrations of their own by then, or the later delete would
             // not reach them.
             SafePtr<Thing> source(t);
             auto moved = std::make_shared<SafePtr<Thing>>(std::move(source));
             auto assigned = std::make_shared<SafePtr<Thing>>();
             SafePtr<Thing> other(t);
             *assigned = std::move(other);
             keep.insert(keep.end(), {moved, assigned});
             for (auto p : {moved, assigned})
                 get.push_back([p]() -> const SafePtr<Thing>& { return *p; });
         }},
        {"an array that grows and is copied",
         [](Thing* t, Getters& get, Keep& keep) {
             auto array = std::make_shared<Array<SafePtr<Thing>>>();
             // Growing moves the elements to new addresses, so the target's list must follow them;
             // an entry for an old address would leave the moved pointer dangling after the
             // delete.
             for (int i = 0; i < 40; ++i) // several reallocations
                 array->push_back(SafePtr<Thing>(t));
             auto copy = std::make_shared<Array<SafePtr<Thing>>>(*array);
             keep.insert(keep.end(), {array, copy});
             for (auto a : {array, copy})
                 for (size_t i = 0; i < a->size(); ++i)
                     get.push_back([a, i]() -> const SafePtr<Thing>& { return (*a)[i]; });
         }},
        {"a linked list and a map",
         [](Thing* t, Getters& get, Keep& keep) {
             auto list = std::make_shared<LinkedList<SafePtr<Thing>>>(3, SafePtr<Thing>(t));
             auto map = std::make_shared<AssociativeUniqueMap<int, SafePtr<Thing>>>();
             (*map)[1] = t;
             (*map)[2] = SafePtr<Thing>(t);
             keep.insert(keep.end(), {list, map});
             // These getters refer straight to the stored elements. That holds because the
             // containers are not changed after this point and are kept alive by their owners in
             // keep.
             for (auto& p : *list)
                 get.push_back([&p]() -> const SafePtr<Thing>& { return p; });
             for (auto& entry : *map)
                 get.push_back([&entry]() -> const SafePtr<Thing>& { return entry.second; });
         }},
        {"pointers of the base type",
         [](Thing* t, Getters& get, Keep& keep) {
             auto base = std::make_shared<SafePtr<SafeClass>>(t);
             // The base pointer only yields a SafeClass*, so a cast is needed to make the typed
             // pointer that the getter can return.
             auto typed = std::make_shared<SafePtr<Thing>>(static_cast<Thing*>(base->get()));
             keep.insert(keep.end(), {base, typed});
             get.push_back([typed]() -> const SafePtr<Thing>& { return *typed; });
         }},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        Getters getters;
        Keep keep;
        // Allocated by hand so that the test decides when the target dies while its pointers live
        // on.
        auto* thing = new Thing();
        c.hold(thing, getters, keep);
        // A case that registered no getters would pass the loops below without checking anything.
        ASSERT_FALSE(getters.empty());
        for (auto& get : getters)
            ASSERT_EQ(get().get(), thing);
        // The holders outlive the object and are destroyed at the end of the iteration, so their
        // pointers must by then have no tie to the freed memory.
        delete thing;
        for (auto& get : getters) {
            EXPECT_EQ(get().get(), nullptr);
            EXPECT_FALSE(get());
        }
    }
}

TEST(SafePtrTest, EachPointerIsListedOnceWithItsTarget)
{
    Thing a, b;
    SafePtr<Thing> p(&a);
    EXPECT_EQ(a.getNumSafePtrs(), 1);

    p = &a; // the same target again: re-listed, not listed twice
    p = p;
    EXPECT_EQ(a.getNumSafePtrs(), 1);

    p = &b; // re-pointing leaves it only in the new target's list
    EXPECT_EQ(a.getNumSafePtrs(), 0);
    EXPECT_EQ(b.getNumSafePtrs(), 1);

    {
        // The copy raises the count to 2 and the move hands its place over, so p and moved are the
        // two pointers listed.
        SafePtr<Thing> copy(p);
        SafePtr<Thing> moved(std::move(copy));
        EXPECT_EQ(copy.get(), nullptr); // a moved-from pointer lets go
        EXPECT_EQ(moved.get(), &b);
        EXPECT_EQ(b.getNumSafePtrs(), 2);
    }
    EXPECT_EQ(b.getNumSafePtrs(), 1); // pointers that die leave the list

    p = nullptr;
    EXPECT_EQ(b.getNumSafePtrs(), 0);
}

// The list belongs to one particular object, not to its value. If a copy took it over, the copy's
// destructor would null pointers that still aim at the living original.
TEST(SafePtrTest, CopyOfAnObjectDoesNotTakeItsPointers)
{
    auto* original = new Thing();
    SafePtr<Thing> p(original);
    {
        Thing copy(*original);
        EXPECT_EQ(copy.getNumSafePtrs(), 0);
        Thing assigned;
        assigned = *original;
        EXPECT_EQ(assigned.getNumSafePtrs(), 0);
    }
    EXPECT_EQ(p.get(), original); // copies dying leave the original's pointers alone
    delete original;
    EXPECT_EQ(p.get(), nullptr);
}

TEST(SafePtrTest, EqualityComparesTargets)
{
    Thing a, b;
    Array<SafePtr<Thing>> list;
    list.push_back(&a);
    list.push_back(&b);
    // find compares targets, so a temporary pointer to the same object matches and gives its
    // index, here 1.
    EXPECT_EQ(list.find(SafePtr<Thing>(&b)), 1);
    EXPECT_EQ(list.find(&a), 0);
    EXPECT_TRUE(list[0] == &a);
    EXPECT_TRUE(list[0] != list[1]);

    ShinyThing shiny;
    SafePtr<ShinyThing> derived(&shiny);
    SafePtr<Thing> widened(derived);
    EXPECT_EQ(widened.get(), &shiny);
    // Both typed pointers enter the list of the one object, whichever type they were declared
    // with.
    EXPECT_EQ(shiny.getNumSafePtrs(), 2);

    SafePtr<Thing> none;
    EXPECT_TRUE(none == nullptr);
    // An empty pointer equals only another empty one, and the list has none, so the search gives
    // -1.
    EXPECT_EQ(list.find(none), -1);
}

// Records what the object under test asked of the database.
class FakeDatabase : public DatabaseEntryAccess {
  public:
    // Knows two entries: id 7 is entry 0, named Axe, and the name Sword is entry 1, with id 8.
    // Other ids and names give null, which stands for an unknown entry.
    DatabaseEntry* getEntry(int id) override { return id == 7 ? entry(0) : nullptr; }
    DatabaseEntry* findEntry(const String& name) override { return name == "Sword" ? entry(1) : nullptr; }
    int getEntryId(DatabaseEntry* e) override { return e == entry(0) ? 7 : 8; }
    int getEntryType(DatabaseEntry*) override { return 3; }
    String getEntryName(DatabaseEntry* e) override { return e == entry(0) ? "Axe" : "Sword"; }
    int getInt(DatabaseEntry*, const String& key, int defaultValue) override
    {
        return key == "Damage" ? 12 : defaultValue;
    }
    bool getBool(DatabaseEntry*, const String& key) override { return key == "Magic"; }
    float getFloat(DatabaseEntry*, const String& key, float defaultValue) override
    {
        return key == "Weight" ? 2.5f : defaultValue;
    }

    // Stand-ins for entries: core only passes them around.
    static DatabaseEntry* entry(int i) { return reinterpret_cast<DatabaseEntry*>(&storage[i]); }
    // Two elements give two distinct addresses to compare; the bytes behind them are not read.
    static char storage[2];
};
char FakeDatabase::storage[2];

// Logs each load, null entries included, so that a test can check both their number and order.
class Record : public SimpleData {
  public:
    void processDatabaseEntry(DatabaseEntry* entry) override
    {
        loads.push_back(entry);
        damage = getInt("Damage");
    }
    std::vector<DatabaseEntry*> loads;
    // Starts at -1 to tell a record that was never loaded from one loaded without an entry, which
    // reads 0.
    int damage = -1;
};

// Installs the fake before each test. It must be gone again afterwards, since the test without a
// database asserts that the global is null.
class SimpleDataTest : public ::testing::Test {
  protected:
    void SetUp() override { setDatabaseEntryAccess(new FakeDatabase()); }
    void TearDown() override { destroyDatabaseEntryAccess(); }
};

TEST_F(SimpleDataTest, LoadsOnlyWhenTheEntryChanges)
{
    Record record;
    record.clearDatabaseEntry(); // no entry: nothing to clear, no load
    EXPECT_TRUE(record.loads.empty());

    // Id 7 resolves to entry 0, so setting that entry directly on the next line changes nothing
    // and causes no second load.
    record.setDatabaseEntryById(7);
    record.setDatabaseEntry(FakeDatabase::entry(0)); // the current entry again
    ASSERT_EQ(record.loads.size(), 1u);
    EXPECT_EQ(record.damage, 12);

    record.setDatabaseEntryByName("Sword");
    // Going from an entry to none counts as a change and loads once with null; the repeated clear
    // does not.
    record.clearDatabaseEntry();
    record.clearDatabaseEntry();
    EXPECT_EQ(record.loads,
              (std::vector<DatabaseEntry*>{FakeDatabase::entry(0), FakeDatabase::entry(1), nullptr}));
    EXPECT_EQ(record.damage, 0); // without an entry every key reads 0
}

TEST_F(SimpleDataTest, UnknownIdOrNameClearsTheEntry)
{
    Record record;
    record.setDatabaseEntryById(7);
    // An unknown id acts like a clear and causes the second load, with null.
    record.setDatabaseEntryById(-1);
    EXPECT_EQ(record.getDatabaseEntry(), nullptr);
    record.setDatabaseEntryByName("Nothing"); // already null: no reload
    EXPECT_EQ(record.loads.size(), 2u);
}

TEST_F(SimpleDataTest, GettersWithAndWithoutEntry)
{
    Record record;
    // Without an entry the id is -1, so it cannot be mistaken for a type or value, which read 0.
    EXPECT_EQ(record.getDatabaseId(), -1);
    EXPECT_EQ(record.getDatabaseEntryType(), 0);
    EXPECT_EQ(record.getName(), "");
    EXPECT_FALSE(record.getBool("Magic"));
    EXPECT_EQ(record.getFloat("Weight"), 0.0f);

    record.setDatabaseEntryByName("Sword");
    EXPECT_EQ(record.getDatabaseId(), 8);
    EXPECT_EQ(record.getDatabaseEntryType(), 3);
    EXPECT_EQ(record.getName(), "Sword");
    EXPECT_TRUE(record.getBool("Magic"));
    EXPECT_FALSE(record.getBool("Cursed"));
    EXPECT_EQ(record.getFloat("Weight"), 2.5f);
    // The fake returns the default it is handed for an unknown key, so this shows that 0 is passed
    // on.
    EXPECT_EQ(record.getInt("Missing"), 0);
}

TEST(SimpleDataNoDatabaseTest, LookupsFindNothingWithoutADatabase)
{
    ASSERT_EQ(gDatabaseEntryAccess, nullptr);
    Record record;
    // Both lookups end in null, which is already the current entry, so no load follows.
    record.setDatabaseEntryById(7);
    record.setDatabaseEntryByName("Sword");
    EXPECT_TRUE(record.loads.empty());
    EXPECT_EQ(record.getName(), "");
}

} // namespace
