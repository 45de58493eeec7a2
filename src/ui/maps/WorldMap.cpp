/*
 * Runs the large map: what the player has explored, the objects seen there, and the menu that
 * shows it. setup() finds the widgets and registers the commands; update() does nothing until the
 * menu is found and a world is known, then records objects, follows the drawWorldMap variable and
 * explores around the player. Mouse and commands change the shared state (level offset, zooms,
 * galaxy request), and draw() hands over to the galaxy or the level view. The blip builders turn
 * store and world data into markers.
 */
#include "ui/maps/WorldMap.h"

#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "assets/PlainName.h"
#include "assets/ResourceManager.h"
#include "assets/Systems.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/covenants/CovenantClient.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "core/CommandSystem.h"
#include "core/Systems.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "render/GraphicsRenderer.h"
#include "render/ShaderLoading.h"
#include "render/TextureLoader.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "shared/Level.h"
#include "shared/Systems.h"
#include "shared/AreaBlockFile.h"
#include "shared/World.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/maps/ExploredMapFile.h"
#include "ui/maps/GalaxyView.h"
#include "ui/maps/GameMapSources.h"
#include "ui/maps/GateBlips.h"
#include "ui/maps/LevelView.h"
#include "ui/widgets/UIScrollBar.h"

namespace {

const int UsageInterface = 6;
// Zooming in lowers the value, so MinZoom is the closest view and the two maxima are the widest.
const float ZoomStep = 0.1f;
const float MinZoom = 0.5f;
const float MaxLevelZoom = 1.0f;
const float MaxGalaxyZoom = 3.0f;
// Thumb pixels per mouse pixel of a drag.
const float DragScale = 2.15f;
const int EntityIndexCount = 4000;

UIScrollBar* findScrollBar(const char* name)
{
    // Null without a UI system, without such a widget, or when the widget is of another type;
    // users of the result test for it.
    return gUISystem ? dynamic_cast<UIScrollBar*>(gUISystem->findWidget(name)) : nullptr;
}

int positionOf(const UIScrollBar* bar)
{
    return bar ? bar->getScrollPosition() : 0;
}

void deleteLevelTexture(int glTexture)
{
    if (GraphicsRenderer* renderer = graphicsRenderer())
        renderer->textureLoader().deleteTexture(glTexture);
}

// Icons of stored objects come from their entries' "BlipTexture".
void lookUpIcon(const String& entryName, ResourceHandle& icon, float& size)
{
    // Without an entry both outputs keep the caller's values. With one, an empty "BlipTexture"
    // leaves the icon alone, but the size is still overwritten, with 0 when the field is absent.
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(entryName) : nullptr;
    if (!entry)
        return;
    const String texture = entry->getString("BlipTexture");
    if (!texture.empty())
        loadShaderResource(texture, UsageInterface, icon);
    size = entry->getFloat("BlipTextureSize", 0.0f);
}

} // namespace

// Either argument may be null, and the map then makes and owns its own object. One that is passed
// in stays the caller's and has to outlive the map.
WorldMap::WorldMap(MapGame* installedGame, MapSources* sources)
    : game(installedGame), store(MapRules::fromGameRules(), sources)
{
    if (!game) {
        ownGame = std::make_unique<GameMapGame>();
        game = ownGame.get();
    }
    if (!sources) {
        ownSources = std::make_unique<GameMapSources>();
        store.setSources(ownSources.get());
    }
    // Created after game and the sources are in place, since both views receive a reference to
    // this map.
    levelView = std::make_unique<LevelView>(*this);
    galaxyView = std::make_unique<GalaxyView>(*this);
    // A static hook shared by all level maps; it does nothing when there is no renderer.
    LevelMap::deleteTexture = deleteLevelTexture;
}

WorldMap::~WorldMap()
{
    // Only the global map clears the pointer, so deleting a separately built WorldMap leaves
    // gWorldMap alone.
    if (gWorldMap == this)
        gWorldMap = nullptr;
}

void WorldMap::create()
{
    if (!gWorldMap)
        gWorldMap = new WorldMap();
}

void WorldMap::destroy()
{
    delete gWorldMap;
    gWorldMap = nullptr;
}

void WorldMap::setup()
{
    drawWorldMap.setup("drawWorldMap", "0");
    showZoneNames.setup("wm_showZoneNames", "1");
    showStoredNames.setup("wm_showStoredNames", "1");
    // Replaces the rules taken in the constructor with what the game rules hold now.
    store.setRules(MapRules::fromGameRules());
    findWidgets();
    levelView->loadShaders();
    galaxyView->loadShaders();
    if (gUISystem && gResourceSystem && !gUISystem->settings.worldMapKeyFontName.empty())
        gResourceSystem->requestResource(gUISystem->settings.worldMapKeyFontName, keyFont);
    if (!gCommandSystem)
        return;
    const struct {
        const char* name;
        const char* help;
        void (WorldMap::*run)();
    } commands[] = {
        {"clearMap", "Clears the current map", &WorldMap::clearMap},
        {"showMapAbove", "Shows the map above the current show level", &WorldMap::showMapAbove},
        {"showMapBelow", "Shows the map below the current show level", &WorldMap::showMapBelow},
        {"showGalaxyMap", "Shows the galaxy map", &WorldMap::showGalaxyMap},
        {"hideGalaxyMap", "Hides the galaxy map", &WorldMap::hideGalaxyMap},
        {"ZoomInMap", "Zooms the map in", &WorldMap::zoomIn},
        {"ZoomOutMap", "Zooms the map out", &WorldMap::zoomOut},
    };
    for (const auto& c : commands) {
        // The member pointer is copied into the lambda because the table is gone once setup()
        // returns. The lambda also keeps this, so the commands must not run after the map is
        // deleted.
        auto run = c.run;
        gCommandSystem->registerCommand(
            c.name, [this, run](const CommandArgs&) { (this->*run)(); }, "", "", c.help, false,
            CommandInterface);
    }
}

void WorldMap::findWidgets()
{
    menu = gUISystem ? gUISystem->findMenu("WorldMap") : nullptr;
    verticalLevel = findScrollBar("WorldMap::VerticalScrollBarLevel");
    horizontalLevel = findScrollBar("WorldMap::HorizontalScrollBarLevel");
    verticalArea = findScrollBar("WorldMap::VerticalScrollBarArea");
    horizontalArea = findScrollBar("WorldMap::HorizontalScrollBarArea");
}

void WorldMap::menusReloaded()
{
    // The pointers found earlier may belong to menus that were replaced, so they are looked up
    // again before update() uses them.
    state.verticalRange = state.horizontalRange = 0;
    menuPushed = false;
    findWidgets();
}

bool WorldMap::isVisible() const
{
    return drawWorldMap.isValid(false) && drawWorldMap.getInt() != 0;
}

bool WorldMap::isJumpGateTeleport() const
{
    return game->hasPlayer() && game->isUsingJumpGate();
}

bool WorldMap::isGalaxyShown() const
{
    // A jump gate in use shows the galaxy whatever galaxyRequested holds.
    return state.galaxyRequested || isJumpGateTeleport();
}

int WorldMap::getShownLevel() const
{
    // The offset is relative to the player: on level 3 with offset -1 level 2 is shown, and the
    // view moves along when the player changes level.
    return game->getPlayerPosition().level + state.levelOffset;
}

void WorldMap::reset()
{
    store.reset();
    state = WorldMapState();
}

void WorldMap::checkWorld()
{
    const WorldIdentity running = game->getWorldIdentity();
    // An unset identity changes nothing, so the explored map is kept until a different world is
    // really known. The new identity is recorded after the reset, which makes later calls for the
    // same world do nothing.
    if (!running.isSet() || running == store.identity)
        return;
    reset();
    store.identity = running;
}

void WorldMap::update()
{
    // Comes first so that objects and exploration below never go into the store of the previous
    // world.
    checkWorld();
    if (!store.identity.isSet() || !menu)
        return;
    // Runs before store.explore(), so an ordinary object on ground first uncovered in this update
    // is recorded by a later one.
    storeObjects();
    const bool visible = isVisible();
    if (visible) {
        if (!menu->isVisible() && gUISystem)
            gUISystem->pushMenu(menu);
    } else {
        if (menu->isVisible() && gUISystem)
            gUISystem->popMenu(menu);
        // Hiding the map also gives up a jump gate in use, and the next opening starts centred on
        // the player's own level.
        if (isJumpGateTeleport())
            game->endJumpGateUse();
        state.recentre = true;
        state.levelOffset = 0;
    }
    const Position player = game->getPlayerPosition();
    if (!game->isGameRunning() || player.level < 0)
        return;
    if (dragging) {
        if (visible) {
            // A held drag is fed from here: the current mouse position is passed on as another
            // press. Without an input system the last position is reused, which moves nothing.
            int x = lastX, y = lastY;
            if (gInputSystem)
                gInputSystem->getMousePosition(x, y);
            mouseButton(0, true, x, y);
        } else {
            // mouseButton() returns early while the map is hidden, so the release would not be
            // handled there and the mouse handler is given back here.
            dragging = false;
            game->setMouseHandler(false);
        }
    }
    readScrollBars();
    // The pause stops only the exploring; objects, menu and scroll bars have been handled by now.
    if (game->isExplorationPaused())
        return;
    store.explore(player);
}

void WorldMap::readScrollBars()
{
    // Positions become offsets from the middle of the range, with the vertical sign reversed. With
    // both ranges 200 and both bars at 60, the vertical offset is 100 - 60 = 40 and the horizontal
    // one 60 - 100 = -40. A missing bar counts as position 0.
    state.levelVertical = state.verticalRange / 2 - positionOf(verticalLevel);
    state.levelHorizontal = positionOf(horizontalLevel) - state.horizontalRange / 2;
    state.galaxyVertical = state.verticalRange / 2 - positionOf(verticalArea);
    state.galaxyHorizontal = positionOf(horizontalArea) - state.horizontalRange / 2;
}

namespace {

// A planet of a covenant whose treaty with the player's is a pact or
// better: its place is shared with the player.
bool isPlanetOfAPact(const EntityClient& entity)
{
    if (!entity.isPlanet() || !gGameClient)
        return false;
    // An own index of -1 fails the test before getTreaty() is called with it. The comparison
    // relies on the treaty constants being ordered from worse to better.
    const int own = gGameClient->getPlayerCovenantIndex();
    const CovenantClient* covenant = gGameClient->getCovenant(entity.getCovenantIndex(), false);
    return own != -1 && covenant && covenant->getTreaty(own) > CovenantTreatyCeasefire;
}

} // namespace

void WorldMap::storeObjects()
{
    if (!gClient)
        return;
    for (int i = 0; i < EntityIndexCount; ++i) {
        EntityClient* entity = gClient->getEntity(i, true);
        if (!entity || !entity->storeInWorldMap || !entity->getDatabaseEntry())
            continue;
        const Position& place = entity->getPosition();
        // Other objects need some explored ground under them, while a planet shared by treaty is
        // recorded even on unexplored ground.
        if (!isPlanetOfAPact(*entity) && store.getExploredAmountAt(place) <= 0.0f)
            continue;
        LevelMap* map = store.getLevelMap(place.level, true);
        if (!map)
            continue;
        String entryName = entity->getDatabaseEntry()->getName();
        ResourceHandle icon;
        float size = 0.0f;
        lookUpIcon(entryName, icon, size);
        // Text, icon and size are handed over as they are now, without the entity itself; the
        // entry name goes along so the icon can be looked up again.
        map->storeObject(place, entity->getTooltipText(false, true, true, false), entryName, icon, size);
    }
}

void WorldMap::revealWholeLevel(int level)
{
    // Needed before the reveal: if the world had changed unnoticed, the next update() would reset
    // the store and wipe the revealed level.
    checkWorld();
    store.revealWholeLevel(level);
}

void WorldMap::clearMap()
{
    const int level = getShownLevel();
    const LevelMap* map = store.findLevelMap(level);
    const Level* found = gWorld ? gWorld->getLevel(level) : nullptr;
    if (!store.identity.isSet() || !map || !map->hasTexels() || !found)
        return;
    // Gates on ground at least a quarter explored are collected before the clearing, because the
    // amounts are read from the data about to be erased.
    std::vector<Position> keep;
    for (int i = 0; i < found->getNumConnectors(); ++i) {
        const Position gate = getConnectingGatePosition(level, i);
        if (store.getExploredAmountAt(gate) >= 0.25f)
            keep.push_back(gate);
    }
    store.clearLevel(level, keep);
}

void WorldMap::showMapAbove()
{
    // Above means a lower level index: level 3 goes to 2, and level 0 stays. showMapBelow() stops
    // at the last index of the store's list in the same way.
    if (getShownLevel() - 1 >= 0)
        --state.levelOffset;
}

void WorldMap::showMapBelow()
{
    if (getShownLevel() + 1 < store.getLevelListSize())
        ++state.levelOffset;
}

void WorldMap::zoomIn()
{
    // The galaxy and the level view keep a zoom each, and only the one being shown changes.
    float& zoom = isGalaxyShown() ? state.galaxyZoom : state.levelZoom;
    zoom = std::max(MinZoom, zoom - ZoomStep);
}

void WorldMap::zoomOut()
{
    const bool galaxy = isGalaxyShown();
    float& zoom = galaxy ? state.galaxyZoom : state.levelZoom;
    // The upper limit depends on the view: from 0.95 the level zoom stops at 1.0, while the galaxy
    // zoom goes on to 1.05.
    zoom = std::min(galaxy ? MaxGalaxyZoom : MaxLevelZoom, zoom + ZoomStep);
}

bool WorldMap::mouseWheel(bool up)
{
    if (!isVisible())
        return false;
    if (up)
        zoomIn();
    else
        zoomOut();
    return true;
}

bool WorldMap::mouseButton(int button, bool pressed, int x, int y)
{
    if (!isVisible())
        return false;
    if (button == 0) {
        // A release is taken even when no drag was running, and the mouse handler is given back
        // only if one was.
        if (!pressed) {
            if (dragging) {
                dragging = false;
                game->setMouseHandler(false);
            }
            return true;
        }
        // The first press only takes the mouse handler and notes the position; scrolling starts
        // with the repeated presses from update().
        if (!dragging) {
            game->setMouseHandler(true);
            dragging = true;
        } else {
            const bool galaxy = isGalaxyShown();
            UIScrollBar* vertical = galaxy ? verticalArea : verticalLevel;
            UIScrollBar* horizontal = galaxy ? horizontalArea : horizontalLevel;
            if (vertical)
                vertical->dragBy(static_cast<float>(lastY - y) / DragScale, false);
            if (horizontal)
                horizontal->dragBy(static_cast<float>(lastX - x) / DragScale, false);
        }
        lastX = x, lastY = y;
        return true;
    }
    // From here on any button other than 0 counts as a click, acting on the press; its release is
    // taken without effect.
    if (!pressed)
        return true;
    const MapBlip* hovered = state.hovered();
    // Teleporting is tested before galaxyRequested, as both show the galaxy but a click then means
    // travel rather than opening a level.
    if (isJumpGateTeleport())
        clickWhileTeleporting(hovered);
    else if (state.galaxyRequested) {
        if (hovered && hovered->target != -1 && hovered->kind == MapBlipKind::JumpGate) {
            state.galaxyRequested = false;
            // Stored relative to the player: a gate to level 5 clicked from level 2 gives offset
            // 3, so level 5 is shown.
            state.levelOffset = hovered->target - game->getPlayerPosition().level;
        }
    } else if (game->hasPlayer())
        clickInLevelView(hovered, x, y);
    return true;
}

void WorldMap::clickWhileTeleporting(const MapBlip* hovered)
{
    // A target of -1 means the blip leads nowhere, and the click is ignored without a message.
    if (!hovered || hovered->target == -1)
        return;
    if (!game->canJumpTo(hovered->target)) {
        game->showMessage("$$CantJumpToThatLocation$$");
        return;
    }
    const char* format = nullptr;
    switch (hovered->kind) {
    case MapBlipKind::JumpGate:
        format = "gate %d";
        break;
    case MapBlipKind::CovenantLocation:
        format = "gateToCovenant %d";
        break;
    case MapBlipKind::TownGate:
        format = "gateTown %d";
        break;
    // Other kinds send nothing, and the map stays open.
    default:
        return;
    }
    game->sendToServer(formatString(format, hovered->target));
    // The request is sent first, because hiding the map makes a following update() end the jump
    // gate use.
    if (drawWorldMap.isValid(false))
        drawWorldMap.setString("0");
}

void WorldMap::clickInLevelView(const MapBlip* hovered, int x, int y)
{
    // A click on empty ground sets a waypoint on the shown level, which need not be the player's,
    // or reports that no more can be added.
    if (!hovered) {
        const int level = getShownLevel();
        if (game->canAddWaypoint(level))
            game->addWaypoint(levelView->screenToLevelPosition(static_cast<float>(x), static_cast<float>(y)));
        else
            game->showMessage("$$MaxWayPoints$$");
        return;
    }
    // A kind that opens a level is handled first; a waypoint is removed only when that branch does
    // not apply.
    if (mapblip::row(hovered->kind).opensLevel && hovered->target != -1)
        state.levelOffset = hovered->target - game->getPlayerPosition().level;
    else if (hovered->kind == MapBlipKind::Waypoint)
        game->removeWaypointAt(hovered->position);
}

void WorldMap::learnGatePosition(const Position& gate, int destination, bool gateHasLevelOffset)
{
    // Destination -1 stands for the level's jump gate. Its place is learned only above level 0 and
    // for a gate without a level offset; otherwise nothing is stored.
    if (destination == -1) {
        if (gate.level > 0 && !gateHasLevelOffset)
            if (LevelMap* map = store.getLevelMap(gate.level, true))
                map->jumpGatePlace = gate;
        return;
    }
    LevelMap* map = store.getLevelMap(gate.level, true);
    const Level* level = gWorld ? gWorld->getLevel(gate.level) : nullptr;
    if (!map || !level)
        return;
    for (int i = 0; i < level->getNumConnectors(); ++i) {
        Position place;
        int target = -1, targetConnector = -1;
        level->getConnector(i, place, target, targetConnector);
        // The search goes on after a match, so when two connectors lead to the same destination
        // both learn this place.
        if (target == destination)
            map->learnConnectingGate(i, gate);
    }
}

Position WorldMap::getJumpGatePosition(int level) const
{
    const LevelMap* map = store.findLevelMap(level);
    // A place learned from a real gate wins over the world's data; level -1 marks one not learned
    // yet. Without a world the result is a default Position.
    if (map && map->jumpGatePlace.level != -1)
        return map->jumpGatePlace;
    return gWorld ? gWorld->getJumpGatePosition(level) : Position();
}

Position WorldMap::getConnectingGatePosition(int level, int connector) const
{
    const LevelMap* map = store.findLevelMap(level);
    // gatePlaces can be shorter than the connector list, so the index is checked before the
    // learned place is read. Failing that the world's connector is used, and an unknown level or
    // connector gives a default Position.
    if (map && connector >= 0 && connector < static_cast<int>(map->gatePlaces.size()) &&
        map->gatePlaces[static_cast<size_t>(connector)].level != -1)
        return map->gatePlaces[static_cast<size_t>(connector)];
    const Level* found = gWorld ? gWorld->getLevel(level) : nullptr;
    Position place;
    if (!found || connector < 0 || connector >= found->getNumConnectors())
        return place;
    int target = -1, targetConnector = -1;
    found->getConnector(connector, place, target, targetConnector);
    return place;
}

void WorldMap::recreateTextures()
{
    levelView->recreateTextures();
}

bool WorldMap::connectingGatesShown()
{
    return gGameRules && gGameRules->spawnConnectingGates;
}

void WorldMap::addConnectionBlips(int level, Array<MapBlip>& out) const
{
    const Level* found = gWorld ? gWorld->getLevel(level) : nullptr;
    if (!found)
        return;
    const MapRules& rules = store.getRules();
    const int bw = rules.blockTileWidth, bh = rules.blockTileHeight;
    const int ltw = rules.levelTileWidth, lth = rules.levelTileHeight;
    const float t = rules.tileSize;
    for (int edge = 0; edge < BlockEdgeCount; ++edge) {
        const int slot = World::getEdgeSlot(edge);
        const int neighbour =
            slot < static_cast<int>(found->neighbors.size()) ? found->neighbors[static_cast<size_t>(slot)] : -1;
        // neighbors is indexed by slot but edgeTypes and edgeOpenings by edge, and each is checked
        // for length before it is read. k is the block along the edge where the opening lies, or
        // -1 when there is none.
        const bool crossing = static_cast<int>(found->edgeTypes.size()) > edge &&
                              found->edgeTypes[static_cast<size_t>(edge)] == LevelEdgeTypeBottleneck &&
                              static_cast<int>(found->edgeOpenings.size()) > edge;
        const int k = crossing ? found->edgeOpenings[static_cast<size_t>(edge)] : -1;
        if (neighbour < 0 || k < 0 || !gWorld->getLevel(neighbour))
            continue;
        int h = 0, l = 0;
        float x = 0.0f, y = 0.0f;
        // h and l name the tile just inside the opening, x and y the point on the border line
        // itself. For edge 0 with 16-tile blocks and k = 2, h is 32 + 8 = 40 and x is 40.5 tiles,
        // with y at the level's full height.
        switch (edge) {
        case 0:
            h = k * bw + bw / 2, l = lth - 1, x = (h + 0.5f) * t, y = lth * t;
            break;
        case 1:
            h = 0, l = k * bh + bh / 2, x = 0.0f, y = (l + 0.5f) * t;
            break;
        case 2:
            h = ltw - 1, l = k * bh + bh / 2, x = ltw * t, y = (l + 0.5f) * t;
            break;
        default:
            h = k * bw + bw / 2, l = 0, x = (h + 0.5f) * t, y = 0.0f;
            break;
        }
        // The inside tile is tested because the border point of edges 0 and 2 already lies one
        // tile past the level. More than half of it must be explored.
        if (store.getExploredAmount(level, h, l, true) <= 0.5f)
            continue;
        MapBlip blip;
        blip.place = blip.position = Position(level, Vector2(x, y));
        blip.color = getColorByName("Purple");
        blip.kind = MapBlipKind::LevelConnection;
        blip.size = 8.0f;
        blip.text = LocalizationSystem::makeKey("WorldMapConnectionFromXToY", "%s %s",
                                                gWorld->getLevelName(level).c_str(),
                                                gWorld->getLevelName(neighbour).c_str());
        out.push_back(blip);
    }
}

void WorldMap::addPlayerSlotBlips(MapBlipKind kind, float size, bool onTop, Array<MapBlip>& out)
{
    if (!gClient || !gClient->isMultiplayerClient())
        return;
    for (int slot = 0; slot < gClient->getNumPlayerSlots(); ++slot) {
        const int entity = gClient->getPlayerSlotEntityIndex(slot);
        // Empty slots are skipped, and so are players the client has an entity for; the rest are
        // placed by their slot's position.
        if (entity == -1 || gClient->getEntity(entity, false))
            continue;
        MapBlip blip;
        blip.place = blip.position = gClient->getPlayerSlotPosition(slot);
        blip.color = getColorByName("Green");
        blip.kind = kind;
        blip.size = size;
        blip.onTop = onTop;
        // A name from another player is shown without its markup.
        blip.text = plainName(gClient->getPlayerSlotName(slot));
        out.push_back(blip);
    }
}

bool WorldMap::makeConnectingGateBlip(int level, int connector, float size, MapBlip& out) const
{
    const Level* found = gWorld ? gWorld->getLevel(level) : nullptr;
    if (!found || connector < 0 || connector >= found->getNumConnectors())
        return false;
    GateBlipSource source;
    source.place = getConnectingGatePosition(level, connector);
    // On false the caller's blip is left untouched.
    if (store.getExploredAmountAt(source.place) <= 0.25f)
        return false;
    Position place;
    int targetConnector = -1;
    // The connector's own place is read but dropped, so that source.place keeps the learned
    // position if there is one.
    found->getConnectorWithType(connector, place, source.destination, targetConnector, source.type);
    source.level = level;
    source.dungeon = gWorld->isDungeonLevel(level) || gWorld->isDungeonLevel(source.destination);
    source.destinationMapped = store.hasLevelMap(source.destination);
    // The destination's name is filled in only once the store has a map of that level.
    if (source.destinationMapped) {
        String name = gWorld->getLevelName(source.destination);
        if (gGameClient)
            gGameClient->colorByLevelOwners(source.destination, name);
        PlayerClient* player = gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
        // The player's own quest takes precedence over the general quest mark. The mark is added
        // after the colouring, so it stands in front of the coloured name.
        if (player && player->hasOwnQuestInLevel(source.destination, true))
            name = "$$QuestTitlePlayerInQuestLevel$$" + name;
        else if (gGameClient && gGameClient->hasQuestInLevel(source.destination))
            name = "$$QuestTitlePlayerInQuestLevelDontHave$$" + name;
        source.destinationName = name;
    }
    out = gateblips::make(source, size);
    return true;
}

bool WorldMap::getHighlightInfo(String& text, Vector2& position, Vector2& size, float& alpha)
{
    // Without a tooltip the four outputs keep their old values.
    if (state.tooltipText.empty())
        return false;
    text = state.tooltipText;
    position = state.tooltipPosition;
    size = state.tooltipSize;
    alpha = 1.0f;
    return true;
}

void WorldMap::draw()
{
    if (isGalaxyShown())
        galaxyView->draw();
    else
        levelView->draw();
}

void WorldMap::save(const String& characterName)
{
    // An empty name saves nothing.
    if (!characterName.empty())
        exploredmap::save(store, characterName);
}

void WorldMap::load(const String& characterName)
{
    const int levels = game->getLevelCount();
    // lookUpIcon lets the loader find icons by entry name. The view is centred again only after a
    // successful load.
    if (exploredmap::load(store, characterName, levels, lookUpIcon))
        state.recentre = true;
}
