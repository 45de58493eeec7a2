#pragma once
// Owner of the console scroll-back and of "log.txt". Every message of the
// program ends here, through the logger or directly; a message carries its
// own line breaks. Levels are plain, developer (dropped while the user
// variable developer is 0), warning and error (both coloured).
//
// Any thread may print: every print holds the lock from the level test to
// the log write, so lines of the loader thread and the main thread never
// interleave. The console, which shares the scroll-back, takes the same lock
// (enterLock/leaveLock) while it reads or changes it.
//
// A line that names a secret user variable (a password) followed by more
// words keeps only the name in "log.txt": the rest of that line is masked.
// That covers a typed "name value", "setUserVar name value" and "name - value".
//
// print is virtual so that tests can capture what a system prints by
// installing a subclass as gDebugSystem.
#include <deque>
#include <functional>
#include <thread>
#include <vector>

#include "core/String.h"
#include "core/UserVarSystem.h"

class CriticalSection;
class GenericFile;

enum LogLevel { LogPlain = 0, LogDeveloperLevel = 1, LogWarningLevel = 2, LogErrorLevel = 3 };

// The console's scroll bar as the scroll-back sees it; the widget itself
// belongs to the interface layer, which installs it with setScrollBar.
class ConsoleScrollBar {
  public:
    virtual ~ConsoleScrollBar() = default;
    virtual void setRange(int count, int visible) = 0;
    virtual void scrollBy(int lines) = 0;
};

class DebugSystem {
  public:
    static constexpr int wrapColumns = 80;
    static constexpr int visibleConsoleLines = 14;
    static constexpr int warningColor = 5;
    static constexpr int errorColor = 1;

    // Turns a line's localization tokens into text. Installed by the
    // localization system; until then lines pass unchanged.
    using TranslateHook = std::function<String(const String&)>;

    DebugSystem();
    virtual ~DebugSystem();
    DebugSystem(const DebugSystem&) = delete;
    DebugSystem& operator=(const DebugSystem&) = delete;

    virtual void print(int level, const String& text);
    void printPlain(const String& text) { print(LogPlain, text); }
    void printDeveloper(const String& text) { print(LogDeveloperLevel, text); }
    void printWarning(const String& text) { print(LogWarningLevel, text); }
    void printError(const String& text) { print(LogErrorLevel, text); }

    // Opens "log.txt" in the writable user folder, creates the lock, and
    // registers the user variables and the help command.
    void init();
    // Closes "log.txt", deletes the lock and the scroll bar.
    void shutdown();
    void printStats();
    void helpCommand(const std::vector<String>& args);

    void addConsoleLine(const String& line);
    void writeLog(const String& line);

    void setTranslateHook(TranslateHook hook);
    // Until start-up has finished, "log.txt" is flushed after every message
    // (logfile 1), so that the file shows how far a failed start-up came.
    void setStartupFinished(bool finished);
    bool isStartupFinished() const { return startupFinished; }

    // The scroll-back, newest first. Take the lock around reading it when
    // another thread may print.
    const std::deque<String>& getLines() const { return lines; }
    void enterLock();
    void leaveLock();

    // Takes ownership of the console's scroll bar (null removes it).
    void setScrollBar(ConsoleScrollBar* bar);
    void deleteScrollBar();
    bool isOpen() const { return open; }

  private:
    int maxConsoleLines() const;
    String maskSecrets(const String& line) const;

    GenericFile* logFile = nullptr;
    bool open = false; // console
    std::deque<String> lines;
    String input;                   // console
    String completion;              // console
    bool completingCommands = true; // console
    std::deque<String> history;     // console
    int historyIndex = -1;          // console
    UserVarRef developer;
    UserVarRef logfile;
    UserVarRef d_maxConsoleLines;
    UserVarRef d_maxConsoleHistory;
    UserVarRef debugTest;
    CriticalSection* lock = nullptr;
    ConsoleScrollBar* scrollBar = nullptr; // console

    TranslateHook translateHook;
    std::thread::id mainThread;
    bool startupFinished = false;
    bool translating = false;
    bool writingLog = false; // a print made while writing the log skips the file
};

extern DebugSystem* gDebugSystem;
void createDebugSystem();
void destroyDebugSystem();
