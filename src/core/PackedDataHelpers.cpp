/*
 * Turns compound game values into runs of plain stream calls and back. Each reader must make its
 * calls in the same order and with the same widths as its writer, since nothing written here tells
 * the parts apart. A reader that meets a value it cannot accept logs it and marks the stream
 * failed, but still returns something, so the caller has to check hasFailed().
 */
#include "core/PackedDataHelpers.h"

#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/SimpleData.h"

void writeVector2(PackedData& data, const Vector2& value, bool reliable)
{
    data.writeFloat(value.x, reliable);
    data.writeFloat(value.y, reliable);
}

Vector2 readVector2(PackedData& data)
{
    float x = data.readFloat();
    float y = data.readFloat();
    return Vector2(x, y);
}

void writePosition(PackedData& data, const Position& value, bool reliable, bool levelReliable)
{
    // With reliable false and levelReliable true, only the level is written as reliable.
    data.writeInt(value.level, 32, reliable || levelReliable);
    writeVector2(data, Vector2(value.x, value.y), reliable);
}

Position readPosition(PackedData& data)
{
    int level = data.readInt(32);
    Vector2 point = readVector2(data);
    // -1 passes as a level, while -2 fails the stream and comes back as -1. The point is read
    // before this test, so a bad level still consumes the whole position.
    if (level < -1) {
        logDeveloper(formatString("Bad level index %d in a position\n", level));
        data.markFailed();
        return Position(-1, point);
    }
    return Position(level, point);
}

void writeColor(PackedData& data, const Color& value, bool reliable)
{
    data.writeFloat(value.r, reliable);
    data.writeFloat(value.g, reliable);
    data.writeFloat(value.b, reliable);
}

Color readColor(PackedData& data)
{
    float r = data.readFloat();
    float g = data.readFloat();
    float b = data.readFloat();
    return Color(r, g, b);
}

void writeDatabaseEntryId(PackedData& data, DatabaseEntry* entry)
{
    int id = -1;
    if (entry != nullptr) {
        if (gDatabaseEntryAccess != nullptr)
            id = gDatabaseEntryAccess->getEntryId(entry);
        else
            logError("Database entry written without a database\n");
    }
    data.writeInt(id, 32);
}

DatabaseEntry* readDatabaseEntryId(PackedData& data)
{
    int id = data.readInt(32);
    // A failed read is caught first, so that a leftover id is neither looked up nor reported as
    // unknown.
    if (data.hasFailed() || id == -1)
        return nullptr;
    DatabaseEntry* entry = gDatabaseEntryAccess ? gDatabaseEntryAccess->getEntry(id) : nullptr;
    if (entry == nullptr) {
        logDeveloper(formatString("Unknown database entry id %d in a record\n", id));
        data.markFailed();
    }
    return entry;
}

void writeString(PackedData& data, const String* text)
{
    data.writeString(text ? *text : String(), false);
}

void writeName(PackedData& data, const SimpleData* object)
{
    data.writeString(object ? object->getName() : String());
}

DatabaseEntry* readName(PackedData& data)
{
    String name = data.readString();
    // Tested before the look-up, so neither a short record nor the empty name is reported as an
    // unknown entry.
    if (data.hasFailed() || name.empty())
        return nullptr;
    DatabaseEntry* entry = gDatabaseEntryAccess ? gDatabaseEntryAccess->findEntry(name) : nullptr;
    if (entry == nullptr) {
        logDeveloper(formatString("Unknown database entry %s in a record\n", name.c_str()));
        data.markFailed();
    }
    return entry;
}
