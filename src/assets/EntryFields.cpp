/*
 * Fetches single values from a database entry and keeps numbers inside bounds the caller gives.
 * The two bounded readers share one path: read, test, then warn and fall back. Links are resolved
 * by name through gDatabase, and a null entry gives the default or null without a warning.
 */
#include "assets/EntryFields.h"

#include <algorithm>
#include <cmath>

#include "core/LogSystem.h"

namespace {

const char* entryName(const DatabaseEntry* entry)
{
    return entry ? entry->getName().c_str() : "";
}

} // namespace

int readBoundedInt(const DatabaseEntry* entry, const char* key, int defaultValue, const IntRange& range,
                   bool* adjusted)
{
    if (adjusted)
        *adjusted = false;
    if (!entry)
        return defaultValue;
    // An absent key yields defaultValue, which then takes the same range test, so a default
    // outside the range is warned about too.
    int value = entry->getInt(key, defaultValue);
    if (value >= range.min && value <= range.max)
        return value;
    if (adjusted)
        *adjusted = true;
    String written = entry->getString(key);
    if (range.action == OutOfRange::Clamp) {
        // With 0..64 a written 70 becomes 64 and -3 becomes 0; under Refuse both would give
        // defaultValue.
        int clamped = std::min(std::max(value, range.min), range.max);
        logWarning(formatString("%s: %s %s is outside %d..%d; clamped to %d\n", entryName(entry), key,
                                written.c_str(), range.min, range.max, clamped));
        return clamped;
    }
    logWarning(formatString("%s: %s %s is outside %d..%d; kept %d\n", entryName(entry), key, written.c_str(),
                            range.min, range.max, defaultValue));
    return defaultValue;
}

float readBoundedFloat(const DatabaseEntry* entry, const char* key, float defaultValue, const FloatRange& range,
                       bool* adjusted)
{
    if (adjusted)
        *adjusted = false;
    if (!entry)
        return defaultValue;
    float value = entry->getFloat(key, defaultValue);
    // Written so that NaN fails the test.
    if (std::isfinite(value) && value >= range.min && value <= range.max)
        return value;
    if (adjusted)
        *adjusted = true;
    logWarning(formatString("%s: %s %s is not a number in %g..%g; kept %g\n", entryName(entry), key,
                            entry->getString(key).c_str(), static_cast<double>(range.min),
                            static_cast<double>(range.max), static_cast<double>(defaultValue)));
    return defaultValue;
}

DatabaseEntry* readEntryLink(const DatabaseEntry* entry, const char* key, DatabaseEntryType type, bool requireType)
{
    if (!entry || !gDatabase)
        return nullptr;
    String name = entry->getString(key);
    if (name.empty())
        return nullptr;
    DatabaseEntry* found = gDatabase->findEntry(name, String(), type);
    // The type given to findEntry is not relied on as a filter, so the found entry's type is
    // compared again.
    if (found && requireType && gDatabase->getEntryType(found) != type)
        return nullptr;
    return found;
}

bool floatToIntChecked(double value, int& out)
{
    // INT_MAX is not exact in a float; compare in double, below 2^31.
    if (!std::isfinite(value) || value < -2147483648.0 || value >= 2147483648.0)
        return false;
    // The cast drops the fraction: 2147483647.5 passes and gives 2147483647, while -2147483648.5
    // was refused above.
    out = static_cast<int>(value);
    return true;
}
