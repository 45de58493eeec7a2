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
// The console (open with the grave key, Tab completion, history in
// "console.his") is main-thread only; its code is in DebugConsole.cpp and
// its seams to the input system, renderer and client in DebugConsole.h. A
// line that would set a secret variable never enters the history.
//
// print is virtual so that tests can capture what a system prints by
// installing a subclass as gDebugSystem.
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "core/DebugConsole.h"
#include "core/String.h"
#include "core/Systems.h"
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
    // Position 0 shows the oldest lines, count - visible the newest. A bar
    // that keeps no position answers 0.
    virtual int getPosition() const { return 0; }
    virtual void setPosition(int position) { (void)position; }
    virtual void scrollToEnd() {}
    virtual void update(float elapsed) { (void)elapsed; }
    // True when the bar takes the event.
    virtual bool handleMouseButton(int button, bool down, int x, int y)
    {
        (void)button;
        (void)down;
        (void)x;
        (void)y;
        return false;
    }
    virtual void draw() {}
};

class DebugSystem {
  public:
    static constexpr int wrapColumns = 80;
    static constexpr int visibleConsoleLines = 14;
    static constexpr int warningColor = 5;
    static constexpr int errorColor = 1;
    static constexpr int pageLines = 10;
    static constexpr int defaultMaxConsoleHistory = 100;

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
    // True the first time key is asked of this object (any thread): what
    // the program says once per run remembers it here.
    bool firstTime(const String& key);

    // Opens "log.txt" in the writable user folder, creates the lock, and
    // registers the user variables and the help command.
    void init();
    // The console's part of shutdown, run while the user variables still
    // exist: saves the history (when the console loaded it), so that a
    // failed save is still reported through the variables that route it to
    // "log.txt", and deletes the scroll bar.
    void shutdownConsole();
    // Saves the history if shutdownConsole has not, closes "log.txt",
    // deletes the lock and the scroll bar. Safe after the user variables are
    // gone: their references then read as unbound.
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

    // ---- The console (main thread) ----
    // Late start, once the interface exists: scrolls an installed bar to its
    // end, loads the history and announces itself.
    void initConsole();
    // Once per frame: the grave key toggles the console (opening only while
    // ui_enableConsole is non-zero), then the scroll bar runs.
    void update(float elapsed);
    void draw();
    // Every key event while open; false only for Pause (and for every key
    // while closed).
    bool handleKey(int key, bool pressed);
    bool handleMouseButton(int button, bool down, int x, int y);
    bool handleMouseWheel(bool up);
    bool isOpen() const { return open; }
    void playBeep();

    void runConsoleLine(const String& line);
    // A line whose first word names a user variable shows it, or with a
    // second word sets it; false when it names none.
    bool setOrShowUserVar(const String& line);
    void complete();
    void addHistory(const String& line);
    // 0 is the newest entry; -1 empties the input.
    void recallHistory(int n);
    void loadHistory();
    void saveHistory();
    // With the console enabled, the lines of "console.run" in the user
    // folder, each run as if typed; comments ("//") and empty lines skipped.
    void runStartLines();

    const String& getInput() const { return input; }
    const String& getCompletion() const { return completion; }
    bool isCompletingCommands() const { return completingCommands; }
    // Newest first, each entry ending with a line break.
    const std::deque<String>& getHistory() const { return history; }
    int getHistoryIndex() const { return historyIndex; }

    // ---- Seams to the layers above (see DebugConsole.h) ----
    void setConsoleInput(std::unique_ptr<ConsoleInput> source);
    void setConsoleDrawer(std::unique_ptr<ConsoleDrawer> target);
    // Called with true when the console opens (install handleKey as the
    // client's key handler) and false when it closes (remove it).
    void setKeyHandlerProc(std::function<void(bool install)> proc);
    // Plays "Sounds/debugBeep.ogg"; the sound layer loads and keeps it.
    void setBeepProc(std::function<void()> proc);

  private:
    int maxConsoleLines() const;
    // One scroll-back line, already wrapped.
    void pushConsoleLine(const String& line);
    String maskSecrets(const String& line) const;

    int maxConsoleHistory() const;
    void openConsole();
    void closeConsole();
    void enterLine();
    void acceptCompletion();
    void pasteClipboard();
    void typeKey(int key);
    bool isControlHeld() const;
    void scrollConsole(int lines);
    void scrollConsoleToEdge(bool newest);
    void drawScrollBack();

    GenericFile* logFile = nullptr;
    // The keys of firstTime asked so far.
    std::set<String> saidOnce;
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

    std::unique_ptr<ConsoleInput> consoleInput;
    std::unique_ptr<ConsoleDrawer> consoleDrawer;
    std::function<void(bool)> keyHandlerProc;
    std::function<void()> beepProc;
    bool historyLoaded = false; // only a console that loaded its history saves it

    TranslateHook translateHook;
    std::thread::id mainThread;
    bool startupFinished = false;
    bool translating = false;
    bool writingLog = false; // a print made while writing the log skips the file
};

void createDebugSystem();
void destroyDebugSystem();
