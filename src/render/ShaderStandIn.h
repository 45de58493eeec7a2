#pragma once
// Stand-in until shader resources exist: an image name "loaded as a shader"
// is the image's texture, requested under the extension a one-stage shader
// would give it ("ctx" or "rtx", which fall back to the ".tga"; "tga" for
// uncompressed interface images). The font pages and the standard textures
// go through these two functions only, so that switching to the shader
// manager is done here.
#include "assets/Resource.h"
#include "core/String.h"

class TextureResource;

// An empty name empties the handle.
void loadShaderStandIn(const String& name, int usage, ResourceHandle& handle);
// The texture behind the handle, waiting for it; null when there is none.
TextureResource* getShaderTexture(const ResourceHandle& handle);
