#pragma once
// A level's ambience ("lsb"): one-shot sounds placed at random around the
// player, each tried every interval with a chance and then held back for a
// delay after it played, and one looping base (background) sound.
//
//     randomSound name delay interval chance minDistance maxDistance
//     baseSound name
#include <memory>
#include <vector>

#include "assets/Resource.h"
#include "core/Timer.h"

struct LevelSoundBankSound {
    ResourceHandle sound;
    float delay = 0.0f;    // after a play, no new attempt before this
    float interval = 0.0f; // between two attempts
    float chance = 0.0f;   // of an attempt playing
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    Timer delayTimer;
    Timer intervalTimer;
};

class LevelSoundBankResource : public Resource {
  public:
    static LevelSoundBankResource* load(const unsigned char* text, int size);
    // What a missing bank file loads as: no sounds, so a level naming one
    // a mod left out stays quiet instead of ending the program.
    static LevelSoundBankResource* createEmpty();

    // Seconds since the last frame: tries the random sounds around the
    // local player.
    void update(float elapsedSeconds);
    // The base sound, looping at no place for the local player, faded in
    // over 5 s.
    void playBaseSound();

    const String& getBaseSoundName() const { return baseSoundName; }
    int getRandomSoundCount() const { return static_cast<int>(randomSounds.size()); }
    const LevelSoundBankSound& getRandomSound(int index) const { return *randomSounds[static_cast<size_t>(index)]; }

  private:
    std::vector<std::unique_ptr<LevelSoundBankSound>> randomSounds;
    String baseSoundName;
    ResourceHandle baseSound;
};

// The local player's base sound fades out over 5 s.
void stopLevelBaseSound();
