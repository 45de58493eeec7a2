/*
 * Defines the single object behind the server's global system pointers.
 */
#include "server/Systems.h"

ServerSystems gServerSystems;
