// The client library's hook slots and the stand-ins that answer while a slot
// is empty.
#include "client/ClientEffectHooks.h"
#include "client/ClientRenderHooks.h"
#include "client/ClientSoundHooks.h"
#include "client/Systems.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/entities/EntityClient.h"

namespace {

// Made on first use, so a slot read while statics start or end still finds
// one.
struct StandIns {
    ClientRenderHooks render;
    ClientSoundHooks sound;
    ClientEffectHooks effects;
    EntityClientHost entityHost;
    PlayerCovenantHost covenantHost;
};

StandIns& standIns()
{
    static StandIns standIns;
    return standIns;
}

template <class T> T& slotOr(T* installed, T& standIn)
{
    return installed ? *installed : standIn;
}

} // namespace

void setClientRenderHooks(ClientRenderHooks* hooks) { gClientHookSlots.render = hooks; }
ClientRenderHooks& getClientRenderHooks() { return slotOr(gClientHookSlots.render, standIns().render); }

void setClientSoundHooks(ClientSoundHooks* hooks) { gClientHookSlots.sound = hooks; }
ClientSoundHooks& getClientSoundHooks() { return slotOr(gClientHookSlots.sound, standIns().sound); }

void setClientEffectHooks(ClientEffectHooks* hooks) { gClientHookSlots.effects = hooks; }
ClientEffectHooks& getClientEffectHooks() { return slotOr(gClientHookSlots.effects, standIns().effects); }

void setEntityClientHost(EntityClientHost* host) { gClientHookSlots.entityHost = host; }
EntityClientHost& getEntityClientHost() { return slotOr(gClientHookSlots.entityHost, standIns().entityHost); }

void setPlayerCovenantHost(PlayerCovenantHost* host) { gClientHookSlots.covenantHost = host; }
PlayerCovenantHost& getPlayerCovenantHost()
{
    return slotOr(gClientHookSlots.covenantHost, standIns().covenantHost);
}
