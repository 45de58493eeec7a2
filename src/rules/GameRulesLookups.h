#pragma once
// Helpers behind the game rules' look-ups and weighted picks (the operations
// themselves are GameRules members, defined in GameRulesLookups.cpp).
#include "core/Containers.h"
#include "core/String.h"
#include "rules/Systems.h"

class CovenantBase;

// The index of the first weight at which the running total of weights
// exceeds r; -1 when none does (an empty list, or r beyond the total).
int findWeightedIndex(const Array<float>& weights, float r);

// What the coloured covenant names need of a running covenant, which lives
// in the covenant layer above the rules; that layer installs the hooks. An
// unset hook reads as colour 0 and the empty name.
struct CovenantTextHooks {
    // Its definition's "Color" (a palette index); 0 without a definition.
    int (*getColor)(const CovenantBase* covenant) = nullptr;
    // Its own name, else its definition's.
    String (*getName)(const CovenantBase* covenant) = nullptr;
    // Its definition's "ShortName" when not empty, else getName.
    String (*getShortName)(const CovenantBase* covenant) = nullptr;
};
