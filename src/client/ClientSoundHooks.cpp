#include "client/ClientSoundHooks.h"

#include "client/ClientHooks.h"

#include "core/Vector3.h"

namespace {

ClientSoundHooks baseHooks;
ClientSoundHooks* installed = nullptr;

} // namespace

void setClientSoundHooks(ClientSoundHooks* hooks)
{
    installed = hooks;
}

ClientSoundHooks& getClientSoundHooks()
{
    return installed ? *installed : baseHooks;
}

Position3 noSoundPosition()
{
    return Position3(-1, Vector3(0.0f, 0.0f, 0.0f));
}

void ClientHooks::updateSound()
{
    getClientSoundHooks().updateSound();
}
