#pragma once
// A texture as a resource: made on the loader thread from a ".tga", ".rtx"
// or ".ctx" file (TextureLoader), it owns one GL texture, deleted with it.
// It keeps the file's header fields, the frame it was last drawn in (for the
// usage report) and, for square ".rtx" and ".ctx" textures, RGBA copies of
// the 4 x 4, 2 x 2 and 1 x 1 levels: the 1 x 1 one is the average colour
// the world map reads.
#include <vector>

#include "assets/Resource.h"
#include "render/texture/TextureFileImage.h"

class TextureResource : public Resource {
  public:
    TextureResource() = default;
    // Deletes the GL texture while the graphics system exists.
    ~TextureResource() override;

    // The file's header fields.
    TextureHeader header;
    // -1 while there is none.
    int glName = -1;
    // Written by the drawing only while r_textureUsage is on.
    int lastUsedFrame = -1;
    // Uploaded with smaller levels: only then may a mipmap filter sample it
    // (one without them would be incomplete and draw untextured).
    bool mipMapped = false;

    int getWidth() const { return header.width; }
    int getHeight() const { return header.height; }
    int getBitsPerPixel() const { return header.bitsPerPixel; }
    // Null when the texture has no level of that side.
    const unsigned char* getLevel4x4() const { return level4x4.empty() ? nullptr : level4x4.data(); }
    const unsigned char* getLevel2x2() const { return level2x2.empty() ? nullptr : level2x2.data(); }
    const unsigned char* getLevel1x1() const { return level1x1.empty() ? nullptr : level1x1.data(); }

    // Takes the header and the small levels of a file read for upload.
    void takeFrom(TextureFileImage& image);

  private:
    std::vector<unsigned char> level4x4;
    std::vector<unsigned char> level2x2;
    std::vector<unsigned char> level1x1;
};
