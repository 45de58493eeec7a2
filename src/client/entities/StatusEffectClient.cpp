#include "client/entities/StatusEffectClient.h"

#include "assets/Database.h"
#include "assets/ResourceManager.h"

namespace {

void requestNamed(const DatabaseEntry& entry, const char* key, ResourceHandle& handle)
{
    const String name = entry.getString(key);
    if (name.empty() || !gResourceSystem)
        handle.clear();
    else
        gResourceSystem->requestResource(name, handle);
}

} // namespace

void StatusEffectClient::setup(DatabaseEntry* entry, int newLevel, EntityBase* source)
{
    StatusEffectBase::setup(entry, newLevel, source);
    if (!entry)
        return;
    requestNamed(*entry, "VictimShader", victimShader);
    requestNamed(*entry, "VictimShaderPlanet", victimShaderPlanet);
    victimShaderOnChild = entry->getBool("VictimShaderOnChild");
    victimShaderOnEquipment = entry->getBool("VictimShaderOnEquipment");
    freezeAnim = entry->getBool("FreezeAnim");
    playLostEffectSound = entry->getBool("PlayLostEffectSound");
    alwaysPlayLostEffectSound = entry->getBool("AlwaysPlayLostEffectSound");
    showHunger = entry->getBool("ShowHunger");
    hideIcon = entry->getBool("HideIcon");
}
