#pragma once
// GameClientFrame: the client game's per-step update, in its fixed order
// (the covenant history, the covenants, the weather, the game's end, the
// ambient light, the rankings and their news, the level's ambience, the
// autosave, the town-attack warning, the screen shake, the unlock checks),
// the autosave that also runs while the game is paused, and the win and
// loss sequences. Part of the client game object, which keeps the
// operations by name and forwards them here.
#include <functional>

#include "core/Containers.h"
#include "core/String.h"
#include "core/Timer.h"

class GameClient;

class GameClientFrame {
  public:
    static constexpr float townAttackWarningSeconds = 5.0f;
    // Unlocks tested per step (the checks may walk statistics and lists).
    static constexpr int unlocksPerStep = 6;

    explicit GameClientFrame(GameClient& game) : game(game) {}

    // One game step of at most 0.05 s; frameTime is the whole frame's.
    void update(float step, float frameTime);
    // From update, and while paused from the connection with the frame's
    // time: a long pause saves once.
    void updateAutosave(float dt);
    void startWinSequence();
    void startLossSequence();
    // all: every unlock; else the next six, wrapping to the first.
    void checkUnlocks(bool all);
    void reset();

    Timer townAttackTimer;
    Timer autosaveTimer;
    bool savedWhilePaused = false;
    int nextUnlockToCheck = 0;
    String lostGameText;
    // One test per unlock definition; the unlocks fill it (empty until they
    // exist).
    Array<std::function<void()>> unlocks;

  private:
    void updateLight(float frameTime);
    void updateTownAttackWarning();
    void updateShake(float step);
    void playAtPlayer(int sound);

    GameClient& game;
};
