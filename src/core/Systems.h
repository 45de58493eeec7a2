#pragma once
// Every process-wide pointer of the core library, in one place. Each system
// is one object made by the system factory (the engine's start-up steps) and
// reached through its pointer, null before it is made and after it goes; each
// hook slot is an upper layer's provider, installed and removed by the
// composition root (CoreHooks.h), null when there is none. Nothing here is
// owned by its readers.
#include "core/Containers.h"

class ClassInfo;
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

// ---- Systems ----
extern PlatformSystem* gPlatformSystem;
extern FileSystem* gFileSystem;
extern DebugSystem* gDebugSystem;
extern LogSystemBase* gLogSystem;
// Every ClassInfo in registration order (ClassInfo.h).
extern Array<ClassInfo*>* gClassRegistry;
extern EventSystem* gEventSystem;
extern CommandSystem* gCommandSystem;
extern VirtualKeys* gVirtualKeys;
extern UserVarSystemBase* gUserVarSystem;
extern TimerSystem* gTimerSystem;
extern Profiler* gProfiler;
extern RandomGenerator* gRandomGenerator;
extern SystemInfo* gSystemInfo;
// The program's allocation counters: one object for the whole run, not made
// by the factory (MemoryStats.h).
extern MemoryStats gMemoryStats;

// ---- Hook slots ----
// The world's level geometry (Position.h).
extern LevelLayout* gLevelLayout;
// The rules' exchange rates and the language's number forms (Money.h).
extern MoneyServices* gMoneyServices;
// The database's entries for definition records (SimpleData.h).
extern DatabaseEntryAccess* gDatabaseEntryAccess;
