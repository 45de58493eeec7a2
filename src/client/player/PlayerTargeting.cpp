// Stand-ins until the targeting part lands: the interaction is stored and
// nothing is asked of the server.
#include "client/player/PlayerClient.h"

void PlayerClient::setInteraction(int mode, bool force)
{
    (void)force;
    interactionMode = mode;
}

void PlayerClient::interactWith(EntityClient* entity, bool fromHelp)
{
    (void)fromHelp;
    setTarget(entity, true);
}

void PlayerClient::requestSkillUse(int tree, int index, EntityClient* skillTarget)
{
    (void)tree;
    (void)index;
    (void)skillTarget;
}

bool PlayerClient::useSkillOn(int tree, int index, EntityClient* entity, bool anyEntity, bool fromHelp)
{
    (void)tree;
    (void)index;
    (void)entity;
    (void)anyEntity;
    (void)fromHelp;
    return false;
}

bool PlayerClient::isStayingStill() const { return stayStillToggled; }
