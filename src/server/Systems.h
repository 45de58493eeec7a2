#pragma once
// Every process-wide pointer of the server library, in one place: each system
// is one object, null before it is made and after it goes; each hook slot is
// installed and removed by the composition root (app/Hooks.h), or by a test
// that stands in for its provider.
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

// ---- Systems ----
extern Server* gServer;
// The one server world; null while none runs.
extern Game* gGame;
extern GameEventRegistry* gGameEventRegistry;
// The one combat system; null while there is no server world.
extern CombatSystem* gCombatSystem;
extern FactionSystem* gFactionSystem;
extern StatSystem* gStatSystem;
extern SpawnSystem* gSpawnSystem;
// The program's one galaxy; null before start-up made it and after shutdown.
extern PersistentGalaxy* gPersistentGalaxy;

// ---- Hook slots ----
// The world entity code lives in: the server world (EntityWorld.h).
extern EntityWorld* gEntityWorld;
// The server's skill use for items (ItemSkills.h).
extern ItemSkillProvider* gItemSkillProvider;
// The quests as a player's journal and commands reach them (PlayerQuests.h).
extern const PlayerQuests* gPlayerQuests;
