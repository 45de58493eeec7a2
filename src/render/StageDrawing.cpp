// The per-stage work of the batch drawing: vertex deformations, texture
// coordinate modifiers, colour and alpha generation and the sphere colours
// of models. Each kind is one row of its table here, found by its value.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "client/entities/EntityClient.h"
#include "render/BatchDrawing.h"
#include "render/LightingSystem.h"
#include "render/RenderHooks.h"
#include "render/RenderSettings.h"
#include "render/RenderSurface.h"
#include "render/VertexBatch.h"

namespace stagedrawing {

// The neutral light: used for full brightness, without a lighting system and for a batch without
// an entity. Multiplying a colour by it changes nothing.
const Color white(1.0f, 1.0f, 1.0f);

// Each channel times 255, truncated, within 0..255.
uint8_t channelByte(float channel)
{
    // Truncation makes 0.5 the byte 127, since 127.5 loses its fraction; alphaByte rounds the same
    // input to 128.
    const float scaled = channel * 255.0f;
    // Written as a negated test so that NaN, which fails every comparison, also ends as 0 and
    // never reaches the cast.
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled);
}

// Rounded to the nearest byte, within 0..255.
uint8_t alphaByte(float alpha)
{
    const float scaled = std::floor(alpha * 255.0f + 0.5f);
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled);
}

// The alpha byte is left at 0, so a vertex's alpha has to be written after its colour; packing a
// colour later would wipe it out.
PackedRGBAColor pack(const Color& color)
{
    PackedRGBAColor packed;
    packed.set(channelByte(color.r), channelByte(color.g), channelByte(color.b), 0);
    return packed;
}

// The sign is kept, so 1.25 gives 0.25 and -1.25 gives -0.25. On a repeating texture dropping the
// whole part shows no difference, and it keeps the shift small however long the clock has run.
float frac(float x)
{
    return x - std::trunc(x);
}

bool isZero(const Vector3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// The tolerance is per channel: one channel that differs by 0.01 or more is enough to make two
// colours distinct.
bool near(const Color& a, const Color& b)
{
    return std::fabs(a.r - b.r) < 0.01f && std::fabs(a.g - b.g) < 0.01f && std::fabs(a.b - b.b) < 0.01f;
}

// A row's kind must sit at its own index: the tables are looked up by value.
template <class Row, size_t N> constexpr bool inKindOrder(const Row (&rows)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (static_cast<size_t>(rows[i].kind) != i)
            return false;
    return true;
}

// The kind is used directly as the index, which holds only because the tables are checked by
// inKindOrder. A value outside the table gives null, and the callers then skip that step.
template <class Row, size_t N, class Kind> const Row* findRow(const Row (&rows)[N], Kind kind)
{
    const int index = static_cast<int>(kind);
    return index >= 0 && static_cast<size_t>(index) < N ? &rows[index] : nullptr;
}

} // namespace stagedrawing

using namespace stagedrawing;

// The functions behind the four tables. A colour or alpha generator returns true after leaving a
// single value in batchColor or batchAlpha, and false when batchColors already holds what the
// stage needs. generateColors and generateAlphas then decide whether a single value has to be
// spread over the vertices.
struct StageKinds {
    struct ColorArgs {
        const ColorGenData& data;
        // Already combines the caller's request with the surface's own flag, so generators need
        // not look at the surface.
        bool fullBright;
        // Asks setVertexColor to keep each vertex's light for a later Saved or SavedAndConstant
        // stage. Generators that give one constant colour ignore it.
        bool save;
    };
    struct AlphaArgs {
        const ShaderStage& stage;
        RenderSurface* surface;
        // Selects the array in batchStageAlphas; an index outside that array makes the stage fully
        // transparent in stageGeneratedAlpha.
        int stageIndex;
        // The surface's alpha, 1 without one.
        float alpha;
    };

    // True when the generator gave the constant colour (batchColor).
    struct ColorRow {
        ColorGen kind;
        const char* name;
        bool (*generate)(BatchDrawing& d, const ColorArgs& a);
    };
    // True when the generator gave the constant alpha (batchAlpha).
    struct AlphaRow {
        AlphaGen kind;
        const char* name;
        bool (*generate)(BatchDrawing& d, const AlphaArgs& a);
    };
    struct UVRow {
        UVMod kind;
        const char* name;
        void (*apply)(const UVModData& mod, Array<TexCoords>& coords, float clock);
    };
    // False stops the rest of the list.
    struct DeformRow {
        DeformVertsType kind;
        const char* name;
        bool (*apply)(BatchDrawing& d, const DeformVertsData& deform);
    };

    // ---- Shared steps ----
    static bool giveColor(BatchDrawing& d, const Color& color)
    {
        d.batch.batchColor = color;
        return true;
    }
    static int playerLevel(const BatchDrawing& d) { return d.settings.hooks().getPlayerPosition().level; }
    // Every vertex lit (at its place, or all at the origin while lighting is
    // per model), times the constant when there is one.
    static bool litVertices(BatchDrawing& d, const ColorArgs& a, const Color* constant)
    {
        const size_t count = d.vertexCount();
        d.batch.batchColors.resize(count);
        // White still goes through setVertexColor, so the constant is applied and the saved
        // colours are filled just as for a lit batch.
        if (a.fullBright) {
            for (size_t i = 0; i < count; ++i)
                d.setVertexColor(i, white, constant, a.save);
            return false;
        }
        const Vector3& origin = d.batch.batchOrigin;
        // One light for the whole batch is used only when it has a place of its own. With a zero
        // origin the vertices are lit one by one even if lighting is per model.
        if (!d.settings.useBetterLighting() && !isZero(origin)) {
            const Color lit = d.litAt(origin);
            for (size_t i = 0; i < count; ++i)
                d.setVertexColor(i, lit, constant, a.save);
            return false;
        }
        // The lights are shared by all lit stages of the batch, so only the first such stage pays
        // for the lookups.
        const Array<Color>& lights = d.vertexLights();
        for (size_t i = 0; i < count; ++i)
            d.setVertexColor(i, lights[i], constant, a.save);
        return false;
    }
    static Color originLight(const BatchDrawing& d, bool fullBright)
    {
        return fullBright ? white : d.litAt(d.batch.batchOrigin);
    }
    static Color entityLight(const BatchDrawing& d)
    {
        // Returning white lets a batch without an entity keep its colours when this value is used
        // as a multiplier.
        if (!d.batch.batchEntity)
            return white;
        Color color;
        float falloff = 0.0f;
        d.batch.batchEntity->getLight(color, falloff);
        return color;
    }
    static bool savedVertices(BatchDrawing& d, const Color* constant)
    {
        const size_t count = d.vertexCount();
        // Saved colours are unpacked and were stored before the earlier stage's constant, so the
        // constant given here replaces that one instead of multiplying on top of it.
        const Array<Color>& saved = d.batch.batchSavedColors;
        d.batch.batchColors.resize(count);
        for (size_t i = 0; i < count; ++i) {
            // A vertex no earlier stage saved a colour for is black.
            Color color = i < saved.size() ? saved[i] : Color();
            if (constant)
                color *= *constant;
            d.batch.batchColors[i] = pack(color);
        }
        return false;
    }
    static bool sphere(BatchDrawing& d, const ColorArgs& a, bool withConstant, const Color& k,
                       bool fullBrightOther)
    {
        // Colours vary over the surface only with an entity and better lighting. Every other case
        // falls through to a single colour taken at the batch origin.
        if (d.batch.batchEntity && d.settings.useBetterLighting()) {
            d.generateSphereColors(a.fullBright, withConstant, k);
            return false;
        }
        // Only plain Sphere passes fullBrightOther, so the two variants with a multiplier still
        // take the light at the origin here when full brightness is asked for.
        const Color lit = fullBrightOther && a.fullBright ? white : d.litAt(d.batch.batchOrigin);
        return giveColor(d, withConstant ? lit * k : lit);
    }
    // The sphere colours of a batch of placed instances: each instance lit
    // as a batch of its own would be, into its own vertices.
    static void sphereInstances(BatchDrawing& d, const ColorArgs& a, ColorGen generator)
    {
        VertexBatch& batch = d.batch;
        batch.batchColors.resize(d.vertexCount());
        const bool withConstant = generator != ColorGen::Sphere;
        const bool fullBrightOther = generator == ColorGen::Sphere;
        for (const BatchInstance& instance : batch.instances) {
            // entityLight reads batchEntity, so each instance's entity has to be in place before
            // its multiplier k is worked out below.
            batch.batchEntity = instance.entity;
            const Color k = generator == ColorGen::SphereAndConstant      ? a.data.color
                            : generator == ColorGen::SphereAndEntityLight ? entityLight(d)
                                                                          : white;
            const size_t first = size_t(instance.first);
            // An instance's range is half-open, and its end is held to the vertices the batch
            // really has.
            const size_t end = std::min(size_t(instance.end), batch.batchColors.size());
            if (instance.entity && d.settings.useBetterLighting()) {
                d.sphereColorsOver(instance.entity, a.fullBright, withConstant, k, first, end);
                continue;
            }
            // The same fallback as in sphere, but taken at the instance's own origin, because the
            // instances stand in different places.
            const Color lit = fullBrightOther && a.fullBright ? white : d.litAt(instance.origin);
            std::fill(batch.batchColors.begin() + std::ptrdiff_t(first), batch.batchColors.begin() + std::ptrdiff_t(end),
                      pack(withConstant ? lit * k : lit));
        }
        // The batch belongs to no single entity, so the last instance's must not remain for later
        // steps to pick up.
        batch.batchEntity = nullptr;
    }
    // The star of the player's level as seen from the batch origin, in the
    // camera level's coordinates; false without one.
    static bool findStar(const BatchDrawing& d, const Position3& from, Vector3& star, Color& color)
    {
        // Black is the answer when no star is found, so callers that go on to multiply by it get
        // no light.
        color = Color();
        if (!gLightingSystem)
            return false;
        Light probe;
        probe.position = from;
        // Level -1 marks the position as not found; it is still negative after the search when
        // there is no star.
        Position3 at(-1, Vector3());
        gLightingSystem->findStarLight(probe, at, color);
        if (at.level < 0)
            return false;
        // Vertex positions are in the camera level's coordinates, so the star has to be moved
        // there before directions are taken from one to the other.
        if (d.batch.camera.level >= 0)
            at.toLevelFrame(d.batch.camera.level);
        star = Vector3(at.x, at.y, at.z);
        return true;
    }
    static bool planet(BatchDrawing& d, const ColorArgs& a, bool withConstant)
    {
        if (a.fullBright)
            return giveColor(d, white);
        const Vector3& origin = d.batch.batchOrigin;
        Vector3 star;
        Color starColor;
        const bool hasStar = findStar(d, Position3(playerLevel(d), origin), star, starColor);
        if (withConstant)
            starColor *= a.data.color;
        // One direction, from the batch origin, serves all vertices, which treats the star as far
        // away compared with the size of the model. Without a star the vector is zero and
        // starColor is black.
        Vector3 toStar = hasStar ? star - origin : Vector3();
        toStar.normalize();
        const size_t count = d.vertexCount();
        d.batch.batchColors.resize(count);
        if (!d.settings.useBetterLighting() && !isZero(origin)) {
            const Color lit = d.litAt(origin);
            for (size_t i = 0; i < count; ++i)
                d.setVertexColor(i, lit, nullptr, a.save);
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            // With unit vectors this is the cosine of the angle between the surface and the star:
            // facing it gives the full colour, 60 degrees off gives half, and a side turned away
            // is black.
            const float facing = d.worldNormal(i).dot(toStar);
            d.setVertexColor(i, facing > 0.0f ? starColor * facing : Color(), nullptr, a.save);
        }
        return false;
    }

    // ---- Colour generators ----
    static bool identity(BatchDrawing& d, const ColorArgs&) { return giveColor(d, white); }
    static bool vertex(BatchDrawing& d, const ColorArgs& a) { return litVertices(d, a, nullptr); }
    static bool vertexAndConstant(BatchDrawing& d, const ColorArgs& a)
    {
        return litVertices(d, a, &a.data.color);
    }
    static bool constantColor(BatchDrawing& d, const ColorArgs& a) { return giveColor(d, a.data.color); }
    static bool origin(BatchDrawing& d, const ColorArgs& a)
    {
        return giveColor(d, originLight(d, a.fullBright));
    }
    static bool originAndConstant(BatchDrawing& d, const ColorArgs& a)
    {
        return giveColor(d, originLight(d, a.fullBright) * a.data.color);
    }
    static bool wave(BatchDrawing& d, const ColorArgs& a)
    {
        // The wave is evaluated once with argument 0, so the whole batch pulses together;
        // waveDeform passes a value made from each position instead.
        return giveColor(d, white * a.data.wave.evaluate(0.0f));
    }
    static bool waveAndLineOfSight(BatchDrawing& d, const ColorArgs& a)
    {
        const Vector3& o = d.batch.batchOrigin;
        // The factor is looked up once at the batch origin, on the player's level and without
        // height. A wave of 0.8 with a factor of 0.5 gives a grey of 0.4.
        const float visible =
            gLightingSystem
                ? gLightingSystem->getVisibilityFactor(Position(playerLevel(d), Vector2(o.x, o.y)))
                : 1.0f;
        return giveColor(d, white * (a.data.wave.evaluate(0.0f) * visible));
    }
    // A vertex its geometry gave no colour (a model, a tile without one)
    // is a plain vertex: white and opaque, so its texture shows as it is.
    static bool codeGenerated(BatchDrawing& d, const ColorArgs&)
    {
        const size_t count = d.vertexCount();
        const Array<PackedRGBAColor>& given = d.batch.batchVertexColors;
        const size_t known = std::min(count, given.size());
        d.batch.batchColors.resize(count);
        // The whole packed value is copied, alpha included, so the geometry's alpha survives
        // unless an alpha generator writes over it.
        std::copy(given.begin(), given.begin() + static_cast<std::ptrdiff_t>(known), d.batch.batchColors.begin());
        for (size_t i = known; i < count; ++i)
            d.batch.batchColors[i].set(255, 255, 255, 255);
        return false;
    }
    // Returning false without writing leaves the previous stage's bytes in batchColors; returning
    // true would let generateColors fill them with batchColor.
    static bool sameAsPreviousStage(BatchDrawing&, const ColorArgs&) { return false; }
    static bool entityLightColor(BatchDrawing& d, const ColorArgs& a)
    {
        return giveColor(d, a.fullBright ? white : entityLight(d));
    }
    static bool saved(BatchDrawing& d, const ColorArgs&) { return savedVertices(d, nullptr); }
    static bool savedAndConstant(BatchDrawing& d, const ColorArgs& a)
    {
        return savedVertices(d, &a.data.color);
    }
    static bool sphereColor(BatchDrawing& d, const ColorArgs& a) { return sphere(d, a, false, white, true); }
    static bool sphereAndConstant(BatchDrawing& d, const ColorArgs& a)
    {
        return sphere(d, a, true, a.data.color, false);
    }
    static bool sphereAndEntityLight(BatchDrawing& d, const ColorArgs& a)
    {
        // The entity's light takes the place of the stage's constant, so the sphere colours are
        // multiplied by it.
        return sphere(d, a, true, entityLight(d), false);
    }
    static bool vertexAndNormal(BatchDrawing& d, const ColorArgs& a)
    {
        if (a.fullBright)
            return giveColor(d, white);
        const size_t count = d.vertexCount();
        d.batch.batchColors.resize(count);
        const Vector3& origin = d.batch.batchOrigin;
        if (!d.settings.useBetterLighting() && !isZero(origin)) {
            const Color lit = d.litAt(origin);
            for (size_t i = 0; i < count; ++i)
                d.setVertexColor(i, lit, nullptr, a.save);
            return false;
        }
        // The light depends on the normal as well as the place, so the results kept by
        // vertexLights cannot be used here.
        for (size_t i = 0; i < count; ++i)
            d.setVertexColor(i, d.litAtWithNormal(d.worldPosition(i), d.worldNormal(i)), nullptr, a.save);
        return false;
    }
    static bool planetColor(BatchDrawing& d, const ColorArgs& a) { return planet(d, a, false); }
    static bool planetAndConstant(BatchDrawing& d, const ColorArgs& a) { return planet(d, a, true); }

    // ---- Alpha generators ----
    static bool giveAlpha(BatchDrawing& d, float alpha)
    {
        d.batch.batchAlpha = alpha;
        return true;
    }
    static bool identityAlpha(BatchDrawing& d, const AlphaArgs& a) { return giveAlpha(d, a.alpha); }
    static bool constantAlphaGen(BatchDrawing& d, const AlphaArgs& a)
    {
        // The surface's own alpha multiplies the stage's, so a surface at 0.5 with a stage
        // constant of 0.5 is drawn at 0.25.
        return giveAlpha(d, a.alpha * a.stage.alphaConstant);
    }
    static bool waveAlpha(BatchDrawing& d, const AlphaArgs& a)
    {
        return giveAlpha(d, a.alpha * a.stage.alphaWave.evaluate(0.0f));
    }
    static bool codeGeneratedAlpha(BatchDrawing& d, const AlphaArgs&)
    {
        const size_t count = d.vertexCount();
        const Array<PackedRGBAColor>& given = d.batch.batchVertexColors;
        d.batch.batchColors.resize(count);
        const size_t known = std::min(count, given.size());
        // Only the alpha byte is written, so the colours generated before it stay. Vertices beyond
        // the given ones become opaque, the opposite of stageGeneratedAlpha.
        for (size_t i = 0; i < known; ++i)
            d.batch.batchColors[i].a = given[i].a;
        for (size_t i = known; i < count; ++i)
            d.batch.batchColors[i].a = 255;
        return false;
    }
    static bool stageGeneratedAlpha(BatchDrawing& d, const AlphaArgs& a)
    {
        const size_t count = d.vertexCount();
        d.batch.batchColors.resize(count);
        // The index is checked before it is used; a stage without an array of its own gets null
        // and so alpha 0 on every vertex.
        const Array<uint8_t>* bytes = a.stageIndex >= 0 && a.stageIndex < VertexBatch::MaxBlendStages
                                          ? &d.batch.batchStageAlphas[a.stageIndex]
                                          : nullptr;
        // A vertex the geometry gave no byte for is transparent.
        for (size_t i = 0; i < count; ++i)
            d.batch.batchColors[i].a = bytes && i < bytes->size() ? (*bytes)[i] : 0;
        return false;
    }
    static bool specularAlpha(BatchDrawing& d, const AlphaArgs& a)
    {
        Vector3 star;
        Color starColor;
        // Without a star there is nothing to reflect, and a constant 0 hides the highlight on the
        // whole batch.
        if (!findStar(d, Position3(d.settings.hooks().getPlayerPosition()), star, starColor))
            return giveAlpha(d, 0.0f);
        float k = a.stage.specularIntensity;
        if (a.surface && a.surface->pass == 2)
            k *= a.alpha;
        const size_t count = d.vertexCount();
        d.batch.batchColors.resize(count);
        const Vector3& eye = d.batch.camera.eye;
        for (size_t i = 0; i < count; ++i) {
            // Star, eye and vertex all have to be in world coordinates here, so the batch's
            // rotation and origin are applied first.
            const Vector3 q = d.worldPosition(i);
            const Vector3 n = d.worldNormal(i);
            Vector3 toStar = star - q;
            toStar.normalize();
            Vector3 toEye = eye - q;
            toEye.normalize();
            // The direction to the star mirrored about the normal. It equals the direction to the
            // eye exactly where the highlight is brightest.
            const Vector3 reflected = n * (2.0f * n.dot(toStar)) - toStar;
            const float r = reflected.dot(toEye);
            // The cube narrows the highlight: with k at 1, a cosine of 1 gives 255 but 0.5 gives
            // 0.125, which is byte 32. A negative cosine stays negative when cubed, and with a
            // positive k alphaByte turns it into 0.
            d.batch.batchColors[i].a = alphaByte(r * r * r * k);
        }
        return false;
    }

    // ---- Texture coordinate modifiers ----
    static void noModifier(const UVModData&, Array<TexCoords>&, float) {}
    static void scroll(const UVModData& mod, Array<TexCoords>& coords, float clock)
    {
        // Speeds are in texture widths per 60 clock units: at clock 150 a scrollU of 0.5 has moved
        // 1.25, which frac reduces to 0.25.
        const float c = clock / 60.0f;
        const float du = frac(c * mod.scrollU);
        const float dv = frac(c * mod.scrollV);
        for (TexCoords& t : coords) {
            t.u += du;
            t.v += dv;
        }
    }
    static void scale(const UVModData& mod, Array<TexCoords>& coords, float)
    {
        // Scaling is about the corner at 0, 0, not the centre, so the picture's middle moves as
        // well.
        for (TexCoords& t : coords) {
            t.u *= mod.scaleU;
            t.v *= mod.scaleV;
        }
    }
    static void offset(const UVModData& mod, Array<TexCoords>& coords, float)
    {
        for (TexCoords& t : coords) {
            t.u += mod.offsetU;
            t.v += mod.offsetV;
        }
    }
    // A turn about the texture's centre.
    static void rotate(const UVModData& mod, Array<TexCoords>& coords, float)
    {
        const float angle = mod.rotation * 6.2831853f / 360.0f;
        const float c = std::cos(angle), s = std::sin(angle);
        for (TexCoords& t : coords) {
            // Both old values are needed for both results, so they are copied before t.u is
            // overwritten.
            const float u = t.u, v = t.v;
            // The constant terms move the centre to 0, 0 and back again. At 90 degrees the point
            // 1, 0.5 goes to 0.5, 1, and 0.5, 0.5 stays where it is.
            t.u = c * u - s * v + 0.5f - 0.5f * c + 0.5f * s;
            t.v = s * u + c * v + 0.5f - 0.5f * c - 0.5f * s;
        }
    }
    static void flip(const UVModData& mod, Array<TexCoords>& coords, float)
    {
        for (TexCoords& t : coords) {
            // Mirroring about the middle amounts to 1 - u, so 0.2 becomes 0.8 and 0.5 does not
            // move.
            if (mod.flipU)
                t.u = 0.5f - (t.u - 0.5f);
            if (mod.flipV)
                t.v = 0.5f - (t.v - 0.5f);
        }
    }

    // ---- Vertex deformations ----
    // Positions moved along their normals; a vertex without a normal stays.
    template <class Amount> static void alongNormals(BatchDrawing& d, Amount amount)
    {
        Array<Vector3>& positions = d.batch.batchPositions;
        const size_t count = std::min(positions.size(), d.batch.batchNormals.size());
        // The amount is worked out from the vertex's position before this move, but after any
        // earlier deformation in the list.
        for (size_t i = 0; i < count; ++i)
            positions[i] += d.batch.batchNormals[i] * amount(positions[i]);
    }
    static bool noDeform(BatchDrawing&, const DeformVertsData&) { return true; }
    static bool offsetDeform(BatchDrawing& d, const DeformVertsData& deform)
    {
        alongNormals(d, [&](const Vector3&) { return deform.amount; });
        return true;
    }
    static bool waveDeform(BatchDrawing& d, const DeformVertsData& deform)
    {
        // The position sets the argument of the wave, so vertices apart from each other are
        // displaced by different amounts at the same moment, and spatialFrequency sets how quickly
        // that changes over the surface.
        alongNormals(d, [&](const Vector3& p) {
            return deform.wave.evaluate((p.x + p.y * p.y + p.z) * deform.spatialFrequency);
        });
        return true;
    }
    // Tall parts sway with the weather's wind.
    static bool windDeform(BatchDrawing& d, const DeformVertsData& deform)
    {
        // Returning false also drops the deformations listed after the wind; those listed before
        // it have already been applied.
        if (!d.isDetailModelMovementOn())
            return false;
        const Vector3& origin = d.batch.batchOrigin;
        // The batch origin shifts the wave, so models standing in different places do not sway in
        // step.
        const float sway = deform.wave.evaluate((origin.x + origin.y) * 0.11f);
        const Vector2 wind = d.settings.hooks().getWind();
        // Still air has no direction to normalize, so the x axis stands in and the sway goes on
        // along it.
        Vector3 direction =
            wind.x == 0.0f && wind.y == 0.0f ? Vector3(1.0f, 0.0f, 0.0f) : Vector3(wind.x, wind.y, 0.0f);
        direction.normalize();
        // The wind is given in world axes while the positions are still in the batch's own. This
        // is the reverse of the turn made in worldPosition.
        if (d.batch.useBatchRotation)
            direction = d.batch.batchRotation.multiplyVector(direction);
        // Adding 1 keeps the wave at its own size in still air; a wind of length 3 makes the sway
        // four times as large.
        direction *= sway * (wind.length() + 1.0f);
        // The shift grows with height, so a vertex at z 0 stays rooted, one at z 2 moves twice as
        // far as one at z 1, and one below 0 moves the other way.
        for (Vector3& p : d.batch.batchPositions)
            p += direction * p.z;
        return true;
    }
    static bool minZ(BatchDrawing& d, const DeformVertsData& deform)
    {
        // The limit is compared with positions in the batch's own coordinates, before the origin
        // is added, so it moves with the model.
        for (Vector3& p : d.batch.batchPositions)
            if (deform.lowestHeight > p.z)
                p.z = deform.lowestHeight;
        return true;
    }
};

constexpr StageKinds::ColorRow colorRows[] = {
    {ColorGen::Identity, "Identity", &StageKinds::identity},
    {ColorGen::Vertex, "Vertex", &StageKinds::vertex},
    {ColorGen::VertexAndConstant, "VertexAndConstant", &StageKinds::vertexAndConstant},
    {ColorGen::Constant, "Constant", &StageKinds::constantColor},
    {ColorGen::Origin, "Origin", &StageKinds::origin},
    {ColorGen::OriginAndConstant, "OriginAndConstant", &StageKinds::originAndConstant},
    {ColorGen::Wave, "Wave", &StageKinds::wave},
    {ColorGen::WaveAndLineOfSight, "WaveAndLineOfSight", &StageKinds::waveAndLineOfSight},
    {ColorGen::CodeGenerated, "CodeGenerated", &StageKinds::codeGenerated},
    {ColorGen::SameAsPreviousStage, "SameAsPreviousStage", &StageKinds::sameAsPreviousStage},
    {ColorGen::EntityLight, "EntityLight", &StageKinds::entityLightColor},
    {ColorGen::Saved, "Saved", &StageKinds::saved},
    {ColorGen::SavedAndConstant, "SavedAndConstant", &StageKinds::savedAndConstant},
    {ColorGen::Sphere, "Sphere", &StageKinds::sphereColor},
    {ColorGen::SphereAndConstant, "SphereAndConstant", &StageKinds::sphereAndConstant},
    {ColorGen::SphereAndEntityLight, "SphereAndEntityLight", &StageKinds::sphereAndEntityLight},
    {ColorGen::VertexAndNormal, "VertexAndNormal", &StageKinds::vertexAndNormal},
    {ColorGen::Planet, "Planet", &StageKinds::planetColor},
    {ColorGen::PlanetAndConstant, "PlanetAndConstant", &StageKinds::planetAndConstant},
};

constexpr StageKinds::AlphaRow alphaRows[] = {
    {AlphaGen::Identity, "Identity", &StageKinds::identityAlpha},
    {AlphaGen::Constant, "Constant", &StageKinds::constantAlphaGen},
    {AlphaGen::Wave, "Wave", &StageKinds::waveAlpha},
    {AlphaGen::CodeGenerated, "CodeGenerated", &StageKinds::codeGeneratedAlpha},
    {AlphaGen::StageGenerated, "StageGenerated", &StageKinds::stageGeneratedAlpha},
    {AlphaGen::Specular, "Specular", &StageKinds::specularAlpha},
};

constexpr StageKinds::UVRow uvRows[] = {
    {UVMod::None, "None", &StageKinds::noModifier}, {UVMod::Scroll, "Scroll", &StageKinds::scroll},
    {UVMod::Scale, "Scale", &StageKinds::scale},    {UVMod::Offset, "Offset", &StageKinds::offset},
    {UVMod::Rotate, "Rotate", &StageKinds::rotate}, {UVMod::Flip, "Flip", &StageKinds::flip},
};

constexpr StageKinds::DeformRow deformRows[] = {
    {DeformVertsType::None, "None", &StageKinds::noDeform},
    {DeformVertsType::Offset, "Offset", &StageKinds::offsetDeform},
    {DeformVertsType::Wave, "Wave", &StageKinds::waveDeform},
    {DeformVertsType::Wind, "Wind", &StageKinds::windDeform},
    {DeformVertsType::MinZ, "MinZ", &StageKinds::minZ},
};

// Because findRow indexes the tables, a missing or misplaced row would silently run another kind's
// function. These checks turn that into a compile error whenever a kind is added or moved.
static_assert(std::size(colorRows) == size_t(ColorGen::Count) && inKindOrder(colorRows),
              "one row per colour generator, in the order of their values");
static_assert(std::size(alphaRows) == size_t(AlphaGen::Count) && inKindOrder(alphaRows),
              "one row per alpha generator, in the order of their values");
static_assert(std::size(uvRows) == size_t(UVMod::Count) && inKindOrder(uvRows),
              "one row per texture coordinate modifier, in the order of their values");
static_assert(std::size(deformRows) == size_t(DeformVertsType::Count) && inKindOrder(deformRows),
              "one row per deformation, in the order of their values");

// ---- BatchDrawing's per-stage steps ----

Vector3 BatchDrawing::normalAt(size_t i) const
{
    // A missing normal counts as the zero vector, which gives black wherever light is weighted by
    // the normal.
    return i < batch.batchNormals.size() ? batch.batchNormals[i] : Vector3();
}

Vector3 BatchDrawing::worldPosition(size_t i) const
{
    const Vector3& p = batch.batchPositions[i];
    // A rotation's transpose is its inverse, so this turns the position from the batch's axes to
    // the world's. The rotation must come before the origin is added, or the origin itself would
    // be turned. The index has to lie within batchPositions.
    return (batch.useBatchRotation ? batch.batchRotation.multiplyVectorTransposed(p) : p) + batch.batchOrigin;
}

Vector3 BatchDrawing::worldNormal(size_t i) const
{
    // Directions are turned like positions but never shifted, so the origin plays no part.
    const Vector3 n = normalAt(i);
    return batch.useBatchRotation ? batch.batchRotation.multiplyVectorTransposed(n) : n;
}

Color BatchDrawing::litAt(const Vector3& point) const
{
    return gLightingSystem ? gLightingSystem->getColorAt(point) : stagedrawing::white;
}

const Array<Color>& BatchDrawing::vertexLights()
{
    // The lights are kept until batchLightKnown is cleared, so positions or an origin changed
    // after the first call do not show in the result.
    if (batchLightKnown)
        return batchLights;
    const size_t count = vertexCount();
    batchLights.resize(count);
    // The places of the last few vertices: a point seen among them has its light already.
    constexpr size_t recent = 8;
    Vector3 places[recent];
    for (size_t i = 0; i < count; ++i) {
        const Vector3 place = worldPosition(i);
        places[i % recent] = place;
        bool found = false;
        for (size_t back = 1; back <= recent && back <= i && !found; ++back) {
            const Vector3& seen = places[(i - back) % recent];
            if (seen.x == place.x && seen.y == place.y) {
                batchLights[i] = batchLights[i - back];
                found = true;
            }
        }
        if (!found)
            batchLights[i] = litAt(place);
    }
    batchLightKnown = true;
    return batchLights;
}

Color BatchDrawing::litAtWithNormal(const Vector3& point, const Vector3& normal) const
{
    return gLightingSystem ? gLightingSystem->getColorAtWithNormal(point, normal) : stagedrawing::white;
}

void BatchDrawing::setVertexColor(size_t i, const Color& color, const Color* constant, bool save)
{
    // The light is stored before the constant is applied, so a later stage can put its own
    // constant on it. The saved array is only ever enlarged here, to match batchColors, which the
    // caller must already have sized to hold i.
    if (save) {
        if (batch.batchSavedColors.size() < batch.batchColors.size())
            batch.batchSavedColors.resize(batch.batchColors.size());
        batch.batchSavedColors[i] = color;
    }
    batch.batchColors[i] = stagedrawing::pack(constant ? color * *constant : color);
}

void BatchDrawing::fillConstantColor()
{
    batch.batchColors.resize(vertexCount());
    // Packing sets every alpha to 0, so this fill has to come before the one in fillConstantAlpha.
    std::fill(batch.batchColors.begin(), batch.batchColors.end(), stagedrawing::pack(batch.batchColor));
}

void BatchDrawing::fillConstantAlpha()
{
    batch.batchColors.resize(vertexCount());
    const uint8_t alpha = stagedrawing::alphaByte(batch.batchAlpha);
    // Only the alpha byte changes, which keeps colours that were generated per vertex.
    for (PackedRGBAColor& c : batch.batchColors)
        c.a = alpha;
}

void BatchDrawing::applyDeformations()
{
    if (!currentShader)
        return;
    // The order of the list matters, since each deformation starts from the positions the one
    // before left. An unknown type is passed over, while a row that returns false ends the list.
    for (const DeformVertsData& deform : currentShader->deformVerts) {
        const StageKinds::DeformRow* row = findRow(deformRows, deform.type);
        if (row && !row->apply(*this, deform))
            break;
    }
}

void BatchDrawing::applyUVMods(const Array<UVModData>& mods)
{
    // Each stage starts again from the batch's own coordinates, so modifiers never add up from one
    // stage to the next. Within a stage they are applied in list order: scaling by 2 and then
    // offsetting by 0.5 takes 0.25 to 1, while the reverse order gives 1.5.
    batch.batchModifiedTexCoords = batch.batchTexCoords;
    const float clock = settings.getShaderClock();
    for (const UVModData& mod : mods)
        if (const StageKinds::UVRow* row = findRow(uvRows, mod.type))
            row->apply(mod, batch.batchModifiedTexCoords, clock);
}

// Modes 0 and 1 have a colour per vertex and 2 and 3 a single one; the odd modes have alpha as
// well. Placed instances therefore go from 2 to 0 or from 3 to 1, which keeps the alpha part as it
// was.
int BatchDrawing::getStageColorMode(const ShaderStage& stage) const
{
    const bool betterLighting = settings.useBetterLighting();
    // A surface that is not fully opaque needs its alpha in the result even if the stage alone
    // would not, so the stored mode cannot be used.
    if (currentSurface && currentSurface->alpha != 1.0f)
        return computeColorMode(stage.colorGen, stage.alphaGen, true, betterLighting);
    // Only the sphere generators change between one colour and many with the lighting setting, so
    // for the others the mode stored in the stage is still right.
    if (!isSphereColor(stage.colorGen))
        return stage.colorMode;
    const int mode = computeColorMode(stage.colorGen, stage.alphaGen, false, betterLighting);
    // Placed instances each have their own light: a colour per vertex.
    return batch.bakedInstances && mode >= 2 ? mode - 2 : mode;
}

bool BatchDrawing::isSphereColor(ColorGen generator)
{
    // A further sphere generator has to be added here as well, or a batch of placed instances
    // would light it as a single model.
    return generator == ColorGen::Sphere || generator == ColorGen::SphereAndConstant ||
           generator == ColorGen::SphereAndEntityLight;
}

void BatchDrawing::generateColors(int mode, ColorGen generator, const ColorGenData& data,
                                  RenderSurface* surface, bool fullBright, bool saveColors)
{
    const StageKinds::ColorRow* row = findRow(colorRows, generator);
    if (!row)
        return;
    const StageKinds::ColorArgs args{data, fullBright || (surface && surface->fullBright), saveColors};
    // The table's sphere functions read one entity and one origin for the whole batch, which
    // placed instances do not have, so they are sent round the table.
    if (batch.bakedInstances && isSphereColor(generator)) {
        StageKinds::sphereInstances(*this, args, generator);
        return;
    }
    // The generator runs in every mode. In modes 2 and 3 a constant result simply stays in
    // batchColor and the vertex array is not filled.
    if (row->generate(*this, args) && (mode == 0 || mode == 1))
        fillConstantColor();
}

// Has to run after generateColors, because packing a colour resets its alpha byte.
void BatchDrawing::generateAlphas(int mode, AlphaGen generator, const ShaderStage& stage,
                                  RenderSurface* surface, int stageIndex)
{
    // Modes 0 and 2 carry no alpha, so nothing is generated for them.
    if (mode != 1 && mode != 3)
        return;
    const StageKinds::AlphaRow* row = findRow(alphaRows, generator);
    if (!row)
        return;
    const StageKinds::AlphaArgs args{stage, surface, stageIndex, surface ? surface->alpha : 1.0f};
    // In mode 3 a constant alpha stays in batchAlpha, next to the constant colour; only mode 1
    // needs it in each vertex.
    if (row->generate(*this, args) && mode == 1)
        fillConstantAlpha();
}

void BatchDrawing::generateSphereColors(bool fullBright, bool withConstant, const Color& constant)
{
    EntityClient* entity = batch.batchEntity;
    if (!entity)
        return;
    // The array is sized by the normals, since every colour here is derived from one.
    batch.batchColors.resize(batch.batchNormals.size());
    sphereColorsOver(entity, fullBright, withConstant, constant, 0, batch.batchNormals.size());
}

void BatchDrawing::sphereColorsOver(EntityClient* entity, bool fullBright, bool withConstant, const Color& constant,
                                    size_t first, size_t end)
{
    // An attached entity is lit as the one it is attached to, so the two match and share the
    // parent's stored colours. Only one step up is taken.
    if (EntityClient* parent = entity->getAttachedParent())
        entity = parent;
    Color* stored = entity->lightingColors;
    // The six colours are worked out once per frame and entity; further stages and surfaces drawn
    // in the same frame reuse them.
    if (entity->lightingFrame != settings.frameNumber) {
        if (fullBright || !gLightingSystem) {
            std::fill(stored, stored + 6, stagedrawing::white);
        } else {
            const Matrix3x3 axes = entity->getOrientationMatrix();
            gLightingSystem->getSphereColors(entity->getRenderPosition(), axes[0], axes[1], axes[2], stored);
        }
        entity->lightingFrame = settings.frameNumber;
    }
    Color six[6];
    // The constant goes onto a copy, so the colours stored on the entity stay plain for stages
    // with another constant or none.
    for (int k = 0; k < 6; ++k)
        six[k] = withConstant ? stored[k] * constant : stored[k];

    // When the light is nearly the same from all six sides the normals make no useful difference,
    // and one packed colour fills the whole range. Each side is compared with the first one only.
    bool allEqual = true;
    for (int k = 1; k < 6 && allEqual; ++k)
        allEqual = stagedrawing::near(six[k], six[0]);
    if (allEqual) {
        std::fill(batch.batchColors.begin() + std::ptrdiff_t(first), batch.batchColors.begin() + std::ptrdiff_t(end),
                  stagedrawing::pack(six[0]));
        return;
    }
    for (size_t i = first; i < end; ++i) {
        // The normal is used without the batch rotation, because the six colours were gathered
        // along the entity's own axes.
        const Vector3 n = normalAt(i);
        // Each axis picks the colour of the side the normal leans towards, weighted by the size of
        // that component. A normal of 0.6, 0.8, 0 takes 0.8 of six[1] and 0.6 of six[2]. The
        // weights can add up to more than 1, and packing caps each channel at 255.
        const Color color = std::fabs(n.y) * (n.y < 0.0f ? six[0] : six[1]) +
                            std::fabs(n.x) * (n.x < 0.0f ? six[3] : six[2]) +
                            std::fabs(n.z) * (n.z < 0.0f ? six[5] : six[4]);
        batch.batchColors[i] = stagedrawing::pack(color);
    }
}
