#pragma once
// Where the folders of the file system lie on a POSIX desktop, and the
// listing of real folders.
//
// Asset folder (kind 0): $VOIDWAKE_DATA, else "data" beside the executable.
// Application folder (kind 5): the folder that holds the asset folder; the
// expansion's assets (kind 9) lie under it in "Expansions/Exp1/Assets".
// Read-only user folder (kind 3): the asset folder, which ships the
// configuration files. Writable user folder (kind 4): $VOIDWAKE_USER, else
// $XDG_DATA_HOME/voidwake, else ~/.local/share/voidwake; created when
// missing. The shared and per-user asset folders (kinds 1 and 2) stay empty.
#include "core/FileSystem.h"

class PosixFileSystem : public FileSystem {
  public:
    void listDirectories(const String& folder, std::vector<String>& out, int kind,
                         bool withoutExpansion = false) override;
    void findFiles(const String& folder, const String& extension, std::vector<String>& out, int kind,
                   bool recurse = false, bool withFolder = false, bool relative = true,
                   bool withoutExpansion = false) override;
    void setupFolders(const String& assetFolderName) override;
};
