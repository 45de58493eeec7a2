/*
 * Drives the resource manager with fake processors that record what they are given and build
 * counted dummy resources. A request gives a handle a slot and queues a load; loading, fetching,
 * releasing and unloading then run either in the test's own calls (loadStep, unloadStep) or on a
 * loader thread, depending on how init is called. Tests without the thread check exact order step
 * by step; tests with it rely on the locked journal, atomic counters and bounded waits. SetUp
 * makes a manager but leaves init to the test, and processors are registered after init.
 */
#include "assets/ResourceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/MemoryStats.h"
#include "core/PlatformSystem.h"
#include "core/UserVarSystem.h"
#include "platform/GraphicsSystem.h"
#include "platform/null/NullGraphicsSystem.h"

#include "../support/AssetTestSystems.h"
#include "../support/LogCapture.h"

namespace {

// Waits for a condition another thread makes true; fails the test instead of
// hanging when it never comes.
template <class F> bool eventually(F condition)
{
    // Gives up after 20000 naps of a millisecond, so at least 20 seconds. The condition is called
    // again and again, often while another thread changes what it reads, so it must be free of
    // side effects and read atomics or locked data.
    for (int round = 0; round < 20000; ++round) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// What the fake processors saw and built. Processors run on the loader
// thread, so everything here is guarded.
struct Journal {
    struct Load {
        String processor;
        String name;
        String bytes;
        // Tells a null buffer from an empty one, which look the same in bytes.
        bool hadData = false;
        bool onLoaderThread = false;
        int userValue = 0;
    };

    void add(const Load& load)
    {
        std::lock_guard<std::mutex> guard(mutex);
        loads.push_back(load);
    }
    // Returns a copy, so the caller can walk the list while the loader goes on adding to it.
    std::vector<Load> all() const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return loads;
    }
    // Takes no lock of its own: all() locks, and locking the same std::mutex twice in one thread
    // is undefined behaviour.
    std::vector<String> names() const
    {
        std::vector<String> out;
        for (const Load& load : all())
            out.push_back(load.name);
        return out;
    }
    size_t count() const { return all().size(); }

    mutable std::mutex mutex;
    // Tests that clear this directly, without the lock, do so only while no loader thread runs.
    std::vector<Load> loads;
};

// Atomic because fakes are made and deleted on the loader thread and counted on the main thread.
std::atomic<int> gFakeAlive{0};
std::atomic<int> gFakeDeletedOnLoader{0};

class FakeResource : public Resource {
  public:
    FakeResource(const String& kind, int subType) : kind(kind), subType(subType) { ++gFakeAlive; }
    ~FakeResource() override
    {
        --gFakeAlive;
        if (gPlatformSystem && gPlatformSystem->isLoaderThread())
            ++gFakeDeletedOnLoader;
    }
    int getSubType() const override { return subType; }
    void printInfo() override { logPrint("fake " + kind + "\n"); }

    String kind;
    int subType;
};

// How a fake processor behaves.
struct FakeKind {
    // When false the manager looks for no file and the processor gets null data.
    bool readsFile = true;
    bool hasDefault = false;
    bool returnsNull = false;
    // When false the resource gives up the file buffer, which then must not count as its memory.
    bool keepsData = true;
    // Extension to try when the file with the requested one does not exist.
    String alternate;
    // When false reloadExtension refuses the kind unless it is forced.
    bool reloadAllowed = true;
    int category = MemoryGeneral;
};

class ResourceManagerTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The resource manager is what is tested: each test starts it its own way.
        ASSERT_TRUE(engine.start(TestSystem::Platform | TestSystem::FileSystem | TestSystem::Commands |
                                 TestSystem::UserVars));
        root = engine.root();
        // The counter is global, and a resource left alive by an earlier test would still be in
        // it.
        gFakeAlive = 0;
        createResourceSystem();
    }

    // The manager goes while the platform system its fakes ask is still there. The limit is global
    // state too, so it is put back to 0, under which nothing is unloaded, before the next test.
    void TearDown() override
    {
        destroyResourceSystem();
        gMemoryStats.setMemoryLimit(0);
        engine.stop();
    }

    void write(const String& relative, const std::string& bytes)
    {
        std::filesystem::path path((root + "/data/" + relative).c_str());
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    void registerFake(const String& extension, const FakeKind& kind, int subType = -1,
                      ResourceRedirectFunction redirect = ResourceRedirectFunction())
    {
        // The lambda outlives this call, so it takes the kind and extension by value; the journal
        // is a member of the fixture and is reached by pointer, which holds because TearDown ends
        // the manager first.
        Journal* out = &journal;
        auto load = [out, extension, kind, subType](const String& name, unsigned char* data, int length,
                                                    int userValue) -> Resource* {
            Journal::Load entry;
            entry.processor = extension;
            entry.name = name;
            entry.hadData = data != nullptr;
            if (data)
                entry.bytes.assign(reinterpret_cast<const char*>(data), size_t(length));
            entry.onLoaderThread = gPlatformSystem->isLoaderThread();
            entry.userValue = userValue;
            out->add(entry);
            if (kind.returnsNull)
                return nullptr;
            auto* resource = new FakeResource(extension, subType);
            if (!kind.keepsData)
                resource->setKeepsFileData(false);
            return resource;
        };
        ResourceDefaultFunction fallback;
        if (kind.hasDefault)
            fallback = [extension](const String&) -> Resource* {
                return new FakeResource(extension + "-default", -1);
            };
        gResourceSystem->registerFileProcessor(extension, load, fallback, kind.category, kind.readsFile,
                                               kind.alternate, kind.reloadAllowed, redirect);
    }

    // The processors of the model, texture, shader and animation kinds, as
    // their owners register them.
    void registerUsualFakes()
    {
        registerFake("mdl", FakeKind{});
        FakeKind anim;
        anim.hasDefault = true;
        registerFake("mda", anim);
        FakeKind targa;
        targa.hasDefault = true;
        registerFake("tga", targa);
        // Copies the targa's settings, so it has a default of its own as well; the tests show that
        // the alternate's default is the one used when neither file exists.
        FakeKind rtx = targa;
        rtx.alternate = "tga";
        registerFake("rtx", rtx);
        FakeKind shader;
        shader.readsFile = false;
        shader.reloadAllowed = false;
        registerFake("sdr", shader);
        FakeKind broken;
        broken.returnsNull = true;
        registerFake("bad", broken);
    }

    // Without a loader thread every step runs here, in order.
    void startWithoutLoader()
    {
        // Loads run only when a test calls loadStep or fetches a resource, which makes their order
        // exact.
        gResourceSystem->init(false);
        registerUsualFakes();
    }
    void startWithLoader()
    {
        gResourceSystem->init(true);
        registerUsualFakes();
    }
    // Empties the load queue: loadStep returns false once nothing is left. Meant for tests without
    // a loader thread, where nobody else would run the steps.
    void runLoads()
    {
        while (gResourceSystem->loadStep()) {
        }
    }
    int refs(const ResourceHandle& handle) { return gResourceSystem->getReferenceCount(handle.getIndex()); }

    LogCapture log;
    TestEngine engine;
    String root; // the engine's temporary folder; its "data" is the asset folder
    Journal journal;
};

// ---- Sharing, releasing and reviving ----

TEST_F(ResourceManagerTest, SameFileSharesOneSlotUntilUnloaded)
{
    startWithoutLoader();
    write("Models/a.mdl", "model");
    ResourceHandle first, second;
    gResourceSystem->requestResource("Models/a.mdl", first);
    gResourceSystem->requestResource("models/A.MDL", second); // names ignore case
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.getIndex(), second.getIndex());
    EXPECT_EQ(refs(first), 2);
    EXPECT_EQ(gResourceSystem->getSlotCount(), 1);

    runLoads();
    EXPECT_EQ(journal.count(), 1u);
    Resource* resource = gResourceSystem->getResource(first);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(gResourceSystem->getResource(second), resource);
    // The name keeps the spelling of the first request, not of the later one.
    EXPECT_EQ(resource->getName(), "Models/a.mdl");

    first.clear();
    second.clear();
    EXPECT_EQ(refs(first), 0);
    // Lazy: under the memory limit nothing goes.
    EXPECT_FALSE(gResourceSystem->unloadStep());
    EXPECT_EQ(gFakeAlive, 1);

    gMemoryStats.setMemoryLimit(1); // any process is over 1 MB
    EXPECT_TRUE(gResourceSystem->unloadStep());
    EXPECT_EQ(gFakeAlive, 0);
    // Both releases queued a single unload.
    EXPECT_FALSE(gResourceSystem->unloadStep());

    // The freed slot is reused and loads afresh.
    ResourceHandle again;
    // The slot count stays 1 because this takes over the freed slot; the second journal entry
    // below shows that the file was read again rather than found in memory.
    gResourceSystem->requestResource("Models/a.mdl", again);
    EXPECT_EQ(gResourceSystem->getSlotCount(), 1);
    EXPECT_FALSE(gResourceSystem->isLoaded(again));
    runLoads();
    EXPECT_EQ(journal.count(), 2u);
}

TEST_F(ResourceManagerTest, RequestBeforeUnloadRevivesTheResource)
{
    startWithoutLoader();
    write("Models/a.mdl", "model");
    ResourceHandle first, second;
    gResourceSystem->requestResource("Models/a.mdl", first);
    gResourceSystem->requestResource("Models/a.mdl", second);
    runLoads();
    Resource* resource = gResourceSystem->getResource(first);
    first.clear();
    second.clear();

    ResourceHandle revived;
    gResourceSystem->requestResource("Models/a.mdl", revived);
    EXPECT_EQ(refs(revived), 1);
    // Memory is now over the limit, so the false below can only mean that the unload queue is
    // empty.
    gMemoryStats.setMemoryLimit(1);
    // Its unload entry is gone, so nothing is deleted.
    EXPECT_FALSE(gResourceSystem->unloadStep());
    EXPECT_TRUE(gResourceSystem->isLoaded(revived));
    EXPECT_EQ(gResourceSystem->getResource(revived), resource);
    EXPECT_EQ(journal.count(), 1u);
}

TEST_F(ResourceManagerTest, ReleasedBeforeLoadingIsNeverLoaded)
{
    startWithoutLoader();
    write("Models/a.mdl", "model");
    ResourceHandle handle;
    gResourceSystem->requestResource("Models/a.mdl", handle);
    handle.clear();
    // Running the queue must not reach the processor: a slot without references is passed over,
    // even though its file exists.
    runLoads();
    EXPECT_EQ(journal.count(), 0u);
}

TEST_F(ResourceManagerTest, HandlesCountTheirReferences)
{
    startWithoutLoader();
    ResourceHandle a, b;
    gResourceSystem->requestResource("Models/a.mdl", a);
    gResourceSystem->requestResource("Models/b.mdl", b);
    // Kept as a number, so the count can be read after the handles have moved to other slots.
    const int slotA = a.getIndex();
    {
        ResourceHandle copy(a);
        EXPECT_EQ(copy.getIndex(), slotA);
        EXPECT_EQ(refs(a), 2);
        copy = b; // releases a, references b
        EXPECT_EQ(gResourceSystem->getReferenceCount(slotA), 1);
        EXPECT_EQ(refs(b), 2);
        copy = b; // same slot: no change
        EXPECT_EQ(refs(b), 2);
        // A move hands the reference over: copy becomes empty and the count of b's slot stays at
        // 2. When the block ends, moved gives that reference back and 1 is left.
        ResourceHandle moved(std::move(copy));
        EXPECT_TRUE(copy.isEmpty());
        EXPECT_EQ(refs(b), 2);
    }
    EXPECT_EQ(refs(b), 1);

    ResourceHandle other;
    // Despite its name this takes a reference too: a and other now share the slot, which makes 2.
    other.unsafeSetIndex(slotA);
    EXPECT_EQ(gResourceSystem->getReferenceCount(slotA), 2);

    // Asking again through the same handle keeps the slot alive throughout.
    gResourceSystem->requestResource("Models/a.mdl", a);
    EXPECT_EQ(a.getIndex(), slotA);
    EXPECT_EQ(gResourceSystem->getReferenceCount(slotA), 2);

    // An empty name empties the handle and drops its reference.
    gResourceSystem->requestResource("", a);
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(gResourceSystem->getReferenceCount(slotA), 1);
    EXPECT_EQ(gResourceSystem->getResource(a), nullptr);
    EXPECT_FALSE(gResourceSystem->isLoaded(a));
    EXPECT_EQ(gResourceSystem->getResourceName(a), "");

    // Once the manager is gone handles let go without touching it.
    destroyResourceSystem();
    other.clear();
    ResourceHandle late(b);
    EXPECT_EQ(late.getIndex(), b.getIndex());
}

// ---- Which processor builds what ----

struct LoadCase {
    const char* label;
    std::vector<const char*> files; // written into the asset folder with their own name as bytes
    const char* request;
    const char* processor; // expected to build it; "" for none
    const char* bytes;     // what the processor got
    const char* built;     // kind of the resource, "" for null
    // The manager has nothing to give and fetching would end the program, so the test leaves the
    // fetch out.
    bool missing;
    bool logsNotFound;
};

TEST_F(ResourceManagerTest, ProcessorsAndFallbacks)
{
    const LoadCase cases[] = {
        {"own file",
         {"Textures/a.rtx", "Textures/a.tga"},
         "Textures/a.rtx",
         "rtx",
         "Textures/a.rtx",
         "rtx",
         false,
         false},
        {"alternate extension",
         {"Textures/a.tga"},
         "Textures/a.rtx",
         "tga",
         "Textures/a.tga",
         "tga",
         false,
         false},
        {"neither file: the alternate's stand-in", {}, "Textures/a.rtx", "", "", "tga-default", false, true},
        {"missing animation: stand-in", {}, "Anims/run.mda", "", "", "mda-default", false, true},
        {"missing model: nothing", {}, "Models/x.mdl", "", "", "", true, true},
        {"no processor", {"Data/x.zzz"}, "Data/x.zzz", "", "", "", true, true},
        {"processor returns null", {"Data/x.bad"}, "Data/x.bad", "bad", "Data/x.bad", "", false, false},
        {"processor without a file", {}, "Shaders/s.sdr", "sdr", "", "sdr", false, false},
    };
    startWithoutLoader();
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Files of the previous case must not satisfy this one: the three cases that ask for
        // Textures/a.rtx differ only in what is on disk.
        std::filesystem::remove_all((root + "/data").c_str());
        for (const char* file : c.files)
            write(file, file);
        journal.loads.clear();
        log.clear();

        ResourceHandle handle;
        gResourceSystem->requestResource(c.request, handle, 7);
        runLoads();
        // Loaded means that the load has been dealt with; it holds for a missing file and for a
        // null result too.
        ASSERT_TRUE(gResourceSystem->isLoaded(handle));
        std::vector<Journal::Load> loads = journal.all();
        if (*c.processor) {
            ASSERT_EQ(loads.size(), 1u);
            // For the alternate extension the request is a.rtx, only a.tga exists, and so the tga
            // processor runs on the bytes of a.tga but is told the name a.rtx.
            EXPECT_EQ(loads[0].processor, c.processor);
            EXPECT_EQ(loads[0].name, c.request); // the requested name, whatever was read
            EXPECT_EQ(loads[0].bytes, c.bytes);
            EXPECT_EQ(loads[0].hadData, *c.bytes != 0);
            EXPECT_EQ(loads[0].userValue, 7);
            EXPECT_FALSE(loads[0].onLoaderThread);
        } else {
            EXPECT_TRUE(loads.empty());
        }
        EXPECT_EQ(gResourceSystem->getResourceName(handle), c.request);
        EXPECT_EQ(log.countContaining(formatString("Couldn't find %s\n", c.request)), c.logsNotFound ? 1 : 0);
        if (!c.missing) {
            auto* built = dynamic_cast<FakeResource*>(gResourceSystem->getResource(handle));
            EXPECT_EQ(built ? built->kind : String(), c.built);
            if (built) {
                EXPECT_EQ(built->getSlotIndex(), handle.getIndex());
            }
        }
        // Really unloads the resource. Otherwise the next case could get the same slot back, still
        // loaded, and no processor would run.
        handle.clear();
        gMemoryStats.setMemoryLimit(1);
        while (gResourceSystem->unloadStep()) {
        }
        gMemoryStats.setMemoryLimit(0);
    }
    EXPECT_EQ(gFakeAlive, 0);
}

TEST_F(ResourceManagerTest, FetchingAMissingFileWithoutStandInIsFatal)
{
    // This style starts the test program anew for the child instead of only forking, which is the
    // sound choice when threads may be about.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The steps inside run only in the child process, so the manager of this process is not
    // initialised. The child must end with code 1 and print the message on its error output.
    EXPECT_EXIT(
        {
            startWithoutLoader();
            ResourceHandle handle;
            gResourceSystem->requestResource("Models/x.mdl", handle);
            gResourceSystem->getResource(handle);
        },
        ::testing::ExitedWithCode(1), "Critical file Models/x.mdl not found!");
}

TEST_F(ResourceManagerTest, TextFilesLoadThroughTheBuiltInProcessor)
{
    startWithoutLoader();
    write("Text/a.txt", "hello");
    ResourceHandle text, absent;
    gResourceSystem->requestResource("Text/a.txt", text);
    gResourceSystem->requestResource("Text/none.txt", absent);
    runLoads();
    Resource* resource = gResourceSystem->getResource(text);
    ASSERT_NE(resource, nullptr);
    // The five bytes of the file have no terminator, so the text is compared by length.
    ASSERT_EQ(resource->getSize(), 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(resource->getData()), 5), "hello");
    Resource* empty = gResourceSystem->getResource(absent);
    ASSERT_NE(empty, nullptr); // an empty text stands in
    EXPECT_EQ(empty->getSize(), 0);

    TextResource* built = createTextResource("abc");
    // Three letters and the terminator, so unlike a loaded file this one can be read as a C
    // string.
    ASSERT_EQ(built->getSize(), 4);
    EXPECT_STREQ(reinterpret_cast<const char*>(built->getData()), "abc");
    delete built;
}

// The file buffer goes to the resource that keeps it, back to the memory
// statistics otherwise, and never leaks.
TEST_F(ResourceManagerTest, FileBufferOwnership)
{
    struct Case {
        const char* label;
        bool keepsData;
        bool returnsNull;
        int blocksWhileLoaded;
    };
    const Case cases[] = {
        {"kept", true, false, 1},
        {"let go", false, false, 0},
        {"load failed", true, true, 0},
    };
    startWithoutLoader();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Gives the cases the extensions m0, m1 and m2, so each has a processor and a file of its
        // own.
        const String extension = formatString("m%d", n++);
        FakeKind kind;
        kind.keepsData = c.keepsData;
        kind.returnsNull = c.returnsNull;
        kind.category = MemoryMusic;
        registerFake(extension, kind);
        write("Music/a." + extension, "0123456789");
        const int64_t before = gMemoryStats.getCategory(MemoryMusic).blocks;

        ResourceHandle handle;
        gResourceSystem->requestResource("Music/a." + extension, handle);
        runLoads();
        Resource* resource = gResourceSystem->getResource(handle);
        // A block is counted only while a resource holds the buffer: 1 when it is kept, 0 when it
        // is let go or when the load failed and there is no resource to hold it.
        EXPECT_EQ(gMemoryStats.getCategory(MemoryMusic).blocks - before, c.blocksWhileLoaded);
        if (resource && c.keepsData) {
            EXPECT_EQ(resource->getSize(), 10);
        }
        if (resource && !c.keepsData) {
            EXPECT_EQ(resource->getData(), nullptr);
        }

        handle.clear();
        gMemoryStats.setMemoryLimit(1);
        while (gResourceSystem->unloadStep()) {
        }
        gMemoryStats.setMemoryLimit(0);
        EXPECT_EQ(gMemoryStats.getCategory(MemoryMusic).blocks, before);
    }
}

// ---- Reloading ----

TEST_F(ResourceManagerTest, ReloadExtension)
{
    struct Case {
        const char* label;
        const char* extension;
        bool force;
        int subType;
        std::vector<const char*> reloaded;
        bool refused;
    };
    const Case cases[] = {
        {"all of one kind", "tga", false, -1, {"Textures/one.tga", "Textures/two.tga"}, false},
        {"with a dot", ".tga", false, -1, {"Textures/one.tga", "Textures/two.tga"}, false},
        {"one variant", "tex", false, 2, {"Textures/two.tex"}, false},
        {"refused kind", "sdr", false, -1, {}, true},
        {"refused kind, forced", "sdr", true, -1, {"Shaders/s.sdr"}, false},
        {"unknown kind", "zzz", false, -1, {}, true},
    };
    startWithoutLoader();
    // Variants 1 and 2 of one kind, told apart by a user value.
    auto variant = [this](const String&, unsigned char*, int, int userValue) -> Resource* {
        Journal::Load entry;
        entry.processor = "tex";
        entry.name = formatString("variant %d", userValue);
        journal.add(entry);
        // The user value of the request becomes the sub type, which is what reloadExtension
        // filters by.
        return new FakeResource("tex", userValue);
    };
    gResourceSystem->registerFileProcessor("tex", variant, nullptr, MemoryGraphics, true);
    for (const char* file : {"Textures/one.tga", "Textures/two.tga", "Textures/one.tex", "Textures/two.tex"})
        write(file, file);

    int caseIndex = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new name per case: the model of the previous case is still in memory, so asking for it
        // again would queue no load.
        const String laterName = formatString("Models/later%d.mdl", caseIndex++);
        write(laterName, "later");
        std::map<String, ResourceHandle> handles;
        gResourceSystem->requestResource("Textures/one.tga", handles["Textures/one.tga"]);
        gResourceSystem->requestResource("Textures/two.tga", handles["Textures/two.tga"]);
        gResourceSystem->requestResource("Textures/one.tex", handles["Textures/one.tex"], 1);
        gResourceSystem->requestResource("Textures/two.tex", handles["Textures/two.tex"], 2);
        gResourceSystem->requestResource("Shaders/s.sdr", handles["Shaders/s.sdr"]);
        runLoads();
        std::map<String, Resource*> before;
        for (auto& entry : handles)
            before[entry.first] = gResourceSystem->getResource(entry.second);
        log.clear();
        // Queued behind the reloads.
        ResourceHandle later;
        gResourceSystem->requestResource(laterName, later);
        journal.loads.clear();

        gResourceSystem->reloadExtension(c.extension, c.force, c.subType);
        EXPECT_EQ(log.countContaining(
                      formatString("Can't reload extension %s through this method!\n", c.extension)),
                  c.refused ? 1 : 0);
        // The reloaded slots count as unloaded straight after the call, and the others must not
        // have been touched.
        for (auto& entry : handles) {
            bool expected = std::find(c.reloaded.begin(), c.reloaded.end(), entry.first) != c.reloaded.end();
            EXPECT_EQ(gResourceSystem->isLoaded(entry.second), !expected) << entry.first;
        }
        runLoads();
        std::vector<String> order = journal.names();
        // The later model was queued before the call and still comes last, so reloads go to the
        // front. For "tga" that makes three entries: the two textures, then the model.
        ASSERT_EQ(order.size(), c.reloaded.size() + 1);
        EXPECT_EQ(order.back(), laterName);
        for (auto& entry : handles)
            EXPECT_TRUE(gResourceSystem->isLoaded(entry.second)) << entry.first;
    }
}

TEST_F(ResourceManagerTest, CommandsReachTheManager)
{
    startWithoutLoader();
    write("Text/a.txt", "hello");
    write("Data/x.zzz", "?");
    write("Models/m.mdl", "m");
    struct Case {
        const char* line;
        const char* expected;
    };
    const Case cases[] = {
        {"reloadExtension sdr", "Can't reload extension sdr through this method!\n"},
        {"printResourceInfo Text/none.txt", "Text/none.txt file doesn't exist\n"},
        {"printResourceInfo Text/a.txt",
         "This type doesn't support printInfo yet (ask a programmer if really needed)"},
        {"printResourceInfo Models/m.mdl", "fake mdl\n"},
        // A file nothing can load must not end the program through the console.
        {"printResourceInfo Data/x.zzz", "Data/x.zzz has no file processor\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        log.clear();
        EXPECT_TRUE(gCommandSystem->execute(c.line, false));
        EXPECT_EQ(log.countContaining(c.expected), 1);
    }
    // The temporary handles are released again.
    for (int i = 0; i < gResourceSystem->getSlotCount(); ++i)
        EXPECT_EQ(gResourceSystem->getReferenceCount(i), 0) << gResourceSystem->getSlotName(i);
}

// ---- Waiting and the priority slot ----

TEST_F(ResourceManagerTest, WaitingWithoutLoaderLoadsJustThatSlotFirst)
{
    startWithoutLoader();
    gUserVarSystem->setVar("d_printFilesWaitingOn", "1");
    for (const char* file : {"Models/a.mdl", "Models/b.mdl", "Models/c.mdl"})
        write(file, file);
    ResourceHandle a, b, c, shader;
    gResourceSystem->requestResource("Models/a.mdl", a);
    gResourceSystem->requestResource("Models/b.mdl", b);
    gResourceSystem->requestResource("Models/c.mdl", c);
    gResourceSystem->requestResource("Shaders/s.sdr", shader);

    // c is third in the queue. Fetching it without a loader makes it the priority slot, loads it
    // at once, and clears the priority again, while a and b stay queued.
    ASSERT_NE(gResourceSystem->getResource(c), nullptr);
    EXPECT_EQ(journal.names(), std::vector<String>{"Models/c.mdl"});
    EXPECT_FALSE(gResourceSystem->isLoaded(a));
    EXPECT_EQ(gResourceSystem->getPrioritySlot(), -1);
    EXPECT_EQ(log.countContaining("Waited on Models/c.mdl\n"), 1);

    // A loaded slot is not waited for.
    gResourceSystem->getResource(c);
    EXPECT_EQ(log.countContaining("Waited on"), 1);
    // Shaders are waited for without a line.
    gResourceSystem->getResource(shader);
    EXPECT_EQ(log.countContaining("Waited on"), 1);

    // The skipped queue entry of c counts as done without loading again.
    runLoads();
    // The fetches loaded c and then the shader; running the queue adds a and b in the order of
    // their requests and repeats neither of the first two.
    EXPECT_EQ(journal.names(),
              (std::vector<String>{"Models/c.mdl", "Shaders/s.sdr", "Models/a.mdl", "Models/b.mdl"}));
}

TEST_F(ResourceManagerTest, RedirectLoadsTheNamedSlotBeforeTheWaitedOne)
{
    startWithoutLoader();
    write("Textures/base.tga", "t");
    ResourceHandle texture, other;
    gResourceSystem->requestResource("Models/other.mdl", other);
    gResourceSystem->requestResource("Textures/base.tga", texture);
    const int textureSlot = texture.getIndex();
    FakeKind effect;
    effect.readsFile = false;
    // Needs the texture first; once that is loaded, itself.
    registerFake("fx", effect, -1, [textureSlot](const String&, int) {
        // Called when the fx slot is about to load: a slot number means load that one first, -1
        // means go on with the slot itself.
        return gResourceSystem->slotHasExtension(textureSlot, "tga") ? -1 : textureSlot;
    });
    ResourceHandle fx;
    gResourceSystem->requestResource("Effects/glow.fx", fx);
    ASSERT_NE(gResourceSystem->getResource(fx), nullptr);
    // The other model was requested first and is missing from the journal, so only the slot waited
    // for and the one it named were loaded.
    EXPECT_EQ(journal.names(), (std::vector<String>{"Textures/base.tga", "Effects/glow.fx"}));
}

TEST_F(ResourceManagerTest, WaitingJumpsTheLoaderQueue)
{
    gResourceSystem->init(true);
    ASSERT_TRUE(gResourceSystem->isRunning());
    registerUsualFakes();
    // Holds the loader until the main thread is waiting, so that the other
    // requests are still queued when the wait begins.
    std::atomic<bool> blockerStarted{false};
    std::atomic<bool> sawPriority{false};
    Journal* out = &journal;
    // The lambda holds test locals by reference, so the blocker must be done before the test
    // returns; the wait for four entries below makes sure of that.
    gResourceSystem->registerFileProcessor(
        "blk",
        [&, out](const String& name, unsigned char*, int, int) -> Resource* {
            blockerStarted = true;
            // Runs on the loader thread. The slot is set when the main thread starts waiting for
            // c, and only then can the loader go on.
            sawPriority = eventually([] { return gResourceSystem->getPrioritySlot() != -1; });
            Journal::Load entry;
            entry.name = name;
            out->add(entry);
            return new FakeResource("blk", -1);
        },
        nullptr, MemoryGeneral, false);
    for (const char* file : {"Models/a.mdl", "Models/b.mdl", "Models/c.mdl"})
        write(file, file);

    ResourceHandle blocker, a, b, c;
    gResourceSystem->requestResource("Wait/x.blk", blocker);
    // From here on the loader is known to be busy, so the three models pile up in the queue in the
    // order a, b, c.
    ASSERT_TRUE(eventually([&] { return blockerStarted.load(); }));
    gResourceSystem->requestResource("Models/a.mdl", a);
    gResourceSystem->requestResource("Models/b.mdl", b);
    gResourceSystem->requestResource("Models/c.mdl", c);

    ASSERT_NE(gResourceSystem->getResource(c), nullptr);
    EXPECT_TRUE(sawPriority);
    gResourceSystem->waitForEmptyLoadQueue();
    // An empty queue does not mean that the last load is finished, so the journal is waited for
    // separately.
    ASSERT_TRUE(eventually([&] { return journal.count() == 4; }));
    EXPECT_EQ(journal.names(),
              (std::vector<String>{"Wait/x.blk", "Models/c.mdl", "Models/a.mdl", "Models/b.mdl"}));
}

// ---- The loader thread ----

TEST_F(ResourceManagerTest, ProcessorsRunOnTheLoaderThreadWhenThereIsOne)
{
    for (bool withLoader : {true, false}) {
        SCOPED_TRACE(withLoader ? "loader thread" : "main thread");
        // Whether there is a loader is decided in init, so each mode gets a fresh manager.
        destroyResourceSystem();
        createResourceSystem();
        journal.loads.clear();
        if (withLoader)
            startWithLoader();
        else
            startWithoutLoader();
        EXPECT_EQ(gResourceSystem->isRunning(), withLoader);
        write("Models/a.mdl", "abc");
        ResourceHandle handle;
        gResourceSystem->requestResource("Models/a.mdl", handle);
        ASSERT_NE(gResourceSystem->getResource(handle), nullptr);
        std::vector<Journal::Load> loads = journal.all();
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].onLoaderThread, withLoader);
        EXPECT_EQ(loads[0].bytes, "abc");
    }
}

TEST_F(ResourceManagerTest, StoppingUnloadsReleasedResourcesAndEndsTheLoader)
{
    struct Case {
        const char* label;
        bool withLoader;
        bool explicitStop; // otherwise destroying the manager stops it
    };
    const Case cases[] = {
        {"stop, loader thread", true, true},
        {"destroy, loader thread", true, false},
        {"stop, no loader", false, true},
        {"destroy, no loader", false, false},
    };
    const int dropped = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        destroyResourceSystem();
        createResourceSystem();
        // Reset only after the old manager is gone, because a resource of the previous case may
        // have been deleted or left over with it.
        gFakeAlive = 0;
        gFakeDeletedOnLoader = 0;
        if (c.withLoader)
            startWithLoader();
        else
            startWithoutLoader();
        write("Models/kept.mdl", "k");
        ResourceHandle kept;
        gResourceSystem->requestResource("Models/kept.mdl", kept);
        gResourceSystem->getResource(kept);
        for (int i = 0; i < dropped; ++i) {
            const String name = formatString("Models/dropped%d.mdl", i);
            write(name, "d");
            ResourceHandle handle;
            gResourceSystem->requestResource(name, handle);
            // Waits for the load before the handle ends with this round; releasing it earlier
            // could mean that it is never loaded.
            gResourceSystem->getResource(handle);
        }
        EXPECT_EQ(gFakeAlive, 1 + dropped); // under the memory limit: all still there

        if (c.explicitStop) {
            gResourceSystem->stop();
            EXPECT_FALSE(gResourceSystem->isRunning());
        } else {
            destroyResourceSystem();
        }
        // The released ones went, on the loader when there is one; the
        // referenced one stays.
        EXPECT_EQ(gFakeAlive, 1);
        EXPECT_EQ(gFakeDeletedOnLoader, c.withLoader ? dropped : 0);

        if (c.explicitStop) {
            // Nothing loads once stopping is set, and waiting does not hang.
            ResourceHandle late;
            gResourceSystem->requestResource("Models/kept2.mdl", late);
            log.clear();
            EXPECT_EQ(gResourceSystem->getResource(late), nullptr);
            EXPECT_EQ(log.countContaining("Couldn't load Models/kept2.mdl"), 1);
        }
    }
}

// A resource whose making and deleting take the rendering context, as a
// texture's upload and deletion do on the loader thread.
class ContextResource : public FakeResource {
  public:
    ContextResource() : FakeResource("gl", -1) { touchContext(); }
    ~ContextResource() override { touchContext(); }
    // Blocks while another thread holds the context, so a main thread that waited with the context
    // in hand would never see the loader finish.
    static void touchContext()
    {
        gGraphicsSystem->lockContext(false);
        gGraphicsSystem->unlockContext();
    }
};

// The main thread holds the rendering context while it runs; waiting for the
// loader to empty its queue, or to end, must let the loader take it, and
// hand it back afterwards.
TEST_F(ResourceManagerTest, WaitingForTheLoaderLetsGoOfTheRenderingContext)
{
    setGraphicsSystem(new NullGraphicsSystem);
    startWithLoader();
    gResourceSystem->registerFileProcessor(
        "gl", [](const String&, unsigned char*, int, int) -> Resource* { return new ContextResource; }, nullptr,
        MemoryGraphics, false);
    // A wait that never ends is the fault: end the program rather than hang.
    std::atomic<bool> finished{false};
    std::thread watchdog([&finished] {
        // 600 naps of 100 milliseconds make about a minute before the program is ended.
        for (int i = 0; i < 600 && !finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!finished) {
            std::fprintf(stderr, "The main thread and the loader wait for each other\n");
            // Ends at once without running exit handlers or static destructors, which could get
            // stuck on the same threads.
            std::_Exit(1);
        }
    });

    gGraphicsSystem->lockContext(false);
    ResourceHandle made, dropped;
    gResourceSystem->requestResource("a.gl", made);
    gResourceSystem->requestResource("b.gl", dropped);
    gResourceSystem->waitForEmptyLoadQueue();
    // The wait had to let go of the context for the loader; the main thread must have it back
    // before it goes on, since it still unlocks it below.
    EXPECT_TRUE(gGraphicsSystem->ownsContext());
    // The last one taken from the queue may still be loading.
    ASSERT_NE(gResourceSystem->getResource(dropped), nullptr);
    // Stopping deletes the released one on the loader.
    dropped.clear();
    gResourceSystem->stop();
    EXPECT_TRUE(gGraphicsSystem->ownsContext());
    EXPECT_EQ(gFakeAlive, 1);
    gGraphicsSystem->unlockContext();

    finished = true;
    watchdog.join();
    // Released first, then the manager, then the graphics system: deleting a ContextResource locks
    // the context, so the graphics system has to go last.
    made.clear();
    destroyResourceSystem();
    destroyGraphicsSystem();
}

// Main thread requesting, releasing and fetching while the loader loads and
// unloads: a workout for the race detector.
TEST_F(ResourceManagerTest, BusyMainThreadAgainstTheLoader)
{
    startWithLoader();
    gMemoryStats.setMemoryLimit(1); // unload whatever is released
    for (int i = 0; i < 8; ++i)
        write(formatString("Models/m%d.mdl", i), "x");
    for (int round = 0; round < 200; ++round) {
        ResourceHandle handle;
        // Eight names over 200 rounds, so a name comes back after eight rounds and may then be
        // queued, loading, loaded or already unloaded.
        gResourceSystem->requestResource(formatString("Models/m%d.mdl", round % 8), handle);
        // Rounds that are multiples of neither 3 nor 5 release the handle without waiting, which
        // lets the release meet the load at any stage.
        if (round % 3 == 0) {
            EXPECT_NE(gResourceSystem->getResource(handle), nullptr);
        }
        // Polls the flag while the loader is about to set it.
        if (round % 5 == 0) {
            EXPECT_TRUE(eventually([&] { return gResourceSystem->isLoaded(handle); }));
        }
    }
    gResourceSystem->stop();
    // With nothing referenced, stopping must leave no resource behind, however the releases and
    // loads fell together.
    EXPECT_EQ(gFakeAlive, 0);
}

} // namespace
