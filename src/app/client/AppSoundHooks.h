#pragma once
// The sound system's answers: the client's sound hooks (what the client
// asks of the sound) and the sound system's game hooks (what the sound asks
// of the client). Installed by the sound system's engine steps.
#include "client/ClientSoundHooks.h"
#include "sound/SoundGameHooks.h"

class AppClientSoundHooks : public ClientSoundHooks {
  public:
    void loadSound(const String& name, ResourceHandle& handle) override;
    void playSound(const ResourceHandle& handle, int owner, int soundId, bool looped, const Position3& position,
                   float volume, float fadeIn) override;
    void stopSound(int owner, int soundId) override;
    void updateSound() override;
    void stopAllSounds() override;
    void fadeOutSound(int owner, int soundId, float seconds) override;
    void stopSoundsOfResource(const ResourceHandle& handle) override;

    // The client game's music and its levels' ambience.
    bool isSoundEnabled() override;
    float getMusicVolume() override;
    void loadMusic(const String& name, ResourceHandle& handle) override;
    void playMusic(const ResourceHandle& handle, float fadeIn, float volume, float fadeOutOld) override;
    void setMusicVolume(float seconds, float volume) override;
    void stopMusic(float seconds) override;
    void loadSoundBank(const String& name, ResourceHandle& handle) override;
    String advanceSoundBank(const ResourceHandle& bank, float dt) override;
    void startBankBaseSound(const ResourceHandle& bank, int owner) override;
    void stopBankBaseSound() override;
};

class AppSoundGameHooks : public SoundGameHooks {
  public:
    bool getEntityPosition(int owner, Position3& out) override;
    int getPlayerEntityIndex() override;
    Position3 getPlayerPosition() override;
    bool isGamePaused() override;
    // The interface's busy cursor.
    bool isInterfaceBusy() override;
    bool isThrusterSound(const ResourceHandle& handle) override;
};
