#pragma once
// A test fixture that writes a small content pack into a temporary folder,
// loads it as the text database and creates the game rules from it. Each
// test names its files; a GameSystem entry of the right version is added
// unless the test writes its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "assets/Database.h"
#include "rules/GameRules.h"

#include "../support/LogCapture.h"
#include "../support/RulesTestSystems.h"

class RulesPackFixture : public ::testing::Test {
  protected:
    struct PackFile {
        const char* name; // e.g. "Classes.gdb"
        const char* type; // entry type of the file's entries
        const char* text;
    };

    void SetUp() override
    {
        root = engine.root();
        ASSERT_TRUE(engine.start(TestSystem::Platform));
    }

    // Most tests create the rules themselves.
    void TearDown() override
    {
        GameRules::destroy();
        engine.stop();
    }

    // The text database of a pack folder; a test that reloads stops the
    // engine first.
    void loadDatabase(const String& dataFolder) { EXPECT_TRUE(engine.start(TestSystem::Database, dataFolder)); }

    // Writes the list file, GameSystem.gdb holding gameSystemFile as it is and
    // the files in list order (that is their load order), each entry given the
    // file's type.
    void writePack(const String& gameSystemFile, const std::vector<PackFile>& files = {})
    {
        String folder = root + "/data/Database";
        std::filesystem::create_directories(folder.c_str());
        std::ofstream list((folder + "/database.dbl").c_str());
        list << "GameSystem.gdb Info 0\n";
        std::ofstream((folder + "/GameSystem.gdb").c_str()) << gameSystemFile;
        int index = 1;
        for (const PackFile& file : files) {
            list << file.name << " " << file.type << " " << index++ << "\n";
            std::ofstream((folder + "/" + file.name).c_str()) << withType(file.text, file.type);
        }
    }

    // Entries are written one key per line, "{" on its own line. Writes the
    // pack with a GameSystem entry of gameSystemKeys and the test's own keys,
    // loads it and creates the rules.
    void createRules(const std::vector<PackFile>& files, const char* gameSystem = "")
    {
        writePack("GameSystem\n{\n" + gameSystemKeys + gameSystem + "\n}\n", files);
        loadDatabase(root + "/data");
        GameRules::create();
        ASSERT_NE(gGameRules, nullptr);
    }

    // An entry's type is its own "Type" key or its Base chain's, so every
    // entry of a file is given the file's type.
    static String withType(const String& text, const char* type)
    {
        String typed = text;
        typed.replaceAll("\n{\n", String("\n{\n    Type ") + type + "\n");
        return typed;
    }

    DatabaseEntry* entry(const char* name) { return gDatabase->findEntry(name); }

    // The rules' record of that name; a failure names it when there is none.
    template <class T> T* record(const Array<T*>& list, const char* name)
    {
        T* found = GameRules::findByName(list, name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The GameSystem entry's keys: the right version and a playable level
    // size. A fixture that needs another size sets its own.
    String gameSystemKeys = "    Version 1.030\n    TileSize 4\n    GridSize 1\n"
                            "    LevelTileWidth 64\n    LevelTileHeight 64\n    BlockTileWidth 16\n"
                            "    BlockTileHeight 16\n";

    LogCapture log;
    TestEngine engine;
    String root; // the engine's temporary folder; packs are written to its "data"
};
