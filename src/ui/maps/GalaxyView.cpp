/*
 * Shows the galaxy as stars joined by lanes on a 640 by 480 screen and finds the star under the
 * mouse. Each draw runs the hover search first, which refills the blip list and tooltip in the
 * map's shared state; the star loop then reads the hovered level from there. Search and drawing
 * use the same position and the same test for known levels, so the pointer meets what is on
 * screen. The covenant key comes last and lies on top.
 */
#include "ui/maps/GalaxyView.h"

#include <cmath>

#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "render/Draw2D.h"
#include "render/GraphicsRenderer.h"
#include "render/InterfaceSpace.h"
#include "render/ShaderLoading.h"
#include "render/StandardResources.h"
#include "render/TextDrawing.h"
#include "assets/Database.h"
#include "rules/StatNames.h"
#include "shared/Area.h"
#include "shared/Level.h"
#include "shared/Systems.h"
#include "shared/World.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"
#include "ui/maps/CovenantKey.h"
#include "ui/maps/WorldMap.h"

namespace {

const int UsageInterface = 6;
const int UsageBackground = 7;
const float HoverReach = 10.0f;
const float StarHalfSize = 24.0f;
const int PaletteWhite = 0, PaletteRed = 1, PaletteDimGrey = 53, PaletteMediumPurple = 95;

// Null without a client or a player, or when the player object is of another type, so callers test
// the result.
PlayerClient* localPlayer()
{
    return gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
}

String levelName(int level)
{
    String name = gWorld ? gWorld->getLevelName(level) : String();
    if (gGameClient)
        gGameClient->colorByLevelOwners(level, name);
    return name;
}

} // namespace

void GalaxyView::loadShaders()
{
    // The starfield is the backdrop of every draw; the star stands in for levels whose area has no
    // icon of its own.
    loadShaderResource("Textures/Backgrounds/starfield01.tga", UsageBackground, starfield);
    loadShaderResource("Textures/Icons/Objects/jumpGate.tga", UsageInterface, star);
}

Vector2 GalaxyView::getGalaxyScreenPosition(int level) const
{
    MapGame& game = map.getGame();
    Vector2 galaxy;
    const float width = game.getGalaxyWidth();
    if (!game.getGalaxyPosition(level, galaxy) || width <= 0.0f)
        return Vector2(0.0f, 0.0f);
    const WorldMapState& s = map.getState();
    // The galaxy's full width spans 200 units at zoom 1, and a larger zoom value shrinks it. With
    // a width of 100 and no scrolling, (10, 5) has scale 2 and lands on (340, 230): y is flipped,
    // as it grows downwards on screen. A level without a position gets the screen's corner.
    const float scale = 200.0f / width / s.galaxyZoom;
    return Vector2(320.0f + galaxy.x * scale - 4.0f * static_cast<float>(s.galaxyHorizontal),
                   240.0f - galaxy.y * scale + 4.0f * static_cast<float>(s.galaxyVertical));
}

bool GalaxyView::isLevelKnown(int level) const
{
    MapGame& game = map.getGame();
    // Stored map data make a level known only if it is not secret; a secret one depends on what
    // the game says of the player.
    if (!game.isSecretLevel(level) && map.hasLevelMap(level))
        return true;
    return game.isLevelKnownToPlayer(level);
}

String GalaxyView::starTooltip(int level) const
{
    const String name = levelName(level);
    String marks;
    if (PlayerClient* player = localPlayer())
        player->appendLevelMarks(level, marks);
    const String withMarks = marks + name;
    String text;
    if (map.isJumpGateTeleport()) {
        const int cost = gGameClient ? gGameClient->getJumpGatePrice(level) : 0;
        String costText = LocalizationSystem::formatNumber(cost);
        PlayerClient* player = localPlayer();
        // Marked only when the money is below the price; an exact match stays plain. The price
        // shows up only in the text for a possible jump.
        if (player && player->getStat(StatMoney) < cost)
            costText = "^c001" + costText + "^c145";
        // Three outcomes: a possible jump with its price, a refusal for a level the player has
        // discovered, and a not-activated text for the rest, which is also what a missing local
        // player gets.
        if (map.getGame().canJumpTo(level))
            text =
                LocalizationSystem::makeKey("JumpGateToXForY", "%s %s", withMarks.c_str(), costText.c_str());
        else if (player && player->isLevelDiscovered(level))
            text = LocalizationSystem::makeKey("JumpGateCantJumpToX", "%s", withMarks.c_str());
        else
            text = LocalizationSystem::makeKey("JumpGateCantJumpToXNotActivated", "%s", withMarks.c_str());
    } else
        text = withMarks + "\n" + LocalizationSystem::makeKey("WorldMapStarDesc", "%s", name.c_str());
    if (gGameClient) {
        gGameClient->appendJumpGateHint(level, text);
        text += "\n\n$$AvailableQuestsIn$$ " + name + ":\n" + gGameClient->getQuestsInLevelText(level, "  ");
    }
    return text;
}

void GalaxyView::hover(float mouseX, float mouseY)
{
    WorldMapState& s = map.getState();
    // Cleared before the search, so that a mouse over empty space leaves neither a blip nor an old
    // tooltip.
    s.blips.clear();
    s.clearHover();
    MapGame& game = map.getGame();
    const bool jumping = map.isJumpGateTeleport();
    const int own = game.getPlayerPosition().level;
    int best = -1;
    float bestDistance = 0.0f;
    Vector2 bestPoint;
    for (int level = 0; level < game.getLevelCount(); ++level) {
        // While choosing a jump target the player's own level cannot be picked, though draw still
        // shows its star.
        if (!isLevelKnown(level) || (jumping && level == own))
            continue;
        const Vector2 p = getGalaxyScreenPosition(level);
        const float d = std::hypot(p.x - mouseX, p.y - mouseY);
        // Strictly nearer wins, so of two stars at equal distance the lower level keeps the hover.
        if (best == -1 || d < bestDistance)
            best = level, bestDistance = d, bestPoint = p;
    }
    // The reach is the same for every star, whatever the size of its icon; a distance of exactly
    // 10 is already a miss.
    if (best == -1 || bestDistance >= HoverReach)
        return;
    MapBlip blip;
    blip.kind = MapBlipKind::JumpGate;
    blip.target = best;
    s.blips.push_back(blip);
    s.hoveredBlip = static_cast<int>(s.blips.size()) - 1;
    s.tooltipText = starTooltip(best);
    s.tooltipSize = Vector2(48.0f, 48.0f);
    // Half the tooltip area's 48 units, which centres it on the star: (340, 230) gives a corner at
    // (316, 206).
    s.tooltipPosition = Vector2(bestPoint.x - 24.0f, bestPoint.y - 24.0f);
}

void GalaxyView::draw()
{
    GraphicsRenderer* renderer = graphicsRenderer();
    MapGame& game = map.getGame();
    if (!renderer || !game.hasPlayer() || game.getGalaxyWidth() <= 0.0f)
        return;
    InterfaceSpace& space = renderer->interfaceSpace();
    space.clearBuffers();
    space.begin2D();
    int mx = 0, my = 0;
    if (gInputSystem)
        gInputSystem->getMousePosition(mx, my);
    // Must come before the hovered level is read below, or the enlarged star would lag a frame
    // behind the mouse.
    hover(static_cast<float>(mx), static_cast<float>(my));
    Draw2D& flat = renderer->draw2D();
    const Color white = getPaletteColor(PaletteWhite);
    flat.draw2DQuad(starfield, 0.0f, 0.0f, 640.0f, 480.0f, white, 1.0f, false, false, false, false);

    // Lanes between mapped levels, each drawn once from its lower end.
    for (int level = 0; gWorld && level < game.getLevelCount(); ++level) {
        const Level* from = gWorld->getLevel(level);
        if (!from || game.isSecretLevel(level) || !map.hasLevelMap(level))
            continue;
        for (int j = 0; j < from->getNumConnectors(); ++j) {
            Position place;
            int target = -1, targetConnector = -1, type = 0;
            from->getConnectorWithType(j, place, target, targetConnector, type);
            // A lane between 3 and 7 is drawn at level 3 and skipped at 7. The same test drops a
            // connector whose target is still -1 and one that leads back to its own level.
            if (target <= level || !map.hasLevelMap(target))
                continue;
            flat.drawLine2D(getGalaxyScreenPosition(level), getGalaxyScreenPosition(target), 1.5f,
                            getPaletteColor(type == 3 ? PaletteMediumPurple : PaletteDimGrey),
                            Draw2D::SolidLine);
        }
    }

    const WorldMapState& s = map.getState();
    const int own = game.getPlayerPosition().level;
    const bool blink = gUISystem && gUISystem->isBlinkOn(0.5f);
    const int hoveredLevel = s.hovered() ? s.hovered()->target : -1;
    ResourceHandle* font = renderer->standardResources().getStandardTexture(2);
    for (int level = 0; level < game.getLevelCount(); ++level) {
        if (!isLevelKnown(level))
            continue;
        float half = StarHalfSize;
        const ResourceHandle& icon = starIcon(level, half);
        float alpha = 1.0f;
        // The factors multiply: from a half size of 24 the own star gets 48, a hovered one 36, and
        // the own star under the mouse 72. The own star also pulses between full and half alpha.
        if (level == own) {
            half *= 2.0f;
            alpha = blink ? 1.0f : 0.5f;
        }
        if (level == hoveredLevel)
            half *= 1.5f;
        const Vector2 p = getGalaxyScreenPosition(level);
        if (!icon.isEmpty())
            flat.draw2DQuad(icon, p.x - half, p.y - half, p.x + half, p.y + half, white, alpha, false, false,
                            false, false);
        // In jump mode only levels that can be reached carry a name; otherwise every known level
        // may.
        const bool named = !map.isJumpGateTeleport() || game.canJumpTo(level);
        if (map.showStoredNames.isValid(false) && map.showStoredNames.getBool() && named && font) {
            String marks;
            if (PlayerClient* player = localPlayer())
                player->appendLevelMarks(level, marks);
            const String text = marks + levelName(level);
            float w = 0.0f, h = 0.0f;
            renderer->textDrawing().getTextSize(*font, text, w, h);
            renderer->textDrawing().drawText(*font, text, p.x - w / 2.0f, p.y, white, true, 1.0f, 0.0f);
        }
    }
    covenantkey::draw(map.keyFont);
}

// Icons are loaded on first use and kept by database entry. An entry without a texture is stored
// with an empty handle, so its lookup is not repeated at each draw and the common star is
// returned.
const ResourceHandle& GalaxyView::starIcon(int level, float& halfSize)
{
    halfSize = StarHalfSize;
    const Level* found = gWorld ? gWorld->getLevel(level) : nullptr;
    const DatabaseEntry* entry = found && found->area ? found->area->entry : nullptr;
    if (!entry)
        return star;
    auto known = entryIcons.find(entry);
    if (known == entryIcons.end()) {
        ResourceHandle icon;
        const String name = entry->getString("BlipTexture");
        if (!name.empty())
            loadShaderResource(name, UsageInterface, icon);
        known = entryIcons.emplace(entry, icon).first;
    }
    if (known->second.isEmpty())
        return star;
    // Read only for a level with its own icon, so the common star keeps the standard half size. A
    // size of 32 gives 16; zero or a missing value leaves 24.
    const float size = entry->getFloat("BlipTextureSize", 0.0f);
    if (size > 0.0f)
        halfSize = size * 0.5f;
    return known->second;
}
