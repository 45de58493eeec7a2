/*
 * Fills a Crime by handing readEntryFields a table that pairs each entry key with its member, so
 * reading a further key takes one more row there.
 */
#include "rules/Crime.h"

#include "assets/Database.h"
#include "assets/EntryFields.h"

namespace {

const EntryField<Crime> crimeFields[] = {
    field::text("Text", &Crime::text),
    field::real("VictimReputationChange", &Crime::victimReputationChange),
    field::real("TownReputationChange", &Crime::townReputationChange),
    field::real("CaughtHappinessChange", &Crime::caughtHappinessChange),
    field::real("FineMult", &Crime::fineMult),
};

} // namespace

void Crime::processDatabaseEntry(DatabaseEntry* entry)
{
    readEntryFields(entry, *this, crimeFields);
}
