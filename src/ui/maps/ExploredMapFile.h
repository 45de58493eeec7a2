#pragma once
// The explored-map file of a character: "chars/<name>.map", beside the
// character's files, a byte-mode stream of the world's identity and one
// record per level with explored data (LevelMap::write), ended by a false
// record flag.
//
// A file is hostile input: it is parsed into a fresh store and takes the
// place of the loaded map only when it was read whole; a refused file
// leaves the map as it was and is left on disk as it is.
#include "core/PackedData.h"
#include "core/String.h"
#include "ui/maps/ExploredStore.h"

namespace exploredmap {

// Written as this version; a file of a newer one is refused. Files before
// 148 carry no creation number.
const int FileVersion = 150;
const int FirstVersionWithCreationNumber = 148;
// Level indexes a file may name when no world tells how many levels there
// are.
const int LevelLimitWithoutWorld = 4096;

// "" when nothing of the name is left for a file name.
String filePath(const String& characterName);

void write(const ExploredStore& store, PackedData& data);
// Parses the whole stream into into (reset first). levelCount bounds the
// level indexes (0: LevelLimitWithoutWorld). False with the reason when the
// file is refused; into is then in no defined state.
bool read(PackedData& data, ExploredStore& into, int levelCount, const LevelMap::IconLookup& icons,
          String& reason);

// Through the safe save; nothing for an empty name. False when it failed.
bool save(const ExploredStore& store, const String& characterName);
// A missing file leaves store alone (true); a refused one logs a line and
// leaves it alone (false).
bool load(ExploredStore& store, const String& characterName, int levelCount,
          const LevelMap::IconLookup& icons);

} // namespace exploredmap
