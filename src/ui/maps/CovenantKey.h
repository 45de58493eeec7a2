#pragma once
// The covenant key both world-map views end with: a coloured square and
// the name of every covenant the player's covenant has met, one per line,
// from the interface's "WorldMapKeyPosition".
#include "assets/Resource.h"
#include "core/Containers.h"

class CovenantBase;

namespace covenantkey {

// The covenants listed, in the client game's order: not destroyed, met by
// the player's covenant, the last (the player's own) only when the rules
// make it a full covenant.
Array<const CovenantBase*> listed();
// Drawn in 2D with the key font (the standard small font without it).
void draw(const ResourceHandle& font);

} // namespace covenantkey
