#pragma once
// How the renderer's own resources (the standard textures and the font
// pages) are loaded as shaders and read back as textures. With the shader
// manager running an image name becomes a one-stage shader; without it (the
// tests that start no manager) the name is the image's texture, requested
// under the extension such a shader would give it.
#include "assets/Resource.h"
#include "core/String.h"

class TextureResource;

// An empty name empties the handle.
void loadShaderResource(const String& name, int usage, ResourceHandle& handle);
// The texture behind the handle, or its shader's first stage texture,
// waiting for it; null when there is none.
TextureResource* getShaderTexture(const ResourceHandle& handle);
