/*
 * Hands server messages and interface commands on to the player's covenant. Functions that act on
 * a server message get the covenant index from their caller, while the interface commands ask the
 * covenant host for its selection at the moment they run. Each call looks the covenant up again
 * through one helper, so no pointer is kept from one command to the next.
 */
#include "client/covenants/PlayerCovenantCommands.h"

#include "client/Client.h"
#include "client/covenants/PlayerCovenantClient.h"

namespace game_client_commands {

namespace {

// Null also when the client's covenant is of another class, so one null test covers each way of
// having none.
PlayerCovenantClient* playerCovenant()
{
    return gClient ? dynamic_cast<PlayerCovenantClient*>(gClient->getPlayerCovenant()) : nullptr;
}

} // namespace

void storeCovenantStatement(int covenantIndex, const String& text)
{
    if (PlayerCovenantClient* covenant = playerCovenant())
        covenant->setStatement(covenantIndex, text);
}

void dropIncomingOffer(int covenantIndex)
{
    if (PlayerCovenantClient* covenant = playerCovenant())
        covenant->clearTradeOffer(covenantIndex);
}

void keepIncomingOffer(int covenantIndex, const TradeOffer& offer)
{
    if (PlayerCovenantClient* covenant = playerCovenant())
        covenant->setTradeOffer(covenantIndex, offer);
}

void ignoreTrade(const CommandArgs&)
{
    if (PlayerCovenantClient* covenant = playerCovenant())
        covenant->ignoreTrade(getPlayerCovenantHost().getSelectedCovenant());
}

void clearCovenantStatement(const CommandArgs&)
{
    if (PlayerCovenantClient* covenant = playerCovenant())
        covenant->clearStatement(getPlayerCovenantHost().getSelectedCovenant());
}

void ignoreCovenant(const CommandArgs& args)
{
    PlayerCovenantClient* covenant = playerCovenant();
    // The empty list is tested before args[0] is read; a command without a value changes nothing.
    if (!covenant || args.empty())
        return;
    covenant->setCovenantIgnored(getPlayerCovenantHost().getSelectedCovenant(), args[0].toInt() != 0);
}

void listPlayerRecruits(std::vector<Info>& out)
{
    if (const PlayerCovenantClient* covenant = playerCovenant())
        covenant->listRecruits(out);
}

} // namespace game_client_commands
