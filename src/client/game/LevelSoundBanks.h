#pragma once
// LevelSoundBanks: the ambience banks of the levels the world has set up,
// one handle per level index, and the bank whose base loop plays where the
// local player is. The world's level callbacks load and release them; each
// game step advances the player's bank and, on entering a level with
// another bank, changes the loop. Part of the client game object.
#include "assets/Resource.h"
#include "core/Containers.h"
#include "core/String.h"

class LevelSoundBanks {
  public:
    // Nothing for a level outside the world or one without a bank; the
    // list grows to the world's level count at most.
    void loadLevelSoundBank(int levelIndex);
    void releaseLevelSoundBank(int levelIndex);
    // playerLevel -1 or playerEntity -1: no local player in a level.
    void updateLevelSoundBank(float dt, int playerLevel, int playerEntity);
    void clear();
    // A new game starts its bank afresh; the levels' handles stay.
    void forgetPlaying() { levelSoundBankName.clear(); }

    const Array<ResourceHandle>& getHandles() const { return levelSoundBanks; }
    const String& getPlayingName() const { return levelSoundBankName; }

  private:
    Array<ResourceHandle> levelSoundBanks;
    String levelSoundBankName;
};
