// Client commands of covert operations: the services a covenant's agent
// sells (bombs, hired spies), the influence rumour, and the player's own
// timed spy actions, which wait on the player as a queued event until they
// come due.
#include "assets/LocalizationSystem.h"
#include "core/ClassInfo.h"
#include "core/EventSystem.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/game/GameCommands.h"

namespace {

const bool NeedsPlayer = true;
const bool Hidden = true;

// Timed action kinds as the client's timer shows them.
enum SpyTimer : int { SpyTimerSabotage = 13, SpyTimerPropaganda = 14, SpyTimerEspionage = 15, SpyTimerRumor = 16 };

// Describes one timed action so that startSpyAction can run all four. The limit and the formula
// are member pointers, applied to gGameRules when a command arrives, so these constants need no
// rules to exist while they are being set up, and each start uses the values of that moment.
struct SpyAction {
    const char* event;
    const char* tooFarKey;
    float GameSystemTuning::*maxDistance;
    float (GameRulesFormulas::*duration)(int) const;
    int timer;
};

// startSpyAction knows a rumour by the address of this object, so pass this one and not a copy; a
// copy would be read with the shorter argument layout.
const SpyAction rumorAction = {"Rumor", "TooFarRumor", &GameSystemTuning::maxRumorDistance,
                               &GameRulesFormulas::getRumorTime, SpyTimerRumor};
const SpyAction propagandaAction = {"Propaganda", "TooFarPropaganda", &GameSystemTuning::maxPropagandaDistance,
                                    &GameRulesFormulas::getPropagandaTime, SpyTimerPropaganda};
const SpyAction espionageAction = {"Espionage", "TooFarEspionage", &GameSystemTuning::maxEspionageDistance,
                                   &GameRulesFormulas::getEspionageTime, SpyTimerEspionage};
const SpyAction sabotageAction = {"Sabotage", "TooFarSabotage", &GameSystemTuning::maxSabotageDistance,
                                  &GameRulesFormulas::getSabotageTime, SpyTimerSabotage};

// RumorPlanning: Quick, Planned, WellCrafted.
bool isRumorLevel(int level)
{
    return level >= 0 && level <= 2;
}

// What the action aims at: the player's current target at a planet, else
// the named covenant's planet nearest to the player. False when the action
// ends here (no such covenant, or its planet is too far: the player is told).
bool findSpyTarget(Game& game, Player* player, const SpyAction& action, bool atPlanet, int covenantIndex,
                   Entity*& target)
{
    if (atPlanet) {
        // The result is null when the player has no target or one that is no Actor, and still
        // counts as found; the caller decides whether null will do. Distance and covenantIndex
        // play no part on this path.
        target = targetActor(player);
        return true;
    }
    Covenant* covenant = game.getCovenants().getCovenant(covenantIndex);
    if (!covenant)
        return false;
    target = covenant->getNearestPlanet(player->getPosition());
    // Without a planet the distance becomes 1e10, so that "no planet" ends in the same refusal as
    // "too far". A planet exactly at the limit is accepted, since only a larger distance is
    // refused.
    const float distance = target ? (target->getPosition() - player->getPosition()).length() : 1e10f;
    if (distance > gGameRules->*action.maxDistance) {
        const String name = game.getCovenantName(covenant->covenantIndex);
        game.getNews().sendMessageToPlayer(player, LocalizationSystem::makeKey(action.tooFarKey, "%s", name.c_str()),
                                 WorldNews::MessageRefused, false, 0, -1, -1);
        return false;
    }
    return true;
}

// Arguments: rumorLevel [positive otherCovenantIndex] atPlanet covenantIndex.
void startSpyAction(Game& game, const CommandArgs& args, Player* player, const SpyAction& action)
{
    const bool rumor = &action == &rumorAction;
    // A rumour has two more arguments before atPlanet. "2 1 5 0 3" is level 2, positive, about
    // covenant 5, not at a planet, aimed at covenant 3; for the other actions the same aim is "2 0
    // 3".
    const size_t atPlanetArg = rumor ? 3 : 1;
    if (!player->getCovenant() || !gGameRules || !gEventSystem)
        return;
    const int level = intArg(args, 0);
    if (!isRumorLevel(level))
        return;
    // Holds the rumour's subject only for a rumour; in the other layouts argument 2 is the
    // covenant aimed at, and this value goes unused.
    const int otherCovenant = intArg(args, 2);
    if (rumor) {
        Covenant* about = game.getCovenants().getCovenant(otherCovenant);
        if (!about || about->destroyed)
            return;
    }
    const bool atPlanet = intArg(args, atPlanetArg) != 0;
    Entity* target = nullptr;
    if (!findSpyTarget(game, player, action, atPlanet, intArg(args, atPlanetArg + 1), target))
        return;
    // Only sabotage insists on a target; the others go on and write null into the event.
    if (&action == &sabotageAction && !target)
        return;
    Event* type = gEventSystem->findEvent(action.event);
    if (!type)
        return;
    const float duration = (gGameRules->*action.duration)(level);
    // Comes after the last check that can end the start, so a refused command leaves a running
    // action alone, and before queueEvent, so that the new event is not cancelled with the old.
    player->cancelTimedActions();
    Event* event = gEventSystem->createEvent(type);
    // The writes form a record without field names: target, level, for a rumour also positive and
    // subject, then atPlanet. The event's handler has to read them in this same order.
    event->writeObject(target);
    event->writeInt(level, 32);
    if (rumor) {
        event->writeBool(intArg(args, 1) != 0);
        event->writeInt(otherCovenant, 32);
    }
    event->writeBool(atPlanet);
    player->queueEvent(event, duration);
    // The client is told the same duration the queue got: sabotage by entity 42 with a duration of
    // 30 sends "timer 42 30.000000 13".
    game.getNews().sendToPlayer(player, formatString("timer %d %f %d", player->getEntityNumber(), duration, action.timer));
}

void handleStartRumor(Game& game, const CommandArgs& args, ClientData*, Player* player)
{
    startSpyAction(game, args, player, rumorAction);
}

void handleStartPropaganda(Game& game, const CommandArgs& args, ClientData*, Player* player)
{
    startSpyAction(game, args, player, propagandaAction);
}

void handleStartEspionage(Game& game, const CommandArgs& args, ClientData*, Player* player)
{
    startSpyAction(game, args, player, espionageAction);
}

void handleStartSabotage(Game& game, const CommandArgs& args, ClientData*, Player* player)
{
    startSpyAction(game, args, player, sabotageAction);
}

// Spreads the rumour right away, with no event, timer or distance check in this handler. The
// covenant comes first in the line and the level second; a missing covenant on either side or a
// level outside 0 to 2 ends it silently.
void handleStartInfluenceRumor(Game& game, const CommandArgs& args, ClientData*, Player* player)
{
    Covenant* own = player->getCovenant();
    Covenant* target = covenantArg(game.getWorldServices(), args, 0);
    const int level = intArg(args, 1);
    if (own && target && isRumorLevel(level))
        game.getCovenantRelations().spreadInfluenceRumor(own, target, level);
}

// The first argument of the agent's services names nothing the server uses:
// the agent's covenant is the vendor's the player deals with.
void handleOrderBomb(Game&, const CommandArgs& args, ClientData*, Player* player)
{
    player->orderBomb(intArg(args, 1));
}

void handleHireSpyPropaganda(Game&, const CommandArgs& args, ClientData*, Player* player)
{
    // The client's timer number doubles as the kind of service to hire, so changing a SpyTimer
    // value affects both uses.
    player->hireSpy(SpyTimerPropaganda, intArg(args, 1));
}

void handleHireSpyEspionage(Game&, const CommandArgs& args, ClientData*, Player* player)
{
    player->hireSpy(SpyTimerEspionage, intArg(args, 1));
}

void handleHireSpySabotage(Game&, const CommandArgs& args, ClientData*, Player* player)
{
    player->hireSpy(SpyTimerSabotage, intArg(args, 1));
}

void handleHireSpyPositiveRumor(Game&, const CommandArgs& args, ClientData*, Player* player)
{
    player->hireSpyRumor(intArg(args, 1), intArg(args, 2), true);
}

void handleHireSpyNegativeRumor(Game&, const CommandArgs& args, ClientData*, Player* player)
{
    player->hireSpyRumor(intArg(args, 1), intArg(args, 2), false);
}

} // namespace

// The spy actions are events of the sentient class, which registers them
// with its other types and handles them.
void registerSpyEventTypes()
{
    // startSpyAction finds its event types by name and silently stops when one is missing, so they
    // have to be registered before the first such command.
    Sentient::registerClass();
}

// The three start rows without a subject share one argument layout; startRumor has its own, and
// both must match the indices startSpyAction reads.
const Array<GameCommandRow>& covertCommandRows()
{
    static const Array<GameCommandRow> rows = {
        {"OrderBomb", "dd", "covenantIndex targetCovenantIndex", "Orders bomb", NeedsPlayer, Hidden, 0,
         handleOrderBomb},
        {"HireSpyPropaganda", "dd", "covenantIndex targetCovenantIndex", "Hire spy for Propaganda", NeedsPlayer,
         Hidden, 0, handleHireSpyPropaganda},
        {"HireSpyEspionage", "dd", "covenantIndex targetCovenantIndex", "Hire spy for Espionage", NeedsPlayer,
         Hidden, 0, handleHireSpyEspionage},
        {"HireSpySabotage", "dd", "covenantIndex targetCovenantIndex", "Hire spy for Sabotage", NeedsPlayer, Hidden,
         0, handleHireSpySabotage},
        {"HireSpyPositiveRumor", "ddd", "covenantIndex targetCovenantIndex targetCovenantIndex2",
         "Hire spy for PositiveRumor", NeedsPlayer, Hidden, 0, handleHireSpyPositiveRumor},
        {"HireSpyNegativeRumor", "ddd", "covenantIndex targetCovenantIndex targetCovenantIndex2",
         "Hire spy for NegativeRumor", NeedsPlayer, Hidden, 0, handleHireSpyNegativeRumor},
        {"startInfluenceRumor", "dd", "covenantIndex rumorLevel", "Starts a rumor against the current covenant",
         NeedsPlayer, !Hidden, 0, handleStartInfluenceRumor},
        {"startRumor", "ddddd", "rumorLevel positive otherCovenantIndex atPlanet covenantIndex", "Starts a rumor",
         NeedsPlayer, !Hidden, 0, handleStartRumor},
        {"startPropaganda", "ddd", "rumorLevel atPlanet covenantIndex", "Propaganda against the current planet",
         NeedsPlayer, !Hidden, 0, handleStartPropaganda},
        {"startEspionage", "ddd", "rumorLevel atPlanet covenantIndex", "Espionage against the current planet",
         NeedsPlayer, !Hidden, 0, handleStartEspionage},
        {"startSabotage", "ddd", "rumorLevel atPlanet covenantIndex", "Sabotage against the current planet",
         NeedsPlayer, !Hidden, 0, handleStartSabotage},
    };
    return rows;
}
