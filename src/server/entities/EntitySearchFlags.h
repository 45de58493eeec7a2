#pragma once
// Flag mask of the entity searches. Exclusions drop a candidate, then one
// inclusion must keep it.
struct EntitySearchFlags {
    enum SearchFlag : int {
        SearchAll = 0x1,
        SearchFriends = 0x2,
        SearchHostileTargets = 0x4,
        SearchLiked = 0x8,
        SearchNotSource = 0x10,
        SearchDead = 0x20,
        SearchOnlyLiving = 0x40,
        SearchProjectiles = 0x80,
        SearchNotFriends = 0x100,
        SearchNeutralOrBetter = 0x200,
        SearchNoCovenant = 0x400,
        SearchChests = 0x800,
        SearchOnlyEnemies = 0x1000,
        SearchOnlySentients = 0x2000,
        SearchNotLiked = 0x4000,
        SearchTorches = 0x8000,
        SearchNonSentients = 0x10000,
        SearchOnlyInSight = 0x20000,
        SearchOnlyPets = 0x40000,
    };
};
