#pragma once
// The resource manager: every asset file that becomes a run-time object is
// asked for by name here. The caller gets a ResourceHandle at once; the file
// is read and turned into a Resource on the loader thread by the processor
// registered for its extension. getResource waits for it (moving it to the
// front of the loader's work) when it is not loaded yet.
//
// Slots are shared: asking twice for one name gives one slot with two
// references. A slot whose last reference goes is queued for unloading; the
// loader deletes it only when the process is over its memory limit, or when
// the program stops, so a new request in between revives it.
//
// Threads: the main thread requests, releases, waits and reloads; the loader
// thread loads and unloads. The slots, the queues, the priority slot and the
// processor table are guarded by one recursive lock, which is never held
// while a file is read, a resource is built or a resource is deleted.
// Processors run on the loader thread.
#include <atomic>
#include <functional>

#include "assets/Resource.h"
#include "assets/Systems.h"
#include "core/Containers.h"
#include "core/String.h"
#include "core/UserVarSystem.h"

class CriticalSection;

// Builds the resource from the file's bytes (data null and length 0 for
// processors that do not read files). May return null. The buffer comes from
// MemoryStats::allocate; a resource that keeps the file data takes it.
using ResourceLoadFunction =
    std::function<Resource*(const String& name, unsigned char* data, int length, int userValue)>;
// Builds a stand-in when the file is missing.
using ResourceDefaultFunction = std::function<Resource*(const String& name)>;
// Names a slot that must be loaded before this one, or -1.
using ResourceRedirectFunction = std::function<int(const String& name, int userValue)>;

// One registered extension.
struct FileProcessorInfo {
    ResourceLoadFunction load;
    ResourceDefaultFunction createDefault; // may be empty
    ResourceRedirectFunction redirect;     // may be empty
    int memoryCategory = 1;                // MemoryCategory of the file buffer
    String alternateExtension;             // tried when the file is missing; empty for none
    bool readsFile = true;
    bool reloadAllowed = true;
};

// One slot of the resource table.
struct ResourceData {
    Resource* resource = nullptr; // owned; null until loaded or when loading failed
    String name;                  // as requested, relative to the asset folder
    int nameHash = 0;             // hashStringNoCase(name)
    bool loaded = false;          // processed by the loader, successfully or not
    int refCount = 0;
    int index = -1;
    bool missing = false; // not found and nothing stands in for it
    int userValue = 0;
};

class ResourceSystem {
  public:
    ResourceSystem();
    ResourceSystem(const ResourceSystem&) = delete;
    ResourceSystem& operator=(const ResourceSystem&) = delete;
    // Stops the loader first if it still runs and deletes the released
    // resources. Resources still referenced are not deleted.
    ~ResourceSystem();

    // Starts the loader thread (unless startLoader is false: then waiting
    // callers load on their own thread), registers the console commands, the
    // "txt" processor and d_printFilesWaitingOn.
    void init(bool startLoader = true);
    // Lets the loader finish its step, unload every released slot and end;
    // returns once it has left its loop.
    void stop();

    // extension without its dot, case-sensitive; the first registration of
    // an extension stays.
    void registerFileProcessor(const String& extension, ResourceLoadFunction load,
                               ResourceDefaultFunction createDefault, int memoryCategory, bool readsFile,
                               const String& alternateExtension = String(), bool reloadAllowed = true,
                               ResourceRedirectFunction redirect = ResourceRedirectFunction());
    bool hasFileProcessor(const String& extension) const;

    // Points handle at the slot of name (sharing it when already requested)
    // and queues it for loading. An empty name empties the handle.
    void requestResource(const String& name, ResourceHandle& handle, int userValue = 0);
    // Drops one reference; the handle's own index is left to the handle.
    void releaseResource(const ResourceHandle& handle);
    void addReference(const ResourceHandle& handle);

    // Waits until the slot is loaded; null for an empty handle or when
    // loading failed. A missing file without a stand-in is fatal here.
    Resource* getResource(const ResourceHandle& handle);
    Resource* getResourceByIndex(int index);
    // takeLock is kept for callers' sake; the flag is always read under the
    // lock because the loader writes it.
    bool isLoaded(const ResourceHandle& handle, bool takeLock = true);

    String getResourceName(const ResourceHandle& handle);
    String getSlotName(int index);
    int getSlotCount();
    int getReferenceCount(int index);
    bool slotHasExtension(int index, const String& extension);
    // The slot's resource once loaded, without waiting; null otherwise.
    Resource* getSlotResource(int index);

    // Unloads every loaded slot of extension and queues it ahead of other
    // requests (subType -1: every variant). Unless force, only extensions
    // whose processor allows it.
    void reloadExtension(const String& extension, bool force, int subType);
    // Deletes the resources of extension without queueing a reload.
    void unloadExtension(const String& extension);
    void waitForEmptyLoadQueue();
    void printResourceInfo(const String& name);

    // The loader's two steps; each returns whether it did something. The
    // loader thread runs them; a caller without a loader thread may too.
    bool loadStep();
    bool unloadStep();

    bool isRunning() const { return running.load(); }
    bool isStopping() const { return stopping.load(); }
    int getPrioritySlot();

  private:
    class Lock;

    static void loaderThreadMain(void* argument);
    void runLoader();
    bool findProcessor(const String& extension, FileProcessorInfo& out) const;
    Resource* loadFile(const String& name, int userValue, bool& missing);
    void registerCommands();
    void registerTextProcessor();
    bool validIndex(int index) const;
    Resource* waitForSlot(int index);
    void releaseIndex(int index);

    AssociativeUniqueMap<String, FileProcessorInfo> processors;
    std::atomic<bool> running{false};
    std::atomic<bool> stopping{false};
    Array<ResourceData> slots;
    LinkedList<int> loadQueue;
    LinkedList<int> unloadQueue;
    LinkedList<int> freeSlots;
    int prioritySlot = -1;
    CriticalSection* lock = nullptr;
    UserVarRef printFilesWaitingOn;
};

void createResourceSystem();
void destroyResourceSystem();

// The protocol version the join request carries; the server refuses others.
unsigned int getProtocolVersion();
