#include "app/client/AppRenderHooks.h"

#include "client/Client.h"

bool AppRenderHooks::isGamePaused() { return gClient && gClient->isGamePaused(); }
