#include "core/Tokenizer.h"

#include <cstdlib>
#include <cstring>

namespace {

bool isQuote(unsigned int c)
{
    return c == 34 || c == 147 || c == 148;
}

// Inside quotes a backslash escapes a quote or another backslash, so that
// any text, one ending in a backslash included, can be written as a token.
bool isEscapable(unsigned int c)
{
    return isQuote(c) || c == '\\';
}

// Character classes the scanner stops on; every other character only extends
// a token, a comment or the blanks before a token.
constexpr unsigned int ClassBlank = 1;
constexpr unsigned int ClassBreak = 2;
constexpr unsigned int ClassQuote = 4;
constexpr unsigned int ClassSlash = 8;
constexpr unsigned int ClassBackslash = 16;
constexpr unsigned int ClassEnd = 32;

// Built at compile time, so reads during static start-up see it filled.
struct ClassTable {
    unsigned char of[256] = {};
    constexpr ClassTable()
    {
        of[int(' ')] = of[int('\t')] = ClassBlank;
        of[int('\n')] = of[int('\r')] = ClassBreak;
        of[34] = of[147] = of[148] = ClassQuote;
        of[int('/')] = ClassSlash;
        of[int('\\')] = ClassBackslash;
        of[0xFF] = ClassEnd;
    }
};
constexpr ClassTable classTable;

template <bool Wide> struct Units {
    static constexpr int size = 1;
    static unsigned int at(const unsigned char* start, int position) { return start[position]; }
    static unsigned int classOf(unsigned int c) { return classTable.of[c]; }
};

template <> struct Units<true> {
    static constexpr int size = 2;
    // Little-endian explicitly, so the host's byte order never matters.
    static unsigned int at(const unsigned char* start, int position)
    {
        return start[position] | (start[position + 1] << 8);
    }
    // Only the unit FFFF (a non-character) ends wide text; stopping at every
    // unit whose low byte is FF would cut texts at common letters.
    static unsigned int classOf(unsigned int c)
    {
        if (c < 256)
            return classTable.of[c] & ~ClassEnd;
        return c == 0xFFFFu ? ClassEnd : 0u;
    }
};

// Where a token lies in the buffer; quoted when its opening quote was read by
// the same call (only then does a backslash before a quote drop out).
struct TokenSpan {
    int begin = 0;
    int end = 0;
    bool quoted = false;
};

// Finds the next token from cursor and leaves cursor after it; inQuotes carries
// an open quote over a line break into the next read. False when there is no
// token. With Skip, runs of characters that cannot change the state are
// passed in tight loops; without it every character goes through the full
// state machine (the reference the fast form is tested against).
template <bool Wide, bool Skip>
bool scanToken(const unsigned char* start, int length, int& cursor, bool& inQuotes, bool acrossLines,
               TokenSpan& span)
{
    using U = Units<Wide>;
    const int u = U::size;
    auto hasUnitAt = [&](int position) { return position >= 0 && position + u <= length; };
    auto atEnd = [&](int position) {
        return !hasUnitAt(position) || (U::classOf(U::at(start, position)) & ClassEnd);
    };

    if (atEnd(cursor))
        return false;

    int tokenStart = cursor;
    int tokenEnd = -1; // where the span stops when that is not the cursor
    bool hasContent = false;
    bool lineComment = false;
    bool blockComment = false;
    bool quoteOpened = false;

    for (;;) {
        if (Skip) {
            // Each skipped character would only have set what the loop sets
            // after it, so the state machine resumes at the next special one.
            const int from = cursor;
            if (inQuotes) {
                while (hasUnitAt(cursor) && !(U::classOf(U::at(start, cursor)) &
                                              (ClassBackslash | ClassBreak | ClassQuote | ClassEnd)))
                    cursor += u;
                hasContent |= cursor != from;
            } else if (lineComment) {
                while (hasUnitAt(cursor) && !(U::classOf(U::at(start, cursor)) & (ClassBreak | ClassEnd)))
                    cursor += u;
                if (cursor != from)
                    tokenStart = cursor;
            } else if (blockComment) {
                while (hasUnitAt(cursor) &&
                       !(U::classOf(U::at(start, cursor)) & (ClassSlash | ClassBreak | ClassEnd)))
                    cursor += u;
                if (cursor != from)
                    tokenStart = cursor;
            } else {
                if (!hasContent) {
                    const unsigned int gap = ClassBlank | (acrossLines ? ClassBreak : 0u);
                    while (hasUnitAt(cursor) && (U::classOf(U::at(start, cursor)) & gap))
                        cursor += u;
                    if (cursor != from)
                        tokenStart = cursor;
                }
                const int word = cursor;
                while (hasUnitAt(cursor) && !(U::classOf(U::at(start, cursor)) &
                                              (ClassBlank | ClassBreak | ClassQuote | ClassSlash | ClassEnd)))
                    cursor += u;
                hasContent |= cursor != word;
            }
        }
        if (atEnd(cursor))
            break;

        unsigned int c = U::at(start, cursor);
        unsigned int kind = U::classOf(c);

        if (!lineComment && !blockComment && !inQuotes && c == '/' && hasUnitAt(cursor + u)) {
            unsigned int next = U::at(start, cursor + u);
            if (next == '/' || next == '*') {
                if (hasContent)
                    break; // the comment ends the token; cursor stays on "/"
                if (next == '/')
                    lineComment = true;
                else
                    blockComment = true;
            }
        }

        if (inQuotes && c == '\\' && hasUnitAt(cursor + u) && isEscapable(U::at(start, cursor + u))) {
            hasContent = true;
            cursor += 2 * u;
            continue;
        }

        if (kind & ClassBreak) {
            if (!acrossLines || hasContent)
                break;
            tokenStart = cursor + u;
            lineComment = false;
        } else if (lineComment) {
            tokenStart = cursor + u;
        } else if (blockComment) {
            tokenStart = cursor + u;
            if (c == '/' && cursor - u >= 0 && U::at(start, cursor - u) == '*')
                blockComment = false;
        } else if (kind & ClassQuote) {
            if (inQuotes) {
                inQuotes = false;
                tokenEnd = cursor;
                cursor += u;
                break;
            }
            // A quote inside an unquoted token ends that token; the next read
            // opens the quoted one, so no characters are lost.
            if (hasContent)
                break;
            inQuotes = true;
            quoteOpened = true;
            tokenStart = cursor + u;
        } else if (inQuotes) {
            hasContent = true;
        } else if (kind & ClassBlank) {
            if (hasContent) {
                tokenEnd = cursor;
                cursor += u;
                break;
            }
            tokenStart = cursor + u;
        } else {
            hasContent = true;
        }
        cursor += u;
    }

    if (tokenEnd < 0)
        tokenEnd = cursor;
    span.begin = tokenStart;
    span.end = tokenEnd > tokenStart ? tokenEnd : tokenStart;
    span.quoted = quoteOpened;
    return tokenEnd > tokenStart || quoteOpened;
}

// True when the unit at position is a backslash that escapes the unit after
// it (dropped from quoted tokens). Callers step over the escaped unit, so an
// escaped backslash never escapes what follows it.
template <bool Wide> bool isEscape(const unsigned char* start, const TokenSpan& span, int position)
{
    using U = Units<Wide>;
    return U::at(start, position) == '\\' && position + U::size < span.end &&
           isEscapable(U::at(start, position + U::size));
}

// A wide unit the 8-bit code page cannot hold becomes '?': keeping only its
// low byte would turn U+010A into a line break.
char narrowUnit(unsigned int c)
{
    return c < 256 ? static_cast<char>(c) : '?';
}

template <bool Wide> void copySpan(const unsigned char* start, const TokenSpan& span, UCString& token)
{
    using U = Units<Wide>;
    token.reserve((span.end - span.begin) / U::size);
    for (int at = span.begin; at < span.end; at += U::size) {
        if (span.quoted && isEscape<Wide>(start, span, at))
            at += U::size;
        token.push_back(static_cast<char32_t>(U::at(start, at)));
    }
}

// 8-bit text goes in as whole runs between escapes.
void copySpan8(const unsigned char* start, const TokenSpan& span, String& token)
{
    const char* bytes = reinterpret_cast<const char*>(start);
    int from = span.begin;
    if (span.quoted) {
        for (int at = from; at < span.end; ++at) {
            const void* found = memchr(bytes + at, '\\', span.end - at);
            if (!found)
                break;
            at = static_cast<int>(static_cast<const char*>(found) - bytes);
            if (isEscape<false>(start, span, at)) {
                token.append(bytes + from, at - from);
                from = at + 1;
                ++at; // the escaped character is text, never an escape
            }
        }
    }
    token.append(bytes + from, span.end - from);
}

void copySpanNarrowed(const unsigned char* start, const TokenSpan& span, String& token)
{
    using U = Units<true>;
    token.reserve((span.end - span.begin) / 2);
    for (int at = span.begin; at < span.end; at += 2) {
        if (span.quoted && isEscape<true>(start, span, at))
            at += 2;
        token.push_back(narrowUnit(U::at(start, at)));
    }
}

} // namespace

void Tokenizer::setBuffer(const void* bytes, int newLength, bool allowMark)
{
    start = static_cast<const unsigned char*>(bytes);
    cursor = 0;
    length = (start && newLength > 0) ? newLength : 0;
    inQuotes = false;
    wide = false;
    if (allowMark && length >= 2 && start[0] == 0xFF && start[1] == 0xFE) {
        wide = true;
        start += 2;
        length -= 2;
    }
}

// The wide read runs the plain state machine, one unit at a time.
bool Tokenizer::readWideToken(UCString& token, bool acrossLines)
{
    token.clear();
    lastQuoted = false;
    TokenSpan span;
    if (wide) {
        if (!scanToken<true, false>(start, length, cursor, inQuotes, acrossLines, span))
            return false;
        copySpan<true>(start, span, token);
    } else {
        if (!scanToken<false, false>(start, length, cursor, inQuotes, acrossLines, span))
            return false;
        copySpan<false>(start, span, token);
    }
    lastQuoted = span.quoted;
    return true;
}

bool Tokenizer::readToken(String& token, bool acrossLines)
{
    token.clear();
    lastQuoted = false;
    TokenSpan span;
    if (wide) {
        if (!scanToken<true, true>(start, length, cursor, inQuotes, acrossLines, span))
            return false;
        copySpanNarrowed(start, span, token);
    } else {
        if (!scanToken<false, true>(start, length, cursor, inQuotes, acrossLines, span))
            return false;
        copySpan8(start, span, token);
    }
    lastQuoted = span.quoted;
    return true;
}

String Tokenizer::quote(const String& text)
{
    String quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        // A line break would end the token and 255 the whole text.
        if (u == '\n' || u == '\r')
            continue;
        if (u == 0xFF) {
            quoted += '?';
            continue;
        }
        if (isEscapable(u))
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

String Tokenizer::readString(bool acrossLines)
{
    String token;
    readToken(token, acrossLines);
    return token;
}

UCString Tokenizer::readWideString(bool acrossLines)
{
    UCString token;
    readWideToken(token, acrossLines);
    return token;
}

bool Tokenizer::readInt(int& value, bool acrossLines)
{
    String token;
    if (!readToken(token, acrossLines))
        return false;
    value = atoi(token.c_str());
    return true;
}

bool Tokenizer::readFloat(float& value, bool acrossLines)
{
    String token;
    if (!readToken(token, acrossLines))
        return false;
    value = static_cast<float>(atof(token.c_str()));
    return true;
}

bool Tokenizer::readBool(bool& value, bool acrossLines)
{
    int number = 0;
    if (!readInt(number, acrossLines))
        return false;
    value = number != 0;
    return true;
}

int Tokenizer::readInt(bool acrossLines)
{
    int value = 0;
    readInt(value, acrossLines);
    return value;
}

float Tokenizer::readFloat(bool acrossLines)
{
    float value = 0.0f;
    readFloat(value, acrossLines);
    return value;
}

bool Tokenizer::readBool(bool acrossLines)
{
    bool value = false;
    readBool(value, acrossLines);
    return value;
}

bool Tokenizer::expectToken(const String& text, bool acrossLines, bool caseSensitive)
{
    String token = readString(acrossLines);
    return caseSensitive ? token == text : token.compareNoCase(text) == 0;
}

Vector2 Tokenizer::readVector2()
{
    float x = readFloat(false);
    float y = readFloat(false);
    return Vector2(x, y);
}

Vector2 parseVector2(const String& text)
{
    Tokenizer tokenizer;
    tokenizer.setBuffer(text.data(), static_cast<int>(text.size()), false);
    return tokenizer.readVector2();
}
