#pragma once
// The vertex batch drawn with a shader, stage by stage. A batch is begun
// with a shader, filled by the geometry builders (VertexBatch) and drawn
// at once: the shader's fixed-function state by the surface's pass, then
// for each stage its deformed positions, modified texture coordinates,
// generated colours and alphas, blending, alpha test, texture, wrap and
// filter, and one glDrawElements over the whole batch.
//
// The per-stage kinds (colour generators, alpha generators, texture
// coordinate modifiers, vertex deformations) are rows of one table each in
// StageDrawing.cpp. Every state change goes through the state cache, and
// the batch arrays keep their capacity, so a steady frame allocates nothing.
//
// The 2D and text drawing begin a batch with a handle, which may name a
// shader or, without the shader manager, a bare texture: a bare texture is
// drawn as one interface stage (vertex colours and alphas, blended, no
// depth, repeat wrap, linear filter). Main thread only.
#include "assets/Resource.h"
#include "core/Color.h"
#include "core/UserVarSystem.h"
#include "core/Vector2.h"
#include "core/Vector3.h"
#include "render/shader/Shader.h"

struct GLApi;
class EntityClient;
class Draw2D;
class GLStateCache;
class GraphicsSystem;
class LightingSystem;
class RenderSettings;
class RenderSurface;
class StandardResources;
class TextureNames;
class TextureResource;
class VertexBatch;

class BatchDrawing {
  public:
    BatchDrawing(GraphicsSystem& window, const GLApi& gl, GLStateCache& cache, TextureNames& textures,
                 VertexBatch& batch, RenderSettings& settings, StandardResources& resources);

    // Binds the stage drawing's user variables; start-up.
    void registerUserVars();
    // Where the normals overlay draws its lines; not owned.
    void setLineDrawing(Draw2D* lines) { lineDrawing = lines; }

    // The loaded resource of a handle; null for an empty one.
    static Resource* getShader(const ResourceHandle& shader);
    // The shader's first texture; null when the shader or the texture is missing.
    static TextureResource* getShaderTexture(const ResourceHandle& shader);
    // Its size in texels, (0, 0) when missing.
    static Vector2 getShaderTextureSize(const ResourceHandle& shader);

    // Makes the handle's shader (or bare texture) current and empties the
    // batch; false (nothing to draw with) when the handle holds neither.
    bool beginBatch(const ResourceHandle& shader);
    // Makes the shader current (null: nothing will be drawn) and empties
    // the batch.
    bool beginBatch(Shader* shader);
    // Draws the batch as it stands (begun by the caller) with a bare
    // texture as one interface stage: the text's font pages.
    void drawTextureBatch(TextureResource* texture);
    // Draws the batch without a surface.
    void drawBatch(bool fullBright) { drawBatch(nullptr, fullBright); }
    // Draws the batch with the current shader for the surface (or none),
    // then closes the surface with its end, even when nothing was drawn.
    void drawBatch(RenderSurface* surface, bool fullBright);

    Shader* getCurrentShader() const { return currentShader; }
    RenderSurface* getCurrentSurface() const { return currentSurface; }

    // ---- The per-stage steps drawBatch runs ----
    // The shader's vertex deformations over the batch positions, in order.
    void applyDeformations();
    // batchModifiedTexCoords: the texture coordinates after the modifiers.
    void applyUVMods(const Array<UVModData>& mods);
    // The colour mode the stage is drawn with now (see computeColorMode).
    int getStageColorMode(const ShaderStage& stage) const;
    void generateColors(int mode, ColorGen generator, const ColorGenData& data, RenderSurface* surface,
                        bool fullBright, bool saveColors);
    void generateAlphas(int mode, AlphaGen generator, const ShaderStage& stage, RenderSurface* surface,
                        int stageIndex);
    // The batch entity's six sphere colours, made at most once per frame,
    // weighted per vertex by the model-space normals into batchColors.
    void generateSphereColors(bool fullBright, bool withConstant, const Color& constant);
    // The sphere colours of the entity into batchColors[first, end), from
    // the vertices' normals (those without one are black).
    void sphereColorsOver(EntityClient* entity, bool fullBright, bool withConstant, const Color& constant,
                          size_t first, size_t end);
    static bool isSphereColor(ColorGen generator);
    // Binds the handle's texture (-1 when there is none).
    void bindStageTexture(const ResourceHandle& texture);
    bool usesVertexAlphaOnly(const RenderSurface* surface, const ShaderStage& stage,
                             const TextureResource* texture) const;
    void drawBatchWireframe();
    void drawBatchNormals();

    // ---- Settings the stages read ----
    bool isEmissiveOn() const { return emissive.isValid(false) ? emissive.getBool() : true; }
    bool isSpecularOn() const { return specular.isValid(false) ? specular.getBool() : true; }
    bool isDetailModelMovementOn() const
    {
        return detailModelMovement.isValid(false) ? detailModelMovement.getBool() : true;
    }
    int getShowNormals() const { return showNormals.isValid(false) ? showNormals.getInt() : 0; }
    int getShowTris() const { return showTris.isValid(false) ? showTris.getInt() : 0; }

  private:
    friend struct StageKinds;

    // Vertex i in the camera level's coordinates: turned by the batch
    // rotation when it has one, plus the origin.
    Vector3 worldPosition(size_t i) const;
    Vector3 worldNormal(size_t i) const;
    // Normal i, or zero for a vertex the geometry gave none.
    Vector3 normalAt(size_t i) const;
    size_t vertexCount() const;
    // The colour the lights give a point. Without a lighting system (tools,
    // tests that start none) lighting plays no part: white.
    Color litAt(const Vector3& point) const;
    Color litAtWithNormal(const Vector3& point, const Vector3& normal) const;
    // litAt of every vertex's place, made once per batch: the lights stand
    // still while it draws, every stage lights the same places, and a tile
    // shares two corners with the one before it.
    const Array<Color>& vertexLights();
    // Per-vertex colour i: saved first when asked, then times the constant.
    void setVertexColor(size_t i, const Color& color, const Color* constant, bool save);
    // The packed constant colour into every entry (modes 0 and 1).
    void fillConstantColor();
    // The packed constant alpha into every alpha byte (mode 1).
    void fillConstantAlpha();
    void bindTextureResource(TextureResource* texture);
    // The texture a stage draws with: the bare texture of a texture batch.
    TextureResource* stageTexture(const ShaderStage& stage);
    void applyShaderState(int pass);
    void drawStage(const ShaderStage& stage, int stageIndex, RenderSurface* surface, bool fullBright);
    // The triangles the stage can change. A stage whose alpha is its own
    // vertex bytes, blended by that alpha over what is there, leaves every
    // pixel of a triangle with three zero corners as it was, and its depth
    // too once an earlier stage of the batch drew every triangle: those go.
    // Null for the whole batch.
    const Array<int>* stageTriangles(const ShaderStage& stage, int stageIndex, int mode,
                                     const RenderSurface* surface, const Array<int>& all);
    // The triangles of the batch GL would not cull, found once per batch:
    // for placed instances in an orthographic view with face culling on,
    // those clearly turned away go (GL judges the near edge-on ones);
    // otherwise every triangle.
    const Array<int>& facingTriangles();
    void lockArrays();
    void unlockArrays();
    void setVertexPointer();

    GraphicsSystem& window;
    const GLApi& gl;
    GLStateCache& cache;
    TextureNames& textures;
    VertexBatch& batch;
    RenderSettings& settings;
    StandardResources& resources;
    Draw2D* lineDrawing = nullptr;

    Shader* currentShader = nullptr;
    RenderSurface* currentSurface = nullptr;
    Array<Color> batchLights;
    bool batchLightKnown = false;
    // An earlier stage of the batch drew every triangle without an alpha test.
    bool batchDepthWritten = false;
    Array<int> stageIndices;
    Array<int> facingIndices;
    bool facingKnown = false;
    bool facingFiltered = false;
    // A batch begun with a bare texture draws with textureShader and this.
    Shader textureShader;
    TextureResource* bareTexture = nullptr;

    UserVarRef emissive;
    UserVarRef specular;
    UserVarRef detailModelMovement;
    UserVarRef showNormals;
    UserVarRef showTris;
};
