/*
 * Exercises the byte string String, the wide UCString and the free functions around them for
 * formatting, hashing and the caret codes embedded in text. Most tests walk a table: a row
 * supplies the input, a fresh string is built from it, one operation runs, and the whole result is
 * compared, so rows cannot influence one another. Where both string kinds offer the same edit, one
 * row drives both, with wideOf converting input and expectation, which holds the two
 * implementations to the same behaviour. Loop checks stream the row's values into the failure
 * message, because the source line alone would not tell which row failed.
 */
#include "core/String.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Takes a zero-terminated text, so it cannot carry an embedded zero. Tests that need one, or a
// character such as 0x416, build the UCString from an initializer list.
UCString wideOf(const char* text)
{
    UCString result;
    result.setFromCString(text);
    return result;
}

// A text and what an in-place rewrite should leave of it.
struct Rewrite {
    const char* text;
    const char* expected;
};

// ---- searching and comparing ----

TEST(StringTest, SearchesAnswerMinusOneWhenAbsent)
{
    String text("abcabc");
    EXPECT_EQ(text.findFirst("bc"), 1);
    EXPECT_EQ(text.findFirst("x"), -1);
    // The second argument is the lowest index at which a match may begin. The last "bc" starts at
    // 4, so a limit of 4 still finds it and a limit of 5 does not.
    EXPECT_EQ(text.findLast("bc", 0), 4);
    EXPECT_EQ(text.findLast("bc", 4), 4);
    EXPECT_EQ(text.findLast("bc", 5), -1);
    EXPECT_EQ(text.findLast("x", 0), -1);
    EXPECT_EQ(wideOf("abcabc").find(wideOf("ca")), 2);
    EXPECT_EQ(wideOf("abcabc").find(wideOf("x")), -1);
}

TEST(StringTest, CaseInsensitiveComparisons)
{
    EXPECT_EQ(String("Hello").compareNoCase("hELLO"), 0);
    EXPECT_EQ(String("Hello").compareNoCase(String("HELLO")), 0);
    // The result is exactly -1 or 1, not just a sign. Plain byte order would give the opposite
    // answer here, since 'B' (66) sorts before 'a' (97).
    EXPECT_EQ(String("apple").compareNoCase("Banana"), -1);
    EXPECT_EQ(String("Cherry").compareNoCase("banana"), 1);
    EXPECT_TRUE(String("The Quick Fox").containsNoCase("QUICK"));
    EXPECT_FALSE(String("The Quick Fox").containsNoCase("slow"));
}

// The comparator treats spellings that differ in case as one key. Assigning through "ALPHA"
// therefore replaces the value 2 with 4 but keeps the key as first inserted, which is why the
// collected order holds "Alpha".
TEST(StringTest, NonCaseCompareOrdersMapsAlphabeticallyIgnoringCase)
{
    std::map<String, int, NonCaseStringCompare> names;
    names["beta"] = 1;
    names["Alpha"] = 2;
    names["GAMMA"] = 3;
    names["ALPHA"] = 4; // same key as "Alpha"
    std::vector<String> order;
    for (auto& entry : names)
        order.push_back(entry.first);
    EXPECT_EQ(order, (std::vector<String>{"Alpha", "beta", "GAMMA"}));
    EXPECT_EQ(names["alpha"], 4);
}

// The start of the text decides: a digit, or one sign directly followed by a digit. What follows
// is ignored, so "42abc" passes, while " 1" fails because leading blanks are not skipped.
TEST(StringTest, LooksLikeNumber)
{
    struct Case {
        const char* text;
        bool number;
    } cases[] = {
        {"", false},  {"7", true},  {"42abc", true}, {"-3", true},  {"+3", true},
        {"-", false}, {"+", false}, {"-x", false},   {"x1", false}, {" 1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(String(c.text).looksLikeNumber(), c.number) << '"' << c.text << '"';
}

TEST(StringTest, NumericConversionsFollowTheCLibrary)
{
    EXPECT_EQ(String("42").toInt(), 42);
    // Conversion stops at the first character that does not fit, and text with no number at the
    // start gives 0. A caller cannot tell "abc" from "0" by the result.
    EXPECT_EQ(String("-17xyz").toInt(), -17);
    EXPECT_EQ(String("abc").toInt(), 0);
    EXPECT_FLOAT_EQ(String("2.5").toFloat(), 2.5f);
    EXPECT_FLOAT_EQ(String("word").toFloat(), 0.0f);
}

// ---- editing ----

TEST(StringTest, RemoveFromAndBefore)
{
    struct Case {
        const char* text;
        const char* needle;
        // Tells whether the needle goes away together with the removed part or stays at the edge
        // of what is kept.
        bool removeNeedle;
        bool before; // removeBefore, else removeFrom
        // True when the needle was found; on false the text must be unchanged. Both directions
        // work from the first occurrence, so "a::b::c" gives "a" one way and "b::c" the other.
        bool result;
        const char* expected;
    } cases[] = {
        {"key=value", "=", false, false, true, "key="},
        {"key=value", "=", true, false, true, "key"},
        {"key=value", "=", false, true, true, "=value"},
        {"key=value", "=", true, true, true, "value"},
        {"key=value", ":", true, false, false, "key=value"},
        {"key=value", ":", true, true, false, "key=value"},
        {"a::b::c", "::", true, false, true, "a"},
        {"a::b::c", "::", true, true, true, "b::c"},
    };
    for (const Case& c : cases) {
        String text(c.text);
        bool result = c.before ? text.removeBefore(c.needle, c.removeNeedle)
                               : text.removeFrom(c.needle, c.removeNeedle);
        EXPECT_EQ(result, c.result) << c.text << " " << c.needle;
        EXPECT_EQ(text, c.expected) << c.text << " " << c.needle;
    }
}

// The index names the last character kept, so a cut leaves index + 1 characters: 81 characters cut
// at 79 become 80. The call returns true only if something was removed. An index of -1 is refused
// and does not empty the text.
TEST(StringTest, TruncateAfterKeepsThroughIndex)
{
    struct Case {
        int length;
        int index;
        bool result;
        size_t lengthAfter;
    } cases[] = {
        {80, 79, false, 80}, {81, 79, true, 80},  {10, -1, false, 10},
        {10, 0, true, 1},    {10, 20, false, 10}, {0, 0, false, 0},
    };
    for (const Case& c : cases) {
        String text(c.length, 'x');
        EXPECT_EQ(text.truncateAfter(c.index), c.result) << c.length << " " << c.index;
        EXPECT_EQ(text.size(), c.lengthAfter) << c.length << " " << c.index;
    }
}

// A count of -1 removes through to the end, and a count that is too large is cut to what is there.
// A start outside the text changes nothing: {-1, 2} is not shortened to remove the first
// character, and 6, the length itself, already counts as outside.
TEST(StringTest, RemoveRange)
{
    struct Case {
        int start;
        int count;
        const char* expected;
    } cases[] = {
        {1, 2, "adef"}, {2, -1, "ab"}, {-1, 2, "abcdef"}, {0, 100, ""}, {6, 1, "abcdef"}, {7, 1, "abcdef"},
    };
    for (const Case& c : cases) {
        String text("abcdef");
        text.removeRange(c.start, c.count);
        EXPECT_EQ(text, c.expected) << c.start << " " << c.count;

        UCString wide = wideOf("abcdef");
        wide.removeRange(c.start, c.count);
        EXPECT_EQ(wide, wideOf(c.expected)) << c.start << " " << c.count;
    }
}

TEST(StringTest, TextBeforeSubstringFromAndSplitAt)
{
    EXPECT_EQ(String("name.ext").textBefore("."), "name");
    // With no separator textBefore gives an empty text, unlike splitAt below, which then hands
    // over the whole text as the first part.
    EXPECT_EQ(String("name.ext").textBefore(":"), "");
    EXPECT_EQ(String("abcdef").substringFrom(2), "cdef");
    // A start equal to the length, below zero or past the end gives an empty text.
    EXPECT_EQ(String("abcdef").substringFrom(6), "");
    EXPECT_EQ(String("abcdef").substringFrom(-1), "");
    EXPECT_EQ(String("abcdef").substringFrom(7), "");

    String before, after;
    String("left=right=more").splitAt("=", before, after);
    EXPECT_EQ(before, "left");
    EXPECT_EQ(after, "right=more");
    // Both outputs still hold the previous split, so this also shows that a missing separator
    // clears the second one instead of leaving "right=more" in it.
    String("whole text").splitAt("=", before, after);
    EXPECT_EQ(before, "whole text");
    EXPECT_EQ(after, "");

    // The receiver may be one of the outputs.
    String self("a:b");
    // Both parts have to be taken from the receiver before it is overwritten. Storing "a" into
    // self first would lose the "b" that the second output needs.
    self.splitAt(":", self, after);
    EXPECT_EQ(self, "a");
    EXPECT_EQ(after, "b");
}

TEST(StringTest, PrependAndReplaceChar)
{
    String text("world");
    text.prepend("hello ");
    EXPECT_EQ(text, "hello world");
    text.replaceChar('o', '0');
    EXPECT_EQ(text, "hell0 w0rld");
}

// Two rules meet here. Removing "ab" from "aabb" leaves another "ab", which must go as well, yet a
// replacement that contains the needle must not be searched again, or doubling a backslash would
// never end. An empty needle would match everywhere, so it leaves the text alone.
TEST(StringTest, ReplaceAll)
{
    struct Case {
        const char* text;
        const char* needle;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"a-b-c", "-", "+", "a+b+c"},
        {"aabb", "ab", "", ""}, // a join forms a new occurrence
        {"one two", "two", "three", "one three"},
        {"nothing", "x", "y", "nothing"},
        {"abc", "", "x", "abc"},
        // Replacement holding the needle: every original occurrence once.
        {"a\\b\\", "\\", "\\\\", "a\\\\b\\\\"},
        {"say \"hi\"", "\"", "\\\"", "say \\\"hi\\\""},
    };
    for (const Case& c : cases) {
        String text(c.text);
        text.replaceAll(c.needle, c.replacement);
        EXPECT_EQ(text, c.expected) << c.text;

        UCString wide = wideOf(c.text);
        wide.replaceAll(wideOf(c.needle), wideOf(c.replacement));
        EXPECT_EQ(wide, wideOf(c.expected)) << c.text;
    }
}

// The argument is the index of the one character to change, and -1 means the whole text. The steps
// build on each other: "MiXeD" becomes "mixed", then "Mixed", "MIXED" and "MIXEd".
TEST(StringTest, CaseChanges)
{
    String empty;
    empty.toUpper(-1);
    EXPECT_EQ(empty, "");
    empty.toLower(-1);
    EXPECT_EQ(empty, "");

    String text("MiXeD");
    text.toLower(-1);
    EXPECT_EQ(text, "mixed");
    text.toUpper(0);
    EXPECT_EQ(text, "Mixed");
    text.toUpper(-1);
    EXPECT_EQ(text, "MIXED");
    text.toLower(4);
    EXPECT_EQ(text, "MIXEd");
    text.toLower(99); // past the end: nothing
    EXPECT_EQ(text, "MIXEd");
}

TEST(StringTest, UnescapeNewlines)
{
    // The inputs hold a backslash and an 'n' as two separate characters. That pair becomes one
    // newline; a backslash before another letter or at the end of the text stays.
    const Rewrite cases[] = {
        {"a\\nb", "a\nb"},
        {"\\n\\n", "\n\n"},
        {"no escapes", "no escapes"},
        {"tab\\t stays", "tab\\t stays"},
        {"trailing\\", "trailing\\"},
    };
    for (const Rewrite& c : cases) {
        String text(c.text);
        text.unescapeNewlines();
        EXPECT_EQ(text, c.expected) << c.text;
        UCString wide = wideOf(c.text);
        wide.unescapeNewlines();
        EXPECT_EQ(wide, wideOf(c.expected)) << c.text;
    }
}

// ---- formatting ----

TEST(StringTest, Formatting)
{
    EXPECT_EQ(formatString("%s=%d", "hp", 12), "hp=12");
    String text("mid");
    text.appendFormatted("[%02d]", 7);
    text.prependFormatted("%c:", 'x');
    EXPECT_EQ(text, "x:mid[07]");
    // Replaces the text instead of adding to it. 2.25 is exact in binary, so rounding to one
    // decimal is a true tie, and the expected text takes the even digit.
    text.setFormatted("%.1f", 2.25);
    EXPECT_EQ(text, "2.2");

    UCString wide = formatUCString("%s", "\xE9t\xE9");
    // Stops the test if the length is wrong, so that the index below cannot run past the end.
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(wide[0], char32_t(0xE9)); // bytes widen unsigned
}

TEST(StringTest, FormattedResultIsCutAt1023Characters)
{
    String longText(3000, 'y');
    EXPECT_EQ(formatString("%s", longText.c_str()).size(), 1023u);
    EXPECT_EQ(formatUCString("%s", longText.c_str()).size(), 1023u);
    // The limit applies to the formatted piece, not to the finished string: the two characters
    // already there come on top, giving 1025.
    String appended("ab");
    appended.appendFormatted("%s", longText.c_str());
    EXPECT_EQ(appended.size(), 2u + 1023u);
}

// ---- conversions between the two kinds ----

TEST(StringTest, ConversionsBetweenByteAndWideText)
{
    UCString fromWide(L"h\u00e9\u0416");
    ASSERT_EQ(fromWide.size(), 3u);
    EXPECT_EQ(fromWide[2], char32_t(0x416));

    String narrow;
    // 0xE9 fits into one byte and is kept. 0x416 does not, so it becomes '?'; cutting it to its
    // low byte would give 0x16, an unrelated control character.
    narrow.setFromUCString(fromWide);
    EXPECT_EQ(narrow, String("h\xE9?")); // above the code page: never the low byte

    UCString wide;
    // The literal is split because 'a' is a hex digit: written in one piece, the escape would
    // swallow it.
    wide.setFromString(String("\xFF"
                              "a"));
    EXPECT_EQ(wide, (UCString{char32_t(0xFF), char32_t('a')}));

    const unsigned char bytes[] = {'a', 0, 'b'};
    // The explicit length lets the zero in the middle count as a character instead of ending the
    // text.
    wide.setFromBytes(bytes, 3);
    EXPECT_EQ(wide, (UCString{'a', 0, 'b'}));
}

TEST(StringTest, SetFromTextReadsUtf16OnlyWithTheMarkAllowed)
{
    // The first two bytes are the byte order mark for low byte first, so 0x41 0x00 reads as 'A'.
    // If the mark is not allowed, the same six bytes become six characters, mark included.
    const unsigned char marked[] = {0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00};
    UCString text;
    text.setFromText(marked, sizeof marked, true);
    EXPECT_EQ(text, (UCString{'A', 'B'}));

    text.setFromText(marked, sizeof marked, false);
    EXPECT_EQ(text.size(), 6u);
    EXPECT_EQ(text[0], char32_t(0xFF));

    const unsigned char odd[] = {0xFF, 0xFE, 0x16, 0x04, 0x43};
    text.setFromText(odd, sizeof odd, true);
    EXPECT_EQ(text, (UCString{char32_t(0x416)})); // trailing odd byte dropped

    const unsigned char plain[] = {'h', 'i'};
    // Allowing the mark does not demand it: without one the bytes are read singly.
    text.setFromText(plain, sizeof plain, true);
    EXPECT_EQ(text, wideOf("hi"));
}

// ---- hashes ----

TEST(StringTest, Hashes)
{
    EXPECT_EQ(hashString(""), 0);
    // The hash is the plain sum of the characters, here 97 + 98 = 195, so the order of the
    // characters has no influence on it.
    EXPECT_EQ(hashString("ab"), 'a' + 'b');
    EXPECT_EQ(hashString(String("\xFF"
                                "a")),
              -1 + 'a'); // bytes count signed

    // Letters are folded to lower case before summing, so the result can be compared with
    // hashString of a lower-case text. Unfolded, the three capitals of "HeLLo" make its sum 3 * 32
    // = 96 smaller.
    EXPECT_EQ(hashStringNoCase("HeLLo"), hashStringNoCase("hello"));
    EXPECT_EQ(hashStringNoCase("HeLLo"), hashString("hello"));
    EXPECT_NE(hashString("HeLLo"), hashString("hello"));
    // Bytes above 127 are not letters to the hash.
    EXPECT_EQ(hashStringNoCase(String("\xC9")), hashString(String("\xC9")));
}

// Equality needs both matching hashes and matching texts, and the left operand decides whether
// case counts. The comparison is therefore not symmetric: swapping the operands can change the
// answer, as the last two checks show.
TEST(StringTest, HashStringEquality)
{
    HashString fresh;
    EXPECT_FALSE(fresh.hasText());
    EXPECT_EQ(fresh.getHash(), 0);

    HashString exact, exactOther, noCase, anagram;
    exact.set("Fire", false);
    exactOther.set("fire", false);
    noCase.set("FIRE", true);
    anagram.set("eriF", false); // same characters, same hash

    EXPECT_TRUE(exact.hasText());
    EXPECT_EQ(exact.getHash(), hashString("Fire"));
    EXPECT_EQ(noCase.getHash(), hashStringNoCase("FIRE"));

    EXPECT_TRUE(exact == exact);
    EXPECT_FALSE(exact == exactOther);  // hashes differ
    EXPECT_FALSE(exact == anagram);     // hashes match, texts do not
    EXPECT_TRUE(noCase == exactOther);  // left side ignores case
    EXPECT_FALSE(exactOther == noCase); // same hash, but the left side compares exactly
}

// ---- small helpers ----

TEST(StringTest, VowelsAndByteSwap)
{
    for (char c : String("aeiouAEIOU"))
        EXPECT_TRUE(isVowel(c)) << c;
    for (char c : String("ybzYB1 "))
        EXPECT_FALSE(isVowel(c)) << c;
    EXPECT_EQ(swapBytes16(0x1234), 0x3412);
    // The result must be unsigned: as a signed 16-bit value 0xFF00 would be negative and compare
    // unequal.
    EXPECT_EQ(swapBytes16(0x00FF), 0xFF00);
}

// ---- markup codes ----

TEST(StringTest, MakeTextCode)
{
    // The value is padded to three digits, which gives a code its fixed length of five characters:
    // caret, letter and digits.
    EXPECT_EQ(makeTextCode('c', 5), "^c005");
    EXPECT_EQ(makeTextCode('h', 105), "^h105");
}

// A complete code disappears as a whole; a caret that starts none is dropped alone and the scan
// goes on right behind it. In "^^c123!" the first caret goes by itself, then "^c123" is
// recognised, leaving "!".
TEST(StringTest, StripTextCodes)
{
    const Rewrite cases[] = {
        {"^c005Red^c145 text", "Red text"}, // complete colour codes
        {"a^xbc", "axbc"},                  // unknown letter: caret only
        {"end^c01", "endc01"},              // too short: caret only
        {"^c0x5", "c0x5"},                  // non-digit value: caret only
        {"^^c123!", "!"},
        {"^f001^h105^v002^l000^g000ok", "ok"},
        {"no codes", "no codes"},
        {"^", ""},
    };
    for (const Rewrite& c : cases) {
        String text(c.text);
        stripTextCodes(text);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST(StringTest, ParseTextCode)
{
    struct Case {
        const char* text;
        int position;
        bool result;
        char letter;
        // The digits are read as decimal despite leading zeros: "010" is 10, not octal 8.
        int value;
    } cases[] = {
        {"^h105", 0, true, 'h', 105}, {"ab^c010", 2, true, 'c', 10},
        {"^g000", 0, true, 'g', 0},   {"^c00", 0, false, 0, 0}, // fewer than five characters
        {"x^c005", 0, false, 0, 0},                             // no caret there
        {"^x005", 0, false, 0, 0},                              // not a code letter
        {"^c0a5", 0, false, 0, 0},                              // value not all digits
        {"^c005", -1, false, 0, 0},                             // position before the text
        {"^c005", 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        char letter = 0;
        // Digits cannot produce -1, so a success that failed to store the value would show. After
        // a refusal the outputs are not checked, and callers should not rely on them.
        int value = -1;
        EXPECT_EQ(parseTextCode(String(c.text), c.position, letter, value), c.result) << c.text;
        if (c.result) {
            EXPECT_EQ(letter, c.letter) << c.text;
            EXPECT_EQ(value, c.value) << c.text;
        }
        // Separate outputs keep a result left by the byte version from passing for one of the wide
        // version.
        char wideLetter = 0;
        int wideValue = -1;
        EXPECT_EQ(parseTextCode(wideOf(c.text), c.position, wideLetter, wideValue), c.result) << c.text;
        if (c.result) {
            EXPECT_EQ(wideLetter, c.letter) << c.text;
            EXPECT_EQ(wideValue, c.value) << c.text;
        }
    }
}

TEST(StringTest, WideTextCodesUseTheLowByte)
{
    // 0x15E is 0x5E ('^') in its low byte.
    UCString text{char32_t(0x15E), 'c', '0', '0', '7'};
    char letter = 0;
    int value = 0;
    EXPECT_TRUE(parseTextCode(text, 0, letter, value));
    EXPECT_EQ(value, 7);
}

TEST(StringTest, CountTextCodes)
{
    EXPECT_EQ(countTextCodes(wideOf("")), 0);
    // "^q000" has an unknown letter and "^v00" is one digit short, which leaves the first two
    // codes to count.
    EXPECT_EQ(countTextCodes(wideOf("^c005a^h105^q000^v00")), 2);
    EXPECT_EQ(countTextCodes(wideOf("^c005^c005^c005")), 3);
}

} // namespace
