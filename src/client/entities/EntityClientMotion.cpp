// The mirror between snapshots: it glides towards the last place the server
// sent and arrives when the next snapshot is due, turns and banks ships
// towards the server's facing, spins what has spin speeds, fades in, runs
// the action timer down and ages its floating texts. Nothing here decides
// an outcome; every value that matters comes from the server.
#include <cmath>

#include "client/Client.h"
#include "client/ClientRenderHooks.h"
#include "client/entities/EntityClient.h"
#include "client/player/PlayerClient.h"
#include "platform/Engine.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"

namespace {

// Into [0, 360): the quotient truncated towards 0, then a negative rest
// moved up.
float wrapDegrees(float angle)
{
    float result = angle - 360.0f * std::trunc(angle / 360.0f);
    if (result < 0.0f)
        result += 360.0f;
    return result;
}

// from - to as the shorter turn, in (-180, 180].
float shorterTurn(float from, float to)
{
    const float difference = wrapDegrees(from - to);
    return difference > 180.0f ? difference - 360.0f : difference;
}

float rule(float GameSystemTuning::*field)
{
    return gGameRules ? gGameRules->*field : 0.0f;
}

// The bank limit and rate for a speed: full at the rules' MaxSpeed, scaled
// down below it to a floor.
float bankLimit(float full, float speed, float floor)
{
    const float maxSpeed = rule(&GameSystemTuning::maxSpeed);
    if (speed >= maxSpeed || maxSpeed <= 0.0f)
        return full;
    return full * std::max(speed / maxSpeed, floor);
}

float rollMaximum(float speed)
{
    return bankLimit(rule(&GameSystemTuning::shipRollMax), speed, 0.5f);
}

float rollSpeed(float speed)
{
    return bankLimit(rule(&GameSystemTuning::shipRollSpeed), speed, 0.25f);
}

float damageEventLifetime(int kind)
{
    return kind == 6 || kind == 7 ? rule(&GameSystemTuning::relationEventMaxTime)
                                  : rule(&GameSystemTuning::damageEventMaxTime);
}

// World units of the way counted as arrived.
const float arrivalSlack = 1e-3f;

bool samePlace(const Position& a, const Position& b)
{
    return a.level == b.level && a.x == b.x && a.y == b.y;
}

} // namespace

void EntityClient::think(float dt)
{
    EntityBase::think(dt);

    if (!isHidden() && !isOwnEntity() && !isOtherPlayerEntity())
        getClientRenderHooks().addEntityLight(*this, false);

    for (DamageEvent& event : damageEvents)
        event.age += dt;
    while (!damageEvents.empty() && damageEvents.front().age > damageEventLifetime(damageEvents.front().kind))
        damageEvents.pop_front();

    if (timerDuration > 0.0f) {
        timerElapsed += dt;
        if (timerElapsed >= timerDuration || (isDead() && timerType != TimedActionResurrecting)) {
            timerElapsed = 0.0f;
            timerDuration = 0.0f;
            timerType = 0;
        }
    }

    if (isGate) {
        if (isGateActive())
            playAnimation("active", 7, AnimationEndLoop, false, false);
        else
            playAnimation("idle", 6, AnimationEndLoop, false, false);
    }

    updateOrientation(dt, false);
    updateGlide(dt, false);

    const float step = 2.0f * dt;
    if (isFadingIn) {
        fadeAlpha += step;
        if (fadeAlpha > alpha) {
            fadeAlpha = alpha;
            isFadingIn = false;
        }
    }
    lightFade = std::min(lightFade + step, 1.0f);
}

bool EntityClient::isGateActive() const
{
    const bool needsDiscovery =
        gateType == GateTypeJumpGate || (gateDestination.level == -1 && position.level != 0);
    if (!needsDiscovery)
        return true;
    const PlayerClient* player = PlayerClient::getLocal();
    return player && player->isLevelDiscovered(position.level);
}

void EntityClient::setMoveTarget(const Position& target)
{
    // A mirror still short of the last place when the next one comes is
    // put there first: otherwise the shortfall would carry into every
    // later glide and it would never catch up with the server.
    if (hasMoveTarget && isMoving)
        setPosition(moveTarget);
    moveFrom = hasMoveTarget ? moveTarget : target;
    hasMoveTarget = true;
    isMoving = true;
    moveTarget = target;

    const float interval = getEntityClientHost().getSnapshotInterval();
    if (interval <= 0.0f) {
        glideSpeed = 0.0f;
        return;
    }
    const float distance = (moveTarget - moveFrom).length();
    if (distance > rule(&GameSystemTuning::tileSize)) {
        setPosition(moveTarget);
        isMoving = false;
        return;
    }
    glideSpeed = distance / interval;
}

void EntityClient::updateGlide(float dt, bool snap)
{
    if (!isMoving)
        return;
    const Vector2 toTarget = moveTarget - position;
    const float distance = toTarget.length();
    const float step = glideSpeed * dt;
    // What float rounding leaves of the way would put the arrival a frame
    // after the next snapshot.
    if (step + arrivalSlack >= distance || snap || samePlace(moveTarget, moveFrom)) {
        setPosition(moveTarget);
        isMoving = false;
        return;
    }
    setPosition(position + toTarget * (step / distance));
}

void EntityClient::snapToServerState()
{
    yaw = direction;
    updateOrientation(0.0f, true);
    updateGlide(0.0f, true);
    if (hasMoveTarget)
        setPosition(moveTarget);
    moveFrom = position;
    isMoving = false;
}

void EntityClient::updateOrientation(float dt, bool snap)
{
    if (turnSpeed <= 0.0f && yawSpin <= 0.0f && pitchSpin <= 0.0f && rollSpin <= 0.0f)
        return;
    const float targetYaw = direction;
    const float targetPitch = 0.0f;
    const float targetRoll = getRoll();

    if (snap) {
        yaw = targetYaw;
        pitch = targetPitch;
        roll = targetRoll;
    } else {
        const float rollBefore = roll;
        // Negative while the yaw still has to grow to reach the target.
        float turn = shorterTurn(yaw, targetYaw);
        const float speed = std::fabs(turn) >= rule(&GameSystemTuning::clientTurnSpeedThreshold)
                                ? rule(&GameSystemTuning::clientFastTurnSpeed)
                                : rule(&GameSystemTuning::clientTurnSpeed);
        if (yawSpin != 0.0f) {
            yaw = wrapDegrees(yaw + yawSpin * dt);
            turn = 0.0f;
        } else if (speed > 0.0f || turnRate != 0.0f) {
            const float most = (speed > 0.0f ? speed : std::fabs(turnRate)) * dt;
            yaw = std::fabs(turn) <= most ? targetYaw : wrapDegrees(yaw - (turn > 0.0f ? most : -most));
            pitch = targetPitch;
            roll = targetRoll;
        } else {
            yaw = targetYaw;
            pitch = targetPitch;
            roll = targetRoll;
        }

        // The local player banks itself.
        if (!isLocalPlayerObject()) {
            roll = rollBefore;
            if (rollSpin != 0.0f) {
                roll = wrapDegrees(roll + rollSpin * dt);
            } else {
                // Banking follows the frame's real time, not the capped step.
                const float ms = static_cast<float>(gFrameClock.elapsed);
                const float limit = rollMaximum(glideSpeed);
                if (turn == 0.0f) {
                    const float back = ms * rollSpeed(-1.0f) / 1000.0f;
                    roll = roll > 0.0f ? std::max(roll - back, 0.0f) : std::min(roll + back, 0.0f);
                } else if (turn < 0.0f) {
                    roll = std::max(roll - ms * rollSpeed(glideSpeed) / 1000.0f, -limit);
                } else {
                    roll = std::min(roll + ms * rollSpeed(glideSpeed) / 1000.0f, limit);
                }
            }
        }

        if (pitchSpin != 0.0f)
            pitch = wrapDegrees(pitch + pitchSpin * dt);
    }
    orientationOverride.setFromAngles(yaw, pitch, roll);
    hasOrientationOverride = true;
}
