// What the help panel shows for the point under the mouse: the world map's
// tooltip while it is shown, else the menus', else the entity the mouse is
// over in the world.
#include "client/Client.h"
#include "ui/maps/MiniMap.h"
#include "ui/maps/WorldMap.h"
#include "client/Systems.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "ui/UIHooks.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIHelp.h"

namespace {

// Closer than this, an entity's tooltip gives its close-up details.
const float nearTooltipDistance = 150.0f;
// A stash's box stands this far above its screen point.
const float stashBoxRise = 64.0f;
const float stashBoxSide = 32.0f;

void mousePosition(int& x, int& y)
{
    x = 0, y = 0;
    if (gInputSystem)
        gInputSystem->getMousePosition(x, y);
}

// The world map answers only while no help menu covers it.
bool worldMapAnswers(const UISystem& ui)
{
    return getUIHooks().isWorldMapShown() && !ui.isMenuVisible("HelpWorldMap") && !ui.isMenuVisible("HelpSystem");
}

} // namespace

void UISystem::getToolTip(String& text, String& secondText, Vector2& boxPosition, Vector2& boxSize,
                          float& backgroundAlpha, float& wrapWidth)
{
    text.clear();
    secondText.clear();
    float alpha = 0.0f;
    if (worldMapAnswers(*this)) {
        if (gWorldMap && gWorldMap->getHighlightInfo(text, boxPosition, boxSize, alpha)) {
            backgroundAlpha = alpha;
            return;
        }
        // Else the map's own menu answers (its buttons and bars).
        int x = 0, y = 0;
        mousePosition(x, y);
        if (UIMenu* menu = findMenu("WorldMap"))
            menu->getHighlightInfo(x, y, text, secondText, boxPosition, boxSize, backgroundAlpha, wrapWidth);
        return;
    }
    int x = 0, y = 0;
    mousePosition(x, y);
    buildVisibleMenuList(true, false, queryList);
    for (size_t i = 0; i < queryList.size(); ++i)
        if (queryList[i]->getHighlightInfo(x, y, text, secondText, boxPosition, boxSize, backgroundAlpha, wrapWidth))
            return;
    if (getWidgetUnderMouse(true))
        return;
    if (gMiniMap && gMiniMap->isOn() && gMiniMap->getHighlightInfo(text, boxPosition, boxSize, alpha)) {
        backgroundAlpha = alpha;
        return;
    }
    EntityClient* entity = gClient ? gClient->getHighlightedEntity() : nullptr;
    if (!entity || entity->isSecret || (gGameClient && !gGameClient->isPositionRevealed(entity->getPosition())))
        return;
    EntityClient* player = gClient->getPlayerEntity();
    const float distance = player ? entity->getDistanceTo(player, false) : nearTooltipDistance;
    text = entity->getTooltipText(false, true, true, distance < nearTooltipDistance);
    if (entity->isStash) {
        boxPosition = gClient->worldToScreen(entity->getPosition(), true, false);
        boxPosition.y -= stashBoxRise;
        boxSize = Vector2(stashBoxSide, stashBoxSide);
    } else {
        boxPosition = Vector2(0.0f, 0.0f);
        boxSize = Vector2(0.0f, 0.0f);
    }
}

void UISystem::getToolTipImages(ResourceHandle& first, ResourceHandle& second)
{
    first.clear();
    second.clear();
    if (worldMapAnswers(*this))
        return;
    int x = 0, y = 0;
    mousePosition(x, y);
    buildVisibleMenuList(true, false, queryList);
    for (size_t i = 0; i < queryList.size(); ++i)
        if (queryList[i]->getHelpIconTextures(x, y, first, second))
            return;
}

// The bottom help panel's item-label state; false without that panel.
bool UISystem::isShowingItems() const
{
    auto* help = dynamic_cast<UIHelp*>(helpBottomWidget);
    return help && help->showingItemLabels();
}
