/*
 * Supplies the position of a placeless sound and forwards the frame's sound update.
 */
#include "client/ClientSoundHooks.h"

#include "client/ClientHooks.h"

#include "core/Vector3.h"

Position3 noSoundPosition()
{
    return Position3(-1, Vector3(0.0f, 0.0f, 0.0f));
}

void ClientHooks::updateSound()
{
    getClientSoundHooks().updateSound();
}
