#pragma once
// The world part of a start, for tests that make a World directly.
#include <cstdint>
#include <optional>

#include "platform/AdventureSettings.h"

namespace worldsettings {

// The world entry by name; without seeds the world draws its own on the play
// stream (or takes the entry's fixed one).
inline AdventureSettings of(const String& name, std::optional<uint32_t> seed = std::nullopt,
                            const String& size = String(), int difficulty = 0, int offset = 0)
{
    AdventureSettings settings;
    settings.worldName = name;
    if (seed)
        settings.worldSeeds = WorldSeeds{*seed, 0};
    settings.worldSizeName = size;
    settings.worldDifficulty = difficulty;
    settings.monsterLevelOffset = offset;
    return settings;
}

} // namespace worldsettings
