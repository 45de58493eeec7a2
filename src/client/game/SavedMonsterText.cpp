// The records' monster texts come from the client game, which knows the
// rank words; without one there is no monster to name.
#include "client/game/SavedMonsterText.h"

#include "client/game/ClientOrders.h"

String savedMonsterRecordText(int entryId, int packed, bool withAtLevel)
{
    const ClientOrders* orders = findClientOrders();
    if (!orders)
        return "$$SavedMonsterTextNone$$";
    return orders->getSavedMonsterText(entryId, packed, withAtLevel);
}
