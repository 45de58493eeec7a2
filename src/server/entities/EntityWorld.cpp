/*
 * Installs the world that entity code reaches through gEntityWorld, writes entity references as
 * numbers, and gives the default model request and empty unlock list that a world may override.
 */
#include "server/entities/EntityWorld.h"

#include "assets/ResourceManager.h"
#include "core/PackedData.h"
#include "server/entities/Entity.h"

void setEntityWorld(EntityWorld* world) { gEntityWorld = world; }

void writeEntityRef(PackedData& data, const SafePtr<Entity>& pointer)
{
    data.writeInt(pointer ? pointer->getEntityNumber() : -1, EntityRefBits);
}

void EntityWorld::publishModel(const String& name, ResourceHandle& out)
{
    if (gResourceSystem)
        gResourceSystem->requestResource(name, out);
}

const Array<String>& EntityWorld::getUnlocks() const
{
    static const Array<String> none;
    return none;
}
