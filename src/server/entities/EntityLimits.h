#pragma once
// The number of entity slots a server world has: an entity's number is its
// slot, so saved and sent entity numbers and counts are bounded by it.
const int MaxGameEntities = 4000;
