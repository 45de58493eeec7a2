// The "HardcoreTop10" text: the client game's hall of heroes, ten entries.
#include "client/game/GameClient.h"
#include "ui/TextSourceRules.h"
#include "ui/UIWidget.h"

namespace {
const int hallOfHeroesEntries = 10;
}

namespace text_sources {

String hardcoreTop10(UIWidget&, int, const String&)
{
    return gGameClient ? gGameClient->buildHallOfHeroesText(hallOfHeroesEntries) : String();
}

} // namespace text_sources
