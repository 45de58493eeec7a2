#pragma once
// The running client game's covenant mirrors and the covenant state the
// interface shows, for readers that need these and not the whole client
// game. Each answers as a game without covenants when no client game runs.
#include "core/String.h"

class CovenantClient;

// Looked up without making one; null without such a mirror.
CovenantClient* findCovenantMirror(int index);
// The covenants the last snapshot listed; 0 without a client game.
int getClientCovenantCount();
// The mirror the last snapshot listed last; null without one.
CovenantClient* findLastCovenant();
// The covenant the interface selected; -1 without a selection.
int getClientSelectedCovenant();
String getClientCovenantShortDisplayName(int index);
// The selected covenant's last answer to an offer.
String getClientDiplomacyResponse();
