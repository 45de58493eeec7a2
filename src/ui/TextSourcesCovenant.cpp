// The text sources about covenants and the player's dealings with them:
// names, ranks, taxes and routes, relations and treaties, raids, the
// diplomacy and trade screens and the causes of relation changes.
//
// A covenant another human player runs carries a name that player chose:
// it shows through plainName, so it cannot recolour or inject tokens.
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "assets/PlainName.h"
#include "client/Client.h"
#include "client/ClientPlayer.h"
#include "client/Systems.h"
#include "client/covenants/CovenantClient.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/game/ClientCovenantLookup.h"
#include "client/game/CovenantQueries.h"
#include "client/game/CovenantRankings.h"
#include "client/player/PlayerClient.h"
#include "core/Color.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "shared/covenants/CovenantBase.h"
#include "shared/game/GameBase.h"
#include "ui/TextFormats.h"
#include "ui/TextSourceRules.h"
#include "ui/UIWidget.h"

namespace text_sources {

namespace {

using L = LocalizationSystem;

// Palette indices for getColorCode, used by covenantRelationCause: green opens a rise, red opens a
// fall, and pop closes either one.
constexpr int pop = 145;
constexpr int green = 2;
constexpr int red = 1;

// Gives -1 when there is no client. Callers compare the result with covenantIndex, which can
// itself be -1, so a match alone does not prove that a covenant is the player's own.
int playerCovenantIndex()
{
    return gClient ? gClient->getPlayerCovenantIndex() : -1;
}

// Null without a client, and also when the client's covenant is not a CovenantBase, since the cast
// is checked at run time. Callers must test the result.
CovenantBase* playerCovenant()
{
    return gClient ? dynamic_cast<CovenantBase*>(gClient->getPlayerCovenant()) : nullptr;
}

CovenantClient* gameCovenant(int index)
{
    return findCovenantMirror(index);
}

int covenantCount()
{
    return getClientCovenantCount();
}

// Player covenants are made from this definition.
const char* const playerCovenantDefinition = "RacePlayer";

// A covenant another human player runs: its name is that player's text.
bool isOtherPlayersCovenant(const CovenantBase& covenant)
{
    // The second test matters when no client exists: both sides would then be -1, and a covenant
    // without an index would pass as the player's own and skip the checks below.
    if (covenant.covenantIndex == playerCovenantIndex() && covenant.covenantIndex != -1)
        return false;
    // The flag settles it when set. Otherwise the definition's name decides, compared without
    // regard to case; a covenant with no definition entry counts as not player-run.
    if (covenant.playerControlled)
        return true;
    const DatabaseEntry* entry = covenant.getDefinitionEntry();
    return entry && entry->getName().compareNoCase(playerCovenantDefinition) == 0;
}

// Only the typed name is the player's text; a name taken from the
// definition is the pack's own token.
String plainIfTyped(const CovenantBase& covenant, const String& name)
{
    // A name counts as typed only if it is the covenant's own non-empty name field and differs
    // from both names in the definition. A covenant whose name field merely repeats the
    // definition's token "$$RaceMeravinName$$" is therefore not typed, and the token stays intact
    // for later lookup.
    const bool typed = !covenant.name.empty() && name == covenant.name && name != covenant.getDefinitionName() &&
                       name != covenant.getDefinitionShortName();
    // Both conditions are needed: a typed name on the local player's own covenant is returned
    // unchanged, and so is a definition name on another player's covenant.
    return isOtherPlayersCovenant(covenant) && typed ? plainName(name) : name;
}

String shownName(const CovenantBase& covenant)
{
    return plainIfTyped(covenant, covenant.getName());
}

String shownShortName(const CovenantBase& covenant)
{
    return plainIfTyped(covenant, covenant.getShortName());
}

// The covenant's colour code, name and the code that ends the colour (the
// display names show a player-run covenant's name plain).
String coloredName(int index)
{
    GameBase* game = getClientGameBase();
    return game ? game->getCovenantName(index) : String();
}

String coloredShortName(int index)
{
    return getClientCovenantShortDisplayName(index);
}

// May be null. Each source built on it tests for that and gives "" so the widget simply shows
// nothing.
CovenantBase* shownCovenant(UIWidget& widget)
{
    return widget.getCovenant(true);
}

CovenantClient* selectedCovenant()
{
    return gameCovenant(getClientSelectedCovenant());
}

// Treaties outside this list get no text at all. The cease-fire is optional because
// relationWithOther names it for the player's own treaty but leaves it out of its rows about third
// covenants.
bool isShownTreaty(int treaty, bool withCeasefire)
{
    return treaty == CovenantTreatyWar || treaty == CovenantTreatyNonAggressionPact ||
           treaty == CovenantTreatyMutualProtectionPact || treaty == CovenantTreatyAlliance ||
           (withCeasefire && treaty == CovenantTreatyCeasefire);
}

// Adds to the line being built, with a leading space and brackets, so the caller must add the line
// break afterwards. Nothing is added for an unlisted treaty or while the rules are not loaded.
void appendTreaty(int treaty, bool withCeasefire, String& text)
{
    if (isShownTreaty(treaty, withCeasefire) && gGameRules)
        text += " (" + gGameRules->getTreatyText(treaty) + ")";
}

void appendTradeRoute(int route, String& text)
{
    if (route != TradeRouteNone && gGameRules)
        text += " (" + gGameRules->getTradeRouteText(route) + ")";
}

// Another covenant counts in the relation lists when it lives and knows
// the player's covenant.
CovenantClient* listedCovenant(int index, const CovenantBase& shown, int playerIndex)
{
    // Null means "leave this row out": no covenant at that index, the shown covenant itself, a
    // destroyed one, or one that has not met the player.
    CovenantClient* other = gameCovenant(index);
    if (!other || other->covenantIndex == shown.covenantIndex || other->destroyed || !other->hasMet(playerIndex))
        return nullptr;
    return other;
}

// Text for the player's own covenant. The rows read the other side's values, that is, what each
// listed covenant holds towards playerIndex, whereas relationWithOther reads the shown covenant's
// own values.
String relationTowardsPlayer(const CovenantBase& own, int count)
{
    const int playerIndex = own.covenantIndex;
    String text = formatString("$$RelationTowards$$ %s", own.getName().c_str());
    text += " (" + L::makeKey("MaxRelationX", "%0.1f", 100.0) + ")\n";
    // Stops one short of the end: with a count of 5 it visits 0 to 3. The last index is the slot
    // relationWithOther treats as the player's covenant, which needs no row here.
    for (int i = 0; i + 1 < count; ++i) {
        CovenantClient* other = listedCovenant(i, own, playerIndex);
        if (!other)
            continue;
        text += formatString("  $$ShortRelationFrom$$ %s %.1f", coloredName(i).c_str(),
                             other->getRelation(playerIndex));
        appendTreaty(other->getTreaty(playerIndex), true, text);
        appendTradeRoute(other->getTradeRoute(playerIndex), text);
        text += "\n";
    }
    return text;
}

String relationWithOther(const CovenantBase& shown, const CovenantBase& own, int count)
{
    // The last index is read as the player's covenant: the relation, treaty and trade route found
    // there are printed beside own's name. Changing the order of covenants would put the wrong
    // figures on this first line.
    const int last = count - 1;
    String text = formatString("$$RelationWith$$ %s %.1f", own.getName().c_str(), shown.getRelation(last));
    text += " (" + L::makeKey("MaxRelationX", "%0.1f", shown.getMaxRelation(&own)) + ")\n";
    appendTreaty(shown.getTreaty(last), true, text);
    appendTradeRoute(shown.getTradeRoute(last), text);
    text += "\n";
    for (int i = 0; i + 1 < count; ++i) {
        // listedCovenant serves only as a filter here. The figures in the row come from the shown
        // covenant, so the returned pointer is not kept.
        if (!listedCovenant(i, shown, own.covenantIndex))
            continue;
        text += formatString("  $$ShortRelationWith$$ %s %.1f", coloredName(i).c_str(), shown.getRelation(i));
        appendTreaty(shown.getTreaty(i), false, text);
        text += "\n";
    }
    return text;
}

// The covenant raiding this one; null when none does.
CovenantClient* findRaider(const CovenantBase& raided)
{
    // If several covenants raid the same one, the lowest index wins and the others are not
    // mentioned.
    for (int i = 0; i < covenantCount(); ++i) {
        CovenantClient* covenant = gameCovenant(i);
        if (covenant && covenant != &raided && covenant->raidTargetIndex == raided.covenantIndex)
            return covenant;
    }
    return nullptr;
}

// Shared by the influence and power ranks, which differ only in the label and the CovenantRankings
// method passed in as a member pointer.
String rankText(UIWidget& widget, const char* label, int (CovenantRankings::*rankOf)(int) const)
{
    const int index = widget.getCovenantIndex();
    const CovenantRankings* rankings = findCovenantRankings();
    if (index == -1 || !rankings)
        return String();
    // Ranks count from 0, so 1 is added for display: rank 0 with the influence label gives
    // "$$InfluenceAbrev$$: #1". The label stays a token in the result.
    return formatString("%s: #%d", label, (rankings->*rankOf)(index) + 1);
}

PlayerClient* localPlayer()
{
    return gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
}

// The name of the human player whose ship is that entity; "" for none.
String playerNameOfEntity(int entityIndex)
{
    // The name is another person's text, so it goes through plainName before being placed inside a
    // localized key.
    return gClient ? plainName(gClient->getPlayerNameByEntity(entityIndex)) : String();
}

} // namespace

// ---- Names and descriptions ----

// The shipped covenants' names are tokens already ("$$RaceMeravinName$$"):
// wrapping them again would make an empty key. A name a player chose is
// text and is never looked up as a key.
String covenantName(UIWidget& widget, int, const String&)
{
    CovenantBase* covenant = shownCovenant(widget);
    return covenant ? shownName(*covenant) : String();
}

String covenantShortName(UIWidget& widget, int, const String&)
{
    CovenantBase* covenant = shownCovenant(widget);
    return covenant ? shownShortName(*covenant) : String();
}

String coloredCovenantName(UIWidget& widget, int, const String&)
{
    CovenantBase* covenant = shownCovenant(widget);
    return covenant ? coloredName(covenant->covenantIndex) : String();
}

String coloredCovenantShortName(UIWidget& widget, int, const String&)
{
    if (!shownCovenant(widget))
        return String();
    // The shown covenant only decides whether there is any text. The name comes from the widget's
    // entity index for an enemy covenant, and from the last covenant for every other entity type.
    if (widget.settings.entityType == UIEntity::EnemyCovenant)
        return coloredShortName(widget.settings.entityIndex);
    CovenantClient* last = findLastCovenant();
    return last ? coloredShortName(last->covenantIndex) : String();
}

String covenantDesc(UIWidget& widget, int, const String&)
{
    CovenantBase* covenant = shownCovenant(widget);
    return covenant ? covenant->getDescription() : String();
}

String raidingCovenant(UIWidget& widget, int, const String&)
{
    CovenantBase* covenant = shownCovenant(widget);
    CovenantClient* raider = covenant ? findRaider(*covenant) : nullptr;
    if (!raider)
        return String();
    return L::makeKey("RaidingCovenant", "%s", coloredName(raider->covenantIndex).c_str());
}

String eliminatedBy(UIWidget& widget, int, const String&)
{
    CovenantBase* covenant = shownCovenant(widget);
    if (!covenant)
        return String();
    // The entry supplies its own ColorName, so no index or live covenant is needed to name the
    // destroyer. With no entry, the text credits monsters.
    if (covenant->destroyedByEntry)
        return L::makeKey("EliminatedByX", "%s", covenant->destroyedByEntry->getString("ColorName").c_str());
    return "$$EliminatedByMonsters$$";
}

// ---- Ranks and taxes ----

String covenantInfluenceRank(UIWidget& widget, int, const String&)
{
    return rankText(widget, "$$InfluenceAbrev$$", &CovenantRankings::getInfluenceRank);
}

String covenantPowerRank(UIWidget& widget, int, const String&)
{
    return rankText(widget, "$$PowerAbrev$$", &CovenantRankings::getPowerRank);
}

String covenantTaxesSimple(UIWidget& widget, int, const String&)
{
    CovenantBase* covenant = shownCovenant(widget);
    return covenant ? formatString("%d $$Taxes$$", covenant->getIncome()) : String();
}

String covenantTaxes(UIWidget& widget, int, const String&)
{
    CovenantBase* covenant = shownCovenant(widget);
    return covenant ? formatString("$$TaxesAbrev$$: %d", covenant->getIncome()) : String();
}

// Breaks the figure down, starting from getTaxes, while the two shorter sources print the single
// number from getIncome. Each part ends with a line break.
String covenantTaxesVerbose(UIWidget& widget, int, const String&)
{
    CovenantBase* covenant = shownCovenant(widget);
    if (!covenant)
        return String();
    String text = formatString("$$BaseTaxes$$: %d\n", covenant->getTaxes());
    bool anyRoute = false;
    for (int i = 0; i < covenantCount(); ++i) {
        // Indices without a route are skipped and leave anyRoute false, so the "no routes" line
        // appears only when the whole loop found nothing.
        if (covenant->getTradeRoute(i) == TradeRouteNone)
            continue;
        anyRoute = true;
        text += formatString("$$TradeWith$$ %s: %d\n", coloredName(i).c_str(), covenant->getTradeRouteIncomeWith(i));
    }
    if (!anyRoute)
        text += "$$NoTradeRoutes$$\n";
    const int guardCosts = covenant->getGuardCosts();
    // Costs are held as a positive number and the minus sign is written by the format: 40 shows as
    // "-40". Zero or less shows as a plain 0, which avoids "-0" or a doubled sign.
    text += guardCosts > 0 ? formatString("$$GuardCosts$$: -%d\n", guardCosts) : String("$$GuardCosts$$: 0\n");
    return text;
}

// ---- Relations ----

String relationWithPlayerCovenant(UIWidget& widget, int, const String&)
{
    CovenantBase* shown = shownCovenant(widget);
    CovenantBase* own = playerCovenant();
    if (!shown || !own)
        return String();
    const int count = covenantCount();
    // This test comes before the destroyed test, so the player's own covenant still gets its list
    // after its fall, while another destroyed covenant gives "".
    if (shown->covenantIndex == own->covenantIndex)
        return relationTowardsPlayer(*own, count);
    if (shown->destroyed)
        return String();
    return relationWithOther(*shown, *own, count);
}

String covenantRelationCause(UIWidget&, int number, const String&)
{
    const CovenantQueries* queries = findCovenantQueries();
    // Without the queries object the value is 0, which prints as an uncoloured "+0.0".
    const float value = queries ? queries->getRelationCause(number) : 0.0f;
    const float size = std::fabs(value);
    // The fewest places that show the first digit of a small change.
    int places = 1;
    // Examples: 0.3 keeps one place and prints "+0.3", 0.05 takes two for "+0.05", and 0.004 takes
    // three for "+0.004". At 0.001 or below it falls back to one place, so 0.0005 prints "+0.0",
    // still in green because the colour follows the unrounded value.
    if (size <= 0.1f)
        places = size > 0.01f ? 2 : size > 0.001f ? 3 : 1;
    const String start = value > 0.0f ? getColorCode(green) : value < 0.0f ? getColorCode(red) : String();
    const String end = value != 0.0f ? getColorCode(pop) : String();
    // The plus flag prints a sign for gains as well as losses. The star takes its precision from
    // places, which must stay an int and come just before the value.
    return formatString("%s%+.*f%s", start.c_str(), places, static_cast<double>(value), end.c_str());
}

// ---- Diplomacy and trade screens ----

String diplomacyResponse(UIWidget&, int, const String&)
{
    return getClientDiplomacyResponse();
}

String covenantStatement(UIWidget&, int, const String&)
{
    // The cast goes to the player's client type because getStatement is called on it. The
    // statement is chosen by the covenant currently selected, not by the widget.
    auto* own = gClient ? dynamic_cast<PlayerCovenantClient*>(gClient->getPlayerCovenant()) : nullptr;
    if (!own || !getClientGameBase())
        return String();
    return own->getStatement(getClientSelectedCovenant());
}

String covenantHas(UIWidget&, int, const String&)
{
    CovenantClient* selected = selectedCovenant();
    return selected ? L::makeKey("XCovenantHas", "%s", coloredName(selected->covenantIndex).c_str()) : String();
}

String covenantOffers(UIWidget&, int, const String&)
{
    CovenantClient* selected = selectedCovenant();
    return selected ? L::makeKey("XCovenantOffers", "%s", coloredName(selected->covenantIndex).c_str())
                    : String();
}

String weOffer(UIWidget&, int, const String&)
{
    PlayerClient* player = localPlayer();
    if (!player)
        return String();
    String text = "$$WeOffer$$";
    // The mark shows only while the finalized id equals the current trade id. With both at 7 it
    // appears; once tradeId moves to 8 it vanishes without anything being reset.
    if (player->finalizedTradeId == player->tradeId)
        text += "$$TradeFinalized$$";
    return text;
}

String playerOffers(UIWidget&, int, const String&)
{
    PlayerClient* player = localPlayer();
    if (!player)
        return String();
    String text = L::makeKey("XPlayerOffers", "%s", playerNameOfEntity(player->tradePartner).c_str());
    // The partner's mark works the same way, measured against the local tradeId, so both sides'
    // marks refer to the same state of the trade.
    if (player->otherFinalizedRevision == player->tradeId)
        text += "$$TradeFinalized$$";
    return text;
}

String tradeRequest(UIWidget&, int, const String&)
{
    PlayerClient* player = localPlayer();
    if (!player)
        return String();
    return L::makeKey("TradeRequestInfo", "%s", playerNameOfEntity(player->tradeRequestFrom).c_str());
}

// ---- Covenant details and cease-fire ----

String extraCovenantInfo(UIWidget& widget, int, const String&)
{
    // The cast covers two cases at once: no shown covenant, and one that is not a CovenantClient,
    // the type the counts below are read from.
    auto* covenant = dynamic_cast<CovenantClient*>(shownCovenant(widget));
    if (!covenant || covenant->destroyed || covenant->covenantIndex == playerCovenantIndex())
        return String();
    // The leading line break and the one after each entry make this a block that can follow other
    // text in the same widget.
    String text = "\n";
    text += L::makeKey("ExtraCovenantInfoNumPlanets", "%d", covenant->numPlanets) + "\n";
    text += L::makeKey("ExtraCovenantInfoNumShips", "%d", covenant->numOtherMembers) + "\n";
    text += L::makeKey("ExtraCovenantInfoLevel", "%d", covenant->getLevel()) + "\n";
    return text;
}

String ceasefireInfo(UIWidget&, int, const String&)
{
    CovenantClient* selected = selectedCovenant();
    if (!selected || !gGameRules)
        return String();
    // The price depends on the selected covenant's level and on its relation towards the player,
    // not the player's towards it.
    const int price =
        gGameRules->getCeasefireCost(selected->getLevel(), selected->getRelation(playerCovenantIndex()));
    // The price is already formatted as text, so the key takes two strings. Their order must match
    // the order in which the localized line uses them.
    return L::makeKey("CeasefireInfo", "%s %s", coloredName(selected->covenantIndex).c_str(),
                      text_formats::formatWhole(price).c_str());
}

} // namespace text_sources
