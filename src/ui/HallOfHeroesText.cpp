// The "HardcoreTop10" text: the client game's hall of heroes, ten entries.
#include "client/game/GameClient.h"
#include "ui/UIWidget.h"

namespace {
const int hallOfHeroesEntries = 10;
}

String hardcoreTop10Text(UIWidget&, int, const String&)
{
    return gGameClient ? gGameClient->buildHallOfHeroesText(hallOfHeroesEntries) : String();
}
