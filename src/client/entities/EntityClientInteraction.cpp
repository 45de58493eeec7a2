// The interaction kind of an entity under the mouse.
//
// Stand-in: the interaction kinds (talking, trading, gates, stashes, quests,
// deliveries and the rest) are a later issue. Until then this answers only
// what picking needs: 0 where a click does nothing (no local player, hidden,
// not selectable, an item not ready to be picked up, a trap, a dead NPC, an
// invisible target, a thing of no kind that is not solid), 23 for what can
// be picked up, 2 for what the player can attack, and 4 (plain) for the
// rest.
#include "assets/Database.h"
#include "client/entities/EntityClient.h"

namespace {

const int kindNone = 0;
const int kindAttack = 2;
const int kindPlain = 4;
const int kindPickUp = 23;

} // namespace

int EntityClient::getCursorType(bool interact, int unused, bool fromHelp) const
{
    (void)unused, (void)fromHelp;
    const int playerIndex = getEntityClientHost().getPlayerEntityIndex();
    if (playerIndex == -1 || (isHidden() && getEntityNumber() != playerIndex) || !canBeSelected)
        return kindNone;
    const int type = getDatabaseEntryType();
    if (type == DbTypeItem && !canBePickedUp())
        return kindNone;
    if (type == DbTypeItem || type == DbTypeMoney || type == DbTypeQuestItem)
        return interact ? kindPickUp : kindPlain;
    if (type == DbTypeTrap || (isNpc && isDead()))
        return kindNone;
    if (canAttack && !isInPlayerCovenant()) {
        if (!interact || isPet() || isDead() || noDirectAttack)
            return kindPlain;
        return getAlpha() > 0.0f ? kindAttack : kindNone;
    }
    if (isNpc || isVendor || isStash || isPedestal || isNpcList || isGate || isLifeStone || isUsable())
        return kindPlain;
    return isSolid() ? kindPlain : kindNone;
}
