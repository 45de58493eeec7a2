#pragma once
// The text of a monster a character's records keep (its entry id and the
// packed levels beside it), for the hall of heroes and the exports.
#include "core/String.h"

String savedMonsterRecordText(int entryId, int packed, bool withAtLevel);
