#pragma once
// Item attributes: the priced item properties that are no character
// statistics. They are the ItemStat table (rules/ItemStatNames.h); this adds
// the name look-up item definitions and tooltips use.
#include "core/String.h"
#include "rules/ItemStatNames.h"

// The first attribute whose name equals name ignoring case; BagSlot (0),
// with an error line, for a name that matches none.
int itemAttributeNameToNum(const String& name);
inline const String& itemAttributeNumToName(int value)
{
    return itemStatNumToName(value);
}
