/*
 * Each drawing call is copied into a small struct and appended to the list for its kind; order is
 * kept within a list but not between lists. Questions from the client, such as the shadow mode or
 * a model's height, are answered from public fields that a test sets beforehand. Textures and
 * shaders come from handle(), which makes one handle per key on first use, and the static
 * functions work out the same index for a test to compare with. clear() empties the lists between
 * steps but leaves the answers and the handles as they are.
 */
#pragma once
// Render hooks that write down every drawing request of the entity mirrors.
// Installed for their lifetime (the previous hooks come back after). The
// textures and shaders they hand out are handles of their own, far beyond
// any resource slot, so a recorded handle tells which one was asked for
// (standardTexture, rarityShader, outlineTexture give the expected handle).
#include <map>
#include <vector>

#include "client/ClientRenderHooks.h"
#include "core/Color.h"
#include "core/String.h"

class RecordingRenderHooks : public ClientRenderHooks {
  public:
    // 33554432. Keys are added to it: standard textures use the kind itself, rarity shaders start
    // at 100 and outline textures at 1000. A kind of 100 or more, or a rarity of 900 or more,
    // would run into the next range.
    static constexpr int firstIndex = 1 << 25;

    struct Model {
        // Entity and skin are kept as pointers, not copies. They serve to tell which one was drawn
        // and may be followed only while the object lives.
        const EntityClient* entity = nullptr;
        int model = -1; // handle index
        const Skin* skin = nullptr;
        int animation = -1;
        float animationTime = 0.0f;
        Position3 position{-1, Vector3()};
        float scale = 1.0f;
        bool drawFlag = false;
        float alpha = 0.0f;
        bool withSurfaces = false;
        bool shadowPass = false;
        Position3 lightingPosition{-1, Vector3()};
        int shader = -1; // handle index, -1 for the model's own
    };
    struct SkinSlot {
        const EntityClient* entity = nullptr;
        int skinSlot = -1;
        int instance = -1;
        int shader = -1;
    };
    // Shadow blobs, billboards and ground decals.
    struct Mark {
        enum Kind { Blob, Billboard, Decal } kind = Blob;
        // Stays -1 for a decal, which is recorded by its shader's name instead.
        int texture = -1;
        String shaderName; // decals only
        Position3 position{-1, Vector3()};
        float size = 0.0f;
        Color color;
        float alpha = 0.0f;
    };
    struct Line {
        Position3 from{-1, Vector3()};
        Position3 to{-1, Vector3()};
        Color color;
        bool depthWrites = false;
    };
    struct Quad {
        int shader = -1;
        float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
        Color color;
        float alpha = 0.0f;
    };
    struct Text {
        int font = -1;
        String text;
        float x = 0.0f, y = 0.0f;
        Color color;
        float alpha = 0.0f;
        bool centred = false;
    };
    struct Light {
        const EntityClient* entity = nullptr;
        bool force = false;
    };

    // The body runs after the members are built, so the lists and handles are ready before the
    // first call can arrive. In the same way the destructor puts the old hooks back before the
    // members go.
    RecordingRenderHooks() : previous(&getClientRenderHooks()) { setClientRenderHooks(this); }
    ~RecordingRenderHooks() override { setClientRenderHooks(previous); }
    RecordingRenderHooks(const RecordingRenderHooks&) = delete;
    RecordingRenderHooks& operator=(const RecordingRenderHooks&) = delete;

    int addModelRenderSurfaces(const ModelDraw& draw) override
    {
        Model m;
        m.entity = draw.entity;
        m.model = draw.model ? draw.model->getIndex() : -1;
        m.skin = draw.skin;
        m.animation = draw.animation;
        m.animationTime = draw.animationTime;
        m.position = draw.position;
        m.scale = draw.scale;
        m.drawFlag = draw.drawFlag;
        m.alpha = draw.alpha;
        // Only whether a surface list was passed is recorded, not the list or its contents.
        m.withSurfaces = draw.surfaces != nullptr;
        m.shadowPass = draw.shadowPass;
        m.lightingPosition = draw.lightingPosition;
        // A null shader becomes -1, which modelsOf relies on to tell a plain draw from one with a
        // replacement shader.
        m.shader = draw.shader ? draw.shader->getIndex() : -1;
        models.push_back(m);
        // The answer is the draw's place in models: 0 for the first, 1 for the second, and 0 again
        // after clear().
        return static_cast<int>(models.size()) - 1;
    }
    void addSkinSlotRenderSurfaces(const ModelDraw& draw, int skinSlot, int instance) override
    {
        // Kept apart from models, so these calls neither show up in modelsOf nor shift the numbers
        // addModelRenderSurfaces returns.
        skinSlots.push_back({draw.entity, skinSlot, instance, draw.shader ? draw.shader->getIndex() : -1});
    }
    int getShadowMode() override { return shadowMode; }
    // The cast only marks the parameter as used; the comma expression's value is modelHeight, the
    // same for every entity.
    float getModelHeight(const EntityClient& entity) override { return (void)entity, modelHeight; }

    const ResourceHandle& getStandardTexture(int kind) override { return handle(kind); }
    const ResourceHandle& getRarityShader(int rarity) override { return handle(100 + rarity); }
    const ResourceHandle& getOutlineTexture(int colorIndex, bool planet, bool starbase) override
    {
        // Four keys per colour, with the two flags as the low bits, keep the combinations apart:
        // colour 3 with planet set and starbase not gives 1000 + 12 + 2 = 1014.
        return handle(1000 + colorIndex * 4 + (planet ? 2 : 0) + (starbase ? 1 : 0));
    }
    // The handle indexes those hand out.
    static int standardTexture(int kind) { return firstIndex + kind; }
    static int rarityShader(int rarity) { return firstIndex + 100 + rarity; }
    static int outlineTexture(int colorIndex, bool planet, bool starbase)
    {
        // Must stay the same sum as in getOutlineTexture, or expected and recorded indexes no
        // longer match. Colour 3 for a planet gives 33554432 + 1014 = 33555446.
        return firstIndex + 1000 + colorIndex * 4 + (planet ? 2 : 0) + (starbase ? 1 : 0);
    }

    void drawShadowBlob(const ResourceHandle& texture, const Position3& position, float size,
                        const Color& color, float alpha) override
    {
        // The braces fill Mark by place; the empty String holds the place of shaderName, which
        // only decals use.
        marks.push_back({Mark::Blob, texture.getIndex(), String(), position, size, color, alpha});
    }
    void addBillboard(const ResourceHandle& texture, const Position3& position, float size,
                      const Color& color, float alpha) override
    {
        marks.push_back({Mark::Billboard, texture.getIndex(), String(), position, size, color, alpha});
    }
    void drawGroundDecal(const String& shaderName, const Position& position, float size, const Color& color,
                         float alpha) override
    {
        marks.push_back({Mark::Decal, -1, shaderName, Position3(position), size, color, alpha});
    }
    void drawLine(const Position3& from, const Position3& to, const Color& color, bool depthWrites) override
    {
        lines.push_back({from, to, color, depthWrites});
    }
    void draw2DQuad(const ResourceHandle& shader, float x1, float y1, float x2, float y2, const Color& color,
                    float alpha) override
    {
        quads.push_back({shader.getIndex(), x1, y1, x2, y2, color, alpha});
    }
    void drawText(const ResourceHandle& font, const String& text, float x, float y, const Color& color,
                  float alpha, bool centred) override
    {
        texts.push_back({font.getIndex(), text, x, y, color, alpha, centred});
    }
    float getTextHeight(const ResourceHandle& font, const String& text) override
    {
        return (void)font, (void)text, textHeight;
    }
    void addEntityLight(const EntityClient& entity, bool force) override
    {
        // The address is stored, so a test compares it with the address of its own entity.
        lights.push_back({&entity, force});
    }
    Position3 getLightingPosition(const Position& position) override
    {
        Position3 at(position);
        // Level, x and y follow the position asked for, while the height is replaced by the test's
        // value, so the expected result doesn't depend on the ground there.
        at.z = lightHeight;
        return at;
    }

    // The model draws of one entity: all passes, or only the plain ones
    // (no shadow pass, no replacement shader).
    std::vector<Model> modelsOf(const EntityClient* entity, bool plainOnly = false) const
    {
        // The result holds copies in drawing order, so it stays valid after clear() or further
        // draws.
        std::vector<Model> out;
        for (const Model& m : models)
            if (m.entity == entity && (!plainOnly || (!m.shadowPass && m.shader == -1)))
                out.push_back(m);
        return out;
    }
    int countMarks(Mark::Kind kind) const
    {
        int n = 0;
        for (const Mark& m : marks)
            n += m.kind == kind ? 1 : 0;
        return n;
    }
    void clear()
    {
        // Indexes into models start at 0 again from here, so one returned earlier no longer names
        // its draw.
        models.clear();
        skinSlots.clear();
        marks.clear();
        lines.clear();
        quads.clear();
        texts.clear();
        lights.clear();
    }

    // Answers.
    int shadowMode = 0;
    float modelHeight = 0.0f;
    float textHeight = 10.0f;
    float lightHeight = 100.0f;

    std::vector<Model> models;
    std::vector<SkinSlot> skinSlots;
    std::vector<Mark> marks;
    std::vector<Line> lines;
    std::vector<Quad> quads;
    std::vector<Text> texts;
    std::vector<Light> lights;

  private:
    const ResourceHandle& handle(int key)
    {
        auto found = handles.find(key);
        if (found == handles.end()) {
            // Made on the first request and then reused, so asking twice for a key gives the same
            // object. Key 5 gets index 33554437.
            found = handles.emplace(key, ResourceHandle()).first;
            found->second.unsafeSetIndex(firstIndex + key);
        }
        return found->second;
    }

    ClientRenderHooks* previous;
    // Callers get references to these handles. A std::map doesn't move its entries when others are
    // added, so the references hold as long as this object; a vector could move them as it grows.
    std::map<int, ResourceHandle> handles;
};
