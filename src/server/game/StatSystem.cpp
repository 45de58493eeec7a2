/*
 * Registers for kill events when constructed, so nothing is counted before create() runs. Each
 * event then credits the killer and the victim separately.
 */
#include "server/game/StatSystem.h"

#include "server/creatures/Player.h"
#include "server/creatures/Sentient.h"

StatSystem::StatSystem()
{
    registerGameSystem(gGameEventRegistry, this, GameEventKill);
}

void StatSystem::create()
{
    if (!gStatSystem)
        gStatSystem = new StatSystem;
}

void StatSystem::destroy()
{
    delete gStatSystem;
    gStatSystem = nullptr;
}

void StatSystem::handleGameEvent(Sentient* killer, Sentient* victim, int kind)
{
    // This test guards deaths too: a player whose countAsKill() is false gains no death.
    if (kind != GameEventKill || !victim || !victim->countAsKill())
        return;
    if (auto* player = dynamic_cast<Player*>(killer)) {
        player->addGameStat(CharacterFunStatKills, 1);
        if (victim->isPlanet())
            player->addGameStat(CharacterFunStatPlanetsDestroyed, 1);
    }
    if (auto* player = dynamic_cast<Player*>(victim))
        player->addGameStat(CharacterFunStatDeaths, 1);
}
