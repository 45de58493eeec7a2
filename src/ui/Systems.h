#pragma once
// Every process-wide pointer of the interface library, in one place: the UI
// system and the two maps, made by the system factory; null before and after.
class MiniMap;
class UISystem;
class WorldMap;

// All of them live in one object, gUISystems; each name below is a fixed
// alias of its field (constant-initialised, so a read is one load, as it was
// for a variable of its own).
struct UISystems {
    UISystem* uiSystem = nullptr;
    WorldMap* worldMap = nullptr;
    MiniMap* miniMap = nullptr;

    // ---- Hook slots ----
    // Frees a map texture of the graphics layer (LevelMap.h).
    void (*levelMapDeleteTexture)(int glTexture) = nullptr;
};
extern UISystems gUISystems;

inline UISystem*& gUISystem = gUISystems.uiSystem;
inline WorldMap*& gWorldMap = gUISystems.worldMap;
inline MiniMap*& gMiniMap = gUISystems.miniMap;
