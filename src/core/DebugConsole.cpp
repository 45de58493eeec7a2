// The interactive half of DebugSystem: the console overlay's line editor,
// completion, history and scrolling. Main thread only; the scroll-back and
// the scroll bar are shared with printing threads, so every use of them here
// holds the debug system's lock.
#include <algorithm>
#include <vector>

#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/FileSystem.h"
#include "core/PlatformSystem.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"

namespace {

const char* const historyFileName = "console.his";
const char* const startLinesFileName = "console.run";
const char* const enableConsoleVar = "ui_enableConsole";

// The console area: the top half of the 640x480 interface screen.
constexpr int areaRight = 639;
constexpr int areaBottom = 239;
constexpr int inputX = 5;
constexpr int inputY = 219;
// One lineStep above the input line: 202 + 17 = 219.
constexpr int firstLineY = 202;
constexpr int lineStep = 17;

// Holds the lock for one scope, so early returns release it too. Copying is deleted because a copy
// would leave the lock a second time.
class ConsoleLock {
  public:
    explicit ConsoleLock(DebugSystem& system) : system(system) { system.enterLock(); }
    ~ConsoleLock() { system.leaveLock(); }
    ConsoleLock(const ConsoleLock&) = delete;
    ConsoleLock& operator=(const ConsoleLock&) = delete;

  private:
    DebugSystem& system;
};

std::vector<String> tokenizeLine(const String& line)
{
    Tokenizer tokenizer;
    tokenizer.setBuffer(line.data(), static_cast<int>(line.size()), false);
    std::vector<String> words;
    String word;
    if (!tokenizer.readToken(word, true))
        return words;
    words.push_back(word);
    while (tokenizer.readToken(word, false))
        words.push_back(word);
    return words;
}

// Any word naming a secret variable with more words after it may carry the
// secret's value ("password x", "setUserVar password x"); such a line must
// never reach "console.his".
bool setsSecret(const String& line)
{
    if (!gUserVarSystem)
        return false;
    std::vector<String> words = tokenizeLine(line);
    // The last word is not tested because nothing follows it: "password" alone may enter the
    // history, "password x" may not. Writing i + 1 on the left also keeps an empty word list from
    // wrapping below zero.
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if (gUserVarSystem->isSecret(words[i]))
            return true;
    return false;
}

// The input is one line: pasted line breaks and other control characters
// would split it on its way through the history file.
String singleLine(const String& text)
{
    String out;
    for (char c : text) {
        // Where char is signed, bytes from 128 up are negative and would fail the test against 32;
        // the cast keeps them.
        unsigned char u = static_cast<unsigned char>(c);
        if (u == '\t')
            out += ' ';
        else if (u >= 32 && u != 127)
            out += c;
    }
    return out;
}

} // namespace

// ---- Seams ----

void DebugSystem::setConsoleInput(std::unique_ptr<ConsoleInput> source)
{
    // The console owns its source from here on, and the previous one is destroyed. Null is
    // allowed: the code that reads keys or the mouse tests for it.
    consoleInput = std::move(source);
}

void DebugSystem::setConsoleDrawer(std::unique_ptr<ConsoleDrawer> target)
{
    consoleDrawer = std::move(target);
}

void DebugSystem::setKeyHandlerProc(std::function<void(bool install)> proc)
{
    keyHandlerProc = std::move(proc);
}

void DebugSystem::setBeepProc(std::function<void()> proc)
{
    beepProc = std::move(proc);
}

void DebugSystem::playBeep()
{
    // Calling an empty std::function throws, so a missing beep has to be tested for.
    if (beepProc)
        beepProc();
}

// ---- Life ----

void DebugSystem::initConsole()
{
    {
        ConsoleLock guard(*this);
        if (scrollBar) {
            scrollBar->setRange(static_cast<int>(lines.size()), visibleConsoleLines);
            scrollBar->scrollToEnd();
        }
    }
    loadHistory();
    printPlain("Debug system started\n");
}

void DebugSystem::update(float elapsed)
{
    if (consoleInput && consoleInput->isKeyDown(ConsoleKey::grave, true)) {
        // Closing does not look at the variable, so a console already open can still be closed
        // after the variable became 0.
        if (open)
            closeConsole();
        else if (gUserVarSystem && gUserVarSystem->getIntVar(enableConsoleVar) != 0)
            openConsole();
    }
    ConsoleLock guard(*this);
    if (scrollBar)
        scrollBar->update(elapsed);
}

void DebugSystem::openConsole()
{
    open = true;
    if (keyHandlerProc)
        keyHandlerProc(true);
}

void DebugSystem::closeConsole()
{
    open = false;
    if (keyHandlerProc)
        keyHandlerProc(false);
}

// ---- Keys ----

bool DebugSystem::handleKey(int key, bool pressed)
{
    // False leaves the key to the caller. While the console is open it takes the other keys,
    // releases included, even those it does nothing with.
    if (!open || key == ConsoleKey::pause)
        return false;
    if (!pressed)
        return true;
    switch (key) {
    case ConsoleKey::escape:
        closeConsole();
        break;
    case ConsoleKey::backspace:
        // The first backspace only withdraws the offered completion. With "he" typed and "help"
        // offered, it leaves "he"; the next one leaves "h".
        if (!completion.empty()) {
            completion.clear();
            completingCommands = true;
        } else if (!input.empty()) {
            input.pop_back();
        }
        break;
    case ConsoleKey::grave:
        break; // the toggle is update's
    case ConsoleKey::tab:
        complete();
        break;
    case ConsoleKey::enter:
        enterLine();
        break;
    case ConsoleKey::home:
        scrollConsoleToEdge(false);
        break;
    case ConsoleKey::end:
        scrollConsoleToEdge(true);
        break;
    case ConsoleKey::pageUp:
        scrollConsole(-pageLines);
        break;
    case ConsoleKey::pageDown:
        scrollConsole(pageLines);
        break;
    case ConsoleKey::up:
        // Index 0 is the newest line and -1 means none recalled. With three entries, repeated
        // presses give 0, 1, 2 and stay at 2; with an empty history the result is -1, which clears
        // the input.
        historyIndex = std::min(historyIndex + 1, static_cast<int>(history.size()) - 1);
        recallHistory(historyIndex);
        break;
    case ConsoleKey::down:
        // Stepping down from the newest entry reaches -1, which empties the input line.
        historyIndex = std::max(historyIndex - 1, -1);
        recallHistory(historyIndex);
        break;
    default:
        if (key == ConsoleKey::v && isControlHeld())
            pasteClipboard();
        else
            typeKey(key);
        break;
    }
    return true;
}

bool DebugSystem::isControlHeld() const
{
    return consoleInput && (consoleInput->isKeyDown(ConsoleKey::leftControl, false) ||
                            consoleInput->isKeyDown(ConsoleKey::rightControl, false));
}

void DebugSystem::typeKey(int key)
{
    // The offer must become the input before the character is added: "he" with "help" offered,
    // then a blank, gives "help ".
    acceptCompletion();
    int c = consoleInput ? consoleInput->getKeyChar(key) : 0;
    if (c >= 32 && c < 256 && c != 127)
        input += static_cast<char>(c);
}

void DebugSystem::acceptCompletion()
{
    if (completion.empty())
        return;
    input = completion;
    completion.clear();
    completingCommands = true;
}

void DebugSystem::pasteClipboard()
{
    if (!gPlatformSystem)
        return;
    String pasted;
    // No backend needs the window for reading the clipboard.
    gPlatformSystem->pasteFromClipboard(nullptr, pasted);
    input += singleLine(pasted);
}

void DebugSystem::enterLine()
{
    acceptCompletion();
    // History entries carry their line break: saveHistory joins them without a separator and
    // recallHistory takes the break off again.
    input += '\n';
    printDeveloper(input);
    // The line is kept before it runs: a command may clear the console.
    String line = input;
    runConsoleLine(line);
    addHistory(line);
    input.clear();
    completion.clear();
    // Back to no entry recalled, so the next press of up starts at the newest line, the one just
    // entered if it was kept.
    historyIndex = -1;
    completingCommands = true;
}

// ---- Lines ----

void DebugSystem::runConsoleLine(const String& line)
{
    // Variables come first: a command with the same name as a variable cannot be reached from
    // here.
    if (setOrShowUserVar(line))
        return;
    // A name that is neither a variable nor a command prints nothing.
    if (gCommandSystem)
        gCommandSystem->execute(line, false);
}

bool DebugSystem::setOrShowUserVar(const String& line)
{
    if (!gUserVarSystem)
        return false;
    std::vector<String> words = tokenizeLine(line);
    if (words.empty())
        return false;
    // Null means the first word names no variable, and runConsoleLine then tries the line as a
    // command.
    UserVar* var = gUserVarSystem->findOrCreate(words[0], String(), false);
    if (!var)
        return false;
    // Only the second word becomes the value; further words are ignored.
    if (words.size() > 1)
        var->setText(words[1], false);
    else
        // A secret shows masked even on screen.
        printDeveloper(formatString("%s - %s\n", words[0].c_str(), var->getShownText().c_str()));
    return true;
}

// ---- Completion ----

void DebugSystem::complete()
{
    // Each Tab asks for the name after the current offer, commands first, then variables. The
    // prefix stays what was typed, since input changes only on acceptance. If "he" matches the
    // command "help" and the variable "height", four presses offer help, height, nothing, help.
    String offer;
    if (completingCommands) {
        if (gCommandSystem)
            offer = gCommandSystem->completeCommand(input, completion);
        if (offer.empty()) {
            completingCommands = false;
            // The last command name must not serve as the starting point among the variables;
            // empty asks for the first match.
            completion.clear();
        }
    }
    if (!completingCommands) {
        if (gUserVarSystem)
            offer = gUserVarSystem->completeVarName(input, completion);
        // Once the variables run out too, the next Tab starts over with the commands.
        completingCommands = offer.empty();
    }
    completion = offer;
}

// ---- History ----

int DebugSystem::maxConsoleHistory() const
{
    int value = d_maxConsoleHistory.isValid(false) ? d_maxConsoleHistory.getInt() : defaultMaxConsoleHistory;
    // At least 1, because addHistory pops while the size is not below the limit; with 0 it would
    // go on popping an empty history.
    return std::max(1, value);
}

void DebugSystem::addHistory(const String& line)
{
    // Only a repeat of the newest line is dropped; a, b, a keeps all three.
    if (!history.empty() && history.front() == line)
        return;
    if (setsSecret(line))
        return;
    // A lowered limit trims the history down to it at once.
    while (history.size() >= static_cast<size_t>(maxConsoleHistory()))
        history.pop_back();
    // The loop left room for this line: with a limit of 3 and five entries it trims to two, and
    // the push makes three.
    history.push_front(line);
    // The push moved the older entries back by one, so the index follows the recalled one, held to
    // the last entry in case that one was trimmed.
    if (historyIndex != -1)
        historyIndex = std::min(historyIndex + 1, static_cast<int>(history.size()) - 1);
}

void DebugSystem::recallHistory(int n)
{
    if (n < 0 || n >= static_cast<int>(history.size())) {
        input.clear();
    } else {
        // A copy, so editing a recalled line leaves the history entry as it was.
        input = history[n];
        if (!input.empty())
            input.pop_back(); // its line break
    }
    completion.clear();
    completingCommands = true;
}

void DebugSystem::loadHistory()
{
    // Set before the early return, so a missing or unreadable file counts as loaded too.
    historyLoaded = true;
    String text;
    if (!gFileSystem || !gFileSystem->fileExists(historyFileName, DirWritableUser) ||
        !gFileSystem->readWholeFile(historyFileName, text, DirWritableUser))
        return;
    // Read as tokens, so quotes and comments do not survive a round trip.
    Tokenizer tokenizer;
    tokenizer.setBuffer(text.data(), static_cast<int>(text.size()), false);
    String word;
    while (tokenizer.readToken(word, true)) {
        String line = word;
        while (tokenizer.readToken(word, false)) {
            line += ' ';
            line += word;
        }
        line += '\n';
        // The file runs from oldest to newest, so the last line read ends up in front. The limit
        // and the checks for repeats and secrets apply here as well.
        addHistory(line);
    }
}

void DebugSystem::runStartLines()
{
    // The user's own folder, like "user.cfg"; only a player who can open
    // the console may script it.
    if (!gUserVarSystem || gUserVarSystem->getIntVar(enableConsoleVar) == 0)
        return;
    String text;
    if (!gFileSystem || !gFileSystem->fileExists(startLinesFileName, DirWritableUser) ||
        !gFileSystem->readWholeFile(startLinesFileName, text, DirWritableUser))
        return;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == String::npos)
            end = text.size();
        // Also drops the carriage return of a CRLF line end and turns tabs into blanks.
        String line = singleLine(text.substr(start, end - start));
        // For a last line without a break, end is the text size, so start passes it and the loop
        // ends.
        start = end + 1;
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.empty() || line.compare(0, 2, "//") == 0)
            continue;
        printDeveloper(line + "\n");
        // Run directly rather than through enterLine, so start lines do not enter the history.
        runConsoleLine(line);
    }
}

void DebugSystem::saveHistory()
{
    if (!gFileSystem)
        return;
    String text;
    // The front is the newest entry; writing from the back lets loadHistory rebuild the same
    // order.
    for (auto it = history.rbegin(); it != history.rend(); ++it)
        text += *it;
    gFileSystem->saveFileSafely(historyFileName, DirWritableUser, text);
}

// ---- Scrolling and the mouse ----

void DebugSystem::scrollConsole(int count)
{
    ConsoleLock guard(*this);
    if (scrollBar)
        scrollBar->scrollBy(count);
}

void DebugSystem::scrollConsoleToEdge(bool newest)
{
    ConsoleLock guard(*this);
    if (!scrollBar)
        return;
    if (newest)
        scrollBar->scrollToEnd();
    else
        scrollBar->setPosition(0);
}

bool DebugSystem::handleMouseButton(int button, bool down, int x, int y)
{
    if (!open)
        return false;
    bool taken = false;
    {
        ConsoleLock guard(*this);
        if (scrollBar)
            taken = scrollBar->handleMouseButton(button, down, x, y);
    }
    // Clicks in the console's rows are taken even when they miss the bar, so they do not reach
    // what lies beneath.
    return taken || y <= areaBottom;
}

bool DebugSystem::handleMouseWheel(bool up)
{
    if (!open || !consoleInput)
        return false;
    // Starting at -1 means a source that sets no position fails the y test below, and the wheel is
    // not taken.
    int x = -1;
    int y = -1;
    consoleInput->getMousePosition(x, y);
    if (x > areaRight || y < 0 || y > areaBottom)
        return false;
    scrollConsole(up ? -1 : 1);
    return true;
}

// ---- Drawing ----

void DebugSystem::draw()
{
    if (!open || !consoleDrawer)
        return;
    consoleDrawer->drawBackground(0, 0, areaRight, areaBottom);
    String shown = input;
    if (!completion.empty()) {
        // The typed part keeps its look and only the rest of the offer is coloured: "he" with
        // "help" offered shows "he" followed by a coloured "lp".
        shown += makeTextCode('c', errorColor);
        if (completion.size() > input.size())
            shown += completion.substr(input.size());
    }
    shown += consoleDrawer->getCursorText();
    consoleDrawer->drawText(inputX, inputY, shown);
    drawScrollBack();
}

// Counted from the newest line, so the view keeps its distance from it as
// lines arrive; without a bar the view stays on the newest lines.
void DebugSystem::drawScrollBack()
{
    ConsoleLock guard(*this);
    const int count = static_cast<int>(lines.size());
    int skip = 0;
    // The bar counts from the oldest line, lines from the newest. With 100 lines and, say, 10
    // visible, position 90 skips none and position 0 skips 90. The clamp covers a bar position
    // that does not match the current line count.
    if (scrollBar && count > visibleConsoleLines)
        skip = std::clamp(count - scrollBar->getPosition() - visibleConsoleLines, 0, count);
    // Draws upwards from the newest shown line; the rows run from y 202 to 15, so at most twelve
    // fit.
    for (int i = skip, y = firstLineY; i < count && y >= 0; ++i, y -= lineStep)
        consoleDrawer->drawText(inputX, y, lines[i]);
    if (scrollBar)
        scrollBar->draw();
}
