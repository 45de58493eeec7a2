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

// All of them live in one object, gClientSystems; each name below is a fixed
// alias of its field (constant-initialised, so a read is one load, as it was
// for a variable of its own).
struct ClientSystems {
    Client* client = nullptr;
    GameClient* gameClient = nullptr;
    SavedPlayerStatsList* savedPlayerStats = nullptr;
    ClientHookSlots hookSlots;
    // The client the console commands act on (Client.h).
    Client* commandTarget = nullptr;
};
extern ClientSystems gClientSystems;

inline Client*& gClient = gClientSystems.client;
inline GameClient*& gGameClient = gClientSystems.gameClient;
inline SavedPlayerStatsList*& gSavedPlayerStats = gClientSystems.savedPlayerStats;
inline ClientHookSlots& gClientHookSlots = gClientSystems.hookSlots;

class GameBase;
// The client game object as the shared mirrors see it; null without one.
GameBase* getClientGameBase();
