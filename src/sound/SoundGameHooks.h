#pragma once
// What the sound system asks of the game above it: where an entity is, who
// and where the local player is, whether the game is paused or the
// interface busy, and which sounds are the player's thruster loops. The
// program installs the client's answers; this base knows no entity and no
// player and is never paused or busy.
#include "assets/Resource.h"
#include "core/Position.h"
#include "core/Vector3.h"

class SoundGameHooks {
  public:
    virtual ~SoundGameHooks() = default;

    // False when the client does not know that entity. An attached
    // entity's place is its attachment point.
    virtual bool getEntityPosition(int owner, Position3& out) { return (void)owner, (void)out, false; }
    // -1 without a local player.
    virtual int getPlayerEntityIndex() { return -1; }
    // Level -1 without a local player.
    virtual Position3 getPlayerPosition() { return Position3(-1, Vector3(0.0f, 0.0f, 0.0f)); }
    virtual bool isGamePaused() { return false; }
    // The interface shows its busy cursor: streams are not refilled.
    virtual bool isInterfaceBusy() { return false; }
    virtual bool isThrusterSound(const ResourceHandle& handle) { return (void)handle, false; }
};
