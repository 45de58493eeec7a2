#pragma once
// Stored ("golden") texts a test compares its output with, byte for byte,
// under tests/fixtures/<folder>/<name>.txt. Run a test program with
//     VOIDWAKE_REGENERATE_GOLDEN=1
// to rewrite the stored texts from what the code now makes instead of
// comparing, then review the difference before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include "TestPaths.h"

namespace goldentext {

inline std::string path(const std::string& folder, const std::string& name)
{
    return std::string(VOIDWAKE_FIXTURES) + "/" + folder + "/" + name + ".txt";
}

// The stored text; empty when there is none.
inline std::string read(const std::string& folder, const std::string& name)
{
    std::ifstream in(path(folder, name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool regenerating()
{
    const char* flag = std::getenv("VOIDWAKE_REGENERATE_GOLDEN");
    return flag && std::string(flag) == "1";
}

// Compares shown with the stored text (a missing one fails), or stores it
// while regenerating.
inline void expectMatches(const std::string& folder, const std::string& name, const std::string& shown)
{
    const std::string at = path(folder, name);
    if (regenerating()) {
        std::ofstream(at, std::ios::binary) << shown;
        return;
    }
    const std::string stored = read(folder, name);
    EXPECT_FALSE(stored.empty()) << "no golden text at " << at
                                 << "; see tests/support/GoldenText.h to make it";
    EXPECT_EQ(shown, stored) << name;
}

// Every localization key of a text's tokens ("$$Key$$", "$$Key~<args>~$$"),
// including the tokens inside argument blocks.
inline void collectKeys(const std::string& text, std::set<std::string>& keys)
{
    size_t at = 0;
    while ((at = text.find("$$", at)) != std::string::npos) {
        size_t end = at + 2;
        while (end < text.size() && text.compare(end, 2, "$$") != 0 && text.compare(end, 2, "~<") != 0)
            ++end;
        keys.insert(text.substr(at + 2, end - at - 2));
        if (text.compare(end, 2, "~<") == 0) {
            int depth = 0;
            size_t close = end;
            for (; close < text.size(); ++close) {
                if (text.compare(close, 2, "~<") == 0) {
                    ++depth;
                    ++close;
                } else if (text.compare(close, 2, ">~") == 0) {
                    ++close;
                    if (--depth == 0)
                        break;
                }
            }
            collectKeys(text.substr(end + 2, close - 1 - (end + 2)), keys);
            end = close + 1;
        }
        at = end + 2;
    }
}

} // namespace goldentext
