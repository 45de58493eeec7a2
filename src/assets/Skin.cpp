/*
 * Reads skin files into a list of surface entries, each pairing a mesh surface id with a shader
 * handle and a highlight flag. loadSkin creates the object and parse fills it, asking
 * loadModelShader for each shader. Lookups go through findSurface, a scan from the front, so of
 * several entries with one id the first answers. The setters go through findOrAdd and so never add
 * a second entry for an id.
 */
#include "assets/Skin.h"

#include "assets/Systems.h"
#include "core/FileSystem.h"
#include "core/Tokenizer.h"

namespace {

bool equalsNoCase(const String& a, const char* b)
{
    return a.compareNoCase(b) == 0;
}

} // namespace

void setModelShaderLoader(ModelShaderLoader loader)
{
    gAssetsSystems.modelShaderLoader = loader;
}

void loadModelShader(const String& name, ResourceHandle& handle, int userValue)
{
    // An installed loader takes over completely: it also gets the empty names, which the code
    // below would turn into an empty handle.
    if (gAssetsSystems.modelShaderLoader) {
        gAssetsSystems.modelShaderLoader(name, handle, userValue);
        return;
    }
    if (name.empty() || !gResourceSystem) {
        handle.clear();
        return;
    }
    String file = FileSystem::ensureExtension("sdr", FileSystem::removeExtension(name));
    gResourceSystem->requestResource(file, handle, userValue);
}

void Skin::parse(const unsigned char* bytes, int length)
{
    Tokenizer tokenizer;
    tokenizer.setBuffer(bytes, length, false);
    String folder;
    String key;
    while (tokenizer.readToken(key, true)) {
        // A "dir" applies to the "surface" lines after it, until the next "dir". Other words are
        // skipped one token at a time.
        if (equalsNoCase(key, "dir")) {
            folder = FileSystem::normalizeDirectory(tokenizer.readString(false));
        } else if (equalsNoCase(key, "surface")) {
            ModelSurface surface;
            surface.surfaceId = tokenizer.readInt(false);
            String shader = tokenizer.readString(false);
            String flag = tokenizer.readString(false);
            // Only the word noHighlight turns the flag off; a missing or different word leaves
            // highlighting on.
            surface.highlight = !equalsNoCase(flag, "noHighlight");
            loadModelShader(folder + shader, surface.shader, ShaderUsageSurface);
            surfaces.push_back(std::move(surface));
        }
    }
}

ModelSurface* Skin::findSurface(int surfaceId)
{
    for (ModelSurface& surface : surfaces)
        if (surface.surfaceId == surfaceId)
            return &surface;
    return nullptr;
}

const ModelSurface* Skin::findSurface(int surfaceId) const
{
    return const_cast<Skin*>(this)->findSurface(surfaceId);
}

bool Skin::allowsHighlight(int surfaceId) const
{
    const ModelSurface* surface = findSurface(surfaceId);
    // A surface without an entry may not be highlighted, but one added by a setter may, since
    // highlight starts true.
    return surface && surface->highlight;
}

ResourceHandle Skin::getSurfaceShader(int surfaceId) const
{
    const ModelSurface* surface = findSurface(surfaceId);
    return surface ? surface->shader : ResourceHandle();
}

void Skin::copyFrom(const Skin* other)
{
    surfaces.clear();
    if (other)
        surfaces = other->surfaces;
}

ModelSurface& Skin::findOrAdd(int surfaceId)
{
    ModelSurface* surface = findSurface(surfaceId);
    if (surface)
        return *surface;
    // Growing the array can move its elements, so use the returned reference before anything else
    // is added.
    surfaces.emplace_back();
    surfaces.back().surfaceId = surfaceId;
    return surfaces.back();
}

void Skin::setSurfaceShader(int surfaceId, const ResourceHandle& shader)
{
    findOrAdd(surfaceId).shader = shader;
}

void Skin::setSurfaceShaderByName(int surfaceId, const String& shaderName)
{
    loadModelShader(shaderName, findOrAdd(surfaceId).shader, ShaderUsageSurface);
}

Resource* loadSkin(const String&, unsigned char* data, int length, int)
{
    Skin* skin = new Skin;
    skin->parse(data, length);
    skin->setKeepsFileData(false);
    return skin;
}
