#include "core/Tokenizer.h"

#include <cstdlib>

namespace {

bool isQuote(unsigned int c)
{
    return c == 34 || c == 147 || c == 148;
}
bool isBlank(unsigned int c)
{
    return c == ' ' || c == '\t';
}
bool isLineBreak(unsigned int c)
{
    return c == '\n' || c == '\r';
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

// A unit exists at position (both of its bytes in wide mode).
bool Tokenizer::hasUnitAt(int position) const
{
    return start && position >= 0 && position + unitSize() <= length;
}

unsigned int Tokenizer::unitAt(int position) const
{
    // Read little-endian explicitly, so the host's byte order never matters.
    if (wide)
        return start[position] | (start[position + 1] << 8);
    return start[position];
}

// In wide mode only the unit FFFF (a non-character) ends the text; stopping at
// every unit whose low byte is FF would cut texts at common letters.
bool Tokenizer::atEnd(int position) const
{
    if (!hasUnitAt(position))
        return true;
    return unitAt(position) == (wide ? 0xFFFFu : 0xFFu);
}

bool Tokenizer::readWideToken(UCString& token, bool acrossLines)
{
    token.clear();
    if (atEnd(cursor))
        return false;

    const int u = unitSize();
    int tokenStart = cursor;
    int tokenEnd = -1; // where the span stops when that is not the cursor
    bool hasContent = false;
    bool lineComment = false;
    bool blockComment = false;
    bool quoteOpened = false;

    while (!atEnd(cursor)) {
        unsigned int c = unitAt(cursor);

        if (!lineComment && !blockComment && !inQuotes && c == '/' && hasUnitAt(cursor + u)) {
            unsigned int next = unitAt(cursor + u);
            if (next == '/' || next == '*') {
                if (hasContent)
                    break; // the comment ends the token; cursor stays on "/"
                if (next == '/')
                    lineComment = true;
                else
                    blockComment = true;
            }
        }

        if (inQuotes && c == '\\' && hasUnitAt(cursor + u) && isQuote(unitAt(cursor + u))) {
            hasContent = true;
            cursor += 2 * u;
            continue;
        }

        if (isLineBreak(c)) {
            if (!acrossLines || hasContent)
                break;
            tokenStart = cursor + u;
            lineComment = false;
        } else if (lineComment) {
            tokenStart = cursor + u;
        } else if (blockComment) {
            tokenStart = cursor + u;
            if (c == '/' && cursor - u >= 0 && unitAt(cursor - u) == '*')
                blockComment = false;
        } else if (isQuote(c)) {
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
        } else if (isBlank(c)) {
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
    if (tokenEnd <= tokenStart)
        return quoteOpened;

    for (int at = tokenStart; at < tokenEnd; at += u) {
        unsigned int c = unitAt(at);
        if (quoteOpened && c == '\\' && at + u < tokenEnd && isQuote(unitAt(at + u)))
            continue;
        token.push_back(static_cast<char32_t>(c));
    }
    return true;
}

bool Tokenizer::readToken(String& token, bool acrossLines)
{
    UCString wideToken;
    bool found = readWideToken(wideToken, acrossLines);
    token.setFromUCString(wideToken);
    return found;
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
