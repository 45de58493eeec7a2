#pragma once
// WorldSave: the world's file. One byte-mode stream per character in the
// user folder ("chars/<name>.wld"), written whole through the safe save and
// read back field by field; a file that cannot be read whole is refused as a
// whole. The Game owns the one save of its world; the stream's layout is in
// GameWorldSave.cpp.
#include "core/Containers.h"
#include "core/String.h"

class Game;
class PackedData;

class WorldSave {
  public:
    explicit WorldSave(Game& game) : game(game) {}
    WorldSave(const WorldSave&) = delete;
    WorldSave& operator=(const WorldSave&) = delete;

    // The character's world file, then the persistent galaxy; nothing in a
    // fake game. False when either was not written.
    bool saveWorld(const String& name);
    // False, with nothing written, while the world is not ready or has no
    // host player, or when the file could not be written; the previous file
    // stays until the new one is complete.
    bool writeWorld(const String& name);
    // readWorld, then the galaxy the file names is chosen and read.
    bool loadWorld(const String& name);
    // False when there is no file (nothing changes) or the file is refused:
    // too new, cut short, a count beyond the data, an entity no kind makes,
    // two entities with one saved number. A refused file leaves the world
    // reset and not ready, one line in the log and the file as it is.
    bool readWorld(const String& name);
    // The file's stream, as written and read by the above.
    void writeWorldData(PackedData& data);
    bool readWorldData(PackedData& data, const String& fileName);
    // "chars/<name>.wld" in the user folder, the name stripped of the
    // characters a file name may not hold.
    static String getWorldFilePath(const String& name);

    // The slot the next table addition takes when it is free: a loaded
    // entity's saved number, so numbers match the file. -1: the normal
    // choice. Consumed by that one addition.
    int loadSlot = -1;
    // The persistent galaxy the last world file named.
    String persistentGalaxyName;
    // Strings the world file carries along for the world's own use.
    Array<String> savedStrings;

  private:
    Game& game;
};

// The running world's save; null while no server world runs.
WorldSave* worldSave();
