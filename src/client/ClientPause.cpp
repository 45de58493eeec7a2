// Whether the game is paused, the pausing menus' switch, and the client's
// per-frame drawing pass that the frame tick runs after the server's update.
#include "client/Client.h"
#include "core/MemoryStats.h"
#include "core/Profiler.h"
#include "core/SystemInfo.h"
#include "platform/InputSystem.h"

namespace {

// Before registration (or once its store is gone) a variable keeps its
// default.
bool flagOf(const UserVarRef& var, bool fallback)
{
    return var.isValid(false) ? var.getBool() : fallback;
}

const float screenTextSeconds = 1.5f;
const int positionTextKind = 3;
const int pausedTextKind = 6;
const int pausedFont = 5;

} // namespace

bool Client::isGamePaused()
{
    if (!gameStarted)
        return false;
    // Nobody may stop a game other people are playing.
    if (isMultiplayerClient() && countHumanPlayers() >= 2)
        return false;
    if (flagOf(pausedAuto, false))
        return true;
    // The background game does not listen to the player's pause key.
    if (!isOpeningScreenRunning() && flagOf(paused, false))
        return true;
    if (gameLink->isGamePaused())
        return true;
    return flagOf(pauseWhenInactive, true) && gSystemInfo && !gSystemInfo->active;
}

void Client::setAutoPause()
{
    if (gameStarted && pausedAuto.isValid(false))
        pausedAuto.setString("1");
}

void Client::clearAutoPause(bool force)
{
    if ((gameStarted || force) && pausedAuto.isValid(false))
        pausedAuto.setString("0");
}

void Client::drawOverlay(float elapsedSeconds)
{
    if (gProfiler)
        gProfiler->startSection(ProfileClEnd);
    if (player) {
        player->updateInterface();
        if (flagOf(showPlayerPosition, false)) {
            const Position at = gameLink->getPlayerPosition();
            hooks->addTextMessage(formatString("%d %.1f %.1f", at.level, at.x, at.y), 10, 30,
                                  screenTextSeconds, positionTextKind, false);
        }
        if (isGamePaused() && !isOpeningScreenRunning())
            hooks->addTextMessage(makeTextCode('f', pausedFont) + "$$Paused$$", 320, 50, screenTextSeconds,
                                  pausedTextKind, true);
    }
    hooks->advanceMovie(elapsedSeconds);
    const bool moviePlaying = hooks->isMoviePlaying();
    if (!moviePlaying)
        hooks->updateSound();
    if (!moviePlaying && !(gSystemInfo && gSystemInfo->hidden))
        hooks->drawFrame(elapsedSeconds);
    if (gInputSystem)
        gInputSystem->clearFramePresses();
    if (maxThreshold.isValid(false) && maxThreshold.hasChanged()) {
        gMemoryStats.setMemoryLimit(maxThreshold.getInt());
        maxThreshold.clearChanged();
    }
    // The rate settings reach the server from update, once per frame too.
    if (flagOf(showMousePosition, false) && gInputSystem) {
        int x = 0;
        int y = 0;
        gInputSystem->getMousePosition(x, y);
        hooks->addTextMessage(formatString("%d %d", x, y), 10, 30, screenTextSeconds, positionTextKind,
                              false);
    }
    hooks->finishFrame();
    if (gProfiler)
        gProfiler->endSection(ProfileClEnd);
}
