/*
 * Provides the storage that the header's aliases, such as gWorld, refer to.
 */
#include "shared/Systems.h"

SharedSystems gSharedSystems;
