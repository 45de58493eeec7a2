#pragma once
// Every process-wide pointer of the server library, in one place: each system
// is one object, null before it is made and after it goes; each hook slot is
// installed and removed by the composition root (app/Hooks.h), or by a test
// that stands in for its provider.
#include "core/Systems.h"

class TrapServices;
class CombatSystem;
class EntityWorld;
class FactionSystem;
class Game;
class GameEventRegistry;
class ItemSkillProvider;
class PersistentGalaxy;
class PlayerQuests;
class Server;
class SpawnSystem;
class StatSystem;

// All of them but the world and the spawn system live in one object,
// gServerSystems; each name below is a fixed alias of its field
// (constant-initialised, so a read is one load, as it was for a variable of
// its own).
struct ServerSystems {
    // ---- Systems ----
    Server* server = nullptr;
    GameEventRegistry* gameEventRegistry = nullptr;
    // The one combat system; null while there is no server world.
    CombatSystem* combatSystem = nullptr;
    FactionSystem* factionSystem = nullptr;
    StatSystem* statSystem = nullptr;
    // The program's one galaxy; null before start-up made it and after shutdown.
    PersistentGalaxy* persistentGalaxy = nullptr;

    // ---- Hook slots ----
    // The world entity code lives in: the server world (EntityWorld.h).
    EntityWorld* entityWorld = nullptr;
    // The server's skill use for items (ItemSkills.h).
    ItemSkillProvider* itemSkillProvider = nullptr;
    // The quests as a player's journal and commands reach them (PlayerQuests.h).
    const PlayerQuests* playerQuests = nullptr;
    // The server the console commands act on (Server.h).
    Server* serverCommandTarget = nullptr;
    // What traps need of the world, when installed (Trap.h).
    TrapServices* trapServices = nullptr;
};
extern ServerSystems gServerSystems;

inline Server*& gServer = gServerSystems.server;
inline GameEventRegistry*& gGameEventRegistry = gServerSystems.gameEventRegistry;
inline CombatSystem*& gCombatSystem = gServerSystems.combatSystem;
inline FactionSystem*& gFactionSystem = gServerSystems.factionSystem;
inline StatSystem*& gStatSystem = gServerSystems.statSystem;
inline PersistentGalaxy*& gPersistentGalaxy = gServerSystems.persistentGalaxy;
inline EntityWorld*& gEntityWorld = gServerSystems.entityWorld;
inline ItemSkillProvider*& gItemSkillProvider = gServerSystems.itemSkillProvider;
inline const PlayerQuests*& gPlayerQuests = gServerSystems.playerQuests;

// The one server world, null while none runs, and its spawn system; these two
// are defined beside the world object (game/Game.cpp, game/GameSpawning.cpp).
extern Game* gGame;
extern SpawnSystem* gSpawnSystem;

// The server's listener classes' slots in the class records (core/Systems.h).
enum ServerClassSlot : int {
    ClassSlotEntity = ClassSlotsServer,
    ClassSlotSentient,
    ClassSlotActor,
    ClassSlotPlayer,
    ClassSlotChest,
    ClassSlotDoor,
    ClassSlotGate,
    ClassSlotItemGround,
    ClassSlotSecret,
    ClassSlotStash,
    ClassSlotTorch,
    ClassSlotTrap,
    ServerClassSlotEnd
};
static_assert(ServerClassSlotEnd <= ClassSlotCount, "the class records table is too small");
