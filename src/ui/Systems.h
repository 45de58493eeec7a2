#pragma once
// Every process-wide pointer of the interface library, in one place: the UI
// system and the two maps, made by the system factory; null before and after.
class MiniMap;
class UISystem;
class WorldMap;

extern UISystem* gUISystem;
extern WorldMap* gWorldMap;
extern MiniMap* gMiniMap;
