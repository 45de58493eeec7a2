#pragma once
// Frame profiler, switched on by the user variable profile. The frame tick
// marks each frame's start and end; client, server and renderer time named
// sections inside it. With profile above 1 every profiled frame prints one
// line (flagged SPIKE when the frame took more than three times the running
// average); at shutdown a summary of averages and peaks is printed.
// Main thread only.
#include <cstdint>
#include <functional>

#include "core/String.h"
#include "core/Systems.h"
#include "core/UserVarSystem.h"

enum ProfileSectionIndex {
    ProfileClSt = 0,
    ProfileClRn = 1,
    ProfileClEnd = 2,
    ProfileSrvSt = 3,
    ProfileSrvRn = 4,
    ProfileSrvEnd = 5,
    ProfileRend = 6,
    ProfileGm = 7,
    ProfileUser1 = 8,
    ProfileUser2 = 9,
    ProfileUser3 = 10,
    ProfileUser4 = 11,
    ProfileUser5 = 12,
    ProfileSectionCount = 13
};

struct ProfileSection {
    String name;
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t frameTime = 0; // ms accumulated in the current frame
    uint32_t totalTime = 0; // ms over the run
    uint32_t highest = 0;   // largest frameTime seen
    int lastFrame = -1;     // frameCount at its last end; -1 until first ended
    bool running = false;
};

class Profiler {
  public:
    // Millisecond clock; defaults to the timer system's.
    using Clock = std::function<uint32_t()>;

    Profiler();

    // Registers the profile user variable.
    void init();
    // Replaces the clock (tests use a fake one); an empty clock restores the default.
    void setClock(Clock clock);

    void startFrame();
    void endFrame();
    void startSection(int index);
    void endSection(int index);
    void printFrame();
    void printOverall();

    bool isProfilingThisFrame() const { return profilingThisFrame; }
    bool wasEverProfiled() const { return everProfiled; }
    uint32_t getLastFrameTime() const { return lastFrameTime; }
    uint32_t getTotalFrameTime() const { return totalFrameTime; }
    int getFrameCount() const { return frameCount; }
    // Null for an index out of range.
    const ProfileSection* getSection(int index) const;

  private:
    uint32_t now() const;

    bool everProfiled = false;
    bool profilingThisFrame = false;
    UserVarRef profile;
    uint32_t frameStart = 0;
    uint32_t frameEnd = 0;
    uint32_t lastFrameTime = 0;
    uint32_t totalFrameTime = 0;
    int frameCount = 0;
    ProfileSection sections[ProfileSectionCount];
    Clock clock;
};

void createProfiler();
void destroyProfiler();
