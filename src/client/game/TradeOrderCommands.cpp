/*
 * Turns commands from menus and server lines into calls on the client game's trade builder and
 * orders, or into request lines for the server. Typed amounts and agreements take two steps: a
 * choose command stores the side in a user variable and opens a menu, and the menu's add command
 * then has the builder read the variables. A command that needs the client game does nothing
 * without it. The checks on sides, kinds and amounts are left to the builder.
 */
#include "client/game/TradeOrderCommands.h"

#include "client/Client.h"
#include "client/ClientHooks.h"
#include "client/game/ClientRequests.h"
#include "client/game/GameClient.h"
#include "core/UserVarSystem.h"
#include "rules/GameEnums.h"

namespace game_client_commands {

namespace {

// A missing argument reads as 0 instead of indexing past the end of args.
int number(const CommandArgs& args, size_t i)
{
    return i < args.size() ? args[i].toInt() : 0;
}

// The trade screen's choose menus: the side (and agreement) go into user
// variables the menu's add command reads.
void choose(const CommandArgs& args, const char* menu)
{
    // Stored before the menu opens, so the menu and its add command find the new side. The command
    // needs at least one argument.
    if (gUserVarSystem)
        gUserVarSystem->setVar("TradeSide", args[0]);
    if (gClient)
        gClient->getHooks().showMenu(menu);
}

String userVarText(const char* name)
{
    // Without user variables the text is empty, and a quest request then goes out with no quest
    // after its name.
    return gUserVarSystem ? gUserVarSystem->getStringVar(name) : String();
}

} // namespace

// ---- Trade offers ----

void clearOffer(const CommandArgs&)
{
    // Unlike clearTradeOurSide, this empties every side and asks for no evaluation.
    if (gGameClient)
        gGameClient->tradeBuilder.clearOffer();
}

void clearTradeOurSide(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->tradeBuilder.clearOurSide();
}

void chooseGoldAmount(const CommandArgs& args)
{
    // Only opens the menu; the offer changes when addGoldToOffer or addAllGoldToOffer runs.
    choose(args, "ChooseGoldAmount");
}

void chooseInfluenceAmount(const CommandArgs& args)
{
    choose(args, "ChooseInfluenceAmount");
}

void chooseCrystalsAmount(const CommandArgs& args)
{
    choose(args, "ChooseCrystalsAmount");
}

void chooseOtherCovenant(const CommandArgs& args)
{
    // The agreement comes first and the side second, unlike the amount menus, whose first argument
    // is the side. The covenant is read later from OtherCovenant.
    if (gUserVarSystem) {
        gUserVarSystem->setVar("AgreementType", args[0]);
        gUserVarSystem->setVar("TradeSide", args[1]);
    }
    if (gClient)
        gClient->getHooks().showMenu("ChooseOtherCovenant");
}

void addGoldToOffer(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->tradeBuilder.addGoldFromScreen();
}

void addAllGoldToOffer(const CommandArgs&)
{
    // Needs only TradeSide; the typed coin amounts are ignored.
    if (gGameClient)
        gGameClient->tradeBuilder.addAllGold();
}

void addInfluenceToOffer(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->tradeBuilder.addInfluenceFromScreen();
}

void addCrystalsToOffer(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->tradeBuilder.addCrystalsFromScreen();
}

void addAgreementToOffer(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->tradeBuilder.addAgreementFromScreen();
}

void addAdventureToOffer(const CommandArgs&)
{
    // A shared adventure belongs to both parties, hence side 2, and its kind uses no value.
    if (gGameClient)
        gGameClient->addToOffer(2, TradeSharedAdventure, 0);
}

void addItemToOffer(const CommandArgs& args)
{
    // The second argument is a packed place, group in the low 16 bits and slot in the high: group
    // 2, slot 3 is 3 x 65536 + 2 = 196610.
    if (gGameClient)
        gGameClient->addToOffer(number(args, 0), TradeInventoryItem, number(args, 1));
}

void addTradeRouteToOffer(const CommandArgs& args)
{
    // The side is fixed at 2, so the one argument is the route's size.
    if (gGameClient)
        gGameClient->addToOffer(2, TradeNewRoute, number(args, 0));
}

void addToOffer(const CommandArgs& args)
{
    // The general form, with side, kind and value in that order.
    if (gGameClient)
        gGameClient->addToOffer(number(args, 0), number(args, 1), number(args, 2));
}

void removeFromOffer(const CommandArgs& args)
{
    // The argument is a position in the offer. Removing an item moves the later ones down, so a
    // position from an older list may name another item.
    if (gGameClient)
        gGameClient->tradeBuilder.removeFromOffer(number(args, 0));
}

void offerToPlayer(const CommandArgs& args)
{
    if (gGameClient)
        gGameClient->tradeBuilder.receiveOffer(args);
}

void updateTrade(const CommandArgs& args)
{
    // The line holds kind and value pairs without a side, as the builder puts them all on side 1.
    if (gGameClient)
        gGameClient->tradeBuilder.receivePartnerSide(args);
}

// ---- Orders ----

void cancelCurrentTreaty(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->orders.cancelCurrentTreaty();
}

void ClientAcceptQuest(const CommandArgs&)
{
    // Goes straight to the server without the client game; the selected quest is sent as the text
    // stored in the variable.
    ClientRequests::send("acceptQuest " + userVarText("SelectedQuest"));
}

void ClientSolveQuest(const CommandArgs&)
{
    ClientRequests::send("solveQuest " + userVarText("SelectedQuest"));
}

void ClientSolvePlayerQuest(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->orders.solvePlayerQuest();
}

void StartDeclineQuest(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->orders.startDeclineQuest();
}

void ClientDeclineQuest(const CommandArgs&)
{
    // Takes the quest from QuestToDecline, not from SelectedQuest, so a new selection made
    // meanwhile doesn't change which quest is declined.
    if (gGameClient && gUserVarSystem)
        gGameClient->sendDeclineQuest(gUserVarSystem->getIntVar("QuestToDecline"));
}

void ClientSkipPlayerQuest(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->orders.skipPlayerQuest();
}

void ClientSkipQuest(const CommandArgs&)
{
    ClientRequests::send("skipQuest " + userVarText("SelectedQuest"));
}

void chatClient(const CommandArgs& args)
{
    if (gGameClient)
        gGameClient->orders.chat(args[0]);
}

void clearNpcChat(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->serverReports().setNpcChatText(String());
}

void startRumorClient(const CommandArgs& args)
{
    // Needs three arguments, passed on in the order they came.
    if (gGameClient)
        gGameClient->orders.startRumor(args[0], args[1], args[2]);
}

void reloadCollision(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->orders.reloadCollision();
}

void emailCharHtml(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->orders.emailCharacterPage();
}

void runVendorOrder(int row)
{
    // The row indexes the table directly, so callers must pass one that exists; runSpy has the
    // same rule.
    if (gGameClient)
        gGameClient->orders.runVendorOrder(ClientOrders::vendorOrders[row]);
}

void runSpy(int row)
{
    if (gGameClient)
        gGameClient->orders.runSpy(ClientOrders::spies[row]);
}

} // namespace game_client_commands
