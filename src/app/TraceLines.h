#pragma once
// The state trace of a test run ($VOIDWAKE_TRACE): one line per state
// event, each led by the frame number, so a walk-through can wait for what
// the game did rather than for time. The observer takes a snapshot of the
// state it follows once a frame; the lines are the differences between two
// snapshots. Nothing here reads a system, so the lines can be checked alone.
#include <cstdio>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/String.h"

struct TraceSnapshot {
    // Visible menus by name.
    std::set<String> menus;
    // The game the client plays; world empty outside one.
    bool inGame = false;
    String world;
    int level = -1;
    // (group, slot) -> item entry.
    std::map<std::pair<int, int>, String> items;
    // Quest slot -> (quest index, state word).
    std::map<int, std::pair<int, String>> quests;
    // Entity index -> (name, entry) of the living creatures the client
    // mirrors; dead ones are left out.
    std::map<int, std::pair<String, String>> living;
    // Entity indexes that the client mirrors, living or dead.
    std::set<int> present;
};

// The event lines (without frame numbers) that lead from before to after,
// in a fixed order: menus hidden, menus shown, game started, killed,
// items, quests.
std::vector<String> traceDifferences(const TraceSnapshot& before, const TraceSnapshot& after);

// The once-a-second lines.
String tracePlayerLine(int level, float x, float y, int health, int money, int xp);
String traceNearLine(const String& entity, int cursorKind, int x, int y);
String traceFrameLine(double milliseconds);
String traceSavedLine(const String& file);
String traceMessageLine(const String& text);
// A mini-map marker at its window point; kind is the marker kind's name.
String traceBlipLine(const String& entity, const String& kind, int x, int y);
// An item label drawn, its frame in window pixels.
String traceLabelLine(const String& entity, int x, int y, int width, int height);

// Names and texts with blanks or line breaks keep a line one event: blanks
// become underscores, line breaks blanks (a message keeps its blanks).
String traceWord(const String& text);

// Appends lines to the trace file; every line is flushed, so a test reading
// the file while the program runs sees it at once, and a crash loses
// nothing written before it.
class TraceLog {
  public:
    TraceLog() = default;
    ~TraceLog();
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    bool open(const String& path);
    bool isOpen() const { return file != nullptr; }
    void write(unsigned frame, const String& line);

  private:
    std::FILE* file = nullptr;
};
