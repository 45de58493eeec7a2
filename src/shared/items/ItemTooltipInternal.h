#pragma once
// What both halves of the item tooltip (ItemTooltip.cpp, ItemTooltipSets.cpp)
// write with: the colour and font indices of its text and their codes.
#include "core/Color.h"
#include "core/String.h"

namespace itemtooltip {

// Colour indices.
const int PlainText = 145;
const int Highlight = 61;
const int Hint = 8;
const int Missing = 32;
const int Lacking = 1;
const int Warning = 5;
const int Good = 2;
const int PowerLoadColor = 147;

// Font indices.
const int TooltipFont = 7;
const int BoldFont = 1;

inline String colorCode(int index)
{
    return getColorCode(index);
}

inline String fontCode(int index)
{
    return formatString("^f%03d", index);
}

} // namespace itemtooltip
