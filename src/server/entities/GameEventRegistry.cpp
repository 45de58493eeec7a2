/*
 * Keeps a list of listeners for each event kind and hands an event to them in turn. Dispatching on
 * a null registry does nothing, so passing the global is harmless before it is made or after it is
 * destroyed.
 */
#include "server/entities/GameEventRegistry.h"

#include "core/LogSystem.h"
#include "core/String.h"

void GameSystem::handleGameEvent(Sentient*, Sentient*, int) {}

void createGameEventRegistry()
{
    if (!gGameEventRegistry)
        gGameEventRegistry = new GameEventRegistry();
}

void destroyGameEventRegistry()
{
    delete gGameEventRegistry;
    gGameEventRegistry = nullptr;
}

void registerGameSystem(GameEventRegistry* registry, GameSystem* system, int kind)
{
    if (!registry || !system || kind < 0 || kind >= GameEventKindCount) {
        logError(formatString("Game system not registered for event kind %d\n", kind));
        return;
    }
    registry->kinds[kind].systems.push_back(system);
}

void dispatchGameEvent(GameEventRegistry* registry, Sentient* killer, Sentient* victim, int kind)
{
    if (!registry || kind < 0 || kind >= GameEventKindCount)
        return;
    // By index: a handler may register another system while being told.
    Array<GameSystem*>& systems = registry->kinds[kind].systems;
    // The size is read again on each pass, so a system added during the event is still told of it.
    for (size_t i = 0; i < systems.size(); ++i)
        if (GameSystem* system = systems[i])
            system->handleGameEvent(killer, victim, kind);
}
