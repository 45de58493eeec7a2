#pragma once
// ClientMusic: what the player hears beyond the world's own sounds. The
// music: each frame the wanted piece is chosen (a shown menu's own music,
// the theme before a game, the piece the server chose, else the level's)
// and faded in over the one playing. The voices: a talking character's
// line (its text's key looked up in "DialogSoundSystem") and a story
// screen's spoken text, both on the speaker's sound id -3, so a new one
// stops the last. Part of the client game object.
#include "assets/Resource.h"
#include "core/String.h"

class ClientMusic {
  public:
    // The sound id of a voice, with the speaker's entity as owner.
    static constexpr int voiceSoundId = -3;

    // What the frame's choice depends on.
    struct Situation {
        bool soundEnabled = false;
        float musicVolume = 0.0f;
        String menuMusic;
        bool gameStarted = false;
        bool moviePlaying = false;
        String levelMusic;
    };

    // Once per frame, paused or not.
    void updateMusic();
    void chooseMusic(const Situation& now);

    // The server's choice: an entry id with "Music", and a volume factor.
    void setMusic(int entryId, float volume);

    // A talking character's voice: the key is the text past its first "$$"
    // and before its first "~"; speaker is an entity number (-1: nothing).
    void playDialogVoice(const String& text, int speaker);
    // Stops the last dialog voice; a second call does nothing.
    void stopNpcChatSound();
    // The story voice of the entry named by the user variable userVar,
    // unless "s_muteVoice" is on and force is not; the last one stops
    // either way. owner: the local player's entity, -1 without one.
    void playStoryVoice(const String& userVar, bool force, int owner);
    // The user variable storyUserVar gets the "TextFile" of the story entry
    // named by the user variable userVar; nothing when no entry has that
    // name.
    static void updateStory(const String& userVar, const String& storyUserVar);

    void reset();

    String themeMusicName;
    float musicFadeTime = 0.0f;
    int musicEntryId = -1;
    String musicName;
    float musicVolume = 1.0f;
    String currentMusicName;
    ResourceHandle currentMusic;
    int storyVoiceEntity = -1;
};

// The running client game's music; null without a client game.
ClientMusic* findClientMusic();
