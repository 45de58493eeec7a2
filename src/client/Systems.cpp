/*
 * Holds the one object behind the client library's global aliases.
 */
#include "client/Systems.h"

ClientSystems gClientSystems;
