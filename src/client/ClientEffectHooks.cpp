#include "client/ClientEffectHooks.h"

namespace {

ClientEffectHooks baseHooks;
ClientEffectHooks* installed = nullptr;

} // namespace

void setClientEffectHooks(ClientEffectHooks* hooks)
{
    installed = hooks;
}

ClientEffectHooks& getClientEffectHooks()
{
    return installed ? *installed : baseHooks;
}
