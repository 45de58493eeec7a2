#pragma once
// How a text is placed on its point; names as the data files write them.
#include "core/EnumNames.h"

enum TextOrientation { TextBottomLeft, TextCenter, TextCenterLeft, TextCenterRight, TextCenterX, TextOrientationCount };

// The "TextOrientation" table, made on first use.
const EnumNames<TextOrientation>& getTextOrientationNames();
