#pragma once
// What the entity mirrors ask of the renderer: models and their extra
// passes queued for the frame, the standard textures, shadows, markers,
// ground decals and lines in the world, and the 2D quads and texts of the
// overlays drawn on top of the scene, plus the entity lights. The client
// never talks to the renderer itself; the program installs the renderer's
// answer when the graphics system starts, a run without a display the null
// one, tests a recording one.
//
// The base draws nothing and answers as a renderer without resources: no
// instance (-1), shadow mode 0, empty textures, heights 0.
#include "assets/Resource.h"
#include "core/Color.h"
#include "core/Containers.h"
#include "core/Matrix3x3.h"
#include "core/Position.h"
#include "core/String.h"

class EntityClient;
class Skin;

// One model instance as the mirrors queue it. The handles are the caller's
// and need only live through the call.
struct ModelDraw {
    EntityClient* entity = nullptr;
    const ResourceHandle* model = nullptr;
    Skin* skin = nullptr;
    int animation = -1;
    float animationTime = 0.0f;
    Position3 position{-1, Vector3()};
    Matrix3x3 orientation;
    float scale = 1.0f;
    bool drawFlag = false;
    float alpha = 1.0f;
    // The surfaces shown; null or empty shows them all.
    const BitArray* surfaces = nullptr;
    bool shadowPass = false;
    Position3 lightingPosition{-1, Vector3()};
    // Drawn in place of every shader of the model; null keeps its own.
    const ResourceHandle* shader = nullptr;
};

class ClientRenderHooks {
  public:
    virtual ~ClientRenderHooks() = default;

    // ---- Models ----
    // The instance the renderer made, or -1 when nothing was queued.
    virtual int addModelRenderSurfaces(const ModelDraw& draw) { return (void)draw, -1; }
    // The surfaces of one skin slot of an instance just queued, again with
    // draw.shader.
    virtual void addSkinSlotRenderSurfaces(const ModelDraw& draw, int skinSlot, int instance)
    {
        (void)draw, (void)skinSlot, (void)instance;
    }
    // 0 none, 1 blob shadows, 2 to 4 model shadow passes.
    virtual int getShadowMode() { return 0; }
    // The height of the entity's model as it is posed now, in world units.
    virtual float getModelHeight(const EntityClient& entity) { return (void)entity, 0.0f; }

    // ---- Standard resources (empty handles when missing) ----
    // By the interface's numbers (2 and 3 are fonts, 5 the shadow, 11 the
    // bar, 12 and 13 the quest markers).
    virtual const ResourceHandle& getStandardTexture(int kind) { return (void)kind, emptyHandle(); }
    // The glow of rarity 5 to 8.
    virtual const ResourceHandle& getRarityShader(int rarity) { return (void)rarity, emptyHandle(); }
    // By map colour index, with the planet and starbase variants.
    virtual const ResourceHandle& getOutlineTexture(int colorIndex, bool planet, bool starbase)
    {
        return (void)colorIndex, (void)planet, (void)starbase, emptyHandle();
    }

    // ---- World marks ----
    virtual void drawShadowBlob(const ResourceHandle& texture, const Position3& position, float size,
                                const Color& color, float alpha)
    {
        (void)texture, (void)position, (void)size, (void)color, (void)alpha;
    }
    // A camera-facing square centred on position.
    virtual void addBillboard(const ResourceHandle& texture, const Position3& position, float size,
                              const Color& color, float alpha)
    {
        (void)texture, (void)position, (void)size, (void)color, (void)alpha;
    }
    // The shader goes by name, so nothing is requested before a renderer
    // exists to load it.
    virtual void drawGroundDecal(const String& shaderName, const Position& position, float size,
                                 const Color& color, float alpha)
    {
        (void)shaderName, (void)position, (void)size, (void)color, (void)alpha;
    }
    virtual void drawLine(const Position3& from, const Position3& to, const Color& color, bool depthWrites)
    {
        (void)from, (void)to, (void)color, (void)depthWrites;
    }

    // ---- Overlays, in the 640x480 interface space ----
    virtual void draw2DQuad(const ResourceHandle& shader, float x1, float y1, float x2, float y2,
                            const Color& color, float alpha)
    {
        (void)shader, (void)x1, (void)y1, (void)x2, (void)y2, (void)color, (void)alpha;
    }
    // (x, y) is the top-left corner, or the middle of the top edge when
    // centred.
    virtual void drawText(const ResourceHandle& font, const String& text, float x, float y,
                          const Color& color, float alpha, bool centred)
    {
        (void)font, (void)text, (void)x, (void)y, (void)color, (void)alpha, (void)centred;
    }
    virtual float getTextHeight(const ResourceHandle& font, const String& text)
    {
        return (void)font, (void)text, 0.0f;
    }

    // ---- Lights ----
    virtual void addEntityLight(const EntityClient& entity, bool force) { (void)entity, (void)force; }
    // Where the light that lights the position stands.
    virtual Position3 getLightingPosition(const Position& position) { return Position3(position); }

  protected:
    static const ResourceHandle& emptyHandle();
};

// hooks is not owned; null restores the base.
void setClientRenderHooks(ClientRenderHooks* hooks);
ClientRenderHooks& getClientRenderHooks();
