/*
 * Pairs the null graphics and input systems with the POSIX platform and system information,
 * through factories that make a new object at each call.
 */
#include "app/engine/Backends.h"

#include "platform/null/NullGraphicsSystem.h"
#include "platform/null/NullInputSystem.h"
#include "platform/posix/PosixPlatformSystem.h"
#include "platform/posix/PosixSystemInfo.h"

Backends nullBackends()
{
    Backends backends;
    backends.platform = [] { return new PosixPlatformSystem; };
    backends.graphics = [] { return new NullGraphicsSystem; };
    backends.systemInfo = [] { return new PosixSystemInfo; };
    backends.input = [] { return new NullInputSystem; };
    return backends;
}
