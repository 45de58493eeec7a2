/*
 * Gives the GL texture name back through the renderer's loader, and takes over a read file's small
 * levels by swapping buffers, copying no pixels.
 */
#include "render/TextureResource.h"

#include "render/GraphicsRenderer.h"
#include "render/TextureLoader.h"

TextureResource::~TextureResource()
{
    if (glName != -1) {
        if (GraphicsRenderer* renderer = graphicsRenderer())
            renderer->textureLoader().deleteTexture(glName);
    }
}

void TextureResource::takeFrom(TextureFileImage& image)
{
    header = image.header;
    level4x4.swap(image.level4x4);
    level2x2.swap(image.level2x2);
    level1x1.swap(image.level1x1);
}
