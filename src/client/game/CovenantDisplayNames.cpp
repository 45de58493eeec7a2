// The covenant names the interface shows in the covenant's colour.
#include "client/covenants/CovenantClient.h"
#include "client/game/GameClient.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"

String GameClient::getCovenantShortDisplayName(int index)
{
    CovenantClient* covenant = getCovenant(index, false);
    if (!covenant || !gGameRules)
        return String();
    return gGameRules->getCovenantShortNameText(covenant);
}
