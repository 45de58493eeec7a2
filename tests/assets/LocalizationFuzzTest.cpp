// Random and mutated token texts must translate without crashing, within the
// length bound, and (for texts whose arguments hold no placeholder marks)
// exactly as the straightforward search-and-replace translation does. The
// table holds texts that repeat their own token, nest blocks and leave them
// open. Seeded, so a failure repeats.
#include "assets/LocalizationSystem.h"

#include <gtest/gtest.h>

#include <map>

#include "core/RandomGenerator.h"

#include "../support/LogCapture.h"

namespace {

// Builds random texts from token fragments and runs them through LocalizationSystem, checking even
// rounds against Reference, a second translator made of plain string searches. Both sides read the
// same table: the fixture's setup loads it into the system, and Reference looks keys up in it
// directly. Odd rounds splice in fragments the reference can't judge, so only the output length is
// checked there. One seeded random stream drives every choice, so adding or reordering draws
// changes all later texts.
const int stream = 3;

// Echo doubles its tokens on every pass (one becomes 8 after three), while Loop keeps one token
// and grows by a character.
const std::map<std::string, std::string> table = {
    {"Yes", "yes"},
    {"Paid", "You paid ##1##"},
    {"Outer", "##1## and ##2##"},
    {"Inner", "##2##-##1##"},
    {"Twice", "##1##/##1## ##3##"},
    {"Echo", "<$$Echo$$|$$Echo$$>"},
    {"Loop", "$$Loop$$!"},
    {"Nest", "$$Outer~<$$Yes$$@@$$Inner~<a@@b@@>~$$@@>~$$"},
    {"Open", "~<$$Yes$$"},
};

// Grows past any bound in a few passes: used only where nothing is compared.
const std::pair<const char*, const char*> hostileEntry = {"Flood", "$$Flood$$$$Flood$$$$Flood$$$$Flood$$"};

// No piece contains "#" or "Flood": Reference may refill placeholders inside inserted arguments,
// and its table has no Flood entry.
const char* const tamePieces[] = {"$$",    "~<",   ">~",   "@@",   "Yes",  "Paid",    "Outer",    "Inner",
                                  "Twice", "Echo", "Loop", "Nest", "Open", " ",       "x",        "$",
                                  "~",     "<",    ">",    "@",    "1",    "$$Yes$$", "$$Paid~<", "@@>~$$"};
const char* const hostilePieces[] = {"#", "##", "##1##", "##2##", "Flood", "\xff", "~<~<", "@@>~"};

std::string narrow(const UCString& text)
{
    String out;
    out.setFromUCString(text);
    return std::string(out.c_str(), out.size());
}

// The translation as plain searches and replacements, pass by pass.
class Reference {
  public:
    std::string translate(std::string text) const
    {
        // Each pass rescans the whole text, so tokens brought in by a replacement wait for the
        // next pass. Texts such as Loop never settle and are returned with tokens left once the
        // passes run out.
        for (int pass = 0; pass < LocalizationSystem::maxPasses; ++pass) {
            std::string out;
            bool found = false;
            size_t position = 0;
            for (;;) {
                size_t open = text.find("$$", position);
                if (open == npos)
                    break;
                size_t close = text.find("$$", open + 2);
                if (close == npos)
                    break;
                size_t block = text.find("~<", open + 2);
                // A "$$" inside an argument block must not end the outer token. In
                // "$$Paid~<$$Yes$$@@>~$$" the first candidate is at 8, but the block closes at 17,
                // so the close moves to 19. A block that never closes leaves the first candidate
                // in place.
                if (block != npos && block < close) {
                    size_t blockEnd = blockEndOf(text, block);
                    if (blockEnd != npos && blockEnd > close) {
                        close = text.find("$$", blockEnd + 2);
                        if (close == npos)
                            break;
                    }
                }
                out.append(text, position, open - position);
                std::string inner = text.substr(open + 2, close - open - 2);
                std::string replacement = withArguments(inner);
                // An unknown key or an empty stored text shows what stood between the markers.
                out += replacement.empty() ? inner : replacement;
                position = close + 2;
                found = true;
            }
            if (!found)
                return text;
            out.append(text, position, npos);
            text.swap(out);
        }
        return text;
    }

  private:
    static constexpr size_t npos = std::string::npos;

    // Every further opener found before the current closer moves the result one closer on: for
    // "~<~<x>~>~" from 0 it goes from 5 to 7. Returns npos when the closers run out.
    static size_t blockEndOf(const std::string& text, size_t opener)
    {
        size_t close = text.find(">~", opener + 2);
        size_t nested = text.find("~<", opener + 2);
        while (close != npos && nested != npos && nested < close) {
            close = text.find(">~", close + 2);
            nested = text.find("~<", nested + 2);
        }
        return close;
    }

    // Finds the "@@" that ends the argument starting at from, jumping over nested blocks so that
    // their separators don't count. In "~<a@@>~@@" the one at 3 is skipped and 7 is returned.
    static size_t argumentEndOf(const std::string& text, size_t from)
    {
        for (;;) {
            size_t terminator = text.find("@@", from);
            size_t nested = text.find("~<", from);
            if (terminator == npos || nested == npos || nested > terminator)
                return terminator;
            size_t nestedEnd = blockEndOf(text, nested);
            if (nestedEnd == npos)
                return npos;
            from = nestedEnd + 2;
        }
    }

    static std::string lookup(const std::string& key)
    {
        auto found = table.find(key);
        return found == table.end() ? std::string() : found->second;
    }

    static std::string withArguments(const std::string& inner)
    {
        size_t opener = inner.find("~<");
        if (opener == npos)
            return lookup(inner);
        std::string key = inner.substr(0, opener);
        std::string result = lookup(key);
        // Arguments are still applied to the bare key, but the block itself disappears from the
        // output.
        if (result.empty())
            result = key;
        size_t blockEnd = blockEndOf(inner, opener);
        // With no closer, every terminated argument up to the end of the token counts.
        if (blockEnd == npos)
            blockEnd = inner.size();
        size_t position = opener + 2;
        for (int n = 1;; ++n) {
            size_t end = argumentEndOf(inner, position);
            // An argument without its own "@@" inside the block is dropped, and its placeholder
            // stays.
            if (end == npos || end > blockEnd)
                break;
            std::string placeholder = "##" + std::to_string(n) + "##";
            std::string value = inner.substr(position, end - position);
            // Searching resumes behind the inserted value, so a value containing its own
            // placeholder can't loop forever. The next number searches the whole result again,
            // earlier values included.
            for (size_t at = result.find(placeholder); at != npos;
                 at = result.find(placeholder, at + value.size()))
                result.replace(at, placeholder.size(), value);
            position = end + 2;
        }
        return result;
    }
};

class LocalizationFuzzTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        random.setSeed(stream, 20261217u);
        for (const auto& entry : table)
            add(entry.first.c_str(), entry.second.c_str());
        add(hostileEntry.first, hostileEntry.second);
    }

    void add(const char* key, const char* text)
    {
        UCString wideKey;
        UCString wideText;
        wideKey.setFromString(key);
        wideText.setFromString(text);
        loc.addTranslation(wideKey, wideText);
    }

    // Gives 0 to n - 1 without the generator's low eight bits; n must be above zero.
    int below(int n) { return static_cast<int>((random.next(stream) >> 8) % static_cast<uint32_t>(n)); }

    template <size_t N> std::string randomText(const char* const (&pieces)[N], int maxPieces)
    {
        std::string text;
        // The count stays below maxPieces, so empty texts occur too.
        int count = below(maxPieces);
        for (int i = 0; i < count; ++i)
            text += pieces[below(static_cast<int>(N))];
        return text;
    }

    LogCapture log; // keeps the expected complaints off the output
    LocalizationSystem loc;
    RandomGenerator random{0u};
};

TEST_F(LocalizationFuzzTest, TameTextsMatchTheReferenceAndHostileOnesStayBounded)
{
    Reference reference;
    // A cut text may carry the marker on top of the maximum length.
    const size_t bound =
        LocalizationSystem::maxTranslatedLength + std::string(LocalizationSystem::cutMarker).size();
    int compared = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text = randomText(tamePieces, 40);
        if (round % 2 == 1) {
            // Hostile pieces spliced in: nothing to compare, only bounds.
            int splices = 1 + below(4);
            // The + 1 allows insertion at the very end and keeps the range valid for an empty
            // text.
            for (int i = 0; i < splices; ++i)
                text.insert(below(static_cast<int>(text.size()) + 1), randomText(hostilePieces, 4));
            // Now and then the flood, which always reaches the bound.
            if (round % 100 == 1)
                text.insert(below(static_cast<int>(text.size()) + 1), "$$Flood$$");
        }
        String input(text.c_str(), text.size());
        std::string got = narrow(loc.translateText(input));
        ASSERT_LE(got.size(), bound) << text;
        if (round % 2 == 0) {
            std::string expected = reference.translate(text);
            // Reference has no length limit, so a longer result could not equal a cut one.
            if (expected.size() <= LocalizationSystem::maxTranslatedLength) {
                ASSERT_EQ(got, expected) << text;
                ++compared;
            }
        }
    }
    // Half of the 20000 rounds are candidates; this fails if too many were skipped as overlong for
    // the comparison to mean much.
    EXPECT_GT(compared, 5000);
}

} // namespace
