#pragma once
// Every process-wide pointer of the client library, in one place: the client
// object, made by the system factory, and the client game object, made with
// it by the composition root; null before and after.
class Client;
class GameClient;

extern Client* gClient;
extern GameClient* gGameClient;

class GameBase;
// The client game object as the shared mirrors see it; null without one.
GameBase* getClientGameBase();
