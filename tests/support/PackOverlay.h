#pragma once
// The shipped pack with one more database file, for tests whose entries must
// be there when the systems load: the game rules build their definition
// lists (quests, personalities...) while they start, so entries parsed into
// the database afterwards are never seen by them. The copy is made once per
// test program and name under /tmp and removed when the program ends.
//
//     const String pack = packWithDatabaseFile("quests", "Quests.gdb", "Quest", text);
//     ASSERT_TRUE(world.make(pack));
//
// The file is listed in the copy's database.dbl with the entry type given,
// at the file index after the highest one the pack's lists use; a file of
// the same name in the shipped pack (such as "Quests.gdb") is replaced
// instead, so the test sees only its own entries of that file. An empty
// answer means the copy could not be made; the failure names why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <unistd.h>

#include "core/String.h"

#include "TestEngine.h"

namespace packoverlay {

struct Copies {
    std::map<std::string, std::string> packs; // name -> pack folder
    std::map<std::string, std::string> texts; // name -> file text, to catch a reuse with other text
    std::string root;
    // A death test's forked child runs these destructors too when it exits;
    // only the program that made the copies removes them.
    pid_t owner = 0;
    ~Copies()
    {
        std::error_code error;
        if (!root.empty() && owner == getpid())
            std::filesystem::remove_all(root, error);
    }
};

inline Copies& copies()
{
    static Copies made;
    return made;
}

// One past the highest file index of the pack's definition lists.
inline int nextFileIndex(const std::filesystem::path& database)
{
    int next = 0;
    for (const char* list : {"database.dbl", "databaseExp1.dbl"}) {
        std::ifstream in(database / list);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string file, type;
            int index = -1;
            if (words >> file >> type >> index && file.rfind("//", 0) != 0)
                next = std::max(next, index + 1);
        }
    }
    return next;
}

} // namespace packoverlay

inline String packWithDatabaseFile(const std::string& name, const std::string& fileName,
                                   const std::string& entryType, const std::string& text)
{
    namespace fs = std::filesystem;
    packoverlay::Copies& made = packoverlay::copies();
    auto found = made.packs.find(name);
    if (found != made.packs.end()) {
        EXPECT_EQ(made.texts[name], text) << "pack overlay " << name << " was made with other text";
        return String(found->second);
    }
    if (made.root.empty()) {
        char pattern[] = "/tmp/vw_pack_XXXXXX";
        if (!mkdtemp(pattern)) {
            ADD_FAILURE() << "Could not make a folder for the pack overlays";
            return String();
        }
        made.root = pattern;
        made.owner = getpid();
    }
    const fs::path pack = fs::path(made.root) / name / "data";
    std::error_code error;
    fs::create_directories(pack, error);
    if (!error)
        fs::copy(shippedPack().c_str(), pack, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
                 error);
    if (error) {
        ADD_FAILURE() << "Could not copy the shipped pack to " << pack << ": " << error.message();
        return String();
    }
    const int fileIndex = packoverlay::nextFileIndex(pack / "Database");
    // A file of the shipped pack with that name is replaced and keeps its
    // own place in the lists: listing it again would load it twice.
    const bool shipped = fs::exists(pack / "Database" / fileName);
    std::ofstream(pack / "Database" / fileName, std::ios::binary) << text;
    if (shipped) {
        made.packs[name] = pack.string();
        made.texts[name] = text;
        return String(pack.string());
    }
    std::ofstream list(pack / "Database" / "database.dbl", std::ios::binary | std::ios::app);
    list << "\n" << fileName << " " << entryType << " " << fileIndex << "\n";
    if (!list) {
        ADD_FAILURE() << "Could not list " << fileName << " in the copy's database.dbl";
        return String();
    }
    made.packs[name] = pack.string();
    made.texts[name] = text;
    return String(pack.string());
}
