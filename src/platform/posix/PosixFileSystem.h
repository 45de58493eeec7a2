#pragma once
// The file system on POSIX: the listing of real folders, over folders it is
// handed. Where they lie is decided once by the program's entry (or a test)
// and passed in as a FolderSet; this class never looks at the environment.
#include "core/FileSystem.h"

// The folders of one run, absolute. Empty entries stay unset.
//   assets:      asset folder (kind 0), also the read-only user folder
//                (kind 3), which ships the configuration files
//   application: the folder that holds the asset folder (kind 5)
//   expansion:   the expansion's assets (kind 9)
//   user:        the writable user folder (kind 4); created when missing
//   textureCache: the texture files the program builds from the assets
//                (kind 1, read before the asset folder); empty: none
//   userAssets:  asset files the player made, such as edited areas (kind 2,
//                read before the shipped pack); created when missing
struct FolderSet {
    String assets;
    String application;
    String expansion;
    String user;
    String textureCache;
    String userAssets;

    // The set for an asset folder and a user folder, the others derived from
    // the asset folder as the shipped layout has them; the player's assets
    // are the folder "assets" of the user folder.
    static FolderSet forAssets(const String& assets, const String& user);
};

class PosixFileSystem : public FileSystem {
  public:
    PosixFileSystem() = default;
    explicit PosixFileSystem(const FolderSet& folders) : folders(folders) {}

    void listDirectories(const String& folder, std::vector<String>& out, int kind,
                         bool withoutExpansion = false) override;
    void findFiles(const String& folder, const String& extension, std::vector<String>& out, int kind,
                   bool recurse = false, bool withFolder = false, bool relative = true,
                   bool withoutExpansion = false) override;
    void setupFolders(const String& assetFolderName) override;

  private:
    FolderSet folders;
};
