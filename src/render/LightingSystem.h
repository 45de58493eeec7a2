#pragma once
// LightingSystem: the client's flat list of point-like lights, rebuilt every
// frame (the level's sun, the local player's light, the entities' and the
// level objects' lights), and the colour questions the drawing code asks of
// it: the light at a point, with or without a surface normal, the six
// sphere colours that light a model, a level's star, and the visibility
// factor that darkens what the player cannot see. Nothing is lit on the
// GPU: every answer is a Color computed here.
//
// The list is a fixed array sized by r_maxLights (two more slots for the
// special kinds: sun, player, star, planet). A full list replaces the light
// farthest from the player or drops the new one; adding never allocates.
// While the game is paused the list is neither cleared nor added to except
// by forced callers, so a paused frame keeps the last frame's lights.
//
// What it asks of the client (the pause, the player's place, line of sight,
// the explored map) goes through the renderer's hooks. Main thread only.
#include "core/Color.h"
#include "core/Containers.h"
#include "core/Position.h"
#include "core/Vector3.h"
#include "render/Systems.h"

class EntityClient;
class RenderHooks;
class ResourceHandle;

struct Light {
    Position3 position{-1, Vector3()};
    Color color;
    int type = 0; // a LightType
    // The radius given when added × falloffMinMultiplier.
    float radius = 0.0f;
    float radiusSquared = 0.0f;
    // (radius × falloffMaxMultiplier)².
    float outerRadiusSquared = 0.0f;
};

class LightingSystem {
  public:
    // The "LightingSystem" entry.
    struct Settings {
        bool linearFalloff = false;
        float falloffMinMultiplier = 0.0f;
        float falloffMaxMultiplier = 0.0f;
        float topSphereColorMult = 0.0f;
        float bottomSphereColorMult = 0.0f;
        float ambientSphereColorMult = 0.0f;
        float directSphereColorMult = 0.0f;
        float starLightSmoothingDistance = 0.0f;
        float starLightSmoothingMult = 0.0f;
    };

    // r_maxLights is taken within this range: every colour query walks the
    // whole list, and a negative size cannot be allocated.
    static constexpr int maxLightsLimit = 256;
    // Slots beyond the ordinary limit that only the special kinds may use.
    static constexpr int specialSlots = 2;

    LightingSystem();

    // The system factory's and the shutdown's steps: gLightingSystem.
    static void create();
    static void destroy();

    // Start-up, after the game rules: readSettings.
    void init();
    // The "LightingSystem" entry; one error line when it is missing, and
    // every setting keeps its value.
    void readSettings();

    // Not owned; null puts the neutral hooks back.
    void setHooks(RenderHooks* installed);

    // The light capacity (r_maxLights), clamped to 0..maxLightsLimit with a
    // log line. Lights in use beyond the new array are dropped at once.
    void setMaxLights(int n);

    // Empties the list, unless the game is paused and force is off.
    void clearLights(bool force);
    // A light at position (z 0); a Star becomes three smoothed lights.
    void addLight(const Position& position, const Color& color, float radius, int type, bool force);
    void addSingleLight(const Position3& position, const Color& color, float radius, int type, bool force);
    // The slot a new light of type at position takes in a full list; -1
    // when it is to be dropped.
    int chooseLightToReplace(const Position3& position, int type) const;
    // The model's light colour and radius, as a Normal light, when the
    // handle holds a model.
    void addModelLight(const Position& position, const ResourceHandle& model, bool force);
    // The entity's light at its position moved by its light offset, the
    // colour scaled by its current light intensity.
    void addEntityLight(const EntityClient* entity, bool force);

    // An interface model preview lights its own scene between these.
    void saveLights();
    void restoreLights();

    // ---- Colour questions ----
    Color getColorAtPosition(const Position& position) const;
    // On the local player's level, at the point's x and y.
    Color getColorAt(const Vector3& point) const;
    Color getColorAtPositionWithNormal(const Position& position, const Vector3& normal) const;
    Color getColorAtWithNormal(const Vector3& point, const Vector3& normal) const;
    // Six colours for the directions -side, +side, +forward, -forward, up
    // and down of an entity with those axes; the rules' Use3dLighting picks
    // the 3D or the 2D form.
    void getSphereColors(const Position3& position, const Vector3& forward, const Vector3& side,
                         const Vector3& up, Color out[6]) const;
    void getSphereColors3D(const Position3& position, const Vector3& forward, const Vector3& side,
                           const Vector3& up, Color out[6]) const;
    void getSphereColors2D(const Position3& position, const Vector3& forward, Color out[6]) const;
    // The first Star light on light's level; level -1, zero and black when
    // there is none.
    void findStarLight(const Light& light, Position3& position, Color& color) const;
    // 1 without line of sight or without a level; else how visible the
    // position is, raised halfway to 1 where the map was explored.
    float getVisibilityFactor(const Position& position) const;
    // The far light that projected shadows fall away from.
    static Position3 getShadowLightPosition(const Position& position);

    // ---- The list ----
    int getLightCount() const { return lightCount; }
    const Light& getLight(int index) const { return lights[static_cast<size_t>(index)]; }
    int getOrdinaryLimit() const { return ordinaryLimit; }
    int getSpecialLimit() const { return specialLimit; }

    Settings settings;
    // Scales the radius of every light with a level; the client game sets
    // it from each snapshot.
    float lightRadiusMultiplier = 1.0f;

  private:
    RenderHooks& hooks() const { return *current; }
    bool isPaused() const;
    void setLight(Light& light, const Position3& position, const Color& color, float radius, int type) const;
    // One light's share at point, added to (or taken from) color; false
    // when the light does not reach the point.
    bool addLightContribution(const Light& light, const Position3& point, Color& color) const;
    bool addLightContributionWithNormal(const Light& light, const Position3& point, const Vector3& normal,
                                        Color& color) const;
    // What every colour answer ends with.
    Color finishColor(Color color, const Position& position) const;

    int lightCount = 0;
    int ordinaryLimit = 0;
    int specialLimit = 0;
    Array<Light> lights;
    Array<Light> savedLights;
    int savedCount = 0;
    RenderHooks* current;
};
