#pragma once
// Builds the shipped area block files from rules in code: for every kind of
// level (the town, open star systems, nebulae, the derelict station decks)
// one block for every combination of what may lie beyond each of the four
// edges (the level's closed border, a bottleneck opening, or another block),
// plus decorated variants of the inner blocks. Every layout a level can ask
// for therefore finds a block. Decoration draws come from random stream 3
// reseeded per file, so the output depends on nothing but the code.
#include "core/Containers.h"
#include "core/String.h"

class AreaResource;

namespace areagen {

// The files the generator writes, by name without folder and extension.
const Array<String>& getAreaFileNames();

// Builds one file's blocks into resource (whose block size must be 16 x 16);
// false for an unknown name.
bool buildAreaFile(const String& fileName, AreaResource& resource);

// Writes every file into dataFolder + "/Levels"; false when one cannot be
// written.
bool writeAreaFiles(const String& dataFolder);

} // namespace areagen
