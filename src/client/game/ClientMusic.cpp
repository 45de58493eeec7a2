/*
 * Picks the music for the moment and plays spoken lines through the client's sound hooks.
 * updateMusic gathers the state into a Situation and chooseMusic acts on it, comparing the wanted
 * piece with currentMusicName so that only a change loads anything. setMusic merely records a
 * choice, which the next chooseMusic picks up. Dialog voices remember their speaker in
 * storyVoiceEntity so they can be stopped later.
 */
#include "client/game/ClientMusic.h"

#include "assets/Database.h"
#include "client/Client.h"
#include "client/ClientHooks.h"
#include "client/ClientSoundHooks.h"
#include "core/UserVarSystem.h"
#include "shared/Level.h"
#include "shared/World.h"

namespace {

DatabaseEntry* entryNamedByVar(const String& userVar)
{
    if (!gUserVarSystem || !gDatabase)
        return nullptr;
    const String name = gUserVarSystem->getStringVar(userVar);
    return name.empty() ? nullptr : gDatabase->findEntry(name);
}

// Plays a voice file for owner on the voice id, the handle let go after.
void playVoice(const String& name, int owner)
{
    ResourceHandle voice;
    ClientSoundHooks& sound = getClientSoundHooks();
    sound.loadSound(name, voice);
    sound.playSound(voice, owner, ClientMusic::voiceSoundId, false, noSoundPosition(), 0.0f, 0.0f);
}

} // namespace

void ClientMusic::updateMusic()
{
    ClientSoundHooks& sound = getClientSoundHooks();
    Situation now;
    now.soundEnabled = sound.isSoundEnabled();
    if (!now.soundEnabled)
        return;
    now.musicVolume = sound.getMusicVolume();
    if (gClient) {
        ClientHooks& hooks = gClient->getHooks();
        now.menuMusic = hooks.getMenuMusic();
        now.moviePlaying = hooks.isMoviePlaying();
        now.gameStarted = gClient->isGameStarted();
        const int level = gClient->getPlayerPosition().level;
        if (gWorld)
            now.levelMusic = gWorld->getLevelMusic(gWorld->getLevel(level));
    }
    chooseMusic(now);
}

void ClientMusic::chooseMusic(const Situation& now)
{
    if (!now.soundEnabled)
        return;
    String wanted;
    float factor = 1.0f;
    // A volume of 0 or a running movie leaves wanted empty, which fades the music out below and
    // forgets its name, so the piece starts afresh afterwards.
    if (now.musicVolume > 0.0f && !now.moviePlaying) {
        if (!now.menuMusic.empty()) {
            wanted = now.menuMusic;
        } else if (!now.gameStarted) {
            wanted = themeMusicName;
        } else if (!musicName.empty()) {
            wanted = musicName;
            // The factor belongs to the server's piece alone; the others play at 1.
            factor = musicVolume;
        } else {
            wanted = now.levelMusic;
        }
    }
    ClientSoundHooks& sound = getClientSoundHooks();
    if (wanted.empty()) {
        if (!currentMusicName.empty()) {
            sound.stopMusic(musicFadeTime);
            currentMusicName.clear();
            currentMusic.clear();
        }
        return;
    }
    // The same piece goes on without a restart; only its volume is sent again, since setMusic may
    // have changed the factor.
    if (wanted.compareNoCase(currentMusicName) == 0) {
        sound.setMusicVolume(musicFadeTime, factor);
        return;
    }
    // Recorded before loading, so a piece whose handle stays empty is not loaded again every
    // frame.
    currentMusicName = wanted;
    currentMusic.clear();
    sound.loadMusic(wanted, currentMusic);
    if (!currentMusic.isEmpty())
        sound.playMusic(currentMusic, musicFadeTime, factor, musicFadeTime);
}

void ClientMusic::setMusic(int entryId, float volume)
{
    // The entry is read only when the id changes, while the volume is taken on every call.
    if (entryId != musicEntryId) {
        musicEntryId = entryId;
        const DatabaseEntry* entry = gDatabase && entryId >= 0 ? gDatabase->getEntry(entryId) : nullptr;
        musicName = entry ? entry->getString("Music") : String();
    }
    musicVolume = volume;
}

void ClientMusic::playDialogVoice(const String& text, int speaker)
{
    if (speaker < 0)
        return;
    String key = text;
    // "Hello$$Greet01~x" gives the key "Greet01".
    key.removeBefore("$$", true);
    key.removeFrom("~", true);
    // A server's text chooses only among the voices the entry lists: the
    // key is never a file name.
    const DatabaseEntry* voices = gDatabase ? gDatabase->findEntry("DialogSoundSystem") : nullptr;
    const String name = voices && !key.empty() ? voices->getString(key) : String();
    if (name.empty())
        return;
    // The last speaker may be another entity, whose voice a sound with a new owner would not
    // replace, so it is stopped by its own number.
    if (storyVoiceEntity != -1)
        getClientSoundHooks().stopSound(storyVoiceEntity, voiceSoundId);
    playVoice(name, speaker);
    storyVoiceEntity = speaker;
}

void ClientMusic::stopNpcChatSound()
{
    if (storyVoiceEntity == -1)
        return;
    getClientSoundHooks().stopSound(storyVoiceEntity, voiceSoundId);
    storyVoiceEntity = -1;
}

void ClientMusic::playStoryVoice(const String& userVar, bool force, int owner)
{
    const DatabaseEntry* entry = entryNamedByVar(userVar);
    // Stopped before the mute test and whether or not an entry was found, so a story screen
    // without a voice still silences the previous one.
    getClientSoundHooks().stopSound(owner, voiceSoundId);
    if (!force && gUserVarSystem && gUserVarSystem->getBoolVar("s_muteVoice"))
        return;
    const String voice = entry ? entry->getString("VoiceFile") : String();
    if (!voice.empty())
        playVoice(voice, owner);
}

void ClientMusic::updateStory(const String& userVar, const String& storyUserVar)
{
    const DatabaseEntry* entry = entryNamedByVar(userVar);
    if (entry && gUserVarSystem)
        gUserVarSystem->setVar(storyUserVar, entry->getString("TextFile"));
}

void ClientMusic::reset()
{
    // Stops no sound: currentMusicName stays, so the next chooseMusic can still compare against
    // what is playing and fade it.
    musicEntryId = -1;
    musicName.clear();
    storyVoiceEntity = -1;
}
