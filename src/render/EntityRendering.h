#pragma once
// The renderer's answer to what the entity mirrors ask (ClientRenderHooks):
// models and their extra passes go into the render queue, shadow blobs and
// ground decals as ground quads, markers as camera-facing particles, the
// overlays through the 2D drawing and the fonts, lights through the
// lighting system. The program installs it when the graphics system starts.
#include <map>
#include <vector>

#include "client/ClientRenderHooks.h"

class GraphicsRenderer;

class EntityRendering : public ClientRenderHooks {
  public:
    explicit EntityRendering(GraphicsRenderer& renderer) : renderer(renderer) {}

    int addModelRenderSurfaces(const ModelDraw& draw) override;
    void addSkinSlotRenderSurfaces(const ModelDraw& draw, int skinSlot, int instance) override;
    int getShadowMode() override;
    float getModelHeight(const EntityClient& entity) override;

    const ResourceHandle& getStandardTexture(int kind) override;
    const ResourceHandle& getRarityShader(int rarity) override;
    const ResourceHandle& getOutlineTexture(int colorIndex, bool planet, bool starbase) override;

    void drawShadowBlob(const ResourceHandle& texture, const Position3& position, float size,
                        const Color& color, float alpha) override;
    void addBillboard(const ResourceHandle& texture, const Position3& position, float size,
                      const Color& color, float alpha) override;
    void drawGroundDecal(const String& shaderName, const Position& position, float size, const Color& color,
                         float alpha) override;
    void drawLine(const Position3& from, const Position3& to, const Color& color, bool depthWrites) override;

    void draw2DQuad(const ResourceHandle& shader, float x1, float y1, float x2, float y2, const Color& color,
                    float alpha) override;
    void drawText(const ResourceHandle& font, const String& text, float x, float y, const Color& color,
                  float alpha, bool centred) override;
    float getTextHeight(const ResourceHandle& font, const String& text) override;

    void addEntityLight(const EntityClient& entity, bool force) override;
    Position3 getLightingPosition(const Position& position) override;

    // The decal shaders loaded so far go (a graphics restart loads them again).
    void releaseResources() { decals.clear(); }

  private:
    // The surface bits as the queue takes them; null for all surfaces. The
    // queue may keep the pointer until it draws, so each entity has a mask
    // of its own.
    const Array<bool>* surfaceMask(const EntityClient* entity, const BitArray* bits);

    GraphicsRenderer& renderer;
    std::vector<Array<bool>> masks;
    std::map<String, ResourceHandle> decals;
};
