/*
 * Picks the line a covenant speaks by building a key, collecting that key's values from the
 * covenant's database entry and drawing one at random. Replies and statements both go through
 * getDiplomacyText and try the key with the mood first, then the plain one. An empty string means
 * that no line was found, which is what triggers the second attempt.
 */
#include "rules/DiplomacyTexts.h"

#include "assets/Database.h"
#include "core/Color.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"

namespace {

const int noColor = -1;
const int paletteRed = 1;
const int paletteGreen = 2;
const int paletteYellow = 5;

// By CovenantResponse value.
const int responseColors[CovenantResponseCount] = {
    noColor,       // None
    noColor,       // OfferBlank
    paletteGreen,  // OfferGood
    paletteYellow, // OfferClose
    paletteRed,    // OfferBad
    noColor,       // Trade
    paletteGreen,  // Gift
    paletteRed,    // Demand
    noColor,       // TradeAccepted
    paletteRed,    // TradeRejected
    noColor,       // DemandAccepted
    paletteRed,    // DemandRejected
    noColor,       // TradeAcceptedConfirmation
    noColor,       // TradeRejectedConfirmation
    noColor,       // DemandAcceptedConfirmation
    paletteRed,    // DemandRejectedConfirmation
    noColor,       // OfferExpired
    noColor,       // NoTradePossible
    noColor,       // CantAfford
    noColor,       // DontWant
    noColor,       // GiftAccepted
};

} // namespace

int getDiplomacyResponseColor(int response)
{
    // Guards the table read below, as the response arrives as a plain int.
    if (response < 0 || response >= CovenantResponseCount)
        return noColor;
    return responseColors[response];
}

String getDiplomacyText(int definitionIndex, const String& key)
{
    const CovenantDefinition* definition =
        gGameRules ? gGameRules->getCovenantDefinition(definitionIndex) : nullptr;
    DatabaseEntry* entry = definition ? definition->getDatabaseEntry() : nullptr;
    if (!entry)
        return String();
    Array<String> lines;
    entry->getStringList(key, lines, true, false);
    // Returning here keeps randomInt from being asked to choose among zero lines.
    if (lines.empty())
        return String();
    return lines[randomInt(static_cast<int>(lines.size()), 0)];
}

String getDiplomacyResponseText(int definitionIndex, int response, const String& mood)
{
    // OfferGood with mood Friendly gives "DiplomacyTextResponseOfferGoodFriendly".
    String key = "DiplomacyTextResponse" +
                 gCovenantResponseNames.numToName(static_cast<CovenantResponse>(response)) + mood;
    String text = getDiplomacyText(definitionIndex, key);
    if (!text.empty()) {
        int color = getDiplomacyResponseColor(response);
        return color == noColor ? text : getColorCode(color) + text;
    }
    // The recursion is at most one level deep, because the second call has an empty mood and fails
    // this test.
    if (!mood.empty())
        return getDiplomacyResponseText(definitionIndex, response, String());
    return String();
}

String getDiplomacyStatementText(int definitionIndex, const String& baseKey, const String& mood)
{
    String text = getDiplomacyText(definitionIndex, baseKey + mood);
    if (!text.empty())
        return text;
    // With an empty mood the first lookup already used the plain key, so repeating it would find
    // nothing new.
    if (!mood.empty())
        return getDiplomacyText(definitionIndex, baseKey);
    return String();
}
