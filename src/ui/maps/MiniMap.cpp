/*
 * Draws the mini-map over the running game and answers hovering and clicks on its markers. draw()
 * marks the map's area in the stencil buffer, refreshes the explored image when the camera or zoom
 * calls for it, rebuilds the list of blips, finds the one under the mouse and then paints image
 * and markers inside the mask. The blip list, the hovered index and the tooltip are left behind by
 * draw() for mouseButton() and getHighlightInfo() to use. The explored store and several markers
 * come from the world map, so nothing is drawn without one. setup() must run first, as it readies
 * the settings, icons and texture.
 */
#include "ui/maps/MiniMap.h"

#include <cmath>

#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "core/Vector3.h"
#include "platform/GraphicsSystem.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "render/Camera.h"
#include "render/Draw2D.h"
#include "render/GLApi.h"
#include "render/GLStateCache.h"
#include "render/GraphicsRenderer.h"
#include "render/InterfaceSpace.h"
#include "render/ShaderLoading.h"
#include "render/TextureLoader.h"
#include "render/TextureNames.h"
#include "render/TextureResource.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "shared/GateInfoList.h"
#include "shared/Level.h"
#include "ui/maps/GateBlips.h"
#include "shared/Systems.h"
#include "shared/World.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"
#include "ui/maps/MiniMapBlips.h"
#include "ui/maps/WorldMap.h"

namespace {

const int UsageInterface = 6;
const int TextureKindMap = 6;
const int EntityIndexCount = 4000;
const int PaletteWhite = 0;
// The stencil value the mask shader writes.
const int MaskStencil = 2;

// Null without a client, without a player, or when the player is not a PlayerClient; callers have
// to test the result.
PlayerClient* localPlayer()
{
    return gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
}

bool userFlag(const char* name)
{
    return gUserVarSystem && gUserVarSystem->getBoolVar(name);
}

} // namespace

MiniMap::~MiniMap()
{
    // The global is cleared only if it points at this object, so deleting another instance leaves
    // the shared one in place.
    if (gMiniMap == this)
        gMiniMap = nullptr;
    GraphicsRenderer* renderer = graphicsRenderer();
    if (glTexture != -1 && renderer)
        renderer->textureLoader().deleteTexture(glTexture);
}

void MiniMap::create()
{
    // A second call keeps the existing instance together with its settings and texture.
    if (!gMiniMap)
        gMiniMap = new MiniMap();
}

void MiniMap::destroy()
{
    delete gMiniMap;
    gMiniMap = nullptr;
}

void MiniMap::setup()
{
    miniMapOn.setup("miniMapOn", "1");
    miniMapZoom.setup("miniMapZoom", "16");
    miniMapAlpha.setup("miniMapAlpha", "0.5");
    miniMapSize.setup("miniMapSize", "128.0");
    miniMapLocation.setup("miniMapLocation", "1");
    loadShaderResource("MiniMapMask", UsageInterface, mask);
    ResourceHandle dot;
    // Without a renderer or standard texture 4 the dot stays an empty handle, and the kinds that
    // have no icon name of their own receive that.
    if (GraphicsRenderer* renderer = graphicsRenderer())
        if (ResourceHandle* handle = renderer->standardResources().getStandardTexture(4))
            dot = *handle;
    // False selects the mini-map's column of icon names.
    icons.load(false, dot);
    recreateTexture();
}

void MiniMap::recreateTexture()
{
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    // Allocated at the full Side x Side, because draw() later overwrites the texels in place and
    // never changes the size.
    glTexture = renderer->textureLoader().uploadTexture(image.getPixels().data(), MiniMapImage::Side,
                                                        MiniMapImage::Side, GL_RGBA, 1, TextureKindMap);
}

// Both the general drawUI switch and the map's own setting must be on. draw() and mouseButton()
// share this test, so a hidden map takes no clicks.
bool MiniMap::isOn() const
{
    return userFlag("drawUI") && miniMapOn.isValid(false) && miniMapOn.getBool();
}

bool MiniMap::getHighlightInfo(String& text, Vector2& position, Vector2& size, float& alpha) const
{
    // An empty text is the sign that no marker is hovered; the output arguments are then left as
    // they were.
    if (tooltipText.empty())
        return false;
    text = tooltipText;
    position = tooltipPosition;
    size = tooltipSize;
    alpha = 1.0f;
    return true;
}

// Takes only the press of button 1 on a hovered waypoint; false for everything else leaves the
// event unused here. The coordinates are not needed, since the last draw() already worked out
// which blip the mouse is on.
bool MiniMap::mouseButton(int button, bool pressed, int x, int y)
{
    (void)x, (void)y;
    if (!isOn() || !pressed || button != 1)
        return false;
    PlayerClient* player = localPlayer();
    if (!player || hoveredBlip < 0 || hoveredBlip >= static_cast<int>(blips.size()))
        return false;
    const MapBlip& blip = blips[static_cast<size_t>(hoveredBlip)];
    if (blip.kind != MapBlipKind::Waypoint)
        return false;
    // Uses place and not position: the drawn position may have been moved to the rim, while place
    // still names the waypoint.
    player->removeWaypointAt(blip.place);
    return true;
}

bool MiniMap::hasBlipOfKind(const Position& position, MapBlipKind kind) const
{
    // The coordinates are compared exactly, without tolerance, so two markers a fraction of a unit
    // apart both count as present.
    for (const MapBlip& blip : blips)
        if (blip.kind == kind && blip.position.level == position.level && blip.position.x == position.x &&
            blip.position.y == position.y)
            return true;
    return false;
}

bool MiniMap::hasBlipWithIcon(const Position& position, const ResourceHandle& icon) const
{
    // Compares the blip's own icon field, not the default it would be drawn with. A blip that
    // relies on its kind's icon has an empty handle here and does not match a loaded one.
    for (const MapBlip& blip : blips)
        if (blip.icon == icon && blip.position.level == position.level && blip.position.x == position.x &&
            blip.position.y == position.y)
            return true;
    return false;
}

// The way into the list for all the builders below. It passes on the zoom the image was last
// placed with, so the image must have been placed before blips are added.
void MiniMap::addBlip(const MapBlip& blip, const Position& camera)
{
    minimapblips::add(blips, blip, camera, image.getZoom());
}

namespace {

// The type of the first connector from one level to the other; 0 when none.
int connectionType(int level, int destination)
{
    const Level* from = gWorld ? gWorld->getLevel(level) : nullptr;
    // The null test sits in the loop condition, so an unknown level runs no round and falls
    // through to 0.
    for (int j = 0; from && j < from->getNumConnectors(); ++j) {
        Position place;
        int target = -1, targetConnector = -1, type = 0;
        from->getConnectorWithType(j, place, target, targetConnector, type);
        if (target == destination)
            return type;
    }
    return 0;
}

} // namespace

void MiniMap::addEntityBlips(const Position& camera)
{
    if (!gClient)
        return;
    PlayerClient* player = localPlayer();
    const bool radar = gGameRules && gGameRules->checkRadar;
    EntityClient* own = gClient->getPlayerEntity();
    auto add = [&](EntityClient* entity) {
        MapBlip blip;
        // Both start at the entity's place; only the drawn position may be changed later.
        blip.place = blip.position = entity->getPosition();
        blip.kind = MapBlipKind::EntityBlip;
        blip.size = 4.0f;
        blip.text = entity->getTooltipText(false, true, true, false);
        blip.target = entity->getEntityNumber();
        // An entity's own texture comes with its own size and is drawn in white instead of the
        // entity's map colour.
        if (!entity->blipTexture.isEmpty()) {
            blip.icon = entity->blipTexture;
            blip.color = getPaletteColor(PaletteWhite);
            blip.size = entity->blipTextureSize;
        } else
            entity->getMapColor(blip.color);
        const Position& to = entity->gateDestination;
        if (entity->isGate && to.level != -1 && gWorld) {
            // A gate shows where it leads: stairs, a star lane or a wormhole.
            const int here = entity->getPosition().level;
            // One end in a dungeon is enough for the whole passage to count as one.
            const bool dungeon = gWorld->isDungeonLevel(here) || gWorld->isDungeonLevel(to.level);
            // Only kind, colour and size are replaced. A gate with its own blip texture keeps that
            // picture, because Icons::of() prefers the blip's icon to the kind's default.
            blip.kind = gateblips::kindOf(here, to.level, connectionType(here, to.level), dungeon);
            blip.color = getPaletteColor(PaletteWhite);
            blip.size = 8.0f;
        } else if (entity->hasQuestForPlayer()) {
            // Reached only by entities that are not gates with a destination, so a gate never
            // turns into a quest marker.
            blip.kind = MapBlipKind::QuestAvailable;
            blip.color = getPaletteColor(PaletteWhite);
            blip.size = 12.0f;
        }
        addBlip(blip, camera);
    };
    // The player's own entity goes in first and skips the filters of the loop below, which in turn
    // passes over it so that it is not listed twice.
    if (own)
        add(own);
    for (int i = 0; i < EntityIndexCount; ++i) {
        EntityClient* entity = gClient->getEntity(i, false);
        if (!entity || entity == own || !entity->isShownOnMap(false))
            continue;
        // Radar limits the markers only when the game rules ask for it and there is a player to
        // test against.
        if (radar && player && !player->isOnRadar(entity))
            continue;
        add(entity);
    }
}

void MiniMap::addJumpGateBlips(const Position& camera)
{
    PlayerClient* player = localPlayer();
    if (!player || !gWorldMap)
        return;
    for (int i = 0; i < player->getNumGateInfos(); ++i) {
        const GateInfo* gate = player->getGateInfo(i);
        // Gates the player does not know yet, and entries without a level, give no marker.
        if (!gate || !gate->known || gate->levelIndex < 0)
            continue;
        MapBlip blip;
        blip.place = blip.position = gWorldMap->getJumpGatePosition(gate->levelIndex);
        blip.kind = MapBlipKind::JumpGate;
        blip.size = 16.0f;
        blip.color = getPaletteColor(PaletteWhite);
        // Set explicitly although it is the kind's default, because hasBlipWithIcon() compares
        // this field and would not recognise an empty one.
        blip.icon = icons.forKind(MapBlipKind::JumpGate);
        const int level = blip.position.level;
        // The bound gate gets an extra line in front. The level name is taken from the gate's
        // position, which the world map supplied, not from the index in the gate info.
        blip.text = (gate->levelIndex == player->boundGateLevel ? "$$BoundToJumpGateInLevel$$" : "") +
                    LocalizationSystem::makeKey("JumpGate", "%s",
                                                gWorld ? gWorld->getLevelNameOf(&level).c_str() : "") +
                    "\n\n$$FartherThanAppears$$";
        if (!hasBlipWithIcon(blip.position, blip.icon))
            addBlip(blip, camera);
    }
}

void MiniMap::addGateBlips(const Position& camera)
{
    if (!WorldMap::connectingGatesShown() || !localPlayer() || !gWorldMap || !gWorld)
        return;
    for (int level = 0; level < gWorld->getNumLevels(); ++level) {
        const Level* found = gWorld->getLevel(level);
        for (int j = 0; found && j < found->getNumConnectors(); ++j) {
            MapBlip blip;
            // Gate entities were listed earlier by addEntityBlips(), so a connector at exactly the
            // same point and of the same kind is left out in their favour.
            if (!gWorldMap->makeConnectingGateBlip(level, j, 8.0f, blip) ||
                hasBlipOfKind(blip.position, blip.kind))
                continue;
            // The mini-map's gates open nothing.
            blip.target = -1;
            blip.text += "\n\n$$FartherThanAppears$$";
            addBlip(blip, camera);
        }
    }
}

void MiniMap::addWaypointBlips(const Position& camera)
{
    PlayerClient* player = localPlayer();
    if (!player)
        return;
    for (int i = 0; i < player->getNumWaypoints(); ++i) {
        const Position at = player->getWaypointPosition(i);
        // A waypoint without a level has no place to be drawn at.
        if (at.level == -1)
            continue;
        MapBlip blip;
        blip.place = blip.position = at;
        const int colour =
            gUISystem ? gUISystem->getWayPointColor(player->getWaypointColor(i)) : PaletteWhite;
        blip.color = getPaletteColor(colour);
        blip.kind = MapBlipKind::Waypoint;
        blip.size = 16.0f;
        const String name = player->getWaypointName(i);
        // An unnamed waypoint gets the generic name in its own colour, padded to three digits:
        // colour 7 gives "^c007". A name the player gave is used as it is.
        blip.text = name.empty() ? formatString("^c%03d$$WayPointName$$^c145\n", colour) : name + "\n";
        blip.text += "$$WayPointDesc$$";
        addBlip(blip, camera);
    }
}

// The order matters twice. The gate builders look for duplicates among what is already listed, so
// entities must come first; and draw() paints in list order, so later blips such as waypoints
// cover earlier ones. A fake game gets neither jump gates nor connecting gates.
void MiniMap::buildBlips(const Position& camera, bool fakeGame)
{
    blips.clear();
    addEntityBlips(camera);
    if (gWorldMap && gWorld) {
        // The world map fills a list of its own, and each entry then passes through addBlip(), so
        // crossings get the same treatment as the mini-map's other markers.
        Array<MapBlip> crossings;
        for (int level = 0; level < gWorld->getNumLevels(); ++level)
            gWorldMap->addConnectionBlips(level, crossings);
        for (const MapBlip& blip : crossings)
            addBlip(blip, camera);
    }
    if (!fakeGame) {
        addJumpGateBlips(camera);
        addGateBlips(camera);
    }
    Array<MapBlip> more;
    WorldMap::addPlayerSlotBlips(MapBlipKind::PlayerBlip, 4.0f, false, more);
    for (const MapBlip& blip : more)
        addBlip(blip, camera);
    addWaypointBlips(camera);
}

// Expects one screen point per blip in the same order, since the index found among the points is
// used directly on the blips.
void MiniMap::applyHover(const std::vector<Vector2>& points, const Vector2& mouse)
{
    hoveredBlip = minimapblips::findHovered(points, mouse);
    if (hoveredBlip < 0) {
        tooltipText.clear();
        return;
    }
    MapBlip& blip = blips[static_cast<size_t>(hoveredBlip)];
    // Enlarging the blip in place does not add up over time, because the list is rebuilt for the
    // next frame.
    blip.size = mapblip::miniMapHoverSize(blip.size);
    tooltipText = blip.text;
    // Centres the 8 x 8 tooltip area on the marker: a point at (100, 50) gives the corner (96,
    // 46).
    tooltipPosition = points[static_cast<size_t>(hoveredBlip)] - Vector2(4.0f, 4.0f);
    tooltipSize = Vector2(8.0f, 8.0f);
}

void MiniMap::drawMask(const ResourceHandle& shader, const Vector2& centre, const Vector2& size)
{
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    // Turns centre and size into corners: centre (570, 70) with size 128 x 128 covers 506 to 634
    // across and 6 to 134 down.
    renderer->draw2D().draw2DQuad(shader, centre.x - size.x / 2.0f, centre.y - size.y / 2.0f,
                                  centre.x + size.x / 2.0f, centre.y + size.y / 2.0f,
                                  getPaletteColor(PaletteWhite), 1.0f, false, false, false, false);
}

// Switched on, it lets drawing through only where the mask left its stencil value; it must be
// switched off again, or whatever is drawn next stays cut to the map's shape.
void MiniMap::limitToMask(bool on)
{
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    GLStateCache& cache = renderer->stateCache();
    if (on) {
        // The mask drew no colour; the map does.
        cache.setColorWrite(true);
        cache.setStencilFunc(true, GL_EQUAL, MaskStencil);
        // The stencil is left unchanged by the image and the markers, so each later quad is tested
        // against the same mask.
        cache.setStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    } else
        cache.setStencilFunc(false, GL_ALWAYS, 0);
}

Vector2 MiniMap::maskCentre() const
{
    Vector2 centre = gUISystem ? gUISystem->settings.miniMapMaskCenter : Vector2(570.0f, 70.0f);
    // Stretches the distance from the middle (320) by how much wider than 4:3 the screen is. At
    // 1920 x 1080 the factor is 1.333, so 570 becomes 250 * 1.333 + 320, about 653. The test of
    // the height guards the division.
    if (gUISystem && gUISystem->isWidescreenCentered() && gGraphicsSystem && gGraphicsSystem->height > 0)
        centre.x = (centre.x - 320.0f) * (static_cast<float>(gGraphicsSystem->width) /
                                          static_cast<float>(gGraphicsSystem->height) / 1.3333334f) +
                   320.0f;
    return centre;
}

// Places the image first, since its cell count is needed for the offset below, then fills its
// pixels from the store. Uploading them to the texture is left to draw().
void MiniMap::refill(const Position& camera, float camZoom, ExploredStore& store)
{
    side = miniMapSize.isValid(false) ? miniMapSize.getFloat() : 128.0f;
    image.place(camera, miniMapZoom.isValid(false) ? miniMapZoom.getInt() : 16, store.getRules().tileSize);
    const Vector2 centre = maskCentre();
    const Position under =
        gClient ? gClient->screenToWorld(std::floor(centre.x + 0.5f), std::floor(centre.y + 0.5f), false)
                : camera;
    // Half the map's side plus one cell, scaled to the camera zoom. With a side of 128 and 16
    // cells that would be 64 + 8 = 72 at zoom 1.
    const float edge = (side / 2.0f + side / static_cast<float>(image.getCells())) * camZoom;
    // Kept relative to the camera, so draw() can add the current focus in each frame without a
    // refill. It contains the camera zoom, which is why a change of zoom forces a new one.
    offset = Vector2(under.x - camera.x - edge, under.y - camera.y - edge);
    image.fill(store);
}

Vector3 MiniMap::markerPoint(const MapBlip& blip, const Position& camera, float camZoom) const
{
    GraphicsRenderer* renderer = graphicsRenderer();
    // Falls back to 1 when there is no renderer or the factor is not positive, as it is divided by
    // below.
    const float slant =
        renderer && renderer->camera().getPitchFactor() > 0.0f ? renderer->camera().getPitchFactor() : 1.0f;
    const float z = static_cast<float>(image.getZoom());
    const float scale = side / 128.0f;
    // World distance shrunk by the map zoom and fitted to the map's side: at zoom 16 and side 128,
    // a thing 160 units away lies 10 away on the map.
    const Vector2 v((blip.position.x - camera.x) / z * scale, (blip.position.y - camera.y) / z * scale);
    const float base = side / 2.0f + 1.5f * static_cast<float>(image.getCellPixels());
    // The offset is divided by the camera zoom and multiplied by it again, so it enters unscaled
    // while the base and the distance grow with the zoom. At camera zoom 1 and slant 1, a distance
    // of 10 moves the marker 9 from the base point.
    return Vector3(camera.x + camZoom * (offset.x / camZoom + base) + camZoom * 0.9f * v.x / slant,
                   camera.y + camZoom * (offset.y / camZoom + base) + camZoom * 0.9f * v.y / slant, 0.0f);
}

void MiniMap::draw()
{
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer || !gClient || !gClient->isGameStarted() || gClient->getCurrentLevel() == -1 || !isOn() ||
        !localPlayer() || !gWorldMap)
        return;
    hoveredBlip = -1;
    blipScreenPoints.clear();
    InterfaceSpace& space = renderer->interfaceSpace();
    Camera& camera = renderer->camera();
    Draw2D& flat = renderer->draw2D();
    space.begin2D();
    space.set2DRenderState();
    const Color white = getPaletteColor(PaletteWhite);
    // Has to come before limitToMask(true), which tests against the stencil this leaves, and
    // before the camera change, because its corners are in interface coordinates.
    drawMask(mask, maskCentre(), gUISystem ? gUISystem->settings.miniMapMaskSize : Vector2(128.0f, 128.0f));

    // Saved before lastZoom is overwritten; the refill test below compares the two.
    const float previousZoom = lastZoom;
    const float camZoom = camera.getZoom(true);
    lastZoom = camZoom;
    // From here on quads are given in world coordinates, so the image and markers are positioned
    // relative to the camera's target.
    camera.setGameCamera(camZoom, false, false);
    space.set2DRenderState();
    camera.restoreViewMatrix();
    limitToMask(true);

    const Position focus = camera.getTarget();
    ExploredStore& store = gWorldMap->getStore();
    const int wantedZoom = miniMapZoom.isValid(false) ? miniMapZoom.getInt() : 16;
    // Refilling reads the store and uploads the whole image, so it is done only when the image
    // reports that it no longer fits the focus, tile size or zoom setting, or when the camera zoom
    // has changed.
    if (image.needsRefill(focus, store.getRules().tileSize, wantedZoom) || camZoom != previousZoom) {
        refill(focus, camZoom, store);
        if (glTexture != -1 && renderer->getGLApi().live) {
            renderer->textureNames().bindTexture(glTexture);
            renderer->getGLApi().texSubImage2D(GL_TEXTURE_2D, 0, 0, 0, MiniMapImage::Side, MiniMapImage::Side,
                                               GL_RGBA, GL_UNSIGNED_BYTE, image.getPixels().data());
        }
    }
    const float x1 = focus.x + offset.x, y1 = focus.y + offset.y;
    const float alpha = miniMapAlpha.isValid(false) ? miniMapAlpha.getFloat() : 0.5f;
    // The vertical texture coordinate runs from 1 to 0, the reverse of the marker icons below.
    flat.drawImmediateQuad(glTexture, x1, y1, x1 + side * camZoom, y1 + side * camZoom, white, alpha,
                           GL_REPEAT, 0.0f, 1.0f, 1.0f, 0.0f, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // Comes after the refill, because adding blips uses the zoom held by the image.
    buildBlips(focus, gGameClient && gGameClient->fakeGame);
    std::vector<Vector2> points;
    // All points are gathered before any marker is drawn: the hover test needs the complete list,
    // and the size it changes must be settled before painting.
    for (const MapBlip& blip : blips) {
        const Vector3 c = markerPoint(blip, focus, camZoom);
        points.push_back(gClient->worldToScreen(Position(focus.level, Vector2(c.x, c.y)), true, false));
    }
    int mx = 0, my = 0;
    if (gInputSystem)
        gInputSystem->getMousePosition(mx, my);
    applyHover(points, Vector2(static_cast<float>(mx), static_cast<float>(my)));
    blipScreenPoints = points;
    for (const MapBlip& blip : blips) {
        const ResourceHandle& icon = icons.of(blip);
        const TextureResource* texture = getShaderTexture(icon);
        const Vector3 c = markerPoint(blip, focus, camZoom);
        // Half the diameter, scaled with the camera zoom: a waypoint of size 16 reaches 8 to each
        // side at zoom 1 and 16 at zoom 2.
        const float half = blip.size / 2.0f * camZoom;
        // An icon without a texture is drawn with texture name 0 instead of being skipped.
        flat.drawImmediateQuad(texture ? texture->glName : 0, c.x - half, c.y - half, c.x + half, c.y + half,
                               blip.color, 1.0f, GL_CLAMP, 0.0f, 0.0f, 1.0f, 1.0f, GL_SRC_ALPHA,
                               GL_ONE_MINUS_SRC_ALPHA);
    }
    // Undoes the stencil test and sets the game camera again with the other zoom reading, so later
    // drawing does not inherit the mini-map's state.
    limitToMask(false);
    camera.setGameCamera(camera.getZoom(false), false, false);
    camera.restoreViewMatrix();
}
