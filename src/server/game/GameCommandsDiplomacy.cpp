// Client commands of diplomacy: trade offers to covenants and between
// players, treaties and trade routes, the allied victory and the win
// confirmation, raids, the relation-cause and planet-status queries.
#include <algorithm>
#include <cstdint>

#include "assets/LocalizationSystem.h"
#include "core/LogSystem.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/game/GameCommands.h"
#include "server/game/ServerConnection.h"
#include "shared/World.h"

namespace {

// The two flags name the boolean columns of the table below, so a row reads NeedsPlayer, !Hidden
// instead of true, false. Most handlers here use the player pointer without testing it, so their
// rows must keep NeedsPlayer.
const bool NeedsPlayer = true;
const bool Hidden = true;

// Returning void lets a handler write "return refuseOffer(...)" and log and leave in one
// statement. The reason goes to the developer log alone; nothing is sent to the client from here.
void refuseOffer(const Player* player, const char* why)
{
    logDeveloper(formatString("Dropped the offer of entity %d: %s\n", player->getEntityNumber(), why));
}

// The checks run from cheap to costly: the text is read, the items are held against the bounds,
// then the trade is judged. A trade partner gets the offer through updateTradeOffer, a covenant
// through receiveTradeOffer.
void handleOffer(Game& game, const CommandArgs& args, ClientData*, Player* player)
{
    // This is a reference to the game's one shared offer, not a copy. What is read here stays in
    // game.tradeOffer after the command, and a refusal further down does not clear it.
    TradeOffer& offer = game.tradeOffer;
    int covenantIndex = -1;
    if (!offer.readArguments(args, covenantIndex))
        return;
    // The bounds are tested before the items are used for anything else, as their values come
    // straight from the client.
    if (!offer.isValid(game.getCovenantRelations().getTradeOfferBounds()))
        return refuseOffer(player, "an item is malformed");
    // Side 0 is what the sender gives. all_of is true for an empty list, so an offer without items
    // counts as a gift too. The flag is taken before swapSides works on the same offer.
    const bool gift = std::all_of(offer.items.begin(), offer.items.end(),
                                  [](const TradeItem& item) { return item.side == 0; });
    // The cast gives null both when there is no partner and when the partner is not a player; the
    // block is then skipped.
    if (auto* partner = dynamic_cast<Player*>(player->tradePartner.get())) {
        if (!game.canSidesPay(offer.items, player, partner))
            return refuseOffer(player, "a side cannot pay its part");
        if (!player->isValidTradeOffer(offer))
            return refuseOffer(player, "the offer names what the player does not hold");
        // One offer object serves both players, so the order matters: the sender's view is stored
        // first, then the sides are swapped, and only then does the partner get its view.
        player->updateTradeOffer(offer, 0);
        offer.swapSides();
        partner->updateTradeOffer(offer, 1);
    }
    // The index is still -1 unless readArguments has set it. Without a covenant on either end
    // there is nobody to deal with and the command ends without a log line.
    Covenant* covenant = game.getCovenant(covenantIndex);
    Covenant* own = player->getCovenant();
    if (!covenant || !own)
        return;
    // The player's covenant goes in as the first party, which makes side 0 its own part of the
    // trade.
    if (!game.getCovenantRelations().isTradeValid(offer.items, own, covenant, player))
        return refuseOffer(player, "the trade cannot be made");
    offer.goodsOnly = game.isOnlyGoods(offer.items);
    // The type is only ever raised to OfferGift. A gift whose type is already OfferGift or above
    // keeps the type it came with.
    if (gift && offer.type < OfferGift)
        offer.type = OfferGift;
    covenant->receiveTradeOffer(own, offer, player);
}

// The answer goes to the offer the covenant keeps for the player's covenant,
// made to this player. The line's items travel only to be compared with that
// offer: the covenant carries out its own copy, never the line.
void answerOffer(Game& game, const CommandArgs& args, Player* player, bool accepted)
{
    // Unlike handleOffer, the answer is read into a local, so game.tradeOffer is left as it was.
    TradeOffer line;
    int covenantIndex = -1;
    if (!line.readArguments(args, covenantIndex))
        return;
    if (!line.isValid(game.getCovenantRelations().getTradeOfferBounds()))
        return refuseOffer(player, "an item is malformed");
    Covenant* covenant = game.getCovenant(covenantIndex);
    Covenant* own = player->getCovenant();
    if (!covenant || !own)
        return;
    // Outstanding offers are looked up by the index of the covenant they were made to. The trader
    // must also be this very player, so another member of the same covenant cannot answer in its
    // place.
    OutstandingTrade* trade = covenant->getOutstandingTrade(own->covenantIndex);
    if (!trade || !trade->hasTrader || trade->trader.get() != player)
        return refuseOffer(player, "no offer was made to this player");
    // A rejection is passed on without the player; only an acceptance names the one who closes the
    // deal.
    covenant->receiveTradeAnswer(own, line, accepted, 0, accepted ? player : nullptr);
}

void handleAcceptOffer(Game& game, const CommandArgs& args, ClientData*, Player* player)
{
    answerOffer(game, args, player, true);
}

void handleRejectOffer(Game& game, const CommandArgs& args, ClientData*, Player* player)
{
    answerOffer(game, args, player, false);
}

// The first party is taken from the player and not from the arguments, so a client can change only
// treaties of its own covenant. If either covenant is not found, nothing happens.
void setOwnTreaty(Game& game, const CommandArgs& args, Player* player, int treaty, Entity* breaker)
{
    Covenant* own = player->getCovenant();
    Covenant* other = covenantArg(game.getWorldServices(), args, 0);
    if (own && other)
        game.getCovenantRelations().setTreaty(own->covenantIndex, other->covenantIndex, treaty, false,
                                              breaker);
}

// Cancelling means falling back to peace, whatever the treaty was. The player is handed over as
// the breaker, which handleDeclareWar does not do.
void handleCancelTreaty(Game& game, const CommandArgs& args, ClientData*, Player* player)
{
    setOwnTreaty(game, args, player, CovenantTreatyPeace, player);
}

void handleDeclareWar(Game& game, const CommandArgs& args, ClientData*, Player* player)
{
    setOwnTreaty(game, args, player, CovenantTreatyWar, nullptr);
}

void handleCancelTradeRoute(Game& game, const CommandArgs& args, ClientData*, Player* player)
{
    Covenant* own = player->getCovenant();
    Covenant* other = covenantArg(game.getWorldServices(), args, 0);
    if (own && other)
        game.getCovenantRelations().setTradeRoute(own, other, TradeRouteNone, false);
}

void handleSuggestTrade(Game&, const CommandArgs&, ClientData*, Player* player)
{
    // The request goes to the covenant the player is dealing with at the moment, so it is dropped
    // when there is none.
    Covenant* own = player->getCovenant();
    if (own && player->currentCovenant)
        player->currentCovenant->suggestTrade(own, player);
}

void handleAlliedVictoryAccept(Game& game, const CommandArgs&, ClientData*, Player*)
{
    if (!game.getVictory().alliedVictoryOffered)
        return;
    // The offer is closed before the game is won, so a second accept or a late reject finds the
    // flag down and does nothing.
    game.getVictory().alliedVictoryOffered = false;
    game.getWorldStory().winGame(false);
}

// Every standing covenant turns on the player's covenant at the relation of
// its definition's war; the player's own covenant is in the loop too, its
// treaty with itself unchanged.
void handleAlliedVictoryReject(Game& game, const CommandArgs&, ClientData*, Player* player)
{
    Covenant* own = player->getCovenant();
    if (!game.getVictory().alliedVictoryOffered || !own)
        return;
    game.getVictory().alliedVictoryOffered = false;
    for (int i = 0; i < game.getCovenants().size(); ++i) {
        Covenant* covenant = game.getCovenant(i);
        if (!covenant || covenant->destroyed)
            continue;
        // The covenant of the loop comes first and the player's second: the others turn on the
        // player, not the reverse.
        game.getCovenantRelations().setTreaty(i, own->covenantIndex, CovenantTreatyWar, false, nullptr);
        const float relation = covenant->definition ? covenant->definition->maxWarRelation : 0.0f;
        // The relation is held to 0 to 100. A maxWarRelation of 120 becomes 100, one of -5 becomes
        // 0, and a covenant without a definition gets 0.
        covenant->setRelation(own->covenantIndex, std::min(std::max(relation, 0.0f), 100.0f));
    }
}

// The first confirmation starts a countdown and announces it, later ones only add their flag, and
// the one that completes the roster ends the wait at once.
void handleConfirmWin(Game& game, const CommandArgs&, ClientData*, Player* player)
{
    if (!game.getVictory().winReached)
        return;
    // The flag must be set before the roster is asked, or the last player to confirm would not be
    // counted.
    player->winConfirmed = true;
    if (game.getPlayerRoster().isWinConfirmed(game.getVictory())) {
        game.getWorldStory().confirmPendingWin();
        return;
    }
    // With the countdown running, a further confirmation neither restarts it nor repeats the
    // message.
    if (game.getVictory().winConfirmTimer.isActive())
        return;
    // Without loaded rules the timer starts with zero seconds.
    const float seconds = gGameRules ? gGameRules->winConfirmTime : 0.0f;
    game.getVictory().winConfirmTimer.start(seconds);
    ServerConnection* connection = game.getConnection();
    const String name = connection ? connection->getPlayerName(*player) : String();
    game.getNews().broadcastMessage(LocalizationSystem::makeKey("WinConfirmTimerStarted", "%s %.0f", name.c_str(), seconds),
                          WorldNews::MessageChat, true, 0, -1, -1);
}

void handleGetRelationCauses(Game& game, const CommandArgs& args, ClientData*, Player* player)
{
    Covenant* covenant = covenantArg(game.getWorldServices(), args, 0);
    if (!covenant || !covenant->isComputerRun())
        return;
    String line = "RelationCauses";
    // The reply holds ten numbers in index order, separated by spaces. They carry no labels, so a
    // reader can tell the causes apart only by position.
    for (int cause = 0; cause < 10; ++cause)
        line += formatString(" %f", covenant->getRelationCause(cause));
    game.getNews().sendToPlayer(player, line);
}

void handleGetPlanetStatus(Game& game, const CommandArgs&, ClientData*, Player* player)
{
    Actor* planet = targetActor(player);
    // A target that is no planet, or a planet that belongs to no covenant, ends the query without
    // a reply.
    Covenant* covenant = planet && planet->isPlanet() ? planet->getCovenant() : nullptr;
    if (!covenant)
        return;
    const float population = static_cast<float>(planet->getStat(StatPopulation));
    // The output comes from an optional hook; without it a default PlanetOutput is reported.
    const PlanetOutput output = game.getHooks().planetOutputOf
                                          ? game.getHooks().planetOutputOf(*planet, population)
                                          : PlanetOutput();
    // Need is population times the food each one eats times the covenant's own factor: 200 people
    // at 0.5 with a factor of 1.2 need 120.
    const float foodNeed = population * (gGameRules ? gGameRules->foodEatenPerPopulation : 0.0f) *
                           covenant->getCovenantMultiplier(CovenantMultiplierTypeFoodNeeded);
    Covenant* own = player->getCovenant();
    // The test relies on the order of the treaty values: only a treaty above ceasefire counts. A
    // planet that gives a guard quest shows its time regardless of treaty.
    const bool guardShown = (own && covenant->getTreaty(own) > CovenantTreatyCeasefire) ||
                            game.getQuestBoard().isGuardPlanetQuestGiver(planet);
    // -1 stands for a guard time that is not shown to this player.
    const float guardTime = guardShown ? covenant->getTimeUntilGuardAffordable(planet) : -1.0f;
    // Ten values follow the word, two integers and then eight floats. The format and the argument
    // list must be changed together, since the types are matched by position.
    game.getNews().sendToPlayer(player, formatString("PlanetStatus %d %d %f %f %f %f %f %f %f %f", planet->getStat(StatFood),
                                           planet->getStat(StatMinerals), output.food, foodNeed, output.minerals,
                                           output.technology, output.money, output.growth,
                                           covenant->getPlanetValue(planet), guardTime));
}

void handleRaid(Game&, const CommandArgs& args, ClientData*, Player* player)
{
    Array<int> arguments;
    // The list is as long as the arguments given, so startRaid can tell from its size how many
    // creatures were named after the covenant.
    for (size_t i = 0; i < args.size(); ++i)
        arguments.push_back(intArg(args, i));
    player->startRaid(arguments);
}

void handleStopRaid(Game&, const CommandArgs&, ClientData*, Player* player)
{
    player->stopRaid();
}

void handleStopSharedAdventure(Game&, const CommandArgs&, ClientData*, Player* player)
{
    if (Covenant* own = player->getCovenant())
        own->stopAdventureTogether(own);
}

void handleCeasefire(Game& game, const CommandArgs& args, ClientData*, Player* player)
{
    // The covenant is the one named in the argument, not player->currentCovenant.
    if (Covenant* covenant = covenantArg(game.getWorldServices(), args, 0))
        game.getCovenantRelations().buyCeasefire(player, covenant);
}

void handleRequestBeacon(Game& game, const CommandArgs& args, ClientData*, Player* player)
{
    game.getPlayerEvents().requestBeacon(player, covenantArg(game.getWorldServices(), args, 0));
}

} // namespace

const Array<GameCommandRow>& diplomacyCommandRows()
{
    // The table is built on the first call and lives until the program ends, so the returned
    // reference stays valid. The three offer commands have an empty format and
    // CommandUncheckedArgs because readArguments parses their item list itself.
    static const Array<GameCommandRow> rows = {
        {"offer", "", "", "Trade offer from the player to a covenant", NeedsPlayer, Hidden, CommandUncheckedArgs,
         handleOffer},
        {"acceptOffer", "", "", "Player accepted the offer", NeedsPlayer, Hidden, CommandUncheckedArgs,
         handleAcceptOffer},
        {"rejectOffer", "", "", "Player rejected the offer", NeedsPlayer, Hidden, CommandUncheckedArgs,
         handleRejectOffer},
        {"cancelTreaty", "d", "covenantIndex", "Cancels the current treaty with the specified covenant",
         NeedsPlayer, Hidden, 0, handleCancelTreaty},
        {"cancelTradeRoute", "d", "covenantIndex", "Cancels the current trade route with the specified covenant",
         NeedsPlayer, Hidden, 0, handleCancelTradeRoute},
        {"declareWar", "d", "covenantIndex", "Declares war with the specified covenant", NeedsPlayer, Hidden, 0,
         handleDeclareWar},
        {"suggestTrade", "", "", "Asks the ai to suggest a trade", NeedsPlayer, Hidden, 0, handleSuggestTrade},
        {"alliedVictoryAccept", "", "", "Accepts the allied victory", NeedsPlayer, Hidden, 0,
         handleAlliedVictoryAccept},
        {"alliedVictoryReject", "", "", "Rejects the allied victory", NeedsPlayer, Hidden, 0,
         handleAlliedVictoryReject},
        {"confirmWin", "", "", "Confirms the win", NeedsPlayer, Hidden, 0, handleConfirmWin},
        {"GetRelationCauses", "d", "covenantIndex", "Get the relation causes for the specified covenant",
         NeedsPlayer, !Hidden, 0, handleGetRelationCauses},
        {"GetPlanetStatus", "", "", "Get the status of the currently selected planet", NeedsPlayer, !Hidden, 0,
         handleGetPlanetStatus},
        {"Raid", "iIIIIIIIIII", "covenantIndex npc1 npc2 npc3 npc4 npc5 npc6 npc7 npc8 npc9 npc10",
         "Starts a raid on the specified covenant", NeedsPlayer, Hidden, 0, handleRaid},
        {"stopRaid", "", "", "Stops the current raid", NeedsPlayer, Hidden, 0, handleStopRaid},
        {"stopSharedAdventure", "", "", "Stops the shared adventure", NeedsPlayer, !Hidden, 0,
         handleStopSharedAdventure},
        {"Ceasefire", "d", "covenantIndex", "Try to get a ceasefire with the current covenant", NeedsPlayer,
         !Hidden, 0, handleCeasefire},
        {"RequestBeacon", "d", "covenantIndex", "Requests a beacon from the covenant", NeedsPlayer, !Hidden, 0,
         handleRequestBeacon},
    };
    return rows;
}
