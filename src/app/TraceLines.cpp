/*
 * Turns game state into text lines for a trace and appends them to a file. traceDifferences
 * compares two snapshots and returns one line per change, while the other builders each format a
 * single line from values passed in. Names go through traceWord so that each stays one
 * space-separated field. TraceLog puts the frame number in front and owns the open file.
 */
#include "app/TraceLines.h"

#include <cstdarg>

namespace {

// The attribute lets the compiler check arguments against the pattern. It sits on a separate
// declaration because GCC does not accept it in this position on a definition.
String format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// The buffer bounds the result: text beyond 511 characters is cut, and vsnprintf still terminates
// it.
String format(const char* pattern, ...)
{
    char buffer[512];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, arguments);
    va_end(arguments);
    return String(buffer);
}

} // namespace

String traceWord(const String& text)
{
    String word;
    for (char c : text)
        word += (c == ' ' || c == '\t' || c == '\n' || c == '\r') ? '_' : c;
    // An empty text becomes a dash so the line keeps its number of fields: "Red Key" gives
    // "Red_Key" and "" gives "-".
    return word.empty() ? String("-") : word;
}

std::vector<String> traceDifferences(const TraceSnapshot& before, const TraceSnapshot& after)
{
    std::vector<String> lines;
    for (const String& name : before.menus)
        if (!after.menus.count(name))
            lines.push_back("menu hidden " + traceWord(name));
    for (const String& name : after.menus)
        if (!before.menus.count(name))
            lines.push_back("menu shown " + traceWord(name));

    // Counts as a start when play begins or when the world or level changes during play, so moving
    // from level 1 to 2 of one world gives a line too.
    if (after.inGame && (!before.inGame || before.world != after.world || before.level != after.level))
        lines.push_back(format("game started %s %d", traceWord(after.world).c_str(), after.level));

    // A creature that died, or that went from the mirrors while it lived
    // does not count: it may only have left the view.
    for (const auto& [index, names] : before.living)
        if (!after.living.count(index) && after.present.count(index))
            lines.push_back("killed " + traceWord(names.first) + " " + traceWord(names.second));

    // Only within one game: the first snapshot of a game lists what the
    // character carries.
    for (const auto& [place, entry] : after.items) {
        // A new place and a changed entry give the same line, which carries the new entry; an
        // unchanged one gives none.
        auto old = before.items.find(place);
        if (old == before.items.end() || old->second != entry)
            lines.push_back(format("item %d %d %s", place.first, place.second, traceWord(entry).c_str()));
    }
    // Places that vanished are found from the old side. An emptied place (0, 3) gives "item 0 3
    // -".
    for (const auto& [place, entry] : before.items)
        if (!after.items.count(place))
            lines.push_back(format("item %d %d -", place.first, place.second));

    // A change in either the quest index or its state word counts. Slot 2 going to quest 7 with
    // state "done" gives "quest 2 7 done".
    for (const auto& [slot, quest] : after.quests) {
        auto old = before.quests.find(slot);
        if (old == before.quests.end() || old->second != quest)
            lines.push_back(format("quest %d %d %s", slot, quest.first, traceWord(quest.second).c_str()));
    }
    // The slot is gone from the new snapshot, so the index comes from the old one: "quest 2 7
    // none".
    for (const auto& [slot, quest] : before.quests)
        if (!after.quests.count(slot))
            lines.push_back(format("quest %d %d none", slot, quest.first));
    return lines;
}

String tracePlayerLine(int level, float x, float y, int health, int money, int xp)
{
    return format("player %d %.1f %.1f %d %d %d", level, x, y, health, money, xp);
}

String traceNearLine(const String& entity, int cursorKind, int x, int y)
{
    return format("near %s %d %d %d", traceWord(entity).c_str(), cursorKind, x, y);
}

String traceFrameLine(double milliseconds)
{
    return format("frame %.2f", milliseconds);
}

String traceSavedLine(const String& file)
{
    return "saved " + traceWord(file);
}

// The text is joined rather than formatted, so the formatter's length limit does not apply. A
// "\r\n" pair turns into two blanks.
String traceMessageLine(const String& text)
{
    String flat;
    for (char c : text)
        flat += (c == '\n' || c == '\r') ? ' ' : c;
    return "message " + flat;
}

String traceBlipLine(const String& entity, const String& kind, int x, int y)
{
    return format("blip %s %s %d %d", traceWord(entity).c_str(), traceWord(kind).c_str(), x, y);
}

String traceLabelLine(const String& entity, int x, int y, int width, int height)
{
    return format("label %s %d %d %d %d", traceWord(entity).c_str(), x, y, width, height);
}

TraceLog::~TraceLog()
{
    if (file)
        std::fclose(file);
}

// Opening again closes the previous file first. An empty path just closes, leaving the log off,
// and returns false. Append mode keeps what the file already held.
bool TraceLog::open(const String& path)
{
    if (file)
        std::fclose(file);
    file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
    return file != nullptr;
}

// Does nothing while no file is open, so callers need not ask isOpen() first.
void TraceLog::write(unsigned frame, const String& line)
{
    if (!file)
        return;
    std::fprintf(file, "%u %s\n", frame, line.c_str());
    std::fflush(file);
}
