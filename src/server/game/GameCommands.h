#pragma once
// The client-to-server command table as the world's command files share it:
// a row per command, kept beside its handler in the file of its topic, and
// the way every handler reads its arguments. The world's command table
// (ClientCommands.h) enters the rows of all four topics once.
//
// Every line comes from a client and is outside input: handlers act only on
// what the server's own state allows. An entity a line names must pass the
// server's use check (UseCheck.h), a crew member must be the player's own,
// a quest must be one the player holds or is offered, and an offer that is
// answered is the one the covenant keeps, never the line's copy.
#include <cstddef>

#include "core/CommandSystem.h"
#include "core/Containers.h"
#include "core/Position.h"

class Actor;
class Covenant;
class Entity;
class EntityWorld;
class Game;
class Player;

using GameCommandHandler = void (*)(Game& game, const CommandArgs& args, ClientData* client, Player* player);

struct GameCommandRow {
    const char* name;
    const char* letters;
    const char* argNames;
    const char* help;
    bool needsPlayer;
    bool hidden;
    unsigned flags;
    GameCommandHandler handler;
};

// The rows of each topic.
// Offers, diplomacy, the end of the game, raids (GameCommandsDiplomacy.cpp).
const Array<GameCommandRow>& diplomacyCommandRows();
// Covert operations and services bought from covenants (GameCommandsCovert.cpp).
const Array<GameCommandRow>& covertCommandRows();
// Character, items, trade between players (GameCommandsCharacter.cpp).
const Array<GameCommandRow>& characterCommandRows();
// NPCs, party, quests, travel (GameCommandsParty.cpp).
const Array<GameCommandRow>& partyCommandRows();

// The event types of the player's timed spy actions, made once per class
// registry until the player's own class registers them
// (GameCommandsCovert.cpp).
void registerSpyEventTypes();

// Argument i as an integer (decimal; text that is no number, and a missing
// argument, read 0; values beyond 32 bits are clamped).
int intArg(const CommandArgs& args, size_t i);
// Likewise; a value that is not finite reads 0.
float floatArg(const CommandArgs& args, size_t i);
// Arguments i, i + 1 and i + 2 as level, x and y.
Position positionArg(const CommandArgs& args, size_t i);
Covenant* covenantArg(EntityWorld& world, const CommandArgs& args, size_t i);
// The entity in the slot a number names; null outside the table or for an
// empty slot.
Entity* entityArg(EntityWorld& world, const CommandArgs& args, size_t i);
// The entity a number names when the player may use it. False when the
// number names an entity that the use check refuses; true, with out null,
// when it names none.
bool usableEntityArg(EntityWorld& world, Player* player, const CommandArgs& args, size_t i, const char* what,
                     Entity*& out);
// A usable creature; null for none, a refused one or one that is no Actor.
Actor* usableActorArg(EntityWorld& world, Player* player, const CommandArgs& args, size_t i, const char* what);
// The player's current target when it is an Actor.
Actor* targetActor(const Player* player);
