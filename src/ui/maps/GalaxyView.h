#pragma once
// The world map's galaxy view: the known levels as stars on a starfield,
// joined by star lanes; while the player uses a jump gate the hovered
// star's tooltip says what the jump costs and whether it can be made.
#include <map>

#include "assets/Resource.h"
#include "core/Vector2.h"

class DatabaseEntry;
class WorldMap;

class GalaxyView {
  public:
    explicit GalaxyView(WorldMap& map) : map(map) {}

    void loadShaders();
    void draw();
    // The star of a level on the screen; (0, 0) for a missing level.
    Vector2 getGalaxyScreenPosition(int level) const;
    // Not secret and mapped, or known to the player.
    bool isLevelKnown(int level) const;
    // The star nearest to the mouse (closer than 10) becomes the hovered
    // blip; during a jump-gate use the player's own level cannot be.
    void hover(float mouseX, float mouseY);

    // The star's picture and half size: its level's "BlipTexture" and half
    // its "BlipTextureSize", else the jump-gate picture at 24.
    const ResourceHandle& starIcon(int level, float& halfSize);

  private:
    String starTooltip(int level) const;

    WorldMap& map;
    ResourceHandle starfield, star;
    // By level entry: what its "BlipTexture" names, loaded once.
    std::map<const DatabaseEntry*, ResourceHandle> entryIcons;
};
