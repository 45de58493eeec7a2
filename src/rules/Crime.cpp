#include "rules/Crime.h"

#include "assets/Database.h"

void Crime::processDatabaseEntry(DatabaseEntry* entry)
{
    text = entry ? entry->getString("Text") : String();
    victimReputationChange = entry ? entry->getFloat("VictimReputationChange", 0.0f) : 0.0f;
    townReputationChange = entry ? entry->getFloat("TownReputationChange", 0.0f) : 0.0f;
    caughtHappinessChange = entry ? entry->getFloat("CaughtHappinessChange", 0.0f) : 0.0f;
    fineMult = entry ? entry->getFloat("FineMult", 0.0f) : 0.0f;
}
