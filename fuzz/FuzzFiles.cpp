#include "FuzzFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/FileSystem.h"

FuzzFiles* FuzzFiles::get()
{
    // Kept for the process; it goes at exit before the engine's own statics,
    // which were made while it was.
    static FuzzFiles* files = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        files = new FuzzFiles;
        if (!files->world.make()) {
            // Nothing can be read without it: a failure, not a quiet pass.
            std::fprintf(stderr, "the fuzz world could not be made\n");
            std::abort();
        } else {
            std::atexit([] { delete files; });
        }
    }
    return files;
}

bool FuzzFiles::putFile(const String& relative, const uint8_t* data, size_t size)
{
    const std::filesystem::path path = std::string(world.engine.userFolder() + "/" + relative);
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return out.good();
}

PackedData FuzzFiles::readFile(const String& relative)
{
    PackedData data;
    if (!gFileSystem || !gFileSystem->readFileToBuffer(relative, DirWritableUser, data))
        data.clear();
    return data;
}
