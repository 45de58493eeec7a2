#pragma once
// Reading a record's keys from its database entry by table: one row per key
// names the field it fills, the default for an absent key and, where the
// value sizes an allocation or a loop or ends up in an integer, the range it
// must lie in. A reader is a table, read in one call:
//
//   const EntryField<Hull> hullFields[] = {
//       field::integer("Weight", &Hull::weight),
//       field::integer("Slots", &Hull::slots, 0, IntRange{0, 64, OutOfRange::Clamp}),
//       field::real("Scale", &Hull::scale, 1.0f),
//       field::text("Name", &Hull::name),
//   };
//   readEntryFields(entry, hull, hullFields);
//
// Each row uses the entry's typed getter (inheritance through Base, the
// default only when the key is absent or empty). Data files are outside
// input: a bounded value outside its range, NaN or an infinity is refused
// (the default stays) or clamped, with one warning naming entry and key.
//
// Main thread only; nothing locks.
#include <climits>
#include <cstddef>
#include <cstdint>

#include "assets/Database.h"
#include "core/Containers.h"
#include "core/String.h"
#include "core/Tokenizer.h"
#include "core/Vector2.h"

// What a bounded integer does when the data gives a value outside its range.
enum class OutOfRange : uint8_t {
    Refuse, // the default stays
    Clamp,  // the nearest end of the range
};

struct IntRange {
    int min = INT_MIN;
    int max = INT_MAX;
    OutOfRange action = OutOfRange::Refuse;
};

// A bounded float is always finite; outside the range it is refused.
struct FloatRange {
    float min = -1.0e9f;
    float max = 1.0e9f;
};

// The integer key within range. adjusted (may be null) tells whether the
// data's value was refused or clamped; each such case logs one warning.
int readBoundedInt(const DatabaseEntry* entry, const char* key, int defaultValue, const IntRange& range,
                   bool* adjusted = nullptr);
// The float key when finite and within range, else defaultValue.
float readBoundedFloat(const DatabaseEntry* entry, const char* key, float defaultValue, const FloatRange& range,
                       bool* adjusted = nullptr);
// The entry named by the key's value: ""/unknown give null. type picks among
// entries sharing the name; with requireType an entry whose resolved type is
// another also gives null.
DatabaseEntry* readEntryLink(const DatabaseEntry* entry, const char* key, DatabaseEntryType type = DbTypeNone,
                             bool requireType = false);

// A float that is about to become an int: false for NaN, infinities and
// values outside the int range (out untouched then).
bool floatToIntChecked(double value, int& out);

enum class FieldKind : uint8_t {
    Int,
    Float,
    Bool,
    Text,
    Byte,   // the low 8 bits of an integer
    Vector, // two numbers in one text ("0.5 0.25")
    Entry,
    TextList,
    IntList,
    FloatList,
    BoolList,
    EntryList,
    Custom,
};

template <class Owner> struct EntryField {
    // Reads one key by hand; entry is null when the record is being reset.
    using CustomReader = void (*)(Owner& owner, const DatabaseEntry* entry, const char* key);

    const char* key = nullptr;
    FieldKind kind = FieldKind::Custom;
    int Owner::*intMember = nullptr;
    float Owner::*floatMember = nullptr;
    bool Owner::*boolMember = nullptr;
    String Owner::*textMember = nullptr;
    uint8_t Owner::*byteMember = nullptr;
    Vector2 Owner::*vectorMember = nullptr;
    DatabaseEntry* Owner::*entryMember = nullptr;
    Array<String> Owner::*textListMember = nullptr;
    Array<int> Owner::*intListMember = nullptr;
    Array<float> Owner::*floatListMember = nullptr;
    Array<bool> Owner::*boolListMember = nullptr;
    Array<DatabaseEntry*> Owner::*entryListMember = nullptr;
    CustomReader custom = nullptr;
    int intDefault = 0;
    float floatDefault = 0.0f;
    bool bounded = false;
    IntRange intRange;
    FloatRange floatRange;
    DatabaseEntryType entryType = DbTypeNone;
    bool requireType = false;
    bool ownFirst = false; // lists: the Base chain only while nothing was gathered
};

// The row builders are constexpr so that a reader's table is built by the
// compiler, not by start-up code (a long table's start-up code took the
// optimiser half a minute).
namespace field {

// A row of the kind for key; the caller sets its member.
template <class O> constexpr EntryField<O> makeRow(const char* key, FieldKind kind)
{
    EntryField<O> row;
    row.key = key;
    row.kind = kind;
    return row;
}

template <class O> constexpr EntryField<O> integer(const char* key, int O::*member, int defaultValue = 0)
{
    EntryField<O> row = makeRow<O>(key, FieldKind::Int);
    row.intMember = member;
    row.intDefault = defaultValue;
    return row;
}

template <class O> constexpr EntryField<O> integer(const char* key, int O::*member, int defaultValue, const IntRange& range)
{
    EntryField<O> row = integer(key, member, defaultValue);
    row.bounded = true;
    row.intRange = range;
    return row;
}

template <class O> constexpr EntryField<O> real(const char* key, float O::*member, float defaultValue = 0.0f)
{
    EntryField<O> row = makeRow<O>(key, FieldKind::Float);
    row.floatMember = member;
    row.floatDefault = defaultValue;
    return row;
}

template <class O>
constexpr EntryField<O> real(const char* key, float O::*member, float defaultValue, const FloatRange& range)
{
    EntryField<O> row = real(key, member, defaultValue);
    row.bounded = true;
    row.floatRange = range;
    return row;
}

// True when written as a non-zero integer.
template <class O> constexpr EntryField<O> flag(const char* key, bool O::*member)
{
    EntryField<O> row = makeRow<O>(key, FieldKind::Bool);
    row.boolMember = member;
    return row;
}

template <class O> constexpr EntryField<O> text(const char* key, String O::*member)
{
    EntryField<O> row = makeRow<O>(key, FieldKind::Text);
    row.textMember = member;
    return row;
}

template <class O> constexpr EntryField<O> byte(const char* key, uint8_t O::*member)
{
    EntryField<O> row = makeRow<O>(key, FieldKind::Byte);
    row.byteMember = member;
    return row;
}

template <class O> constexpr EntryField<O> vector(const char* key, Vector2 O::*member)
{
    EntryField<O> row = makeRow<O>(key, FieldKind::Vector);
    row.vectorMember = member;
    return row;
}

template <class O>
constexpr EntryField<O> entry(const char* key, DatabaseEntry* O::*member, DatabaseEntryType type = DbTypeNone,
                    bool requireType = false)
{
    EntryField<O> row = makeRow<O>(key, FieldKind::Entry);
    row.entryMember = member;
    row.entryType = type;
    row.requireType = requireType;
    return row;
}

template <class O> constexpr EntryField<O> list(const char* key, Array<String> O::*member, bool ownFirst = false)
{
    EntryField<O> row = makeRow<O>(key, FieldKind::TextList);
    row.textListMember = member;
    row.ownFirst = ownFirst;
    return row;
}

template <class O> constexpr EntryField<O> list(const char* key, Array<int> O::*member, bool ownFirst = false)
{
    EntryField<O> row = makeRow<O>(key, FieldKind::IntList);
    row.intListMember = member;
    row.ownFirst = ownFirst;
    return row;
}

template <class O> constexpr EntryField<O> list(const char* key, Array<float> O::*member, bool ownFirst = false)
{
    EntryField<O> row = makeRow<O>(key, FieldKind::FloatList);
    row.floatListMember = member;
    row.ownFirst = ownFirst;
    return row;
}

template <class O> constexpr EntryField<O> list(const char* key, Array<bool> O::*member, bool ownFirst = false)
{
    EntryField<O> row = makeRow<O>(key, FieldKind::BoolList);
    row.boolListMember = member;
    row.ownFirst = ownFirst;
    return row;
}

template <class O> constexpr EntryField<O> list(const char* key, Array<DatabaseEntry*> O::*member, bool ownFirst = false)
{
    EntryField<O> row = makeRow<O>(key, FieldKind::EntryList);
    row.entryListMember = member;
    row.ownFirst = ownFirst;
    return row;
}

template <class O> constexpr EntryField<O> custom(const char* key, typename EntryField<O>::CustomReader reader)
{
    EntryField<O> row = makeRow<O>(key, FieldKind::Custom);
    row.custom = reader;
    return row;
}

} // namespace field

// One row: the key's value, or the row's default / empty value when entry
// is null.
template <class O> void readEntryField(const DatabaseEntry* entry, O& owner, const EntryField<O>& row)
{
    switch (row.kind) {
    case FieldKind::Int:
        if (!entry)
            owner.*row.intMember = row.intDefault;
        else if (row.bounded)
            owner.*row.intMember = readBoundedInt(entry, row.key, row.intDefault, row.intRange);
        else
            owner.*row.intMember = entry->getInt(row.key, row.intDefault);
        break;
    case FieldKind::Float:
        if (!entry)
            owner.*row.floatMember = row.floatDefault;
        else if (row.bounded)
            owner.*row.floatMember = readBoundedFloat(entry, row.key, row.floatDefault, row.floatRange);
        else
            owner.*row.floatMember = entry->getFloat(row.key, row.floatDefault);
        break;
    case FieldKind::Bool:
        owner.*row.boolMember = entry && entry->getBool(row.key);
        break;
    case FieldKind::Text:
        if (entry)
            owner.*row.textMember = entry->getString(row.key);
        else
            (owner.*row.textMember).clear();
        break;
    case FieldKind::Byte:
        owner.*row.byteMember = static_cast<uint8_t>((entry ? entry->getInt(row.key, 0) : 0) & 0xff);
        break;
    case FieldKind::Vector:
        owner.*row.vectorMember = entry ? parseVector2(entry->getString(row.key)) : Vector2();
        break;
    case FieldKind::Entry:
        owner.*row.entryMember = entry ? readEntryLink(entry, row.key, row.entryType, row.requireType) : nullptr;
        break;
    case FieldKind::TextList:
        if (entry)
            entry->getStringList(row.key, owner.*row.textListMember, true, row.ownFirst);
        else
            (owner.*row.textListMember).clear();
        break;
    case FieldKind::IntList:
        if (entry)
            entry->getIntList(row.key, owner.*row.intListMember, true, row.ownFirst);
        else
            (owner.*row.intListMember).clear();
        break;
    case FieldKind::FloatList:
        if (entry)
            entry->getFloatList(row.key, owner.*row.floatListMember, true, row.ownFirst);
        else
            (owner.*row.floatListMember).clear();
        break;
    case FieldKind::BoolList:
        if (entry)
            entry->getBoolList(row.key, owner.*row.boolListMember, true, row.ownFirst);
        else
            (owner.*row.boolListMember).clear();
        break;
    case FieldKind::EntryList:
        if (entry)
            entry->getEntryList(row.key, owner.*row.entryListMember, true, row.ownFirst);
        else
            (owner.*row.entryListMember).clear();
        break;
    case FieldKind::Custom:
        if (row.custom)
            row.custom(owner, entry, row.key);
        break;
    }
}

// Every row in table order. A null entry resets every field instead.
template <class O, size_t N> void readEntryFields(const DatabaseEntry* entry, O& owner, const EntryField<O> (&table)[N])
{
    for (const EntryField<O>& row : table)
        readEntryField(entry, owner, row);
}

template <class O, size_t N> void resetEntryFields(O& owner, const EntryField<O> (&table)[N])
{
    readEntryFields(static_cast<const DatabaseEntry*>(nullptr), owner, table);
}
