#pragma once
// Two temporary folders for tests of the configuration files: "program"
// (the read-only user folder, where "default.cfg" lives) and "player" (the
// writable one, where "user.cfg" is written), with a file system over them.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/FileSystem.h"

#include "FolderFileSystem.h"

class ConfigFolders {
  public:
    // Makes the folders and installs the file system as gFileSystem.
    void create()
    {
        char pattern[] = "/tmp/vw_cfg_XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root + "/program");
        std::filesystem::create_directories(root + "/player");
        setFileSystem(new FolderFileSystem(root + "/player", root + "/program"));
    }
    // Removes the file system and the folders.
    void remove()
    {
        destroyFileSystem();
        if (!root.empty())
            std::filesystem::remove_all(root);
    }

    void writeFile(const std::string& folder, const std::string& name, const std::string& bytes)
    {
        std::ofstream(root + "/" + folder + "/" + name, std::ios::binary) << bytes;
    }
    void writeProgramCfg(const std::string& name, const std::string& text) { writeFile("program", name, text); }
    void writeUserCfg(const std::string& text) { writeFile("player", "user.cfg", text); }
    bool userCfgExists() const { return std::filesystem::exists(root + "/player/user.cfg"); }
    std::string readUserCfg() const
    {
        std::ifstream in(root + "/player/user.cfg", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string root;
};
