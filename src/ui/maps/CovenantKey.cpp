/*
 * Builds the key afresh on each draw: a filter walks the client game's covenant list, and a loop
 * then puts out one row per covenant that passed. A covenant that is met or destroyed therefore
 * joins or leaves the key at the next draw. Position, marker size, text offset and line spacing
 * come from the interface settings.
 */
#include "ui/maps/CovenantKey.h"

#include "client/Systems.h"
#include "client/covenants/CovenantClient.h"
#include "client/game/GameClient.h"
#include "core/Color.h"
#include "render/Draw2D.h"
#include "render/GraphicsRenderer.h"
#include "render/StandardResources.h"
#include "render/TextDrawing.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"

namespace covenantkey {

namespace {
const int PaletteWhite = 0;
const int MarkerTexture = 6;
const int SmallFont = 2;
} // namespace

Array<const CovenantBase*> listed()
{
    Array<const CovenantBase*> out;
    if (!gGameClient)
        return out;
    const int count = static_cast<int>(gGameClient->covenants.size());
    const int own = gGameClient->getPlayerCovenantIndex();
    const bool ownIsFull = gGameRules && gGameRules->playerCovenantAFullCovenant;
    for (int i = 0; i < count; ++i) {
        const CovenantClient* covenant = gGameClient->covenants[static_cast<size_t>(i)];
        if (!covenant || (i == count - 1 && !ownIsFull) || covenant->destroyed)
            continue;
        // With no own covenant (-1) the test is skipped and whatever passed the line above is
        // listed. The own index is exempt, so it needs no entry for having met itself.
        if (own != -1 && i != own && !covenant->hasMet(own))
            continue;
        out.push_back(covenant);
    }
    return out;
}

void draw(const ResourceHandle& font)
{
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer || !gUISystem)
        return;
    const UISettings& settings = gUISystem->settings;
    StandardResources& standard = renderer->standardResources();
    const ResourceHandle* textFont = font.isEmpty() ? standard.getStandardTexture(SmallFont) : &font;
    ResourceHandle* marker = standard.getStandardTexture(MarkerTexture);
    const float side = settings.worldMapKeyMarkerSize;
    float x = settings.worldMapKeyPosition.x, y = settings.worldMapKeyPosition.y;
    for (const CovenantBase* covenant : listed()) {
        if (marker)
            renderer->draw2D().draw2DQuad(*marker, x, y, x + side, y + side, getPaletteColor(covenant->getColor()),
                                          1.0f, false, false, false, false);
        if (textFont)
            renderer->textDrawing().drawText(*textFont, covenant->getName(), x + settings.worldMapKeyTextOffset, y,
                                             getPaletteColor(PaletteWhite), true, 1.0f, 0.0f);
        // Moves down even if the marker or the font is missing, since either is drawn without the
        // other. With a start of 100 and a spacing of 12 the third row lies at 124.
        y += settings.worldMapKeyLineSpace;
    }
}

} // namespace covenantkey
