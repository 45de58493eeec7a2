/*
 * Turns the bytes of a texture file into a texture resource backed by a GL texture, and looks
 * after the filtering of those textures. The registered processors find the renderer at load time
 * and call the loader for the extension; a reader decodes the file into levels, and uploadTexture
 * sends them to GL and returns the name stored in the resource. Files that are refused get a
 * placeholder that goes through the same upload. checkAnisotropy has to run before the uploads
 * that should use anisotropy, since support counts as absent until then. Name allocation and the
 * record of the bound texture stay with TextureNames, the filter and wrap state with the state
 * cache.
 */
#include "render/TextureLoader.h"

#include <algorithm>
#include <vector>

#include "assets/ResourceManager.h"
#include "core/MemoryStats.h"
#include "platform/GraphicsSystem.h"
#include "render/GLApi.h"
#include "render/GLStateCache.h"
#include "render/GraphicsRenderer.h"
#include "render/RenderSettings.h"
#include "render/TextureNames.h"
#include "render/TextureResource.h"
#include "render/TextureUsage.h"
#include "render/texture/TextureFileImage.h"

namespace {

bool isCompressedFormat(int format)
{
    return format == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT || format == GL_COMPRESSED_RGBA_S3TC_DXT3_EXT ||
           format == GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
}

// Anything but the four named formats is measured as three-byte RGB. uploadTexture steps through
// the pixels by these sizes, so a new format needs a case here or its levels are read from wrong
// offsets.
TextureLevelFormat levelFormatOf(int format)
{
    switch (format) {
    case GL_COMPRESSED_RGBA_S3TC_DXT1_EXT:
        return TextureLevelFormat::Dxt1;
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
        return TextureLevelFormat::Dxt3;
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
        return TextureLevelFormat::Dxt5;
    case GL_RGBA:
        return TextureLevelFormat::Rgba;
    default:
        return TextureLevelFormat::Rgb;
    }
}

bool isInterfaceUsage(int usage)
{
    return usage == int(TextureUsage::Interface) || usage == int(TextureUsage::InterfaceTiled) ||
           usage == int(TextureUsage::InterfaceUncompressed);
}

// The reverse of levelFormatOf. Images carry the level format, uploadTexture takes the GL format
// and maps it back to size the levels, so the two switches must agree.
int glFormatOf(TextureLevelFormat levelFormat)
{
    switch (levelFormat) {
    case TextureLevelFormat::Rgb:
        return GL_RGB;
    case TextureLevelFormat::Rgba:
        return GL_RGBA;
    case TextureLevelFormat::Dxt1:
        return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case TextureLevelFormat::Dxt3:
        return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    default:
        return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    }
}

} // namespace

// Only references are kept, so all five objects must outlive the loader.
TextureLoader::TextureLoader(GraphicsSystem& window, const GLApi& gl, GLStateCache& cache,
                             TextureNames& names, RenderSettings& settings)
    : window(window), gl(gl), cache(cache), names(names), settings(settings)
{
}

// ---- Loading ----

TextureResource* TextureLoader::loadTgaTexture(const String& fileName, unsigned char* data, int size,
                                               int usage)
{
    auto* texture = new TextureResource();
    // Uncompressed interface images (the cursors) are read again from the
    // file's bytes, whose pixels the reader leaves in RGB(A) order.
    texture->setKeepsFileData(usage == int(TextureUsage::InterfaceUncompressed));
    TextureFileImage image;
    // The resource was made before the read, so it has to be deleted here before the placeholder
    // takes its place.
    if (!TextureFileImage::readTga(fileName, data, size, image)) {
        delete texture;
        return createMissingTexture();
    }
    // The image's levels, size and format are still needed for the upload below, so takeFrom must
    // leave them usable.
    texture->takeFrom(image);
    // With a level count of 1 the quality setting cannot leave anything out: the skip is capped at
    // 0, and the image goes up at full size.
    texture->glName =
        uploadTexture(image.levels, image.getWidth(), image.getHeight(), glFormatOf(image.format), 1, usage);
    return texture;
}

TextureResource* TextureLoader::loadChainTexture(const String& fileName, unsigned char* data, int size, int usage,
                                                 ChainReader read)
{
    TextureFileImage image;
    // Reading comes before the resource is made, so a refused file leaves nothing to delete.
    if (!read(fileName, data, size, image))
        return createMissingTexture();
    auto* texture = new TextureResource();
    texture->setKeepsFileData(false);
    texture->takeFrom(image);
    texture->mipMapped = image.levelCount > 1;
    texture->glName = uploadTexture(image.levels, image.getWidth(), image.getHeight(),
                                    glFormatOf(image.format), image.levelCount, usage);
    return texture;
}

TextureResource* TextureLoader::loadRtxTexture(const String& fileName, unsigned char* data, int size,
                                               int usage)
{
    return loadChainTexture(fileName, data, size, usage, &TextureFileImage::readRtx);
}

TextureResource* TextureLoader::loadCtxTexture(const String& fileName, unsigned char* data, int size,
                                               int usage)
{
    return loadChainTexture(fileName, data, size, usage, &TextureFileImage::readCtx);
}

TextureResource* TextureLoader::createMissingTexture()
{
    const int side = 16;
    auto* texture = new TextureResource();
    texture->setKeepsFileData(false);
    // No file supplies a header here, so the fields are set by hand to describe uncompressed
    // 24-bit colour, matching the pixels below.
    texture->header.width = side;
    texture->header.height = side;
    texture->header.imageType = 2;
    texture->header.bitsPerPixel = 24;
    std::vector<unsigned char> pixels(size_t(side) * side * 3, 255);
    // Clearing green and blue turns a white pixel red. The second diagonal would start at column
    // 16 in row 0, outside the picture, so it begins at row 1, column 15; the two cross at row 8,
    // column 8.
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
            if (column == row || column == side - row) {
                unsigned char* p = &pixels[(size_t(row) * side + column) * 3];
                p[1] = 0;
                p[2] = 0;
            }
    texture->glName = uploadTexture(pixels.data(), side, side, GL_RGB, 1, int(TextureUsage::Default));
    return texture;
}

// ---- Upload and deletion ----

int TextureLoader::uploadTexture(const unsigned char* pixels, int width, int height, int format,
                                 int levelCount, int usage)
{
    // The lock is held from taking the name to unbinding the texture, because the bound texture
    // and the cached parameters are shared state. An early return added in between would have to
    // unlock first.
    window.lockContext(false);
    const int name = names.allocateTextureName();
    names.bindTexture(name);

    // A negative quality would upload levels that do not exist.
    int skip = isInterfaceUsage(usage) ? 0 : std::max(settings.getTextureQuality(), 0);
    // At least the smallest level is kept: quality 3 with 2 levels skips 1, not 3.
    skip = std::min(skip, levelCount - 1);
    const bool compressed = isCompressedFormat(format);
    const TextureLevelFormat levelFormat = levelFormatOf(format);
    // Rows of RGB levels are packed: 1 and 2 pixel wide levels and odd
    // widths would otherwise be read with 4-byte row padding.
    if (gl.live && !compressed)
        gl.pixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The offset moves on for skipped levels too, as they are still present in the pixels. For a
    // 256 x 256 DXT1 chain with one level skipped, the first 32768 bytes are passed over and the
    // 128 x 128 level becomes GL's level 0.
    size_t offset = 0;
    for (int level = 0; level < levelCount; ++level) {
        // Long, thin textures reach 1 on one side first: 256 x 4 at level 4 is 16 x 1, where the
        // bare shift would give a height of 0.
        const int w = std::max(width >> level, 1);
        const int h = std::max(height >> level, 1);
        const size_t bytes = TextureFileImage::getLevelBytes(levelFormat, w, h);
        if (level >= skip && gl.live) {
            if (!compressed)
                gl.texImage2D(GL_TEXTURE_2D, level - skip, GL_RGBA8, w, h, 0, GLenum(format),
                              GL_UNSIGNED_BYTE, pixels + offset);
            else if (window.glCompressedTexImage2D)
                window.glCompressedTexImage2D(GL_TEXTURE_2D, level - skip, unsigned(format), w, h, 0,
                                              int(bytes), pixels + offset);
        }
        offset += bytes;
    }
    // Back to GL's default alignment, so that other uploads are not read with packed rows.
    if (gl.live && !compressed)
        gl.pixelStorei(GL_UNPACK_ALIGNMENT, 4);

    // A filter has to be chosen even for a single level, because GL's default minification filter
    // expects mipmaps and a texture lacking them would be incomplete. Quality 0 ignores the
    // mipmaps, 1 uses the nearest level, and other values blend two levels.
    const int quality = settings.getFilteringQuality();
    int minFilter = GL_LINEAR;
    if (levelCount > 1 && quality != 0)
        minFilter = quality == 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    cache.setTextureFilter(minFilter, GL_LINEAR);
    // Set directly in GL, not through the state cache, so a change of the setting needs
    // applyAnisotropy to reach textures already loaded.
    if (anisotropySupported && settings.isAnisotropicOn() && gl.live)
        gl.texParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropyLevel);
    cache.setTextureWrap(GL_REPEAT, GL_REPEAT, false);
    // Binding another name makes TextureNames store the cache's current parameters under this one.
    // The filter and wrap must therefore be set before this line, or a later bind would bring back
    // the wrong values.
    names.bindTexture(0);
    window.unlockContext();
    return name;
}

void TextureLoader::deleteTexture(int glName)
{
    window.lockContext(false);
    if (gl.live) {
        const GLuint name = static_cast<GLuint>(glName);
        gl.deleteTextures(1, &name);
    }
    // The name is released after GL has deleted the texture, as the next allocation may hand it
    // out at once. Each name may be released only once: the free list does not check for
    // duplicates, and two textures would end up sharing a name.
    names.freeTextureName(glName);
    window.unlockContext();
}

void TextureLoader::addTextureUsage(const String& extension, bool compressed, bool mipMapped, int* thisFrame,
                                    int* total)
{
    if (!gResourceSystem)
        return;
    const int slots = gResourceSystem->getSlotCount();
    for (int i = 0; i < slots; ++i) {
        if (!gResourceSystem->slotHasExtension(i, extension))
            continue;
        // The cast also drops empty slots and resources of another type.
        auto* texture = dynamic_cast<TextureResource*>(gResourceSystem->getSlotResource(i));
        if (!texture)
            continue;
        const int bytesPerPixel = texture->getBitsPerPixel() == 32 ? 4 : 3;
        int bytes = texture->getWidth() * texture->getHeight() * bytesPerPixel;
        // Each level has a quarter of the pixels of the one before, so a full chain adds about a
        // third.
        if (mipMapped)
            bytes = static_cast<int>(static_cast<float>(bytes) * 1.33f);
        // These are the S3TC ratios: 4 to 1 for 32-bit colour with DXT3 or DXT5, 6 to 1 for 24-bit
        // with DXT1. A mipmapped 256 x 256 24-bit texture goes from 196608 to 261488 bytes and
        // then to 43581.
        if (compressed && settings.canUseCompressedTextures())
            bytes = bytesPerPixel == 4 ? bytes / 4 : bytes / 6;
        *total += bytes;
        // Both sums are added to and never reset here, so the caller sets their starting values.
        if (texture->lastUsedFrame == settings.frameNumber)
            *thisFrame += bytes;
    }
}

void TextureLoader::checkAnisotropy()
{
    // Cleared first, so values from an earlier context do not survive when the new one lacks the
    // extension.
    anisotropySupported = false;
    maxAnisotropy = 0.0f;
    anisotropyLevel = 0.0f;
    if (!gl.live || !window.hasExtension("GL_EXT_texture_filter_anisotropic"))
        return;
    anisotropySupported = true;
    // The maximum must be read before the level is computed, because it is the upper end of the
    // scale.
    gl.getFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
    anisotropyLevel = computeAnisotropyLevel();
}

float TextureLoader::computeAnisotropyLevel() const
{
    // The setting runs from no anisotropy at 0 to the driver's maximum at 1: with 0.5 and a
    // maximum of 16 the level is 1 + 0.5 * 15 = 8.5. Settings outside that range are clamped, so 2
    // gives 16 and -1 gives 1.
    const float level = 1.0f + settings.getAnisotropicValue() * (maxAnisotropy - 1.0f);
    return std::min(std::max(level, 1.0f), maxAnisotropy);
}

void TextureLoader::applyAnisotropy()
{
    if (!anisotropySupported)
        return;
    // Stored before the checks below, so later uploads use the new level even when no loaded
    // texture can be updated now.
    anisotropyLevel = computeAnisotropyLevel();
    // Switching off writes 1 rather than skipping the textures, since they would otherwise keep
    // their earlier level.
    const float value = settings.isAnisotropicOn() ? anisotropyLevel : 1.0f;
    if (!gResourceSystem || !gl.live)
        return;
    const int slots = gResourceSystem->getSlotCount();
    for (int i = 0; i < slots; ++i) {
        if (!gResourceSystem->slotHasExtension(i, "ctx") && !gResourceSystem->slotHasExtension(i, "rtx") &&
            !gResourceSystem->slotHasExtension(i, "tga"))
            continue;
        auto* texture = dynamic_cast<TextureResource*>(gResourceSystem->getSlotResource(i));
        if (!texture)
            continue;
        // The parameter acts on the bound texture, so each one is bound in turn; going through
        // TextureNames keeps its record of the bound texture right.
        names.bindTexture(texture->glName);
        gl.texParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, value);
    }
}

// ---- Processors ----

void registerTextureProcessors()
{
    if (!gResourceSystem)
        return;
    using Load = TextureResource* (TextureLoader::*)(const String&, unsigned char*, int, int);
    // The renderer is looked up at each load, not at registration, so the processors can be
    // registered before it exists. A load without a renderer gives null instead of a placeholder.
    auto loadWith = [](Load load) {
        return [load](const String& name, unsigned char* data, int length, int usage) -> Resource* {
            GraphicsRenderer* renderer = graphicsRenderer();
            return renderer ? (renderer->textureLoader().*load)(name, data, length, usage) : nullptr;
        };
    };
    auto placeholder = [](const String&) -> Resource* {
        GraphicsRenderer* renderer = graphicsRenderer();
        return renderer ? renderer->textureLoader().createMissingTexture() : nullptr;
    };
    // The plain image is registered without a fallback extension, being itself the fallback of the
    // other two.
    gResourceSystem->registerFileProcessor("tga", loadWith(&TextureLoader::loadTgaTexture), placeholder,
                                           MemoryGraphics, true);
    gResourceSystem->registerFileProcessor("rtx", loadWith(&TextureLoader::loadRtxTexture), placeholder,
                                           MemoryGraphics, true, "tga");
    gResourceSystem->registerFileProcessor("ctx", loadWith(&TextureLoader::loadCtxTexture), placeholder,
                                           MemoryGraphics, true, "tga");
}
