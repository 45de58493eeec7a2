/*
 * Allocates blocks with a small header in front, keeps live and peak counts for each category and
 * for the total, and compares the process's resident size with a limit. allocate fixes the block
 * size, counts it and writes size and category into the header; free steps back to that header to
 * undo the same amounts. The counters are atomics updated independently with relaxed ordering, so
 * each is exact by itself but a reader may see them at slightly different moments. Pointers from
 * allocate must therefore go back through free here and not to the C library.
 */
#include "core/MemoryStats.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <unistd.h>

#include "core/CommandSystem.h"
#include "core/LogSystem.h"

MemoryStats gMemoryStats;

namespace {

void raiseMax(std::atomic<int64_t>& maxValue, int64_t value)
{
    // On failure compare_exchange_weak reloads seen, so the loop either tries again or stops
    // because another thread has stored a maximum at least as high. A plain store could replace a
    // higher peak with a lower one.
    int64_t seen = maxValue.load(std::memory_order_relaxed);
    while (value > seen && !maxValue.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

bool validCategory(int category)
{
    // MemoryTotal is refused because count and uncount already update it alongside the category;
    // accepting it would count a block twice.
    return category > MemoryTotal && category < MemoryCategoryCount;
}

} // namespace

size_t MemoryStats::blockSize(size_t size)
{
    // The header records the total in 32 bits.
    const size_t limit = std::numeric_limits<uint32_t>::max() - headerSize - 3;
    if (size > limit)
        return 0;
    // A request of 10 becomes 21 and is cut to 20, a multiple of 4. The limit above leaves room
    // for the header and the rounding. A request of 0 gives 8, so a result of 0 can only mean too
    // large.
    return (size + headerSize + 3) & ~size_t(3);
}

void MemoryStats::count(int category, int64_t blockBytes)
{
    for (int index : {int(MemoryTotal), category}) {
        MemoryCategoryStats& stats = categories[index];
        stats.blocks.fetch_add(1, std::memory_order_relaxed);
        stats.allocations.fetch_add(1, std::memory_order_relaxed);
        // fetch_add returns the old value, so adding blockBytes gives the level this very
        // allocation reached. Reading the counter again could miss a peak that another thread's
        // release had already lowered.
        int64_t bytes = stats.bytes.fetch_add(blockBytes, std::memory_order_relaxed) + blockBytes;
        raiseMax(stats.maxBytes, bytes);
    }
}

void MemoryStats::uncount(int category, int64_t blockBytes)
{
    for (int index : {int(MemoryTotal), category}) {
        MemoryCategoryStats& stats = categories[index];
        stats.blocks.fetch_sub(1, std::memory_order_relaxed);
        stats.bytes.fetch_sub(blockBytes, std::memory_order_relaxed);
        stats.deallocations.fetch_add(1, std::memory_order_relaxed);
    }
}

void* MemoryStats::allocate(size_t size, int category)
{
    if (!validCategory(category)) {
        logWarning(formatString("Memory allocation with unknown category %d counted as General\n", category));
        // The corrected category goes into the header as well, so free takes the block off General
        // too.
        category = MemoryGeneral;
    }
    size_t total = blockSize(size);
    if (total == 0) {
        logError(formatString("Memory allocation of %zu bytes is too large\n", size));
        return nullptr;
    }
    unsigned char* block = static_cast<unsigned char*>(std::malloc(total));
    if (!block) {
        logError(formatString("Out of memory allocating %zu bytes\n", size));
        return nullptr;
    }
    if (tracking)
        count(category, int64_t(total));
    // Written even when tracking is off, since free reads the header in either case.
    uint32_t header[2] = {uint32_t(total), uint32_t(category)};
    std::memcpy(block, header, sizeof(header));
    return block + headerSize;
}

void MemoryStats::free(void* address)
{
    if (!address)
        return;
    // The caller's pointer lies headerSize bytes into the block; only the start of the block may
    // be given to std::free.
    unsigned char* block = static_cast<unsigned char*>(address) - headerSize;
    uint32_t header[2];
    std::memcpy(header, block, sizeof(header));
    if (tracking && validCategory(int(header[1])))
        uncount(int(header[1]), int64_t(header[0]));
    std::free(block);
}

void MemoryStats::setMemoryLimit(int megabytes)
{
    // At the cap the limit is 2000 * 1048576 = 2097152000 bytes. Negative values pass through and
    // act as no limit, because isOverMemoryLimit asks for one above zero.
    int64_t clamped = megabytes <= maxLimitMegabytes ? megabytes : maxLimitMegabytes;
    memoryLimit = clamped * 1048576;
}

bool MemoryStats::isOverMemoryLimit() const
{
    // One read of the atomic keeps both tests on the same value, and with no limit set the
    // resident size is not read at all.
    int64_t limit = memoryLimit;
    return limit > 0 && getResidentMemory() > limit;
}

MemoryCategorySnapshot MemoryStats::getCategory(int index) const
{
    MemoryCategorySnapshot snapshot;
    // An index out of range yields a snapshot with an empty name and zero counters.
    if (index < 0 || index >= MemoryCategoryCount)
        return snapshot;
    const MemoryCategoryStats& stats = categories[index];
    snapshot.name = stats.name;
    snapshot.blocks = stats.blocks;
    snapshot.bytes = stats.bytes;
    snapshot.maxBytes = stats.maxBytes;
    snapshot.allocations = stats.allocations;
    snapshot.deallocations = stats.deallocations;
    return snapshot;
}

void MemoryStats::report() const
{
    logDeveloper("\nMemory System Stats\n");
    logDeveloper("-----------------\n");
    for (int i = 0; i < MemoryCategoryCount; ++i) {
        MemoryCategorySnapshot stats = getCategory(i);
        logDeveloper(formatString("Type - %s\n", stats.name.c_str()));
        logDeveloper(formatString("Bytes allocated : %" PRId64 "\n", stats.bytes));
        logDeveloper(formatString("Max bytes allocated : %" PRId64 "\n", stats.maxBytes));
        logDeveloper(formatString("Total allocations : %" PRId64 "\n", stats.allocations));
        logDeveloper(formatString("Total deallocations : %" PRId64 "\n", stats.deallocations));
        logDeveloper(formatString("# blocks : %" PRId64 "\n\n", stats.blocks));
    }
    logDeveloper("-----------------\n");
    // This is the resident size of the whole process, so it need not match the Total category,
    // which covers only blocks from allocate.
    logDeveloper(formatString("total memory - %" PRId64 "\n", getResidentMemory()));
}

int64_t getResidentMemory()
{
    // statm: total size, then resident size, both in pages.
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return 0;
    long long totalPages = 0;
    long long residentPages = 0;
    int read = std::fscanf(file, "%lld %lld", &totalPages, &residentPages);
    std::fclose(file);
    long pageSize = sysconf(_SC_PAGESIZE);
    // Both fields must have been read and the page size known. With 4096-byte pages, 5000 resident
    // pages give 20480000 bytes.
    if (read != 2 || pageSize <= 0 || residentPages < 0)
        return 0;
    return int64_t(residentPages) * pageSize;
}

void MemoryStats::registerCommands()
{
    if (!gCommandSystem)
        return;
    // The command holds this object's address, so the object must outlive the registration.
    gCommandSystem->registerCommand(
        "printmem", [this](const CommandArgs&) { report(); }, "", "", "Prints out all memory stats", false,
        0);
}
