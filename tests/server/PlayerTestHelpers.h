#pragma once
// Small helpers the player and vendor tests share: what a player was sent
// or heard, and items made from their definitions.
#include <gtest/gtest.h>

#include <vector>

#include "assets/Database.h"
#include "core/String.h"
#include "server/game/SpawnSystem.h"
#include "server/items/Item.h"

#include "../support/ServerTestWorld.h"

namespace playertests {

using ::countLinesWith;

inline bool heardSound(const RecordingConnection& connection, const char* sound)
{
    for (const String& name : connection.sounds)
        if (name == sound)
            return true;
    return false;
}

// A new item of the definition, stacked to stack.
inline Item* makeItem(const char* name, int stack = 1)
{
    auto* item = static_cast<Item*>(SpawnSystem::newItem(gDatabase->findEntry(name)));
    EXPECT_NE(item, nullptr) << name;
    if (item && stack > 1)
        item->setStackCount(stack);
    return item;
}

} // namespace playertests
