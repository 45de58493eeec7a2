// The client-to-server command table: registration once for the program's
// run, the one entry for a client's line, and how handlers read arguments.
#include "server/game/ClientCommands.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/LogSystem.h"
#include "server/Systems.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/UseCheck.h"
#include "server/game/GameCommands.h"

namespace {

const Array<GameCommandRow>* const commandTopics[] = {&diplomacyCommandRows(), &covertCommandRows(),
                                                      &characterCommandRows(), &partyCommandRows()};

// The handler runs against the world of the moment: the table outlives the
// world it was registered with.
void registerRow(const GameCommandRow& row)
{
    GameCommandHandler handler = row.handler;
    gCommandSystem->registerServerCommand(
        row.name,
        [handler](const CommandArgs& args, ClientData* client, Player* player) {
            if (gGame)
                handler(*gGame, args, client, player);
        },
        row.letters, row.argNames, row.help, row.needsPlayer, row.hidden, row.flags);
}

} // namespace

void ClientCommands::registerCommands()
{
    const GameCommandRow& first = commandTopics[0]->front();
    const CommandInfo* registered = gCommandSystem ? gCommandSystem->findCommand(first.name) : nullptr;
    if (gCommandSystem && !(registered && registered->serverCallback))
        for (const Array<GameCommandRow>* rows : commandTopics)
            for (const GameCommandRow& row : *rows)
                registerRow(row);
    registerSpyEventTypes();
}

void ClientCommands::executeClientCommand(const String& line, ClientData* client, Player* player)
{
    if (!gCommandSystem)
        return;
    String name;
    CommandArgs args;
    gCommandSystem->parseCommandLine(line, name, args);
    // A command of this machine's own (quit, exec, setUserVar) is as unknown
    // to a client as a name never registered.
    const CommandInfo* info = gCommandSystem->findCommand(name);
    if (!info || !info->serverCallback) {
        logPrint(formatString("Unknown server command - %s\n", name.c_str()));
        return;
    }
    gCommandSystem->executeFromClient(line, client, player);
}

// ---- Arguments ----

int intArg(const CommandArgs& args, size_t i)
{
    if (i >= args.size())
        return 0;
    long long value = std::strtoll(args[i].c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

float floatArg(const CommandArgs& args, size_t i)
{
    // A number from a client that is not finite would carry into positions
    // and timers: it reads 0.
    const float value = i < args.size() ? args[i].toFloat() : 0.0f;
    return std::isfinite(value) ? value : 0.0f;
}

Position positionArg(const CommandArgs& args, size_t i)
{
    return Position(intArg(args, i), Vector2(floatArg(args, i + 1), floatArg(args, i + 2)));
}

Covenant* covenantArg(EntityWorld& world, const CommandArgs& args, size_t i)
{
    return i < args.size() ? world.getCovenant(intArg(args, i)) : nullptr;
}

Entity* entityArg(EntityWorld& world, const CommandArgs& args, size_t i)
{
    return i < args.size() ? world.getEntity(intArg(args, i)) : nullptr;
}

bool usableEntityArg(EntityWorld& world, Player* player, const CommandArgs& args, size_t i, const char* what,
                     Entity*& out)
{
    out = entityArg(world, args, i);
    if (!out || canPlayerUse(player, out, what))
        return true;
    out = nullptr;
    return false;
}

Actor* usableActorArg(EntityWorld& world, Player* player, const CommandArgs& args, size_t i, const char* what)
{
    Entity* entity = nullptr;
    if (!usableEntityArg(world, player, args, i, what, entity))
        return nullptr;
    return dynamic_cast<Actor*>(entity);
}

Actor* targetActor(const Player* player)
{
    return player ? dynamic_cast<Actor*>(player->getCurrentTarget()) : nullptr;
}
