/*
 * Converts textures between plain images, raw mip chains and block-compressed files. Each build
 * first asks outputKind for a destination and does nothing when there is none; it then lists its
 * sources, drops those whose target is current or already present, and decodes and writes the rest
 * one by one. A source that cannot be read is passed over, so it does not stop the run. The
 * compressed and raw builds flush the destination once at the end, and only if something was
 * written. The formula textures take a separate path: greyImage fills a buffer from a function,
 * and the buffer is written straight out as an image.
 */
#include "render/TextureBuilder.h"

#include <cmath>
#include <vector>

#include "assets/ResourceManager.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "render/ImageFiles.h"
#include "render/texture/TextureCtx.h"
#include "render/texture/TextureRtx.h"
#include "render/texture/TgaImage.h"

namespace {

// Every file of the extension in the folder tree of the kind, relative to it.
std::vector<String> listFiles(const String& extension, int kind)
{
    // Stays empty without a file system, so the caller's loop has nothing to do.
    std::vector<String> names;
    if (gFileSystem)
        gFileSystem->findFiles("", extension, names, kind, true, true, true);
    return names;
}

// Halves round upwards: 2.5 gives 3 and -2.5 gives -2.
int nearest(float value) { return static_cast<int>(std::floor(value + 0.5f)); }

// Clamps rather than wraps: 256 becomes 255, where a bare cast would give 0.
unsigned char toByte(int value) { return static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value); }

// A grey picture, 3 components, bottom row first: value(row, column).
template <class Value> std::vector<unsigned char> greyImage(int side, Value value)
{
    std::vector<unsigned char> pixels(size_t(side) * side * 3);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The row is passed first, so a function taking the column first would draw its
            // picture transposed. It is called once per pixel, which matters when it draws random
            // numbers.
            const unsigned char grey = toByte(value(y, x));
            // With side 64, row 1 and column 2 start at byte (64 + 2) * 3 = 198.
            unsigned char* p = &pixels[(size_t(y) * side + x) * 3];
            p[0] = p[1] = p[2] = grey;
        }
    return pixels;
}

// The directory kinds textures are built for: the assets, then the
// expansion's assets.
const int builtKinds[] = {DirAsset, DirExpansion};

} // namespace

void TextureBuilder::bindUserVars() { compressionQualityLevel.setup("compressionQualityLevel", "1"); }

int TextureBuilder::qualityLevel() const
{
    // Falls back to 1, the same value as the registered default, while the variable is not valid.
    return compressionQualityLevel.isValid(false) ? compressionQualityLevel.getInt() : 1;
}

// The callers take a result of 0 or more as proof that gFileSystem exists and use it without
// testing it again, so the null test here must stay.
int TextureBuilder::outputKind(int directoryKind)
{
    (void)directoryKind;
    // The shipped folders are never written: the assets' and the
    // expansion's files alike go into the cache.
    if (!gFileSystem || gFileSystem->getDirectory(DirAssetWritable).empty())
        return -1;
    return DirAssetWritable;
}

int TextureBuilder::sourceKindOf(const String& source, int directoryKind)
{
    // Only the assets' listing can mix two folders, and only when an expansion folder is set; in
    // the other cases the kind is already exact.
    if (directoryKind == DirAsset && gFileSystem && !gFileSystem->getDirectory(DirExpansion).empty())
        return gFileSystem->getAssetKind(source);
    return directoryKind;
}

bool TextureBuilder::isSourceNewer(const String& source, int sourceKind, const String& target, int targetKind)
{
    if (!gFileSystem)
        return false;
    FileTime mine, theirs;
    // A missing source is never newer, which also keeps a build from trying to open it.
    if (!gFileSystem->getFileTime(source, sourceKind, mine))
        return false;
    if (!gFileSystem->getFileTime(target, targetKind, theirs))
        return true;
    const int a[] = {mine.year, mine.month, mine.day, mine.hour, mine.minute, mine.second};
    const int b[] = {theirs.year, theirs.month, theirs.day, theirs.hour, theirs.minute, theirs.second};
    // The fields run from year down to second and the first difference decides. A source of
    // 10:59:00 against a target of 11:00:00 stops at the hour, 10 > 11 is false, and the larger
    // minute is never looked at. Equal times fall through to false, so a target made in the same
    // second counts as current.
    for (int i = 0; i < 6; ++i)
        if (a[i] != b[i])
            return a[i] > b[i];
    return false;
}

void TextureBuilder::buildCtxs(int directoryKind)
{
    const int out = outputKind(directoryKind);
    if (out < 0)
        return;
    // For the assets the target is looked up as a texture load finds it:
    // the cache, then the asset folder.
    const int targetLookup = directoryKind == DirAsset ? DirAsset : out;
    // An ".rtx" and a ".tga" of the same base name map to one target. Each is tested when its turn
    // comes, against the target found at that moment.
    std::vector<String> sources = listFiles("rtx", directoryKind);
    const std::vector<String> images = listFiles("tga", directoryKind);
    sources.insert(sources.end(), images.begin(), images.end());

    bool wrote = false;
    for (const String& source : sources) {
        const String target = FileSystem::replaceExtension("ctx", source);
        if (!isSourceNewer(source, directoryKind, target, targetLookup))
            continue;
        // The age check above takes the listing's kind, but opening the file needs the folder it
        // really lies in.
        const int kind = sourceKindOf(source, directoryKind);
        const String sourcePath = gFileSystem->getFullPath(source, kind);

        // Both branches below leave their result in chain, so the compression step does not depend
        // on the source's format.
        TextureRtx chain;
        TgaImage image;
        if (!FileSystem::hasExtension(source, "tga")) {
            if (!chain.load(sourcePath))
                continue;
        } else {
            if (!image.load(sourcePath, true))
                continue;
            chain.setImage(image.getPixels(), image.getWidth(), image.getHeight(), image.getComponents(), true);
        }

        // The full path serves only the log lines; save gets the relative name and the kind.
        const String path = gFileSystem->getFullPath(target, out);
        TextureCtx compressor;
        compressor.setCompressionQualityLevel(qualityLevel());
        // A chain without levels is reported as a failure, just like a failed save.
        if (chain.getLevelCount() > 0 &&
            compressor.save(chain.getChain(), chain.getWidth(), chain.getHeight(), chain.getComponents(),
                            chain.getLevelCount(), target, out)) {
            logPrint(formatString("Created compressed texture %s\n", path.c_str()));
            wrote = true;
        } else {
            logError(formatString("Failed to compress/save texture %s\n", path.c_str()));
        }
    }
    if (wrote)
        gFileSystem->flushWrites(out);
}

void TextureBuilder::buildRtxs(int directoryKind)
{
    const int out = outputKind(directoryKind);
    if (out < 0)
        return;
    const int targetLookup = directoryKind == DirAsset ? DirAsset : out;
    std::vector<String> sources = listFiles("ctx", directoryKind);
    const std::vector<String> images = listFiles("tga", directoryKind);
    sources.insert(sources.end(), images.begin(), images.end());

    bool wrote = false;
    for (const String& source : sources) {
        const String target = FileSystem::replaceExtension("rtx", source);
        if (!isSourceNewer(source, directoryKind, target, targetLookup))
            continue;
        const int kind = sourceKindOf(source, directoryKind);
        bool built = false;
        // The list holds only the two extensions, so whatever is not ".ctx" is an image. The
        // converter takes both paths without their extension.
        if (!FileSystem::hasExtension(source, "ctx")) {
            // The image is read where it lies; its chain goes into the cache.
            built = convertTgaToRtx(gFileSystem->getFullPath(FileSystem::removeExtension(source), kind),
                                    gFileSystem->getFullPath(FileSystem::removeExtension(target), out));
        } else {
            TextureCtx compressed;
            if (!compressed.load(source, kind))
                continue;
            const int w = compressed.getWidth();
            const int h = compressed.getHeight();
            const int c = compressed.getComponents();
            const std::vector<unsigned char>& decoded = compressed.getPixels();
            // Copies just the first width * height * components bytes, which are the largest
            // level: 256 x 128 with 4 components makes 131072 bytes. The chain is then made from
            // this level alone.
            std::vector<unsigned char> level(decoded.begin(), decoded.begin() + size_t(w) * h * c);
            TextureRtx chain;
            chain.setImage(level.data(), w, h, c, false);
            built = chain.getLevelCount() > 0 &&
                    gFileSystem->saveBuiltFile(target, out, chain.encode());
        }
        if (built) {
            logPrint(formatString("Created compressed texture %s\n", target.c_str()));
            wrote = true;
        }
    }
    if (wrote)
        gFileSystem->flushWrites(out);
}

void TextureBuilder::buildTgas()
{
    const int out = outputKind(DirAsset);
    if (out < 0)
        return;
    // The existence test searches the same places as a texture load, so an image made by an
    // earlier run also counts, and a later change to its ".ctx" does not renew it.
    for (const String& source : listFiles("ctx", DirAsset)) {
        const String target = FileSystem::replaceExtension("tga", source);
        // Existing images are never replaced, whatever their age.
        if (gFileSystem->fileExists(target, DirAsset))
            continue;
        TextureCtx compressed;
        if (!compressed.load(source, DirAsset))
            continue;
        if (writeTgaFile(compressed.getPixels().data(), compressed.getWidth(), compressed.getHeight(),
                         compressed.getComponents(), target, out))
            logPrint(formatString("Created tga texture %s\n", target.c_str()));
    }
}

void TextureBuilder::reloadTextures()
{
    // The files are built before the reload, so that the reload finds the new ones.
    for (int kind : builtKinds)
        buildCtxs(kind);
    if (gResourceSystem)
        gResourceSystem->reloadExtension("ctx", false, -1);
}

void TextureBuilder::buildTextures(bool compressed)
{
    for (int kind : builtKinds) {
        if (compressed)
            buildCtxs(kind);
        else
            buildRtxs(kind);
    }
}

void TextureBuilder::generateTextures()
{
    // A diagonal ramp. The sum runs from -0.3 at row 0, column 0 to 0.7 at the opposite corner;
    // negative values are cut to black, which covers all pixels with row + column up to 37. The
    // brightest corner comes to about 179, not 255.
    const std::vector<unsigned char> swipe = greyImage(64, [](int y, int x) {
        const float value = (x / 63.0f * 0.5f - 0.15f) + (y / 63.0f * 0.5f - 0.15f);
        return nearest(255.0f * (value > 0.0f ? value : 0.0f));
    });
    writeTgaFile(swipe.data(), 64, 64, 3, "whiteSwipe.tga", DirWritableUser);

    // The grey depends on the row alone: 0 in row 0, 130 in row 32 and 255 in row 63.
    const std::vector<unsigned char> square =
        greyImage(64, [](int y, int) { return nearest(255.0f * static_cast<float>(y) / 63.0f); });
    writeTgaFile(square.data(), 64, 64, 3, "swipeSquare.tga", DirWritableUser);

    // Both factors drop by 0.1 per pixel from row 8 and column 8. Multiplying by the larger one
    // again favours the two axes and gives the star its arms: 4 pixels off along one axis gives 1
    // * 0.6 * 1 = 0.6, grey 153, but 4 off along both gives 0.6 * 0.6 * 0.6 = 0.216, grey 55.
    const std::vector<unsigned char> star = greyImage(16, [](int y, int x) {
        const float d = 1.0f - 0.1f * std::fabs(static_cast<float>(y - 8));
        const float e = 1.0f - 0.1f * std::fabs(static_cast<float>(x - 8));
        const float f = d * e * (d > e ? d : e);
        if (f < 0.0f)
            return 0;
        if (f > 1.0f)
            return 255;
        return nearest(255.0f * f);
    });
    writeTgaFile(star.data(), 16, 16, 3, "whiteStar.tga", DirWritableUser);

    // One draw per pixel between 0.5 and 1 gives greys from 128 to 255, so the picture has no dark
    // pixels.
    const std::vector<unsigned char> noise =
        greyImage(64, [](int, int) { return nearest(255.0f * randomRange(0.5f, 1.0f, 0)); });
    writeTgaFile(noise.data(), 64, 64, 3, "noise.tga", DirWritableUser);
}
