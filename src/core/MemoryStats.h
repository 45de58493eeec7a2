#pragma once
// Tracked allocator for large buffers (file contents, textures, sounds,
// music). Every block carries an 8-byte header (its total size and its
// category) so that release can update the counters without a lookup. The
// same object holds the memory limit the resource manager compares with the
// process's resident size to decide when to unload resources.
//
// The loader thread allocates too, so every counter is atomic. The object is
// constant-initialised (no constructor code runs at load time), so blocks
// allocated by other static objects are counted whatever the order in which
// translation units are initialised.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/String.h"
#include "core/Systems.h"

enum MemoryCategory {
    MemoryTotal = 0,
    MemoryGeneral = 1,
    MemorySound = 2,
    MemoryGraphics = 3,
    MemoryMusic = 4,
    MemoryCategoryCount = 5
};

// Counters of one category. 64-bit so that a long run with big buffers
// cannot overflow them.
struct MemoryCategoryStats {
    const char* name;
    std::atomic<int64_t> blocks{0};   // live blocks
    std::atomic<int64_t> bytes{0};    // live bytes, headers included
    std::atomic<int64_t> maxBytes{0}; // highest value bytes ever reached
    std::atomic<int64_t> allocations{0};
    std::atomic<int64_t> deallocations{0};

    constexpr explicit MemoryCategoryStats(const char* categoryName) : name(categoryName) {}
};

// Plain copy of one category's counters, for reports and tests.
struct MemoryCategorySnapshot {
    String name;
    int64_t blocks = 0;
    int64_t bytes = 0;
    int64_t maxBytes = 0;
    int64_t allocations = 0;
    int64_t deallocations = 0;
};

class MemoryStats {
  public:
    static constexpr size_t headerSize = 8;
    static constexpr int64_t maxLimitMegabytes = 2000;

    constexpr MemoryStats() = default;
    // At program exit tracking stops first, so that blocks released during
    // the final teardown no longer touch the counters.
    ~MemoryStats() { tracking = false; }
    MemoryStats(const MemoryStats&) = delete;
    MemoryStats& operator=(const MemoryStats&) = delete;

    // A tracked block of at least size bytes, or null (with an error line)
    // when the C library has none or the size cannot be recorded.
    void* allocate(size_t size, int category);
    // Releases a block from allocate; null does nothing.
    void free(void* address);

    // Megabytes above 2000 are clamped; 0 disables the limit.
    void setMemoryLimit(int megabytes);
    int64_t getMemoryLimit() const { return memoryLimit; }
    bool isOverMemoryLimit() const;

    // Registers printmem with the command system.
    void registerCommands();
    // The report of printmem and of shutdown, at the developer level.
    void report() const;

    MemoryCategorySnapshot getCategory(int index) const;
    bool isTracking() const { return tracking; }
    void setTracking(bool on) { tracking = on; }

    // The block size allocate uses for a request: size plus the header,
    // rounded up to a multiple of 4; 0 when that does not fit the header.
    static size_t blockSize(size_t size);

  private:
    void count(int category, int64_t blockBytes);
    void uncount(int category, int64_t blockBytes);

    MemoryCategoryStats categories[MemoryCategoryCount] = {
        MemoryCategoryStats("Total"), MemoryCategoryStats("General"), MemoryCategoryStats("Sound"),
        MemoryCategoryStats("Graphics"), MemoryCategoryStats("Music")};
    std::atomic<bool> tracking{true};
    std::atomic<int64_t> memoryLimit{0};
};

// The process's resident memory in bytes; 0 when it cannot be read.
int64_t getResidentMemory();
