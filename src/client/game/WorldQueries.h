#pragma once
// WorldQueries: what the client game answers about levels and places: who
// owns a level (the snapshot's owner masks, bits 0..30), what the level's
// jump gate costs and whether the player may travel there, the map shader
// drawn at a world-map cell, the status lines of the planet the player
// targets, the jump-gate hint of the world map, and an entity's name and
// title for tooltips and lists.
//
// Part of the client game object, which keeps the operation names and
// forwards here; it reads the game's mirrors and changes nothing but the
// map-shader cache. Every index outside its list answers "none".
#include "assets/Resource.h"
#include "core/Containers.h"
#include "core/String.h"

class CovenantBase;
class EntityClient;
class GameClient;

class WorldQueries {
  public:
    // Owner bits a level mask may carry; bit 31 is never an owner.
    static constexpr int ownerBits = 31;
    // How near a map-shader entity must stand to a map cell's point.
    static constexpr float mapShaderReach = 4.0f;

    explicit WorldQueries(GameClient& game) : game(game) {}

    // ---- Level owners ----
    int countLevelOwners(int level, bool knownOnly) const;
    bool ownsLevel(int covenant, int level) const;
    // The text recoloured in equal pieces, one per owner the player knows.
    void colorByLevelOwners(int level, String& text) const;
    int getJumpGatePrice(int level) const;
    bool isJumpGateDestination(int level) const;
    void appendJumpGateHint(int level, String& text) const;

    // ---- The world map ----
    // Empty when no map-shader entity stands near the cell.
    ResourceHandle getMapShaderAt(int level, int column, int row);
    // Dropped with every game reset.
    void forgetMapShaders();

    // ---- Texts ----
    // Lines 0..9 of the targeted planet's status; any other line, and a
    // value the player's treaty hides, reads as classified.
    String getPlanetStatusText(int line) const;
    void appendEntityNameAndTitle(const EntityClient* entity, String& text, bool withName, bool withTitle) const;

    // ---- The levels' resident NPCs, as the snapshot lists them ----
    int countLevelNpcs() const;
    // "" and 0 outside the list.
    String getLevelNpcName(int index) const;
    int getLevelNpcType(int index) const;

  private:
    // The owner mask of a level; 0 outside the list.
    int ownerMask(int level) const;
    // The covenant mirror has met the player's covenant (a player without
    // a covenant is met by everyone).
    bool knowsPlayer(const CovenantBase* covenant) const;
    // The treaty of the targeted planet's covenant toward the player's
    // covenant; None when there is no such planet.
    int getTargetTreaty() const;
    void appendEntityTitle(const EntityClient& entity, String& text, bool withName) const;

    GameClient& game;
    // Entity numbers drawn with a map shader, as of snapshot mapShaderStamp.
    int mapShaderStamp = -1;
    Array<int> mapShaderEntities;
};

// The running client game's questions about levels; null without a client
// game.
const WorldQueries* findWorldQueries();
