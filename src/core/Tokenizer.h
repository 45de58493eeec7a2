#pragma once
// Splits a text buffer into tokens for every text reader and command line.
//
// Tokens are separated by spaces and tabs; "//" and "/* */" comments are
// skipped; a double-quoted string (", or the 8-bit curly quotes 147 and 148)
// is one token that may hold blanks, an escaped quote \" and an escaped
// backslash \\ (a backslash before any other character is kept). A byte 255 ends
// the text. Each read says whether the token may begin on a later line: line
// readers take the first token of a line with acrossLines true and the rest
// with false until a read answers false.
//
// The tokenizer does not own the buffer; the caller keeps it alive while
// reading. With allowMark, a buffer starting with FF FE is read as UTF-16
// little-endian units.
#include "core/String.h"
#include "core/Vector2.h"

class Tokenizer {
  public:
    Tokenizer() = default;

    void setBuffer(const void* bytes, int length, bool allowMark);

    // True when a token was read (an empty quoted string counts), false when
    // none is left (on this line, when acrossLines is false).
    bool readWideToken(UCString& token, bool acrossLines);
    bool readToken(UCString& token, bool acrossLines) { return readWideToken(token, acrossLines); }
    // A unit above 255 becomes '?'.
    bool readToken(String& token, bool acrossLines);
    // Whether the last token read was a quoted one.
    bool lastTokenQuoted() const { return lastQuoted; }

    // The quoted token that reads back as text: quotes and backslashes
    // escaped, line breaks dropped, 255 (the end of text) written as '?'.
    static String quote(const String& text);

    // "" / empty when there is no token.
    String readString(bool acrossLines);
    UCString readWideString(bool acrossLines);

    // atoi / atof of the token; false with value untouched when there is none.
    bool readInt(int& value, bool acrossLines);
    bool readFloat(float& value, bool acrossLines);
    // True when atoi of the token is non-zero.
    bool readBool(bool& value, bool acrossLines);
    // Value forms: 0, 0.0 or false when there is no token.
    int readInt(bool acrossLines);
    float readFloat(bool acrossLines);
    bool readBool(bool acrossLines);

    // Reads a token (the empty text when none) and compares it with text.
    bool expectToken(const String& text, bool acrossLines, bool caseSensitive);

    // Two floats from the current line; a missing one is 0.
    Vector2 readVector2();

  private:
    const unsigned char* start = nullptr;
    int cursor = 0; // offset from start
    int length = 0;
    bool inQuotes = false;
    bool wide = false;
    bool lastQuoted = false;
};

// A Vector2 from a text holding two numbers; a missing one is 0.
Vector2 parseVector2(const String& text);
