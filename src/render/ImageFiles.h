#pragma once
// Image files the program writes and reads itself: TGA (screenshots, the
// texture builds, the generated textures), PNG and JPEG (screenshots) and
// JPEG reading (the splash screens).
//
// Pixel buffers are bottom row first, as OpenGL reads and uploads them; the
// writers put the picture upright in the file, and the reader fills its
// buffer bottom row first.
//
// Files are written whole into memory first and then saved through
// FileSystem::saveFileSafely, so a failed write never leaves half a file.
// A damaged JPEG makes the read fail with a log line; the program goes on.
#include <vector>

#include "core/String.h"

// Sides beyond this are refused before anything is allocated.
constexpr int MaxImageSide = 16384;

// The whole TGA file of an RGB (components 3) or RGBA (4) buffer: the
// 18-byte header of an uncompressed true-colour image with its origin at the
// bottom left, then the pixels as BGR(A) in buffer order. Empty for sides
// below 1 or other component counts.
std::vector<unsigned char> encodeTga(const unsigned char* pixels, int width, int height, int components);
bool writeTgaFile(const unsigned char* pixels, int width, int height, int components, const String& path,
                  int directoryKind);

// An RGB buffer as an 8-bit RGB PNG, top row first. False (why set) when
// libpng reports an error.
bool encodePng(const unsigned char* rgbPixels, int width, int height, std::vector<unsigned char>& out,
               String& why);
// Into the writable user folder.
bool writePngFile(const unsigned char* rgbPixels, int width, int height, const String& path);

// An RGB buffer as a baseline JPEG of the quality (1..100), top row first.
bool encodeJpeg(const unsigned char* rgbPixels, int width, int height, int quality,
                std::vector<unsigned char>& out, String& why);
// Into the writable user folder.
bool writeJpegFile(const unsigned char* rgbPixels, int width, int height, const String& path, int quality);

// Decodes a JPEG held in memory into a new bottom-up buffer of width x height
// x components bytes (3 for colour pictures, 1 for grey ones). On failure the
// outputs are untouched and why says what is wrong.
bool decodeJpeg(const unsigned char* data, size_t size, std::vector<unsigned char>& pixels, int& width,
                int& height, int& components, String& why);
// Reads a JPEG file of the directory kind. A missing file answers false
// quietly; a damaged one with a log line. Outputs are written only on success.
bool readJpegFile(const String& path, int directoryKind, std::vector<unsigned char>& pixels, int& width,
                  int& height, int* components = nullptr);
