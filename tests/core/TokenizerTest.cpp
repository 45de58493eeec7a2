/*
 * Checks how text is cut into tokens, from 8-bit and UTF-16 buffers, and how numbers and vectors
 * are read from those tokens. Two helpers drive the 8-bit tables: one reads freely across line
 * breaks, the other opens each line with a crossing read and finishes it with line-bound ones.
 * Buffers go in as pointer and length, so the texts are kept in variables or literals that outlive
 * the reads. The wide tests build their bytes with a small encoder, and the last test runs the
 * narrow and the wide reader side by side over the same random bytes.
 */
#include "core/Tokenizer.h"

#include "core/RandomGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tokens = std::vector<std::string>;
using Lines = std::vector<Tokens>;

// Reads every token, letting each begin on a later line (free-form readers).
Tokens readAcross(const std::string& text)
{
    Tokenizer tokenizer;
    tokenizer.setBuffer(text.data(), static_cast<int>(text.size()), false);
    Tokens tokens;
    String token;
    // The loop tests the result, not the text, because an empty quoted token is a token too: `""
    // x` gives two entries, the first one empty.
    while (tokenizer.readToken(token, true))
        tokens.push_back(token);
    return tokens;
}

// Reads as line readers do: the first token of a line across lines, the rest
// of the line without.
Lines readByLine(const std::string& text)
{
    Tokenizer tokenizer;
    tokenizer.setBuffer(text.data(), static_cast<int>(text.size()), false);
    Lines lines;
    String token;
    // Blank and comment-only lines leave no entry, since the crossing read passes over them before
    // it finds a token.
    while (tokenizer.readToken(token, true)) {
        Tokens line{token};
        // At the end of a line this read fails without taking anything from the next one, so the
        // outer read finds that token: "a \nb" gives {a} and {b}.
        while (tokenizer.readToken(token, false))
            line.push_back(token);
        lines.push_back(line);
    }
    return lines;
}

// Writes each unit low byte first whatever the host's byte order, so U+0416 becomes 16 04. Units
// are copied unchecked, which lets a test place FFFF in the text.
std::string utf16le(const std::u16string& text, bool mark)
{
    std::string bytes;
    if (mark)
        bytes += "\xFF\xFE";
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

TEST(TokenizerTest, FreeFormReading)
{
    // A hex escape in a literal takes every hex digit that follows, so a new case must not put a
    // digit or a letter from a to f right behind one. Literals also convert only up to their first
    // zero byte.
    struct Case {
        const char* name;
        std::string text;
        Tokens tokens;
    } cases[] = {
        {"blanks", "  one\ttwo   three ", {"one", "two", "three"}},
        {"line breaks", "one\r\n\r\ntwo\n", {"one", "two"}},
        {"line comment", "a // b c\nd", {"a", "d"}},
        {"comment ends token", "abc// note\ndef", {"abc", "def"}},
        {"block comment", "x /* a\nb */ c", {"x", "c"}},
        {"block comment ends token", "x/**/y", {"x", "y"}},
        {"slash star slash is a whole comment", "a /*/ b", {"a", "b"}},
        {"lone slash is content", "a / b/c", {"a", "/", "b/c"}},
        {"quoted words", "say \"two words\" now", {"say", "two words", "now"}},
        {"escaped quote", "\"a \\\"q\\\" b\"", {"a \"q\" b"}},
        {"backslash only escapes quotes and backslashes", "\"x\\n\\t\"", {"x\\n\\t"}},
        {"escaped backslash before the closing quote", "\"ends in \\\\\" next", {"ends in \\", "next"}},
        {"escaped backslash then escaped quote", "\"a\\\\\\\"b\"", {"a\\\"b"}},
        {"backslash pairs outside quotes are content", "a\\\\b", {"a\\\\b"}},
        {"backslash outside quotes is content", "a\\b", {"a\\b"}},
        {"comment inside quotes is content", "\"a // b\"", {"a // b"}},
        {"empty quotes", "\"\" x", {"", "x"}},
        {"token right after closing quote", "\"a\"b", {"a", "b"}},
        {"curly quotes match any quote", "\x93one two\x94 \"three four\x93", {"one two", "three four"}},
        {"quote inside a word starts a new token", "abc\"def ghi\"", {"abc", "def ghi"}},
        {"quote runs over a line break", "\"one\ntwo\" three", {"one", "two", "three"}},
        {"255 ends the text", "ab \xFF cd", {"ab"}},
        {"control characters are content", "a\fb c\x01", {"a\fb", "c\x01"}},
        {"unterminated block comment", "a /* b c", {"a"}},
        {"unterminated quote", "a \"b c", {"a", "b c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAcross(c.text), c.tokens) << c.name;
}

TEST(TokenizerTest, LineByLineReading)
{
    struct Case {
        const char* name;
        std::string text;
        Lines lines;
    } cases[] = {
        {"trailing comment", "name value // note\nnext", {{"name", "value"}, {"next"}}},
        {"comment right after a word", "abc// note\n", {{"abc"}}},
        {"block comment over two lines", "x /* a\nb */ c", {{"x"}, {"b", "*/", "c"}}},
        {"empty and comment lines skipped", "\n\n// c\n  \na b\n", {{"a", "b"}}},
        {"CRLF lines", "a b\r\nc\r\n", {{"a", "b"}, {"c"}}},
        {"blank then line break", "a \nb", {{"a"}, {"b"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readByLine(c.text), c.lines) << c.name;
}

TEST(TokenizerTest, ReadsOnTheCurrentLineOnly)
{
    std::string text = "\nfoo";
    Tokenizer tokenizer;
    tokenizer.setBuffer(text.data(), static_cast<int>(text.size()), false);
    // The old content matters: with an empty string to start from, the check for clearing would
    // pass even if the read left its target alone.
    String token("stale");
    EXPECT_FALSE(tokenizer.readToken(token, false));
    EXPECT_EQ(token, ""); // cleared even when nothing is read
    // The failed read has not used up the line break or the word, so a crossing read still finds
    // foo.
    EXPECT_TRUE(tokenizer.readToken(token, true));
    EXPECT_EQ(token, "foo");
}

TEST(TokenizerTest, EmptyQuotedTokenIsATokenOnItsLine)
{
    std::string text = "key \"\"\nnext";
    Tokenizer tokenizer;
    tokenizer.setBuffer(text.data(), static_cast<int>(text.size()), false);
    String token;
    ASSERT_TRUE(tokenizer.readToken(token, true));
    // The text is "" here as it is after a failed read; just the returned true tells the two
    // apart.
    EXPECT_TRUE(tokenizer.readToken(token, false));
    EXPECT_EQ(token, "");
    // The word next is still unread, but it lies behind the line break.
    EXPECT_FALSE(tokenizer.readToken(token, false));
}

TEST(TokenizerTest, EmptyTokenizerReadsNothing)
{
    Tokenizer tokenizer;
    String token;
    // No buffer has been set yet, and the value forms answer with an empty string and 0.
    EXPECT_FALSE(tokenizer.readToken(token, true));
    EXPECT_EQ(tokenizer.readString(true), "");
    EXPECT_EQ(tokenizer.readInt(true), 0);

    // The null pointer decides, not the length of 10 given with it.
    tokenizer.setBuffer(nullptr, 10, true);
    EXPECT_FALSE(tokenizer.readToken(token, true));
    // The length rules here: three characters stand at the pointer, yet none may be read.
    tokenizer.setBuffer("abc", 0, false);
    EXPECT_FALSE(tokenizer.readToken(token, true));
}

TEST(TokenizerTest, Utf16WithMark)
{
    // U+00FF and U+4EFF both have FF as their low byte. They show that such a byte does not end
    // wide text, as it would end 8-bit text.
    std::string marked = utf16le(u"hi \"d\u00e9j\u00e0 vu\" // c\n\u0416\u00ff \u4eff", true);
    Tokenizer tokenizer;
    tokenizer.setBuffer(marked.data(), static_cast<int>(marked.size()), true);
    std::vector<UCString> tokens;
    UCString token;
    while (tokenizer.readWideToken(token, true))
        tokens.push_back(token);
    std::vector<UCString> expected{UCString(L"hi"), UCString(L"d\u00e9j\u00e0 vu"), UCString(L"\u0416\u00ff"),
                                   UCString(L"\u4eff")};
    EXPECT_EQ(tokens, expected);

    // Without the mark allowed the FF byte ends the text at once.
    tokenizer.setBuffer(marked.data(), static_cast<int>(marked.size()), false);
    EXPECT_FALSE(tokenizer.readWideToken(token, true));

    // Without a mark the same bytes are 8-bit text even when it is allowed.
    std::string plain = "ab cd";
    // A new buffer replaces the old one and is read from its own start, though the read before had
    // stopped at an end mark.
    tokenizer.setBuffer(plain.data(), static_cast<int>(plain.size()), true);
    EXPECT_EQ(tokenizer.readString(true), "ab");
}

TEST(TokenizerTest, Utf16EndOfText)
{
    struct Case {
        const char* name;
        // Kept as std::string with its own length, because UTF-16 letters such as a carry a zero
        // high byte, where a C string would end.
        std::string bytes;
        std::vector<UCString> tokens;
    } cases[] = {
        {"unit FFFF ends the text", utf16le(u"ab \uffff cd", true), {UCString(L"ab")}},
        {"odd trailing byte is ignored", utf16le(u"ab", true) + "c", {UCString(L"ab")}},
        {"mark alone", utf16le(u"", true), {}},
        {"escaped quote", utf16le(u"\"a\\\"b\"", true), {UCString(L"a\"b")}},
    };
    for (const Case& c : cases) {
        Tokenizer tokenizer;
        // With the stray byte the second case is 7 bytes long: the mark, two units and half a unit
        // that must not be read.
        tokenizer.setBuffer(c.bytes.data(), static_cast<int>(c.bytes.size()), true);
        std::vector<UCString> tokens;
        UCString token;
        while (tokenizer.readWideToken(token, true))
            tokens.push_back(token);
        EXPECT_EQ(tokens, c.tokens) << c.name;
    }
}

TEST(TokenizerTest, WideUnitsAboveTheCodePageNarrowToQuestionMarks)
{
    // U+010A must not become a line break inside the token.
    std::string marked = utf16le(u"\u0141x\u00e9\u010Ay", true);
    Tokenizer tokenizer;
    tokenizer.setBuffer(marked.data(), static_cast<int>(marked.size()), true);
    // One byte comes out per unit: U+0141 becomes ?, x stays, U+00E9 fits and becomes E9, U+010A
    // becomes ? although its low byte is 0A, and y stays.
    EXPECT_EQ(tokenizer.readString(true), String("?x\xe9?y"));
}

TEST(TokenizerTest, NumberAndBoolReads)
{
    // The reads below share this text and each takes one token, number or not, so a token added
    // here shifts every later expectation on its line.
    std::string text = "12 -3.5 abc \"\" 1\n7";
    Tokenizer tokenizer;
    tokenizer.setBuffer(text.data(), static_cast<int>(text.size()), false);
    // The starting values differ from the expected ones, so a read that reports success without
    // storing anything is noticed.
    int number = -1;
    float real = -1.0f;
    bool flag = true;
    EXPECT_TRUE(tokenizer.readInt(number, true));
    EXPECT_EQ(number, 12);
    EXPECT_TRUE(tokenizer.readFloat(real, false));
    EXPECT_FLOAT_EQ(real, -3.5f);
    // The returned true says that a token was there; the value itself lands in the flag.
    EXPECT_TRUE(tokenizer.readBool(flag, false)); // "abc" reads as 0
    EXPECT_FALSE(flag);
    EXPECT_EQ(tokenizer.readInt(false), 0); // empty quoted token
    EXPECT_TRUE(tokenizer.readBool(false));

    // Nothing more on this line: the out forms leave their targets alone.
    number = 99;
    real = 9.5f;
    flag = true;
    EXPECT_FALSE(tokenizer.readInt(number, false));
    EXPECT_FALSE(tokenizer.readFloat(real, false));
    EXPECT_FALSE(tokenizer.readBool(flag, false));
    EXPECT_EQ(number, 99);
    EXPECT_FLOAT_EQ(real, 9.5f);
    EXPECT_TRUE(flag);
    // The value forms give 0 or false when no token is left, just as for a token that reads as 0,
    // so callers who must tell these apart need the out forms.
    EXPECT_FLOAT_EQ(tokenizer.readFloat(false), 0.0f);
    EXPECT_FALSE(tokenizer.readBool(false));

    // All the failed reads above left the position at the line's end, so the 7 is still there.
    EXPECT_EQ(tokenizer.readInt(true), 7);
}

// The read may cross lines in every case, which is how the brace behind a line break is found;
// what varies is the text and whether case counts.
TEST(TokenizerTest, ExpectToken)
{
    struct Case {
        const char* text;
        const char* expected;
        bool caseSensitive;
        bool result;
    } cases[] = {
        {"Begin x", "begin", false, true},
        {"Begin x", "begin", true, false},
        {"Begin x", "Begin", true, true},
        {"other", "begin", false, false},
        {"", "", false, true}, // no token compares as ""
        {"\n{", "{", false, true},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        Tokenizer tokenizer;
        tokenizer.setBuffer(text.data(), static_cast<int>(text.size()), false);
        EXPECT_EQ(tokenizer.expectToken(c.expected, true, c.caseSensitive), c.result) << c.text;
    }
}

TEST(TokenizerTest, Vector2Reads)
{
    std::string text = "pos 1.5 -2\nsize 3\n4";
    Tokenizer tokenizer;
    tokenizer.setBuffer(text.data(), static_cast<int>(text.size()), false);
    // Takes the leading word away, since readVector2 starts with the very next token.
    tokenizer.readString(true);
    Vector2 position = tokenizer.readVector2();
    EXPECT_FLOAT_EQ(position.x, 1.5f);
    EXPECT_FLOAT_EQ(position.y, -2.0f);
    tokenizer.readString(true);
    Vector2 size = tokenizer.readVector2(); // the second number is on the next line
    EXPECT_FLOAT_EQ(size.x, 3.0f);
    // A missing second number gives 0, and the 4 is not pulled up from the line below.
    EXPECT_FLOAT_EQ(size.y, 0.0f);

    // Surrounding and repeated blanks do not matter, and a text without numbers gives 0 for both
    // parts.
    Vector2 parsed = parseVector2("  0.25   8 ");
    EXPECT_FLOAT_EQ(parsed.x, 0.25f);
    EXPECT_FLOAT_EQ(parsed.y, 8.0f);
    Vector2 empty = parseVector2("");
    EXPECT_FLOAT_EQ(empty.x, 0.0f);
    EXPECT_FLOAT_EQ(empty.y, 0.0f);
}

// The 8-bit read copies whole byte runs and skips ordinary characters in
// tight loops; the wide read walks every unit. Over random texts dense in
// blanks, breaks, quotes, slashes, stars and backslashes the two must agree
// token by token, for any mix of line-bound and free reads.
TEST(TokenizerTest, FastReadMatchesWideReadOnRandomTexts)
{
    // Single characters, then pairs that open or close comments and escapes;
    // the wide ones only appear in UTF-16 texts (their low bytes look like
    // quotes, slashes and the end mark).
    const std::u32string pieces[] = {U" ",     U"\t",    U"\n",    U"\r",     U"\"",     U"\x93",
                                     U"\x94",  U"/",     U"*",     U"\\",     U"7",      U"\xFF",
                                     U"//",    U"/*",    U"*/",    U"\\\"",   U"\\\x94", U"\r\n",
                                     U"\x193", U"\x12F", U"\x15C", U"\x2A0A", U"\xFFFF", U"\x100"};
    // The first 18 pieces fit in single bytes and the last 6 need UTF-16. This count and the 24
    // used for the draw must follow any change to the list.
    const int narrowPieces = 18;
    // Seeds are constants, so the round and read numbers in a failure message lead back to the
    // same text on the next run.
    RandomGenerator random(1u);
    const int stream = 3;
    random.setSeed(stream, 20240611u);
    // Gives 0 to n - 1, so n must be above 0. Every call moves the stream on, and one draw more or
    // less changes all texts after it.
    auto below = [&](int n) {
        return static_cast<int>((random.next(stream) >> 8) % static_cast<uint32_t>(n));
    };

    for (int round = 0; round < 4000; ++round) {
        // Even rounds are 8-bit and odd ones UTF-16. No piece contains the byte FE, so an 8-bit
        // text cannot be mistaken for a marked one.
        const bool wide = round % 2 == 1;
        std::u32string text;
        const int count = below(40);
        for (int i = 0; i < count; ++i) {
            // Mostly letters, so tokens and comments grow long enough to skip.
            if (below(2) == 0) {
                text += char32_t('a' + below(3));
                continue;
            }
            const std::u32string& piece = pieces[below(wide ? 24 : narrowPieces)];
            // Keep the end mark rare, or most texts would stop at once.
            if ((piece == U"\xFF" || piece == U"\xFFFF") && below(4) != 0)
                text += U'x';
            else
                text += piece;
        }
        std::string bytes;
        if (wide)
            bytes += "\xFF\xFE";
        for (char32_t c : text) {
            // All characters here lie at or below FFFF, so one unit holds each of them and no
            // surrogate pairs are needed.
            bytes += static_cast<char>(c & 0xFF);
            if (wide)
                bytes += static_cast<char>(c >> 8);
        }
        if (wide && below(4) == 0)
            bytes += 'z'; // a stray odd byte

        Tokenizer fast;
        Tokenizer reference;
        fast.setBuffer(bytes.data(), static_cast<int>(bytes.size()), true);
        reference.setBuffer(bytes.data(), static_cast<int>(bytes.size()), true);
        // The limit keeps the loop finite if a reader never reports the end; normally the break
        // below leaves it.
        for (int read = 0; read < 200; ++read) {
            const bool acrossLines = below(3) != 0;
            // When nothing is found the wide token stays empty, so this old content must have been
            // cleared for the two to compare equal.
            String token("stale");
            UCString wideToken;
            const bool fastFound = fast.readToken(token, acrossLines);
            const bool referenceFound = reference.readWideToken(wideToken, acrossLines);
            String narrowed;
            narrowed.setFromUCString(wideToken);
            // Stops at the first difference, because once the readers stand at different positions
            // every later comparison is meaningless.
            ASSERT_EQ(fastFound, referenceFound) << "round " << round << " read " << read;
            ASSERT_EQ(token, narrowed) << "round " << round << " read " << read;
            // A failed line-bound read may just have met a line break; a failed crossing read
            // means that no token is left.
            if (!referenceFound && acrossLines)
                break;
        }
    }
}

} // namespace
