/*
 * Defines the single object whose fields the global pointer names refer to.
 */
#include "core/Systems.h"

CoreSystems gCoreSystems;
