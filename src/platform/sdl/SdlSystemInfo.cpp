/*
 * Sets fixed key-repeat timings in seconds; 0.0333333 is one thirtieth.
 */
#include "platform/sdl/SdlSystemInfo.h"

void SdlSystemInfo::readSettings()
{
    keyRepeatDelay = 0.5f;
    keyRepeatInterval = 0.0333333f;
}
