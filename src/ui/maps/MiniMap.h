#pragma once
// MiniMap: the small map of the camera's surroundings laid over the game
// view. Its picture (MiniMapImage) and markers (MapBlip, listed by the
// rules of MiniMapBlips) are drawn in the world's own projection as a flat
// square under the "MiniMapMask" shape: the mask writes stencil value 2 and
// the map draws only where the stencil holds it. It reads the explored
// store of the world map, not the world map itself. One object, gMiniMap,
// made by the system factory and set up after the UI system.
#include <vector>

#include "core/Containers.h"
#include "core/UserVarSystem.h"
#include "core/Vector2.h"
#include "ui/maps/MapBlip.h"
#include "ui/maps/MiniMapImage.h"
#include "ui/Systems.h"

class ExploredStore;

class MiniMap {
  public:
    MiniMap() = default;
    virtual ~MiniMap();
    MiniMap(const MiniMap&) = delete;
    MiniMap& operator=(const MiniMap&) = delete;

    static void create();
    static void destroy();

    // Variables, shaders and the texture.
    void setup();
    // drawUI and miniMapOn are both on.
    bool isOn() const;
    void invalidate() { image.invalidate(); }
    void recreateTexture();
    void draw();
    // False while there is no tooltip.
    bool getHighlightInfo(String& text, Vector2& position, Vector2& size, float& alpha) const;
    // A right press on a hovered waypoint removes it (true).
    virtual bool mouseButton(int button, bool pressed, int x, int y);
    bool hasBlipOfKind(const Position& position, MapBlipKind kind) const;
    bool hasBlipWithIcon(const Position& position, const ResourceHandle& icon) const;

    // The mask's shape marked in the stencil buffer (value 2), and what is
    // drawn next limited to it (or no longer).
    static void drawMask(const ResourceHandle& mask, const Vector2& centre, const Vector2& size);
    static void limitToMask(bool on);
    const ResourceHandle& getMask() const { return mask; }

    const Array<MapBlip>& getBlips() const { return blips; }
    const MiniMapImage& getImage() const { return image; }
    int getHoveredBlip() const { return hoveredBlip; }
    // Where the last draw put each blip, in interface units of the whole
    // window (640 by 480, not centred); one point per blip.
    const std::vector<Vector2>& getBlipScreenPoints() const { return blipScreenPoints; }
    // The list rebuilt as a draw does, around the camera, and the hover
    // found for the blips' screen points.
    void buildBlips(const Position& camera, bool fakeGame);
    void applyHover(const std::vector<Vector2>& screenPoints, const Vector2& mouse);

  private:
    void addEntityBlips(const Position& camera);
    void addJumpGateBlips(const Position& camera);
    void addGateBlips(const Position& camera);
    void addWaypointBlips(const Position& camera);
    void addBlip(const MapBlip& blip, const Position& camera);
    Vector2 maskCentre() const;
    void refill(const Position& camera, float camZoom, ExploredStore& store);
    Vector3 markerPoint(const MapBlip& blip, const Position& camera, float camZoom) const;

    MiniMapImage image;
    int glTexture = -1;
    float side = 128.0f;
    Vector2 offset;
    float lastZoom = -1.0f;
    UserVarRef miniMapOn, miniMapZoom, miniMapAlpha, miniMapSize, miniMapLocation;
    String tooltipText;
    Vector2 tooltipPosition, tooltipSize;
    int hoveredBlip = -1;
    Array<MapBlip> blips;
    std::vector<Vector2> blipScreenPoints;
    ResourceHandle mask;
    mapblip::Icons icons;
};
