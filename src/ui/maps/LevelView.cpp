/*
 * Draws the world map's level view: explored level images laid side by side on a plane around the
 * player, with markers, names and a tooltip for the marker under the mouse. draw() runs the frame
 * in a fixed order: layout() settles the grid origin, single-level mode and scroll, then the
 * images are drawn, the blips rebuilt, one of them hovered, and names and blips drawn. Scroll,
 * zoom and the blip list live in the WorldMap's state, shared by these steps. getLevelViewPoint()
 * places things on the plane, and screenToLevelPosition() goes the other way for the mouse.
 */
#include "ui/maps/LevelView.h"

#include <algorithm>
#include <cmath>

#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/entities/EntityClient.h"
#include "client/covenants/CovenantClient.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "render/Camera.h"
#include "render/Draw2D.h"
#include "render/GLApi.h"
#include "render/GLStateCache.h"
#include "render/GraphicsRenderer.h"
#include "render/InterfaceSpace.h"
#include "render/ShaderLoading.h"
#include "render/StandardResources.h"
#include "render/TextDrawing.h"
#include "render/TextureLoader.h"
#include "render/TextureNames.h"
#include "render/TextureResource.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "shared/GateInfoList.h"
#include "shared/Level.h"
#include "shared/Systems.h"
#include "shared/World.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"
#include "ui/maps/CovenantKey.h"
#include "ui/maps/WorldMap.h"
#include "ui/widgets/UIScrollBar.h"

namespace {

// One level is this many map units across.
const float LevelSpan = 256.0f;
const float HoverReach = 10.0f;
const int EntityIndexCount = 4000;
const int PaletteWhite = 0, PaletteGreen = 2, PaletteBlue = 3, PaletteCyan = 8;
const int TextureKindMap = 6;

PlayerClient* localPlayer()
{
    return gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
}

// One scroll step moves the map four units along a diagonal: the camera
// looks at the plane turned by 45 degrees.
Vector2 scrollShift(int horizontal, int vertical)
{
    // One horizontal step gives (-4, -4) and one vertical step (4, -4), so the two bars move the
    // map at right angles to each other.
    const float h = static_cast<float>(horizontal), v = static_cast<float>(vertical);
    return Vector2(4.0f * v - 4.0f * h, -4.0f * h - 4.0f * v);
}

} // namespace

void LevelView::loadShaders()
{
    GraphicsRenderer* renderer = graphicsRenderer();
    if (renderer) {
        StandardResources& standard = renderer->standardResources();
        // A missing standard texture leaves the handle as it was. dot must be filled before
        // icons.load() below, which takes it.
        if (ResourceHandle* handle = standard.getStandardTexture(4))
            dot = *handle;
        if (ResourceHandle* handle = standard.getStandardTexture(7))
            covenantMarker = *handle;
    }
    icons.load(true, dot);
}

bool LevelView::gridOffset(int level, int& column, int& row) const
{
    // Both are zeroed first, so an unknown level gets false and the origin's cell.
    // getLevelViewPoint() and recentreOnPlayer() ignore the result and rely on that. The origin is
    // the one layout() stored, so layout() must have run.
    column = row = 0;
    if (map.state.singleLevel)
        return true;
    int depth = 0;
    if (!gWorld || level < 0 || level >= gWorld->getNumLevels())
        return false;
    gWorld->getLevelGridPosition(level, column, row, depth);
    column -= originColumn, row -= originRow;
    return true;
}

bool LevelView::isLevelDisplayable(int level) const
{
    // In single-level mode the shown level is the one drawn. On the grid a level must share its
    // depth, since column and row alone do not tell depths apart, and its cell must not be
    // negative.
    if (map.state.singleLevel)
        return level == map.getShownLevel();
    if (!gWorld || level < 0 || level >= gWorld->getNumLevels())
        return false;
    int column = 0, row = 0, depth = 0, shownColumn = 0, shownRow = 0, shownDepth = 0;
    gWorld->getLevelGridPosition(level, column, row, depth);
    gWorld->getLevelGridPosition(map.getShownLevel(), shownColumn, shownRow, shownDepth);
    return depth == shownDepth && column >= 0 && row >= 0;
}

// Lays the level grid over the world around the player: a cell is 256 units across, and before
// scrolling the origin's cell has its middle at the player's position. local is in level
// coordinates and is scaled to the cell. With centre set the half-cell step back is left out, so
// local (0, 0) means the cell's middle rather than its corner. With the player at (1000, 1000), no
// scroll and cell (1, 0), the corner is (1128, 872).
Vector2 LevelView::getLevelViewPoint(int level, const Vector2& local, bool centre, bool toScreen) const
{
    const MapRules& rules = map.store.getRules();
    const Position player = map.game->getPlayerPosition();
    int column = 0, row = 0;
    gridOffset(level, column, row);
    Vector2 p(player.x + LevelSpan * static_cast<float>(column),
              player.y + LevelSpan * static_cast<float>(row));
    if (!centre)
        p -= Vector2(LevelSpan / 2.0f, LevelSpan / 2.0f);
    p += scrollShift(map.state.levelHorizontal, map.state.levelVertical);
    p += Vector2(LevelSpan * local.x / rules.levelWidth(), LevelSpan * local.y / rules.levelHeight());
    if (!toScreen || !gClient)
        return p;
    return gClient->worldToScreen(Position(player.level, p), true, false);
}

Position LevelView::screenToLevelPosition(float x, float y) const
{
    const MapRules& rules = map.store.getRules();
    const float W = rules.levelWidth(), H = rules.levelHeight();
    Vector2 offset(0.0f, 0.0f);
    GraphicsRenderer* renderer = graphicsRenderer();
    if (gClient && renderer) {
        Camera& camera = renderer->camera();
        const float kept = camera.getZoom(true);
        // The offset under the mouse depends on the zoom, so the map's own is set for the call and
        // the previous one put back after it.
        camera.setZoom(map.state.levelZoom);
        // The cursor's hot spot.
        offset = gClient->screenToWorldOffset(x - 2.0f, y + 4.0f, true, false);
        camera.setZoom(kept);
    }
    Position p = map.game->getPlayerPosition();
    p.level = map.getShownLevel();
    // The same rounding as in recentreOnPlayer(), here for cell (0, 0): h and v are the whole
    // scroll steps that bring the player's spot to the middle. Adding their shift to the player's
    // position gives the level's middle, to within a step; the scroll is then taken off and the
    // mouse offset added, both turned from cell units into level units.
    const float a = (LevelSpan * p.x / W - LevelSpan / 2.0f) / 4.0f;
    const int h = static_cast<int>(std::floor(((LevelSpan * p.y / H - LevelSpan / 2.0f) / 4.0f + a) * 0.5f));
    const int v = static_cast<int>(std::floor(static_cast<float>(h) - a));
    const Vector2 scroll = scrollShift(map.state.levelHorizontal, map.state.levelVertical) * (W / LevelSpan);
    // In a level of 512 by 512 with the player at (384, 256), h is 8 and v is -8, so x becomes 384
    // - 128 = 256, the middle.
    const Vector2 centreShift = scrollShift(h, v) * (W / LevelSpan);
    p.x += centreShift.x - scroll.x + offset.x * W / LevelSpan;
    p.y += centreShift.y - scroll.y + offset.y * H / LevelSpan;
    return p;
}

void LevelView::setRanges()
{
    WorldMapState& s = map.state;
    int span = 0;
    if (!s.singleLevel && gWorld) {
        int shownColumn = 0, shownRow = 0, shownDepth = 0;
        gWorld->getLevelGridPosition(map.getShownLevel(), shownColumn, shownRow, shownDepth);
        int maxColumn = 0, maxRow = 0;
        PlayerClient* player = localPlayer();
        for (int level = 0; level < gWorld->getNumLevels(); ++level) {
            int column = 0, row = 0, depth = 0;
            gWorld->getLevelGridPosition(level, column, row, depth);
            // The range grows with known levels of the shown depth, so unknown ones leave no trace
            // in the bars.
            const bool known =
                map.hasLevelMap(level) ||
                (player && (player->isLevelDiscovered(level) || player->hasOwnQuestInLevel(level, true)));
            if (depth != shownDepth || !known)
                continue;
            // The maxima start at 0, so levels before the origin do not widen the range.
            maxColumn = std::max(maxColumn, column - originColumn);
            maxRow = std::max(maxRow, row - originRow);
        }
        span = maxColumn + maxRow;
    }
    // A lone cell gives 192, and each further column or row adds 96: a span of 2 gives 384.
    const int range = (1536 * span + 3072) / 16;
    if (range != s.verticalRange) {
        s.verticalRange = range;
        for (UIScrollBar* bar : {map.verticalLevel, map.verticalArea})
            if (bar)
                bar->setRange(range, 60);
    }
    if (range != s.horizontalRange) {
        s.horizontalRange = range;
        for (UIScrollBar* bar : {map.horizontalLevel, map.horizontalArea})
            if (bar)
                bar->setRange(range, 60);
    }
}

void LevelView::recentreOnPlayer()
{
    WorldMapState& s = map.state;
    const MapRules& rules = map.store.getRules();
    int column = 0, row = 0;
    gridOffset(map.getShownLevel(), column, row);
    const Position player = map.game->getPlayerPosition();
    // Solves for the scroll that puts the player's marker at the player's own position on the
    // plane. u and its row counterpart are the marker's distance from there in steps of four
    // units; scrollShift() cancels them when h is half their sum and v is h - u. In cell (0, 0),
    // with the player at three quarters of the width and half the height, u is 16 and the other 0,
    // so h = 8, v = -8 and the shift is (-64, 0).
    const float u = (LevelSpan * static_cast<float>(column) - LevelSpan / 2.0f +
                     LevelSpan * player.x / rules.levelWidth()) /
                    4.0f;
    const int h = static_cast<int>(std::floor(((LevelSpan * static_cast<float>(row) - LevelSpan / 2.0f +
                                                LevelSpan * player.y / rules.levelHeight()) /
                                                   4.0f +
                                               u) *
                                              0.5f));
    const int v = static_cast<int>(std::floor(static_cast<float>(h) - u));
    // The middle of a bar stands for zero scroll. The vertical bar counts against v, the
    // horizontal one with h.
    if (map.verticalLevel)
        map.verticalLevel->setScrollPosition(s.verticalRange / 2 - v);
    if (map.horizontalLevel)
        map.horizontalLevel->setScrollPosition(s.horizontalRange / 2 + h);
    if (map.verticalArea)
        map.verticalArea->setScrollPosition(s.verticalRange / 2);
    if (map.horizontalArea)
        map.horizontalArea->setScrollPosition(s.horizontalRange / 2);
    map.readScrollBars();
    // With either bar missing the scroll cannot come from the pair, so it is set directly.
    if (!map.verticalLevel || !map.horizontalLevel)
        s.levelVertical = v, s.levelHorizontal = h;
}

void LevelView::drawLevelImages()
{
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    const int n = map.store.getGridSize();
    const Color white = getPaletteColor(PaletteWhite);
    for (int level = 0; level < map.store.getLevelListSize(); ++level) {
        LevelMap* levelMap = map.store.getLevelMap(level, false);
        if (!levelMap || !isLevelDisplayable(level))
            continue;
        // The texels may change at any update: uploaded every frame.
        if (levelMap->glTexture == -1)
            levelMap->glTexture = renderer->textureLoader().uploadTexture(levelMap->getTexels().data(), n, n,
                                                                          GL_RGBA, 1, TextureKindMap);
        else if (renderer->getGLApi().live) {
            // The texture exists, so its texels are replaced in place instead of making a new one
            // each frame; without live GL this is skipped.
            renderer->textureNames().bindTexture(levelMap->glTexture);
            renderer->getGLApi().texSubImage2D(GL_TEXTURE_2D, 0, 0, 0, n, n, GL_RGBA, GL_UNSIGNED_BYTE,
                                               levelMap->getTexels().data());
        }
        // Cells stand 256 apart but the quads are 257 wide, so neighbours overlap by one unit and
        // leave no gap. GL_ONE with GL_ZERO overwrites what is there, so a texel's alpha, which
        // holds how far it is explored, does not make it see-through.
        const Vector2 corner = getLevelViewPoint(level, Vector2(0.0f, 0.0f), false, false);
        renderer->draw2D().drawImmediateQuad(levelMap->glTexture, corner.x, corner.y, corner.x + 257.0f,
                                             corner.y + 257.0f, white, 1.0f, GL_CLAMP_TO_EDGE, 0.0f, 0.0f,
                                             1.0f, 1.0f, GL_ONE, GL_ZERO);
    }
}

// Uploads each stored image as a new texture and forgets the old name without freeing it, so call
// it when the old textures are already gone with their GL context. A level with no texture yet
// gets one too.
void LevelView::recreateTextures()
{
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    const int n = map.store.getGridSize();
    for (int level = 0; level < map.store.getLevelListSize(); ++level)
        if (LevelMap* levelMap = map.store.getLevelMap(level, false))
            levelMap->glTexture = renderer->textureLoader().uploadTexture(levelMap->getTexels().data(), n, n,
                                                                          GL_RGBA, 1, TextureKindMap);
}

// Rebuilds the list from nothing, so hover() may enlarge an entry without lasting effect. The
// meaning of target depends on the kind: an entity number, an index into the covenants, gate infos
// or town gates, or a level; -1 means none. Sources that need a missing player, world or client
// game are skipped. Order matters where blips meet: hover() takes the earlier of two equally near
// ones, and within a drawing pass later ones cover earlier ones.
void LevelView::buildBlips()
{
    WorldMapState& s = map.state;
    s.blips.clear();
    PlayerClient* player = localPlayer();
    auto addEntity = [&](EntityClient* entity, MapBlipKind kind, bool onTop) {
        MapBlip blip;
        blip.place = blip.position = entity->getPosition();
        blip.kind = kind;
        blip.size = 8.0f;
        blip.text = entity->getTooltipText(false, true, true, false);
        blip.target = entity->getEntityNumber();
        blip.onTop = onTop;
        // White leaves the colours of an entity's own picture unchanged; without one, the icon is
        // tinted with the entity's map colour.
        if (!entity->blipTexture.isEmpty()) {
            blip.icon = entity->blipTexture;
            blip.color = getPaletteColor(PaletteWhite);
            if (entity->blipTextureSize > 0.0f)
                blip.size = entity->blipTextureSize;
        } else
            entity->getMapColor(blip.color);
        s.blips.push_back(blip);
    };
    EntityClient* own = gClient ? gClient->getPlayerEntity() : nullptr;
    if (own)
        addEntity(own, MapBlipKind::PlayerBlip, true);
    for (int i = 0; gClient && i < EntityIndexCount; ++i) {
        EntityClient* entity = gClient->getEntity(i, false);
        if (entity && entity != own && entity->isShownOnMap(true))
            addEntity(entity, MapBlipKind::EntityBlip, entity->mapPriority);
    }
    // The covenants' homes, where the rules show them.
    if (gGameClient && gGameRules && gGameRules->showCovenantLocations)
        for (size_t i = 0; i < gGameClient->covenants.size(); ++i) {
            const CovenantClient* covenant = gGameClient->covenants[i];
            if (!covenant || covenant->destroyed)
                continue;
            MapBlip blip;
            blip.place = blip.position = covenant->position;
            blip.color = getPaletteColor(covenant->getColor());
            blip.kind = MapBlipKind::CovenantLocation;
            blip.size = 8.0f;
            blip.text = covenant->getName() + " $$WorldMapCovenantLocation$$";
            blip.target = static_cast<int>(i);
            s.blips.push_back(blip);
        }
    auto addGate = [&](const Position& at, MapBlipKind kind, float size, const String& text, int target) {
        MapBlip blip;
        blip.place = blip.position = at;
        blip.color = getPaletteColor(PaletteCyan);
        blip.kind = kind;
        blip.size = size;
        blip.text = text;
        blip.target = target;
        s.blips.push_back(blip);
    };
    // The player's own gate.
    if (player && player->playerGatePosition.level != -1)
        addGate(player->playerGatePosition, MapBlipKind::JumpGate, 12.0f, "$$WorldMapPlayersGate$$", -1);
    if (player) {
        // The known jump gates.
        for (int i = 0; i < player->getNumGateInfos(); ++i) {
            const GateInfo* gate = player->getGateInfo(i);
            if (!gate || !gate->known || gate->levelIndex < 0)
                continue;
            MapBlip blip;
            blip.place = blip.position = map.getJumpGatePosition(gate->levelIndex);
            blip.color = getPaletteColor(PaletteWhite);
            blip.kind = MapBlipKind::JumpGate;
            blip.size = 16.0f;
            blip.icon = icons.forKind(MapBlipKind::JumpGate);
            blip.text = LocalizationSystem::makeKey(
                "JumpGate", "%s", gWorld ? gWorld->getLevelName(gate->levelIndex).c_str() : "");
            // Null and unknown entries were skipped, so this is the index into the player's full
            // list, not a count of the gates shown.
            blip.target = i;
            s.blips.push_back(blip);
        }
    }
    // The connecting gates seen.
    if (WorldMap::connectingGatesShown() && player)
        for (int level = 0; gWorld && level < map.store.getLevelListSize(); ++level) {
            const Level* found = gWorld->getLevel(level);
            for (int j = 0; found && j < found->getNumConnectors(); ++j) {
                MapBlip blip;
                if (map.makeConnectingGateBlip(level, j, 12.0f, blip))
                    s.blips.push_back(blip);
            }
        }
    // The town's gates and the covenant's gate.
    for (int i = 0; player && gWorld && i < gWorld->getNumTownGates(); ++i)
        addGate(gWorld->getTownGatePosition(i), MapBlipKind::TownGate, 8.0f, "$$WorldMapTownGate$$", i);
    if (player && gWorld && gWorld->playerGatePosition.x >= 0.0f && gWorld->playerGatePosition.y >= 0.0f)
        addGate(gWorld->playerGatePosition, MapBlipKind::TownGate, 8.0f, "$$CovenantGate$$", -1);
    // The level crossings seen.
    for (int level = 0; gWorld && level < gWorld->getNumLevels(); ++level)
        map.addConnectionBlips(level, s.blips);
    // The town's people by their trade.
    for (size_t i = 0; gGameClient && gWorld && i < gGameClient->levelNpcTypes.size(); ++i) {
        const int type = gGameClient->levelNpcTypes[i];
        if (type == NpcTypeNone || type == NpcTypeNormal || !gWorld->hasNpcPosition(static_cast<int>(i)))
            continue;
        MapBlip blip;
        blip.place = blip.position = gWorld->getNpcPosition(static_cast<int>(i));
        blip.color = getPaletteColor(type >= 6 && type <= 9 ? PaletteCyan : PaletteBlue);
        blip.kind = MapBlipKind::EntityBlip;
        blip.size = 8.0f;
        blip.text = "$$NpcType" + gNpcTypeNames.numToName(static_cast<NpcType>(type)) + "$$ $$WorldMapArea$$";
        s.blips.push_back(blip);
    }
    // Other players of a multiplayer game.
    map.addPlayerSlotBlips(MapBlipKind::EntityBlip, 8.0f, true, s.blips);
    // Stored objects of the shown level.
    if (const LevelMap* levelMap = map.store.findLevelMap(map.getShownLevel()))
        for (const StoredMapObject& object : levelMap->objects) {
            MapBlip blip;
            blip.place = blip.position = object.place;
            blip.color = getPaletteColor(PaletteWhite);
            blip.kind = MapBlipKind::StoredObject;
            blip.size = object.iconSize > 0.0f ? object.iconSize : 8.0f;
            blip.text = object.name;
            blip.icon = object.icon;
            s.blips.push_back(blip);
        }
    // Waypoints.
    if (player)
        for (int i = 0; i < player->getNumWaypoints(); ++i) {
            const Position at = player->getWaypointPosition(i);
            if (at.level == -1)
                continue;
            MapBlip blip;
            blip.place = blip.position = at;
            blip.color = gUISystem ? getPaletteColor(gUISystem->getWayPointColor(player->getWaypointColor(i)))
                                   : getPaletteColor(PaletteWhite);
            blip.kind = MapBlipKind::Waypoint;
            blip.size = 16.0f;
            const String name = player->getWaypointName(i);
            // GameMapGame::addWaypoint() adds waypoints without a name; the generic title stands
            // in for it.
            blip.text = (name.empty() ? "$$WayPointName$$" : name) + "\n$$WayPointDesc$$";
            s.blips.push_back(blip);
        }
}

void LevelView::hover()
{
    WorldMapState& s = map.state;
    s.clearHover();
    int mx = 0, my = 0;
    if (gInputSystem)
        gInputSystem->getMousePosition(mx, my);
    int best = -1;
    float bestDistance = 0.0f;
    Vector2 bestPoint;
    for (size_t i = 0; i < s.blips.size(); ++i) {
        const MapBlip& blip = s.blips[i];
        if (!isLevelDisplayable(blip.position.level))
            continue;
        const Vector2 p =
            getLevelViewPoint(blip.position.level, Vector2(blip.position.x, blip.position.y), false, true);
        // Measured on the screen, where the mouse position is given, so the reach does not change
        // with the zoom. The strict comparison below keeps the earlier of two equally near blips.
        const float d = std::hypot(p.x - static_cast<float>(mx), p.y - static_cast<float>(my));
        if (best == -1 || d < bestDistance)
            best = static_cast<int>(i), bestDistance = d, bestPoint = p;
    }
    if (best == -1 || bestDistance >= HoverReach)
        return;
    MapBlip& blip = s.blips[static_cast<size_t>(best)];
    // The enlarged size goes into the list itself, so drawBlips() shows it; the tooltip box below
    // uses it as well.
    blip.size = mapblip::worldMapHoverSize(blip.size);
    s.tooltipText = blip.text;
    // A gate to a known level says what lies there.
    if (mapblip::row(blip.kind).opensLevel && blip.target != -1 && gWorld) {
        const int destination = blip.target;
        String name = gWorld->getLevelName(destination);
        s.tooltipText += "\n" + LocalizationSystem::makeKey("WorldMapStarDesc", "%s", name.c_str());
        // The line above used the bare name; the owners' colour and the quest mark go into the
        // heading of the quest list. A quest of the player's own wins over any other in the level.
        if (gGameClient)
            gGameClient->colorByLevelOwners(destination, name);
        PlayerClient* player = localPlayer();
        if (player && player->hasOwnQuestInLevel(destination, true))
            name = "$$QuestTitlePlayerInQuestLevel$$" + name;
        else if (gGameClient && gGameClient->hasQuestInLevel(destination))
            name = "$$QuestTitlePlayerInQuestLevelDontHave$$" + name;
        s.tooltipText += "\n\n$$AvailableQuestsIn$$ " + name + ":\n" +
                         (gGameClient ? gGameClient->getQuestsInLevelText(destination, "  ") : String());
    }
    s.tooltipSize = Vector2(blip.size, blip.size);
    s.tooltipPosition = Vector2(bestPoint.x - blip.size / 2.0f, bestPoint.y - blip.size / 2.0f);
    s.hoveredBlip = best;
}

void LevelView::drawNames()
{
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    TextDrawing& text = renderer->textDrawing();
    StandardResources& standard = renderer->standardResources();
    PlayerClient* player = localPlayer();
    if (map.showZoneNames.isValid(false) && map.showZoneNames.getBool())
        if (ResourceHandle* font = standard.getStandardTexture(3))
            for (int level = 0; gWorld && level < map.store.getLevelListSize(); ++level) {
                const bool quest = player && player->hasOwnQuestInLevel(level, true);
                if ((!quest && !map.hasLevelMap(level)) || !isLevelDisplayable(level))
                    continue;
                const String name = gWorld->getLevelName(level);
                float w = 0.0f, h = 0.0f;
                text.getTextSize(*font, name, w, h);
                const Vector2 corner = getNameCorner(level, w, h);
                text.drawText(*font, name, corner.x, corner.y,
                              getPaletteColor(quest ? PaletteGreen : PaletteWhite), true, 1.0f, 0.0f);
            }
    if (map.showStoredNames.isValid(false) && map.showStoredNames.getBool())
        if (ResourceHandle* font = standard.getStandardTexture(2))
            for (const MapBlip& blip : map.state.blips) {
                if (!mapblip::row(blip.kind).namedOnWorldMap || !isLevelDisplayable(blip.position.level))
                    continue;
                const Vector2 p = getLevelViewPoint(blip.position.level,
                                                    Vector2(blip.position.x, blip.position.y), false, true);
                float w = 0.0f, h = 0.0f;
                text.getTextSize(*font, blip.text, w, h);
                // Centred over the blip and lifted by its own height plus a gap that shrinks as
                // the zoom value grows: a height of 16 gives 20 at zoom 1 and 18 at zoom 2.
                text.drawText(*font, blip.text, p.x - w / 2.0f, p.y - (h + h * 0.25f / map.state.levelZoom),
                              getPaletteColor(PaletteWhite), true, 1.0f, 0.0f);
            }
}

Vector2 LevelView::getNameCorner(int level, float width, float height) const
{
    const Vector2 p = getLevelViewPoint(level, Vector2(0.0f, 0.0f), true, true);
    // A single level leaves its middle to the player's marker.
    const float rise = map.state.singleLevel ? 70.0f : 0.0f;
    // A name of 80 by 20 with the level's middle at (400, 300) starts at (360, 290), or at (360,
    // 220) for a single level.
    return Vector2(p.x - width / 2.0f, p.y - height / 2.0f - rise);
}

void LevelView::drawBlips()
{
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    // The second pass draws the blips marked onTop, so they cover the others whatever their place
    // in the list.
    for (int pass = 0; pass < 2; ++pass)
        for (const MapBlip& blip : map.state.blips) {
            if (blip.onTop != (pass == 1) || !isLevelDisplayable(blip.position.level))
                continue;
            ResourceHandle icon = blip.icon;
            if (icon.isEmpty())
                icon = blip.kind == MapBlipKind::CovenantLocation        ? covenantMarker
                       : blip.kind == MapBlipKind::Waypoint && pass == 1 ? dot
                                                                         : icons.forKind(blip.kind);
            const TextureResource* texture = getShaderTexture(icon);
            const Vector2 c = getLevelViewPoint(blip.position.level,
                                                Vector2(blip.position.x, blip.position.y), false, false);
            const float half = blip.size / 2.0f;
            renderer->draw2D().drawImmediateQuad(texture ? texture->glName : 0, c.x - half, c.y - half,
                                                 c.x + half, c.y + half, blip.color, 1.0f, GL_CLAMP, 0.0f,
                                                 0.0f, 1.0f, 1.0f, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
}

bool LevelView::layout()
{
    WorldMapState& s = map.state;
    // Later steps depend on earlier ones: gridOffset() needs the origin, which is level 0's cell,
    // setRanges() needs the single-level flag, and recentreOnPlayer() needs both and the new
    // ranges, whose halves are its zero points.
    if (gWorld)
        gWorld->getLevelGridPosition(0, originColumn, originRow, originDepth);
    if (!map.game->hasPlayer())
        return false;
    const int shown = map.getShownLevel();
    int column = -1, row = -1, depth = 0;
    if (gWorld && shown >= 0 && shown < gWorld->getNumLevels())
        gWorld->getLevelGridPosition(shown, column, row, depth);
    // The grid is used when the shown level has a cell and the world joins its levels. column and
    // row start at -1, so a missing world or an invalid level ends up in single-level mode.
    s.singleLevel = !(column >= 0 && row >= 0 && gWorld && gWorld->connectNeighborLevels);
    setRanges();
    if (s.recentre)
        recentreOnPlayer();
    return true;
}

void LevelView::draw()
{
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    Camera& camera = renderer->camera();
    InterfaceSpace& space = renderer->interfaceSpace();
    const float kept = camera.getZoom(true);
    WorldMapState& s = map.state;
    camera.setGameCamera(s.levelZoom, false, false);
    space.set2DRenderState();
    camera.restoreViewMatrix();
    // The half keeps the grey from dropping to the next darker value when the float becomes a byte
    // again: 128 gives 128.5 / 255.
    const float grey = (static_cast<float>(map.store.getRules().outOfLevelGrey) + 0.5f) / 255.0f;
    space.setClearColor(grey, grey, grey, 1.0f);
    space.clearBuffers();
    space.setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Without a player there is nothing to centre on, so the grey background remains. recentre
    // stays set, and the first frame with a player still centres.
    if (!map.game->hasPlayer()) {
        layout();
        return;
    }
    camera.setZoom(s.levelZoom);
    layout();
    drawLevelImages();
    // buildBlips() empties and refills the list that hover() searches and alters, and drawBlips()
    // shows the alteration, so these three keep their order.
    buildBlips();
    hover();
    space.begin2D();
    drawNames();
    covenantkey::draw(map.keyFont);
    // begin2D() set up the screen for the text; the blips are placed in plane units and need the
    // game camera again.
    camera.setGameCamera(s.levelZoom, false, false);
    camera.restoreViewMatrix();
    drawBlips();
    s.recentre = false;
    // The renderer's camera is shared, so its zoom goes back to the value read at the start.
    camera.setZoom(kept);
}
