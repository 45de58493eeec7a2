/*
 * Gives the one object behind the header's aliases its storage.
 */
#include "platform/Systems.h"

PlatformSystems gPlatformSystems;
