#pragma once
// How the game's compound values travel in a PackedData stream, so that
// every snapshot, message and save file encodes them alike. Each is a fixed
// sequence of plain stream values; the reliable flags pass through to the
// stream's writes (they matter only in delta mode).
//
// Readers follow the stream's rule: a short record marks the stream failed
// and the caller refuses it after checking hasFailed(). A reference that
// does not resolve (a level index below -1, an entry id or name the
// database does not know) marks the stream failed too, and the reader
// returns "none".
//
// Database references go through the DatabaseEntryAccess seam; without it
// no reference resolves and entries are written as none.
#include "core/Color.h"
#include "core/Position.h"
#include "core/String.h"
#include "core/Vector2.h"

class DatabaseEntry;
class PackedData;
class SimpleData;

// x, then y.
void writeVector2(PackedData& data, const Vector2& value, bool reliable);
Vector2 readVector2(PackedData& data);

// The level index as a 32-bit int (reliable when either flag is set), then
// x and y with reliable.
void writePosition(PackedData& data, const Position& value, bool reliable, bool levelReliable);
// The result has its neighbour-level flag set.
Position readPosition(PackedData& data);

// r, g, b.
void writeColor(PackedData& data, const Color& value, bool reliable);
Color readColor(PackedData& data);

// The entry's id ((file index << 16) + ordinal) as a 32-bit int; -1 for
// none.
void writeDatabaseEntryId(PackedData& data, DatabaseEntry* entry);
// Null for -1.
DatabaseEntry* readDatabaseEntryId(PackedData& data);

// The text, not reliable; "" for null. PackedData::readString reads it back.
void writeString(PackedData& data, const String* text);

// The name of the object's database entry; "" for null or for an object
// without entry.
void writeName(PackedData& data, const SimpleData* object);
// The entry of that name; null for "".
DatabaseEntry* readName(PackedData& data);
