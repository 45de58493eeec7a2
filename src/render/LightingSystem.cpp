/*
 * Gathers lights into a bounded list and sums them into colours on request. The adding methods
 * lead to addSingleLight, which finds a slot, and setLight, which works out the radii; a colour
 * question then walks the list, lets the table row for each light's type decide its reach, and
 * finishes the sum with a brightness limit and the visibility factor. setMaxLights must run before
 * lights are saved or can be held, and readSettings before lights are added, because the minimum
 * and maximum falloff multipliers are worked into each light as it is stored.
 */
#include "render/LightingSystem.h"

#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "assets/Model.h"
#include "client/entities/EntityClient.h"
#include "core/LogSystem.h"
#include "core/SystemPointer.h"
#include "render/RenderHooks.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "shared/World.h"

namespace {

// Stands in whenever no hooks are installed, so hooks() can dereference its pointer without a null
// check.
RenderHooks neutralHooks;

using SettingsRow = EntryField<LightingSystem::Settings>;
using S = LightingSystem::Settings;

// Finite values only: a NaN multiplier would reach every colour drawn.
const SettingsRow settingsFields[] = {
    field::flag("linearFalloff", &S::linearFalloff),
    field::real("falloffMinMultiplier", &S::falloffMinMultiplier, 0.0f, FloatRange{}),
    field::real("falloffMaxMultiplier", &S::falloffMaxMultiplier, 0.0f, FloatRange{}),
    field::real("TopSphereColorMult", &S::topSphereColorMult, 0.0f, FloatRange{}),
    field::real("BottomSphereColorMult", &S::bottomSphereColorMult, 0.0f, FloatRange{}),
    field::real("AmbientSphereColorMult", &S::ambientSphereColorMult, 0.0f, FloatRange{}),
    field::real("DirectSphereColorMult", &S::directSphereColorMult, 0.0f, FloatRange{}),
    field::real("StarLightSmoothingDistance", &S::starLightSmoothingDistance, 0.0f, FloatRange{}),
    field::real("StarLightSmoothingMult", &S::starLightSmoothingMult, 0.0f, FloatRange{}),
};

// What one light's reach is worked out from.
struct Reach {
    const LightingSystem::Settings& settings;
    const Light& light;
    Vector3 toLight; // from the point to the light
    Vector3 normal;
};

// The share of the light's colour that reaches the point; false when none.
using ReachFn = bool (*)(const Reach& reach, float& factor);

// The part of the falloff beyond the full-colour radius.
bool fallOff(const Reach& reach, float distanceSquared, float& factor)
{
    const Light& light = reach.light;
    if (reach.settings.linearFalloff) {
        // Beyond the outer radius nothing arrives. With a maximum multiplier of 1 the outer radius
        // equals the inner one, so the ramp below, whose divisor would be 0, is not reached.
        if (!(distanceSquared < light.outerRadiusSquared))
            return false;
        // The ramp falls from 1 at the radius to 0 at the outer radius: with radius 100 and a
        // maximum multiplier of 3, a point 200 away gets 1 - 100 / 200 = 0.5.
        factor = distanceSquared < light.radiusSquared
                     ? 1.0f
                     : 1.0f - (std::sqrt(distanceSquared) - light.radius) /
                                  (light.radius * (reach.settings.falloffMaxMultiplier - 1.0f));
        return true;
    }
    // The other falloff is radius over distance and has no cutoff: radius 100 at distance 400
    // still gives 0.25, so such a light reaches the whole list's queries however far away it is.
    if (distanceSquared < light.radiusSquared)
        factor = 1.0f;
    else // A light of radius 0 at the point itself adds nothing (not 0 / 0).
        factor = distanceSquared > 0.0f ? light.radius / std::sqrt(distanceSquared) : 0.0f;
    return true;
}

bool reachEverywhere(const Reach&, float& factor)
{
    factor = 1.0f;
    return true;
}

// Lights by angle alone, whatever the distance: a surface turned 60 degrees from the light gets
// 0.5, and one edge-on or facing away gets nothing.
bool reachFacing(const Reach& reach, float& factor)
{
    Vector3 direction = reach.toLight;
    direction.normalize();
    const float facing = reach.normal.dot(direction);
    if (facing <= 0.0f)
        return false;
    factor = facing;
    return true;
}

bool reachByDistance(const Reach& reach, float& factor)
{
    return fallOff(reach, reach.toLight.dot(reach.toLight), factor);
}

// Combines distance and angle, but the two falloff modes treat the inner radius differently. The
// linear one weighs the angle everywhere; the other gives full colour inside the radius even to a
// surface facing away, and weighs the angle only outside it.
bool reachByDistanceFacing(const Reach& reach, float& factor)
{
    const float distanceSquared = reach.toLight.dot(reach.toLight);
    Vector3 direction = reach.toLight;
    direction.normalize();
    const float facing = reach.normal.dot(direction);
    if (reach.settings.linearFalloff) {
        float falloff = 0.0f;
        if (!fallOff(reach, distanceSquared, falloff))
            return false;
        factor = facing * falloff;
        return factor > 0.0f;
    }
    if (distanceSquared < reach.light.radiusSquared) {
        factor = 1.0f;
        return true;
    }
    float falloff = 0.0f;
    fallOff(reach, distanceSquared, falloff);
    // With radius 100, distance 200 and a facing of 0.5 this gives 0.5 * 0.5 = 0.25. A surface
    // facing away makes the product negative and the light is refused.
    factor = falloff * facing;
    return factor > 0.0f;
}

// How each light type takes part in the list and in the colours.
struct LightKind {
    // These three flags matter while a light is being added; the remaining fields are read when
    // colours are worked out.
    bool special;        // counts against the special limit
    bool keepsSlot;      // a full list never gives its slot away
    bool takesFarthest;  // takes the farthest slot even from a nearer light
    bool starShaded;     // lit only on the side its level's star faces
    bool sameOnAllSides; // lights every side of a sphere alike
    float sign;          // added, or taken away
    ReachFn plain;       // null: adds nothing
    ReachFn withNormal;
};

// Indexed directly by the light type, so the rows must stay in the enumeration's order. The Player
// row has no reach functions because addSingleLight stores that light as Normal, and the row only
// governs how it gets a slot.
const LightKind lightKinds[LightTypeCount] = {
    /* Normal   */ {false, false, false, false, false, 1.0f, reachByDistance, reachByDistanceFacing},
    /* Sun      */ {true, true, true, false, true, 1.0f, reachEverywhere, reachFacing},
    /* Player   */ {true, false, true, false, false, 0.0f, nullptr, nullptr},
    /* Negative */ {false, false, false, false, false, -1.0f, reachByDistance, reachByDistanceFacing},
    /* Star     */ {true, true, true, false, false, 1.0f, reachByDistance, reachByDistanceFacing},
    /* Planet   */ {true, false, false, true, false, 1.0f, reachByDistance, nullptr},
};

// A type outside the enumeration lights nothing and takes an ordinary slot.
const LightKind unknownKind = {false, false, false, false, false, 0.0f, nullptr, nullptr};

const LightKind& kindOf(int type)
{
    return type >= 0 && type < LightTypeCount ? lightKinds[type] : unknownKind;
}

// Within 8 units a light is taken as lying ahead, so a light at the
// entity's own place still has a direction.
const float nearLightDistance = 8.0f;

// One side's share of a light that reaches the entity: all of it for a
// light the same on every side, else the direct part by how squarely the
// side faces the light, then the ambient part.
void addSideShare(Color& side, const Color& reached, bool sameOnAllSides, float facing,
                  const LightingSystem::Settings& settings)
{
    // A light that is the same on all sides skips both multipliers.
    if (sameOnAllSides) {
        side += reached;
        return;
    }
    // A side turned away loses only the direct part. With a direct multiplier of 1 and an ambient
    // one of 0.25, a side facing the light at 0.5 gets 0.75 of the colour and the far side 0.25.
    if (facing > 0.0f)
        side += reached * (facing * settings.directSphereColorMult);
    side += reached * settings.ambientSphereColorMult;
}

void finishSphereColor(Color& color, float visibility)
{
    // Visibility comes before the brightness limit here, while finishColor limits first, so the
    // two are not interchangeable.
    color *= visibility;
    color.limitBrightness();
    color.clamp(true, false);
}

} // namespace

LightingSystem::LightingSystem() : current(&neutralHooks) {}

void LightingSystem::create()
{
    // A second call keeps the existing system and its lights.
    if (!gLightingSystem)
        gLightingSystem = new LightingSystem;
}

void LightingSystem::destroy()
{
    destroySystem(gLightingSystem);
}

void LightingSystem::init()
{
    readSettings();
}

void LightingSystem::readSettings()
{
    // A missing database is handled like a missing entry.
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry("LightingSystem") : nullptr;
    if (!entry) {
        logError("LightingSystem database entry not found!\n");
        return;
    }
    readEntryFields(entry, settings, settingsFields);
}

void LightingSystem::setHooks(RenderHooks* installed)
{
    current = installed ? installed : &neutralHooks;
}

bool LightingSystem::isPaused() const
{
    return hooks().isGamePaused();
}

void LightingSystem::setMaxLights(int n)
{
    const int taken = std::clamp(n, 0, maxLightsLimit);
    if (taken != n)
        logWarning(formatString("r_maxLights %d is outside 0..%d; %d is used\n", n, maxLightsLimit, taken));
    // The emptiness test lets a first call with 0 through: ordinaryLimit already starts at 0, but
    // the arrays still need their special slots.
    if (taken == ordinaryLimit && !lights.empty())
        return;
    ordinaryLimit = taken;
    // A request for 300 is cut to 256 ordinary lights, which makes room for 258 in all.
    specialLimit = taken + specialSlots;
    lights.resize(static_cast<size_t>(specialLimit));
    savedLights.resize(static_cast<size_t>(specialLimit));
    // Lowered while paused the list is not cleared: the surplus goes now.
    lightCount = std::min(lightCount, specialLimit);
    // The saved list is cut along with its array, so savedCount never points past its end.
    savedCount = std::min(savedCount, specialLimit);
}

void LightingSystem::clearLights(bool force)
{
    if (isPaused() && !force)
        return;
    // Only the count is reset; the array keeps its size, and old entries are overwritten as lights
    // are added.
    lightCount = 0;
}

void LightingSystem::addLight(const Position& position, const Color& color, float radius, int type,
                              bool force)
{
    if (isPaused() && !force)
        return;
    const Position3 at(position);
    const float distance = settings.starLightSmoothingDistance;
    // A smoothing distance of 0 turns the splitting off, and the star goes in as one light.
    if (type != LightTypeStar || distance <= 0.0f) {
        addSingleLight(at, color, radius, type, force);
        return;
    }
    const float side = settings.starLightSmoothingMult;
    const Vector3 offset(distance, distance, distance);
    // The three shares add up to the full colour: a multiplier of 0.25 gives 0.5 in the centre and
    // 0.25 on each side. The centre goes first so that, while there is room, findStarLight meets
    // the star's own place before the shifted copies.
    addSingleLight(at, color * (1.0f - 2.0f * side), radius, type, force);
    addSingleLight(at - offset, color * side, radius, type, force);
    addSingleLight(at + offset, color * side, radius, type, force);
}

void LightingSystem::addSingleLight(const Position3& position, const Color& color, float radius, int type,
                                    bool force)
{
    // Checked again because this method is public and can be called without addLight.
    if (isPaused() && !force)
        return;
    // The player's light is kept as a Normal one, so that it lights whether
    // it found room or took another light's slot.
    const int stored = type == LightTypePlayer ? LightTypeNormal : type;
    // The limit follows the type as given, not as stored, or the player's light would lose its
    // claim to the extra slots. It bounds the total count, whatever the mix: with an ordinary
    // limit of 30, a Normal light finds no free slot once 30 lights are held, while a Sun can
    // still become the 31st or 32nd.
    const int limit = kindOf(type).special ? specialLimit : ordinaryLimit;
    if (lightCount >= limit) {
        const int slot = chooseLightToReplace(position, type);
        if (slot != -1)
            setLight(lights[static_cast<size_t>(slot)], position, color, radius, stored);
        return;
    }
    // A Sun's reach ignores its radius, so a radius of 0 is valid for it.
    if (type != LightTypeSun && (radius <= 0.0f || color.isBlack()))
        return;
    if (type != LightTypeSun && position.level != -1)
        radius *= lightRadiusMultiplier;
    setLight(lights[static_cast<size_t>(lightCount)], position, color, radius, stored);
    ++lightCount;
}

// Looks for the light farthest from the player, passing over kinds that keep their slot; on equal
// distances the earlier one is picked. If the farthest is 900 away, a new Normal light at 500
// takes its slot and one at 950 is dropped, but a Sun takes it at any distance. An empty list, as
// with a limit of 0, gives -1.
int LightingSystem::chooseLightToReplace(const Position3& position, int type) const
{
    const Position3 player(hooks().getPlayerPosition());
    int farthest = -1;
    float farthestDistance = 0.0f;
    for (int i = 0; i < lightCount; ++i) {
        const Light& light = lights[static_cast<size_t>(i)];
        if (kindOf(light.type).keepsSlot)
            continue;
        const float distance = player.getDistanceTo(light.position);
        if (farthest == -1 || distance > farthestDistance) {
            farthest = i;
            farthestDistance = distance;
        }
    }
    if (farthest == -1 || kindOf(type).takesFarthest)
        return farthest;
    return farthestDistance > player.getDistanceTo(position) ? farthest : -1;
}

void LightingSystem::setLight(Light& light, const Position3& position, const Color& color, float radius,
                              int type) const
{
    light.position = position;
    light.color = color;
    light.type = type;
    // With a given radius of 200 and multipliers of 0.5 and 3, the stored radius is 100, its
    // square 10000 and the outer square 90000. Keeping squares lets fallOff compare distances and
    // take a root only where the falloff needs one.
    light.radius = radius * settings.falloffMinMultiplier;
    light.radiusSquared = light.radius * light.radius;
    const float outer = light.radius * settings.falloffMaxMultiplier;
    light.outerRadiusSquared = outer * outer;
}

void LightingSystem::addModelLight(const Position& position, const ResourceHandle& model, bool force)
{
    if (model.isEmpty() || !gResourceSystem)
        return;
    // The cast gives null for a resource of another kind, which then adds no light. The model's
    // lightIntensity serves as the radius.
    const auto* loaded = dynamic_cast<const ModelResource*>(gResourceSystem->getResource(model));
    if (loaded)
        addLight(position, loaded->lightColor, loaded->lightIntensity, LightTypeNormal, force);
}

void LightingSystem::addEntityLight(const EntityClient* entity, bool force)
{
    if (!entity)
        return;
    Color color;
    float falloff = 0.0f;
    entity->getLight(color, falloff);
    const Position at = entity->getPosition() + entity->getLightOffset();
    // The fade scales only the colour, so a fading light keeps its reach until it turns black.
    addLight(at, color * entity->lightFade, falloff, entity->getLightType(), force);
}

void LightingSystem::saveLights()
{
    // The copy fits because setMaxLights gives both arrays the same size. There is a single saved
    // list, so a second save before the restore replaces the first.
    std::copy_n(lights.begin(), lightCount, savedLights.begin());
    savedCount = lightCount;
}

void LightingSystem::restoreLights()
{
    lightCount = std::min(savedCount, static_cast<int>(lights.size()));
    std::copy_n(savedLights.begin(), lightCount, lights.begin());
}

// ---- Contributions ----

bool LightingSystem::addLightContribution(const Light& light, const Position3& point, Color& color) const
{
    const LightKind& kind = kindOf(light.type);
    if (!kind.plain)
        return false;
    const Reach reach{settings, light, light.position - point, Vector3()};
    float factor = 0.0f;
    // When a light is refused, color is left as it was, so callers can add straight into a running
    // sum.
    if (!kind.plain(reach, factor))
        return false;
    // Lights the half of the surroundings that lies towards the star: a point 60 degrees off the
    // direction to the star gets half the factor, and one at 90 degrees or more gets nothing.
    if (kind.starShaded) {
        Position3 starPosition(-1, Vector3());
        Color starColor;
        findStarLight(light, starPosition, starColor);
        Vector3 towardStar = starPosition - light.position;
        towardStar.normalize();
        Vector3 towardPoint = point - light.position;
        towardPoint.normalize();
        const float facing = towardStar.dot(towardPoint);
        if (facing <= 0.0f)
            return false;
        factor *= facing;
    }
    // The sign makes a Negative light subtract. Limits wait until the whole list has been summed.
    color += light.color * (factor * kind.sign);
    return true;
}

bool LightingSystem::addLightContributionWithNormal(const Light& light, const Position3& point,
                                                    const Vector3& normal, Color& color) const
{
    const LightKind& kind = kindOf(light.type);
    // Player and Planet rows have no function here and add nothing. The star shading is not needed
    // either, as Planet is the only kind that uses it.
    if (!kind.withNormal)
        return false;
    const Reach reach{settings, light, light.position - point, normal};
    float factor = 0.0f;
    if (!kind.withNormal(reach, factor))
        return false;
    color += light.color * (factor * kind.sign);
    return true;
}

// ---- Colour questions ----

Color LightingSystem::finishColor(Color color, const Position& position) const
{
    // The limit is applied to the full sum first, then visibility darkens the limited colour.
    color.limitBrightness();
    color *= getVisibilityFactor(position);
    color.clamp(true, false);
    return color;
}

Color LightingSystem::getColorAtPosition(const Position& position) const
{
    const Position3 point(position);
    Color color;
    for (int i = 0; i < lightCount; ++i)
        addLightContribution(lights[static_cast<size_t>(i)], point, color);
    return finishColor(color, position);
}

Color LightingSystem::getColorAt(const Vector3& point) const
{
    // The point's z is dropped, since a Position holds only a level and a 2D place.
    return getColorAtPosition(Position(hooks().getPlayerPosition().level, Vector2(point.x, point.y)));
}

Color LightingSystem::getColorAtPositionWithNormal(const Position& position, const Vector3& normal) const
{
    const Position3 point(position);
    Color color;
    for (int i = 0; i < lightCount; ++i)
        addLightContributionWithNormal(lights[static_cast<size_t>(i)], point, normal, color);
    return finishColor(color, position);
}

Color LightingSystem::getColorAtWithNormal(const Vector3& point, const Vector3& normal) const
{
    const Position position(hooks().getPlayerPosition().level, Vector2(point.x, point.y));
    return getColorAtPositionWithNormal(position, normal);
}

void LightingSystem::getSphereColors(const Position3& position, const Vector3& forward, const Vector3& side,
                                     const Vector3& up, Color out[6]) const
{
    // Without game rules the 2D form is used.
    if (gGameRules && gGameRules->use3dLighting)
        getSphereColors3D(position, forward, side, up, out);
    else
        getSphereColors2D(position, forward, out);
}

void LightingSystem::getSphereColors3D(const Position3& position, const Vector3& forward, const Vector3& side,
                                       const Vector3& up, Color out[6]) const
{
    // This order fixes what each index of out means, and getSphereColors2D fills its first four
    // entries to match.
    const Vector3 directions[6] = {-side, side, forward, -forward, up, -up};
    std::fill(out, out + 6, Color());
    for (int i = 0; i < lightCount; ++i) {
        const Light& light = lights[static_cast<size_t>(i)];
        Color reached;
        if (!addLightContribution(light, position, reached))
            continue;
        Vector3 toLight = light.position - position;
        // A light at the entity's own place has a zero offset; adding 8 units of forward turns it
        // into the forward direction, so the front side gets the direct part.
        if (toLight.length() < nearLightDistance)
            toLight += forward * nearLightDistance;
        toLight.normalize();
        const LightKind& kind = kindOf(light.type);
        for (int d = 0; d < 6; ++d)
            addSideShare(out[d], reached, kind.sameOnAllSides, directions[d].dot(toLight), settings);
    }
    const float visibility = getVisibilityFactor(Position(position));
    for (int d = 0; d < 6; ++d)
        finishSphereColor(out[d], visibility);
}

void LightingSystem::getSphereColors2D(const Position3& position, const Vector3& forward, Color out[6]) const
{
    Vector2 ahead(forward.x, forward.y);
    ahead.normalize();
    // -side is ahead turned by -90 degrees.
    Vector2 left(ahead.y, -ahead.x);
    left.normalize();
    const Vector2 directions[4] = {left, -left, ahead, -ahead};
    std::fill(out, out + 6, Color());
    for (int i = 0; i < lightCount; ++i) {
        const Light& light = lights[static_cast<size_t>(i)];
        Color reached;
        if (!addLightContribution(light, position, reached))
            continue;
        const Vector3 difference = light.position - position;
        // Height is left out of the direction only; the reach above was still measured in three
        // dimensions.
        Vector2 toLight(difference.x, difference.y);
        if (toLight.length() < nearLightDistance)
            toLight += ahead * nearLightDistance;
        toLight.normalize();
        const LightKind& kind = kindOf(light.type);
        for (int d = 0; d < 4; ++d)
            addSideShare(out[d], reached, kind.sameOnAllSides, directions[d].dot(toLight), settings);
    }
    // Top and bottom are derived from the unfinished sides, because finished ones would be
    // darkened by visibility a second time. The bottom carries both multipliers: sides adding up
    // to 2 with multipliers of 0.5 and 0.5 give 1 on top and 0.5 below.
    out[4] = (out[2] + out[1] + out[0] + out[3]) * settings.topSphereColorMult;
    out[5] = out[4] * settings.bottomSphereColorMult;
    const float visibility = getVisibilityFactor(Position(position));
    for (int d = 0; d < 6; ++d)
        finishSphereColor(out[d], visibility);
}

void LightingSystem::findStarLight(const Light& light, Position3& position, Color& color) const
{
    // List order decides between several stars on one level.
    for (int i = 0; i < lightCount; ++i) {
        const Light& candidate = lights[static_cast<size_t>(i)];
        if (candidate.type == LightTypeStar && candidate.position.level == light.position.level) {
            position = candidate.position;
            color = candidate.color;
            return;
        }
    }
    position = Position3(-1, Vector3());
    color = Color();
}

float LightingSystem::getVisibilityFactor(const Position& position) const
{
    if (!hooks().isLineOfSightOn() || position.level == -1)
        return 1.0f;
    const float visibility = hooks().getVisibility(position, true);
    if (visibility < 1.0f) {
        int column = 0, row = 0;
        World::getTileCoordinates(position, column, row);
        // A visibility of 0.2 on a tile explored to at least 0.5 becomes 0.6, and a wholly hidden
        // one becomes 0.5, so explored ground does not go black.
        if (hooks().getExploredAmount(position.level, column, row, false) >= 0.5f)
            return (visibility + 1.0f) / 2.0f;
    }
    return visibility;
}

Position3 LightingSystem::getShadowLightPosition(const Position& position)
{
    // The offset is the same for each position, so shadows point the same way across the level.
    Position3 light(position);
    light.x -= 10000.0f;
    light.y -= 10000.0f;
    light.z += 15000.0f;
    return light;
}
