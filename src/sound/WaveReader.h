#pragma once
// The RIFF WAVE reader: finds the "fmt " and "data" chunks of an image in
// memory. Chunk sizes come from the file and are not trusted: a chunk is
// never followed past the image, and the sample count covers only the bytes
// the image holds.
#include "sound/SoundTypes.h"

// The chunk of that id between start and end (offsets into image); -1 when
// none. Each chunk is skipped with its pad byte.
long long findRiffChunk(const unsigned char* image, const char* id, long long start, long long end);

// image may be changed in place (16-bit samples on a big-endian host).
WaveInfo readWave(unsigned char* image, int size);
