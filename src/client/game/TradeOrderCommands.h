#pragma once
// The client game's handlers of the trade screen's commands, the server's
// offer lines and the screens' orders: each a row's handler in
// GameClientCommands, a thin bridge to the offer under construction
// (TradeOfferBuilder) or the orders (ClientOrders). Tests call them
// directly too.
#include "core/CommandSystem.h"

namespace game_client_commands {

// ---- Trade offers ----
void clearOffer(const CommandArgs& args);
void clearTradeOurSide(const CommandArgs& args);
void chooseGoldAmount(const CommandArgs& args);
void chooseInfluenceAmount(const CommandArgs& args);
void chooseCrystalsAmount(const CommandArgs& args);
void chooseOtherCovenant(const CommandArgs& args);
void addGoldToOffer(const CommandArgs& args);
void addAllGoldToOffer(const CommandArgs& args);
void addInfluenceToOffer(const CommandArgs& args);
void addCrystalsToOffer(const CommandArgs& args);
void addAgreementToOffer(const CommandArgs& args);
void addAdventureToOffer(const CommandArgs& args);
void addItemToOffer(const CommandArgs& args);
void addTradeRouteToOffer(const CommandArgs& args);
void addToOffer(const CommandArgs& args);
void removeFromOffer(const CommandArgs& args);
// From the server.
void offerToPlayer(const CommandArgs& args);
void updateTrade(const CommandArgs& args);

// ---- Orders ----
void cancelCurrentTreaty(const CommandArgs& args);
void ClientAcceptQuest(const CommandArgs& args);
void ClientSolveQuest(const CommandArgs& args);
void ClientSolvePlayerQuest(const CommandArgs& args);
void StartDeclineQuest(const CommandArgs& args);
void ClientDeclineQuest(const CommandArgs& args);
void ClientSkipPlayerQuest(const CommandArgs& args);
void ClientSkipQuest(const CommandArgs& args);
void chatClient(const CommandArgs& args);
void clearNpcChat(const CommandArgs& args);
void startRumorClient(const CommandArgs& args);
void reloadCollision(const CommandArgs& args);
void emailCharHtml(const CommandArgs& args);
// One handler per row of ClientOrders::vendorOrders and ClientOrders::spies.
template <int Row> void vendorOrder(const CommandArgs& args);
template <int Row> void hireSpy(const CommandArgs& args);
void runVendorOrder(int row);
void runSpy(int row);

template <int Row> void vendorOrder(const CommandArgs&)
{
    runVendorOrder(Row);
}

template <int Row> void hireSpy(const CommandArgs&)
{
    runSpy(Row);
}

} // namespace game_client_commands
