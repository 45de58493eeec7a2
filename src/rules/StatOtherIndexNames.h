#pragma once
// The name of a StatOtherIndex value, as data files write it; "" outside
// the table.
#include "core/String.h"

String statOtherIndexNumToName(int value);
