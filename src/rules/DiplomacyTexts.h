#pragma once
// What a computer-run covenant says in diplomacy is data of its race: the
// lines are values of keys in the race's Covenant entry, every value one
// possible line. Replies to offers live under "DiplomacyTextResponse" + the
// CovenantResponse name (DiplomacyTextResponseOfferGood), statements under a
// base key such as "DiplomacyTextKillingUs". Either may be refined by a mood
// word, the one CovenantDefinition::getMoodName gives for the relation toward
// the covenant spoken to (DiplomacyTextResponseOfferGoodFriendly); without a
// line for the mood, the plain key answers.
//
// The covenant is named by its definition index (the field CovenantBase
// carries on both the server and the client); pass -1 for no covenant.
// Each lookup that finds lines draws once from random stream 0. Main thread
// only.
#include "core/String.h"

// A random value of the key in the covenant's entry (its Base chain
// included); "" when there is none.
String getDiplomacyText(int definitionIndex, const String& key);
// The reply for a CovenantResponse value, prefixed with the colour code of
// the response when it has one.
String getDiplomacyResponseText(int definitionIndex, int response, const String& mood);
// The statement for a base key, without colour.
String getDiplomacyStatementText(int definitionIndex, const String& baseKey, const String& mood);
// The palette index a reply of this response is shown in; -1 for none.
int getDiplomacyResponseColor(int response);
