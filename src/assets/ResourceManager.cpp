#include "assets/ResourceManager.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "core/CommandSystem.h"
#include "core/CriticalSection.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/MemoryStats.h"
#include "core/PlatformSystem.h"
#include "core/SystemPointer.h"
#include "platform/GraphicsSystem.h"

void createResourceSystem()
{
    if (!gResourceSystem)
        gResourceSystem = new ResourceSystem();
}

void destroyResourceSystem()
{
    destroySystem(gResourceSystem);
}

unsigned int getProtocolVersion()
{
    return 0x4000001Du;
}

namespace {

void sleepMs(int ms)
{
    if (gPlatformSystem)
        gPlatformSystem->sleep(ms);
    else if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    else
        std::this_thread::yield();
}

// While this thread waits for the loader, the loader may need the rendering
// context to upload or delete a texture: a caller holding it lets it go for
// the wait and takes it back after.
class ContextReleased {
  public:
    ContextReleased()
    {
        if (gGraphicsSystem && gGraphicsSystem->ownsContext()) {
            gGraphicsSystem->unlockContext();
            released = true;
        }
    }
    ~ContextReleased()
    {
        if (released && gGraphicsSystem)
            gGraphicsSystem->lockContext(false);
    }
    ContextReleased(const ContextReleased&) = delete;
    ContextReleased& operator=(const ContextReleased&) = delete;

  private:
    bool released = false;
};

bool sameExtension(const String& name, const String& extension)
{
    return FileSystem::getExtension(name).compareNoCase(extension) == 0;
}

// Extensions are keyed without their dot; callers sometimes pass ".ext".
String bareExtension(const String& extension)
{
    return (!extension.empty() && extension[0] == '.') ? String(extension.substr(1)) : extension;
}

} // namespace

class ResourceSystem::Lock {
  public:
    explicit Lock(CriticalSection* section) : section(section) { section->enter(); }
    ~Lock() { section->leave(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

  private:
    CriticalSection* section;
};

// The lock exists from creation rather than from init, so that a request made
// before init (or in a test without a loader) cannot touch a null lock.
ResourceSystem::ResourceSystem() : lock(CriticalSection::create()) {}

ResourceSystem::~ResourceSystem()
{
    // The loader thread uses this object until it has left its loop; without
    // one, the released resources still go here.
    stop();
    // What is still referenced stays alive for whoever holds its pointer,
    // kept by a list that is never destroyed: at exit the systems those
    // resources would release into are gone.
    static std::vector<Resource*>* outlived = new std::vector<Resource*>;
    for (ResourceData& slot : slots)
        if (slot.resource) {
            outlived->push_back(slot.resource);
            slot.resource = nullptr;
        }
    delete lock;
}

void ResourceSystem::init(bool startLoader)
{
    registerTextProcessor();
    registerCommands();
    printFilesWaitingOn.setup("d_printFilesWaitingOn", "0");
    if (!startLoader || running || !gPlatformSystem)
        return;
    stopping = false;
    running = true;
    if (!gPlatformSystem->createThread(&ResourceSystem::loaderThreadMain, 0, this))
        running = false; // the platform has logged why; callers now load for themselves
}

// The handlers go through the global: the command system outlives this object.
void ResourceSystem::registerCommands()
{
    if (!gCommandSystem)
        return;
    gCommandSystem->registerCommand(
        "reloadExtension",
        [](const CommandArgs& args) {
            if (!args.empty() && gResourceSystem)
                gResourceSystem->reloadExtension(args[0], false, -1);
        },
        "s", "extension", "Reloads all resources with this extension");
    gCommandSystem->registerCommand(
        "printResourceInfo",
        [](const CommandArgs& args) {
            if (!args.empty() && gResourceSystem)
                gResourceSystem->printResourceInfo(args[0]);
        },
        "s", "resourceName", "Prints out the info for the named resource");
}

void ResourceSystem::registerTextProcessor()
{
    registerFileProcessor(
        "txt",
        [](const String&, unsigned char* data, int length, int) -> Resource* {
            return new TextResource(data, length);
        },
        [](const String&) -> Resource* { return new TextResource(); }, MemoryGeneral, true, String(), true);
}

void ResourceSystem::registerFileProcessor(const String& extension, ResourceLoadFunction load,
                                           ResourceDefaultFunction createDefault, int memoryCategory,
                                           bool readsFile, const String& alternateExtension,
                                           bool reloadAllowed, ResourceRedirectFunction redirect)
{
    Lock guard(lock);
    if (processors.count(extension))
        return;
    FileProcessorInfo& info = processors[extension];
    info.load = std::move(load);
    info.createDefault = std::move(createDefault);
    info.redirect = std::move(redirect);
    info.memoryCategory = memoryCategory;
    info.alternateExtension = alternateExtension;
    info.readsFile = readsFile;
    info.reloadAllowed = reloadAllowed;
}

bool ResourceSystem::hasFileProcessor(const String& extension) const
{
    Lock guard(lock);
    return processors.count(extension) != 0;
}

// A copy, so that the caller can run it without the lock while other
// systems still register theirs.
bool ResourceSystem::findProcessor(const String& extension, FileProcessorInfo& out) const
{
    Lock guard(lock);
    auto found = processors.find(extension);
    if (found == processors.end())
        return false;
    out = found->second;
    return true;
}

bool ResourceSystem::validIndex(int index) const
{
    return index >= 0 && index < static_cast<int>(slots.size());
}

// ---- Requests and references ----

void ResourceSystem::requestResource(const String& name, ResourceHandle& handle, int userValue)
{
    if (name.empty()) {
        if (handle.index != -1)
            releaseIndex(handle.index);
        handle.index = -1;
        return;
    }
    Lock guard(lock);
    const int hash = hashStringNoCase(name);
    int index = -1;
    for (const ResourceData& slot : slots) {
        if ((slot.loaded || slot.refCount >= 1) && slot.nameHash == hash &&
            slot.name.compareNoCase(name) == 0) {
            index = slot.index;
            break;
        }
    }
    if (index == -1) {
        if (!freeSlots.empty()) {
            index = freeSlots.front();
            freeSlots.pop_front();
        } else {
            index = static_cast<int>(slots.size());
            slots.emplace_back();
        }
        ResourceData& slot = slots[index];
        slot.name = name;
        slot.nameHash = hash;
        slot.loaded = false;
        slot.resource = nullptr;
        slot.refCount = 1;
        slot.index = index;
        slot.missing = false;
        slot.userValue = userValue;
        loadQueue.push_back(index);
    } else if (++slots[index].refCount == 1) {
        // Revived before the loader unloaded it.
        unloadQueue.std::list<int>::remove(index);
    }
    // Released after the new reference is taken, so asking again for the
    // same file never lets it go.
    if (handle.index != -1)
        releaseIndex(handle.index);
    handle.index = index;
}

void ResourceSystem::releaseResource(const ResourceHandle& handle)
{
    if (handle.index != -1)
        releaseIndex(handle.index);
}

void ResourceSystem::releaseIndex(int index)
{
    Lock guard(lock);
    if (!validIndex(index))
        return;
    if (--slots[index].refCount < 1)
        unloadQueue.push_back(index);
}

void ResourceSystem::addReference(const ResourceHandle& handle)
{
    if (handle.index == -1)
        return;
    Lock guard(lock);
    if (validIndex(handle.index))
        ++slots[handle.index].refCount;
}

// ---- Fetching ----

Resource* ResourceSystem::getResource(const ResourceHandle& handle)
{
    return handle.index == -1 ? nullptr : waitForSlot(handle.index);
}

Resource* ResourceSystem::getResourceByIndex(int index)
{
    return waitForSlot(index);
}

Resource* ResourceSystem::waitForSlot(int index)
{
    lock->enter();
    if (!validIndex(index)) {
        lock->leave();
        return nullptr;
    }
    bool waited = false;
    bool gaveUpContext = false;
    if (!slots[index].loaded) {
        lock->leave();
        // The loader may need the rendering context to build this resource.
        if (gGraphicsSystem && gGraphicsSystem->ownsContext()) {
            gGraphicsSystem->unlockContext();
            gaveUpContext = true;
        }
        for (;;) {
            lock->enter();
            if (slots[index].loaded)
                break;
            prioritySlot = index;
            lock->leave();
            waited = true;
            if (running) {
                sleepMs(0);
                continue;
            }
            // No loader thread (never started, or already ended): load here.
            if (stopping) {
                logError(
                    formatString("Couldn't load %s: the loader has stopped\n", getSlotName(index).c_str()));
                lock->enter();
                prioritySlot = -1;
                break;
            }
            loadStep();
        }
    }
    const ResourceData& slot = slots[index];
    Resource* resource = slot.loaded ? slot.resource : nullptr;
    const bool missing = slot.loaded && slot.missing;
    // The name only for the messages below: a lookup of a loaded resource
    // (every drawn surface's, every frame) allocates nothing.
    const String name = missing || waited ? slot.name : String();
    lock->leave();

    if (missing) {
        endWithFatalError(formatString("Critical file %s not found!", name.c_str()));
    }
    if (waited && printFilesWaitingOn.isValid(false) && printFilesWaitingOn.getInt() != 0 &&
        !sameExtension(name, "sdr"))
        logPrint(formatString("Waited on %s\n", name.c_str()));
    if (gaveUpContext && gGraphicsSystem)
        gGraphicsSystem->lockContext(false);
    return resource;
}

bool ResourceSystem::isLoaded(const ResourceHandle& handle, bool /*takeLock*/)
{
    if (handle.index == -1)
        return false;
    Lock guard(lock);
    return validIndex(handle.index) && slots[handle.index].loaded;
}

// ---- Slot queries ----

String ResourceSystem::getResourceName(const ResourceHandle& handle)
{
    return handle.index == -1 ? String() : getSlotName(handle.index);
}

String ResourceSystem::getSlotName(int index)
{
    Lock guard(lock);
    return validIndex(index) ? slots[index].name : String();
}

int ResourceSystem::getSlotCount()
{
    Lock guard(lock);
    return static_cast<int>(slots.size());
}

int ResourceSystem::getReferenceCount(int index)
{
    Lock guard(lock);
    return validIndex(index) ? slots[index].refCount : 0;
}

int ResourceSystem::getPrioritySlot()
{
    Lock guard(lock);
    return prioritySlot;
}

bool ResourceSystem::slotHasExtension(int index, const String& extension)
{
    Lock guard(lock);
    return validIndex(index) && slots[index].loaded && sameExtension(slots[index].name, extension);
}

Resource* ResourceSystem::getSlotResource(int index)
{
    Lock guard(lock);
    return validIndex(index) && slots[index].loaded ? slots[index].resource : nullptr;
}

// ---- Reloading and unloading by extension ----

void ResourceSystem::reloadExtension(const String& extension, bool force, int subType)
{
    const String bare = bareExtension(extension);
    if (!force) {
        FileProcessorInfo info;
        if (!findProcessor(bare, info) || !info.reloadAllowed) {
            logPrint(formatString("Can't reload extension %s through this method!\n", extension.c_str()));
            return;
        }
    }
    std::vector<Resource*> old;
    {
        Lock guard(lock);
        for (ResourceData& slot : slots) {
            if (!slot.loaded || !sameExtension(slot.name, bare))
                continue;
            if (subType != -1 && (!slot.resource || slot.resource->getSubType() != subType))
                continue;
            old.push_back(slot.resource);
            slot.resource = nullptr;
            slot.loaded = false;
            slot.missing = false;
            // Reloads go ahead of ordinary requests.
            loadQueue.push_front(slot.index);
        }
    }
    // Deleted outside the lock: a destructor may wait for the loader.
    for (Resource* resource : old)
        delete resource;
}

void ResourceSystem::unloadExtension(const String& extension)
{
    const String bare = bareExtension(extension);
    std::vector<Resource*> old;
    {
        Lock guard(lock);
        for (ResourceData& slot : slots) {
            if (!slot.loaded || !sameExtension(slot.name, bare))
                continue;
            old.push_back(slot.resource);
            slot.resource = nullptr;
            slot.loaded = false;
        }
    }
    for (Resource* resource : old)
        delete resource;
}

void ResourceSystem::waitForEmptyLoadQueue()
{
    const ContextReleased released;
    for (;;) {
        {
            Lock guard(lock);
            if (loadQueue.empty())
                return;
        }
        if (running)
            sleepMs(0);
        else
            loadStep();
    }
}

void ResourceSystem::printResourceInfo(const String& name)
{
    if (!gFileSystem || !gFileSystem->fileExists(name, DirAsset)) {
        logPrint(formatString("%s file doesn't exist\n", name.c_str()));
        return;
    }
    // Without a processor the file would count as missing, and fetching it
    // would end the program.
    if (!hasFileProcessor(FileSystem::getExtension(name))) {
        logPrint(formatString("%s has no file processor\n", name.c_str()));
        return;
    }
    ResourceHandle handle;
    requestResource(name, handle);
    if (Resource* resource = getResource(handle))
        resource->printInfo();
    handle.clear();
}

// ---- The loader ----

void ResourceSystem::stop()
{
    stopping = true;
    {
        const ContextReleased released;
        while (running)
            sleepMs(0);
    }
    // Without a loader thread the final unloading happens here.
    while (unloadStep()) {
    }
}

void ResourceSystem::loaderThreadMain(void* argument)
{
    if (gPlatformSystem)
        gPlatformSystem->recordLoaderThread();
    static_cast<ResourceSystem*>(argument)->runLoader();
    // Returning ends the thread the platform started; nothing here may touch
    // the manager after runLoader, because stop() lets it be destroyed.
}

void ResourceSystem::runLoader()
{
    for (;;) {
        bool wasStopping = stopping;
        const bool loadedSome = loadStep();
        const bool unloadedSome = unloadStep();
        // After unloading, one more round: stop only once a round finds nothing.
        if (unloadedSome)
            wasStopping = false;
        if (stopping && wasStopping)
            break;
        if (!stopping)
            sleepMs(loadedSome || unloadedSome ? 0 : 10);
    }
    running = false;
}

bool ResourceSystem::loadStep()
{
    int index = -1;
    String name;
    int refCount = 0;
    bool loaded = false;
    int userValue = 0;
    {
        Lock guard(lock);
        if (prioritySlot == -1) {
            if (loadQueue.empty())
                return false;
            index = loadQueue.front();
            loadQueue.pop_front();
        } else {
            index = prioritySlot;
            int redirected = -1;
            FileProcessorInfo info;
            if (validIndex(index) && findProcessor(FileSystem::getExtension(slots[index].name), info) &&
                info.redirect)
                redirected = info.redirect(slots[index].name, slots[index].userValue);
            if (redirected != -1 && validIndex(redirected)) {
                index = redirected; // the waited-for slot stays the priority
            } else {
                // It stays in the load queue too and is skipped when popped.
                prioritySlot = -1;
            }
        }
        if (!validIndex(index))
            return true;
        const ResourceData& slot = slots[index];
        name = slot.name;
        refCount = slot.refCount;
        loaded = slot.loaded;
        userValue = slot.userValue;
    }
    if (loaded || refCount <= 0 || stopping)
        return true;

    bool missing = false;
    Resource* resource = loadFile(name, userValue, missing);
    Lock guard(lock);
    ResourceData& slot = slots[index];
    slot.resource = resource;
    slot.loaded = true;
    slot.missing = missing;
    if (resource)
        resource->slotIndex = index;
    return true;
}

// Reads the file (or its alternate) and builds its resource outside the lock.
Resource* ResourceSystem::loadFile(const String& name, int userValue, bool& missing)
{
    FileProcessorInfo info;
    bool known = findProcessor(FileSystem::getExtension(name), info);
    GenericFile* file = nullptr;
    if (known && info.readsFile && gFileSystem)
        file = gFileSystem->openFileForRead(name, DirAsset, false);
    if (!file && known && info.readsFile && !info.alternateExtension.empty()) {
        const String alternate = FileSystem::replaceExtension(info.alternateExtension, name);
        known = findProcessor(info.alternateExtension, info);
        if (known && info.readsFile && gFileSystem)
            file = gFileSystem->openFileForRead(alternate, DirAsset, false);
    }

    if (!known || (info.readsFile && !file)) {
        logError(formatString("Couldn't find %s\n", name.c_str()));
        missing = !(known && info.createDefault);
        return missing ? nullptr : info.createDefault(name);
    }

    missing = false;
    unsigned char* buffer = nullptr;
    int length = 0;
    if (file) {
        const int size = std::max(0, gFileSystem->getFileSize(file));
        buffer = static_cast<unsigned char*>(gMemoryStats.allocate(size_t(size), info.memoryCategory));
        // Only what was actually read is handed on.
        if (buffer)
            length = gFileSystem->readFile(file, buffer, size);
        gFileSystem->closeFile(file);
        if (!buffer)
            return nullptr;
    }
    Resource* resource = info.load ? info.load(name, buffer, length, userValue) : nullptr;
    if (resource && resource->keepsFileData && resource->data == nullptr)
        resource->setFileData(buffer, length);
    else if (!resource || !resource->keepsFileData || resource->data != buffer)
        gMemoryStats.free(buffer);
    return resource;
}

bool ResourceSystem::unloadStep()
{
    {
        Lock guard(lock);
        if (unloadQueue.empty())
            return false;
    }
    // Unloading is lazy: released resources stay, ready to be revived.
    if (!stopping && !gMemoryStats.isOverMemoryLimit())
        return false;
    Resource* resource = nullptr;
    int index = -1;
    {
        Lock guard(lock);
        if (unloadQueue.empty())
            return false;
        index = unloadQueue.front();
        unloadQueue.pop_front();
        if (!validIndex(index) || !slots[index].loaded || slots[index].refCount > 0)
            return true;
        ResourceData& slot = slots[index];
        slot.loaded = false;
        resource = slot.resource;
        slot.resource = nullptr;
    }
    delete resource;
    Lock guard(lock);
    freeSlots.push_front(index);
    return true;
}
