#pragma once
// What the current user profile has unlocked, as the new-game screens ask;
// false while no profile is current.
#include "core/String.h"

bool currentUserHasUnlocked(const String& name);
