#include "server/entities/EntityWorld.h"

#include "assets/ResourceManager.h"

EntityWorld* gEntityWorld = nullptr;

void setEntityWorld(EntityWorld* world) { gEntityWorld = world; }

void EntityWorld::publishModel(const String& name, ResourceHandle& out)
{
    if (gResourceSystem)
        gResourceSystem->requestResource(name, out);
}
