/*
 * Gives the sound library's shared pointers their storage, initially null.
 */
#include "sound/Systems.h"

SoundSystems gSoundSystems;
