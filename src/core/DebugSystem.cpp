#include "core/DebugSystem.h"

#include <algorithm>

#include "core/CommandSystem.h"
#include "core/CriticalSection.h"
#include "core/FileSystem.h"
#include "core/SystemPointer.h"

void createDebugSystem()
{
    replaceSystem(gDebugSystem, new DebugSystem);
}
void destroyDebugSystem()
{
    destroySystem(gDebugSystem);
}

namespace {

constexpr int writableUserFolder = 4;
constexpr int defaultMaxConsoleLines = 100;

// Holds the lock for a scope. Before init there is no lock; only the main
// thread runs then.
class ScopedLock {
  public:
    explicit ScopedLock(CriticalSection* section) : section(section)
    {
        if (section)
            section->enter();
    }
    ~ScopedLock()
    {
        if (section)
            section->leave();
    }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

  private:
    CriticalSection* section;
};

// Reads a variable without the "not set up" report: that report is itself a
// print and would come straight back here.
int readVar(const UserVarRef& var, int fallback)
{
    return var.isValid(false) ? var.getInt() : fallback;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

bool hasWordAfter(const String& text, size_t from, size_t end)
{
    for (size_t i = from; i < end; ++i)
        if (!isBlank(text[i]))
            return true;
    return false;
}

// In the shown form "name - value" the dash stays.
size_t skipShowSeparator(const String& text, size_t from, size_t end)
{
    size_t i = from;
    while (i < end && isBlank(text[i]))
        ++i;
    if (i < end && text[i] == '-' && (i + 1 == end || isBlank(text[i + 1])))
        return i + 1;
    return from;
}

} // namespace

DebugSystem::DebugSystem() : mainThread(std::this_thread::get_id()) {}

DebugSystem::~DebugSystem()
{
    shutdown();
}

void DebugSystem::init()
{
    if (!lock)
        lock = CriticalSection::create();
    ScopedLock guard(lock);
    mainThread = std::this_thread::get_id();
    developer.setup("developer", "1");
    logfile.setup("logfile", "1");
    d_maxConsoleLines.setup("d_maxConsoleLines", "100");
    d_maxConsoleHistory.setup("d_maxConsoleHistory", "100");
    debugTest.setup("debugTest", "0");
    // A log that cannot be opened leaves logging to the scroll-back.
    if (!logFile && gFileSystem)
        logFile = gFileSystem->openTextFileForWrite("log.txt", writableUserFolder);
    // The command reaches whichever debug system is current, so a restarted
    // one neither registers it twice nor leaves it calling a deleted one.
    if (gCommandSystem && !gCommandSystem->findCommand("help")) {
        gCommandSystem->registerCommand(
            "help",
            [](const CommandArgs& args) {
                if (gDebugSystem)
                    gDebugSystem->helpCommand(args);
            },
            "S", "commandName", "Gives general help or help on commands", false, 0);
    }
}

void DebugSystem::shutdownConsole()
{
    // Only a console that loaded its history writes it back, and only once:
    // a debug system that never ran the console must not empty the file.
    if (historyLoaded) {
        saveHistory();
        historyLoaded = false;
    }
    deleteScrollBar();
}

void DebugSystem::shutdown()
{
    shutdownConsole();
    {
        ScopedLock guard(lock);
        if (logFile && gFileSystem)
            gFileSystem->closeFile(logFile);
        logFile = nullptr;
        deleteScrollBar();
    }
    delete lock;
    lock = nullptr;
}

void DebugSystem::printStats()
{
    printDeveloper("\nDebug System Stats\n");
    printDeveloper("-----------------\n");
    printDeveloper("-----------------\n");
}

void DebugSystem::helpCommand(const CommandArgs& args)
{
    if (!args.empty() && gCommandSystem) {
        gCommandSystem->printHelp(args[0]);
        return;
    }
    printDeveloper("Type printcommands for a list of valid commands\n");
    printDeveloper("Type printvars for a list of valid user vars\n");
    printDeveloper("Type help <VarName> for help on a specific command\n");
}

void DebugSystem::print(int level, const String& text)
{
    ScopedLock guard(lock);
    if (level == LogDeveloperLevel && readVar(developer, 1) == 0)
        return;
    String line;
    if (level == LogWarningLevel)
        line = makeTextCode('c', warningColor) + text;
    else if (level == LogErrorLevel)
        line = makeTextCode('c', errorColor) + text;
    else
        line = text;
    // A print made by the translation itself (a missing key, say) passes
    // unchanged rather than translating again.
    if (translateHook && !translating) {
        translating = true;
        line = translateHook(line);
        translating = false;
    }
    addConsoleLine(line);
    if (readVar(logfile, 0) != 0)
        writeLog(line);
}

int DebugSystem::maxConsoleLines() const
{
    return std::max(1, readVar(d_maxConsoleLines, defaultMaxConsoleLines));
}

void DebugSystem::addConsoleLine(const String& line)
{
    ScopedLock guard(lock);
    // Each piece is copied once: a long line costs its length, not its
    // length times its piece count (this runs under the log lock).
    const size_t width = size_t(wrapColumns);
    const char* indent = "";
    size_t indentSize = 0;
    size_t pos = 0;
    while (line.size() - pos + indentSize > width) {
        const size_t take = width - indentSize;
        String piece(indent);
        piece.append(line, pos, take);
        pushConsoleLine(piece);
        pos += take;
        indent = "  ";
        indentSize = 2;
    }
    String piece(indent);
    piece.append(line, pos, String::npos);
    pushConsoleLine(piece);
}

void DebugSystem::pushConsoleLine(const String& rest)
{
    bool dropped = false;
    // A lowered limit trims the list down to it at once.
    while (lines.size() >= size_t(maxConsoleLines())) {
        lines.pop_back();
        dropped = true;
    }
    lines.push_front(rest);
    if (scrollBar) {
        scrollBar->setRange(int(lines.size()), visibleConsoleLines);
        // The view keeps its distance from the newest line.
        if (!dropped)
            scrollBar->scrollBy(1);
    }
}

void DebugSystem::writeLog(const String& line)
{
    ScopedLock guard(lock);
    // A print made while writing (a file-system message) would recurse here.
    if (!logFile || !gFileSystem || writingLog)
        return;
    String text = line;
    stripTextCodes(text);
    text = maskSecrets(text);
    writingLog = true;
    gFileSystem->writeString(logFile, text);
    int mode = readVar(logfile, 0);
    if (mode == 2 || (mode > 0 && !startupFinished))
        gFileSystem->flushFile(logFile);
    writingLog = false;
}

// Every word that names a secret variable hides the rest of its line.
String DebugSystem::maskSecrets(const String& text) const
{
    // The variable store belongs to the main thread; the loader thread only
    // reports on files, never echoes command lines.
    if (!gUserVarSystem || std::this_thread::get_id() != mainThread)
        return text;
    String result;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t lineEnd = text.find('\n', pos);
        size_t contentEnd = lineEnd == String::npos ? text.size() : lineEnd;
        size_t cut = String::npos;
        size_t word = pos;
        while (word < contentEnd && cut == String::npos) {
            while (word < contentEnd && isBlank(text[word]))
                ++word;
            size_t wordEnd = word;
            while (wordEnd < contentEnd && !isBlank(text[wordEnd]))
                ++wordEnd;
            String name = text.substr(word, wordEnd - word);
            if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
                name = name.substr(1, name.size() - 2);
            if (!name.empty() && hasWordAfter(text, wordEnd, contentEnd) && gUserVarSystem->isSecret(name))
                cut = skipShowSeparator(text, wordEnd, contentEnd);
            word = wordEnd;
        }
        if (cut == String::npos) {
            result.append(text, pos, contentEnd - pos);
        } else {
            result.append(text, pos, cut - pos);
            result += " ";
            result += UserVarSystemBase::secretMask;
        }
        if (lineEnd == String::npos)
            break;
        result += '\n';
        pos = lineEnd + 1;
    }
    return result;
}

void DebugSystem::setTranslateHook(TranslateHook hook)
{
    ScopedLock guard(lock);
    translateHook = std::move(hook);
}

bool DebugSystem::firstTime(const String& key)
{
    ScopedLock guard(lock);
    return saidOnce.insert(key).second;
}

void DebugSystem::setStartupFinished(bool finished)
{
    ScopedLock guard(lock);
    startupFinished = finished;
}

void DebugSystem::enterLock()
{
    if (lock)
        lock->enter();
}

void DebugSystem::leaveLock()
{
    if (lock)
        lock->leave();
}

void DebugSystem::setScrollBar(ConsoleScrollBar* bar)
{
    ScopedLock guard(lock);
    if (bar == scrollBar)
        return;
    delete scrollBar;
    scrollBar = bar;
}

void DebugSystem::deleteScrollBar()
{
    setScrollBar(nullptr);
}
