#pragma once
// The quests' side of a player (PlayerQuests.h): the copies its journal
// holds and the quest commands its client sends, answered by the world's
// quest board. The composition root installs the one instance.
#include "server/creatures/PlayerQuests.h"

const PlayerQuests& questPlayerServices();
