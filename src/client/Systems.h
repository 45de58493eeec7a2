#pragma once
// Every process-wide pointer of the client library, in one place: the client
// object and the saved player records, made by the system factory, and the
// client game object, made with the client by the composition root; null
// before and after.
class Client;
class ClientEffectHooks;
class ClientRenderHooks;
class ClientSoundHooks;
class EntityClientHost;
class GameClient;
class PlayerCovenantHost;
class SavedPlayerStatsList;

extern Client* gClient;
extern GameClient* gGameClient;
extern SavedPlayerStatsList* gSavedPlayerStats;

// ---- Hook slots ----
// The upper layers' providers, installed and removed by the composition root
// through the set function beside each interface; where none is installed
// (null), the interface's own stand-in answers (ClientHookSlots.cpp).
struct ClientHookSlots {
    ClientRenderHooks* render = nullptr;        // ClientRenderHooks.h
    ClientSoundHooks* sound = nullptr;          // ClientSoundHooks.h
    ClientEffectHooks* effects = nullptr;       // ClientEffectHooks.h
    EntityClientHost* entityHost = nullptr;     // entities/EntityClient.h
    PlayerCovenantHost* covenantHost = nullptr; // covenants/PlayerCovenantClient.h
};
extern ClientHookSlots gClientHookSlots;

class GameBase;
// The client game object as the shared mirrors see it; null without one.
GameBase* getClientGameBase();
