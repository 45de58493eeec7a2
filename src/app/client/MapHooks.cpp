// The client's questions and events for the maps, answered by the world
// map and the mini-map.
#include "app/client/InterfaceHooks.h"
#include "ui/maps/MiniMap.h"
#include "ui/maps/WorldMap.h"

// True only when a world map exists and its own handler returns true. Without a map the answer is
// false, the same as for a press the map did not take.
bool InterfaceClientHooks::worldMapHandleButton(int button, bool down, int x, int y)
{
    return gWorldMap && gWorldMap->mouseButton(button, down, x, y);
}

bool InterfaceClientHooks::worldMapHandleScroll(bool up)
{
    return gWorldMap && gWorldMap->mouseWheel(up);
}

bool InterfaceClientHooks::miniMapHandleButton(int button, bool down, int x, int y)
{
    return gMiniMap && gMiniMap->mouseButton(button, down, x, y);
}

void InterfaceClientHooks::resetMiniMap()
{
    if (gMiniMap)
        gMiniMap->invalidate();
}

// Without a world map nothing is loaded, and the caller is not told; saveExploredMap likewise
// writes nothing then.
void InterfaceClientHooks::loadExploredMap(const String& playerName)
{
    if (gWorldMap)
        gWorldMap->load(playerName);
}

void InterfaceClientHooks::saveExploredMap(const String& playerName)
{
    if (gWorldMap)
        gWorldMap->save(playerName);
}

void InterfaceClientHooks::resetWorldMapExploration()
{
    if (gWorldMap)
        gWorldMap->reset();
}

void InterfaceClientHooks::revealLevelOnWorldMap(int level)
{
    if (gWorldMap)
        gWorldMap->revealWholeLevel(level);
}

void InterfaceClientHooks::learnGatePosition(const Position& gate, int destination, bool gateHasLevelOffset)
{
    if (gWorldMap)
        gWorldMap->learnGatePosition(gate, destination, gateHasLevelOffset);
}

// False has two causes the caller cannot tell apart: there is no world map, or the world map has
// no map of this level.
bool InterfaceClientHooks::isLevelMapped(int level)
{
    return gWorldMap && gWorldMap->hasLevelMap(level);
}
