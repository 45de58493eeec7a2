/*
 * Holds the latest server answers, checks every index into the relation causes, and returns
 * status, causes and both texts to their empty state in one call.
 */
#include "client/game/ServerReports.h"

float ServerReports::getRelationCause(int index) const
{
    if (index < 0 || index >= relationCauseCount)
        return 0.0f;
    return relationCauses[index];
}

void ServerReports::setRelationCause(int index, float value)
{
    if (index >= 0 && index < relationCauseCount)
        relationCauses[index] = value;
}

void ServerReports::clearRelationCauses()
{
    for (float& cause : relationCauses)
        cause = 0.0f;
}

void ServerReports::clear()
{
    clearPlanetStatus();
    clearRelationCauses();
    npcChatText.clear();
    wonGameText.clear();
}
