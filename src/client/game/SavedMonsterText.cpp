// The records' monster texts come from the client game, which knows the
// rank words; without one there is no monster to name.
#include "client/game/SavedMonsterText.h"

#include "client/Systems.h"
#include "client/game/GameClient.h"

String savedMonsterRecordText(int entryId, int packed, bool withAtLevel)
{
    if (!gGameClient)
        return "$$SavedMonsterTextNone$$";
    return gGameClient->getSavedMonsterText(entryId, packed, withAtLevel);
}
