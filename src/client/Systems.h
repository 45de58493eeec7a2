#pragma once
// Every process-wide pointer of the client library, in one place: the client
// object and the saved player records, made by the system factory, and the
// client game object, made with the client by the composition root; null
// before and after.
class Client;
class GameClient;
class SavedPlayerStatsList;

extern Client* gClient;
extern GameClient* gGameClient;
extern SavedPlayerStatsList* gSavedPlayerStats;

class GameBase;
// The client game object as the shared mirrors see it; null without one.
GameBase* getClientGameBase();
