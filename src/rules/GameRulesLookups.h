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
