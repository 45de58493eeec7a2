#include "rules/Personality.h"

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "rules/GameRules.h"
#include "rules/NpcChat.h"

namespace {

DatabaseEntry* findActivityEntry(const String& name)
{
    if (!gDatabase || name.empty())
        return nullptr;
    DatabaseEntry* entry = gDatabase->findEntry(name, String(), DbTypeActivity);
    if (!entry || gDatabase->getEntryType(entry) != DbTypeActivity)
        return nullptr;
    return entry;
}

bool names(const Personality* holder, const Personality* other)
{
    const DatabaseEntry* entry = other->getDatabaseEntry();
    if (!entry)
        return false;
    const String& name = entry->getName();
    for (const String& listed : holder->incompatiblePersonality)
        if (listed.compareNoCase(name) == 0)
            return true;
    return false;
}

} // namespace

void Personality::processDatabaseEntry(DatabaseEntry* entry)
{
    chats.clear();
    incompatiblePersonality.clear();
    activities.clear();
    activityChanceBonuses.clear();
    spawnChance = 0.0f;
    if (!entry)
        return;

    Array<String> chatNames;
    entry->getStringList("NpcChat", chatNames, true);
    for (const String& name : chatNames) {
        NpcChat* chat = gGameRules ? gGameRules->findNpcChat(name) : nullptr;
        if (chat)
            chats.push_back(chat);
    }
    entry->getStringList("IncompatiblePersonality", incompatiblePersonality, true);
    spawnChance = entry->getFloat("SpawnChance", 0.0f);

    Array<String> activityNames;
    entry->getStringList("ModifiedActivityName", activityNames, true);
    for (const String& name : activityNames)
        activities.push_back(findActivityEntry(name));
    entry->getFloatList("ModifiedActivityChanceMult", activityChanceBonuses, true);
    if (activities.size() != activityChanceBonuses.size()) {
        logPrint(formatString("Activity name count doesn't match activity chance mult in %s",
                              entry->getName().c_str()));
        activities.clear();
        activityChanceBonuses.clear();
    }
}

bool Personality::areIncompatible(const Personality* a, const Personality* b)
{
    if (!a || !b)
        return false;
    return names(a, b) || names(b, a);
}

void Personality::modifyActivityChance(const DatabaseEntry* activity, float& chance) const
{
    if (!activity || !gGameRules)
        return;
    for (size_t i = 0; i < activities.size(); ++i) {
        const DatabaseEntry* listed = activities[i];
        if (listed && (listed == activity || listed->isDerivedFrom(activity)))
            chance *= gGameRules->convertBonusToMult(activityChanceBonuses[i], false);
    }
}
