/*
 * Extends the standard byte and 32-bit strings with searching, cutting, formatting, hashing and
 * markup parsing. Steps that both kinds need are templates in the unnamed namespace, so one body
 * serves both. Formatted text is built in a fixed local buffer and only then reaches a string.
 * HashString stores the result of one of the two hash functions and compares it before the texts.
 * Int positions are checked against the length before they reach standard calls that would throw.
 */
#include "core/String.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Every formatting helper shares this buffer size; longer results are cut.
const int FormatBufferSize = 1024;

// Takes the array by reference so that sizeof gives the full 1024 bytes, not the size of a
// pointer. vsnprintf cuts and terminates long results itself; after an error the contents can't be
// relied on, so the buffer is emptied.
void formatInto(char (&buffer)[FormatBufferSize], const char* format, va_list args)
{
    int written = vsnprintf(buffer, sizeof buffer, format, args);
    if (written < 0)
        buffer[0] = '\0';
}

// Independent of the C locale, unlike tolower; bytes above 127 pass through unchanged.
int asciiLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

bool isCodeLetter(unsigned int c)
{
    return c == 'c' || c == 'f' || c == 'l' || c == 'h' || c == 'v' || c == 'g';
}

bool isDigit(unsigned int c)
{
    return c >= '0' && c <= '9';
}

// Shared by both string kinds: replace every occurrence, restarting at 0 so
// that joins form new matches, unless the replacement would match again.
template <class S> void replaceAllIn(S& text, const S& needle, const S& replacement)
{
    // An empty needle is found at every position, so the loop below would not end.
    if (needle.empty())
        return;
    // Removing "ab" from "aabb" leaves "ab", which the restart at 0 then removes too. Replacing
    // "a" with "aa" must go on after the inserted text, or it would match its own output forever.
    bool resumeAfter = replacement.find(needle) != S::npos;
    typename S::size_type from = 0;
    for (;;) {
        typename S::size_type at = text.find(needle, resumeAfter ? from : 0);
        if (at == S::npos)
            return;
        text.erase(at, needle.size());
        text.insert(at, replacement);
        from = at + replacement.size();
    }
}

template <class S> void removeRangeIn(S& text, int start, int count)
{
    // A start equal to the size is allowed and erases nothing; beyond it, erase would throw.
    if (start < 0 || static_cast<typename S::size_type>(start) > text.size())
        return;
    if (count < 0)
        text.erase(start);
    else
        text.erase(start, count);
}

template <class S> void unescapeNewlinesIn(S& text)
{
    // Compacts in place: out never gets ahead of in, so no character is overwritten before it is
    // read. A backslash at the very end has no partner and is kept.
    typename S::size_type out = 0;
    for (typename S::size_type in = 0; in < text.size(); ++in) {
        if (text[in] == '\\' && in + 1 < text.size() && text[in + 1] == 'n') {
            text[out++] = '\n';
            ++in;
        } else {
            text[out++] = text[in];
        }
    }
    text.resize(out);
}

// Letter may be overwritten even when the result is false; value is set only on success. A code
// takes five elements, so in "^c042" position 0 is the only one that passes the length test.
template <class S> bool parseTextCodeIn(const S& text, int position, char& letter, int& value)
{
    if (position < 0 || static_cast<typename S::size_type>(position) + 5 > text.size())
        return false;
    // Where char is signed, bytes above 127 would widen to huge values; the mask brings them back
    // to 0..255.
    auto at = [&](int i) { return static_cast<unsigned int>(text[position + i]) & 0xFF; };
    if (at(0) != '^')
        return false;
    letter = static_cast<char>(at(1));
    if (!isCodeLetter(at(1)))
        return false;
    // A code whose value is not three digits is no code; stripping treats it
    // the same way.
    if (!isDigit(at(2)) || !isDigit(at(3)) || !isDigit(at(4)))
        return false;
    value = (at(2) - '0') * 100 + (at(3) - '0') * 10 + (at(4) - '0');
    return true;
}

} // namespace

// ---- String ----

int String::findFirst(const String& needle) const
{
    size_type at = find(needle);
    return at == npos ? -1 : static_cast<int>(at);
}

int String::findLast(const String& needle, int start) const
{
    // Finding the last occurrence overall is enough: if it begins before start, so do all others.
    // In "abcab", "ab" from 3 gives 3, and from 4 gives -1.
    size_type at = rfind(needle);
    if (at == npos || static_cast<long>(at) < start)
        return -1;
    return static_cast<int>(at);
}

bool String::containsNoCase(const String& needle) const
{
    // Lowers copies, so neither this string nor the needle changes.
    String haystack(*this);
    String lowered(needle);
    haystack.toLower();
    lowered.toLower();
    return haystack.find(lowered) != npos;
}

int String::compareNoCase(const String& other) const
{
    return compareNoCase(other.c_str());
}

int String::compareNoCase(const char* other) const
{
    // A null other compares as "". The sign is reduced to -1, 0 or 1 because strcasecmp promises
    // no particular size.
    int result = strcasecmp(c_str(), other ? other : "");
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

bool String::looksLikeNumber() const
{
    if (empty())
        return false;
    // The cast matters: isdigit is undefined for negative char values. Only the start is examined,
    // so "3abc" passes and ".5" does not.
    if (isdigit(static_cast<unsigned char>((*this)[0])))
        return true;
    return size() >= 2 && ((*this)[0] == '+' || (*this)[0] == '-') &&
           isdigit(static_cast<unsigned char>((*this)[1]));
}

int String::toInt() const
{
    // Leading spaces are skipped and reading stops at the first non-digit: "12abc" gives 12, and
    // text without a number gives 0.
    return atoi(c_str());
}

float String::toFloat() const
{
    return static_cast<float>(atof(c_str()));
}

void String::prepend(const String& text)
{
    insert(0, text);
}

void String::prependFormatted(const char* format, ...)
{
    char buffer[FormatBufferSize];
    va_list args;
    va_start(args, format);
    formatInto(buffer, format, args);
    va_end(args);
    insert(0, buffer);
}

void String::appendFormatted(const char* format, ...)
{
    char buffer[FormatBufferSize];
    va_list args;
    va_start(args, format);
    formatInto(buffer, format, args);
    va_end(args);
    append(buffer);
}

// The text is complete in the buffer before this string changes, so an argument may point into
// this string. The prepend and append forms work the same way.
void String::setFormatted(const char* format, ...)
{
    char buffer[FormatBufferSize];
    va_list args;
    va_start(args, format);
    formatInto(buffer, format, args);
    va_end(args);
    assign(buffer);
}

bool String::removeFrom(const String& needle, bool removeNeedle)
{
    size_type at = find(needle);
    if (at == npos)
        return false;
    // For "a=b" and "=", this leaves "a" when the needle goes and "a=" when it stays.
    erase(removeNeedle ? at : at + needle.size());
    return true;
}

bool String::removeBefore(const String& needle, bool removeNeedle)
{
    size_type at = find(needle);
    if (at == npos)
        return false;
    erase(0, removeNeedle ? at + needle.size() : at);
    return true;
}

bool String::truncateAfter(int index)
{
    // Index 1 cuts "abcd" to "ab"; index 3 is already the last character, so nothing is cut.
    if (index < 0 || static_cast<size_type>(index) + 1 >= size())
        return false;
    erase(index + 1);
    return true;
}

void String::removeRange(int start, int count)
{
    removeRangeIn(*this, start, count);
}

String String::textBefore(const String& needle) const
{
    size_type at = find(needle);
    return at == npos ? String() : String(substr(0, at));
}

String String::substringFrom(int index) const
{
    if (index < 0 || static_cast<size_type>(index) > size())
        return String();
    return String(substr(index));
}

void String::splitAt(const String& separator, String& before, String& after) const
{
    size_type at = find(separator);
    if (at == npos) {
        // Assigned before after is cleared, since after may be this very string and its text would
        // be lost.
        before = *this;
        after.clear();
        return;
    }
    // Copy first: before or after may be this very string.
    String whole(*this);
    before = whole.substr(0, at);
    after = whole.substr(at + separator.size());
}

void String::replaceChar(char from, char to)
{
    for (char& c : *this)
        if (c == from)
            c = to;
}

void String::replaceAll(const String& needle, const String& replacement)
{
    replaceAllIn<std::string>(*this, needle, replacement);
}

void String::toLower(int index)
{
    if (index < 0) {
        for (char& c : *this)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    } else if (static_cast<size_type>(index) < size()) {
        char& c = (*this)[index];
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
}

void String::toUpper(int index)
{
    if (index < 0) {
        // The cast keeps the argument in the range toupper accepts. The mapping follows the C
        // locale, as in toLower.
        for (char& c : *this)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    } else if (static_cast<size_type>(index) < size()) {
        char& c = (*this)[index];
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    }
}

void String::unescapeNewlines()
{
    unescapeNewlinesIn<std::string>(*this);
}

void String::setFromUCString(const UCString& text)
{
    resize(text.size());
    for (size_type i = 0; i < text.size(); ++i)
        (*this)[i] = text[i] < 256 ? static_cast<char>(text[i]) : '?';
}

// ---- UCString ----

UCString::UCString(const wchar_t* text)
{
    if (!text)
        return;
    for (; *text; ++text)
        push_back(static_cast<char32_t>(*text));
}

int UCString::find(const UCString& needle) const
{
    // The qualified name picks the standard search; a plain find(needle) would call this method
    // again without end.
    size_type at = std::u32string::find(needle);
    return at == npos ? -1 : static_cast<int>(at);
}

void UCString::removeRange(int start, int count)
{
    removeRangeIn(*this, start, count);
}

void UCString::replaceAll(const UCString& needle, const UCString& replacement)
{
    replaceAllIn<std::u32string>(*this, needle, replacement);
}

void UCString::unescapeNewlines()
{
    unescapeNewlinesIn<std::u32string>(*this);
}

void UCString::setFromString(const String& text)
{
    // Passes the length along, so zero bytes inside the text are kept; setFromCString stops at the
    // first one.
    setFromBytes(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

void UCString::setFromCString(const char* text)
{
    clear();
    if (text)
        setFromBytes(reinterpret_cast<const unsigned char*>(text), static_cast<int>(strlen(text)));
}

void UCString::setFromBytes(const unsigned char* bytes, int length)
{
    clear();
    if (!bytes || length <= 0)
        return;
    resize(length);
    for (int i = 0; i < length; ++i)
        (*this)[i] = bytes[i];
}

void UCString::setFromText(const unsigned char* bytes, int length, bool allowMark)
{
    if (!allowMark || !bytes || length < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE) {
        setFromBytes(bytes, length);
        return;
    }
    clear();
    // One unit is taken off for the mark: 7 bytes give 7 / 2 - 1 = 2 units, and the odd last byte
    // is ignored.
    int units = length / 2 - 1;
    resize(units);
    // The low byte comes first: 41 30 in hex becomes 0x3041.
    for (int j = 0; j < units; ++j)
        (*this)[j] = static_cast<char32_t>(bytes[2 + 2 * j] | (bytes[3 + 2 * j] << 8));
}

// ---- hashes ----

int hashString(const String& text)
{
    // Unsigned, so that a long text wraps instead of overflowing. The signed char cast gives the
    // same sum on platforms where char is unsigned. Order doesn't count: "ab" and "ba" both give
    // 195, so equal hashes never prove equal texts.
    unsigned int sum = 0;
    for (char c : text)
        sum += static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(c)));
    return static_cast<int>(sum);
}

int hashStringNoCase(const String& text)
{
    unsigned int sum = 0;
    for (char c : text) {
        // Uses asciiLower so that the hash doesn't change with the locale.
        signed char lowered = static_cast<signed char>(asciiLower(static_cast<unsigned char>(c)));
        sum += static_cast<unsigned int>(static_cast<int>(lowered));
    }
    return static_cast<int>(sum);
}

void HashString::set(const String& newText, bool newCaseInsensitive)
{
    text = newText;
    caseInsensitive = newCaseInsensitive;
    hash = caseInsensitive ? hashStringNoCase(text) : hashString(text);
}

bool HashString::operator==(const HashString& other) const
{
    // Both sides need the same case setting for this shortcut to hold: "AB" hashes to 131 with
    // case and to 195 without.
    if (hash != other.hash)
        return false;
    if (caseInsensitive)
        return text.compareNoCase(other.text) == 0;
    return text == other.text;
}

bool NonCaseStringCompare::operator()(const String& a, const String& b) const
{
    // Names that differ only in case are neither less nor greater, so a map treats them as one
    // key.
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

// ---- formatting ----

String formatString(const char* format, ...)
{
    char buffer[FormatBufferSize];
    va_list args;
    va_start(args, format);
    formatInto(buffer, format, args);
    va_end(args);
    return String(buffer);
}

UCString formatUCString(const char* format, ...)
{
    char buffer[FormatBufferSize];
    va_list args;
    va_start(args, format);
    formatInto(buffer, format, args);
    va_end(args);
    UCString result;
    result.setFromCString(buffer);
    return result;
}

// ---- small helpers ----

bool isVowel(int c)
{
    switch (asciiLower(static_cast<unsigned char>(c))) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
        return true;
    default:
        return false;
    }
}

unsigned short swapBytes16(unsigned short value)
{
    // 0x1234 becomes 0x3412; the cast drops the bits that the left shift pushed above the 16th.
    return static_cast<unsigned short>((value << 8) | (value >> 8));
}

// ---- markup codes ----

String makeTextCode(char letter, int value)
{
    // Padding to three digits makes 5 into "^c005". Only 0..999 read back unchanged: 1234 is
    // written in full, but the parser takes 123.
    return formatString("%c%c%03d", '^', letter, value);
}

void stripTextCodes(String& text)
{
    String::size_type caret;
    // Searches from the start each time because an erasure can complete a code: "^^c123" loses its
    // first caret, then the whole code. Each pass erases something, so the loop ends.
    while ((caret = text.find('^')) != String::npos) {
        char letter;
        int value;
        bool complete = parseTextCodeIn(text, static_cast<int>(caret), letter, value);
        text.erase(caret, complete ? 5 : 1);
    }
}

bool parseTextCode(const String& text, int position, char& letter, int& value)
{
    return parseTextCodeIn(text, position, letter, value);
}

bool parseTextCode(const UCString& text, int position, char& letter, int& value)
{
    return parseTextCodeIn(text, position, letter, value);
}

int countTextCodes(const UCString& text)
{
    int count = 0;
    char letter;
    int value;
    // Testing every position counts no code twice, since the four elements after a caret in a
    // valid code can't start another.
    for (int i = 0; i < static_cast<int>(text.size()); ++i)
        if (parseTextCode(text, i, letter, value))
            ++count;
    return count;
}
