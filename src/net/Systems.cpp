/*
 * Defines the one object behind the inline network pointer aliases.
 */
#include "net/Systems.h"

NetSystems gNetSystems;
