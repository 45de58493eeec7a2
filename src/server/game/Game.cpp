/*
 * Builds and tears down the one server Game behind gGame, and lets other code reach its parts
 * without holding the Game itself. The free accessors test gGame first and answer null when no
 * Game is up, so callers can run before creation and after shutdown. createGame sets the pointer
 * and then brings up the systems around it; destroyGame resets the world while those systems still
 * exist and deletes the Game last. The remaining methods answer questions about covenants and
 * chances, and pass scanned entities and news lines on to quests and players.
 */
#include "server/game/Game.h"
#include "server/game/PersistentGalaxy.h"

#include <algorithm>

#include "assets/LocalizationSystem.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/combat/CombatSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/BehaviorStack.h"
#include "server/creatures/Player.h"
#include "server/entities/Chest.h"
#include "server/entities/FactionSystem.h"
#include "server/entities/GameEventRegistry.h"
#include "server/entities/Projectile.h"
#include "server/entities/Trap.h"
#include "server/entities/TrapGround.h"
#include "server/game/ServerConnection.h"
#include "server/game/SpawnSystem.h"
#include "server/game/StatSystem.h"
#include "server/game/Weather.h"
#include "server/quests/Quest.h"
#include "shared/Area.h"
#include "shared/Level.h"
#include "shared/World.h"

// Assigned only once the constructor has returned, so the accessors below still answer null to
// code that runs inside Game's constructor.
Game* gGame = nullptr;

// The clock is a member of the Game, so the pointer dies with it: fetch it again after destroyGame
// instead of keeping it. The same holds for the other accessors that return the address of a part.
GameClock* gameClock()
{
    return gGame ? &gGame->getClock() : nullptr;
}

VictoryState* victoryState()
{
    return gGame ? &gGame->getVictory() : nullptr;
}

CovenantRegistry* covenantRegistry()
{
    return gGame ? &gGame->getCovenants() : nullptr;
}

CovenantRelations* covenantRelations()
{
    return gGame ? &gGame->getCovenantRelations() : nullptr;
}

CovenantPlanets* covenantPlanets()
{
    return gGame ? &gGame->getCovenantPlanets() : nullptr;
}

// The Game itself is the CovenantWorld, so this is a plain conversion to the base class, and a
// null gGame stays null.
CovenantWorld* covenantWorld()
{
    return gGame;
}

PlayerRoster* playerRoster()
{
    return gGame ? &gGame->getPlayerRoster() : nullptr;
}

QuestBoard* questBoard()
{
    return gGame ? &gGame->getQuestBoard() : nullptr;
}

WorldStory* worldStory()
{
    return gGame ? &gGame->getWorldStory() : nullptr;
}

WinTests* winTests()
{
    return gGame ? &gGame->getWinTests() : nullptr;
}

// Null has two causes here: no Game, or a Game whose weather pointer is empty, as after
// replaceWeather was given null.
Weather* gameWeather()
{
    return gGame ? gGame->getWeather() : nullptr;
}

const GameSettings* gameSettings()
{
    return gGame ? &gGame->getSettings() : nullptr;
}

WorldRules* worldRules()
{
    return gGame ? &gGame->getWorldRules() : nullptr;
}

Baselines* gameBaselines()
{
    return gGame ? &gGame->getBaselines() : nullptr;
}

WorldStateRecord* worldStateRecord()
{
    return gGame ? &gGame->getWorldStateRecord() : nullptr;
}

LevelState* gameLevels()
{
    return gGame ? &gGame->getLevelState() : nullptr;
}

Town* gameTown()
{
    return gGame ? &gGame->getTown() : nullptr;
}

GameHooks* gameHooks()
{
    return gGame ? &gGame->getHooks() : nullptr;
}

WorldState* worldState()
{
    return gGame ? &gGame->getWorldState() : nullptr;
}

AdventureStart* adventureStart()
{
    return gGame ? &gGame->getAdventureStart() : nullptr;
}

GameOutcome* gameOutcome()
{
    return gGame ? &gGame->getGameOutcome() : nullptr;
}

LevelEvents* levelEvents()
{
    return gGame ? &gGame->getLevelEvents() : nullptr;
}

TownChat* townChat()
{
    return gGame ? &gGame->getTownChat() : nullptr;
}

// Also null while a Game exists but setConnection has not yet given it a connection.
ServerConnection* serverConnection()
{
    return gGame ? gGame->getConnection() : nullptr;
}

TimedEvents* timedEvents()
{
    return gGame ? &gGame->getTimedEvents() : nullptr;
}

ClientCommands* clientCommands()
{
    return gGame ? &gGame->getClientCommands() : nullptr;
}

PersistentGalaxy* persistentGalaxy()
{
    return gGame ? gGame->getPersistentGalaxy() : nullptr;
}

std::unique_ptr<Weather> Game::replaceWeather(std::unique_ptr<Weather> replacement)
{
    // After the swap the parameter holds the former weather, so returning it hands ownership to
    // the caller; dropping the result destroys that weather.
    weather.swap(replacement);
    return replacement;
}

Game::Game()
{
    // All members are constructed before this body runs, so parts can be given each other's
    // addresses whatever their order of declaration.
    TownLinks townLinks;
    townLinks.world = &worldServices;
    townLinks.entities = &entityTable;
    townLinks.quests = &questBoard;
    townLinks.covenants = &covenants;
    townLinks.players = &playerRoster;
    townLinks.news = &news;
    townLinks.victory = &victory;
    townLinks.levels = &levelState;
    town.link(townLinks);
    TownChatLinks chatLinks;
    chatLinks.town = &town;
    chatLinks.news = &news;
    chatLinks.players = &playerRoster;
    chatLinks.entities = &entityTable;
    chatLinks.settings = &settings;
    townChat.link(chatLinks);
    worldState.remainingStartCount = 0;
    for (Timer* timer : {&covenants.getUpkeepTimer(), &questBoard.newQuestTimer,
                         &questBoard.newLeadershipQuestTimer, &questBoard.newEventTimer,
                         &questBoard.oldQuestTimer, &entityTable.getPurgeTimer(), &victory.winConfirmTimer})
        timer->setManaged();
    loadSettings();
    getModifiedNumberTypeNames();
    weather = std::make_unique<Weather>();
    WorldModifierTargets targets;
    // Takes the value gWorld has at this moment; the targets are set once here, before the first
    // reset.
    targets.world = gWorld;
    targets.spawns = &enhancementChances;
    targets.prices = &priceFactors;
    targets.quests = &questBoard.candidates;
    worldModifiers.setTargets(targets);
    // Comes last, so the reset finds the parts linked, the settings read and the weather in place.
    reset();
}

// The body runs before any member is destroyed, so the reset and the covenants' destruction can
// still use every part. The weather is released here by hand for the same reason, not left to
// member order.
Game::~Game()
{
    reset();
    covenants.destroyAll();
    behaviorStacks.deleteMembers();
    // These stacks are held by raw pointer and owned by the Game, so each is deleted before the
    // list is cleared.
    for (CovenantBehaviorStack& made : covenantBehaviorStacks)
        delete made.stack;
    covenantBehaviorStacks.clear();
    weather.reset();
}

float ambientChanceThroughWorldModifiers(Game* game, float chance, DatabaseEntry* objectEntry, int levelIndex)
{
    // Without a Game the chance comes back unchanged; otherwise the local copy is altered through
    // the reference parameter.
    if (game)
        game->applyWorldModifiers(objectEntry, levelIndex, chance);
    return chance;
}

void createGame()
{
    if (gGame)
        return;
    // The entity class and its event types exist before any entity does.
    Entity::registerClass();
    Trap::registerClass();
    // The kinds' baseline records, before the world builds its baselines.
    Baselines::registerDefaultBaseline<Projectile>(NetworkObjectTypeProjectile);
    Baselines::registerDefaultBaseline<TrapGround>(NetworkObjectTypeGroundTrap);
    // From here the accessors answer the new Game, and the systems created next can find it.
    gGame = new Game;
    createGameEventRegistry();
    createCombatSystem();
    FactionSystem::create();
    StatSystem::create();
    gGame->getClientCommands().registerCommands();
    gGame->getBaselines().createBaselines();
}

void destroyGame()
{
    // This reset runs while the combat, faction and stat systems still exist. The destructor
    // resets once more after they are gone, so reset has to work in both states.
    if (gGame) {
        gGame->reset();
        gGame->getWorldState().worldReady = false;
    }
    StatSystem::destroy();
    FactionSystem::destroy();
    destroyCombatSystem();
    destroyGameEventRegistry();
    // gGame still points at the Game while its destructor runs, so accessors called from there
    // answer the dying object; it becomes null only afterwards.
    delete gGame;
    gGame = nullptr;
}

// ---- GameBase ----

PackedDataObject* Game::getBaseline(int networkObjectType)
{
    return baselines.getBaseline(networkObjectType);
}

String WorldNews::getCovenantName(int covenantIndex) const
{
    // An unknown covenant or absent rules give an empty name, so callers need no check of their
    // own.
    Covenant* covenant = game.getCovenant(covenantIndex);
    if (!covenant || !gGameRules)
        return String();
    return gGameRules->getCovenantNameText(covenant);
}

void Game::applyWorldModifiers(DatabaseEntry* objectEntry, int levelIndex, float& chance)
{
    chance = worldModifiers.modifyAmbientObjectChance(objectEntry, levelIndex, chance);
}


// ---- Accessors and forwarding ----

void Game::onEntityScanned(Entity* scanner, Entity* entity)
{
    // A level's bonus chest only marks its level as having given it.
    if (const auto* chest = dynamic_cast<const Chest*>(entity); chest && chest->isBonusChest()) {
        const int level = chest->getPosition().level;
        // With 10 entries, levels 0 to 9 are marked, while -1 or 10 changes nothing. Either way
        // the bonus chest stops here and the quests never hear of it.
        if (level >= 0 && level < static_cast<int>(levelState.bonusChestOpened.size()))
            levelState.bonusChestOpened[level] = true;
        return;
    }
    questBoard.onEntityScanned(scanner, entity);
}


// ---- Level hooks ----

void WorldNews::sendToPlayersNear(const String& line, const Position& position, float distance, Entity* alwaysTo)
{
    // alwaysTo is skipped in the loop and served after it, so being in range does not bring a
    // second copy. The range is exclusive: with distance 10, a player exactly 10 away gets
    // nothing.
    for (Player* player : game.getPlayerRoster().players) {
        if (!player || player == alwaysTo)
            continue;
        if (player->getPosition().getDistanceTo(position) < distance)
            sendToPlayer(player, line);
    }
    // A null alwaysTo, or an entity that is no player, fails the cast and adds no recipient.
    if (Player* player = dynamic_cast<Player*>(alwaysTo))
        sendToPlayer(player, line);
}
