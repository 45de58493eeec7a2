// Which entities the help panel's show-items view labels.
#include "client/entities/EntityClient.h"

// Items, money and quest items on the ground that the player can see.
bool EntityClient::showsItemLabel() const
{
    return isGroundItem() && !isHidden() && isVisibleToPlayer() && !isDead() && alpha > 0.0f &&
           getEntityClientHost().isRevealed(getPosition());
}
