#include "app/client/AppRenderHooks.h"

#include "client/Client.h"

bool AppRenderHooks::isGamePaused() { return gClient && gClient->isGamePaused(); }

bool AppRenderHooks::isGameShown() { return gClient && gClient->isGameStarted(); }

bool AppRenderHooks::isOpeningScreenRunning() { return gClient && gClient->isOpeningScreenRunning(); }

bool AppRenderHooks::isFullScreenMenuVisible() { return gClient && gClient->getHooks().isFullScreenMenuVisible(); }
