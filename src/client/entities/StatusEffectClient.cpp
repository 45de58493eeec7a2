/*
 * Adds the drawing and sound settings of a status effect to what the shared setup reads. After
 * that setup, the two victim shaders are requested by name and the flags are copied into Settings
 * through a table, so a new flag needs a member there and a row here.
 */
#include "client/entities/StatusEffectClient.h"

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "assets/Skin.h"

namespace {

// Victim shaders are drawn over the entity like other blended effects.
void requestNamed(const DatabaseEntry& entry, const char* key, ResourceHandle& handle)
{
    const String name = entry.getString(key);
    // Clearing matters when an effect is set up again: the earlier entry's shader must not stay
    // on.
    if (name.empty())
        handle.clear();
    else
        loadModelShader(name, handle, StatusEffectClient::victimShaderUsage);
}

const EntryField<StatusEffectClient::Settings> statusEffectFields[] = {
    field::flag("VictimShaderOnChild", &StatusEffectClient::Settings::victimShaderOnChild),
    field::flag("VictimShaderOnEquipment", &StatusEffectClient::Settings::victimShaderOnEquipment),
    field::flag("FreezeAnim", &StatusEffectClient::Settings::freezeAnim),
    field::flag("PlayLostEffectSound", &StatusEffectClient::Settings::playLostEffectSound),
    field::flag("AlwaysPlayLostEffectSound", &StatusEffectClient::Settings::alwaysPlayLostEffectSound),
    field::flag("ShowHunger", &StatusEffectClient::Settings::showHunger),
    field::flag("HideIcon", &StatusEffectClient::Settings::hideIcon),
};

} // namespace

void StatusEffectClient::setup(DatabaseEntry* entry, int newLevel, EntityBase* source)
{
    StatusEffectBase::setup(entry, newLevel, source);
    // With no entry the shaders and flags keep their previous values.
    if (!entry)
        return;
    requestNamed(*entry, "VictimShader", victimShader);
    requestNamed(*entry, "VictimShaderPlanet", victimShaderPlanet);
    readEntryFields(entry, settings, statusEffectFields);
}
