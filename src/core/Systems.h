#pragma once
// Every process-wide pointer of the core library, in one place. Each system
// is one object made by the system factory (the engine's start-up steps) and
// reached through its pointer, null before it is made and after it goes; each
// hook slot is an upper layer's provider, installed and removed by the
// composition root (CoreHooks.h), null when there is none. Nothing here is
// owned by its readers.
#include "core/Containers.h"

class ClassInfo;
class Color;
class CommandSystem;
class DatabaseEntryAccess;
class DebugSystem;
class EventSystem;
class FileSystem;
class LevelLayout;
class LogSystemBase;
class MemoryStats;
class MoneyServices;
class PlatformSystem;
class Profiler;
class RandomGenerator;
class SystemInfo;
class TimerSystem;
class UserVarSystemBase;
class VirtualKeys;

// The class registry's table of records, one slot per listener class
// (ClassInfo.h): each library numbers its own classes inside its range.
enum ClassSlot : int {
    ClassSlotListener = 0,
    ClassSlotsClient = 1,
    ClassSlotsServer = 8,
    ClassSlotCount = 32
};

// All of them live in one object, gCoreSystems; each name below is a fixed
// alias of its field (constant-initialised, so a read is one load, as it was
// for a variable of its own).
struct CoreSystems {
    // ---- Systems ----
    PlatformSystem* platformSystem = nullptr;
    FileSystem* fileSystem = nullptr;
    DebugSystem* debugSystem = nullptr;
    LogSystemBase* logSystem = nullptr;
    // Every ClassInfo in registration order (ClassInfo.h).
    Array<ClassInfo*>* classRegistry = nullptr;
    // Each listener class's record in the registry, by its slot; null
    // until the class registers, and again once the registry goes.
    ClassInfo* classRecords[ClassSlotCount] = {};
    EventSystem* eventSystem = nullptr;
    CommandSystem* commandSystem = nullptr;
    VirtualKeys* virtualKeys = nullptr;
    UserVarSystemBase* userVarSystem = nullptr;
    TimerSystem* timerSystem = nullptr;
    Profiler* profiler = nullptr;
    RandomGenerator* randomGenerator = nullptr;
    SystemInfo* systemInfo = nullptr;
    // The colour palette, PaletteSize entries; made by createPalette
    // (Color.h).
    Color* palette = nullptr;

    // ---- Hook slots ----
    // The world's level geometry (Position.h).
    LevelLayout* levelLayout = nullptr;
    // The rules' exchange rates and the language's number forms (Money.h).
    MoneyServices* moneyServices = nullptr;
    // The database's entries for definition records (SimpleData.h).
    DatabaseEntryAccess* databaseEntryAccess = nullptr;

    // ---- Settings ----
    // Grid cell size and offset, copied from the game rules at start-up
    // (Direction.h, setGridValues).
    float gridWidth = 1.0f;
    float gridHeight = 1.0f;
    float gridOffset = 0.0f;

    // ---- Test seams ----
    // Hears each step of a safe save (FileSystem.h).
    void (*saveStepHook)(int step) = nullptr;
};
extern CoreSystems gCoreSystems;

inline PlatformSystem*& gPlatformSystem = gCoreSystems.platformSystem;
inline FileSystem*& gFileSystem = gCoreSystems.fileSystem;
inline DebugSystem*& gDebugSystem = gCoreSystems.debugSystem;
inline LogSystemBase*& gLogSystem = gCoreSystems.logSystem;
inline Array<ClassInfo*>*& gClassRegistry = gCoreSystems.classRegistry;
inline EventSystem*& gEventSystem = gCoreSystems.eventSystem;
inline CommandSystem*& gCommandSystem = gCoreSystems.commandSystem;
inline VirtualKeys*& gVirtualKeys = gCoreSystems.virtualKeys;
inline UserVarSystemBase*& gUserVarSystem = gCoreSystems.userVarSystem;
inline TimerSystem*& gTimerSystem = gCoreSystems.timerSystem;
inline Profiler*& gProfiler = gCoreSystems.profiler;
inline RandomGenerator*& gRandomGenerator = gCoreSystems.randomGenerator;
inline SystemInfo*& gSystemInfo = gCoreSystems.systemInfo;
inline LevelLayout*& gLevelLayout = gCoreSystems.levelLayout;
inline MoneyServices*& gMoneyServices = gCoreSystems.moneyServices;
inline DatabaseEntryAccess*& gDatabaseEntryAccess = gCoreSystems.databaseEntryAccess;
inline float& gGridWidth = gCoreSystems.gridWidth;
inline float& gGridHeight = gCoreSystems.gridHeight;
inline float& gGridOffset = gCoreSystems.gridOffset;

// The program's allocation counters: one object for the whole run, not made
// by the factory, kept apart because the allocator reads them until the very
// end of the program (MemoryStats.h).
extern MemoryStats gMemoryStats;
