#include "app/Hooks.h"

#include "app/SkillHooks.h"
#include "assets/Database.h"
#include "assets/PlainName.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "core/CoreHooks.h"
#include "rules/RulesHooks.h"
#include "server/entities/Chest.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/ItemGround.h"
#include "server/game/Game.h"
#include "server/quests/QuestPlayerServices.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "server/skills/SkillProvider.h"
#include "shared/SharedHooks.h"
#include "shared/World.h"
#include "shared/WorldRulesLink.h"
#include "shared/covenants/CovenantBase.h"

namespace {

// ---- Covenants ----

// Server covenants and the client's mirrors are both CovenantBase, so one
// set of answers serves every covenant name in a line.
int covenantColor(const CovenantBase* covenant)
{
    return covenant ? covenant->getColor() : 0;
}

// A covenant a human player runs carries the name that player typed: every
// line and screen shows it plain, so nobody can recolour, resize or inject
// localization tokens into other players' texts through it.
bool isPlayerRun(const CovenantBase& covenant)
{
    if (covenant.playerControlled)
        return true;
    const DatabaseEntry* entry = covenant.getDefinitionEntry();
    return entry && entry->getName().compareNoCase("RacePlayer") == 0;
}

// Only a typed name: a name the covenant takes from its definition is the
// pack's own token.
bool isTypedName(const CovenantBase& covenant, const String& name)
{
    return !covenant.name.empty() && name == covenant.name && name != covenant.getDefinitionName() &&
           name != covenant.getDefinitionShortName();
}

String shownName(const CovenantBase& covenant, const String& name)
{
    return isPlayerRun(covenant) && isTypedName(covenant, name) ? plainName(name) : name;
}

String covenantName(const CovenantBase* covenant)
{
    return covenant ? shownName(*covenant, covenant->getName()) : String();
}

String covenantShortName(const CovenantBase* covenant)
{
    return covenant ? shownName(*covenant, covenant->getShortName()) : String();
}

RulesHooks covenantRulesHooks()
{
    RulesHooks hooks;
    hooks.covenantText.getColor = covenantColor;
    hooks.covenantText.getName = covenantName;
    hooks.covenantText.getShortName = covenantShortName;
    return hooks;
}

// ---- World ----

// Ground blending follows tiles past a level's edge into its neighbours.
ResourceHandle worldTileShader(int level, int x, int y, bool fallBack)
{
    return gWorld ? gWorld->getTileShader(level, x, y, fallBack) : ResourceHandle();
}

// What the world lends the core and the rules: its level layout, its
// rules view and its difficulty.
struct WorldProviders {
    WorldLevelLayout worldLevelLayout;
    WorldRulesView worldRulesView;
    WorldDifficulty worldDifficulty;
};
WorldProviders worldProviders;

CoreHooks worldCoreHooks()
{
    CoreHooks hooks;
    hooks.levelLayout = &worldProviders.worldLevelLayout;
    return hooks;
}

RulesHooks worldRulesHooks()
{
    RulesHooks hooks;
    hooks.worldView = &worldProviders.worldRulesView;
    hooks.difficultySource = &worldProviders.worldDifficulty;
    return hooks;
}

// The world is read at install time: it is the link, not an adapter.
SharedHooks worldSharedHooks()
{
    SharedHooks hooks;
    hooks.levelWorldLink = gWorld;
    hooks.levelTileShaderSource = worldTileShader;
    hooks.areaAmbientChance = ambientChanceThroughWorldModifiers;
    return hooks;
}

// The World outlives the Games that run in it: its level callbacks reach the
// Game of the moment, registered once per world.
void forwardLevelsToTheGame()
{
    if (!gWorld)
        return;
    gWorld->addLevelCallbacks(
        [](int level) {
            if (gGame)
                gGame->getLevelEvents().onLevelActivated(level);
        },
        [](int level) {
            if (gGame)
                gGame->getLevelEvents().onLevelUnloaded(level);
        },
        false);
}

// The client game's level ambience follows the levels the world sets up
// for drawing; it reaches the client game of the moment, if any.
void forwardLevelsToTheClientGame()
{
    if (!gWorld)
        return;
    gWorld->addLevelCallbacks(
        [](int level) {
            if (gGameClient)
                gGameClient->loadLevelSoundBank(level);
        },
        [](int level) {
            if (gGameClient)
                gGameClient->releaseLevelSoundBank(level);
        },
        true);
}

} // namespace

void installGameRulesHooks()
{
    installSkillDefinitionHooks();
    installRulesHooks(covenantRulesHooks());
    setPlayerQuests(&questPlayerServices());
}

void removeGameRulesHooks()
{
    setPlayerQuests(nullptr);
    removeRulesHooks(covenantRulesHooks());
    removeSkillDefinitionHooks();
}

void installWorldHooks()
{
    installCoreHooks(worldCoreHooks());
    installRulesHooks(worldRulesHooks());
    installSharedHooks(worldSharedHooks());
    forwardLevelsToTheGame();
    forwardLevelsToTheClientGame();
}

void removeWorldHooks()
{
    removeSharedHooks(worldSharedHooks());
    removeRulesHooks(worldRulesHooks());
    removeCoreHooks(worldCoreHooks());
}

namespace {

// What the server world hands on: its town, the quests, the chests, the
// spawn system's loot and the planets' own figures.
void installWorldHandOns(Game& game)
{
    GameHooks& hooks = game.getHooks();
    hooks.placeStartingTownNpcs = [&game] {
        game.getWorldStory().spawnStartingTownNpcs();
        game.getTownChat().pairRoommateSpouses();
    };
    // The quests hear of levels coming alive and fired triggers; a quest may
    // end while hearing, so each is looked up anew.
    hooks.tellQuestsOfLevelActivated = [&game](int level) {
        for (int i = 0; i < static_cast<int>(game.getQuestBoard().quests.size()); ++i)
            if (Quest* quest = game.getQuestBoard().getQuest(i))
                quest->onLevelLoaded(level);
    };
    hooks.tellQuestsOfTrigger = [&game](Entity* activator, Entity* source, const String&) {
        for (int i = 0; i < static_cast<int>(game.getQuestBoard().quests.size()); ++i)
            if (Quest* quest = game.getQuestBoard().getQuest(i))
                quest->onTriggerEvent(activator, source);
    };
    // A traded item the receiver has no room for lies at its feet, kept for it.
    hooks.dropItemForReceiver = [](ItemBase* item, Entity* receiver) {
        if (!item || !receiver)
            return false;
        ItemGround* ground = ItemGround::dropItem(receiver->getPosition(), item, false, false, false, false);
        if (!ground)
            return false;
        ground->setSpecificPlayer(receiver);
        return true;
    };
    // A discovery's find: the chest's loot, made for the finder, by the place.
    hooks.giveChestNear = [](Entity& receiver, DatabaseEntry& chest, const Position& near, int monsterLevel) {
        if (gSpawnSystem)
            gSpawnSystem->dropChestLoot(&receiver, near, &chest, monsterLevel);
    };
    hooks.placeConnectionGates = [&game](const Position& from, const Position& to, int gateType) {
        game.getTown().placeConnectionGatePair(from, to, gateType);
    };
    hooks.planetOutputOf = &GameHooks::getPlanetOutput;
    hooks.planetValueOf = &covenantPlanetValue;
    game.getPlayerEvents().createChestStatue = [](Entity& hero, const Position& at) -> Entity* {
        return Chest::createStatue(&hero, at, true);
    };
}

} // namespace

// The entities live in the server world from now on, in place of any stand-in.
void installGameHooks()
{
    if (gGame) {
        installWorldHandOns(*gGame);
        setEntityWorld(&gGame->getWorldServices());
    }
    installServerSkills();
}

// The server world's entities leave through its hooks (their world, their
// items' skills): it is emptied before they go.
void removeGameHooks()
{
    if (gGame && gEntityWorld == &gGame->getWorldServices()) {
        gGame->reset();
        setEntityWorld(nullptr);
    }
    if (gGame)
        gGame->getHooks() = GameHooks();
    removeServerSkills();
}

void installGameClientHooks(GameClient& game)
{
    setEntityClientHost(&game);
}

void removeGameClientHooks(GameClient& game)
{
    if (&getEntityClientHost() == &game)
        setEntityClientHost(nullptr);
}
