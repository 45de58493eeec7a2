// The bestiary: the monster kinds the player killed and the kinds that
// killed it, one record per bestiary entry, counted from the server's kill
// and death lines. A kind's first record of either list announces it.
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "client/player/PlayerClient.h"
#include "rules/GameRules.h"
#include "shared/covenants/CovenantBase.h"

namespace {

// The entry every non-player character counts under as a killer.
const char* const humanEntry = "ArchetypeHuman";

// The entry a monster type counts under: its archetype, or the archetype's
// "BestiaryEntry"; for deaths an NPC's counts under humanEntry. The type's
// own id when a link is missing.
int bestiaryEntryOf(int id, bool asKiller)
{
    DatabaseEntry* archetype = gGameRules ? gGameRules->findArchetypeEntryOfMonsterType(id) : nullptr;
    if (!archetype || !gDatabase)
        return id;
    DatabaseEntry* standsFor = archetype;
    if (archetype->hasKey("BestiaryEntry")) {
        standsFor = gDatabase->findEntry(archetype->getString("BestiaryEntry"));
        if (!standsFor)
            return id;
    }
    if (asKiller && standsFor->getBool("Npc")) {
        const DatabaseEntry* human = gDatabase->findEntry(humanEntry);
        return human ? human->getId() : id;
    }
    return standsFor->getId();
}

// A name key of the data shown as a key; a text that already carries keys
// stays as it is.
String asKeyText(const String& name)
{
    return name.find("$$") == String::npos ? String("$$" + name + "$$") : name;
}

void announce(PlayerClient& player, const String& name)
{
    player.showGameMessage(3, LocalizationSystem::makeKey("XAddedToBestiary", "%s", asKeyText(name).c_str()));
}

// The kind's first record: announced when its entry belongs in the bestiary.
void announceKind(PlayerClient& player, int id)
{
    const DatabaseEntry* entry = gDatabase ? gDatabase->getEntry(id) : nullptr;
    if (!entry || !entry->getBool("AddToBestiary"))
        return;
    const String name = entry->getString("ArchetypeName");
    if (!name.empty())
        announce(player, name);
}

template <typename Record>
Record* countRecord(PlayerClient& player, Array<Record*>& records, int id, bool knownElsewhere)
{
    for (Record* record : records)
        if (record->entryId == id) {
            ++record->count;
            return record;
        }
    Record* record = new Record();
    record->entryId = id;
    record->count = 1;
    records.push_back(record);
    if (!knownElsewhere)
        announceKind(player, id);
    return record;
}

int entryIdOf(const String& name)
{
    const DatabaseEntry* entry = gDatabase && !name.empty() ? gDatabase->findEntry(name) : nullptr;
    return entry ? entry->getId() : -1;
}

} // namespace

KillData* PlayerClient::addKill(int entryId)
{
    // An id the database does not hold would be a record nothing can name.
    if (!gDatabase || !gDatabase->getEntry(entryId))
        return nullptr;
    const int id = bestiaryEntryOf(entryId, false);
    return countRecord(*this, kills, id, findDeathData(id) != -1);
}

DeathData* PlayerClient::addDeath(int entryId)
{
    if (!gDatabase || !gDatabase->getEntry(entryId))
        return nullptr;
    const int id = bestiaryEntryOf(entryId, true);
    return countRecord(*this, deaths, id, findKillData(id) != -1);
}

void PlayerClient::addCovenantToBestiary(int covenantIndex)
{
    if (covenantIndex == -1 || !gGameRules)
        return;
    const CovenantBase* covenant = getEntityClientHost().getCovenant(covenantIndex);
    const DatabaseEntry* entry = covenant ? covenant->getDefinitionEntry() : nullptr;
    if (!entry || !entry->getBool("AddToBestiary"))
        return;
    const int id = entry->getId();
    if (findKillData(id) != -1 || findDeathData(id) != -1)
        return;
    KillData* record = new KillData();
    record->entryId = id;
    kills.push_back(record);
    const String name = entry->getString("Name");
    if (!name.empty())
        announce(*this, name);
}

int PlayerClient::getKillCount(const String& entryName) const
{
    const int id = entryIdOf(entryName);
    const int i = id == -1 ? -1 : findKillData(id);
    return i == -1 ? 0 : kills[i]->count;
}

int PlayerClient::getDeathCount(const String& entryName) const
{
    const int id = entryIdOf(entryName);
    const int i = id == -1 ? -1 : findDeathData(id);
    return i == -1 ? 0 : deaths[i]->count;
}

bool PlayerClient::isInBestiary(const String& entryName) const
{
    const int id = entryIdOf(entryName);
    return id != -1 && (findKillData(id) != -1 || findDeathData(id) != -1);
}
