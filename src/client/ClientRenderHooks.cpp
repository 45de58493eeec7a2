#include "client/ClientRenderHooks.h"

namespace {

ClientRenderHooks baseHooks;
ClientRenderHooks* installed = nullptr;

} // namespace

const ResourceHandle& ClientRenderHooks::emptyHandle()
{
    static const ResourceHandle empty;
    return empty;
}

void setClientRenderHooks(ClientRenderHooks* hooks)
{
    installed = hooks;
}

ClientRenderHooks& getClientRenderHooks()
{
    return installed ? *installed : baseHooks;
}
