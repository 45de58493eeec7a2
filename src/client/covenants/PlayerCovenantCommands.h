#pragma once
// What the client commands do with the player's covenant: the offers and
// statements the server sends it, the ignore choices of the relations
// screen (each on the covenant selected there), and the recruit list.
// Without a player covenant each does nothing.
#include <vector>

#include "core/CommandSystem.h"
#include "core/String.h"

struct TradeOffer;

namespace game_client_commands {

// The server's "covenantStatement": that covenant's statement is kept.
void storeCovenantStatement(int covenantIndex, const String& text);
// The server's "offerExpired": that covenant's incoming offer is emptied.
void dropIncomingOffer(int covenantIndex);
// The server's "offerToPlayer" (other than a counter-proposal request):
// kept as that covenant's incoming offer.
void keepIncomingOffer(int covenantIndex, const TradeOffer& offer);

// Interface commands on the selected covenant.
void ignoreTrade(const CommandArgs& args);
void clearCovenantStatement(const CommandArgs& args);
// ignore: non-zero ignores the covenant, 0 stops ignoring it.
void ignoreCovenant(const CommandArgs& args);

// The list "getNpcList": the recruits by their texts, the slot as value.
void listPlayerRecruits(std::vector<Info>& out);

} // namespace game_client_commands
