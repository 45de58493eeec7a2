/*
 * Fills in the key-repeat timings with constants; nothing is read from the system.
 */
#include "platform/posix/PosixSystemInfo.h"

void PosixSystemInfo::readSettings()
{
    keyRepeatDelay = 0.5f;
    keyRepeatInterval = 0.05f;
}
