#pragma once
// The vertex batch drawn with a shader: a batch is begun with a shader
// handle, filled by the geometry builders and drawn at once.
//
// Until shader-stage drawing exists every batch is drawn as one interface
// stage: the texture of the handle (a texture, or a shader's first stage
// texture), the vertex colours and alphas, blending source alpha over one
// minus source alpha, repeat wrap, linear filtering, no depth test, no face
// culling. Wrap and filter are sent only when the state cache does not
// already hold them for the bound texture, so that a screen of quads on
// one texture costs no redundant state change.
#include "assets/Resource.h"
#include "core/Vector2.h"

struct GLApi;
class GLStateCache;
class RenderSurface;
class Shader;
class TextureNames;
class TextureResource;
class VertexBatch;

class BatchDrawing {
  public:
    BatchDrawing(const GLApi& gl, GLStateCache& cache, TextureNames& textures, VertexBatch& batch);

    // The loaded resource of a handle; null for an empty one.
    static Resource* getShader(const ResourceHandle& shader);
    // The shader's first texture; null when the shader or the texture is missing.
    static TextureResource* getShaderTexture(const ResourceHandle& shader);
    // Its size in texels, (0, 0) when missing.
    static Vector2 getShaderTextureSize(const ResourceHandle& shader);

    // Makes the shader current and empties the batch; false (nothing to
    // draw with) when the handle has no shader.
    bool beginBatch(const ResourceHandle& shader);
    // Draws the batch with the current shader; nothing when it is empty.
    void drawBatch(bool fullBright);

    // The render queue's pair: a batch begun with a shader, and drawn for
    // the surface that closes it (its end is called once drawn; null for
    // none). Until shader-stage drawing exists they draw as above, vertices
    // without colours in white at the surface's alpha.
    bool beginBatch(Shader* shader);
    void drawBatch(RenderSurface* surface, bool fullBright);

  private:
    const GLApi& gl;
    GLStateCache& cache;
    TextureNames& textures;
    VertexBatch& batch;
    // The current shader's texture name; -1 when it has none to draw with.
    int currentTexture = -1;
};
