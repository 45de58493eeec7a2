/*
 * Advances the client game by one step and plays the end of a game. update runs the parts in a
 * fixed order, reading the flags for a won, lost or held game from the shared game object, where
 * snapshots set them. The timers, the unlock position and the paused-save flag carry over from one
 * step to the next, until reset clears them for another game.
 */
#include "client/game/GameClientFrame.h"

#include <algorithm>

#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/ClientHooks.h"
#include "client/ClientSoundHooks.h"
#include "client/covenants/CovenantClient.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/game/GameClient.h"
#include "client/game/UserProfile.h"
#include "core/RandomGenerator.h"
#include "core/Vector3.h"
#include "platform/InputSystem.h"
#include "rules/GameRules.h"
#include "shared/Level.h"
#include "shared/World.h"

namespace {

PlayerCovenantClient* playerCovenant()
{
    return gClient ? dynamic_cast<PlayerCovenantClient*>(gClient->getPlayerCovenant()) : nullptr;
}

ClientHooks* clientHooks()
{
    return gClient ? &gClient->getHooks() : nullptr;
}

bool idleOrDone(const Timer& timer)
{
    // A timer that was never started counts as ready too, so the first use does not have to wait.
    return !timer.isActive() || timer.isDone();
}

} // namespace

void GameClientFrame::update(float step, float frameTime)
{
    game.rankings.advance(step);
    townAttackTimer.update(step);
    PlayerCovenantClient* own = playerCovenant();
    // The history is recorded before any covenant thinks in this step, so it holds the values left
    // by the previous step.
    if (own)
        own->recordHistory();
    // The entity mirrors think in the connection's step (GameClientLink).
    for (int i = 0; i < game.covenantCount; ++i)
        if (CovenantClient* covenant = game.getCovenant(i, false))
            covenant->think(step);
    if (own)
        own->think(step);

    const int playerEntity = game.getPlayerEntityIndex();
    const Position at = gClient ? gClient->getPlayerPosition() : Position();
    // Without a player entity the level stays null, and the weather gets an intensity multiplier
    // of 0.
    const Level* level = gWorld && playerEntity >= 0 ? gWorld->getLevel(at.level) : nullptr;
    game.weather.setPlace(playerEntity, level ? level->getWeatherIntensityMult() : 0.0f, game.isFreezing());
    game.weather.update(step);

    if (game.gameStarted && game.won && !game.gameEndHold && !game.wonShown)
        startWinSequence();
    if (game.gameStarted && game.lost && !game.gameEndHold && !game.lostShown)
        startLossSequence();

    updateLight(frameTime);
    // Both orders are brought up to date before updateLeaderNews runs below.
    game.rankings.updateInfluenceOrder();
    game.rankings.updatePowerOrder();
    if (own)
        game.rankings.updateLeaderNews(*own);
    game.levelSoundBanks.updateLevelSoundBank(step, at.level, playerEntity);
    updateAutosave(step);
    updateTownAttackWarning();
    updateShake(step);
    checkUnlocks(false);
}

void GameClientFrame::updateLight(float frameTime)
{
    const int levelIndex = gClient ? gClient->getPlayerPosition().level : -1;
    Color target;
    float fade = 0.0f;
    if (gWorld) {
        target = gWorld->getLevelSunColor(levelIndex, game.hourOfDay);
        fade = gWorld->getColorTransitionTime(levelIndex);
    }
    target.r *= game.worldLighting;
    target.g *= game.worldLighting;
    target.b *= game.worldLighting;
    // The fade advances before the hooks are looked up, so it keeps its pace even while nothing
    // can take the light.
    const Color lit = game.ambientLight.update(target, fade, frameTime, &game.weather);
    ClientHooks* hooks = clientHooks();
    if (!hooks)
        return;
    if (lit.r != 0.0f || lit.g != 0.0f || lit.b != 0.0f)
        hooks->addAmbientLight(lit.r, lit.g, lit.b);
    hooks->setEntityLightMultiplier(game.entityLighting);
}

void GameClientFrame::updateAutosave(float dt)
{
    if (!game.gameStarted)
        return;
    const float every = game.getAutoSaveTime();
    autosaveTimer.update(dt);
    if (!autosaveTimer.isActive() && every > 0.0f)
        autosaveTimer.start(every);
    const bool paused = gClient && gClient->isGamePaused();
    if (savedWhilePaused && !paused)
        savedWhilePaused = false;
    if (!autosaveTimer.isDone())
        return;
    // The first save during a pause sets the flag, and later expiries in the same pause only
    // restart the timer. Once the game runs again the flag is cleared above and saving resumes.
    if (!(savedWhilePaused && paused)) {
        if (ClientHooks* hooks = clientHooks())
            hooks->saveGame();
        if (paused)
            savedWhilePaused = true;
    }
    if (every > 0.0f)
        autosaveTimer.start(every);
    else
        autosaveTimer.stop();
}

void GameClientFrame::updateTownAttackWarning()
{
    // The timer is tested first, so the search for a threatened town runs only when a warning
    // could be given. After a warning at 10 s the next comes at 15 s at the earliest.
    if (!idleOrDone(townAttackTimer) || !game.isTownThreatened(true, true, true, true))
        return;
    playAtPlayer(InterfaceSounds::TownAttackWarning);
    townAttackTimer.start(townAttackWarningSeconds);
}

void GameClientFrame::updateShake(float step)
{
    ScreenShake& shake = game.shake;
    if (gInputSystem)
        gInputSystem->shakeController(shake.strength);
    // A shake that has run out sets the camera offset back to zero; otherwise the last random
    // offset would remain.
    if (shake.strength <= 0.0f) {
        if (gClient)
            gClient->getCamera().setShake(Vector3());
        return;
    }
    if (game.canShakeScreenNow() && gClient) {
        const float s = shake.strength;
        const float x = randomRange(-s, s, 0);
        const float y = randomRange(-s, s, 0);
        const float z = randomRange(-s, s, 0);
        gClient->getCamera().setShake(Vector3(x, y, z));
    }
    // Strength falls even when the screen may not shake now, so a blocked shake still ends on
    // time. With strength 2, decay 4 and a step of 0.05 it drops to 1.8.
    shake.strength -= step * shake.decay;
}

void GameClientFrame::playAtPlayer(int sound)
{
    const int entity = game.getPlayerEntityIndex();
    if (entity < 0)
        return;
    getClientSoundHooks().playSound(game.interfaceSounds.getHandle(sound), entity, -1, false,
                                    noSoundPosition(), 0.0f, 0.0f);
}

void GameClientFrame::checkUnlocks(bool all)
{
    const int count = static_cast<int>(unlocks.size());
    if (all) {
        for (const std::function<void()>& check : unlocks)
            check();
        nextUnlockToCheck = 0;
        return;
    }
    if (count == 0) {
        nextUnlockToCheck = 0;
        return;
    }
    if (nextUnlockToCheck >= count)
        nextUnlockToCheck = 0;
    // With 14 unlocks, successive steps test 0 to 5, 6 to 11 and 12 to 13, then start again at 0.
    const int end = std::min(nextUnlockToCheck + unlocksPerStep, count);
    for (int i = nextUnlockToCheck; i < end; ++i)
        unlocks[static_cast<size_t>(i)]();
    nextUnlockToCheck = end >= count ? 0 : end;
}

void GameClientFrame::startWinSequence()
{
    ClientHooks* hooks = clientHooks();
    if (gGameRules && gGameRules->persistentCharacters && hooks)
        hooks->saveGameAtEnd();
    game.wonShown = true;
    game.lostShown = false;
    game.showHint("WonGame");
    playAtPlayer(InterfaceSounds::WonGame);
    game.playDialogVoice(LocalizationSystem::removeKeyMarkers(game.serverReports().getWonGameText()));
    if (UserProfile* profile = game.getCurrentUser())
        profile->updateAdventureWon();
    // All unlocks are tested at once after the profile has recorded the win, instead of being
    // spread over the coming steps.
    checkUnlocks(true);
    if (gGameRules && gGameRules->forceWin && hooks) {
        hooks->showGameMenus();
        hooks->showMenu("WinGame");
    }
}

void GameClientFrame::startLossSequence()
{
    ClientHooks* hooks = clientHooks();
    if (hooks)
        hooks->saveGameAtEnd();
    // Marking the win as shown as well keeps a win that arrives after the loss from starting its
    // own sequence.
    game.wonShown = true;
    game.lostShown = true;
    if (hooks) {
        hooks->showGameMenus();
        hooks->showMenu("LoseGame");
    }
    playAtPlayer(InterfaceSounds::LostGame);
    lostGameText = gGameRules ? gGameRules->getRandomLostGameText() : String();
    game.playDialogVoice(LocalizationSystem::removeKeyMarkers(lostGameText));
}

void GameClientFrame::reset()
{
    townAttackTimer.stop();
    autosaveTimer.stop();
    savedWhilePaused = false;
    nextUnlockToCheck = 0;
    lostGameText.clear();
}
