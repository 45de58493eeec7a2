/*
 * Lets the master-server client read and steer the program without knowing the server or client
 * classes. Each call tests its target first, so questions about a missing server or client get
 * null, 0, -1, false or an empty string, and list changes and messages are dropped.
 */
#include "app/AppMasterServerHooks.h"

#include "client/Client.h"
#include "client/ClientHooks.h"
#include "server/net/Server.h"
#include "shared/World.h"

NetSocket* AppMasterServerHooks::getServerSocket()
{
    // This is the address of a member of the server, valid only while that server lives.
    return gServer && gServer->isMultiplayer() ? &gServer->socket : nullptr;
}

NetSocket* AppMasterServerHooks::getClientSocket()
{
    return gClient && gClient->socket.open ? &gClient->socket : nullptr;
}

int AppMasterServerHooks::getWorldLevel()
{
    if (!gServer || !gServer->isGameRunning() || !gWorld)
        return -1;
    // The figure is that of level 0, whichever levels the players are on.
    return gWorld->getLevelMonsterLevel(0);
}

String AppMasterServerHooks::getServerName()
{
    return gServer ? gServer->getServerName() : String();
}

int AppMasterServerHooks::getNumClients()
{
    return gServer ? gServer->getNumClients() : 0;
}

int AppMasterServerHooks::getMaxPlayers()
{
    return gServer ? gServer->getMaxPlayers() : 0;
}

bool AppMasterServerHooks::isPasswordRequired()
{
    return gServer && gServer->hasPassword();
}

int AppMasterServerHooks::getCharacterLevel()
{
    // The answer is -1 without hooks and also, through AppClientHooks::getPlayerLevel, without a
    // player.
    return clientHooks ? clientHooks->getPlayerLevel() : -1;
}

void AppMasterServerHooks::clearServerList()
{
    if (gClient)
        gClient->clearServerList();
}

void AppMasterServerHooks::addAvailableServer(const NetAddress& address, const NetAddress& listedAddress,
                                              const String& name, int players, int maxPlayers,
                                              bool passwordRequired, int listingId, int worldLevel)
{
    if (gClient)
        gClient->addAvailableServer(address, listedAddress, name, players, maxPlayers, passwordRequired,
                                    listingId, worldLevel);
}

void AppMasterServerHooks::showNetworkMessage(const String& text)
{
    if (gClient)
        gClient->showNetworkMessage(text);
}

void AppMasterServerHooks::toggleMenu(const String& name)
{
    if (!clientHooks)
        return;
    // Visibility is asked each time, not remembered, so a menu closed some other way is opened by
    // the next toggle.
    if (clientHooks->isMenuVisible(name))
        clientHooks->popMenu(name);
    else
        clientHooks->pushMenu(name);
}

void AppMasterServerHooks::closeMenu(const String& name)
{
    if (clientHooks)
        clientHooks->popMenu(name);
}

bool AppMasterServerHooks::isMenuVisible(const String& name)
{
    return clientHooks && clientHooks->isMenuVisible(name);
}
