#include "client/game/ServerReports.h"

float ServerReports::getRelationCause(int index) const
{
    return index >= 0 && index < relationCauseCount ? relationCauses[index] : 0.0f;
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
