// What the interface's conditions ask of the client game: the trade
// desires of the selected covenant and the parsed character's flags.
#include "client/Client.h"
#include "client/Systems.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/game/GameClient.h"
#include "shared/covenants/TradeOffer.h"

void GameClient::getTradeDesires(Array<TradeItem>& out) const
{
    out.clear();
    auto* own = gClient ? dynamic_cast<PlayerCovenantClient*>(gClient->getPlayerCovenant()) : nullptr;
    const TradeOffer* offer = own && selectedCovenant != -1 ? own->getTradeOffer(selectedCovenant) : nullptr;
    if (!offer)
        return;
    // The offer is written from the covenant's side: side 1 is what it asks
    // of the player.
    for (const TradeItem& item : offer->items)
        if (item.side == 1)
            out.push_back(item);
}

bool GameClient::hasParsedPlayerFlag(int flag) const
{
    return getParsedCharacterFlag(flag);
}
