/*
 * Turns pixel buffers into TGA, PNG or JPEG bytes, and JPEG bytes back into pixels. The encoders
 * work purely in memory, and the file writers wrap them and hand finished bytes to the one save
 * helper. TGA is laid out by hand, while PNG and JPEG go through libpng and libjpeg, whose error
 * callbacks store a message and long-jump back into the encoder or decoder. That function then
 * releases the library's structures and reports the message through its why argument. Reading runs
 * the other way: load the file, decode into local variables, and hand over the results only on
 * success.
 */
#include "render/ImageFiles.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "core/FileSystem.h"
#include "core/LogSystem.h"

namespace {

// Both limits are inclusive: 1 and 16384 pass, 0 and 16385 do not.
bool sidesAllowed(int width, int height)
{
    return width >= 1 && height >= 1 && width <= MaxImageSide && height <= MaxImageSide;
}

// Answers false when there is no file system yet or any more, so writers can be called at any
// time.
bool save(const String& path, int kind, const std::vector<unsigned char>& bytes)
{
    return gFileSystem && gFileSystem->saveFileSafely(path, kind, bytes);
}

// ---- libpng: errors jump back to the writer, warnings are dropped ----

struct PngTarget {
    // Borrowed from the caller of encodePng. The same struct serves as libpng's error pointer and
    // its write pointer, so it must outlive the write structure.
    std::vector<unsigned char>* out;
    char message[256];
};

// libpng hands over the file in successive pieces, so each one is appended to what is already
// there.
void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* target = static_cast<PngTarget*>(png_get_io_ptr(png));
    target->out->insert(target->out->end(), data, data + length);
}

// Nothing to flush in memory, but the function must exist: given a null flush callback, libpng may
// fall back to its own, which treats the write pointer as a FILE.
void pngFlush(png_structp) {}

// libpng requires that an error handler never returns. The text is copied first, cut to 255
// characters if longer, because the encoder reads it after the jump.
void pngError(png_structp png, png_const_charp message)
{
    auto* target = static_cast<PngTarget*>(png_get_error_ptr(png));
    std::snprintf(target->message, sizeof(target->message), "%s", message ? message : "error");
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// ---- libjpeg: the standard handler would end the program ----

struct JpegError {
    // Must stay the first member: jpegErrorExit receives a pointer to this base and casts it back
    // to the whole JpegError.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    // Lands in the setjmp of the running encoder or decoder, which must therefore be set before
    // the first libjpeg call that can fail.
    std::longjmp(error->jump, 1);
}

// A corrupt-data warning (a file cut short, a broken marker) would give a
// picture filled with grey: the file counts as damaged instead. Trace
// messages (levels above 0) are dropped.
void jpegEmitMessage(j_common_ptr info, int level)
{
    // libjpeg passes -1 for a warning, and jpegErrorExit does not return from it.
    if (level < 0)
        jpegErrorExit(info);
}

void jpegOutputMessage(j_common_ptr) {}

void installJpegErrors(JpegError& error)
{
    // Fills in the whole handler table, so the replacements below must come after it.
    jpeg_std_error(&error.base);
    error.base.error_exit = jpegErrorExit;
    error.base.emit_message = jpegEmitMessage;
    error.base.output_message = jpegOutputMessage;
    error.message[0] = '\0';
}

} // namespace

// ---- TGA ----

std::vector<unsigned char> encodeTga(const unsigned char* pixels, int width, int height, int components)
{
    std::vector<unsigned char> bytes;
    if (!pixels || !sidesAllowed(width, height) || width > 65535 || height > 65535 ||
        (components != 3 && components != 4))
        return bytes;
    const size_t count = size_t(width) * size_t(height);
    // Header fields not set below stay zero: no identification text, no colour map, origin at 0,0.
    bytes.assign(18 + count * size_t(components), 0);
    bytes[2] = 2; // uncompressed true colour
    // Sizes are stored low byte first: a width of 640 gives 128 here and 2 in the next byte (2 *
    // 256 + 128).
    bytes[12] = static_cast<unsigned char>(width & 255);
    bytes[13] = static_cast<unsigned char>(width >> 8);
    bytes[14] = static_cast<unsigned char>(height & 255);
    bytes[15] = static_cast<unsigned char>(height >> 8);
    // Bits per pixel: 24 for RGB, 32 for RGBA.
    bytes[16] = static_cast<unsigned char>(components * 8);
    unsigned char* out = bytes.data() + 18;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = pixels + i * components;
        unsigned char* q = out + i * components;
        // Red and blue change places, since the buffer is RGB and the file wants BGR.
        q[0] = p[2];
        q[1] = p[1];
        q[2] = p[0];
        if (components == 4)
            q[3] = p[3];
    }
    return bytes;
}

bool writeTgaFile(const unsigned char* pixels, int width, int height, int components, const String& path,
                  int directoryKind)
{
    const std::vector<unsigned char> bytes = encodeTga(pixels, width, height, components);
    // An empty result can only mean refusal, as even a 1 x 1 RGB picture takes 21 bytes.
    return !bytes.empty() && save(path, directoryKind, bytes);
}

// ---- PNG ----

bool encodePng(const unsigned char* rgbPixels, int width, int height, std::vector<unsigned char>& out,
               String& why)
{
    out.clear();
    if (!rgbPixels || !sidesAllowed(width, height)) {
        why = formatString("bad size %d x %d", width, height);
        return false;
    }
    PngTarget target{&out, {0}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &target, pngError, pngWarning);
    if (!png) {
        why = "no write structure";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        why = "no info structure";
        return false;
    }
    // The picture is written top row first: the file's first row is the
    // buffer's last.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    const size_t stride = size_t(width) * 3;
    // Only row pointers are reversed, no pixels are copied. With height 3, file rows 0, 1, 2 point
    // at buffer rows 2, 1, 0.
    for (int r = 0; r < height; ++r)
        rows[size_t(r)] = const_cast<png_bytep>(rgbPixels + size_t(height - 1 - r) * stride);

    // From here on a libpng error comes back to this branch. Part of the file may already be in
    // out, so it is emptied.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        why = target.message;
        return false;
    }
    png_set_write_fn(png, &target, pngWrite, pngFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color_8 significant;
    std::memset(&significant, 0, sizeof(significant));
    significant.red = significant.green = significant.blue = 8;
    // Has to be set before png_write_info, which writes the chunks that precede the picture data.
    png_set_sBIT(png, info, &significant);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writePngFile(const unsigned char* rgbPixels, int width, int height, const String& path)
{
    std::vector<unsigned char> bytes;
    String why;
    if (!encodePng(rgbPixels, width, height, bytes, why)) {
        logWarning(formatString("Could not write %s: %s\n", path.c_str(), why.c_str()));
        return false;
    }
    return save(path, DirWritableUser, bytes);
}

// ---- JPEG ----

bool encodeJpeg(const unsigned char* rgbPixels, int width, int height, int quality,
                std::vector<unsigned char>& out, String& why)
{
    out.clear();
    if (!rgbPixels || !sidesAllowed(width, height)) {
        why = formatString("bad size %d x %d", width, height);
        return false;
    }
    JpegError error;
    jpeg_compress_struct info;
    // Zeroed so that jpeg_destroy_compress in the error branch finds no memory manager and does
    // nothing if creation itself fails.
    std::memset(&info, 0, sizeof(info));
    info.err = &error.base;
    installJpegErrors(error);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        why = error.message;
        return false;
    }
    jpeg_create_compress(&info);
    // With a null buffer and size 0, libjpeg allocates the output with malloc and enlarges it as
    // needed. It remains ours to release with free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Reads in_color_space, so the input description above must be complete first. The quality
    // then replaces the default tables.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t stride = size_t(width) * 3;
    while (info.next_scanline < info.image_height) {
        // Scanline k is buffer row h - 1 - k: the picture upright.
        JSAMPROW row = const_cast<JSAMPROW>(rgbPixels + size_t(height - 1 - int(info.next_scanline)) * stride);
        // Advances next_scanline, which is what moves the loop on.
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The final buffer and size are only valid after jpeg_finish_compress.
    out.assign(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return true;
}

bool writeJpegFile(const unsigned char* rgbPixels, int width, int height, const String& path, int quality)
{
    std::vector<unsigned char> bytes;
    String why;
    if (!encodeJpeg(rgbPixels, width, height, quality, bytes, why)) {
        logWarning(formatString("Could not write %s: %s\n", path.c_str(), why.c_str()));
        return false;
    }
    return save(path, DirWritableUser, bytes);
}

bool decodeJpeg(const unsigned char* data, size_t size, std::vector<unsigned char>& pixels, int& width,
                int& height, int& components, String& why)
{
    if (!data || size == 0) {
        why = "empty file";
        return false;
    }
    JpegError error;
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof(info));
    info.err = &error.base;
    installJpegErrors(error);
    std::vector<unsigned char> decoded;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        why = error.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Checked from the header alone, before decoding memory is allocated. Clamping to 16385 first
    // keeps the unsigned sizes within int and still fails the test: 40000 becomes 16385 and is
    // refused.
    if (!sidesAllowed(int(std::min<JDIMENSION>(info.image_width, MaxImageSide + 1)),
                      int(std::min<JDIMENSION>(info.image_height, MaxImageSide + 1)))) {
        why = formatString("bad size %u x %u", unsigned(info.image_width), unsigned(info.image_height));
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    // The output sizes and component count are set by jpeg_start_decompress, so they cannot be
    // read earlier.
    const int w = int(info.output_width);
    const int h = int(info.output_height);
    const int c = info.output_components;
    const size_t stride = size_t(w) * size_t(c);
    decoded.resize(stride * size_t(h));
    while (info.output_scanline < info.output_height) {
        // Scanline k goes to buffer row h - 1 - k: the buffer is bottom-up.
        JSAMPROW row = decoded.data() + size_t(h - 1 - int(info.output_scanline)) * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // The outputs are touched only here, after the last decoding step that could jump to the error
    // branch.
    pixels.swap(decoded);
    width = w;
    height = h;
    components = c;
    return true;
}

bool readJpegFile(const String& path, int directoryKind, std::vector<unsigned char>& pixels, int& width,
                  int& height, int* components)
{
    if (!gFileSystem)
        return false;
    unsigned char* buffer = nullptr;
    int length = 0;
    if (!gFileSystem->readWholeFile(path, buffer, length, directoryKind) || !buffer)
        return false;
    std::vector<unsigned char> decoded;
    int w = 0, h = 0, c = 0;
    String why;
    const bool ok = decodeJpeg(buffer, size_t(length), decoded, w, h, c, why);
    // The file bytes belong to this function and are no longer needed, whether or not decoding
    // worked.
    delete[] buffer;
    if (!ok) {
        logError(formatString("Damaged picture %s: %s\n", path.c_str(), why.c_str()));
        return false;
    }
    pixels.swap(decoded);
    width = w;
    height = h;
    if (components)
        *components = c;
    return true;
}
