/*
 * Gives the shared world's default answers, which hold wherever a derived world overrides nothing.
 */
#include "shared/game/GameBase.h"

PackedDataObject* GameBase::getBaseline(int)
{
    return nullptr;
}

void GameBase::applyWorldModifiers(DatabaseEntry*, int, float&) {}

int GameBase::invertResponse(int response)
{
    if (response == 0)
        return 1;
    if (response == 1)
        return 0;
    return 2;
}
