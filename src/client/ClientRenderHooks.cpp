/*
 * Supplies the one shared empty handle that the base's texture and shader getters return by
 * reference.
 */
#include "client/ClientRenderHooks.h"

const ResourceHandle& ClientRenderHooks::emptyHandle()
{
    static const ResourceHandle empty;
    return empty;
}

