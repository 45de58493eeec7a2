/*
 * Loads a personality and answers whether two of them clash and how one alters the chance of an
 * activity. Names of chats and activities are resolved to pointers while loading, so the chat
 * groups and the database must be available by then. Activities and their bonuses are parallel
 * lists paired by index, which loading from an entry leaves equal in length or both empty.
 */
#include "rules/Personality.h"

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/LogSystem.h"
#include "rules/GameRules.h"
#include "rules/NpcChat.h"

namespace {

DatabaseEntry* findActivityEntry(const String& name)
{
    if (!gDatabase || name.empty())
        return nullptr;
    DatabaseEntry* entry = gDatabase->findEntry(name, String(), DbTypeActivity);
    // The type is checked on the result as well, so an entry of another type counts as unmatched.
    if (!entry || gDatabase->getEntryType(entry) != DbTypeActivity)
        return nullptr;
    return entry;
}

// Looks one way only: whether holder lists other's entry name, ignoring case. A personality
// without an entry has no name to be listed by.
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

// Names without a chat group are left out.
void readChats(Personality& personality, const DatabaseEntry* entry, const char* key)
{
    // Cleared before the entry check, so a reload replaces the old list and a null entry leaves it
    // empty.
    personality.chats.clear();
    if (!entry)
        return;
    Array<String> chatNames;
    entry->getStringList(key, chatNames);
    for (const String& name : chatNames) {
        NpcChat* chat = gGameRules ? gGameRules->findNpcChat(name) : nullptr;
        if (chat)
            personality.chats.push_back(chat);
    }
}

// Unmatched names keep their place as null, so the chance list still pairs
// up by position.
void readActivities(Personality& personality, const DatabaseEntry* entry, const char* key)
{
    personality.activities.clear();
    if (!entry)
        return;
    Array<String> activityNames;
    entry->getStringList(key, activityNames);
    for (const String& name : activityNames)
        personality.activities.push_back(findActivityEntry(name));
}

// Chats and activities use custom readers because their names must become pointers; the other
// fields are stored as read.
const EntryField<Personality> personalityFields[] = {
    field::custom<Personality>("NpcChat", readChats),
    field::list("IncompatiblePersonality", &Personality::incompatiblePersonality),
    field::real("SpawnChance", &Personality::spawnChance),
    field::custom<Personality>("ModifiedActivityName", readActivities),
    field::list("ModifiedActivityChanceMult", &Personality::activityChanceBonuses),
};

} // namespace

void Personality::processDatabaseEntry(DatabaseEntry* entry)
{
    readEntryFields(entry, *this, personalityFields);
    if (!entry)
        return;
    // Null activities count here. Three names with two bonuses cannot be paired reliably, so both
    // lists are dropped and the personality then changes no activity's chance.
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
    // One side listing the other is enough, so the result is the same in either argument order.
    return names(a, b) || names(b, a);
}

void Personality::modifyActivityChance(const DatabaseEntry* activity, float& chance) const
{
    if (!activity || !gGameRules)
        return;
    // Every match multiplies chance in place, so matches compound: multipliers of 1.5 and 0.5 turn
    // 0.2 into 0.15. Null places are skipped, and without a match chance stays as it was.
    for (size_t i = 0; i < activities.size(); ++i) {
        const DatabaseEntry* listed = activities[i];
        if (listed && (listed == activity || listed->isDerivedFrom(activity)))
            chance *= gGameRules->convertBonusToMult(activityChanceBonuses[i], false);
    }
}
