#pragma once
// Typed look-ups of database entries for the creatures: behaviour stacks and
// data, enhancements, immunities, factions.
#include "assets/Database.h"

// The entry of that name when its resolved type is type; null for "", an
// unknown name or an entry of another type.
DatabaseEntry* findEntryOfType(const String& name, DatabaseEntryType type);
