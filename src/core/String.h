#pragma once
// 8-bit text, wide text and hashed names. String is the standard byte string
// with the engine's own helpers on top; everything std::string offers is
// available on it. Indices are ints and searches answer -1 when they find
// nothing, so callers can test a result without size_t arithmetic.
//
// Formatting helpers format into a 1024-byte buffer: a formatted result holds
// at most 1023 characters and anything longer is cut there.
#include <string>

class UCString;

class String : public std::string {
  public:
    using std::string::string;
    String() = default;
    String(const std::string& s) : std::string(s) {}
    String(std::string&& s) : std::string(std::move(s)) {}

    // Index of the first occurrence, -1 when absent.
    int findFirst(const String& needle) const;
    // Index of the last occurrence that begins at or after start, -1 when absent.
    int findLast(const String& needle, int start) const;
    bool containsNoCase(const String& needle) const;
    // 0 when equal ignoring case, else -1 or 1 (the sign of strcasecmp).
    int compareNoCase(const String& other) const;
    int compareNoCase(const char* other) const;
    // Non-empty and starts with a digit, or a sign followed by a digit.
    bool looksLikeNumber() const;
    int toInt() const;
    float toFloat() const;

    void prepend(const String& text);
    void prependFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void appendFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void setFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Erases from the first occurrence of needle to the end, keeping the needle
    // unless removeNeedle; false (unchanged) when needle is absent.
    bool removeFrom(const String& needle, bool removeNeedle);
    // Erases everything before the first occurrence of needle (and the needle
    // when removeNeedle); false (unchanged) when needle is absent.
    bool removeBefore(const String& needle, bool removeNeedle);
    // Keeps characters 0..index; false and unchanged when nothing would be cut.
    bool truncateAfter(int index);
    // Erases count characters from start (-1: to the end); nothing when start
    // is negative or past the end.
    void removeRange(int start, int count);
    // Text before the first occurrence of needle; "" when absent.
    String textBefore(const String& needle) const;
    // Text from index to the end; "" for a negative index or one past the end.
    String substringFrom(int index) const;
    // before = up to the first separator (all of it when absent),
    // after = what follows the separator ("" when absent).
    void splitAt(const String& separator, String& before, String& after) const;
    void replaceChar(char from, char to);
    // Replaces every occurrence, searching again from the start after each
    // replacement so that occurrences formed by the join are replaced too.
    // When the replacement contains the needle the search resumes after the
    // inserted text instead (restarting would never end). An empty needle
    // changes nothing.
    void replaceAll(const String& needle, const String& replacement);
    // Case of the character at index, or of every character for -1.
    void toLower(int index = -1);
    void toUpper(int index = -1);
    // Backslash + 'n' becomes a newline character.
    void unescapeNewlines();
    // One byte per element; an element above 255 becomes '?' (never its
    // low byte, which could be a control character).
    void setFromUCString(const UCString& text);
};

// Wide text: one 32-bit element per 8-bit character or UTF-16 code unit;
// surrogate pairs are never combined.
class UCString : public std::u32string {
  public:
    using std::u32string::u32string;
    UCString() = default;
    UCString(const std::u32string& s) : std::u32string(s) {}
    UCString(std::u32string&& s) : std::u32string(std::move(s)) {}
    // From a zero-terminated wide text.
    UCString(const wchar_t* text);

    int find(const UCString& needle) const;
    using std::u32string::find;
    void removeRange(int start, int count);
    void replaceAll(const UCString& needle, const UCString& replacement);
    void unescapeNewlines();
    // Each byte (0..255) becomes one element.
    void setFromString(const String& text);
    void setFromCString(const char* text);
    void setFromBytes(const unsigned char* bytes, int length);
    // As setFromBytes, except that with allowMark a leading FF FE makes the
    // rest read as UTF-16 little-endian units (a trailing odd byte is dropped).
    void setFromText(const unsigned char* bytes, int length, bool allowMark);
};

// Sum of the characters as signed 8-bit values, in 32-bit arithmetic.
int hashString(const String& text);
// As hashString after lowering ASCII letters.
int hashStringNoCase(const String& text);

// A String with its hash computed once, so that hot comparisons start with two
// integers. Only set() changes the text, which keeps the hash in step.
class HashString {
  public:
    void set(const String& text, bool caseInsensitive);
    // Hashes first; then the texts, ignoring case when this side is case-insensitive.
    bool operator==(const HashString& other) const;
    bool operator!=(const HashString& other) const { return !(*this == other); }
    bool hasText() const { return !text.empty(); }
    const String& getText() const { return text; }
    int getHash() const { return hash; }
    bool isCaseInsensitive() const { return caseInsensitive; }

  private:
    String text;
    int hash = 0;
    bool caseInsensitive = false;
};

// Ordering for maps keyed by names that ignore case.
struct NonCaseStringCompare {
    bool operator()(const String& a, const String& b) const;
};

// printf-style formatting into a new String / UCString (one element per byte).
String formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
UCString formatUCString(const char* format, ...) __attribute__((format(printf, 1, 2)));

bool isVowel(int c);
unsigned short swapBytes16(unsigned short value);

// In-text markup: "^", a code letter (c f h v l g) and three decimal digits.
String makeTextCode(char letter, int value);
// Removes every complete code and every other caret.
void stripTextCodes(String& text);
// Reads the code at position; false when there is no complete code there
// (too short, no caret, unknown letter, or a non-digit among the three).
bool parseTextCode(const String& text, int position, char& letter, int& value);
bool parseTextCode(const UCString& text, int position, char& letter, int& value);
int countTextCodes(const UCString& text);
