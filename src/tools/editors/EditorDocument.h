#pragma once
// The editor's one current area: made new and owned, or loaded through the
// resource manager; its file name below "Levels/" and whether it changed
// since it was made, loaded or saved. Saves go to the player's asset
// folder, never into the shipped pack.
#include "assets/Resource.h"
#include "core/String.h"

class AreaResource;

class EditorDocument {
  public:
    ~EditorDocument() { release(); }

    // The area held, or null.
    AreaResource* getArea();
    // Drops the area: one user less and the handle released, or the owned one deleted.
    void release();
    // A new, empty area of blocks of that many tiles, owned.
    void createNew(int blockWidth, int blockHeight);
    // The area of "Levels/<name>" through the resource manager, with one
    // user counted. False (nothing held, a log line) when the file is
    // missing or damaged.
    bool load(const String& name);
    // Unused entries dropped, then the file's text written safely to
    // "Levels/<name>" in the player's asset folder.
    bool save(const String& name);

    // A name the menus may give: relative, below "Levels/", ending in
    // ".ara", without "..", empty parts or a leading separator.
    static bool isAcceptableName(const String& name);
    static String getAreaPath(const String& name) { return "Levels/" + name; }

    bool saved = true;

  private:
    ResourceHandle areaHandle;
    AreaResource* ownedArea = nullptr;
    bool areaIsResource = false;
};
