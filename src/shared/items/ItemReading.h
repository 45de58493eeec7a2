#pragma once
// Small readers and roundings the item sources share.
#include <cmath>
#include <limits>

#include "assets/Database.h"

namespace itemreading {

// Data may push a product past int or to NaN, where the plain conversion is
// undefined: NaN gives 0, the rest saturates.
inline int toInt(double rounded)
{
    if (std::isnan(rounded))
        return 0;
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}
inline int floorInt(double value)
{
    return toInt(std::floor(value));
}
inline int ceilInt(double value)
{
    return toInt(std::ceil(value));
}
inline int truncInt(double value)
{
    return toInt(std::trunc(value));
}

inline float real(const DatabaseEntry* entry, const String& key)
{
    return entry->getFloat(key, 0.0f);
}

// floor(base + level x perLevel) of two float keys.
inline int leveledFloor(const DatabaseEntry* entry, const String& base, const String& perLevel, int level)
{
    return floorInt(real(entry, base) + level * real(entry, perLevel));
}

} // namespace itemreading
