#pragma once
// Textures: the loaders that turn ".tga", ".rtx" and ".ctx" files into
// texture resources (run on the resource loader thread), the placeholder a
// refused file gets, and the upload and deletion of every GL texture of the
// program. Uploads and deletions take the context lock, since the loader
// thread and the main thread both make them; names come from and go back
// to TextureNames.
//
// The upload leaves out the largest textureQuality levels (never for the
// three interface usages), sends block-compressed levels through the
// window's compressed entry point, picks the minification filter by
// filteringQuality and applies anisotropy when the driver has it.
#include "core/String.h"

class GLStateCache;
class GraphicsSystem;
class RenderSettings;
class TextureNames;
class TextureResource;
struct GLApi;
struct TextureFileImage;

class TextureLoader {
  public:
    TextureLoader(GraphicsSystem& window, const GLApi& gl, GLStateCache& cache, TextureNames& names,
                  RenderSettings& settings);

    // The processors' load functions: data and size are the whole file,
    // owned by the resource manager. A refused file gives the placeholder,
    // after an error line naming it; never null.
    TextureResource* loadTgaTexture(const String& fileName, unsigned char* data, int size, int usage);
    TextureResource* loadRtxTexture(const String& fileName, unsigned char* data, int size, int usage);
    TextureResource* loadCtxTexture(const String& fileName, unsigned char* data, int size, int usage);
    // A 16 x 16 white texture crossed by two red diagonals.
    TextureResource* createMissingTexture();

    // A new GL texture of levelCount levels stored one after the other,
    // level 0 first, in format (GL_RGB, GL_RGBA or an S3TC format). The
    // caller keeps the pixels. Returns the GL name.
    int uploadTexture(const unsigned char* pixels, int width, int height, int format, int levelCount,
                      int usage);
    // The GL texture goes, and its name is the next one handed out.
    void deleteTexture(int glName);
    // Adds the estimated bytes of the loaded textures of extension to total,
    // and of those drawn in the current frame to thisFrame.
    void addTextureUsage(const String& extension, bool compressed, bool mipMapped, int* thisFrame,
                         int* total);

    // Reads the driver's anisotropy; the context has just been made.
    void checkAnisotropy();
    // Sets the anisotropy of every loaded texture again: the level from
    // r_anisotropicValue while r_anisotropic is on, else 1. Nothing without
    // the driver's support.
    void applyAnisotropy();
    bool isAnisotropySupported() const { return anisotropySupported; }
    float getMaxAnisotropy() const { return maxAnisotropy; }
    float getAnisotropyLevel() const { return anisotropyLevel; }

  private:
    float computeAnisotropyLevel() const;
    // The ".rtx" and ".ctx" loaders differ only in their reader.
    using ChainReader = bool (*)(const String&, const unsigned char*, int, TextureFileImage&);
    TextureResource* loadChainTexture(const String& fileName, unsigned char* data, int size, int usage,
                                      ChainReader read);
    GraphicsSystem& window;
    const GLApi& gl;
    GLStateCache& cache;
    TextureNames& names;
    RenderSettings& settings;
    bool anisotropySupported = false;
    float maxAnisotropy = 0.0f;
    float anisotropyLevel = 0.0f;
};

// The "tga", "rtx" and "ctx" processors of the resource manager, forwarding
// to the renderer's loader; "rtx" and "ctx" fall back to the ".tga" file.
// Start-up, once the resource manager exists.
void registerTextureProcessors();
