#pragma once
// The upward hooks of the game's layers, installed in one place (the engine's
// own layers' are in app/engine/EngineHooks.h). Each pair installs or removes
// the hooks whose provider is that layer, and is called by the engine steps
// right after the provider is created and right before it goes:
//   game rules hooks: what the rules ask of the game's layers while they read
//                and after: the skills' status effects and what skills ask
//                of creatures and items, and the running covenants' colours
//                and names, and the quests a player's journal and commands
//                reach; installed before the rules are read;
//   world hooks: the world's level layout, level-world link and tile source,
//                and its view and difficulty for the rules;
//   game hooks:  the server world (gGame) as the entities' world, and the
//                server's skill use for items and traps;
//   client game hooks: the client game object as the host of the client's
//                entity mirrors.
// Hooks without a provider yet (level graphics, shader blend flags, model
// shaders, character-class answers) stay unset; their users give neutral
// answers.
#include "app/engine/EngineHooks.h"

void installGameRulesHooks();
void removeGameRulesHooks();
void installWorldHooks();
void removeWorldHooks();
void installGameHooks();
void removeGameHooks();

class GameClient;
void installGameClientHooks(GameClient& game);
void removeGameClientHooks(GameClient& game);
