#pragma once
// Every process-wide pointer of the sound library, in one place: each system
// is made by the system factory and null before it is made and after it goes.
class MoviePlayer;
class SoundDriver;
class SoundSystem;

extern SoundSystem* gSoundSystem;
// Set by SoundSystem::init while sound is on, cleared by its shutdown.
extern SoundDriver* gSoundDriver;
extern MoviePlayer* gMoviePlayer;
