#pragma once
// How a text is placed on its point; names as the data files write them.
#include "core/EnumNames.h"

enum TextOrientation { TextBottomLeft, TextCenter, TextCenterLeft, TextCenterRight, TextCenterX, TextOrientationCount };

// The "TextOrientation" table, filled when the renderer is made.
EnumNames<TextOrientation>& getTextOrientationNames();
