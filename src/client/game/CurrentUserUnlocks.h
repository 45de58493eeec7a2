#pragma once
// What the current user profile has unlocked, as the new-game screens ask.
// No profile ever becomes current (the profile commands do nothing), so
// nothing is unlocked.
#include "core/String.h"

inline bool currentUserHasUnlocked(const String& name)
{
    (void)name;
    return false;
}
