#pragma once
// The sound system's user variables and the volumes read from them, and the
// two list providers (devices and speaker types) the settings menus show.
#include "core/UserVarSystem.h"

class SoundSettings {
  public:
    // The twelve variables s_cpuUsage .. s_maxChannels; the volumes go back
    // to 1.0.
    void registerVariables();
    // s_speakerType, registered once the driver has opened.
    void registerSpeakerType();
    // getSoundDevices and getSpeakerTypes.
    static void registerListProviders();

    // s_maxChannels: 0 or less reads as 256, never more than 256, and never
    // fewer than the three channels sound needs (music takes two). With
    // report a value raised to three is logged.
    static int readMaxChannels(bool report);
    // s_soundDevice; values outside the device list count as 0.
    static int readDevice();

    UserVarRef cpuUsage;
    UserVarRef soundsPlaying;
    UserVarRef initSound;
    UserVarRef moveOffListener;
    UserVarRef volumeMaster;
    UserVarRef volumeSfx;
    UserVarRef volumeMusic;
    UserVarRef volumeDialog;
    UserVarRef volumeBackground;
    UserVarRef volumePlayerMovement;
    UserVarRef soundDevice;
    UserVarRef maxChannels;
    UserVarRef speakerType;

    float master = 1.0f;
    float effects = 1.0f;
    float music = 1.0f;
    float dialog = 1.0f;
    float background = 1.0f;
};

// The speaker type names, in the order of their values.
extern const char* const speakerTypeNames[9];
