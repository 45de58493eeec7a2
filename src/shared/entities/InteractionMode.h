#pragma once
// What the player does with its target, as the client reports it in every
// frame and the server acts on it: one list for both ends.

enum InteractionMode : int {
    InteractionNone = 0,
    InteractionAttacking = 2,
    InteractionAttackingAuto = 3,
    InteractionStash = 10,
    InteractionJumpGate = 14,
    InteractionLooting = 15,
    InteractionHouse = 17,
    InteractionUsingHeld = 18,
    InteractionUsingHeld2 = 19,
    InteractionUsingOnce = 20,
    InteractionUsingOnce2 = 21,
    InteractionVendor = 22,
    InteractionVendor2 = 25,
    InteractionVendor3 = 27,
    // The target is a covenant by index (its screen), not an entity.
    InteractionCovenant = 31,
};
