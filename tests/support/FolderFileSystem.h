#pragma once
// A file system over real folders that lists nothing: for tests of what is
// read and written rather than of what is found. Its folders are given as
// values; an empty one stays unset.
#include <vector>

#include "core/FileSystem.h"

class FolderFileSystem : public FileSystem {
  public:
    explicit FolderFileSystem(const String& writableUser = String(), const String& readOnlyUser = String())
        : writableUser(writableUser), readOnlyUser(readOnlyUser)
    {
    }

    void listDirectories(const String&, std::vector<String>&, int, bool) override {}
    void findFiles(const String&, const String&, std::vector<String>&, int, bool, bool, bool, bool) override
    {
    }
    void setupFolders(const String&) override
    {
        if (!writableUser.empty())
            setDirectory(DirWritableUser, writableUser);
        if (!readOnlyUser.empty())
            setDirectory(DirReadOnlyUser, readOnlyUser);
    }

  private:
    String writableUser;
    String readOnlyUser;
};
