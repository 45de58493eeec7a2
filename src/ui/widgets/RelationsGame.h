#pragma once
// What the relations screen's parts read of the client: the client game,
// its covenant mirrors, the player's covenant and the local player. Every
// look-up answers null, -1 or 0 when the part it asks is missing, so the
// screen stands (and draws nothing of the game) before a game runs.
#include "client/Client.h"
#include "client/Systems.h"
#include "client/covenants/CovenantClient.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"

namespace relations {

inline GameClient* game()
{
    return gGameClient;
}

// The client game's covenant count, never above the 32 groups.
inline int covenantCount()
{
    const int count = gGameClient ? gGameClient->covenantCount : 0;
    return count < 0 ? 0 : count > CovenantBase::MaxCovenants ? CovenantBase::MaxCovenants : count;
}

// Null for an index without a mirror; never makes one.
inline CovenantClient* covenantAt(int index)
{
    if (!gGameClient || index < 0 || index >= covenantCount())
        return nullptr;
    return gGameClient->getCovenant(index, false);
}

inline int playerCovenantIndex()
{
    return gClient ? gClient->getPlayerCovenantIndex() : -1;
}

inline PlayerCovenantClient* playerCovenant()
{
    return gClient ? dynamic_cast<PlayerCovenantClient*>(gClient->getPlayerCovenant()) : nullptr;
}

inline PlayerClient* localPlayer()
{
    return gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
}

// Whether the covenant has met the player's (a player without a covenant
// counts as met by every covenant, as the client game counts them).
inline bool hasMetPlayer(const CovenantClient* covenant)
{
    return covenant && gGameClient && gGameClient->hasMetPlayer(covenant);
}

} // namespace relations
