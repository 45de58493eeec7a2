#pragma once
// Every process-wide pointer of the sound library, in one place: each system
// is made by the system factory and null before it is made and after it goes.
class MoviePlayer;
class SoundDriver;
class SoundSystem;

// All of them live in one object, gSoundSystems; each name below is a fixed
// alias of its field (constant-initialised, so a read is one load, as it was
// for a variable of its own).
struct SoundSystems {
    SoundSystem* soundSystem = nullptr;
    // Set by SoundSystem::init while sound is on, cleared by its shutdown.
    SoundDriver* soundDriver = nullptr;
    MoviePlayer* moviePlayer = nullptr;
};
extern SoundSystems gSoundSystems;

inline SoundSystem*& gSoundSystem = gSoundSystems.soundSystem;
inline SoundDriver*& gSoundDriver = gSoundSystems.soundDriver;
inline MoviePlayer*& gMoviePlayer = gSoundSystems.moviePlayer;
