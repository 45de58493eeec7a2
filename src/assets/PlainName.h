#pragma once
// A name another player chose (a ship's name, a covenant's name) as this
// client shows it: without colour, font or other text codes and without
// localization markers, so nobody can recolour, resize or inject tokens
// into another player's screens through a name.
#include "core/String.h"

String plainName(const String& name);
