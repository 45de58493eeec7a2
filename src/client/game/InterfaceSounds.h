#pragma once
// InterfaceSounds: the client game's interface sounds (the sixteen sounds
// the "GameSystem" entry names, the achievement and the two thruster loops)
// and the refused-action message, which plays one of them. Part of the
// client game object, which keeps playInterfaceSound and
// showInvalidActionMessage by name and forwards them here.
#include "assets/Resource.h"
#include "core/String.h"

class InterfaceSounds {
  public:
    // The sixteen handles, in the order of their "SoundName..." keys.
    enum Sound : int {
        ItemPickup = 0,
        ItemRepair,
        QuestComplete,
        QuestFailed,
        MessageAlert,
        ChatAlert,
        InvalidAction,
        LostEffect,
        BuyItem,
        SellItem,
        UseSlot,
        SkillIncrease,
        AttributeIncrease,
        WonGame,
        LostGame,
        TownAttackWarning,
        SoundCount
    };
    // Kinds playInterfaceSound takes: 0..12 the first thirteen handles, 13
    // the achievement sound; any other plays nothing.
    static constexpr int achievementKind = 13;
    // The refused-action text: centre-text kind, place in the 640x480
    // interface, seconds shown.
    static constexpr int centreTextKind = 8;
    static constexpr int centreTextX = 320;
    static constexpr int centreTextY = 120;
    static constexpr float invalidActionSeconds = 1.5f;

    // Loads every handle through the sound hooks: the sixteen from the
    // "GameSystem" entry (an absent key leaves its handle empty), then the
    // three fixed sounds. A database without that entry logs an error.
    void loadSettings();
    void release();

    // entityNumber -1 is the local player's entity; no place, the sound's
    // own volume, no fade.
    void playInterfaceSound(int kind, int entityNumber, int soundId) const;
    // Unless silent, the refused-action sound at the local player; then the
    // text in the middle of the screen.
    void showInvalidActionMessage(const String& text, bool silent) const;

    const ResourceHandle& getHandle(int sound) const;
    // The handle is one of the two thruster loops.
    bool isThrusterSound(const ResourceHandle& handle) const;

  private:
    ResourceHandle sounds[SoundCount];
    ResourceHandle thrusterSounds[2];
    ResourceHandle achievementSound;
};

// The running client game's interface sounds; null without a client game.
InterfaceSounds* findInterfaceSounds();
