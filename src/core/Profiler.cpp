/*
 * Measures how long named sections of a frame take and logs the figures per frame and as a
 * summary. startFrame decides whether the frame is profiled, startSection and endSection add up
 * times within it, and endFrame closes the totals and prints. The frame counter ties these
 * together: sections are stamped with it when they end, and the stamp tells later calls whether a
 * section's time belongs to the current frame. Calls outside this order are partly guarded, as an
 * end without a start is ignored.
 */
#include "core/Profiler.h"

#include <algorithm>

#include "core/LogSystem.h"
#include "core/SystemPointer.h"
#include "core/TimerSystem.h"

void createProfiler()
{
    replaceSystem(gProfiler, new Profiler);
}
void destroyProfiler()
{
    destroySystem(gProfiler);
}

namespace {

// Listed in section index order, since the constructor pairs names and sections by position.
const char* const sectionNames[ProfileSectionCount] = {"ClSt",   "ClRn",  "ClEnd", "SrvSt", "SrvRn",
                                                       "SrvEnd", "Rend",  "Gm",    "User1", "User2",
                                                       "User3",  "User4", "User5"};

// The timer system's wrap-aware difference; the profiler also runs with a
// test clock and no timer system.
uint32_t elapsedMs(uint32_t from, uint32_t to)
{
    if (gTimerSystem)
        return gTimerSystem->elapsed(from, to);
    return to >= from ? to - from : to + 4294967295u - from;
}

// With profile 2 only the renderer's and the world's sections are listed.
constexpr int firstDetailSection = ProfileRend;

} // namespace

Profiler::Profiler()
{
    for (int i = 0; i < ProfileSectionCount; ++i)
        sections[i].name = sectionNames[i];
}

void Profiler::init()
{
    profile.setup("profile", "0");
}

void Profiler::setClock(Clock newClock)
{
    clock = std::move(newClock);
}

uint32_t Profiler::now() const
{
    // An installed clock wins over the timer system. With neither, time stands at 0 and durations
    // come out as 0.
    if (clock)
        return clock();
    return gTimerSystem ? gTimerSystem->now() : 0;
}

const ProfileSection* Profiler::getSection(int index) const
{
    if (index < 0 || index >= ProfileSectionCount)
        return nullptr;
    return &sections[index];
}

void Profiler::startFrame()
{
    // Read once per frame, so changing the variable midway cannot leave a section started but not
    // measured. A value of 1 gathers data for the summary without printing each frame.
    profilingThisFrame = profile.isValid(false) && profile.getInt() > 0;
    if (!profilingThisFrame)
        return;
    everProfiled = true;
    frameStart = now();
}

void Profiler::startSection(int index)
{
    if (!profilingThisFrame || index < 0 || index >= ProfileSectionCount)
        return;
    ProfileSection& section = sections[index];
    section.start = now();
    section.running = true;
    // Cleared only if the section has not yet ended in this frame, so repeated runs add up: 3 ms
    // and then 4 ms give a frameTime of 7.
    if (section.lastFrame != frameCount)
        section.frameTime = 0;
}

void Profiler::endSection(int index)
{
    if (!profilingThisFrame || index < 0 || index >= ProfileSectionCount)
        return;
    ProfileSection& section = sections[index];
    // An end without a start in a profiled frame has no start time to measure from.
    if (!section.running)
        return;
    section.end = now();
    uint32_t duration = elapsedMs(section.start, section.end);
    section.totalTime += duration;
    section.frameTime += duration;
    // Compares the sum for the frame so far, so highest is the worst frame and not the longest
    // single run.
    section.highest = std::max(section.highest, section.frameTime);
    section.running = false;
    section.lastFrame = frameCount;
}

void Profiler::endFrame()
{
    if (!profilingThisFrame)
        return;
    frameEnd = now();
    uint32_t duration = elapsedMs(frameStart, frameEnd);
    // Must precede printFrame, which divides by frameCount and recognises this frame's sections by
    // a stamp one below it.
    ++frameCount;
    totalFrameTime += duration;
    lastFrameTime = duration;
    printFrame();
}

void Profiler::printFrame()
{
    int level = profile.isValid(false) ? profile.getInt() : 0;
    if (level <= 1 || frameCount == 0)
        return;
    logPrint("Profiling Frame Data\n");
    double average = double(totalFrameTime) / frameCount;
    String line;
    // The average already includes this frame. After nine frames of 10 ms, one of 60 ms gives an
    // average of 15 and is marked, as 60 exceeds 45.
    if (average > 0 && lastFrameTime > 3 * average)
        line = "SPIKE";
    line += formatString("  Total - %u", lastFrameTime);
    for (int i = 0; i < ProfileSectionCount; ++i) {
        const ProfileSection& section = sections[i];
        bool endedThisFrame = section.lastFrame + 1 == frameCount;
        if (!endedThisFrame || section.frameTime == 0)
            continue;
        if (level == 2 && i < firstDetailSection)
            continue;
        line += formatString(", %s-%u", section.name.c_str(), section.frameTime);
    }
    line += "\n";
    logPrint(line);
}

void Profiler::printOverall()
{
    // Tests the whole run and not the current setting, so the summary still appears after
    // profiling was switched off.
    if (!everProfiled)
        return;
    double average = frameCount > 0 ? double(totalFrameTime) / frameCount : 0.0;
    logPrint("Overall Profiling Data\n");
    logPrint(formatString("  Average Frame time - %.1f\n", average));
    for (const ProfileSection& section : sections) {
        // endSection replaces this value with a frame count, so -1 means the section has no
        // measurements.
        if (section.lastFrame == -1)
            continue;
        // Divides by all profiled frames, including those the section did not run in: 50 ms in one
        // frame out of ten shows as 5.0.
        double sectionAverage = frameCount > 0 ? double(section.totalTime) / frameCount : 0.0;
        logPrint(formatString("  %s average - %.1f\n", section.name.c_str(), sectionAverage));
        logPrint(formatString("  %s highest - %u\n", section.name.c_str(), section.highest));
    }
}
