// Stand-in until the client game's getSavedMonsterText: the monster type's
// name and the recorded levels, without the rank words. Once that exists,
// savedMonsterRecordText answers gGameClient->getSavedMonsterText(entryId,
// packed, withAtLevel) and this file goes.
#include "client/game/SavedMonsterText.h"

#include "rules/GameRules.h"
#include "rules/MonsterType.h"

String savedMonsterRecordText(int entryId, int packed, bool withAtLevel)
{
    const MonsterType* type = gGameRules && entryId != -1 ? gGameRules->findMonsterTypeByEntry(entryId) : nullptr;
    if (!type)
        return "$$SavedMonsterTextNone$$";
    String text = type->name.find("$$") == String::npos ? String("$$" + type->name + "$$") : type->name;
    text += formatString(" ($$SavedMonsterTextLevel$$ %d)", packed & 0xff);
    if (withAtLevel)
        text += formatString(" $$SavedMonsterTextAtLevel$$ %d", (packed >> 16) & 0xff);
    return text;
}
