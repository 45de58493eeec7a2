/*
 * Builds the rows of the trade screen: what each side can still add to the offer, what the offers
 * hold, and the treaties in force. fillTradeListAt enters with a position in the sources table,
 * whose entry gives the member to call and the side to pass. Side 0 is the player, 1 the selected
 * covenant, 2 both. Candidates already in the offer are mostly filtered out through isInOffer, and
 * a selectable row carries its command or number as text in value. Offer rows run the other way:
 * describe finds the text member for an item's kind, which turns the stored number back into
 * words.
 */
#include "client/game/TradeLists.h"

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "assets/Systems.h"
#include "client/Client.h"
#include "client/covenants/CovenantClient.h"
#include "client/game/GameClient.h"
#include "client/game/TradeOfferBuilder.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerTooltipViewer.h"
#include "client/quests/QuestClient.h"
#include "core/Money.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"
#include "shared/Systems.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace trade_lists {

using L = LocalizationSystem;

// Null without a client or a player, and also when the player object is not a PlayerClient, so
// callers test the result once for all three cases.
PlayerClient* localPlayer()
{
    return gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
}

Info row(const String& text, const String& value)
{
    Info info;
    info.text = text;
    info.value = value;
    return info;
}

// The partner's bags 2..5 are mirrored in the player's loot bags 16..19.
const int partnerBagOffset = InventoryGroupIndexLootBag1 - InventoryGroupIndexBag1;

// A range test, which relies on the four bag groups having consecutive numbers; playerItems walks
// the same range.
bool isBag(int group)
{
    return group >= InventoryGroupIndexBag1 && group <= InventoryGroupIndexBag4;
}

bool isWarOrRaid(int treaty)
{
    return treaty == CovenantTreatyWar || treaty == CovenantTreatyRaid;
}

// A ceasefire counts as hostile here but not in isWarOrRaid. That difference lets treaties offer
// peace during a ceasefire and still go on to the adventures, agreements and routes.
bool isHostile(int treaty)
{
    return isWarOrRaid(treaty) || treaty == CovenantTreatyCeasefire;
}

// Null for an action that names no agreement; agreementText then leaves the row's text empty.
const char* agreementKey(int action)
{
    switch (action) {
    case CovenantTreatyPeace:
        return "$$MakePeaceWith$$";
    case CovenantTreatyWar:
        return "$$DeclareWarOn$$";
    case CovenantTreatyRaid:
        return "$$Raid$$";
    case CovenantTreatyBreakTreaty:
        return "$$BreakTreatyWith$$";
    case CovenantTreatyBreakTradeRoute:
        return "$$BreakTradeRouteWith$$";
    default:
        return nullptr;
    }
}

} // namespace trade_lists

using namespace trade_lists;

// fill picks an entry by position, so moving a row changes what a given index means. Fillers with
// an unnamed second parameter ignore the side column. The two incoming lists swap sides: the
// player's half shows the items stored under side 1, the partner's half those under side 0.
const TradeLists::Source TradeLists::sources[TradeLists::sourceCount] = {
    {"getTradePlayerMoneyInfluence", &TradeLists::moneyInfluenceRows, 0},
    {"getTradeOtherMoneyInfluence", &TradeLists::moneyInfluenceRows, 1},
    {"getTradePlayerInfluence", &TradeLists::influenceRows, 0},
    {"getTradeOtherInfluence", &TradeLists::influenceRows, 1},
    {"getTradePlayerCrystals", &TradeLists::crystalsRows, 0},
    {"getTradeOtherCrystals", &TradeLists::crystalsRows, 1},
    {"getTradePlayerGold", &TradeLists::moneyRows, 0},
    {"getTradeOtherGold", &TradeLists::moneyRows, 1},
    {"getTradePlayerAllMoney", &TradeLists::allMoneyRows, 0},
    {"getTradeOtherAllMoney", &TradeLists::allMoneyRows, 1},
    {"getTradePlayerItems", &TradeLists::technologyItems, 0},
    {"getTradeAllPlayerItems", &TradeLists::allPlayerItems, 0},
    {"getTradeOtherItems", &TradeLists::otherItems, 1},
    {"getTradePlayerTreaties", &TradeLists::treaties, 0},
    {"getTradeOtherTreaties", &TradeLists::treaties, 1},
    {"getTradePlayerContacts", &TradeLists::contacts, 0},
    {"getTradeOtherContacts", &TradeLists::contacts, 1},
    {"getTradeOtherJumpGates", &TradeLists::jumpGates, 1},
    {"getTradePlayerPlanets", &TradeLists::planets, 0},
    {"getTradePlayerTechnology", &TradeLists::technology, 0},
    {"getTradePlayerOffer", &TradeLists::offerRows, 0},
    {"getTradeOtherOffer", &TradeLists::offerRows, 1},
    {"getIncomingTradePlayerOffer", &TradeLists::incomingOfferRows, 1},
    {"getIncomingTradeOtherOffer", &TradeLists::incomingOfferRows, 0},
    {"getCurrentTreaties", &TradeLists::currentTreaties, 0},
    {"getCovenantsForAgreement", &TradeLists::covenantsForAgreement, 0},
};

void fillTradeListAt(size_t n, std::vector<Info>& out)
{
    if (gGameClient)
        gGameClient->tradeLists.fill(n, out);
}

// Rows are appended and out is never emptied here. An index past the table or a missing character
// leaves it as it was.
void TradeLists::fill(size_t source, std::vector<Info>& out) const
{
    // Every list of the trade screen is about the character's trade.
    if (source >= sourceCount || !localPlayer())
        return;
    (this->*sources[source].fill)(out, sources[source].side);
}

CovenantClient* TradeLists::otherCovenant() const
{
    return game.getCovenant(game.getSelectedCovenant(), false);
}

// When this returns false, own is -1, which must not be used as a covenant index.
bool TradeLists::playerCovenantIndex(int& own) const
{
    ClientPlayerCovenant* covenant = gClient ? gClient->getPlayerCovenant() : nullptr;
    own = covenant ? covenant->getIndex() : -1;
    return covenant != nullptr;
}

// A level outside the world gives an empty name instead of a failed lookup. Offer rows depend on
// this, since jumpGateText passes the item's stored number without checking it.
String TradeLists::levelName(int level) const
{
    if (!gWorld || level < 0 || level >= gWorld->getNumLevels())
        return String();
    String name = gWorld->getLevelName(level);
    game.colorByLevelOwners(level, name);
    return name;
}

// ---- Money, influence and crystals ----

void TradeLists::appendMoneyRow(std::vector<Info>& out, int side) const
{
    // Unlike items or contacts, an amount is not tested with isInOffer, so the row appears
    // whatever the amount is, even 0. Its command names the side and leaves the amount to be
    // chosen.
    out.push_back(row(formatMoney(game.getOfferableMoney(side), true),
                      side == 0 ? "ChooseGoldAmount 0" : "ChooseGoldAmount 1"));
}

void TradeLists::appendInfluenceRow(std::vector<Info>& out, int side) const
{
    // Missing rules count as influence being switched off, so no row is made.
    if (!gGameRules || !gGameRules->useInfluence)
        return;
    out.push_back(row(formatString("%s $$Influence$$", L::formatNumber(game.getOfferableInfluence(side)).c_str()),
                      side == 0 ? "ChooseInfluenceAmount 0" : "ChooseInfluenceAmount 1"));
}

void TradeLists::appendCrystalsRow(std::vector<Info>& out, int side) const
{
    if (!gGameRules || !gGameRules->useCrystals)
        return;
    const int crystals = game.getOfferableCrystals(side);
    // The ending depends on the count and is joined directly to the key, so no space may come
    // between them. Without a localization system the ending is empty.
    const String plural = gLocalizationSystem ? gLocalizationSystem->getPluralEnding(crystals) : String();
    out.push_back(row(formatString("%s $$Crystal$$%s", L::formatNumber(crystals).c_str(), plural.c_str()),
                      side == 0 ? "ChooseCrystalsAmount 0" : "ChooseCrystalsAmount 1"));
}

void TradeLists::moneyRows(std::vector<Info>& out, int side) const
{
    appendMoneyRow(out, side);
}

void TradeLists::influenceRows(std::vector<Info>& out, int side) const
{
    appendInfluenceRow(out, side);
}

void TradeLists::crystalsRows(std::vector<Info>& out, int side) const
{
    appendCrystalsRow(out, side);
}

void TradeLists::moneyInfluenceRows(std::vector<Info>& out, int side) const
{
    appendInfluenceRow(out, side);
    appendCrystalsRow(out, side);
}

void TradeLists::allMoneyRows(std::vector<Info>& out, int side) const
{
    appendMoneyRow(out, side);
    appendInfluenceRow(out, side);
    appendCrystalsRow(out, side);
}

// ---- Items ----

Info TradeLists::itemRow(ItemBase& item, bool withCount) const
{
    Info info;
    info.text = item.getDisplayName();
    // The count is shown for stackable kinds even when one piece is left: a single piece of a kind
    // that stacks to 20 reads "(1)", while a kind with a maxStack of 1 shows its name alone.
    if (withCount && item.maxStack > 1)
        info.text += formatString(" (%d)", item.stackCount);
    // Tooltip and comparison are written from the player's point of view; without a player the row
    // keeps just its name.
    if (PlayerClient* player = localPlayer()) {
        PlayerTooltipViewer viewer(*player);
        item.buildTooltip(&viewer, nullptr, TooltipFlags(), info.help);
        player->getItemComparisonText(&item, false, false, false, info.secondText);
    }
    return info;
}

void TradeLists::playerItems(std::vector<Info>& out, bool technologyOnly) const
{
    PlayerClient* player = localPlayer();
    if (!player)
        return;
    for (int group = InventoryGroupIndexBag1; group <= InventoryGroupIndexBag4; ++group)
        for (int slot = 0; slot < player->getInventorySize(group); ++slot) {
            ItemBase* item = player->getItem(group, slot);
            // The packed place serves both as the key for the isInOffer test and as the argument
            // of the command. findOfferedItem takes it apart again, so the two must agree on the
            // layout.
            const int value = TradeItem::pack(group, slot);
            if (!item || !item->canBeTraded() || (technologyOnly && item->itemType != ItemTypeTechnology) ||
                game.isInOffer(0, TradeInventoryItem, value))
                continue;
            Info info = itemRow(*item, true);
            info.value = formatString("addItemToOffer %d %d", 0, value);
            out.push_back(info);
        }
}

// Serves "getTradePlayerItems", which therefore lists technology items alone; the full list of the
// bags is "getTradeAllPlayerItems".
void TradeLists::technologyItems(std::vector<Info>& out, int) const
{
    playerItems(out, true);
}

void TradeLists::allPlayerItems(std::vector<Info>& out, int) const
{
    playerItems(out, false);
}

void TradeLists::otherItems(std::vector<Info>& out, int) const
{
    PlayerClient* player = localPlayer();
    if (!player)
        return;
    // The partner's goods are read from the player's own loot group. The packed value keeps that
    // group, and findOfferedItem accepts it for side 1 without shifting it.
    const int group = InventoryGroupIndexLoot;
    for (int slot = 0; slot < player->getInventorySize(group); ++slot) {
        ItemBase* item = player->getItem(group, slot);
        const int value = TradeItem::pack(group, slot);
        if (!item || !item->canBeTraded() || game.isInOffer(1, TradeInventoryItem, value))
            continue;
        Info info = itemRow(*item, false);
        info.value = formatString("addItemToOffer %d %d", 1, value);
        out.push_back(info);
    }
}

ItemBase* TradeLists::findOfferedItem(int side, int value) const
{
    PlayerClient* player = localPlayer();
    if (!player)
        return nullptr;
    // The low 16 bits are the group and the next 16 the slot: 196610 is 3 * 65536 + 2, so group 2,
    // slot 3.
    int group = value & 0xFFFF;
    const int slot = (value >> 16) & 0xFFFF;
    if (side == 1) {
        // An item of side 1 names a bag by the partner's numbering, while the contents lie in the
        // player's loot bags. With the offset of 14, group 2 is looked up in group 16 at the same
        // slot. The loot group itself needs no shift, and other groups are refused.
        if (isBag(group))
            group += partnerBagOffset;
        else if (group != InventoryGroupIndexLoot)
            return nullptr;
    } else if (!isBag(group)) {
        // For the player's side an item must lie in one of the four bags; a value naming another
        // group finds nothing.
        return nullptr;
    }
    // The mask keeps slot from being negative, so the upper bound is the one test needed.
    if (slot >= player->getInventorySize(group))
        return nullptr;
    return player->getItem(group, slot);
}

// ---- Contacts, jump gates, knowledge ----

void TradeLists::contacts(std::vector<Info>& out, int side) const
{
    int own = -1;
    CovenantClient* other = otherCovenant();
    if (!playerCovenantIndex(own) || !other)
        return;
    const int otherIndex = game.getSelectedCovenant();
    for (int i = 0; i < static_cast<int>(game.covenants.size()); ++i) {
        CovenantClient* c = game.getCovenant(i, false);
        // Neither trading party can be passed on as a contact, and a destroyed covenant is of no
        // use to either.
        if (!c || c->destroyed || i == own || i == otherIndex || game.isInOffer(side, TradeContact, i))
            continue;
        // A side passes on a contact it has and the other lacks.
        const bool giverMet = side == 0 ? c->hasMet(own) : other->hasMet(i);
        const bool receiverMet = side == 0 ? other->hasMet(i) : c->hasMet(own);
        // Changing the side swaps the two roles, so a third covenant can appear in at most one
        // side's list. If it has met the player but not the partner, it is listed for side 0; if
        // both or neither know it, for no side.
        if (!giverMet || receiverMet)
            continue;
        out.push_back(row(L::makeKey("ContactWithX", "%s", game.getCovenantName(i).c_str()),
                          formatString("addToOffer %d %d %d", side, TradeContact, i)));
    }
}

void TradeLists::jumpGates(std::vector<Info>& out, int) const
{
    PlayerClient* player = localPlayer();
    CovenantClient* other = otherCovenant();
    int own = -1;
    if (!player || !other || !gWorld)
        return;
    // An enemy gives away no gates. Without a player covenant there is nobody to be an enemy of,
    // so the test is skipped and the list is still built.
    if (playerCovenantIndex(own) && other->isEnemy(own, false))
        return;
    const int otherIndex = game.getSelectedCovenant();
    for (int level = 0; level < gWorld->getNumLevels(); ++level) {
        // A gate qualifies when the partner owns its level and the player has not discovered that
        // level yet, so the list shrinks as the player explores.
        if (!gWorld->hasJumpGate(level) || !game.ownsLevel(otherIndex, level) || player->isLevelDiscovered(level) ||
            game.isInOffer(1, TradeJumpGate, level))
            continue;
        out.push_back(row(L::makeKey("TradeJumpGateX", "%s", levelName(level).c_str()),
                          formatString("addToOffer %d %d %d", 1, TradeJumpGate, level)));
    }
}

// Planet knowledge is found through the partner's quests: a valid one of the right type, given by
// the selected covenant and without a money reward, becomes a row for side 0. The number put in
// the offer is the quest's index, not the level, and planetText looks the quest up again by it.
void TradeLists::planets(std::vector<Info>& out, int) const
{
    if (!otherCovenant())
        return;
    const int otherIndex = game.getSelectedCovenant();
    for (int i = 0; i < game.getQuestCount(); ++i) {
        QuestClient* quest = game.getQuest(i);
        if (!quest || !quest->isValid() || quest->questType != QuestTypePlanetKnowledge ||
            quest->giverCovenant != otherIndex || quest->getMoneyReward(true) > 0 ||
            game.isInOffer(0, TradePlanetKnowledge, i))
            continue;
        out.push_back(row(L::makeKey("TradePlanetKnowledgeX", "%s %s", quest->getNameText(0).c_str(),
                                     levelName(quest->getLevelIndex(false)).c_str()),
                          formatString("addToOffer %d %d %d", 0, TradePlanetKnowledge, i)));
    }
}

// Works like planets, but the quest needs an item entry and a definition marked stayHidden. Both
// pointers are tested before they are read, and the entry is used again below for the item level.
// The offered number is again the quest's index.
void TradeLists::technology(std::vector<Info>& out, int) const
{
    if (!otherCovenant())
        return;
    const int otherIndex = game.getSelectedCovenant();
    for (int i = 0; i < game.getQuestCount(); ++i) {
        QuestClient* quest = game.getQuest(i);
        if (!quest || !quest->isValid() || quest->questType != QuestTypeTechnologyKnowledge || !quest->itemEntry ||
            quest->giverCovenant != otherIndex || !quest->definition || !quest->definition->stayHidden ||
            game.isInOffer(0, TradeTechnologyKnowledge, i))
            continue;
        out.push_back(row(L::makeKey("TradeTechnologyKnowledgeX", "%s %d", quest->getItemDisplayName().c_str(),
                                     quest->itemEntry->getInt("ItemLevel", 0)),
                          formatString("addToOffer %d %d %d", 0, TradeTechnologyKnowledge, i)));
    }
}

// ---- Treaties, agreements, routes ----

Info TradeLists::treatyRow(int treaty)
{
    Info info;
    if (gGameRules) {
        info.text = gGameRules->getTreatyText(treaty);
        info.help = gGameRules->getTreatyDescription(treaty);
    }
    return info;
}

Info TradeLists::tradeRouteRow(int route)
{
    Info info;
    if (gGameRules) {
        info.text = gGameRules->getTradeRouteText(route);
        info.help = gGameRules->getTradeRouteDescription(route);
    }
    return info;
}

// Pacts, the shared adventure and trade routes bind both parties and are kept under side 2, so
// they look the same in either side's list. The side matters just for the agreements about a third
// covenant.
void TradeLists::treaties(std::vector<Info>& out, int side) const
{
    int own = -1;
    CovenantClient* other = otherCovenant();
    if (!playerCovenantIndex(own) || !other || !gGameRules)
        return;
    const int t = other->getTreaty(own);
    // One pact in the offer hides all three, because the two covenants can agree on a single main
    // treaty at a time.
    const bool pactOffered = game.isInOffer(2, TradeNonAggressionPact, -1) ||
                             game.isInOffer(2, TradeMutualProtectionPact, -1) ||
                             game.isInOffer(2, TradeAlliance, -1);
    auto addTreaty = [&](int treaty, int kind) {
        Info info = treatyRow(treaty);
        info.value = formatString("addToOffer %d %d", 2, kind);
        out.push_back(info);
    };
    if (isHostile(t) && !game.isInOffer(2, TradePeace, -1))
        addTreaty(CovenantTreatyPeace, TradePeace);
    // Each pact is offered from the weaker standings below it. At peace all three can appear, with
    // a non-aggression pact the other two, with mutual protection just the alliance; an alliance
    // leaves none. The partner must allow each one as well.
    if (!pactOffered) {
        if (t == CovenantTreatyPeace && other->allowsTreaty(CovenantTreatyNonAggressionPact))
            addTreaty(CovenantTreatyNonAggressionPact, TradeNonAggressionPact);
        if ((t == CovenantTreatyPeace || t == CovenantTreatyNonAggressionPact) &&
            other->allowsTreaty(CovenantTreatyMutualProtectionPact))
            addTreaty(CovenantTreatyMutualProtectionPact, TradeMutualProtectionPact);
        if ((t == CovenantTreatyPeace || t == CovenantTreatyNonAggressionPact ||
             t == CovenantTreatyMutualProtectionPact) &&
            other->allowsTreaty(CovenantTreatyAlliance))
            addTreaty(CovenantTreatyAlliance, TradeAlliance);
    }
    // During war or a raid the list ends with the peace row; adventures, agreements and routes
    // need a calmer standing.
    if (isWarOrRaid(t))
        return;
    if (gGameRules->haveSharedAdventures && !game.isInOffer(2, TradeSharedAdventure, -1)) {
        Info info = row("$$SharedAdventureTitle$$", "addAdventureToOffer");
        info.help = "$$SharedAdventureDesc$$";
        out.push_back(info);
    }
    struct Agreement {
        const char* text;
        int action;
        int side;
    };
    // War and raids are joint actions, hence side 2. The other three are promised by one party, so
    // they take the side whose list is being built.
    const Agreement agreements[] = {
        {"$$DeclareWarOn$$...", CovenantTreatyWar, 2},
        {"$$Raid$$...", CovenantTreatyRaid, 2},
        {"$$MakePeaceWith$$...", CovenantTreatyPeace, side},
        {"$$BreakTreatyWith$$...", CovenantTreatyBreakTreaty, side},
        {"$$BreakTradeRouteWith$$...", CovenantTreatyBreakTradeRoute, side},
    };
    for (const Agreement& agreement : agreements) {
        if (agreement.action == CovenantTreatyRaid && !gGameRules->canHaveRaids)
            continue;
        // A trial run of the list the player would choose from next. The agreement gets a row when
        // at least one covenant qualifies, so choosing it does not lead to an empty list.
        std::vector<Info> named;
        listCovenantsForAgreement(agreement.action, agreement.side, named);
        if (!named.empty())
            out.push_back(row(agreement.text,
                              formatString("chooseOtherCovenant %d %d", agreement.action, agreement.side)));
    }
    // Counting starts one above the present route, so an existing route can be replaced by a
    // larger one but not by an equal or smaller one.
    if (gGameRules->havePlayerTradeRoutes && !game.isInOffer(2, TradeNewRoute, -1))
        for (int route = other->getTradeRoute(own) + 1; route <= TradeRouteHuge; ++route) {
            // The lower bound is tested first because route is used as an index into tradeRoutes
            // straight after.
            if (route < TradeRouteTiny || !gGameRules->tradeRoutes[route].valid)
                continue;
            Info info = tradeRouteRow(route);
            info.value = formatString("addTradeRouteToOffer %d", route);
            out.push_back(info);
        }
}

void TradeLists::listCovenantsForAgreement(int action, int side, std::vector<Info>& out) const
{
    int own = -1;
    CovenantClient* other = otherCovenant();
    if (!playerCovenantIndex(own) || !other)
        return;
    const int otherIndex = game.getSelectedCovenant();
    CovenantClient* ownMirror = game.getLastCovenant();
    if (!ownMirror)
        return;
    // Any side but 0 reads the partner's relations, which includes the joint side 2. War therefore
    // looks at both parties by itself, and a raid does not use the giver at all.
    const CovenantClient* giver = side != 0 ? other : ownMirror;
    for (int i = 0; i < static_cast<int>(game.covenants.size()); ++i) {
        CovenantClient* c = game.getCovenant(i, false);
        // Both parties must have met the third covenant, since an agreement about it concerns them
        // both.
        if (i == own || i == otherIndex || !c || c->destroyed || !c->hasMet(own) || !c->hasMet(otherIndex))
            continue;
        const int treaty = giver->getTreaty(i);
        bool take = true;
        switch (action) {
        case CovenantTreatyWar:
            // War drops out when both parties are already hostile to the covenant. If the player
            // is at war with it and the partner at peace, it stays in the list, as the partner can
            // still join.
            take = !(isHostile(ownMirror->getTreaty(i)) && isHostile(other->getTreaty(i)));
            break;
        case CovenantTreatyPeace:
            // The giver must be fighting for a peace to mean anything; a ceasefire does not count
            // here.
            take = isWarOrRaid(treaty);
            break;
        case CovenantTreatyBreakTreaty:
            // Peace is the ground state and no treaty to break, and war or an unknown standing
            // holds none either. An alliance, for example, passes.
            take = treaty != CovenantTreatyUnknown && treaty != CovenantTreatyPeace && !isWarOrRaid(treaty);
            break;
        case CovenantTreatyBreakTradeRoute:
            take = giver->getTradeRoute(i) != TradeRouteNone;
            break;
        default:
            break;
        }
        // Action and covenant are packed together, so an offer with one agreement about a covenant
        // still leaves room for a different action about the same one. agreementText reads the
        // action from the low half and the covenant from the high half.
        if (!take || game.isInOffer(side, TradeAgreement, TradeItem::pack(action, i)))
            continue;
        // The value is the bare covenant index, not a command, because action and side were
        // settled before this list is shown.
        out.push_back(row(game.getCovenantName(i), formatString("%d", i)));
    }
}

// The action and side come from two interface variables, which must hold the numbers of the chosen
// "chooseOtherCovenant" row before this list is filled.
void TradeLists::covenantsForAgreement(std::vector<Info>& out, int) const
{
    if (!gUserVarSystem)
        return;
    listCovenantsForAgreement(gUserVarSystem->getIntVar("AgreementType"), gUserVarSystem->getIntVar("TradeSide"),
                              out);
}

void TradeLists::currentTreaties(std::vector<Info>& out, int) const
{
    int own = -1;
    CovenantClient* other = otherCovenant();
    if (!playerCovenantIndex(own) || !other)
        return;
    const int treaty = other->getTreaty(own);
    // Peace, war and ceasefire get no row here; the main treaty is shown when it is one of the
    // three pacts.
    if (treaty == CovenantTreatyNonAggressionPact || treaty == CovenantTreatyMutualProtectionPact ||
        treaty == CovenantTreatyAlliance) {
        Info info = treatyRow(treaty);
        info.value = "MainTreaty";
        out.push_back(info);
    }
    const int route = other->getTradeRoute(own);
    if (route != TradeRouteNone) {
        Info info = tradeRouteRow(route);
        info.value = "TradeRoute";
        out.push_back(info);
    }
    // The first null entry ends the walk, so the index needs no separate count.
    for (int i = 0; const CovenantThirdPartyTreaty* third = other->getOtherTreaty(i); ++i) {
        // Keeps the commitments in which the player's covenant is the first party, and of these
        // the ones already known.
        if (third->covenantA != own || !third->known)
            continue;
        Info info;
        // Whatever is not peace is worded as a war treaty, which names just the covenant it is
        // aimed at.
        if (third->treaty == CovenantTreatyPeace)
            info.text = L::makeKey("ThirdPartyPeaceTreatyXWithY", "%s %s", game.getCovenantName(third->covenantA).c_str(),
                                   game.getCovenantName(third->covenantB).c_str());
        else
            info.text = L::makeKey("ThirdPartyWarTreatyAgainstX", "%s", game.getCovenantName(third->covenantB).c_str());
        // The stored time is the moment the treaty ends, so the game time is subtracted to show
        // what remains. The row is for reading: it is disabled and carries no value.
        const Time left = third->time - game.getGameTime();
        info.help = L::makeKey("ThirdPartyTreatyDesc", "%s", left.toString(false, 0.1f, 0.0f).c_str());
        info.enabled = false;
        out.push_back(info);
    }
}

// ---- Offers ----

bool TradeLists::describe(const TradeItem& item, Info& info) const
{
    // False for a kind without a table row as well as for an item its text member cannot describe;
    // listOfferRows skips both.
    const TradeOfferBuilder::KindRow* kind = TradeOfferBuilder::findKind(item.kind);
    return kind && (this->*kind->text)(item, info);
}

// Offers store quest indexes, so the range is checked again here before each lookup, and callers
// handle null.
QuestClient* TradeLists::offeredQuest(int value) const
{
    return value >= 0 && value < game.getQuestCount() ? game.getQuest(value) : nullptr;
}

bool TradeLists::influenceText(const TradeItem& item, Info& info) const
{
    info.text = formatString("%s $$Influence$$", L::formatNumber(item.value).c_str());
    return true;
}

bool TradeLists::treatyText(const TradeItem& item, Info& info) const
{
    // Kinds 2..5 are the treaties Peace..Alliance in order.
    static const int treaty[] = {CovenantTreatyPeace, CovenantTreatyNonAggressionPact,
                                 CovenantTreatyMutualProtectionPact, CovenantTreatyAlliance};
    // With Peace as kind 2, a mutual protection pact is kind 4 and gives n = 2, the third entry.
    // The order of the table must follow the order of the kinds.
    const int n = item.kind - TradePeace;
    if (n < 0 || n >= 4)
        return false;
    const Info treatyInfo = treatyRow(treaty[n]);
    info.text = treatyInfo.text;
    info.help = treatyInfo.help;
    return true;
}

bool TradeLists::moneyText(const TradeItem& item, Info& info) const
{
    info.text = formatMoney(item.value, true);
    return true;
}

bool TradeLists::itemText(const TradeItem& item, Info& info) const
{
    ItemBase* offered = findOfferedItem(item.side, item.value);
    // When the item has left its slot the row disappears from the screen, though the entry itself
    // stays in the offer.
    if (!offered)
        return false;
    const Info itemInfo = itemRow(*offered, true);
    info.text = itemInfo.text;
    info.help = itemInfo.help;
    info.secondText = itemInfo.secondText;
    return true;
}

bool TradeLists::crystalsText(const TradeItem& item, Info& info) const
{
    const String plural = gLocalizationSystem ? gLocalizationSystem->getPluralEnding(item.value) : String();
    info.text = formatString("%s $$Crystal$$%s", L::formatNumber(item.value).c_str(), plural.c_str());
    return true;
}

bool TradeLists::tradeRouteText(const TradeItem& item, Info& info) const
{
    const Info routeInfo = tradeRouteRow(item.value);
    info.text = routeInfo.text;
    info.help = routeInfo.help;
    return true;
}

bool TradeLists::adventureText(const TradeItem&, Info& info) const
{
    info.text = "$$SharedAdventureTitle$$";
    info.help = "$$SharedAdventureDesc$$";
    return true;
}

// Returns true even for an action without a key: the row then has no text but still shows, so the
// entry can be removed.
bool TradeLists::agreementText(const TradeItem& item, Info& info) const
{
    if (const char* key = agreementKey(item.getLow()))
        info.text = formatString("%s %s", key, game.getCovenantName(item.getHigh()).c_str());
    return true;
}

bool TradeLists::contactText(const TradeItem& item, Info& info) const
{
    info.text = L::makeKey("ContactWithX", "%s", game.getCovenantName(item.value).c_str());
    return true;
}

bool TradeLists::jumpGateText(const TradeItem& item, Info& info) const
{
    info.text = L::makeKey("TradeJumpGateX", "%s", levelName(item.value).c_str());
    return true;
}

bool TradeLists::planetText(const TradeItem& item, Info& info) const
{
    // A quest that is gone leaves both names empty but keeps the row, so the entry can still be
    // taken out of the offer.
    QuestClient* quest = offeredQuest(item.value);
    const String planet = quest ? quest->getNameText(0) : String();
    const String level = quest ? levelName(quest->getLevelIndex(false)) : String();
    info.text = L::makeKey("TradePlanetKnowledgeX", "%s %s", planet.c_str(), level.c_str());
    return true;
}

bool TradeLists::technologyText(const TradeItem& item, Info& info) const
{
    QuestClient* quest = offeredQuest(item.value);
    // Name and level both need the item entry, so one test covers them; without it the name is
    // empty and the level 0.
    const bool known = quest && quest->itemEntry;
    const String name = known ? quest->getItemDisplayName() : String();
    info.text = L::makeKey("TradeTechnologyKnowledgeX", "%s %d", name.c_str(),
                           known ? quest->itemEntry->getInt("ItemLevel", 0) : 0);
    return true;
}

void TradeLists::listOfferRows(const Array<TradeItem>& offer, int side, std::vector<Info>& out) const
{
    for (size_t n = 0; n < offer.size(); ++n) {
        const TradeItem& item = offer[n];
        // Items of side 2 belong to both parties and are shown in both halves of the offer.
        if (item.side != side && item.side != 2)
            continue;
        Info info;
        if (!describe(item, info))
            continue;
        // The number is the item's place in the whole offer, not in this list. With items of sides
        // 1, 0 and 2, the list for side 0 carries 1 and 2, and counting the shown rows instead
        // would remove the wrong item.
        info.value = formatString("removeFromOffer %d", static_cast<int>(n));
        out.push_back(info);
    }
}

void TradeLists::offerRows(std::vector<Info>& out, int side) const
{
    listOfferRows(game.tradeOffer, side, out);
}

void TradeLists::incomingOfferRows(std::vector<Info>& out, int side) const
{
    ClientPlayerCovenant* covenant = gClient ? gClient->getPlayerCovenant() : nullptr;
    // The partner's proposal is kept by the player's covenant under the selected covenant's index;
    // without a proposal the list stays empty.
    const TradeOffer* offer = covenant ? covenant->getTradeOffer(game.getSelectedCovenant()) : nullptr;
    if (offer)
        listOfferRows(offer->items, side, out);
}
